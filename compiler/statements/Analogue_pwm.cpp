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

uint32_t InstructionRate() { return static_cast<uint32_t>(std::trunc(Xtal * 1000000.0 / 4.0)); }

// The lowest frequency the PWM reaches: a period of 256 counts at the 1:16 prescaler.
uint32_t LowestPwmFrequency() { return (InstructionRate() + 4095) / 4096; }

// The highest: a period of one count at the 1:1 prescaler, the instruction rate itself.
uint32_t HighestPwmFrequency() { return InstructionRate(); }

// Timer 2 for a constant frequency, chosen as the run-time routine chooses it: the prescaler a
// full-range period would need (oscillator / 1024 / frequency: 0 gives 1:1, 1 to 3 1:4, more
// 1:16) and the period count at it.
struct PwmTimer {
    bool Prescale4 = false;   // T2CON bit 0
    bool Prescale16 = false;  // T2CON bit 1
    uint32_t Count = 0;
};
PwmTimer PwmTimerFor(uint32_t hz) {
    PwmTimer t;
    const auto q = static_cast<uint32_t>(std::trunc(Xtal * 1000000.0 / 1024.0)) / hz;
    t.Prescale4 = q != 0;
    t.Prescale16 = q >= 4;
    const uint32_t rate = InstructionRate() >> (t.Prescale4 ? 2 : 0) >> (t.Prescale16 ? 2 : 0);
    t.Count = rate / hz;
    return t;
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
    // A constant frequency out of the timer's reach would run at another frequency than written.
    const int32_t frequencyStart = S().Pos;
    CountOperands();
    if (ExpressionScanFlags.AllIntegerConstants) {
        const uint32_t hz = EvaluateConstantExpression();
        const uint32_t lowest = LowestPwmFrequency(), highest = HighestPwmFrequency();
        if (hz != 0 && hz < lowest) {
            ReportError(1, "HPWM frequency " + Dec(hz) + "Hz is below the lowest this oscillator can produce (" +
                               Dec(lowest) + "Hz)");
            return;
        }
        if (hz > highest) {
            ReportError(1, "HPWM frequency " + Dec(hz) + "Hz is above the highest this oscillator can produce (" +
                               Dec(highest) + "Hz)");
            return;
        }
        if (hz > 65535) {
            // The routine takes a 16-bit frequency: for a larger one the timer is set up here, and
            // the routine's entry after its own choice takes the period count.
            if (S().Pos > 0) --S().Pos;
            const PwmTimer t = PwmTimerFor(hz);
            t.Prescale4 ? EmitBsf("T2CON", 0) : EmitBcf("T2CON", 0);
            t.Prescale16 ? EmitBsf("T2CON", 1) : EmitBcf("T2CON", 1);
            StoreConstantToWord(Dec(t.Count), "PP0");
            MoveValue(channel, ValueRef{TypeCode::Wreg, "WREG", 0});
            RequireRoutine(analogue::HpwmCount);
            EmitLibraryCall("hpw@cnt");
            CheckStatementEnd();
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
