// The unconditional transfers of control: GOTO, GOSUB, CALL and SCALL, and the REM statement.
// Targets come from the upper-cased line, so every label and routine name arrives in upper case.
#include <algorithm>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// Copies the characters from the scan position up to (not including) the first character for
// which `stop` holds, or the end of the line; the scan is left on that character.
template <typename Stop>
std::string CopyUntil(Stop stop) {
    std::string text;
    while (LineScanState.Pos < LineScanState.Length) {
        char c = UpperAt(LineScanState.Pos);
        if (stop(c)) break;
        text += c;
        ++LineScanState.Pos;
    }
    return text;
}

char NextNonBlank() { return SkipBlanks(); }

// Records GOSUB's return address for a program that keeps a DEBUG_STACK: the depth counter goes
// up and, with a DEBUG_STACK_ADDR table, the entry of this depth receives the return label.
std::string RecordDebugReturn() {
    ++LabelCounter;
    const std::string label = "db@lb" + Dec(LabelCounter);
    SelectRamBank("DEBUG_STACK");
    if (FindVariable(0, "DEBUG_STACK_ADDR")) {
        // The entry's address is formed in FSR0L alone, FSR0H cleared: the table must end below
        // address 256.
        const uint8_t type = CurrentSymbol.Type;
        const int64_t size = CurrentSymbol.Size;
        const int64_t bytes = type == TypeCode::ByteArray ? size
                              : type == TypeCode::WordArray ? 2 * size
                              : type == TypeCode::Word ? 2
                              : type == TypeCode::Dword || type == TypeCode::Float ? 4 : 1;
        const int64_t address = static_cast<int64_t>(AddressOf("DEBUG_STACK_ADDR"));
        if (address + std::max<int64_t>(bytes, 1) - 1 > 255)
            ReportEmissionError(1, "The DEBUG_STACK_ADDR table must lie in the first 256 bytes of RAM");
        const std::string table = Dec(address);
        EmitClearCarry();
        EmitRlcf("DEBUG_STACK", false);
        EmitAddlw(table);
        EmitMovwf("FSR0L");
        EmitClrf("FSR0H");
        EmitMovlw("low (" + label + ")");
        EmitMovwf("POSTINC0");
        EmitMovlw("high (" + label + ")");
        EmitMovwf("INDF0");
    }
    EmitIncf("DEBUG_STACK", true);
    return label;
}

// A CALL target is a label (the program's, or one only the assembler knows, which the assembler
// then reports at the line when it is missing), a constant the program declared, or an address
// written as a number. Anything else once reached the call as the last value classified (address
// 0 or a constant of the previous statement: a jump into the reset vector) or as a variable's RAM
// address: refused at the line.
bool CallTargetAccepted(const std::string& name, const char* statement = "CALL") {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const bool number = digit(name[0]) || name[0] == '$' || name[0] == '%';
    bool word = IsIdentifierStart(name[0]);
    for (char c : name)
        if (!IsIdentifierStart(c) && !digit(c) && c != '@') word = false;
    if (!word && !number) {
        ReportError(1, "Invalid LABEL name ' " + name + " ' after " + statement);
        return false;
    }
    ClassifyOperand(0, name);
    switch (CurrentSymbol.Type) {
        case TypeCode::Label:
        case TypeCode::None:
            // A device bit's name (GIE) is the assembler's constant, its bit number.
            if (!number && !IsDeviceBitName(name)) return true;
            break;
        case TypeCode::IntConstant:
            // A register bit's number (GIE is 7) is no routine's address.
            if (number || CurrentSymbol.StorageClass != StorageClass::DeviceRegister) return true;
            break;
        default:
            break;
    }
    if (number) {
        if (DiagnosticState.LineHasError == 0) ReportError(1, "Malformed number '" + name + "'");
        return false;
    }
    ReportError(1, std::string(statement) + " needs a label: ' " + name + " ' is a variable or a register's name");
    return false;
}

}  // namespace

void CompileGoto() {
    EmitSourceLineMarker();
    if (NextNonBlank() == '(') {
        // A computed target goes to the assembler as written, without a label check. The line
        // goes on after its ")" (whatever followed it used to be dropped).
        ++LineScanState.Pos;
        const std::string target = CopyUntil([](char c) { return c == ')' || IsStatementEnd(c); });
        if (UpperAt(LineScanState.Pos) == ')') ++LineScanState.Pos;
        // "GOTO ()" named no target: a GOTO with no operand reached the assembler.
        if (TrimBlanks(target).empty()) return ReportError(1, "LABEL name missing from GOTO");
        // The code at the target is entered in bank 0, as every label is: the bank is selected
        // here as a plain GOTO selects it (the target's code wrote the bank left selected).
        ResetRamBank();
        EmitGoto(target);
        return;
    }
    ReadWord();
    const std::string label = LineScanState.WordBuffer;
    if (label.empty()) {
        ReportError(1, "LABEL name missing from GOTO");
        return;
    }
    FindLabel(1, label);
    ResetRamBank();
    EmitJumpToLabel(label);
}

void CompileCall(int kind) {
    int plain = kind;
    NoteSubroutineCall();
    EmitSourceLineMarker();
    if (NextNonBlank() == '(') {
        plain = 0;
        ++LineScanState.Pos;
    }
    // A name ends at '[' as at a blank: a label has no elements, and `CALL SUBR[1]` went to the
    // assembler as one operand (or, with the brackets read as an index, to address 0). What is
    // left is reported at the line.
    std::string name =
        CopyUntil([](char c) { return c == ')' || c == '[' || IsBlank(c) || IsStatementEnd(c); });
    const char ended = UpperAt(LineScanState.Pos);
    if (plain == 0) {
        if (ended != ')') {
            ReportErrorCode(19);
            return;
        }
        ++LineScanState.Pos;
    }
    if (name.empty()) {
        ReportError(1, "LABEL name missing from CALL");
        return;
    }
    // Brackets after the name are refused as the characters they are, before the name is judged.
    if (UpperAt(LineScanState.Pos) == '[') {
        CheckStatementEnd();
        return;
    }
    if (!CallTargetAccepted(name)) return;
    // The label CALL reaches starts a subroutine of its own (see NoteGosubTarget).
    if (plain == 1) NoteGosubTarget(name);
    if (plain == 1) {
        ClassifyOperand(0, name);
        if (CurrentSymbol.Type == TypeCode::IntConstant) name = CurrentSymbol.Value;
        EmitSubroutineCall(name);
    } else {
        // CALL (name) and SCALL (name) enter their target in bank 0, as CALL name does.
        ResetRamBank();
        EmitCall(name);
    }
    CheckStatementEnd();
}

void CompileFarTransfer(bool call) {
    if (call) NoteSubroutineCall();
    EmitSourceLineMarkerNoDebug();
    SkipBlanks();
    ReadWord();
    const std::string name = LineScanState.WordBuffer;
    if (name.empty()) return ReportError(17, "LABEL");
    if (!call) {
        // A jump leaves with the bank a label is entered with, as GOTO does.
        if (!FindLabel(1, name) || CheckStatementEnd()) return;
        return EmitJumpToLabel(name);
    }
    if (!CallTargetAccepted(name, "LJUMP") || CheckStatementEnd()) return;
    NoteGosubTarget(name);
    ClassifyOperand(0, name);
    // The routine is entered in bank 0, as a CALL enters it.
    EmitSubroutineCall(CurrentSymbol.Type == TypeCode::IntConstant ? CurrentSymbol.Value : name);
}

void CompileGosub() {
    NoteSubroutineCall();
    WValueUnknown = 1;
    EmitSourceLineMarker();
    ReadWord();
    const std::string label = LineScanState.WordBuffer;
    if (label.empty()) {
        ReportError(1, "Label Name missing or incorrect with GOSUB command");
        return;
    }
    FindLabel(1, label);
    NoteGosubTarget(label);

    std::string returnLabel;
    if (FindVariable(0, "DEBUG_STACK")) returnLabel = RecordDebugReturn();

    // The optional bracketed argument list: its values go onto the software stack, where the
    // subroutine pops them.
    bool hasList = false;
    if (NextNonBlank() == ',') {
        ++LineScanState.Pos;
        // A comma with no list after it promises one.
        if (CommaEndsStatement()) return;
        // The list follows the label with no comma between ("GOSUB GIVE , [], R" was taken as
        // the list and its result).
        if (NextNonBlank() == '[') {
            ReportErrorCode(78);
            return;
        }
    }
    if (UpperAt(LineScanState.Pos) == '[') {
        ++LineScanState.Pos;
        hasList = true;
        if (NextNonBlank() == ']') {
            ++LineScanState.Pos;
        } else if (CompilePush(1) != ']') {
            ReportErrorCode(5);
            return;
        }
    }

    EmitSubroutineCall(label);
    if (!returnLabel.empty()) EmitInnerLabel(returnLabel);

    // The result the subroutine left on the software stack: only after a bracketed list.
    const bool takesResult = hasList && NextNonBlank() == ',';
    if (takesResult) {
        ++LineScanState.Pos;
        if (!SoftwareStackAvailable() || !PopIntoOperand(true, label)) return;
    }
    CheckStatementEnd();
    if (!takesResult) WarnOfUntakenResult(label);
}

// The rest of the line is the remark, unless a ':' follows the word at once ("REM : GOTO X").
void CompileRem() {
    if (SkipBlanks() != ':') LineScanState.Pos = LineScanState.Length;
}

}  // namespace compiler
