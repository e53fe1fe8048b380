// DECLARE settings of the remaining peripherals: compact-flash, keyboard, mouse and infrared pins,
// the key pad port, the A/D converter, BUTTON, PULSIN, the capture/compare pins and the X-10
// translation switches. They fill LibrarySettings, which the routine writers read after pass 4,
// and publish their values as "__" constants for later statements and the library.
#include <unordered_map>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

LibrarySettingsRecord& L() { return LibrarySettings; }

}  // namespace

// The port's address and the pin number, under the setting's two names.
void PublishPin(const PinSetting& pin, const std::string& portName, const std::string& pinName) {
    if (!DeclarePublishingPass()) return;
    PublishDeclareConstant(portName, AddressOf(pin.Port));
    PublishDeclareConstant(pinName, pin.Pin);
}

// A PORT.bit setting. A pin that cannot be read keeps its previous port and bit, which are
// published all the same.
void DeclarePinSetting(const std::string& keyword, PinSetting& pin, const std::string& portName,
                const std::string& pinName) {
    if (DeclareRepeated(keyword)) return;
    const bool read = ParsePortBit();
    if (read) {
        pin.Port = CurrentSymbol.Value;
        pin.Pin = CurrentSymbol.Size;
        pin.Declared = 1;
    }
    if (!portName.empty()) {
        PublishPin(pin, portName, pinName);
    } else if (DeclarePublishingPass()) {
        // The capture/compare pins are published as one BIT entry on the port.
        CurrentSymbol.Type = TypeCode::Bit;
        CurrentSymbol.Value = pin.Port;
        CurrentSymbol.Size = pin.Pin;
        CurrentSymbol.Address = CurrentSymbol.FixedAddress = static_cast<int32_t>(AddressOf(pin.Port));
        AddSymbol(0, pinName, StorageClass::RegisterAlias, 0);
    }
    SetDeclareMark(keyword);
    if (read) CheckStatementEnd();
}

bool ReadPortSetting(std::string& port) {
    ReadDottedWord();
    if (S().WordBuffer.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, S().WordBuffer);
    if (CurrentSymbol.Type != TypeCode::Byte) {
        ReportError(1, "Not a valid Port declaration");
        return false;
    }
    const std::string name = CurrentSymbol.Value;
    if (!CheckPortName(name)) return false;
    port = name;
    return true;
}

namespace {

// A whole port: PORTA, PORTB, PORTC or PORTE by name.
void CompilePort(const std::string& keyword, std::string& port, const std::string& publishedName) {
    if (DeclareRepeated(keyword)) return;
    if (!ReadPortSetting(port)) return;
    SetDeclareMark(keyword);
    if (DeclarePublishingPass()) PublishDeclareConstant(publishedName, AddressOf(port));
    CheckStatementEnd();
}

}  // namespace

// An ON/OFF setting; `mark` false for the one that may be repeated (the last line wins).
void DeclareSwitchSetting(const std::string& keyword, uint8_t& value, const char* publishedName, bool mark) {
    if (mark && DeclareRepeated(keyword)) return;
    ReadWord();
    const bool on = ParseSwitch(S().WordBuffer);
    if (DiagnosticState.LineHasError) return;
    value = on ? 1 : 0;
    if (mark) SetDeclareMark(keyword);
    if (publishedName && DeclarePublishingPass()) PublishDeclareConstant(publishedName, value);
    CheckStatementEnd();
}

// A numeric setting stored as read.
void DeclareNumberSetting(const std::string& keyword, int32_t& value, const char* publishedName, bool word) {
    if (DeclareRepeated(keyword)) return;
    value = static_cast<int32_t>(word ? ReadDeclareWord() : ReadDeclareConstant());
    SetDeclareMark(keyword);
    if (DeclarePublishingPass()) PublishDeclareConstant(publishedName, static_cast<uint32_t>(value));
    CheckStatementEnd();
}

namespace {

void CompileButtonDelay() {
    if (DeclareRepeated("BUTTON_DELAY")) return;
    uint32_t value = ReadDeclareConstant();
    if (value > 255) {
        value = 255;
        ReportReminder(1, "BUTTON_DELAY value only ranges from 0 to 255ms");
    }
    L().ButtonDelay = static_cast<int32_t>(value);
    SetDeclareMark("BUTTON_DELAY");
    if (DeclarePublishingPass()) PublishDeclareConstant("__BUTTON_DELAY", value);
    CheckStatementEnd();
}

// The converter gives a 10-bit reading, or (left-justified) its top 8 bits: another width
// (ADIN_RES 12, 9, 0) was taken in silence and ADIN gave one of those two all the same.
void CompileAdinRes() {
    if (DeclareRepeated("ADIN_RES")) return;
    const int32_t before = L().AdinRes;
    DeclareNumberSetting("ADIN_RES", L().AdinRes, "__ADIN_RES");
    if (DiagnosticState.LineHasError) return;
    if (L().AdinRes != 8 && L().AdinRes != 10) {
        ReportError(1, "ADIN_RES " + Dec(static_cast<uint32_t>(L().AdinRes)) +
                           " is not a width of the converter: 10 gives its whole reading, 8 the top 8 bits of it");
        L().AdinRes = before;
    }
}

void CompilePulsinMaximum() {
    if (DeclareRepeated("PULSIN_MAXIMUM")) return;
    const int32_t value = static_cast<int32_t>(ReadDeclareConstant());
    L().PulsinMaximum = value;
    if (value <= 0) {
        ReportError(1, "PULSIN maximum count cannot be 0");
        return;
    }
    if (value > 65535) {
        ReportError(1, "PULSIN maximum count cannot be over 65535");
        return;
    }
    SetDeclareMark("PULSIN_MAXIMUM");
    if (DeclarePublishingPass()) PublishDeclareConstant("__PULSIN_MAXIMUM", value);
    CheckStatementEnd();
}

// The A/D conversion clock, by name or as the number of the clock-select field.
void CompileAdinTad() {
    if (DeclareRepeated("ADIN_TAD")) return;
    PeekWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return;
    }
    static const std::unordered_map<std::string, int32_t> kClocks = {
        {"2_FOSC", 0}, {"8_FOSC", 1}, {"32_FOSC", 2}, {"FRC", 3}, {"4_FOSC", 4}, {"16_FOSC", 5}, {"64_FOSC", 6}};
    if (auto it = kClocks.find(word); it != kClocks.end()) {
        ReadWord();
        L().AdinTad = it->second;
        return;
    }
    const uint32_t value = ReadDeclareConstant();
    // The field is three bits wide: a larger number would select another clock than written.
    if (value > 7) {
        ReportError(1, "ADIN_TAD must be 0 to 7, or 2_FOSC, 4_FOSC, 8_FOSC, 16_FOSC, 32_FOSC, 64_FOSC or FRC");
        return;
    }
    L().AdinTad = static_cast<int32_t>(value);
    SetDeclareMark("ADIN_TAD");
    if (DeclarePublishingPass()) PublishDeclareConstant("__ADIN_TAD", value);
    CheckStatementEnd();
}

using Handler = void (*)();

const std::unordered_map<std::string, Handler>& Handlers() {
    static const std::unordered_map<std::string, Handler> table = {
        {"CF_WEPIN", [] { DeclarePinSetting("CF_WEPIN", L().CfWe, "__CF_WEPORT", "__CF_WEPIN"); }},
        {"CF_CE1PIN", [] { DeclarePinSetting("CF_CE1PIN", L().CfCe1, "__CF_CE1PORT", "__CF_CE1PIN"); }},
        {"CF_RDYPIN", [] { DeclarePinSetting("CF_RDYPIN", L().CfRdy, "__CF_RDYPORT", "__CF_RDYPIN"); }},
        {"CF_OEPIN", [] { DeclarePinSetting("CF_OEPIN", L().CfOe, "__CF_OEPORT", "__CF_OEPIN"); }},
        {"CF_RSTPIN", [] { DeclarePinSetting("CF_RSTPIN", L().CfRst, "__CF_RSTPORT", "__CF_RSTPIN"); }},
        {"CF_CD1PIN", [] { DeclarePinSetting("CF_CD1PIN", L().CfCd1, "__CF_CD1PORT", "__CF_CD1PIN"); }},
        {"KEYBOARD_CLK_PIN",
         [] { DeclarePinSetting("KEYBOARD_CLK_PIN", L().KeyboardClk, "__KEYBOARD_CLKPORT", "__KEYBOARD_CLKPIN"); }},
        {"KEYBOARD_DTA_PIN",
         [] { DeclarePinSetting("KEYBOARD_DTA_PIN", L().KeyboardDta, "__KEYBOARD_DTAPORT", "__KEYBOARD_DTAPIN"); }},
        {"MOUSE_CLK_PIN", [] { DeclarePinSetting("MOUSE_CLK_PIN", L().MouseClk, "__MOUSE_CLKPORT", "__MOUSE_CLKPIN"); }},
        {"MOUSE_DTA_PIN", [] { DeclarePinSetting("MOUSE_DTA_PIN", L().MouseDta, "__MOUSE_DTAPORT", "__MOUSE_DTAPIN"); }},
        {"IRIN_PIN", [] { DeclarePinSetting("IRIN_PIN", L().Irin, "__IRIN_PORT", "__IRIN_PIN"); }},
        {"RC5IN_PIN", [] { DeclarePinSetting("RC5IN_PIN", L().Rc5in, "__RC5IN_PORT", "__RC5IN_PIN"); }},
        {"SONYIN_PIN", [] { DeclarePinSetting("SONYIN_PIN", L().Sonyin, "__SONYIN_PORT", "__SONYIN_PIN"); }},
        {"CCP1_PIN", [] { DeclarePinSetting("CCP1_PIN", L().Ccp1, "", "__CCP1_PIN"); }},
        {"CCP2_PIN", [] { DeclarePinSetting("CCP2_PIN", L().Ccp2, "", "__CCP2_PIN"); }},
        {"CF_DTPORT", [] { CompilePort("CF_DTPORT", L().CfDtPort.Port, "__CF_DTPORT"); }},
        {"CF_ADPORT", [] { CompilePort("CF_ADPORT", L().CfAdPort.Port, "__CF_ADPORT"); }},
        {"KEYPAD_PORT", [] { CompilePort("KEYPAD_PORT", L().KeypadPort, "__KEYPAD_PORT"); }},
        {"CF_ADPORT_MASK", [] { DeclareSwitchSetting("CF_ADPORT_MASK", L().CfAdportMask, nullptr); }},
        {"CF_READ_WRITE_INLINE",
         [] { DeclareSwitchSetting("CF_READ_WRITE_INLINE", L().CfReadWriteInline, nullptr, false); }},
        {"RC5IN_EXTENDED", [] { DeclareSwitchSetting("RC5IN_EXTENDED", L().Rc5inExtended, "__RC5IN_EXTENDED_REQ"); }},
        {"XIN_TRANSLATE", [] { DeclareSwitchSetting("XIN_TRANSLATE", L().XinTranslate, "__XIN_TRANSLATE_REQ"); }},
        {"XOUT_TRANSLATE", [] { DeclareSwitchSetting("XOUT_TRANSLATE", L().XoutTranslate, "__XOUT_TRANSLATE_REQ"); }},
        {"ADIN_STIME", [] { DeclareNumberSetting("ADIN_STIME", L().AdinDelay, "__ADIN_DELAY", true); }},
        {"ADIN_DELAY", [] { DeclareNumberSetting("ADIN_STIME", L().AdinDelay, "__ADIN_DELAY", true); }},
        {"ADIN_RES", CompileAdinRes},
        {"ADIN_TAD", CompileAdinTad},
        {"BUTTON_DELAY", CompileButtonDelay},
        {"PULSIN_MAXIMUM", CompilePulsinMaximum},
    };
    return table;
}

}  // namespace

bool CompilePeripheralDeclare(const std::string& keyword) {
    const auto it = Handlers().find(keyword);
    if (it == Handlers().end()) return false;
    it->second();
    return true;
}

bool IsPeripheralDeclare(const std::string& keyword) { return Handlers().count(keyword) != 0; }

void ForEachPeripheralDeclare(const std::function<void(const std::string&)>& f) {
    for (const auto& [keyword, handler] : Handlers()) f(keyword);
}

}  // namespace compiler
