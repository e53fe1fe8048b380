// The byte-wise body of "&", "|" and "^". A logic operation never carries from one byte to the
// next, so each result byte is worked out on its own from the same byte of both operands: first
// as a plan (a constant, a copy of one source, or the two sources combined), then emitted.
#include "compiler/bitwise/Bitwise_rules.h"

#include <optional>

namespace compiler::bitwise {

namespace {

// One byte of an operand.
struct Source {
    enum Kind { Constant, Byte, Bit } kind = Constant;
    uint8_t value = 0;  // Constant
    std::string name;   // Byte, Bit
    uint8_t bit = 0;    // Bit
};

int Width(char letter) { return letter == 'W' ? 2 : letter == 'D' || letter == 'C' ? 4 : 1; }

Source ByteOf(char letter, const GeneratorSlot& s, int n) {
    Source src;
    if (letter == 'C') {
        src.value = static_cast<uint8_t>(ConstantByte(s.name, n));
    } else if (letter == 'T') {
        if (n == 0) src = {Source::Bit, 0, s.name, s.bit};
    } else if (n < Width(letter)) {
        src = {Source::Byte, 0, ByteName(s.name, n), 0};
    }
    return src;
}

uint8_t Apply(Logic logic, uint8_t x, uint8_t y) {
    switch (logic) {
        case Logic::And: return x & y;
        case Logic::Or: return x | y;
        default: return x ^ y;
    }
}

// What one result byte becomes.
struct Plan {
    enum Kind { Constant, Copy, Combine } kind = Constant;
    uint8_t value = 0;
    Source a, b;  // Copy: a; Combine: a with b (a bit operand, if any, is b)
};

Plan MakePlan(Logic logic, Source a, Source b, bool bitResult) {
    // A bit result keeps only bit 0, so a constant counts by its lowest bit.
    if (bitResult) {
        if (a.kind == Source::Constant) a.value &= 1;
        if (b.kind == Source::Constant) b.value &= 1;
    }
    if (a.kind == Source::Constant && b.kind == Source::Constant) return {Plan::Constant, Apply(logic, a.value, b.value), {}, {}};
    if (a.kind == Source::Constant) std::swap(a, b);
    if (b.kind == Source::Constant) {
        const uint8_t all = bitResult ? 1 : 255;
        const uint8_t k = b.value;
        if (logic == Logic::And && k == 0) return {Plan::Constant, 0, {}, {}};
        if (logic == Logic::Or && k == all) return {Plan::Constant, all, {}, {}};
        if ((logic == Logic::And && k == all) || (logic != Logic::And && k == 0)) return {Plan::Copy, 0, a, {}};
        // A bit source with a constant: only the constant's bit 0 meets it.
        if (a.kind == Source::Bit) {
            if (logic == Logic::And) return (k & 1) ? Plan{Plan::Copy, 0, a, {}} : Plan{Plan::Constant, 0, {}, {}};
            if (logic == Logic::Or && (k & 1)) return {Plan::Constant, k, {}, {}};
        }
        return {Plan::Combine, 0, a, b};
    }
    if (a.kind == Source::Bit && b.kind != Source::Bit) std::swap(a, b);
    return {Plan::Combine, 0, a, b};
}

void EmitFileForm(Logic logic, const std::string& name, bool toFile) {
    switch (logic) {
        case Logic::And: EmitAndwf(name, toFile); break;
        case Logic::Or: EmitIorwf(name, toFile); break;
        default: EmitXorwf(name, toFile); break;
    }
}

void EmitLiteralForm(Logic logic, const std::string& literal) {
    switch (logic) {
        case Logic::And: EmitAndlw(literal); break;
        case Logic::Or: EmitIorlw(literal); break;
        default: EmitXorlw(literal); break;
    }
}

void LoadSource(const Source& s) {
    switch (s.kind) {
        case Source::Constant: EmitMovlw(Dec(s.value)); break;
        case Source::Byte: MoveByteToWreg(s.name); break;
        case Source::Bit: MoveBitToWreg(s.name, s.bit); break;
    }
}

// W op= source.
void ApplySource(Logic logic, const Source& s) {
    switch (s.kind) {
        case Source::Constant: EmitLiteralForm(logic, Dec(s.value)); break;
        case Source::Byte: EmitFileForm(logic, s.name, false); break;
        case Source::Bit:
            // The bit is 0 or 1: AND keeps bit 0 of W when it is set, OR and XOR touch bit 0.
            if (logic == Logic::And) {
                EmitAndlw("1");
                EmitBtfssBanked(s.name, s.bit);
                EmitAndlw("0");
            } else {
                EmitBtfscBanked(s.name, s.bit);
                EmitLiteralForm(logic, "1");
            }
            break;
    }
}

// The combined byte into W.
void CombineIntoW(Logic logic, const Plan& p) {
    if (p.a.kind == Source::Byte && p.b.kind == Source::Constant) {
        EmitMovlw(Dec(p.b.value));
        EmitFileForm(logic, p.a.name, false);
        return;
    }
    LoadSource(p.a);
    ApplySource(logic, p.b);
}

int SingleBit(uint8_t v) {
    for (int n = 0; n < 8; ++n)
        if (v == (1u << n)) return n;
    return -1;
}

// The combined byte written into `dest` when dest is one of the two source bytes: the file form
// on the destination, a single Bcf/Bsf where the constant allows.
bool CombineInPlace(Logic logic, const Plan& p, const std::string& dest) {
    const Source* self = nullptr;
    const Source* other = nullptr;
    if (p.a.kind == Source::Byte && SameAddress(p.a.name, dest)) {
        self = &p.a, other = &p.b;
    } else if (p.b.kind == Source::Byte && SameAddress(p.b.name, dest)) {
        self = &p.b, other = &p.a;
    }
    if (self == nullptr || IsWregByAddress(dest)) return false;
    if (other->kind == Source::Constant) {
        const int clear = SingleBit(static_cast<uint8_t>(~other->value));
        const int set = SingleBit(other->value);
        if (logic == Logic::And && clear >= 0) {
            EmitBcfBanked(dest, static_cast<uint8_t>(clear));
            return true;
        }
        if (logic == Logic::Or && set >= 0) {
            EmitBsfBanked(dest, static_cast<uint8_t>(set));
            return true;
        }
    }
    LoadSource(*other);
    EmitFileForm(logic, dest, true);
    return true;
}

void StoreByte(Logic logic, const Plan& p, const std::string& dest) {
    switch (p.kind) {
        case Plan::Constant: StoreConstantToByte(Dec(p.value), dest); break;
        case Plan::Copy:
            if (p.a.kind == Source::Bit)
                MoveBitToByte(p.a.name, p.a.bit, dest);
            else
                MoveByteToByte(p.a.name, dest);
            break;
        case Plan::Combine:
            if (CombineInPlace(logic, p, dest)) break;
            CombineIntoW(logic, p);
            StoreWToByte(dest);
            break;
    }
}

// Bit 0 of W into the bit, written once (a port bit never shows a passing value).
void StoreWBitOnce(const GeneratorSlot& r) {
    EmitAndlw("1");
    SelectRamBank(r.name);
    EmitSkipIfZero();
    EmitBsf(r.name, r.bit);
    EmitSkipIfNotZero();
    EmitBcf(r.name, r.bit);
}

void StoreBit(Logic logic, const Plan& p, const GeneratorSlot& r) {
    switch (p.kind) {
        case Plan::Constant:
            if (p.value & 1)
                EmitBsfBanked(r.name, r.bit);
            else
                EmitBcfBanked(r.name, r.bit);
            break;
        case Plan::Copy:
            if (p.a.kind == Source::Bit)
                MoveBitToBit(p.a.name, p.a.bit, r.name, r.bit);
            else
                MoveByteToBit(p.a.name, r.name, r.bit);
            break;
        case Plan::Combine:
            CombineIntoW(logic, p);
            StoreWBitOnce(r);
            break;
    }
}

void StoreIntoW(Logic logic, const Plan& p) {
    switch (p.kind) {
        case Plan::Constant: StoreConstantToWreg(Dec(p.value)); break;
        case Plan::Copy: LoadSource(p.a); break;
        case Plan::Combine: CombineIntoW(logic, p); break;
    }
}

// A bit combined into itself with a bit of the same bank: one test of the other bit and one
// change of the result, which never shows a passing value (AND only clears, OR only sets, XOR
// toggles once).
bool CombineBitInPlace(Logic logic, const GeneratorOperation& op) {
    const GeneratorSlot* self = nullptr;
    const GeneratorSlot* other = nullptr;
    if (SameAddress(op.r.name, op.x.name) && op.r.bit == op.x.bit) {
        self = &op.x, other = &op.y;
    } else if (SameAddress(op.r.name, op.y.name) && op.r.bit == op.y.bit) {
        self = &op.y, other = &op.x;
    }
    if (self == nullptr || !InSameBank(self->name, other->name)) return false;
    if (logic == Logic::Xor) EmitMovlw(Dec(1u << op.r.bit));
    SelectRamBank(other->name);
    switch (logic) {
        case Logic::And:
            EmitBtfss(other->name, other->bit);
            EmitBcf(op.r.name, op.r.bit);
            break;
        case Logic::Or:
            EmitBtfsc(other->name, other->bit);
            EmitBsf(op.r.name, op.r.bit);
            break;
        default:
            EmitBtfsc(other->name, other->bit);
            EmitXorwf(op.r.name, true);
            break;
    }
    return true;
}

}  // namespace

void CombineBytes(Logic logic, char a, char b, const GeneratorOperation& op) {
    if (a == 'C' && b == 'C') {
        const uint32_t x = ConstantValue(op.x.name), y = ConstantValue(op.y.name);
        const uint32_t v = logic == Logic::And ? x & y : logic == Logic::Or ? x | y : x ^ y;
        StoreFoldedAsConstant(op, v);
        return;
    }
    // A byte ANDed with a one-bit mask into a bit: the bit of the mask, copied.
    if (logic == Logic::And && a == 'B' && b == 'C' && op.result == 'T') {
        const int n = SingleBit(static_cast<uint8_t>(ConstantValue(op.y.name)));
        if (n >= 0 && ConstantValue(op.y.name) < 256) {
            MoveBitToBit(op.x.name, static_cast<uint8_t>(n), op.r.name, op.r.bit);
            return;
        }
    }
    if (a == 'T' && b == 'T' && op.result == 'T' && CombineBitInPlace(logic, op)) return;
    const bool bitResult = op.result == 'T';
    if (op.result == 'A' || bitResult) {
        const Plan p = MakePlan(logic, ByteOf(a, op.x, 0), ByteOf(b, op.y, 0), bitResult);
        if (bitResult)
            StoreBit(logic, p, op.r);
        else
            StoreIntoW(logic, p);
        return;
    }
    for (int n = 0; n < ResultWidth(op.result); ++n)
        StoreByte(logic, MakePlan(logic, ByteOf(a, op.x, n), ByteOf(b, op.y, n), false), ByteName(op.r.name, n));
}

namespace {

template <Logic L>
std::vector<FamilyRow> MakeLogicRows() {
    return {
#define X(triple, shape) Rule(#triple, &Bytewise<L, #triple[0], #triple[1]>),
#include "compiler/arithmetic/Integer_triples.def"
#undef X
    };
}

}  // namespace

std::vector<FamilyRow> LogicRows(Logic logic) {
    switch (logic) {
        case Logic::And: return MakeLogicRows<Logic::And>();
        case Logic::Or: return MakeLogicRows<Logic::Or>();
        default: return MakeLogicRows<Logic::Xor>();
    }
}

}  // namespace compiler::bitwise
