#pragma once
// Equality tests between strings: a string variable in RAM (Z, its name), a quoted constant of two
// or more characters (Q, its characters; its table is written where it is compared) and a string
// in code memory at a label (L, the label). BranchIf... jumps to the label when the relation
// holds and falls through otherwise; SetWregIf... leaves 1 in W when it holds, else 0. There is
// no QQ or LL pair: two constants are never compared at run time.
#include <string>

namespace compiler {

#define TARVEL_STRING_CMP_DECLARE(pair)                                                               \
    void BranchIfEqual_##pair(const std::string& l, const std::string& r, const std::string& label);    \
    void BranchIfNotEqual_##pair(const std::string& l, const std::string& r, const std::string& label); \
    void SetWregIfEqual_##pair(const std::string& l, const std::string& r);                             \
    void SetWregIfNotEqual_##pair(const std::string& l, const std::string& r);
TARVEL_STRING_CMP_DECLARE(ZZ)
TARVEL_STRING_CMP_DECLARE(ZQ)
TARVEL_STRING_CMP_DECLARE(QZ)
TARVEL_STRING_CMP_DECLARE(ZL)
TARVEL_STRING_CMP_DECLARE(LZ)
TARVEL_STRING_CMP_DECLARE(LQ)
TARVEL_STRING_CMP_DECLARE(QL)
#undef TARVEL_STRING_CMP_DECLARE

// The run-time routines' required-routine slots.
namespace StringCompareSlot {
inline constexpr int CodeCode = 214;       // "cdcd@cmp": Z set when equal
inline constexpr int CodeCodeEqual = 215;  // "cdcd@cmpeq": W = 1 when equal
inline constexpr int CodeCodeNotEqual = 216;
inline constexpr int RamCode = 217;        // "cdst@cmp": Z set when equal
inline constexpr int RamCodeEqual = 218;   // "cdst@cmpe"
inline constexpr int RamCodeNotEqual = 219;
}  // namespace StringCompareSlot

// Whether the two letters name a pair above ("ZQ" ...), and the member of the dispatcher's mode
// for it: false when the pair has none.
bool IsStringComparePair(char l, char r);
// equal: the relation is "=" (else "<>"); valueForm: SetWregIf; else BranchIf to `label`.
void CompileStringEquality(bool equal, bool valueForm, char l, char r, const std::string& left,
                           const std::string& right, const std::string& label);

// A string variable against a one-character constant given as its code (1 to 255): compared as
// a whole string, so "AB" does not pass for "A".
void CompileStringCharacterEquality(bool equal, bool valueForm, const std::string& variable,
                                    const std::string& code, const std::string& label);

}  // namespace compiler
