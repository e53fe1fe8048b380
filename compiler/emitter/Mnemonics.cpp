// Single-instruction emitters with RAM-bank and W tracking, the branch and call placeholders, and
// run-time library calls.
#include "compiler/emitter/Mnemonics.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "compiler/statements/Push_pop.h"
#include "compiler/statements/Statements.h"
#include "platform/Files.h"

namespace compiler {

int32_t CurrentRamBank = 0;
uint8_t WValueUnknown = 1;
std::string WLiteral;
uint8_t LastWasSkip = 0;
std::vector<uint8_t> RequiredRoutineFlags(kRequiredRoutineSlots, 0);

namespace {

constexpr uint32_t kWregAddress = 0xFE8;

// The run of skip instructions that ends the code list while LastWasSkip is 1: where its first
// line stands, and whether a bank select may go in front of it. It may when every skip of the run
// reads a register of the access bank (so the select changes nothing it tests) and no label
// stands after the run's first skip (a jump to the label would miss the select).
struct SkipRun {
    size_t first = 0;
    bool bankMayMove = true;
};
SkipRun gSkipRun;

bool Pass4() { return CompilePass == 4; }

bool WregByAddress(const std::string& name) {
    if (name == "WREG") return true;
    uint32_t a;
    return ResolvedAddress(name, a) && a == kWregAddress;
}

std::string AccessSuffix(const std::string& name) { return InAccessBank(name) ? ",0" : ""; }

// A file-register instruction with a destination: "\tAddwf X,W" (",W,0" in the access bank).
void FileWithDestination(const char* mnemonic, const std::string& name, bool toFile) {
    if (!Pass4()) return;
    SelectRamBank(name);
    EmitLine(std::string("\t") + mnemonic + " " + name + (toFile ? ",F" : ",W") + AccessSuffix(name));
    if (!toFile || WregByAddress(name)) WValueUnknown = 1;
}

// A file-register instruction without destination: "\tClrf X" (",0" in the access bank).
void FileOnly(const char* mnemonic, const std::string& name, bool wregMakesUnknown) {
    if (!Pass4()) return;
    SelectRamBank(name);
    EmitLine(std::string("\t") + mnemonic + " " + name + AccessSuffix(name));
    if (wregMakesUnknown && WregByAddress(name)) WValueUnknown = 1;
}

// A bit instruction: the operand's bank is selected first when it lies outside the access bank.
void BitLine(const char* mnemonic, const std::string& name, uint8_t bit) {
    SelectRamBank(name);
    EmitLine(std::string("\t") + mnemonic + " " + name + "," + Dec(bit) + AccessSuffix(name));
}

void LiteralLine(const char* mnemonic, const std::string& literal, bool makesUnknown) {
    if (!Pass4()) return;
    EmitLine(std::string("\t") + mnemonic + " " + literal);
    if (makesUnknown) WValueUnknown = 1;
}

void Plain(const char* line, bool makesUnknown) {
    if (!Pass4()) return;
    EmitLine(line);
    if (makesUnknown) WValueUnknown = 1;
}

void RestoreLabelBank(const std::string& label);
void NoteJumpTo(const std::string& label);

void Branch(const char* marker, const char* mnemonic, const std::string& label) {
    if (!Pass4()) return;
    RestoreLabelBank(label);
    NoteJumpTo(label);
    WValueUnknown = 1;
    if (OptimiserLevel != 0)
        EmitLine(std::string("NOP;[") + marker + "@] " + label);
    else
        EmitLine(std::string("\t") + mnemonic + " " + label);
}

void MacroLine(const std::string& line) {
    EmitNolistDirective();
    EmitLine(line);
    EmitListDirective();
}

bool IsBankedAddress(uint32_t a) {
    return static_cast<uint32_t>(AccessRamEnd) < a &&
           a < 0xFFFu - (0xFFu - static_cast<uint32_t>(AccessRamEnd));
}

}  // namespace

// The address of a name when the name is in the symbol table; false for anything unknown, so that
// two unknown names never count as the same register.
bool ResolvedAddress(const std::string& name, uint32_t& address) {
    // The variable is the name without its sign and without a part or bit suffix.
    const size_t from = !name.empty() && (name[0] == '-' || name[0] == '~') ? 1 : 0;
    if (from >= name.size() || !IsIdentifierStart(name[from])) return false;
    const size_t dot = name.find('.', from);
    if (from == 0 && dot == std::string::npos) return PlainVariableAddress(name, address);
    if (FindVariableIndex(name.substr(from, dot - from)) < 0) return false;
    address = AddressOf(name);
    return true;
}

std::string TrimBlanks(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

namespace {

bool IsSkipMnemonic(std::string_view m) {
    return m == "btfss" || m == "btfsc" || m == "cpfseq" || m == "cpfsgt" || m == "cpfslt" || m == "decfsz" ||
           m == "incfsz" || m == "dcfsnz" || m == "infsnz" || m == "tstfsz";
}

// The operand field of an instruction line ("\tBtfsc X,7,0" gives "X,7,0"), its comment left out.
std::string OperandField(const std::string& line) {
    const size_t blank = line.find_first_of(" \t", 1);
    if (blank == std::string::npos) return {};
    return TrimBlanks(line.substr(blank, line.find(';', blank) - blank));
}

// True when a skip line reads a register outside the access bank: no ",0" ends its operands and
// the register's address is banked.
bool SkipReadsBankedRegister(const std::string& line) {
    const std::string operands = OperandField(line);
    if (operands.size() >= 2 && operands.compare(operands.size() - 2, 2, ",0") == 0) return false;
    const std::string name = TrimBlanks(operands.substr(0, operands.find(',')));
    uint32_t a;
    if (ResolvedAddress(name, a)) return IsBankedAddress(a);
    return !name.empty() && !InAccessBank(name);
}

// Lines that are no jump target: "ram_bank = " notes, listing switches, EQU lines (the source-line
// markers), comments and blank lines. Any other line that is no instruction is a label.
bool IsLabelLine(const std::string& line) {
    // Asked of every line written that is no instruction: read in place, no copies.
    const size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == ';') return false;
    const std::string_view t = std::string_view(line).substr(b, line.find_last_not_of(" \t") - b + 1);
    const auto sameNoCase = [](std::string_view text, std::string_view upper) {
        if (text.size() != upper.size()) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
        return true;
    };
    if (sameNoCase(t.substr(0, 8), "RAM_BANK") || sameNoCase(t, "LIST") || sameNoCase(t, "NOLIST")) return false;
    for (size_t i = 0; i + 5 <= t.size(); ++i)
        if (t[i] == ' ' && t[i + 4] == ' ' && sameNoCase(t.substr(i + 1, 3), "EQU")) return false;
    return true;
}

// "\tMovlb bank" and, when asked, its "ram_bank = " note. Right after a skip instruction the pair
// goes in front of the run of skips instead, where it runs whichever way the skips go and leaves
// the skipped instruction where it was. It cannot go there when a skip of the run reads a banked
// register (the select would change what it tests) or a label follows the run's first skip: the
// generator then asked for code that cannot be written, and the line is reported.
void WriteBankSelect(uint32_t bank, bool withNote) {
    if (!Pass4()) return;
    std::vector<std::string> lines{"\tMovlb " + Dec(bank)};
    if (withNote) lines.push_back("ram_bank = " + Dec(bank));
    if (LastWasSkip == 0) {
        for (const std::string& line : lines) EmitLine(line);
        return;
    }
    if (!gSkipRun.bankMayMove || gSkipRun.first >= CodeList.size()) {
        ReportEmissionError(1, "Internal error: a bank select would stand between the skip instruction '" +
                                   TrimBlanks(CodeList.lines[std::min(gSkipRun.first, CodeList.size() - 1)]) +
                                   "' and the instruction it skips. Please report the program that caused it");
        return;
    }
    const auto at = CodeList.lines.begin() + static_cast<std::ptrdiff_t>(gSkipRun.first);
    CodeList.lines.insert(at, lines.begin(), lines.end());
    gSkipRun.first += lines.size();
}

// The bank selected where each inner label of this pass was placed. A branch back to one (a
// loop's) selects that bank again: the label's code assumes it, and the body may have left
// another (a DWORD across banks shifted in a loop wrote its low bytes in the other bank from
// the second round on).
std::unordered_map<std::string, int32_t> gInnerLabelBanks;

void RestoreLabelBank(const std::string& label) {
    const auto it = gInnerLabelBanks.find(label);
    if (it == gInnerLabelBanks.end() || it->second == 255 || it->second == CurrentRamBank) return;
    CurrentRamBank = it->second;
    WriteBankSelect(static_cast<uint32_t>(it->second), true);
}

// The banks of the jumps written so far to each inner label not placed yet: the one bank they all
// had, or 255 when they differ. The label then takes the bank every way into it agrees on (the
// jumps and the line before it, unless that line is a jump nothing skips), or unknown: a string
// read whose carriage-return branch came in bank 0 while the loop above it ended in bank 2 wrote
// the next banked variable in bank 0.
std::unordered_map<std::string, int32_t> gForwardJumpBanks;
// True when the last instruction line is a jump or return that no skip guards: nothing falls
// through to the line after it.
bool gFallThroughDead = false;

// The bank of the relative jumps ("Bra $ + 4") written since the last label, or -1 for none, or
// 255 when they differ. Such a jump lands a few instructions past the next label (the truth value
// of a comparison: Movlw 0; Bra $ + 4; label; Movlw 1), so that label takes its bank as a way in:
// a comparison whose false label was reached in two banks went on in the one its jump had.
int32_t gRelativeJumpBank = -1;

// No way in yet (-1), one bank, or 255: the bank two sets of ways into one place agree on.
constexpr int32_t kNoWay = -1;
int32_t JoinBanks(int32_t soFar, int32_t bank) {
    if (soFar == kNoWay) return bank;
    if (bank == kNoWay) return soFar;
    return soFar == bank ? bank : 255;
}

void NoteJumpTo(const std::string& label) {
    if (!label.empty() && label[0] == '$') {
        gRelativeJumpBank = JoinBanks(gRelativeJumpBank, CurrentRamBank);
        return;
    }
    if (label.empty() || gInnerLabelBanks.count(label) != 0) return;
    const auto [it, added] = gForwardJumpBanks.emplace(label, CurrentRamBank);
    if (!added) it->second = JoinBanks(it->second, CurrentRamBank);
}

// An instruction after which control never falls through, as the lower-case mnemonic (or the
// placeholder line).
bool EndsFallThrough(const std::string& line, std::string_view m) {
    if (line.rfind("NOP;", 0) == 0)
        return line.rfind("NOP;[BRA@]", 0) == 0 || line.rfind("NOP;[GOTO@]", 0) == 0 ||
               line.rfind("NOP;@USE@_GOTO", 0) == 0;
    return m == "bra" || m == "goto" || m == "f@jump" || m == "return" || m == "retfie" || m == "retlw" ||
           m == "reset";
}

}  // namespace

void ForgetInnerLabelBanks() {
    gInnerLabelBanks.clear();
    gForwardJumpBanks.clear();
    gRelativeJumpBank = -1;
    gFallThroughDead = false;
}

void NoteEmittedLine(const std::string& line) {
    // Only instruction lines (a tab first) or placeholders count; labels, "ram_bank = " lines and
    // listing switches leave the skip state alone (a label after a skip pins the run in place).
    if (line.rfind("NOP;", 0) == 0) {
        gFallThroughDead = LastWasSkip == 0 && EndsFallThrough(line, "");
        LastWasSkip = 0;
        return;
    }
    if (line.empty() || line[0] != '\t') {
        if (IsLabelLine(line)) {
            if (LastWasSkip == 1) gSkipRun.bankMayMove = false;
            // A label stands in the first column; an indented line (a table's "DB") is data.
            if (line[0] != ' ') gFallThroughDead = false;
        }
        return;
    }
    // The mnemonic in lower case. Every mnemonic the checks below name has at most six letters:
    // a longer word is kept to seven, which none of them equals.
    char lower[7];
    size_t length = 0;
    for (size_t i = 1; i < line.size() && line[i] != ' ' && line[i] != '\t'; ++i) {
        if (length == sizeof lower) break;
        lower[length++] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    }
    const std::string_view m(lower, length);
    if (m.empty()) return;  // a line of blanks
    // Data in code memory (a table after its jump) is never run: nothing falls through it.
    const bool data = m == "db" || m == "dw" || m == "de" || m == "dt" || m == "da" || m == "data";
    gFallThroughDead = data || (LastWasSkip == 0 && EndsFallThrough(line, m));
    const bool skip = IsSkipMnemonic(m);
    if (skip) {
        if (LastWasSkip == 0) gSkipRun = {CodeList.size() - 1, true};
        if (SkipReadsBankedRegister(line)) gSkipRun.bankMayMove = false;
    }
    LastWasSkip = skip ? 1 : 0;
}

bool InAccessBank(const std::string& name) {
    uint32_t a = AddressOf(name);
    return a <= static_cast<uint32_t>(AccessRamEnd) || a >= static_cast<uint32_t>(AccessSfrStart);
}

void EmitAddwf(const std::string& n, bool f) { FileWithDestination("Addwf", n, f); }
void EmitAddwfc(const std::string& n, bool f) { FileWithDestination("Addwfc", n, f); }
void EmitAndwf(const std::string& n, bool f) { FileWithDestination("Andwf", n, f); }
void EmitComf(const std::string& n, bool f) { FileWithDestination("Comf", n, f); }
void EmitDecf(const std::string& n, bool f) { FileWithDestination("Decf", n, f); }
void EmitDecfsz(const std::string& n, bool f) { FileWithDestination("Decfsz", n, f); }
void EmitIncf(const std::string& n, bool f) { FileWithDestination("Incf", n, f); }
void EmitIncfsz(const std::string& n, bool f) { FileWithDestination("Incfsz", n, f); }
void EmitIorwf(const std::string& n, bool f) { FileWithDestination("Iorwf", n, f); }
void EmitRlcf(const std::string& n, bool f) { FileWithDestination("Rlcf", n, f); }
void EmitRlncf(const std::string& n, bool f) { FileWithDestination("Rlncf", n, f); }
void EmitRrcf(const std::string& n, bool f) { FileWithDestination("Rrcf", n, f); }
void EmitRrncf(const std::string& n, bool f) { FileWithDestination("Rrncf", n, f); }
void EmitSubfwb(const std::string& n, bool f) { FileWithDestination("Subfwb", n, f); }
void EmitSubwf(const std::string& n, bool f) { FileWithDestination("Subwf", n, f); }
void EmitSubwfb(const std::string& n, bool f) { FileWithDestination("Subwfb", n, f); }
void EmitSwapf(const std::string& n, bool f) { FileWithDestination("Swapf", n, f); }
void EmitXorwf(const std::string& n, bool f) { FileWithDestination("Xorwf", n, f); }
void EmitDcfsnz(const std::string& n, bool f) { FileWithDestination("Dcfsnz", n, f); }

void EmitMovf(const std::string& name, bool toFile) {
    if (!Pass4() || WregByAddress(name)) return;
    SelectRamBank(name);
    EmitLine("\tMovf " + name + (toFile ? ",F" : ",W") + AccessSuffix(name));
    if (!toFile) WValueUnknown = 1;
}

void EmitMovfToW(const std::string& name) { EmitMovf(name, false); }

void EmitNegf(const std::string& name) {
    if (!Pass4()) return;
    SelectRamBank(name);
    EmitLine("\tNegf " + name);
    if (WregByAddress(name)) WValueUnknown = 1;
}

void EmitInfsnzToFile(const std::string& name) { FileWithDestination("Infsnz", name, true); }
void EmitInfsnzToW(const std::string& name) { FileWithDestination("Infsnz", name, false); }
void EmitInfsnz(const std::string& name, bool toFile) {
    if (toFile)
        EmitInfsnzToFile(name);
    else
        EmitInfsnzToW(name);
}

void EmitClrf(const std::string& name) { FileOnly("Clrf", name, true); }
void EmitSetf(const std::string& name) { FileOnly("Setf", name, true); }

void EmitMovwf(const std::string& name) {
    if (!Pass4() || WregByAddress(name)) return;
    FileOnly("Movwf", name, false);
}

void EmitMulwf(const std::string& name) { FileOnly("Mulwf", name, false); }
void EmitTstfsz(const std::string& name) { FileOnly("Tstfsz", name, false); }
void EmitCpfseq(const std::string& name) { FileOnly("Cpfseq", name, false); }
void EmitCpfsgt(const std::string& name) { FileOnly("Cpfsgt", name, false); }
void EmitCpfslt(const std::string& name) { FileOnly("Cpfslt", name, false); }

void EmitBtfss(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    BitLine("Btfss", name, bit);
    WValueUnknown = 1;
}

void EmitBtfsc(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    BitLine("Btfsc", name, bit);
    WValueUnknown = 1;
}

void EmitBtfssBanked(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    SelectRamBank(name);
    EmitBtfss(name, bit);
}

void EmitBtfscBanked(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    SelectRamBank(name);
    EmitBtfsc(name, bit);
}

void EmitBsf(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    BitLine("Bsf", name, bit);
    if (WregByAddress(name)) WValueUnknown = 1;
}

void EmitBcf(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    BitLine("Bcf", name, bit);
    if (WregByAddress(name)) WValueUnknown = 1;
}

void EmitBsfBanked(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    SelectRamBank(name);
    BitLine("Bsf", name, bit);
    if (name == "WREG") WValueUnknown = 1;
}

void EmitBcfBanked(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    SelectRamBank(name);
    BitLine("Bcf", name, bit);
    if (name == "WREG") WValueUnknown = 1;
}

void EmitBtg(const std::string& name, uint8_t bit) {
    if (!Pass4()) return;
    SelectRamBank(name);
    BitLine("Btg", name, bit);
    if (WregByAddress(name)) WValueUnknown = 1;
}

void EmitMovlw(const std::string& literal) {
    if (!Pass4()) return;
    // Right after a skip instruction the load may not run: it is always written, and W is not
    // known afterwards (it holds either the literal or what it held before).
    bool afterSkip = LastWasSkip == 1;
    if (afterSkip || WValueUnknown == 1 || WLiteral != literal) EmitLine("\tMovlw " + literal);
    WLiteral = literal;
    WValueUnknown = afterSkip ? 1 : 0;
}

void EmitAddlw(const std::string& l) { LiteralLine("Addlw", l, true); }
void EmitAndlw(const std::string& l) { LiteralLine("Andlw", l, true); }
void EmitIorlw(const std::string& l) { LiteralLine("Iorlw", l, true); }
void EmitSublw(const std::string& l) { LiteralLine("Sublw", l, true); }
void EmitXorlw(const std::string& l) { LiteralLine("Xorlw", l, true); }
void EmitRetlw(const std::string& l) { LiteralLine("Retlw", l, true); }
void EmitMullw(const std::string& l) { LiteralLine("Mullw", l, false); }

void EmitLfsr(const std::string& fsr, const std::string& value) {
    if (!Pass4()) return;
    EmitLine("\tLfsr " + fsr + "," + value);
}

void EmitMovlb(const std::string& bank) { LiteralLine("Movlb", bank, false); }

void EmitMovff(const std::string& source, const std::string& destination) {
    if (!Pass4()) return;
    if (destination == "PCL" || destination == "TOSL" || destination == "TOSH" || destination == "TOSU") {
        WValueUnknown = 1;
        EmitMovfToW(source);
        EmitMovwf(destination);
        return;
    }
    uint32_t a, b;
    if (source == destination ||
        (ResolvedAddress(source, a) && ResolvedAddress(destination, b) && a == b))
        return;
    EmitLine("\tMovff " + source + "," + destination);
    if (WregByAddress(destination)) WValueUnknown = 1;
}

void EmitTblrd(const std::string& suffix) {
    if (!Pass4()) return;
    EmitLine("\tTblrd" + suffix);
}

void EmitNop() { Plain("\tNop", false); }
void EmitSleep() { Plain("\tSleep", false); }
void EmitClrwdt() { Plain("\tClrwdt", false); }
void EmitClrfWreg() { Plain("\tClrf WREG,0", true); }
void EmitRetfie() { Plain("\tRetfie", true); }
void EmitRetfieOperand(const std::string& operand) { LiteralLine("Retfie", operand, true); }

void EmitDecfBnz(const std::string& name, const std::string& label, bool toFile) {
    EmitDecf(name, toFile);
    EmitBnz(label);
}

int32_t BankOnArrival(const std::string& label, int32_t whenNoWay) {
    int32_t bank = gFallThroughDead ? kNoWay : CurrentRamBank;
    if (const auto it = gForwardJumpBanks.find(label); it != gForwardJumpBanks.end()) {
        bank = JoinBanks(bank, it->second);
        gForwardJumpBanks.erase(it);
    }
    bank = JoinBanks(bank, gRelativeJumpBank);
    gRelativeJumpBank = kNoWay;
    return bank == kNoWay ? whenNoWay : bank;
}

void EmitInnerLabel(const std::string& text) {
    if (!Pass4()) return;
    // The bank every way into the label agrees on, or unknown (the next banked access selects its
    // bank again).
    CurrentRamBank = BankOnArrival(text, 255);
    gInnerLabelBanks[text] = CurrentRamBank;
    EmitLine(text);
    WValueUnknown = 1;
}

void EmitNothing() {}

void EmitClearCarry() { EmitBcf("STATUS", 0); }
void EmitSetCarry() { EmitBsf("STATUS", 0); }
void EmitClearDigitCarry() { EmitBcf("STATUS", 1); }
void EmitSetDigitCarry() { EmitBsf("STATUS", 1); }
void EmitClearZero() { EmitBcf("STATUS", 2); }
void EmitSetZero() { EmitBsf("STATUS", 2); }
void EmitSkipIfCarry() { EmitBtfss("STATUS", 0); }
void EmitSkipIfNoCarry() { EmitBtfsc("STATUS", 0); }
void EmitSkipIfDigitCarry() { EmitBtfss("STATUS", 1); }
void EmitSkipIfNoDigitCarry() { EmitBtfsc("STATUS", 1); }
void EmitSkipIfZero() { EmitBtfss("STATUS", 2); }
void EmitSkipIfNotZero() { EmitBtfsc("STATUS", 2); }

void SelectRamBank(const std::string& name) {
    if (InAccessBank(name)) return;
    uint32_t a = AddressOf(name);
    if (!IsBankedAddress(a)) return;
    if (CurrentRamBank != 255 && (a & 0xF00u) == static_cast<uint32_t>(CurrentRamBank) << 8) return;
    int32_t before = CurrentRamBank;
    CurrentRamBank = static_cast<int32_t>((a >> 8) & 0xFF);
    WriteBankSelect(a >> 8, CurrentRamBank != before);
}

void ForceRamBank(const std::string& name) {
    if (InAccessBank(name)) return;
    uint32_t a = AddressOf(name);
    if (!IsBankedAddress(a)) return;
    CurrentRamBank = static_cast<int32_t>((a >> 8) & 0xFF);
    WriteBankSelect(a >> 8, true);
}

void ResetRamBank() {
    if (CurrentRamBank == 0) return;
    CurrentRamBank = 0;
    WriteBankSelect(0, true);
}

void ForceResetRamBank() {
    if (!Pass4()) return;
    CurrentRamBank = 0;
    WriteBankSelect(0, true);
}

void StoreWToByte(const std::string& destination) { EmitMovwf(destination); }

void StoreWToBit(const std::string& destination, uint8_t bit) {
    SelectRamBank(destination);
    EmitBsf(destination, bit);
    EmitBtfss("WREG", 0);
    EmitBcf(destination, bit);
}

void CompileReturn() {
    EmitSourceLineMarker();
    const bool valueFollows = !NoOperand();
    // The values are read in every pass like any statement's operands: checked in pass 3, their
    // temporaries reserved in every pass, emitted in pass 4.
    if (FindVariable(0, "DEBUG_STACK")) EmitDecf("DEBUG_STACK", true);
    if (valueFollows) {
        CompilePush(1);
        NoteReturnValues();
    }
    ResetRamBank();
    if (Pass4()) EmitLine("\tReturn 0");
    CheckStatementEnd();
    if (Pass4()) WValueUnknown = 1;
}

// ---------------------------------------------------------------------------------------------
// Branch and call placeholders
// ---------------------------------------------------------------------------------------------

void EmitCall(const std::string& l) { Branch("CALL", "Call", l); }
void EmitRcall(const std::string& l) { Branch("RCALL", "Rcall", l); }
void EmitGoto(const std::string& l) { Branch("GOTO", "Goto", l); }
void EmitBra(const std::string& l) { Branch("BRA", "Bra", l); }
void EmitBz(const std::string& l) { Branch("BZ", "Bz", l); }
void EmitBnz(const std::string& l) { Branch("BNZ", "Bnz", l); }
void EmitBc(const std::string& l) { Branch("BC", "Bc", l); }
void EmitBnc(const std::string& l) { Branch("BNC", "Bnc", l); }
void EmitBn(const std::string& l) { Branch("BN", "Bn", l); }
void EmitBnn(const std::string& l) { Branch("BNN", "Bnn", l); }
void EmitBov(const std::string& l) { Branch("BOV", "Bov", l); }
void EmitBnov(const std::string& l) { Branch("BNOV", "Bnov", l); }
void GotoLabel(const std::string& label) { EmitGoto(label); }

void EmitFarJump(const std::string& label) {
    if (!Pass4()) return;
    RestoreLabelBank(label);
    NoteJumpTo(label);
    WValueUnknown = 1;
    if (OptimiserLevel != 0)
        EmitLine("NOP;@USE@_GOTO " + label);
    else
        MacroLine("\tF@Jump " + label);
}

void EmitFarCall(const std::string& label) {
    if (!Pass4()) return;
    WValueUnknown = 1;
    if (OptimiserLevel != 0)
        EmitLine("NOP;@USE@_CALL " + label);
    else
        MacroLine("\tF@Call " + label);
}

void EmitJumpToLabel(const std::string& label) {
    if (!Pass4()) return;
    ResetRamBank();
    EmitBranchOrFarJump(label);
}

void EmitBranchOrFarJump(const std::string& label) {
    if (SinglePageModel || SmallMicroModel)
        EmitBra(label);
    else
        EmitFarJump(label);
}

void EmitListDirective() {
    if (OptimiserLevel != 0 || CofWanted) EmitLine("LIST");
}

void EmitNolistDirective() {
    if (OptimiserLevel != 0 || CofWanted) EmitLine("NOLIST");
}

namespace {
void SkipForSense(uint8_t sense, const std::string& name, uint8_t bit) {
    if (sense == 0)
        EmitBtfss(name, bit);
    else
        EmitBtfsc(name, bit);
}

// The short form: a flag's own branch instruction where STATUS has one.
void ShortJumpOnBit(uint8_t sense, const std::string& name, uint8_t bit, const std::string& label) {
    if (name != "STATUS") {
        SkipForSense(sense, name, bit);
        EmitBra(label);
        return;
    }
    switch (bit) {
        case 0: sense ? EmitBc(label) : EmitBnc(label); break;
        case 2: sense ? EmitBz(label) : EmitBnz(label); break;
        case 3: sense ? EmitBov(label) : EmitBnov(label); break;
        case 4: sense ? EmitBn(label) : EmitBnn(label); break;
        case 1:
            SkipForSense(sense, name, bit);
            EmitBra(label);
            break;
        default:
            break;
    }
}
}  // namespace

void EmitJumpOnBit(uint8_t sense, const std::string& name, uint8_t bit, const std::string& label) {
    if (!Pass4()) return;
    uint32_t a = AddressOf(name);
    WValueUnknown = 1;
    if (WatchdogEnabled) MacroLine("\tchk@slf " + label);
    bool shortForm = SmallMicroModel && OptimiserLevel == 0;
    if (IsBankedAddress(a) && !OptimiseBitTest) {
        // The test's outcome crosses the bank reset in STATUS bit 3 (OV).
        EmitBcf("STATUS", 3);
        SelectRamBank(name);
        SkipForSense(sense, name, bit);
        EmitBsf("STATUS", 3);
        ResetRamBank();
        if (SinglePageModel || SmallMicroModel) {
            EmitBov(label);
        } else {
            NoteJumpTo(label);
            if (OptimiserLevel != 0)
                EmitLine("NOP;@USE@_TGOTO 1,STATUS,3," + label);
            else
                MacroLine("\tG@oto " + label);
        }
    } else if (IsBankedAddress(a)) {
        SelectRamBank(name);
        if (shortForm) {
            ShortJumpOnBit(sense, name, bit, label);
        } else {
            SkipForSense(sense, name, bit);
            if (SinglePageModel)
                EmitBra(label);
            else
                EmitFarJump(label);
        }
    } else {
        ResetRamBank();
        if (shortForm) {
            ShortJumpOnBit(sense, name, bit, label);
        } else if (OptimiserLevel != 0) {
            NoteJumpTo(label);
            EmitLine("NOP;@USE@_TGOTO " + Dec(sense) + "," + name + "," + Dec(bit) + "," + label);
        } else {
            SkipForSense(sense, name, bit);
            if (SinglePageModel) {
                EmitBra(label);
            } else {
                NoteJumpTo(label);
                MacroLine("\tGo@to " + label);
            }
        }
    }
}

void CompileJumpLabel() {
    if (CompilePass != 3 && CompilePass != 4) return;
    // A label is one word, and one the program defines: a word after it ("JUMP L1 Z") or an
    // unknown label reached only the assembler, which named no line of the program. Any other
    // target ("$ + 4") goes to the assembler as written.
    if (IsIdentifierStart(SkipBlanks())) {
        ReadWord();
        const std::string label = LineScanState.WordBuffer;
        if (!FindLabel(1, label) || CheckStatementEnd()) return;
        GotoLabel(label);
        return;
    }
    std::string& word = LineScanState.WordBuffer;
    word.clear();
    while (LineScanState.Pos < LineScanState.Length && !IsStatementEnd(UpperAt(LineScanState.Pos)))
        word += UpperAt(LineScanState.Pos++);
    if (word.empty()) {
        ReportError(2, "");
        return;
    }
    GotoLabel(word);
}

// ---------------------------------------------------------------------------------------------
// Run-time library calls
// ---------------------------------------------------------------------------------------------

void EmitLibraryCall(const std::string& routine) {
    // The data EEPROM's routines leave EEADR, EEDATA and EECON1 changed: a handler that calls one
    // keeps them in its context, for the interrupted program may be between its own EEADR load and
    // the read (or the EEDATA load and the write, or the write enable and the unlock: a read in
    // between clears WREN and selects program memory, and the write then never reaches the
    // EEPROM). Noted in every pass: the context is laid out from the list before the handler's
    // statements are emitted.
    const std::string_view r = routine;
    if (platform::EqualsCaseBlind(r.substr(0, 3), "ee@") || platform::EqualsCaseBlind(r.substr(0, 5), "e@str")) {
        NoteUsedSystemVariable("EEADR");
        NoteUsedSystemVariable("EEDATA");
        NoteUsedSystemVariable("EECON1");
    }
    if (!Pass4()) return;
    EmitFarCall(routine);
}

void EmitSubroutineCall(const std::string& label) {
    if (!Pass4()) return;
    ResetRamBank();
    EmitLibraryCall(label);
}

void EmitDebugLineCall(const std::string& routineLabel) {
    if (!Pass4()) return;
    ++LabelCounter;
    std::string label = "db@lb" + Dec(LabelCounter);
    std::string currentLine = "CURRENT_LINE";
    if (FindVariable(0, currentLine)) StoreConstantToWord(Dec(CurrentLineNumber), "CURRENT_LINE");
    // The debug routine is BASIC code that returns with bank 0 selected; W is its own.
    EmitSubroutineCall(routineLabel);
    EmitInnerLabel(label);
    WValueUnknown = 1;
}

}  // namespace compiler
