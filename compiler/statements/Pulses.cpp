// Pulse and timing statements on a pin: PULSIN, RCIN and POT (statements and functions), BUTTON,
// PULSOUT, PWM and SERVO. PULSIN, RCIN, POT, PULSOUT and PWM check their pin first and load it
// last (DeferredPin), so compiling the other arguments cannot disturb GEN or W.
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18_pulses.h"
#include "compiler/library/Library_18_sound.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

// The measuring statements' result: where it is and how it is stored.
struct Measurement {
    ValueRef value;         // the result for a plain target (W or a word accumulator)
    std::string element;    // the byte or word stored into an array element (statement form)
    uint8_t elementType;
};

// The target of the statement form (after its comma) or of the function form, and the store.
void StoreMeasurement(int mode, const ValueRef& given, const Measurement& m) {
    ValueRef target = given;
    if (mode == 0) {
        if (!ExpectComma()) return;
        std::string word;
        if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return;
        uint8_t type = CurrentSymbol.Type;
        if (type == TypeCode::String && UpperAt(S().Pos) == '[') type = TypeCode::ByteArray;
        if (type == TypeCode::ByteArray || type == TypeCode::WordArray) {
            if (type == TypeCode::ByteArray)
                StoreByteArrayElement(TypeCode::Byte, m.element, 0);
            else
                StoreWordArrayElement(m.elementType, m.element, 0);
            CheckStatementEnd();
            return;
        }
        if (type == TypeCode::QuotedString) {
            ReportErrorCode(47);
            return;
        }
        target = ValueRef{type, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    }
    switch (target.Type) {
        case TypeCode::Wreg: MoveValue(m.value, target); break;
        case TypeCode::ByteArray: MoveValue(m.value, ValueRef{TypeCode::Byte, target.Name, 0}); break;
        case TypeCode::WordArray: MoveValue(m.value, ValueRef{TypeCode::Word, target.Name, 0}); break;
        default:
            if (!MoveValue(m.value, target)) {
                ReportError(21, target.Name);
                return;
            }
    }
    if (mode == 0) CheckStatementEnd();
}

// PULSIN and RCIN: pin, state (HIGH, LOW or a constant), and the WORD count in PP0.
void CompileTimedInput(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber,
                       int mainFlag, int numberFlag, const char* mainRoutine, const char* numberRoutine) {
    EmitSourceLineMarker();
    UseSystemVariables({"GEN", "GENL", "GENH", "PP0", "PP0H", "PP1"});
    DeferredPin pin;
    if (!ReadDeferredPin(pin)) return;
    if (!pin.IsBit) UseSystemVariable("PP4");
    if (!ExpectComma()) return;
    PeekWord();
    uint32_t state = 0;
    if (S().WordBuffer == "HIGH" || S().WordBuffer == "LOW") {
        state = S().WordBuffer == "HIGH" ? 1 : 0;
        ReadWord();
    } else {
        const int32_t start = S().Pos;
        const int32_t operands = CountOperands();
        S().Pos = start;
        if (operands > 1) {
            ReportError(1, "Expressions cannot be used for STATE value");
            return;
        }
        ReadDottedWord();
        if (S().WordBuffer.empty()) {
            ReportErrorCode(15);
            return;
        }
        ClassifyOperand(1, S().WordBuffer);
        if (CurrentSymbol.Type != TypeCode::IntConstant) {
            ReportError(1, "Must be a CONSTANT declaration for the STATE");
            return;
        }
        // The routine tests bit 0 alone: 2 measured a LOW pulse, 300 the state 44 made.
        state = ParseNumber(CurrentSymbol.Value);
        if (state > 1) {
            ReportError(1, "The STATE must be 0 (LOW) or 1 (HIGH)");
            return;
        }
    }
    StoreConstantToByte(Dec(state), "PP0");
    pin.Load();
    RequireRoutine(pin.IsBit ? mainFlag : numberFlag);
    EmitLibraryCall(pin.IsBit ? mainRoutine : numberRoutine);
    StoreMeasurement(mode, ValueRef{typeCode, targetName, bitNumber},
                     Measurement{ValueRef{TypeCode::Word, "PP0", 0}, "PP0", TypeCode::Word});
}

// A pin for the output routines, with the flags of its two entries.
bool ReadOutputPin(DeferredPin& pin, int mainFlag, int numberFlag) {
    if (!ReadDeferredPin(pin)) return false;
    if (!pin.IsBit) UseSystemVariable("PP4");
    RequireRoutine(pin.IsBit ? mainFlag : numberFlag);
    return true;
}

}  // namespace

void CompilePulsin(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileTimedInput(mode, typeCode, targetName, bitNumber, pulses::Pulsin, pulses::PulsinN, "p@in", "p@inn");
}

void CompileRcin(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileTimedInput(mode, typeCode, targetName, bitNumber, pulses::Rcin, pulses::RcinN, "rc@in", "rc@inn");
}

void CompilePot(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    EmitSourceLineMarker();
    // PP1 and PP1H are the millisecond delay's count (the 10 ms charge): without them declared the
    // delay wrote address 0, the pin's own GEN, and the routine never ended.
    UseSystemVariables({"GEN", "GENL", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2"});
    DeferredPin pin;
    if (!ReadDeferredPin(pin)) return;
    if (!pin.IsBit) UseSystemVariable("PP4");
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Byte, "PP2", 0)) return;
    pin.Load();
    RequireRoutine(pin.IsBit ? pulses::Pot : pulses::PotN);
    EmitLibraryCall(pin.IsBit ? "pot" : "potn");
    StoreMeasurement(mode, ValueRef{typeCode, targetName, bitNumber},
                     Measurement{ValueRef{TypeCode::Wreg, "WREG", 0}, "PP0H", TypeCode::Byte});
}

// PULSOUT pin, period [, HIGH | LOW]
void CompilePulsout() {
    EmitSourceLineMarker();
    UseSystemVariables({"GEN", "GENL", "GENH", "PP0", "PP0H"});
    DeferredPin pin;
    if (!ReadOutputPin(pin, pulses::Pulsout, pulses::PulsoutN)) return;
    const std::string pinByte = pin.Byte;
    const uint8_t pinBit = pin.Bit;
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Word, "PP0", 0)) return;
    if (SkipBlanks() == ',') {
        ++S().Pos;
        if (!pin.IsBit) {
            ReportError(1, "Optional HIGH/LOW only allowed when PORT.BIT used for PIN assignment");
            return;
        }
        ReadWord();
        const std::string state = S().WordBuffer;
        if (state.empty()) {
            ReportError(1, "Initial state condition missing");
            return;
        }
        if (state != "HIGH" && state != "LOW") {
            ReportError(1, "Invalid 'initial state' condition. HIGH or LOW only");
        } else {
            // A high-going pulse starts low, a low-going one high.
            StoreConstantToBit("0", PortToTris(pinByte), pinBit);
            StoreConstantToBit(state == "HIGH" ? "0" : "1", pinByte, pinBit);
        }
    }
    pin.Load();
    EmitLibraryCall(pin.IsBit ? "p@out" : "p@outn");
    CheckStatementEnd();
}

// PWM pin, duty, cycles
void CompilePwm() {
    EmitSourceLineMarker();
    UseSystemVariables({"GEN", "GENL", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2"});
    DeferredPin pin;
    if (!ReadOutputPin(pin, pulses::Pwm, pulses::PwmN)) return;
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Byte, "PP1", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Word, "PP0", 0))
        return;
    pin.Load();
    EmitLibraryCall(pin.IsBit ? "pwm" : "pwm@n");
    CheckStatementEnd();
}

// SERVO pin, width: one high pulse of `width` microseconds.
void CompileServo() {
    EmitSourceLineMarker();
    UseSystemVariables({"PP0", "PP0H"});
    RequireRoutine(pulses::Delayus);
    DeferredPin pin;
    if (!ReadDeferredPin(pin) || DiagnosticState.LineHasError) return;
    if (!pin.IsBit) {
        ReportError(1, "Must be a PORT.BIT declaration for the SERVO pin");
        return;
    }
    const std::string pinByte = pin.Byte;
    const uint8_t pinBit = pin.Bit;
    if (!ExpectComma()) return;
    if (!CheckOperandStart()) return;
    // The width goes into PP0H:W for "dlus@w" (or W alone for "dl@us"); a sign in front of a
    // constant or W as the width would leave no delay between the pulse's edges, so the width is
    // loaded as a WORD value like any command argument.
    const int32_t start = S().Pos;
    const int32_t operands = CountOperands();
    S().Pos = start;
    if (operands <= 1) {
        std::string word;
        const bool read = ReadClassifiedOperand(word);
        S().Pos = start;
        if (!read || DiagnosticState.LineHasError) return;
        switch (CurrentSymbol.Type) {
            case TypeCode::String: ReportError(21, CurrentSymbol.Value); return;
            case TypeCode::QuotedString: ReportErrorCode(47); return;
            case TypeCode::Label: ReportErrorCode(2); return;
            case TypeCode::Wreg: ReportError(21, word); return;
            default: break;
        }
    }
    StoreConstantToBit("0", PortToTris(pinByte), pinBit);
    StoreConstantToBit("1", pinByte, pinBit);
    if (!LoadCommandArgument(TypeCode::Word, "PP0", 0)) return;
    MoveByteToWreg("PP0");
    EmitLibraryCall("dlus@w");
    StoreConstantToBit("0", pinByte, pinBit);
    CheckStatementEnd();
}

// COUNTER pin, milliseconds, variable: the rising edges counted during the time.
void CompileCounter(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    EmitSourceLineMarker();
    UseSystemVariables({"PP4H", "PP6H", "GEN", "GENL", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3",
                        "PP3H"});
    DeferredPin pin;
    if (!ReadDeferredPin(pin)) return;
    if (!pin.IsBit) UseSystemVariable("PP4");
    RequireRoutine(pin.IsBit ? sound::Count : sound::CountN);
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Word, "PP1", 0)) return;
    pin.Load();
    EmitLibraryCall(pin.IsBit ? "c@nt" : "c@ntn");
    StoreMeasurement(mode, ValueRef{typeCode, targetName, bitNumber},
                     Measurement{ValueRef{TypeCode::Word, "PP1", 0}, "PP1", TypeCode::Word});
}

// BUTTON pin, down, delay, rate, workspace, target state, label
void CompileButton() {
    EmitSourceLineMarker();
    UseSystemVariables({"GENL", "GEN", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP5", "PP5H", "PP6", "PP6H"});
    RequireRoutine(pulses::Button);
    if (!CompilePinOperand(false)) return;
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Byte, "PP6", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Byte, "PP5", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Byte, "PP5H", 0) || !ExpectComma())
        return;
    if (!CheckOperandStart()) return;
    int32_t start = S().Pos;
    if (CountOperands() > 1) {
        ReportError(1, "User variable in BUTTON cannot be an expression");
        return;
    }
    S().Pos = start;
    std::string workspaceText;
    if (!ReadClassifiedOperand(workspaceText) || DiagnosticState.LineHasError) return;
    // The workspace is a byte the routine keeps between calls: it must be a variable.
    if (CurrentSymbol.Type != TypeCode::Byte && CurrentSymbol.Type != TypeCode::Word &&
        CurrentSymbol.Type != TypeCode::Dword) {
        ReportError(CurrentSymbol.Type == TypeCode::QuotedString ? 47 : 21, workspaceText);
        return;
    }
    const std::string workspace = CurrentSymbol.Value;
    if (!ExpectComma() || !LoadCommandArgument(TypeCode::Byte, "PP6H", 0) || !ExpectComma()) return;
    PeekWord();
    if (S().WordBuffer.empty()) {
        ReportError(17, "LABEL");
        return;
    }
    start = S().Pos;
    if (CountOperands() > 1) {
        ReportError(1, "User LABEL for BUTTON cannot be an expression");
        return;
    }
    S().Pos = start;
    ReadWord();
    const std::string label = S().WordBuffer;
    if (!FindLabel(1, label)) return;
    MoveByteToWreg(workspace);
    EmitLibraryCall("but@n");
    MoveValue(ValueRef{TypeCode::Wreg, "WREG", 0}, ValueRef{TypeCode::Byte, workspace, 0});
    EmitJumpOnBit(1, "STATUS", 0, label);
    CheckStatementEnd();
}

}  // namespace compiler
