// Inline PIC18 mnemonics and pseudo-instructions written as BASIC statements. Each writes one or a
// few instruction lines and keeps the emitter's knowledge of W and of the selected RAM bank in
// step with what the line does. A BASIC variable in a file-register operand gets its bank selected
// first, as the compiler's own code does, so the instruction reaches the variable.
#include <unordered_map>

#include "compiler/arithmetic/Integer_addition.h"
#include "compiler/arithmetic/Integer_subtraction.h"
#include <algorithm>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Library_equates.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Assembler_text.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

enum class Kind {
    FileDest,     // register and destination
    Literal,      // literal through the emitter
    Bit,          // register and bit
    FileWregRule, // one register; W unknown when it is WREG
    FileKeepW,    // one register; W untouched
    Movlb,
    Mullw,
    Tstf,
    Movfw,
    Fixed,        // one fixed line
    FixedWUnknown,
    Clrw,
    Clrwdt,
    Nop,
    Retfie,
    Branch,
    Lfsr,
    Movff,
    Table,
    Skip,
    TwoPart,      // BDC, BNDC
};

struct MnemonicRow {
    Kind kind;
    const char* text;                         // the line's mnemonic or the whole fixed line
    void (*literal)(const std::string&) = nullptr;  // Literal and Branch rows
};

const std::unordered_map<std::string, MnemonicRow>& Rows() {
    static const std::unordered_map<std::string, MnemonicRow> rows = {
        {"ANDWF", {Kind::FileDest, "\tAndwf "}},   {"ADDWF", {Kind::FileDest, "\tAddwf "}},
        {"COMF", {Kind::FileDest, "\tComf "}},     {"DECF", {Kind::FileDest, "\tDecf "}},
        {"DECFSZ", {Kind::FileDest, "\tDecfsz "}}, {"INCF", {Kind::FileDest, "\tIncf "}},
        {"INCFSZ", {Kind::FileDest, "\tIncfsz "}}, {"IORWF", {Kind::FileDest, "\tIorwf "}},
        {"MOVF", {Kind::FileDest, "\tMovf "}},     {"RLF", {Kind::FileDest, "\tRlcf "}},
        {"RRF", {Kind::FileDest, "\tRrcf "}},      {"SUBWF", {Kind::FileDest, "\tSubwf "}},
        {"SWAPF", {Kind::FileDest, "\tSwapf "}},   {"XORWF", {Kind::FileDest, "\tXorwf "}},
        {"INFSNZ", {Kind::FileDest, "\tInfsnz "}}, {"DCFSNZ", {Kind::FileDest, "\tDcfsnz "}},
        {"RLNCF", {Kind::FileDest, "\tRlncf "}},   {"RRNCF", {Kind::FileDest, "\tRrncf "}},
        {"RLCF", {Kind::FileDest, "\tRlcf "}},     {"RRCF", {Kind::FileDest, "\tRrcf "}},
        {"ADDWFC", {Kind::FileDest, "\tAddwfc "}}, {"SUBFWB", {Kind::FileDest, "\tSubfwb "}},
        {"SUBWFB", {Kind::FileDest, "\tSubwfb "}},
        {"ANDLW", {Kind::Literal, "", EmitAndlw}}, {"ADDLW", {Kind::Literal, "", EmitAddlw}},
        {"IORLW", {Kind::Literal, "", EmitIorlw}}, {"MOVLW", {Kind::Literal, "", EmitMovlw}},
        {"RETLW", {Kind::Literal, "", EmitRetlw}}, {"SUBLW", {Kind::Literal, "", EmitSublw}},
        {"XORLW", {Kind::Literal, "", EmitXorlw}},
        {"BCF", {Kind::Bit, "\tBcf "}},            {"BSF", {Kind::Bit, "\tBsf "}},
        {"BTFSC", {Kind::Bit, "\tBtfsc "}},        {"BTFSS", {Kind::Bit, "\tBtfss "}},
        {"BTG", {Kind::Bit, "\tBtg "}},
        {"CLRF", {Kind::FileWregRule, "\tClrf "}}, {"MOVWF", {Kind::FileWregRule, "\tMovwf "}},
        {"SETF", {Kind::FileWregRule, "\tSetf "}}, {"NEGF", {Kind::FileWregRule, "\tNegf "}},
        {"TSTF", {Kind::Tstf, "\tMovf "}},         {"MOVFW", {Kind::Movfw, "\tMovf "}},
        {"TSTFSZ", {Kind::FileKeepW, "\tTstfsz "}}, {"MULWF", {Kind::FileKeepW, "\tMulwf "}},
        {"MOVLB", {Kind::Movlb, "\tMovlb "}},      {"CPFSEQ", {Kind::FileKeepW, "\tCpfseq "}},
        {"CPFSLT", {Kind::FileKeepW, "\tCpfslt "}}, {"CPFSGT", {Kind::FileKeepW, "\tCpfsgt "}},
        {"MULLW", {Kind::Mullw, "\tMullw "}},
        {"CLRW", {Kind::Clrw, ""}},                {"CLRWDT", {Kind::Clrwdt, ""}},
        {"NOP", {Kind::Nop, ""}},                  {"DAW", {Kind::FixedWUnknown, "\tDaw"}},
        {"RESET", {Kind::FixedWUnknown, "\tReset"}}, {"RET", {Kind::FixedWUnknown, "\tReturn 0"}},
        {"RETFIE", {Kind::Retfie, ""}},
        {"RCALL", {Kind::Branch, "", EmitRcall}},  {"BRA", {Kind::Branch, "", EmitBra}},
        {"BN", {Kind::Branch, "", EmitBn}},        {"BNN", {Kind::Branch, "", EmitBnn}},
        {"BOV", {Kind::Branch, "", EmitBov}},      {"BNOV", {Kind::Branch, "", EmitBnov}},
        {"BC", {Kind::Branch, "", EmitBc}},        {"BNC", {Kind::Branch, "", EmitBnc}},
        {"BZ", {Kind::Branch, "", EmitBz}},        {"BNZ", {Kind::Branch, "", EmitBnz}},
        {"LFSR", {Kind::Lfsr, ""}},                {"MOVFF", {Kind::Movff, ""}},
        {"TBLRD", {Kind::Table, "\tTblrd "}},      {"TBLWT", {Kind::Table, "\tTblwt "}},
        {"CLRC", {Kind::Fixed, "\tBcf STATUS,C"}}, {"CLRDC", {Kind::Fixed, "\tBcf STATUS,1"}},
        {"CLRZ", {Kind::Fixed, "\tBcf STATUS,Z"}}, {"SETC", {Kind::Fixed, "\tBsf STATUS,C"}},
        {"SETDC", {Kind::Fixed, "\tBsf STATUS,1"}}, {"SETZ", {Kind::Fixed, "\tBsf STATUS,Z"}},
        {"SKPC", {Kind::Fixed, "\tBtfss STATUS,C"}}, {"SKPDC", {Kind::Fixed, "\tBtfss STATUS,1"}},
        {"SKPZ", {Kind::Fixed, "\tBtfss STATUS,Z"}}, {"SKPNC", {Kind::Fixed, "\tBtfsc STATUS,C"}},
        {"SKPNDC", {Kind::Fixed, "\tBtfsc STATUS,1"}}, {"SKPNZ", {Kind::Fixed, "\tBtfsc STATUS,Z"}},
        {"SKIP", {Kind::Skip, ""}},
        {"BDC", {Kind::TwoPart, "\tBtfsc STATUS,1"}}, {"BNDC", {Kind::TwoPart, "\tBtfss STATUS,1"}},
    };
    return rows;
}

bool IsBanked(uint32_t a) {
    return static_cast<uint32_t>(AccessRamEnd) < a && a < static_cast<uint32_t>(AccessSfrStart);
}

// Selects the bank of a register operand that names a BASIC variable or register in banked RAM.
// Right after a skip the select would become the skipped instruction, so it is refused there
// unless the bank is already the one selected.
void SelectOperandBank(const std::string& operand) {
    std::string base = operand.substr(0, operand.find(','));
    if (base.empty() || !IsIdentifierStart(base[0]) || SymbolTable.Find(base) < 0) return;
    uint32_t a = AddressOf(base);
    if (!IsBanked(a)) return;
    if (CurrentRamBank != 255 && static_cast<uint32_t>(CurrentRamBank) == (a >> 8)) return;
    if (CompilePass == 4 && LastWasSkip == 1) {
        ReportEmissionError(1, "The bank of '" + base +
                                   "' cannot be selected right after a skip instruction. Select it with SET_BANK before the skip");
        return;
    }
    SelectRamBank(base);
}

bool WregOperand(const std::string& operand) { return IsWregByAddress(operand.substr(0, operand.find(','))); }

void FileLine(const MnemonicRow& row, const std::string& operand, const std::string& tail) {
    SelectOperandBank(operand);
    EmitLine(row.text + operand + tail);
}

// The destination of a register instruction: one character, not taken when the statement ends.
bool DestinationIsW() {
    char c = SkipBlanks();
    if (IsStatementEnd(c) || LineScanState.Pos >= LineScanState.Length) return false;
    ++LineScanState.Pos;
    return c == 'W' || c == '0';
}

std::string RestWithoutTrailingBlanks() {
    ReadRestOfStatement();
    std::string t = LineScanState.WordBuffer;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    return t;
}

void CompileLfsr() {
    if (SkipBlanks() == '(') ++LineScanState.Pos;
    ReadWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) return ReportErrorCode(15);
    ClassifyOperand(1, word);
    const std::string number = CurrentSymbol.Value.empty() ? word : CurrentSymbol.Value;
    if (!ExpectComma()) return;
    CheckMnemonicOperand(0);
    EmitLine("\tLfsr " + number + "," + LineScanState.WordBuffer);
    if (SkipBlanks() == ')') {
        ++LineScanState.Pos;
        CheckStatementEnd();
    }
}

bool IsReturnStackDestination(std::string d) {
    for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return d == "PCL" || d == "TOSL" || d == "TOSH" || d == "TOSU";
}

void CompileMovff() {
    std::string source, destination;
    if (SkipBlanks() == '(') {
        ++LineScanState.Pos;
        ReadTextToComma();
        source = LineScanState.WordBuffer;
        while (!source.empty() && source.back() == ' ') source.pop_back();
        if (source.empty()) return ReportErrorCode(15);
        if (!ExpectComma()) return;
        ReadTextToParen();
        destination = LineScanState.WordBuffer;
        while (!destination.empty() && destination.back() == ' ') destination.pop_back();
        if (destination.empty()) return ReportErrorCode(15);
        if (IsReturnStackDestination(destination))
            return ReportError(1, "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF");
        if (SkipBlanks() != ')') return ReportErrorCode(19);
        ++LineScanState.Pos;
    } else {
        ReadDottedWord();
        const std::string s = LineScanState.WordBuffer;
        if (s.empty()) return ReportErrorCode(15);
        ClassifyOperand(1, s);
        if (!ResolveFileRegister(s, source)) return;
        if (!ExpectComma()) return;
        ReadDottedWord();
        const std::string d = LineScanState.WordBuffer;
        if (d.empty()) return ReportErrorCode(15);
        if (IsReturnStackDestination(d))
            return ReportError(1, "PCL, TOSL, TOSH, or TOSU cannot be a destination of MOVFF");
        ClassifyOperand(1, d);
        if (!ResolveFileRegister(d, destination)) return;
    }
    if (IsWregByAddress(destination)) WValueUnknown = 1;
    EmitLine("\tMovff " + source + "," + destination);
}

// A literal instruction holds one byte: a number outside -128 to 255 reaches it as its low byte
// (MOVLW 300 loads 44), which the assembler takes without a word at the chain's warning level.
void WarnLiteralWiderThanAByte(const std::string& text) {
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos || text.size() - i > 18) return;
    int64_t v = std::stoll(text.substr(i));
    if (text[0] == '-') v = -v;
    if (v >= -128 && v <= 255) return;
    ReportEmissionWarning(1, "Value will be truncated to " + Dec(static_cast<int64_t>(v & 0xFF)));
}

// The dispatcher sends only words that have a row here or a compiler of their own (a test walks
// the keyword table to keep it so). Should the two ever part, the line is reported, never dropped.
void ReportNoMnemonicCompiler() {
    ReportError(1, "Internal error: the mnemonic '" + CommandWord +
                       "' has no compiler. Please report the program that caused it");
}

}  // namespace

void CompileInlineMnemonic() {
    auto it = Rows().find(CommandWord);
    if (it == Rows().end()) return ReportNoMnemonicCompiler();
    const MnemonicRow& row = it->second;
    if (CommandWord == "RCALL") NoteSubroutineCall();
    EmitSourceLineMarkerNoDebug();
    std::string& word = LineScanState.WordBuffer;
    switch (row.kind) {
        case Kind::FileDest: {
            CheckMnemonicOperand(1);
            const std::string operand = word;
            if (operand.empty()) return;  // reported
            bool toW = DestinationIsW();
            FileLine(row, operand, toW ? ",W" : ",F");
            if (toW || WregOperand(operand)) WValueUnknown = 1;
            return;
        }
        case Kind::Literal:
            WValueUnknown = 1;
            CheckMnemonicOperand(0);
            if (!word.empty()) WarnLiteralWiderThanAByte(word);
            return row.literal(word);
        case Kind::Bit: {
            CheckMnemonicOperand(2);
            const std::string operand = word;
            if (operand.empty()) return;  // reported
            FileLine(row, operand, "");
            // Clearing, setting or toggling a bit of WREG changes what W holds.
            if (CommandWord != "BTFSC" && CommandWord != "BTFSS" && WregOperand(operand)) WValueUnknown = 1;
            return;
        }
        case Kind::FileWregRule:
        case Kind::Tstf: {
            CheckMnemonicOperand(1);
            const std::string operand = word;
            if (operand.empty()) return;  // reported
            if (WregOperand(operand)) WValueUnknown = 1;
            return FileLine(row, operand, row.kind == Kind::Tstf ? ",F" : "");
        }
        case Kind::Movfw: {
            CheckMnemonicOperand(1);
            const std::string operand = word;
            if (operand.empty()) return;  // reported
            WValueUnknown = 1;
            return FileLine(row, operand, ",W");
        }
        case Kind::FileKeepW: {
            CheckMnemonicOperand(1);
            const std::string operand = word;
            if (operand.empty()) return;  // reported
            return FileLine(row, operand, "");
        }
        case Kind::Movlb: {
            CheckMnemonicOperand(1);
            const std::string operand = word;
            if (operand.empty()) return;  // reported
            EmitLine(row.text + operand);
            // The compiler follows a bank it can read from the operand; any other text leaves the
            // bank unknown, so the next banked access selects its bank again.
            bool number = !operand.empty() && operand.find_first_not_of("0123456789") == std::string::npos;
            if (number && ParseNumber(operand) < 16) {
                CurrentRamBank = static_cast<int32_t>(ParseNumber(operand));
                EmitLine("ram_bank = " + Dec(CurrentRamBank));
            } else {
                CurrentRamBank = 255;
            }
            return;
        }
        case Kind::Mullw:
            CheckMnemonicOperand(0);
            if (!word.empty()) WarnLiteralWiderThanAByte(word);
            return EmitMullw(word);
        // The words without operands: anything after them is an error, not a line quietly
        // cut short.
        case Kind::Fixed:
            if (CheckStatementEnd()) return;
            return EmitLine(row.text);
        case Kind::FixedWUnknown:
            if (CheckStatementEnd()) return;
            WValueUnknown = 1;
            return EmitLine(row.text);
        case Kind::Clrw:
            if (CheckStatementEnd()) return;
            WValueUnknown = 1;
            return EmitClrfWreg();
        case Kind::Clrwdt:
            if (CheckStatementEnd()) return;
            return EmitClrwdt();
        case Kind::Nop:
            if (CheckStatementEnd()) return;
            return EmitNop();
        case Kind::Retfie:
            WValueUnknown = 1;
            SkipBlanks();
            PeekWord();
            if (word == "FAST" || word == "1") {
                ReadWord();
                if (CheckStatementEnd()) return;
                return EmitLine("\tRetfie 1");
            }
            if (word == "0") ReadWord();  // the plain return, written out
            if (CheckStatementEnd()) return;
            return EmitRetfie();
        case Kind::Branch: {
            const std::string target = RestWithoutTrailingBlanks();
            if (target.empty()) return ReportError(17, "LABEL");
            return row.literal(target);
        }
        case Kind::Lfsr:
            return CompileLfsr();
        case Kind::Movff:
            return CompileMovff();
        case Kind::Table: {
            std::string operand;
            while (LineScanState.Pos < LineScanState.Length && !IsStatementEnd(UpperAt(LineScanState.Pos))) {
                char c = UpperAt(LineScanState.Pos++);
                if (!IsBlank(c)) operand += c;
            }
            // The four table-pointer forms are all the instruction takes.
            if (operand != "*" && operand != "*+" && operand != "*-" && operand != "+*")
                return ReportError(17, "*, *+, *- or +*");
            return EmitLine(row.text + operand);
        }
        case Kind::Skip:
            if (CheckStatementEnd()) return;
            return EmitBra("$ + 4");
        case Kind::TwoPart:
            ReportReminder(30, CommandWord);
            EmitLine(row.text);
            return CompileJumpLabel();
    }
}

namespace {

// The counting jumps: the arithmetic before the label, the jump after it.
struct CountingJump {
    const char* word;
    int arithmetic;  // 0 none (Decfsz/Incfsz form), 1 minus one, 2 plus one, 3 W = 1 and subwf, 4 W = 1 and addwf
    bool increment;  // for the Decfsz/Incfsz form
    uint8_t sense;   // jump on STATUS bit: 1 when set, 0 when clear
    uint8_t bit;
};

const CountingJump kCountingJumps[] = {
    {"DJNZ", 0, false, 0, 2}, {"IJNZ", 0, true, 0, 2}, {"DJZ", 1, false, 1, 2}, {"IJZ", 2, false, 1, 2},
    {"DJNC", 3, false, 0, 0}, {"IJNC", 4, false, 0, 0}, {"DJC", 3, false, 1, 0}, {"IJC", 4, false, 1, 0},
};

void CompileCountingJump(const CountingJump& j) {
    EmitSourceLineMarker();
    ReadDottedWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) return ReportErrorCode(15);
    ClassifyOperand(1, word);
    if (CurrentSymbol.Type != TypeCode::Byte) return ReportError(76, j.word);
    const std::string counter = CurrentSymbol.Value;
    switch (j.arithmetic) {
        case 1: Integer_subtraction_BCB(counter, "1", counter); break;
        case 2: Integer_addition_BCB(counter, "1", counter); break;
        case 3: EmitMovlw("1"); EmitSubwf(counter, true); break;
        case 4: EmitMovlw("1"); EmitAddwf(counter, true); break;
        default: break;
    }
    if (!ExpectComma()) return;
    ReadWord();
    const std::string label = LineScanState.WordBuffer;
    if (label.empty()) return ReportError(17, "LABEL");
    if (!FindLabel(1, label)) return;
    ReportReminder(31, j.word);
    if (j.arithmetic == 0) {
        // A label is entered with bank 0 selected. A counter in the access bank keeps the short
        // skip-and-jump form with the bank reset before it; a banked counter steps first and the
        // jump tests Z after the reset.
        if (!IsBanked(AddressOf(counter))) {
            ResetRamBank();
            if (j.increment)
                EmitIncfsz(counter, true);
            else
                EmitDecfsz(counter, true);
            return EmitBranchOrFarJump(label);
        }
        if (j.increment)
            EmitIncf(counter, true);
        else
            EmitDecf(counter, true);
    }
    EmitJumpOnBit(j.sense, "STATUS", j.bit, label);
}

// A name that SET_BANK's BANKSEL may hand to the assembler: one the assembler knows, which the
// compiler does not classify as a variable or constant. That is a label, a bit name of the
// device's registers, a name of the assembler or the library, or a name the program's own
// assembler text may declare. Any other name stopped the assembler ("Symbol not previously
// defined"), with no line of the program named.
bool AssemblerMayKnow(const std::string& name) {
    return IsLabel(name) || IsDeviceBitName(name) || IsAssemblerReservedName(name) ||
           IsLibraryDefineName(name) || IsLibraryIncludeEquate(name) || AssemblerTextMayDeclare(name);
}

}  // namespace

void CompileLateMnemonic() {
    for (const CountingJump& j : kCountingJumps)
        if (CommandWord == j.word) return CompileCountingJump(j);
    std::string& word = LineScanState.WordBuffer;
    if (CommandWord == "RESET_BANK") {
        EmitSourceLineMarker();
        EmitMovlb("0");
        CurrentRamBank = 0;
        EmitLine("ram_bank = 0");
        CheckStatementEnd();
        return;
    }
    if (CommandWord == "SET_BANK") {
        EmitSourceLineMarker();
        NoteSetBankInMacroBody();
        PeekWord();
        std::string name = word;
        CurrentSymbol.Type = TypeCode::None;
        ClassifyOperand(0, name);
        if (CurrentSymbol.Type == TypeCode::Bit) {
            ReadDottedWord();
            ForceRamBank(CurrentSymbol.Value);
            CheckStatementEnd();
        } else if (CurrentSymbol.Type == TypeCode::IntConstant) {
            ReadWord();  // the address: the line goes on after it
            CurrentRamBank = static_cast<int32_t>((ParseNumber(CurrentSymbol.Value) >> 8) & 0xFF);
            EmitMovlb(Dec(CurrentRamBank));
            EmitLine("ram_bank = " + Dec(CurrentRamBank));
            CheckStatementEnd();
        } else if (!name.empty() && FindVariable(0, name)) {
            const std::string value = CurrentSymbol.Value;
            ReadWord();
            ForceRamBank(value);
            CheckStatementEnd();
        } else if (name.empty()) {
            // With no operand, BANKSEL alone reached the assembler.
            ReportErrorCode(15);
        } else if (CompilePass > 1 && !AssemblerMayKnow(name)) {
            ReadRestOfStatement();
            ReportError(1, "'" + name +
                               "' is not declared: SET_BANK takes a variable, an address, a label or a name "
                               "the program's assembler text declares");
        } else {
            // The name alone goes to BANKSEL: anything after it on the line reached the assembler
            // as BANKSEL's further operands ("Too many arguments", no line of the program named).
            SkipBlanks();
            const int32_t from = LineScanState.Pos;
            ReadWord();
            if (CheckStatementEnd()) return;
            // The name alone stands there: read once more as written (the assembler's names keep
            // their case).
            LineScanState.Pos = from;
            ReadRestOfStatement();
            const std::string target = word;
            EmitLine("\tBANKSEL " + target);
            ReportReminder(1, "Variable not recognised by compiler, switching to MPASM's BANKSEL directive");
            ReportReminder(1, "This will bypass the compiler's bank settings. Use with caution");
            // BANKSEL selects a bank the compiler does not know.
            CurrentRamBank = 255;
        }
        return;
    }
    if (CommandWord == "LOADPARAMETER") {
        WValueUnknown = 1;
        return CompileLoadParameter();
    }
    if (IsTypedMoveWord(CommandWord)) return CompileTypedMove();
    WValueUnknown = 1;
    ReportNoMnemonicCompiler();
}

}  // namespace compiler
