// The software stack's push and pop sequences. They select no bank of their own: the byte moves
// go through the typed moves, which know the access bank and use Movff for banked names.
#include <string>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

const char* const kPartSuffix[] = {"", "H", "HH", "HHH"};

void PushBytes(const std::string& name, int count) {
    for (int k = 0; k < count; ++k) MoveByteToByte(name + kPartSuffix[k], "POSTINC2");
}

// Two or four bytes below FSR2 into name.. by the library routine.
void PopThroughRoutine(const std::string& name, size_t slot, const char* routine) {
    RequiredRoutineFlags[slot] = 1;
    EmitLfsr("1", name);
    EmitLibraryCall(routine);
    if (CompilePass == 4) WValueUnknown = 1;
}

}  // namespace

void EmitPushW() { EmitMovwf("POSTINC2"); }
void EmitPushByte(const std::string& name) { PushBytes(name, 1); }
void EmitPushWord(const std::string& name) { PushBytes(name, 2); }
void EmitPushDword(const std::string& name) { PushBytes(name, 4); }
void EmitPushFloat(const std::string& name) { PushBytes(name, 4); }

void EmitPushBit(const std::string& name, uint8_t bit) {
    MoveBitToWreg(name, bit);
    EmitPushW();
}

void EmitPushLabelAddress(const std::string& label) {
    EmitMovlw("low (" + label + ")");
    EmitPushW();
    EmitMovlw("high (" + label + ")");
    EmitPushW();
}

void EmitPopW() {
    EmitMovlw("-1");
    EmitMovf("PLUSW2", false);
    EmitMovf("POSTDEC2", true);
}

void EmitPopByte(const std::string& name) {
    EmitMovlw("-1");
    MoveByteToByte("PLUSW2", name);
    EmitMovf("POSTDEC2", true);
}

void EmitPopWord(const std::string& name) { PopThroughRoutine(name, kPop2Slot, "pop@2"); }
void EmitPopDword(const std::string& name) { PopThroughRoutine(name, kPop4Slot, "pop@4"); }
void EmitPopFloat(const std::string& name) { PopThroughRoutine(name, kPop4Slot, "pop@4"); }

void EmitPopBit(const std::string& name, uint8_t bit) {
    EmitPopW();
    StoreWToBit(name, bit);
}

}  // namespace compiler
