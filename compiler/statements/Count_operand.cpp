// The count operand of DELAYUS, DELAYMS and SLEEP.
#include "compiler/statements/Count_operand.h"

#include <cmath>
#include <cstdlib>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"

namespace compiler {

namespace {

// Marks both bytes of the count register as used and requests the routine. It is called only on
// paths that end in a library call, so a count handled by inlineConstant pulls in neither.
void Reserve(const CountRoutines& r) {
    UseSystemVariable(r.Register);
    UseSystemVariable(std::string(r.Register) + "H");
    RequiredRoutineFlags[static_cast<size_t>(r.Flag)] = 1;
}

// The count is in the WORD register: its own entry, or its low byte into W and the word entry.
void CallWithRegister(const CountRoutines& r) {
    // RegisterEntry may be null. The word entry then takes over, which expects the low byte in W
    // and the high byte already in the register's H half.
    if (r.RegisterEntry) return EmitLibraryCall(r.RegisterEntry);
    MoveByteToWreg(r.Register);
    EmitLibraryCall(r.WordEntry);
}

}  // namespace

uint32_t FloatCount(double v) {
    // Out-of-range input is clamped before the cast, which would otherwise be undefined: NaN,
    // infinities and anything at or below zero give 0, and values from 4294967295 up give the
    // maximum.
    const uint32_t n = !std::isfinite(v) || v <= 0 ? 0 : v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    // Warns whenever the conversion lost something: 2.7 becomes 2 with a warning, 3.0 passes
    // silently, and NaN warns because it equals nothing.
    if (!(v == static_cast<double>(n))) ReportEmissionWarning(1, "Value will be truncated to " + Dec(n));
    return n;
}

// Refuses a macro name or a missing operand before anything is compiled. The word is only peeked
// at, so on success the operand is still there for the caller to read.
bool CheckOperandStart() {
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) {
        ReportError(34, peeked);
        return false;
    }
    const char next = SkipBlanks();
    if (next == '\0' || IsStatementEnd(next) || next == ',') {
        ReportErrorCode(15);
        return false;
    }
    return true;
}

// Reads one operand and leaves its classification in CurrentSymbol. A true result does not rule
// out an error from the classifier itself, so callers that go on to emit code test LineHasError as
// well.
bool ReadClassifiedOperand(std::string& text) {
    ReadDottedWord();
    text = LineScanState.WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, text);
    // None of these readers applies a sign written on its operand ("-5", "~B", or "-(B)" once the
    // brackets are out): the classifier would leave the value without it.
    if (HasSignPrefix(text) && !QuotedStringRead && DiagnosticState.LineHasError == 0) {
        ReportError(21, text);
        return false;
    }
    return true;
}

// Looks ahead at the operand behind a '-' or '~' and returns its type, or None when there is no
// sign, in which case neither output is written. Pos and CurrentSymbol are put back, so the caller
// can still compile the operand with its sign; WordBuffer is not restored.
uint8_t SignedOperandType(std::string* value, char* written) {
    const int32_t start = LineScanState.Pos;
    const char sign = SkipBlanks();
    if (sign != '-' && sign != '~') {
        LineScanState.Pos = start;
        return TypeCode::None;
    }
    if (written) *written = sign;
    ++LineScanState.Pos;
    const SymbolRecord symbol = CurrentSymbol;
    ReadDottedWord();
    // Cleared first so that an unknown word, or a second sign that skips the classifier, yields
    // None and not the type of the previous symbol.
    CurrentSymbol.Type = TypeCode::None;
    if (!LineScanState.WordBuffer.empty() && !HasSignPrefix(LineScanState.WordBuffer))
        ClassifyOperand(0, LineScanState.WordBuffer);
    const uint8_t type = QuotedStringRead ? TypeCode::QuotedString : CurrentSymbol.Type;
    if (value) *value = CurrentSymbol.Value;
    QuotedStringRead = 0;
    CurrentSymbol = symbol;
    LineScanState.Pos = start;
    return type;
}

// Returns where the value went: 1 for a byte in W, 2 or 4 for that many bytes in holder, 0 for
// failure. FLOAT and DWORD both return 4. It expects a sign at the scan position, because an
// unsigned operand falls into the default case and is refused.
int LoadSignedOperand(const std::string& holder) {
    std::string value;
    char sign = 0;
    uint8_t target = TypeCode::None;
    switch (SignedOperandType(&value, &sign)) {
        case TypeCode::Byte: case TypeCode::Bit: case TypeCode::ByteArray: case TypeCode::Wreg:
            target = TypeCode::Wreg;
            break;
        case TypeCode::IntConstant: {
            const uint32_t v = ParseNumber(value);
            // The width follows the digits without their sign: -5 is handled as a byte in W, -300
            // as a WORD and -70000 as a DWORD.
            target = v <= 255 ? TypeCode::Wreg : v <= 65535 ? TypeCode::Word : TypeCode::Dword;
            break;
        }
        case TypeCode::Word: case TypeCode::WordArray: case TypeCode::Label: target = TypeCode::Word; break;
        case TypeCode::Dword: target = TypeCode::Dword; break;
        case TypeCode::Float: case TypeCode::FloatConstant:
            if (sign == '~') {
                ReportErrorCode(74);  // a FLOAT has no complement
                return 0;
            }
            target = TypeCode::Float;
            break;
        default: {
            // Nothing a sign applies to (a STRING, a quoted string, an unknown name): refused.
            std::string text;
            if (ReadClassifiedOperand(text) && DiagnosticState.LineHasError == 0) ReportError(21, text);
            return 0;
        }
    }
    if (target != TypeCode::Wreg) UseSystemVariableBytes(holder, target);
    if (!LoadCommandArgument(target, target == TypeCode::Wreg ? "" : holder, 0)) return 0;
    if (DiagnosticState.LineHasError) return 0;
    return target == TypeCode::Wreg ? 1 : target == TypeCode::Word ? 2 : 4;
}

// Relies on CurrentSymbol still describing a constant just classified; a FLOAT constant is cut to
// a whole number by FloatCount, with its warning.
uint32_t ConstantOperandValue() {
    if (CurrentSymbol.Type == TypeCode::FloatConstant)
        return FloatCount(std::strtod(CurrentSymbol.Value.c_str(), nullptr));
    return ParseNumber(CurrentSymbol.Value);
}

void CallWithConstantCount(const CountRoutines& r, uint32_t value) {
    Reserve(r);
    if (value > 255) {
        // The high byte is stored first because W must hold the low byte at the moment of the
        // call. A count of 1000 puts 3 in the H register and 232 in W. Bits above 16 are not
        // passed on, so callers check the range beforehand.
        StoreConstantToByte(Dec((value >> 8) & 255), std::string(r.Register) + "H");
        StoreConstantToWreg(Dec(value & 255));
        EmitLibraryCall(r.WordEntry);
    } else {
        StoreConstantToWreg(Dec(value));
        EmitLibraryCall(r.ByteEntry);
    }
}

// Compiles a whole count operand up to the end of the statement. Constants are range-checked and
// offered to inlineConstant first; only if that is absent or returns false does the library call
// follow. Other operands are brought into W or the count register, and their type selects the
// entry.
bool CompileCountOperand(const CountRoutines& r,
                         const std::function<bool(uint32_t value, bool fromExpression)>& inlineConstant) {
    if (!CheckOperandStart()) return false;
    // A count above 16 bits would be cut to its low bits without a word: the wait would be
    // another one than written.
    auto inRange = [](uint32_t v) {
        if (v <= 65535) return true;
        ReportError(1, "A value above 65535 is not allowed at this position");
        return false;
    };
    // A lone function call is worked out as an expression is (read as one word it left its
    // argument unread).
    if (CountOperands() > 1 || ExpressionScanFlags.UnfoldableFunction) {
        if (ExpressionScanFlags.AllIntegerConstants || ExpressionScanFlags.FloatConstantExpression) {
            const uint32_t v = ExpressionScanFlags.AllIntegerConstants
                                   ? EvaluateConstantExpression()
                                   : FloatCount(EvaluateFloatConstantExpression());
            if (LineScanState.Pos > 0) --LineScanState.Pos;
            if (!inRange(v)) return false;
            if (!(inlineConstant && inlineConstant(v, true))) CallWithConstantCount(r, v);
            return !CheckStatementEnd();
        }
        Reserve(r);
        CompileExpressionInto(TypeCode::Word, r.Register, 0);
        CallWithRegister(r);
        return !CheckStatementEnd();
    }
    std::string text;
    if (!ReadClassifiedOperand(text)) return false;
    // Saved now, because the move and array helpers below may change CurrentSymbol.
    const std::string name = CurrentSymbol.Value;
    // A count written with a sign has no meaning for a wait.
    if (HasSignPrefix(text)) {
        ReportError(21, text);
        return false;
    }
    const std::string high = std::string(r.Register) + "H";
    switch (CurrentSymbol.Type) {
        case TypeCode::String: ReportError(21, name); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant: {
            const uint32_t v = ConstantOperandValue();
            if (!inRange(v)) return false;
            if (!(inlineConstant && inlineConstant(v, false))) CallWithConstantCount(r, v);
            break;
        }
        case TypeCode::Byte: Reserve(r); MoveByteToWreg(name); EmitLibraryCall(r.ByteEntry); break;
        // The count is already in W, so no instruction that changes W may be emitted before the
        // call.
        case TypeCode::Wreg: Reserve(r); EmitLibraryCall(r.ByteEntry); break;
        case TypeCode::Bit:
            Reserve(r);
            MoveBitToWreg(name, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF));
            EmitLibraryCall(r.ByteEntry);
            break;
        case TypeCode::ByteArray:
            Reserve(r);
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            EmitLibraryCall(r.ByteEntry);
            break;
        case TypeCode::Word:
        // A DWORD shares the WORD path, which reads only its two low bytes. W is loaded last so
        // that it still holds the low byte at the call.
        case TypeCode::Dword:
            Reserve(r);
            MoveByteToByte(name + "H", high);
            MoveByteToWreg(name);
            EmitLibraryCall(r.WordEntry);
            break;
        case TypeCode::WordArray:
            Reserve(r);
            // The element goes to the count register instead of W because it is two bytes wide;
            // CallWithRegister then picks the entry that suits the routine.
            LoadWordArrayElement(TypeCode::Word, r.Register, 0);
            CallWithRegister(r);
            break;
        case TypeCode::Float:
            Reserve(r);
            MoveFloatToWord(name, r.Register);
            CallWithRegister(r);
            break;
        default:
            // A label or anything else that holds no count.
            ReportError(21, text);
            return false;
    }
    return !CheckStatementEnd();
}

}  // namespace compiler
