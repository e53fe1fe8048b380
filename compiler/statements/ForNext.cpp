// FOR counter = start TO end [STEP [-]step] ... NEXT [counter]
//
// The end value is evaluated once, before the loop; the end test stands at the loop's head, so a
// loop whose start lies beyond its end runs no time at all; the step code leaves the loop when
// the counter wraps. An end value that has to be computed goes into a temporary: loops in sequence
// share one ("KVL#VAR", taken by nesting depth and given back after the NEXT), but a loop whose
// body calls a subroutine, a macro or assembler code keeps one of its own for the whole pass
// ("KVL#GVAR"): a shared one would be overwritten by a loop in the code it calls. The body is the
// rest of the FOR's line when its NEXT stands there, else the following lines up to NEXT.
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "compiler/control/Compares.h"
#include "compiler/control/Nexts.h"
#include "compiler/core/Block_stack.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Macros.h"
#include "compiler/statements/Statements.h"

namespace compiler {

// The end value of the FOR being compiled.
struct ForEndOperandRecord {
    std::string Name;
    uint8_t Type = TypeCode::None;
    uint8_t BitNumber = 0;
};
ForEndOperandRecord ForEndOperand;

namespace {

// What the first two passes saw of each FOR's body, by the FOR's place (line and column): whether
// it called code that may run loops of its own. The later passes decide from it alone, so that
// the temporaries they take are the ones RAM was arranged for.
struct LoopBodyCallRecord {
    std::unordered_map<int64_t, bool> calls;
    bool polledHandler = false;  // ON INTERRUPT or ON DEBUG: code between any two statements
    int32_t deepestShared = 0;    // "KVL#VAR" numbers declared in this pass
    bool limitReported = false;
    int32_t pass = 0;
};
LoopBodyCallRecord gLoopCalls;

// The temporaries of the FOR being read: its own (true) or shared by nesting depth.
bool gKeepTemporaries = true;

std::string LoopTemporary(uint8_t type) { return PushLoopTempVariable(type, gKeepTemporaries); }

int64_t LoopKey(int32_t column) { return (static_cast<int64_t>(SourceLineIndex) << 20) | column; }

// A loop shares its temporaries only when nothing its body runs can hold a loop of its own: no
// call in the body (seen in the first passes), no handler between statements nor one that calls
// a subroutine, and not the body of a macro or an interrupt handler, whose code runs where it is
// called or at any time.
bool KeepsTemporaries(int64_t key) {
    if (CompilePass == 1 || gLoopCalls.polledHandler || HandlerCallsSubroutine || InMacroBody() ||
        InHighIntSection || InLowIntSection || InPlainContext)
        return true;
    const auto it = gLoopCalls.calls.find(key);
    return it == gLoopCalls.calls.end() || it->second;
}

void RecordBodyCalls(int64_t key, bool calls) {
    if (CompilePass > 2) return;
    bool& seen = gLoopCalls.calls[key];
    seen = seen || calls;
}

// A FOR that made the compiler system variables outgrow their area is named at its line: the
// compile would otherwise stop with no line to look at.
void CheckSystemArea(bool tookNew) {
    if (gLoopCalls.pass != CompilePass) {
        gLoopCalls.pass = CompilePass;
        gLoopCalls.deepestShared = 0;
        gLoopCalls.limitReported = false;
    }
    if (!tookNew || CompilePass != 3 || gLoopCalls.limitReported) return;
    const int32_t available = AccessRamEnd - RamStart + 1;
    const int32_t used = SystemAreaBytesDeclared();
    if (used <= available) return;
    gLoopCalls.limitReported = true;
    NoteSystemAreaLimitReported();
    ReportError(1, "Too many Compiler System variables. " + Dec(available) + " available. " + Dec(used) +
                       " used. A FOR-NEXT whose body calls a subroutine keeps its computed end value to itself: "
                       "work the end value out into a variable before the loop");
}

const char* kNeedsCounter = "BYTE, WORD,or DWORD type variable Required. Try a REPEAT-UNTIL loop instead";

char Letter(uint8_t type) {
    switch (type) {
        case TypeCode::Byte: return 'B';
        case TypeCode::Word: return 'W';
        case TypeCode::Dword: return 'D';
        case TypeCode::IntConstant: return 'C';
        default: return 0;
    }
}

// The temporary type of a function word used as the end value.
uint8_t EndFunctionType(const std::string& w, uint8_t counterType) {
    static const char* bytes[] = {"BUSIN", "DIG", "EREAD", "INKEY", "LCDREAD", "LOOKDOWN", "LOOKUP",
                                  "PIXEL", "POT", "RSIN", "DEBUGIN", "SHIN", "SHIFTIN", "SIN", "COS",
                                  "OREAD", "OWIN", "HRSIN", "NCD", "SQR", "LREAD", "GETBIT", "LREAD8"};
    for (const char* b : bytes)
        if (w == b) return TypeCode::Byte;
    if (w == "LREAD16") return TypeCode::Word;
    if (w == "LREAD32") return TypeCode::Dword;
    return counterType == TypeCode::Byte ? TypeCode::Byte : TypeCode::Word;
}

// A constant expression folded now: the decimal text of its value (a float one truncated).
std::string FoldedConstant() {
    if (ExpressionScanFlags.AllIntegerConstants) return Dec(EvaluateConstantExpression());
    double v = EvaluateFloatConstantExpression();
    return Dec(static_cast<int64_t>(v));
}

// A constant end or STEP value that the counter cannot hold would be cut to the counter's width
// by the assembler, and the loop would run a different number of times: refused on the FOR line.
bool ConstantFitsCounter(const ForEndOperandRecord& c, uint8_t counterType, const char* what) {
    if (c.Type != TypeCode::IntConstant || c.Name.empty() || c.Name[0] == '-') return true;
    const unsigned long long v = std::strtoull(c.Name.c_str(), nullptr, 10);
    const unsigned long long largest = counterType == TypeCode::Byte ? 0xFFull
                                       : counterType == TypeCode::Word ? 0xFFFFull
                                                                       : 0xFFFFFFFFull;
    if (v <= largest) return true;
    const char* typeName = counterType == TypeCode::Byte ? "BYTE" : counterType == TypeCode::Word ? "WORD" : "DWORD";
    ReportError(1, std::string(what) + " " + c.Name + " is too large for a " + typeName + " FOR-NEXT variable");
    return false;
}

// A word of the keyword table that gives no value where a FOR value belongs (STEP, GOTO, PRINT,
// ENDIF ...): refused, where the loop used to be compiled without its head.
bool RefusedKeywordValue(const std::string& word) {
    if (DiagnosticState.LineHasError == 0) ReportError(1, word + " Keyword cannot be used at this position");
    return false;
}

// The pre-scan takes the brackets off a lone value ("(ABS A)" is read as "ABS A", "(5)" as "5");
// a FOR value looks at its first word only after that, so a bracketed call is read as the call.
void TakeOffLoneBrackets() {
    if (SkipBlanks() != '(') return;
    CountOperands();
    SkipBlanks();
}

// The end value into ForEndOperand; false after a reported error.
bool CompileForEndValue(uint8_t counterType) {
    ForEndOperandRecord& e = ForEndOperand;
    e = ForEndOperandRecord();
    TakeOffLoneBrackets();
    PeekWord();
    std::string word = LineScanState.WordBuffer;
    if (!word.empty() && FindMacro(0, word)) {
        ReadWord();
        uint8_t type = counterType == TypeCode::Byte ? TypeCode::Byte : CurrentMacroReturnType;
        e.Type = type;
        e.Name = LoopTemporary(type);
        ExpandMacroCall(1, word, type, e.Name, 0);
        return LineScanState.Pos < LineScanState.Length || e.Type != TypeCode::None;
    }
    int32_t count = CountOperands();
    if (count > 1) {
        if (ExpressionScanFlags.AllIntegerConstants || ExpressionScanFlags.FloatConstantExpression) {
            e.Name = FoldedConstant();
            if (LineScanState.Pos > 0) --LineScanState.Pos;
            e.Type = TypeCode::IntConstant;
            return true;
        }
        // Worked out in the counter's width, or in a DWORD when an operand needs one (B + 70000).
        e.Type = NeedsDwordWidth(ExpressionScanFlags) ? TypeCode::Dword : counterType;
        e.Name = LoopTemporary(e.Type);
        CompileExpressionInto(e.Type, e.Name, 0);
        return true;
    }
    if (!word.empty() && LookupKeyword(word) >= 0 && (KeywordClass == 0 || KeywordClass == 1)) {
        uint8_t type = EndFunctionType(word, counterType);
        // ABS of a DWORD or of a constant beyond a WORD is a DWORD (ABS(-70000) ended at 4464).
        if (word == "ABS" && NeedsDwordWidth(ExpressionScanFlags)) type = TypeCode::Dword;
        e.Type = type;
        e.Name = LoopTemporary(type);
        if (CompileFunctionCall(word, type, e.Name, 0)) {
            SkipBlanks();
            return true;
        }
        return RefusedKeywordValue(word);
    }
    ReadDottedWord();
    const std::string text = LineScanState.WordBuffer;
    ClassifyOperand(1, text);
    const bool signedText = !text.empty() && (text[0] == '-' || text[0] == '~');
    if (signedText) {
        // A negative constant is an end value a signed DWORD counter can reach; anything else
        // written after '-' or '~' is not.
        if (text[0] == '-' && counterType == TypeCode::Dword && CurrentSymbol.Type == TypeCode::IntConstant) {
            e.Type = TypeCode::IntConstant;
            e.Name = "-" + CurrentSymbol.Value;
            return true;
        }
        ReportError(21, text);
        return false;
    }
    switch (CurrentSymbol.Type) {
        case TypeCode::String: ReportError(21, CurrentSymbol.Value); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        case TypeCode::IntConstant:
            e.Type = TypeCode::IntConstant;
            e.Name = CurrentSymbol.Value;
            return true;
        case TypeCode::FloatConstant:
            // As at the start: an end of 2.75 was cut to 2 without a word.
            ReportError(1, "Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead");
            return false;
        case TypeCode::ByteArray:
            e.Type = TypeCode::Byte;
            e.Name = LoopTemporary(TypeCode::Byte);
            LoadByteArrayElement(TypeCode::Byte, e.Name, 0);
            return true;
        case TypeCode::WordArray:
            e.Type = TypeCode::Word;
            e.Name = LoopTemporary(TypeCode::Word);
            LoadWordArrayElement(TypeCode::Word, e.Name, 0);
            return true;
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Float:
            e.Type = CurrentSymbol.Type;
            e.Name = CurrentSymbol.Value;
            return true;
        case TypeCode::Bit:
            e.Type = TypeCode::Bit;
            e.Name = CurrentSymbol.Value;
            e.BitNumber = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
            return true;
        default:
            // WREG, a label, a signed constant: no end value a loop can test against.
            ReportError(21, LineScanState.WordBuffer);
            return false;
    }
}

// A start written with a sign that the counter can take: an integer variable or element, or a
// constant after "~". A negative constant keeps its own rule, and what no counter takes (a BIT, a
// FLOAT, a string) is refused as the start without a sign is.
bool SignedIntegerStart() {
    switch (SignedOperandType()) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::ByteArray:
        case TypeCode::WordArray:
            return true;
        case TypeCode::IntConstant: return SkipBlanks() == '~';
        default: return false;
    }
}

// The start value into the counter, by start type and counter type.
void StoreStart(const std::string& start, uint8_t startType, const std::string& counter, uint8_t counterType) {
    static void (*const moves[3][3])(const std::string&, const std::string&) = {
        {MoveByteToByte, MoveByteToWord, MoveByteToDword},
        {MoveWordToByte, MoveWordToWord, MoveWordToDword},
        {MoveDwordToByte, MoveDwordToWord, MoveDwordToDword}};
    int c = counterType == TypeCode::Byte ? 0 : counterType == TypeCode::Word ? 1 : 2;
    switch (startType) {
        case TypeCode::Byte: moves[0][c](start, counter); break;
        case TypeCode::Word: moves[1][c](start, counter); break;
        case TypeCode::Dword: moves[2][c](start, counter); break;
        case TypeCode::IntConstant:
            if (c == 0) StoreConstantToByte(start, counter);
            else if (c == 1) StoreConstantToWord(start, counter);
            else StoreConstantToDword(start, counter);
            break;
        default: break;
    }
}

// The counter name that may follow NEXT (a name that is no variable is reported). False after an
// error.
bool ReadNextCounterName() {
    PeekWord();
    if (!LineScanState.WordBuffer.empty() && FindMacro(0, LineScanState.WordBuffer)) {
        ReportError(34, LineScanState.WordBuffer);
        return false;
    }
    int32_t before = LineScanState.Pos;
    ReadWord();
    std::string name = LineScanState.WordBuffer;
    if (!name.empty()) {
        std::string stored = name;
        PrefixShortName(stored);
        if (!FindVariable(0, stored)) FindVariable(1, name);
    } else {
        LineScanState.Pos = before;
    }
    return true;
}

// The step code and the exit label, at the NEXT.
void EmitForNextStep(const std::string& step, uint8_t stepType, bool up, const std::string& counter,
                     uint8_t counterType, const std::string& exitLabel, const std::string& loopLabel) {
    EmitSourceLineMarker();
    if (!ReadNextCounterName()) return;
    EmitNextStep(up, Letter(counterType), Letter(stepType), counter, step, loopLabel);
    EmitLabel(exitLabel);
}

// An error at the FOR's own line, in the FOR's own file (the loop may have run on past the end of
// an included file).
void ReportAtLine(const std::string& file, int32_t lineNumber, const std::string& text) {
    if (BlockNesting.Exceeded) return;  // the nesting limit's error stands for the unclosed loop
    // The FOR line's own error left the loop without its NEXT: that error stands for both.
    if (ErrorReportedAtLine(file, lineNumber + 1)) return;
    int32_t saved = CurrentLineNumber;
    const std::string savedFile = CurrentFileName;
    uint8_t savedFlag = DiagnosticState.LineHasError;
    CurrentLineNumber = lineNumber;
    CurrentFileName = file;
    DiagnosticState.LineHasError = 0;
    ReportError(1, text);
    CurrentLineNumber = saved;
    CurrentFileName = savedFile;
    DiagnosticState.LineHasError = savedFlag || DiagnosticState.LineHasError;
}

// What the FOR line says, once it has been read without an error.
struct ForHead {
    std::string counter, start, step = "1", loopLabel, exitLabel;
    uint8_t counterType = TypeCode::None, startType = TypeCode::None, stepType = TypeCode::IntConstant;
    bool up = true;
};

bool Refused(int code, const std::string& detail) {
    ReportError(code, detail);
    return false;
}

bool RefusedCode(int code) {
    ReportErrorCode(code);
    return false;
}

bool ReadForHead(ForHead& h) {
    PeekWord();
    std::string word = LineScanState.WordBuffer;
    if (IsProtectedKeyword(word) || LookupKeyword(word) >= 0) return Refused(14, word);
    if (FindMacro(0, word)) return Refused(34, word);
    if (CountOperands() > 1) return Refused(1, kNeedsCounter);
    ReadDottedWord();
    ClassifyOperand(1, LineScanState.WordBuffer);
    switch (CurrentSymbol.Type) {
        case TypeCode::String: return Refused(21, CurrentSymbol.Value);
        case TypeCode::QuotedString: return RefusedCode(47);
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            return Refused(1, "Cannot use an array as first variable in a FOR-NEXT statement. Try a REPEAT-UNTIL loop instead");
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: break;
        default: return Refused(1, kNeedsCounter);
    }
    const std::string counter = CurrentSymbol.Value;
    const uint8_t counterType = CurrentSymbol.Type;

    if (SkipBlanks() != '=') return Refused(1, "Equals operator '=' missing");
    ++LineScanState.Pos;

    // Start value.
    std::string start = counter;
    uint8_t startType = counterType;
    // No start at all ("FOR I = TO 5"): the word TO would be read as the start and the loop
    // compiled without its head.
    if (IsStatementEnd(SkipBlanks())) return RefusedCode(15);
    TakeOffLoneBrackets();
    PeekWord();
    word = LineScanState.WordBuffer;
    if (word == "TO") return RefusedCode(15);
    if (!word.empty() && FindMacro(0, word)) {
        uint8_t rt = CurrentMacroReturnType;
        if (rt == TypeCode::Float)
            return Refused(1, "Macro call " + word + " cannot return a Float type variable in a FOR-NEXT statement");
        if (rt == TypeCode::String)
            return Refused(1, "Macro call " + word + " cannot return a String type variable in a FOR-NEXT statement");
        ReadWord();
        start = LoopTemporary(rt);
        startType = rt;
        ExpandMacroCall(1, word, rt, start, 0);
    } else if (CountOperands() > 1) {
        if (ExpressionScanFlags.AllIntegerConstants || ExpressionScanFlags.FloatConstantExpression) {
            start = FoldedConstant();
            if (LineScanState.Pos > 0) --LineScanState.Pos;
            startType = TypeCode::IntConstant;
        } else {
            CompileExpressionInto(counterType, counter, 0);
        }
    } else if (!word.empty() && LookupKeyword(word) >= 0 && (KeywordClass == 0 || KeywordClass == 1)) {
        if (!CompileFunctionCall(word, counterType, counter, 0)) return RefusedKeywordValue(word);
        SkipBlanks();
    } else if (SignedIntegerStart()) {
        // -B, ~W, ~5 (and -(B)): the value with its sign goes into the counter, at the counter's
        // width as in an assignment (-B of the byte 5 is 65531 in a WORD counter).
        if (!LoadCommandArgument(counterType, counter, 0)) return false;
    } else {
        ReadDottedWord();
        const std::string text = LineScanState.WordBuffer;
        ClassifyOperand(1, text);
        switch (CurrentSymbol.Type) {
            case TypeCode::String: return Refused(21, CurrentSymbol.Value);
            case TypeCode::QuotedString: return RefusedCode(47);
            case TypeCode::IntConstant:
                // A negative constant keeps its sign: a start a signed DWORD counter can take, and
                // for the other counters the same error as a negative end value.
                if (!text.empty() && text[0] == '-') {
                    if (counterType != TypeCode::Dword) return Refused(21, text);
                    start = "-" + CurrentSymbol.Value;
                } else {
                    start = CurrentSymbol.Value;
                }
                startType = TypeCode::IntConstant;
                break;
            case TypeCode::FloatConstant:
                return Refused(1, "Floating point constants are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead");
            case TypeCode::Bit:
                return Refused(1, "BIT type variables are not valid in FOR-NEXT. Try a REPEAT-UNTIL loop instead");
            case TypeCode::ByteArray:
                LoadByteArrayElement(counterType, counter, 0);
                startType = counterType;
                break;
            case TypeCode::WordArray:
                // Loaded with the counter's own width: a BYTE counter has no byte 1 to receive.
                LoadWordArrayElement(counterType, counter, 0);
                startType = counterType;
                break;
            case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword:
                start = CurrentSymbol.Value;
                startType = CurrentSymbol.Type;
                break;
            case TypeCode::Float:
                // The start value is what is refused here, not the counter.
                return Refused(1, "Floating point variables are not valid as a FOR-NEXT start value. Use a REPEAT-UNTIL loop instead");
            default:
                return Refused(21, LineScanState.WordBuffer);
        }
    }
    if (DiagnosticState.LineHasError) return false;

    // TO end.
    SkipBlanks();
    ReadWord();
    if (LineScanState.WordBuffer != "TO") return Refused(1, "FOR statement's 'TO' directive missing");
    if (!CompileForEndValue(counterType)) return false;
    if (ForEndOperand.Type == TypeCode::Float)
        return Refused(1, "Floating point variables are not valid in FOR-NEXT. Use a REPEAT-UNTIL loop instead");
    if (ForEndOperand.Type == TypeCode::Bit)
        return Refused(1, "BIT type variables are not valid in FOR-NEXT. Use a REPEAT-UNTIL loop instead");
    if (Letter(ForEndOperand.Type) == 0) return Refused(21, ForEndOperand.Name);
    if (!ConstantFitsCounter(ForEndOperand, counterType, "End value")) return false;

    // STEP.
    std::string step = "1";
    uint8_t stepType = TypeCode::IntConstant;
    bool up = true;
    SkipBlanks();
    const int32_t afterEnd = LineScanState.Pos;
    ReadLetters();
    if (LineScanState.WordBuffer != "STEP") LineScanState.Pos = afterEnd;
    if (LineScanState.WordBuffer == "STEP") {
        if (SkipBlanks() == '-') {
            up = false;
            ++LineScanState.Pos;
        }
        // Nothing after STEP: the value is missing (the pre-scan would call it "Value Expected").
        if (IsStatementEnd(SkipBlanks())) return RefusedCode(15);
        if (CountOperands() > 1) return Refused(1, "Expressions not supported as STEP value");
        ReadDottedWord();
        if (LineScanState.WordBuffer.empty()) return RefusedCode(15);
        ClassifyOperand(1, LineScanState.WordBuffer);
        switch (CurrentSymbol.Type) {
            case TypeCode::Bit: return Refused(1, "BIT type variables are not valid for STEP");
            case TypeCode::Float: return Refused(1, "Floating point variables are not valid for STEP");
            case TypeCode::FloatConstant: return Refused(1, "Floating point constants are not valid for STEP");
            case TypeCode::String: return Refused(21, CurrentSymbol.Value);
            case TypeCode::QuotedString: return RefusedCode(47);
            case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::IntConstant:
                stepType = CurrentSymbol.Type;
                step = CurrentSymbol.Value;
                break;
            default:
                return Refused(21, LineScanState.WordBuffer);
        }
        ForEndOperandRecord stepValue;
        stepValue.Type = stepType;
        stepValue.Name = step;
        if (!ConstantFitsCounter(stepValue, counterType, "STEP value")) return false;
    }
    // The head ends here: a word after the end or STEP value ("FOR I = 1 TO 3 JUNK") was read as
    // no STEP and passed over, or taken for the body's first statement.
    if (CheckStatementEnd()) return false;
    h.counter = counter;
    h.counterType = counterType;
    h.start = start;
    h.startType = startType;
    h.step = step;
    h.stepType = stepType;
    h.up = up;
    return true;
}

}  // namespace

void ForgetLoopBodyCalls() {
    gLoopCalls = LoopBodyCallRecord();
    HandlerCallsSubroutine = 0;
}

void NotePolledHandler() {
    if (CompilePass <= 2) gLoopCalls.polledHandler = true;
}

void CompileForNext() {
    EmitSourceLineMarker();
    int32_t forLine = CurrentLineNumber;
    const std::string forFile = CurrentFileName;
    const int32_t headStart = LineScanState.Pos;
    const int64_t key = LoopKey(headStart);
    gKeepTemporaries = KeepsTemporaries(key);
    const int32_t sharedBefore = LoopTempVariableCounter, keptBefore = KeptLoopTempCounter;
    ForHead h;
    // The labels come first, so that a BREAK or CONTINUE in the body of a refused FOR still has
    // its loop.
    ++LabelCounter;
    h.loopLabel = "fr@lb" + Dec(LabelCounter);
    ++LabelCounter;
    h.exitLabel = "nx@lb" + Dec(LabelCounter);
    // A refused FOR line still opens its block: the body and its NEXT are read as for any loop
    // (no code reaches the output after an error), so the NEXT is not reported a second time as
    // misplaced.
    const bool accepted = ReadForHead(h);
    if (!accepted) LineScanState.Pos = NextStatementAfter(headStart);
    CheckSystemArea(KeptLoopTempCounter > keptBefore || LoopTempVariableCounter > gLoopCalls.deepestShared);
    if (LoopTempVariableCounter > gLoopCalls.deepestShared) gLoopCalls.deepestShared = LoopTempVariableCounter;
    // From here on the body: what it calls decides, in the later passes, whose temporaries these
    // are. After the NEXT the shared ones are free for the statements that follow.
    const int32_t callsBefore = SubroutineCallsCompiled;
    auto endOfLoop = [&] {
        RecordBodyCalls(key, SubroutineCallsCompiled != callsBefore);
        LoopTempVariableCounter = sharedBefore;
    };
    const std::string& counter = h.counter;
    const uint8_t counterType = h.counterType;
    const std::string& loopLabel = h.loopLabel;
    const std::string& exitLabel = h.exitLabel;
    const std::string& step = h.step;
    const uint8_t stepType = h.stepType;
    const bool up = h.up;

    if (accepted) {
        // Initialisation, head label and end test.
        StoreStart(h.start, h.startType, counter, counterType);
        EmitLabel(loopLabel);
        CompareOperand c{counter, Letter(counterType), 0};
        CompareOperand e{ForEndOperand.Name, Letter(ForEndOperand.Type), 0};
        BranchIf(up ? Relation::Greater : Relation::Less, c, e, exitLabel);
    }

    // At NEXT: the step code and the exit label. What follows NEXT on its line is compiled after
    // them by the line loop that compiled the FOR, inside the blocks around the loop (a BREAK
    // there leaves the enclosing loop; a nested one-line loop's NEXT ends the enclosing FOR).
    auto closeAtNext = [&]() {
        endOfLoop();
        if (accepted)
            EmitForNextStep(step, stepType, up, counter, counterType, exitLabel, loopLabel);
        else
            ReadNextCounterName();
        if (LineScanState.Pos > LineScanState.Length) LineScanState.Pos = LineScanState.Length;
        CommandWord.clear();
    };

    if (ReportContinuationWithoutLine()) return endOfLoop();
    OpenBlock block(BlockKind::For);
    // Body.
    if (!(SkipBlanks() == 0 || LineScanState.Pos >= LineScanState.Length || UpperAt(LineScanState.Pos) == '\'' ||
          UpperAt(LineScanState.Pos) == ';')) {
        if (UpperAt(LineScanState.Pos) == ':') {
            ++LineScanState.Pos;
            SkipBlanks();
        }
        CommandWord.clear();
        CompileLine(exitLabel);
        if (CommandWord == "NEXT") {
            block.NoteEnded();
            return closeAtNext();
        }
        // The end of the macro body around the loop, on the FOR's own line. (The line's last
        // statement leaves its own word here: "FOR I = 1 TO 3 : B = 1" goes on with the next
        // lines up to NEXT.)
        if (WordLeavesBlockOpen(CommandWord, BlockKind::For)) {
            endOfLoop();
            if (!block.MissingEndExcused()) ReportAtLine(forFile, forLine, "FOR without NEXT");
            return;
        }
    }
    ++SourceLineIndex;
    CommandWord.clear();
    CompileLinesUntilTerminator(exitLabel);
    if (CommandWord == "NEXT") {
        block.NoteEnded();
        return closeAtNext();
    }
    // Closed by the end of the macro body around it, or of the source: the same error in every
    // pass; ENDM stays for the macro.
    endOfLoop();
    if (!block.MissingEndExcused()) ReportAtLine(forFile, forLine, "FOR without NEXT");
    if (LineScanState.Pos > LineScanState.Length) LineScanState.Pos = LineScanState.Length;
}

}  // namespace compiler
