// The operand reader and index check shared by the table statements (Table_operands.h).
#include "compiler/control/Table_operands.h"

#include "compiler/control/Compares.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

// Matches whole words only: an identifier character on either side rejects the match, so a
// variable such as MYGOTO or GOTO1 does not end an operand. The same test makes the order of the
// three words irrelevant, since GOTO fails on GOTOL at the L.
bool IsJumpWordAt(int32_t i) {
    for (const char* w : {"GOTOL", "GOTO", "GOSUB"}) {
        const std::string word(w);
        int32_t n = static_cast<int32_t>(word.size());
        if (i + n > S().Length) continue;
        if (S().UpperLine.compare(static_cast<size_t>(i), static_cast<size_t>(n), word) != 0) continue;
        if (i + n < S().Length && IsIdentifierChar(UpperAt(i + n))) continue;
        if (i > 0 && IsIdentifierChar(UpperAt(i - 1))) continue;
        return true;
    }
    return false;
}

}  // namespace

// Finds where the operand starting at the scan position stops, without moving that position.
// Separators inside quotes or brackets do not count, so the comma in "A[B,1], C" is passed over
// and the one after the bracket ends the operand. Trailing blanks are left out of the extent; a
// result equal to the scan position means an empty operand.
int32_t OperandExtent(OperandStop stop) {
    int depth = 0;
    bool quoted = false;
    int32_t i = S().Pos;
    for (; i < S().Length; ++i) {
        char c = UpperAt(i);
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '(' || c == '[') ++depth;
        else if ((c == ')' || c == ']') && depth > 0) --depth;
        else if (depth == 0 && stop != OperandStop::JumpWord && c == ',') break;
        else if (stop == OperandStop::ListEntry && c == ']') break;
        else if (depth == 0 && stop == OperandStop::JumpWord && IsJumpWordAt(i)) break;
        else if (depth == 0 && IsStatementEnd(c)) break;
    }
    while (i > S().Pos && IsBlank(UpperAt(i - 1))) --i;
    return i;
}

// Shortens the current line to the operand, so that the expression readers stop there as at a
// line's end. The scan position is put back to the operand's start; the returned copy must go to
// RestoreLine, or the rest of the statement is lost.
CutLine CutLineAt(int32_t end) {
    CutLine saved{S().UpperLine, S().OriginalLine, S().Length};
    const int32_t start = S().Pos;
    CutCurrentLine(end);
    S().Pos = start;
    return saved;
}

// Puts back the full line and goes on at `end`, which is valid in both lines because only the tail
// was cut. After a failure the position goes to the line's end instead, so the rest is not read.
void RestoreLine(const CutLine& saved, int32_t end, bool failed) {
    const std::string word = S().WordBuffer;
    S().UpperLine = saved.upper;
    S().OriginalLine = saved.original;
    S().Length = saved.length;
    S().WordBuffer = word;
    S().Pos = failed ? S().Length : end;
}

namespace {

// The operand text, already cut at its end: the scan position is at its start.
TableOperand ReadOperandText(const std::string& statement) {
    TableOperand r;
    SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    if (!word.empty() && QuotedStringRead == 0 && FindMacro(0, word)) {
        ReportError(34, word);
        return r;
    }
    const int32_t start = S().Pos;
    // The scan also sets the flags read below, and it moves the position, which has to return to
    // the start before the operand is compiled.
    const int32_t count = CountOperands();
    S().Pos = start;
    if (count > 1) {
        // Folded while compiling: "2 + 3" becomes a constant operand with the text "5" and takes
        // no temporary.
        if (ExpressionScanFlags.AllIntegerConstants) {
            r = {'C', Dec(EvaluateConstantExpression()), 0};
            return r;
        }
        if (ExpressionScanFlags.HasFloat || ExpressionScanFlags.FloatConstantExpression) {
            ReportError(61, statement);
            return r;
        }
        const uint8_t type = NeedsDwordWidth(ExpressionScanFlags) ? TypeCode::Dword : TypeCode::Word;
        r = {type == TypeCode::Dword ? 'D' : 'W', PushTempVariable(type), 0};
        CompileExpressionInto(type, r.name, 0);
        return r;
    }
    if (!word.empty() && QuotedStringRead == 0 && LookupKeyword(word) >= 0 &&
        (KeywordClass == 0 || KeywordClass == 1)) {
        // The function's value in the width its arguments need (ABS of a DWORD): a WORD cut
        // 70000 to 4464, which LOOKDOWNL then found in its list.
        const int32_t at = S().Pos;
        CountOperands();
        S().Pos = at;
        const uint8_t type = NeedsDwordWidth(ExpressionScanFlags) ? TypeCode::Dword : TypeCode::Word;
        const std::string temp = PushTempVariable(type);
        // When the call does not compile, `r` stays unfilled and ReadTableOperand treats it as a
        // failure.
        if (CompileFunctionCall(word, type, temp, 0)) r = {type == TypeCode::Dword ? 'D' : 'W', temp, 0};
        return r;
    }
    ReadDottedWord();
    const std::string text = S().WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return r;
    }
    ClassifyOperand(1, text);
    if (DiagnosticState.LineHasError) return r;
    const bool signedText = text[0] == '-' || text[0] == '~';
    switch (CurrentSymbol.Type) {
        case TypeCode::String:
            if (UpperAt(S().Pos) == '[') {
                r = {'B', PushTempVariable(TypeCode::Byte), 0};
                LoadByteArrayElement(TypeCode::Byte, r.name, 0);
                return r;
            }
            ReportError(21, CurrentSymbol.Value);
            return r;
        case TypeCode::QuotedString: ReportErrorCode(47); return r;
        case TypeCode::Float:
        case TypeCode::FloatConstant: ReportError(61, statement); return r;
        // An element is copied into a temporary, so that the generators meet a plain variable and
        // need no array access of their own.
        case TypeCode::ByteArray:
            r = {'B', PushTempVariable(TypeCode::Byte), 0};
            LoadByteArrayElement(TypeCode::Byte, r.name, 0);
            return r;
        case TypeCode::WordArray:
            r = {'W', PushTempVariable(TypeCode::Word), 0};
            LoadWordArrayElement(TypeCode::Word, r.name, 0);
            return r;
        default: break;
    }
    const std::string& v = CurrentSymbol.Value;
    if (signedText || v == "WREG") {
        // W cannot hold an index through the check, and a signed index has no entry.
        ReportError(21, text);
        return r;
    }
    switch (CurrentSymbol.Type) {
        case TypeCode::Byte: r = {'B', v, 0}; break;
        case TypeCode::Word: r = {'W', v, 0}; break;
        case TypeCode::Dword: r = {'D', v, 0}; break;
        // For a bit variable the low byte of Size carries the bit number.
        case TypeCode::Bit: r = {'T', v, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)}; break;
        case TypeCode::IntConstant: r = {'C', v, 0}; break;
        default: ReportError(21, text); break;
    }
    return r;
}

}  // namespace

std::string NextTableLabel(const char* prefix) {
    return prefix + Dec(ControlFlowLabelCounters.Branch++);
}

// Cuts the line at the operand's end, reads the operand and restores the line. Kind 0 in the
// result means failure, and an error has then been reported.
TableOperand ReadTableOperand(OperandStop stop, const std::string& statement) {
    SkipBlanks();
    const int32_t end = OperandExtent(stop);
    if (end <= S().Pos) {
        ReportErrorCode(15);
        return {};
    }
    const CutLine saved = CutLineAt(end);
    TableOperand r = ReadOperandText(statement);
    const bool failed = DiagnosticState.LineHasError != 0 || r.kind == 0;
    // Must run while the line is still cut: whatever is left here belongs to the operand but was
    // not consumed by its reader.
    if (!failed && SkipBlanks() != 0 && S().Pos < S().Length) {
        if (stop == OperandStop::JumpWord)
            ReportError(17, "Goto, Gosub text");
        else
            ReportErrorCode(3);
        r.kind = 0;
    }
    RestoreLine(saved, end, r.kind == 0);
    // Reports the general error only if nothing more exact was reported for the line.
    if (r.kind == 0 && DiagnosticState.LineHasError == 0) ReportErrorCode(15);
    return r;
}

// Emits code that stores the index byte in `keep` and jumps to `exit` when the index is not below
// `count`, which must be at least 1. W holds the index afterwards only when `count` is 256, as the
// check overwrites it.
void LoadCheckedIndex(const TableOperand& index, int count, const std::string& exit,
                      const std::string& keep) {
    switch (index.kind) {
        case 'W':
        case 'D':
            // Any upper byte set puts the index beyond every table (256 entries at most).
            EmitMovf(index.name + "H", false);
            if (index.kind == 'D') {
                EmitIorwf(index.name + "HH", false);
                EmitIorwf(index.name + "HHH", false);
            }
            // Z is clear when an upper byte was not zero.
            EmitJumpOnBit(0, "STATUS", 2, exit);
            EmitMovf(index.name, false);
            break;
        case 'T': MoveBitToWreg(index.name, index.bit); break;
        case 'R': break;  // already in W
        default: MoveByteToWreg(index.name); break;
    }
    EmitMovwf(keep);
    // Sublw computes literal minus W, and C clear means a borrow. With 5 entries the literal is 4:
    // index 4 gives 0 with C set and stays, index 5 borrows and leaves. With 256 entries every
    // byte value is a valid index, so no test is emitted.
    if (count < 256) {
        EmitSublw(Dec(count - 1));
        EmitJumpOnBit(0, "STATUS", 0, exit);
    }
}

// Turns the index byte in `low` into the entry's address, low:high = index * scale + table.
// `scale` has to be a power of two, since each doubling is one shift; 1 emits no shift. Index 200
// with scale 4 goes to 400, then 800, which is high 3 and low 32.
void ScaleAndAddTable(const std::string& low, const std::string& high, int scale,
                      const std::string& table) {
    EmitClrf(high);
    for (int s = scale; s > 1; s /= 2) {
        // Rlcf shifts C into bit 0, so a stale carry would add 1 to the offset. The second rotate
        // takes the bit that left `low` into `high`.
        EmitClearCarry();
        EmitRlcf(low, true);
        EmitRlcf(high, true);
    }
    EmitMovlw("low (" + table + ")");
    EmitAddwf(low, true);
    // Movlw changes no flag, so the carry of the low addition reaches the Addwfc below; an
    // instruction that alters C must not come between them.
    EmitMovlw("high (" + table + ")");
    EmitAddwfc(high, true);
}

}  // namespace compiler
