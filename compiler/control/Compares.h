#pragma once
// The comparison-and-branch generators: what the core and the emitter need of them.
#include <cstdint>
#include <string>

namespace compiler {

// Running label numbers of the comparison generators, NEXT, BRANCH, ON GOTO, ON GOSUB, LOOKUP and
// LOOKDOWN; each is set to 1 at the start of every pass.
struct ControlFlowLabelCountersRecord {
    int32_t Compares = 1;
    int32_t Next = 1;
    int32_t Branch = 1;
    int32_t OnGoto = 1;
    int32_t OnGosub = 1;
    int32_t Lookup = 1;
    int32_t Lookdown = 1;
};
extern ControlFlowLabelCountersRecord ControlFlowLabelCounters;

// ---------------------------------------------------------------------------------------------
// Comparison generators. Every comparison of two operands reaches one of them: BranchIf jumps to
// the label when the relation holds and falls through otherwise; SetWregIf leaves 1 in W when
// it holds and 0 when not (and W unknown to the emitter). Operands are texts (a variable, a
// register, or a constant's decimal text; a negative dword constant as "-n") with a type
// letter B, C, T, W, D or F and, for T, a bit number.
//
// Byte, bit and word values compare unsigned; a comparison in which a dword takes part is signed
// unless UNSIGNED_DWORDS is on. A constant outside the other operand's range decides the
// comparison at compile time, so "byte < 0" never holds and "byte >= 0" always does.
// ---------------------------------------------------------------------------------------------

enum class Relation { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };

struct CompareOperand {
    std::string name;
    char letter = 'B';
    uint8_t bit = 0;
};

void BranchIf(Relation relation, const CompareOperand& left, const CompareOperand& right,
              const std::string& label);
void SetWregIf(Relation relation, const CompareOperand& left, const CompareOperand& right);

// The relation that holds exactly when `r` does not, and the one with the operands exchanged.
Relation Negated(Relation r);
Relation Mirrored(Relation r);
// "E", "NE", "G", "L", "GE", "LE" <-> Relation; false for any other text.
bool RelationFromCode(const std::string& code, Relation& r);
const char* RelationName(Relation r);  // "Equal", "NotEqual" ...

// Movlw 0; Bra $ + 4; label; Movlw 1 (W is unknown to the emitter afterwards).
void EmitTruthValueToWreg(const std::string& label);
// The work registers of the library compare routines: GPR, PP0, PP0H, PP1, PP1H.
void ReserveCompareWorkRegisters();
// The float compare routines' registers and required-routine flags.
void RequireFloatEqualRoutine();
void RequireFloatGreaterOrEqualRoutine();
void RequireFloatGreaterRoutine();
void RequireFloatLessRoutine();

// The comparison dispatcher: mode 1 the value-setting generator of the relation, mode 2 the
// branch generator of the negated relation, any other mode the branch generator of the relation.
// The code is the relation followed by the two type letters ("NEBW"); negative constants arrive
// as their magnitude with the sign in ConditionState (Condition_parser.h).
void CompileComparison(int mode, const std::string& code, const std::string& left, uint8_t leftBit,
                       const std::string& right, uint8_t rightBit, const std::string& label);

// The named members: BranchIf<Rel>_<L><R> (left[, bit], right[, bit], label) and
// SetWregIf<Rel>_<L><R> (left[, bit], right[, bit]) for every relation and every pair of B, C, T,
// W, D, F.
#define TARVEL_CMP_PARAMS_NN const std::string &l, const std::string &r
#define TARVEL_CMP_PARAMS_NT const std::string &l, const std::string &r, uint8_t rb
#define TARVEL_CMP_PARAMS_TN const std::string &l, uint8_t lb, const std::string &r
#define TARVEL_CMP_PARAMS_TT const std::string &l, uint8_t lb, const std::string &r, uint8_t rb
#define TARVEL_CMP_DECLARE(rel, pair, shape)                                          \
    void BranchIf##rel##_##pair(TARVEL_CMP_PARAMS_##shape, const std::string& label); \
    void SetWregIf##rel##_##pair(TARVEL_CMP_PARAMS_##shape);
#define X(pair, shape)                           \
    TARVEL_CMP_DECLARE(Equal, pair, shape)        \
    TARVEL_CMP_DECLARE(NotEqual, pair, shape)     \
    TARVEL_CMP_DECLARE(Greater, pair, shape)      \
    TARVEL_CMP_DECLARE(Less, pair, shape)         \
    TARVEL_CMP_DECLARE(GreaterOrEqual, pair, shape) \
    TARVEL_CMP_DECLARE(LessOrEqual, pair, shape)
#include "compiler/control/Compare_pairs.def"
#undef X

}  // namespace compiler
