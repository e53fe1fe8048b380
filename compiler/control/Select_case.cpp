// SELECT [CASE] selector ... CASE values ... [CASE ELSE] ... ENDSELECT.
//
// The selector is compiled once (a variable stays itself; an expression or a signed value goes
// into a temporary that stays reserved to the end of the block). Each CASE line tests the
// selector against its values with the comparison dispatcher: a value followed by "," jumps to
// the body when it matches, the last value (or the two ends of a trailing TO range) jumps to the
// next case when it does not. The body label stands after all of the line's tests, so a value
// that matches skips the rest of them and runs every statement of the case, those written after
// ":" on the CASE line included. TCASE lets the previous body run on into its tests.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "compiler/control/Compares.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/expressions/Wreg_keeper.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }
ConditionStateRecord& CS() { return ConditionState; }

// The type word of an operand letter, for the reminder that names how a selector is compared.
const char* TypeNameOfLetter(const std::string& letter) {
    switch (letter.empty() ? 'W' : letter[0]) {
        case 'B': return "BYTE";
        case 'D': return "DWORD";
        case 'F': return "FLOAT";
        case 'Z': return "STRING";
        default: return "WORD";
    }
}

bool AtLineEnd() {
    char c = SkipBlanks();
    return S().Pos >= S().Length || c == 0 || c == '\'' || c == ';';
}

struct CaseValue {
    std::string name, letter;
    uint8_t bit = 0;
    char sign = ' ';
};

CaseValue Slot(uint8_t slot) {
    return {CS().OperandName[slot], CS().TypeLetter[slot], CS().OperandBit[slot], CS().OperandSign[slot]};
}

struct SelectBlock {
    CaseValue selector;
    int32_t selectorKind = 1;  // what a CASE expression's temporary type follows
    int32_t selectorTemps = 0;
    std::string end, next, fail;
    int caseCount = 0;
    bool nonElseSeen = false;
    bool elseSeen = false;  // CASE ELSE has come: it is the last CASE of the block
    bool dword = false;  // the selector and its CASE values compare in 32 bits
    std::string fileName;
    int32_t line = 0;
};

// The comparison of the selector with a value: mode 2 jumps to the label when the relation
// does not hold, mode 3 when it does. False when the comparison was refused.
bool Compare(const SelectBlock& b, int mode, const std::string& relation, const CaseValue& value,
             const std::string& label) {
    CS().OperandSign[1] = b.selector.sign;
    CS().OperandSign[2] = value.sign;
    CS().Failed = 0;
    CompileComparison(mode, relation + b.selector.letter + value.letter, b.selector.name, b.selector.bit,
                      value.name, value.bit, label);
    CS().OperandSign[1] = CS().OperandSign[2] = ' ';
    TempVariableCounter = b.selectorTemps;
    return CS().Failed == 0;
}

bool CompileValue(const SelectBlock& b, CaseValue& value) {
    CS().LeftKind = b.selectorKind;
    if (!CompileCaseOperand(2)) return false;
    value = Slot(2);
    return true;
}

// The relation written before a value ("E" when none); false after the error for "!" alone.
bool ReadCaseRelation(std::string& relation) {
    relation = "E";
    char c = SkipBlanks();
    if (c != '=' && c != '<' && c != '>' && c != '!') return true;
    const std::string pair{c, UpperAt(S().Pos + 1)};
    static const struct {
        const char* text;
        const char* relation;
    } kPairs[] = {{"<>", "NE"}, {"!=", "NE"}, {">=", "GE"}, {"=>", "GE"}, {"<=", "LE"}, {"=<", "LE"}};
    for (const auto& p : kPairs)
        if (pair == p.text) {
            relation = p.relation;
            S().Pos += 2;
            return true;
        }
    ++S().Pos;
    switch (c) {
        case '=': relation = "E"; return true;
        case '<': relation = "L"; return true;
        case '>': relation = "G"; return true;
        default: ReportError(1, "Unknown operator for CASE"); return false;
    }
}

// Statements after ":" on a CASE line belong to its body.
void CompileRestOfLine(const SelectBlock& b) {
    if (AtLineEnd()) return;
    if (UpperAt(S().Pos) == ':') {
        ++S().Pos;
        SkipBlanks();
        if (AtLineEnd()) return;
        CompileLine(b.end);
        return;
    }
    CheckStatementEnd();
}

// CASE ELSE: the rest of the block up to its terminator is the ELSE body.
void CompileCaseElse(SelectBlock& b, bool tcase) {
    b.elseSeen = true;
    b.fail = MakeConditionLabel();
    if (b.caseCount > 1 && !tcase) EmitConditionJump(b.fail);
    EmitConditionLabel(b.next);
    EmitSourceLineMarkerNoDebug();
    if (!tcase) GiveKeptWregBack();
    CommandWord.clear();
    CompileRestOfLine(b);
    if (CommandWord != "ENDSELECT" && !WordLeavesBlockOpen(CommandWord, BlockKind::Select) &&
        SourceLineIndex < SourceLineCount) {
        ++SourceLineIndex;
        CommandWord.clear();
        CompileLinesUntilTerminator(b.end);
    }
}

// One CASE or TCASE line; false when an error ended the whole SELECT.
// True when a CASE value of the block opened on the current line needs 32 bits: a number beyond
// a WORD (its magnitude, in any base) or a DWORD variable. Nested SELECT blocks are their own.
// `word`: a CASE value needs at least 16 bits (CaseLineNeedsWord), found up to the answer.
bool CaseValuesNeedDword(bool& word) {
    word = false;
    int depth = 0;
    for (int32_t i = SourceLineIndex + 1; i < SourceLineCount && static_cast<size_t>(i) < SourceLines.size(); ++i) {
        const std::vector<std::string> words = LineCodeWords(SourceLineText(i));
        if (words.empty()) continue;
        if (words[0] == "SELECT") ++depth;
        const bool closes = words[0] == "ENDSELECT" || (words[0] == "END" && words.size() > 1 && words[1] == "SELECT");
        if (closes && depth-- == 0) return false;
        if (depth != 0 || (words[0] != "CASE" && words[0] != "TCASE")) continue;
        word = word || CaseLineNeedsWord(SourceLineText(i));
        for (size_t k = 1; k < words.size(); ++k) {
            const std::string& w = words[k];
            int base = 10;
            size_t from = 0;
            if (w[0] == '$') base = 16, from = 1;
            else if (w[0] == '%') base = 2, from = 1;
            if ((from < w.size() && std::isdigit(static_cast<unsigned char>(w[from])) != 0) || base != 10) {
                uint64_t v = 0;
                bool number = from < w.size();
                for (size_t j = from; j < w.size() && number; ++j) {
                    const char c = w[j];
                    const int digit = std::isdigit(static_cast<unsigned char>(c)) != 0 ? c - '0'
                                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
                    if (digit >= base) number = false;
                    else if (v <= 0xFFFFFFFFull) v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
                }
                if (number && v > 65535) return true;
                continue;
            }
            const int32_t index = FindVariableIndex(w);
            if (index >= 0 && SymbolTable.Entries[static_cast<size_t>(index)].Type == TypeCode::Dword) return true;
        }
    }
    return false;
}

bool CompileCaseLine(SelectBlock& b, bool tcase) {
    EmitSourceLineMarker();
    // The tests of a CASE after CASE ELSE would be reached by no path (and a second CASE ELSE
    // gave its label twice, left to the assembler).
    if (b.elseSeen) {
        ReportError(1, "CASE ELSE must be the last CASE of its SELECT");
        return false;
    }
    SetCaseWidth(b.dword);
    // A CASE's values are tested on the path where the tests before failed: WREG among them is
    // what the program left in W before the SELECT, which its keeper holds. (A TCASE is reached
    // from the body before it too, which may have changed W: it reads W where it stands.)
    struct KeptWreg {
        bool on;
        explicit KeptWreg(bool use) : on(use) { UseKeptWreg(on); }
        ~KeptWreg() { UseKeptWreg(false); }
    } kept(!tcase);
    ++b.caseCount;
    const std::string body = MakeConditionLabel();
    int items = 0;
    bool range = false;
    CaseValue value;
    for (bool first = true;; first = false) {
        std::string relation;
        if (!ReadCaseRelation(relation)) {
            TempVariableCounter = b.selectorTemps;
            break;
        }
        PeekWord();
        if (S().WordBuffer == "ELSE" && relation == "E") {
            ReadWord();
            if (items > 0) {
                ReportError(1, "Cannot use Else as part of multiple Conditions");
                return true;
            }
            CompileCaseElse(b, tcase);
            return true;
        }
        b.nonElseSeen = true;
        if (first && b.caseCount > 1) {
            const std::string fail = MakeConditionLabel();
            if (!tcase) EmitConditionJump(b.end);
            EmitConditionLabel(b.next);
            b.next = b.fail = fail;
        }
        if (!CompileValue(b, value)) return false;
        PeekWord();
        if (S().WordBuffer == "TO") {
            range = relation == "E";
            if (!range) {
                ReportError(1, "Unknown operator for CASE");
                return false;
            }
            break;
        }
        if (!AtLineEnd() && UpperAt(S().Pos) == ',') {
            ++items;
            if (!Compare(b, 3, relation, value, body)) return false;
            ++S().Pos;
            continue;
        }
        if (!Compare(b, 2, relation, value, b.fail)) return false;
        break;
    }
    if (range) {
        ReadWord();  // TO
        if (!Compare(b, 2, "GE", value, b.fail)) return false;
        CaseValue upper;
        if (!CompileValue(b, upper) || !Compare(b, 2, "LE", upper, b.fail)) return false;
    }
    CommandWord.clear();
    if (items > 0) EmitConditionLabel(body);
    UseKeptWreg(false);
    // The body reads W as the program left it.
    if (!tcase) GiveKeptWregBack();
    CompileRestOfLine(b);
    return true;
}

// A refused selector's line may hold the whole block ("SELECT QQ : CASE 1 : Z = 1 : ENDSELECT"):
// true when a statement after `from` on the line ends it. Its CASE lines are passed over as those
// of any refused selector; read on, the block took the lines after it up to the next ENDSELECT,
// the end of an enclosing macro body or block, or the end of the source.
bool SelectEndsOnItsLine(int32_t from) {
    const std::vector<std::string> words = LineCodeWords(S().UpperLine.substr(static_cast<size_t>(from)));
    int depth = 0;
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (words[k] != ":") continue;
        const std::string& head = words[k + 1];
        if (head == "SELECT") ++depth;
        const bool closes = head == "ENDSELECT" || (head == "END" && k + 2 < words.size() && words[k + 2] == "SELECT");
        if (closes && depth-- == 0) return true;
    }
    return false;
}

}  // namespace

void CompileSelectCase(int32_t lineNumberPlus1, const std::string& fileName, const std::string&) {
    EmitSourceLineMarker();
    const int32_t temps = TempVariableCounter;
    StartCondition(lineNumberPlus1, fileName);
    SelectBlock b;
    b.fileName = fileName;
    b.line = lineNumberPlus1;
    b.end = MakeConditionLabel();
    b.next = b.fail = MakeConditionLabel();
    PeekWord();
    if (S().WordBuffer == "CASE") {
        ReadWord();
        PeekWord();
    }
    // A call followed by an operator (SELECT ABS(W) + 1) is an expression, not the function's value.
    const bool function =
        !QuotedStringRead && LookupKeyword(S().WordBuffer) >= 0 && KeywordClass == 1 && !CallFollowedByOperator();
    CS().LeftKind = TypeCode::Word;
    // The selector's width is its own and its CASE values': a 32-bit comparison compiled anywhere
    // before (an IF on a DWORD, through the passes) made SELECT B2 - 53833 a 32-bit selector.
    // A sign on the selector is applied in 16 bits against a CASE value that needs them, as in
    // IF -B = W: the mirror of CASE -B against a WORD selector.
    bool caseValuesNeedWord = false;
    const bool caseValuesNeedDword = CaseValuesNeedDword(caseValuesNeedWord);
    b.dword = SelectorWidthIsDword(caseValuesNeedDword, caseValuesNeedWord);
    // A refused selector still opens the block: its CASE lines are passed over and its bodies
    // read up to ENDSELECT, so that they are not reported again as misplaced words.
    const int32_t selectorAt = std::min(S().Pos, S().Length);
    const bool selected = CompileCaseOperand(1) && !CheckStatementEnd();
    if (!selected && SelectEndsOnItsLine(selectorAt)) {
        TempVariableCounter = temps;
        CommandWord.clear();
        S().Pos = S().Length;
        return;
    }
    OpenBlock block(BlockKind::Select);
    // Statements after ':' on the SELECT line come before the first CASE, as on the lines
    // between them; one of them may be the first CASE itself, or the ENDSELECT.
    if (selected && SkipBlanks() == ':' && S().Pos < S().Length) {
        ++S().Pos;
        SkipBlanks();
        CommandWord.clear();
        if (!AtLineEnd()) CompileLine(b.end);
    } else {
        CommandWord.clear();
    }
    bool pending = CommandWord == "CASE" || CommandWord == "TCASE" || CommandWord == "ENDSELECT" ||
                   WordLeavesBlockOpen(CommandWord, BlockKind::Select);
    if (selected) {
        b.selector = Slot(1);
        b.selectorKind = CS().LeftKind;
        // A function's value is compared as the type of the temporary it was computed into.
        if (function) ReportReminder(35, TypeNameOfLetter(b.selector.letter));
    }
    b.selectorTemps = TempVariableCounter;
    if (ReportContinuationWithoutLine()) {
        TempVariableCounter = temps;
        CommandWord.clear();
        return;
    }

    bool ended = false;
    while (!ended && (pending || SourceLineIndex < SourceLineCount)) {
        if (!pending) {
            ++SourceLineIndex;
            CommandWord.clear();
            CompileLinesUntilTerminator(b.end);
        }
        pending = false;
        // A CASE ELSE body ends at the next terminator, which is looked at here in turn.
        while (CommandWord == "CASE" || CommandWord == "TCASE") {
            const bool tcase = CommandWord == "TCASE";
            CommandWord.clear();
            if (!selected || !CompileCaseLine(b, tcase)) {
                // A CASE line refused (or one of a refused selector) is one error: the rest of
                // the block is read as before, the error keeps its code from being written.
                TempVariableCounter = b.selectorTemps;
                CommandWord.clear();
                S().Pos = S().Length;
            }
        }
        ended = CommandWord == "ENDSELECT";
        // The end of the macro body around the block: it stays for the macro.
        if (WordLeavesBlockOpen(CommandWord, BlockKind::Select)) break;
    }
    if (!ended) {
        if (!WordLeavesBlockOpen(CommandWord, BlockKind::Select)) CommandWord.clear();
        if (!block.MissingEndExcused())
            ReportConditionError("Select without corresponding EnsSelect", fileName, lineNumberPlus1);
        TempVariableCounter = temps;
        return;
    }
    block.NoteEnded();
    EmitSourceLineMarkerNoDebug();
    EmitConditionLabel(b.fail);
    if (b.nonElseSeen) EmitConditionLabel(b.end);
    CommandWord.clear();
    TempVariableCounter = temps;
}

}  // namespace compiler
