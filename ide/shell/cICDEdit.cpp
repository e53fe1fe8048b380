/*
 * Turns a value of the debugged program into display texts, and an edited text back into bytes and
 * the address to write them to. ParseEditValue expects text that IsValidNumber accepts. For a bit
 * it merges the edit into a byte held by the model, found through EditWriteAddress, so both need
 * the same target.
 */
#include "ide/shell/cICDEdit.h"

#include <cctype>
#include <cstdio>

namespace ide {

namespace {
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
}  // namespace

// Widths pad but never cut: a Byte of 5 gives "05" and "00000101", while 300 gives "12C".
TICDValueTexts ValueTexts(int value, std::uint8_t sizeCode) {
    TICDValueTexts t;
    t.Dec = std::to_string(value);
    const int hexDigits = sizeCode == TICDVariable::Word ? 4 : sizeCode == TICDVariable::Bit ? 1 : 2;
    const int binDigits = sizeCode == TICDVariable::Word ? 16 : sizeCode == TICDVariable::Bit ? 1 : 8;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", hexDigits, static_cast<unsigned>(value));
    t.Hex = buffer;
    std::string bin;
    for (unsigned v = static_cast<unsigned>(value); v; v >>= 1) bin.insert(bin.begin(), static_cast<char>('0' + (v & 1)));
    // Zero yields no digits in the loop, so the padding supplies them all.
    if (static_cast<int>(bin.size()) < binDigits) bin.insert(0, static_cast<std::size_t>(binDigits) - bin.size(), '0');
    t.Bin = bin;
    t.Ascii = std::string(1, static_cast<char>(value & 0xFF));
    return t;
}

// Signs and a bare prefix are refused, but range is not checked: 70000 passes, and ParseEditValue
// reduces it to 4464.
bool IsValidNumber(const std::string& raw) {
    const std::string text = Trim(raw);
    if (text.empty()) return false;
    std::size_t i = 0;
    int base = 10;
    if (text[0] == '$') base = 16, i = 1;
    else if (text[0] == '%') base = 2, i = 1;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                        : base == 2 ? (c == '0' || c == '1')
                                    : std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok) return false;
    }
    return true;
}

std::string ParseEditValue(const std::string& raw, const TICDEditTarget& target, const TICDModel& model) {
    const std::string text = Trim(raw);
    unsigned value = 0;
    std::size_t i = 0;
    unsigned base = 10;
    if (!text.empty() && text[0] == '$') base = 16, i = 1;
    else if (!text.empty() && text[0] == '%') base = 2, i = 1;
    for (; i < text.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const unsigned digit = (c >= 'a') ? static_cast<unsigned>(c - 'a' + 10) : static_cast<unsigned>(c - '0');
        // The mask stops long input from overflowing and leaves the low 16 bits exact.
        value = (value * base + digit) & 0xFFFFFFu;
    }
    value &= 0xFFFF;
    if (target.SizeCode == TICDVariable::Bit) {
        // A bit is written as part of its whole byte, so the other seven come from the model:
        // setting bit 3 of 0xA0 gives 0xA8.
        std::uint8_t byte = target.ViewKind == 3 ? model.EEPROMByte(EditWriteAddress(target))
                                                 : model.RAMByte(EditWriteAddress(target));
        const int bit = target.BitNumber < 0 ? 0 : target.BitNumber & 7;
        if (!text.empty() && text.back() == '1') byte = static_cast<std::uint8_t>(byte | (1u << bit));
        else byte = static_cast<std::uint8_t>(byte & ~(1u << bit));
        return std::string(1, static_cast<char>(byte));
    }
    if (target.SizeCode == TICDVariable::Word)
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    return std::string(1, static_cast<char>(value & 0xFF));
}

// Outside view kind 3, ElementOffset counts bits for a Bit and bytes otherwise, so bit offset 10
// is in the byte at Address + 1.
int EditWriteAddress(const TICDEditTarget& target) {
    if (target.ViewKind == 3) return target.Address;
    if (target.SizeCode == TICDVariable::Bit) return target.Address + target.ElementOffset / 8;
    return target.Address + target.ElementOffset;
}

std::string StringDataBytes(const std::string& text, const std::string& terminator) { return text + terminator; }

// Stays put when the next start would reach the end: with size 256, 240 plus 10 moves to 250, but
// 250 plus 6 stays at 250.
int NextStringTarget(int address, int length, int eepromSize) {
    return address + length < eepromSize ? address + length : address;
}

}  // namespace ide
