// Constant stores: a constant's text into W or into a variable of each type, byte by byte with the
// shortest instruction for each byte, and the warnings of a truncated floating constant.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

bool Pass4() { return CompilePass == 4; }

// The length of the decimal number (sign, digits, fraction, exponent) at the start of `s`; 0 when
// none starts there.
size_t DecimalNumberLength(const std::string& s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++expDigits;
        if (expDigits > 0) i = j;
    }
    return i;
}

// A double truncated toward zero into 64 bits, saturating far outside the range.
int64_t Truncate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(std::trunc(v));
}

// The byte store: Clrf for 0, Setf for 255, else Movlw and Movwf. After a previous byte of the
// same value (neither 0 nor 255) W still holds it, so only the Movwf is written.
void StoreByteValue(uint32_t b, const std::string& destination, int previous = -1) {
    b &= 0xFF;
    if (b == 0) {
        EmitClrf(destination);
    } else if (b == 255) {
        EmitSetf(destination);
    } else {
        if (static_cast<int>(b) != previous) EmitMovlw(Dec(b));
        EmitMovwf(destination);
    }
}

// Bytes 3 down to 0 of a 32-bit value into name+"HHH" ... name, each after the previous byte.
void StoreDwordBytes(uint32_t v, const std::string& destination) {
    int previous = -1;
    const char* parts[] = {"HHH", "HH", "H", ""};
    for (int k = 3; k >= 0; --k) {
        uint32_t b = (v >> (8 * k)) & 0xFF;
        StoreByteValue(b, destination + parts[3 - k], previous);
        previous = static_cast<int>(b);
    }
}

// A floating constant stored into an integer target is warned about when the store changes it:
// a fraction cut off, or a value outside lo..hi. A whole number that fits (3.0 into a WORD, 1E2
// into a BYTE) is stored as it stands, with nothing to warn about.
void TruncationWarning(const std::string& text, double lo, double hi, const std::string& message) {
    const std::string s = TrimBlanks(text);
    const size_t n = DecimalNumberLength(s);
    const double v = n == 0 ? 0.0 : std::strtod(s.substr(0, n).c_str(), nullptr);
    if (std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi) return;
    ReportEmissionWarning(1, message);
}

}  // namespace

void FloatRangeWarning(const std::string& text) {
    if (!Pass4()) return;
    const int range = FloatConstantRange(text);
    if (range == 0) return;
    const size_t first = text.find_first_not_of(" \t");
    const bool negative = first != std::string::npos && text[first] == '-';
    const std::string stored = range < 0 ? "0" : negative ? "-3.40282347E+38" : "3.40282347E+38";
    ReportEmissionWarning(93, WarningMessageText(93, stored));
}

namespace {

}  // namespace

int64_t ReadWholeNumber(const std::string& text) {
    std::string s = TrimBlanks(text);
    size_t n = DecimalNumberLength(s);
    if (n == 0 || n != s.size()) return 0;
    return Truncate(std::strtod(s.c_str(), nullptr));
}

int64_t ReadIntegerText(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return 0;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

int32_t ReadLeadingNumber(const std::string& text) {
    std::string s = TrimBlanks(text);
    size_t n = DecimalNumberLength(s);
    if (n == 0) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Truncate(std::strtod(s.substr(0, n).c_str(), nullptr)))));
}

void StoreConstantToWreg(const std::string& text) {
    EmitMovlw(Dec(static_cast<uint64_t>(ReadWholeNumber(text)) & 0xFF));
}

void StoreConstantToByte(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    uint32_t b = static_cast<uint32_t>(static_cast<uint64_t>(ReadWholeNumber(text)) & 0xFF);
    if (b == 0) {
        EmitClrf(destination);
    } else if (b == 255) {
        EmitSetf(destination);
    } else {
        EmitMovlw(text);
        if (!IsWregByAddress(destination)) EmitMovwf(destination);
    }
}

void StoreConstantToBit(const std::string& text, const std::string& destination, uint8_t bit) {
    if (!Pass4()) return;
    uint32_t b = static_cast<uint32_t>(static_cast<uint64_t>(ReadWholeNumber(text)) & 0xFF);
    if (b > 1) {
        ReportEmissionWarning(1, "Values larger than 1 may not always be treated as 1");
        b = 1;
    }
    if (b == 1)
        EmitBsfBanked(destination, bit);
    else
        EmitBcfBanked(destination, bit);
}

void StoreConstantToWord(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    const uint32_t v = static_cast<uint32_t>(static_cast<uint64_t>(ReadIntegerText(text)) & 0xFFFF);
    // A word store into an FSR pair is one Lfsr.
    static const std::pair<const char*, const char*> kFsr[] = {
        {"FSR0L", "0"}, {"FSR1L", "1"}, {"FSR2L", "2"}};
    for (const auto& [fsr, number] : kFsr) {
        if (IsSameAddress(destination, fsr)) {
            EmitLfsr(number, Dec(v));
            return;
        }
    }
    StoreByteValue(v & 0xFF, destination);
    StoreByteValue(v >> 8, destination + "H", static_cast<int>(v & 0xFF));
}

void StoreConstantToDword(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    StoreDwordBytes(static_cast<uint32_t>(static_cast<uint64_t>(ReadIntegerText(text))), destination);
}

void StoreConstantToFloat(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    FloatRangeWarning(text);
    EncodeFloatConstant(text);
    // Byte 0 (lowest mantissa) into "HHH" up to the exponent (byte 3) into the name itself.
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= (static_cast<uint32_t>(FloatConstantBytes[k]) & 0xFF) << (8 * (3 - k));
    StoreDwordBytes(v, destination);
}

void StoreFloatConstantToWreg(const std::string& text) {
    if (!Pass4()) return;
    uint32_t b = static_cast<uint32_t>(ReadLeadingNumber(text)) & 0xFF;
    TruncationWarning(text, 0, 255, "Value will be truncated to " + Dec(b));
    EmitMovlw(Dec(b));
}

void StoreFloatConstantToByte(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    int32_t v = ReadLeadingNumber(text);
    uint32_t b = static_cast<uint32_t>(v) & 0xFF;
    TruncationWarning(text, 0, 255, "Value will be truncated to " + Dec(b) + " in order to fit a BYTE variable");
    // The tests look at v itself: 256.0 loads 0 rather than clearing.
    if (v == 0) {
        EmitClrf(destination);
    } else if (v == 255) {
        EmitSetf(destination);
    } else {
        EmitMovlw(Dec(b));
        EmitMovwf(destination);
    }
}

void StoreFloatConstantToBit(const std::string& text, const std::string& destination, uint8_t bit) {
    if (!Pass4()) return;
    uint32_t b = static_cast<uint32_t>(ReadLeadingNumber(text)) & 1;
    TruncationWarning(text, 0, 1, "Value will be truncated to " + Dec(b) + " in order to fit a BIT variable");
    if (b == 1)
        EmitBsfBanked(destination, bit);
    else
        EmitBcfBanked(destination, bit);
}

void StoreFloatConstantToWord(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    uint32_t v = static_cast<uint32_t>(ReadLeadingNumber(text)) & 0xFFFF;
    TruncationWarning(text, 0, 65535, "Value will be truncated to " + Dec(v) + " in order to fit a WORD variable");
    StoreByteValue(v >> 8, destination + "H");
    StoreByteValue(v & 0xFF, destination, static_cast<int>(v >> 8));
}

void StoreFloatConstantToDword(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    int32_t v = ReadLeadingNumber(text);
    // A DWORD holds -2147483648 to 4294967295 in one reading or the other (signed or unsigned).
    TruncationWarning(text, -2147483648.0, 4294967295.0, "Value will be truncated to " + Dec(v) + " in order to fit a DWORD variable");
    StoreDwordBytes(static_cast<uint32_t>(v), destination);
}

void StoreFloatConstantToFloat(const std::string& text, const std::string& destination) {
    if (!Pass4()) return;
    FloatRangeWarning(text);
    EncodeFloatConstant(text);
    const char* parts[] = {"HHH", "HH", "H", ""};
    for (int k = 0; k < 4; ++k)
        StoreConstantToByte(Dec(FloatConstantBytes[k] & 0xFF), destination + parts[k]);
}

}  // namespace compiler
