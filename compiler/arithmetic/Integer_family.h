#pragma once
// The machinery every integer generator family shares: a member table as data (one row per type
// triple: a rule, a forward to another member, a forward with the operands swapped, or a forward
// after bit operands are widened into work bytes), the named members for direct callers, and the
// small helpers the rule bodies use.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

// One operand or the result: a name (a constant's text for C) and a bit number for a bit.
struct GeneratorSlot {
    std::string name;
    uint8_t bit = 0;
};

// One operation as a rule body sees it: x the first operand, y the second, r the result, and
// the result letter (A, B, T, W or D) of the member that was called.
struct GeneratorOperation {
    GeneratorSlot x, y, r;
    char result = 'A';
};

using GeneratorRule = void (*)(const GeneratorOperation&);

enum class RowKind {
    Rule,          // the rule body runs
    Forward,       // the target member, same operand order
    Swapped,       // the target member, the two operands exchanged
    Widen,         // bit operands into PP3 (then PP3H), then the target member
    WidenSwapped,  // as Widen, then the operands exchanged
};

struct FamilyRow {
    const char* triple;
    RowKind kind;
    const char* target;  // the member forwarded to (Forward, Swapped, Widen...)
    GeneratorRule rule;  // the body (Rule)
};

// A family's member table, indexed by triple.
class GeneratorFamily {
public:
    // `wregSafe`: the rule rows whose bodies handle W itself as a byte operand; any other rule
    // gets a W operand copied into the work byte PP2 first.
    GeneratorFamily(const char* unit, std::vector<FamilyRow> rows, std::vector<std::string> wregSafe = {});
    // Runs the member of the triple; false (and nothing emitted) when the table has no such row.
    bool Run(std::string_view triple, GeneratorOperation op) const;
    bool Has(std::string_view triple) const { return index_.count(std::string(triple)) != 0; }
    const std::vector<FamilyRow>& rows() const { return rows_; }
    const char* unit() const { return unit_; }

private:
    const char* unit_;
    std::vector<FamilyRow> rows_;
    std::unordered_map<std::string, size_t> index_;
    std::vector<std::string> wregSafe_;
};

const GeneratorFamily& AdditionFamily();
const GeneratorFamily& SubtractionFamily();

// ---------------------------------------------------------------------------------------------
// Helpers of the rule bodies
// ---------------------------------------------------------------------------------------------

// A constant's text as a 32-bit value: optional sign and decimal digits, a fraction dropped,
// wrapping to 32 bits; a text that is not a number counts as 0.
uint32_t ConstantValue(const std::string& text);
inline uint32_t ConstantByte(const std::string& text, int k) { return (ConstantValue(text) >> (8 * k)) & 0xFF; }

// True when a constant's text is written with a point or an exponent ("100.0", "-2.5", "1E3").
bool WrittenAsReal(const std::string& text);
// When an operand is a constant written with a point or an exponent (whole or not), computes the
// whole operation with the float routine of the operator ("FPA@32" for '+', "FPS@32" for '-'),
// converts the result back with "Fl32@ToInt32", stores it by the result letter and returns true;
// false otherwise. '*' ("FPM@32") and '/' ("FPD@32") work the same way.
bool TakeFloatPath(const GeneratorOperation& op, char operatorSymbol);

// The result of a byte computation now in W: nothing for A, Movwf for B, bit 0 of W for T.
void FinishByteResult(const GeneratorOperation& op);
// A folded constant into the result of the operation's letter.
void StoreFoldedConstant(const GeneratorOperation& op, int64_t value);

bool SameAddress(const std::string& a, const std::string& b);

// Rule bodies that both "+" and "-" use.
// A constant and a bit into a bit: only the constant's parity matters (inverted bit when odd).
void ConstantParityIntoBit(const std::string& constantText, const GeneratorSlot& t, const GeneratorSlot& r);
// Two bits into a bit: their exclusive or.
void BitsExclusiveOrIntoBit(const GeneratorOperation& op);

}  // namespace compiler

// The argument lists of the named members, by shape (see Integer_triples.def).
#define TARVEL_PARAMS_NNA const std::string &x, const std::string &y
#define TARVEL_PARAMS_NNR const std::string &x, const std::string &y, const std::string &r
#define TARVEL_PARAMS_NNT const std::string &x, const std::string &y, const std::string &r, uint8_t rb
#define TARVEL_PARAMS_NTA const std::string &x, const std::string &y, uint8_t yb
#define TARVEL_PARAMS_NTR const std::string &x, const std::string &y, uint8_t yb, const std::string &r
#define TARVEL_PARAMS_NTT \
    const std::string &x, const std::string &y, uint8_t yb, const std::string &r, uint8_t rb
#define TARVEL_PARAMS_TNA const std::string &x, uint8_t xb, const std::string &y
#define TARVEL_PARAMS_TNR const std::string &x, uint8_t xb, const std::string &y, const std::string &r
#define TARVEL_PARAMS_TNT \
    const std::string &x, uint8_t xb, const std::string &y, const std::string &r, uint8_t rb
#define TARVEL_PARAMS_TTA const std::string &x, uint8_t xb, const std::string &y, uint8_t yb
#define TARVEL_PARAMS_TTR \
    const std::string &x, uint8_t xb, const std::string &y, uint8_t yb, const std::string &r
#define TARVEL_PARAMS_TTT \
    const std::string &x, uint8_t xb, const std::string &y, uint8_t yb, const std::string &r, uint8_t rb

#define TARVEL_SLOTS_NNA {x, 0}, {y, 0}, {}
#define TARVEL_SLOTS_NNR {x, 0}, {y, 0}, {r, 0}
#define TARVEL_SLOTS_NNT {x, 0}, {y, 0}, {r, rb}
#define TARVEL_SLOTS_NTA {x, 0}, {y, yb}, {}
#define TARVEL_SLOTS_NTR {x, 0}, {y, yb}, {r, 0}
#define TARVEL_SLOTS_NTT {x, 0}, {y, yb}, {r, rb}
#define TARVEL_SLOTS_TNA {x, xb}, {y, 0}, {}
#define TARVEL_SLOTS_TNR {x, xb}, {y, 0}, {r, 0}
#define TARVEL_SLOTS_TNT {x, xb}, {y, 0}, {r, rb}
#define TARVEL_SLOTS_TTA {x, xb}, {y, yb}, {}
#define TARVEL_SLOTS_TTR {x, xb}, {y, yb}, {r, 0}
#define TARVEL_SLOTS_TTT {x, xb}, {y, yb}, {r, rb}

// Declares / defines the named member unit_triple of every triple.
#define TARVEL_DECLARE_MEMBER(unit, triple, shape) void unit##_##triple(TARVEL_PARAMS_##shape);
#define TARVEL_DEFINE_MEMBER(unit, family, triple, shape)                              \
    void unit##_##triple(TARVEL_PARAMS_##shape) {                                       \
        family().Run(#triple, ::compiler::GeneratorOperation{TARVEL_SLOTS_##shape, 'A'}); \
    }
