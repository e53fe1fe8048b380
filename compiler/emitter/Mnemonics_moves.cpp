// Typed moves between byte, bit, word and dword variables and W, and the W stores that widen.
#include <array>

#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

bool Pass4() { return CompilePass == 4; }

// Registers whose bits other code reacts to at once: a Movff into them could be interrupted
// half-way on some silicon, so they are written from W. Their addresses are looked up once for a
// pass and a state of the symbol table, not for every move.
bool IsInterruptRegisterAddress(uint32_t a) {
    static const std::array<const char*, 8> kNames = {"RCON", "INTCON", "INTCON2", "INTCON3",
                                                      "PIR1", "PIR2",   "PIE1",    "PIE2"};
    static std::array<uint32_t, kNames.size()> addresses{};
    static size_t known = 0;
    static int32_t pass = -1;
    static uint64_t table = 0;
    if (pass != CompilePass || table != SymbolTable.Generation()) {
        known = 0;
        for (const char* r : kNames) {
            uint32_t b;
            if (ResolvedAddress(r, b)) addresses[known++] = b;
        }
        pass = CompilePass;
        table = SymbolTable.Generation();
    }
    for (size_t i = 0; i < known; ++i)
        if (addresses[i] == a) return true;
    return false;
}

// Ports, latches and direction registers: a bit copied from one of them is guarded, so the
// destination bit is never set while the port pin reads 0.
bool IsPortFamily(const std::string& name) {
    static const std::array<const char*, 12> kNames = {"PORTA", "PORTB", "PORTC", "PORTE",
                                                       "LATA",  "LATB",  "LATC",  "LATE",
                                                       "TRISA", "TRISB", "TRISC", "TRISE"};
    for (const char* r : kNames)
        if (name == r) return true;
    return false;
}

// Bsf d; Btfss s,sb; Bcf d: the destination bit follows the source bit, with no bank switch
// between a skip and its target (the caller has selected the one bank both need).
void CopyBitLines(const std::string& source, uint8_t sourceBit, const std::string& destination,
                  uint8_t destinationBit) {
    EmitBsf(destination, destinationBit);
    EmitBtfss(source, sourceBit);
    EmitBcf(destination, destinationBit);
}

}  // namespace

bool IsWregByAddress(const std::string& name) {
    if (name == "WREG") return true;
    uint32_t a;
    return ResolvedAddress(name, a) && a == 0xFE8;
}

bool IsSameAddress(const std::string& a, const std::string& b) {
    if (a == b) return true;
    uint32_t x, y;
    return ResolvedAddress(a, x) && ResolvedAddress(b, y) && x == y;
}

void StoreWToWord(const std::string& destination) {
    EmitMovwf(destination);
    EmitClrf(destination + "H");
}

void StoreWToDword(const std::string& destination) {
    // The upper bytes first, so that W is stored last.
    EmitClrf(destination + "HHH");
    EmitClrf(destination + "HH");
    EmitClrf(destination + "H");
    EmitMovwf(destination);
}

void MoveByteToWreg(const std::string& source) {
    if (IsWregByAddress(source)) return;
    EmitMovf(source, false);
}

void MoveByteToByte(const std::string& source, const std::string& destination) {
    if (!Pass4() || source == destination) return;
    // Each operand is looked up once for all the questions below.
    uint32_t s = 0, d = 0;
    const bool sourceKnown = ResolvedAddress(source, s);
    const bool destinationKnown = ResolvedAddress(destination, d);
    if (sourceKnown && destinationKnown && s == d) return;
    if (source == "WREG" || (sourceKnown && s == 0xFE8)) {
        EmitMovwf(destination);
    } else if (destination == "WREG" || (destinationKnown && d == 0xFE8)) {
        EmitMovf(source, false);
    } else if (destinationKnown && IsInterruptRegisterAddress(d)) {
        EmitMovf(source, false);
        EmitMovwf(destination);
    } else {
        EmitMovff(source, destination);
    }
}

void MoveByteToBit(const std::string& source, const std::string& destination, uint8_t bit) {
    if (!Pass4()) return;
    const bool guard = IsPortFamily(source);
    const bool sourceAccess = InAccessBank(source), destinationAccess = InAccessBank(destination);
    const uint32_t s = AddressOf(source), d = AddressOf(destination);
    if (sourceAccess && destinationAccess) {
        if (guard) EmitBtfsc(source, 0);
        CopyBitLines(source, 0, destination, bit);
    } else if ((s & 0xF00) == (d & 0xF00) && !sourceAccess) {
        // Both banked in one bank.
        if (guard)
            EmitBtfscBanked(source, 0);
        else
            SelectRamBank(source);
        CopyBitLines(source, 0, destination, bit);
    } else if (sourceAccess) {
        // Also the case of an access-RAM source and a bank-0 destination: select the
        // destination's bank, which the address bits alone would not.
        SelectRamBank(destination);
        if (guard) EmitBtfsc(source, 0);
        CopyBitLines(source, 0, destination, bit);
    } else if (destinationAccess) {
        SelectRamBank(source);
        if (guard) EmitBtfsc(source, 0);
        CopyBitLines(source, 0, destination, bit);
    } else {
        // Two banks: bit 0 travels through the carry.
        EmitRrcf(source, false);
        SelectRamBank(destination);
        EmitSkipIfNoCarry();
        EmitBsf(destination, bit);
        EmitSkipIfCarry();
        EmitBcf(destination, bit);
    }
}

void MoveByteToWord(const std::string& source, const std::string& destination) {
    if (IsWregByAddress(source))
        EmitMovwf(destination);
    else
        EmitMovff(source, destination);
    EmitClrf(destination + "H");
}

void MoveByteToDword(const std::string& source, const std::string& destination) {
    if (IsWregByAddress(source)) {
        StoreWToDword(destination);
        return;
    }
    // The byte first: it may be one of the destination's own upper bytes (D = DH).
    MoveByteToByte(source, destination);
    EmitClrf(destination + "H");
    EmitClrf(destination + "HH");
    EmitClrf(destination + "HHH");
}

void MoveWordToWreg(const std::string& source) { EmitMovfToW(source); }
void MoveDwordToWreg(const std::string& source) { EmitMovfToW(source); }
void MoveWordToByte(const std::string& s, const std::string& d) { MoveByteToByte(s, d); }
void MoveDwordToByte(const std::string& s, const std::string& d) { MoveByteToByte(s, d); }
void MoveWordToBit(const std::string& s, const std::string& d, uint8_t b) { MoveByteToBit(s, d, b); }
void MoveDwordToBit(const std::string& s, const std::string& d, uint8_t b) { MoveByteToBit(s, d, b); }

void MoveWordToWord(const std::string& source, const std::string& destination) {
    if (IsSameAddress(source, destination)) return;
    MoveByteToByte(source, destination);
    MoveByteToByte(source + "H", destination + "H");
}

void MoveWordToDword(const std::string& source, const std::string& destination) {
    MoveByteToByte(source, destination);
    MoveByteToByte(source + "H", destination + "H");
    EmitClrf(destination + "HH");
    EmitClrf(destination + "HHH");
}

void MoveDwordToWord(const std::string& source, const std::string& destination) {
    MoveByteToByte(source, destination);
    MoveByteToByte(source + "H", destination + "H");
}

void MoveDwordTo24Bit(const std::string& source, const std::string& destination) {
    MoveByteToByte(source + "HH", destination + "HH");
    MoveByteToByte(source + "H", destination + "H");
    MoveByteToByte(source, destination);
}

void MoveDwordToDword(const std::string& source, const std::string& destination) {
    if (IsSameAddress(source, destination)) return;
    for (const char* part : {"HHH", "HH", "H", ""}) MoveByteToByte(source + part, destination + part);
}

void MoveFloatToFloat(const std::string& source, const std::string& destination) {
    MoveDwordToDword(source, destination);
}

void MoveBitToWreg(const std::string& source, uint8_t bit) {
    EmitClrfWreg();
    EmitBtfscBanked(source, bit);
    EmitMovlw("1");
    // The Movlw may have been skipped: W holds 0 or 1, not a known literal.
    if (Pass4()) WValueUnknown = 1;
}

void MoveBitToByte(const std::string& source, uint8_t bit, const std::string& destination) {
    if (!Pass4()) return;
    // A bit of the destination itself (B = B.3) is read before the destination is cleared: through W.
    if ((InAccessBank(source) || InAccessBank(destination) || InSameBank(source, destination)) &&
        !IsSameAddress(source, destination)) {
        EmitClrf(destination);
        EmitBtfscBanked(source, bit);
        EmitIncf(destination, true);
        return;
    }
    // Two banks: the bit goes through W, so no bank switch stands between a skip and its target.
    MoveBitToWreg(source, bit);
    EmitMovwf(destination);
}

void MoveBitToBit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                  uint8_t destinationBit) {
    if (!Pass4()) return;
    const uint32_t s = AddressOf(source), d = AddressOf(destination);
    if (s == d && sourceBit == destinationBit) return;
    // A special function register must never see its bit set while the source bit is 0.
    const bool guard = d >= static_cast<uint32_t>(AccessSfrStart);
    auto fourSteps = [&](const std::string& bankOf) {
        SelectRamBank(bankOf);
        if (guard) EmitBtfsc(source, sourceBit);
        CopyBitLines(source, sourceBit, destination, destinationBit);
    };
    if (InSameBank(source, destination) || InAccessBank(source)) {
        fourSteps(destination);
    } else if (InAccessBank(destination)) {
        fourSteps(source);
    } else {
        // Two banks: the bit travels through the digit-carry flag.
        SelectRamBank(source);
        EmitBcf("STATUS", 1);
        EmitBtfsc(source, sourceBit);
        EmitBsf("STATUS", 1);
        SelectRamBank(destination);
        EmitBtfsc("STATUS", 1);
        EmitBsf(destination, destinationBit);
        EmitBtfss("STATUS", 1);
        EmitBcf(destination, destinationBit);
    }
}

void MoveBitToWord(const std::string& source, uint8_t bit, const std::string& destination) {
    MoveBitToWreg(source, bit);
    StoreWToWord(destination);
}

void MoveBitToDword(const std::string& source, uint8_t bit, const std::string& destination) {
    MoveBitToWreg(source, bit);
    StoreWToDword(destination);
}

}  // namespace compiler
