#include "compiler/expressions/Load_bit.h"

#include <cstdlib>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/library/Library_18_function_slots.h"

namespace compiler {

namespace {

// The value's part, written between the two routine calls: it leaves the value in the carry.
struct Value {
    enum Kind { Byte, Const, Bit } kind;
    std::string name;  // S, C or V
    uint8_t bit = 0;   // m
};

// The index's part: leaves the bit number in W with the carry clear, or jumps to `skip` when the
// number lies beyond the target.
struct Index {
    bool isBit;
    std::string name;  // X or B
    uint8_t bit = 0;   // n
};

void ValueIntoCarry(const Value& v) {
    switch (v.kind) {
        case Value::Byte: EmitRrcf(v.name, false); break;
        case Value::Const:
            if (std::strtoll(v.name.c_str(), nullptr, 10) == 0) EmitClearCarry();
            else EmitSetCarry();
            break;
        case Value::Bit:
            SelectRamBank(v.name);
            EmitClearCarry();
            EmitBtfsc(v.name, v.bit);
            EmitSetCarry();
            break;
    }
}

void LoadBit(const Value& value, const std::string& t, uint32_t o, const Index& index, int bytes) {
    LoadBit_Require();
    StoreConstantToWord(Dec(AddressOf(t)), "FSR0L");
    std::string skip;
    if (index.isBit) {
        EmitMovlw(Dec(o & 0xFF));
        SelectRamBank(index.name);
        EmitClearCarry();
        EmitBtfsc(index.name, index.bit);
        EmitAddlw("1");
    } else {
        MoveByteToWreg(index.name);
        const uint32_t width = 8u * static_cast<uint32_t>(bytes);
        if (width == 0 || o >= width) {
            EmitAddlw(Dec(o & 0xFF));
        } else {
            // o is added together with the range check: the carry comes out set exactly when the
            // number reaches the width. The second Addlw gives the number back (and sets the
            // carry, which "a@bit" takes as the index's ninth bit: it is cleared).
            ++LabelCounter;
            skip = "Kv@lb" + Dec(LabelCounter);
            EmitAddlw(Dec((o + 256 - width) & 0xFF));
            // Both ways reach the end with bank 0 selected, as the bank tracking then assumes.
            ResetRamBank();
            EmitBc(skip);
            EmitAddlw(Dec(width));
            EmitClearCarry();
        }
    }
    EmitLibraryCall("a@bit");
    ValueIntoCarry(value);
    EmitLibraryCall("c2@fb");
    if (!skip.empty()) {
        ResetRamBank();
        EmitLabel(skip);
    }
}

}  // namespace

void LoadBit_Require() {
    UseSystemVariable("PP4");
    RequiredRoutineFlags[funcslots::BitArrayRead] = 1;
    RequiredRoutineFlags[funcslots::BitArrayWrite] = 1;
    RequiredRoutineFlags[funcslots::BitTable] = 1;
}

void LoadBit_Byte_VarIndex(const std::string& s, const std::string& t, uint32_t o, const std::string& x, int bytes) {
    LoadBit({Value::Byte, s}, t, o, {false, x}, bytes);
}
void LoadBit_Byte_BitIndex(const std::string& s, const std::string& t, uint32_t o, const std::string& b, uint8_t n,
                           int bytes) {
    LoadBit({Value::Byte, s}, t, o, {true, b, n}, bytes);
}
void LoadBit_Const_VarIndex(const std::string& c, const std::string& t, uint32_t o, const std::string& x, int bytes) {
    LoadBit({Value::Const, c}, t, o, {false, x}, bytes);
}
void LoadBit_Const_BitIndex(const std::string& c, const std::string& t, uint32_t o, const std::string& b, uint8_t n,
                            int bytes) {
    LoadBit({Value::Const, c}, t, o, {true, b, n}, bytes);
}
void LoadBit_Bit_VarIndex(const std::string& v, uint8_t m, const std::string& t, uint32_t o, const std::string& x,
                          int bytes) {
    LoadBit({Value::Bit, v, m}, t, o, {false, x}, bytes);
}
void LoadBit_Bit_BitIndex(const std::string& v, uint8_t m, const std::string& t, uint32_t o, const std::string& b,
                          uint8_t n, int bytes) {
    LoadBit({Value::Bit, v, m}, t, o, {true, b, n}, bytes);
}

}  // namespace compiler
