// TOSHIBA_COMMAND and TOSHIBA_UDG: the T6963 controller (LCD_TYPE 2) addressed directly.
//
// TOSHIBA_COMMAND command [, [BYTE | WORD] parameter] sends the parameter's bytes and then the
// command, as the controller takes them: the command goes into GEN, a one-byte parameter into W
// ("send_single_tosh_param@Type_Wreg"), a two-byte one into PP5:PP5H ("send_toshiba@params").
// Without a cast a constant above 255 and an expression take two bytes, a variable its low byte.
//
// TOSHIBA_UDG character, [items] points the controller at the character's eight bytes in its
// character-generator RAM ("calc@toshudg") and sends every byte of the list there.
#include <string>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Buses.h"
#include "compiler/statements/Cstr_estr_items.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

constexpr int kParams = 426, kSingleParam = 428, kCommand = 430, kCalcUdg = 509, kCodeUdg = 589, kEepromUdg = 591;
constexpr const char* kSendByte = "send_single_tosh_param@Type_Wreg";

LineScanStateRecord& S() { return LineScanState; }
void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

bool OnToshiba() {
    if (LibrarySettings.LcdType != 2) {
        ReportError(1, "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only");
        return false;
    }
    EmitSourceLineMarker();
    return true;
}

bool IsOneOf(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

// A keyword (a built-in function's word), looked up without disturbing the statement's own.
bool IsKeyword(const std::string& word) {
    const int32_t token = KeywordToken, keywordClass = KeywordClass;
    const bool keyword = !word.empty() && LookupKeyword(word) >= 0;
    KeywordToken = token;
    KeywordClass = keywordClass;
    return keyword;
}

enum class Cast { None, Byte, Word };

// BYTE, then optionally WORD; anything wider is refused. False after the error.
bool ReadCast(Cast& cast) {
    cast = Cast::None;
    PeekWord();
    if (S().WordBuffer == "BYTE") {
        ReadWord();
        cast = Cast::Byte;
        PeekWord();
    }
    if (S().WordBuffer == "WORD") {
        ReadWord();
        cast = Cast::Word;
        PeekWord();
    }
    if (IsOneOf(S().WordBuffer, {"DWORD", "FLOAT", "STRING", "BIT", "WORD"})) {
        ReportError(1, "Invalid cast at this position. BYTE or WORD only");
        return false;
    }
    return true;
}

// Whether the parameter goes as two bytes; false in `ok` after an error.
bool ParameterIsWord(Cast cast, bool& ok) {
    ok = true;
    const int32_t start = S().Pos;
    const int32_t operands = CountOperands();
    S().Pos = start;
    if (DiagnosticState.LineHasError) {
        ok = false;
        return false;
    }
    if (operands == 0) {
        ReportErrorCode(15);
        ok = false;
        return false;
    }
    if (operands > 1) return cast != Cast::Byte;
    ReadDottedWord();
    const std::string text = S().WordBuffer;
    S().Pos = start;
    if (text.empty()) {
        ReportErrorCode(15);
        ok = false;
        return false;
    }
    // A constant written with a sign is a 16-bit value.
    if (text[0] == '-' || text[0] == '~') return cast != Cast::Byte;
    ClassifyOperand(1, text);
    S().Pos = start;
    if (DiagnosticState.LineHasError) {
        ok = false;
        return false;
    }
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant:
            if (cast == Cast::None) return ParseNumber(CurrentSymbol.Value) > 255;
            return cast == Cast::Word;
        case TypeCode::Byte:
        case TypeCode::ByteArray:
        case TypeCode::Bit:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
        case TypeCode::WordArray:
            return cast == Cast::Word;
        default: break;
    }
    ReportError(1, "Unsupported variable type as the parameter");
    ok = false;
    return false;
}

// ---------------------------------------------------------------------------------------------
// TOSHIBA_UDG items
// ---------------------------------------------------------------------------------------------

struct UdgReminders {
    bool code = false, eeprom = false;
};

void SendW() { EmitLibraryCall(kSendByte); }

// Bytes by their loads, a Movlw left out when the byte is the one W already holds.
void SendConstantBytes(uint32_t value, int count) {
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const int byte = static_cast<int>((value >> (8 * i)) & 255);
        if (byte != previous) StoreConstantToWreg(Dec(byte));
        previous = byte;
        SendW();
    }
}

void SendVariableBytes(const std::string& name, int count) {
    static const char* const suffix[] = {"", "H", "HH", "HHH"};
    for (int i = 0; i < count; ++i) {
        MoveByteToWreg(name + suffix[i]);
        SendW();
    }
}

// A code-memory address of eight pattern bytes: "c@studg" reads them through the table pointer.
void SendCodeLabel(const std::string& label, UdgReminders& r) {
    if (!r.code) ReportReminder(1, "Remember only 8 bytes can be transfered from CDATA to CGRAM in a single operation");
    r.code = true;
    UseSystemVariable("CSTR#CT");
    Require(kCodeUdg);
    EmitMovlw("high (" + label + ")");
    EmitMovwf("TBLPTRH");
    EmitClrf("TBLPTRU");  // a 24-bit read earlier in the program may have left it set
    EmitMovlw("low (" + label + ")");
    EmitLibraryCall("c@studg");
}

bool SendQuoted(UdgReminders& r) {
    const int32_t start = S().Pos;
    ReadWord();
    const std::string written =
        ReadQuotedTextAt(start).text;
    if (written.size() > 5) {
        const std::string label = NextStringLabel();
        EmitStringConstant(written, static_cast<int32_t>(written.size()));
        SendCodeLabel(label, r);
        return true;
    }
    int previous = -1;
    for (unsigned char c : written) {
        if (c != previous) StoreConstantToWreg(Dec(c));
        previous = c;
        SendW();
    }
    return true;
}

bool SendEstr(UdgReminders& r) {
    if (!r.eeprom) ReportReminder(1, "Remember only 8 bytes can be transfered from EDATA to CGRAM in a single operation");
    r.eeprom = true;
    ReadWord();
    UseSystemVariable("CSTR#CT");
    Require(kEepromUdg);
    if (!LoadEepromAddressToWreg()) return false;
    EmitLibraryCall("e@strudg");
    return true;
}

bool SendOperand(UdgReminders& r) {
    const int32_t start = S().Pos;
    const int32_t operands = CountOperands();
    S().Pos = start;
    if (DiagnosticState.LineHasError) return false;
    if (operands == 0) {
        ReportErrorCode(15);
        return false;
    }
    if (operands > 1) {
        CompileExpressionInto(TypeCode::Wreg, "", 0);
        if (DiagnosticState.LineHasError) return false;
        SendW();
        return true;
    }
    if (SkipBlanks() == '"') {
        ReadWord();
        ClassifyOperand(0, S().WordBuffer);
        const bool quoted = CurrentSymbol.Type == TypeCode::QuotedString;
        S().Pos = start;
        if (quoted) return SendQuoted(r);
    }
    ReadDottedWord();
    const std::string text = S().WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return false;
    }
    if (text[0] == '-' || text[0] == '~') {
        // A signed constant: the value as the command argument forms it, one byte.
        S().Pos = start;
        return LoadCommandArgument(TypeCode::Wreg, "", 0) && (SendW(), true);
    }
    ClassifyOperand(1, text);
    if (DiagnosticState.LineHasError) return false;
    const SymbolRecord operand = CurrentSymbol;
    const std::string name = operand.Value;
    switch (operand.Type) {
        case TypeCode::IntConstant: {
            const uint32_t value = ParseNumber(name);
            SendConstantBytes(value, value <= 255 ? 1 : value <= 65535 ? 2 : 4);
            return true;
        }
        case TypeCode::FloatConstant: {
            EncodeFloatConstant(name);
            int previous = -1;
            for (int i = 0; i < 4; ++i) {
                const int byte = FloatConstantBytes[i] & 255;
                if (byte != previous) StoreConstantToWreg(Dec(byte));
                previous = byte;
                SendW();
            }
            return true;
        }
        case TypeCode::Byte: SendVariableBytes(name, 1); return true;
        case TypeCode::Bit:
            MoveBitToWreg(name, static_cast<uint8_t>(operand.Size));
            SendW();
            return true;
        case TypeCode::Word: SendVariableBytes(name, 2); return true;
        case TypeCode::Dword:
        case TypeCode::Float: SendVariableBytes(name, 4); return true;
        case TypeCode::ByteArray:
            if (SkipBlanks() != '[') break;
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            SendW();
            return true;
        case TypeCode::WordArray:
            if (SkipBlanks() != '[') break;
            UseSystemVariables({"PP0", "PP0H"});
            LoadWordArrayElement(TypeCode::Word, "PP0", 0);
            SendVariableBytes("PP0", 2);
            return true;
        case TypeCode::String: EmitStringVariableOutput(name, operand.Size, kSendByte); return true;
        case TypeCode::Label: SendCodeLabel(name, r); return true;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: break;
    }
    ReportError(21, text);
    return false;
}

bool SendUdgItem(UdgReminders& r) {
    const char first = SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;
    if (!word.empty() && FindMacro(0, word)) {
        ReportError(34, word);
        return false;
    }
    if (word == "STR") {
        std::string array;
        int count = 0;
        if (!ReadStrArray(array, count)) return false;
        return EmitByteArrayOutput(false, array, kSendByte, "WREG", TypeCode::Wreg, count);
    }
    if (IsOneOf(letters, {"SDEC", "SBIN", "SHEX", "IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC", "HEX", "BIN",
                          "DEC", "REP", "RIGHT$", "LEFT$", "MID$"})) {
        ReportError(62, letters);
        return false;
    }
    if (first == '#' || first == '@') {
        ReportError(62, "ASCII");
        return false;
    }
    if (word == "CSTR") ReadWord();
    if (word == "ESTR") return SendEstr(r);
    return SendOperand(r);
}

}  // namespace

void CompileToshibaCommand() {
    if (!OnToshiba()) return;
    // The display is set up first, as by PRINT, CLS or CURSOR: before it, the lines are not
    // outputs and the command would reach nothing. The set-up keeps its done flag in BPF and uses
    // GEN2 and PP3H, and its pointing at the text area PP5 and PP5H; nothing of the statement is
    // loaded yet.
    UseSystemVariables({"PP4H", "PP3H", "GEN", "GEN2", "BPF", "PP5", "PP5H"});
    Require(kCommand);
    EmitLibraryCall("init@tosh@lcd");
    if (!LoadCommandArgument(TypeCode::Byte, "GEN", 0)) return;
    if (SkipBlanks() != ',') {
        Require(kCommand);
        EmitLibraryCall("send_tosh@command");
        CheckStatementEnd();
        return;
    }
    ++S().Pos;
    Cast cast = Cast::None;
    if (!ReadCast(cast)) return;
    PeekWord();
    const std::string word = S().WordBuffer;
    if (!word.empty() && FindMacro(0, word)) {
        ReportError(34, word);
        return;
    }
    if (!word.empty() && IsKeyword(word)) {
        ReportErrorCode(68);
        return;
    }
    UseSystemVariable("PP5H");
    bool ok = true;
    const bool twoBytes = ParameterIsWord(cast, ok);
    if (!ok) return;
    if (twoBytes) {
        UseSystemVariable("PP5");
        if (!LoadCommandArgument(TypeCode::Word, "PP5", 0)) return;
        Require(kParams);
        EmitLibraryCall("send_toshiba@params");
    } else {
        if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return;
        Require(kSingleParam);
        EmitLibraryCall(kSendByte);
    }
    CheckStatementEnd();
}

void CompileToshibaUdg() {
    if (!OnToshiba()) return;
    // calc@toshudg sets the display up first when nothing else has: the set-up keeps its done
    // flag in BPF and the caller's GEN in GEN2.
    UseSystemVariables({"PP5", "PP5H", "PP4", "PP4H", "PP3H", "GEN", "GEN2", "BPF", "PP7"});
    Require(kCalcUdg);
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return;
    EmitLibraryCall("calc@toshudg");
    if (SkipBlanks() != ',') {
        ReportErrorCode(3);
        return;
    }
    ++S().Pos;
    if (SkipBlanks() != '[') {
        ReportErrorCode(4);
        return;
    }
    ++S().Pos;
    Require(kSingleParam);
    UdgReminders reminders;
    if (CompileBracketItems([&reminders] { return SendUdgItem(reminders); })) CheckStatementEnd();
}

}  // namespace compiler
