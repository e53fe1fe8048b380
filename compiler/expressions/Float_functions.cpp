// The float functions SIN, COS, TAN, ATAN, ASIN, ACOS, LOG, LOG10, EXP, SQR and POW. The argument
// is brought into the float accumulator PP_AARG as a float, the function's routine is called, and
// the accumulator is stored into the target with the conversion its type needs. A constant
// argument is worked out while compiling, in double precision, and stored without any call.
// SIN, COS and SQR compile as the byte-sized integer functions while STAMP_COMPATIBLE_SIN, _COS
// or _SQR is on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/bitwise/Float_addition.h"
#include "compiler/bitwise/Float_divide.h"
#include "compiler/bitwise/Float_multiply.h"
#include "compiler/bitwise/Float_subtraction.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Integer_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

enum class FloatFunction { Sin, Cos, Tan, Log, Sqr, Log10, Atan, Asin, Acos, Exp };

struct FloatFunctionEntry {
    const char* routine;
    int slot;
    bool arithmetic;                        // the four float routines' registers
    std::initializer_list<const char*> work;  // further work registers
    double (*fold)(double);
};

const FloatFunctionEntry& EntryOf(FloatFunction f) {
    static const FloatFunctionEntry entries[] = {
        {"FPSIN@32", 1191, true, {}, [](double x) { return std::sin(x); }},
        {"FPCOS@32", 1192, true, {}, [](double x) { return std::cos(x); }},
        {"FPTAN@32", 1193, true, {"PP7", "PP7H", "PP7HH", "PP7HHH", "PP_CARG", "PP_CARGH", "PP_CARGHH", "PP_CARGHHH"},
         [](double x) { return std::tan(x); }},
        {"FPLOG@32", 1195, true, {"PP3", "PP3H", "PP7", "PP7H", "PP7HH", "PP7HHH", "PPZHHH"},
         [](double x) { return std::log(x); }},
        {"FPSQR@32", 1190, true, {}, [](double x) { return std::sqrt(x); }},
        {"FPLOG10@32", 1196, true, {"PP3", "PP3H", "PP4", "PP7", "PP7H", "PP7HH", "PP7HHH", "PPZHHH"},
         [](double x) { return std::log10(x); }},
        {"FPATAN@32", 1194, true, {"PPZHHH"}, [](double x) { return std::atan(x); }},
        {"FPASIN@32", 1198, true, {"PPZHHH", "PP_CARG", "PP_CARGH", "PP_CARGHH", "PP_CARGHHH"},
         [](double x) { return std::asin(x); }},
        {"FPACOS@32", 1199, true, {"PPZHHH", "PP_CARG", "PP_CARGH", "PP_CARGHH", "PP_CARGHHH"},
         [](double x) { return std::acos(x); }},
        {"FPEXP@32", 1197, true, {"PP7", "PP7H", "PP7HH", "PP7HHH", "PPZH", "PPZHH", "PPZHHH"},
         [](double x) { return std::exp(x); }},
    };
    return entries[static_cast<int>(f)];
}

// The registers every float function uses: the accumulators, PP0..PP2 and the arithmetic.
void ReserveFunctionRegisters(std::initializer_list<const char*> work) {
    UseFloatFunctionVariables();
    Float_addition_Require();
    Float_subtraction_Require();
    Float_multiply_Require();
    Float_divide_Require();
    for (const char* n : work) UseSystemVariable(n);
}

// A folded result into the target: an integer target takes it truncated toward zero, a FLOAT
// the nearest float.
void StoreFoldedResult(double r, uint8_t type, const std::string& name, uint8_t bit) {
    if (!std::isfinite(r)) {
        ReportError(1, "The constant argument of '" + FunctionWordInProgress + "' is outside the function's range");
        return;
    }
    if (type == TypeCode::Float) {
        char text[40];
        std::snprintf(text, sizeof text, "%.9g", r);
        StoreConstantToFloat(text, name);
        return;
    }
    const double whole = std::trunc(r);
    const int64_t v = whole >= 9.2e18 ? INT64_MAX : whole <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(whole);
    StoreConstantResult(static_cast<uint64_t>(v), type, name, bit);
}

// The accumulator into the target by its type; W takes the integer result's low byte.
void StoreAccumulator(uint8_t type, const std::string& name, uint8_t bit) {
    switch (type) {
        case TypeCode::Float: StoreAargToFloat(name); return;
        case TypeCode::Byte: case TypeCode::ByteArray: MoveFloatToByte("PP_AARG", name); return;
        case TypeCode::Word: case TypeCode::WordArray: MoveFloatToWord("PP_AARG", name); return;
        case TypeCode::Dword: MoveFloatToDword("PP_AARG", name); return;
        case TypeCode::Bit: MoveFloatToBit("PP_AARG", name, bit); return;
        case TypeCode::Wreg: MoveFloatToWreg("PP_AARG"); return;
        default: ReportError(21, name); return;
    }
}

// The value of a constant argument with its prefix.
double ConstantValue(const FunctionArgument& a) {
    if (a.Type == TypeCode::FloatConstant) {
        const double v = std::strtod(a.Name.c_str(), nullptr);
        return a.Prefix == '-' ? -v : v;
    }
    const uint32_t v = static_cast<uint32_t>(a.Value);
    if (a.Prefix == '-') return -static_cast<double>(v);
    if (a.Prefix == '~') return static_cast<double>(static_cast<int32_t>(~v));
    return static_cast<double>(v);
}

bool IsConstant(const FunctionArgument& a) {
    return !a.Expression && (a.Type == TypeCode::IntConstant || a.Type == TypeCode::FloatConstant);
}

// Back to a prefix that the argument reader took: before an expression it belongs to the
// expression ("-A + B" is not "-(A + B)").
void GiveBackPrefix(FunctionArgument& a) {
    if (a.Prefix == ' ') return;
    int32_t p = LineScanState.Pos;
    while (p > 0 && LineScanState.UpperLine[static_cast<size_t>(p - 1)] != a.Prefix) --p;
    if (p > 0) LineScanState.Pos = p - 1;
    a.Prefix = ' ';
}

// A single non-constant argument into the float accumulator, with its prefix; false after an
// error. "-" and "~" work in the operand's own width before the conversion, as in an assignment:
// -B of the byte 5 is 251, so SQR(-B) is the root of 251.0, not of -5.0.
bool LoadArgumentToAccumulator(FunctionArgument& a) {
    UseFloatConversionVariables();
    UseAargVariables();
    if (a.Expression) {
        GiveBackPrefix(a);
        if (a.HasFloat || !a.HasDword) {
            CompileExpressionInto(TypeCode::Float, "PP_AARG", 0);
        } else {
            CompileExpressionInto(TypeCode::Dword, "PP0", 0);
            ConvertDwordToAarg("PP0");
        }
        return true;
    }
    const bool negate = a.Prefix == '-', complement = a.Prefix == '~';
    switch (a.Type) {
        case TypeCode::Float:
            if (complement) {
                ReportErrorCode(74);
                return false;
            }
            if (negate)
                Negate_FF(a.Name, "PP_AARG");
            else
                LoadFloatToAarg(a.Name);
            return true;
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword: {
            using Into = void (*)(const std::string&);
            static constexpr Into plain[] = {ConvertByteToAarg, ConvertWordToAarg, ConvertDwordToAarg};
            static constexpr Into negated[] = {NegateIntoAarg_B, NegateIntoAarg_W, NegateIntoAarg_D};
            static constexpr Into complemented[] = {ComplementIntoAarg_B, ComplementIntoAarg_W, ComplementIntoAarg_D};
            const int k = a.Type == TypeCode::Byte ? 0 : a.Type == TypeCode::Word ? 1 : 2;
            (negate ? negated : complement ? complemented : plain)[k](a.Name);
            return true;
        }
        case TypeCode::Bit:
            if (negate)
                NegateIntoAarg_T(a.Name, a.Bit);
            else if (complement)
                ComplementIntoAarg_T(a.Name, a.Bit);
            else
                ConvertBitToAarg(a.Name, a.Bit);
            return true;
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
        case TypeCode::Wreg: {
            // An element or W through PP0 as a dword (its upper bytes clear), the prefix applied
            // in the element's width.
            if (!LoadArgumentToDword(a, "PP0")) return false;
            const bool word = a.Type == TypeCode::WordArray;
            if (negate) {
                if (word)
                    Negate_WW("PP0", "PP0");
                else
                    Negate_BB("PP0", "PP0");
            }
            if (complement) {
                EmitComf("PP0", true);
                if (word) EmitComf("PP0H", true);
            }
            ConvertDwordToAarg("PP0");
            return true;
        }
        default: ReportError(21, a.Text); return false;
    }
}

void CompileFloatFunction(FloatFunction f, uint8_t type, const std::string& name, uint8_t bit) {
    const uint8_t savedType = CurrentSymbol.Type;
    const FloatFunctionEntry& e = EntryOf(f);
    FunctionArgument a;
    ReadFunctionArgument(a, true, [&](FunctionArgument& arg) {
        if (IsConstant(arg)) {
            StoreFoldedResult(e.fold(ConstantValue(arg)), type, name, bit);
            return;
        }
        if (arg.Type == TypeCode::Label) {
            ReportError(21, arg.Text);
            return;
        }
        ReserveFunctionRegisters(e.work);
        if (!LoadArgumentToAccumulator(arg)) return;
        RequiredRoutineFlags[static_cast<size_t>(e.slot)] = 1;
        EmitLibraryCall(e.routine);
        StoreAccumulator(type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

void CompileFloatFunctionWord(FloatFunction f, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    CompileFloatFunction(f, type, name, bit);
}

}  // namespace

void CompileSinFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    if (StampCompatibleSin) return CompileIsinFunction(0, type, name, bit);
    CompileFloatFunctionWord(FloatFunction::Sin, type, name, bit);
}
void CompileCosFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    if (StampCompatibleCos) return CompileIcosFunction(0, type, name, bit);
    CompileFloatFunctionWord(FloatFunction::Cos, type, name, bit);
}
void CompileSqrFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    if (StampCompatibleSqr) return CompileIsqrFunction(0, type, name, bit);
    CompileFloatFunctionWord(FloatFunction::Sqr, type, name, bit);
}
void CompileTanFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Tan, type, name, bit);
}
void CompileAtanFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Atan, type, name, bit);
}
void CompileAsinFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Asin, type, name, bit);
}
void CompileAcosFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Acos, type, name, bit);
}
void CompileLogFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Log, type, name, bit);
}
void CompileLog10Function(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Log10, type, name, bit);
}
void CompileExpFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileFloatFunctionWord(FloatFunction::Exp, type, name, bit);
}

// One operand of POW into the FLOAT `into`. An expression (or a function) is compiled as a FLOAT,
// a sign before it belonging to its first operand. A single operand is converted first and its
// sign applied to the float, so POW(2, -W) with W = 2 is 2 ^ -2.0: "-" negates the value, "~"
// complements an integer variable in its own width before the conversion (as the complement
// members do), an array element takes no "~" (error 61), nor does a FLOAT. `floatBase`, when
// given, receives the name of a FLOAT variable written alone: the caller addresses it where it
// stands, and `into` is then never asked for. False after a reported error.
bool LoadPowOperand(const std::function<std::string()>& into, bool exponent, std::string* floatBase) {
    const int32_t start = LineScanState.Pos;
    char prefix = SkipBlanks();
    if (prefix == '-' || prefix == '~')
        ++LineScanState.Pos;
    else
        prefix = ' ';
    const char next = SkipBlanks();
    if (next == '\0' || IsStatementEnd(next) || next == ',') {
        ReportErrorCode(15);
        return false;
    }
    if (CountOperands() > 1 || ExpressionScanFlags.UnfoldableFunction) {
        LineScanState.Pos = start;
        CompileExpressionInto(TypeCode::Float, into(), 0);
        return true;
    }
    FunctionArgument a;
    if (!ReadSingleArgument(a)) return false;
    const bool negate = prefix == '-', complement = prefix == '~';
    if (a.Type == TypeCode::Wreg) {
        // W counts as a byte.
        UseSystemVariable("PP0");
        StoreWToByte("PP0");
        a.Type = TypeCode::Byte;
        a.Name = "PP0";
    }
    switch (a.Type) {
        case TypeCode::Byte:
            (negate ? Negate_BF : complement ? Complement_BF : MoveByteToFloat)(a.Name, into());
            return true;
        case TypeCode::Word:
            (negate ? Negate_WF : complement ? Complement_WF : MoveWordToFloat)(a.Name, into());
            return true;
        case TypeCode::Dword:
            (negate ? Negate_DF : complement ? Complement_DF : MoveDwordToFloat)(a.Name, into());
            return true;
        case TypeCode::Bit:
            (negate ? Negate_TF : complement ? Complement_TF : MoveBitToFloat)(a.Name, a.Bit, into());
            return true;
        case TypeCode::IntConstant:
            (negate ? Negate_CF : complement ? Complement_CF : StoreConstantToFloat)(Dec(a.Value), into());
            return true;
        case TypeCode::FloatConstant:
            // A floating constant keeps its sign (POW(-2.5, 2) is 6.25); it has no complement.
            if (complement) {
                ReportErrorCode(74);
                return false;
            }
            StoreConstantToFloat(negate ? "-" + a.Name : a.Name, into());
            return true;
        case TypeCode::ByteArray:
        case TypeCode::WordArray: {
            if (complement) {
                ReportFloatComplementError();
                return false;
            }
            UseSystemVariableBytes("PP0", TypeCode::Dword);
            if (!LoadArgumentToDword(a, "PP0")) return false;
            const std::string f = into();
            MoveDwordToFloat("PP0", f);
            if (negate) Negate_FF(f, f);
            return true;
        }
        case TypeCode::Float:
            if (complement) {
                if (exponent)
                    ReportErrorCode(74);
                else
                    ReportFloatComplementError();
                return false;
            }
            if (negate)
                Negate_FF(a.Name, into());
            else if (floatBase)
                *floatBase = a.Name;
            else
                MoveFloatToFloat(a.Name, into());
            return true;
        default: ReportError(21, a.Text); return false;
    }
}

namespace {

// POW of two constants is worked out while compiling, as the one-argument functions fold theirs:
// the library's e^(y ln x) is a few FLOAT steps off, so POW(2, 20) stored 1048577 into a DWORD and
// POW(10, 6) 1000001. True when it was folded (or refused); otherwise nothing is read.
bool FoldConstantPow(bool bracket, uint8_t type, const std::string& name, uint8_t bit) {
    const int32_t start = LineScanState.Pos;
    const SymbolRecord symbol = CurrentSymbol;
    auto notFolded = [&] {
        LineScanState.Pos = start;
        CurrentSymbol = symbol;
        return false;
    };
    double values[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        if (k == 1) {
            if (SkipBlanks() != ',') return notFolded();
            ++LineScanState.Pos;
        }
        char prefix = SkipBlanks();
        if (prefix == '~') return notFolded();
        if (prefix == '-')
            ++LineScanState.Pos;
        else
            prefix = ' ';
        const int32_t at = LineScanState.Pos;
        if (CountOperands() != 1 || ExpressionScanFlags.UnfoldableFunction) return notFolded();
        LineScanState.Pos = at;
        FunctionArgument a;
        if (!ReadSingleArgument(a) || !IsConstant(a)) return notFolded();
        a.Prefix = prefix;
        values[k] = ConstantValue(a);
    }
    if (bracket && SkipBlanks() != ')') return notFolded();
    if (bracket) SkipCloseBracket();
    StoreFoldedResult(std::pow(values[0], values[1]), type, name, bit);
    return true;
}

}  // namespace

// POW base, exponent: the base addressed through FSR1 (a FLOAT variable itself, anything else in a
// temporary as a float), the exponent in PP2 as a float.
void CompilePowFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    ReserveFunctionRegisters({"GEN", "PP3", "PP3H", "PP4", "PP7", "PP7H", "PP7HH", "PP7HHH", "PPZH", "PPZHH", "PPZHHH"});
    const bool bracket = SkipOpenBracket();
    PeekWord();
    if (!LineScanState.WordBuffer.empty() && FindMacro(0, LineScanState.WordBuffer)) {
        ReportError(34, LineScanState.WordBuffer);
        return;
    }
    if (FoldConstantPow(bracket, type, name, bit)) {
        CurrentSymbol.Type = savedType;
        return;
    }
    // The base's temporary is taken only when the base is not a FLOAT written alone.
    std::string base, temporary;
    auto takeTemporary = [&] {
        if (temporary.empty()) temporary = PushTempVariable(TypeCode::Dword);
        return temporary;
    };
    auto done = [&] {
        if (!temporary.empty()) PopTempVariable();
        CurrentSymbol.Type = savedType;
    };
    if (!LoadPowOperand(takeTemporary, false, &base)) return done();
    if (base.empty()) base = temporary;
    // "POW W 2": the comma is missing, and nothing more of the statement is compiled.
    if (!ExpectComma()) return done();
    PeekWord();
    if (!LineScanState.WordBuffer.empty() && FindMacro(0, LineScanState.WordBuffer)) {
        ReportError(34, LineScanState.WordBuffer);
        return done();
    }
    if (!LoadPowOperand([] { return std::string("PP2"); }, true, nullptr)) return done();
    if (bracket && !SkipCloseBracket()) ReportError(1, "Closing parenthasis missing");
    for (int slot : {1200, 1197, 1195}) RequiredRoutineFlags[static_cast<size_t>(slot)] = 1;
    EmitLfsr("1", base);
    EmitLibraryCall("FPPOW@32");
    StoreAccumulator(type, name, bit);
    done();
}

}  // namespace compiler
