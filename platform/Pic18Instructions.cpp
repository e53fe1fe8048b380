#include "platform/Pic18Instructions.h"

#include <unordered_set>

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

const std::unordered_set<std::string_view>& InstructionSet() {
    static const std::unordered_set<std::string_view> set = [] {
        std::unordered_set<std::string_view> s(Pic18InstructionNames().begin(), Pic18InstructionNames().end());
        // Written as one word with the pointer's mode; the bare TBLRD and TBLWT are the mode "*".
        for (std::string_view mode : {"TBLRD*", "TBLRD*+", "TBLRD*-", "TBLRD+*", "TBLWT*", "TBLWT*+", "TBLWT*-",
                                      "TBLWT+*"})
            s.insert(mode);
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

bool IsPic18Instruction(std::string_view upperWord) { return InstructionSet().count(upperWord) > 0; }

bool OccupiesProgramMemory(std::string_view upperWord) {
    return IsPic18Instruction(upperWord) || upperWord == "DB" || upperWord == "DW" || upperWord == "DATA" ||
           upperWord == "DE" || upperWord == "FILL" || upperWord == "ORG";
}

std::string InstructionWord(std::string_view sourceLine) {
    std::string_view code = sourceLine.substr(0, sourceLine.find(';'));
    // Only the first two words can be the instruction (a label may stand before it).
    std::string_view words[2];
    size_t count = 0, i = 0;
    while (i < code.size() && count < 2) {
        while (i < code.size() && (code[i] == ' ' || code[i] == '\t')) ++i;
        size_t start = i;
        while (i < code.size() && code[i] != ' ' && code[i] != '\t') ++i;
        if (i > start) words[count++] = code.substr(start, i - start);
    }
    if (count == 0) return {};
    bool labelColumn = !sourceLine.empty() && sourceLine[0] != ' ' && sourceLine[0] != '\t';
    std::string first = UpperWord(words[0]);
    if (!labelColumn) return first;
    if (!first.empty() && first.back() == ':') first.pop_back();
    if (OccupiesProgramMemory(first)) return first;  // a mnemonic written in column 1
    return count > 1 ? UpperWord(words[1]) : std::string();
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
    // Only the first two words are read: the comment's semicolon ends the code, but the line is
    // not searched for it beyond them.
    std::string_view words[2];
    size_t count = 0, i = 0;
    const size_t size = sourceLine.size();
    while (i < size && count < 2) {
        while (i < size && (sourceLine[i] == ' ' || sourceLine[i] == '\t')) ++i;
        size_t start = i;
        while (i < size && sourceLine[i] != ' ' && sourceLine[i] != '\t' && sourceLine[i] != ';') ++i;
        if (i > start) words[count++] = sourceLine.substr(start, i - start);
        if (i < size && sourceLine[i] == ';') break;
    }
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
