// The binary-operator dispatcher, the shared helpers of the generator families (byte names,
// constant bytes, inner labels, work registers) and the family-table machinery.
#include "compiler/arithmetic/Integer_maths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "compiler/arithmetic/Integer_divide.h"
#include "compiler/arithmetic/Integer_family.h"
#include "compiler/arithmetic/Integer_modulus.h"
#include "compiler/arithmetic/Integer_mulhigh.h"
#include "compiler/arithmetic/Integer_mulmiddle.h"
#include "compiler/arithmetic/Integer_multiply.h"
#include "compiler/bitwise/Float_addition.h"
#include "compiler/bitwise/Float_integer_results.h"
#include "compiler/bitwise/Integer_and.h"
#include "compiler/bitwise/Integer_dig.h"
#include "compiler/bitwise/Integer_maximum.h"
#include "compiler/bitwise/Integer_minimum.h"
#include "compiler/bitwise/Integer_or.h"
#include "compiler/bitwise/Integer_reversebits.h"
#include "compiler/bitwise/Integer_shiftleft.h"
#include "compiler/bitwise/Integer_shiftright.h"
#include "compiler/bitwise/Integer_xor.h"
#include "compiler/bitwise/Float_divide.h"
#include "compiler/bitwise/Float_multiply.h"
#include "compiler/bitwise/Float_subtraction.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/control/Compares.h"
#include "compiler/core/Global_functions.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/statements/Declare.h"

namespace compiler {

OperationRecordType OperationRecord;
int32_t GeneratorLabelCounter = 1;

namespace {
int gRunDepth = 0;           // nesting of GeneratorFamily::Run
std::string gCalledTriple;   // the triple of the outermost call
}  // namespace
ConstantByteTextsRecord ConstantByteTexts;
std::string ExpressionLabels[6];

// ---------------------------------------------------------------------------------------------
// Byte names
// ---------------------------------------------------------------------------------------------

namespace {
struct NameSet {
    std::string H, HH, HHH;
};
NameSet gNames[7];  // sets 1 to 6; 0 unused
}  // namespace

std::string BuildNameH1(const std::string& n) { return gNames[1].H = n + "H"; }
std::string BuildNameH2(const std::string& n) { return gNames[2].H = n + "H"; }
std::string BuildNameH3(const std::string& n) { return gNames[3].H = n + "H"; }
std::string BuildNameH4(const std::string& n) { return gNames[4].H = n + "H"; }
std::string BuildNameH5(const std::string& n) { return gNames[5].H = n + "H"; }
std::string BuildNameH6(const std::string& n) { return gNames[6].H = n + "H"; }
std::string BuildNameHH3(const std::string& n) { return gNames[3].HH = n + "HH"; }
std::string BuildNameHH4(const std::string& n) { return gNames[4].HH = n + "HH"; }
std::string BuildNameHH5(const std::string& n) { return gNames[5].HH = n + "HH"; }
std::string BuildNameHH6(const std::string& n) { return gNames[6].HH = n + "HH"; }
std::string BuildNameHHH3(const std::string& n) { return gNames[3].HHH = n + "HHH"; }
std::string BuildNameHHH4(const std::string& n) { return gNames[4].HHH = n + "HHH"; }
std::string BuildNameHHH5(const std::string& n) { return gNames[5].HHH = n + "HHH"; }
std::string BuildNameHHH6(const std::string& n) { return gNames[6].HHH = n + "HHH"; }
std::string BuildNameBytes5(const std::string& n) {
    BuildNameH5(n);
    BuildNameHH5(n);
    return BuildNameHHH5(n);
}
std::string BuildNameBytes6(const std::string& n) {
    BuildNameH6(n);
    BuildNameHH6(n);
    return BuildNameHHH6(n);
}

// ---------------------------------------------------------------------------------------------
// Constants, labels, work registers
// ---------------------------------------------------------------------------------------------

uint32_t ConstantValue(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    uint32_t v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        v = v * 10u + static_cast<uint32_t>(text[i++] - '0');
    return negative ? 0u - v : v;
}

void SplitConstantBytes(const std::string& text) {
    uint32_t v = ConstantValue(text);
    ConstantByteTexts.High = static_cast<int32_t>(v >> 8);
    ConstantByteTexts.Low = static_cast<int32_t>(v & 0xFF);
    ConstantByteTexts.HighText = Dec(v >> 8);
    ConstantByteTexts.LowText = Dec(v & 0xFF);
}

void ReservePP2Word() {
    UseSystemVariable("PP2");
    UseSystemVariable("PP2H");
}

void ReservePP2Dword() {
    ReservePP2Word();
    UseSystemVariable("PP2HH");
    UseSystemVariable("PP2HHH");
}

std::string MakeExpressionLabels(int count) {
    for (auto& label : ExpressionLabels) label = "E@LB";
    if (count > 6) count = 6;
    for (int i = 0; i < count; ++i) ExpressionLabels[i] += Dec(GeneratorLabelCounter++);
    return ExpressionLabels[count > 0 ? count - 1 : 5];
}

// ---------------------------------------------------------------------------------------------
// Helpers of the rule bodies
// ---------------------------------------------------------------------------------------------

bool SameAddress(const std::string& a, const std::string& b) { return IsSameAddress(a, b); }

bool WrittenAsReal(const std::string& text) {
    // A name never starts with a digit or a point; a sign may stand before the number.
    const size_t i = text.find_first_not_of(" \t+-");
    if (i == std::string::npos || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return false;
    const std::string_view number(text.c_str() + i, text.size() - i);
    if (number.find_first_of("xX") != std::string_view::npos) return false;
    if (number.find('.') != std::string_view::npos) return true;
    const size_t mark = DecimalExponentMark(number);
    return mark != std::string_view::npos && IsCompleteExponent(number, mark);
}

bool TakeFloatPath(const GeneratorOperation& op, char operatorSymbol) {
    // A constant written with a point or an exponent makes + - * / a FLOAT operation, a whole one
    // too: 100.0 / B of 127 is 0.787 (1 in an integer), not the integer quotient 0.
    const bool constantFirst = WrittenAsReal(op.x.name);
    if (!constantFirst && !WrittenAsReal(op.y.name)) return false;
    const GeneratorSlot& constant = constantFirst ? op.x : op.y;
    const GeneratorSlot& variable = constantFirst ? op.y : op.x;
    // The variable's own letter, as the caller named it (a dword forwarded to a word member still
    // converts all four bytes).
    char letter = 'B';
    for (size_t k = 0; k < 2 && k < gCalledTriple.size(); ++k)
        if (gCalledTriple[k] != 'C') letter = gCalledTriple[k];
    UseFloatVariables();
    const char* routine = "FPA@32";
    switch (operatorSymbol) {
        case '-': Float_subtraction_Require(); routine = "FPS@32"; break;
        case '*': Float_multiply_Require(); routine = "FPM@32"; break;
        case '/': Float_divide_Require(); routine = "FPD@32"; break;
        default: Float_addition_Require(); break;
    }
    // A sum or product takes the variable as argument B; a difference or quotient keeps each
    // operand in its place (A minus B, A over B).
    const bool positional = operatorSymbol == '-' || operatorSymbol == '/';
    const bool variableInA = positional && !constantFirst;
    // A bit operand converts as 0 or 1 by its own bit number, never as its whole byte.
    if (variableInA)
        ConvertIntegerToAarg(letter, variable.name, variable.bit);
    else
        ConvertIntegerToBarg(letter, variable.name, variable.bit);
    if (variableInA)
        LoadFloatConstantToBarg(constant.name);
    else
        LoadFloatConstantToAarg(constant.name);
    EmitLibraryCall(routine);
    EmitLibraryCall("Fl32@ToInt32");
    switch (op.result) {
        case 'A': StoreResultToWreg(); break;
        case 'B': StoreResultToByte(op.r.name); break;
        case 'T': StoreResultToBit(op.r.name, op.r.bit); break;
        case 'W': StoreResultToWord(op.r.name); break;
        default: StoreResultToDword(op.r.name); break;
    }
    return true;
}

void FinishByteResult(const GeneratorOperation& op) {
    if (op.result == 'B')
        StoreWToByte(op.r.name);
    else if (op.result == 'T')
        StoreWToBit(op.r.name, op.r.bit);
}

void StoreFoldedConstant(const GeneratorOperation& op, int64_t value) {
    const std::string text = Dec(static_cast<int32_t>(static_cast<uint32_t>(value)));
    switch (op.result) {
        case 'A': StoreConstantToWreg(text); break;
        case 'B': StoreConstantToByte(text, op.r.name); break;
        case 'T': StoreConstantToBit(text, op.r.name, op.r.bit); break;
        case 'W': StoreConstantToWord(text, op.r.name); break;
        default: StoreConstantToDword(text, op.r.name); break;
    }
}

void ConstantParityIntoBit(const std::string& constantText, const GeneratorSlot& t, const GeneratorSlot& r) {
    if ((ConstantValue(constantText) & 1) == 0) {
        MoveBitToBit(t.name, t.bit, r.name, r.bit);
        return;
    }
    // DC carries the inverted bit across the bank switch to the result.
    EmitClearDigitCarry();
    EmitBtfssBanked(t.name, t.bit);
    EmitSetDigitCarry();
    SelectRamBank(r.name);
    EmitSkipIfNoDigitCarry();
    EmitBsf(r.name, r.bit);
    EmitSkipIfDigitCarry();
    EmitBcf(r.name, r.bit);
}

void BitsExclusiveOrIntoBit(const GeneratorOperation& op) {
    EmitClrfWreg();
    EmitBtfscBanked(op.x.name, op.x.bit);
    EmitAddlw("1");
    EmitBtfscBanked(op.y.name, op.y.bit);
    EmitXorlw("1");
    // Z still holds the 1 that Clrf WREG set when both steps were skipped.
    SelectRamBank(op.r.name);
    EmitSkipIfNotZero();
    EmitBcf(op.r.name, op.r.bit);
    EmitSkipIfZero();
    EmitBsf(op.r.name, op.r.bit);
}

// ---------------------------------------------------------------------------------------------
// Family tables
// ---------------------------------------------------------------------------------------------

GeneratorFamily::GeneratorFamily(const char* unit, std::vector<FamilyRow> rows, std::vector<std::string> wregSafe)
    : unit_(unit), rows_(std::move(rows)), wregSafe_(std::move(wregSafe)) {
    for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i].triple, i);
}

bool GeneratorFamily::Run(std::string_view triple, GeneratorOperation op) const {
    auto it = index_.find(std::string(triple));
    if (it == index_.end()) return false;
    const FamilyRow& row = rows_[it->second];
    // The outermost member called names the operand letters (a float path converts the dword a
    // forward handed on as a word by its own width).
    struct Depth {
        Depth(std::string_view t) {
            if (gRunDepth++ == 0) gCalledTriple = std::string(t);
        }
        ~Depth() { --gRunDepth; }
    } depth(triple);
    switch (row.kind) {
        case RowKind::Rule:
            op.result = triple[2];
            // Most bodies load a literal or another operand into W before they read the first
            // operand: W itself as an operand is parked in PP2 first.
            if (std::find(wregSafe_.begin(), wregSafe_.end(), row.triple) == wregSafe_.end()) {
                bool parked = false;
                for (GeneratorSlot* s : {&op.x, &op.y}) {
                    if (!IsWregByAddress(s->name)) continue;
                    if (!parked) {
                        UseSystemVariable("PP2");
                        EmitMovwf("PP2");
                        parked = true;
                    }
                    s->name = "PP2";
                }
            }
            row.rule(op);
            return true;
        case RowKind::Forward:
            return Run(row.target, op);
        case RowKind::Swapped:
            std::swap(op.x, op.y);
            return Run(row.target, op);
        case RowKind::Widen:
        case RowKind::WidenSwapped: {
            // Each bit operand becomes a byte of 0 or 1: the first in PP3, a second in PP3H.
            const char* work[] = {"PP3", "PP3H"};
            int used = 0;
            GeneratorSlot* slots[] = {&op.x, &op.y};
            for (int k = 0; k < 2; ++k) {
                if (triple[k] != 'T') continue;
                UseSystemVariable(work[used]);
                MoveBitToByte(slots[k]->name, slots[k]->bit, work[used]);
                *slots[k] = GeneratorSlot{work[used], 0};
                ++used;
            }
            if (row.kind == RowKind::WidenSwapped) std::swap(op.x, op.y);
            return Run(row.target, op);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The operator dispatcher
// ---------------------------------------------------------------------------------------------

namespace {

int32_t Magnitude(const std::string& text) { return static_cast<int32_t>(ConstantValue(text)); }

int OwnWidth(int32_t m) {
    uint32_t u = static_cast<uint32_t>(m);
    return u <= 255 ? 8 : u <= 65535 ? 16 : 32;
}

int32_t NegateFor(int width, int32_t m) {
    uint32_t u = static_cast<uint32_t>(m);
    if (width == 8) return static_cast<int32_t>(256u - u);
    if (width == 16) return static_cast<int32_t>(65536u - u);
    return static_cast<int32_t>(0u - u);
}

int32_t ComplementFor(int width, int32_t m) {
    uint32_t u = ~static_cast<uint32_t>(m);
    if (width == 8) return static_cast<int32_t>(u & 255u);
    if (width == 16) return static_cast<int32_t>(u & 65535u);
    return static_cast<int32_t>(u);
}

// The width in bits an operand or result letter stands for (0: none, a constant).
int LetterWidth(char letter) {
    switch (letter) {
        case 'B': case 'T': case 'A': return 8;
        case 'W': return 16;
        case 'D': case 'F': return 32;
        default: return 0;
    }
}

// One folding step for the operand at `self` (0 or 1) whose letter is `kind` (S or N). A sign on
// a constant is applied in the width the operation works in: the widest of the expression's
// working width, the other operand, the result and (for '-') the constant itself. W = B + -5 is
// B + 65531, D = B + -300 is B plus the dword -300; in the other operand's width alone they were
// B + 251 and B + 65236, which the wider result kept as 261 and 65246. Into a BYTE the expression
// still works in 16 bits: B = -3 / B2 is 65533 / 100, whose low byte is 143 (read as the byte 253
// it was 2), and so for //, >>, MAX, MIN, ** and */.
void FoldOperand(int self, char kind) {
    OperandSlotRecord* slots[] = {&OperationRecord.Operand1, &OperationRecord.Operand2};
    const std::string letters[] = {OperationRecord.Operand1Letter, OperationRecord.Operand2Letter};
    OperandSlotRecord& me = *slots[self];
    OperandSlotRecord& other = *slots[1 - self];
    const char otherLetter = letters[1 - self].empty() ? '\0' : letters[1 - self][0];
    const char resultLetter = OperationRecord.ResultLetter.empty() ? '\0' : OperationRecord.ResultLetter[0];
    int32_t m = Magnitude(me.Name);
    auto apply = [&](int width) {
        width = std::max({width, LetterWidth(resultLetter), static_cast<int>(OperationRecord.WorkingWidth)});
        if (kind == 'S') width = std::max(width, OwnWidth(m));
        if (width == 0) width = 32;
        m = kind == 'S' ? NegateFor(width, m) : ComplementFor(width, m);
    };
    switch (otherLetter) {
        case 'B': case 'T': case 'W': case 'D': case 'F': apply(LetterWidth(otherLetter)); break;
        // Beside another constant the sign is the number's own, in 32 bits, as the constant
        // evaluator has it: (-32767 / 128) + W is -255 + W (in 16 bits it was 32769 / 128).
        case 'C': apply(32); break;
        case 'S': {
            int32_t o = Magnitude(other.Name);
            other.Name = Dec(NegateFor(OwnWidth(o), o));
            break;
        }
        case 'N': other.Name = Dec(ComplementFor(32, Magnitude(other.Name))); break;
        default: break;
    }
    me.Name = Dec(m);
    OperationRecord.TypeTriple[static_cast<size_t>(self)] = 'C';
}

// A whole floating constant ("1000.0", "1E3") is the whole number to an integer-only operator
// (W // 4.0, W & 3.0), whose members read only decimal digits (1000.0 read as 0). Beside a
// variable, + - * / keep it as written: their members work it as a FLOAT (TakeFloatPath), as
// they do a constant with a fraction (B * 1.5). Two constants are folded as integers.
void WholeFloatConstantsAsIntegers() {
    OperationRecordType& rec = OperationRecord;
    if (rec.TypeTriple.find('F') != std::string::npos) return;
    const std::string* letters[] = {&rec.Operand1Letter, &rec.Operand2Letter};
    OperandSlotRecord* slots[] = {&rec.Operand1, &rec.Operand2};
    const auto constant = [](const std::string& l) { return l == "C" || l == "S" || l == "N"; };
    const int n = rec.OperatorNumber;
    const bool floatOperator = n == 0 || n == 1 || n == 2 || n == 4;
    if (floatOperator && !(constant(rec.Operand1Letter) && constant(rec.Operand2Letter))) return;
    for (int k = 0; k < 2; ++k) {
        const std::string& l = *letters[k];
        std::string& text = slots[k]->Name;
        if (!constant(l) || !WrittenAsReal(text)) continue;
        const double value = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(value) || value != std::trunc(value)) continue;
        // Kept to its low 32 bits as an integer constant is.
        text = Dec(static_cast<int64_t>(std::fmod(value, 4294967296.0)));
    }
}

void FoldSignedConstants() {
    const std::string& l1 = OperationRecord.Operand1Letter;
    const std::string& l2 = OperationRecord.Operand2Letter;
    if (OperationRecord.TypeTriple.size() < 3) return;
    WholeFloatConstantsAsIntegers();
    // Two signed constants ((-1 | -1) beside a variable): each takes its sign in 32 bits, as the
    // constant evaluator has it, and the operation is one of two plain constants. One at a time,
    // the second kept its letter and the operation was refused.
    const auto isSigned = [](const std::string& l) { return l == "S" || l == "N"; };
    if (isSigned(l1) && isSigned(l2)) {
        OperandSlotRecord* slots[] = {&OperationRecord.Operand1, &OperationRecord.Operand2};
        const std::string letters[] = {l1, l2};
        for (int k = 0; k < 2; ++k) {
            const int32_t m = Magnitude(slots[k]->Name);
            slots[k]->Name = Dec(letters[k] == "S" ? NegateFor(32, m) : ComplementFor(32, m));
            OperationRecord.TypeTriple[static_cast<size_t>(k)] = 'C';
        }
        return;
    }
    if (l1 == "S")
        FoldOperand(0, 'S');
    else if (l2 == "S")
        FoldOperand(1, 'S');
    if (l1 == "N")
        FoldOperand(0, 'N');
    else if (l2 == "N")
        FoldOperand(1, 'N');
}

bool IsServedCode(const std::string& code) {
    static const std::unordered_set<std::string> codes = [] {
        std::unordered_set<std::string> s;
        for (char a : std::string("BCTWDF"))
            for (char b : std::string("BCTWDF"))
                for (char r : std::string("ABTWDF")) s.insert(std::string{a, b, r});
        return s;
    }();
    return codes.count(code) != 0;
}

struct OperatorEntry {
    int number;
    const char* symbol;
    const GeneratorFamily* (*integerFamily)();
    int error;                                  // refusal error; 9 for the bitwise three
    const char* detail;                         // detail of error 9
};

const GeneratorFamily* Addition() { return &AdditionFamily(); }
const GeneratorFamily* Subtraction() { return &SubtractionFamily(); }
const GeneratorFamily* Division() { return &DivideFamily(); }
const GeneratorFamily* Modulus() { return &ModulusFamily(); }
const GeneratorFamily* Multiplication() { return &MultiplyFamily(); }
const GeneratorFamily* HighProduct() { return &MulhighFamily(); }
const GeneratorFamily* MiddleProduct() { return &MulmiddleFamily(); }
const GeneratorFamily* And() { return &AndFamily(); }
const GeneratorFamily* Or() { return &OrFamily(); }
const GeneratorFamily* Xor() { return &XorFamily(); }
const GeneratorFamily* ShiftLeft() { return &ShiftLeftFamily(); }
const GeneratorFamily* ShiftRight() { return &ShiftRightFamily(); }
const GeneratorFamily* Maximum() { return &MaximumFamily(); }
const GeneratorFamily* Minimum() { return &MinimumFamily(); }
const GeneratorFamily* Reverse() { return &ReverseFamily(); }
const GeneratorFamily* Digit() { return &DigFamily(); }

const OperatorEntry kOperators[] = {
    {0, "+", Addition, 0, ""},          {1, "-", Subtraction, 0, ""},
    {2, "/", Division, 0, ""},          {3, "//", Modulus, 52, ""},
    {4, "*", Multiplication, 0, ""},    {5, "**", HighProduct, 53, ""},
    {6, "*/", MiddleProduct, 54, ""},   {7, "&", And, 9, "BITWISE AND"},
    {8, "|", Or, 9, "BITWISE OR"},      {9, "^", Xor, 9, "BITWISE XOR"},
    {10, "<<", ShiftLeft, 55, ""},      {11, ">>", ShiftRight, 56, ""},
    {15, "MAX", Maximum, 50, ""},       {16, "MIN", Minimum, 51, ""},
    {17, "REV", Reverse, 57, ""},       {18, "DIG", Digit, 48, ""},
};

// The combinations the dispatcher refuses itself.
bool Refused(int number, const std::string& code) {
    const char a = code[0], b = code[1], r = code[2];
    const bool floatOperand = a == 'F' || b == 'F';
    switch (number) {
        case 3: case 7: case 8: case 9: case 15: case 16: case 17: case 18:
            return floatOperand;
        case 5: case 6:
            return floatOperand || a == 'D' || b == 'D' || r == 'F';
        case 10: case 11:
            // A float first operand is shifted as its four bytes (see ShiftedAsDword); a float
            // count, or a float with a bit count, is refused.
            return b == 'F' || (a == 'F' && b == 'T');
        default:
            return false;
    }
}

// A constant whose magnitude needs more than a WORD where the operator's code takes 16 bits: either
// operand of ** and */ (their forms are 16-bit products), the count of << >> and REV. It was cut to
// its low word without a word (W ** 70000 multiplied by 4464): refused, as a DWORD operand of **
// is. DIG's digit number is its low byte, as the guide says: a constant beyond one warns.
bool RefusedWideConstant(const OperatorEntry& entry, const OperationRecordType& rec) {
    const auto magnitude = [](char letter, const std::string& name) -> uint64_t {
        if (letter != 'C' || name.empty()) return 0;
        const bool negative = name[0] == '-';
        return std::strtoull(name.c_str() + (negative ? 1 : 0), nullptr, 10);
    };
    const uint64_t first = magnitude(rec.TypeTriple[0], rec.Operand1.Name);
    const uint64_t second = magnitude(rec.TypeTriple[1], rec.Operand2.Name);
    bool wide = false;
    switch (entry.number) {
        case 5: case 6: wide = first > 65535 || second > 65535; break;
        case 10: case 11: case 17: wide = second > 65535; break;
        case 18:
            if (second > 255) ReportWarning(1, "Value will overflow a BYTE size variable");
            return false;
        default: return false;
    }
    if (wide) ReportErrorCode(entry.error);
    return wide;
}

// A float shifted by an integer count: its four bytes are shifted as a dword, without conversion.
std::string ShiftedAsDword(int number, std::string code) {
    if ((number == 10 || number == 11) && code[0] == 'F') code[0] = 'D';
    return code;
}

// "/" and "//" into a DWORD with a BYTE, WORD or BIT operand beside a negative constant: the
// variable is widened into the result first and the signed DWORD member divides, so that
// B / -5 is -40 for the byte 200 and W // -1000 is 5 for the word 1005, as a DWORD dividend
// gives (the narrow members read the constant's 32 bits unsigned: 0 and 1005).
void WidenBesideNegativeDivisor(int number, std::string& code) {
    if ((number != 2 && number != 3) || code[2] != 'D') return;
    OperationRecordType& rec = OperationRecord;
    for (int k = 0; k < 2; ++k) {
        const char letter = code[static_cast<size_t>(k)];
        const char other = code[static_cast<size_t>(1 - k)];
        OperandSlotRecord& me = k == 0 ? rec.Operand1 : rec.Operand2;
        const OperandSlotRecord& constant = k == 0 ? rec.Operand2 : rec.Operand1;
        if (other != 'C' || (letter != 'B' && letter != 'W' && letter != 'T')) continue;
        // A constant whose 32 bits are negative: written with its sign, or beyond 2147483647 while
        // DWORDs are signed (4294967295 is -1 in the 32 bits the expression works in, as in a
        // comparison). Under UNSIGNED_DWORDS a constant written without a sign is its own value,
        // which the narrow members divide by as written (W / 4294967295 is 0).
        const size_t first = constant.Name.find_first_not_of(" \t");
        if (first == std::string::npos || Magnitude(constant.Name) >= 0) return;
        if (constant.Name[first] != '-' && UnsignedDwords != 0) return;
        // A result in one of the division routine's own registers (ABS and the other functions
        // work their argument out into PP0) would be overwritten by the other operand's load before
        // it is read: the widened variable is held in a temporary then (ABS(-70000 / W) was
        // -70000 / -70000).
        const std::string& result = rec.Result.Name;
        const bool routineRegister = result.size() >= 3 && result.compare(0, 2, "PP") == 0 &&
                                     (result[2] == '_' || (result[2] >= '0' && result[2] <= '6'));
        const std::string holder = routineRegister ? PushTempVariable(TypeCode::Dword) : result;
        switch (letter) {
            case 'B': MoveByteToDword(me.Name, holder); break;
            case 'W': MoveWordToDword(me.Name, holder); break;
            default: MoveBitToDword(me.Name, static_cast<uint8_t>(me.Bit & 0xFF), holder); break;
        }
        me.Name = holder;
        me.Bit = 0;
        code[static_cast<size_t>(k)] = 'D';
        return;
    }
}

// "/" and "//" of a BYTE, WORD or BIT by a constant written beyond 2147483647 into a BYTE or
// WORD: the expression works in 32 bits (the constant needs them), where signed DWORDs read the
// constant as negative (4294967295 is -1). A divisor of magnitude m up to 65535 divides as m,
// and the quotient takes the sign: W / 4294967295 is -W in the target's low bytes. A larger
// magnitude leaves a quotient of 0 and the dividend as remainder, which the narrow members give.
// True when the result must be negated after the division.
bool DivideByNegativeIntoNarrow(int number, const std::string& code) {
    if ((number != 2 && number != 3) || code[1] != 'C' || UnsignedDwords != 0) return false;
    if ((code[0] != 'B' && code[0] != 'W' && code[0] != 'T') || (code[2] != 'B' && code[2] != 'W')) return false;
    OperationRecordType& rec = OperationRecord;
    if (rec.WorkingWidth != 32) return false;
    const size_t first = rec.Operand2.Name.find_first_not_of(" \t");
    if (first == std::string::npos || rec.Operand2.Name[first] == '-') return false;
    const int32_t value = Magnitude(rec.Operand2.Name);
    if (value >= 0 || value < -65535) return false;
    rec.Operand2.Name = Dec(-static_cast<int64_t>(value));
    return number == 2;
}

}  // namespace

void GenerateBinaryOperation() {
    OperationRecordType& rec = OperationRecord;
    for (const std::string* name : {&rec.Operand1.Name, &rec.Operand2.Name, &rec.Result.Name}) {
        if (name->size() > kMaxSymbolNameLength) {
            ReportError(1, "Name '" + *name + "' is longer than " + Dec(kMaxSymbolNameLength) + " characters");
            return;
        }
    }
    FoldSignedConstants();
    if (!IsServedCode(rec.TypeTriple)) {
        ReportError(1, "Unrecognised, or Unsupported Expression type");
        return;
    }
    const OperatorEntry* entry = nullptr;
    for (const auto& e : kOperators)
        if (e.number == rec.OperatorNumber) entry = &e;
    if (entry == nullptr) return;  // 12, 13, 14 and anything above 18 name no operator
    if (Refused(entry->number, rec.TypeTriple)) {
        if (entry->error == 9)
            ReportError(9, entry->detail);
        else
            ReportErrorCode(entry->error);
        return;
    }
    if (RefusedWideConstant(*entry, rec)) return;
    const std::string triple = ShiftedAsDword(entry->number, rec.TypeTriple);
    const bool floatCode = triple.find('F') != std::string::npos;
    const FloatFamily* floatFamily = nullptr;
    if (floatCode) switch (entry->number) {
            case 0: floatFamily = &FloatAdditionFamily(); break;
            case 1: floatFamily = &FloatSubtractionFamily(); break;
            case 2: floatFamily = &FloatDivisionFamily(); break;
            case 4: floatFamily = &FloatMultiplicationFamily(); break;
            default: break;
        }
    if (floatFamily != nullptr) {
        const FloatFamily& floats = *floatFamily;
        if (!floats.Run(triple, {rec.Operand1.Name, static_cast<uint8_t>(rec.Operand1.Bit & 0xFF)},
                        {rec.Operand2.Name, static_cast<uint8_t>(rec.Operand2.Bit & 0xFF)},
                        {rec.Result.Name, static_cast<uint8_t>(rec.Result.Bit & 0xFF)}))
            ReportError(1, "Unrecognised, or Unsupported Expression type");
        return;
    }
    // The integer-only operators with a float result: the integer member into PP_AARG, then one
    // conversion. The high and middle products have no float form: they are refused below.
    const bool floatOperand = triple[0] == 'F' || triple[1] == 'F';
    if (floatCode && !floatOperand && entry->integerFamily != nullptr && (entry->number == 3 || entry->number >= 7)) {
        GeneratorOperation op{{rec.Operand1.Name, static_cast<uint8_t>(rec.Operand1.Bit & 0xFF)},
                              {rec.Operand2.Name, static_cast<uint8_t>(rec.Operand2.Bit & 0xFF)},
                              {rec.Result.Name, static_cast<uint8_t>(rec.Result.Bit & 0xFF)},
                              'F'};
        RunFloatResultForm(entry->number, *entry->integerFamily(), triple, op);
        return;
    }
    const GeneratorFamily* family = entry->integerFamily && !floatCode ? entry->integerFamily() : nullptr;
    if (family == nullptr) {
        // Every integer operator has its family and the float ones are served above: a float
        // combination that reaches here has no code and is refused as the unserved types are.
        ReportError(1, "Unrecognised, or Unsupported Expression type");
        return;
    }
    std::string code = triple;
    WidenBesideNegativeDivisor(entry->number, code);
    const bool negateQuotient = DivideByNegativeIntoNarrow(entry->number, code);
    if ((entry->number == 5 || entry->number == 6) && code[2] == 'D') {
        // The high or middle word of a product into a dword: the upper word is cleared and the
        // word member fills the low word.
        EmitClrf(rec.Result.Name + "HH");
        EmitClrf(rec.Result.Name + "HHH");
        code[2] = 'W';
    }
    GeneratorOperation op{{rec.Operand1.Name, static_cast<uint8_t>(rec.Operand1.Bit & 0xFF)},
                          {rec.Operand2.Name, static_cast<uint8_t>(rec.Operand2.Bit & 0xFF)},
                          {rec.Result.Name, static_cast<uint8_t>(rec.Result.Bit & 0xFF)},
                          rec.TypeTriple[2]};
    op.result = code[2];
    if (!family->Run(code, op)) {
        ReportError(1, "Unrecognised, or Unsupported Expression type");
        return;
    }
    if (negateQuotient) {
        if (code[2] == 'B') Negate_BB(rec.Result.Name, rec.Result.Name);
        else Negate_WW(rec.Result.Name, rec.Result.Name);
    }
}

}  // namespace compiler
