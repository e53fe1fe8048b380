// RSOUT (DEBUG), HRSOUT and HSEROUT: a list of items sent through the bit-banged line ("Rsout")
// or the hardware serial port ("HRsout"). Raw values, quoted strings and string variables call
// the byte routine directly; the formatting items (numbers, STR, REP, CSTR, ESTR, AT, CLS) go
// through "ch@snd", which sends to the device BPFH names (64 the bit-banged line, 4 the port).
#include <cstdio>
#include <functional>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Cstr_estr_items.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Serial_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

bool EmitLcdCursorConstant(const std::string& routine);

namespace {

LineScanStateRecord& S() { return LineScanState; }
void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

bool IsOneOf(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

void SendConstantByte(uint32_t value, const std::string& routine) {
    StoreConstantToWreg(Dec(value & 255));
    EmitLibraryCall(routine);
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
        EmitLibraryCall(routine);
    }
}

void SendQuoted(const std::string& text, uint8_t destination, const std::string& routine) {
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

// A value item: an expression sent by its type, or a single operand by its type.
bool SendValue(const std::string& routine) {
    const int32_t start = S().Pos;
    if (CountOperands() > 1) {
        if (ExpressionScanFlags.AllIntegerConstants) {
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
        } else if (ExpressionScanFlags.HasDword) {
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
    ReadDottedWord();
    const std::string operand = S().WordBuffer;
    if (operand.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, operand);
    if (DiagnosticState.LineHasError) return false;
    const std::string name = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::FloatConstant: SendFloatConstant(name, routine); return true;
        case TypeCode::IntConstant: SendConstant(ParseNumber(name), routine); return true;
        case TypeCode::ByteArray:
            S().Pos = start;
            if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
            EmitLibraryCall(routine);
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
            EmitLibraryCall(routine);
            return true;
        case TypeCode::String: EmitStringSendLoop(name, CurrentSymbol.Size, routine); return true;
        case TypeCode::Wreg: EmitLibraryCall(routine); return true;
        default:
            ReportErrorCode(2);
            return false;
    }
}

bool CompileAt(const std::string& destinationText) {
    ReadWord();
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
        if (c == '\0' || IsStatementEnd(c) || S().Pos >= S().Length) return;
    }
    if (!ExpectCloseSquare(SkipBlanks())) return;
    ++S().Pos;
    CheckStatementEnd();
}

void EmitStringSendLoop(const std::string& name, int size, const std::string& routine) {
    const std::string counter = PushTempVariable(TypeCode::Byte);
    EmitLfsr("0", name);
    StoreConstantToByte(Dec(size > 0 && size < 256 ? size : 0), counter);
    ++LabelCounter;
    const std::string loop = "Kv@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "Kv@lb" + Dec(LabelCounter);
    EmitInnerLabel(loop);
    EmitMovfToW("POSTINC0");
    EmitBz(done);
    EmitLibraryCall(routine);
    EmitDecfsz(counter, true);
    EmitBra(loop);
    EmitInnerLabel(done);
    PopTempVariable();
}

bool CompileOutputItem(const std::string& destinationText, uint8_t destination, const std::string& routine) {
    const char first = SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;

    if (word == "CSTR") {
        SetOutputChannel(destination);
        return EmitCstrOutput(false, "", false, true);
    }
    if (word == "CLS") {
        SetOutputChannel(destination);
        ReadWord();
        Require(296);
        EmitLibraryCall("Cls");
        return true;
    }
    if (word == "ESTR") {
        SetOutputChannel(destination);
        return EmitEstrOutput(false, "", false);
    }
    if (IsOneOf(word, {"INVERSE", "XOR", "OR", "FONT"})) {
        ReadWord();
        ReportErrorCode(2);
        return false;
    }
    if (word == "AT") {
        SetOutputChannel(destination);
        return CompileAt(destinationText);
    }
    if (word == "STR") {
        SetOutputChannel(destination);
        return EmitStrArrayOutput(true, routine);
    }
    if (IsOneOf(letters, {"SDEC", "SBIN", "SHEX"})) {
        SetOutputChannel(destination);
        if (letters == "SDEC") return EmitSignedDecNumberOutput(false, "", destinationText);
        if (letters == "SBIN") return EmitSignedBinNumberOutput(false, "", destinationText);
        return EmitSignedHexNumberOutput(false, "", destinationText);
    }
    if (IsOneOf(letters, {"IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC"})) {
        SetOutputChannel(destination);
        Require(921);
        const char kind = letters.back() == 'N' ? 'B' : letters.back() == 'X' ? 'H' : 'D';
        if (kind == 'D') UseSystemVariable("PP3");
        StoreConstantToWreg(kind == 'B' ? "37" : kind == 'H' ? "36" : "35");
        EmitLibraryCall("ch@snd");
        ++S().Pos;  // the "I"
        const bool isSigned = letters[1] == 'S';
        if (kind == 'B')
            return isSigned ? EmitSignedBinNumberOutput(false, "", destinationText)
                            : EmitBinNumberOutput(false, "", destinationText);
        if (kind == 'H')
            return isSigned ? EmitSignedHexNumberOutput(false, "", destinationText)
                            : EmitHexNumberOutput(false, "", destinationText);
        return isSigned ? EmitSignedDecNumberOutput(false, "", destinationText)
                        : EmitDecNumberOutput(false, "", destinationText);
    }
    if (IsOneOf(letters, {"HEX", "BIN", "DEC"})) {
        SetOutputChannel(destination);
        if (letters == "HEX") return EmitHexNumberOutput(false, "", destinationText);
        if (letters == "BIN") return EmitBinNumberOutput(false, "", destinationText);
        UseSystemVariable("PP3");
        return EmitDecNumberOutput(false, "", destinationText);
    }
    if (word == "REP") {
        SetOutputChannel(destination);
        return EmitRepOutput(false, "");
    }
    if (IsOneOf(letters, {"RIGHT$", "LEFT$", "MID$"})) return EmitSubstringOutput(routine);
    if (first == '#' || first == '@') {
        SetOutputChannel(destination);
        UseSystemVariable("PP3");
        ++S().Pos;
        return EmitPrefixedDecNumberOutput(false, "", destinationText);
    }

    const int32_t start = S().Pos;
    if (first == '"') {
        ReadWord();
        ClassifyOperand(0, S().WordBuffer);
        if (CurrentSymbol.Type == TypeCode::QuotedString) {
            // The text as written (the scanner's copy is upper-cased).
            const std::string written =
                S().OriginalLine.substr(static_cast<size_t>(start) + 1, static_cast<size_t>(S().Pos - start - 2));
            SendQuoted(written, destination, routine);
            return true;
        }
        S().Pos = start;
    }
    if (first == '{') {
        ReportFeatureNotSupported("a macro call in a serial output list");
        return false;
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
        if (CurrentSymbol.Type == TypeCode::Label) {
            S().Pos = start;
            SetOutputChannel(destination);
            return EmitCstrOutput(false, "", false, false);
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

void CompileHrsout2() { ReportError(91, "2nd USART"); }
void CompileHserout2() { ReportError(1, "Device does not contain a 2nd USART"); }

}  // namespace compiler
