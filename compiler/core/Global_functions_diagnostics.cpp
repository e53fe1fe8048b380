// Numbered errors, warnings and reminders, turned into the lines of the message format and
// appended to MessageList. Pass 3 reports errors and warnings, pass 4 reminders and emission
// messages; one error line per source line and no more once the count passes the limit.
#include <set>
#include <utility>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/core/Keyword_list.h"

#include <map>

namespace compiler {

namespace {

// Message texts: `before` + detail + `after`, or the fixed text alone when withDetail is false.
struct MessageText {
    // Holds the complete message when withDetail is false; after is then not used.
    const char* before;
    const char* after;
    bool withDetail;
};

// Keyed by the low byte of the message code. The table is built on the first call, so it can be
// used whatever the order in which global objects are set up. Code 2 has no entry because
// ErrorMessageText composes it.
const std::map<int, MessageText>& ErrorTexts() {
    static const std::map<int, MessageText> table = {
        {1, {"", "", true}},
        {3, {"Comma missing, or command terminated incorrectly", "", false}},
        {4, {"Square opening bracket '[' missing", "", false}},
        {5, {"Square closing bracket ']' missing", "", false}},
        {6, {"Wavy opening bracket '{' missing", "", false}},
        {7, {"Wavy closing bracket '}' missing", "", false}},
        {9, {"This type of expression not supported in ", "", true}},
        {10, {"Array variables not supported in ", "", true}},
        {11, {"", " not supported with 12-bit core devices", true}},
        {12, {"Expressions not supported at this position", "", false}},
        {13, {"Arrays or Strings not allowed as a Pin declaration", "", false}},
        {14, {"'", "' is a Protected Keyword used by the compiler, preprocessor, or assembler, and cannot be used at this position", true}},
        {15, {"Variable or Value is Missing", "", false}},
        {17, {"", " Missing", true}},
        {18, {"Leading parenthasis '(' missing", "", false}},
        {19, {"Closing parenthasis ')' missing", "", false}},
        {20, {"", " Pin variable/value required", true}},
        {21, {"", " is an unsupported variable type/value at this position", true}},
        {22, {"Array name is Missing", "", false}},
        {26, {"Must be a Byte Array or a String variable for Str command", "", false}},
        {27, {"Must be a constant value for STR length", "", false}},
        {32, {"'", "' Character String End Quote Missing", true}},
        {33, {"BYTE array too small for possible conversion. At least ", " elements required", true}},
        {34, {"Cannot use macro call ", " at this position", true}},
        {42, {"Inapropriate operation for a String type variable", "", false}},
        {43, {"Cannot force a Bit length for a value", "", false}},
        {45, {"Cannot force a Float value to a labels's address", "", false}},
        {46, {"Must be a Constant declaration for the amount of Repeats", "", false}},
        {47, {"A Quoted character string is not supported at this position", "", false}},
        {48, {"Unsupported Digit operation", "", false}},
        {49, {"Unsupported Divide operation", "", false}},
        {50, {"Unsupported Maximum operation", "", false}},
        {51, {"Unsupported Minimum operation", "", false}},
        {52, {"Unsupported Modulus operation", "", false}},
        {53, {"Unsupported Multiply High operation", "", false}},
        {54, {"Unsupported Multiply Middle operation", "", false}},
        {55, {"Unsupported Shift Left operation", "", false}},
        {56, {"Unsupported Shift Right operation", "", false}},
        {57, {"Unsupported Reverse operation", "", false}},
        {58, {"Curly end brace missing from macro call", "", false}},
        {59, {"", " Macro must be wrapped in curly braces at this position", true}},
        {60, {"Arrays or Strings are not supported with the Wait modifier", "", false}},
        {61, {"Floating point not supported with ", "", true}},
        {62, {"", " modifier is not supported with this command", true}},
        {63, {"Arithmetic overflow in expression", "", false}},
        {64, {"Division by Zero error", "", false}},
        {65, {"Invalid Port for this device", "", false}},
        {66, {"Invalid String comparison", "", false}},
        {67, {"Shared Variable '", "' Declared earlier as a different type", true}},
        {68, {"Inline Commands not supported at this position", "", false}},
        {70, {"Quotes missing in ", " Declare", true}},
        {71, {"Invalid Cast for this type of variable", "", false}},
        {72, {"Bit number out of range for this type of variable", "", false}},
        {73, {"Unsupported extension for this type of variable", "", false}},
        {74, {"Cannot complement a FLOAT type value or variable", "", false}},
        {75, {"Invalid ", " modifier", true}},
        {76, {"", " mnemonic only operates on Byte variables", true}},
        {77, {"Sign comparison on an unsigned int variable", "", false}},
        {78, {"Extra Comma found", "", false}},
        {79, {"Command terminated incorrectly", "", false}},
        {80, {"Array variables not supported within Array variables", "", false}},
        {81, {"Cannot have more than 3 part expressions as an array's index", "", false}},
        {83, {"Misplaced ", " command", true}},
        {84, {"Must be a Constant value for the amount of shifts", "", false}},
        {86, {"Cannot display a ", " floating point value", true}},
        {87, {"Label names not supported at this position", "", false}},
        {89, {"Cannot display more than 8 remainder digits", "", false}},
        {91, {"No ", " on this Tarvel18 hardware", true}},
        {92, {"Tarvel18 hardware not compatible with ", "", true}},
    };
    return table;
}

// Numbered separately from the errors and reminders: code 35, for instance, has one text here and
// another among the reminders, so a code means nothing without its kind.
const std::map<int, MessageText>& WarningTexts() {
    static const std::map<int, MessageText> table = {
        {1, {"", "", true}},
        {30, {"", " is a two part mnemonic", true}},
        {35, {"The inline command at this position will always return its result as a ", "", true}},
        {44, {"Cannot force a character string into set data lengths. Directive will be ignored", "", false}},
        {69, {"This Declare will overide previous Declares of the same type", "", false}},
        {85, {"There may not be enough Pins for an LCD on this Device", "", false}},
        {88, {"Maximum amount of shift bits is 16, you may need to split the variable", "", false}},
        {93, {"Value will be stored as ", " in order to fit a FLOAT variable (largest 3.40282347E+38, smallest normal 1.17549435E-38)", true}},
    };
    return table;
}

// Read by ReportReminder in pass 4, and by ForEachNumberedMessage when the whole set is listed.
const std::map<int, MessageText>& ReminderTexts() {
    static const std::map<int, MessageText> table = {
        {1, {"", "", true}},
        {30, {"", " is a two part mnemonic", true}},
        {31, {"", " is a multi instruction macro", true}},
        {35, {"This comparison will always be carried out as a ", " variable", true}},
        {36, {"Make sure Byte array or String ", " is large enough to accomodate the Decimal conversion", true}},
        {37, {"Make sure Byte array or String ", " is large enough to accomodate the Binary conversion", true}},
        {38, {"Make sure Byte array or String ", " is large enough to accomodate the Hexadecimal conversion", true}},
        {41, {"Sign comparison on an unsigned int variable. Two's compliment values will be operated on", "", false}},
        {90, {"Ensure that the assignment String is large enough to accomodate all the characters", "", false}},
    };
    return table;
}

// The table is searched by the low byte, so 0x121 finds the same text as 33. Code 33 with detail
// "12" gives "BYTE array too small for possible conversion. At least 12 elements required". An
// unknown code gives an empty text, and a fixed text ignores the detail.
std::string Compose(const std::map<int, MessageText>& table, int code, const std::string& detail) {
    auto it = table.find(code & 0xFF);
    if (it == table.end()) return "";
    const MessageText& t = it->second;
    if (!t.withDetail) return t.before;
    return std::string(t.before) + detail + t.after;
}

// Moves the scan position to the end of the line, so that the rest of a faulty statement counts as
// consumed.
void EndScan() { LineScanState.Pos = LineScanState.Length; }

// Returns a reference, so assignments through it change the shared DiagnosticState.
DiagnosticStateRecord& D() { return DiagnosticState; }

}  // namespace

// Calls f with the kind ('E', 'W' or 'R'), the code, the text before and after the detail, and
// whether a detail is used. Errors come first, then warnings, then reminders, each in ascending
// code order. Kind and code together are not a unique key, because error 2 is passed twice.
void ForEachNumberedMessage(const std::function<void(char, int, const std::string&, const std::string&, bool)>& f) {
    const auto each = [&](char kind, const std::map<int, MessageText>& table) {
        for (const auto& [code, t] : table) {
            f(kind, code, t.before, t.after, t.withDetail);
            // Error 2 is composed by ErrorMessageText rather than read from the table.
            if (kind == 'E' && code == 1) {
                // Both forms of error 2 are given: the fixed text used for an empty detail and the
                // suffix used after a detail. They hang on entry 1 of the error table, so removing
                // that entry would drop them from the list too.
                f(kind, 2, "General Syntax Error", "", false);
                f(kind, 2, "", " Syntax Error", true);
            }
        }
    };
    each('E', ErrorTexts());
    each('W', WarningTexts());
    each('R', ReminderTexts());
}

std::string ErrorMessageText(int code, const std::string& detail) {
    // Code 2 reads "General Syntax Error" alone, or the detail followed by " Syntax Error".
    if ((code & 0xFF) == 2) return detail.empty() ? "General Syntax Error" : detail + " Syntax Error";
    return Compose(ErrorTexts(), code, detail);
}

std::string WarningMessageText(int code, const std::string& detail) {
    return Compose(WarningTexts(), code, detail);
}

std::string ReminderMessageText(int code, const std::string& detail) {
    return Compose(ReminderTexts(), code, detail);
}

// The kind has to end with "[", since the closing bracket is added here. CurrentLineNumber counts
// from 0 and the message from 1: 11 with "Error at Line [" starts the line "Error at Line [12]".
// It is widened before the addition, so the sum cannot overflow.
std::string PositionedLine(const char* kind, const std::string& message) {
    return std::string(kind) + Dec(static_cast<int64_t>(CurrentLineNumber) + 1) + "]\tIn file [" +
           CurrentFileName + "]\t*** " + message + "! ***";
}

// Set on a faulty statement in whichever pass it is met, unlike LineHasError, which ReportError
// and EndStatementQuietly set in pass 3 alone.
uint8_t LineFaulted = 0;
// While non-zero, ReportError drops a pass 3 error without a message, provided at least one error
// has already been counted.
uint8_t QuietLine = 0;

namespace {
// Pairs of file name and line number counted from 1, the same number the message shows.
std::set<std::pair<std::string, int32_t>> gReportedErrorLines;
// Names are kept exactly as given, so a lookup has to use the same upper or lower case as the
// note.
std::set<std::string> gRefusedDeclarations;
}  // namespace

// Takes the line number already raised by one; a caller holding a number counted from 0 must add
// 1, as ReportError does.
void NoteReportedErrorLine(const std::string& file, int32_t linePlus1) { gReportedErrorLines.emplace(file, linePlus1); }
bool ErrorReportedAtLine(const std::string& file, int32_t linePlus1) {
    return gReportedErrorLines.count({file, linePlus1}) != 0;
}
// Clears the refused declarations together with the error lines, so no name stays silenced once
// the reported errors are forgotten.
void ForgetReportedErrorLines() {
    gReportedErrorLines.clear();
    gRefusedDeclarations.clear();
}

void NoteRefusedDeclaration(const std::string& name) { gRefusedDeclarations.insert(name); }
bool IsRefusedDeclaration(const std::string& name) { return gRefusedDeclarations.count(name) != 0; }

// True means the statement has been ended without a message, so the caller should report nothing
// more. In pass 3 with no error counted yet it returns false even for a refused name; staying
// quiet there could leave a faulty program without any error message.
bool QuietUseOfRefusedDeclaration(const std::string& name) {
    if (!IsRefusedDeclaration(name) || (CompilePass == 3 && D().ErrorCount == 0)) return false;
    EndStatementQuietly();
    return true;
}

// Reports the protected keyword error unless the word is a refused declaration whose use can pass
// quietly.
void ReportProtectedUse(const std::string& word) {
    if (!QuietUseOfRefusedDeclaration(word)) ReportError(14, word);
}

// Marks the line as faulty without adding to ErrorCount or MessageList. In pass 3 LineHasError is
// set as well, which silences later errors and warnings on the same line.
void EndStatementQuietly() {
    EndScan();
    LineFaulted = 1;
    if (CompilePass == 3) D().LineHasError = 1;
    EndScan();
}

// Ends the scan and sets LineFaulted in every pass, but adds a message in pass 3 alone and at most
// once while LineHasError stays set. Callers in other passes therefore get the same control flow
// with no output.
void ReportError(int code, const std::string& detail) {
    EndScan();
    LineFaulted = 1;
    // A quiet line is marked as handled without being counted. The test on ErrorCount makes sure
    // that the first error of a compile is still shown.
    if (CompilePass == 3 && D().LineHasError == 0 && QuietLine && D().ErrorCount > 0) {
        D().LineHasError = 1;
    } else if (CompilePass == 3 && D().LineHasError == 0 && D().ErrorCount <= kErrorLineLimit) {
        // Setting this first is what limits a line to one message. The count is compared with <=
        // before it is raised, so with a limit of 10 this path still reports when 10 errors are
        // counted and stops at 11.
        D().LineHasError = 1;
        ++D().ErrorCount;
        NoteReportedErrorLine(CurrentFileName, CurrentLineNumber + 1);
        // A low byte of 0 marks free text, written without file or line. Otherwise the text comes
        // from the table, and for code 21 the detail first goes through AsWrittenInSource.
        if ((code & 0xFF) == 0)
            MessageList.Add("\t*** " + detail + " ***");
        else
            MessageList.Add(PositionedLine("Error at Line [",
                                           ErrorMessageText(code, (code & 0xFF) == 21 ? AsWrittenInSource(detail) : detail)));
    }
    EndScan();
}

// For messages without a detail; code 2 then reads "General Syntax Error".
void ReportErrorCode(int code) { ReportError(code, ""); }

// Reports at a given position instead of the current one, with line counted from 0. It tests
// neither the pass nor the error limit nor LineHasError, so each call adds a message. The count
// still rises, which brings ReportError and ReportEmissionError nearer to their limit.
void ReportErrorAtLine(const std::string& file, int32_t line, const std::string& message) {
    ++D().ErrorCount;
    // Without a file there is no position to show, and none is noted for ErrorReportedAtLine.
    if (file.empty()) {
        MessageList.Add("\t*** " + message + " ***");
        return;
    }
    NoteReportedErrorLine(file, line + 1);
    MessageList.Add("Error at Line [" + Dec(static_cast<int64_t>(line) + 1) + "]\tIn file [" + file + "]\t*** " +
                    message + "! ***");
}

// The pass 4 counterpart of ReportError. The message is complete as passed and the code is
// ignored. It shares LineHasError and the error limit, but does not set LineFaulted or note the
// line as reported.
void ReportEmissionError(int /*code*/, const std::string& message) {
    EndScan();
    if (CompilePass == 4 && D().LineHasError == 0 && D().ErrorCount <= kErrorLineLimit) {
        D().LineHasError = 1;
        ++D().ErrorCount;
        MessageList.Add(PositionedLine("Error at Line [", message));
    }
}

// WarningIssued tells whether warnings are switched on, not whether a message was added: it
// becomes 1 even when the line already has an error or the pass is not 3.
void ReportWarning(int code, const std::string& detail) {
    if (D().WarningsOn == 0) {
        D().WarningIssued = 0;
        return;
    }
    D().WarningIssued = 1;
    if (D().LineHasError == 1 || CompilePass != 3) return;
    if ((code & 0xFF) == 0)
        MessageList.Add("\tWarning!\t*** " + detail + " ***");
    else
        MessageList.Add(PositionedLine("Warning! Line [", WarningMessageText(code, detail)));
}

// Works like ReportWarning but in pass 4, and takes the finished message. The code merely chooses
// between the form with a position and the one without.
void ReportEmissionWarning(int code, const std::string& message) {
    if (D().WarningsOn == 0) {
        D().WarningIssued = 0;
        return;
    }
    D().WarningIssued = 1;
    if (D().LineHasError == 1 || CompilePass != 4) return;
    if ((code & 0xFF) == 0)
        MessageList.Add("Warning!\t*** " + message + " ***");
    else
        MessageList.Add(PositionedLine("Warning! Line [", message));
}

// Leaves WarningIssued alone, and has its own switch, so reminders can be turned off while
// warnings stay on.
void ReportReminder(int code, const std::string& detail) {
    if (D().RemindersOn == 0) return;
    if (D().LineHasError == 1 || CompilePass != 4) return;
    if ((code & 0xFF) == 0)
        MessageList.Add("\tReminder!\t*** " + detail + " ***");
    else
        MessageList.Add(PositionedLine("Reminder! Line [", ReminderMessageText(code, detail)));
}

// Here bank is the upper of the two banks the variable touches, so 2 is reported as boundary
// "1-2". The line and file come from the symbol, because the current position in pass 4 is that of
// the code being emitted.
void ReportBankCrossingWarning(const SymbolEntry& e, uint8_t bank) {
    if (D().WarningsOn == 0) {
        D().WarningIssued = 0;
        return;
    }
    D().WarningIssued = 1;
    if (D().LineHasError == 1 || CompilePass != 4) return;
    if (bank == 0) {
        // A variable at the very end of the access RAM crosses into bank 0: not worth a warning.
        D().WarningIssued = 0;
        return;
    }
    // Types other than WORD, DWORD and FLOAT are shown as BYTE.
    const char* type = e.Type == TypeCode::Word    ? "WORD"
                       : e.Type == TypeCode::Dword ? "DWORD"
                       : e.Type == TypeCode::Float ? "FLOAT"
                                                   : "BYTE";
    // The name as written in the source is preferred; a symbol without one is shown by its Value.
    const std::string text = std::string(type) + " Variable '" + (e.Written.empty() ? e.Value : e.Written) +
                             "' Crossing Bank boundary " + Dec(bank - 1) + "-" + Dec(bank);
    // A symbol with no written name gets the form without a position, so its Line and File are not
    // used.
    if (e.Written.empty()) {
        MessageList.Add("Warning!\t*** " + text + " ***");
        return;
    }
    // Built here rather than with PositionedLine, which would insert the current line and file
    // instead of the symbol's own.
    MessageList.Add("Warning! Line [" + Dec(static_cast<int64_t>(e.Line) + 1) + "]\tIn file [" + e.File +
                    "]\t*** " + text + "! ***");
}

}  // namespace compiler
