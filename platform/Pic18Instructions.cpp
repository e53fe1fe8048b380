#include "platform/Pic18Instructions.h"

#include <algorithm>
#include <cstdint>

#include "platform/AnsiText.h"

namespace platform {

const std::vector<std::string>& Pic18InstructionNames() {
    static const std::vector<std::string> names = {
        "ADDWF", "ADDWFC", "ANDWF", "CLRF",   "COMF",   "CPFSEQ", "CPFSGT", "CPFSLT", "DECF",  "DECFSZ",
        "DCFSNZ", "INCF",  "INCFSZ", "INFSNZ", "IORWF",  "MOVF",   "MOVFF",  "MOVWF",  "MULWF", "NEGF",
        "RLCF",  "RLNCF",  "RRCF",  "RRNCF",  "SETF",   "SUBFWB", "SUBWF",  "SUBWFB", "SWAPF", "TSTFSZ",
        "XORWF", "BCF",    "BSF",   "BTFSC",  "BTFSS",  "BTG",    "BC",     "BN",     "BNC",   "BNN",
        "BNOV",  "BNZ",    "BOV",   "BRA",    "BZ",     "CALL",   "CLRWDT", "DAW",    "GOTO",  "NOP",
        "POP",   "PUSH",   "RCALL", "RESET",  "RETFIE", "RETURN", "SLEEP",  "ADDLW",  "ANDLW", "IORLW",
        "LFSR",  "MOVLB",  "MOVLW", "MULLW",  "RETLW",  "SUBLW",  "XORLW",  "TBLRD",  "TBLWT"};
    return names;
}

namespace {

// A word of at most seven bytes as one number: its bytes in order under its length, so two words
// give the same number only when they are the same word. Longer words give 0 (no mnemonic is).
constexpr size_t kLongestPacked = 7;
uint64_t PackedWord(std::string_view word) {
    if (word.empty() || word.size() > kLongestPacked) return 0;
    uint64_t v = word.size();
    for (char c : word) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

// The mnemonics as packed words, sorted: every line of a listing asks, so the look-up is a
// binary search over numbers instead of hashing the word.
const std::vector<uint64_t>& InstructionSet() {
    static const std::vector<uint64_t> set = [] {
        std::vector<uint64_t> s;
        for (const std::string& name : Pic18InstructionNames()) s.push_back(PackedWord(name));
        // Written as one word with the pointer's mode; the bare TBLRD and TBLWT are the mode "*".
        for (std::string_view mode : {"TBLRD*", "TBLRD*+", "TBLRD*-", "TBLRD+*", "TBLWT*", "TBLWT*+", "TBLWT*-",
                                      "TBLWT+*"})
            s.push_back(PackedWord(mode));
        std::sort(s.begin(), s.end());
        return s;
    }();
    return set;
}

// A word upper-cased; plain ASCII (nearly every word) without the full upper-casing's passes.
std::string UpperWord(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (static_cast<unsigned char>(c) >= 0x80) return AnsiUpperCase(word);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return upper;
}

}  // namespace

bool IsPic18Instruction(std::string_view upperWord) {
    const uint64_t packed = PackedWord(upperWord);
    if (packed == 0) return false;
    const std::vector<uint64_t>& set = InstructionSet();
    return std::binary_search(set.begin(), set.end(), packed);
}

bool OccupiesProgramMemory(std::string_view upperWord) {
    return IsPic18Instruction(upperWord) || upperWord == "DB" || upperWord == "DW" || upperWord == "DATA" ||
           upperWord == "DE" || upperWord == "FILL" || upperWord == "ORG";
}

namespace {

// The first words of a line's code, at most `wanted` (one or two): blanks part them, and the
// comment's semicolon ends the code (the line is not searched for it beyond them). Gives how
// many were found.
size_t FirstWords(std::string_view sourceLine, std::string_view (&words)[2], size_t wanted) {
    size_t count = 0, i = 0;
    const size_t size = sourceLine.size();
    while (i < size && count < wanted) {
        while (i < size && (sourceLine[i] == ' ' || sourceLine[i] == '\t')) ++i;
        size_t start = i;
        while (i < size && sourceLine[i] != ' ' && sourceLine[i] != '\t' && sourceLine[i] != ';') ++i;
        if (i > start) words[count++] = sourceLine.substr(start, i - start);
        if (i < size && sourceLine[i] == ';') break;
    }
    return count;
}

bool StartsInLabelColumn(std::string_view sourceLine) {
    return !sourceLine.empty() && sourceLine[0] != ' ' && sourceLine[0] != '\t';
}

// A word of at most ShortWord's length with its ASCII letters upper-cased; empty when longer.
ShortWord Folded(std::string_view word) {
    ShortWord out;
    if (word.size() > sizeof out.text) return out;
    for (char c : word) out.text[out.size++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return out;
}

}  // namespace

std::string InstructionWord(std::string_view sourceLine) {
    // Only the first two words can be the instruction (a label may stand before it); without a
    // label, the first word is.
    const bool labelColumn = StartsInLabelColumn(sourceLine);
    std::string_view words[2];
    const size_t count = FirstWords(sourceLine, words, labelColumn ? 2 : 1);
    if (count == 0) return {};
    std::string first = UpperWord(words[0]);
    if (!labelColumn) return first;
    if (!first.empty() && first.back() == ':') first.pop_back();
    if (OccupiesProgramMemory(first)) return first;  // a mnemonic written in column 1
    return count > 1 ? UpperWord(words[1]) : std::string();
}

ShortWord ShortInstructionWord(std::string_view sourceLine) {
    const bool labelColumn = StartsInLabelColumn(sourceLine);
    std::string_view words[2];
    const size_t count = FirstWords(sourceLine, words, labelColumn ? 2 : 1);
    if (count == 0) return {};
    if (!labelColumn) return Folded(words[0]);
    std::string_view first = words[0];
    if (first.back() == ':') first.remove_suffix(1);
    // Upper-casing never turns a byte above 0x7F into ASCII, so an ASCII fold tells the mnemonics
    // and directives as the full upper-casing does.
    const ShortWord label = Folded(first);
    if (label.size > 0 && OccupiesProgramMemory(label.View())) return label;  // a mnemonic in column 1
    return count > 1 ? Folded(words[1]) : ShortWord{};
}

bool InstructionWordIs(std::string_view sourceLine, std::string_view upperWord) {
    // The same words as InstructionWord finds. Upper-casing never turns a byte above 0x7F into
    // ASCII, so a word is the ASCII `upperWord` exactly when it matches it letter for letter in
    // either case.
    auto is = [upperWord](std::string_view word) {
        if (word.size() != upperWord.size()) return false;
        for (size_t k = 0; k < word.size(); ++k) {
            char c = word[k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (c != upperWord[k]) return false;
        }
        return true;
    };
    std::string_view words[2];
    const size_t count = FirstWords(sourceLine, words, 2);
    if (count == 0) return false;
    bool labelColumn = !sourceLine.empty() && sourceLine[0] != ' ' && sourceLine[0] != '\t';
    if (!labelColumn) return is(words[0]);
    std::string_view first = words[0];
    if (first.back() == ':') first.remove_suffix(1);
    // A first word that is an instruction or data directive is the line's instruction word.
    if (is(first) && OccupiesProgramMemory(upperWord)) return true;
    if (count < 2 || !is(words[1])) return false;
    return !OccupiesProgramMemory(UpperWord(first));
}

}  // namespace platform
