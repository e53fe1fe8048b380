// The body of "<<" and ">>". A constant count becomes whole-byte moves and single-place rotations
// with the carry cleared, worked in the result itself when it is wide enough and in scratch
// registers (PRODL/PRODH, PP2..PP2HHH) otherwise; a run-time count goes to the library loops, so
// no loop with bank switches is ever emitted inline.
#include <algorithm>
#include <vector>

#include "compiler/bitwise/Bitwise_rules.h"

namespace compiler::bitwise {

namespace {

int ValueWidth(char letter, const GeneratorSlot& s) {
    if (letter == 'C') {
        const uint32_t v = ConstantValue(s.name);
        return v <= 255 ? 1 : v <= 65535 ? 2 : 4;
    }
    return letter == 'W' ? 2 : letter == 'D' ? 4 : 1;
}

void ShiftByCount(Direction direction, char a, char b, const GeneratorOperation& op) {
    const bool left = direction == Direction::Left;
    // A left shift keeps only what the result holds; a right shift needs all of the value.
    const bool dword = left ? op.result == 'D' : ValueWidth(a, op.x) == 4;
    GeneratorSlot count = op.y;
    if (dword && SameAddress(count.name, "PP2")) {
        // A count parked in PP2 would be overwritten by the value.
        MoveByteToByte(count.name, "PRODH");
        count.name = "PRODH";
    }
    if (dword) {
        ReservePP2Dword();
        RequiredRoutineFlags[left ? Slot::LeftShift32 : Slot::RightShift32] = 1;
        LoadDwordOf(a, op.x, "PP2");
        LoadLowByteToWreg(b, count);
        EmitLibraryCall(left ? "ll@sll" : "ll@slr");
        muldiv::StoreFromDwordRegister(op, "PP2");
        return;
    }
    UseSystemVariable("PP0");
    UseSystemVariable("PP0H");
    RequiredRoutineFlags[left ? Slot::LeftShift : Slot::RightShift] = 1;
    LoadWordOf(a, op.x, "PP0");
    LoadLowByteToWreg(b, count);
    EmitLibraryCall(left ? "l@sh" : "r@sh");
    StoreWordResult(op);
}

void RotateRun(Direction direction, const std::vector<std::string>& bytes, int from, int to, uint32_t places) {
    for (uint32_t i = 0; i < places; ++i) {
        EmitClearCarry();
        if (direction == Direction::Left) {
            for (int k = from; k < to; ++k) EmitRlcf(bytes[static_cast<size_t>(k)], true);
        } else {
            for (int k = to - 1; k >= from; --k) EmitRrcf(bytes[static_cast<size_t>(k)], true);
        }
    }
}

std::vector<std::string> BytesOf(const std::string& name, int width) {
    std::vector<std::string> bytes;
    for (int k = 0; k < width; ++k) bytes.push_back(ByteName(name, k));
    return bytes;
}

void ShiftLeftByConstant(char a, const GeneratorOperation& op, uint32_t n) {
    const int valueWidth = ValueWidth(a, op.x);
    if (op.result == 'T') {
        // Bit 0 of the shifted value: operand 1's bit 0 for a count of 0, else a 0 shifted in.
        if (n == 0)
            MoveBitToBit(op.x.name, 0, op.r.name, op.r.bit);
        else
            EmitBcfBanked(op.r.name, op.r.bit);
        return;
    }
    const int width = ResultWidth(op.result);
    if (n >= 8u * static_cast<uint32_t>(width)) {
        StoreFolded(op, 0);
        return;
    }
    const int q = static_cast<int>(n / 8);
    const std::vector<std::string> work = BytesOf(op.result == 'A' ? "PRODL" : op.r.name, width);
    // Highest byte first: a result that is operand 1 reads each byte before it is overwritten.
    for (int k = width - 1; k >= 0; --k) {
        const int j = k - q;
        if (j < 0 || j >= valueWidth)
            EmitClrf(work[static_cast<size_t>(k)]);
        else
            MoveByteToByte(ByteName(op.x.name, j), work[static_cast<size_t>(k)]);
    }
    RotateRun(Direction::Left, work, q, width, n % 8);
    if (op.result == 'A') MoveByteToWreg("PRODL");
}

void ShiftRightByConstant(char a, const GeneratorOperation& op, uint32_t n) {
    const int valueWidth = ValueWidth(a, op.x);
    if (n >= 8u * static_cast<uint32_t>(valueWidth)) {
        StoreFolded(op, 0);
        return;
    }
    if (op.result == 'T') {
        MoveBitToBit(ByteName(op.x.name, static_cast<int>(n / 8)), static_cast<uint8_t>(n % 8), op.r.name, op.r.bit);
        return;
    }
    const int width = ResultWidth(op.result);
    const int q = static_cast<int>(n / 8);
    const uint32_t places = n % 8;
    // The value bytes that reach the result: one more than the result when bits move down.
    const int length = std::min(valueWidth - q, width + (places != 0 ? 1 : 0));
    const bool inResult = op.result != 'A' && width >= length;
    std::vector<std::string> work;
    if (inResult) {
        work = BytesOf(op.r.name, width);
    } else if (length <= 2) {
        work = {"PRODL", "PRODH"};
    } else {
        ReservePP2Dword();
        work = BytesOf("PP2", 4);
    }
    // Lowest byte first: a result that is operand 1 reads each byte before it is overwritten.
    for (int k = 0; k < length; ++k) MoveByteToByte(ByteName(op.x.name, k + q), work[static_cast<size_t>(k)]);
    RotateRun(Direction::Right, work, 0, length, places);
    if (inResult) {
        for (int k = length; k < width; ++k) EmitClrf(work[static_cast<size_t>(k)]);
        return;
    }
    if (op.result == 'A') {
        MoveByteToWreg(work[0]);
        return;
    }
    for (int k = 0; k < width; ++k) {
        const std::string dest = ByteName(op.r.name, k);
        if (k < length)
            MoveByteToByte(work[static_cast<size_t>(k)], dest);
        else
            EmitClrf(dest);
    }
}

}  // namespace

void Shift(Direction direction, char a, char b, const GeneratorOperation& op) {
    const bool left = direction == Direction::Left;
    if (a == 'C' && b == 'C') {
        // Folded as an unsigned 32-bit value, the count taken modulo 32.
        const uint32_t v = ConstantValue(op.x.name), n = ConstantValue(op.y.name) & 31u;
        StoreFoldedAsConstant(op, left ? v << n : v >> n);
        return;
    }
    if (a == 'C' && b == 'D' && op.result == 'A' && ConstantValue(op.x.name) > 65535) {
        // A constant beyond a word shifted by a dword count into W is refused (a negative
        // constant counts by its unsigned pattern).
        ReportErrorCode(63);
        return;
    }
    if (b == 'C') {
        const uint32_t n = ConstantValue(op.y.name);
        if (left)
            ShiftLeftByConstant(a, op, n);
        else
            ShiftRightByConstant(a, op, n);
        return;
    }
    ShiftByCount(direction, a, b, op);
}

namespace {

// A bit operand is refused, except a byte or word shifted left by a bit into a dword.
template <Direction D, char A, char B, char R>
constexpr GeneratorRule ShiftRuleFor() {
    constexpr bool bitCountAllowed = D == Direction::Left && R == 'D' && (A == 'B' || A == 'W');
    if constexpr (A == 'T' || (B == 'T' && !bitCountAllowed))
        return &Refuse<D == Direction::Left ? 55 : 56>;
    else
        return &ShiftRule<D, A, B>;
}

template <Direction D>
std::vector<FamilyRow> MakeShiftRows() {
    return {
#define X(triple, shape) Rule(#triple, ShiftRuleFor<D, #triple[0], #triple[1], #triple[2]>()),
#include "compiler/arithmetic/Integer_triples.def"
#undef X
    };
}

}  // namespace

std::vector<FamilyRow> ShiftRows(Direction direction) {
    return direction == Direction::Left ? MakeShiftRows<Direction::Left>() : MakeShiftRows<Direction::Right>();
}

}  // namespace compiler::bitwise
