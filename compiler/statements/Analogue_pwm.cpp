// ADIN (the A/D converter, as a function and as a statement) and HPWM (the capture/compare
// modules in PWM mode).
#include <cmath>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_analogue.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

// The lowest frequency the PWM reaches: a period of 256 counts at the 1:16 prescaler.
uint32_t LowestPwmFrequency() {
    const auto rate = static_cast<uint32_t>(std::trunc(Xtal * 1000000.0 / 4.0));
    return (rate + 4095) / 4096;
}

// Stores the reading that "rd@ad" leaves in W (its low byte) and in the word PP7.
void StoreReading(const ValueRef& target, bool wide) {
    const ValueRef w{TypeCode::Wreg, "WREG", 0};
    const ValueRef word{TypeCode::Word, "PP7", 0};
    switch (target.Type) {
        case TypeCode::Wreg: return;  // already there
        case TypeCode::Byte:
        case TypeCode::ByteArray:  // a byte holder by name
        case TypeCode::Bit: MoveValue(w, target); return;
        case TypeCode::WordArray: MoveValue(wide ? word : w, ValueRef{TypeCode::Word, target.Name, 0}); return;
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float: MoveValue(wide ? word : w, target); return;
        default: ReportError(21, target.Name);
    }
}

}  // namespace

void CompileAdinFunction(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    EmitSourceLineMarker();
    UseSystemVariables({"PP0", "PP0H", "PP3", "PP4", "PP7", "PP7H"});
    if (LibrarySettings.AdinRes == 0) LibrarySettings.AdinRes = 10;
    RequireRoutine(analogue::Adin);
    const bool wide = LibrarySettings.AdinRes > 8;
    // The channel into W.
    if (!LoadCommandArgument(TypeCode::Wreg, "WREG", 0)) return;
    EmitLibraryCall("rd@ad");
    if (mode != 0) {
        StoreReading(ValueRef{typeCode, targetName, bitNumber}, wide);
        return;
    }
    // ADIN channel, variable
    if (!ExpectComma()) return;
    std::string word;
    if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return;
    uint8_t type = CurrentSymbol.Type;
    if (type == TypeCode::String && UpperAt(S().Pos) == '[') type = TypeCode::ByteArray;
    if (type == TypeCode::ByteArray) {
        StoreByteArrayElement(TypeCode::Byte, "PP7", 0);
    } else if (type == TypeCode::WordArray) {
        StoreWordArrayElement(wide ? TypeCode::Word : TypeCode::Byte, "PP7", 0);
    } else if (type == TypeCode::Wreg || type == TypeCode::QuotedString) {
        ReportError(type == TypeCode::QuotedString ? 47 : 21, word);
        return;
    } else {
        StoreReading(ValueRef{type, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)}, wide);
    }
    CheckStatementEnd();
}

// HPWM channel, duty, frequency
void CompileHpwm() {
    EmitSourceLineMarker();
    RequireRoutine(analogue::Hpwm);
    RequireRoutine(analogue::Divide);
    UseSystemVariables({"GEN", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H", "PP4H"});
    // The channel is read now and loaded into W last, after the duty and frequency.
    if (!CheckOperandStart()) return;
    const int32_t start = S().Pos;
    const int32_t operands = CountOperands();
    S().Pos = start;
    if (operands > 1) {
        ReportErrorCode(12);
        return;
    }
    std::string word;
    if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return;
    const ValueRef channel{CurrentSymbol.Type, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    switch (channel.Type) {
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant:
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
        case TypeCode::Bit: break;
        case TypeCode::QuotedString: ReportErrorCode(47); return;
        default:
            // Labels, strings and array elements have no channel number to give; W would be
            // overwritten by the duty and frequency before the call.
            ReportError(21, word);
            return;
    }
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Byte, "GEN", 0) || !ExpectComma()) return;
    // A constant frequency below the timer's reach would run at another frequency than written.
    const int32_t frequencyStart = S().Pos;
    CountOperands();
    if (ExpressionScanFlags.AllIntegerConstants) {
        const uint32_t hz = EvaluateConstantExpression();
        const uint32_t lowest = LowestPwmFrequency();
        if (hz != 0 && hz < lowest) {
            ReportError(1, "HPWM frequency " + Dec(hz) + "Hz is below the lowest this oscillator can produce (" +
                               Dec(lowest) + "Hz)");
            return;
        }
    }
    S().Pos = frequencyStart;
    if (!LoadCommandArgument(TypeCode::Word, "PP1", 0)) return;
    MoveValue(channel, ValueRef{TypeCode::Wreg, "WREG", 0});
    EmitLibraryCall("H@pwm");
    CheckStatementEnd();
}

}  // namespace compiler
