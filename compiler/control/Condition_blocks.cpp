// The block statements IF/ELSEIF/ELSE/ENDIF, WHILE/WEND and REPEAT/UNTIL. Each makes its labels
// from LabelCounter, compiles its condition to a jump to the false label and its body through the
// line loop, which returns at the block's closing word with that word in CommandWord. A block
// clears CommandWord when it is done, so its closing word does not end an enclosing block too.
#include "compiler/control/Condition_parser.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"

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

}  // namespace

void CompileIf(int32_t lineNumberPlus1, const std::string& fileName, const std::string& blockLabel) {
    EmitSourceLineMarker();
    StartCondition(lineNumberPlus1, fileName);
    std::string endLabel = MakeConditionLabel();
    std::string pending = MakeConditionLabel();
    std::string closing = pending;
    bool elseIfSeen = false;
    if (!ConditionPresent()) return;
    CompileConditionJump(closing);
    if (ConditionState.Failed) {
        CommandWord.clear();
        return;
    }
    if (ConditionState.Token != "THEN") {
        CommandWord.clear();
        ReportError(1, "Then directive missing from If command");
        return;
    }

    auto elseIfCondition = [&](const char* missingThen) -> bool {
        elseIfSeen = true;
        CommandWord.clear();
        closing = MakeConditionLabel();
        EmitConditionJump(endLabel);
        EmitConditionLabel(pending);
        pending = closing;
        StartCondition(lineNumberPlus1, fileName);
        if (!ConditionPresent()) return false;
        CompileConditionJump(closing);
        if (ConditionState.Failed) return false;
        if (ConditionState.Token != "THEN") {
            CommandWord.clear();
            ReportError(1, missingThen);
            return false;
        }
        return true;
    };

    if (!AtLineEnd()) {
        // Single-line IF: THEN label, or statements up to the line's end or ENDIF.
        PeekWord();
        std::string word = LineScanState.WordBuffer;
        if (word.empty()) {
            CommandWord.clear();
            ReportError(1, "Command or Assignment required after Then directive");
            return;
        }
        std::string asVariable = word;
        if (FindLabel(0, word) && !FindVariable(0, asVariable)) {
            ReadWord();
            if (CheckStatementEnd()) return;
            EmitJumpToLabel(word);
        } else {
            char last = 0;
            for (int i = 0; i < kSingleLineIfLimit; ++i) {
                CommandWord.clear();
                CompileLine(blockLabel);
                if (CommandWord == "ELSEIF") {
                    if (!elseIfCondition("Then directive missing from single line ElseIf command")) break;
                } else if (CommandWord == "ELSE") {
                    closing = MakeConditionLabel();
                    EmitConditionJump(closing);
                    EmitConditionLabel(pending);
                    CommandWord.clear();
                    SkipBlanks();
                    CompileLine(blockLabel);
                }
                last = SkipBlanks();
                if (CommandWord == "ENDIF" || AtLineEnd()) break;
            }
            if (last == ':')
                ReportError(1, "EndIf terminated the Line. No commands are allowed to follow it on the same line");
        }
        EmitSourceLineMarkerNoDebug();
        EmitConditionLabel(closing);
        if (elseIfSeen) EmitConditionLabel(endLabel);
        CommandWord.clear();
        return;
    }

    // Multi-line IF.
    std::string token;
    do {
        ++SourceLineIndex;
        CommandWord.clear();
        CompileLinesUntilTerminator(blockLabel);
        token = CommandWord;
        if (token == "ELSEIF") {
            EmitSourceLineMarker();
            if (!elseIfCondition("Then directive missing from ElseIf command")) break;
            token = "THEN";
        } else if (token == "ELSE") {
            if (!AtLineEnd()) {
                // ELSE IF as two words would open a second IF that needs its own ENDIF.
                PeekWord();
                if (LineScanState.WordBuffer == "IF") {
                    CommandWord.clear();
                    ReportError(1, "Use ElseIf instead of the seperated Else If");
                    break;
                }
            }
            closing = MakeConditionLabel();
            EmitConditionJump(closing);
            EmitConditionLabel(pending);
            EmitSourceLineMarkerNoDebug();
            CommandWord.clear();
            if (!AtLineEnd()) {
                if (UpperAt(LineScanState.Pos) == ':') ++LineScanState.Pos;
                SkipBlanks();
                CompileLine(blockLabel);
            }
            if (CommandWord != "ENDIF") {
                ++SourceLineIndex;
                CommandWord.clear();
                CompileLinesUntilTerminator(blockLabel);
            }
            token = CommandWord;
        }
    } while (token != "ENDIF" && SourceLineIndex < SourceLineCount);
    if (SourceLineIndex >= SourceLineCount) {
        CommandWord.clear();
        ReportConditionError("If without corresponding EndIf", fileName, lineNumberPlus1);
        return;
    }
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
    EmitConditionLabel(loop);
    CompileConditionJump(exit);
    if (ConditionState.Failed) return;
    const std::string& token = ConditionState.Token;
    if (token.empty() || token == "'" || token == ";") {
        ++SourceLineIndex;
        CompileLinesUntilTerminator(exit);
        if (CommandWord != "WEND")
            ReportConditionError("WHILE without corresponding WEND", fileName, lineNumberPlus1);
        EmitSourceLineMarker();
        EmitConditionJump(loop);
        EmitConditionLabel(exit);
        CommandWord.clear();
        return;
    }
    if (token != ":") {
        ReportError(1, "Colon Required between commands");
        return;
    }
    SkipBlanks();
    CommandWord.clear();
    CompileLine(exit);
    bool closed = CommandWord == "WEND";
    if (!closed) ReportConditionError("WHILE without corresponding WEND", fileName, lineNumberPlus1);
    EmitConditionJump(loop);
    EmitConditionLabel(exit);
    CommandWord.clear();
    if (closed && SkipBlanks() == ':')
        ReportError(1, "WEND terminated the line. No commands are allowed after it on the same line");
}

void CompileRepeat(int32_t lineNumberPlus1, const std::string& fileName) {
    EmitSourceLineMarker();
    StartCondition(lineNumberPlus1, fileName);
    std::string loop = MakeConditionLabel();
    std::string exit = MakeConditionLabel();
    EmitConditionLabel(loop);
    CommandWord.clear();
    if (!AtLineEnd()) {
        if (UpperAt(LineScanState.Pos) == ':') ++LineScanState.Pos;
        SkipBlanks();
        CompileLine(exit);
    } else {
        ++SourceLineIndex;
        CompileLinesUntilTerminator(exit);
        EmitSourceLineMarker();
    }
    if (CommandWord != "UNTIL") {
        ReportConditionError("REPEAT without corresponding UNTIL", fileName, lineNumberPlus1);
        EmitConditionLabel(exit);
        CommandWord.clear();
        return;
    }
    CommandWord.clear();
    StartCondition(lineNumberPlus1, fileName);
    if (!ConditionPresent()) return;
    CompileConditionJump(loop);
    EmitConditionLabel(exit);
    CommandWord.clear();
}

}  // namespace compiler
