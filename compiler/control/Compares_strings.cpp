// The string equality members. Every member is one set-up of the two pointers by its pair and one
// comparison by its group; the set-ups and comparisons are written once below and the 28 named
// members only pick them.
#include "compiler/control/Compares_strings.h"

#include <cstdint>
#include <string>
#include <utility>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/String_functions.h"

namespace compiler {

namespace {

enum class Group { BranchEqual, BranchNotEqual, SetEqual, SetNotEqual };

struct Routine {
    const char* name;
    int slot;
};
// By group: the branch groups read Z, the value groups W.
constexpr Routine kRamCode[] = {{"cdst@cmp", StringCompareSlot::RamCode},
                                {"cdst@cmp", StringCompareSlot::RamCode},
                                {"cdst@cmpe", StringCompareSlot::RamCodeEqual},
                                {"cdst@cmpne", StringCompareSlot::RamCodeNotEqual}};
constexpr Routine kCodeCode[] = {{"cdcd@cmp", StringCompareSlot::CodeCode},
                                 {"cdcd@cmp", StringCompareSlot::CodeCode},
                                 {"cdcd@cmpeq", StringCompareSlot::CodeCodeEqual},
                                 {"cdcd@cmpne", StringCompareSlot::CodeCodeNotEqual}};

void Require(const Routine& r) { RequiredRoutineFlags[static_cast<size_t>(r.slot)] = 1; }

void Call(const Routine& r) {
    Require(r);
    EmitLibraryCall(r.name);
}

// A quoted constant's table, written here (in every pass, so its label is the same in each);
// its label.
std::string ConstantTable(const std::string& characters) {
    const std::string label = NextStringLabel();
    EmitStringConstant(characters, static_cast<int32_t>(characters.size()));
    return label;
}

// The branch groups end on Z, which every comparison leaves set exactly when the strings match.
void JumpOnZero(Group g, const std::string& label) {
    EmitJumpOnBit(g == Group::BranchEqual ? 1 : 0, "STATUS", 2, label);
}

void CompareRamRam(Group g, const std::string& first, const std::string& second, const std::string& label) {
    EmitLfsr("0", first);
    EmitLfsr("1", second);
    switch (g) {
        case Group::BranchEqual:
        case Group::BranchNotEqual:
            EmitStringCompareLoop();
            JumpOnZero(g, label);
            return;
        case Group::SetEqual:
            EmitMovf("POSTINC1", false);
            EmitSubwf("INDF0", false);
            EmitBnz("$ + 10");
            EmitTstfsz("POSTINC0");
            EmitBra("$ - 8");
            EmitMovlw("1");
            EmitBra("$ + 4");
            EmitMovlw("0");
            break;
        case Group::SetNotEqual:
            // Equal strings leave the 0 of the last subtraction in W.
            EmitMovf("POSTINC1", false);
            EmitSubwf("INDF0", false);
            EmitBnz("$ + 8");
            EmitTstfsz("POSTINC0");
            EmitBra("$ - 8");
            EmitBra("$ + 4");
            EmitMovlw("1");
            break;
    }
    if (CompilePass == 4) WValueUnknown = 1;
}

// A RAM string against the code-memory string at `code`.
// The text's address is loaded whole: a CREAD beyond $FFFF (or a handler of the polled form, run
// between statements) may have left TBLPTRU set.
void CompareRamCodeAt(Group g, const std::string& ram, const std::string& code, const std::string& label) {
    StoreLabelAddressWord(code, "TBLPTRL");
    EmitClrf("TBLPTRU");
    EmitLfsr("0", ram);
    Call(kRamCode[static_cast<int>(g)]);
    if (g == Group::BranchEqual || g == Group::BranchNotEqual) JumpOnZero(g, label);
}

// `code` is a label, or a quoted constant's characters when `quoted`.
void CompareRamCode(Group g, const std::string& ram, const std::string& code, bool quoted, const std::string& label) {
    CompareRamCodeAt(g, ram, quoted ? ConstantTable(code) : code, label);
}

Group GroupOf(bool equal, bool valueForm) {
    return valueForm ? (equal ? Group::SetEqual : Group::SetNotEqual)
                     : (equal ? Group::BranchEqual : Group::BranchNotEqual);
}

// A string at a label against a quoted constant.
void CompareLabelConstant(Group g, const std::string& codeLabel, const std::string& characters,
                          const std::string& label) {
    const std::string table = ConstantTable(characters);
    const Routine& r = kCodeCode[static_cast<int>(g)];
    Require(r);
    StoreLabelAddressWord(codeLabel, "TBLPTRL");
    EmitClrf("TBLPTRU");
    EmitMovlw("high (" + table + ")");
    EmitMovwf("FSR1H");
    EmitMovlw("low (" + table + ")");
    EmitLibraryCall(r.name);
    if (g == Group::BranchEqual || g == Group::BranchNotEqual) JumpOnZero(g, label);
}

void Compare(Group g, char lk, char rk, const std::string& l, const std::string& r, const std::string& label) {
    const std::string pair{lk, rk};
    if (pair == "ZZ") return CompareRamRam(g, l, r, label);
    if (pair == "ZQ" || pair == "ZL") return CompareRamCode(g, l, r, rk == 'Q', label);
    if (pair == "QZ" || pair == "LZ") return CompareRamCode(g, r, l, lk == 'Q', label);
    if (pair == "LQ") return CompareLabelConstant(g, l, r, label);
    if (pair == "QL") return CompareLabelConstant(g, r, l, label);
}

}  // namespace

bool IsStringComparePair(char l, char r) {
    const std::string pair{l, r};
    return pair == "ZZ" || pair == "ZQ" || pair == "QZ" || pair == "ZL" || pair == "LZ" || pair == "LQ" ||
           pair == "QL";
}

void CompileStringEquality(bool equal, bool valueForm, char l, char r, const std::string& left,
                           const std::string& right, const std::string& label) {
    Compare(GroupOf(equal, valueForm), l, r, left, right, label);
}

void CompileStringCharacterEquality(bool equal, bool valueForm, const std::string& variable,
                                    const std::string& code, const std::string& label) {
    // The one-value form of the table: the code and the terminator.
    const std::string table = NextStringLabel();
    EmitCharacterConstant(static_cast<uint8_t>(ParseNumber(code)));
    CompareRamCodeAt(GroupOf(equal, valueForm), variable, table, label);
}

#define TARVEL_STRING_CMP_DEFINE(L, R)                                                                      \
    void BranchIfEqual_##L##R(const std::string& l, const std::string& r, const std::string& label) {        \
        Compare(Group::BranchEqual, #L[0], #R[0], l, r, label);                                             \
    }                                                                                                        \
    void BranchIfNotEqual_##L##R(const std::string& l, const std::string& r, const std::string& label) {     \
        Compare(Group::BranchNotEqual, #L[0], #R[0], l, r, label);                                          \
    }                                                                                                        \
    void SetWregIfEqual_##L##R(const std::string& l, const std::string& r) {                                 \
        Compare(Group::SetEqual, #L[0], #R[0], l, r, "");                                                    \
    }                                                                                                        \
    void SetWregIfNotEqual_##L##R(const std::string& l, const std::string& r) {                              \
        Compare(Group::SetNotEqual, #L[0], #R[0], l, r, "");                                                 \
    }
TARVEL_STRING_CMP_DEFINE(Z, Z)
TARVEL_STRING_CMP_DEFINE(Z, Q)
TARVEL_STRING_CMP_DEFINE(Q, Z)
TARVEL_STRING_CMP_DEFINE(Z, L)
TARVEL_STRING_CMP_DEFINE(L, Z)
TARVEL_STRING_CMP_DEFINE(L, Q)
TARVEL_STRING_CMP_DEFINE(Q, L)
#undef TARVEL_STRING_CMP_DEFINE

}  // namespace compiler
