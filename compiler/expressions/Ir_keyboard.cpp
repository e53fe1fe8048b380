// KEYBOARD_IN, MOUSE_IN, IRIN, RC5IN and SONYIN: functions without operands that wait for (or poll)
// one input event on the pins the DECLAREs chose and store it into the assignment's target. The
// keyboard and mouse give a byte in W; the infrared decoders give a word, its low byte in W (and
// PP0) and its high byte in PP0H, 255/255 when no frame came.
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/library/Library_18.h"

namespace compiler {

namespace {

void Require(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

// Required-routine slots of the five receivers and of the routines two of them call.
enum : int {
    KeyboardSlot = 12,
    MouseSlot = 38,
    IrinSlot = 196,
    Rc5inSlot = 197,
    SonyinSlot = 198,
    Rc5inExtendedSlot = 202,
    MicrosecondDelaySlot = 787,
    PulsinPinSlot = 866,
};

// The work registers of the include file's keyboard and mouse receivers.
void UseTwoWireRegisters() {
    UseSystemVariables({"GPR", "GEN", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H"});
}

// The work registers of the pulse-distance and RC5 decoders (the RC5 sample buffer is PP2..PP2HHH).
void UseDecoderRegisters() {
    UseSystemVariables({"GPR", "GEN", "GENH", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP2HH", "PP2HHH",
                        "PP3", "PP3H"});
}

// One receiver call and the store of its result; `wordResult` takes the high byte from PP0H.
template <typename Reserve>
void CompileReceiver(const char* routine, bool wordResult, Reserve reserve, uint8_t typeCode,
                     const std::string& targetName, uint8_t bitNumber) {
    const uint8_t type = CurrentSymbol.Type;
    EmitSourceLineMarker();
    reserve();
    EmitLibraryCall(routine);
    WValueUnknown = 1;
    switch (typeCode) {
        case TypeCode::Byte: StoreWToByte(targetName); break;
        case TypeCode::Word:
        case TypeCode::WordArray:
            if (wordResult) StoreAccumToWord("PP0", targetName);
            else StoreWToWord(targetName);
            break;
        case TypeCode::Dword:
            if (wordResult) MoveWordToDword("PP0", targetName);
            else StoreWToDword(targetName);
            break;
        case TypeCode::Bit: StoreWToBit(targetName, bitNumber); break;
        case TypeCode::Float:
            if (wordResult) MoveWordToFloat("PP0", targetName);
            else StoreWToFloat(targetName);
            break;
        default: break;  // other targets receive nothing
    }
    CurrentSymbol.Type = type;
    SkipBlanks();
}

}  // namespace

void CompileKeyboardInFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileReceiver("kb@in", false, [] { UseTwoWireRegisters(); Require(KeyboardSlot); }, typeCode, targetName,
                    bitNumber);
}

void CompileMouseInFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileReceiver("mse@in", false, [] { UseTwoWireRegisters(); Require(MouseSlot); }, typeCode, targetName,
                    bitNumber);
}

void CompileIrinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileReceiver("ir@in", true, [] { UseDecoderRegisters(); Require(IrinSlot); }, typeCode, targetName,
                    bitNumber);
}

void CompileRc5inFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileReceiver("rc5@in", true,
                    [] {
                        UseDecoderRegisters();
                        if (LibrarySettings.Rc5inExtended) {
                            UseSystemVariables({"PP2HHHH", "PP2HHHHH"});
                            Require(Rc5inExtendedSlot);
                        }
                        Require(Rc5inSlot);
                        Require(MicrosecondDelaySlot);
                    },
                    typeCode, targetName, bitNumber);
}

void CompileSonyinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    CompileReceiver("sny@in", true,
                    [] {
                        // PP4: the PULSIN routine that times each pulse makes its pin mask there.
                        UseSystemVariables({"PP0", "PP0H", "PP1", "GPR", "GEN", "GENH", "PP1H", "PP2", "PP2H", "PP4"});
                        Require(SonyinSlot);
                        Require(PulsinPinSlot);
                    },
                    typeCode, targetName, bitNumber);
}

}  // namespace compiler
