// RSIN (DEBUGIN), HRSIN and HSERIN: a list of targets filled from the bit-banged line ("Rsin",
// "Rsin2" with the RSIN_TIMEOUT time-out) or the hardware serial port ("HRsin", "HRsin2" with a
// time-out of the statement in GEN). Each reception is a call followed, when the statement names
// them, by the jump to the time-out label on a clear carry and the jump to the parity label when
// PP4 bit 0 is set.
//
// The routines leave the received byte in W and in a byte register (PP1 for the bit-banged line,
// PP0 for the port) which the stores read when W is needed for something else (an array index).
// The port's receive register itself is never read again: a second read would take the next byte
// of its FIFO.
#include <functional>
#include <string>
#include <vector>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Serial_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }
void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

struct Receiver {
    std::string Routine;       // "Rsin", "Rsin2", "HRsin", "HRsin2"
    std::string ByteRegister;  // where the byte stays after W changes
    uint8_t ReceiveCode = 0;   // RPFH for the number items
    std::string TimeoutLabel;  // empty: none
    std::string ParityLabel;   // empty: none
    mutable bool ModeLoaded = false;  // RPFH loaded for this statement's number items
};

// One reception: the call and the jumps the statement asked for.
void Receive(const Receiver& r) {
    EmitLibraryCall(r.Routine);
    if (!r.TimeoutLabel.empty()) EmitJumpOnBit(0, "STATUS", 0, r.TimeoutLabel);
    if (!r.ParityLabel.empty()) EmitJumpOnBit(1, "PP4", 0, r.ParityLabel);
}

void StoreBytes(const Receiver& r, const std::string& name, int count) {
    static const char* suffix[] = {"", "H", "HH", "HHH"};
    for (int i = 0; i < count; ++i) {
        if (i > 0) Receive(r);
        StoreWToByte(name + suffix[i]);
    }
}

// The string up to a carriage return (stored as its terminating 0) or a received 0, and never
// more characters than the string holds with its terminator: the rest of a longer line is left
// unread rather than written over the variables after the string.
void EmitLineReceiveLoop(const Receiver& r, const std::string& name, int size) {
    const std::string counter = PushTempVariable(TypeCode::Byte);
    const int room = size > 1 && size <= 256 ? size - 1 : 1;
    EmitLfsr("1", name);
    StoreConstantToByte(Dec(room & 255), counter);
    ++LabelCounter;
    const std::string loop = "ri@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string terminate = "ri@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "ri@lb" + Dec(LabelCounter);
    EmitInnerLabel(loop);
    Receive(r);
    EmitSublw("13");
    EmitBz(terminate);
    EmitMovf(r.ByteRegister, false);
    EmitMovwf("POSTINC1");
    EmitBz(done);
    EmitDecfsz(counter, true);
    EmitBra(loop);
    EmitInnerLabel(terminate);
    EmitClrf("POSTINC1");
    EmitInnerLabel(done);
    PopTempVariable();
}

// STR array["\" count]: count bytes into the array, each through the byte register.
bool CompileStrItem(const Receiver& r) {
    std::string array;
    int count = 0;
    if (!ReadStrArray(array, count)) return false;
    if (count <= 1) {
        ReportError(1, "Cannot have an STR parameter of 1 or less");
        return false;
    }
    if (count > 256) {
        ReportError(1, "STR length " + Dec(count) + " is more than 256");
        return false;
    }
    const std::string counter = PushTempVariable(TypeCode::Byte);
    EmitLfsr("1", array);
    StoreConstantToByte(Dec(count & 255), counter);
    ++LabelCounter;
    const std::string loop = "st@lab" + Dec(LabelCounter);
    EmitInnerLabel(loop);
    Receive(r);
    EmitMovf(r.ByteRegister, false);
    EmitMovwf("POSTINC1");
    EmitDecfsz(counter, true);
    EmitBra(loop);
    PopTempVariable();
    return true;
}

// SKIP count: receive and drop count bytes.
bool CompileSkipItem(const Receiver& r) {
    ReadWord();  // SKIP
    UseSystemVariable("GEN4H");
    if (!LoadCommandArgument(TypeCode::Byte, "GEN4H", 0)) return false;
    ++LabelCounter;
    const std::string loop = "sk@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "sk@lb" + Dec(LabelCounter);
    EmitMovf("GEN4H", true);
    EmitBz(done);
    EmitInnerLabel(loop);
    Receive(r);
    EmitDecfsz("GEN4H", true);
    EmitBra(loop);
    EmitInnerLabel(done);
    return true;
}

// WAIT (items): bytes are dropped until the items have arrived in a row. One item of the list.
struct WaitItem {
    uint8_t Type = 0;      // TypeCode::IntConstant, a variable's type or TypeCode::Bit
    int64_t Value = 0;     // a constant's byte
    std::string Name;      // a variable
    uint8_t BitNumber = 0;
};

// Z set when the byte in W equals the item (W is lost).
void EmitWaitCompare(const WaitItem& item) {
    switch (item.Type) {
        case TypeCode::IntConstant:
            EmitSublw(Dec(item.Value));
            return;
        case TypeCode::Bit:
            EmitBtfsc(item.Name, item.BitNumber);
            EmitSublw("1");
            EmitIorlw("0");
            return;
        default:
            EmitSubwf(item.Name, false);
            return;
    }
}

// Where a byte that breaks a match of `matched` items is tested next: the longest start of the
// list that still ends with the bytes received (the byte itself tested there again), -1 for none
// (the next byte starts from the list's first item). Computed from the items' values, so it needs
// every item to be a constant: with a variable among them the byte is tested again as the first
// item only.
std::vector<int> WaitFallbacks(const std::vector<WaitItem>& items) {
    const size_t n = items.size();
    std::vector<int> fallback(n, -1);
    bool constant = true;
    for (const WaitItem& item : items) constant = constant && item.Type == TypeCode::IntConstant;
    if (!constant) {
        for (size_t j = 1; j < n; ++j) fallback[j] = 0;
        return fallback;
    }
    // prefix[j]: the length of the longest proper start of items[0..j] that also ends it.
    std::vector<size_t> prefix(n, 0);
    for (size_t j = 1, k = 0; j < n; ++j) {
        while (k > 0 && items[j].Value != items[k].Value) k = prefix[k - 1];
        if (items[j].Value == items[k].Value) ++k;
        prefix[j] = k;
    }
    for (size_t j = 1; j < n; ++j) {
        // Skip the starts whose next item is the one that just failed: it would fail again.
        int k = static_cast<int>(prefix[j - 1]);
        while (k > 0 && items[static_cast<size_t>(k)].Value == items[j].Value) k = static_cast<int>(prefix[static_cast<size_t>(k) - 1]);
        fallback[j] = items[static_cast<size_t>(k)].Value == items[j].Value ? -1 : k;
    }
    return fallback;
}

bool CompileWaitItem(const Receiver& r) {
    ReadWord();  // WAIT
    if (SkipBlanks() != '(') {
        ReportErrorCode(18);
        return false;
    }
    ++S().Pos;
    const uint16_t guard = S().ItemCount;
    S().ItemCount = 0;
    std::vector<WaitItem> items;
    for (;;) {
        const int32_t start = S().Pos;
        std::string word;
        if (!ReadClassifiedOperand(word)) return false;
        if (DiagnosticState.LineHasError) return false;
        WaitItem item;
        item.Type = CurrentSymbol.Type;
        switch (CurrentSymbol.Type) {
            case TypeCode::QuotedString: {
                const size_t open = S().OriginalLine.find('"', static_cast<size_t>(start));
                item.Type = TypeCode::IntConstant;
                for (unsigned char c : ReadQuotedTextAt(static_cast<int32_t>(open)).text) {
                    item.Value = c;
                    items.push_back(item);
                }
                break;
            }
            case TypeCode::IntConstant:
                WarnConstantOverflow(TypeCode::Byte, ParseNumber(CurrentSymbol.Value));
                item.Value = ParseNumber(CurrentSymbol.Value) & 255;
                items.push_back(item);
                break;
            case TypeCode::Byte:
            case TypeCode::Word:
            case TypeCode::Dword:
            case TypeCode::Float:
                item.Name = CurrentSymbol.Value;
                items.push_back(item);
                break;
            case TypeCode::Bit:
                item.Name = CurrentSymbol.Value;
                item.BitNumber = static_cast<uint8_t>(CurrentSymbol.Size);
                items.push_back(item);
                break;
            case TypeCode::ByteArray:
            case TypeCode::WordArray:
                ReportErrorCode(60);
                return false;
            default:
                ReportErrorCode(2);
                return false;
        }
        if (SkipBlanks() == ')') break;
        if (!SkipParenListComma()) return false;
        if (SkipBlanks() == ')') break;
    }
    S().ItemCount = guard;
    if (SkipBlanks() != ')') {
        ReportErrorCode(19);
        return false;
    }
    ++S().Pos;
    if (items.empty()) return true;
    // One state per item: "receive" takes the next byte, "test" compares the byte with the item.
    // A byte that breaks the match is tested again at the state its fallback names, so a byte
    // that also starts the list (or a longer part of it) is not lost.
    const std::vector<int> fallback = WaitFallbacks(items);
    const size_t n = items.size();
    std::vector<std::string> receive(n + 1), test(n);
    MakeUniqueLabel();
    receive[0] = TempLabelBuffer;
    for (size_t j = 1; j <= n; ++j) {
        ++LabelCounter;
        receive[j] = "wt@lb" + Dec(LabelCounter);
    }
    for (size_t j = 0; j < n; ++j) {
        ++LabelCounter;
        test[j] = "wt@lb" + Dec(LabelCounter);
    }
    for (size_t j = 0; j < n; ++j) {
        if (j > 0) EmitInnerLabel(receive[j]);
        Receive(r);
        EmitInnerLabel(test[j]);
        EmitWaitCompare(items[j]);
        EmitBz(receive[j + 1]);
        if (fallback[j] < 0) {
            EmitBra(receive[0]);
        } else {
            EmitMovf(r.ByteRegister, false);
            EmitBra(test[static_cast<size_t>(fallback[j])]);
        }
    }
    EmitInnerLabel(receive[n]);
    return true;
}

// DEC, HEX and BIN items: the number routine reads its characters through "ch@rcv" from the
// statement's receiver (RPFH, loaded once per statement) and stops after the digit count in
// GEN4H (0: at the first non-digit). The 16-bit routine keeps the low 16 bits of a longer number;
// the 32-bit one serves DWORD and FLOAT targets and counts too long for 16 bits.
struct NumberBase {
    const char* name;
    int maxCount, maxCountChars, wordLimit, slot16, slot32;
    const char *routine16, *routine32;
};
constexpr int kReceiveDispatcherSlot = 920;  // "ch@rcv"
constexpr NumberBase kNumberBases[] = {
    {"DEC", 10, 2, 5, 702, 705, "in@dec", "in@dec32"},
    {"HEX", 8, 1, 4, 703, 706, "in@hex", "in@hex32"},
    {"BIN", 16, 2, 16, 704, 707, "in@bin", "in@bin32"},
};

bool CompileNumberItem(const Receiver& r, const NumberBase& base) {
    ReadWord();  // the keyword with its count
    const std::string word = S().WordBuffer;
    const std::string digits = word.substr(std::string(base.name).size());
    bool valid = digits.size() <= static_cast<size_t>(base.maxCountChars);
    for (char c : digits) valid = valid && c >= '0' && c <= '9';
    const int count = valid && !digits.empty() ? std::stoi(digits) : 0;
    if (!valid || count > base.maxCount) {
        ReportError(75, base.name);
        return false;
    }
    if (!r.ModeLoaded) {
        UseSystemVariable("RPFH");
        StoreConstantToByte(Dec(r.ReceiveCode), "RPFH");
        r.ModeLoaded = true;
    }
    UseSystemVariables({"GPR", "GEN4H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H"});
    StoreConstantToByte(Dec(count), "GEN4H");
    int32_t start = 0;
    std::string operand;
    if (!ReadSingleOperand(start, operand)) return false;
    const uint8_t type = CurrentSymbol.Type;
    const std::string name = CurrentSymbol.Value;
    const int size = CurrentSymbol.Size;
    switch (type) {
        case TypeCode::String: ReportError(21, operand); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        case TypeCode::Label:
        case TypeCode::FloatConstant: ReportErrorCode(2); return false;
        default: break;
    }
    const bool wide = count > base.wordLimit || type == TypeCode::Dword || type == TypeCode::Float;
    if (wide) UseSystemVariables({"PP0HH", "PP0HHH", "PP2HH", "PP2HHH", "PP3", "PPZ", "PPZH", "PPZHH", "PPZHHH"});
    Require(kReceiveDispatcherSlot);
    Require(wide ? base.slot32 : base.slot16);
    EmitLibraryCall(wide ? base.routine32 : base.routine16);
    WValueUnknown = 1;
    if (!r.TimeoutLabel.empty()) EmitJumpOnBit(0, "STATUS", 0, r.TimeoutLabel);
    if (!r.ParityLabel.empty()) EmitJumpOnBit(1, "PP4", 0, r.ParityLabel);
    switch (type) {
        case TypeCode::Byte: StoreWToByte(name); break;
        case TypeCode::Word: StoreAccumToWord("PP2", name); break;
        case TypeCode::Dword: StoreAccumToDword("PP2", name); break;
        case TypeCode::Float:
            ReportWarning(1, "Value received into " + operand + " will be rounded to the nearest whole number");
            MoveDwordToFloat("PP2", name);
            break;
        case TypeCode::Bit: StoreWToBit(name, static_cast<uint8_t>(size)); break;
        case TypeCode::ByteArray:
            S().Pos = start;
            StoreByteArrayElement(TypeCode::Byte, "PP2", 0);
            break;
        case TypeCode::WordArray:
            S().Pos = start;
            StoreWordArrayElement(TypeCode::Word, "PP2", 0);
            break;
        case TypeCode::IntConstant: EmitMovwf(name); break;
        default: break;  // W: the low byte stays there
    }
    return !DiagnosticState.LineHasError;
}

bool CompileInputItem(const Receiver& r) {
    SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;
    if (word == "STR") return CompileStrItem(r);
    if (word == "SKIP") return CompileSkipItem(r);
    if (word == "WAIT") return CompileWaitItem(r);
    for (const NumberBase& base : kNumberBases)
        if (letters == base.name) return CompileNumberItem(r, base);
    if (letters == "LEFT$" || letters == "RIGHT$" || letters == "MID$") {
        ReportError(62, letters);
        return false;
    }
    if (!word.empty() && FindMacro(0, word)) {
        ReportError(34, word);
        return false;
    }
    int32_t start = 0;
    std::string operand;
    if (!ReadSingleOperand(start, operand)) return false;
    const uint8_t type = CurrentSymbol.Type;
    const std::string name = CurrentSymbol.Value;
    const int size = CurrentSymbol.Size;
    if (type == TypeCode::String) {
        EmitLineReceiveLoop(r, name, size);
        return true;
    }
    if (type == TypeCode::Label || type == TypeCode::IntConstant || type == TypeCode::FloatConstant ||
        type == TypeCode::QuotedString) {
        ReportErrorCode(2);
        return false;
    }
    Receive(r);
    switch (type) {
        case TypeCode::ByteArray:
            S().Pos = start;
            StoreByteArrayElement(TypeCode::Byte, r.ByteRegister, 0);
            return !DiagnosticState.LineHasError;
        case TypeCode::WordArray: {
            const std::string temp = PushTempVariable(TypeCode::Word);
            StoreWToByte(temp);
            Receive(r);
            StoreWToByte(temp + "H");
            S().Pos = start;
            StoreWordArrayElement(TypeCode::Word, temp, 0);
            PopTempVariable();
            return !DiagnosticState.LineHasError;
        }
        case TypeCode::Byte: StoreWToByte(name); return true;
        case TypeCode::Word: StoreBytes(r, name, 2); return true;
        case TypeCode::Dword:
        case TypeCode::Float: StoreBytes(r, name, 4); return true;
        case TypeCode::Bit: StoreWToBit(name, static_cast<uint8_t>(size)); return true;
        default: return true;  // W: the byte stays there
    }
}

void CompileInputList(const Receiver& r, bool bracketed) {
    CompileItemList(bracketed, [&r] { return CompileInputItem(r); });
}

// A label name, looked up with reporting; empty after an error.
std::string ReadLabel(int errorCode, const char* detail) {
    ReadWord();
    const std::string label = S().WordBuffer;
    if (label.empty()) {
        detail ? ReportError(errorCode, detail) : ReportErrorCode(errorCode);
        return "";
    }
    if (!FindLabel(1, label)) return "";
    return label;
}

bool ExpectCharacter(char c, int errorCode) {
    if (SkipBlanks() != c) {
        ReportErrorCode(errorCode);
        return false;
    }
    ++S().Pos;
    return true;
}

// The time-out of the hardware port, in milliseconds, into GEN.
bool LoadPortTimeout() {
    UseSystemVariables({"GEN", "GENH"});
    return LoadCommandArgument(TypeCode::Word, "GEN", 0);
}

void UseParity(Receiver& r, const std::string& label) {
    r.ParityLabel = label;
    UseSystemVariable("PP4");
    Require(656);
}

Receiver PortReceiver() {
    Receiver r;
    r.Routine = "HRsin";
    r.ByteRegister = "PP0";
    r.ReceiveCode = 1;
    return r;
}

void UsePortTimeout(Receiver& r, const std::string& label) {
    r.TimeoutLabel = label;
    r.Routine = "HRsin2";
    r.ReceiveCode = 0;
    Require(653);
}

// HRSIN's "{" time-out "," label ["," parity label] "}" or "{" parity label "}", the scan position
// on the "{"; leaves it after the "}".
bool ReadPortBraces(Receiver& r, bool& timeout) {
    ++S().Pos;
    const int32_t start = S().Pos;
    ReadDottedWord();
    const std::string first = S().WordBuffer;
    if (first.empty()) {
        ReportErrorCode(15);
        return false;
    }
    if (FindLabel(0, first)) {
        UseParity(r, first);
    } else {
        S().Pos = start;
        if (!LoadPortTimeout() || !ExpectComma()) return false;
        const std::string label = ReadLabel(15, nullptr);
        if (label.empty()) return false;
        UsePortTimeout(r, label);
        timeout = true;
        if (SkipBlanks() == ',') {
            ++S().Pos;
            ReadDottedWord();
            const std::string parity = S().WordBuffer;
            if (!FindLabel(0, parity)) {
                ReportError(1, "Must be a label for PARITY error to jump to");
                return false;
            }
            UseParity(r, parity);
        }
    }
    return ExpectCharacter('}', 7);
}

// The function forms: one reception stored into the caller's target by its type; an array
// element or W is left to the caller, which stores W.
void ReceiveIntoTarget(const Receiver& r, uint8_t type, const std::string& name, uint8_t bit) {
    if (type == TypeCode::Label || type == TypeCode::IntConstant || type == TypeCode::FloatConstant ||
        type == TypeCode::String || type == TypeCode::QuotedString) {
        ReportErrorCode(2);
        return;
    }
    Receive(r);
    switch (type) {
        case TypeCode::Byte: StoreWToByte(name); break;
        case TypeCode::Word: StoreBytes(r, name, 2); break;
        case TypeCode::Dword:
        case TypeCode::Float: StoreBytes(r, name, 4); break;
        case TypeCode::Bit: StoreWToBit(name, bit); break;
        default: break;
    }
}

// After the function word: a "," and "{" open the brace group; a "," and a modifier word is an
// error; any other "," belongs to the surrounding text. False after a reported error.
bool ReadFunctionBraces(const char* statement, const std::function<bool()>& braces) {
    const int32_t start = S().Pos;
    if (SkipBlanks() != ',') return true;
    ++S().Pos;
    if (SkipBlanks() == '{') return braces();
    PeekWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) {
        ReportErrorCode(6);
        return false;
    }
    PeekLetters();
    const std::string letters = S().WordBuffer;
    for (const char* modifier : {"DEC", "HEX", "BIN", "STR", "SKIP", "WAIT"}) {
        if (letters == modifier) {
            ReportError(1, std::string("Cannot use a MODIFIER with inline version of ") + statement);
            return false;
        }
    }
    S().Pos = start;
    return true;
}

}  // namespace

// One operand (no expression), classified into CurrentSymbol; `start` is where it begins, for
// the stores that read it again. False after a reported error.
bool ReadSingleOperand(int32_t& start, std::string& operand) {
    SkipBlanks();
    start = S().Pos;
    if (CountOperands() > 1) {
        ReportErrorCode(12);
        return false;
    }
    S().Pos = start;
    if (!ReadClassifiedOperand(operand)) return false;
    return !DiagnosticState.LineHasError;
}

void CompileRsinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t savedType = CurrentSymbol.Type;
    Receiver r{"Rsin", "PP1", 7, "", ""};
    UseSystemVariables({"PP0", "PP0H", "PP1", "PP1H"});
    const bool ok = ReadFunctionBraces("RSIN", [&r] {
        ++S().Pos;
        const std::string label = ReadLabel(17, "TIMEOUT LABEL");
        if (label.empty() || !ExpectCharacter('}', 7)) return false;
        UseSystemVariables({"GEN", "GENH"});
        r.TimeoutLabel = label;
        r.Routine = "Rsin2";
        r.ReceiveCode = 6;
        return true;
    });
    if (ok) {
        Require(r.TimeoutLabel.empty() ? 599 : 598);
        ReceiveIntoTarget(r, typeCode, targetName, bitNumber);
    }
    CurrentSymbol.Type = savedType;
}

void CompileHrsinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t savedType = CurrentSymbol.Type;
    Receiver r = PortReceiver();
    UseSystemVariables({"PP0", "PP0H", "PP1", "PP1H"});
    bool timeout = false;
    if (ReadFunctionBraces("HRSIN", [&r, &timeout] { return ReadPortBraces(r, timeout); })) {
        if (!timeout) Require(652);
        ReceiveIntoTarget(r, typeCode, targetName, bitNumber);
    }
    CurrentSymbol.Type = savedType;
}

void CompileRsin() {
    ChannelCodeLoaded = false;
    Receiver r{"Rsin", "PP1", 7, "", ""};
    UseSystemVariables({"PP0", "PP0H", "PP1", "PP1H"});
    EmitSourceLineMarker();
    if (SkipBlanks() == '{') {
        ++S().Pos;
        const std::string label = ReadLabel(17, "TIMEOUT LABEL");
        if (label.empty()) return;
        if (!ExpectCharacter('}', 7)) return;
        UseSystemVariables({"GEN", "GENH"});
        if (!ExpectComma()) return;
        r.TimeoutLabel = label;
        r.Routine = "Rsin2";
        r.ReceiveCode = 6;
        Require(598);
    } else {
        Require(599);
    }
    CompileInputList(r, false);
}

void CompileHrsin() {
    ChannelCodeLoaded = false;
    Receiver r = PortReceiver();
    UseSystemVariables({"PP0", "PP0H", "PP1", "PP1H"});
    EmitSourceLineMarker();
    bool timeout = false;
    if (SkipBlanks() == '{') {
        if (!ReadPortBraces(r, timeout) || !ExpectComma()) return;
    }
    if (!timeout) Require(652);
    CompileInputList(r, false);
}

void CompileHserin() {
    ChannelCodeLoaded = false;
    Receiver r = PortReceiver();
    EmitSourceLineMarker();
    UseSystemVariables({"PP0", "PP0H", "PP1", "PP1H"});
    Require(652);
    if (SkipBlanks() == '[') {
        ++S().Pos;
        CompileInputList(r, true);
        return;
    }
    PeekWord();
    if (!S().WordBuffer.empty() && FindLabel(0, S().WordBuffer)) {
        const std::string parity = S().WordBuffer;
        ReadWord();
        UseParity(r, parity);
        if (!ExpectComma()) return;
    }
    if (SkipBlanks() != '[') {
        if (!LoadPortTimeout() || !ExpectComma()) return;
        const std::string label = ReadLabel(15, nullptr);
        if (label.empty()) return;
        UsePortTimeout(r, label);
        if (!ExpectComma()) return;
    }
    if (!ExpectOpenSquare()) return;
    CompileInputList(r, true);
}

// SERIN pin[\flow pin], mode, [parity label,] [time-out, time-out label,] [items]: the bytes come
// through "Serin" (receive code 5), "Srin@f" with a flow pin (4), "Srin@t" with a time-out in GEN3
// (3) or "Srin@ft" with both (2), each leaving the byte in PP1 and a parity error in PP4 bit 0.
void CompileSerin() {
    ChannelCodeLoaded = false;
    EmitSourceLineMarker();
    UseSystemVariables({"GPR", "GEN", "GENH", "GEN2", "GEN2H", "GEN3", "GEN3H", "PP0", "PP0H", "PP1", "PP1H", "PP4",
                        "PP5", "PP5H"});
    Require(687);
    Receiver r{"Serin", "PP1", 5, "", ""};
    bool flow = false;
    if (!ReadSerialPinsAndMode(flow)) return;
    if (SkipBlanks() != '[') {
        PeekWord();
        if (!S().WordBuffer.empty() && FindLabel(0, S().WordBuffer)) {
            r.ParityLabel = S().WordBuffer;
            ReadWord();
            if (!ExpectComma()) return;
        }
    }
    if (SkipBlanks() != '[') {
        if (flow) {
            Require(685);
            r.Routine = "Srin@ft";
            r.ReceiveCode = 2;
        } else {
            Require(686);
            r.Routine = "Srin@t";
            r.ReceiveCode = 3;
        }
        if (!LoadCommandArgument(TypeCode::Word, "GEN3", 0) || !ExpectComma()) return;
        const std::string label = ReadLabel(15, nullptr);
        if (label.empty() || !ExpectComma()) return;
        r.TimeoutLabel = label;
    } else if (flow) {
        Require(684);
        r.Routine = "Srin@f";
        r.ReceiveCode = 4;
    }
    if (!ExpectOpenSquare()) return;
    CompileInputList(r, true);
}

void CompileHrsin2() { ReportError(91, "2nd USART"); }
void CompileHserin2() { ReportError(91, "2nd USART"); }
// HRSIN2 as a function: the same answer as the statement.
void CompileHrsin2Function(uint8_t, const std::string&, uint8_t) { ReportError(91, "2nd USART"); }

}  // namespace compiler
