// The rule bodies and the member-table machinery the float "+" and "-" generators share.
#include "compiler/bitwise/Float_arith_rules.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

// The index holds positions in rows_, so the rows must keep their order once it is built. When two
// rows carry the same triple, emplace keeps the first and the later one is never reached by Run.
FloatFamily::FloatFamily(const char* unit, std::vector<FloatRow> rows) : unit_(unit), rows_(std::move(rows)) {
    for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i].triple, i);
}

// Looks the triple up and either runs its body or calls itself once more with the mirrored triple
// and the operands exchanged. For "+", "FBF" reruns as "BFF" with y passed as x. A mirrored row
// must therefore lead to a row with a body; a cycle of mirrors would never end.
bool FloatFamily::Run(std::string_view triple, GeneratorSlot x, GeneratorSlot y, GeneratorSlot r) const {
    auto it = index_.find(std::string(triple));
    if (it == index_.end()) return false;
    const FloatRow& row = rows_[it->second];
    if (row.rule == nullptr) return Run(row.mirrored, y, x, r);
    // The operation gets the triple of the row and not the one asked for, so first() and second()
    // match the operands after an exchange.
    row.rule(FloatOperation{std::move(x), std::move(y), std::move(r), row.triple});
    return true;
}

bool IsInAarg(const std::string& name) { return IsSameAddress(name, kAarg); }
bool IsInBarg(const std::string& name) { return IsSameAddress(name, kBarg); }

// Trims spaces at both ends and skips one plus sign, then demands that the rest is a number to its
// last character. "0x" stops at the x and is no zero constant, and an empty text fails to parse.
bool IsZeroConstant(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && text[begin] == ' ') ++begin;
    size_t end = text.size();
    while (end > begin && text[end - 1] == ' ') --end;
    // from_chars takes no leading '+', and reads with '.' whatever the locale.
    if (begin < end && text[begin] == '+') ++begin;
    // from_chars leaves v alone on failure, so the start value of 1 can't pass for a parsed zero.
    double v = 1;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, v);
    return ec == std::errc() && ptr == text.data() + end && v == 0;
}

// More lenient than IsZeroConstant: it skips any run of leading spaces and plus signs, ignores
// what follows the number, and yields 0 for text that doesn't start with one.
double ConstantAsDouble(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '+')) ++begin;
    double v = 0;
    std::from_chars(text.data() + begin, text.data() + text.size(), v);
    return v;
}

void ConvertToAarg(char letter, const GeneratorSlot& s) { ConvertIntegerToAarg(letter, s.name, s.bit); }

void ConvertToBarg(char letter, const GeneratorSlot& s) { ConvertIntegerToBarg(letter, s.name, s.bit); }

void MoveIntegerToFloat(char letter, const GeneratorSlot& s, const std::string& result) {
    switch (letter) {
        case 'T': MoveBitToFloat(s.name, s.bit, result); break;
        case 'W': MoveWordToFloat(s.name, result); break;
        case 'D': MoveDwordToFloat(s.name, result); break;
        default: MoveByteToFloat(s.name, result); break;
    }
}

namespace {

// A in the result: a float result takes the four bytes; any other result the 32-bit integer.
void StoreResult(const FloatOperation& op, const FloatRoutine& routine) {
    if (op.result() == 'F') return StoreAargToFloat(op.r.name);
    // The stores below take only their destination, so they depend on this conversion having just
    // run.
    EmitLibraryCall("Fl32@ToInt32");
    switch (op.result()) {
        case 'A':
            // Without reloadLowByte no move is emitted, and the result is whatever the conversion
            // call leaves in W.
            if (routine.reloadLowByte) MoveByteToWreg(kAarg);
            break;
        case 'B': StoreResultToByte(op.r.name); break;
        case 'W': StoreResultToWord(op.r.name); break;
        case 'D': StoreResultToDword(op.r.name); break;
        case 'T': StoreResultToBit(op.r.name, op.r.bit); break;
        default: break;
    }
}

}  // namespace

void RoutinePath(const FloatOperation& op, const FloatRoutine& routine, void (*loads)(const FloatOperation&)) {
    // Only results that StoreResult sends through "Fl32@ToInt32" take this extra reservation.
    if (op.result() != 'F') UseFloatVariables();
    routine.require();
    loads(op);
    EmitLibraryCall(routine.label);
    StoreResult(op, routine);
}

// The routine serves only for its reloadLowByte setting here; its require is not called and its
// label is not emitted. A float result is copied directly, without passing through A.
void FloatUnchanged(const FloatOperation& op, const FloatRoutine& routine, const GeneratorSlot& f) {
    if (op.result() == 'F') return MoveFloatToFloat(f.name, op.r.name);
    UseFloatVariables();
    LoadFloatToAarg(f.name);
    StoreResult(op, routine);
}

void LoadIntegerIntoAFloatIntoB(const FloatOperation& op) {
    if (IsInAarg(op.y.name)) {
        LoadFloatToBarg(op.y.name);
        ConvertToAarg(op.first(), op.x);
        return;
    }
    ConvertToAarg(op.first(), op.x);
    LoadFloatToBarg(op.y.name);
}

// Two floats: an operand that already lies in A (or, for operand 2, in B) stays there; otherwise
// operand 1 goes to B and operand 2 to A.
void LoadTwoFloatsEitherWay(const FloatOperation& op) {
    if (IsInAarg(op.x.name) || IsInBarg(op.y.name)) {
        LoadFloatToAarg(op.x.name);
        LoadFloatToBarg(op.y.name);
        return;
    }
    // Operand 1 in B or operand 2 in A also ends up here, so each is loaded into the register it
    // already occupies. With both in these places nothing is overwritten before it is read.
    LoadFloatToBarg(op.x.name);
    LoadFloatToAarg(op.y.name);
}
// A constant (operand 1) and a float: the constant to A and the float to B, unless the float
// already lies in A, where it stays and the constant goes to B.
void LoadConstantAndFloatEitherWay(const FloatOperation& op) {
    if (IsInAarg(op.y.name)) {
        LoadFloatToAarg(op.y.name);
        LoadFloatConstantToBarg(op.x.name);
        return;
    }
    LoadFloatConstantToAarg(op.x.name);
    LoadFloatToBarg(op.y.name);
}
// A constant and an integer or bit operand (in either order) into a float.
void LoadIntegerIntoAConstantIntoB(const FloatOperation& op) {
    const bool constantFirst = op.first() == 'C';
    // The integer is read first because it may lie in B, which the constant then overwrites.
    // Either order of letters works: "BCF" converts x, "CBF" would convert y.
    ConvertToAarg(constantFirst ? op.second() : op.first(), constantFirst ? op.y : op.x);
    LoadFloatConstantToBarg(constantFirst ? op.x.name : op.y.name);
}
// There is a single parking place, so a second save overwrites the first. The returned name is a
// string literal and stays valid after the call.
const char* SaveFloatInPpz(const std::string& name) {
    for (const char* part : {"PPZ", "PPZH", "PPZHH", "PPZHHH"}) UseSystemVariable(part);
    MoveFloatToFloat(name, "PPZ");
    return "PPZ";
}

void LoadFloatThenInteger(const FloatOperation& op) {
    const std::string first = IsInAarg(op.x.name) || IsInBarg(op.x.name) ? SaveFloatInPpz(op.x.name) : op.x.name;
    ConvertToBarg(op.second(), op.y);
    LoadFloatToAarg(first);
}
void LoadTwoFloats(const FloatOperation& op) {
    // The operands sit in each other's registers, and either direct load would destroy the other
    // one. Operand 2 goes from A to PPZ, operand 1 from B to A, then PPZ to B.
    if (IsInBarg(op.x.name) && IsInAarg(op.y.name)) {
        const char* saved = SaveFloatInPpz(op.y.name);
        LoadFloatToAarg(op.x.name);
        LoadFloatToBarg(saved);
        return;
    }
    if (IsInAarg(op.y.name)) {
        LoadFloatToBarg(op.y.name);
        LoadFloatToAarg(op.x.name);
        return;
    }
    // An operand 1 lying in B is read into A here before operand 2 replaces it.
    LoadFloatToAarg(op.x.name);
    LoadFloatToBarg(op.y.name);
}
void LoadConstantThenFloat(const FloatOperation& op) {
    if (IsInAarg(op.y.name)) {
        LoadFloatToBarg(op.y.name);
        LoadFloatConstantToAarg(op.x.name);
        return;
    }
    LoadFloatConstantToAarg(op.x.name);
    LoadFloatToBarg(op.y.name);
}
void LoadFloatThenConstant(const FloatOperation& op) {
    // A float in B has to reach A before the constant is loaded over it.
    if (IsInAarg(op.x.name) || IsInBarg(op.x.name)) {
        LoadFloatToAarg(op.x.name);
        LoadFloatConstantToBarg(op.y.name);
        return;
    }
    LoadFloatConstantToBarg(op.y.name);
    LoadFloatToAarg(op.x.name);
}
void LoadConstantThenInteger(const FloatOperation& op) {
    // The conversion passes through A, so a constant loaded there first would be lost.
    ConvertToBarg(op.second(), op.y);
    LoadFloatConstantToAarg(op.x.name);
}
void LoadIntegerThenConstant(const FloatOperation& op) {
    ConvertToAarg(op.first(), op.x);
    LoadFloatConstantToBarg(op.y.name);
}
void LoadTwoIntegers(const FloatOperation& op) {
    if (IsInAarg(op.x.name) || IsInBarg(op.x.name)) {
        ConvertToAarg(op.first(), op.x);
        // What is parked is the already converted float, because converting operand 2 would
        // overwrite it in A.
        const char* saved = SaveFloatInPpz(kAarg);
        ConvertToBarg(op.second(), op.y);
        LoadFloatToAarg(saved);
        return;
    }
    ConvertToBarg(op.second(), op.y);
    ConvertToAarg(op.first(), op.x);
}
// The value travels as text with 15 significant digits, which drops binary rounding noise: 0.1 +
// 0.2 is written as "0.3".
void FoldConstantsIntoFloat(const FloatOperation& op, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    StoreFloatConstantToFloat(text, op.r.name);
}

// Returns the first matching row, or nullptr when there is none. IntegerSum dereferences the
// result unchecked, so a triple routed there needs a row in its step table.
const IntegerStepRow* FindIntegerStep(const std::vector<IntegerStepRow>& rows, std::string_view triple) {
    for (const auto& row : rows)
        if (triple == row.triple) return &row;
    return nullptr;
}

void IntegerStepThenConvert(const FloatOperation& op, const IntegerStepRow& row) {
    // Indexed by the numeric value of IntegerWidth, so the entries must stay in the order Byte,
    // Word, Dword. "BWF" has width Dword, giving index 2 and "Int32@ToFl32".
    static constexpr struct {
        const char* label;
        size_t slot;
    } kConversions[] = {{"Int08@ToFl32", RoutineSlot::Int08ToFloat},
                        {"Int16@ToFl32", RoutineSlot::Int16ToFloat},
                        {"Int32@ToFl32", RoutineSlot::Int32ToFloat}};
    const auto& conversion = kConversions[static_cast<int>(row.width)];
    UseFloatConversionVariables();
    RequiredRoutineFlags[conversion.slot] = 1;
    // The step leaves its integer where the conversion called next expects it, so nothing may be
    // emitted between the two.
    row.step(op);
    EmitLibraryCall(conversion.label);
    StoreAargToFloat(op.r.name);
}

}  // namespace compiler
