// The "-" members with a dword result. Narrower operands are subtracted first and their last
// borrow decides the upper bytes (sign extension), except the word-minus-word member, whose
// difference stays a zero-extended word.
#include "compiler/arithmetic/Integer_subtraction_rules.h"

namespace compiler::subtraction {

namespace {

// resHH = 0 - borrow, resHHH follows its bit 7. The skip can guard the Decf only when both bytes
// share a bank; otherwise a branch steps round it and the bank is reset where the paths meet.
void ExtendFromBorrowIntoHighWord(const std::string& r) {
    EmitMovlw("0");
    EmitClrf(HH(r));
    EmitSubwfb(HH(r), true);
    EmitClrf(HHH(r));
    if (InSameBank(HHH(r), HH(r))) {
        EmitBtfsc(HH(r), 7);
        EmitDecf(HHH(r), true);
        return;
    }
    const std::string label = MakeExpressionLabels(1);
    EmitBtfssBanked(HH(r), 7);
    EmitBra(label);
    EmitDecf(HHH(r), true);
    EmitInnerLabel(label);
    // The paths meet with different banks selected.
    if (CompilePass == 4) CurrentRamBank = 255;
    ResetRamBank();
}

// The bytes from `from` to 3 of x minus a constant's bytes (0 above the constant) with the
// borrow: Movlw kX; Subwfb xX,W; Movwf rX (or Subwfb rX,F in place).
void BorrowThroughUpperBytes(const std::string& x, const std::string& r, uint32_t k, int from, bool inPlace) {
    for (int b = from; b <= 3; ++b) {
        EmitMovlw(Lit((k >> (8 * b)) & 0xFF));
        if (inPlace) {
            EmitSubwfb(Byte(r, b), true);
        } else {
            EmitSubwfb(Byte(x, b), false);
            EmitMovwf(Byte(r, b));
        }
    }
}

// r = x + n byte by byte, where the bytes of r above x's `width` start cleared.
void AddTwosComplement(const std::string& x, int width, const std::string& r, uint32_t n) {
    EmitMovlw(Lit(n & 0xFF));
    EmitAddwf(x, false);
    EmitMovwf(r);
    for (int b = 1; b <= 3; ++b) {
        EmitMovlw(Lit((n >> (8 * b)) & 0xFF));
        if (b < width) {
            EmitAddwfc(Byte(x, b), false);
            EmitMovwf(Byte(r, b));
        } else {
            EmitClrf(Byte(r, b));
            EmitAddwfc(Byte(r, b), true);
        }
    }
}

}  // namespace

void SubBytesIntoDword(const GeneratorOperation& op) {
    const std::string& r = op.r.name;
    EmitMovf(op.y.name, false);
    EmitSubwf(op.x.name, false);
    EmitMovwf(r);
    EmitMovlw("0");
    EmitClrf(H(r));
    EmitSubwfb(H(r), true);
    EmitBtfsc(H(r), 7);
    EmitMovlw("255");
    EmitMovwf(HH(r));
    EmitMovwf(HHH(r));
}

void SubWordFromByteIntoDword(const GeneratorOperation& op) {
    const std::string &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    EmitSubwf(op.x.name, false);
    EmitMovwf(r);
    EmitMovlw("0");
    EmitSubfwb(H(y), false);
    EmitMovwf(H(r));
    ExtendFromBorrowIntoHighWord(r);
}

void SubByteFromWordIntoDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &r = op.r.name;
    EmitMovf(op.y.name, false);
    EmitSubwf(x, false);
    EmitMovwf(r);
    EmitMovlw("0");
    EmitSubwfb(H(x), false);
    EmitMovwf(H(r));
    ExtendFromBorrowIntoHighWord(r);
}

// The high word comes from the borrow, as for a byte and a word: 1000 - 1005 is -5 in 32 bits
// (with the high word cleared it was 65531).
void SubWordsIntoDword(const GeneratorOperation& op) {
    SubWords(op);
    ExtendFromBorrowIntoHighWord(op.r.name);
}

void SubDwordFromByte(const GeneratorOperation& op) {
    const std::string &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    EmitSubwf(op.x.name, false);
    EmitMovwf(r);
    for (int b = 1; b <= 3; ++b) {
        EmitMovlw("0");
        EmitSubfwb(Byte(y, b), false);
        EmitMovwf(Byte(r, b));
    }
}

void SubDwordFromWord(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    const bool inPlace = SameAddress(r, y);
    const std::string& source = inPlace ? r : y;
    EmitMovf(source, false);
    EmitSubwf(x, false);
    EmitMovwf(r);
    EmitMovf(H(source), false);
    EmitSubwfb(H(x), false);
    EmitMovwf(H(r));
    if (inPlace) {
        EmitMovlw("0");
        EmitSubfwb(HH(r), true);
        EmitSubfwb(HHH(r), true);
        return;
    }
    for (int b = 2; b <= 3; ++b) {
        EmitMovlw("0");
        EmitSubfwb(Byte(y, b), false);
        EmitMovwf(Byte(r, b));
    }
}

void SubByteFromDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &r = op.r.name;
    EmitMovf(op.y.name, false);
    if (SameAddress(r, x)) {
        EmitSubwf(r, true);
        EmitMovlw("0");
        for (int b = 1; b <= 3; ++b) EmitSubwfb(Byte(r, b), true);
        return;
    }
    EmitSubwf(x, false);
    EmitMovwf(r);
    BorrowThroughUpperBytes(x, r, 0, 1, false);
}

void SubWordFromDword(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    const bool inPlace = SameAddress(r, x);
    EmitMovf(y, false);
    if (inPlace) {
        EmitSubwf(r, true);
        EmitMovf(H(y), false);
        EmitSubwfb(H(r), true);
    } else {
        EmitSubwf(x, false);
        EmitMovwf(r);
        EmitMovf(H(y), false);
        EmitSubwfb(H(x), false);
        EmitMovwf(H(r));
    }
    BorrowThroughUpperBytes(x, r, 0, 2, inPlace);
}

// DDD: in place on x, or byte by byte into r (r may be y: each byte of y is read before it is
// overwritten).
void SubDwords(const GeneratorOperation& op) {
    const std::string &x = op.x.name, &y = op.y.name, &r = op.r.name;
    const bool inPlace = SameAddress(r, x);
    for (int b = 0; b <= 3; ++b) {
        EmitMovf(Byte(y, b), false);
        if (inPlace) {
            b == 0 ? EmitSubwf(r, true) : EmitSubwfb(Byte(r, b), true);
        } else {
            b == 0 ? EmitSubwf(x, false) : EmitSubwfb(Byte(x, b), false);
            EmitMovwf(Byte(r, b));
        }
    }
}

// CBD: k (unsigned) minus a byte; a cleared byte and Subfwb X,F give kX - borrow.
void SubByteFromConstantIntoDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.x.name);
    const std::string& r = op.r.name;
    MoveByteToWreg(op.y.name);
    EmitSublw(Lit(k & 0xFF));
    EmitMovwf(r);
    for (int b = 1; b <= 3; ++b) {
        EmitMovlw(Lit((k >> (8 * b)) & 0xFF));
        EmitClrf(Byte(r, b));
        EmitSubfwb(Byte(r, b), true);
    }
}

// CWD.
void SubWordFromConstantIntoDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.x.name);
    const std::string &y = op.y.name, &r = op.r.name;
    EmitMovf(y, false);
    EmitSublw(Lit(k & 0xFF));
    EmitMovwf(r);
    EmitMovlw(Lit((k >> 8) & 0xFF));
    EmitSubfwb(H(y), false);
    EmitMovwf(H(r));
    for (int b = 2; b <= 3; ++b) {
        EmitMovlw(Lit((k >> (8 * b)) & 0xFF));
        EmitClrf(Byte(r, b));
        EmitSubfwb(Byte(r, b), true);
    }
}

// CDD.
void SubDwordFromConstant(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.x.name);
    const std::string &y = op.y.name, &r = op.r.name;
    const bool inPlace = SameAddress(r, y);
    EmitMovf(inPlace ? r : y, false);
    EmitSublw(Lit(k & 0xFF));
    EmitMovwf(r);
    for (int b = 1; b <= 3; ++b) {
        EmitMovlw(Lit((k >> (8 * b)) & 0xFF));
        if (inPlace) {
            EmitSubfwb(Byte(r, b), true);
        } else {
            EmitSubfwb(Byte(y, b), false);
            EmitMovwf(Byte(r, b));
        }
    }
}

// BCD: adds 2^32 - k for every k (a negative constant or one above 2^31 included).
void SubConstantFromByteIntoDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    AddTwosComplement(op.x.name, 1, op.r.name, 0u - ConstantValue(op.y.name));
}

// WCD.
void SubConstantFromWordIntoDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.y.name);
    if (k == 0) {
        MoveWordToDword(op.x.name, op.r.name);
        return;
    }
    AddTwosComplement(op.x.name, 2, op.r.name, 0u - k);
}

// DCD: short forms for 0, 1, 255 and 256.
void SubConstantFromDword(const GeneratorOperation& op) {
    if (Fractional(op)) return;
    const uint32_t k = ConstantValue(op.y.name);
    const std::string &x = op.x.name, &r = op.r.name;
    const bool inPlace = SameAddress(r, x);
    if (k == 0) {
        if (!inPlace) MoveDwordToDword(x, r);
        return;
    }
    if (k == 256) {
        if (inPlace) {
            EmitDecf(H(r), true);
        } else {
            EmitMovf(x, false);
            EmitMovwf(r);
            EmitDecf(H(x), false);
            EmitMovwf(H(r));
        }
        BorrowThroughUpperBytes(x, r, 0, 2, inPlace);
        return;
    }
    if (k == 1 || k == 255) {
        k == 1 ? EmitDecf(inPlace ? r : x, inPlace) : EmitIncf(inPlace ? r : x, inPlace);
    } else {
        EmitMovlw(Lit(k & 0xFF));
        EmitSubwf(inPlace ? r : x, inPlace);
    }
    if (!inPlace) EmitMovwf(r);
    BorrowThroughUpperBytes(x, r, k < 256 ? 0 : k, 1, inPlace);
}

}  // namespace compiler::subtraction
