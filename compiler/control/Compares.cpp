// Compares: the comparison generators' entry points. Every comparison passes one check first
// (a constant outside the other operand's range, or an unsigned operand against 0, is decided
// here, so "byte < 0" never holds and "byte > 0" means "not zero" wherever it stands) and is then
// emitted by the member of its relation and operand letters (Compare_rules.h and the tables in
// Compares_equal.cpp, Compares_ge_le.cpp, Compares_gt_lt.cpp and Compares_values.cpp).
#include "compiler/control/Compares.h"

#include <cstdlib>
#include <unordered_map>

#include "compiler/control/Compare_rules.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/statements/Declare.h"

namespace compiler {

ControlFlowLabelCountersRecord ControlFlowLabelCounters;

namespace {

using namespace compare_rules;

bool Pass4() { return CompilePass == 4; }

enum class Decision { Never, Always, Member };

// The range of values a variable of the letter holds.
void RangeOf(char letter, int64_t& lo, int64_t& hi) {
    switch (letter) {
        case 'T': lo = 0; hi = 1; return;
        case 'B': lo = 0; hi = 255; return;
        case 'W': lo = 0; hi = 65535; return;
        default:
            if (SignedDwords()) {
                lo = -2147483648LL;
                hi = 2147483647LL;
            } else {
                lo = 0;
                hi = 4294967295LL;
            }
    }
}

bool IsInteger(char letter) { return letter == 'B' || letter == 'T' || letter == 'W' || letter == 'D'; }

// An integer variable against a constant: decided at compile time when the constant lies outside
// the variable's range; against 0, an unsigned variable's "> 0" is "<> 0" and "<= 0" is "= 0".
// The comparison is then rewritten with the variable on the left.
Decision Prepare(Relation& rel, CompareOperand& l, CompareOperand& r) {
    bool leftConstant = l.letter == 'C' && IsInteger(r.letter);
    bool rightConstant = r.letter == 'C' && IsInteger(l.letter);
    if (!leftConstant && !rightConstant) return Decision::Member;
    const CompareOperand& var = leftConstant ? r : l;
    const CompareOperand& con = leftConstant ? l : r;
    Relation seen = leftConstant ? Mirrored(rel) : rel;  // var SEEN constant
    int64_t v = 0;
    if (var.letter == 'D') {
        uint32_t k = ConstantOf(con.name).k;
        v = SignedDwords() ? static_cast<int64_t>(static_cast<int32_t>(k)) : static_cast<int64_t>(k);
        // A signed DWORD holds no value above 2147483647: such a constant is compared as the
        // DWORD it would store, its 32 bits read signed. That keeps D = 3000000000 true after
        // the store D = 3000000000, but an ordering then reads the constant as negative
        // (IF D < 3000000000 is false for D = 100), so the line says so.
        if (SignedDwords() && v != IntegerOf(con.name) && seen != Relation::Equal && seen != Relation::NotEqual) {
            // Once a line: a relation may be compiled in more than one step (the same message
            // stands among the line's last ones then).
            const std::string message = "A DWORD is signed: the constant " + con.name + " is compared as " + Dec(v);
            const std::string line = PositionedLine("Warning! Line [", message);
            bool given = false;
            for (size_t i = MessageList.size(), n = 0; i-- > 0 && n < 4 && !given; ++n) given = MessageList[i] == line;
            if (!given) ReportEmissionWarning(1, message);
        }
    } else {
        v = IntegerOf(con.name);
    }
    int64_t lo = 0, hi = 0;
    RangeOf(var.letter, lo, hi);
    switch (seen) {
        case Relation::Equal:
            if (v < lo || v > hi) return Decision::Never;
            break;
        case Relation::NotEqual:
            if (v < lo || v > hi) return Decision::Always;
            break;
        case Relation::GreaterOrEqual:
            if (v <= lo) return Decision::Always;
            if (v > hi) return Decision::Never;
            break;
        case Relation::Less:
            if (v <= lo) return Decision::Never;
            if (v > hi) return Decision::Always;
            break;
        case Relation::Greater:
            if (v >= hi) return Decision::Never;
            if (v < lo) return Decision::Always;
            break;
        case Relation::LessOrEqual:
            if (v >= hi) return Decision::Always;
            if (v < lo) return Decision::Never;
            break;
    }
    if (lo == 0 && v == 0 && (seen == Relation::Greater || seen == Relation::LessOrEqual)) {
        CompareOperand a = var;
        rel = seen == Relation::Greater ? Relation::NotEqual : Relation::Equal;
        l = std::move(a);
        r = CompareOperand{std::string(1, '0'), 'C', 0};
    }
    return Decision::Member;
}

// W (or a bit of W) as an operand: most rules load a literal or the other operand into W before
// they read theirs, which would lose it, so W is parked in PP5 first and PP5 is the operand. Only
// the equality branch rules of a byte against a constant test W in place (Xorlw k).
void ParkWreg(Relation rel, CompareOperand& l, CompareOperand& r, bool branch) {
    const bool inPlace = branch && (rel == Relation::Equal || rel == Relation::NotEqual);
    for (CompareOperand* op : {&l, &r}) {
        const CompareOperand& other = op == &l ? r : l;
        if ((op->letter != 'B' && op->letter != 'T') || !IsWregByAddress(op->name)) continue;
        if (inPlace && op->letter == 'B' && other.letter == 'C') continue;
        UseSystemVariable("PP5");
        EmitMovwf("PP5");
        op->name = std::string("PP5");
    }
}

const BranchTable& BranchTableOf(Relation rel) {
    switch (rel) {
        case Relation::Equal: return EqualBranches();
        case Relation::NotEqual: return NotEqualBranches();
        case Relation::GreaterOrEqual: return GreaterOrEqualBranches();
        case Relation::LessOrEqual: return LessOrEqualBranches();
        case Relation::Greater: return GreaterBranches();
        case Relation::Less: return LessBranches();
    }
    return EqualBranches();
}

bool Letters(const CompareOperand& l, const CompareOperand& r, int& li, int& ri) {
    li = LetterIndex(l.letter);
    ri = LetterIndex(r.letter);
    if (li >= 0 && ri >= 0) return true;
    ReportError(1, "Unknown or Unsupported Comparison");
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Relations
// ---------------------------------------------------------------------------------------------

Relation Negated(Relation r) {
    switch (r) {
        case Relation::Equal: return Relation::NotEqual;
        case Relation::NotEqual: return Relation::Equal;
        case Relation::Greater: return Relation::LessOrEqual;
        case Relation::LessOrEqual: return Relation::Greater;
        case Relation::Less: return Relation::GreaterOrEqual;
        case Relation::GreaterOrEqual: return Relation::Less;
    }
    return r;
}

Relation Mirrored(Relation r) {
    switch (r) {
        case Relation::Greater: return Relation::Less;
        case Relation::Less: return Relation::Greater;
        case Relation::GreaterOrEqual: return Relation::LessOrEqual;
        case Relation::LessOrEqual: return Relation::GreaterOrEqual;
        default: return r;
    }
}

bool RelationFromCode(const std::string& code, Relation& r) {
    static const std::unordered_map<std::string, Relation> codes = {
        {"E", Relation::Equal}, {"NE", Relation::NotEqual}, {"G", Relation::Greater},
        {"L", Relation::Less}, {"GE", Relation::GreaterOrEqual}, {"LE", Relation::LessOrEqual}};
    auto it = codes.find(code);
    if (it == codes.end()) return false;
    r = it->second;
    return true;
}

const char* RelationName(Relation r) {
    switch (r) {
        case Relation::Equal: return "Equal";
        case Relation::NotEqual: return "NotEqual";
        case Relation::Greater: return "Greater";
        case Relation::Less: return "Less";
        case Relation::GreaterOrEqual: return "GreaterOrEqual";
        case Relation::LessOrEqual: return "LessOrEqual";
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// Shared services
// ---------------------------------------------------------------------------------------------

void EmitTruthValueToWreg(const std::string& label) {
    EmitMovlw("0");
    EmitBra("$ + 4");
    EmitInnerLabel(label);
    EmitMovlw("1");
    if (Pass4()) WValueUnknown = 1;
}

void ReserveCompareWorkRegisters() {
    for (const char* n : {"GPR", "PP0", "PP0H", "PP1", "PP1H"}) UseSystemVariable(n);
}


// ---------------------------------------------------------------------------------------------
// The generators
// ---------------------------------------------------------------------------------------------

void BranchIf(Relation rel, const CompareOperand& left, const CompareOperand& right,
              const std::string& label) {
    CompareOperand l = left, r = right;
    switch (Prepare(rel, l, r)) {
        case Decision::Never: return;
        case Decision::Always: AlwaysJump(label); return;
        case Decision::Member: break;
    }
    int li = 0, ri = 0;
    if (!Letters(l, r, li, ri)) return;
    ParkWreg(rel, l, r, true);
    BranchTableOf(rel).at[li][ri](l, r, label);
}

void SetWregIf(Relation rel, const CompareOperand& left, const CompareOperand& right) {
    CompareOperand l = left, r = right;
    switch (Prepare(rel, l, r)) {
        case Decision::Never: EmitMovlw("0"); break;
        case Decision::Always: EmitMovlw("1"); break;
        case Decision::Member: {
            int li = 0, ri = 0;
            if (!Letters(l, r, li, ri)) return;
            ParkWreg(rel, l, r, false);
            ValueMembers(rel).at[li][ri](l, r);
        }
    }
    // Whatever the emitter believes about W after a skip or a label, W holds 0 or 1 now.
    if (Pass4()) WValueUnknown = 1;
}

// ---------------------------------------------------------------------------------------------
// The named members
// ---------------------------------------------------------------------------------------------

#define TARVEL_CMP_DEFINE(rel, pair, shape)                                                \
    void BranchIf##rel##_##pair(TARVEL_CMP_PARAMS_##shape, const std::string& label) {      \
        static const char pairText[] = #pair;                                               \
        BranchIf(Relation::rel, CompareOperand TARVEL_CMP_OPS_FIRST_##shape, label);        \
    }                                                                                       \
    void SetWregIf##rel##_##pair(TARVEL_CMP_PARAMS_##shape) {                               \
        static const char pairText[] = #pair;                                               \
        SetWregIf(Relation::rel, CompareOperand TARVEL_CMP_OPS_FIRST_##shape);              \
    }
#define TARVEL_CMP_OPS_FIRST_NN {l, pairText[0], 0}, CompareOperand{r, pairText[1], 0}
#define TARVEL_CMP_OPS_FIRST_NT {l, pairText[0], 0}, CompareOperand{r, pairText[1], rb}
#define TARVEL_CMP_OPS_FIRST_TN {l, pairText[0], lb}, CompareOperand{r, pairText[1], 0}
#define TARVEL_CMP_OPS_FIRST_TT {l, pairText[0], lb}, CompareOperand{r, pairText[1], rb}
#define X(pair, shape)                          \
    TARVEL_CMP_DEFINE(Equal, pair, shape)        \
    TARVEL_CMP_DEFINE(NotEqual, pair, shape)     \
    TARVEL_CMP_DEFINE(Greater, pair, shape)      \
    TARVEL_CMP_DEFINE(Less, pair, shape)         \
    TARVEL_CMP_DEFINE(GreaterOrEqual, pair, shape) \
    TARVEL_CMP_DEFINE(LessOrEqual, pair, shape)
#include "compiler/control/Compare_pairs.def"
#undef X

}  // namespace compiler
