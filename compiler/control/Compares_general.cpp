// The general byte-wise comparison rule: equality as a chain of byte differences, ordering as one
// multi-byte subtraction whose carry decides (a signed top byte with both sign bits inverted).
// It answers every pair correctly and serves the members that are not in their tables yet.
#include "compiler/control/Compare_rules.h"

#include <cstdlib>
#include <unordered_map>

#include "compiler/control/Condition_parser.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/statements/Declare.h"

namespace compiler::compare_rules {

namespace {

bool Pass4() { return CompilePass == 4; }

// Routine slots of the float compare routines.
constexpr size_t kSlotFloatEqual = 1175;
constexpr size_t kSlotFloatGreaterOrEqual = 1176;
constexpr size_t kSlotFloatGreater = 1178;
constexpr size_t kSlotFloatLess = 1179;

int Width(char letter) {
    switch (letter) {
        case 'B': case 'T': return 1;
        case 'W': return 2;
        case 'D': case 'F': return 4;
        default: return 0;
    }
}

// A constant's value: integer texts exactly (decimal, $hex), anything else through its number.
int64_t IntegerOf(const std::string& text) {
    int64_t v = ReadIntegerText(text);
    if (v == 0) v = ReadWholeNumber(text);
    return v;
}

bool Holds(Relation r, int cmp) {
    switch (r) {
        case Relation::Equal: return cmp == 0;
        case Relation::NotEqual: return cmp != 0;
        case Relation::Greater: return cmp > 0;
        case Relation::Less: return cmp < 0;
        case Relation::GreaterOrEqual: return cmp >= 0;
        case Relation::LessOrEqual: return cmp <= 0;
    }
    return false;
}

// One byte of an operand inside a comparison: a register, or a literal (a constant's byte or the
// zero above a narrower operand).
struct ByteSource {
    bool reg = false;
    std::string name;
    uint32_t value = 0;
};

std::string ByteName(const std::string& name, int i) {
    static const char* suffix[] = {"", "H", "HH", "HHH"};
    return name + suffix[i];
}

// The outcome of planning: decided at compile time, or code to emit.
enum class Outcome { Never, Always, Runtime };

// A planned integer comparison: left REL right with byte lists of equal length n.
struct Plan {
    Relation rel = Relation::Equal;
    std::vector<ByteSource> left, right;
    bool isSigned = false;
    std::vector<std::pair<CompareOperand, std::string>> bits;  // bit operands and their registers
};

ByteSource ConstantByte(int64_t value, int i) {
    ByteSource b;
    b.value = static_cast<uint32_t>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    return b;
}

std::vector<ByteSource> VariableBytes(const CompareOperand& op, const std::string& bitRegister, int n) {
    std::vector<ByteSource> bytes;
    int w = Width(op.letter);
    for (int i = 0; i < n; ++i) {
        ByteSource b;
        if (i < w) {
            b.reg = true;
            b.name = op.letter == 'T' ? bitRegister : ByteName(op.name, i);
        }
        bytes.push_back(b);
    }
    return bytes;
}

// The range of values a variable of the letter can hold.
void RangeOf(char letter, bool isSigned, int64_t& lo, int64_t& hi) {
    switch (letter) {
        case 'T': lo = 0; hi = 1; return;
        case 'B': lo = 0; hi = 255; return;
        case 'W': lo = 0; hi = 65535; return;
        default:
            if (isSigned) {
                lo = -2147483648LL;
                hi = 2147483647LL;
            } else {
                lo = 0;
                hi = 4294967295LL;
            }
    }
}

// A bit operand takes part as a byte of value 0 or 1 in a work register.
void MaterialiseBits(const Plan& p) {
    for (const auto& [op, reg] : p.bits) {
        UseSystemVariable(reg);
        MoveBitToByte(op.name, op.bit, reg);
    }
}

// Plans an integer comparison (no float operand, at most one constant). A constant ends on the
// right; ordering against a constant ends as GreaterOrEqual or Less (X > k is X >= k + 1).
Outcome PlanComparison(Relation rel, CompareOperand l, CompareOperand r, Plan& plan) {
    if (l.letter == 'C') {
        std::swap(l, r);
        rel = Mirrored(rel);
    }
    bool anyDword = l.letter == 'D' || r.letter == 'D';
    plan.isSigned = anyDword && UnsignedDwords == 0;
    if (r.letter == 'C') {
        int64_t lo = 0, hi = 0;
        RangeOf(l.letter, plan.isSigned, lo, hi);
        int64_t k = IntegerOf(r.name);
        // A dword constant is a 32-bit pattern, read signed or unsigned as the dwords are.
        if (l.letter == 'D') k = plan.isSigned ? static_cast<int64_t>(static_cast<int32_t>(k))
                                               : static_cast<int64_t>(static_cast<uint32_t>(k));
        switch (rel) {
            case Relation::Equal:
                if (k < lo || k > hi) return Outcome::Never;
                break;
            case Relation::NotEqual:
                if (k < lo || k > hi) return Outcome::Always;
                break;
            case Relation::GreaterOrEqual:
                if (k <= lo) return Outcome::Always;
                if (k > hi) return Outcome::Never;
                break;
            case Relation::Less:
                if (k <= lo) return Outcome::Never;
                if (k > hi) return Outcome::Always;
                break;
            case Relation::Greater:
                if (k >= hi) return Outcome::Never;
                if (k < lo) return Outcome::Always;
                rel = Relation::GreaterOrEqual;
                ++k;
                break;
            case Relation::LessOrEqual:
                if (k >= hi) return Outcome::Always;
                if (k < lo) return Outcome::Never;
                rel = Relation::Less;
                ++k;
                break;
        }
        int n = Width(l.letter);
        if (l.letter == 'T') plan.bits.emplace_back(l, "PP0");
        plan.left = VariableBytes(l, "PP0", n);
        for (int i = 0; i < n; ++i) plan.right.push_back(ConstantByte(k, i));
        plan.rel = rel;
        return Outcome::Runtime;
    }
    int n = std::max(Width(l.letter), Width(r.letter));
    if (l.letter == 'T') plan.bits.emplace_back(l, "PP0");
    if (r.letter == 'T') plan.bits.emplace_back(r, "PP1");
    plan.left = VariableBytes(l, "PP0", n);
    plan.right = VariableBytes(r, "PP1", n);
    plan.rel = rel;
    return Outcome::Runtime;
}

// W = a - b for one byte pair (the first byte with Subwf, the others with the borrow).
void SubtractByte(const ByteSource& a, const ByteSource& b, bool first) {
    auto sub = [&](const std::string& reg) { first ? EmitSubwf(reg, false) : EmitSubwfb(reg, false); };
    if (a.reg && b.reg) {
        EmitMovf(b.name, false);
        sub(a.name);
    } else if (a.reg) {
        EmitMovlw(Dec(b.value));
        sub(a.name);
    } else if (b.reg) {
        // W - f - borrow with W the literal: the first byte starts without a borrow.
        if (first) EmitSetCarry();
        EmitMovlw(Dec(a.value));
        EmitSubfwb(b.name, false);
    } else {
        UseSystemVariable("PP4");
        EmitMovlw(Dec(a.value));
        EmitMovwf("PP4");
        EmitMovlw(Dec(b.value));
        sub("PP4");
    }
}

// The top byte of a signed subtraction: both sign bits inverted, so that an unsigned
// subtraction orders the two's-complement values. Nothing here touches the carry.
void SubtractSignedTopByte(const ByteSource& a, const ByteSource& b) {
    UseSystemVariable("PP4");
    if (a.reg) {
        EmitMovf(a.name, false);
        EmitXorlw("128");
    } else {
        EmitMovlw(Dec(a.value ^ 128u));
    }
    EmitMovwf("PP4");
    if (b.reg) {
        EmitMovf(b.name, false);
        EmitXorlw("128");
    } else {
        EmitMovlw(Dec(b.value ^ 128u));
    }
    EmitSubwfb("PP4", false);
}

// Leaves the carry set exactly when a >= b.
void SubtractAll(const std::vector<ByteSource>& a, const std::vector<ByteSource>& b, bool isSigned) {
    size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        if (isSigned && i + 1 == n && n > 1)
            SubtractSignedTopByte(a[i], b[i]);
        else
            SubtractByte(a[i], b[i], i == 0);
    }
}

// W = the difference of one byte pair, with Z set when they are equal.
void ByteDifference(const ByteSource& a, const ByteSource& b) {
    if (a.reg && b.reg) {
        EmitMovf(a.name, false);
        EmitSubwf(b.name, false);
        return;
    }
    const ByteSource& reg = a.reg ? a : b;
    uint32_t k = a.reg ? b.value : a.value;
    if (!reg.reg) {  // two literals never meet; keep Z honest all the same
        EmitMovlw(Dec(a.value ^ b.value));
        EmitIorlw("0");
        return;
    }
    if (IsWregByAddress(reg.name)) {
        EmitXorlw(Dec(k));
    } else if (k == 0) {
        EmitMovf(reg.name, true);
    } else if (k == 255) {
        EmitIncf(reg.name, false);
    } else {
        EmitMovlw(Dec(k));
        EmitSubwf(reg.name, false);
    }
}

void EmitEquality(const Plan& p, const std::string& label) {
    MaterialiseBits(p);
    size_t n = p.left.size();
    if (p.rel == Relation::NotEqual) {
        for (size_t i = 0; i < n; ++i) {
            ByteDifference(p.left[i], p.right[i]);
            JumpIfNotZero(label);
        }
        return;
    }
    std::string cp;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (cp.empty()) cp = NewLocalLabel();
        ByteDifference(p.left[i], p.right[i]);
        EmitBnz(cp);
    }
    ByteDifference(p.left[n - 1], p.right[n - 1]);
    JumpIfZero(label);
    if (!cp.empty()) PlaceLocalLabel(cp);
}

void EmitOrdering(const Plan& p, const std::string& label) {
    // GE and L subtract left - right; G and LE subtract right - left.
    bool leftFirst = p.rel == Relation::GreaterOrEqual || p.rel == Relation::Less;
    const auto& a = leftFirst ? p.left : p.right;
    const auto& b = leftFirst ? p.right : p.left;
    MaterialiseBits(p);
    SubtractAll(a, b, p.isSigned);
    bool onCarry = p.rel == Relation::GreaterOrEqual || p.rel == Relation::LessOrEqual;
    onCarry ? JumpIfCarry(label) : JumpIfNoCarry(label);
}

// ---------------------------------------------------------------------------------------------
// Float comparisons: both values go to the float registers A and B and the library routine of
// the relation answers in W.
// ---------------------------------------------------------------------------------------------

// A float or a constant straight into A or B.
void LoadFloatOperand(const CompareOperand& op, bool intoA) {
    if (op.letter == 'C')
        intoA ? LoadFloatConstantToAarg(op.name) : LoadFloatConstantToBarg(op.name);
    else
        intoA ? LoadFloatToAarg(op.name) : LoadFloatToBarg(op.name);
}

// An integer operand converted into A or B (a conversion into B passes through A).
void ConvertOperand(const CompareOperand& op, bool intoA) {
    switch (op.letter) {
        case 'B': intoA ? ConvertByteToAarg(op.name) : ConvertByteToBarg(op.name); break;
        case 'T': intoA ? ConvertBitToAarg(op.name, op.bit) : ConvertBitToBarg(op.name, op.bit); break;
        case 'W': intoA ? ConvertWordToAarg(op.name) : ConvertWordToBarg(op.name); break;
        default: intoA ? ConvertDwordToAarg(op.name) : ConvertDwordToBarg(op.name); break;
    }
}

bool IsFloatLike(char c) { return c == 'F' || c == 'C'; }

// Left into A and right into B; B first when it needs a conversion, which passes through A.
void LoadFloatArguments(const CompareOperand& l, const CompareOperand& r) {
    if (!IsFloatLike(r.letter)) {
        ConvertOperand(r, false);
        LoadFloatOperand(l, true);
        return;
    }
    IsFloatLike(l.letter) ? LoadFloatOperand(l, true) : ConvertOperand(l, true);
    LoadFloatOperand(r, false);
}

void ReserveFloatCompare(size_t slot, bool withTemp) {
    UseSystemVariable("_AEXP");
    UseAargVariables();
    UseSystemVariable("_BEXP");
    UseBargVariables();
    if (withTemp) UseSystemVariable("_FP_TEMPB0");
    RequiredRoutineFlags[slot] = 1;
}

// W = 1 when the relation holds (the float routines never answer LE or NE themselves).
bool FloatTruthToWreg(Relation rel, CompareOperand l, CompareOperand r, bool& inverted) {
    // The routines answer EQ, GE, GT and LT: NE inverts EQ, LE is GE with the operands exchanged.
    inverted = false;
    const char* routine = "TAEQB@32";
    size_t slot = kSlotFloatEqual;
    switch (rel) {
        case Relation::NotEqual: inverted = true; [[fallthrough]];
        case Relation::Equal: break;
        case Relation::LessOrEqual: std::swap(l, r); [[fallthrough]];
        case Relation::GreaterOrEqual: routine = "TAGEB@32"; slot = kSlotFloatGreaterOrEqual; break;
        case Relation::Greater: routine = "TAGTB@32"; slot = kSlotFloatGreater; break;
        case Relation::Less: routine = "TALTB@32"; slot = kSlotFloatLess; break;
    }
    ReserveFloatCompare(slot, slot != kSlotFloatEqual);
    LoadFloatArguments(l, r);
    EmitLibraryCall(routine);
    return true;
}

void BranchIfFloat(Relation rel, const CompareOperand& l, const CompareOperand& r, const std::string& label) {
    bool inverted = false;
    if (!FloatTruthToWreg(rel, l, r, inverted)) return;
    EmitSublw("1");  // Z set when the routine answered 1
    inverted ? JumpIfNotZero(label) : JumpIfZero(label);
}

// ---------------------------------------------------------------------------------------------
// The member table: the hand-shaped rules of the short byte and bit cases. Every other member is
// the general rule of its relation.
// ---------------------------------------------------------------------------------------------

using BranchRule = void (*)(const CompareOperand&, const CompareOperand&, const std::string&);
using ValueRule = void (*)(const CompareOperand&, const CompareOperand&);

// Equal BT: W becomes 1 - L when the bit is set and stays L when it is clear.
void EqualBT(const CompareOperand& l, const CompareOperand& r, const std::string& label, bool equal) {
    EmitMovf(l.name, false);
    EmitBtfscBanked(r.name, r.bit);
    EmitSublw("1");
    equal ? JumpIfZero(label) : JumpIfNotZero(label);
}

// Equal TT: the exclusive or of the two bits decides.
void BitsDiffer(const CompareOperand& l, const CompareOperand& r) {
    if (l.bit == r.bit) {
        EmitMovf(l.name, false);
        EmitXorwf(r.name, false);
        EmitAndlw(Dec(1u << l.bit));
        return;
    }
    EmitClrfWreg();
    EmitBtfscBanked(l.name, l.bit);
    EmitAddlw("1");
    EmitBtfscBanked(r.name, r.bit);
    EmitSublw("1");
}

// A constant against a bit: only 0, 1 and "anything else" differ.
void ConstantAgainstBit(bool equal, const CompareOperand& c, const CompareOperand& t, const std::string& label) {
    int64_t k = IntegerOf(c.name);
    if (k != 0 && k != 1) {
        if (!equal) EmitJumpToLabel(label);
        return;
    }
    // Equal: jump when the bit matches k; NotEqual: when it does not.
    bool jumpWhenSet = (k == 1) == equal;
    EmitJumpOnBit(jumpWhenSet ? 1 : 0, t.name, t.bit, label);
}

const std::unordered_map<std::string, BranchRule>& BranchRules() {
    static const std::unordered_map<std::string, BranchRule> rules = {
        {"Equal_BT", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { EqualBT(l, r, lb, true); }},
        {"NotEqual_BT", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { EqualBT(l, r, lb, false); }},
        {"Equal_TB", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { EqualBT(r, l, lb, true); }},
        {"NotEqual_TB", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { EqualBT(r, l, lb, false); }},
        {"Equal_TT", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { BitsDiffer(l, r); JumpIfZero(lb); }},
        {"NotEqual_TT", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { BitsDiffer(l, r); JumpIfNotZero(lb); }},
        {"Equal_CT", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { ConstantAgainstBit(true, l, r, lb); }},
        {"NotEqual_CT", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { ConstantAgainstBit(false, l, r, lb); }},
        {"Equal_TC", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { ConstantAgainstBit(true, r, l, lb); }},
        {"NotEqual_TC", [](const CompareOperand& l, const CompareOperand& r, const std::string& lb) { ConstantAgainstBit(false, r, l, lb); }},
    };
    return rules;
}

const std::unordered_map<std::string, ValueRule>& ValueRules() {
    static const std::unordered_map<std::string, ValueRule> rules = {
        // L != R: the difference itself, made 1 when it is not zero.
        {"NotEqual_BB", [](const CompareOperand& l, const CompareOperand& r) {
             EmitMovf(l.name, false);
             EmitSubwf(r.name, false);
             EmitSkipIfZero();
             EmitMovlw("1");
         }},
        // L >= R: the carry of L - R.
        {"GreaterOrEqual_BB", [](const CompareOperand& l, const CompareOperand& r) {
             EmitMovf(r.name, false);
             EmitSubwf(l.name, false);
             MoveBitToWreg("STATUS", 0);
         }},
        // L < R: the borrow of L - R.
        {"Less_BB", [](const CompareOperand& l, const CompareOperand& r) {
             EmitMovf(r.name, false);
             EmitSubwf(l.name, false);
             EmitMovlw("1");
             EmitSkipIfNoCarry();
             EmitClrfWreg();
         }},
        {"Equal_TT", [](const CompareOperand& l, const CompareOperand& r) {
             BitsDiffer(l, r);
             EmitMovlw("1");
             EmitSkipIfZero();
             EmitMovlw("0");
         }},
        {"NotEqual_TT", [](const CompareOperand& l, const CompareOperand& r) {
             BitsDiffer(l, r);
             EmitSkipIfZero();
             EmitMovlw("1");
         }},
    };
    return rules;
}

std::string MemberKey(Relation rel, const CompareOperand& l, const CompareOperand& r) {
    return std::string(RelationName(rel)) + "_" + l.letter + r.letter;
}

// Equal and NotEqual of a byte with a constant, value-setting: one difference, then the Z flag
// turned into 0 or 1 (Movlw does not change Z).
bool ByteConstantTruth(Relation rel, const CompareOperand& l, const CompareOperand& r) {
    if (rel != Relation::Equal && rel != Relation::NotEqual) return false;
    const CompareOperand* b = nullptr;
    const CompareOperand* c = nullptr;
    if (l.letter == 'B' && r.letter == 'C') b = &l, c = &r;
    if (l.letter == 'C' && r.letter == 'B') b = &r, c = &l;
    if (!b) return false;
    int64_t k = IntegerOf(c->name);
    bool equal = rel == Relation::Equal;
    if (k < 0 || k > 255) {
        EmitMovlw(equal ? "0" : "1");
        return true;
    }
    ByteSource reg{true, b->name, 0};
    ByteSource lit{false, "", static_cast<uint32_t>(k)};
    ByteDifference(reg, lit);
    // Movf x,F and Incf x,W leave W as it was; the Subwf forms leave the difference in W.
    if (equal) {
        EmitMovlw("1");
        EmitSkipIfZero();
        EmitMovlw("0");
    } else {
        EmitMovlw("0");
        EmitSkipIfZero();
        EmitMovlw("1");
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The generators
// ---------------------------------------------------------------------------------------------

void GeneralBranch(Relation rel, const CompareOperand& l, const CompareOperand& r, const std::string& label) {
    if (l.letter == 'F' || r.letter == 'F') {
        BranchIfFloat(rel, l, r, label);
        return;
    }
    if (l.letter == 'C' && r.letter == 'C') {
        double a = RealOf(l.name), b = RealOf(r.name);
        if (Holds(rel, a < b ? -1 : (a > b ? 1 : 0))) EmitJumpToLabel(label);
        return;
    }
    auto rule = BranchRules().find(MemberKey(rel, l, r));
    if (rule != BranchRules().end()) {
        rule->second(l, r, label);
        return;
    }
    Plan plan;
    switch (PlanComparison(rel, l, r, plan)) {
        case Outcome::Never: return;
        case Outcome::Always: EmitJumpToLabel(label); return;
        case Outcome::Runtime: break;
    }
    if (plan.rel == Relation::Equal || plan.rel == Relation::NotEqual)
        EmitEquality(plan, label);
    else
        EmitOrdering(plan, label);
}

void GeneralValue(Relation rel, const CompareOperand& l, const CompareOperand& r) {
    if (l.letter == 'F' || r.letter == 'F') {
        bool inverted = false;
        if (FloatTruthToWreg(rel, l, r, inverted) && inverted) EmitXorlw("1");
    } else if (l.letter == 'C' && r.letter == 'C') {
        double a = RealOf(l.name), b = RealOf(r.name);
        EmitMovlw(Holds(rel, a < b ? -1 : (a > b ? 1 : 0)) ? "1" : "0");
    } else if (auto rule = ValueRules().find(MemberKey(rel, l, r)); rule != ValueRules().end()) {
        rule->second(l, r);
    } else if (!ByteConstantTruth(rel, l, r)) {
        // Decided at compile time: a single load; otherwise the branch and the 0/1 tail.
        Plan probe;
        Outcome o = PlanComparison(rel, l, r, probe);
        if (o == Outcome::Never || o == Outcome::Always) {
            EmitMovlw(o == Outcome::Always ? "1" : "0");
        } else {
            std::string cp = NewLocalLabel();
            GeneralBranch(rel, l, r, cp);
            EmitTruthValueToWreg(cp);
        }
    }
    // Whatever the emitter believes about W after a skip or a label, W holds 0 or 1 now.
    if (Pass4()) WValueUnknown = 1;
}

}  // namespace compiler::compare_rules
