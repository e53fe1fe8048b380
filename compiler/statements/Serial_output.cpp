// RSOUT (DEBUG), HRSOUT and HSEROUT: a list of items sent through the bit-banged line ("Rsout")
// or the hardware serial port ("HRsout"). Raw values, quoted strings and string variables call
// the byte routine directly; the formatting items (numbers, STR, REP, CSTR, ESTR, AT, CLS) go
// through "ch@snd", which sends to the device BPFH names (64 the bit-banged line, 4 the port).
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include <algorithm>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Cstr_estr_items.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Serial_items.h"
#include "compiler/statements/Statements.h"
#include "compiler/statements/Usart_baud.h"

namespace compiler {

bool EmitLcdCursorConstant(const std::string& routine);
int ReadLcdCursorConstant();

namespace {

LineScanStateRecord& S() { return LineScanState; }
void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

// SEROUT's list: its time-out label (a jump follows every byte sent and every formatting item
// when there is one), its own quoted-string and function forms, and whether it has a flow pin.
struct SeroutList {
    bool Active = false;
    bool Flow = false;
    std::string TimeoutLabel;
};
SeroutList gSerout;

bool TimeoutWanted() { return !gSerout.TimeoutLabel.empty(); }
void TimeoutJump() {
    if (TimeoutWanted()) EmitJumpOnBit(0, "STATUS", 0, gSerout.TimeoutLabel);
}
// SEROUT's routines point FSR0 at the pin's port, so a string cannot be walked with FSR0 around
// their calls: it goes to "sb@strout", which reloads its pointer for every character and stops at
// the zero byte or after the string's size.
void SendSeroutString(const std::string& name, int size) {
    EmitByteArrayOutput(true, name, "", "WREG", TypeCode::Wreg, std::min(size, 255));
    TimeoutJump();
}
// One byte in W through the routine, and the time-out jump.
void Send(const std::string& routine) {
    EmitLibraryCall(routine);
    TimeoutJump();
}

bool IsOneOf(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

void SendConstantByte(uint32_t value, const std::string& routine) {
    StoreConstantToWreg(Dec(value & 255));
    Send(routine);
}

// An integer constant as one, two or four bytes, lowest first.
void SendConstant(uint32_t value, const std::string& routine) {
    const int bytes = value < 256 ? 1 : value < 65536 ? 2 : 4;
    for (int i = 0; i < bytes; ++i) SendConstantByte(value >> (8 * i), routine);
}

// A float constant's four bytes in the order they lie in RAM: the exponent first.
void SendFloatConstant(const std::string& text, const std::string& routine) {
    EncodeFloatConstant(text);
    for (int i = 3; i >= 0; --i) SendConstantByte(static_cast<uint32_t>(FloatConstantBytes[i]), routine);
}

void SendBytes(const std::string& name, int count, const std::string& routine) {
    static const char* suffix[] = {"", "H", "HH", "HHH"};
    for (int i = 0; i < count; ++i) {
        MoveByteToWreg(name + suffix[i]);
        Send(routine);
    }
}

void SendQuoted(const std::string& text, uint8_t destination, const std::string& routine) {
    if (gSerout.Active) {
        // SEROUT's routines change W: every character is loaded for its own call.
        for (unsigned char c : text) {
            EmitMovlw(Dec(c));
            Send(routine);
        }
        return;
    }
    if (text.size() >= 6) {
        const std::string label = NextStringLabel();
        EmitStringConstant(text, static_cast<int32_t>(text.size()));
        StoreLabelAddressWord(label, "TBLPTRL");
        if (destination == 64) {
            Require(221);
            EmitLibraryCall("rsout@mstr");
        } else {
            Require(222);
            EmitLibraryCall("hrsout@mstr");
        }
        return;
    }
    int previous = -1;
    for (unsigned char c : text) {
        // The routine returns with W unchanged: a repeated character needs no reload.
        if (c != previous && c != 0) EmitMovlw(Dec(c));
        previous = c;
        EmitLibraryCall(routine);
    }
}

// A value item: an expression sent by its type, or a single operand by its type. A lone function
// call is sent as an expression is, from the width its value needs (it was read as a variable
// named like the function: "Comma missing").
bool SendValue(const std::string& routine) {
    const int32_t start = S().Pos;
    if (CountOperands() > 1 || ExpressionScanFlags.UnfoldableFunction) {
        // SEROUT computes even a constant expression at run time and sends its word.
        if (ExpressionScanFlags.AllIntegerConstants && !gSerout.Active) {
            const uint32_t value = EvaluateConstantExpression();
            if (S().Pos > 0) --S().Pos;
            SendConstant(value, routine);
            return true;
        }
        if (ExpressionScanFlags.FloatConstantExpression) {
            const double value = EvaluateFloatConstantExpression();
            if (S().Pos > 0) --S().Pos;
            char text[40];
            std::snprintf(text, sizeof text, "%.9g", value);
            std::string t = text;
            if (t.find_first_of(".eE") == std::string::npos) t += ".0";
            SendFloatConstant(t, routine);
            return true;
        }
        S().Pos = start;
        if (ExpressionScanFlags.HasFloat) {
            UseSystemVariables({"PP_AARG", "PP_AARGH", "PP_AARGHH", "PP_AARGHHH"});
            if (!LoadCommandArgument(TypeCode::Float, "PP_AARG", 0)) return false;
            SendBytes("PP_AARG", 4, routine);
        } else if (NeedsDwordWidth(ExpressionScanFlags)) {
            UseSystemVariables({"PP7", "PP7H", "PP7HH", "PP7HHH"});
            if (!LoadCommandArgument(TypeCode::Dword, "PP7", 0)) return false;
            SendBytes("PP7", 4, routine);
        } else {
            UseSystemVariables({"PP7", "PP7H"});
            if (!LoadCommandArgument(TypeCode::Word, "PP7", 0)) return false;
            SendBytes("PP7", 2, routine);
        }
        return true;
    }
    S().Pos = start;
    if (const uint8_t signedType = SignedOperandType(); signedType != TypeCode::None) {
        // -B, ~W, -5 (and -(B)): the value with its sign, sent in the operand's own width. A
        // label's address is no value to send negated.
        if (signedType == TypeCode::Label) {
            std::string written;
            ReadClassifiedOperand(written);  // refuses the signed word at its line
            return false;
        }
        const int bytes = LoadSignedOperand("PP7");
        if (bytes == 0) return false;
        if (bytes == 1)
            Send(routine);
        else
            SendBytes("PP7", bytes, routine);
        return true;
    }
    std::string operand;
    if (!ReadClassifiedOperand(operand)) return false;
    if (DiagnosticState.LineHasError) return false;
    const std::string name = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::FloatConstant: SendFloatConstant(name, routine); return true;
        case TypeCode::IntConstant: SendConstant(ParseNumber(name), routine); return true;
        case TypeCode::ByteArray:
            S().Pos = start;
            if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
            Send(routine);
            return true;
        case TypeCode::WordArray: {
            S().Pos = start;
            const std::string temp = PushTempVariable(TypeCode::Word);
            const bool ok = LoadCommandArgument(TypeCode::Word, temp, 0);
            if (ok) SendBytes(temp, 2, routine);
            PopTempVariable();
            return ok;
        }
        case TypeCode::Byte: SendBytes(name, 1, routine); return true;
        case TypeCode::Word: SendBytes(name, 2, routine); return true;
        case TypeCode::Dword:
        case TypeCode::Float: SendBytes(name, 4, routine); return true;
        case TypeCode::Bit:
            MoveBitToWreg(name, static_cast<uint8_t>(CurrentSymbol.Size));
            Send(routine);
            return true;
        case TypeCode::String:
            if (gSerout.Active)
                SendSeroutString(name, CurrentSymbol.Size);
            else
                EmitStringVariableOutput(name, CurrentSymbol.Size, routine, LoopLabels::Inner, gSerout.TimeoutLabel);
            return true;
        case TypeCode::Wreg: Send(routine); return true;
        default:
            ReportErrorCode(2);
            return false;
    }
}

// SEROUT's AT: the display's cursor command, 254 and the position byte, sent as any two
// characters. The display's cursor routines work in GEN and PP5, which hold SEROUT's data pin
// and mode word for the whole statement: the position is worked out here, in two temporaries,
// as those routines do (line 1 starts at 128, line 2 at 192, with four lines 3 at 148 and 4 at
// 212; a column of 0 counts as 1).
bool SeroutAt(const std::string& routine) {
    const int code = ReadLcdCursorConstant();
    if (code == -2) return false;
    if (code >= 0) {
        SendConstantByte(254, routine);
        SendConstantByte(static_cast<uint32_t>(code), routine);
        return true;
    }
    const std::string line = PushTempVariable(TypeCode::Byte);
    const std::string position = PushTempVariable(TypeCode::Byte);
    const bool ok = LoadCommandArgument(TypeCode::Byte, line, 0) && ExpectComma() &&
                    LoadCommandArgument(TypeCode::Wreg, "", 0);
    if (ok) {
        EmitAddlw("255");  // the column less 1, with the carry set unless the column was 0
        EmitBtfss("STATUS", 0);
        EmitMovlw("0");
        EmitMovwf(position);
        if (LibrarySettings.LcdLines.Value <= 2) {
            // 64 * (line + 1), of which only the line's two low bits count
            EmitMovlw("64");
            EmitBtfsc(line, 0);
            EmitAddlw("64");
            EmitBtfsc(line, 1);
            EmitAddlw("128");
        } else {
            EmitDecf(line, true);
            EmitMovlw("128");
            EmitBtfsc(line, 0);
            EmitAddlw("64");
            EmitBtfsc(line, 1);
            EmitAddlw("20");
        }
        EmitAddwf(position, true);
        SendConstantByte(254, routine);
        MoveByteToWreg(position);
        Send(routine);
    }
    PopTempVariable();
    PopTempVariable();
    return ok;
}

bool CompileAt(const std::string& destinationText, const std::string& routine) {
    ReadWord();
    if (gSerout.Active) return SeroutAt(routine);
    UseSystemVariable("GEN");
    if (EmitLcdCursorConstant("curs@")) return true;
    if (!LoadCommandArgument(TypeCode::Byte, "GEN", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Wreg, "", 0))
        return false;
    (void)destinationText;
    Require(298);
    UseSystemVariables({"BPF", "BPFH", "PP5"});
    if (LibrarySettings.LcdLines.Value <= 2) UseSystemVariables({"PP1", "PP1H", "PP2", "PP2H", "PP6H"});
    EmitLibraryCall("Cursor");
    return true;
}

}  // namespace

void SetOutputChannel(uint8_t destination) { LoadChannelCode(destination); }

void CompileItemList(bool bracketed, const std::function<bool()>& item) {
    S().ItemCount = 0;
    for (;;) {
        if (!item()) return;
        const char c = SkipBlanks();
        if (bracketed) {
            if (c == ']' || c == '\0' || S().Pos >= S().Length) break;
            if (!SkipBracketListComma()) return;
            continue;
        }
        if (!SkipListComma()) return;
        if (c == '\0' || IsStatementEnd(c) || S().Pos >= S().Length) {
            // A comma that ends the list ("HRSOUT A,") promises an item that is not there.
            int32_t last = std::min(S().Pos, S().Length) - 1;
            while (last > 0 && IsBlank(UpperAt(last))) --last;
            if (last >= 0 && UpperAt(last) == ',') ReportErrorCode(78);
            return;
        }
    }
    if (!ExpectCloseSquare(SkipBlanks())) return;
    ++S().Pos;
    CheckStatementEnd();
}

bool CompileOutputItem(const std::string& destinationText, uint8_t destination, const std::string& routine) {
    if (SkipEmptyQuotedItem()) return true;
    const char first = SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;

    if (word == "CSTR") {
        SetOutputChannel(destination);
        return EmitCstrOutput(TimeoutWanted(), gSerout.TimeoutLabel, false, true);
    }
    if (word == "CLS") {
        SetOutputChannel(destination);
        ReadWord();
        Require(296);
        Send("Cls");
        return true;
    }
    if (word == "ESTR") {
        SetOutputChannel(destination);
        return EmitEstrOutput(TimeoutWanted(), gSerout.TimeoutLabel, false);
    }
    if (IsOneOf(word, {"INVERSE", "XOR", "OR", "FONT"})) {
        ReadWord();
        ReportErrorCode(2);
        return false;
    }
    if (word == "AT") {
        SetOutputChannel(destination);
        return CompileAt(destinationText, routine);
    }
    if (word == "STR") {
        SetOutputChannel(destination);
        if (!EmitStrArrayOutput(true, routine)) return false;
        TimeoutJump();
        return true;
    }
    if (IsOneOf(letters, {"SDEC", "SBIN", "SHEX"})) {
        SetOutputChannel(destination);
        if (letters == "SDEC") return EmitSignedDecNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
        if (letters == "SBIN") return EmitSignedBinNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
        return EmitSignedHexNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
    }
    if (IsOneOf(letters, {"IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC"})) {
        SetOutputChannel(destination);
        Require(921);
        const char kind = letters.back() == 'N' ? 'B' : letters.back() == 'X' ? 'H' : 'D';
        if (kind == 'D') UseSystemVariable("PP3");
        StoreConstantToWreg(kind == 'B' ? "37" : kind == 'H' ? "36" : "35");
        Send("ch@snd");
        ++S().Pos;  // the "I"
        const bool isSigned = letters[1] == 'S';
        if (kind == 'B')
            return isSigned ? EmitSignedBinNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText)
                            : EmitBinNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
        if (kind == 'H')
            return isSigned ? EmitSignedHexNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText)
                            : EmitHexNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
        return isSigned ? EmitSignedDecNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText)
                        : EmitDecNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
    }
    if (IsOneOf(letters, {"HEX", "BIN", "DEC"})) {
        SetOutputChannel(destination);
        if (letters == "HEX") return EmitHexNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
        if (letters == "BIN") return EmitBinNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
        UseSystemVariable("PP3");
        return EmitDecNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
    }
    if (word == "REP") {
        SetOutputChannel(destination);
        return EmitRepOutput(TimeoutWanted(), gSerout.TimeoutLabel);
    }
    if (IsOneOf(letters, {"RIGHT$", "LEFT$", "MID$"})) {
        if (gSerout.Flow) {
            ReportError(1, "Cannot use " + letters + " with Flow Control");
            return false;
        }
        if (!gSerout.Active) return EmitSubstringOutput(routine);
        std::string temp;
        int size = 0;
        if (!EmitSubstringTemp(temp, size)) return false;
        SetOutputChannel(destination);
        SendSeroutString(temp, size);
        return true;
    }
    if (first == '#' || first == '@') {
        SetOutputChannel(destination);
        UseSystemVariable("PP3");
        ++S().Pos;
        return EmitPrefixedDecNumberOutput(TimeoutWanted(), gSerout.TimeoutLabel, destinationText);
    }

    if (gSerout.Active && !word.empty() && LookupKeyword(word) >= 0) {
        // A built-in function's value goes out as a word, low byte first.
        const int32_t at = S().Pos;
        ReadWord();
        UseSystemVariables({"PP7", "PP7H"});
        if (CompileFunctionCall(word, TypeCode::Word, "PP7", 0)) {
            if (DiagnosticState.LineHasError) return false;
            SendBytes("PP7", 2, routine);
            return true;
        }
        S().Pos = at;
    }
    const int32_t start = S().Pos;
    if (first == '"') {
        ReadWord();
        ClassifyOperand(0, S().WordBuffer);
        if (CurrentSymbol.Type == TypeCode::QuotedString) {
            // The text as written (the scanner's copy is upper-cased).
            const std::string written =
                ReadQuotedTextAt(start).text;
            SendQuoted(written, destination, routine);
            return true;
        }
        S().Pos = start;
    }
    if (first == '{') {
        // A macro's value as one byte, in PP2; the channel is loaded after the macro's own code.
        std::string name;
        UseSystemVariables({"PP2", "PP2H"});
        if (!ReadBracedMacroName(name) || !ExpandBracedMacro(name, TypeCode::Byte, "PP2")) return false;
        SetOutputChannel(destination);
        SendBytes("PP2", 1, routine);
        return true;
    }
    ReadDottedWord();
    const std::string operand = S().WordBuffer;
    if (!operand.empty() && FindMacro(0, operand)) {
        ReportError(59, operand);
        return false;
    }
    if (!operand.empty()) {
        CurrentSymbol.Type = TypeCode::None;
        ClassifyOperand(0, operand);
        if (CurrentSymbol.Type == TypeCode::Label && !HasSignPrefix(operand)) {
            S().Pos = start;
            SetOutputChannel(destination);
            return EmitCstrOutput(TimeoutWanted(), gSerout.TimeoutLabel, false, false);
        }
    }
    S().Pos = start;
    return SendValue(routine);
}

void CompileRsout() {
    ChannelCodeLoaded = false;
    EmitSourceLineMarker();
    UseSystemVariables({"GPR", "BPF", "BPFH", "PP0", "PP0H", "PP1", "PP1H"});
    Require(600);
    CompileItemList(false, [] { return CompileOutputItem("64", 64, "Rsout"); });
}

void CompileHrsout() {
    ChannelCodeLoaded = false;
    EmitSourceLineMarker();
    UseSystemVariables({"BPF", "BPFH", "PP0", "PP0H", "PP3H", "PP4"});
    Require(658);
    CompileItemList(false, [] { return CompileOutputItem("4", 4, "HRsout"); });
}

void CompileHserout() {
    ChannelCodeLoaded = false;
    EmitSourceLineMarker();
    UseSystemVariables({"BPF", "BPFH", "PP0", "PP0H", "PP4"});
    Require(658);
    if (!ExpectOpenSquare()) return;
    CompileItemList(true, [] { return CompileOutputItem("4", 4, "HRsout"); });
}

// A pin of SERIN/SEROUT: one operand, not a label, array or string.
static bool ReadSerialPin(bool second) {
    int32_t start = 0;
    std::string word;
    if (!ReadSingleOperand(start, word)) return false;
    switch (CurrentSymbol.Type) {
        case TypeCode::Label:
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
        case TypeCode::String:
        case TypeCode::QuotedString: ReportErrorCode(13); return false;
        default: break;
    }
    S().Pos = start;
    return CompilePinOperand(second);
}

namespace {

// The value of the operand at the scan position when it is one integer constant followed by a
// comma; the scan position stays where it was and nothing is reported.
std::optional<uint32_t> PeekConstantOperand() {
    const int32_t start = S().Pos;
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    const char next = SkipBlanks();
    S().Pos = start;
    if (word.empty() || next != ',') return std::nullopt;
    ClassifyOperand(0, word);
    if (CurrentSymbol.Type != TypeCode::IntConstant) return std::nullopt;
    return ParseNumber(CurrentSymbol.Value);
}

}  // namespace

bool ReadSerialPinsAndMode(bool& flow, bool send) {
    if (!ReadSerialPin(false)) return false;
    flow = SkipBlanks() == '\\';
    if (flow) {
        ++S().Pos;
        if (!ReadSerialPin(true)) return false;
    }
    UseSystemVariables({"PP5", "PP5H"});
    if (!ExpectComma()) return false;
    const std::optional<uint32_t> mode = PeekConstantOperand();
    if (!LoadCommandArgument(TypeCode::Word, "PP5", 0) || !ExpectComma()) return false;
    // SEROUT's bit time is timed from the mode word at run time; a constant one can be checked now.
    if (mode && send) CheckSeroutMode(*mode);
    return true;
}

namespace {

// The words before SEROUT's "[": none, the pace, the time-out and its label, or all three. Each
// must be one operand followed by a comma. -1 after a reported error.
int CountSeroutOptions() {
    const int32_t start = S().Pos;
    int count = 0;
    while (count < 3 && SkipBlanks() != '[') {
        ReadDottedWord();
        if (S().WordBuffer.empty() || SkipBlanks() != ',') {
            S().Pos = start;
            ReportErrorCode(3);
            return -1;
        }
        ++S().Pos;
        ++count;
    }
    S().Pos = start;
    return count;
}

struct SeroutListGuard {
    ~SeroutListGuard() { gSerout = SeroutList{}; }
};

}  // namespace

void CompileSerout() {
    ChannelCodeLoaded = false;
    EmitSourceLineMarker();
    UseSystemVariables({"GPR", "BPFH", "GEN", "GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "PP0", "PP0H", "PP1",
                        "PP1H", "PP2", "PP3", "PP3H", "PP4", "PP5", "PP5H", "PP7", "PP7H"});
    Require(701);
    PeekWord();
    if (!S().WordBuffer.empty() && FindMacro(0, S().WordBuffer)) {
        ReportError(34, S().WordBuffer);
        return;
    }
    bool flow = false;
    if (!ReadSerialPinsAndMode(flow, true)) return;
    const SeroutListGuard guard;
    gSerout.Active = true;
    gSerout.Flow = flow;
    std::string routine = flow ? "sro@f" : "Serout";
    if (flow) Require(700);
    const int options = SkipBlanks() == '[' ? 0 : CountSeroutOptions();
    if (options < 0) return;
    if (options == 1 || options == 3) {
        if (!LoadCommandArgument(TypeCode::Word, "GEN3", 0) || !ExpectComma()) return;
    } else {
        EmitClrf("GEN3");
        EmitClrf("GEN3H");
    }
    if (options >= 2) {
        if (!flow) {
            ReportError(1, "TIMEOUT can only be used in conjunction with a FLOW control pin");
            return;
        }
        Require(697);
        routine = "sro@t";
        // The time-out lives in PP8:PP8H for the whole statement: the DWORD and FLOAT items load
        // their value into PP7 and their routines work in it.
        UseSystemVariables({"PP8", "PP8H"});
        if (!LoadCommandArgument(TypeCode::Word, "PP8", 0) || !ExpectComma()) return;
        ReadWord();
        const std::string label = S().WordBuffer;
        if (label.empty()) {
            ReportErrorCode(15);
            return;
        }
        if (!FindLabel(1, label) || !ExpectComma()) return;
        gSerout.TimeoutLabel = label;
    }
    if (!ExpectOpenSquare()) return;
    const uint8_t destination = routine == "sro@t" ? 8 : flow ? 16 : 32;
    const std::string destinationText = Dec(destination);
    SetOutputChannel(destination);
    CompileItemList(true, [&] { return CompileOutputItem(destinationText, destination, routine); });
}

void CompileHrsout2() { ReportError(91, "2nd USART"); }
void CompileHserout2() { ReportError(1, "Device does not contain a 2nd USART"); }

}  // namespace compiler
