// Numbers and constants: integer texts in decimal, "$"/"0X" hexadecimal and "%"/"0B" binary, and
// floating constants encoded into the run-time library's 32-bit float format.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Bit_number.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace compiler {

uint32_t LastNumberValue = 0;
std::string LastNumberText() { return Dec(static_cast<int32_t>(LastNumberValue)); }
std::string LastNumberHighText() { return Dec(LastNumberValue >> 8); }
std::string LastNumberLowText() { return Dec(LastNumberValue & 0xFF); }
int32_t FloatConstantBytes[4] = {0, 0, 0, 0};
std::string FloatConstantTexts[4] = {"0", "0", "0", "0"};

namespace {

uint32_t ParseHex(std::string_view digits) {
    size_t i = 0;
    while (i < digits.size() && (digits[i] == ' ' || digits[i] == '\t')) ++i;
    uint32_t value = 0;
    for (; i < digits.size(); ++i) {
        char c = digits[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    return value;  // no digit at all gives 0
}

uint32_t ParseDecimal(std::string_view text) {
    std::string copy(text);
    // Read as a 64-bit integer and keep its low 32 bits, so DWORD constants up to 4294967295 keep
    // their value.
    long long v = std::strtoll(copy.c_str(), nullptr, 10);
    return static_cast<uint32_t>(static_cast<unsigned long long>(v));
}

double ReadFloat(std::string_view text) {
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

bool AllOf(std::string_view t, bool (*digit)(char)) {
    if (t.empty()) return false;
    for (char c : t)
        if (!digit(c)) return false;
    return true;
}

// Digits of a base that fit in 32 bits: at most `limit` after the leading zeros.
bool FitDigits(std::string_view t, bool (*digit)(char), size_t limit) {
    if (!AllOf(t, digit)) return false;
    const size_t first = t.find_first_not_of('0');
    return first == std::string_view::npos || t.size() - first <= limit;
}
bool IsDecimalDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigitChar(char c) { return IsDecimalDigitChar(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsBinaryDigitChar(char c) { return c == '0' || c == '1'; }

// Decimal digits whose value fits in 32 bits.
bool FitDecimal(std::string_view t) {
    if (!FitDigits(t, IsDecimalDigitChar, 10)) return false;
    const size_t first = t.find_first_not_of('0');
    return first == std::string_view::npos || t.size() - first < 10 || t.substr(first) <= "4294967295";
}

// The digits of a whole number in its base, as the number readers give them.
bool WellFormedWholeNumber(std::string_view base) {
    if (base.empty()) return false;
    const auto upper = [&](size_t i) { return i < base.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(base[i]))) : '\0'; };
    if (base[0] == '$') return FitDigits(base.substr(1), IsHexDigitChar, 8);
    if (base[0] == '%') return FitDigits(base.substr(1), IsBinaryDigitChar, 32);
    if (base[0] == '0' && upper(1) == 'X') return FitDigits(base.substr(2), IsHexDigitChar, 8);
    if (base[0] == '0' && upper(1) == 'B' && base.size() > 2) return FitDigits(base.substr(2), IsBinaryDigitChar, 32);
    return FitDecimal(base);
}

}  // namespace

uint32_t ParseBinaryText(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        if (c == '1')
            value = (value << 1) | 1u;
        else if (c == '0' || c == ' ')
            value <<= 1;
        else {
            ReportError(1, "Not a Valid binary number");
            return 0;
        }
    }
    return value;
}

// A number as written: its digits for its base, then at most a fraction ("1.5", "2.") or a part
// or bit suffix ("$1234.HIGHBYTE", "5.0"). "12AB", "$G1", "$", "0X" and "3.0.0" are no numbers:
// a reader that stopped at the first character that did not belong would give what it had. Nor
// are digits beyond 32 bits, in any base.
bool WellFormedNumber(std::string_view text) {
    const size_t dot = text.find('.');
    // ".5" is a fraction without its whole part.
    if (dot == 0) return AllOf(text.substr(1), IsDecimalDigitChar);
    // A real number's whole part has no 32-bit limit: 5000000000.0 is a FLOAT constant (up to
    // 3.4E38). A part or bit suffix still needs a whole number in 32 bits.
    if (dot != std::string_view::npos && AllOf(text.substr(0, dot), IsDecimalDigitChar) &&
        AllOf(text.substr(dot + 1), IsDecimalDigitChar))
        return true;
    if (!WellFormedWholeNumber(text.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view rest = text.substr(dot + 1);
    if (rest.empty()) return true;
    if (IsIdentifierStart(rest[0])) return AllOf(rest, IsIdentifierChar);
    return AllOf(rest, IsDecimalDigitChar);
}

uint32_t ParseNumber(std::string_view text) {
    // Every integer the compiler reads from a line comes here, whatever statement or operand
    // read it: a text that is no whole number is refused here, once for all of them. A "-" in
    // front is the compiler's own text of a negative value (LastNumberText()); an empty text is
    // no number at all and gives 0, as it always did.
    // A floating constant handed to an integer reader ("100.5", "1E2": a comparison looking at
    // its whole part) is a number as well, read up to its point as it always was.
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    const size_t mark = DecimalExponentMark(digits);
    const bool floating = mark != std::string_view::npos ? IsCompleteExponent(digits, mark)
                                                          : digits.find('.') != std::string_view::npos &&
                                                                WellFormedNumber(digits);
    if (!text.empty() && !floating && !WellFormedWholeNumber(digits)) {
        ReportError(1, "Malformed number '" + std::string(text) + "'");
        LastNumberValue = 0;
        return 0;
    }
    // The whole text: it has been found well formed, and leading zeros may make it long (a copy of
    // its first 100 characters read 117 zeros and a 5 as 0).
    std::string copy(text);
    uint32_t value;
    if (!copy.empty() && copy[0] == '$') {
        value = ParseHex(std::string_view(copy).substr(1));
    } else if (!copy.empty() && copy[0] == '%') {
        copy[0] = ' ';
        value = ParseBinaryText(copy);
    } else if (copy.size() >= 2 && copy[0] == '0' && copy[1] == 'X') {
        value = ParseHex(std::string_view(copy).substr(2));
    } else if (copy.size() >= 2 && copy[0] == '0' && copy[1] == 'B') {
        copy[0] = ' ';
        copy[1] = ' ';
        value = ParseBinaryText(copy);
    } else {
        value = ParseDecimal(copy);
    }
    LastNumberValue = value;
    return value;
}

int32_t EncodeFloatConstant(std::string_view text) {
    double v = ReadFloat(text);
    double truncated = std::trunc(v);
    int32_t result;
    if (std::isnan(truncated))
        result = 0;
    else if (truncated >= 2147483647.0)
        result = 2147483647;
    else if (truncated <= -2147483648.0)
        result = INT32_MIN;
    else
        result = static_cast<int32_t>(truncated);

    float f = static_cast<float>(std::fabs(v));
    // Beyond the format the value saturates at its largest magnitude; below its smallest normal
    // value it is 0 (the library has no denormals).
    if (FloatConstantRange(text) > 0) f = std::numeric_limits<float>::max();
    if (f == 0.0f || std::isnan(f) || f < std::numeric_limits<float>::min()) {
        for (int i = 0; i < 4; ++i) FloatConstantBytes[i] = 0;
    } else {
        uint32_t p;
        std::memcpy(&p, &f, sizeof p);
        // Exponent and mantissa come from the same single-precision pattern: a value that
        // rounds up to the next power of two (0.99999999 -> 1.0) keeps a consistent encoding.
        FloatConstantBytes[3] = static_cast<int32_t>((p >> 23) & 0xFF);
        FloatConstantBytes[2] = (v < 0 ? 128 : 0) + static_cast<int32_t>((p >> 16) & 0x7F);
        FloatConstantBytes[1] = static_cast<int32_t>((p >> 8) & 0xFF);
        FloatConstantBytes[0] = static_cast<int32_t>(p & 0xFF);
    }
    for (int i = 0; i < 4; ++i) FloatConstantTexts[i] = Dec(FloatConstantBytes[i]);
    return result;
}

void WarnConstantOverflow(uint8_t type, uint32_t magnitude, bool negative) {
    const bool word = type == TypeCode::Word;
    // W holds one byte as a BYTE does (a control byte, a mode, an item sent from W).
    if (!word && type != TypeCode::Byte && type != TypeCode::Wreg) return;
    const uint32_t limit = negative ? (word ? 32768u : 128u) : (word ? 65535u : 255u);
    if (magnitude > limit) ReportWarning(1, std::string("Value will overflow a ") + (word ? "WORD" : "BYTE") + " size variable");
}

uint32_t FloatConstantImage(std::string_view text) {
    EncodeFloatConstant(text);
    uint32_t image = 0;
    for (int i = 3; i >= 0; --i) image = (image << 8) | static_cast<uint32_t>(FloatConstantBytes[i] & 0xFF);
    return image;
}

int FloatConstantRange(std::string_view text) {
    // A text whose value lies below even the double's range reads as 0, with ERANGE.
    const std::string copy(text);
    errno = 0;
    const double v = std::fabs(std::strtod(copy.c_str(), nullptr));
    if (v == 0.0 && errno == ERANGE) return -1;
    if (std::isnan(v) || v == 0.0) return 0;
    const float f = static_cast<float>(v);
    if (std::isinf(f)) return 1;
    return f < std::numeric_limits<float>::min() ? -1 : 0;
}

bool IsFractionalConstant(std::string_view text) {
    double v = ReadFloat(text);
    double whole;
    return std::modf(v, &whole) != 0.0;
}

size_t DecimalExponentMark(std::string_view t) {
    bool digit = false, point = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return (c == 'E' || c == 'e') && digit ? i : std::string_view::npos;
    }
    return std::string_view::npos;
}

bool IsCompleteExponent(std::string_view t, size_t mark) {
    size_t i = mark + 1;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

std::optional<int64_t> ConstantBitNumberText(std::string text) {
    const size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    text = text.substr(b, e - b + 1);
    char sign = 0;
    if (text[0] == '-' || text[0] == '~') {
        sign = text[0];
        const size_t digits = text.find_first_not_of(" \t", 1);
        text = digits == std::string::npos ? std::string() : text.substr(digits);
    }
    if (text.empty() || text[0] == '"') return std::nullopt;
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (IsIdentifierStart(text[0])) {
        std::string name = text;
        PrefixShortName(name);
        const SymbolRecord kept = CurrentSymbol;
        const bool constant = FindVariable(0, name) && CurrentSymbol.Type == TypeCode::IntConstant;
        const std::string value = CurrentSymbol.Value;
        CurrentSymbol = kept;
        if (!constant) return std::nullopt;
        text = value;
        if (!text.empty() && (text[0] == '-' || text[0] == '~')) return std::nullopt;
    } else if (!IsNumberStart(text[0])) {
        return std::nullopt;
    }
    const int64_t v = static_cast<int64_t>(ParseNumber(text));
    if (sign == '-') return -v;
    if (sign == '~') return ~v;
    return v;
}

bool BitNumberInRange(int64_t n, int32_t highest, const std::string& variable) {
    if (n >= 0 && n <= highest) return true;
    if (variable.empty())
        ReportErrorCode(72);
    else
        ReportError(1, "Bit number " + Dec(n) + " is beyond the variable '" + variable + "' (bits 0 to " +
                           Dec(static_cast<int64_t>(highest)) + ")");
    return false;
}

}  // namespace compiler
