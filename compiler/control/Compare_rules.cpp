// The notation of the comparison members (Compare_rules.h).
#include "compiler/control/Compare_rules.h"

#include <cstdlib>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Variable_arranger.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Declare.h"

namespace compiler::compare_rules {

namespace {

// Provides the building blocks from which the comparison members emit PIC18 code: constant
// splitting, local labels, flag jumps, multi-byte subtraction and calls to library or float
// compare routines. The emitted sequences pass their result in STATUS flags or in W, so the order
// of instructions between a subtraction and its jump matters. Routine calls first reserve
// registers and set a required-routine flag, then load the operands, then emit the call. Label
// numbers, the current bank and the encoded float bytes are global compiler state shared with
// other code.
bool Pass4() { return CompilePass == 4; }

// Routine slots of the float compare routines.
constexpr size_t kSlotFloatEqual = 1175;
constexpr size_t kSlotFloatGreaterOrEqual = 1176;
// The slot numbers have a gap at 1177, so a slot cannot be worked out from the position of a
// FloatRoutine value.
constexpr size_t kSlotFloatGreater = 1178;
constexpr size_t kSlotFloatLess = 1179;

// Group order of the library compare entries: =, >=, >, <=, <, <>.
int EntryGroup(Relation rel) {
    // These numbers index the rows of the name table in CompareEntryName and also scale the slot
    // in CompareEntrySlot, so all three must change together.
    switch (rel) {
        case Relation::Equal: return 0;
        case Relation::GreaterOrEqual: return 1;
        case Relation::Greater: return 2;
        case Relation::LessOrEqual: return 3;
        case Relation::Less: return 4;
        case Relation::NotEqual: return 5;
    }
    return 0;
}

}  // namespace

int64_t IntegerOf(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    // The decimal result counts only if the entire text was consumed. "12" gives 12 directly,
    // while "0x10" stops at the x and goes to ReadIntegerText, as does an empty text.
    return end == s || *end != '\0' ? ReadIntegerText(text) : v;
}

Constant ConstantOf(const std::string& text) {
    Constant c;
    // Only the low 32 bits are kept. The value 70000 gives k0 112, k1 17, k2 1, k3 0 and kh 273;
    // -2 gives k0 254 and 255 in the other three bytes.
    c.k = static_cast<uint32_t>(IntegerOf(text));
    c.k0 = c.k & 255;
    c.k1 = (c.k >> 8) & 255;
    c.k2 = (c.k >> 16) & 255;
    c.k3 = c.k >> 24;
    c.kh = c.k >> 8;
    return c;
}

// Text that does not start with a number yields 0 without an error.
double RealOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

FloatPattern FloatPatternOf(const std::string& text) {
    // The encoder leaves its result in the shared FloatConstantBytes, with the exponent in the
    // highest index; the bytes are copied out so a later encoding cannot change this pattern.
    EncodeFloatConstant(text);
    FloatPattern p;
    p.E = static_cast<uint32_t>(FloatConstantBytes[3]) & 255;
    p.S = static_cast<uint32_t>(FloatConstantBytes[2]) & 255;
    p.M = static_cast<uint32_t>(FloatConstantBytes[1]) & 255;
    p.N = static_cast<uint32_t>(FloatConstantBytes[0]) & 255;
    return p;
}

std::string Lit(int64_t value) { return std::to_string(value); }

bool BankZeroForms() { return VariablesInBankZero == 1; }
bool SignedDwords() { return UnsignedDwords == 0; }
bool SmallMicro() { return SmallMicroModel != 0; }

std::string NewLocalLabel(const char* prefix) {
    // One counter serves every prefix, and it moves on before use, so each call gets a new number.
    ++ControlFlowLabelCounters.Compares;
    return std::string(prefix) + Dec(ControlFlowLabelCounters.Compares);
}

void PlaceLocalLabel(const std::string& label) {
    EmitInnerLabel(label);
    // In pass 4, 255 stands for an unknown bank, so a bank selected on one path is not assumed on
    // another that joins here.
    if (Pass4()) CurrentRamBank = 255;
}

void JumpIfZero(const std::string& label) { EmitJumpOnBit(1, "STATUS", 2, label); }
void JumpIfNotZero(const std::string& label) { EmitJumpOnBit(0, "STATUS", 2, label); }
// After a subtraction the PIC carry means no borrow: 5 - 3 sets it, 3 - 5 clears it.
void JumpIfCarry(const std::string& label) { EmitJumpOnBit(1, "STATUS", 0, label); }
void JumpIfNoCarry(const std::string& label) { EmitJumpOnBit(0, "STATUS", 0, label); }
void JumpIfNegative(const std::string& label) { EmitJumpOnBit(1, "STATUS", 4, label); }
void JumpIfNotNegative(const std::string& label) { EmitJumpOnBit(0, "STATUS", 4, label); }
void JumpIfBitSet(const std::string& name, uint8_t bit, const std::string& label) {
    EmitJumpOnBit(1, name, bit, label);
}
void JumpIfBitClear(const std::string& name, uint8_t bit, const std::string& label) {
    EmitJumpOnBit(0, name, bit, label);
}
void FarJump(const std::string& label) { EmitBranchOrFarJump(label); }
void AlwaysJump(const std::string& label) { EmitJumpToLabel(label); }

// The callback must emit exactly one instruction, because the skip form passes over just one. The
// branch form also leaves the bank unknown, through PlaceLocalLabel.
void Guard(const std::string& a, const std::string& b, const std::function<void()>& instruction) {
    if (InSameBank(a, b)) {
        EmitBtfsc("STATUS", 2);
        instruction();
        return;
    }
    std::string cp = NewLocalLabel();
    EmitBnz(cp);
    instruction();
    PlaceLocalLabel(cp);
}

void DwordSubtractionJump(const std::string& l, const std::string& r, bool leftFirst, bool whenAtLeast,
                          const std::string& label) {
    const std::string& a = leftFirst ? l : r;
    const std::string& b = leftFirst ? r : l;
    const std::string as[] = {a, H(a), HH(a), HHH(a)}, bs[] = {b, H(b), HH(b), HHH(b)};
    for (int i = 0; i < 4; ++i) {
        // Subwf computes file minus W, so b is loaded to get a - b. Movf leaves the carry alone,
        // which lets the borrow travel from byte to byte. Results go to W, so both operands
        // survive.
        EmitMovf(bs[i], false);
        i == 0 ? EmitSubwf(as[i], false) : EmitSubwfb(as[i], false);
    }
    if (!SignedDwords()) {
        whenAtLeast ? JumpIfCarry(label) : JumpIfNoCarry(label);
        return;
    }
    // With equal signs N becomes the carry; with different signs it becomes the opposite. For L =
    // -1 and R = 1, L - R gives carry 1, the top bytes give 255, and the Xorlw makes 127: N is
    // clear, so L is not at least R.
    EmitMovf(HHH(l), false);
    EmitXorwf(HHH(r), false);
    EmitBtfsc("STATUS", 0);
    EmitXorlw("128");
    whenAtLeast ? JumpIfNegative(label) : JumpIfNotNegative(label);
}

void DwordBytesFromTop(const std::string& a, const std::string& b, const std::string& cp) {
    for (const char* n : {"PP2", "PP2H", "PP2HH", "PP2HHH", "PP4"}) UseSystemVariable(n);
    EmitMovf(HHH(a), false);
    // Inverting the sign bit maps signed order onto unsigned order. For a = -1 and b = 1 the top
    // bytes 255 and 0 become 127 and 128, and the subtraction borrows, as it should for a < b.
    if (SignedDwords()) EmitXorlw("128");
    EmitMovwf("PP4");
    EmitMovf(HHH(b), false);
    if (SignedDwords()) EmitXorlw("128");
    EmitSubwf("PP4", false);
    for (auto part : {HH, H}) {
        // Each branch tests the subtraction just before it. The first unequal byte decides, and
        // its carry reaches the label untouched; lower bytes are compared only while all higher
        // ones are equal.
        EmitBnz(cp);
        EmitMovf(part(b), false);
        EmitSubwf(part(a), false);
    }
    EmitBnz(cp);
    EmitMovf(b, false);
    EmitSubwf(a, false);
    PlaceLocalLabel(cp);
}

void CarryToWreg() { MoveBitToWreg("STATUS", 0); }

void ValueViaBranch(Relation rel, const Op& l, const Op& r) {
    std::string cp = NewLocalLabel();
    BranchIf(rel, l, r, cp);
    EmitTruthValueToWreg(cp);
}

int CompareEntrySlot(Relation rel, int width) {
    // Each relation owns three consecutive slots. Less with width 2 is 3 * 4 + 2 = 14 past the
    // first entry and is named "t@lt". A width outside 0 to 2 would run into another relation's
    // slots.
    return LibrarySlot::CompareEntryFirst + 3 * EntryGroup(rel) + width;
}

const char* CompareEntryName(Relation rel, int width) {
    static const char* names[6][3] = {
        {"t@eb", "t@ew", "t@e"},    {"t@geb", "t@gew", "t@ge"}, {"t@gtb", "t@gtw", "t@gt"},
        {"t@leb", "t@lew", "t@le"}, {"t@ltb", "t@ltw", "t@lt"}, {"t@neb", "t@new", "t@ne"}};
    return names[EntryGroup(rel)][width];
}

void LibraryCompare(Relation rel, int width, const std::function<void()>& loadA,
                    const std::function<void()>& loadB) {
    ReserveCompareWorkRegisters();
    RequiredRoutineFlags[static_cast<size_t>(CompareEntrySlot(rel, width))] = 1;
    // The loads run in this order, so loadB must leave intact whatever loadA has placed.
    loadA();
    loadB();
    EmitLibraryCall(CompareEntryName(rel, width));
}

void ConvertToAarg(const Op& op) { ConvertIntegerToAarg(op.letter, op.name, op.bit); }

void ConvertToBarg(const Op& op) { ConvertIntegerToBarg(op.letter, op.name, op.bit); }

void FloatToAarg(const Op& op) {
    // Any letter other than C is taken as a float variable; integer operands need ConvertToAarg
    // instead.
    op.letter == 'C' ? LoadFloatConstantToAarg(op.name) : LoadFloatToAarg(op.name);
}

void FloatToBarg(const Op& op) {
    op.letter == 'C' ? LoadFloatConstantToBarg(op.name) : LoadFloatToBarg(op.name);
}

void RequireFloatRoutine(FloatRoutine routine) {
    switch (routine) {
        case FloatRoutine::Equal: RequireFloatEqualRoutine(); break;
        case FloatRoutine::GreaterOrEqual: RequireFloatGreaterOrEqualRoutine(); break;
        case FloatRoutine::Greater: RequireFloatGreaterRoutine(); break;
        case FloatRoutine::Less: RequireFloatLessRoutine(); break;
    }
}

const char* FloatRoutineName(FloatRoutine routine) {
    switch (routine) {
        case FloatRoutine::Equal: return "TAEQB@32";
        case FloatRoutine::GreaterOrEqual: return "TAGEB@32";
        case FloatRoutine::Greater: return "TAGTB@32";
        case FloatRoutine::Less: return "TALTB@32";
    }
    return "";
}

void FloatCall(FloatRoutine routine, const std::function<void()>& loadA,
               const std::function<void()>& loadB, bool withSublw) {
    RequireFloatRoutine(routine);
    // The callbacks run strictly in this order. A conversion into B passes through A, so it
    // belongs in the first callback, before A receives its final value.
    loadA();
    loadB();
    EmitLibraryCall(FloatRoutineName(routine));
    // Sublw computes 1 - W: a result of 1 becomes 0 and sets Z, a result of 0 becomes 1 and clears
    // it.
    if (withSublw) EmitSublw("1");
}

int LetterIndex(char letter) {
    switch (letter) {
        case 'B': return 0;
        case 'C': return 1;
        case 'T': return 2;
        case 'W': return 3;
        case 'D': return 4;
        case 'F': return 5;
        // Check for -1 before using the result as a table index.
        default: return -1;
    }
}

}  // namespace compiler::compare_rules

namespace compiler {

// The float compare routines' registers and required-routine flags.
namespace {
void ReserveFloatCompare(size_t slot, bool withTemp) {
    UseSystemVariable("_AEXP");
    UseAargVariables();
    UseSystemVariable("_BEXP");
    UseBargVariables();
    if (withTemp) UseSystemVariable("_FP_TEMPB0");
    RequiredRoutineFlags[slot] = 1;
}
}  // namespace

// Equality is the only one of the four that does not reserve _FP_TEMPB0.
void RequireFloatEqualRoutine() { ReserveFloatCompare(compare_rules::kSlotFloatEqual, false); }
void RequireFloatGreaterOrEqualRoutine() {
    ReserveFloatCompare(compare_rules::kSlotFloatGreaterOrEqual, true);
}
void RequireFloatGreaterRoutine() { ReserveFloatCompare(compare_rules::kSlotFloatGreater, true); }
void RequireFloatLessRoutine() { ReserveFloatCompare(compare_rules::kSlotFloatLess, true); }

}  // namespace compiler
