// The block statements IF/ELSEIF/ELSE/ENDIF, WHILE/WEND and REPEAT/UNTIL. Each makes its labels
// from LabelCounter, compiles its condition to a jump to the false label and its body through the
// line loop, which returns at the block's closing word with that word in CommandWord. A block
// clears CommandWord when it is done, so its closing word does not end an enclosing block too.
#include "compiler/control/Condition_parser.h"

#include <algorithm>

#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Wreg_keeper.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

constexpr int kSingleLineIfLimit = 10000;

bool AtLineEnd() {
    char c = SkipBlanks();
    return LineScanState.Pos >= LineScanState.Length || c == 0 || c == '\'' || c == ';';
}

// The first token of a condition must exist; false (and error 2) when the line has none.
bool ConditionPresent() {
    if (!AtLineEnd() && UpperAt(LineScanState.Pos) != ':') return true;
    CommandWord.clear();
    ReportErrorCode(2);
    return false;
}

// The code of the current line from `from` on: up to a comment outside quotes, blanks trimmed
// at its end.
std::string LineCode(int32_t from) {
    const std::string& line = LineScanState.UpperLine;
    const size_t start = static_cast<size_t>(std::max<int32_t>(from, 0));
    size_t end = start;
    bool quoted = false;
    for (; end < line.size(); ++end) {
        const char c = line[end];
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '\'' || c == ';')) break;
    }
    while (end > start && IsBlank(line[end - 1])) --end;
    return start < end ? line.substr(start, end - start) : std::string();
}

// Where a condition began: its position on the current line, or the line's start when the
// condition went on over a continued line (the current line is then a later one).
int32_t ConditionStart(int32_t lineIndex, int32_t pos) { return SourceLineIndex == lineIndex ? pos : 0; }

// A refused condition's statement still opens its block when it is the block form: its lines
// are read up to the closing word as they would be, so that its ELSE, ENDIF, WEND and the closing
// words of the blocks around it are not reported again. The error keeps the compile from writing
// any code. A block IF ends its line with THEN ...
bool EndsWithThen(int32_t from) {
    const std::string code = LineCode(from);
    return code.size() >= 4 && code.compare(code.size() - 4, 4, "THEN") == 0 &&
           (code.size() == 4 || !IsIdentifierChar(code[code.size() - 5]));
}

// ... and a one-line WHILE holds a ":" after its condition.
bool HoldsColon(int32_t from) {
    bool quoted = false;
    for (char c : LineCode(from)) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ':') return true;
    }
    return false;
}

// The token after a condition that nothing but a comment follows on its line.
bool ConditionRanToLineEnd(const std::string& token) { return token.empty() || token == "'" || token == ";"; }

}  // namespace

void CompileIf(int32_t lineNumberPlus1, const std::string& fileName, const std::string& blockLabel) {
    EmitSourceLineMarker();
    StartCondition(lineNumberPlus1, fileName);
    std::string endLabel = MakeConditionLabel();
    std::string pending = MakeConditionLabel();
    std::string closing = pending;
    bool elseIfSeen = false;
    if (!ConditionPresent()) return;
    OpenBlock block(BlockKind::If);
    const int32_t conditionLine = SourceLineIndex;
    const int32_t conditionPos = LineScanState.Pos;
    CompileConditionJump(closing);
    if (ConditionState.Failed) {
        CommandWord.clear();
        // The error moved the scan to the line's end: a block IF goes on as one below. The line
        // after a misplaced mark goes on the condition too ("IF B = 1 AND _ JUNK" / "B = B THEN");
        // the lines a condition goes on over are joined to its own already.
        const bool continued = SourceLineIndex == conditionLine && TakeLineAfterMisplacedMark();
        if (!EndsWithThen(continued ? 0 : ConditionStart(conditionLine, conditionPos))) return;
        LineScanState.Pos = LineScanState.Length;
    } else if (ConditionState.Token != "THEN") {
        CommandWord.clear();
        ReportError(1, "Then directive missing from If command");
        // A condition that ran to the line's end, or a line that ends in THEN after a stray word,
        // is a block IF: its lines are read up to ENDIF, so its ELSE and ENDIF are no further
        // faults.
        if (SourceLineIndex == conditionLine && TakeLineAfterMisplacedMark()) {
            // "IF B = 1 _ JUNK" / "THEN": the THEN stands on the mark's next line.
            if (!EndsWithThen(0)) return;
            LineScanState.Pos = LineScanState.Length;
        } else if (!ConditionRanToLineEnd(ConditionState.Token) &&
                   !EndsWithThen(ConditionStart(conditionLine, conditionPos))) {
            return;
        }
    }

    // False after an error, which has moved the scan to the end of the ELSEIF's line.
    auto elseIfCondition = [&](const char* missingThen) -> bool {
        elseIfSeen = true;
        CommandWord.clear();
        closing = MakeConditionLabel();
        EmitConditionJump(endLabel);
        EmitConditionLabel(pending);
        pending = closing;
        // Its faults are the ELSEIF line's own.
        StartCondition(CurrentLineNumber + 1, CurrentFileName);
        if (!ConditionPresent()) return false;
        // WREG in the condition is what the program left in W before the IF, which its keeper holds.
        UseKeptWreg(true);
        CompileConditionJump(closing);
        UseKeptWreg(false);
        if (ConditionState.Failed) return false;
        GiveKeptWregBack();
        if (ConditionState.Token != "THEN") {
            CommandWord.clear();
            ReportError(1, missingThen);
            return false;
        }
        return true;
    };

    if (AtLineEnd() && ReportContinuationWithoutLine()) {
        CommandWord.clear();
        return;
    }
    if (!AtLineEnd()) {
        // Single-line IF: THEN label, or statements up to the line's end or ENDIF.
        PeekWord();
        std::string word = LineScanState.WordBuffer;
        if (word.empty()) {
            CommandWord.clear();
            const bool colon = SkipBlanks() == ':';
            ReportError(1, "Command or Assignment required after Then directive");
            // "IF ... THEN : Z = 5" meant a block: its lines are read up to ENDIF, so that its
            // ELSEIF, ELSE and ENDIF are no further faults.
            if (!colon) return;
        }
    }
    // A block IF with a stray word after THEN ("IF B = 0 THEN JUNK", "... THEN 5"): one word or
    // number that is refused as the THEN part. Its lines are then read up to ENDIF, so that its
    // ENDIF is no stray word as well.
    const std::string thenPart = LineCode(LineScanState.Pos);
    const bool oneWord = !thenPart.empty() && std::all_of(thenPart.begin(), thenPart.end(), [](char c) {
        return IsIdentifierChar(c) || c == '$' || c == '%';
    });
    bool readAsBlock = false;
    if (!AtLineEnd()) {
        block.MarkOneLine();
        PeekWord();
        std::string word = LineScanState.WordBuffer;
        std::string asVariable = word;
        if (FindLabel(0, word) && !FindVariable(0, asVariable)) {
            ReadWord();
            if (CheckStatementEnd()) return;
            EmitJumpToLabel(word);
        } else {
            char last = 0;
            // The THEN part reads W as the program left it, not as the test left it.
            GiveKeptWregBack();
            for (int i = 0; i < kSingleLineIfLimit; ++i) {
                CommandWord.clear();
                CompileLine(blockLabel);
                if (CommandWord == "ELSEIF") {
                    if (!elseIfCondition("Then directive missing from single line ElseIf command")) break;
                } else if (CommandWord == "ELSE") {
                    block.NoteElse();
                    closing = MakeConditionLabel();
                    EmitConditionJump(closing);
                    EmitConditionLabel(pending);
                    GiveKeptWregBack();
                    CommandWord.clear();
                    SkipBlanks();
                    CompileLine(blockLabel);
                }
                last = SkipBlanks();
                if (CommandWord == "ENDIF" || AtLineEnd() || WordLeavesBlockOpen(CommandWord, BlockKind::If)) break;
            }
            if (last == ':')
                ReportError(1, "EndIf terminated the Line. No commands are allowed to follow it on the same line");
            readAsBlock = oneWord && LineFaulted;
        }
        if (!readAsBlock) {
            EmitSourceLineMarkerNoDebug();
            EmitConditionLabel(closing);
            if (elseIfSeen) EmitConditionLabel(endLabel);
            // The end of a macro body on the line ends the body too.
            if (!WordLeavesBlockOpen(CommandWord, BlockKind::If)) CommandWord.clear();
            return;
        }
        block.MarkOneLine(false);
        block.MarkGuessed();
    }

    // Multi-line IF: its part reads W as the program left it.
    GiveKeptWregBack();
    std::string token;
    do {
        ++SourceLineIndex;
        CommandWord.clear();
        CompileLinesUntilTerminator(blockLabel);
        token = CommandWord;
        // Statements after THEN on an ELSEIF line begin its part; they may end it on that line
        // with ELSEIF, ELSE or ENDIF, which is then taken up here at once.
        while (token == "ELSEIF") {
            EmitSourceLineMarker();
            // A refused ELSEIF still has its part: read up to the next ELSEIF, ELSE or ENDIF.
            elseIfCondition("Then directive missing from ElseIf command");
            token = "THEN";
            CommandWord.clear();
            if (AtLineEnd()) break;
            CompileLine(blockLabel);
            if (CommandWord == "ELSEIF" || CommandWord == "ELSE" || CommandWord == "ENDIF" ||
                WordLeavesBlockOpen(CommandWord, BlockKind::If))
                token = CommandWord;
        }
        if (token == "ELSE") {
            block.NoteElse();
            closing = MakeConditionLabel();
            EmitConditionJump(closing);
            EmitConditionLabel(pending);
            EmitSourceLineMarkerNoDebug();
            GiveKeptWregBack();
            CommandWord.clear();
            if (!AtLineEnd()) {
                if (UpperAt(LineScanState.Pos) == ':') ++LineScanState.Pos;
                SkipBlanks();
                CompileLine(blockLabel);
            }
            if (CommandWord != "ENDIF" && !WordLeavesBlockOpen(CommandWord, BlockKind::If)) {
                ++SourceLineIndex;
                CommandWord.clear();
                CompileLinesUntilTerminator(blockLabel);
            }
            token = CommandWord;
        }
    } while (token != "ENDIF" && !WordLeavesBlockOpen(token, BlockKind::If) && SourceLineIndex < SourceLineCount);
    if (token != "ENDIF") {
        // The end of the source, or of the macro body around the IF (ENDM stays for the macro).
        if (!WordLeavesBlockOpen(token, BlockKind::If)) CommandWord.clear();
        if (!block.MissingEndExcused())
            ReportConditionError("If without corresponding EndIf", fileName, lineNumberPlus1);
        return;
    }
    block.NoteEnded();
    EmitSourceLineMarkerNoDebug();
    EmitConditionLabel(closing);
    if (elseIfSeen) EmitConditionLabel(endLabel);
    CommandWord.clear();
}

void CompileWhile(int32_t lineNumberPlus1, const std::string& fileName) {
    EmitSourceLineMarker();
    StartCondition(lineNumberPlus1, fileName);
    CommandWord.clear();
    std::string loop = MakeConditionLabel();
    std::string exit = MakeConditionLabel();
    if (!ConditionPresent()) return;
    OpenBlock block(BlockKind::While);
    EmitConditionLabel(loop);
    // The loop's test is a statement boundary too: a loop that waits for the polled handler
    // (WHILE N < 2 : WEND) must let it run.
    EmitSoftwareInterruptCheck();
    const int32_t conditionLine = SourceLineIndex;
    const int32_t conditionPos = LineScanState.Pos;
    CompileConditionJump(exit);
    // A refused condition of a block WHILE still reads its body up to WEND; a line that ends in a
    // continuation mark with nothing after it opens no loop.
    if (ReportContinuationWithoutLine() ||
        (ConditionState.Failed && HoldsColon(ConditionStart(conditionLine, conditionPos))))
        return;
    const std::string& token = ConditionState.Token;
    if (ConditionRanToLineEnd(token)) {
        ++SourceLineIndex;
        CompileLinesUntilTerminator(exit);
        if (CommandWord == "WEND") block.NoteEnded();
        if (CommandWord != "WEND" && !block.MissingEndExcused())
            ReportConditionError("WHILE without corresponding WEND", fileName, lineNumberPlus1);
        EmitSourceLineMarker();
        EmitConditionJump(loop);
        EmitConditionLabel(exit);
        // ENDM ended the macro body around an open loop: it stays for the macro.
        if (!WordLeavesBlockOpen(CommandWord, BlockKind::While)) CommandWord.clear();
        return;
    }
    if (token != ":") {
        ReportError(1, "Colon Required between commands");
        // A line with no ':' is a block WHILE with a stray word: its body is read up to WEND,
        // so that WEND is no further fault.
        if (HoldsColon(ConditionStart(conditionLine, conditionPos))) return;
        ++SourceLineIndex;
        CompileLinesUntilTerminator(exit);
        if (CommandWord == "WEND") block.NoteEnded();
        if (CommandWord != "WEND" && !block.MissingEndExcused())
            ReportConditionError("WHILE without corresponding WEND", fileName, lineNumberPlus1);
        if (!WordLeavesBlockOpen(CommandWord, BlockKind::While)) CommandWord.clear();
        return;
    }
    SkipBlanks();
    CommandWord.clear();
    block.MarkOneLine();
    CompileLine(exit);
    bool closed = CommandWord == "WEND";
    if (!closed && !block.MissingEndExcused())
        ReportConditionError("WHILE without corresponding WEND", fileName, lineNumberPlus1);
    EmitConditionJump(loop);
    EmitConditionLabel(exit);
    if (!WordLeavesBlockOpen(CommandWord, BlockKind::While)) CommandWord.clear();
    if (closed && SkipBlanks() == ':')
        ReportError(1, "WEND terminated the line. No commands are allowed after it on the same line");
}

void CompileRepeat(int32_t lineNumberPlus1, const std::string& fileName, const std::string& blockLabel) {
    EmitSourceLineMarker();
    StartCondition(lineNumberPlus1, fileName);
    std::string loop = MakeConditionLabel();
    std::string exit = MakeConditionLabel();
    EmitConditionLabel(loop);
    CommandWord.clear();
    OpenBlock block(BlockKind::Repeat);
    if (!AtLineEnd()) {
        if (UpperAt(LineScanState.Pos) == ':') ++LineScanState.Pos;
        SkipBlanks();
        block.MarkOneLine();
        CompileLine(exit);
        // A refused line without its UNTIL ("REPEAT JUNK") stands for a block REPEAT: its lines
        // are read up to UNTIL, which is then no stray word (the error keeps the code from being
        // written). So does a line whose refused continuation mark stands for its faults
        // ("REPEAT _" / "INC N").
        if (CommandWord != "UNTIL" && (LineFaulted || QuietLine) && !WordLeavesBlockOpen(CommandWord, BlockKind::Repeat)) {
            block.MarkOneLine(false);
            ++SourceLineIndex;
            CommandWord.clear();
            CompileLinesUntilTerminator(exit);
        }
    } else {
        ++SourceLineIndex;
        CompileLinesUntilTerminator(exit);
        EmitSourceLineMarker();
    }
    if (CommandWord != "UNTIL") {
        if (!block.MissingEndExcused())
            ReportConditionError("REPEAT without corresponding UNTIL", fileName, lineNumberPlus1);
        EmitConditionLabel(exit);
        if (!WordLeavesBlockOpen(CommandWord, BlockKind::Repeat)) CommandWord.clear();
        return;
    }
    block.NoteEnded();
    CommandWord.clear();
    block.Close();
    StartCondition(lineNumberPlus1, fileName);
    if (!ConditionPresent()) return;
    CompileConditionJump(loop);
    EmitConditionLabel(exit);
    CommandWord.clear();
    // The condition ends at the line's end or at a ':', as WHILE's does: a THEN, ',', TO, ELSE or
    // STEP after it was taken as its end and dropped.
    if (!ConditionState.Failed && ConditionState.Token != ":" && !ConditionRanToLineEnd(ConditionState.Token)) {
        ReportError(1, "Colon Required between commands");
        return;
    }
    // Statements after the condition on the UNTIL line follow the loop, inside the blocks around
    // it (a closing word among them ends the enclosing block as it would on a line of its own).
    if (!ConditionState.Failed && ConditionState.Token == ":") {
        SkipBlanks();
        if (!AtLineEnd()) CompileLine(blockLabel);
    }
}

}  // namespace compiler
