// The verifier of the generated code (see CodeVerifier.h).
#include "tests/e2e/CodeVerifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "compiler/library/Library_18_effects.h"
#include "platform/tools/MkCoff.h"

namespace e2e {

namespace {

namespace L = compiler::Leaves;

// Special function registers the rules look at.
constexpr uint32_t kBsr = 0xFE0, kWreg = 0xFE8, kPcl = 0xFF9, kStkptr = 0xFFC, kIntcon = 0xFF2, kStatus = 0xFD8;
constexpr uint32_t kTosl = 0xFFD, kTosh = 0xFFE, kTosu = 0xFFF;
constexpr uint32_t kRcon = 0xFD0;
constexpr uint32_t kTblptrL = 0xFF6, kTblptrH = 0xFF7, kTblptrU = 0xFF8;
constexpr uint32_t kProdL = 0xFF3, kProdH = 0xFF4, kTablat = 0xFF5;
constexpr uint32_t kEecon1 = 0xFA6, kEedata = 0xFA8, kEeadr = 0xFA9;
// FSR0..2: the low byte of the pointer, its high byte, and the five indirect operands (INDF,
// POSTINC, POSTDEC, PREINC, PLUSW from the top down).
constexpr uint32_t kFsrLow[3] = {0xFE9, 0xFE1, 0xFD9};
constexpr uint32_t kIndf[3] = {0xFEF, 0xFE7, 0xFDF};

// The RAM bytes whose constant values are followed (the access bank's RAM: the library's selector
// and working bytes): a routine's test of such a byte with a value the caller put there takes one
// branch only.
constexpr uint32_t kTracked = 0x60;

// A pointer's reach (State::reachLo/Hi): the top of the 12-bit data address space, and the widest
// interval followed; a wider one is taken as unknown, so a loop that steps a pointer on without a
// bound reaches its fixed point after at most that many rounds.
constexpr uint16_t kReachTop = 0xFFF;
constexpr int kReachWidest = 0x100;
// The registers whose write may let an interrupt come or send it elsewhere: INTCON3, INTCON2,
// INTCON (GIE/GIEH, PEIE/GIEL), RCON (IPEN), PIE1, IPR1, PIE2, IPR2.
constexpr uint32_t kInterruptControl[] = {0xFF0, 0xFF1, 0xFF2, 0xFD0, 0xF9D, 0xF9F, 0xFA0, 0xFA2};

// The pointers of the pointer rule: FSR0, FSR1, FSR2, TBLPTR.
constexpr int kPointers = 4, kTbl = 3;
const char* const kPointerName[kPointers] = {"FSR0", "FSR1", "FSR2", "TBLPTR"};
constexpr uint32_t kPointerBit[kPointers] = {L::Fsr0, L::Fsr1, L::Fsr2, L::Tblptr};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The pointer (0-2) whose indirect operand `address` is, or -1; `moves` says whether the
// operand moves it (POSTINC, POSTDEC, PREINC).
int IndirectPointer(uint32_t address, bool* moves = nullptr) {
    for (int n = 0; n < 3; ++n)
        if (address <= kIndf[n] && address + 4 >= kIndf[n]) {
            if (moves) *moves = address != kIndf[n] && address != kIndf[n] - 4;
            return n;
        }
    return -1;
}

// The pointer (0-3) a register is part of (FSRnL/H, TBLPTRL/H/U), or -1.
int PointerRegister(uint32_t address) {
    for (int n = 0; n < 3; ++n)
        if (address == kFsrLow[n] || address == kFsrLow[n] + 1) return n;
    if (address >= kTblptrL && address <= kTblptrU) return kTbl;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The instructions
// ---------------------------------------------------------------------------------------------
enum class Op : uint8_t {
    Other,     // no control flow, no register of interest beyond its file operand
    File,      // a file-register instruction (f, a, d)
    Movlb, Movlw, Literal, Retlw, Bra, Bcc, Goto, Call, Rcall, Return, Retfie, Lfsr, Movff,
    Tblrd, Tblwt, Mul, Reset, StackOp, Data
};

struct Insn {
    Op op = Op::Other;
    uint32_t size = 2;       // bytes
    std::string name;        // the mnemonic, upper case, for messages
    uint32_t f = 0;          // File: the 8-bit operand; Movff: source
    uint32_t g = 0;          // Movff: destination
    bool banked = false;     // File: access bit set
    bool toFile = false;     // File: the result goes to f (d = 1 or an instruction that writes f)
    bool writesW = false;
    bool readsOnly = false;  // File: reads f and does not write it (MOVF f,W, TSTFSZ, CPFSxx ...)
    bool skip = false;       // skips the next instruction on a condition
    bool conditional = false;
    bool advance = false;    // Tblrd/Tblwt: moves TBLPTR
    int k = 0;               // literal, bank, pointer number
    uint32_t target = 0;     // Bra, Bcc, Goto, Call, Rcall
};

// The effective address of a file operand through the access bank (a = 0).
uint32_t AccessAddress(uint32_t f) { return f < 0x60 ? f : 0xF00 | f; }

Insn Decode(uint32_t address, uint16_t w, uint16_t w2) {
    Insn i;
    const uint32_t hi = w >> 8;
    auto file = [&](const char* name, bool hasDestination, bool writes, bool readsW = false) {
        i.op = Op::File;
        i.name = name;
        i.f = w & 0xFF;
        i.banked = (w & 0x100) != 0;
        const bool d = (w & 0x200) != 0;
        if (hasDestination) {
            i.toFile = d && writes;
            i.writesW = !d && writes;
            i.readsOnly = !d || !writes;
        } else {
            i.toFile = writes;
            i.readsOnly = !writes;
        }
        (void)readsW;
    };
    auto rel = [&](int bits) {
        int32_t n = w & ((1 << bits) - 1);
        if (n & (1 << (bits - 1))) n -= 1 << bits;
        return static_cast<uint32_t>(static_cast<int32_t>(address) + 2 + 2 * n);
    };
    if (w == 0x0000) { i.name = "NOP"; return i; }
    if (w == 0x0003 || w == 0x0004 || w == 0x0007) { i.name = w == 3 ? "SLEEP" : w == 4 ? "CLRWDT" : "DAW"; return i; }
    if (w == 0x0005 || w == 0x0006) { i.op = Op::StackOp; i.name = w == 5 ? "PUSH" : "POP"; return i; }
    if (w >= 0x0008 && w <= 0x000B) { i.op = Op::Tblrd; i.name = "TBLRD"; i.advance = w != 8; return i; }
    if (w >= 0x000C && w <= 0x000F) { i.op = Op::Tblwt; i.name = "TBLWT"; i.advance = w != 0xC; return i; }
    if (w == 0x0010 || w == 0x0011) { i.op = Op::Retfie; i.name = "RETFIE"; i.k = w & 1; return i; }
    if (w == 0x0012 || w == 0x0013) { i.op = Op::Return; i.name = "RETURN"; i.k = w & 1; return i; }
    if (w == 0x00FF) { i.op = Op::Reset; i.name = "RESET"; return i; }
    if ((w & 0xFFF0) == 0x0100) { i.op = Op::Movlb; i.name = "MOVLB"; i.k = w & 0xF; return i; }
    switch (hi) {
        case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0D: case 0x0F:
            i.op = hi == 0x0D ? Op::Mul : Op::Literal;
            i.name = hi == 0x08 ? "SUBLW" : hi == 0x09 ? "IORLW" : hi == 0x0A ? "XORLW" : hi == 0x0B ? "ANDLW"
                                                           : hi == 0x0D ? "MULLW" : "ADDLW";
            i.writesW = hi != 0x0D;
            i.k = w & 0xFF;
            return i;
        case 0x0C: i.op = Op::Retlw; i.name = "RETLW"; i.k = w & 0xFF; return i;
        case 0x0E: i.op = Op::Movlw; i.name = "MOVLW"; i.writesW = true; i.k = w & 0xFF; return i;
        default: break;
    }
    const uint32_t top6 = w >> 10;
    switch (top6) {
        case 0x01: file("DECF", true, true); return i;
        case 0x04: file("IORWF", true, true); return i;
        case 0x05: file("ANDWF", true, true); return i;
        case 0x06: file("XORWF", true, true); return i;
        case 0x07: file("COMF", true, true); return i;
        case 0x08: file("ADDWFC", true, true); return i;
        case 0x09: file("ADDWF", true, true); return i;
        case 0x0A: file("INCF", true, true); return i;
        case 0x0B: file("DECFSZ", true, true); i.skip = true; return i;
        case 0x0C: file("RRCF", true, true); return i;
        case 0x0D: file("RLCF", true, true); return i;
        case 0x0E: file("SWAPF", true, true); return i;
        case 0x0F: file("INCFSZ", true, true); i.skip = true; return i;
        case 0x10: file("RRNCF", true, true); return i;
        case 0x11: file("RLNCF", true, true); return i;
        case 0x12: file("INFSNZ", true, true); i.skip = true; return i;
        case 0x13: file("DCFSNZ", true, true); i.skip = true; return i;
        case 0x14: file("MOVF", true, true); i.toFile = false; i.readsOnly = true; i.writesW = (w & 0x200) == 0; return i;
        case 0x15: file("SUBFWB", true, true); return i;
        case 0x16: file("SUBWFB", true, true); return i;
        case 0x17: file("SUBWF", true, true); return i;
        default: break;
    }
    if ((w & 0xFE00) == 0x0200) { file("MULWF", false, false); i.op = Op::File; i.k = 1; return i; }
    const uint32_t top7 = w >> 9;
    switch (top7) {
        case 0x30: file("CPFSLT", false, false); i.skip = true; return i;
        case 0x31: file("CPFSEQ", false, false); i.skip = true; return i;
        case 0x32: file("CPFSGT", false, false); i.skip = true; return i;
        case 0x33: file("TSTFSZ", false, false); i.skip = true; return i;
        case 0x34: file("SETF", false, true); return i;
        case 0x35: file("CLRF", false, true); return i;
        case 0x36: file("NEGF", false, true); return i;
        case 0x37: file("MOVWF", false, true); return i;
        default: break;
    }
    const uint32_t top4 = w >> 12;
    switch (top4) {
        case 0x7: file("BTG", false, true); i.k = (w >> 9) & 7; return i;
        case 0x8: file("BSF", false, true); i.k = (w >> 9) & 7; return i;
        case 0x9: file("BCF", false, true); i.k = (w >> 9) & 7; return i;
        case 0xA: file("BTFSS", false, false); i.k = (w >> 9) & 7; i.skip = true; return i;
        case 0xB: file("BTFSC", false, false); i.k = (w >> 9) & 7; i.skip = true; return i;
        case 0xC:
            i.op = Op::Movff;
            i.name = "MOVFF";
            i.size = 4;
            i.f = w & 0xFFF;
            i.g = w2 & 0xFFF;
            i.writesW = i.g == kWreg;
            return i;
        case 0xD:
            i.op = (w & 0x800) ? Op::Rcall : Op::Bra;
            i.name = (w & 0x800) ? "RCALL" : "BRA";
            i.target = rel(11);
            return i;
        default: break;
    }
    if ((w & 0xF800) == 0xE000) {
        static const char* const kNames[] = {"BZ", "BNZ", "BC", "BNC", "BOV", "BNOV", "BN", "BNN"};
        i.op = Op::Bcc;
        i.name = kNames[(w >> 8) & 7];
        i.conditional = true;
        i.target = rel(8);
        return i;
    }
    if ((w & 0xFFC0) == 0xEE00 && (w2 & 0xFF00) == 0xF000) {
        i.op = Op::Lfsr;
        i.name = "LFSR";
        i.size = 4;
        i.k = (w >> 4) & 3;
        return i;
    }
    if ((w & 0xFE00) == 0xEC00 && (w2 & 0xF000) == 0xF000) {
        i.op = Op::Call;
        i.name = "CALL";
        i.size = 4;
        i.k = (w >> 8) & 1;
        i.target = ((w & 0xFF) | ((w2 & 0xFFF) << 8)) * 2;
        return i;
    }
    if ((w & 0xFF00) == 0xEF00 && (w2 & 0xF000) == 0xF000) {
        i.op = Op::Goto;
        i.name = "GOTO";
        i.size = 4;
        i.target = ((w & 0xFF) | ((w2 & 0xFFF) << 8)) * 2;
        return i;
    }
    i.op = Op::Data;
    i.name = "?";
    return i;
}

// ---------------------------------------------------------------------------------------------
// The program: its words, its listing lines and its symbols
// ---------------------------------------------------------------------------------------------
struct SourceLine {
    int line = 0;       // the .asm line
    std::string text;   // as written
};

std::string FirstOperand(const std::string& text);
constexpr int64_t kUnknownValue = INT64_MIN;
std::optional<int64_t> Evaluate(const std::string& text, const std::unordered_map<std::string, int64_t>& symbols,
                                const std::unordered_map<std::string, int64_t>* local);

struct Program {
    std::map<uint32_t, uint8_t> image;
    std::unordered_map<uint32_t, SourceLine> source;  // address -> its first listing line with code
    std::unordered_map<std::string, int64_t> symbols;  // upper case
    std::multimap<uint32_t, std::string> labels;      // code address -> label (as listed)
    std::unordered_map<uint32_t, Insn> decoded;
    std::set<uint32_t> data;  // addresses of data lines (DB, DW, DATA ...): never run
    std::set<uint32_t> orgs;  // addresses an ORG directive places code at
    // The compiler's own RAM bytes (its library registers and work registers): the first
    // `systemBytes` addresses, as the program's header counts them. An interrupt handler gives
    // them back; the program's variables are its own to share with the handler.
    uint32_t systemBytes = 0;
    std::map<uint32_t, std::string> variables;  // RAM address -> the name declared there
    // The values that assembler variables (VARIABLE, SET: given anew before each use, as a value
    // macro's RETURN_VAR is) had where an instruction names them; the symbol table keeps only
    // their last.
    std::unordered_map<uint32_t, std::unordered_map<std::string, int64_t>> localValues;
    // The value of an instruction's first operand at `a`.
    std::optional<int64_t> OperandValue(uint32_t a) const {
        auto it = source.find(a);
        if (it == source.end()) return std::nullopt;
        auto l = localValues.find(a);
        return Evaluate(FirstOperand(it->second.text), symbols, l == localValues.end() ? nullptr : &l->second);
    }

    bool Has(uint32_t a) const { return image.count(a) && image.count(a + 1); }
    uint16_t Word(uint32_t a) const {
        auto lo = image.find(a), hi = image.find(a + 1);
        return static_cast<uint16_t>((lo == image.end() ? 0xFF : lo->second) |
                                     ((hi == image.end() ? 0xFF : hi->second) << 8));
    }
    const Insn& At(uint32_t a) {
        auto it = decoded.find(a);
        if (it != decoded.end()) return it->second;
        Insn i = Has(a) && !data.count(a) ? Decode(a, Word(a), Word(a + 2)) : Insn{Op::Data, 2, "?"};
        return decoded.emplace(a, std::move(i)).first->second;
    }
    int Line(uint32_t a) const {
        auto it = source.find(a);
        return it == source.end() ? 0 : it->second.line;
    }
    std::string Text(uint32_t a) const {
        auto it = source.find(a);
        if (it == source.end()) return "";
        std::string t = it->second.text.substr(0, it->second.text.find(';'));
        std::string out;
        for (char c : Trim(t)) out += c == '\t' ? ' ' : c;
        return out;
    }
    // "line 812 (MOVWF GOT)".
    std::string Where(uint32_t a) const {
        const int line = Line(a);
        const std::string t = Text(a);
        std::ostringstream s;
        if (line > 0) s << "line " << line;
        else s << "address 0x" << std::hex << a;
        if (!t.empty()) s << " (" << t << ")";
        return s.str();
    }
    std::string Label(uint32_t a) const {
        auto it = labels.find(a);
        return it == labels.end() ? "" : it->second;
    }
    std::string Named(uint32_t a) const {
        const std::string l = Label(a);
        return l.empty() ? Where(a) : l + " (line " + std::to_string(Line(a)) + ")";
    }
};

// The first operand of an instruction's text, its mnemonic and label left out ("" when none).
std::string FirstOperand(const std::string& text) {
    std::string t = text.substr(0, text.find(';'));
    // A label in the first column.
    size_t i = 0;
    if (!t.empty() && t[0] != ' ' && t[0] != '\t') {
        while (i < t.size() && t[i] != ' ' && t[i] != '\t') ++i;
    }
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    while (i < t.size() && t[i] != ' ' && t[i] != '\t') ++i;  // the mnemonic
    const std::string rest = Trim(t.substr(i));
    return Trim(rest.substr(0, rest.find(',')));
}

bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '?' || c == '.';
}

// The value of a simple assembler expression (names, numbers, + and -); nullopt when any part of
// it is not known.
std::optional<int64_t> Evaluate(const std::string& text, const std::unordered_map<std::string, int64_t>& symbols,
                                const std::unordered_map<std::string, int64_t>* local = nullptr) {
    int64_t total = 0;
    int sign = 1;
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '(' || c == ')') { ++i; continue; }
        if (c == '+') { sign = 1; ++i; continue; }
        if (c == '-') { sign = -1; ++i; continue; }
        size_t j = i;
        while (j < text.size() && (NameChar(text[j]) || text[j] == '\'')) ++j;
        if (j == i) return std::nullopt;
        const std::string word = text.substr(i, j - i);
        std::optional<int64_t> v;
        const std::string u = Upper(word);
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            try {
                size_t used = 0;
                if (u.size() > 2 && u[0] == '0' && u[1] == 'X') v = std::stoll(u.substr(2), &used, 16), used += 2;
                else if (u.back() == 'H' && u.find_first_not_of("0123456789ABCDEF", 0) == u.size() - 1)
                    v = std::stoll(u.substr(0, u.size() - 1), &used, 16), used += 1;
                else v = std::stoll(u, &used, 10);
                if (used != u.size()) return std::nullopt;
            } catch (...) {
                return std::nullopt;
            }
        } else if (u.size() > 3 && (u[0] == 'H' || u[0] == 'D' || u[0] == 'B') && u[1] == '\'' && u.back() == '\'') {
            try {
                v = std::stoll(u.substr(2, u.size() - 3), nullptr, u[0] == 'H' ? 16 : u[0] == 'D' ? 10 : 2);
            } catch (...) {
                return std::nullopt;
            }
        } else if (u[0] == '$' ) {
            return std::nullopt;
        } else if (auto l = local ? local->find(u) : symbols.end(); local && l != local->end()) {
            if (l->second == kUnknownValue) return std::nullopt;
            v = l->second;
        } else {
            auto it = symbols.find(u);
            if (it == symbols.end()) return std::nullopt;
            v = it->second;
        }
        total += sign * *v;
        sign = 1;
        any = true;
        i = j;
    }
    if (!any) return std::nullopt;
    return total;
}

// The first name of a literal's text that is a symbol of the program: the table a
// "MOVLW HIGH (STR@LB1)" loads a byte of. "" for a number.
std::string LiteralSymbol(const std::string& operand, const std::unordered_map<std::string, int64_t>& symbols) {
    size_t i = 0;
    while (i < operand.size()) {
        if (!NameChar(operand[i]) || std::isdigit(static_cast<unsigned char>(operand[i]))) {
            // Skip numbers whole.
            if (std::isdigit(static_cast<unsigned char>(operand[i])))
                while (i < operand.size() && NameChar(operand[i])) ++i;
            else
                ++i;
            continue;
        }
        size_t j = i;
        while (j < operand.size() && NameChar(operand[j])) ++j;
        const std::string u = Upper(operand.substr(i, j - i));
        if (u != "HIGH" && u != "LOW" && u != "UPPER" && symbols.count(u)) return u;
        i = j;
    }
    return "";
}

// A line of data (DB, DW, DT, DA, DATA, DE): its words are never run.
bool IsDataLine(const std::string& text) {
    std::istringstream words(Upper(text.substr(0, text.find(';'))));
    std::string first, second;
    words >> first >> second;
    const bool labelled = !text.empty() && text[0] != ' ' && text[0] != '\t';
    const std::string& m = labelled ? second : first;
    return m == "DB" || m == "DW" || m == "DT" || m == "DA" || m == "DATA" || m == "DE";
}

void ReadListing(const std::string& listingText, const std::vector<int>& origin, Program& p) {
    std::istringstream in(listingText);
    std::string line;
    // A line with code: its address, its words, its line number ("M" in a macro's expansion: the
    // line of the macro's call counts) and its text.
    static const std::regex code(R"(^([0-9A-F]{6}) ([0-9A-F]{4}(?: [0-9A-F]{4})*)\s+(\d{5}|M) ?(.*)$)");
    int lastNumbered = 0;
    static const std::regex symbol(R"(^(\S+)\s+([0-9A-F]{8})\s*$)");
    static const std::regex labelLine(R"(^([0-9A-F]{6})\s{10,}\d{5} (.*)$)");
    static const std::regex declaration(R"(^  ([0-9A-F]{8})\s+\d{5} ([A-Za-z_#@?][^\s=;]*) = (\d+)\s*$)");
    static const std::regex systemCount(R"(^\s+\d{5} #define _SYSTEM_VARIABLE_COUNT (\d+)\s*$)");
    std::vector<std::pair<uint32_t, std::string>> candidates;
    bool inSymbols = false;
    // Assembler variables given values, and the operands of the instructions after the first of
    // them, in the listing's order: their values are worked out once the symbol table is read.
    struct Event {
        bool assigns;
        uint32_t address;
        std::string name, text;
    };
    std::vector<Event> events;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inSymbols) {
            if (line.starts_with("MEMORY USAGE MAP")) break;
            std::smatch m;
            if (std::regex_match(line, m, symbol) && m[1].str() != "LABEL")
                p.symbols[Upper(m[1].str())] = static_cast<int64_t>(std::stoll(m[2].str(), nullptr, 16));
            continue;
        }
        if (line.starts_with("SYMBOL TABLE")) {
            inSymbols = true;
            continue;
        }
        if (line.size() > 26 && line[21] == ' ' && std::isdigit(static_cast<unsigned char>(line[22])))
            lastNumbered = std::atoi(line.substr(22, 5).c_str());
        if (std::smatch d; line.find(" = ") != std::string::npos && std::regex_match(line, d, declaration)) {
            const uint32_t address = static_cast<uint32_t>(std::stoul(d[3].str()));
            if (address < 0x1000) p.variables[address] = d[2].str();
            continue;
        }
        if (std::smatch d; line.find("_SYSTEM_VARIABLE_COUNT") != std::string::npos && std::regex_match(line, d, systemCount)) {
            p.systemBytes = static_cast<uint32_t>(std::stoul(d[1].str()));
            continue;
        }
        if (line.size() > 28 && line[21] == ' ' && (std::isdigit(static_cast<unsigned char>(line[22])) || line[22] == 'M')) {
            // An assembler variable given a value: "VARIABLE A=1,B=X" or "A SET 1".
            std::istringstream words(line.substr(28, line.find(';') == std::string::npos ? std::string::npos : line.find(';') - 28));
            std::string first, second;
            words >> first >> second;
            std::string assignments;
            if (Upper(first) == "VARIABLE") {
                std::getline(words, assignments);
                assignments = second + assignments;
            } else if (Upper(second) == "SET") {
                std::string rest;
                std::getline(words, rest);
                assignments = first + "=" + rest;
            }
            for (size_t k = 0; k < assignments.size();) {
                size_t e = assignments.find(',', k);
                if (e == std::string::npos) e = assignments.size();
                const std::string one = assignments.substr(k, e - k);
                k = e + 1;
                const size_t eq = one.find('=');
                if (eq == std::string::npos) continue;
                events.push_back({true, 0, Upper(Trim(one.substr(0, eq))), one.substr(eq + 1)});
            }
        }
        if (line.size() < 30 || !std::isxdigit(static_cast<unsigned char>(line[0]))) continue;
        std::smatch m;
        if (std::regex_match(line, m, labelLine)) {
            const std::string text = m[2].str();
            if (std::string word; (std::istringstream(Upper(text.substr(0, text.find(';')))) >> word) && word == "ORG")
                p.orgs.insert(static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16)));
            if (!text.empty() && text[0] != ' ' && text[0] != '\t')
                candidates.emplace_back(static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16)),
                                        text.substr(0, text.find_first_of(" \t:")));
            continue;
        }
        if (!std::regex_match(line, m, code)) continue;
        const uint32_t address = static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16));
        const int listed = m[3].str() == "M" ? lastNumbered : std::stoi(m[3].str());
        const int asmLine = listed > 0 && static_cast<size_t>(listed) < origin.size() ? origin[listed] : listed;
        const std::string text = m[4].str();
        if (!events.empty() && !p.source.count(address)) events.push_back({false, address, "", Upper(FirstOperand(text))});
        if (!p.source.count(address)) p.source[address] = {asmLine, text};
        if (IsDataLine(text)) p.data.insert(address);
        if (!text.empty() && text[0] != ' ' && text[0] != '\t')
            candidates.emplace_back(address, text.substr(0, text.find_first_of(" \t:")));
    }
    std::unordered_map<std::string, int64_t> assembled;
    for (const Event& e : events) {
        if (e.assigns) {
            // One whose value cannot be worked out here is unknown at its uses.
            assembled[e.name] = Evaluate(e.text, p.symbols, &assembled).value_or(kUnknownValue);
            continue;
        }
        // The assembler variables this instruction names, with their values here.
        for (size_t k = 0; k < e.text.size();) {
            if (!NameChar(e.text[k])) { ++k; continue; }
            size_t end = k;
            while (end < e.text.size() && NameChar(e.text[end])) ++end;
            if (auto v = assembled.find(e.text.substr(k, end - k)); v != assembled.end())
                p.localValues[e.address][v->first] = v->second;
            k = end;
        }
    }
    // Labels: a name in the first column of a listed line whose symbol is that line's address.
    for (const auto& [address, name] : candidates) {
        auto it = p.symbols.find(Upper(name));
        if (it != p.symbols.end() && it->second == static_cast<int64_t>(address)) p.labels.emplace(address, name);
    }
}

// ---------------------------------------------------------------------------------------------
// The state on a path
// ---------------------------------------------------------------------------------------------
// The bank on the paths to a point: 0-15 that bank; kEntry the bank the routine was called with;
// kEntryOr + k either the caller's bank or bank k (the caller decides: with bank k it is k);
// kUnknown; kBottom not reached.
constexpr int8_t kBottom = -3, kUnknown = -2, kEntry = -1, kEntryOr = 16;
// W as the routine was called with it (a table's byte the caller put there).
constexpr int32_t kEntryW = -3;
// A pointer's value loaded from a RAM byte (PointerState::source).
constexpr int32_t kFromRam = 0x40000000;
bool IsBank(int8_t b) { return b >= 0 && b < kEntryOr; }
bool MayBeEntry(int8_t b) { return b == kEntry || b >= kEntryOr; }
// The bank a value names besides the caller's, or -1.
int8_t KnownPart(int8_t b) { return IsBank(b) ? b : b >= kEntryOr ? static_cast<int8_t>(b - kEntryOr) : -1; }
int8_t JoinBank(int8_t a, int8_t b) {
    if (a == b || b == kBottom) return a;
    if (a == kBottom) return b;
    if (a == kUnknown || b == kUnknown) return kUnknown;
    const int8_t ka = KnownPart(a), kb = KnownPart(b);
    if (ka >= 0 && kb >= 0 && ka != kb) return kUnknown;
    const int8_t k = ka >= 0 ? ka : kb;
    const bool entry = MayBeEntry(a) || MayBeEntry(b);
    if (entry && k >= 0) return static_cast<int8_t>(kEntryOr + k);
    return entry ? kEntry : k;
}
// The bank after a call: the routine's bank at its return (`out`) with the caller's (`caller`).
int8_t BankAfterCall(int8_t caller, int8_t out) {
    if (out == kEntry || out == kBottom) return caller;
    if (out == kUnknown || IsBank(out)) return out;
    return JoinBank(caller, KnownPart(out));
}

struct PointerState {
    int32_t load = -1;      // the program's last load of it on the path (address), -1 none
    int32_t source = -1;    // that load's value when it came from a RAM byte (kFromRam + byte), else -1
    int32_t moved = -1;     // a call that moved it after that load (address), -1 none
    int32_t movedLoad = -1; // the load it moved
    // The bytes that call moved and no load since put back (TBLPTR: a load of TBLPTRU alone
    // after the call leaves TBLPTRL and TBLPTRH as the call left them).
    uint8_t movedBytes = 0;
    uint8_t loadedBytes = 0;  // bytes loaded in this routine on every path (the others may be the caller's)
    int32_t unused = -1;    // a load not yet used on every path (address), -1 none
    int32_t unusedId = -1;  // what that load put in it (the load it copied back, or itself)
    uint8_t unusedBytes = 0;  // the bytes that load wrote (1 low, 2 high, 3 both)
    // The stepped rule (see StepAcrossCall): a call of a routine that stepped the program's load
    // on without being declared to leave it so (address), the load, and where the routine stepped
    // it; and where this routine stepped its caller's pointer on (its value at the entry), -1 none.
    int32_t stepped = -1, steppedLoad = -1, steppedAt = -1;
    int32_t entryStep = -1;
    bool operator==(const PointerState&) const = default;
};

// What one byte of TBLPTR may hold on the paths to a point: the tables it was loaded for (a symbol
// and where), -1 for a value of no table (a number, a cleared byte). More than four: not judged.
struct TableByte {
    static constexpr int kMost = 4;
    std::pair<int32_t, int32_t> loads[kMost] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    uint8_t count = 1;      // starts as one value of no table
    bool many = false;

    TableByte() = default;
    TableByte(int32_t symbol, int32_t at) : count(1) { loads[0] = {symbol, at}; }
    bool operator==(const TableByte& o) const {
        if (count != o.count || many != o.many) return false;
        for (int k = 0; k < count; ++k)
            if (loads[k] != o.loads[k]) return false;
        return true;
    }
    void Add(const TableByte& o) {
        if (o.many) many = true;
        for (int k = 0; k < o.count && !many; ++k) {
            bool known = false;
            for (int j = 0; j < count; ++j) known = known || loads[j] == o.loads[k];
            if (known) continue;
            if (count == kMost) {
                many = true;
                break;
            }
            loads[count++] = o.loads[k];
        }
        std::sort(loads, loads + count);
    }
    // The one table it holds on every path, or -1.
    int32_t Only() const { return !many && count == 1 ? loads[0].first : -1; }
};

// The entries of `mine` that `theirs` also holds, in any slot; the others emptied.
template <typename T, size_t N>
void KeepCommon(T (&mine)[N], const T (&theirs)[N]) {
    for (T& m : mine)
        if (std::find(std::begin(theirs), std::end(theirs), m) == std::end(theirs)) m = T();
}

struct State {
    bool reached = false;
    int8_t bank = kBottom;
    int32_t bankWhy = -1;        // index of the reason it is unknown; where a known bank was set
    PointerState ptr[kPointers];
    TableByte tbl[3];            // L, H, U
    int32_t wSymbol = -1;        // the table W holds a byte of, -1 none
    uint32_t bankCopy = 0;       // a RAM byte that holds a copy of BSR (0 none)
    // RAM bytes that hold a byte of a pointer as a load left it (a part keeping it for later).
    struct Copy {
        uint32_t ram = 0;
        int8_t pointer = -1;
        uint8_t byte = 0;
        int32_t id = -1;
        bool safe = false;  // the pointer pointed outside the tracked bytes
        bool high = false;  // a high byte known not to be 0 (given back, it points above them again)
        bool operator==(const Copy& o) const {
            return ram == o.ram && pointer == o.pointer && byte == o.byte && id == o.id && safe == o.safe &&
                   high == o.high;
        }
    };
    static constexpr int kCopies = 6;
    Copy copies[kCopies];
    // A tracked byte's known bits kept in its save place (a RAM byte outside the tracked ones that
    // only ever receives that byte, by MOVFF: a polled check's PS#BPF) on this path: given back by
    // MOVFF, the byte has them again.
    struct Saved {
        uint32_t slot = 0;
        uint8_t mask = 0, val = 0;
        bool operator==(const Saved& o) const { return slot == o.slot && mask == o.mask && val == o.val; }
    };
    static constexpr int kSaved = 8;
    Saved saved[kSaved];
    void ForgetSaved(uint32_t lo, uint32_t hi) {
        for (Saved& v : saved)
            if (v.slot != 0 && v.slot >= lo && v.slot <= hi) v = Saved();
    }
    int8_t bankCopyValue = kBottom;
    // The bits of the tracked RAM bytes known on every path (mask) and their values, W's value
    // (-1 unknown), and the pointers (bit n: FSRn) known to point outside the tracked bytes (loaded
    // with an address above them, or so at the routine's entry): a write through one of them
    // leaves the known bytes as they were. A pointer stepped on through its operands stays in the
    // buffer it was loaded for.
    std::array<uint8_t, kTracked> kval{}, kmask{};
    int16_t w = -1;
    uint8_t safe = 0;
    uint8_t high = 0;  // pointers whose high byte is known not to be 0 (they point above the tracked bytes)
    // TBLPTRU known to be 0 (cleared, or written with a W known 0, on every path): every table and
    // string of a program lies below 64 KB on this device, so a read there needs nothing else of
    // it, and a post-increment from there never carries into it.
    bool upperZero = false;
    // The pointer (0-2) whose low byte pointer n was loaded with the address of (LFSR 1,FSR0L):
    // a write through n loads that pointer anew (the stack's pop of a string's address). -1 none.
    int8_t fsrAt[3] = {-1, -1, -1};
    // Where TBLPTRU may have been left other than 0 on some path (a write of a value not known 0
    // and of no table, or a call of a routine that may leave it so); -1 nowhere. A read of a table
    // whose low bytes are loaded for it goes elsewhere from there.
    int32_t upperSetAt = -1;
    // Followed from reset or from a vector (not a routine from its entry): a pointer it has not
    // loaded holds no caller's value.
    bool root = false;
    // The unset rule (see CheckUnset): the tracked bytes some path to here has written by name
    // (all at a routine's entry: its callers' paths are not known there), the bits of each that
    // this routine (or its callers, as its context tells) has written by name on every path, and
    // those of them written since the last write through a pointer that may reach them.
    std::bitset<kTracked> mayBeSet = std::bitset<kTracked>().set();
    std::array<uint8_t, kTracked> own{}, fresh{};
    // Reached only through a skip on a bit of a tracked byte that nobody on the way here wrote
    // (a flag that goes with another byte: busout tests GPR only once its own flag in byte 0 says
    // GPR holds an address, and byte 0 may have been written through a pointer).
    bool guarded = false;
    // The reach of FSR0-2: the addresses each may hold on every path here, as an interval of the
    // 12-bit address ([0, 0xFFF] when nothing is known). A write through a pointer reaches only
    // the bytes inside its interval. `sfr`: pointers whose interval was lost (stepped or widened
    // out of what is followed) while it reached into the SFR page: they may still point there.
    uint16_t reachLo[3] = {0, 0, 0}, reachHi[3] = {kReachTop, kReachTop, kReachTop};
    uint8_t sfr = 0;
    bool Known(int n) const { return !(reachLo[n] == 0 && reachHi[n] == kReachTop); }
    // Bits of tracked bytes that hold a copy of a bit some caller left (a skip over one bit write,
    // see CopySkip), and the bytes those bits were copied from as the callers left them.
    std::array<uint8_t, kTracked> copied{};
    std::bitset<kTracked> copiedFrom;

    void Forget(uint32_t reg) {
        if (reg < kTracked) kval[reg] = kmask[reg] = 0;
    }
    void ForgetAll() {
        kval.fill(0);
        kmask.fill(0);
        fresh.fill(0);
    }

    bool operator==(const State& o) const {
        if (reached != o.reached || bank != o.bank || wSymbol != o.wSymbol || bankCopy != o.bankCopy ||
            bankCopyValue != o.bankCopyValue || bankWhy != o.bankWhy || w != o.w || safe != o.safe || high != o.high || upperZero != o.upperZero ||
            fsrAt[0] != o.fsrAt[0] || fsrAt[1] != o.fsrAt[1] || fsrAt[2] != o.fsrAt[2] || upperSetAt != o.upperSetAt ||
            mayBeSet != o.mayBeSet || own != o.own || fresh != o.fresh || guarded != o.guarded || sfr != o.sfr ||
            copied != o.copied || copiedFrom != o.copiedFrom ||
            reachLo[0] != o.reachLo[0] || reachLo[1] != o.reachLo[1] || reachLo[2] != o.reachLo[2] ||
            reachHi[0] != o.reachHi[0] || reachHi[1] != o.reachHi[1] || reachHi[2] != o.reachHi[2] ||

            kmask != o.kmask || kval != o.kval)
            return false;
        for (int k = 0; k < kCopies; ++k)
            if (!(copies[k] == o.copies[k])) return false;
        for (int k = 0; k < kSaved; ++k)
            if (!(saved[k] == o.saved[k])) return false;
        for (int n = 0; n < kPointers; ++n)
            if (!(ptr[n] == o.ptr[n])) return false;
        for (int n = 0; n < 3; ++n)
            if (!(tbl[n] == o.tbl[n])) return false;
        return true;
    }
};

struct Requirement {
    int8_t bank = -1;       // the bank it needs; -1 any known one
    uint32_t access = 0;    // the instruction that needs it
    std::string via;        // the calls in between, for the message
};

struct Summary {
    bool done = false, busy = false;
    int8_t bankOut = kBottom;
    int32_t bankWhy = -1;
    uint32_t repoints = 0;   // pointers it loads anew (L::Fsr0 ...)
    uint32_t usesEntry = 0;  // pointers whose value at its entry it uses
    // The RAM byte each pointer is loaded from again before every return (kFromRam + address),
    // -1 none or not the same on every path: a caller that loaded it from there keeps its value.
    int32_t reloads[kPointers] = {-2, -2, -2, -2};
    uint8_t tblFromW = 0;    // bytes of TBLPTR it reads as it loaded them from W at its entry
    uint8_t tblOwn = 0;      // bytes of TBLPTR it reads as it loaded them itself
    uint32_t changes = 0;    // everything it leaves changed, as a library routine declares it
    std::map<uint32_t, uint32_t> changeAt;  // bit -> the first instruction that changes it
    std::vector<Requirement> needs;
    bool opaque = false;     // the return address is handled by hand: nothing is known after a call
    // A routine that calls itself: its walk met a call of itself (`recursed`), which was taken to use
    // only `assumedUses` of the pointers as its caller left them and to load only `assumedRepoints`
    // anew (see SummaryOf).
    bool recursed = false;
    uint32_t assumedUses = 0, assumedRepoints = 0;
    // The tracked bytes it (or what it calls) tests with a skip, those it writes, whether it
    // writes through a pointer that may point at them (then every one may change), and the
    // pointers (bit n: FSRn) it writes through that are not known to point elsewhere.
    std::bitset<kTracked> tests, writes;
    bool writesAnywhere = false;
    bool saves = false;  // it (or what it calls) writes a save place (saveSlots_): its kept bits are gone
    uint8_t unsafeWrites = 0;
    // The bits of the tracked bytes it returns with known on every path, and their values (a
    // routine that selects an output channel, lcd@crs putting 128 in BPFH, leaves it known).
    bool returned = false;
    std::array<uint8_t, kTracked> outVal{}, outMask{};
    uint8_t tblEntryBytes = 0;  // bytes of TBLPTR (bit 0 L, 1 H, 2 U) whose value at its entry it reads
    bool upperSet = false;      // it (or what it calls) may leave TBLPTRU other than 0
    // The pointers (bit n: FSRn) that hold their value at its entry where it (or what it calls)
    // may enable interrupts: whether they point above the tracked bytes there is its caller's.
    uint8_t enablesWith = 0;
    // The reach of FSR0-2 on its returns (joined over them), and the pointers among them that may
    // point into the SFR page with no known reach (State::sfr).
    uint16_t outLo[3] = {0, 0, 0}, outHi[3] = {kReachTop, kReachTop, kReachTop};
    uint8_t outSfr = 0;
    // The tracked bytes it (or what it calls) may write through a pointer whose reach is known;
    // the tracked bytes whose value it puts into a pointer's byte or compares with one (a bound
    // such as ch@snd's RPFH): a caller that knows them gives them in the context.
    std::bitset<kTracked> ptrWrites, ptrReads;
    // It (or what it calls) writes through a pointer that may reach an interrupt control register,
    // as its context tells: whether interrupts may run is judged from reset by the summary of the
    // walk from there (a routine followed with nothing known of its entry knows too little).
    bool pointerEnables = false;
    bool pointerEnablesKnown = false;  // through a pointer known to point at one
    bool pointerIpen = false;  // the same for RCON (IPEN sends interrupts to the low vector)
    // The pointers (bit n: FSRn) whose bytes it may write through another pointer: their reach
    // after a call is unknown (a change the `declared` rule does not judge: it follows the reach
    // with nothing known of the entry).
    uint8_t reachLost = 0;
    // The pointers (bit n: FSRn) it writes through with their value at its entry and no known
    // reach: whether the write may reach INTCON (and enable interrupts) is its caller's to judge.
    uint8_t enablesVia = 0;
    // Where it (or what it calls) steps its caller's pointer on before a return (the first such
    // instruction), -1 nowhere: the stepped rule.
    int32_t steps[kPointers] = {-1, -1, -1, -1};
    // The tracked bytes it tests with a skip as its caller left them (before it writes them by
    // name on that path), under its context, and those of them a library routine it calls tests:
    // the unset rule.
    std::bitset<kTracked> testsEntry, libraryTestsEntry;
    // The bits it may return holding a copy of a bit its caller left, and where they came from.
    std::array<uint8_t, kTracked> copiedOut{};
    std::bitset<kTracked> copiedFrom;
    // The tracked bytes it (or what it calls) names, read or written; and, for each of FSR0-2, the
    // compiler's own bytes it writes through the pointer as its caller left it, before stepping
    // it on (its reach as the context tells), and the first such write: a routine that writes its
    // caller's digits over bytes it works in itself (ch@snd's channel byte, the number routine's
    // work bytes).
    std::bitset<kTracked> named;
    std::bitset<kTracked> entryOwnWrites[3];
    int32_t entryOwnWriteAt[3] = {-1, -1, -1};
};

class Verifier {
public:
    Verifier(Program& p, const std::vector<RoutineDeclaration>& declarations) : p_(p) {
        for (const RoutineDeclaration& d : declarations) {
            auto it = p_.symbols.find(Upper(d.label));
            if (it == p_.symbols.end()) continue;
            declared_[static_cast<uint32_t>(it->second)] = {d.label, d.changes};
        }
    }

    std::vector<VerifierFinding> Run();

private:
    Program& p_;
    std::map<uint32_t, std::pair<std::string, uint32_t>> declared_;
    // Each routine's summary with nothing known of its entry (key "") and under each context of
    // known tested bytes and pointers the callers give it.
    std::map<std::pair<uint32_t, std::string>, Summary> summaries_;
    std::map<std::pair<uint32_t, std::string>, Summary> recursionGuess_;  // a recursive call's summary
    std::vector<std::pair<uint32_t, std::string>> made_;  // the summaries in the order their walks began
    std::vector<std::string> reasons_;
    std::unordered_map<std::string, int32_t> reasonIndex_;
    std::vector<std::string> symbolNames_;
    std::unordered_map<std::string, int32_t> symbolIndex_;
    std::map<std::pair<uint32_t, std::string>, VerifierFinding> findings_;
    std::set<uint32_t> reachedAnywhere_;
    std::bitset<kTracked> volatile_;  // tracked bytes an interrupt may write

    // One index per text: a state met again on a loop is the same state.
    int32_t Reason(std::string text) {
        auto it = reasonIndex_.find(text);
        if (it != reasonIndex_.end()) return it->second;
        reasons_.push_back(text);
        return reasonIndex_[text] = static_cast<int32_t>(reasons_.size() - 1);
    }
    std::string Why(int32_t r) const { return r >= 0 && static_cast<size_t>(r) < reasons_.size() ? reasons_[r] : ""; }
    int32_t SymbolId(const std::string& name) {
        auto it = symbolIndex_.find(name);
        if (it != symbolIndex_.end()) return it->second;
        symbolNames_.push_back(name);
        return symbolIndex_[name] = static_cast<int32_t>(symbolNames_.size() - 1);
    }
    void Find(const std::string& rule, uint32_t at, const std::string& message) {
        auto key = std::make_pair(at, rule);
        if (findings_.count(key)) return;
        findings_[key] = {rule, p_.Line(at), message};
    }

    std::string BankText(int8_t b) const {
        if (IsBank(b)) return "bank " + std::to_string(b);
        if (b == kEntry) return "the caller's bank";
        if (b >= kEntryOr) return "the caller's bank or bank " + std::to_string(b - kEntryOr);
        return "an unknown bank";
    }

    // Pointer n's reach set to [lo, hi]: one that runs out of the address space or grows wider
    // than followed is unknown (and may point into the SFR page when its last interval did).
    static void SetReach(State& s, int n, int lo, int hi) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if (lo < 0 || hi > kReachTop || hi - lo > kReachWidest) {
            if (s.Known(n) && s.reachHi[n] >= 0xF00) s.sfr |= bit;
            s.reachLo[n] = 0;
            s.reachHi[n] = kReachTop;
            return;
        }
        s.reachLo[n] = static_cast<uint16_t>(lo);
        s.reachHi[n] = static_cast<uint16_t>(hi);
    }
    // Pointer n's reach on the paths of `a` and of `b`: the interval over both (unknown when it
    // grows too wide, and then in the SFR page when either was).
    static void JoinReach(State& s, int n, const State& a, const State& b) {
        if (JoinIntervals(a.reachLo[n], a.reachHi[n], b.reachLo[n], b.reachHi[n], s.reachLo[n], s.reachHi[n]))
            s.sfr |= static_cast<uint8_t>(1u << n);
    }
    // The same on the bare intervals, into [lo, hi]: true when the result is unknown and either
    // reached into the SFR page.
    static bool JoinIntervals(uint16_t aLo, uint16_t aHi, uint16_t bLo, uint16_t bHi, uint16_t& lo, uint16_t& hi) {
        auto inSfr = [](uint16_t l, uint16_t h) { return !(l == 0 && h == kReachTop) && h >= 0xF00; };
        const uint16_t l = std::min(aLo, bLo), h = std::max(aHi, bHi);
        if (h - l > kReachWidest) {
            lo = 0;
            hi = kReachTop;
            return inSfr(aLo, aHi) || inSfr(bLo, bHi);
        }
        lo = l;
        hi = h;
        return false;
    }
    // Pointer n loaded anew with a value in [lo, hi].
    static void LoadReach(State& s, int n, int lo, int hi) {
        s.reachLo[n] = 0;
        s.reachHi[n] = kReachTop;
        s.sfr &= static_cast<uint8_t>(~(1u << n));
        SetReach(s, n, lo, hi);
        if (s.Known(n) && lo >= static_cast<int>(kTracked)) s.safe |= static_cast<uint8_t>(1u << n);
    }
    // The high bytes [h1, h2] and the low bytes [l1, l2] pointer n may hold (the low bytes all of
    // 0-255 when the high byte is not one).
    static void ReachBytes(const State& s, int n, int& h1, int& h2, int& l1, int& l2) {
        h1 = s.reachLo[n] >> 8;
        h2 = s.reachHi[n] >> 8;
        l1 = h1 == h2 ? (s.reachLo[n] & 0xFF) : 0;
        l2 = h1 == h2 ? (s.reachHi[n] & 0xFF) : 0xFF;
    }
    // The values an 8-bit operation can leave in a byte in [l1, l2] with a known W (-1 unknown):
    // [lo, hi], or false when any byte.
    static bool ByteOp(const std::string& name, int bit, int16_t w, int l1, int l2, int& lo, int& hi) {
        const int m = 1 << bit;
        if (l1 == l2) {
            // One value: the result is one value too.
            int v = -1;
            if (name == "INCF" || name == "INCFSZ" || name == "INFSNZ") v = (l1 + 1) & 0xFF;
            else if (name == "DECF" || name == "DECFSZ" || name == "DCFSNZ") v = (l1 - 1) & 0xFF;
            else if (name == "BSF") v = l1 | m;
            else if (name == "BCF") v = l1 & ~m;
            else if (name == "BTG") v = l1 ^ m;
            else if (name == "ADDWF" && w >= 0) v = (l1 + w) & 0xFF;
            else if (name == "IORWF" && w >= 0) v = l1 | w;
            else if (name == "ANDWF" && w >= 0) v = l1 & w;
            else if (name == "XORWF" && w >= 0) v = l1 ^ w;
            else if (name == "SUBWF" && w >= 0) v = (l1 - w) & 0xFF;
            else if (name == "RRNCF") v = ((l1 >> 1) | (l1 << 7)) & 0xFF;
            else if (name == "RLNCF") v = ((l1 << 1) | (l1 >> 7)) & 0xFF;
            else if (name == "NEGF") v = -l1 & 0xFF;
            else if (name == "SWAPF") v = ((l1 << 4) | (l1 >> 4)) & 0xFF;
            else if (name == "COMF") v = ~l1 & 0xFF;
            if (v < 0) return false;
            lo = hi = v;
            return true;
        }
        // x | m lies in [max(x, m), x + m], x & ~m in [x - m, x]; a sum or a difference that may
        // carry out of the byte, a rotation, or any other operation, may leave any byte.
        if (name == "INCF" || name == "INCFSZ" || name == "INFSNZ") lo = l1 + 1, hi = l2 + 1;
        else if (name == "DECF" || name == "DECFSZ" || name == "DCFSNZ") lo = l1 - 1, hi = l2 - 1;
        else if (name == "BSF") lo = std::max(l1, m), hi = std::min(0xFF, l2 + m);
        else if (name == "BCF") lo = std::max(0, l1 - m), hi = l2;
        else if (name == "ADDWF" && w >= 0 && l1 + w > 0xFF) lo = l1 + w - 0x100, hi = l2 + w - 0x100;  // all wrap
        else if (name == "ADDWF" && w >= 0) lo = l1 + w, hi = l2 + w;
        else if (name == "SUBWF" && w >= 0 && l2 - w < 0) lo = l1 - w + 0x100, hi = l2 - w + 0x100;  // all wrap
        else if (name == "SUBWF" && w >= 0) lo = l1 - w, hi = l2 - w;
        else if (name == "IORWF" && w >= 0) lo = std::max(l1, static_cast<int>(w)), hi = std::min(0xFF, l2 + w);
        else if (name == "ANDWF" && w >= 0) lo = 0, hi = std::min(l2, static_cast<int>(w));
        else return false;
        return lo >= 0 && hi <= 0xFF;
    }

    State Join(const State& a, const State& b, uint32_t into) {
        if (!a.reached) return b;
        if (!b.reached) return a;
        State s = a;
        const int8_t bank = JoinBank(a.bank, b.bank);
        if (bank == kUnknown && a.bank != kUnknown && b.bank != kUnknown) {
            std::string where = p_.Label(into);
            where = where.empty() ? p_.Where(into) : where + " (line " + std::to_string(p_.Line(into)) + ")";
            auto from = [&](const State& x) {
                std::string t = BankText(x.bank);
                if (x.bankWhy >= 0 && KnownPart(x.bank) >= 0)
                    t += " (selected at " + p_.Where(static_cast<uint32_t>(x.bankWhy)) + ")";
                return t;
            };
            s.bankWhy = Reason("the paths into " + where + " disagree: " + from(a) + " on one, " + from(b) + " on another");
        } else if (bank == kUnknown) {
            s.bankWhy = a.bank == kUnknown ? a.bankWhy : b.bankWhy;
        } else if (a.bankWhy != b.bankWhy) {
            // Where the known part was selected: the first of the two.
            const int32_t wa = KnownPart(a.bank) >= 0 ? a.bankWhy : -1, wb = KnownPart(b.bank) >= 0 ? b.bankWhy : -1;
            s.bankWhy = wa < 0 ? wb : wb < 0 ? wa : std::min(wa, wb);
        }
        s.bank = bank;
        for (int n = 0; n < kPointers; ++n) {
            if (s.ptr[n].load < 0) s.ptr[n].load = b.ptr[n].load;
            else if (b.ptr[n].load >= 0) s.ptr[n].load = std::min(s.ptr[n].load, b.ptr[n].load);
            if (s.ptr[n].moved < 0 && b.ptr[n].moved >= 0) {
                s.ptr[n].moved = b.ptr[n].moved;
                s.ptr[n].movedLoad = b.ptr[n].movedLoad;
                s.ptr[n].movedBytes = b.ptr[n].movedBytes;
            } else if (b.ptr[n].moved >= 0) {
                s.ptr[n].movedBytes |= b.ptr[n].movedBytes;
            }
            s.ptr[n].loadedBytes &= b.ptr[n].loadedBytes;
            JoinSteps(s.ptr[n], b.ptr[n]);
            if (s.ptr[n].source != b.ptr[n].source) s.ptr[n].source = -1;
            // A load unused on every path only.
            if (s.ptr[n].unused != b.ptr[n].unused || s.ptr[n].unusedBytes != b.ptr[n].unusedBytes ||
                s.ptr[n].unusedId != b.ptr[n].unusedId) {
                s.ptr[n].unused = -1;
                s.ptr[n].unusedBytes = 0;
            }
        }
        for (int n = 0; n < 3; ++n)
            s.tbl[n].Add(b.tbl[n]);
        if (s.wSymbol != b.wSymbol) s.wSymbol = -1;
        for (uint32_t r = 0; r < kTracked; ++r) {
            s.kmask[r] = static_cast<uint8_t>(a.kmask[r] & b.kmask[r] & ~(a.kval[r] ^ b.kval[r]));
            s.kval[r] &= s.kmask[r];
        }
        if (s.w != b.w) s.w = -1;
        s.safe &= b.safe;
        s.high &= b.high;
        s.sfr |= b.sfr;
        for (int n = 0; n < 3; ++n) JoinReach(s, n, a, b);
        s.upperZero = s.upperZero && b.upperZero;
        for (int n = 0; n < 3; ++n)
            if (s.fsrAt[n] != b.fsrAt[n]) s.fsrAt[n] = -1;
        if (s.upperSetAt < 0 || (b.upperSetAt >= 0 && b.upperSetAt < s.upperSetAt)) s.upperSetAt = b.upperSetAt;
        s.mayBeSet |= b.mayBeSet;
        for (uint32_t r = 0; r < kTracked; ++r) {
            s.own[r] &= b.own[r];
            s.fresh[r] &= b.fresh[r];
        }
        s.guarded = s.guarded && b.guarded;
        for (uint32_t r = 0; r < kTracked; ++r) s.copied[r] |= b.copied[r];
        s.copiedFrom |= b.copiedFrom;
        // A copy (or a kept byte's bits) held on both ways, in whichever slot each way keeps it.
        KeepCommon(s.copies, b.copies);
        KeepCommon(s.saved, b.saved);
        if (s.bankCopy != b.bankCopy || s.bankCopyValue != b.bankCopyValue) {
            s.bankCopy = 0;
            s.bankCopyValue = kBottom;
        }
        return s;
    }

    // The address an instruction names through its access bit or the bank.
    // The instruction at `a` with file operand f writes or reads `address` (through the access
    // bank); -1 when it goes through the bank.
    static int64_t AccessTarget(const Insn& i) { return i.banked ? -1 : static_cast<int64_t>(AccessAddress(i.f)); }

    const Summary& SummaryOf(uint32_t entry, const std::string& context = "");
    // A routine's state at its entry under a context of SummaryOf.
    static State EntryState(const std::string& context) {
        State start;
        start.reached = true;
        start.bank = kEntry;
        start.wSymbol = kEntryW;
        if (!context.empty()) {
            start.safe = static_cast<uint8_t>(context[0] - '0');
            for (size_t k = 1; k + 2 < context.size(); k += 3) {
                const uint8_t r = static_cast<uint8_t>(context[k]);
                if (r & 0x80) {
                    start.own[r & 0x7F] = static_cast<uint8_t>(context[k + 1]);
                    start.fresh[r & 0x7F] = static_cast<uint8_t>(context[k + 2]);
                    continue;
                }
                if (r >= 0x70 && r < 0x78) {
                    // A pointer's reach as the caller knows it.
                    const uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(context[k + 1]) |
                                                             (static_cast<uint8_t>(context[k + 2]) << 8));
                    (r < 0x74 ? start.reachLo : start.reachHi)[r & 3] = v;
                    continue;
                }
                start.kval[r] = static_cast<uint8_t>(context[k + 1]);
                start.kmask[r] = static_cast<uint8_t>(context[k + 2]);
            }
        }
        return start;
    }
    // Whether an interrupt can ever come: a reset clears GIE, and only a write of INTCON (in the
    // access bank, banked in a bank that may be 15, by MOVFF, or through a pointer loaded into
    // the SFR page) or a RETFIE sets it again. Set by the steps on the paths from reset; without
    // one, the code at the vectors is no handler (the library may start there) and writes
    // nothing behind the program's back.
    bool interruptsMayRun_ = false;
    bool ipenByPointer_ = false;  // a path from reset may write RCON through a pointer
    bool interruptsFromReset_ = false;  // as the paths from reset alone leave it
    // Interrupts enabled by a write that names INTCON (or a RETFIE), or through a pointer known to
    // point at it: not only through one whose reach is a range that holds it, or was lost in the
    // SFR page.
    bool enabledByName_ = false, enablesSurely_ = false;
    void NoteInterruptEnable(const Insn& i, uint32_t a, const State& s, Summary& sum) {
        const bool banked15 = i.banked && (i.f & 0xFF) == (kIntcon & 0xFF) && !(IsBank(s.bank) && s.bank != 15);
        if (i.op == Op::Retfie || (i.op == Op::File && i.toFile && (banked15 || (!i.banked && AccessAddress(i.f) == kIntcon))) ||
            (i.op == Op::Movff && i.g == kIntcon)) {
            // A bit cleared, INTCON cleared or a bit set other than GIE/GIEH and PEIE/GIEL sets no
            // enable (the EEPROM write's lock clears GIE first).
            const bool setsNoEnable = i.op == Op::File && (i.name == "BCF" || i.name == "CLRF" ||
                                                           (i.name == "BSF" && i.k != 7 && i.k != 6));
            if (!setsNoEnable && !RestoresGie(i, a)) {
                interruptsMayRun_ = true;
                enabledByName_ = true;
                // A handler's RETFIE gives back the enable the interrupted code had. A pointer a
                // routine has not loaded on every path is its caller's to judge, at the call.
                if (lastPass_ && i.op != Op::Retfie) EnableWith(s, sum);
            }
        }
    }
    // A write through pointer n that reaches [lo, hi] (`known`) or anywhere: it may enable
    // interrupts when its reach holds one of the interrupt control registers. A pointer of no
    // known reach is taken to stay in the buffer it was loaded for (as everywhere in this
    // verifier): it may reach them when its last known reach was in the SFR page, and when it
    // holds its caller's value, the caller judges it with its own reach at the call.
    void NotePointerWrite(int n, int lo, int hi, bool known, const State& s, Summary& sum) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        bool enables = false;
        if (known) {
            for (uint32_t r : kInterruptControl) enables = enables || (static_cast<int>(r) >= lo && static_cast<int>(r) <= hi);
        } else if (s.sfr & bit) {
            enables = true;
        } else if (!s.root && s.ptr[n].loadedBytes == 0) {
            sum.enablesVia |= bit;
        }
        if (known && static_cast<int>(kRcon) >= lo && static_cast<int>(kRcon) <= hi) sum.pointerIpen = true;
        if (!known && (s.sfr & bit)) sum.pointerIpen = true;
        if (!enables) return;
        sum.pointerEnables = true;
        if (known && lo == hi) sum.pointerEnablesKnown = true;
        if (lastPass_) EnableWith(s, sum);
    }
    // The pointers (bit n: FSRn) not known to point above the tracked bytes at some instruction
    // that may enable interrupts, as the final states of the paths there have them.
    uint8_t unsafeAtEnable_ = 0;
    void EnableWith(const State& s, Summary& sum) {
        for (int n = 0; n < 3; ++n) {
            const uint8_t bit = static_cast<uint8_t>(1u << n);
            if (s.safe & bit) continue;
            if (s.root || s.ptr[n].loadedBytes == 3) unsafeAtEnable_ |= bit;
            else sum.enablesWith |= bit;
        }
    }
    bool lastPass_ = false;  // Follow is in its last pass (every state at its fixed point)
    // The pointers that point above the tracked bytes whenever an interrupt can come (bit n:
    // FSRn): the software stack's FSR2, loaded once with the stack's address and stepped on by
    // the pushes and pops. An interrupt comes with each of them as SafePointers finds it.
    uint8_t bufferPointers_ = 0;
    uint8_t SafePointers();
    // The RAM bytes outside the tracked ones that MOVFF copies one tracked byte into and nothing
    // else writes (a context's save places), each with that byte; made once, before any walk.
    std::map<uint32_t, uint32_t> saveSlots_;
    void FindSaveSlots();
    void SlotWrites(std::map<uint32_t, std::set<uint32_t>>& sources, std::set<uint32_t>& otherwise) const;
    // GIE as a known bit where a routine gives it back: "Bcf STATUS,C / Btfsc INTCON,GIE / Bsf
    // STATUS,C" copies GIE into the carry, and "Btfsc STATUS,C / Bsf INTCON,GIE" later sets GIE
    // again only when it was set (the EEPROM write's interrupt lock, ee@wr). Such a Bsf enables
    // nothing that was not enabled before it: no interrupt comes from it when GIE was clear, so
    // it is no write that lets interrupts run. Sound only when nothing between the copy and the
    // Bsf can change the carry or GIE: every instruction in between is a move, a literal load, a
    // bit set or clear of another register than STATUS, a bit test or a relative jump; a jump
    // back over the copy (the wait for the write's end) stays inside.
    bool RestoresGie(const Insn& i, uint32_t a) {
        auto is = [&](uint32_t at, const char* name, uint32_t reg, int bit) {
            if (!p_.Has(at)) return false;
            const Insn& x = p_.At(at);
            return x.op == Op::File && x.name == name && !x.banked && AccessAddress(x.f) == reg && x.k == bit;
        };
        if (!(i.op == Op::File && i.name == "BSF" && !i.banked && AccessAddress(i.f) == kIntcon && i.k == 7)) return false;
        if (a < 2 || !is(a - 2, "BTFSC", kStatus, 0)) return false;
        for (uint32_t back = 8; back <= 128 && back <= a; back += 2) {
            const uint32_t start = a - back;
            if (!is(start, "BCF", kStatus, 0) || !is(start + 2, "BTFSC", kIntcon, 7) || !is(start + 4, "BSF", kStatus, 0))
                continue;
            // Every instruction from the copy to the restoring Bsf keeps the carry and GIE.
            for (uint32_t at = start + 6; at < a - 2;) {
                if (!p_.Has(at)) return false;
                const Insn& x = p_.At(at);
                const bool fileOk = x.op == Op::File && (x.name == "MOVWF" || x.name == "BTFSC" || x.name == "BTFSS" ||
                                                        ((x.name == "BSF" || x.name == "BCF") &&
                                                         !(AccessAddress(x.f) == kStatus && !x.banked) &&
                                                         !(AccessAddress(x.f) == kIntcon && !x.banked && x.k == 7 &&
                                                           x.name == "BSF")));
                const bool other = x.name == "MOVLW" || x.name == "BRA" || x.name == "NOP" || x.name == "CLRWDT";
                if (!fileOk && !other) return false;
                if (x.name == "BRA" && (x.target < start || x.target > a)) return false;
                at += x.size;
            }
            return true;
        }
        return false;
    }
    // The program installs code at an interrupt vector with an ORG of its address: a GOTO to its
    // handler, a handler's own code, a RETURN for the polled form. Without a handler the vector
    // holds whatever comes after the reset vector's jump: the library may start at 0x08 (the
    // compiler writes "Org 8" there for the loader's sake), with an entry nothing calls (SEROUT's
    // HEX2 and IHEX2 items call out@hexc, and out@hexb before it stays uncalled). Code at the
    // vector that is, or runs straight on into, a library routine or a routine some call names is
    // the library's, no handler.
    bool Installed(uint32_t vector) {
        if (!p_.orgs.count(vector) || !p_.Has(vector) || p_.Word(vector) == 0xFFFF) return false;
        if (callTargets_.empty()) {
            callTargets_.insert(UINT32_MAX);
            for (const auto& [a, line] : p_.source)
                if (!p_.data.count(a) && p_.Has(a) && (p_.At(a).op == Op::Call || p_.At(a).op == Op::Rcall))
                    callTargets_.insert(p_.At(a).target);
        }
        uint32_t a = vector;
        for (int n = 0; n < 64 && p_.Has(a); ++n) {
            if (declared_.count(a) || callTargets_.count(a)) return false;
            const Insn& i = p_.At(a);
            if (i.op == Op::Goto || i.op == Op::Bra || i.op == Op::Return || i.op == Op::Retfie || i.op == Op::Retlw ||
                i.op == Op::Reset || i.op == Op::Data)
                break;
            a += i.size;
        }
        return true;
    }
    std::set<uint32_t> callTargets_;
    // The context of a call of `entry` from state `s` (see SummaryOf): "" when none matters.
    std::string ContextOf(const State& s, const Summary& plain) const {
        std::string c;
        for (uint32_t r = 0; r < kTracked; ++r)
            if ((plain.tests[r] || plain.ptrReads[r]) && s.kmask[r] && !volatile_[r]) {
                c += static_cast<char>(r);
                c += static_cast<char>(s.kval[r]);
                c += static_cast<char>(s.kmask[r]);
            }
        c += OwnContext(s, plain);
        // The reach of the pointers it writes through with their value at its entry.
        for (int n = 0; n < 3; ++n)
            if (((plain.unsafeWrites | plain.enablesVia) & (1u << n)) && s.Known(n)) {
                c += static_cast<char>(0x70 + n);
                c += static_cast<char>(s.reachLo[n] & 0xFF);
                c += static_cast<char>(s.reachLo[n] >> 8);
                c += static_cast<char>(0x74 + n);
                c += static_cast<char>(s.reachHi[n] & 0xFF);
                c += static_cast<char>(s.reachHi[n] >> 8);
            }
        const uint8_t safe = s.safe & plain.unsafeWrites;
        if (c.empty() && safe == 0) return "";
        return static_cast<char>('0' + safe) + c;
    }
    // The one successor of a skip whose tested byte is known, or both.
    void Prune(const Insn& i, const State& s, std::vector<uint32_t>& next) const {
        if (!i.skip || i.op != Op::File || i.banked || i.f >= kTracked || next.size() != 2 || volatile_[i.f]) return;
        const uint8_t m = s.kmask[i.f], v = s.kval[i.f];
        int skips = -1;  // 1 skips, 0 does not
        if (i.name == "BTFSC" || i.name == "BTFSS") {
            const uint8_t bit = static_cast<uint8_t>(1u << i.k);
            if (m & bit) skips = ((v & bit) != 0) == (i.name == "BTFSS") ? 1 : 0;
        } else if (i.name == "TSTFSZ") {
            if (m == 0xFF) skips = v == 0 ? 1 : 0;
            else if (m & v) skips = 0;
        }
        if (skips < 0) return;
        next = {next[static_cast<size_t>(skips)]};
    }
    // The tracked byte W was read from right before `a` (MOVF r,W, then only literal arithmetic
    // and writes of W on the straight line to it; sro@x's port byte put into FSR0L and, plus 18,
    // FSR1L), or -1. It names the bytes a routine's pointers are made of, for its context: a
    // byte named in vain only makes the context longer.
    int WSource(uint32_t a) {
        for (uint32_t back = 2; back <= 8 && back <= a; back += 2) {
            if (!p_.Has(a - back)) return -1;
            const Insn& x = p_.At(a - back);
            if (x.op == Op::File && x.name == "MOVF" && x.writesW && !x.banked) return x.f < kTracked ? static_cast<int>(x.f) : -1;
            const bool keeps = (x.op == Op::Literal && x.name != "MULLW") || (x.op == Op::File && x.name == "MOVWF");
            if (!keeps) return -1;
        }
        return -1;
    }
    // The bytes [first, last] of the program's variable (not a system byte) that holds `address`:
    // from its address to the next one declared. False for a system byte, an address above the
    // variables or below none.
    bool VariableExtent(int address, int& first, int& last) const {
        if (address < static_cast<int>(p_.systemBytes) || address >= 0xF00) return false;
        auto next = p_.variables.upper_bound(static_cast<uint32_t>(address));
        if (next == p_.variables.end() || next == p_.variables.begin() || next->first >= 0xF00) return false;
        auto at = std::prev(next);
        // A variable's higher bytes are declared apart (W0 = 73, W0H = 74): they are its own.
        while (at != p_.variables.begin()) {
            const std::string& name = at->second;
            const auto before = std::prev(at);
            if (name.size() < 2 || std::toupper(static_cast<unsigned char>(name.back())) != 'H' ||
                before->second != name.substr(0, name.size() - 1))
                break;
            at = before;
        }
        while (next != p_.variables.end() && next->second.size() > at->second.size() &&
               next->second.starts_with(at->second) &&
               next->second.find_first_not_of("Hh", at->second.size()) == std::string::npos)
            ++next;
        if (next == p_.variables.end() || next->first >= 0xF00) return false;
        if (static_cast<int>(at->first) < static_cast<int>(p_.systemBytes)) return false;
        first = static_cast<int>(at->first);
        last = static_cast<int>(next->first) - 1;
        return true;
    }
    // A compare of a pointer's low byte with a known W (CPFSEQ FSR0L: ch@snd stops at a string's
    // end) on the way to `t`: the pointer's reach on that way. False when no value of its reach
    // takes that way. Only a reach inside one page is narrowed (its low byte is then the address).
    bool RefineCompare(uint32_t a, const Insn& i, State& s, uint32_t t) {
        const int n = PointerRegister(AccessAddress(i.f));
        if (n < 0 || n >= kTbl || AccessAddress(i.f) != kFsrLow[n] || s.w < 0 || !s.Known(n)) return true;
        int h1, h2, l1, l2;
        ReachBytes(s, n, h1, h2, l1, l2);
        if (h1 != h2) return true;
        const bool skipped = t != a + i.size;
        const int w = s.w;
        int lo = l1, hi = l2;
        if (i.name == "CPFSEQ") {
            if (skipped) lo = std::max(lo, w), hi = std::min(hi, w);
            else {
                if (lo == w) ++lo;
                if (hi == w) --hi;
            }
        } else if (i.name == "CPFSGT") {
            if (skipped) lo = std::max(lo, w + 1);
            else hi = std::min(hi, w);
        } else if (i.name == "CPFSLT") {
            if (skipped) hi = std::min(hi, w - 1);
            else lo = std::max(lo, w);
        }
        if (lo > hi) return false;
        s.reachLo[n] = static_cast<uint16_t>(h1 * 256 + lo);
        s.reachHi[n] = static_cast<uint16_t>(h1 * 256 + hi);
        return true;
    }
    // The upper byte of the address of the symbol `id` (SymbolId), -1 when not known.
    int UpperOf(int32_t id) const {
        if (id < 0 || static_cast<size_t>(id) >= symbolNames_.size()) return -1;
        auto it = p_.symbols.find(symbolNames_[static_cast<size_t>(id)]);
        return it == p_.symbols.end() ? -1 : static_cast<int>((it->second >> 16) & 0xFF);
    }
    // The compiler's own bytes `own` written through pointer n as the routine's caller left it, not
    // yet stepped on, at `at`: into its summary, and into the summary its walk is making while the
    // walk is still rising to its fixed point (Follow's `sum`): the pointer not stepped on holds
    // the caller's value in every round. A routine that writes its caller's digits over the bound
    // it steps them up to (RPFH) has no known reach there at the end; the first round saw where
    // the writes began.
    Summary* ownWritesInto_ = nullptr;
    // The instructions whose arithmetic on a pointer's low byte moves it from above the compiler's
    // own bytes wholly onto them (on some path).
    std::set<uint32_t> movedOntoOwn_;
    void NoteEntryOwnWrites(Summary& sum, int n, const std::bitset<kTracked>& own, int32_t at) {
        if (own.none()) return;
        for (Summary* into : {&sum, ownWritesInto_}) {
            if (into == nullptr) continue;
            into->entryOwnWrites[n] |= own;
            if (into->entryOwnWriteAt[n] < 0) into->entryOwnWriteAt[n] = at;
        }
    }
    // A call at `a` of a routine that writes through one of the caller's pointers onto the
    // compiler's own bytes: a finding where this code loaded the pointer and the routine (or what
    // it calls) names one of those bytes itself; the caller's to judge where the pointer holds its
    // caller's value. (A routine that only writes there, pop@2 into PP0 through FSR1, is given
    // that place to fill.)
    void NoteOwnByteWrites(uint32_t a, const State& s, const Summary& callee, Summary& sum, bool check) {
        for (int n = 0; n < 3; ++n) {
            if (callee.entryOwnWrites[n].none()) continue;
            if (!s.root && s.ptr[n].loadedBytes == 0) {
                // Stepped on or not: the callee's writes were gathered with the reach its context gave.
                NoteEntryOwnWrites(sum, n, callee.entryOwnWrites[n], callee.entryOwnWriteAt[n]);
                continue;
            }
            if (!check || (!s.root && s.ptr[n].loadedBytes != 3)) continue;
            // Moved there from a variable by arithmetic, or loaded with a byte the routine uses.
            const PointerState& ps = s.ptr[n];
            const bool moved = ps.load >= 0 && movedOntoOwn_.count(static_cast<uint32_t>(ps.load));
            const std::bitset<kTracked> both = moved ? callee.entryOwnWrites[n] : callee.entryOwnWrites[n] & callee.named;
            if (both.none()) continue;
            uint32_t first = 0;
            while (!both.test(first)) ++first;
            const std::string load =
                ps.load >= 0 ? " as " + p_.Where(static_cast<uint32_t>(ps.load)) + (moved ? " moved" : " loaded") + " it" : "";
            Find("pointer", a,
                 p_.Where(a) + ": pointer: " + p_.Named(p_.At(a).target) + " writes through " + kPointerName[n] + load +
                     " onto " + LocationName(first) + ", one of the compiler's own bytes" +
                     (moved ? "" : ", which it uses itself") + " (the write at " +
                     p_.Where(static_cast<uint32_t>(callee.entryOwnWriteAt[n])) + ")");
        }
    }
    // The values W may hold at `a` when it was read from a tracked byte with known bits on the
    // straight line to it (WSource's shape: MOVF r,W, then literal arithmetic and writes of W):
    // [lo, hi] from those bits, moved by each ADDLW that cannot carry out of the byte (sro@x's
    // port byte from c@pin plus 18, its TRIS register, put into FSR1L). False when not known.
    bool WRange(uint32_t a, const State& s, int& lo, int& hi) {
        const int r = WSource(a);
        if (r < 0 || volatile_[static_cast<size_t>(r)] || s.kmask[static_cast<size_t>(r)] == 0) return false;
        lo = s.kval[static_cast<size_t>(r)] & s.kmask[static_cast<size_t>(r)];
        hi = (s.kval[static_cast<size_t>(r)] | ~s.kmask[static_cast<size_t>(r)]) & 0xFF;
        // The literal arithmetic from the MOVF on, in the order it runs.
        uint32_t at = a;
        while (at >= 2 && !(p_.At(at - 2).op == Op::File && p_.At(at - 2).name == "MOVF")) at -= 2;
        for (; at < a; at += 2) {
            const Insn& x = p_.At(at);
            if (x.op != Op::Literal) continue;
            if (x.name != "ADDLW" || hi + x.k > 0xFF) return false;
            lo += x.k;
            hi += x.k;
        }
        return true;
    }
    // Follows a routine (or a root) from `entry` with `start`; `check` reports the findings of the
    // rules (the last pass, with every state at its fixed point).
    void Follow(uint32_t entry, const State& start, Summary& summary, bool check);
    // The state after instruction `i` at `a` (without control flow); checks when `check`.
    void Step(uint32_t a, const Insn& i, State& s, Summary& summary, bool check);
    std::vector<uint32_t> Successors(uint32_t a, const Insn& i);
    // The instruction right behind a skip: it runs on one of two paths (a default loaded first
    // and replaced on a condition is no lost load).
    bool Guarded(uint32_t a) { return a >= 2 && p_.source.count(a - 2) && p_.At(a - 2).skip; }
    // ---- The stepped and unset rules (their bodies below, after the walker) ----------------------
    static void JoinSteps(PointerState& into, const PointerState& b);
    static void StepOn(State& s, int n, uint32_t a);
    static void Reloaded(PointerState& ps, int n, uint8_t bytes);
    void StepAcrossCall(uint32_t a, const Insn& i, State& s, const Summary& callee);
    void UseStepped(uint32_t a, int n, const PointerState& ps, bool check);
    static void NoteReturnSteps(const State& s, Summary& sum);
    bool rootIsReset_ = false;  // the walk under way starts at reset (not at a routine's entry)
    static void NoteWrite(State& s, uint32_t reg, uint8_t bits);
    static uint8_t WrittenBits(const Insn& i);
    static std::string OwnContext(const State& s, const Summary& plain);
    static void NoteTest(const Insn& i, const State& s, Summary& sum);
    bool CopySkip(uint32_t a, const Insn& i);
    bool ValueTest(uint32_t a, const Insn& i);
    void NoteCopy(uint32_t a, const Insn& i, State& s);
    void NoteGuard(uint32_t a, const Insn& i, const std::vector<uint32_t>& next, State& s);
    void PruneCompare(uint32_t a, const Insn& i, const State& s, std::vector<uint32_t>& next);
    // The tracked byte such a compare's skip at `a` tests, or -1.
    int ComparedByte(uint32_t a, const Insn& i);
    void UnsetAcrossCall(uint32_t a, const std::string& name, State& s, const Summary& callee, Summary& sum, bool check);
    // ---- The interrupt rule -------------------------------------------------------------------
    // What a byte holds on the paths from a handler's entry: the entry value of a location (its
    // own, or another's it was copied from; kSwap: with its nibbles swapped), or something else.
    static constexpr int32_t kChanged = -1, kSwap = 0x10000;
    struct Held {
        int32_t from = kChanged;
        uint32_t at = 0;  // the instruction that put it there
        bool operator==(const Held& o) const { return from == o.from && at == o.at; }
    };
    struct ContextState {
        bool reached = false;
        int8_t bank = -1;  // -1 unknown, -2 the caller's (in a routine), 0-15
        std::map<uint32_t, Held> held;  // a location left out holds its own entry value
        // How far each of FSR0-2 was stepped on from its entry value through its operands
        // (POSTINC, POSTDEC, PREINC) while both its bytes hold their own entry values: a push
        // and its pop give the stack's pointer back. kStepUnknown: stepped by different counts
        // on the paths here. stepAt: the last instruction that stepped it.
        static constexpr int32_t kStepUnknown = INT32_MIN;
        int32_t step[3] = {0, 0, 0};
        uint32_t stepAt[3] = {0, 0, 0};
        bool operator==(const ContextState& o) const {
            return reached == o.reached && bank == o.bank && held == o.held && std::equal(step, step + 3, o.step);
        }
        // The pointers stepped on (or by counts the paths disagree on) as their bytes changed.
        void Settle() {
            for (int n = 0; n < 3; ++n) {
                if (step[n] == 0) continue;
                for (uint32_t l : {kFsrLow[n], kFsrLow[n] + 1})
                    if (Get(l).from == static_cast<int32_t>(l)) Set(l, Held{kChanged, stepAt[n]});
                step[n] = 0;
            }
        }
        Held Get(uint32_t l) const {
            auto it = held.find(l);
            return it == held.end() ? Held{static_cast<int32_t>(l), 0} : it->second;
        }
        void Set(uint32_t l, Held h) {
            if (h.from == static_cast<int32_t>(l)) held.erase(l);
            else held[l] = h;
        }
    };
    struct ContextSummary {
        bool done = false, busy = false, returns = false, retfie = false;
        ContextState out;  // joined over its returns, relative to its entry
        std::set<uint32_t> exposed;  // locations it reads as its caller left them
    };
    // Keyed as the pointer rule's summaries are: the routine's entry and what its caller knows of
    // the bytes it tests ("" nothing), so a branch a known byte rules out is not followed.
    std::map<std::pair<uint32_t, std::string>, ContextSummary> contextSummaries_;
    std::set<uint32_t> mainTouches_;  // the compiler's RAM bytes the program's own code names

    static Held JoinHeld(const Held& a, const Held& b, uint32_t at) {
        if (a.from == b.from) return a;
        if (a.from == kChanged) return a;
        if (b.from == kChanged) return b;
        return {kChanged, at};
    }
    static ContextState JoinContext(const ContextState& a, const ContextState& b, uint32_t at) {
        if (!a.reached) return b;
        if (!b.reached) return a;
        ContextState s;
        s.reached = true;
        s.bank = a.bank == b.bank ? a.bank : -1;
        std::set<uint32_t> keys;
        for (const auto& [l, h] : a.held) keys.insert(l);
        for (const auto& [l, h] : b.held) keys.insert(l);
        for (uint32_t l : keys) s.Set(l, JoinHeld(a.Get(l), b.Get(l), at));
        for (int n = 0; n < 3; ++n) {
            s.step[n] = a.step[n] == b.step[n] ? a.step[n] : ContextState::kStepUnknown;
            s.stepAt[n] = a.step[n] != 0 ? a.stepAt[n] : b.stepAt[n];
        }
        return s;
    }
    // The address an instruction's file operand names, or -1 when it goes through an unknown bank.
    static int64_t ContextAddress(const Insn& i, const ContextState& s) {
        if (!i.banked) return AccessAddress(i.f);
        if (s.bank >= 0) return (static_cast<uint32_t>(s.bank) << 8) | i.f;
        return -1;
    }
    // `path` is the pointer rule's state before the instruction (the known bytes a call passes on).
    void ContextStep(uint32_t a, const Insn& i, ContextState& s, const State* path = nullptr);
    // The locations an instruction reads and those it writes whole (a call: its routine's, under
    // what `path` knows).
    void ContextAccess(uint32_t a, const Insn& i, std::vector<uint32_t>& reads, std::vector<uint32_t>& writes,
                       const State* path = nullptr);
    const ContextSummary& ContextSummaryOf(uint32_t entry, const std::string& context = "");
    // The flags of STATUS (its bits: C 1, DC 2, Z 4, OV 8, N 16) an instruction reads and those it
    // writes; a call: those its routine reads before writing them on some path, and those it
    // writes on every path to its return (FlagSummaryOf, once per routine).
    // `a` is where the instruction stands: a rotate through the carry into W whose W nobody reads
    // reads no carry (CarryDiscarded).
    void FlagAccess(uint32_t a, const Insn& i, uint8_t& reads, uint8_t& writes);
    // A rotate through the carry at `a` whose result goes to W, where every path on writes W and
    // the Z and N flags it set before reading them: the carry it rotates in goes nowhere
    // (DV@32's "Rlcf PP0H,W" takes only the dividend's top bit into the carry).
    bool CarryDiscarded(uint32_t a, const Insn& i);
    bool carrySearch_ = false;
    std::pair<uint8_t, uint8_t> FlagSummaryOf(uint32_t entry);
    std::map<uint32_t, std::pair<uint8_t, uint8_t>> flagSummaries_;
    // The context a call from `path` gives its routine (SummaryOf's key); "" with no path.
    std::string CallContext(const Insn& i, const State* path) {
        return path == nullptr ? std::string() : ContextOf(*path, SummaryOf(i.target));
    }
    // Follows code from `entry` with `start`; the final states of its instructions in `in`, and
    // beside them the pointer rule's states from `path` (its known bytes take a skip's one branch,
    // as that rule does: a branch that a byte the code itself set rules out is not followed).
    void ContextFollow(uint32_t entry, const ContextState& start, const State& path,
                       std::map<uint32_t, ContextState>& in, std::map<uint32_t, State>& paths);
    // A computed GOSUB (ON ... GOSUB): PUSH, the return address written into TOSH and TOSL with
    // literals, then the write of PCL into a table of jumps. The return address for the write of
    // PCL, none for any other instruction. Each jump's target runs as a called routine, and its
    // RETURN comes back there, not to whoever called the code around it.
    std::optional<uint32_t> ComputedGosubReturn(uint32_t a);
    std::map<uint32_t, uint32_t> computedGosubs_;
    bool computedGosubsFound_ = false;
    std::set<uint32_t> fromReset_;  // the code reached from reset
    std::string LocationName(uint32_t l) const;
    void CheckInterrupts();
    // The RAM byte `l` as the instruction at `a` names it: an access-bank operand, a banked
    // operand whose text names a variable there, either side of MOVFF; and as it gives it back to
    // `to` (a MOVFF from it there, a MOVF or SWAPF of it into W).
    bool NamesRam(uint32_t a, uint32_t l) const;
    bool Restores(uint32_t a, uint32_t l, uint32_t to);
    // The locations a handler gives back at its return: W, STATUS, BSR and the other registers the
    // compiler's code holds values in, and the compiler's own RAM bytes the program names.
    std::vector<uint32_t> ContextLocations() const;
    // The three bytes of TBLPTR at a table read (at `a`, or in the routine `through` calls).
    void CheckTable(uint32_t a, const State& s, const std::string& through) {
        // A byte loaded for one table on every path, and another byte that holds another table's
        // byte on some path: on that path the read goes to neither table.
        static const char* const kByte[] = {"TBLPTRL", "TBLPTRH", "TBLPTRU"};
        std::string parts;
        for (int x = 0; x < 3 && parts.empty(); ++x) {
            const int32_t only = s.tbl[x].Only();
            if (only < 0) continue;
            for (int y = 0; y < 3 && parts.empty(); ++y) {
                if (y == x || s.tbl[y].many) continue;
                for (int k = 0; k < s.tbl[y].count; ++k) {
                    const auto [other, at] = s.tbl[y].loads[k];
                    if (other < 0 || other == only) continue;
                    parts = std::string(kByte[x]) + " is loaded for " + symbolNames_[static_cast<size_t>(only)] +
                            " at " + p_.Where(static_cast<uint32_t>(s.tbl[x].loads[0].second)) + ", " + kByte[y] +
                            " for " + symbolNames_[static_cast<size_t>(other)] + " at " +
                            p_.Where(static_cast<uint32_t>(at));
                    break;
                }
            }
        }
        if (parts.empty()) return;
        Find("pointer", a, p_.Where(a) + ": pointer: " + (through.empty() ? "the table read" : through) +
                               " reads TBLPTR, which is not loaded for one table: " + parts);
    }
};

std::vector<uint32_t> Verifier::Successors(uint32_t a, const Insn& i) {
    std::vector<uint32_t> out;
    const uint32_t next = a + i.size;
    switch (i.op) {
        case Op::Bra: case Op::Goto: out.push_back(i.target); return out;
        case Op::Bcc: out.push_back(i.target); out.push_back(next); return out;
        case Op::Return: case Op::Retfie: case Op::Retlw: case Op::Reset: case Op::Data: return out;
        default: break;
    }
    if (i.skip) {
        out.push_back(next);
        out.push_back(next + p_.At(next).size);
        return out;
    }
    // A computed jump: the table of jumps right behind it, else nothing that can be followed.
    const bool pclWritten = (i.op == Op::File && i.toFile && !i.banked && AccessAddress(i.f) == kPcl) ||
                            (i.op == Op::Movff && i.g == kPcl);
    if (pclWritten) {
        uint32_t t = next;
        while (p_.Has(t)) {
            const Insn& j = p_.At(t);
            if (j.op != Op::Bra && j.op != Op::Goto && j.op != Op::Retlw && j.op != Op::Return) break;
            out.push_back(t);
            t += j.size;
        }
        return out;
    }
    out.push_back(next);
    return out;
}

void Verifier::Step(uint32_t a, const Insn& i, State& s, Summary& sum, bool check) {
    NoteInterruptEnable(i, a, s, sum);
    if (i.op == Op::File && !i.banked && i.f < kTracked) sum.named.set(i.f);
    if (i.op == Op::Movff) {
        if (i.f < kTracked) sum.named.set(i.f);
        if (i.g < kTracked) sum.named.set(i.g);
    }
    auto change = [&](uint32_t bit) {
        sum.changes |= bit;
        if (!sum.changeAt.count(bit)) sum.changeAt[bit] = a;
    };
    // A pointer the program loads (or changes in place: the part's own arithmetic on it).
    // A load of pointer n by the program: `bytes` 1 its low byte, 2 its high byte, 3 (LFSR) both,
    // 4 the high byte of TBLPTR, 0 a change in place (arithmetic on it: a use of its value).
    auto load = [&](int n, uint8_t bytes, int32_t id = -1, int32_t source = -1) {
        PointerState& ps = s.ptr[n];
        if (id < 0) id = static_cast<int32_t>(a);
        if (bytes == 0) {
            ps.unused = -1;
            ps.unusedBytes = 0;
        } else if (n < kTbl && ps.unused >= 0 && (ps.unusedBytes & bytes) != 0 && !Guarded(a)) {
            // Loaded again before any use: what the first load was for gets another pointer.
            const Insn& first = p_.At(static_cast<uint32_t>(ps.unused));
            const bool same = ps.unusedId == id ||
                              (first.op == Op::Lfsr && i.op == Op::Lfsr &&
                               p_.Word(static_cast<uint32_t>(ps.unused) + 2) == p_.Word(a + 2) &&
                               p_.Word(static_cast<uint32_t>(ps.unused)) == p_.Word(a));
            if (check && !same)
                Find("pointer", a,
                     p_.Where(a) + ": pointer: " + kPointerName[n] + " is loaded here, and the load at " +
                         p_.Where(static_cast<uint32_t>(ps.unused)) + " was never used on any path in between");
            ps.unused = static_cast<int32_t>(a);
            ps.unusedId = id;
            ps.unusedBytes = bytes;
        } else if (n < kTbl && ps.unused >= 0) {
            ps.unusedBytes |= bytes;
        } else if (n < kTbl) {
            ps.unused = static_cast<int32_t>(a);
            ps.unusedId = id;
            ps.unusedBytes = bytes;
        }
        Reloaded(ps, n, bytes);
        ps.load = id;
        ps.source = source;
        if (n < kTbl && bytes != 0) s.safe &= static_cast<uint8_t>(~(1u << n));
        if (n < kTbl) s.fsrAt[n] = -1;
        // A byte of TBLPTR loaded after a call moved it puts back that byte only.
        ps.movedBytes = n == kTbl && bytes != 0 ? static_cast<uint8_t>(ps.movedBytes & ~bytes) : 0;
        if (ps.movedBytes == 0) {
            ps.moved = -1;
            ps.movedLoad = -1;
        }
        ps.loadedBytes |= bytes;
        // Only a load makes it point elsewhere; arithmetic on it moves the caller's pointer on.
        if (bytes != 0) sum.repoints |= kPointerBit[n];
        change(kPointerBit[n]);
    };
    // A use of pointer n: `bytes` the bytes of it that are read (all for an indirect access).
    auto use = [&](int n, uint8_t bytes = 7) {
        PointerState& ps = s.ptr[n];
        const uint8_t all = n == kTbl ? 7 : 3;
        if ((bytes & all & ~ps.loadedBytes) != 0) sum.usesEntry |= kPointerBit[n];
        if (n == kTbl) sum.tblEntryBytes |= static_cast<uint8_t>(bytes & all & ~ps.loadedBytes);
        ps.unused = -1;
        ps.unusedBytes = 0;
        if (check && ps.moved >= 0 && (bytes & ps.movedBytes) != 0)
            Find("pointer", a,
                 p_.Where(a) + ": pointer: " + kPointerName[n] + " is used here as " +
                     p_.Where(static_cast<uint32_t>(ps.movedLoad)) + " loaded it, but the call at " +
                     p_.Where(static_cast<uint32_t>(ps.moved)) + " moves it in between");
        UseStepped(a, n, ps, check);
    };
    // A register written (other than through a pointer operand).
    auto written = [&](uint32_t reg, bool movfff) {
        if (reg == kTblptrU) {
            const bool wasZero = s.upperZero;
            const bool zero = !movfff && i.op == Op::File && (i.name == "CLRF" || (i.name == "MOVWF" && s.w == 0));
            s.upperZero = zero;
            if (!zero) sum.upperSet = true;
            // A table's upper byte (MOVLW UPPER t) is judged with the others by CheckTable; a
            // known W that is not that byte (LOW t, which the table read wants in TBLPTRL) is
            // no table's.
            const bool table = !movfff && i.op == Op::File && i.name == "MOVWF" && s.wSymbol >= 0 &&
                               (s.w < 0 || s.w == UpperOf(s.wSymbol));
            // A carry into it (INCF, ADDWFC after the low bytes' sum with a table's address) goes
            // on from what it held.
            const bool carry = !movfff && i.op == Op::File && (i.name == "INCF" || i.name == "ADDWFC");
            if (!carry) s.upperSetAt = zero || table ? -1 : static_cast<int32_t>(a);
            // An increment that no skip guards (no carry out of TBLPTRH decides it) of a TBLPTRU
            // known 0 leaves 1 there.
            if (carry && i.name == "INCF" && wasZero && !Guarded(a)) s.upperSetAt = static_cast<int32_t>(a);
        }

        if (reg == kBsr) {
            // BSR holds four bits: arithmetic on a known bank (INCF BSR) or a known W written
            // there gives a known bank, as a pointer's byte is followed.
            int lo = -1, hi = -1;
            const bool known =
                !movfff && i.op == Op::File &&
                (i.name == "CLRF" ? (lo = hi = 0, true)
                 : i.name == "MOVWF" ? (s.w >= 0 && (lo = hi = s.w, true))
                                     : IsBank(s.bank) && ByteOp(i.name, i.k, s.w, s.bank, s.bank, lo, hi));
            if (movfff && s.bankCopy != 0 && i.f == s.bankCopy && s.bankCopyValue != kBottom) {
                s.bank = s.bankCopyValue;
            } else if (known && lo == hi) {
                s.bank = static_cast<int8_t>(lo & 0xF);
                s.bankWhy = static_cast<int32_t>(a);
            } else {
                s.bank = kUnknown;
                s.bankWhy = Reason("BSR is written at " + p_.Where(a));
            }
            change(L::Bank);
        }
        if (const int n = PointerRegister(reg); n >= 0) {
            const bool whole = movfff || i.name == "MOVWF" || i.name == "CLRF" || i.name == "SETF";
            const uint8_t byte = n == kTbl ? static_cast<uint8_t>(1u << (reg - kTblptrL)) : reg == kFsrLow[n] ? 1 : 2;
            if (!whole) use(n, byte);
            if (n < kTbl) {
                // The reach: the byte's new values with the other byte's.
                int h1, h2, l1, l2;
                ReachBytes(s, n, h1, h2, l1, l2);
                int b1 = 0, b2 = 0xFF;
                if (movfff && i.f < kTracked && !volatile_[i.f]) {
                    b1 = s.kval[i.f] & s.kmask[i.f];
                    b2 = (s.kval[i.f] | ~s.kmask[i.f]) & 0xFF;
                } else if (movfff) {
                    if (const int m = PointerRegister(i.f); m >= 0 && m < kTbl && s.Known(m)) {
                        int g1, g2, k1, k2;
                        ReachBytes(s, m, g1, g2, k1, k2);
                        if (i.f == kFsrLow[m]) b1 = k1, b2 = k2;
                        else b1 = g1, b2 = g2;
                    }
                } else if (i.name == "CLRF") {
                    b1 = b2 = 0;
                } else if (i.name == "SETF") {
                    b1 = b2 = 0xFF;
                } else if (i.name == "MOVWF") {
                    if (s.w >= 0) b1 = b2 = s.w;
                    else if (int wl, wh; WRange(a, s, wl, wh)) b1 = wl, b2 = wh;
                } else if (!ByteOp(i.name, i.k, s.w, byte == 1 ? l1 : h1, byte == 1 ? l2 : h2, b1, b2)) {
                    b1 = 0, b2 = 0xFF;
                }
                if (byte == 2) {
                    // FSRnH holds four bits.
                    if ((b1 >> 4) != (b2 >> 4)) b1 = 0, b2 = 15;
                    b1 &= 15, b2 &= 15;
                }
                const int lo = byte == 1 ? h1 * 256 + b1 : b1 * 256 + l1, hi = byte == 1 ? h2 * 256 + b2 : b2 * 256 + l2;
                // A high byte loaded anew moves the pointer to another page.
                if (whole && byte == 2) s.sfr &= static_cast<uint8_t>(~(1u << n));
                // Arithmetic that moves a pointer from above the compiler's own bytes (a string of
                // the program) wholly onto them.
                if (!whole && s.Known(n) && s.reachLo[n] >= p_.systemBytes && lo >= 0 &&
                    hi < static_cast<int>(p_.systemBytes))
                    movedOntoOwn_.insert(a);
                SetReach(s, n, lo, hi);
            }
            // A byte given back from where the part kept it: the load it was kept from.
            int32_t id = -1;
            bool copySafe = false, copyHigh = false;
            if (movfff)
                for (const State::Copy& c : s.copies)
                    if (c.ram == i.f && c.pointer == n && c.byte == byte) id = c.id, copySafe = c.safe, copyHigh = c.high;
            const bool wasSafe = n < kTbl && (s.safe & (1u << n));
            load(n, whole ? byte : 0, id,
                 movfff && id < 0 && i.f < 0xF60 ? kFromRam + static_cast<int32_t>(i.f) : -1);
            if (!whole) StepOn(s, n, a);
            if (n < kTbl && whole) {
                const uint8_t bit = static_cast<uint8_t>(1u << n);
                // A high byte written with a value other than 0 puts the pointer above the tracked
                // bytes whatever its low byte.
                if (byte == 2) {
                    // A high byte given back from a copy taken while it was not 0 is that byte again.
                    const bool above = i.name == "SETF" || (i.name == "MOVWF" && s.w > 0) || (id >= 0 && copyHigh);
                    s.high = above ? (s.high | bit) : (s.high & ~bit);
                }
                if (s.high & bit) s.safe |= bit;
            }
            // A byte given back from a copy of the same safe pointer keeps it safe.
            if (wasSafe && copySafe && id >= 0) s.safe |= static_cast<uint8_t>(1u << n);
            if (n < kTbl && s.Known(n) && s.reachLo[n] >= kTracked) s.safe |= static_cast<uint8_t>(1u << n);
            if (n == kTbl) {
                TableByte& b = s.tbl[reg - kTblptrL];
                if (i.op == Op::File && i.name == "MOVWF") {
                    b = TableByte(s.wSymbol, static_cast<int32_t>(a));
                } else if (i.op == Op::File && i.name != "CLRF" && i.name != "SETF") {
                    // Arithmetic on the byte: adding a table's byte in W makes it that table's (an
                    // index plus the table's address), anything else keeps the table it had.
                    const bool withW = i.name == "ADDWF" || i.name == "ADDWFC" || i.name == "IORWF";
                    if (withW && s.wSymbol >= 0) b = TableByte(s.wSymbol, static_cast<int32_t>(a));
                } else {
                    b = TableByte(-1, static_cast<int32_t>(a));
                }
            }
        }
        if (reg == kProdL || reg == kProdH) change(L::Prod);
        if (reg == kWreg) {
            s.wSymbol = -1;
            s.w = -1;
        }
        if (reg < kTracked) {
            s.Forget(reg);
            sum.writes.set(reg);
            NoteWrite(s, reg, WrittenBits(i));
        }
        if (s.bankCopy != 0 && reg == s.bankCopy) s.bankCopy = 0;
        for (State::Copy& c : s.copies)
            if (c.ram == reg) c = State::Copy();
        if (reg == kTosl || reg == kTosh || reg == kTosu || reg == kStkptr) sum.opaque = true;
    };
    auto indirect = [&](uint32_t reg, bool writes = false) {
        bool moves = false;
        const int n = IndirectPointer(reg, &moves);
        if (n < 0) return;
        use(n);
        // The addresses the access reaches: INDF, POSTINC and POSTDEC the pointer's own, PREINC
        // the next, PLUSW the pointer plus W (signed).
        const uint32_t form = kIndf[n] - reg;  // 0 INDF, 1 POSTINC, 2 POSTDEC, 3 PREINC, 4 PLUSW
        bool known = s.Known(n);
        int lo = s.reachLo[n], hi = s.reachHi[n];
        if (form == 3) ++lo, ++hi;
        if (form == 4) {
            const int w = s.w < 0 ? -1 : s.w > 127 ? s.w - 256 : s.w;
            lo += s.w < 0 ? -128 : w;
            hi += s.w < 0 ? 127 : w;
        }
        known = known && lo >= 0 && hi <= kReachTop;
        // The caller's pointer, stepped on here or not: its reach is the caller's moved by the steps.
        const bool callers = !s.root && s.ptr[n].loadedBytes == 0;
        if (check && known && hi < static_cast<int>(p_.systemBytes) && (s.root || s.ptr[n].loadedBytes == 3)) {
            // The code's own pointer, aimed at a variable above the compiler's bytes, reaches them
            // through PLUSW or after arithmetic moved it there.
            const PointerState& ps = s.ptr[n];
            const bool plusW = form == 4 && s.Known(n) && s.reachLo[n] >= p_.systemBytes;
            const bool moved = ps.load >= 0 && movedOntoOwn_.count(static_cast<uint32_t>(ps.load));
            if (plusW || moved)
                Find("pointer", a,
                     p_.Where(a) + ": pointer: it " + (writes ? "writes" : "reads") + " through " + kPointerName[n] +
                         (plusW ? " plus W" : "") + " onto " + LocationName(static_cast<uint32_t>(lo)) +
                         ", one of the compiler's own bytes: " +
                         (plusW ? "W moves it there from " + LocationName(s.reachLo[n])
                                : p_.Where(static_cast<uint32_t>(ps.load)) + " moved it there"));
        }
        if (moves) {
            change(kPointerBit[n]);
            StepOn(s, n, a);
            if (s.Known(n)) {
                // A pointer stepped on from inside a variable of the program stays inside it (a
                // string's writes stop at its end: ch@snd's at RPFH, a copy's at the room the
                // caller counted), as one above the tracked bytes stays in its buffer.
                const int d = form == 2 ? -1 : 1;
                int nlo = s.reachLo[n] + d, nhi = s.reachHi[n] + d, first = 0, last = 0;
                if (VariableExtent(s.reachLo[n], first, last) && s.reachHi[n] <= last) {
                    nlo = std::clamp(nlo, first, last);
                    nhi = std::clamp(nhi, first, last);
                }
                SetReach(s, n, nlo, nhi);
            }
        }
        if (writes && known && callers && hi < static_cast<int>(std::min<uint32_t>(p_.systemBytes, kTracked))) {
            // Wholly onto them (a reach of a whole page, a low byte of no known value, aims nowhere).
            // The steps count: a pointer loaded onto a byte the routine does not use writes the
            // bytes after it, which it may use (the digits of a number item written on from there).
            std::bitset<kTracked> own;
            for (int r = lo; r <= hi; ++r) own.set(static_cast<size_t>(r));
            NoteEntryOwnWrites(sum, n, own, static_cast<int32_t>(a));
        }
        if (writes && known) {
            s.ForgetSaved(static_cast<uint32_t>(std::max(lo, 0)), static_cast<uint32_t>(std::max(hi, 0)));
            // Only the tracked bytes inside its reach may change.
            for (int r = std::max(lo, 0); r <= hi && r < static_cast<int>(kTracked); ++r) {
                s.Forget(static_cast<uint32_t>(r));
                s.fresh[static_cast<size_t>(r)] = 0;
                sum.ptrWrites.set(static_cast<size_t>(r));
                for (State::Copy& c : s.copies)
                    if (c.ram == static_cast<uint32_t>(r)) c.safe = c.high = false;
            }
            // A pointer whose bytes it may write no longer has a known reach.
            for (int m = 0; m < 3; ++m)
                if (static_cast<int>(kFsrLow[m]) + 1 >= lo && static_cast<int>(kFsrLow[m]) <= hi) {
                    SetReach(s, m, -1, 0);
                    sum.reachLost |= static_cast<uint8_t>(1u << m);
                }
        } else if (writes && !(s.safe & (1u << n))) {
            s.ForgetAll();
            s.ForgetSaved(0, 0xFFF);
            // It may have written over a kept copy of a pointer: what it told of the pointer is gone.
            for (State::Copy& c : s.copies)
                if (c.ram < kTracked) c.safe = c.high = false;
            sum.writesAnywhere = true;
            sum.unsafeWrites |= static_cast<uint8_t>(1u << n);
        }
        if (writes) NotePointerWrite(n, lo, hi, known, s, sum);
    };

    switch (i.op) {
        case Op::Movlb:
            s.bank = static_cast<int8_t>(i.k);
            s.bankWhy = static_cast<int32_t>(a);
            change(L::Bank);
            return;
        case Op::Movlw: {
            s.w = static_cast<int16_t>(i.k);
            const std::string sym = LiteralSymbol(FirstOperand(p_.source.count(a) ? p_.source.at(a).text : ""), p_.symbols);
            s.wSymbol = sym.empty() ? -1 : SymbolId(sym);
            return;
        }
        case Op::Literal:
            // Arithmetic on W keeps the table whose byte it started from; a known W stays known.
            if (i.writesW) {
                const int w = s.w;
                if (w < 0) return;
                if (i.name == "ADDLW") s.w = static_cast<int16_t>((w + i.k) & 0xFF);
                else if (i.name == "SUBLW") s.w = static_cast<int16_t>((i.k - w) & 0xFF);
                else if (i.name == "IORLW") s.w = static_cast<int16_t>(w | i.k);
                else if (i.name == "ANDLW") s.w = static_cast<int16_t>(w & i.k);
                else if (i.name == "XORLW") s.w = static_cast<int16_t>(w ^ i.k);
                else s.w = -1;
            }
            return;
        case Op::Mul: change(L::Prod); return;
        case Op::Lfsr: {
            load(i.k, 3);
            const uint32_t value = ((p_.Word(a) & 0xFu) << 8) | (p_.Word(a + 2) & 0xFFu);
            if (i.k < 3) LoadReach(s, i.k, static_cast<int>(value), static_cast<int>(value));
            if (value >= kTracked) s.safe |= static_cast<uint8_t>(1u << i.k);
            if (value >= 0x100) s.high |= static_cast<uint8_t>(1u << i.k);
            else s.high &= static_cast<uint8_t>(~(1u << i.k));
            for (int m = 0; m < 3; ++m)
                if (value == kFsrLow[m] && m != i.k) s.fsrAt[i.k] = static_cast<int8_t>(m);
            return;
        }
        case Op::Movff: {
            if (i.f == kBsr && !(i.g >= 0xF60)) {
                s.bankCopy = i.g;
                s.bankCopyValue = s.bank;
            }
            indirect(i.f);
            indirect(i.g, true);
            // The pointer's value read (saved, compared): a use of it.
            const int from = PointerRegister(i.f);
            const uint8_t fromByte =
                from < 0 ? 0 : from == kTbl ? static_cast<uint8_t>(1u << (i.f - kTblptrL)) : i.f == kFsrLow[from] ? 1 : 2;
            if (from >= 0) use(from, fromByte);
            // The bits of the byte it copies that are known: a tracked byte's (a context's save and
            // restore of BPF around a polled handler gives the caller's flags back), or a pointer
            // byte's as its reach tells (p@gen keeps the port c@pin loaded in FSR0L).
            uint8_t copyMask = 0, copyVal = 0;
            if (i.f < kTracked && !volatile_[i.f]) {
                copyMask = s.kmask[i.f];
                copyVal = s.kval[i.f];
            } else if (from >= 0 && from < kTbl && s.Known(from)) {
                int h1, h2, l1, l2;
                ReachBytes(s, from, h1, h2, l1, l2);
                const int b1 = fromByte == 1 ? l1 : h1, b2 = fromByte == 1 ? l2 : h2;
                copyMask = static_cast<uint8_t>(b1 == b2 ? 0xFF : ~((1u << std::bit_width(static_cast<unsigned>(b1 ^ b2))) - 1));
                copyVal = static_cast<uint8_t>(b1 & copyMask);
            } else if (auto slot = saveSlots_.find(i.f);
                       slot != saveSlots_.end() && slot->second == i.g && !volatile_[i.g]) {
                // A tracked byte given back from its own save place: the bits it had when this
                // path kept it there.
                for (const State::Saved& v : s.saved)
                    if (v.slot == i.f) copyMask = v.mask, copyVal = v.val;
            }
            if (auto slot = saveSlots_.find(i.g); slot != saveSlots_.end()) {
                sum.saves = true;
                s.ForgetSaved(i.g, i.g);
                if (slot->second == i.f && copyMask != 0)
                    for (State::Saved& v : s.saved)
                        if (v.slot == 0) {
                            v = {i.g, copyMask, static_cast<uint8_t>(copyVal & copyMask)};
                            break;
                        }
            }
            if (i.f < kTracked && PointerRegister(i.g) >= 0 && PointerRegister(i.g) < kTbl) sum.ptrReads.set(i.f);
            written(i.g, true);
            if (i.g < kTracked) {
                s.kmask[i.g] = copyMask;
                s.kval[i.g] = static_cast<uint8_t>(copyVal & copyMask);
            }
            if (from >= 0 && PointerRegister(i.g) < 0 && i.g < 0xF60) {
                // Kept for later: the byte as the load left it.
                State::Copy* slot = &s.copies[0];
                for (State::Copy& c : s.copies)
                    if (c.ram == 0 || c.ram == i.g) {
                        slot = &c;
                        break;
                    }
                *slot = {i.g, static_cast<int8_t>(from), fromByte, s.ptr[from].load,
                         from < kTbl && (s.safe & (1u << from)) != 0,
                         from < kTbl && fromByte == 2 && (s.high & (1u << from)) != 0};
            }
            if (i.g == kWreg) {
                s.wSymbol = -1;
                s.w = -1;
            }
            return;
        }
        case Op::Tblrd: case Op::Tblwt: {
            if (i.op == Op::Tblrd) {
                use(kTbl);
                if (check) CheckTable(a, s, "");
                if (check && s.upperSetAt >= 0 && (s.tbl[0].Only() >= 0 || s.tbl[1].Only() >= 0))
                    Find("pointer", a,
                         p_.Where(a) + ": pointer: the table read reads a table through TBLPTRU, and " +
                             p_.Where(static_cast<uint32_t>(s.upperSetAt)) + " may leave TBLPTRU other than 0");
                for (int n = 0; n < 3; ++n) {
                    const uint8_t bit = static_cast<uint8_t>(1u << n);
                    bool fromW = false;
                    for (int k = 0; k < s.tbl[n].count; ++k) fromW = fromW || s.tbl[n].loads[k].first == kEntryW;
                    if (fromW) sum.tblFromW |= bit;
                    else if (s.ptr[kTbl].loadedBytes & bit) sum.tblOwn |= bit;
                }
            } else if (i.op == Op::Tblwt) {
                use(kTbl);
            }
            if (i.advance) {
                change(L::Tblptr);
                StepOn(s, kTbl, a);
            }
            return;
        }
        case Op::StackOp: sum.opaque = true; return;
        case Op::Call: case Op::Rcall: {
            const Summary& plain = SummaryOf(i.target);
            const Summary& callee = SummaryOf(i.target, ContextOf(s, plain));
            sum.tests |= plain.tests;
            sum.ptrReads |= plain.ptrReads;
            sum.named |= callee.named;
            NoteOwnByteWrites(a, s, callee, sum, check);
            if (callee.pointerEnables) sum.pointerEnables = true;
            if (callee.pointerEnablesKnown) sum.pointerEnablesKnown = true;
            if (callee.pointerIpen) sum.pointerIpen = true;
            sum.reachLost |= callee.reachLost;
            // Its writes through the caller's pointers of no known reach there: judged here.
            for (int n = 0; n < 3; ++n)
                if (callee.enablesVia & (1u << n)) NotePointerWrite(n, s.reachLo[n], s.reachHi[n], s.Known(n), s, sum);
            // The routine may enable interrupts with the caller's pointers in place.
            if (lastPass_ && (callee.enablesWith & ~s.safe & 7)) {
                State with = s;
                with.safe = static_cast<uint8_t>(s.safe | (~callee.enablesWith & 7));
                EnableWith(with, sum);
            }
            const std::string name = p_.Named(i.target);
            // What the routine needs of the bank.
            for (const Requirement& r : callee.needs) {
                const std::string via = "the call of " + name + " at " + p_.Where(a) + (r.via.empty() ? "" : ", " + r.via);
                const int8_t known = KnownPart(s.bank);
                if (check && s.bank == kUnknown) {
                    Find("bank", a,
                         p_.Where(r.access) + ": bank: it is reached through " + via + " with " + BankText(s.bank) +
                             (s.bankWhy >= 0 ? ": " + Why(s.bankWhy) : ""));
                } else if (check && r.bank >= 0 && known >= 0 && r.bank != known) {
                    Find("bank", a,
                         p_.Where(r.access) + ": bank: it needs bank " + std::to_string(r.bank) + ", and " + via +
                             " comes with bank " + std::to_string(known) +
                             (s.bankWhy >= 0 ? " (selected at " + p_.Where(static_cast<uint32_t>(s.bankWhy)) + ")" : ""));
                } else if (MayBeEntry(s.bank)) {
                    sum.needs.push_back({r.bank >= 0 ? r.bank : known, r.access, via});
                }
            }
            // Judged after the other pointer findings of this call (one finding per instruction).
            UnsetAcrossCall(a, name, s, callee, sum, check);
            const int32_t upperSetBefore = s.upperSetAt;
            const bool upperRead = (callee.tblEntryBytes & 4) &&
                                   ((callee.tblOwn & 3) == 3 || s.tbl[0].Only() >= 0 || s.tbl[1].Only() >= 0);
            const int8_t after = BankAfterCall(s.bank, callee.bankOut);
            if (after == kUnknown && s.bank != kUnknown) {
                s.bankWhy = callee.bankOut == kUnknown
                                ? Reason(name + " (called at " + p_.Where(a) + ") leaves the bank unknown" +
                                         (callee.bankWhy >= 0 ? ": " + Why(callee.bankWhy) : ""))
                                : Reason(name + " (called at " + p_.Where(a) + ") returns with " + BankText(callee.bankOut) +
                                         ", and it is called with " + BankText(s.bank));
            } else if (after != s.bank && KnownPart(callee.bankOut) >= 0) {
                s.bankWhy = callee.bankWhy;
            }
            s.bank = after;
            if (callee.bankOut != kEntry && callee.bankOut != kBottom) change(L::Bank);
            (void)0;
            if ((callee.usesEntry & L::Tblptr) && check) {
                // The bytes as the routine reads them: those it loads from W are W's here, those
                // it loads itself are none of the caller's.
                State read = s;
                for (int n = 0; n < 3; ++n) {
                    if (callee.tblFromW & (1u << n)) read.tbl[n] = TableByte(s.wSymbol, static_cast<int32_t>(a));
                    else if (callee.tblOwn & (1u << n)) read.tbl[n] = TableByte(-1, static_cast<int32_t>(a));
                }
                CheckTable(a, read, name);
            }
            for (int n = 0; n < kPointers; ++n) {
                // A routine that reads only TBLPTRU of the caller's TBLPTR (a string's address
                // loaded into the low bytes) reads 0 where it is known 0, whatever moved it.
                const bool upperOnly = n == kTbl && (callee.tblEntryBytes & 3) == 0 && s.upperZero;
                // Of TBLPTR, only the bytes it reads as they were at its entry are the caller's: a
                // byte it loads itself first (c@strout's TBLPTRL from W) is none of the caller's.
                if ((callee.usesEntry & kPointerBit[n]) && !upperOnly)
                    use(n, n == kTbl ? callee.tblEntryBytes : 3);
                // A routine that loads the pointer again from the RAM byte the caller loaded it
                // from leaves it as it was.
                if ((callee.repoints & kPointerBit[n]) && !(callee.reloads[n] >= kFromRam &&
                                                           callee.reloads[n] == s.ptr[n].source)) {
                    PointerState& ps = s.ptr[n];
                    if (check && n < kTbl && ps.unused >= 0)
                        Find("pointer", a,
                             p_.Where(a) + ": pointer: " + name + " moves " + kPointerName[n] + ", and the load at " +
                                 p_.Where(static_cast<uint32_t>(ps.unused)) + " was never used on any path in between");
                    ps.unused = -1;
                    ps.unusedBytes = 0;
                    ps.loadedBytes = n == kTbl ? 7 : 3;
                    if (s.ptr[n].load >= 0 && s.ptr[n].moved < 0) {
                        s.ptr[n].moved = static_cast<int32_t>(a);
                        s.ptr[n].movedLoad = s.ptr[n].load;
                    }
                    // A TBLPTRU known 0 that the routine never leaves other than 0 holds the 0
                    // it held: of TBLPTR, the routine moves the low bytes only.
                    const bool upperKept = n == kTbl && s.upperZero && !callee.upperSet;
                    if (s.ptr[n].moved >= 0)
                        s.ptr[n].movedBytes = n != kTbl ? 3 : upperKept ? static_cast<uint8_t>(s.ptr[n].movedBytes | 3) : 7;
                    s.ptr[n].load = -1;
                    if (n < kTbl) {
                        s.safe &= static_cast<uint8_t>(~(1u << n));
                        s.high &= static_cast<uint8_t>(~(1u << n));
                    }
                    sum.repoints |= kPointerBit[n];
                }
            }
            // A routine that writes through a pointer the caller aimed at another pointer's bytes
            // loads that pointer anew (pop@2 gives a string's address to FSR0 through FSR1).
            for (int n = 0; n < 3; ++n) {
                const int m = s.fsrAt[n];
                if (m < 0 || !(plain.unsafeWrites & (1u << n))) continue;
                PointerState& pm = s.ptr[m];
                pm.load = static_cast<int32_t>(a);
                pm.source = -1;
                pm.moved = pm.movedLoad = -1;
                pm.movedBytes = 0;
                pm.unused = pm.unusedId = -1;
                pm.unusedBytes = 0;
                pm.loadedBytes = 3;
                LoadReach(s, m, -1, 0);
                s.safe &= static_cast<uint8_t>(~(1u << m));
                s.high &= static_cast<uint8_t>(~(1u << m));
                sum.repoints |= kPointerBit[m];
                change(kPointerBit[m]);
            }
            StepAcrossCall(a, i, s, callee);
            for (int n = 0; n < 3; ++n)
                if (s.fsrAt[n] >= 0 && (callee.repoints & kPointerBit[n])) s.fsrAt[n] = -1;
            if (callee.repoints & L::Tblptr)
                for (TableByte& b : s.tbl) b = TableByte(-1, static_cast<int32_t>(a));
            for (const auto& [bit, at] : callee.changeAt) {
                (void)at;
                if ((callee.changes & bit) && bit != L::Bank) change(bit);
            }
            s.wSymbol = -1;
            s.w = -1;
            if (check && upperSetBefore >= 0 && upperRead)
                Find("pointer", a,
                     p_.Where(a) + ": pointer: " + name + " reads a table through TBLPTRU as its caller left it, and " +
                         p_.Where(static_cast<uint32_t>(upperSetBefore)) + " may leave TBLPTRU other than 0");
            if (callee.upperSet) {
                s.upperZero = false;
                sum.upperSet = true;
                s.upperSetAt = static_cast<int32_t>(a);
            }
            // A routine that keeps something in a save place (the check itself) or writes anywhere
            // leaves no kept bits.
            if (callee.saves || callee.writesAnywhere || callee.opaque) s.ForgetSaved(0, 0xFFF);
            sum.saves = sum.saves || callee.saves;
            if (callee.writesAnywhere) {
                s.ForgetAll();
                sum.writesAnywhere = true;
            }
            for (uint32_t r = 0; r < kTracked; ++r)
                if (callee.writes[r]) s.Forget(r);
            // Its writes through pointers of known reach.
            for (uint32_t r = 0; r < kTracked; ++r)
                if (callee.ptrWrites[r]) {
                    s.Forget(r);
                    s.fresh[r] = 0;
                    for (State::Copy& c : s.copies)
                        if (c.ram == r) c.safe = c.high = false;
                }
            sum.ptrWrites |= callee.ptrWrites;
            // The reach of a pointer it changes is what it leaves (nothing known after a routine
            // that handles its return address by hand).
            for (int n = 0; n < 3; ++n)
                if (((callee.changes | callee.repoints) & kPointerBit[n]) || callee.steps[n] >= 0 || callee.opaque ||
                    (callee.reachLost & (1u << n))) {
                    const bool known = callee.returned && !callee.opaque && !(callee.reachLost & (1u << n));
                    s.reachLo[n] = known ? callee.outLo[n] : 0;
                    s.reachHi[n] = known ? callee.outHi[n] : kReachTop;
                    s.sfr = static_cast<uint8_t>((s.sfr & ~(1u << n)) | (callee.outSfr & (1u << n)));
                }
            // What it leaves known on every return is known here.
            for (uint32_t r = 0; r < kTracked && callee.returned; ++r) {
                const uint8_t m = callee.outMask[r];
                s.kval[r] = static_cast<uint8_t>((s.kval[r] & ~m) | (callee.outVal[r] & m));
                s.kmask[r] |= m;
            }
            sum.writes |= callee.writes;
            // Its writes through the pointers the caller gave it are the caller's writes through them.
            for (int n = 0; n < 3; ++n)
                if ((callee.unsafeWrites & (1u << n)) && !(s.safe & (1u << n)))
                    sum.unsafeWrites |= static_cast<uint8_t>(1u << n);
            s.bankCopy = 0;
            // A pointer's byte kept in a tracked RAM byte that the routine never writes (by name,
            // through the bank or through a pointer that may point there), nor an interrupt, is
            // kept across it: the EEPROM read between a STR$ item's keeping of FSR0 and its giving
            // back.
            for (State::Copy& c : s.copies)
                if (!(c.ram < kTracked && !volatile_[c.ram] && !callee.writes.test(c.ram) && !callee.ptrWrites.test(c.ram) && !callee.writesAnywhere &&
                      !callee.opaque))
                    c = State::Copy();
            return;
        }
        case Op::File: {
            const int64_t target = AccessTarget(i);
            if (i.banked) {
                // The variable the text names, when its address can be worked out.
                std::optional<int64_t> named = p_.OperandValue(a);
                if (named && (static_cast<uint32_t>(*named) & 0xFF) != i.f) named.reset();
                const int8_t needed = named ? static_cast<int8_t>((*named >> 8) & 0xF) : -1;
                const std::string what = named ? Upper(FirstOperand(p_.source.at(a).text)) : "the register it names";
                const int8_t known = KnownPart(s.bank);
                if (check && needed >= 0 && known >= 0 && known != needed) {
                    Find("bank", a,
                         p_.Where(a) + ": bank: " + what + " is in bank " + std::to_string(needed) + ", and the bank here is " +
                             (IsBank(s.bank) ? std::to_string(s.bank) : BankText(s.bank)) +
                             (s.bankWhy >= 0 ? " (selected at " + p_.Where(static_cast<uint32_t>(s.bankWhy)) + ")" : ""));
                } else if (MayBeEntry(s.bank)) {
                    sum.needs.push_back({needed >= 0 ? needed : known, a, ""});
                } else if (check && s.bank == kUnknown) {
                    Find("bank", a,
                         p_.Where(a) + ": bank: " + what + (needed >= 0 ? " is in bank " + std::to_string(needed) + ", and" : ":") +
                             " the bank here is not known" + (s.bankWhy >= 0 ? ": " + Why(s.bankWhy) : ""));
                }
                if (i.writesW) {
                    s.wSymbol = -1;
                    s.w = -1;
                }
                // A write through the bank to a pointer's byte (bank 15, or a bank not known to
                // be another) leaves its reach unknown.
                if (const int m = PointerRegister(0xF00 | i.f);
                    i.toFile && m >= 0 && m < kTbl && !(IsBank(s.bank) && s.bank != 15))
                    SetReach(s, m, -1, 0);
                // A write through the bank may reach a tracked byte unless the bank is known to
                // be another than 0.
                if (i.toFile && i.f < kTracked && !(IsBank(s.bank) && s.bank != 0)) {
                    s.Forget(i.f);
                    sum.writes.set(i.f);
                    NoteWrite(s, i.f, 0);
                }
                return;
            }
            if (check) {
                // The access bit set on a variable outside the access bank: the access goes to the
                // access bank's byte of that low address (an SFR for a low byte of 0x60 and up).
                const std::string operand = FirstOperand(p_.source.count(a) ? p_.source.at(a).text : "");
                const std::optional<int64_t> named = p_.OperandValue(a);
                if (named && *named >= 0 && *named < 0x1000 && (static_cast<uint32_t>(*named) & 0xFF) == i.f &&
                    static_cast<uint32_t>(*named) != static_cast<uint32_t>(target)) {
                    std::ostringstream where;
                    where << std::hex << std::uppercase << "0x" << *named << ", in bank " << std::dec << (*named >> 8)
                          << ", and the access bit sends it to 0x" << std::hex << target;
                    Find("bank", a, p_.Where(a) + ": bank: " + Upper(operand) + " is at " + where.str() +
                                        (target >= 0xF60 ? " (" + LocationName(static_cast<uint32_t>(target)) + ")" : ""));
                }
            }
            indirect(static_cast<uint32_t>(target), i.toFile);
            if (i.skip && i.f < kTracked && (i.name == "BTFSC" || i.name == "BTFSS" || i.name == "TSTFSZ")) {
                sum.tests.set(i.f);
                if (!CopySkip(a, i)) NoteTest(i, s, sum);
            }
            // A byte's whole value deciding a way through the flags its read sets (GEN4H, the digit
            // count: "Movf GEN4H,W / Btfsc STATUS,Z", "Decf GEN4H,W / Bnz") or through a skip on
            // its count (DECFSZ): the unset rule's, as a tested bit.
            if (i.f < kTracked && ValueTest(a, i)) NoteTest(i, s, sum);
            // A byte compared with a constant decides the way as a tested bit does: its caller's
            // value of it goes into the context the routine is followed under (the input channel
            // a statement selects right before IN@DEC32 calls ch@rcv, which picks the receiver by it).
            if (const int r = i.skip ? ComparedByte(a, i) : -1; r >= 0) sum.tests.set(static_cast<size_t>(r));
            // A compare with a tracked byte W was read from (ch@snd's CPFSEQ FSR0L against RPFH, the
            // end of its string) decides the way on the byte's whole value as its caller left it,
            // unless this routine wrote it whole on every path here: the unset rule's, as a tested bit.
            if (i.skip && i.name.starts_with("CPFS") && !s.guarded)
                if (const int r = WSource(a); r >= 0 && s.own[static_cast<size_t>(r)] != 0xFF)
                    sum.testsEntry.set(static_cast<size_t>(r));
            if (const int n = PointerRegister(static_cast<uint32_t>(target)); n >= 0 && i.readsOnly) {
                const uint32_t reg = static_cast<uint32_t>(target);
                use(n, n == kTbl ? static_cast<uint8_t>(1u << (reg - kTblptrL)) : reg == kFsrLow[n] ? 1 : 2);
            }
            if (i.name == "MULWF") change(L::Prod);
            const uint8_t oldMask = i.f < kTracked ? s.kmask[i.f] : 0, oldVal = i.f < kTracked ? s.kval[i.f] : 0;
            const int16_t oldW = s.w;
            if (i.toFile) written(static_cast<uint32_t>(target), false);
            if (i.toFile && target < kTracked) {
                // The value a constant write leaves.
                const uint8_t bit = static_cast<uint8_t>(1u << i.k);
                int mask = -1, val = 0;
                if (i.name == "CLRF") mask = 0xFF, val = 0;
                else if (i.name == "SETF") mask = 0xFF, val = 0xFF;
                else if (i.name == "MOVWF" && oldW >= 0) mask = 0xFF, val = oldW;
                else if (i.name == "BSF") mask = oldMask | bit, val = oldVal | bit;
                else if (i.name == "BCF") mask = oldMask | bit, val = oldVal & ~bit;
                else if (i.name == "BTG") mask = oldMask, val = oldVal ^ bit;
                if (mask >= 0) {
                    s.kmask[i.f] = static_cast<uint8_t>(mask);
                    s.kval[i.f] = static_cast<uint8_t>(val & mask);
                }
            }
            if (i.toFile && target < kTracked) NoteCopy(a, i, s);
            if (i.writesW) s.w = -1;
            if (i.name == "MOVF" && i.writesW && target < kTracked) {
                // A tracked byte known whole gives W its value; one compared with a pointer's low
                // byte right after (ch@snd's end of a string in RPFH) bounds the pointer.
                const uint32_t r = static_cast<uint32_t>(target);
                if (s.kmask[r] == 0xFF && !volatile_[r]) s.w = s.kval[r];
            }
            if (const int m = PointerRegister(static_cast<uint32_t>(target));
                m >= 0 && m < kTbl && (i.name == "MOVWF" || (i.name.starts_with("CPFS") && target == kFsrLow[m])))
                if (const int r = WSource(a); r >= 0) sum.ptrReads.set(static_cast<size_t>(r));
            // W after arithmetic with W keeps the table whose byte it held (a table's address plus
            // an index); any other value in W is none.
            const bool withW = i.name == "ADDWF" || i.name == "ADDWFC" || i.name == "IORWF" || i.name == "SUBWF" ||
                               i.name == "XORWF" || i.name == "ANDWF" || i.name == "SUBWFB" || i.name == "SUBFWB";
            if (i.writesW && !withW) s.wSymbol = -1;
            return;
        }
        default:
            if (i.name == "DAW") s.w = -1;
            return;
    }
}

const Summary& Verifier::SummaryOf(uint32_t entry, const std::string& context) {
    Summary& s = summaries_[{entry, context}];
    if (s.done) return s;
    if (s.busy) {
        // Recursion: nothing is known of it yet but the pointers it uses as its caller left them
        // and those it loads anew, taken to be those it was assumed to (none at first). A walk
        // that finds more is made again with those assumed too, until the assumption holds (the
        // least fixed point: every run of it ends through a way that does not call itself). A
        // subroutine that GOSUBs itself with an argument uses the software stack's FSR2 as its
        // caller left it and moves it back; one that loads FSR1 itself before its string work
        // reads it does not use its caller's FSR1.
        s.recursed = true;
        Summary& u = recursionGuess_[{entry, context}];
        u = Summary();
        u.done = true;
        u.bankOut = kUnknown;
        u.repoints = s.assumedRepoints;
        u.usesEntry = s.assumedUses;
        u.tblEntryBytes = (s.assumedUses & L::Tblptr) ? 7 : 0;
        u.writesAnywhere = true;
        u.unsafeWrites = 7;
        u.upperSet = true;
        return u;
    }
    s.busy = true;
    const State start = EntryState(context);
    Summary work;
    made_.emplace_back(entry, context);
    // The uses and loads only grow with the assumption, so this ends after at most one round a
    // pointer of each; a last round that still finds more assumes all of them.
    constexpr uint32_t kAllPointers = L::Fsr0 | L::Fsr1 | L::Fsr2 | L::Tblptr;
    for (int round = 0;; ++round) {
        // The summaries made in a round rest on its assumption: the next round makes them again.
        const size_t mark = made_.size();
        work = Summary();
        Follow(entry, start, work, false);
        Summary& self = summaries_[{entry, context}];
        const bool more = (work.usesEntry & ~self.assumedUses) != 0 || (work.repoints & ~self.assumedRepoints) != 0;
        if (!self.recursed || !more || (self.assumedUses == kAllPointers && self.assumedRepoints == kAllPointers))
            break;
        for (size_t k = mark; k < made_.size(); ++k) summaries_.erase(made_[k]);
        made_.resize(mark);
        self.recursed = false;
        const bool last = round >= 2 * kPointers;
        self.assumedUses = last ? kAllPointers : (self.assumedUses | work.usesEntry);
        self.assumedRepoints = last ? kAllPointers : (self.assumedRepoints | work.repoints);
    }
    Summary& again = summaries_[{entry, context}];
    work.busy = false;
    work.done = true;
    again = work;
    return again;
}

void Verifier::Follow(uint32_t entry, const State& start, Summary& sum, bool check) {
    std::unordered_map<uint32_t, State> in;
    std::vector<uint32_t> work;
    std::set<uint32_t> queued;
    in[entry] = start;
    work.push_back(entry);
    queued.insert(entry);
    // The fixed point: states only rise (a bank becomes unknown, a pointer moved), so this ends.
    Summary* const ownWritesBefore = ownWritesInto_;
    ownWritesInto_ = &sum;
    const bool passBefore = lastPass_;
    lastPass_ = false;
    size_t steps = 0;
    while (!work.empty()) {
        const uint32_t a = work.back();
        work.pop_back();
        queued.erase(a);
        if (++steps > 4000000) break;
        if (!p_.Has(a)) continue;
        const Insn& i = p_.At(a);
        State s = in[a];
        Summary scratch;
        Step(a, i, s, scratch, false);
        std::vector<uint32_t> next = Successors(a, i);
        Prune(i, s, next);
        PruneCompare(a, i, s, next);
        NoteGuard(a, i, next, s);
        for (uint32_t t : next) {
            State refined;
            const State* from = &s;
            if (i.skip && i.op == Op::File && !i.banked && i.name.starts_with("CPFS")) {
                refined = s;
                if (!RefineCompare(a, i, refined, t)) continue;
                from = &refined;
            }
            State& into = in[t];
            State joined = Join(into, *from, t);
            if (!(joined == into)) {
                into = joined;
                if (!queued.count(t)) {
                    queued.insert(t);
                    work.push_back(t);
                }
            }
        }
    }
    // The last pass: every instruction once with its final state.
    const bool outerPass = passBefore;
    lastPass_ = true;
    for (auto& [a, state] : in) {
        if (!p_.Has(a) || !state.reached) continue;
        reachedAnywhere_.insert(a);
        const Insn& i = p_.At(a);
        State s = state;
        if (check && i.skip) {
            const uint32_t next = a + i.size;
            if (p_.Has(next) && p_.At(next).op == Op::Movlb)
                Find("skip", a, p_.Where(a) + ": skip: it is followed by a bank select, " + p_.Where(next) +
                                    ", which it would skip instead of the instruction after it");
        }
        Step(a, i, s, sum, check);
        if (i.op == Op::Return || i.op == Op::Retlw || i.op == Op::Retfie) {
            const bool first = !sum.returned;
            if (!sum.returned) {
                sum.returned = true;
                sum.outVal = s.kval;
                sum.outMask = s.kmask;
            } else {
                for (uint32_t r = 0; r < kTracked; ++r)
                    sum.outMask[r] &= static_cast<uint8_t>(s.kmask[r] & ~(sum.outVal[r] ^ s.kval[r]));
            }
            for (int n = 0; n < 3; ++n) {
                const uint8_t bit = static_cast<uint8_t>(1u << n);
                if (first) {
                    sum.outLo[n] = s.reachLo[n];
                    sum.outHi[n] = s.reachHi[n];
                    sum.outSfr = static_cast<uint8_t>((sum.outSfr & ~bit) | (s.sfr & bit));
                    continue;
                }
                const bool sfr =
                    JoinIntervals(sum.outLo[n], sum.outHi[n], s.reachLo[n], s.reachHi[n], sum.outLo[n], sum.outHi[n]);
                sum.outSfr |= static_cast<uint8_t>(((sfr ? bit : 0) | s.sfr) & bit);
            }
            NoteReturnSteps(s, sum);
            for (uint32_t r = 0; r < kTracked; ++r) sum.copiedOut[r] |= s.copied[r];
            sum.copiedFrom |= s.copiedFrom;
            for (int n = 0; n < kPointers; ++n) {
                const int32_t r = s.ptr[n].loadedBytes != 0 ? s.ptr[n].source : -1;
                sum.reloads[n] = sum.reloads[n] == -2 ? r : sum.reloads[n] == r ? r : -1;
            }
            if (sum.bankOut == kBottom) {
                sum.bankOut = s.bank;
                sum.bankWhy = s.bankWhy;
            } else if (sum.bankOut != s.bank) {
                const int8_t joined = JoinBank(sum.bankOut, s.bank);
                if (joined == kUnknown && sum.bankOut != kUnknown)
                    sum.bankWhy = s.bank == kUnknown ? s.bankWhy
                                                     : Reason("it returns with " + BankText(sum.bankOut) + " on one path and " +
                                                              BankText(s.bank) + " at " + p_.Where(a));
                else if (KnownPart(sum.bankOut) < 0 && KnownPart(s.bank) >= 0)
                    sum.bankWhy = s.bankWhy;
                sum.bankOut = joined;
            }
        }
    }
    lastPass_ = outerPass;
    ownWritesInto_ = ownWritesBefore;
}

// ---------------------------------------------------------------------------------------------
// The stepped rule
// ---------------------------------------------------------------------------------------------
// A library routine that steps its caller's pointer on (POSTINC0, TBLRD*+, arithmetic on FSR0L)
// instead of loading one of its own leaves the pointer elsewhere than where its caller loaded it.
// Where the caller still holds the pointer for a later use (an INDF0 after the call, another
// routine reading it as the caller left it), that use reads the wrong byte, unless the routine's
// declaration says that it leaves the pointer moved on for its caller (the digits a number item
// writes into its string: the next item goes on after them). The existing `pointer` rule judges a
// routine that loads the pointer anew; this one the routine that moves it along.

// Where a pointer's steps come from on the paths into a point: the first call (or step) wins.
void Verifier::JoinSteps(PointerState& into, const PointerState& b) {
    if (into.stepped < 0 && b.stepped >= 0) {
        into.stepped = b.stepped;
        into.steppedLoad = b.steppedLoad;
        into.steppedAt = b.steppedAt;
    }
    if (into.entryStep < 0 || (b.entryStep >= 0 && b.entryStep < into.entryStep)) into.entryStep = b.entryStep;
}

// Pointer n moved on at `a`: while the routine has not loaded it whole on every path, the value it
// moves is (in part) its caller's.
void Verifier::StepOn(State& s, int n, uint32_t a) {
    PointerState& ps = s.ptr[n];
    const uint8_t all = n == kTbl ? 7 : 3;
    if ((ps.loadedBytes & all) != all && ps.entryStep < 0) ps.entryStep = static_cast<int32_t>(a);
}

// A load of `bytes` of pointer n: what a routine stepped before is gone, and a whole pointer
// loaded here is no longer the caller's.
void Verifier::Reloaded(PointerState& ps, int n, uint8_t bytes) {
    if (bytes == 0) return;
    ps.stepped = ps.steppedLoad = ps.steppedAt = -1;
    const uint8_t all = n == kTbl ? 7 : 3;
    if (((ps.loadedBytes | bytes) & all) == all) ps.entryStep = -1;
}

void Verifier::NoteReturnSteps(const State& s, Summary& sum) {
    for (int n = 0; n < kPointers; ++n)
        if (s.ptr[n].entryStep >= 0 && sum.steps[n] < 0) sum.steps[n] = s.ptr[n].entryStep;
}

// A call of a routine that steps pointer n on. A pointer the caller did not load is its own
// caller's, stepped on in turn; one the caller loaded is held stepped when the routine is a
// library routine that does not declare leaving it moved on (a routine of the program, or a
// label of no declaration, is not judged: nothing says what it should do).
void Verifier::StepAcrossCall(uint32_t a, const Insn& i, State& s, const Summary& callee) {
    static constexpr uint32_t kMovedOn[kPointers] = {L::Fsr0MovedOn, L::Fsr1MovedOn, L::Fsr2MovedOn, L::TblptrMovedOn};
    const auto declared = declared_.find(i.target);
    for (int n = 0; n < kPointers; ++n) {
        if (callee.steps[n] < 0 || (callee.repoints & kPointerBit[n])) continue;
        PointerState& ps = s.ptr[n];
        StepOn(s, n, a);
        if (ps.load < 0 || ps.stepped >= 0 || declared == declared_.end() || (declared->second.second & kMovedOn[n]))
            continue;
        ps.stepped = static_cast<int32_t>(a);
        ps.steppedLoad = ps.load;
        ps.steppedAt = callee.steps[n];
    }
}

void Verifier::UseStepped(uint32_t a, int n, const PointerState& ps, bool check) {
    if (!check || ps.stepped < 0) return;
    const uint32_t call = static_cast<uint32_t>(ps.stepped);
    const std::string routine = declared_.count(p_.At(call).target) ? declared_.at(p_.At(call).target).first
                                                                     : p_.Named(p_.At(call).target);
    Find("stepped", a,
         p_.Where(a) + ": stepped: " + kPointerName[n] + " is used here as " +
             p_.Where(static_cast<uint32_t>(ps.steppedLoad)) + " loaded it, but " + routine + " (called at " +
             p_.Where(call) + ") steps it on at " + p_.Where(static_cast<uint32_t>(ps.steppedAt)) +
             ", and its declaration does not say that it leaves " + kPointerName[n] + " moved on");
}

// ---------------------------------------------------------------------------------------------
// The unset rule
// ---------------------------------------------------------------------------------------------
// A library routine (one of the routine table, or what it calls) that tests a byte of the access bank as its caller left it (a channel or mode
// byte: ch@snd's BPFH) takes a branch by whatever the RAM holds when no path from reset has
// written that byte by name: a STR$ item that never selected its string sent its digits out of
// the serial port. A write through a pointer (a loop clearing RAM) gives the byte no meaning of
// its own and does not count. Judged on the paths from reset only, and only where no interrupt
// may write a byte the routines test.

// A tracked byte written: `bits` of it by its name (an access-bank write, MOVFF), none when it
// goes through the bank.
void Verifier::NoteWrite(State& s, uint32_t reg, uint8_t bits) {
    s.mayBeSet.set(reg);
    s.own[reg] |= bits;
    s.fresh[reg] |= bits;
    s.copied[reg] &= static_cast<uint8_t>(~bits);
}

// A skip over one bit write of a tracked byte ("Btfsc PP4,0 / Bsf GPR,4": the number routines
// gather the receivers' parity flag) takes no way of its own: both ways meet right after the
// write, which copies the tested bit. It is no test of the caller's byte; the bit written carries
// the caller's value on, and a test of it is one of what the caller left (NoteCopy). Only where
// nothing jumps to the write.
bool Verifier::CopySkip(uint32_t a, const Insn& i) {
    if (i.op != Op::File || i.banked || i.f >= kTracked || (i.name != "BTFSC" && i.name != "BTFSS")) return false;
    const uint32_t n = a + i.size;
    if (!p_.Has(n) || !p_.Label(n).empty()) return false;
    const Insn& w = p_.At(n);
    return w.op == Op::File && !w.banked && w.f < kTracked && (w.name == "BSF" || w.name == "BCF") &&
           !(w.f == i.f && w.k == i.k);
}

// A read of a tracked byte's whole value that decides a way (at `a`, an access-bank operand): a
// count's skip (DECFSZ, INCFSZ, DCFSNZ, INFSNZ), or MOVF, DECF or INCF whose Z or N the next
// instruction branches or skips on, where nothing jumps in between.
bool Verifier::ValueTest(uint32_t a, const Insn& i) {
    if (i.op != Op::File || i.banked) return false;
    if (i.name == "DECFSZ" || i.name == "INCFSZ" || i.name == "DCFSNZ" || i.name == "INFSNZ") return true;
    if (i.name != "MOVF" && i.name != "DECF" && i.name != "INCF") return false;
    const uint32_t n = a + i.size;
    if (!p_.Has(n) || !p_.Label(n).empty()) return false;
    const Insn& b = p_.At(n);
    if (b.op == Op::Bcc) return b.name == "BZ" || b.name == "BNZ" || b.name == "BN" || b.name == "BNN";
    return b.op == Op::File && !b.banked && AccessAddress(b.f) == kStatus && (b.name == "BTFSC" || b.name == "BTFSS") &&
           (b.k == 2 || b.k == 4);
}

// The bit write of a copy (at `a`, after its own NoteWrite): a copy of a bit the caller left (or
// of such a copy) is no bit this routine worked out.
void Verifier::NoteCopy(uint32_t a, const Insn& i, State& s) {
    if ((i.name != "BSF" && i.name != "BCF") || a < 2 || !p_.source.count(a - 2)) return;
    const Insn& k = p_.At(a - 2);
    if (!CopySkip(a - 2, k)) return;
    const uint8_t from = static_cast<uint8_t>(1u << k.k), bit = static_cast<uint8_t>(1u << i.k);
    if (s.own[k.f] & from) return;
    if (!(s.copied[k.f] & from)) s.copiedFrom.set(k.f);
    s.own[i.f] &= static_cast<uint8_t>(~bit);
    s.fresh[i.f] &= static_cast<uint8_t>(~bit);
    s.copied[i.f] |= bit;
}

uint8_t Verifier::WrittenBits(const Insn& i) {
    return i.op == Op::File && (i.name == "BSF" || i.name == "BCF" || i.name == "BTG") ? static_cast<uint8_t>(1u << i.k)
                                                                                       : uint8_t{0xFF};
}

// The bits of the bytes a routine tests that its caller has written (a flag the caller worked out
// from its data, as out@dec sets the leading-zero flag send@it tests): part of the context a
// routine is summarised under, so that its test of them is no test of what the caller's caller left.
std::string Verifier::OwnContext(const State& s, const Summary& plain) {
    std::string c;
    for (uint32_t r = 0; r < kTracked; ++r)
        if (plain.tests[r] && (s.own[r] || s.fresh[r])) {
            c += static_cast<char>(r | 0x80);
            c += static_cast<char>(s.own[r]);
            c += static_cast<char>(s.fresh[r]);
        }
    return c;
}

// The bits a skip tests (a bit test, TSTFSZ all eight) that are not among `written`.
static uint8_t CallersBits(const Insn& i, const std::array<uint8_t, kTracked>& written) {
    const uint8_t tested = i.name == "BTFSC" || i.name == "BTFSS" ? static_cast<uint8_t>(1u << i.k) : uint8_t{0xFF};
    return static_cast<uint8_t>(tested & ~written[i.f]);
}

// A skip that tests bits of a tracked byte as the caller's caller left them, on a path that no
// such bit of unknown value decides.
void Verifier::NoteTest(const Insn& i, const State& s, Summary& sum) {
    if (!CallersBits(i, s.own) || s.guarded) return;
    sum.testsEntry.set(i.f);
    // A test of a copy tests the bytes the copies came from.
    if (CallersBits(i, s.own) & s.copied[i.f]) sum.testsEntry |= s.copiedFrom;
}

// A skip that takes both ways on bits nobody on the way wrote by name since the last write
// through a pointer that may reach them (a flag whose meaning is lost): what follows it is guarded.
// A copy (CopySkip) guards nothing: both its ways meet right after it.
void Verifier::NoteGuard(uint32_t a, const Insn& i, const std::vector<uint32_t>& next, State& s) {
    if (next.size() == 2 && i.skip && i.op == Op::File && !i.banked && i.f < kTracked && CallersBits(i, s.fresh) &&
        !CopySkip(a, i))
        s.guarded = true;
}

// A dispatcher's compare of a known byte with a constant ("Movf 61,W / Xorlw 3 / Btfsc STATUS,Z"
// in ch@rcv, which picks SERIN's routine by the input channel): with the byte known on every path,
// the skip goes one way (a channel's other branches are no paths of the call; srin@t's test of
// PP5H was charged to VAL's call). Only where nothing jumps into the three instructions.
int Verifier::ComparedByte(uint32_t a, const Insn& i) {
    if (a < 4 || i.op != Op::File || i.banked || AccessAddress(i.f) != kStatus || i.k != 2 ||
        (i.name != "BTFSC" && i.name != "BTFSS"))
        return -1;
    const Insn& x = p_.At(a - 2);
    const Insn& m = p_.At(a - 4);
    if (x.name != "XORLW" || m.name != "MOVF" || m.banked || !m.writesW || m.f >= kTracked ||
        !p_.Label(a).empty() || !p_.Label(a - 2).empty())
        return -1;
    return static_cast<int>(m.f);
}

void Verifier::PruneCompare(uint32_t a, const Insn& i, const State& s, std::vector<uint32_t>& next) {
    if (next.size() != 2) return;
    const int r = ComparedByte(a, i);
    if (r < 0 || volatile_[static_cast<size_t>(r)] || s.kmask[r] != 0xFF) return;
    const Insn& x = p_.At(a - 2);
    const bool zero = (s.kval[r] ^ static_cast<uint8_t>(x.k)) == 0;
    const bool skips = i.name == "BTFSC" ? !zero : zero;
    next = {next[skips ? 1 : 0]};
}

void Verifier::UnsetAcrossCall(uint32_t a, const std::string& name, State& s, const Summary& callee, Summary& sum,
                               bool check) {
    const uint32_t target = p_.At(a).target;
    const std::bitset<kTracked> library = declared_.count(target) ? callee.testsEntry : callee.libraryTestsEntry;
    std::bitset<kTracked> whole;
    for (uint32_t r = 0; r < kTracked; ++r) whole[r] = s.own[r] == 0xFF;
    if (!s.guarded) {
        sum.testsEntry |= callee.testsEntry & ~whole;
        sum.libraryTestsEntry |= library & ~whole;
    }
    if (check && rootIsReset_ && volatile_.none() && !s.guarded)
        for (uint32_t r = 0; r < kTracked; ++r)
            if (library[r] && !s.mayBeSet[r]) {
                Find("unset", a,
                     p_.Where(a) + ": unset: " + name + " tests " + LocationName(r) +
                         " as its caller left it, and no path from reset has written it");
                break;
            }
    // Bits it returns copied from bytes no path from reset has written hold nothing written either.
    const bool unsetCopies = (callee.copiedFrom & ~s.mayBeSet).any();
    s.mayBeSet |= callee.writes;
    for (uint32_t r = 0; r < kTracked; ++r)
        if (callee.writes[r]) s.own[r] = s.fresh[r] = 0xFF;
    for (uint32_t r = 0; r < kTracked; ++r) {
        const uint8_t bits = callee.copiedOut[r];
        if (!bits) continue;
        s.own[r] &= static_cast<uint8_t>(~bits);
        s.fresh[r] &= static_cast<uint8_t>(~bits);
        s.copied[r] |= bits;
        if (unsetCopies) s.mayBeSet.reset(r);
    }
    s.copiedFrom |= callee.copiedFrom;
}

// ---------------------------------------------------------------------------------------------
// The interrupt rule
// ---------------------------------------------------------------------------------------------
void Verifier::ContextStep(uint32_t a, const Insn& i, ContextState& s, const State* path) {
    const Held changed{kChanged, a};
    auto swapped = [&](Held h) { return h.from == kChanged ? h : Held{h.from ^ kSwap, a}; };
    // An indirect operand: its pointer steps on (POSTINC, POSTDEC, PREINC); what it reads or
    // writes is no location the rule follows.
    auto indirect = [&](int64_t e) {
        bool moves = false;
        const int n = e < 0 ? -1 : IndirectPointer(static_cast<uint32_t>(e), &moves);
        if (n >= 0 && moves) {
            // POSTDEC steps down, POSTINC and PREINC up.
            const int32_t by = static_cast<uint32_t>(e) == kIndf[n] - 2 ? -1 : 1;
            const bool own = s.Get(kFsrLow[n]).from == static_cast<int32_t>(kFsrLow[n]) &&
                             s.Get(kFsrLow[n] + 1).from == static_cast<int32_t>(kFsrLow[n] + 1);
            if (own) {
                const int32_t was = s.step[n];
                s.step[n] = was == ContextState::kStepUnknown || std::abs(was) > 4096 ? ContextState::kStepUnknown
                                                                                      : was + by;
                s.stepAt[n] = a;
            } else {
                s.Set(kFsrLow[n], changed);
                s.Set(kFsrLow[n] + 1, changed);
                s.step[n] = 0;
            }
        }
        return n >= 0;
    };
    // A byte of a stepped pointer written: the other one holds its entry value stepped on.
    auto rebase = [&](uint32_t l) {
        for (int n = 0; n < 3; ++n) {
            if (l != kFsrLow[n] && l != kFsrLow[n] + 1) continue;
            if (s.step[n] != 0) {
                const uint32_t other = l == kFsrLow[n] ? kFsrLow[n] + 1 : kFsrLow[n];
                if (s.Get(other).from == static_cast<int32_t>(other)) s.Set(other, Held{kChanged, s.stepAt[n]});
            }
            s.step[n] = 0;
        }
    };
    // A value read to be copied: where it was copied is the copy's place.
    auto read = [&](int64_t e) {
        if (e < 0 || indirect(e)) return changed;
        Held h = s.Get(static_cast<uint32_t>(e));
        h.at = a;
        return h;
    };
    auto write = [&](int64_t e, Held h) {
        if (e < 0 || indirect(e)) return;
        rebase(static_cast<uint32_t>(e));
        s.Set(static_cast<uint32_t>(e), h);
        if (e == kBsr) s.bank = -1;
    };
    static const std::set<std::string> kFlags = {"ADDWF", "ADDWFC", "ANDWF", "CLRF",  "COMF",   "DECF",
                                                 "INCF",  "IORWF",  "MOVF",  "NEGF",  "RLCF",   "RLNCF",
                                                 "RRCF",  "RRNCF",  "SUBFWB", "SUBWF", "SUBWFB", "XORWF"};
    switch (i.op) {
        case Op::Movlb:
            s.Set(kBsr, changed);
            s.bank = static_cast<int8_t>(i.k);
            return;
        case Op::Movlw: case Op::Retlw: s.Set(kWreg, changed); return;
        case Op::Literal:
            s.Set(kWreg, changed);
            s.Set(kStatus, changed);
            return;
        case Op::Mul:
            s.Set(kProdL, changed);
            s.Set(kProdH, changed);
            return;
        case Op::Lfsr:
            s.Set(kFsrLow[i.k], changed);
            s.Set(kFsrLow[i.k] + 1, changed);
            s.step[i.k] = 0;
            return;
        case Op::Movff: {
            const Held v = read(i.f);
            write(i.g, v);
            return;
        }
        case Op::Tblrd: case Op::Tblwt:
            if (i.op == Op::Tblrd) s.Set(kTablat, changed);
            if (i.advance)
                for (uint32_t r = kTblptrL; r <= kTblptrU; ++r) s.Set(r, changed);
            return;
        case Op::Call: case Op::Rcall: {
            const ContextSummary& sum = ContextSummaryOf(i.target, CallContext(i, path));
            if (sum.busy) {
                // A routine that calls itself: nothing is known of what it gives back.
                for (uint32_t l : ContextLocations()) s.Set(l, changed);
                for (int32_t& by : s.step) by = 0;
                s.bank = -1;
                return;
            }
            const ContextState before = s;
            for (const auto& [l, h] : sum.out.held) {
                rebase(l);
                if (h.from == kChanged) {
                    s.Set(l, h);
                    continue;
                }
                const Held base = before.Get(static_cast<uint32_t>(h.from & (kSwap - 1)));
                s.Set(l, base.from == kChanged ? base : Held{base.from ^ (h.from & kSwap), a});
            }
            // A pointer the routine steps on and leaves so (a pop): the caller's stepped by as much.
            for (int n = 0; n < 3; ++n) {
                const int32_t by = sum.out.step[n];
                if (by == 0 || sum.out.held.count(kFsrLow[n]) || sum.out.held.count(kFsrLow[n] + 1)) continue;
                const bool own = s.Get(kFsrLow[n]).from == static_cast<int32_t>(kFsrLow[n]) &&
                                 s.Get(kFsrLow[n] + 1).from == static_cast<int32_t>(kFsrLow[n] + 1);
                if (own && s.step[n] != ContextState::kStepUnknown && by != ContextState::kStepUnknown &&
                    std::abs(s.step[n]) <= 4096) {
                    s.step[n] += by;
                    s.stepAt[n] = a;
                } else {
                    s.Set(kFsrLow[n], Held{kChanged, a});
                    s.Set(kFsrLow[n] + 1, Held{kChanged, a});
                    s.step[n] = 0;
                }
            }
            if (sum.out.bank != -2) s.bank = sum.out.bank;
            return;
        }
        case Op::File: {
            const int64_t e = ContextAddress(i, s);
            if (kFlags.count(i.name)) s.Set(kStatus, changed);
            if (i.name == "MULWF") {
                s.Set(kProdL, changed);
                s.Set(kProdH, changed);
            }
            if (i.writesW) {
                if (i.name == "MOVF") s.Set(kWreg, read(e));
                else if (i.name == "SWAPF") s.Set(kWreg, swapped(read(e)));
                else s.Set(kWreg, changed);
            } else if (!i.toFile) {
                indirect(e);
            }
            if (i.toFile) {
                if (i.name == "MOVWF") {
                    Held w = s.Get(kWreg);
                    w.at = a;
                    write(e, w);
                }
                else if (i.name == "SWAPF") write(e, swapped(read(e)));
                else write(e, changed);
            }
            return;
        }
        default:
            if (i.name == "DAW") {
                s.Set(kWreg, changed);
                s.Set(kStatus, changed);
            }
            return;
    }
}

std::optional<uint32_t> Verifier::ComputedGosubReturn(uint32_t a) {
    if (!computedGosubsFound_) {
        computedGosubsFound_ = true;
        for (const auto& [push, line] : p_.source) {
            if (p_.data.count(push) || !p_.Has(push) || p_.At(push).op != Op::StackOp || p_.At(push).name != "PUSH")
                continue;
            // The straight run after the PUSH: literals into TOSH and TOSL, then PCL written.
            int32_t w = -1, high = -1, low = -1;
            uint32_t t = push + p_.At(push).size;
            for (int n = 0; n < 12 && p_.Has(t); ++n) {
                const Insn& j = p_.At(t);
                const bool file = j.op == Op::File && !j.banked;
                if (j.op == Op::Movlw) {
                    w = j.k;
                } else if (file && j.name == "MOVWF" && AccessAddress(j.f) == kTosh) {
                    high = w;
                } else if (file && j.name == "MOVWF" && AccessAddress(j.f) == kTosl) {
                    low = w;
                } else if ((file && j.toFile && AccessAddress(j.f) == kPcl) || (j.op == Op::Movff && j.g == kPcl)) {
                    if (high >= 0 && low >= 0) computedGosubs_[t] = static_cast<uint32_t>(high << 8 | low);
                    break;
                } else if (j.skip || j.op == Op::Bra || j.op == Op::Bcc || j.op == Op::Goto || j.op == Op::Call ||
                           j.op == Op::Rcall || j.op == Op::Return || j.op == Op::Retfie || j.op == Op::Retlw ||
                           j.op == Op::StackOp || (file && j.toFile && (AccessAddress(j.f) == kTosh ||
                                                                       AccessAddress(j.f) == kTosl))) {
                    break;
                } else if (j.writesW) {
                    w = -1;
                }
                t += j.size;
            }
        }
    }
    const auto it = computedGosubs_.find(a);
    if (it == computedGosubs_.end()) return std::nullopt;
    return it->second;
}

void Verifier::ContextFollow(uint32_t entry, const ContextState& start, const State& path,
                             std::map<uint32_t, ContextState>& in, std::map<uint32_t, State>& paths) {
    // Its pointer-rule steps make no routine's summary.
    Summary* const ownWritesBefore = ownWritesInto_;
    ownWritesInto_ = nullptr;
    std::vector<uint32_t> work{entry};
    std::set<uint32_t> queued{entry};
    in[entry] = start;
    paths[entry] = path;
    size_t steps = 0;
    while (!work.empty() && ++steps < 4000000) {
        const uint32_t a = work.back();
        work.pop_back();
        queued.erase(a);
        if (!p_.Has(a)) continue;
        const Insn& i = p_.At(a);
        ContextState s = in[a];
        State p = paths[a];
        ContextStep(a, i, s, &p);
        Summary scratch;
        Step(a, i, p, scratch, false);
        std::vector<uint32_t> next = Successors(a, i);
        Prune(i, p, next);
        if (const std::optional<uint32_t> back = ComputedGosubReturn(a)) {
            // Each entry of the table is called; all of them come back to the pushed address.
            const ContextState before = s;
            const State pbefore = p;
            bool any = false;
            for (uint32_t e : next) {
                const Insn& jump = p_.At(e);
                if (jump.op != Op::Goto && jump.op != Op::Bra) continue;
                Insn call = jump;
                call.op = Op::Call;
                ContextState c = before;
                State pc = pbefore;
                ContextStep(e, call, c, &pc);
                Step(e, call, pc, scratch, false);
                s = any ? JoinContext(s, c, *back) : c;
                p = any ? Join(p, pc, *back) : pc;
                any = true;
            }
            if (any) next = {*back};
        }
        for (uint32_t t : next) {
            ContextState& into = in[t];
            State& pinto = paths[t];
            const ContextState joined = JoinContext(into, s, t);
            const State pjoined = Join(pinto, p, t);
            if (joined == into && pjoined == pinto) continue;
            into = joined;
            pinto = pjoined;
            if (queued.insert(t).second) work.push_back(t);
        }
    }
    ownWritesInto_ = ownWritesBefore;
}

const Verifier::ContextSummary& Verifier::ContextSummaryOf(uint32_t entry, const std::string& context) {
    ContextSummary& c = contextSummaries_[{entry, context}];
    if (c.done || c.busy) return c;
    c.busy = true;
    ContextState start;
    start.reached = true;
    start.bank = -2;
    std::map<uint32_t, ContextState> in;
    std::map<uint32_t, State> paths;
    ContextFollow(entry, start, EntryState(context), in, paths);
    ContextSummary out;
    std::vector<uint32_t> reads, writes;
    for (const auto& [a, st] : in) {
        if (!st.reached || !p_.Has(a)) continue;
        const Insn& i = p_.At(a);
        ContextAccess(a, i, reads, writes, &paths[a]);
        for (uint32_t l : reads)
            if (st.Get(l).from == static_cast<int32_t>(l)) out.exposed.insert(l);
        if (i.op != Op::Return && i.op != Op::Retlw && i.op != Op::Retfie) continue;
        ContextState after = st;
        ContextStep(a, i, after, &paths[a]);
        out.out = JoinContext(out.out, after, a);
        out.returns = true;
        out.retfie = out.retfie || i.op == Op::Retfie;
    }
    if (!out.returns) out.out.bank = -2;
    out.done = true;
    ContextSummary& again = contextSummaries_[{entry, context}];
    again = out;
    return again;
}

void Verifier::ContextAccess(uint32_t a, const Insn& i, std::vector<uint32_t>& reads, std::vector<uint32_t>& writes,
                             const State* path) {
    reads.clear();
    writes.clear();
    auto pointer = [&](uint32_t e) {
        const int n = IndirectPointer(e);
        if (n < 0) return false;
        reads.push_back(kFsrLow[n]);
        reads.push_back(kFsrLow[n] + 1);
        return true;
    };
    // W: read by the instructions that take it as an operand (a literal's arithmetic, MOVWF, a
    // file operation with W, a compare, PLUSWn), written whole by a literal load, a literal's
    // arithmetic and a file operation into W.
    static const std::set<std::string> kReadsW = {"MOVWF", "ADDWF", "ADDWFC", "ANDWF", "IORWF",  "XORWF", "SUBWF",
                                                  "SUBWFB", "SUBFWB", "CPFSEQ", "CPFSGT", "CPFSLT", "MULWF"};
    if ((i.op == Op::File && kReadsW.count(i.name)) || i.op == Op::Literal || i.op == Op::Mul || i.name == "DAW")
        reads.push_back(kWreg);
    const auto plusW = [](uint32_t e) { return e == kIndf[0] - 4 || e == kIndf[1] - 4 || e == kIndf[2] - 4; };
    if ((i.op == Op::File && !i.banked && plusW(AccessAddress(i.f))) ||
        (i.op == Op::Movff && (plusW(i.f) || plusW(i.g))))
        reads.push_back(kWreg);
    if (i.op == Op::Movlw || i.op == Op::Retlw || (i.op == Op::Literal && i.writesW) || (i.op == Op::File && i.writesW))
        writes.push_back(kWreg);
    switch (i.op) {
        case Op::File: {
            if (i.banked) return;  // the compiler's bytes and the SFRs are reached through the access bank
            const uint32_t e = AccessAddress(i.f);
            if (pointer(e)) return;
            const bool whole = i.name == "MOVWF" || i.name == "CLRF" || i.name == "SETF";
            if (!whole) reads.push_back(e);
            if (i.toFile && i.name != "BSF" && i.name != "BCF" && i.name != "BTG") writes.push_back(e);
            return;
        }
        case Op::Movff:
            if (!pointer(i.f)) reads.push_back(i.f);
            if (!pointer(i.g)) writes.push_back(i.g);
            return;
        case Op::Lfsr: writes.push_back(kFsrLow[i.k]); writes.push_back(kFsrLow[i.k] + 1); return;
        case Op::Tblrd: case Op::Tblwt:
            for (uint32_t r = kTblptrL; r <= kTblptrU; ++r) reads.push_back(r);
            if (i.op == Op::Tblrd) writes.push_back(kTablat);
            else reads.push_back(kTablat);
            return;
        case Op::Call: case Op::Rcall: {
            const ContextSummary& sum = ContextSummaryOf(i.target, CallContext(i, path));
            if (sum.busy) return;
            reads.assign(sum.exposed.begin(), sum.exposed.end());
            for (const auto& [l, h] : sum.out.held) writes.push_back(l);
            return;
        }
        default: (void)a; return;
    }
}

void Verifier::FlagAccess(uint32_t a, const Insn& i, uint8_t& reads, uint8_t& writes) {
    constexpr uint8_t kC = 1, kDC = 2, kZ = 4, kOV = 8, kN = 16, kAll = 0x1F;
    reads = writes = 0;
    static const std::map<std::string, std::pair<uint8_t, uint8_t>> kFile = {
        {"ADDWF", {0, kAll}},   {"SUBWF", {0, kAll}},       {"INCF", {0, kAll}},        {"DECF", {0, kAll}},
        {"NEGF", {0, kAll}},    {"ADDWFC", {kC, kAll}},     {"SUBWFB", {kC, kAll}},     {"SUBFWB", {kC, kAll}},
        {"ANDWF", {0, kZ | kN}}, {"IORWF", {0, kZ | kN}},   {"XORWF", {0, kZ | kN}},    {"COMF", {0, kZ | kN}},
        {"MOVF", {0, kZ | kN}}, {"CLRF", {0, kZ}},          {"RLCF", {kC, kC | kZ | kN}}, {"RRCF", {kC, kC | kZ | kN}},
        {"RLNCF", {0, kZ | kN}}, {"RRNCF", {0, kZ | kN}}};
    switch (i.op) {
        case Op::Literal:
            if (i.name == "ADDLW" || i.name == "SUBLW") writes = kAll;
            else if (i.writesW) writes = kZ | kN;
            return;
        case Op::Bcc: {
            static const std::map<std::string, uint8_t> kTests = {{"BZ", kZ},   {"BNZ", kZ},   {"BC", kC},  {"BNC", kC},
                                                                  {"BOV", kOV}, {"BNOV", kOV}, {"BN", kN}, {"BNN", kN}};
            reads = kTests.at(i.name);
            return;
        }
        case Op::Movff:
            if (i.f == kStatus) reads = kAll;
            if (i.g == kStatus) writes = kAll;
            return;
        case Op::Call: case Op::Rcall: {
            const auto [first, always] = FlagSummaryOf(i.target);
            reads = first;
            writes = always;
            return;
        }
        case Op::File: {
            if (auto it = kFile.find(i.name); it != kFile.end()) std::tie(reads, writes) = it->second;
            if ((i.name == "RLCF" || i.name == "RRCF") && !carrySearch_ && CarryDiscarded(a, i))
                reads &= static_cast<uint8_t>(~kC);
            if (i.banked || AccessAddress(i.f) != kStatus) return;
            // STATUS itself the operand: a bit test or write names one flag; the rest read it
            // whole and, written back, write it whole.
            const uint8_t bit = i.k < 5 ? static_cast<uint8_t>(1u << i.k) : 0;
            if (i.name == "BTFSC" || i.name == "BTFSS") reads |= bit;
            else if (i.name == "BSF" || i.name == "BCF") writes |= bit;
            else if (i.name == "BTG") reads |= bit, writes |= bit;
            else if (i.name == "MOVWF" || i.name == "CLRF" || i.name == "SETF") writes = kAll;
            else {
                reads = kAll;
                if (i.toFile) writes = kAll;
            }
            return;
        }
        default:
            if (i.name == "DAW") {
                reads = kC | kDC;
                writes = kC;
            }
            return;
    }
}

bool Verifier::CarryDiscarded(uint32_t a, const Insn& i) {
    if (!i.writesW || i.banked || AccessAddress(i.f) == kStatus) return false;
    // The search reads the flags of the instructions after it without this question.
    carrySearch_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{carrySearch_};
    // What is still to be written on a path before any read: W (1), Z (2), N (4). A path that
    // reads one of them, leaves through a call or a return, or goes on too long keeps the carry.
    constexpr uint8_t kW = 1, kZ = 2, kN = 4;
    std::map<uint32_t, uint8_t> open;
    std::vector<std::pair<uint32_t, uint8_t>> work{{a + i.size, kW | kZ | kN}};
    static const std::set<std::string> kReadsW = {"MOVWF", "ADDWF", "ADDWFC", "ANDWF", "IORWF",  "XORWF", "SUBWF",
                                                  "SUBWFB", "SUBFWB", "CPFSEQ", "CPFSGT", "CPFSLT", "MULWF"};
    while (!work.empty()) {
        auto [at, still] = work.back();
        work.pop_back();
        if (still == 0) continue;
        auto [it, added] = open.emplace(at, still);
        if (!added) {
            if ((it->second | still) == it->second) continue;
            it->second |= still;
        }
        if (open.size() > 64 || !p_.Has(at)) return false;
        const Insn& x = p_.At(at);
        if (x.op == Op::Call || x.op == Op::Rcall || x.op == Op::Return || x.op == Op::Retlw || x.op == Op::Retfie ||
            x.op == Op::Data || x.op == Op::StackOp)
            return false;
        const uint32_t e = x.op == Op::File && !x.banked ? AccessAddress(x.f) : 0;
        const bool plusW = e == kIndf[0] - 4 || e == kIndf[1] - 4 || e == kIndf[2] - 4 ||
                           (x.op == Op::Movff && (x.f == kIndf[0] - 4 || x.f == kIndf[1] - 4 || x.f == kIndf[2] - 4 ||
                                                   x.g == kIndf[0] - 4 || x.g == kIndf[1] - 4 || x.g == kIndf[2] - 4));
        const bool readsW = (x.op == Op::File && (kReadsW.count(x.name) || (e == kWreg && x.name != "CLRF" &&
                                                                           x.name != "SETF"))) ||
                            x.op == Op::Literal || x.op == Op::Mul || x.name == "DAW" || plusW ||
                            (x.op == Op::Movff && x.f == kWreg);
        if ((still & kW) && readsW) return false;
        uint8_t reads = 0, writes = 0;
        FlagAccess(at, x, reads, writes);
        if (((still & kZ) && (reads & 4)) || ((still & kN) && (reads & 16))) return false;
        uint8_t after = still;
        const bool writesW = x.writesW || (x.op == Op::File && x.toFile && e == kWreg) || x.op == Op::Movlw;
        if (writesW) after &= static_cast<uint8_t>(~kW);
        if (writes & 4) after &= static_cast<uint8_t>(~kZ);
        if (writes & 16) after &= static_cast<uint8_t>(~kN);
        for (uint32_t t : Successors(at, x)) work.emplace_back(t, after);
    }
    return true;
}

std::pair<uint8_t, uint8_t> Verifier::FlagSummaryOf(uint32_t entry) {
    if (auto it = flagSummaries_.find(entry); it != flagSummaries_.end()) return it->second;
    // While it is followed (a routine that calls itself), its call reads and writes nothing.
    flagSummaries_[entry] = {0, 0};
    // The flags not yet written on some path to each instruction.
    std::map<uint32_t, uint8_t> open{{entry, 0x1F}};
    std::vector<uint32_t> work{entry};
    uint8_t first = 0, leftOpen = 0;
    bool returns = false;
    while (!work.empty()) {
        const uint32_t a = work.back();
        work.pop_back();
        if (!p_.Has(a)) continue;
        const Insn& i = p_.At(a);
        uint8_t reads = 0, writes = 0;
        FlagAccess(a, i, reads, writes);
        const uint8_t now = open[a];
        first |= reads & now;
        const uint8_t after = now & static_cast<uint8_t>(~writes);
        if (i.op == Op::Return || i.op == Op::Retlw || i.op == Op::Retfie) {
            returns = true;
            leftOpen |= after;
        }
        for (uint32_t t : Successors(a, i)) {
            const auto [it, added] = open.emplace(t, after);
            if (!added && (it->second | after) == it->second) continue;
            it->second |= after;
            work.push_back(t);
        }
    }
    // A routine that never returns writes them all as far as its caller's code after it goes.
    const std::pair<uint8_t, uint8_t> out{first, static_cast<uint8_t>(returns ? 0x1F & ~leftOpen : 0x1F)};
    flagSummaries_[entry] = out;
    return out;
}

std::string Verifier::LocationName(uint32_t l) const {
    static const std::map<uint32_t, const char*> kNames = {
        {kWreg, "W"},         {kStatus, "STATUS"},    {kBsr, "BSR"},         {0xFE9, "FSR0L"},   {0xFEA, "FSR0H"},
        {0xFE1, "FSR1L"},     {0xFE2, "FSR1H"},       {0xFD9, "FSR2L"},      {0xFDA, "FSR2H"},   {kTblptrL, "TBLPTRL"},
        {kTblptrH, "TBLPTRH"}, {kTblptrU, "TBLPTRU"}, {kTablat, "TABLAT"},   {kProdL, "PRODL"},  {kProdH, "PRODH"},
        {0xFFA, "PCLATH"},    {0xFFB, "PCLATU"},      {kEecon1, "EECON1"},   {kEedata, "EEDATA"}, {kEeadr, "EEADR"}};
    if (auto it = kNames.find(l); it != kNames.end()) return it->second;
    if (auto it = p_.variables.find(l); it != p_.variables.end()) return it->second;
    if (l >= 0xF60) {
        // A register of the device file: its name there (the first in order, should two agree).
        std::string best;
        for (const auto& [name, value] : p_.symbols)
            if (value == static_cast<int64_t>(l) && (best.empty() || name < best)) best = name;
        if (!best.empty()) return best;
    }
    std::ostringstream s;
    s << "the byte at 0x" << std::hex << std::uppercase << l;
    return s.str();
}

bool Verifier::NamesRam(uint32_t a, uint32_t l) const {
    if (!p_.Has(a) || p_.data.count(a)) return false;
    const auto it = p_.decoded.find(a);
    if (it == p_.decoded.end()) return false;
    const Insn& i = it->second;
    if (i.op == Op::Movff) return i.f == l || i.g == l;
    if (i.op != Op::File) return false;
    if (!i.banked) return AccessAddress(i.f) == l;
    const std::optional<int64_t> named = p_.OperandValue(a);
    return named && *named == static_cast<int64_t>(l) && (l & 0xFF) == i.f;
}

bool Verifier::Restores(uint32_t a, uint32_t l, uint32_t to) {
    if (!p_.Has(a)) return false;
    const Insn& i = p_.At(a);
    if (i.op == Op::Movff) return i.f == l && i.g == to;
    return to == kWreg && i.op == Op::File && i.writesW && (i.name == "MOVF" || i.name == "SWAPF") && NamesRam(a, l);
}

std::vector<uint32_t> Verifier::ContextLocations() const {
    std::vector<uint32_t> out = {kWreg,    kStatus, kBsr,   0xFE9,  0xFEA,  0xFE1,    0xFE2,   0xFD9,  0xFDA, kTblptrL,
                                 kTblptrH, kTblptrU, kTablat, kProdL, kProdH, 0xFFA, 0xFFB, kEecon1, kEedata, kEeadr};
    for (uint32_t r : mainTouches_) out.push_back(r);
    return out;
}

void Verifier::CheckInterrupts() {
    if (!interruptsFromReset_) return;
    // Interrupts may come, and the program installed no handler at either vector: the first one
    // runs whatever lies at 0x08 (the library's first routine after the loader's "Org 8"). A
    // program with a low-priority handler alone sends its sources there itself. Judged only where
    // the paths from reset surely write INTCON: a pointer that may point anywhere in the SFR page
    // (the I2C pin routines' FSR1 at a port given as a byte) may well never point there.
    if (enablesSurely_ && !Installed(0x08) && !Installed(0x18))
        Find("interrupt", 0x08,
             p_.Where(0x08) + ": interrupt: a path from reset may enable interrupts, and the program installs no "
                              "handler at vector 0x08: an interrupt runs " +
                 (p_.Has(0x08) && p_.Word(0x08) != 0xFFFF ? "the code there" : "erased memory") + " as one");
    // The compiler's RAM bytes that the code reached from reset names.
    for (uint32_t a : fromReset_) {
        const Insn& i = p_.At(a);
        if (i.op == Op::File && !i.banked && i.f < p_.systemBytes) mainTouches_.insert(i.f);
        if (i.op == Op::Movff) {
            if (i.f < p_.systemBytes) mainTouches_.insert(i.f);
            if (i.g < p_.systemBytes) mainTouches_.insert(i.g);
        }
    }
    auto report = [&](const std::string& handler, uint32_t r, const ContextState& at, bool polled) {
        std::string list;
        int shown = 0, more = 0;
        for (uint32_t l : ContextLocations()) {
            // A polled handler runs from a check call: the bank after the check is the bank rule's.
            if (polled && l == kBsr) continue;
            const Held h = at.Get(l);
            if (h.from == static_cast<int32_t>(l)) continue;
            if (++shown > 4) {
                ++more;
                continue;
            }
            list += (list.empty() ? "" : ", ") + LocationName(l) +
                    (h.from == kChanged ? " changed at " + p_.Where(h.at)
                                        : std::string(" given the value ") +
                                              LocationName(static_cast<uint32_t>(h.from & (kSwap - 1))) + " had" +
                                              ((h.from & kSwap) ? ", its nibbles swapped," : "") + " at " + p_.Where(h.at));
        }
        if (list.empty()) return;
        if (more > 0) list += " and " + std::to_string(more) + " more";
        Find("interrupt", r,
             p_.Where(r) + ": interrupt: " + handler + " returns with " + list +
                 ", which the interrupted code may hold");
    };
    // The hardware's handlers: from each vector that no path from reset reaches.
    // Interrupts go to the low vector only once RCON's IPEN is set: a write of RCON on the paths
    // from reset other than a clear of a bit (BSF RCON,7, a MOVWF, a MOVFF), or a write through a
    // pointer whose reach may hold it. A banked write names RCON unless its operand is a variable
    // of the RAM (MOVWF AW#15H at 0x1D0: the bank rule proves its bank).
    bool priorities = ipenByPointer_;
    for (uint32_t a : fromReset_) {
        const Insn& i = p_.At(a);
        if (i.op == Op::File && i.toFile && !i.banked && AccessAddress(i.f) == kRcon)
            priorities = priorities || !(i.name == "BCF" || i.name == "CLRF" || (i.name == "BSF" && i.k != 7));
        if (i.op == Op::File && i.toFile && i.banked && i.f == (kRcon & 0xFF)) {
            const std::optional<int64_t> named = p_.OperandValue(a);
            if (!(named && *named >= 0 && *named < 0xF00)) priorities = true;
        }
        if (i.op == Op::Movff && i.g == kRcon) priorities = true;
    }
    bool highHandler = false;
    std::set<uint32_t> highCode;
    std::map<uint32_t, std::set<uint32_t>> handlerCode;           // vector -> the handler's own code
    std::map<uint32_t, std::map<uint32_t, Held>> handlerSlots;    // vector -> save place -> what it keeps
    for (uint32_t vector : {0x08u, 0x18u}) {
        if (!Installed(vector) || fromReset_.count(vector) || highCode.count(vector)) continue;
        if (vector == 0x18 && !priorities) continue;
        highHandler = highHandler || vector == 0x08;
        ContextState start;
        start.reached = true;
        // An interrupt comes with nothing known: any bank, no byte's value.
        State path;
        path.reached = true;
        path.bank = kUnknown;
        path.safe = bufferPointers_;
        std::map<uint32_t, ContextState> in;
        std::map<uint32_t, State> paths;
        ContextFollow(vector, start, path, in, paths);
        // The high-priority handler's own code may run on past the low vector.
        for (const auto& [at, st] : in)
            if (st.reached) highCode.insert(at);
        // Its save places: RAM bytes that hold the value a register (or a compiler's byte) had at
        // the handler's entry, and that the handler gives back to it (a copy of a value it reads,
        // EEDATA after an EREAD's start, is none).
        std::set<uint32_t>& code = handlerCode[vector];
        std::map<uint32_t, Held> kept;
        const std::vector<uint32_t> context = ContextLocations();
        for (const auto& [at, st] : in) {
            if (!st.reached) continue;
            code.insert(at);
            for (const auto& [l, h] : st.held)
                if (l < 0xF60 && h.from != kChanged && !kept.count(l) &&
                    std::find(context.begin(), context.end(), static_cast<uint32_t>(h.from & (kSwap - 1))) != context.end())
                    kept[l] = h;
        }
        for (const auto& [l, h] : kept)
            for (uint32_t at : code)
                if (Restores(at, l, static_cast<uint32_t>(h.from & (kSwap - 1)))) {
                    handlerSlots[vector][l] = h;
                    break;
                }
        for (const auto& [r, st] : in) {
            if (!st.reached || !p_.Has(r)) continue;
            const Insn& i = p_.At(r);
            if (i.op != Op::Retfie && i.op != Op::Return) continue;
            ContextState after = st;
            after.Settle();
            // RETFIE 1 gives W, STATUS and BSR back from the shadow registers the interrupt filled,
            // unless a high-priority interrupt may come in between and fill them again.
            if (i.op == Op::Retfie && i.k == 1 && (vector == 0x08 || !highHandler))
                for (uint32_t l : {kWreg, kStatus, kBsr}) after.held.erase(l);
            std::ostringstream handler;
            handler << "the handler at vector 0x" << std::hex << std::setw(2) << std::setfill('0') << vector << " ("
                    << p_.Where(vector) << ")";
            report(handler.str(), r, after, false);
        }
    }
    // A handler's save place that other code names: the main program, or the handler of the other
    // priority, which interrupts it or is interrupted by it. Each handler alone gives everything
    // back, while each of its runs writes the register it keeps over the other code's byte (a
    // variable placed with AT in the low handler's save area gets STATUS and W), and the other
    // code's write between the save and the restore gives the register a wrong value back.
    for (const auto& [vector, slots] : handlerSlots) {
        std::ostringstream handler;
        handler << "the handler at vector 0x" << std::hex << std::setw(2) << std::setfill('0') << vector << " ("
                << p_.Where(vector) << ")";
        for (const auto& [slot, h] : slots) {
            std::string other;
            for (uint32_t at : fromReset_)
                if (!handlerCode[vector].count(at) && NamesRam(at, slot)) {
                    other = p_.Where(at) + " of the main program";
                    break;
                }
            for (const auto& [v, code] : handlerCode) {
                if (v == vector || !other.empty()) continue;
                for (uint32_t at : code)
                    if (!handlerCode[vector].count(at) && NamesRam(at, slot)) {
                        std::ostringstream o;
                        o << p_.Where(at) << " of the handler at vector 0x" << std::hex << std::setw(2) << std::setfill('0') << v;
                        other = o.str();
                        break;
                    }
            }
            if (other.empty()) continue;
            const std::string saved = LocationName(static_cast<uint32_t>(h.from & (kSwap - 1)));
            Find("interrupt", h.at,
                 p_.Where(h.at) + ": interrupt: " + handler.str() + " keeps " + saved + " in " + LocationName(slot) +
                     ", which " + other + " names too: each run of the handler writes " + saved + " there");
        }
    }
    // A polled handler: a routine that returns with RETFIE (the check call found GIE cleared by
    // the interrupt, and the handler gives it back). It runs between statements.
    // It runs between statements, so what it changes matters where the code after a check call
    // reads it before writing it (a product DIV32 divides, a selector a TCASE tests).
    std::set<uint32_t> entries;
    for (const auto& [key, sum] : summaries_)
        if (key.second.empty()) entries.insert(key.first);
    std::vector<uint32_t> reads, writes;
    // The pointer rule's state at each instruction of every routine, followed from its own entry
    // (joined where two routines share code): a call after a check is judged under the bytes its
    // caller set, as everywhere else (a number routine sending through the serial port, its
    // channel byte set just before, reads no string pointer). Made once, when some polled
    // handler changes something.
    std::map<uint32_t, State> stateAt;
    bool statesMade = false;
    auto makeStates = [&] {
        if (statesMade) return;
        statesMade = true;
        std::set<uint32_t> roots = entries;
        roots.insert(0);
        for (uint32_t root : roots) {
            ContextState start;
            start.reached = true;
            start.bank = -2;
            std::map<uint32_t, ContextState> in;
            std::map<uint32_t, State> paths;
            ContextFollow(root, start, EntryState(""), in, paths);
            for (const auto& [a, st] : paths) {
                if (!st.reached) continue;
                auto it = stateAt.find(a);
                if (it == stateAt.end())
                    stateAt.emplace(a, st);
                else
                    it->second = Join(it->second, st, a);
            }
        }
    };
    for (uint32_t entry : entries) {
        // The check's own shape: it starts by testing GIE (a routine that reaches a check's
        // RETFIE through a jump is no handler of its own).
        const Insn& first = p_.At(entry);
        const bool check = first.op == Op::File && (first.name == "BTFSC" || first.name == "BTFSS") && !first.banked &&
                           AccessAddress(first.f) == kIntcon && first.k == 7;
        if (!check || !ContextSummaryOf(entry).retfie) continue;
        ContextState start;
        start.reached = true;
        start.bank = -2;
        std::map<uint32_t, ContextState> in;
        std::map<uint32_t, State> paths;
        ContextFollow(entry, start, EntryState(""), in, paths);
        for (const auto& [r, st] : in) {
            if (!st.reached || !p_.Has(r) || p_.At(r).op != Op::Retfie) continue;
            ContextState settled = st;
            settled.Settle();
            std::set<uint32_t> changed;
            // W is followed to the first read or write after each check call (a check placed inside
            // a statement, between the divisor put in W and DV@32, is a finding), and so is each
            // flag of STATUS (a check between a compare and its branch, or inside a sum's carry
            // chain); the bank after the check is the bank rule's.
            for (uint32_t l : ContextLocations())
                if (l != kStatus && l != kBsr && settled.Get(l).from != static_cast<int32_t>(l))
                    changed.insert(l);
            const uint8_t flags = settled.Get(kStatus).from != static_cast<int32_t>(kStatus) ? 0x1F : 0;
            if (changed.empty() && flags == 0) continue;
            makeStates();
            // From each check call on to the next: the changed locations read before any write.
            std::map<uint32_t, std::set<uint32_t>> unwritten;
            std::map<uint32_t, uint8_t> flagsOpen;  // the changed flags not yet written on some path
            std::vector<uint32_t> work;
            for (uint32_t c : fromReset_) {
                const Insn& i = p_.At(c);
                if ((i.op != Op::Call && i.op != Op::Rcall) || i.target != entry) continue;
                unwritten[c + i.size].insert(changed.begin(), changed.end());
                flagsOpen[c + i.size] |= flags;
                work.push_back(c + i.size);
            }
            std::map<uint32_t, std::pair<uint32_t, uint32_t>> live;  // location -> (the read, the check before)
            uint8_t flagsRead = 0;  // the flags read at live[kStatus]
            while (!work.empty()) {
                const uint32_t a = work.back();
                work.pop_back();
                if (!p_.Has(a)) continue;
                const Insn& i = p_.At(a);
                if ((i.op == Op::Call || i.op == Op::Rcall) && i.target == entry) continue;
                std::set<uint32_t> now = unwritten[a];
                uint8_t open = flagsOpen[a];
                const auto known = stateAt.find(a);
                if (!now.empty()) ContextAccess(a, i, reads, writes, known == stateAt.end() ? nullptr : &known->second);
                else reads.clear(), writes.clear();
                for (uint32_t l : reads)
                    if (now.count(l) && !live.count(l)) live[l] = {a, a};
                for (uint32_t l : writes) now.erase(l);
                if (open != 0) {
                    uint8_t fr = 0, fw = 0;
                    FlagAccess(a, i, fr, fw);
                    if ((fr & open) != 0 && !live.count(kStatus)) {
                        live[kStatus] = {a, a};
                        flagsRead = fr & open;
                    }
                    open &= static_cast<uint8_t>(~fw);
                }
                for (uint32_t t : Successors(a, i)) {
                    std::set<uint32_t>& into = unwritten[t];
                    const size_t before = into.size();
                    into.insert(now.begin(), now.end());
                    uint8_t& flagsInto = flagsOpen[t];
                    const uint8_t flagsBefore = flagsInto;
                    flagsInto |= open;
                    if (into.size() != before || flagsInto != flagsBefore) work.push_back(t);
                }
            }
            if (live.empty()) continue;
            ContextState shown = settled;
            for (uint32_t l : changed)
                if (!live.count(l)) shown.held.erase(l);
            if (!live.count(kStatus)) shown.held.erase(kStatus);
            std::string reads;
            for (const auto& [l, at] : live) {
                std::string name = LocationName(l);
                if (l == kStatus) {
                    static const char* const kFlag[] = {"C", "DC", "Z", "OV", "N"};
                    std::string which;
                    for (int b = 0; b < 5; ++b)
                        if (flagsRead & (1u << b)) which += (which.empty() ? "" : ", ") + std::string(kFlag[b]);
                    name += " (" + which + ")";
                }
                reads += (reads.empty() ? "" : ", ") + name + " at " + p_.Where(at.first);
            }
            report("the polled handler called at " + p_.Named(entry), r, shown, true);
            auto f = findings_.find({r, "interrupt"});
            if (f != findings_.end())
                f->second.message += "; the code after a check reads them first: " + reads;
        }
    }
}

// Every RAM byte MOVFF writes, with the registers it copies there, and the RAM bytes written by name
// through the bank, anywhere in the code, run or not.
void Verifier::SlotWrites(std::map<uint32_t, std::set<uint32_t>>& sources, std::set<uint32_t>& otherwise) const {
    for (const auto& [a, line] : p_.source) {
        if (p_.data.count(a) || !p_.Has(a)) continue;
        const Insn& i = p_.At(a);
        if (i.op == Op::Movff && i.g < 0xF60) sources[i.g].insert(i.f);
        if (i.op == Op::File && i.toFile && i.banked) {
            const std::optional<int64_t> named = p_.OperandValue(a);
            if (named && *named >= 0 && *named < 0xF60) otherwise.insert(static_cast<uint32_t>(*named));
        }
    }
}

// A save place: a RAM byte outside the tracked ones that only MOVFF writes, always from the same
// tracked byte. What it holds is that byte as the last save left it; a write through a pointer
// is taken to stay in the buffer the pointer was loaded for, as everywhere in this verifier.
void Verifier::FindSaveSlots() {
    std::map<uint32_t, std::set<uint32_t>> sources;
    std::set<uint32_t> otherwise;
    SlotWrites(sources, otherwise);
    for (const auto& [slot, from] : sources)
        if (slot >= kTracked && from.size() == 1 && *from.begin() < kTracked && !otherwise.count(slot))
            saveSlots_[slot] = *from.begin();
}

uint8_t Verifier::SafePointers() {
    // Every write of the pointer's bytes anywhere in the code, run or not: an LFSR of an address
    // above the tracked bytes, or a byte given back from a RAM slot that only ever receives that
    // same byte of it (a context's save and restore). Stepping through its operands keeps it in
    // its buffer, as everywhere in this verifier. And at every instruction that may enable
    // interrupts it is known to point above them (loaded so on every path from reset).
    uint8_t out = static_cast<uint8_t>(~unsafeAtEnable_ & 7);
    std::map<uint32_t, std::set<uint32_t>> slotSources;  // RAM slot -> the registers MOVFF copies into it
    std::set<uint32_t> slotsWrittenOtherwise;
    SlotWrites(slotSources, slotsWrittenOtherwise);
    std::vector<uint32_t> code;
    for (const auto& [a, line] : p_.source)
        if (!p_.data.count(a) && p_.Has(a)) code.push_back(a);
    auto fsrByte = [](uint32_t r, int& n) {
        for (n = 0; n < 3; ++n)
            if (r == kFsrLow[n] || r == kFsrLow[n] + 1) return true;
        return false;
    };
    for (uint32_t a : code) {
        const Insn& i = p_.At(a);
        int n = -1;
        if (i.op == Op::Lfsr && i.k < 3) {
            const uint32_t value = ((p_.Word(a) & 0xFu) << 8) | (p_.Word(a + 2) & 0xFFu);
            if (value < kTracked) out &= static_cast<uint8_t>(~(1u << i.k));
        } else if (i.op == Op::Movff && fsrByte(i.g, n)) {
            auto it = slotSources.find(i.f);
            const bool ownCopy = i.f < 0xF60 && !slotsWrittenOtherwise.count(i.f) && it != slotSources.end() &&
                                 it->second.size() == 1 && *it->second.begin() == i.g;
            if (!ownCopy) out &= static_cast<uint8_t>(~(1u << n));
        } else if (i.op == Op::File && i.toFile) {
            if (!i.banked && fsrByte(AccessAddress(i.f), n)) {
                out &= static_cast<uint8_t>(~(1u << n));
            } else if (i.banked && fsrByte(0xF00 | i.f, n)) {
                // A banked write there names the SFR unless its operand is a RAM variable.
                const std::optional<int64_t> named = p_.OperandValue(a);
                if (!(named && *named >= 0 && *named < 0xF00)) out &= static_cast<uint8_t>(~(1u << n));
            }
        }
    }
    return out;
}

std::vector<VerifierFinding> Verifier::Run() {
    // The roots: the reset vector (BSR is 0 after a reset) and the interrupt vectors (any bank).
    FindSaveSlots();
    State reset;
    reset.reached = true;
    reset.root = true;
    reset.bank = 0;
    reset.bankWhy = -1;
    {
        // The tracked bytes an interrupt may write are never taken as known: a first pass finds
        // the interrupt code (the vectors no path from reset reaches) and what it writes.
        Summary first;
        Follow(0, reset, first, false);
        if (first.pointerEnables) interruptsMayRun_ = true;
        enablesSurely_ = enabledByName_ || first.pointerEnablesKnown;
        ipenByPointer_ = first.pointerIpen;
        std::bitset<kTracked> changed;
        const bool interrupts = interruptsMayRun_;
        interruptsFromReset_ = interrupts;
        bufferPointers_ = SafePointers();
        for (uint32_t vector : {0x08u, 0x18u}) {
            if (!interrupts) break;
            if (!Installed(vector) || reachedAnywhere_.count(vector)) continue;
            State s;
            s.reached = true;
            s.bank = kUnknown;
            s.root = true;
            s.safe = bufferPointers_;
            Summary vs;
            const std::set<uint32_t> before = reachedAnywhere_;
            Follow(vector, s, vs, false);
            std::bitset<kTracked> writes = vs.writes;
            writes |= vs.ptrWrites;
            if (vs.writesAnywhere) writes.set();
            // A byte the handler's context copies out (MOVFF byte, slot) and back (MOVFF slot,
            // byte) through the same RAM slot is as the interrupted code left it:
            // CONTEXT RESTORE, the handler's one way out, gives back every byte CONTEXT SAVE kept.
            std::set<std::pair<uint32_t, uint32_t>> saved, restored;  // (byte, slot)
            for (uint32_t a : reachedAnywhere_) {
                if (before.count(a)) continue;
                const Insn& i = p_.At(a);
                if (i.op != Op::Movff) continue;
                if (i.f < kTracked && i.g != i.f && i.g < 0xF00) saved.insert({i.f, i.g});
                if (i.g < kTracked && i.f != i.g && i.f < 0xF00) restored.insert({i.g, i.f});
            }
            for (const auto& copy : saved)
                if (restored.count(copy)) writes.reset(copy.first);
            changed |= writes;
        }
        summaries_.clear();
        made_.clear();
        reachedAnywhere_.clear();
        volatile_ = changed;
    }
    Summary mainSummary;
    State fromReset = reset;
    fromReset.mayBeSet.reset();
    rootIsReset_ = true;
    Follow(0, fromReset, mainSummary, true);
    rootIsReset_ = false;
    fromReset_ = reachedAnywhere_;
    for (uint32_t vector : {0x08u, 0x18u}) {
        // A handler the program installs, followed with any bank whether or not interrupts may run.
        if (!Installed(vector) || reachedAnywhere_.count(vector)) continue;
        State s;
        s.reached = true;
        s.bank = kUnknown;
        s.root = true;
        s.safe = bufferPointers_;
        s.bankWhy = Reason("an interrupt comes with any bank selected");
        Summary vs;
        Follow(vector, s, vs, true);
    }
    // Every routine that is called, once with its own entry: the findings inside it that do not
    // depend on its caller. Its needs are checked at every call.
    std::set<uint32_t> done;
    for (bool more = true; more;) {
        more = false;
        std::vector<uint32_t> entries;
        for (const auto& [key, sum] : summaries_)
            if (key.second.empty() && !done.count(key.first)) entries.push_back(key.first);
        for (uint32_t entry : entries) {
            done.insert(entry);
            State s;
            s.reached = true;
            s.bank = kEntry;
            s.wSymbol = kEntryW;
            Summary scratch;
            Follow(entry, s, scratch, true);
            more = true;
        }
    }
    // Code reached only through a computed jump: from each label that a reached instruction names
    // (a table of addresses, a literal) and that no path reached, with nothing known.
    for (bool more = true; more;) {
        more = false;
        std::vector<uint32_t> seeds;
        std::set<std::string> named;
        for (uint32_t r : reachedAnywhere_) {
            const Insn& i = p_.At(r);
            if (i.op == Op::Bra || i.op == Op::Goto || i.op == Op::Call || i.op == Op::Rcall || i.op == Op::Bcc) continue;
            const std::string t = Upper(FirstOperand(p_.source.count(r) ? p_.source.at(r).text : ""));
            for (size_t k = 0; k < t.size();) {
                if (!NameChar(t[k])) { ++k; continue; }
                size_t e = k;
                while (e < t.size() && NameChar(t[e])) ++e;
                named.insert(t.substr(k, e - k));
                k = e;
            }
        }
        for (const auto& [address, label] : p_.labels)
            if (!reachedAnywhere_.count(address) && named.count(Upper(label))) seeds.push_back(address);
        for (uint32_t seed : seeds) {
            if (reachedAnywhere_.count(seed)) continue;
            State s;
            s.reached = true;
            s.bank = kUnknown;
            s.root = true;
            s.bankWhy = Reason(p_.Named(seed) + " is reached by a computed jump");
            Summary scratch;
            Follow(seed, s, scratch, true);
            more = true;
        }
        // Routines first called from there.
        for (const auto& [key, sum] : summaries_)
            if (const uint32_t entry = key.first; key.second.empty() && !done.count(entry)) {
                done.insert(entry);
                State s;
                s.reached = true;
                s.bank = kEntry;
                s.wSymbol = kEntryW;
                Summary scratch;
                Follow(entry, s, scratch, true);
                more = true;
            }
    }
    // Every declared library routine against its own body.
    static const std::pair<uint32_t, const char*> kBits[] = {{L::Fsr0, "FSR0"}, {L::Fsr1, "FSR1"}, {L::Fsr2, "FSR2"},
                                                            {L::Tblptr, "TBLPTR"}, {L::Prod, "PROD"},
                                                            {L::Bank, "the bank"}};
    for (const auto& [address, declaration] : declared_) {
        auto it = summaries_.find({address, ""});
        if (it == summaries_.end() || !it->second.done) continue;
        const Summary& s = it->second;
        uint32_t changes = s.changes & ~static_cast<uint32_t>(L::Bank);
        if (s.bankOut != kEntry && s.bankOut != kBottom) changes |= L::Bank;
        std::string undeclared;
        for (const auto& [bit, name] : kBits) {
            if (!(changes & bit) || (declaration.second & bit)) continue;
            auto at = s.changeAt.find(bit);
            undeclared += std::string(undeclared.empty() ? "" : ", ") + name +
                          (at == s.changeAt.end() ? "" : " (" + p_.Where(at->second) + ")");
        }
        if (!undeclared.empty())
            Find("declared", address,
                 p_.Named(address) + ": declared: the library routine " + declaration.first + " leaves " + undeclared +
                     " changed, and its declaration does not say so");
    }
    CheckInterrupts();
    std::vector<VerifierFinding> out;
    for (auto& [key, f] : findings_) out.push_back(f);
    return out;
}

}  // namespace

std::vector<VerifierFinding> VerifyCode(const VerifierInput& input) {
    Program p;
    std::string error;
    if (!tools::ReadIntelHex(input.hexText, p.image, error)) return {{"input", 0, "the HEX is unreadable: " + error}};
    // Program memory only.
    for (auto it = p.image.begin(); it != p.image.end();) it = it->first >= 0x200000 ? p.image.erase(it) : std::next(it);
    ReadListing(input.listingText, input.lineOrigin, p);
    Verifier v(p, input.declarations);
    return v.Run();
}

std::string ListedThroughoutWithOrigin(const std::string& asmText, std::vector<int>& origin) {
    std::string out;
    origin.assign(1, 0);
    bool inDefinition = false;
    size_t start = 0;
    int line = 0;
    while (start < asmText.size()) {
        size_t end = asmText.find('\n', start);
        const size_t next = end == std::string::npos ? asmText.size() : end + 1;
        const std::string text = asmText.substr(start, next - start);
        out += text;
        if (end == std::string::npos) out += "\n";
        start = next;
        origin.push_back(++line);
        std::istringstream words(Upper(text.substr(0, text.find(';'))));
        std::string first, second;
        words >> first >> second;
        if (first.empty()) continue;
        if (first == "MACRO" || second == "MACRO") {
            inDefinition = true;
            continue;
        }
        if (inDefinition && first != "ENDM") continue;
        inDefinition = false;
        out += "\tLIST\n";
        origin.push_back(line);
    }
    return out;
}

std::string DescribeFindings(const std::vector<VerifierFinding>& findings, size_t most) {
    std::string out;
    for (size_t k = 0; k < findings.size() && k < most; ++k) out += "    " + findings[k].message + "\n";
    if (findings.size() > most) out += "    ... and " + std::to_string(findings.size() - most) + " more\n";
    return out;
}

}  // namespace e2e


