#pragma once
// What the float "+" and "-" generators share: the operation as a rule body sees it, the member
// table with its mirrored forwards, and the rule bodies both twins use (the routine path, the
// result stores, the zero-constant test, constant folding, an integer step converted once).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/arithmetic/Integer_family.h"

namespace compiler {

// x the first operand, y the second, r the result; `triple` names the letters of the member
// that runs (after any mirroring).
struct FloatOperation {
    GeneratorSlot x, y, r;
    std::string_view triple;
    char first() const { return triple[0]; }
    char second() const { return triple[1]; }
    char result() const { return triple[2]; }
};

using FloatRule = void (*)(const FloatOperation&);

struct FloatRow {
    const char* triple;
    FloatRule rule;        // the body, or nullptr for a mirrored forward
    const char* mirrored;  // the member called with the two operands exchanged
};

// A float family's member table, indexed by triple.
class FloatFamily {
public:
    FloatFamily(const char* unit, std::vector<FloatRow> rows);
    // Runs the member of the triple; false (and nothing emitted) when the table has no such row.
    bool Run(std::string_view triple, GeneratorSlot x, GeneratorSlot y, GeneratorSlot r) const;
    bool Has(std::string_view triple) const { return index_.count(std::string(triple)) != 0; }
    const std::vector<FloatRow>& rows() const { return rows_; }
    const char* unit() const { return unit_; }

private:
    const char* unit_;
    std::vector<FloatRow> rows_;
    std::unordered_map<std::string, size_t> index_;
};

// The arithmetic routine of a twin: its reservation, its label, and whether a W result is read
// back from PP_AARG after the conversion to an integer.
struct FloatRoutine {
    void (*require)();
    const char* label;
    bool reloadLowByte;
};

inline constexpr const char* kAarg = "PP_AARG";
inline constexpr const char* kBarg = "PP_BARG";

bool IsInAarg(const std::string& name);
bool IsInBarg(const std::string& name);
// True when the constant's text reads as a decimal number that is exactly 0 (0, 0.0, -0 ...).
bool IsZeroConstant(const std::string& text);

// An integer or bit operand (by its letter) converted into A, into B, or into a float variable.
void ConvertToAarg(char letter, const GeneratorSlot& s);
void ConvertToBarg(char letter, const GeneratorSlot& s);
void MoveIntegerToFloat(char letter, const GeneratorSlot& s, const std::string& result);

// The routine path: the reservations, `loads` (which leave the operands in A and B), the call,
// and the store of the result by its letter.
void RoutinePath(const FloatOperation& op, const FloatRoutine& routine, void (*loads)(const FloatOperation&));
// The float `f` as the whole result (the other operand was a zero constant): copied into a float
// result, converted to an integer and stored by any other result letter; no arithmetic.
void FloatUnchanged(const FloatOperation& op, const FloatRoutine& routine, const GeneratorSlot& f);
// An integer or bit operand 1 converted into A, the float operand 2 into B. A float that already
// lies in A goes to B before the conversion overwrites it.
void LoadIntegerIntoAFloatIntoB(const FloatOperation& op);
// The loads of an operator that commutes ("+", "*"). Two floats: an operand already in A (or,
// for operand 2, in B) stays there; otherwise operand 1 goes to B and operand 2 to A.
void LoadTwoFloatsEitherWay(const FloatOperation& op);
// A constant (operand 1) and a float: the constant to A and the float to B, unless the float
// already lies in A, where it stays and the constant goes to B.
void LoadConstantAndFloatEitherWay(const FloatOperation& op);
// A constant and an integer or bit operand, in either order: the integer converted into A, the
// constant into B.
void LoadIntegerIntoAConstantIntoB(const FloatOperation& op);
// The loads of an operator that keeps its operands in place ("-", "/"): operand 1 into A,
// operand 2 into B, an operand that a load would overwrite read first or parked in PPZ.
const char* SaveFloatInPpz(const std::string& name);
// A float, then an integer or bit operand: the integer converted first (it passes through A).
void LoadFloatThenInteger(const FloatOperation& op);
void LoadTwoFloats(const FloatOperation& op);
void LoadConstantThenFloat(const FloatOperation& op);
void LoadFloatThenConstant(const FloatOperation& op);
void LoadConstantThenInteger(const FloatOperation& op);
// Two integer or bit operands, each converted by its letter: operand 2 into B first (it passes
// through A), then operand 1 into A; an operand 1 that lies in A or B is converted first and
// parked in PPZ.
void LoadTwoIntegers(const FloatOperation& op);
void LoadIntegerThenConstant(const FloatOperation& op);
// Two constants folded at compile time into the float result.
void FoldConstantsIntoFloat(const FloatOperation& op, double value);
double ConstantAsDouble(const std::string& text);

// Two integer or bit operands combined by an integer member into PP_AARG (or W for a byte
// conversion), then converted once into the float result.
enum class IntegerWidth { Byte, Word, Dword };
struct IntegerStepRow {
    const char* triple;
    void (*step)(const FloatOperation&);
    IntegerWidth width;
};
void IntegerStepThenConvert(const FloatOperation& op, const IntegerStepRow& row);
const IntegerStepRow* FindIntegerStep(const std::vector<IntegerStepRow>& rows, std::string_view triple);

}  // namespace compiler

// Declares / defines the named member unit_triple of every float triple.
#define TARVEL_DEFINE_FLOAT_MEMBER(unit, family, triple, shape) \
    void unit##_##triple(TARVEL_PARAMS_##shape) {                \
        ::compiler::GeneratorSlot s[3] = {TARVEL_SLOTS_##shape};  \
        family().Run(#triple, s[0], s[1], s[2]);                  \
    }

// Row and step builders of the float member tables.
#define TARVEL_FLOAT_RULE(t, body) {#t, body, nullptr}
#define TARVEL_FLOAT_MIRROR(t, target) {#t, nullptr, #target}
#define TARVEL_FLOAT_RESULTS(prefix, body)                                                       \
    TARVEL_FLOAT_RULE(prefix##A, body), TARVEL_FLOAT_RULE(prefix##B, body),                      \
        TARVEL_FLOAT_RULE(prefix##T, body), TARVEL_FLOAT_RULE(prefix##W, body),                  \
        TARVEL_FLOAT_RULE(prefix##D, body), TARVEL_FLOAT_RULE(prefix##F, body)
// The six result letters of a float-first pair forwarded to their constant- or integer-first mirror.
#define TARVEL_FLOAT_MIRRORS(prefix, target)                                                   \
    TARVEL_FLOAT_MIRROR(prefix##A, target##A), TARVEL_FLOAT_MIRROR(prefix##B, target##B),     \
        TARVEL_FLOAT_MIRROR(prefix##T, target##T), TARVEL_FLOAT_MIRROR(prefix##W, target##W), \
        TARVEL_FLOAT_MIRROR(prefix##D, target##D), TARVEL_FLOAT_MIRROR(prefix##F, target##F)
// An integer member called with "PP_AARG" as its result, by the shape of its operands.
#define TARVEL_FLOAT_STEP_NN(member) [](const ::compiler::FloatOperation& o) { member(o.x.name, o.y.name, kAarg); }
#define TARVEL_FLOAT_STEP_NT(member) \
    [](const ::compiler::FloatOperation& o) { member(o.x.name, o.y.name, o.y.bit, kAarg); }
#define TARVEL_FLOAT_STEP_TN(member) \
    [](const ::compiler::FloatOperation& o) { member(o.x.name, o.x.bit, o.y.name, kAarg); }
#define TARVEL_FLOAT_STEP_TT(member) \
    [](const ::compiler::FloatOperation& o) { member(o.x.name, o.x.bit, o.y.name, o.y.bit, kAarg); }
