// BUSOUT and BUSIN: bytes to and from an I2C slave through the library's bit-banged master on the
// lines of SDA_PIN and SCL_PIN.
//
// A transfer is a run of calls of the per-byte routines, which keep its state in BPF (see
// Library_18_i2c.h): the first call of "busout" only keeps the control byte, the next one sends
// the start and the control byte before its own byte, the "2" entries end the transfer with a
// stop after their byte. So the statements call the send routine with the control byte, then with
// each address byte and each data byte, and use the "2" entry for the last byte of the list.
// Items whose bytes go through the character dispatcher "ch@snd" cannot use the "2" entry: when
// such an item ends the list the stop routine is called after it.
//
// Everything a list holds must reach the bus: a label, a quoted string or a floating constant
// where no byte can come from it is an error rather than an item that silently sends or stores
// nothing.
#include <functional>
#include <string>
#include <vector>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_i2c.h"
#include "compiler/statements/Buses.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

const BusRoutines kSoftwareBus{"Busout", "Busout2", "Busoutb", "bus@stp", "Busin", "Busin2", "Businb",
                               i2c::Busoutb, i2c::Businb, 3, "Cannot use a MODIFIER with single BUSOUT command", false};
const BusRoutines kPinBus{"I2Cout", "I2Cout2", "", "i2c@stp", "I2Cin", "I2Cin2", "", 0, 0, 0, nullptr, false};
const BusRoutines kMsspBus{"HBusout", "HBusout2", "HBusoutb", "Hbus@stp", "HBusin", "HBusin2", "HBusinb",
                           mssp::Hbusoutb, mssp::Hbusinb, 1, nullptr, true};

std::string ByteOf(const std::string& name, int n) {
    static const char* const suffix[] = {"", "H", "HH", "HHH"};
    return name + suffix[n];
}

bool IsOneOf(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

// The character after the bracketed index that starts at the scan position, the position kept:
// a receive must know whether the element ends the list before the element's store reads the index.
char CharAfterIndex() {
    const int32_t start = S().Pos;
    int depth = 0;
    while (S().Pos < S().Length) {
        const char c = S().UpperLine[static_cast<size_t>(S().Pos)];
        ++S().Pos;
        if (c == '[') ++depth;
        if (c == ']' && --depth <= 0) break;
    }
    const char next = SkipBlanks();
    S().Pos = start;
    return next;
}

// ---------------------------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------------------------

// Sends the bytes `loads` put in W one after the other, the last through the "2" entry when `last`.
void SendBytes(const BusRoutines& bus, const std::vector<std::function<void()>>& loads, bool last) {
    for (size_t i = 0; i < loads.size(); ++i) {
        loads[i]();
        EmitLibraryCall(last && i + 1 == loads.size() ? bus.SendLast : bus.Send);
    }
}

std::function<void()> Constant(uint32_t byte) {
    return [byte] { StoreConstantToWreg(Dec(byte & 255)); };
}
std::function<void()> Variable(const std::string& name) {
    return [name] { MoveByteToWreg(name); };
}

std::vector<std::function<void()>> VariableBytes(const std::string& name, int count) {
    std::vector<std::function<void()>> loads;
    for (int i = count - 1; i >= 0; --i) loads.push_back(Variable(ByteOf(name, i)));
    return loads;
}

// An integer constant by its size: one byte below 256, two below 65536, else four.
std::vector<std::function<void()>> ConstantBytes(uint32_t value) {
    const int count = value < 256 ? 1 : value < 65536 ? 2 : 4;
    std::vector<std::function<void()>> loads;
    for (int i = count - 1; i >= 0; --i) loads.push_back(Constant(value >> (8 * i)));
    return loads;
}

// An expression of more than one operand, as a WORD (a DWORD when one of its operands is one),
// most significant byte first.
bool SendExpression(const BusRoutines& bus, bool lastPossible) {
    CountOperands();
    const bool dword = NeedsDwordWidth(ExpressionScanFlags);
    UseSystemVariableBytes("PP7", dword ? TypeCode::Dword : TypeCode::Word);
    CompileExpressionInto(dword ? TypeCode::Dword : TypeCode::Word, "PP7", 0);
    if (DiagnosticState.LineHasError) return false;
    const bool last = lastPossible && SkipBlanks() == ']';
    SendBytes(bus, VariableBytes("PP7", dword ? 4 : 2), last);
    return true;
}

// The characters of a STRING variable up to its zero, never beyond its declared size.
void SendStringVariable(const BusRoutines& bus, const std::string& name, int size, bool last) {
    EmitStringVariableOutput(name, size, bus.Send);
    if (last) EmitLibraryCall(bus.Stop);
}

// One operand read from the scan position and sent in its natural size. `lastPossible` is false
// in the header, where no byte ends the transfer.
bool SendOperand(const BusRoutines& bus, bool lastPossible) {
    if (SignedOperandType() != TypeCode::None) {
        // -B, ~W, -5 (and -(B)): the value with its sign, in the operand's own width.
        const int bytes = LoadSignedOperand("PP7");
        if (bytes == 0) return false;
        const bool last = lastPossible && SkipBlanks() == ']';
        SendBytes(bus, bytes == 1 ? std::vector<std::function<void()>>{[] {}} : VariableBytes("PP7", bytes), last);
        return true;
    }
    std::string word;
    if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return false;
    const SymbolRecord operand = CurrentSymbol;
    const std::string name = operand.Value;
    auto lastHere = [&] { return lastPossible && SkipBlanks() == ']'; };
    switch (operand.Type) {
        case TypeCode::FloatConstant: {
            EncodeFloatConstant(name);
            std::vector<std::function<void()>> loads;
            for (int i = 0; i < 4; ++i) loads.push_back(Constant(static_cast<uint32_t>(FloatConstantBytes[i])));
            SendBytes(bus, loads, lastHere());
            return true;
        }
        case TypeCode::IntConstant: SendBytes(bus, ConstantBytes(ParseNumber(name)), lastHere()); return true;
        case TypeCode::Byte: SendBytes(bus, {Variable(name)}, lastHere()); return true;
        case TypeCode::Word: SendBytes(bus, VariableBytes(name, 2), lastHere()); return true;
        case TypeCode::Dword:
        case TypeCode::Float: SendBytes(bus, VariableBytes(name, 4), lastHere()); return true;
        case TypeCode::Bit: {
            const uint8_t bit = static_cast<uint8_t>(operand.Size);
            SendBytes(bus, {[name, bit] { MoveBitToWreg(name, bit); }}, lastHere());
            return true;
        }
        case TypeCode::ByteArray:
            if (SkipBlanks() != '[') break;
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            SendBytes(bus, {[] {}}, lastHere());
            return true;
        case TypeCode::WordArray: {
            if (SkipBlanks() != '[') break;
            const std::string temp = PushTempVariable(TypeCode::Word);
            LoadWordArrayElement(TypeCode::Word, temp, 0);
            SendBytes(bus, VariableBytes(temp, 2), lastHere());
            PopTempVariable();
            return true;
        }
        case TypeCode::String:
            if (!lastPossible) break;
            SendStringVariable(bus, name, operand.Size, lastHere());
            return true;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: break;
    }
    ReportError(21, word);
    return false;
}

// The address after the control byte: a single operand, or an expression of several.
bool SendAddress(const BusRoutines& bus) {
    const int32_t operands = CountOperands();
    if (operands > 1) return SendExpression(bus, false);
    return SendOperand(bus, false);
}

// A quoted string item, one Movlw per character; the last character of the last item ends the
// transfer. An empty string that ends the list still closes the transfer.
void SendQuoted(const BusRoutines& bus) {
    const int32_t start = S().Pos;
    ReadWord();
    const std::string written =
        ReadQuotedTextAt(start).text;
    const bool last = SkipBlanks() == ']';
    for (size_t i = 0; i < written.size(); ++i) {
        EmitMovlw(Dec(static_cast<unsigned char>(written[i])));
        EmitLibraryCall(last && i + 1 == written.size() ? bus.SendLast : bus.Send);
    }
    if (written.empty() && last) EmitLibraryCall(bus.Stop);
}

}  // namespace

bool CompileBracketItems(const std::function<bool()>& item) {
    for (;;) {
        if (!item()) return false;
        const char c = SkipBlanks();
        if (c == ']') break;
        if (c == ',') {
            ++S().Pos;
            if (SkipBlanks() == ']') {
                ReportErrorCode(78);
                return false;
            }
            continue;
        }
        ReportErrorCode(c == '\0' || IsStatementEnd(c) || S().Pos >= S().Length ? 5 : 3);
        return false;
    }
    ++S().Pos;
    return true;
}

bool RefuseConstantTarget(const std::string& word) {
    ReportError(21, word);
    return false;
}

bool EmitByteArrayInput(const std::string& array, int count, const std::string& routine,
                        const std::string& lastRoutine, const std::string& result) {
    if (count <= 1) {
        ReportError(1, "Cannot have an STR parameter of 1 or less");
        return false;
    }
    UseSystemVariables({result.c_str()});
    const std::string index = PushTempVariable(TypeCode::Byte);
    EmitClrf(index);
    MakeUniqueLabel();  // the loop's label, here
    const std::string loop = TempLabelBuffer;
    EmitLibraryCall(routine);
    StoreByteElement_Byte_ByteIndex(result, array, index);
    EmitIncf(index, true);
    EmitMovf(index, false);
    EmitSublw(Dec((count - 1) & 255));
    EmitBnz(loop);
    EmitLibraryCall(lastRoutine);
    StoreByteElement_Byte_ByteIndex(result, array, index);
    PopTempVariable();
    return true;
}

namespace {

bool SendStrItem(const BusRoutines& bus) {
    std::string array;
    int count = 0;
    if (!ReadStrArray(array, count)) return false;
    EmitByteArrayOutput(false, array, bus.Send, "WREG", TypeCode::Wreg, count);
    if (SkipBlanks() == ']') EmitLibraryCall(bus.Stop);
    return true;
}

// The number items and REP, sent through "ch@snd" to the bus.
bool SendFormattedItem(const BusRoutines& bus, const std::string& letters, const std::string& word, char first) {
    const std::string destination = Dec(bus.ChannelCode);
    LoadChannelCode(bus.ChannelCode);
    bool ok = true;
    if (IsOneOf(letters, {"SDEC", "SBIN", "SHEX"})) {
        ok = letters == "SDEC"   ? EmitSignedDecNumberOutput(false, "", destination)
             : letters == "SBIN" ? EmitSignedBinNumberOutput(false, "", destination)
                                 : EmitSignedHexNumberOutput(false, "", destination);
    } else if (IsOneOf(letters, {"IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC"})) {
        Require(921);
        const char kind = letters.back() == 'N' ? 'B' : letters.back() == 'X' ? 'H' : 'D';
        StoreConstantToWreg(kind == 'B' ? "37" : kind == 'H' ? "36" : "35");
        EmitLibraryCall("ch@snd");
        ++S().Pos;  // the "I"
        const bool isSigned = letters[1] == 'S';
        if (kind == 'B')
            ok = isSigned ? EmitSignedBinNumberOutput(false, "", destination) : EmitBinNumberOutput(false, "", destination);
        else if (kind == 'H')
            ok = isSigned ? EmitSignedHexNumberOutput(false, "", destination) : EmitHexNumberOutput(false, "", destination);
        else
            ok = isSigned ? EmitSignedDecNumberOutput(false, "", destination) : EmitDecNumberOutput(false, "", destination);
    } else if (letters == "HEX") {
        ok = EmitHexNumberOutput(false, "", destination);
    } else if (letters == "BIN") {
        ok = EmitBinNumberOutput(false, "", destination);
    } else if (letters == "DEC") {
        ok = EmitDecNumberOutput(false, "", destination);
    } else if (word == "REP") {
        ok = EmitRepOutput(false, "");
    } else {
        (void)first;
        UseSystemVariables({"PP1", "PP1H"});
        ++S().Pos;  // the "#" or "@"
        ok = EmitPrefixedDecNumberOutput(false, "", destination);
    }
    if (ok && SkipBlanks() == ']') EmitLibraryCall(bus.Stop);
    return ok;
}

bool IsFormattedItem(const std::string& letters, const std::string& word, char first) {
    return IsOneOf(letters, {"SDEC", "SBIN", "SHEX", "IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC", "HEX",
                             "BIN", "DEC"}) ||
           word == "REP" || first == '#' || first == '@';
}

bool SendItem(const BusRoutines& bus) {
    const char first = SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;
    if (word == "STR") return SendStrItem(bus);
    if (IsFormattedItem(letters, word, first)) {
        if (bus.ChannelCode == 0) {
            ReportError(62, first == '#' || first == '@' ? std::string(1, first) : word == "REP" ? word : letters);
            return false;
        }
        return SendFormattedItem(bus, letters, word, first);
    }
    if (IsOneOf(letters, {"LEFT$", "RIGHT$", "MID$"})) {
        if (!EmitSubstringOutput(bus.Send)) return false;
        if (SkipBlanks() == ']') EmitLibraryCall(bus.Stop);
        return true;
    }
    if (first == '"') {
        const int32_t start = S().Pos;
        ReadWord();
        ClassifyOperand(0, S().WordBuffer);
        const bool quoted = CurrentSymbol.Type == TypeCode::QuotedString;
        S().Pos = start;
        if (quoted) {
            SendQuoted(bus);
            return true;
        }
    }
    const int32_t operands = CountOperands();
    if (operands == 0) {
        ReportErrorCode(15);
        return false;
    }
    if (operands > 1) return SendExpression(bus, true);
    return SendOperand(bus, true);
}

// The items between "[" and "]" and the end of the statement.
void CompileItemList(const BusRoutines& bus, bool (*item)(const BusRoutines&)) {
    if (CompileBracketItems([&bus, item] { return item(bus); })) CheckStatementEnd();
}

// ---------------------------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------------------------

bool ReceiveStrItem(const BusRoutines& bus) {
    std::string array;
    int count = 0;
    if (!ReadStrArray(array, count)) return false;
    const bool last = SkipBlanks() == ']';
    return EmitByteArrayInput(array, count, bus.Receive, last ? bus.ReceiveLast : bus.Receive, "PP1");
}

// One target read from the scan position. `receive` is the routine of the target's last byte,
// `high` the one of the bytes before it.
bool ReceiveTarget(const std::string& word, const std::string& high, const std::function<std::string()>& receive) {
    ClassifyOperand(1, word);
    if (DiagnosticState.LineHasError) return false;
    const SymbolRecord target = CurrentSymbol;
    const std::string name = target.Value;
    auto highBytes = [&](int count) {
        for (int i = count - 1; i >= 1; --i) {
            EmitLibraryCall(high);
            StoreWToByte(ByteOf(name, i));
        }
    };
    switch (target.Type) {
        case TypeCode::IntConstant: return RefuseConstantTarget(word);
        case TypeCode::Byte:
            EmitLibraryCall(receive());
            StoreWToByte(name);
            return true;
        case TypeCode::Bit:
            EmitLibraryCall(receive());
            StoreWToBit(name, static_cast<uint8_t>(target.Size));
            return true;
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
            highBytes(target.Type == TypeCode::Word ? 2 : 4);
            EmitLibraryCall(receive());
            StoreWToByte(name);
            return true;
        case TypeCode::ByteArray:
        case TypeCode::String:
            if (SkipBlanks() != '[') break;
            EmitLibraryCall(receive());
            UseSystemVariables({"PP1"});
            CurrentSymbol = target;
            StoreByteArrayElement(TypeCode::Byte, "PP1", 0);
            return true;
        case TypeCode::WordArray: {
            if (SkipBlanks() != '[') break;
            const std::string temp = PushTempVariable(TypeCode::Word);
            EmitLibraryCall(high);
            StoreWToByte(temp + "H");
            EmitLibraryCall(receive());
            StoreWToByte(temp);
            CurrentSymbol = target;
            StoreWordArrayElement(TypeCode::Word, temp, 0);
            PopTempVariable();
            return true;
        }
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: break;
    }
    ReportError(21, word);
    return false;
}

bool ReceiveItem(const BusRoutines& bus) {
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;
    if (word == "STR") return ReceiveStrItem(bus);
    if (IsOneOf(letters, {"HEX", "DEC", "BIN", "LEFT$", "RIGHT$", "MID$"})) {
        ReportError(62, letters);
        return false;
    }
    const int32_t operands = CountOperands();
    if (operands == 0) {
        ReportErrorCode(15);
        return false;
    }
    if (operands > 1) {
        if (bus.Mssp)
            ReportErrorCode(12);
        else
            ReportError(1, "Expressions cannot be used in this position");
        return false;
    }
    ReadDottedWord();
    const std::string operand = S().WordBuffer;
    if (operand.empty()) {
        ReportErrorCode(15);
        return false;
    }
    // Whether this item ends the list is known only past an element's index.
    auto receive = [&bus] {
        const char next = SkipBlanks() == '[' ? CharAfterIndex() : SkipBlanks();
        return std::string(next == ']' ? bus.ReceiveLast : bus.Receive);
    };
    return ReceiveTarget(operand, bus.Receive, receive);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared with the other buses
// ---------------------------------------------------------------------------------------------

bool CompileBusHeader(const BusRoutines& bus, bool functionForm) {
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return false;
    EmitLibraryCall(bus.Send);
    return ContinueBusHeader(bus, functionForm);
}

bool ContinueBusHeader(const BusRoutines& bus, bool functionForm) {
    if (!ExpectComma()) return false;
    if (functionForm) return SendAddress(bus);
    if (SkipBlanks() != '[') {
        if (!SendAddress(bus)) return false;
        if (!ExpectComma()) return false;
    }
    return ExpectOpenSquare();
}

void CompileBusSend(const BusRoutines& bus) {
    ChannelCodeLoaded = false;
    PeekWord();
    if (S().WordBuffer == "STR") {
        Require(bus.OpenSendFlag);
        std::string array;
        int count = 0;
        if (!ReadStrArray(array, count)) return;
        EmitByteArrayOutput(false, array, bus.SendOpen, "WREG", TypeCode::Wreg, count);
        CheckStatementEnd();
        return;
    }
    if (bus.ModifierMessage && SkipBlanks() == ',') {
        const int32_t comma = S().Pos;
        ++S().Pos;
        PeekWord();
        const std::string after = S().WordBuffer;
        if (after.empty()) {
            ReportErrorCode(6);
            return;
        }
        if (after == "REP" || after == "WAIT") {
            ReportError(1, bus.ModifierMessage);
            return;
        }
        S().Pos = comma;
    }
    // The control value is read whole, its brackets with it: a ')' after it closes nothing and is
    // reported with the rest of the line, no longer stepped over.
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return;
    if (SkipBlanks() != ',') {
        // One byte on a bus the program has opened itself.
        Require(bus.OpenSendFlag);
        EmitLibraryCall(bus.SendOpen);
        CheckStatementEnd();
        return;
    }
    CompileBusTransferSend(bus);
}

void CompileBusTransferSend(const BusRoutines& bus) {
    EmitLibraryCall(bus.Send);
    if (!ContinueBusHeader(bus, false)) return;
    CompileItemList(bus, SendItem);
}

void CompileBusReceive(const BusRoutines& bus) {
    PeekWord();
    if (S().WordBuffer == "STR") {
        Require(bus.OpenReceiveFlag);
        std::string array;
        int count = 0;
        if (!ReadStrArray(array, count)) return;
        if (!EmitByteArrayInput(array, count, bus.ReceiveOpen, bus.ReceiveOpen, "PP1")) return;
        CheckStatementEnd();
        return;
    }
    // One target alone: a byte from a bus the program has opened itself.
    const int32_t start = S().Pos;
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    const char next = SkipBlanks();
    if (!word.empty() && (next == '\0' || IsStatementEnd(next) || S().Pos >= S().Length)) {
        Require(bus.OpenReceiveFlag);
        if (ReceiveTarget(word, bus.Receive, [&bus] { return std::string(bus.ReceiveOpen); })) CheckStatementEnd();
        return;
    }
    S().Pos = start;
    CompileBusTransferReceive(bus);
}

void CompileBusTransferReceive(const BusRoutines& bus) {
    if (!CompileBusHeader(bus, false)) return;
    CompileItemList(bus, ReceiveItem);
}

namespace {

// The value of BUSIN or HBUSIN in an expression, stored into the caller's target: without operands
// bytes from a bus the program opened (acknowledged between the bytes of a wider target), with a
// control byte and an address a whole transfer. A target the function cannot store (W, an array
// element) gets the last byte in W.
void CompileReceiveFunction(const BusRoutines& bus, const char* openReceive, const char* ack, uint8_t typeCode,
                            const std::string& targetName, uint8_t bitNumber) {
    const uint8_t savedType = CurrentSymbol.Type;
    bool bracket = false;
    if (bus.Mssp) {
        bracket = SkipOpenBracket();
    } else if (SkipBlanks() == ',') {
        const int32_t comma = S().Pos;
        ++S().Pos;
        PeekWord();
        const std::string after = S().WordBuffer;
        if (after.empty() || after == "REP" || after == "WAIT") {
            if (after.empty())
                ReportErrorCode(6);
            else
                ReportError(1, "Cannot use a MODIFIER with inline version of BUSIN");
            CurrentSymbol.Type = savedType;
            return;
        }
        S().Pos = comma;
    }
    const char c = SkipBlanks();
    PeekWord();
    const bool operands = c != '\0' && !IsStatementEnd(c) && c != ',' && c != ')' && c != ']' &&
                          !IsOperatorChar(c) &&
                          !IsOneOf(S().WordBuffer, {"THEN", "TO", "STEP", "AND", "OR", "XOR", "ELSE"});
    int bytes = 1;
    if (typeCode == TypeCode::Word || typeCode == TypeCode::WordArray) bytes = 2;
    if (typeCode == TypeCode::Dword || typeCode == TypeCode::Float) bytes = 4;
    const bool stores = bytes > 1 || typeCode == TypeCode::Byte || typeCode == TypeCode::Bit;
    auto store = [&](int byte) {
        if (!stores) return;
        if (typeCode == TypeCode::Bit)
            StoreWToBit(targetName, bitNumber);
        else
            StoreWToByte(ByteOf(targetName, byte));
    };
    if (!operands) {
        Require(bus.OpenReceiveFlag);
        for (int i = bytes - 1; i >= 0; --i) {
            if (i != bytes - 1) EmitLibraryCall(ack);
            EmitLibraryCall(openReceive);
            store(i);
        }
        if (bracket && !SkipCloseBracket()) ReportError(1, "Closing parenthasis missing");
    } else if (CompileBusHeader(bus, true)) {
        for (int i = bytes - 1; i >= 0; --i) {
            EmitLibraryCall(i == 0 ? bus.ReceiveLast : bus.Receive);
            store(i);
        }
        if (bracket && !SkipCloseBracket()) ReportError(1, "Closing parenthasis missing");
        SkipBlanks();
    }
    CurrentSymbol.Type = savedType;
}

void UseSoftwareBus() {
    UseSystemVariables({"BPF", "BPFH", "GPR", "PP1", "PP1H", "PP3", "PP4"});
}

// The module's routines count their polls in PP1/PP1H.
void UseMsspBus(int flag) {
    UseSystemVariables({"BPF", "BPFH", "GPR", "PP1", "PP1H", "PP3", "PP4"});
    Require(flag);
    Require(LibrarySlot::MsspI2cUsed);
}

}  // namespace

void CompileBusinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    UseSoftwareBus();
    Require(i2c::Busin);
    CompileReceiveFunction(kSoftwareBus, "businb", "bus@ack", typeCode, targetName, bitNumber);
}

void CompileHbusinFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    UseMsspBus(mssp::Hbusin);
    CompileReceiveFunction(kMsspBus, "Hbusinb", "Hbus@ack", typeCode, targetName, bitNumber);
}

namespace {

// I2COUT and I2CIN: the data pin into GEN/GENH and the clock pin into GEN2/GEN2H, each followed by
// a comma, then a whole transfer (no open-bus forms).
bool PinBusPins() {
    UseSystemVariables({"BPF", "GPR", "GEN", "GENH", "GEN2", "GEN2H", "PP1", "PP1H", "PP3", "PP4", "PP4H"});
    return CompilePinOperand(false) && ExpectComma() && CompilePinOperand(true) && ExpectComma();
}

}  // namespace

void CompileI2cout() {
    EmitSourceLineMarker();
    Require(i2c::I2cout);
    if (!PinBusPins()) return;
    if (!LoadCommandArgument(TypeCode::Wreg, "", 0)) return;
    CompileBusTransferSend(kPinBus);
}

void CompileI2cin() {
    EmitSourceLineMarker();
    Require(i2c::I2cin);
    if (!PinBusPins()) return;
    CompileBusTransferReceive(kPinBus);
}

void CompileHbusout() {
    EmitSourceLineMarker();
    UseMsspBus(mssp::Hbusout);
    CompileBusSend(kMsspBus);
}

void CompileHbusin() {
    EmitSourceLineMarker();
    UseMsspBus(mssp::Hbusin);
    CompileBusReceive(kMsspBus);
}

void CompileBusout() {
    EmitSourceLineMarker();
    UseSoftwareBus();
    Require(i2c::Busout);
    CompileBusSend(kSoftwareBus);
}

void CompileBusin() {
    EmitSourceLineMarker();
    UseSoftwareBus();
    Require(i2c::Busin);
    CompileBusReceive(kSoftwareBus);
}

}  // namespace compiler
