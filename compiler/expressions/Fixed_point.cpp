// The 8.8 fixed-point functions: FLOATTOFIX8_8 and INTTOFIX8_8 (a value into a WORD as a fixed
// value), FIX8_8TOFLOAT and FIX8_8TOINT (a fixed WORD converted to the target's type), FIX8_8MUL
// and FIX8_8DIV (through "Fix8@Mult" and "Fix8@Div"). A fixed value is a signed 16-bit word worth
// value / 256: the high byte the integer part, the low byte the fraction. Integers converted into
// it keep their low byte. Every conversion reads its source before it writes its destination, so
// a word converted in place (W = INTTOFIX8_8(W)) is converted.
#include "compiler/expressions/Fixed_point.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Integer_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Count_operand.h"

namespace compiler {

namespace {

constexpr size_t kMultiplySlot = 953, kDivideSlot = 954;

// A constant operand's value as an 8.8 WORD into `destination` (`a` becomes that constant).
// False after the error of a value beyond the 8.8 range.
bool StoreConstantToFix8(FunctionArgument& a, double v, const std::string& destination) {
    uint32_t word = 0;
    if (!Fix8ConstantWord(v, word)) return false;
    a.Value = word;
    a.Type = TypeCode::IntConstant;
    StoreConstantToWord(Dec(word), destination);
    return true;
}

// W as the integer part.
void StoreWregToFix8(const std::string& destination) {
    EmitMovwf(destination + "H");
    EmitClrf(destination);
}

// The low byte of an integer (negated or complemented by the prefix) as the integer part.
void IntegerToFix8(const std::string& source, char prefix, const std::string& destination) {
    MoveByteToWreg(source);
    if (prefix == '-') EmitSublw("0");
    if (prefix == '~') EmitXorlw("255");
    StoreWregToFix8(destination);
}

// float x 256 through "Fl32@ToInt32": the exponent byte raised by 8 on the way into A.
void FloatToFix8(const std::string& source, char prefix, const std::string& destination) {
    UseFloatVariables();
    for (const char* part : {"H", "HH", "HHH"}) MoveByteToByte(source + part, std::string("PP_AARG") + part);
    EmitMovlw("8");
    EmitAddwf(source, false);
    EmitMovwf("PP_AARG");
    if (prefix == '-') EmitBtg("PP_AARGH", 7);
    EmitLibraryCall("Fl32@ToInt32");
    StoreResultToWord(destination);
}

// The value of a constant operand with its prefix.
double ConstantOperandValueOf(const FunctionArgument& a) {
    double v = a.Type == TypeCode::FloatConstant ? std::strtod(a.Name.c_str(), nullptr) : static_cast<double>(a.Value);
    if (a.Prefix == '-') v = -v;
    if (a.Prefix == '~') v = static_cast<double>(static_cast<int32_t>(~static_cast<uint32_t>(a.Value)));
    return v;
}

// One operand into the work word as a fixed value. `integers`: the INTTOFIX8_8 reading, where a
// WORD and a non-constant expression are integers to convert; otherwise (FIX8_8MUL, FIX8_8DIV)
// they are fixed values already. The scan position is at the operand (its prefix taken into
// `a`); false after an error.
bool ReadFix8Operand(FunctionArgument& a, const std::string& work, bool integers) {
    if (a.Expression) {
        if (a.Prefix != ' ') {
            // The sign belongs to the expression.
            int32_t p = LineScanState.Pos;
            while (p > 0 && LineScanState.UpperLine[static_cast<size_t>(p - 1)] != a.Prefix) --p;
            if (p > 0) LineScanState.Pos = p - 1;
        }
        if (ExpressionScanFlags.AllIntegerConstants || ExpressionScanFlags.FloatConstantExpression)
            return StoreConstantToFix8(a, EvaluateFloatConstantExpression(), work);
        if (!integers) {
            CompileExpressionInto(TypeCode::Word, work, 0);
            return true;
        }
        const std::string temp = PushTempVariable(TypeCode::Word);
        CompileExpressionInto(TypeCode::Word, temp, 0);
        IntegerToFix8(temp, ' ', work);
        PopTempVariable();
        return true;
    }
    switch (a.Type) {
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant: return StoreConstantToFix8(a, ConstantOperandValueOf(a), work);
        case TypeCode::Byte: case TypeCode::Dword: IntegerToFix8(a.Name, a.Prefix, work); return true;
        case TypeCode::Word:
            if (integers) {
                IntegerToFix8(a.Name, a.Prefix, work);
            } else {
                // A fixed value: "-" negates it, "~" complements its bits.
                MoveWordToWord(a.Name, work);
                if (a.Prefix == '~') {
                    EmitComf(work, true);
                    EmitComf(work + "H", true);
                } else if (a.Prefix == '-') {
                    EmitComf(work, true);
                    EmitComf(work + "H", true);
                    EmitIncf(work, true);
                    EmitMovlw("0");
                    EmitAddwfc(work + "H", true);
                }
            }
            return true;
        case TypeCode::Float:
            if (a.Prefix == '~') {
                ReportErrorCode(74);
                return false;
            }
            FloatToFix8(a.Name, a.Prefix, work);
            return true;
        case TypeCode::Wreg:
            if (a.Prefix == '-') EmitSublw("0");
            if (a.Prefix == '~') EmitXorlw("255");
            StoreWregToFix8(work);
            return true;
        case TypeCode::Bit: case TypeCode::ByteArray: case TypeCode::WordArray:
            if (a.Prefix != ' ') break;
            if (a.Type == TypeCode::WordArray && !integers) {
                LoadWordArrayElement(TypeCode::Word, work, 0);
            } else {
                LoadArgumentToWreg(a);
                StoreWregToFix8(work);
            }
            return true;
        default: break;
    }
    ReportError(21, a.Text);
    return false;
}

// A fixed value (a WORD) into the target by its type: the integer part (rounded toward minus
// infinity, the high byte) for the integer targets, value / 256 for a FLOAT.
void MoveFix8ToTarget(const std::string& source, uint8_t type, const std::string& name, uint8_t bit) {
    switch (type) {
        case TypeCode::Byte: case TypeCode::ByteArray: MoveByteToByte(source + "H", name); return;
        case TypeCode::Wreg: MoveByteToWreg(source + "H"); return;
        case TypeCode::Bit: MoveByteToBit(source + "H", name, bit); return;
        case TypeCode::Word: case TypeCode::WordArray:
            MoveByteToWreg(source + "H");
            EmitMovwf(name);
            EmitClrf(name + "H");
            // The sign from W: the two bytes of the target may lie in two banks.
            EmitBtfsc("WREG", 7);
            EmitSetf(name + "H");
            return;
        case TypeCode::Dword:
            MoveByteToWreg(source + "H");
            EmitMovwf(name);
            EmitMovlw("0");
            EmitBtfsc(name, 7);
            EmitMovlw("255");
            EmitMovwf(name + "H");
            EmitMovwf(name + "HH");
            EmitMovwf(name + "HHH");
            return;
        case TypeCode::Float:
            UseFloatConversionVariables();
            UseAargVariables();
            RequiredRoutineFlags[RoutineSlot::Int32ToFloat] = 1;
            MoveWordToWord(source, "PP_AARG");
            EmitMovlw("0");
            EmitBtfsc("PP_AARGH", 7);
            EmitMovlw("255");
            EmitMovwf("PP_AARGHH");
            EmitMovwf("PP_AARGHHH");
            EmitLibraryCall("Int32@ToFl32");
            // / 256 on the exponent; a zero (exponent below 8) stays zero.
            EmitMovlw("8");
            EmitSubwf("PP_AARG", true);
            EmitBtfss("STATUS", 0);
            EmitClrf("PP_AARG");
            StoreAargToFloat(name);
            return;
        default: ReportError(21, name); return;
    }
}

void StoreFix8Constant(double x, uint8_t type, const std::string& name, uint8_t bit) {
    if (type == TypeCode::Float) {
        StoreConstantToFloat(FloatConstantText(x, 9), name);
        return;
    }
    StoreConstantResult(static_cast<uint64_t>(static_cast<int64_t>(std::floor(x))), type, name, bit);
}

bool IsWordTarget(const std::string& name) {
    ClassifyOperand(0, name);
    return CurrentSymbol.Type == TypeCode::Word;
}

// The prefix and kind of the operand at the scan position, up to a comma: an expression is left
// unread, a single operand is read and classified. False after an error.
bool ReadListOperand(FunctionArgument& a) {
    PeekWord();
    if (!LineScanState.WordBuffer.empty() && FindMacro(0, LineScanState.WordBuffer)) {
        ReportError(34, LineScanState.WordBuffer);
        return false;
    }
    const char c = SkipBlanks();
    if (c == '-' || c == '~') {
        a.Prefix = c;
        ++LineScanState.Pos;
    }
    const char next = SkipBlanks();
    if (next == '\0' || next == ',' || IsStatementEnd(next)) {
        ReportErrorCode(15);
        return false;
    }
    if (CountOperands() > 1 || ExpressionScanFlags.UnfoldableFunction) {
        a.Expression = true;
        return true;
    }
    return ReadSingleArgument(a);
}

void CompileFix8Operation(bool divide, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    UseSystemVariables({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "GEN"});
    RequiredRoutineFlags[divide ? kDivideSlot : kMultiplySlot] = 1;
    const bool bracket = SkipOpenBracket();
    FunctionArgument first, second;
    if (!ReadListOperand(first) || !ReadFix8Operand(first, "PP1", false) || !ExpectComma() ||
        !ReadListOperand(second) || !ReadFix8Operand(second, "PP2", false)) {
        CurrentSymbol.Type = savedType;
        return;
    }
    if (bracket && !SkipCloseBracket()) ReportErrorCode(19);
    if (divide && second.Type == TypeCode::IntConstant && !second.Expression && (second.Value & 0xFFFF) == 0) {
        ReportErrorCode(64);
        CurrentSymbol.Type = savedType;
        return;
    }
    EmitLibraryCall(divide ? "Fix8@Div" : "Fix8@Mult");
    const std::string result = divide ? "PP1" : "PP0";
    if (type == TypeCode::Word || type == TypeCode::WordArray)
        StoreAccumToWord(result, name);
    else
        MoveFix8ToTarget(result, type, name, bit);
    CurrentSymbol.Type = savedType;
}

}  // namespace

bool Fix8ConstantWord(double value, uint32_t& word) {
    const double scaled = std::nearbyint(value * 256.0);
    if (!(scaled >= -32768.0 && scaled <= 32767.0)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        ReportError(1, std::string("8.8 constant ") + text + " is beyond the range of an 8.8 value (-128 to 127.996)");
        word = 0;
        return false;
    }
    word = static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFFF;
    return true;
}

void CompileToFix8Function(const std::string& targetName) {
    const uint8_t savedType = CurrentSymbol.Type;
    if (!IsWordTarget(targetName)) {
        CurrentSymbol.Type = savedType;
        ReportError(1, "Assignment variable must be a WORD sized variable");
        return;
    }
    CurrentSymbol.Type = savedType;
    EmitSourceLineMarker();
    FunctionArgument a;
    ReadFunctionArgument(a, true, [&](FunctionArgument& arg) { ReadFix8Operand(arg, targetName, true); });
    CurrentSymbol.Type = savedType;
}

void CompileFromFix8Function(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    ReadFunctionArgument(a, true, [&](FunctionArgument& arg) {
        if (arg.Expression) {
            ReportErrorCode(12);
            return;
        }
        if (arg.Type == TypeCode::IntConstant) {
            int32_t v = static_cast<int16_t>(arg.Value & 0xFFFF);
            if (arg.Prefix == '-') v = -v;
            if (arg.Prefix == '~') v = static_cast<int16_t>(~arg.Value & 0xFFFF);
            StoreFix8Constant(v / 256.0, type, name, bit);
            return;
        }
        if (arg.Type == TypeCode::FloatConstant) {
            StoreFix8Constant(ConstantOperandValueOf(arg), type, name, bit);
            return;
        }
        if (arg.Type != TypeCode::Word && arg.Type != TypeCode::WordArray) {
            ReportError(21, arg.Text);
            return;
        }
        if (arg.Prefix != ' ') {
            ReportErrorCode(2);
            return;
        }
        std::string source = arg.Name;
        if (arg.Type == TypeCode::WordArray) {
            UseSystemVariables({"PP1", "PP1H"});
            LoadWordArrayElement(TypeCode::Word, "PP1", 0);
            source = "PP1";
        }
        MoveFix8ToTarget(source, type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

void CompileFix8MulFunction(uint8_t type, const std::string& name, uint8_t bit) {
    CompileFix8Operation(false, type, name, bit);
}

void CompileFix8DivFunction(uint8_t type, const std::string& name, uint8_t bit) {
    CompileFix8Operation(true, type, name, bit);
}

}  // namespace compiler
