// BRANCH, BRANCHL and ON index GOTO / GOTOL / GOSUB (Branch_branchl.h, On_gosub.h).
#include "compiler/control/Branch_branchl.h"

#include <vector>

#include "compiler/control/On_gosub.h"
#include "compiler/core/Global_functions.h"
#include "compiler/expressions/Wreg_keeper.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// Compiles the list-jump statements into PIC18 code that computes an address inside a table of
// Goto lines and writes it to the program counter. CompileBranch and CompileOnGotoGosub read the
// index first, then hand it to CompileJumpList, which parses and checks the whole label list
// before it has the jump emitted. GenerateComputedJump finishes by placing the table label, so
// EmitJumpTable must follow at once with the entries and the exit label. The GenerateBranchL,
// GenerateOnGoto and GenerateOnGosub members reach the same generator with their count as text and
// emit no table themselves.
constexpr size_t kMaxJumpLabels = 256;
constexpr int kEntryBytes = 4;  // one two-word Goto

LineScanStateRecord& S() { return LineScanState; }

bool AtStatementEnd() {
    char c = SkipBlanks();
    return S().Pos >= S().Length || c == 0 || IsStatementEnd(c);
}

// The labels of the list, in order; false after a reported error. A bracketed list ends at "]",
// a plain one at the end of the statement.
bool ReadLabelList(bool bracketed, std::vector<std::string>& labels) {
    for (;;) {
        ReadWord();
        const std::string name = S().WordBuffer;
        if (name.empty()) {
            ReportError(17, bracketed ? "LABEL" : "Label");
            return false;
        }
        // Pass 1 tolerates a name that is not found, since a label may be defined further down; in
        // any later pass an unknown label ends the list.
        if (!FindLabel(1, name) && CompilePass != 1) return false;
        // At most 257 names are stored: the one beyond the limit tells CompileJumpList that the
        // list is too long, while parsing still runs to the end of the list.
        if (labels.size() <= kMaxJumpLabels) labels.push_back(name);
        if (AtStatementEnd()) {
            if (!bracketed) return true;
            ReportErrorCode(5);
            return false;
        }
        char c = UpperAt(S().Pos);
        if (bracketed && c == ']') {
            ++S().Pos;
            return true;
        }
        if (c != ',') {
            ReportErrorCode(3);
            return false;
        }
        ++S().Pos;
        // A comma directly before the closing bracket is caught here with its own error, before
        // the next round would report a missing label.
        if (bracketed && SkipBlanks() == ']') {
            ReportErrorCode(78);
            return false;
        }
    }
}

// Push makes a new top-of-stack entry, whose middle and low bytes are then replaced by the address
// of the exit label. W is overwritten, so a caller must load its jump address into W after this.
void PushReturnAddress(const std::string& exit) {
    EmitLine("\tPush");
    EmitMovlw("high (" + exit + ")");
    EmitMovwf("TOSH");
    EmitMovlw("low (" + exit + ")");
    EmitMovwf("TOSL");
}

// The table: one plain Goto per label, then the exit label.
void EmitJumpTable(const std::vector<std::string>& labels, const std::string& exit) {
    // Entry order is list order: the first label is index 0. Nothing may be emitted between the
    // lines, because the computed address counts four bytes per entry.
    for (const std::string& label : labels) EmitLine("\tGoto " + label);
    EmitLabel(exit);
}

TableOperand Operand(char kind, const std::string& name, uint8_t bit = 0) { return {kind, name, bit}; }
int Count(const std::string& text) { return static_cast<int>(ParseNumber(text)); }
// 'R' marks a byte index already in W, 'B' a byte variable still to be read.
char ByteKind(int inW) { return inW == 1 ? 'R' : 'B'; }

// What BRANCH and ON share once the index has been read: the list, its checks, the jump and the
// table.
void CompileJumpList(const TableOperand& index, bool bracketed, bool gosub, const std::string& exit,
                     const char* tooMany) {
    std::vector<std::string> labels;
    // No jump or table is emitted for a list that fails here, or for one with trailing text after
    // it.
    if (!ReadLabelList(bracketed, labels) || CheckStatementEnd()) return;
    if (labels.size() > kMaxJumpLabels) {
        ReportError(1, std::string(tooMany) + Dec(kMaxJumpLabels));
        return;
    }
    if (labels.empty()) return;
    // Each label ON ... GOSUB reaches starts a subroutine of its own, whose RETURNs are not those
    // of the subroutine above it.
    if (gosub)
        for (const std::string& label : labels) NoteGosubTarget(label);
    // The count passed here must match the number of entries emitted next, as it is the bound that
    // keeps the index inside the table.
    GenerateComputedJump(index, static_cast<int>(labels.size()), exit, gosub);
    EmitJumpTable(labels, exit);
}

}  // namespace

void GenerateComputedJump(const TableOperand& index, int count, const std::string& exit, bool gosub) {
    const std::string table = NextTableLabel("jp@lb");
    ResetRamBank();
    if (index.kind == 'C') {
        const uint32_t k = ParseNumber(index.name);
        // The comparison is unsigned, so a negative value held in k counts as very large and goes
        // to the exit. With three labels, 2 is the last index that reaches the table.
        if (k >= static_cast<uint32_t>(count)) {
            EmitJumpToLabel(exit);
        } else {
            // Index 2, for example, gives the table label + 8, the third Goto.
            const std::string entry = table + " + " + Dec(static_cast<int64_t>(k) * kEntryBytes);
            EmitMovlw("high (" + entry + ")");
            EmitMovwf("PCLATH");
            if (gosub) PushReturnAddress(exit);
            // Writing PCL performs the jump and takes PCLATH with it, so the low byte comes last,
            // after the return address push has finished using W.
            EmitMovlw("low (" + entry + ")");
            EmitMovwf("PCL");
        }
    } else {
        UseSystemVariable("PP0");
        // The range check comes before any push: an index that is too large leaves for the exit
        // with the return stack unchanged.
        LoadCheckedIndex(index, count, exit, "PP0");
        ScaleAndAddTable("PP0", "PCLATH", kEntryBytes, table);
        if (gosub) PushReturnAddress(exit);
        // PP0 holds the low byte of the entry address by now. It is fetched only after the push,
        // which would have destroyed it in W.
        EmitMovf("PP0", false);
        ResetRamBank();
        EmitMovwf("PCL");
    }
    EmitInnerLabel(table);
    // Code after the table can be reached by several paths, so nothing may be assumed about W from
    // here on.
    WValueUnknown = 1;
}

// Emits only the check and the jump; the caller has to supply exactly `count` Goto lines and then
// the exit label.
void GenerateBranchL_B(int inW, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand(ByteKind(inW), index), Count(count), exit, false);
}
void GenerateBranchL_C(int, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand('C', index), Count(count), exit, false);
}
// A bit index is 0 or 1, so it can select only the first two entries.
void GenerateBranchL_T(int, const std::string& index, uint8_t bit, const std::string& count,
                       const std::string& exit) {
    GenerateComputedJump(Operand('T', index, bit), Count(count), exit, false);
}
void GenerateBranchL_W(int, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand('W', index), Count(count), exit, false);
}
void GenerateBranchL_D(int, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand('D', index), Count(count), exit, false);
}
void GenerateOnGoto_B(int inW, const std::string& i, const std::string& n, const std::string& e) { GenerateBranchL_B(inW, i, n, e); }
void GenerateOnGoto_C(int inW, const std::string& i, const std::string& n, const std::string& e) { GenerateBranchL_C(inW, i, n, e); }
void GenerateOnGoto_T(int inW, const std::string& i, uint8_t b, const std::string& n, const std::string& e) {
    GenerateBranchL_T(inW, i, b, n, e);
}
void GenerateOnGoto_W(int inW, const std::string& i, const std::string& n, const std::string& e) { GenerateBranchL_W(inW, i, n, e); }
void GenerateOnGoto_D(int inW, const std::string& i, const std::string& n, const std::string& e) { GenerateBranchL_D(inW, i, n, e); }

// The GenerateOnGosub members differ from the GenerateBranchL ones only in the last argument,
// which has the exit label pushed as the return address.
void GenerateOnGosub_B(int inW, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand(ByteKind(inW), index), Count(count), exit, true);
}
void GenerateOnGosub_C(int, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand('C', index), Count(count), exit, true);
}
void GenerateOnGosub_T(int, const std::string& index, uint8_t bit, const std::string& count,
                       const std::string& exit) {
    GenerateComputedJump(Operand('T', index, bit), Count(count), exit, true);
}
void GenerateOnGosub_W(int, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand('W', index), Count(count), exit, true);
}
void GenerateOnGosub_D(int, const std::string& index, const std::string& count, const std::string& exit) {
    GenerateComputedJump(Operand('D', index), Count(count), exit, true);
}

void CompileBranch() {
    EmitSourceLineMarker();
    WValueUnknown = 1;
    const std::string exit = NextTableLabel("Je@lb");
    // Temporaries taken while the index is read are released at the end by restoring this count,
    // on the error paths too.
    const int32_t temps = TempVariableCounter;
    const TableOperand index = ReadTableOperand(OperandStop::Comma, "BRANCHL");
    // The index must be followed by a comma and an opening bracket; a kind of 0 means no operand
    // was read and stops the statement.
    if (index.kind != 0 && ExpectComma() && ExpectOpenSquare())
        CompileJumpList(index, true, false, exit, "BRANCHL Label entries has exceeded the maximum of ");
    TempVariableCounter = temps;
}

void CompileOnGotoGosub() {
    EmitSourceLineMarker();
    WValueUnknown = 1;
    const std::string exit = NextTableLabel("Je@lb");
    const int32_t temps = TempVariableCounter;
    const TableOperand index = ReadTableOperand(OperandStop::JumpWord, "ON GOTO or ON GOSUB");
    if (index.kind != 0) {
        ReadWord();
        const std::string mode = S().WordBuffer;
        // The index (and the statement's own copy of W) is read before the jump: only what the
        // statements around it hold is held across the call.
        if (mode == "GOSUB") {
            const int32_t keeper = StatementKeeperDepth();
            NoteSubroutineCall(false);
            // The lower of the two depths is recorded when a keeper exists. With temps 5 and
            // keeper 3 it is 3; with keeper -1 it is 5.
            NoteTemporariesHeldAcrossCall(keeper >= 0 && keeper < temps ? keeper : temps, TempStringCounter);
        }
        // With any other word the list is not read and no jump is emitted.
        if (mode != "GOTO" && mode != "GOTOL" && mode != "GOSUB")
            ReportError(17, "Goto, Gosub text");
        else
            CompileJumpList(index, false, mode == "GOSUB", exit,
                            "On Goto/Gosub Label entries has exceeded the maximum of ");
    }
    TempVariableCounter = temps;
}

}  // namespace compiler
