// String assignment (S = item + item ...), the STR$ conversion items, and the STR and STRN
// statements that fill byte arrays.
//
// The items are written one after another through FSR0 into the target. Each write is bounded by
// the target's last byte (`end`, the place of its terminator): while the compiler still knows how
// many characters the items before wrote, it checks the constant ones itself and reports those that
// do not fit; after an item of unknown length every character is checked at run time against the
// room left, and whatever does not fit is dropped. The terminator always goes to FSR0 at the end,
// which never lies beyond `end`.
#include "compiler/statements/String_assignment.h"

#include <algorithm>
#include <optional>
#include <string>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Cstr_estr_items.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

constexpr int kLeft = 206, kLoadCode = 213, kRamChannel = 717, kChSnd = 921;

void Require(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

// Reminder 90, once per pass: the length of some items is known only at run time.
int32_t reminderPass = -1;
void SizeReminder() {
    if (reminderPass == CompilePass || DiagnosticState.ErrorCount != 0) return;
    reminderPass = CompilePass;
    ReportReminder(90, "");
}

struct Target {
    std::string name;
    std::string end;
    int32_t chars = 0;       // characters it holds
    int32_t offset = 0;      // characters written so far, while known
    bool offsetKnown = true;
};

void Unknown(Target& t) { t.offsetKnown = false; }

// One constant character: checked now while the offset is known, else at run time.
bool StoreConstantCharacter(Target& t, uint32_t code) {
    if (t.offsetKnown) {
        if (t.offset >= t.chars) {
            ReportError(1, "Too many characters for the string size");
            return false;
        }
        ++t.offset;
        if (code == 0)
            EmitClrf("POSTINC0");
        else {
            EmitMovlw(std::to_string(code));
            EmitMovwf("POSTINC0");
        }
        return true;
    }
    EmitMovfToW("FSR0L");
    EmitXorlw("low (" + t.end + ")");
    EmitMovlw(std::to_string(code));
    EmitBtfss("STATUS", 2);
    EmitMovwf("POSTINC0");
    WValueUnknown = 1;
    return true;
}

// One character from a RAM byte.
void StoreByteCharacter(Target& t, const std::string& source) {
    if (t.offsetKnown && t.offset < t.chars) {
        ++t.offset;
        EmitMovff(source, "POSTINC0");
        return;
    }
    EmitMovlw("low (" + t.end + ")");
    EmitCpfseq("FSR0L");
    EmitMovff(source, "POSTINC0");
    WValueUnknown = 1;
}

// The RAM string at FSR1 (set up by the caller), at most `count` characters and the room.
void CopyRamString(Target& t, int32_t count) {
    EmitMovlw(std::to_string(count > 255 ? 255 : count));
    EmitClampCountToRoom(t.end);
    Require(kLeft);
    EmitLibraryCall("left@str");
    WValueUnknown = 1;
    Unknown(t);
}

// The code-memory string at TBLPTR, up to the room.
void CopyCodeString(Target& t) {
    EmitClrf("TBLPTRU");
    EmitRoomToW(t.end);
    Require(kLoadCode);
    EmitLibraryCall("load@mstr");
    WValueUnknown = 1;
    Unknown(t);
}

bool QuotedItem(Target& t, int32_t start) {
    ReadWord();
    const std::string text = ReadQuotedTextAt(start).text;
    const int32_t length = static_cast<int32_t>(text.size());
    if (length > t.chars || (t.offsetKnown && t.offset + length > t.chars)) {
        ReportError(1, "Too many characters for the string size");
        return false;
    }
    if (t.offsetKnown && length <= 5) {
        int previous = 0;
        for (unsigned char c : text) {
            if (c == 0) {
                EmitClrf("POSTINC0");
                continue;
            }
            if (c != previous) EmitMovlw(std::to_string(c));
            previous = c;
            EmitMovwf("POSTINC0");
        }
        t.offset += length;
        WValueUnknown = 1;
        return true;
    }
    const std::string label = NextStringLabel();
    EmitStringConstant(text, length);
    StoreLabelAddressWord(label, "TBLPTRL");
    const bool known = t.offsetKnown;
    const int32_t offset = t.offset;
    CopyCodeString(t);
    // The length checked above: the offset stays known.
    if (known) {
        t.offsetKnown = true;
        t.offset = offset + length;
    }
    return true;
}

// The end of the item at the scan position: the first "+" outside quotes and brackets joins the
// next item (a part of an item that adds is written in brackets).
int32_t ItemEnd() {
    int depth = 0;
    const std::string& line = S().UpperLine;
    for (int32_t p = S().Pos; p < S().Length; ++p) {
        const char c = line[static_cast<size_t>(p)];
        if (c == '"') {
            while (++p < S().Length && line[static_cast<size_t>(p)] != '"') {
            }
            continue;
        }
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        if (depth == 0 && (c == '+' || IsStatementEnd(c))) return p;
    }
    return S().Length;
}

// The line cut at the end of the item at the scan position while the item is read, and given
// its rest back afterwards: a reader that scans an expression or a macro's parameters to the end
// of the line stops where the item does. What the reader changed in the item's own text in place
// (brackets taken off a lone value) stays.
class ItemLineCut {
public:
    ItemLineCut() : upper_(S().UpperLine), original_(S().OriginalLine), length_(S().Length), end_(ItemEnd()) {
        S().UpperLine.resize(static_cast<size_t>(end_));
        if (S().OriginalLine.size() > static_cast<size_t>(end_)) S().OriginalLine.resize(static_cast<size_t>(end_));
        S().Length = end_;
    }
    ~ItemLineCut() {
        const auto giveBack = [this](std::string& line, const std::string& whole) {
            if (line.size() == static_cast<size_t>(end_) && whole.size() >= line.size())
                line += whole.substr(line.size());
            else
                line = whole;
        };
        giveBack(S().UpperLine, upper_);
        giveBack(S().OriginalLine, original_);
        S().Length = length_;
    }
    ItemLineCut(const ItemLineCut&) = delete;
    ItemLineCut& operator=(const ItemLineCut&) = delete;

private:
    std::string upper_, original_;
    int32_t length_, end_;
};

// CSTR address or ESTR address: the zero-ended string in code memory or in the data EEPROM,
// up to the room left.
bool StoredStringItem(Target& t, bool eeprom) {
    SizeReminder();
    // An address in brackets may be an expression: ESTR (MSG + 6).
    ItemLineCut cut;
    const bool ok = eeprom ? EmitEstrOutput(false, "", true, t.end) : EmitCstrOutput(false, "", true, true, t.end);
    Unknown(t);
    return ok;
}

// A macro whose result, a word, is the address of a zero-ended string in RAM. Its body and the
// code of its parameters may move FSR0, which is kept in a word temporary meanwhile.
bool MacroItem(Target& t, const std::string& name) {
    ReadWord();
    SizeReminder();
    std::optional<ResourceKeep> keep(std::in_place, Resource::Fsr0);
    {
        ItemLineCut cut;
        ExpandMacroCall(1, name, TypeCode::Word, "FSR1L", 0);
    }
    keep.reset();
    CopyRamString(t, 255);
    return DiagnosticState.LineHasError == 0;
}

// The source of a STR or STRN sub-item: a byte array or a string. Its value text and size.
bool ReadCopySource(std::string& source, int32_t& size) {
    ReadWord();  // STR or STRN
    SkipBlanks();
    ReadDottedWord();
    const std::string name = S().WordBuffer;
    if (name.empty()) {
        ReportErrorCode(22);
        return false;
    }
    ClassifyOperand(1, name);
    if (CurrentSymbol.Type == TypeCode::None) return false;
    if (CurrentSymbol.Type != TypeCode::ByteArray && CurrentSymbol.Type != TypeCode::String) {
        ReportErrorCode(26);
        return false;
    }
    source = CurrentSymbol.Value;
    size = CurrentSymbol.Size;
    return true;
}

// "\ count" after a STR source: a constant from 1 to `most`; `count` keeps its default without one.
bool ReadCopyCount(int32_t most, int32_t& count) {
    if (SkipBlanks() != '\\') return true;
    ++S().Pos;
    SkipBlanks();
    ReadWord();
    const std::string text = S().WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(0, text);
    if (CurrentSymbol.Type != TypeCode::IntConstant) {
        ReportErrorCode(27);
        return false;
    }
    const uint32_t n = ParseNumber(CurrentSymbol.Value);
    if (n == 0 || n > static_cast<uint32_t>(most)) {
        ReportError(1, "STR length must be 1 to " + std::to_string(most));
        return false;
    }
    count = static_cast<int32_t>(n);
    return true;
}

// STR name [\ count]: the bytes of an array or string.
bool StrCopyItem(Target& t) {
    std::string source;
    int32_t size = 0;
    if (!ReadCopySource(source, size)) return false;
    SizeReminder();
    if (SkipBlanks() == '\\') {
        int32_t count = 0;
        if (!ReadCopyCount(std::min(size, int32_t{255}), count)) return false;
        // Exactly `count` bytes, zeros included, up to the room.
        EmitLfsr("1", source);
        EmitMovlw(std::to_string(count));
        EmitClampCountToRoom(t.end);
        EmitTstfsz("WREG");
        EmitBra("$ + 4");
        EmitBra("$ + 10");
        EmitMovff("POSTINC1", "POSTINC0");
        EmitDecfsz("WREG", true);
        EmitBra("$ - 6");
        WValueUnknown = 1;
        Unknown(t);
        return true;
    }
    EmitLfsr("1", source);
    CopyRamString(t, size);
    return true;
}

bool OperandItem(Target& t, bool first) {
    // A single value in brackets is the value itself ("y" + (B) is "y" + B): the pre-scan of the
    // item alone takes the brackets off.
    if (SkipBlanks() == '(') {
        ItemLineCut cut;
        const int32_t at = S().Pos;
        CountOperands();
        S().Pos = at;
        if (DiagnosticState.LineHasError) return false;
    }
    std::string word;
    if (!ReadClassifiedOperand(word)) return false;
    const uint8_t type = CurrentSymbol.Type;
    const std::string v = CurrentSymbol.Value;
    switch (type) {
        case TypeCode::None: return false;
        case TypeCode::IntConstant: {
            const uint32_t n = ParseNumber(v);
            if (n > 255) {
                ReportError(1, "Only values 0 to 255 allowed within a String");
                return false;
            }
            return StoreConstantCharacter(t, n);
        }
        case TypeCode::FloatConstant:
            ReportError(1, "Only values 0 to 255 allowed within a String");
            return false;
        case TypeCode::Byte: StoreByteCharacter(t, v); return true;
        case TypeCode::String:
        case TypeCode::ByteArray:
            if (UpperAt(S().Pos) == '[') {
                // One element: its byte is the character (the load keeps FSR0).
                LoadByteArrayElement(TypeCode::Byte, "PRODH", 0);
                StoreByteCharacter(t, "PRODH");
                return true;
            }
            SizeReminder();
            if (first && v == t.name) {
                // S = S + ...: FSR0 onto the terminator (at most to the end), the next items append.
                EmitMovlw(std::to_string(t.chars));
                EmitTstfsz("WREG");
                EmitBra("$ + 4");
                EmitBra("$ + 12");
                EmitMovf("INDF0", true);
                EmitBz("$ + 8");
                EmitMovf("POSTINC0", true);
                EmitDecfsz("WREG", true);
                EmitBra("$ - 8");
                WValueUnknown = 1;
                Unknown(t);
                return true;
            }
            EmitLfsr("1", v);
            CopyRamString(t, CurrentSymbol.Size);
            return true;
        case TypeCode::Label:
            SizeReminder();
            StoreLabelAddressWord(v, "TBLPTRL");
            CopyCodeString(t);
            return true;
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
        case TypeCode::Bit:
            // The value, as a word, is the address of a zero-ended string in RAM.
            SizeReminder();
            if (type == TypeCode::Word)
                MoveWordToWord(v, "FSR1L");
            else if (type == TypeCode::Dword)
                MoveDwordToWord(v, "FSR1L");
            else if (type == TypeCode::Float)
                MoveFloatToWord(v, "FSR1L");
            else
                MoveBitToWord(v, static_cast<uint8_t>(CurrentSymbol.Size), "FSR1L");
            CopyRamString(t, 255);
            return true;
        case TypeCode::WordArray: {
            SizeReminder();
            // The load keeps FSR0.
            LoadWordArrayElement(TypeCode::Word, "FSR1L", 0);
            CopyRamString(t, 255);
            return true;
        }
        default: break;
    }
    ReportError(21, word);
    return false;
}

// Whether an item after the first names the target (as the variable, the source of LEFT$, TOUPPER
// or STR, inside an argument): such an item reads the target while the items before it have
// overwritten its start. The items are split at the "+" signs outside quotes and brackets.
bool LaterItemNamesTarget(const std::string& target) {
    const std::string& line = S().UpperLine;
    const SymbolRecord symbol = CurrentSymbol;
    const int32_t pos = S().Pos;
    const std::string word = S().WordBuffer;
    const uint8_t quoted = QuotedStringRead;
    bool found = false;
    int depth = 0, item = 0;
    for (int32_t p = S().Pos; p < S().Length && !found; ++p) {
        const char c = line[static_cast<size_t>(p)];
        if (c == '"') {
            while (++p < S().Length && line[static_cast<size_t>(p)] != '"') {
            }
            continue;
        }
        if (depth == 0 && IsStatementEnd(c)) break;
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        if (depth == 0 && c == '+') ++item;
        if (item == 0 || !IsIdentifierStart(c) || (p > 0 && IsIdentifierChar(line[static_cast<size_t>(p - 1)])))
            continue;
        int32_t e = p;
        while (e < S().Length && IsIdentifierChar(line[static_cast<size_t>(e)])) ++e;
        CurrentSymbol.Type = TypeCode::None;
        ClassifyOperand(0, line.substr(static_cast<size_t>(p), static_cast<size_t>(e - p)));
        found = CurrentSymbol.Type == TypeCode::String && CurrentSymbol.Value == target;
        S().Pos = pos;
        p = e - 1;
    }
    CurrentSymbol = symbol;
    S().WordBuffer = word;
    QuotedStringRead = quoted;
    return found;
}

}  // namespace

namespace {

// The longest text a conversion word gives (sign and prefix character included) and the reminder
// that names a destination shorter than that.
struct ConversionLength {
    const char* word;
    int32_t longest;
    int reminder;
};

constexpr ConversionLength kConversionLengths[] = {
    {"DEC", 10, 36},  {"SDEC", 11, 36}, {"IDEC", 11, 36}, {"ISDEC", 12, 36}, {"HEX", 8, 38},  {"SHEX", 9, 38},
    {"IHEX", 9, 38},  {"ISHEX", 10, 38}, {"BIN", 33, 37}, {"SBIN", 33, 37}, {"IBIN", 33, 37}, {"ISBIN", 33, 37},
};

void ConversionSizeReminder(const std::string& letters, const std::string& destination, int32_t size) {
    if (destination.empty()) return;
    for (const ConversionLength& c : kConversionLengths)
        if (letters == c.word && size <= c.longest) ReportReminder(c.reminder, destination);
}

}  // namespace

bool CompileStrConversion(const std::string& end, const std::string& destination, int32_t size) {
    SkipBlanks();
    const bool bracketed = UpperAt(S().Pos) == '(';
    if (bracketed) ++S().Pos;
    SkipBlanks();
    PeekLetters();
    const std::string letters = S().WordBuffer;
    UseSystemVariables({"BPFH", "RPFH"});
    // Characters go to FSR0 through the RAM channel of "ch@snd", which stops at `end`. A function
    // in the number's expression may use RPFH too: the number item then writes the channel again
    // after the function's code.
    auto channel = [](const std::string& stop) {
        LoadChannelCode(2);
        EmitMovlw("low (" + stop + ")");
        EmitMovwf("RPFH");
        Require(kRamChannel);
        Require(kChSnd);
    };
    bool ok = false;
    if (letters == "DEC" || letters == "SDEC" || letters == "HEX" || letters == "SHEX" || letters == "BIN" ||
        letters == "SBIN") {
        const NumberCallSetUp setUp(channel, end, false);
        const bool isSigned = letters[0] == 'S';
        const char kind = letters.back() == 'C' ? 'D' : letters.back() == 'X' ? 'H' : 'B';
        if (kind == 'D') ok = isSigned ? EmitSignedDecNumberOutput(false, "", "2") : EmitDecNumberOutput(false, "", "2");
        if (kind == 'H') ok = isSigned ? EmitSignedHexNumberOutput(false, "", "2") : EmitHexNumberOutput(false, "", "2");
        if (kind == 'B') ok = isSigned ? EmitSignedBinNumberOutput(false, "", "2") : EmitBinNumberOutput(false, "", "2");
    } else if (letters == "IDEC" || letters == "ISDEC" || letters == "IHEX" || letters == "ISHEX" ||
               letters == "IBIN" || letters == "ISBIN") {
        channel(end);
        const NumberCallSetUp setUp(channel, end, true);
        const char kind = letters.back() == 'C' ? 'D' : letters.back() == 'X' ? 'H' : 'B';
        EmitMovlw(kind == 'B' ? "37" : kind == 'H' ? "36" : "35");
        EmitLibraryCall("ch@snd");
        ++S().Pos;  // the "I"
        const bool isSigned = letters[1] == 'S';
        if (kind == 'D') ok = isSigned ? EmitSignedDecNumberOutput(false, "", "2") : EmitDecNumberOutput(false, "", "2");
        if (kind == 'H') ok = isSigned ? EmitSignedHexNumberOutput(false, "", "2") : EmitHexNumberOutput(false, "", "2");
        if (kind == 'B') ok = isSigned ? EmitSignedBinNumberOutput(false, "", "2") : EmitBinNumberOutput(false, "", "2");
    } else {
        ReportError(1, "Unknown Conversion type in STR$");
        return false;
    }
    if (!ok) return false;
    ConversionSizeReminder(letters, destination, size);
    WValueUnknown = 1;
    // An opened bracket must close ("STR$(DEC W" compiled as if it did).
    if (bracketed) {
        if (SkipBlanks() != ')') {
            ReportError(1, "Closing parenthasis missing");
            return false;
        }
        ++S().Pos;
    }
    return true;
}

bool CompileStringAssignment(const std::string& targetName, int32_t size) {
    // A copy: the caller may pass the classifier's record, which the items overwrite.
    const std::string target = targetName;
    EmitSourceLineMarker();
    if (SkipBlanks() != '=') {
        ReportError(1, "Assignment operator '=' missing");
        return false;
    }
    ++S().Pos;
    Target t;
    t.name = target;
    t.chars = size > 0 ? size - 1 : 0;
    // S = "-" + S, T = T + T: the result is built in a temporary string of the target's size, so
    // the later item reads the target's old text, and copied into the target at the end.
    // S = S + "x" alone keeps appending in place.
    const bool throughTemporary = LaterItemNamesTarget(target);
    if (throughTemporary) t.name = PushTempString(static_cast<uint16_t>(size > 0 ? size : 1));
    t.end = StringEnd(t.name, size);
    ChannelCodeLoaded = false;
    EmitLfsr("0", t.name);
    // FSR0 is the place of the next character until the terminator is written: a part of an item
    // that moves it keeps it.
    std::optional<ResourceHold> writing(std::in_place, Resource::Fsr0, "the place of the string's next character");
    S().ItemCount = 0;
    bool first = true;
    for (;;) {
        SkipBlanks();
        const int32_t start = S().Pos;
        PeekWord();
        const bool quoted = QuotedStringRead != 0 || UpperAt(start) == '"';
        const std::string word = quoted ? std::string() : S().WordBuffer;
        bool ok = true;
        if (quoted) {
            ok = QuotedItem(t, start);
        } else if (!word.empty() && FindMacro(0, word)) {
            ok = MacroItem(t, word);
        } else if (word == "CSTR" || word == "ESTR") {
            ok = StoredStringItem(t, word == "ESTR");
        } else if (word == "STR$") {
            ReadWord();
            SizeReminder();
            ok = CompileStrConversion(t.end);
            Unknown(t);
        } else if (word == "MID$" || word == "LEFT$" || word == "RIGHT$") {
            ReadWord();
            const Substring kind = word == "MID$" ? Substring::Mid : word == "LEFT$" ? Substring::Left : Substring::Right;
            ok = CompileSubstring(kind, 0, false, t.end, nullptr);
            Unknown(t);
        } else if (word == "TOUPPER" || word == "TOLOWER") {
            ReadWord();
            ok = CompileCaseConversion(word == "TOUPPER", first ? t.name : std::string(), t.end);
            Unknown(t);
        } else if (word == "STR") {
            ok = StrCopyItem(t);
        } else if (word == "CF_READ" && first) {
            // Bytes from the card fill the string itself, up to a zero or its declared length.
            ReadWord();
            CompileCfReadFunction(TypeCode::String, t.name, 0);
            Unknown(t);
            ok = DiagnosticState.LineHasError == 0;
        } else if (!word.empty() && LookupKeyword(word) >= 0) {
            ReportErrorCode(68);
            ok = false;
        } else {
            ok = OperandItem(t, first);
        }
        if (!ok) break;
        first = false;
        ++S().ItemCount;
        const char c = SkipBlanks();
        if (IsStatementEnd(c) || S().Pos >= S().Length) break;
        if (!SkipPlusSeparator()) break;
    }
    EmitClrf("INDF0");
    writing.reset();
    if (throughTemporary) {
        // The temporary holds at most the target's characters and its terminator: they all fit.
        EmitLfsr("1", t.name);
        EmitLfsr("0", target);
        EmitMovlw(std::to_string(t.chars > 255 ? 255 : t.chars));
        Require(kLeft);
        EmitLibraryCall("left@str");
        EmitClrf("INDF0");
        WValueUnknown = 1;
        PopTempString();
    }
    return true;
}

}  // namespace compiler

namespace compiler {

namespace {

std::string Element(const std::string& array, int32_t k) { return array + "#" + std::to_string(k); }
std::string At(const std::string& array, int32_t k) { return k == 0 ? array : array + " + " + std::to_string(k); }

// Exactly `count` (1 to 255) bytes from FSR1 to FSR0.
void EmitCountedCopy(int32_t count) {
    EmitMovlw(std::to_string(count));
    EmitMovff("POSTINC1", "POSTINC0");
    EmitDecfsz("WREG", true);
    EmitBra("$ - 6");
    WValueUnknown = 1;
}

// The bytes of `source` up to its zero, into the target from FSR0 on, up to `end`, then a zero.
void EmitTerminatedCopy(const std::string& source, int32_t size, const std::string& end) {
    EmitLfsr("1", source);
    EmitMovlw(std::to_string(size > 255 ? 255 : size));
    EmitClampCountToRoom(end);
    Require(kLeft);
    EmitLibraryCall("left@str");
    EmitClrf("INDF0");
    WValueUnknown = 1;
}

// One plain item into element `k` of the target.
bool PlainItem(const std::string& target, int32_t k) {
    const std::string e = Element(target, k);
    std::string word;
    if (!ReadClassifiedOperand(word)) return false;
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::None: return false;
        case TypeCode::Byte: MoveByteToByte(v, e); return true;
        case TypeCode::Word: MoveWordToByte(v, e); return true;
        case TypeCode::Dword: MoveDwordToByte(v, e); return true;
        case TypeCode::Float: MoveFloatToByte(v, e); return true;  // the integer value's low byte
        case TypeCode::Bit: MoveBitToByte(v, static_cast<uint8_t>(CurrentSymbol.Size), e); return true;
        case TypeCode::IntConstant: StoreConstantToByte(v, e); return true;
        case TypeCode::FloatConstant: StoreFloatConstantToByte(v, e); return true;  // cut, with its warning
        case TypeCode::ByteArray:
            if (UpperAt(S().Pos) != '[') break;
            LoadByteArrayElement(TypeCode::Byte, e, 0);
            return true;
        case TypeCode::WordArray: LoadWordArrayElement(TypeCode::Byte, e, 0); return true;
        case TypeCode::Label: ReportErrorCode(2); return false;
        default: break;
    }
    ReportError(21, word);
    return false;
}

// A STR$ item written from `start` on, and its terminator: FSR0 is the place of the next
// character throughout, and a part of the item that moves it keeps it.
bool ConversionAt(const std::string& start, const std::string& end, const std::string& written, int32_t size) {
    EmitLfsr("0", start);
    const ResourceHold writing(Resource::Fsr0, "the place of the array's next character");
    if (!CompileStrConversion(end, written, size)) return false;
    EmitClrf("INDF0");
    return true;
}

// The target: its assembler name, its size and its name as written.
bool ReadTarget(bool stringAllowed, std::string& target, int32_t& size, std::string& word) {
    EmitSourceLineMarker();
    SkipBlanks();
    if (!ReadClassifiedOperand(word)) return false;
    if (CurrentSymbol.Type == TypeCode::None) return false;
    if (CurrentSymbol.Type != TypeCode::ByteArray && !(stringAllowed && CurrentSymbol.Type == TypeCode::String)) {
        ReportError(1, stringAllowed ? "Assignment Variable must be a Byte Array or a String"
                                     : "Assignment Variable must be a BYTE array");
        return false;
    }
    target = CurrentSymbol.Value;
    size = CurrentSymbol.Size;
    if (SkipBlanks() != '=') {
        ReportError(1, "Operator missing");
        return false;
    }
    ++S().Pos;
    S().ItemCount = 0;
    ChannelCodeLoaded = false;
    return true;
}

}  // namespace

void CompileStr() {
    UseSystemVariables({"PP7", "GEN4H"});
    std::string t, written;
    int32_t s = 0;
    if (!ReadTarget(false, t, s, written)) return;
    int32_t i = 0, o = 0;
    const std::string end = StringEnd(t, s);
    for (;;) {
        SkipBlanks();
        const int32_t start = S().Pos;
        PeekWord();
        const bool quoted = QuotedStringRead != 0 || UpperAt(start) == '"';
        const std::string word = quoted ? std::string() : S().WordBuffer;
        if (word == "STR") {
            std::string source;
            int32_t size = 0;
            if (!ReadCopySource(source, size)) return;
            int32_t count = std::min(size, s);
            if (!ReadCopyCount(std::min({size, s, int32_t{255}}), count)) return;
            EmitLfsr("1", source);
            EmitLfsr("0", t);
            EmitCountedCopy(std::min(count, int32_t{255}));
        } else if (word == "STRN") {
            std::string source;
            int32_t size = 0;
            if (!ReadCopySource(source, size)) return;
            if (o >= s) {
                ReportError(1, "Too many values for the length of the assignment Array");
                return;
            }
            EmitLfsr("0", At(t, o));
            EmitTerminatedCopy(source, size, end);
        } else if (word == "STR$") {
            ReadWord();
            if (o >= s) {
                ReportError(1, "Too many values for the length of the assignment Array");
                return;
            }
            if (!ConversionAt(At(t, o), end, written, s)) return;
        } else if (quoted) {
            ReadWord();
            const std::string text = ReadQuotedTextAt(start).text;
            if (i + static_cast<int32_t>(text.size()) > s) {
                ReportError(1, "Too many values for the length of the assignment ARRAY");
                return;
            }
            for (unsigned char c : text) {
                StoreConstantToByte(std::to_string(c), Element(t, i));
                ++i;
                ++o;
            }
        } else {
            if (i >= s) {
                ReportError(1, "Too many values for the length of the assignment Array");
                return;
            }
            if (!PlainItem(t, i)) return;
            ++i;
        }
        ++S().ItemCount;
        const char c = SkipBlanks();
        if (IsStatementEnd(c) || S().Pos >= S().Length || c != ',') break;
        ++S().Pos;
    }
    CheckStatementEnd();
}

void CompileStrn() {
    std::string t, written;
    int32_t s = 0;
    if (!ReadTarget(true, t, s, written)) return;
    const std::string end = StringEnd(t, s);
    SkipBlanks();
    const int32_t start = S().Pos;
    PeekWord();
    const bool quoted = QuotedStringRead != 0 || UpperAt(start) == '"';
    const std::string word = quoted ? std::string() : S().WordBuffer;
    if (word == "STR") {
        std::string source;
        int32_t size = 0;
        if (!ReadCopySource(source, size)) return;
        // n bytes and the zero after them.
        const int32_t most = std::min({size, s - 1, int32_t{255}});
        if (most < 1) {
            ReportError(1, "Too many values for the length of the assignment Array");
            return;
        }
        int32_t count = most;
        if (!ReadCopyCount(most, count)) return;
        EmitLfsr("1", source);
        EmitLfsr("0", t);
        EmitCountedCopy(count);
        EmitClrf("INDF0");
    } else if (word == "STRN") {
        std::string source;
        int32_t size = 0;
        if (!ReadCopySource(source, size)) return;
        EmitLfsr("0", t);
        EmitTerminatedCopy(source, size, end);
    } else if (word == "STR$") {
        ReadWord();
        if (!ConversionAt(t, end, written, s)) return;
    } else if (quoted) {
        ReadWord();
        const std::string text = ReadQuotedTextAt(start).text;
        const int32_t length = static_cast<int32_t>(text.size());
        if (length >= s) {
            ReportError(1, "Too many values for the length of the assignment Array");
            return;
        }
        for (int32_t k = 0; k < length; ++k)
            StoreConstantToByte(std::to_string(static_cast<unsigned char>(text[static_cast<size_t>(k)])), Element(t, k));
        EmitClrf(Element(t, length));
    } else {
        // One plain item: element 0, then the zero that ends the text.
        if (s < 2) {
            ReportError(1, "Too many values for the length of the assignment Array");
            return;
        }
        if (!PlainItem(t, 0)) return;
        EmitClrf(Element(t, 1));
    }
    CheckStatementEnd();
}

}  // namespace compiler
