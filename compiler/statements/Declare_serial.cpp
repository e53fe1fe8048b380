// DECLARE settings of the serial lines: the bit-banged RSOUT/RSIN line (pins, polarity, baud
// rates, pace, time-out), SERIN/SEROUT's data bits and parity, and the hardware serial port
// (parity, overrun clearing, baud rate or its registers given outright). They fill
// LibrarySettings, which the routine writers read after pass 4, and publish their values as "__"
// constants.
#include <string>
#include <unordered_map>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Usart_baud.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }
LibrarySettingsRecord& L() { return LibrarySettings; }

void Publish(const char* name, int64_t value) {
    if (DeclarePublishingPass()) PublishDeclareConstant(name, value);
}

// A PORT.bit line. The routines drive the pin through the port's LAT and TRIS registers, so only
// the ports the chip has are taken. A pin that cannot be read keeps its previous port and bit.
void CompileSerialPin(const char* keyword, PinSetting& pin, const char* portName, const char* pinName) {
    if (DeclareRepeated(keyword)) return;
    const bool read = ParsePortBit();
    bool taken = false;
    if (read) {
        if (LatchRegisterOf(CurrentSymbol.Value).empty()) {
            ReportError(1, "Not a valid Port declaration");
        } else {
            pin.Port = CurrentSymbol.Value;
            pin.Pin = CurrentSymbol.Size;
            pin.Declared = 1;
            taken = true;
        }
    }
    Publish(portName, AddressOf(pin.Port));
    Publish(pinName, pin.Pin);
    SetDeclareMark(keyword);
    if (taken) CheckStatementEnd();
}

// A word out of two pairs of spellings: `first` words give 0, `second` words give 1; -1 after a
// reported error.
int ReadChoice(std::initializer_list<const char*> first, std::initializer_list<const char*> second) {
    ReadWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return -1;
    }
    for (const char* w : first)
        if (word == w) return 0;
    for (const char* w : second)
        if (word == w) return 1;
    return 2;
}

// RSOUT_MODE, RSIN_MODE: TRUE or 0, INVERTED or 1. Another word is an error: taking it silently
// would leave the line's polarity other than the program asked for.
void CompileMode(const char* keyword, int32_t& mode, const char* publishedName) {
    if (DeclareRepeated(keyword)) return;
    const int choice = ReadChoice({"TRUE", "0"}, {"INVERTED", "1"});
    if (choice < 0) return;
    if (choice > 1) {
        ReportError(1, std::string(keyword) + " must be TRUE, INVERTED, 0 or 1");
        return;
    }
    mode = choice;
    SetDeclareMark(keyword);
    Publish(publishedName, mode);
    CheckStatementEnd();
}

// SERIAL_BAUD 0 was timed as 1 baud without a word: refused as RSOUT_BAUD 0 is, and the rate
// stays as it was.
void CompileSerialBaud() {
    if (DeclareRepeated("SERIAL_BAUD")) return;
    const int32_t before = L().SerialBaud;
    DeclareNumberSetting("SERIAL_BAUD", L().SerialBaud, "__SERIAL_BAUD");
    if (DiagnosticState.LineHasError) return;
    if (L().SerialBaud == 0) {
        L().SerialBaud = before;
        ReportError(1, "SERIAL BAUD value cannot be less than 1");
        return;
    }
    CheckSoftwareBaud("SERIAL_BAUD", static_cast<uint32_t>(L().SerialBaud));
}

void CompileRsoutBaud() {
    if (DeclareRepeated("RSOUT_BAUD")) return;
    // A rate beyond a WORD is a rate like any other (115200 baud).
    L().RsoutBaud = static_cast<int32_t>(ReadDeclareConstant());
    if (L().RsoutBaud == 0) {
        ReportError(1, "RSOUT BAUD value cannot be less than 1");
        return;
    }
    SetDeclareMark("RSOUT_BAUD");
    Publish("__RSOUT_BAUD", static_cast<uint32_t>(L().RsoutBaud));
    CheckStatementEnd();
    CheckSoftwareBaud("RSOUT_BAUD", static_cast<uint32_t>(L().RsoutBaud));
}

// SERIAL_DATA: the data bits of SERIN/SEROUT. A count outside 4 to 9 is refused and the previous
// count stays, so the routines are never written for a frame they cannot send.
void CompileSerialData() {
    if (DeclareRepeated("SERIAL_DATA")) return;
    const uint32_t bits = ReadDeclareConstant();
    SetDeclareMark("SERIAL_DATA");
    if (bits < 4 || bits > 9) {
        ReportError(1, "Invalid amount of SERIAL DATA bits (4 - 9) only");
        return;
    }
    L().SerialDataBits = static_cast<int32_t>(bits);
    Publish("__SERIAL_BITS", bits);
    CheckStatementEnd();
}

// SERIAL_PARITY stores 1 for odd; HSERIAL_PARITY stores 1 for even. "1" means even for both.
void CompileSerialParity() {
    if (DeclareRepeated("SERIAL_PARITY")) return;
    const int choice = ReadChoice({"EVEN", "1"}, {"ODD", "0"});
    if (choice < 0) return;
    if (choice > 1) {
        ReportError(1, "Unknown PARITY type");
        return;
    }
    L().SerialParityOdd = static_cast<uint8_t>(choice);
    SetDeclareMark("SERIAL_PARITY");
    Publish("__SERIAL_PARITY", choice);
    CheckStatementEnd();
}

void CompileHserialParity() {
    if (DeclareRepeated("HSERIAL_PARITY")) return;
    const int choice = ReadChoice({"ODD", "0"}, {"EVEN", "1"});
    if (choice < 0) return;
    if (choice > 1) {
        ReportError(1, "Unknown PARITY type");
        return;
    }
    L().HserialParityEven = static_cast<uint8_t>(choice);
    RequiredRoutineFlags[LibrarySlot::HserialParityDeclared] = 1;
    SetDeclareMark("HSERIAL_PARITY");
    Publish("__HSERIAL_PARITY", choice);
    CheckStatementEnd();
}

void CompileHserialClear() {
    if (DeclareRepeated("HSERIAL_CLEAR")) return;
    ReadWord();
    const bool on = ParseSwitch(S().WordBuffer);
    if (DiagnosticState.LineHasError) return;
    L().HserialClear = on ? 1 : 0;
    SetDeclareMark("HSERIAL_CLEAR");
    CheckStatementEnd();
}

void CompileHserialBaud() {
    if (DeclareRepeated("HSERIAL_BAUD")) return;
    const uint32_t baud = ReadDeclareConstant();
    L().HserialBaud = static_cast<int32_t>(baud);
    L().HserialBaudDeclared = 1;
    // Chosen now for the messages; the library chooses again with the final XTAL and PLL_REQ.
    ComputeUsartBaud(baud, true);
    SetDeclareMark("HSERIAL_BAUD");
    Publish("__HSERIAL_BAUD", baud);
    CheckStatementEnd();
}

// HSERIAL_SPBRG, HSERIAL_TXSTA, HSERIAL_RCSTA: the register's value outright, in place of the
// calculated one.
void CompileHserialRegister(const char* keyword, DeclaredValue& given, const char* publishedName, uint32_t limit) {
    if (DeclareRepeated(keyword)) return;
    const uint32_t value = ReadDeclareConstant();
    SetDeclareMark(keyword);
    if (value > limit) {
        ReportError(1, std::string(keyword) + " value cannot be more than " + Dec(limit));
        return;
    }
    given.Value = static_cast<int32_t>(value);
    given.Declared = 1;
    ComputeUsartBaud(static_cast<uint32_t>(L().HserialBaud), false);
    if (publishedName) Publish(publishedName, value);
    CheckStatementEnd();
}

using Handler = void (*)();

const std::unordered_map<std::string, Handler>& Handlers() {
    static const std::unordered_map<std::string, Handler> table = {
        {"RSOUT_PIN", [] { CompileSerialPin("RSOUT_PIN", L().RsoutPin, "__RSOUT_PORT", "__RSOUT_PIN"); }},
        {"RSIN_PIN", [] { CompileSerialPin("RSIN_PIN", L().RsinPin, "__RSIN_PORT", "__RSIN_PIN"); }},
        {"SERIAL_BAUD", CompileSerialBaud},
        {"RSOUT_BAUD", CompileRsoutBaud},
        {"RSOUT_MODE", [] { CompileMode("RSOUT_MODE", L().RsoutMode, "__RSOUT_MODE"); }},
        {"RSIN_MODE", [] { CompileMode("RSIN_MODE", L().RsinMode, "__RSIN_MODE"); }},
        {"RSOUT_PACE", [] { DeclareNumberSetting("RSOUT_PACE", L().RsoutPace, "__RSOUT_PACE", true); }},
        {"RSIN_TIMEOUT", [] { DeclareNumberSetting("RSIN_TIMEOUT", L().RsinTimeout, "__RSIN_TIMEOUT", true); }},
        {"SERIAL_DATA", CompileSerialData},
        {"SERIAL_PARITY", CompileSerialParity},
        {"HSERIAL_PARITY", CompileHserialParity},
        {"HSERIAL_CLEAR", CompileHserialClear},
        {"HSERIAL_BAUD", CompileHserialBaud},
        {"HSERIAL_SPBRG",
         [] { CompileHserialRegister("HSERIAL_SPBRG", L().HserialSpbrgGiven, "__HSERIAL_SPBRG", 65535); }},
        {"HSERIAL_TXSTA", [] { CompileHserialRegister("HSERIAL_TXSTA", L().HserialTxstaGiven, nullptr, 255); }},
        {"HSERIAL_RCSTA", [] { CompileHserialRegister("HSERIAL_RCSTA", L().HserialRcstaGiven, nullptr, 255); }},
    };
    return table;
}

}  // namespace

bool CompileSerialDeclare(const std::string& keyword) {
    const auto it = Handlers().find(keyword);
    if (it == Handlers().end()) return false;
    it->second();
    return true;
}

bool IsSerialDeclare(const std::string& keyword) { return Handlers().count(keyword) != 0; }

void ForEachSerialDeclare(const std::function<void(const std::string&)>& f) {
    for (const auto& [keyword, handler] : Handlers()) f(keyword);
}

}  // namespace compiler
