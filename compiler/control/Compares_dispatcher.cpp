// The comparison dispatcher: checks a comparison's constants against unsigned operands, rewrites
// negative constants into the form the generators read, and calls the one generator of the
// relation, the mode and the two type letters.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "compiler/control/Compares.h"
#include "compiler/control/Compares_strings.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"

namespace compiler {

namespace {

bool IsNumericLetter(char c) {
    return c == 'B' || c == 'C' || c == 'T' || c == 'W' || c == 'D' || c == 'F';
}

bool IsOrdering(Relation r) { return r != Relation::Equal && r != Relation::NotEqual; }

// A comparison refused here fails its condition as a refused operand does, so that the statement
// goes on as its block form (an IF's block is read up to its ENDIF) and the one fault is one message.
void Refuse(int code, const std::string& detail) {
    ReportError(code, detail);
    ConditionState.Failed = 1;
}

void RefuseUnknown() { Refuse(1, "Unknown or Unsupported Comparison"); }

// A whole constant's text as the scanner reads it: decimal digits, or a "$", "%" or "0X" number.
bool IsWholeConstantText(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '$' || text[0] == '%' || text.rfind("0X", 0) == 0) return true;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A negative constant (its text the magnitude) against an operand of the letter `other`: the
// text the generators read, or false after error 77.
bool RewriteNegative(std::string& text, char other, Relation rel) {
    uint64_t width = 0;
    switch (other) {
        case 'B': case 'T': width = 255; break;
        case 'W': width = 65535; break;
        case 'F': text = "-" + text; return true;
        // Against another constant a fraction is compared as the number it is, as a positive
        // one is (-1.5 < -1.2 holds; cut to -1 it did not).
        case 'C':
            if (!IsWholeConstantText(text)) {
                text = "-" + text;
                return true;
            }
            width = 4294967295ULL;
            break;
        default: width = 4294967295ULL;
    }
    if (width != 4294967295ULL) {
        if (IsOrdering(rel)) {
            Refuse(77, "");
            return false;
        }
        ReportReminder(41, "");
    }
    uint64_t n = ParseNumber(text);
    uint32_t v = static_cast<uint32_t>((width - n + 1) & 0xFFFFFFFFULL);
    text = Dec(static_cast<int32_t>(v));
    return true;
}

// The decimal text of 1 to 255.
bool IsCharacterCode(const std::string& text) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int v = std::stoi(text);
    return v >= 1 && v <= 255;
}

bool IsWholeNumberLetter(char c) { return c == 'B' || c == 'T' || c == 'W' || c == 'D'; }

enum class Fraction { None, Folded, Decided };

// Beyond 2^40 every operand's range is passed; the front check decides such constants.
constexpr double kWidestConstant = 1099511627776.0;

// The whole number `whole` as the members read a constant: its magnitude in decimal, the minus in
// `sign` (none for 0, so -0.0 is no negative constant).
void WriteWholeNumber(int64_t whole, std::string& text, char& sign) {
    text = Dec(whole < 0 ? -whole : whole);
    sign = whole < 0 ? '-' : ' ';
}

// A constant written as a floating number (its text the magnitude, `sign` '-' when negative)
// against a whole-number operand. The members read only whole numbers in decimal: a whole value
// written with a point or an exponent (3.0, 1E2) is handed on as that number, None (they read
// "3.0" as 0). A fraction: no whole number equals it, so = and <> are Decided (`holds` says
// whether the relation holds). An ordering holds as against the whole number below it, x < 2.5
// as x <= 2 and x >= 2.5 as x > 2: Folded, `seen` (the operand's relation to the constant) made
// LE or G and the constant that whole number (W < 0.5 never held for W = 0 when it was cut).
Fraction FoldFraction(std::string& text, char& sign, Relation& seen, bool& holds) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return Fraction::None;
    if (sign == '-') v = -v;
    if (v == std::floor(v)) {
        if (text.find_first_of(".eE") != std::string::npos)
            WriteWholeNumber(static_cast<int64_t>(std::clamp(v, -kWidestConstant, kWidestConstant)), text, sign);
        return Fraction::None;
    }
    if (seen == Relation::Equal || seen == Relation::NotEqual) {
        holds = seen == Relation::NotEqual;
        return Fraction::Decided;
    }
    seen = seen == Relation::Less || seen == Relation::LessOrEqual ? Relation::LessOrEqual : Relation::Greater;
    WriteWholeNumber(static_cast<int64_t>(std::clamp(std::floor(v), -kWidestConstant, kWidestConstant)), text, sign);
    return Fraction::Folded;
}

// Two whole constants compare as the 32-bit values they are, as a constant expression wraps:
// 5 + 2147483649 is -2147483642 (read as the numbers they were written as they differed).
void WrapConstantPair(std::string& a, char& signA, std::string& b, char& signB) {
    if (!IsWholeConstantText(a) || !IsWholeConstantText(b)) return;
    auto wrap = [](std::string& text, char& sign) {
        const uint32_t magnitude = ParseNumber(text);
        const uint32_t bits = sign == '-' ? 0u - magnitude : magnitude;
        WriteWholeNumber(static_cast<int32_t>(bits), text, sign);
    };
    wrap(a, signA);
    wrap(b, signB);
}

}  // namespace

void CompileComparison(int mode, const std::string& code, const std::string& left, uint8_t leftBit,
                       const std::string& right, uint8_t rightBit, const std::string& label) {
    if (CompilePass == 4) WValueUnknown = 1;
    if (code.size() < 3) {
        RefuseUnknown();
        return;
    }
    std::string relText = code.substr(0, code.size() - 2);
    char l = code[code.size() - 2], r = code[code.size() - 1];
    Relation rel;
    if (!RelationFromCode(relText, rel)) {
        RefuseUnknown();
        return;
    }
    bool equality = !IsOrdering(rel);
    const bool holds = mode == 2 ? rel != Relation::Equal : rel == Relation::Equal;
    // A string variable against a one-character constant (its code) compares the whole string:
    // the first character alone would let "AB" pass for "A". The empty string (0) needs only its
    // first byte, and a constant that is no character can match none; both stay byte tests.
    if (equality && ((l == 'Z' && r == 'C') || (l == 'C' && r == 'Z'))) {
        const std::string& character = l == 'C' ? left : right;
        const char sign = ConditionState.OperandSign[l == 'C' ? 1 : 2];
        if (sign != '-' && IsCharacterCode(character)) {
            ConditionState.OperandSlot = 1;
            CompileStringCharacterEquality(holds, mode == 1, l == 'Z' ? left : right, character, label);
            return;
        }
    }
    // What is left of a string against a constant tests its first byte.
    if (equality && l == 'Z' && r == 'C') l = 'B';
    if (equality && l == 'C' && r == 'Z') r = 'B';
    if (equality && IsStringComparePair(l, r)) {
        ConditionState.OperandSlot = 1;
        CompileStringEquality(holds, mode == 1, l, r, left, right, label);
        return;
    }
    if (!IsNumericLetter(l) || !IsNumericLetter(r)) {
        RefuseUnknown();
        return;
    }
    std::string a = left, b = right;
    char signA = ConditionState.OperandSign[1], signB = ConditionState.OperandSign[2];
    Fraction fraction = Fraction::None;
    if (l == 'C' && r == 'C') WrapConstantPair(a, signA, b, signB);
    if ((l == 'C' && IsWholeNumberLetter(r)) || (r == 'C' && IsWholeNumberLetter(l))) {
        const bool constantLeft = l == 'C';
        Relation seen = constantLeft ? Mirrored(rel) : rel;
        bool holds = false;
        fraction = FoldFraction(constantLeft ? a : b, constantLeft ? signA : signB, seen, holds);
        if (fraction == Fraction::Decided) {
            ConditionState.OperandSlot = 1;
            if (mode == 1)
                EmitMovlw(holds ? "1" : "0");
            else if (holds == (mode != 2))
                EmitJumpToLabel(label);
            return;
        }
        rel = constantLeft ? Mirrored(seen) : seen;
    }
    // Zero below an unsigned operand: a reminder, compiled as written.
    bool lessish = rel == Relation::Less || rel == Relation::LessOrEqual;
    if (lessish && fraction == Fraction::None && ((l == 'C' && ParseNumber(a) == 0 && r != 'D' && r != 'F') ||
                    (r == 'C' && ParseNumber(b) == 0 && l != 'D' && l != 'F')))
        ReportReminder(41, "");
    if (l == 'C' && signA == '-' && !RewriteNegative(a, r, rel)) return;
    if (r == 'C' && signB == '-' && !RewriteNegative(b, l, rel)) return;
    ConditionState.OperandSlot = 1;

    CompareOperand lo{a, l, leftBit}, ro{b, r, rightBit};
    if (mode == 1)
        SetWregIf(rel, lo, ro);
    else if (mode == 2)
        BranchIf(Negated(rel), lo, ro, label);
    else
        BranchIf(rel, lo, ro, label);
}

}  // namespace compiler
