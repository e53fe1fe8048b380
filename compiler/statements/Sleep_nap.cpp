// SLEEP (alone: the Sleep instruction; with a count: that many seconds of sleeps, "dl@s") and
// NAP / SNOOZE (one of seven short periods, "sn@ze"). The device wakes from a sleep only when the
// watchdog runs out, so both count watchdog periods.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

namespace {

constexpr int kSleepSlot = 784, kNapSlot = 785;
const CountRoutines kSeconds = {kSleepSlot, "dl@s", "dl@sw", "dl@sp", "PP3"};

struct NapPeriod {
    const char* Word;
    int Number;
};
constexpr NapPeriod kNapPeriods[] = {{"18MS", 0}, {"36MS", 1},  {"72MS", 2}, {"144MS", 3},
                                     {"288MS", 4}, {"1S", 5}, {"2S", 6}};

}  // namespace

void CompileSleep() {
    EmitSourceLineMarker();
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) return ReportError(34, peeked);
    const char next = SkipBlanks();
    if (IsStatementEnd(next) || next == '\0') {
        // The chip runs the instruction after a Sleep before it branches to the handler of the
        // interrupt that woke it. The Nop keeps that instruction in this statement, so the
        // handler runs before the next one (an INTCON.7 = 0 there holds every later one off).
        EmitSleep();
        EmitNop();
        return;
    }
    for (const char* name : {"PP0", "PP0H", "PP3", "PP3H"}) UseSystemVariable(name);
    if (!WatchdogEnabled)
        ReportReminder(1, "The WatchDog fuse is disabled, so the TArvel18 will never wake up on its own");
    CompileCountOperand(kSeconds, nullptr);
}

void CompileNap() {
    EmitSourceLineMarker();
    RequiredRoutineFlags[kNapSlot] = 1;
    UseSystemVariable("PP0");
    UseSystemVariable("PP0H");
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    for (const NapPeriod& p : kNapPeriods) {
        if (peeked != p.Word) continue;
        ReadWord();
        StoreConstantToWreg(Dec(p.Number));
        EmitLibraryCall("sn@ze");
        CheckStatementEnd();
        return;
    }
    if (!CheckOperandStart()) return;
    if (CountOperands() > 1) {
        CompileExpressionInto(TypeCode::Wreg, "", 0);
    } else {
        std::string text;
        if (!ReadClassifiedOperand(text)) return;
        const std::string name = CurrentSymbol.Value;
        if (HasSignPrefix(text)) return ReportError(21, text);
        switch (CurrentSymbol.Type) {
            case TypeCode::String: return ReportError(21, name);
            case TypeCode::QuotedString: return ReportErrorCode(47);
            case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: MoveByteToWreg(name); break;
            case TypeCode::Bit: MoveBitToWreg(name, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)); break;
            case TypeCode::IntConstant:
                WarnConstantOverflow(TypeCode::Byte, ParseNumber(name));
                StoreConstantToWreg(Dec(ParseNumber(name) & 255));
                break;
            case TypeCode::FloatConstant: StoreFloatConstantToWreg(name); break;
            case TypeCode::ByteArray: LoadByteArrayElement(TypeCode::Wreg, "", 0); break;
            case TypeCode::WordArray: LoadWordArrayElement(TypeCode::Wreg, "", 0); break;
            case TypeCode::Float: MoveFloatToWreg(name); break;
            case TypeCode::Wreg: break;
            default: return ReportError(21, text);
        }
    }
    EmitLibraryCall("sn@ze");
    CheckStatementEnd();
}

}  // namespace compiler
