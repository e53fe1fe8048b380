// What the dead-code passes know about a code-list line: its case folding, whether it is an
// instruction at all, whether it may skip the next one, which status bits it reads or sets, and
// which registers are more than plain RAM.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Optimiser.h"

namespace compiler {

void UpperCaseCodeInPlace(std::string& line) {
    // An include line's file name is no code: letter case counts on this file system.
    // The first word is measured and compared in place (every code line passes here, few are
    // includes): plain loops, no copy of the word.
    size_t wordStart = 0;
    while (wordStart < line.size() && (line[wordStart] == ' ' || line[wordStart] == '\t')) ++wordStart;
    size_t wordEnd = wordStart;
    while (wordEnd < line.size() && line[wordEnd] != ' ' && line[wordEnd] != '\t' && line[wordEnd] != '"' &&
           line[wordEnd] != '<')
        ++wordEnd;
    const size_t length = wordEnd - wordStart;
    if (length == 7 || length == 8) {
        const std::string_view include = length == 8 ? "#INCLUDE" : "INCLUDE";
        bool same = true;
        for (size_t k = 0; k < length && same; ++k) {
            char c = line[wordStart + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            same = c == include[k];
        }
        if (same) {
            for (size_t k = wordStart; k < wordEnd; ++k)
                if (line[k] >= 'a' && line[k] <= 'z') line[k] = static_cast<char>(line[k] - 'a' + 'A');
            return;
        }
    }
    char quote = 0;
    for (char& c : line) {
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == ';') {
            // A comment: quotes there are prose, so the rest is folded whole.
            for (char* p = &c + 1; p < line.data() + line.size(); ++p)
                if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
            break;
        }
    }
}

std::string UpperCaseCode(std::string_view line) {
    std::string out(line);
    UpperCaseCodeInPlace(out);
    return out;
}

namespace {

enum class Kind : uint8_t {
    Directive,   // no code: listing and message directives
    Skip,        // skips the next instruction on a condition of a register
    SkipOnFlag,  // SKPZ and its kin: a skip on a status bit
    SetsZN,      // changes Z and N (and maybe more)
    SetsZ,       // CLRF: Z only
    Neutral,     // leaves Z and N alone
    BitSetClear, // BSF/BCF: set Z or N only when aimed at them
    Transfer,    // goes elsewhere (or returns): what follows there is unknown
    Placement,   // data or a new origin: no skip, but what runs next is not what follows
};

const std::unordered_map<std::string_view, Kind>& MnemonicKinds() {
    static const std::unordered_map<std::string_view, Kind> kinds = [] {
        std::unordered_map<std::string_view, Kind> k;
        for (const char* w : {"LIST", "NOLIST", "ERRORLEVEL", "EXPAND", "NOEXPAND", "TITLE",
                              "SUBTITLE", "PAGE", "SPACE", "MESSG"})
            k[w] = Kind::Directive;
        for (const char* w : {"BTFSC", "BTFSS", "CPFSEQ", "CPFSGT", "CPFSLT", "DECFSZ", "INCFSZ",
                              "DCFSNZ", "INFSNZ", "TSTFSZ"})
            k[w] = Kind::Skip;
        for (const char* w : {"SKPZ", "SKPNZ", "SKPC", "SKPNC", "SKPDC", "SKPNDC"})
            k[w] = Kind::SkipOnFlag;
        for (const char* w : {"MOVF", "ANDLW", "IORLW", "XORLW", "ANDWF", "IORWF", "XORWF", "COMF",
                              "ADDLW", "SUBLW", "ADDWF", "ADDWFC", "SUBWF", "SUBWFB", "SUBFWB",
                              "INCF", "DECF", "NEGF", "RLCF", "RRCF", "RLNCF", "RRNCF"})
            k[w] = Kind::SetsZN;
        k["CLRF"] = Kind::SetsZ;
        for (const char* w : {"MOVWF", "MOVLW", "MOVFF", "MOVLB", "LFSR", "BTG", "SETF", "SWAPF",
                              "MULWF", "MULLW", "NOP", "CLRWDT", "DAW", "SLEEP", "PUSH", "POP",
                              "TBLRD*", "TBLRD*+", "TBLRD*-", "TBLRD+*", "TBLWT*", "TBLWT*+",
                              "TBLWT*-", "TBLWT+*"})
            k[w] = Kind::Neutral;
        for (const char* w : {"DB", "DW", "DATA", "DE", "ORG", "END"}) k[w] = Kind::Placement;
        k["BSF"] = Kind::BitSetClear;
        k["BCF"] = Kind::BitSetClear;
        for (const char* w : {"CALL", "RCALL", "GOTO", "BRA", "BZ", "BNZ", "BC", "BNC", "BN",
                              "BNN", "BOV", "BNOV", "RETURN", "RETFIE", "RETLW", "RESET"})
            k[w] = Kind::Transfer;
        return k;
    }();
    return kinds;
}

// The address the symbol table gives a name, or -1 when it has none.
int32_t TableAddress(std::string_view name) {
    int32_t index = SymbolTable.Find(std::string(name));
    return index < 0 ? -1 : static_cast<int32_t>(SymbolTable.Entries[static_cast<size_t>(index)].Address);
}

// A register written as a number (0xF81, H'F81', 3969), or -1.
int32_t NumericAddress(std::string_view t) {
    auto digits = [](std::string_view d, int base) -> int32_t {
        if (d.empty() || d.size() > 6) return -1;
        int32_t v = 0;
        for (char c : d) {
            int x = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (x >= base) return -1;
            v = v * base + x;
        }
        return v;
    };
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'X' || t[1] == 'x')) return digits(t.substr(2), 16);
    if (t.size() > 3 && t[0] == 'H' && t[1] == '\'' && t.back() == '\'')
        return digits(t.substr(2, t.size() - 3), 16);
    return digits(t, 10);
}

int32_t RegisterAddress(std::string_view name) {
    int32_t a = TableAddress(name);
    return a >= 0 ? a : NumericAddress(name);
}

constexpr int32_t kStatusAddress = 0xFD8;

}  // namespace

CodeLineClassifier::CodeLineClassifier() {
    // The names whose first entry (the one Find gives) stands at STATUS's address: few, so one
    // pass over the table here spares a hashed look-up of every operand of every line.
    const std::vector<SymbolEntry>& entries = SymbolTable.Entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Address == kStatusAddress && SymbolTable.Find(entries[i].Name) == static_cast<int32_t>(i))
            statusNames_.push_back(entries[i].Name);
}

// STATUS by name, by a name the symbol table gives its address, or by its address written as a
// number (a number only when the table has no entry of that spelling).
bool CodeLineClassifier::IsStatusName(std::string_view name) const {
    if (name == "STATUS") return true;
    for (const std::string& alias : statusNames_)
        if (alias == name) return true;
    return NumericAddress(name) == kStatusAddress && TableAddress(name) < 0;
}

namespace {

// Splits the code part of a line (before its comment) at blanks and commas; a quoted literal
// keeps its blanks and commas. The tokens are views of `line`, put into `tokens`.
void CodeTokens(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    size_t start = 0;
    char quote = 0;
    size_t i = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == 0 && c == ';') break;
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ' ' || c == '\t' || c == ',') {
            if (i > start) tokens.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    if (i > start) tokens.push_back(line.substr(start, i - start));
}

}  // namespace

CodeLineInfo ClassifyCodeLine(std::string_view upperLine) { return CodeLineClassifier()(upperLine); }

CodeLineInfo CodeLineClassifier::operator()(std::string_view line) const {
    CodeLineInfo info;
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    if (start == line.size() || line[start] == ';') return info;
    if (line.compare(start, 4, "NOP;") == 0) {
        // A branch, call or jump placeholder: control goes where the listing optimiser puts it.
        info.code = true;
        info.reads = kFlagsAll;
        return info;
    }
    // Reused from line to line: the passes classify every line of the program.
    static std::vector<std::string_view> tokens;
    CodeTokens(line, tokens);
    if (tokens.empty()) return info;
    if (tokens.size() >= 2 && (tokens[1] == "EQU" || tokens[1] == "=" || tokens[1] == "SET"))
        return info;  // an assembler symbol: source-line markers, bank notes
    const auto& kinds = MnemonicKinds();
    size_t first = 0;
    if (start == 0 && kinds.find(tokens[0]) == kinds.end()) {
        // A word in the first column that is no mnemonic is a label; an instruction may follow.
        if (tokens.size() == 1) return info;
        first = 1;
    }
    info.code = true;
    auto found = kinds.find(tokens[first]);
    if (found == kinds.end()) {
        // A macro or directive we do not know: it may read anything and may end in a skip.
        info.skip = true;
        info.reads = kFlagsAll;
        return info;
    }
    const Kind kind = found->second;
    // Whether an operand names STATUS: asked only of the kinds whose answer depends on it.
    auto onStatus = [&] {
        for (size_t t = first + 1; t < tokens.size(); ++t)
            if (IsStatusName(tokens[t])) return true;
        return false;
    };
    switch (kind) {
    case Kind::Directive:
        info.code = false;
        return info;
    case Kind::Skip:
        info.skip = true;
        break;
    case Kind::SkipOnFlag:
        info.skip = true;
        info.reads = kFlagsAll;
        return info;
    case Kind::SetsZN:
        info.writes = kFlagsAll;
        break;
    case Kind::SetsZ:
        info.writes = kFlagZ;
        break;
    case Kind::Neutral:
        break;
    case Kind::BitSetClear:
        if (first + 2 < tokens.size() && onStatus()) {
            const std::string_view bit = tokens[first + 2];
            if (bit == "Z" || bit == "2") info.writes = kFlagZ;
            if (bit == "N" || bit == "4") info.writes = kFlagN;
        }
        return info;
    case Kind::Transfer:
    case Kind::Placement:
        info.reads = kFlagsAll;
        return info;
    }
    if (onStatus()) {
        // Reads STATUS as a whole (or writes it as a register): treat every bit as used.
        info.reads = kFlagsAll;
        info.writes = 0;
    }
    return info;
}

bool IsVolatileRegister(const std::string& name) {
    static const std::unordered_set<std::string_view> kNames = {
        "INDF0",  "INDF1",  "INDF2",    "POSTINC0", "POSTINC1", "POSTINC2", "POSTDEC0",
        "POSTDEC1", "POSTDEC2", "PREINC0", "PREINC1", "PREINC2", "PLUSW0", "PLUSW1",
        "PLUSW2", "PORTA",  "PORTB",    "PORTC",    "PORTD",    "PORTE",    "TXREG",
        "TXREG1", "RCREG",  "RCREG1",   "SSPBUF",   "TMR0L",    "TMR0H",    "TMR1L",
        "TMR1H",  "TMR3L",  "TMR3H",    "PCL",      "TOSL",     "TOSH",     "TOSU",
        "EECON2"};
    // The same registers by address (PIC18F25K20): ports, the three indirect groups, serial and
    // MSSP buffers, the 16-bit timers' latched bytes, PCL and the top of stack, EECON2.
    static const std::unordered_set<int32_t> kAddresses = {
        0xF80, 0xF81, 0xF82, 0xF83, 0xF84, 0xFDB, 0xFDC, 0xFDD, 0xFDE, 0xFDF, 0xFE3, 0xFE4,
        0xFE5, 0xFE6, 0xFE7, 0xFEB, 0xFEC, 0xFED, 0xFEE, 0xFEF, 0xFAD, 0xFAE, 0xFC9, 0xFD6,
        0xFD7, 0xFCE, 0xFCF, 0xFB2, 0xFB3, 0xFF9, 0xFFD, 0xFFE, 0xFFF, 0xFA7};
    if (kNames.count(name) != 0) return true;
    int32_t a = RegisterAddress(name);
    return a >= 0 && kAddresses.count(a) != 0;
}

}  // namespace compiler
