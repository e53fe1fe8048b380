// The DECLARE settings of the displays: the kind of LCD, its bus, lines and timing, the pins of
// its control lines, the resolution and font of a graphic display and the memory layout of a
// Toshiba controller. Each stores its value into LibrarySettings (read by PRINT, CLS, CURSOR and
// the library writer) and publishes it as a "__" constant.
#include "compiler/statements/Declare_lcd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "compiler/core/Global_functions.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "platform/Files.h"

namespace compiler {

namespace {

LibrarySettingsRecord& L() { return LibrarySettings; }

void Mark(const std::string& keyword) { SetDeclareMark(keyword); }

bool Once(const std::string& keyword) {
    if (!DeclareMarked(keyword)) return false;
    ReportWarning(1, "Declare '" + keyword + "' Has already been used in the program. This declaration will be ignored");
    return true;
}

// A setting with a range check; stored before the check when `storeFirst`.
struct RangeSetting {
    int32_t* target;
    uint8_t* declared;
    const char* published;
    bool (*accept)(uint32_t);
    const char* message;  // error 1 text, or nullptr for error 2
    bool stopOnError;     // a refused value ends the line (not stored when !storeFirst)
    bool storeFirst;
};

void CompileRange(const std::string& keyword, const RangeSetting& s) {
    if (Once(keyword)) return;
    const uint32_t value = ReadDeclareConstant();
    if (s.storeFirst) *s.target = static_cast<int32_t>(value);
    if (!s.accept(value)) {
        if (s.message)
            ReportError(1, s.message);
        else
            ReportErrorCode(2);
        if (s.stopOnError) return;
    } else if (!s.storeFirst) {
        *s.target = static_cast<int32_t>(value);
    }
    if (s.declared) *s.declared = 1;
    PublishDeclareConstant(s.published, value);
    Mark(keyword);
    CheckStatementEnd();
}

// PORT.bit into a pin setting.
void CompilePin(const std::string& keyword, PinSetting& pin, const char* portName, const char* pinName) {
    if (Once(keyword)) return;
    if (!ParsePortBit()) return;
    const std::string port = CurrentSymbol.Value;
    const int bit = CurrentSymbol.Size;
    pin.Port = port;
    pin.Pin = bit;
    pin.Declared = 1;
    if (portName && !(keyword == "LCD_DTPIN" && DeclareMarked("LCD_DTPORT")))
        PublishDeclareConstant(portName, AddressOf(port));
    PublishDeclareConstant(pinName, bit);
    Mark(keyword);
    CheckStatementEnd();
}

// The data port is read as every whole-port setting is: a latch or another byte there would name
// no port the display routines drive.
void CompileDataPort() {
    if (Once("LCD_DTPORT")) return;
    std::string port;
    if (!ReadPortSetting(port)) return;
    L().LcdDt.Port = port;
    L().LcdDt.Declared = 1;
    if (!DeclareMarked("LCD_DTPIN")) PublishDeclareConstant("__LCD_DTPORT", AddressOf(port));
    Mark("LCD_DTPORT");
    CheckStatementEnd();
}

// The Toshiba routines multiply a line by its bytes with an 8-bit literal: a line of more than 255
// bytes would address the wrong cells, so such a layout is refused where it is declared.
void RefuseWideToshibaLayout() {
    if (L().LcdType != 2 || !L().ToshibaLayoutDone) return;
    const ToshibaLcdLayoutRecord& t = ToshibaLcdLayout;
    for (const auto& [bytes, what, pages] : {std::tuple{t.TextArea, "text", "LCD_TEXT_PAGES"},
                                             std::tuple{t.GraphicArea, "graphic", "LCD_GRAPHIC_PAGES"}})
        if (bytes > 255)
            ReportError(1, std::string("The Toshiba Graphic LCD's ") + what + " area of " + std::to_string(bytes) +
                               " bytes a line is more than 255. Declare fewer " + pages + " or a narrower display");
}

void CompileLcdType() {
    if (Once("LCD_TYPE")) return;
    ReadWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return;
    }
    static const std::unordered_map<std::string, int> names = {
        {"GRAPHIC", 1}, {"SAMSUNG", 1}, {"TOSHIBA", 2}, {"SED", 3}, {"ALNUM", 0}, {"ALPHA", 0}, {"ALPHANUMERIC", 0}};
    int32_t type = -1;
    if (auto it = names.find(word); it != names.end())
        type = it->second;
    else if (IsNumberStart(word[0]))
        type = static_cast<int32_t>(ParseNumber(word));
    // An unknown word is an error, never a silent alphanumeric display.
    if (type < 0 || type > 3) {
        ReportError(1, "Invalid or Unrecognised LCD Display Type");
        return;
    }
    L().LcdType = type;
    RefuseWideToshibaLayout();
    PublishDeclareConstant("__LCD_TYPE", type);
    Mark("LCD_TYPE");
    CheckStatementEnd();
}

void CompileSwitch(const std::string& keyword, DeclaredValue& v, const char* published) {
    if (Once(keyword)) return;
    ReadWord();
    v.Value = ParseSwitch(LineScanState.WordBuffer) ? 1 : 0;
    v.Declared = 1;
    PublishDeclareConstant(published, v.Value);
    Mark(keyword);
    CheckStatementEnd();
}

// The Toshiba memory layout is published once per pass, as soon as resolution and font width are
// all declared. Its values are those of the program's final settings (the pass starts with them,
// Main_driver.cpp), so page counts declared after this line are in them too.
void ApplyLayoutRule() {
    if (L().LcdXRes.Declared == 0 || L().LcdYRes.Declared == 0 || L().LcdFontWidth.Declared == 0) return;
    if (L().ToshibaLayoutDone) return;
    L().ToshibaLayoutDone = 1;
    const ToshibaLcdLayoutRecord& t = ToshibaLcdLayout;
    PublishDeclareConstant("__LCD_TEXT_AREA", t.TextArea);
    PublishDeclareConstant("__LCD_GRAPHIC_AREA", t.GraphicArea);
    PublishDeclareConstant("__LCD_GRAPHIC_HOME_ADDRESS", t.GraphicHomeAddress);
    PublishDeclareConstant("__LCD_END_OF_GRAPHIC_RAM", t.EndOfGraphicRam);
    PublishDeclareConstant("__LCD_CGRAM_HOME_ADDRESS", t.CgramHomeAddress);
    PublishDeclareConstant("__LCD_CGRAM_OFFSET", t.CgramOffset);
    RefuseWideToshibaLayout();
}

void CompileResolution(const std::string& keyword, DeclaredValue& v, const char* published, const char* toshibaMessage) {
    if (Once(keyword)) return;
    uint32_t value = ReadDeclareConstant();
    v.Value = static_cast<int32_t>(value);
    if (value == 0) {
        ReportErrorCode(2);
    } else if (L().LcdType == 2 && value > 256) {
        ReportError(1, toshibaMessage);
        value = 256;
        v.Value = 256;
    } else if (value > 65534) {
        ReportError(1, "Maximum permitted is 65534");
    }
    PublishDeclareConstant(published, value);
    v.Declared = 1;
    ApplyLayoutRule();
    Mark(keyword);
    CheckStatementEnd();
}

void CompileFontWidth() {
    if (Once("LCD_FONT_WIDTH")) return;
    const uint32_t value = ReadDeclareConstant();
    L().LcdFontWidth.Value = static_cast<int32_t>(value);
    if (L().LcdType == 2 && value != 6 && value != 8) {
        ReportError(1, "Font Widths 6 or 8 are only permitted for Toshiba Graphic LCDs");
        return;
    }
    if (value == 0)
        ReportErrorCode(2);
    else if (value > 254)
        ReportError(1, "Maximum permitted is 254");
    PublishDeclareConstant("__LCD_FONT_WIDTH", value);
    L().LcdFontWidth.Declared = 1;
    ApplyLayoutRule();
    Mark("LCD_FONT_WIDTH");
    CheckStatementEnd();
}

// The program's own character routine for a graphic display: its include file (the name with a
// suffix by font place and optimiser level) must lie in the sources folder, which the library
// writer copies it from; PRINT then calls the program's print.
void CompileExternalPrint() {
    const char* keyword = "GLCD_EXTERNAL_PRINT";
    if (L().LcdType == 0) {
        ReportError(1, "Incompatible LCD type for EXTERNAL PRINT subroutine");
        return;
    }
    if (Once(keyword)) return;
    ReadWord();
    const std::string name = LineScanState.WordBuffer;
    if (name.empty()) {
        ReportError(1, "Name missing for EXTERNAL PRINT subroutine");
        return;
    }
    const bool internalFont = L().InternalFont.Value != 0;
    const std::string file =
        name + (internalFont ? "_16I" : "_16E") + (OptimiserLevel > 0 ? "_OPT.INC" : ".INC");
    // The include's name may be written in any case on disk; the writer copies the file found.
    std::optional<std::filesystem::path> found;
    if (IsPlainFileName(file)) found = platform::FindPathCaseBlind(SourcesFolder + file);
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) {
        ReportError(1, "Cannot find " + SourcesFolder + file + " file.");
        return;
    }
    L().LcdExternalPrint = 1;
    L().GlcdExternalPrint = name;
    L().GlcdExternalPrintFile = found->filename().string();
    RequireRoutine(LibrarySlot::GlcdExternalPrint);
    PublishDeclareConstant("__LCD_EXTERNAL_PRINT", 1);
    Mark(keyword);
    CheckStatementEnd();
}

bool Is48(uint32_t v) { return v == 4 || v == 8; }
bool IsLines(uint32_t v) { return v == 1 || v == 2 || v == 4; }
bool Below65536(uint32_t v) { return v <= 65535; }
bool Below256(uint32_t v) { return v <= 255; }
bool NonZero(uint32_t v) { return v != 0; }
bool Height(uint32_t v) { return v != 0 && v <= 254; }
bool RamSize(uint32_t v) { return v != 0 && v <= 65535; }
bool FontAddress(uint32_t v) { return v <= 7; }
bool Any(uint32_t) { return true; }

}  // namespace

bool CompileLcdDeclare(const std::string& keyword) {
    LibrarySettingsRecord& s = L();
    if (keyword == "LCD_INTERFACE")
        CompileRange(keyword, {&s.LcdInterface.Value, &s.LcdInterface.Declared, "__LCD_INTERFACE", Is48,
                               "Invalid LCD interface type", true, false});
    else if (keyword == "LCD_LINES")
        CompileRange(keyword, {&s.LcdLines.Value, &s.LcdLines.Declared, "__LCD_LINES", IsLines,
                               "Invalid number of Lines. 1, 2 or 4 only", true, false});
    else if (keyword == "LCD_COMMANDUS")
        CompileRange(keyword, {&s.LcdCommandUs, nullptr, "__LCD_COMMANDUS", Below65536,
                               "Maximum value for LCD_COMMANDUS is 65535", false, true});
    else if (keyword == "LCD_DATAUS")
        CompileRange(keyword, {&s.LcdDataUs, nullptr, "__LCD_DATAUS", Below256, "Maximum value for LCD_DATAUS is 255",
                               false, true});
    else if (keyword == "LCD_TEXT_PAGES")
        CompileRange(keyword, {&s.LcdTextPages, nullptr, "__LCD_TEXT_PAGES", NonZero,
                               "Cannot have 0 TEXT pages for the Toshiba Graphic LCD", true, true});
    else if (keyword == "LCD_GRAPHIC_PAGES")
        CompileRange(keyword, {&s.LcdGraphicPages, nullptr, "__LCD_GRAPHIC_PAGES", NonZero,
                               "Cannot have 0 GRAPHIC pages for the Toshiba Graphic LCD", true, true});
    else if (keyword == "LCD_FONT_HEIGHT") {
        if (Once(keyword)) return true;
        const uint32_t value = ReadDeclareConstant();
        s.LcdFontHeight.Value = static_cast<int32_t>(value);
        if (!Height(value)) {
            if (value == 0)
                ReportErrorCode(2);
            else
                ReportError(1, "Maximum permitted is 254");
        }
        s.LcdFontHeight.Declared = 1;
        PublishDeclareConstant("__LCD_FONT_HEIGHT", value);
        Mark(keyword);
        CheckStatementEnd();
    } else if (keyword == "FONT_ADDR")
        CompileRange(keyword, {&s.FontAddr.Value, &s.FontAddr.Declared, "__FONT_ADDR", FontAddress,
                               "Invalid SLAVE Address for FONT eeprom", true, true});
    else if (keyword == "LCD_RAM_SIZE") {
        CompileRange(keyword, {&s.LcdRamSize, nullptr, "__LCD_RAM_SIZE", RamSize,
                               "Invalid Toshiba Graphic LCD RAM Size. (1 to 65535)", true, true});
        ApplyLayoutRule();
    } else if (keyword == "LCD_TEXT_HOME_ADDRESS") {
        CompileRange(keyword, {&s.LcdTextHomeAddress, nullptr, "__LCD_TEXT_HOME_ADDRESS", Below65536,
                               "Invalid Toshiba Graphic LCD Text Address. (0 to 65535)", true, true});
        ApplyLayoutRule();
    } else if (keyword == "GLCD_STROBE_DELAY")
        CompileRange(keyword, {&s.GlcdStrobeDelay, nullptr, "__GLCD_STROBE_DELAY", Any, nullptr, false, true});
    else if (keyword == "INTERNAL_FONT")
        CompileSwitch(keyword, s.InternalFont, "__INTERNAL_FONT");
    else if (keyword == "GLCD_CS_INVERT")
        CompileSwitch(keyword, s.GlcdCsInvert, "__LCD_INVERT_CS_REQ");
    else if (keyword == "GLCD_FAST_STROBE" || keyword == "GLCD_READ_DELAY") {
        // Accepted for old programs; nothing is read.
        ReadRestOfStatement();
    } else if (keyword == "LCD_TYPE")
        CompileLcdType();
    else if (keyword == "GLCD_EXTERNAL_PRINT")
        CompileExternalPrint();
    else if (keyword == "LCD_DTPORT")
        CompileDataPort();
    else if (keyword == "LCD_X_RES")
        CompileResolution(keyword, s.LcdXRes, "__LCD_X_RES", "Maximum permitted X resolution for Toshiba LCD is 256");
    else if (keyword == "LCD_Y_RES")
        CompileResolution(keyword, s.LcdYRes, "__LCD_Y_RES", "Maximum permitted Y resolution for Toshiba LCD is 256");
    else if (keyword == "LCD_FONT_WIDTH")
        CompileFontWidth();
    else {
        struct PinRow {
            const char* keyword;
            PinSetting* pin;
            const char* port;
            const char* number;
        };
        const PinRow pins[] = {
            {"LCD_DTPIN", &s.LcdDt, "__LCD_DTPORT", "__LCD_DTPIN"},
            {"LCD_RSPIN", &s.LcdRs, "__LCD_RSPORT", "__LCD_RSPIN"},
            {"LCD_ENPIN", &s.LcdEn, "__LCD_ENPORT", "__LCD_ENPIN"},
            {"LCD_RWPIN", &s.LcdRw, "__LCD_RWPORT", "__LCD_RWPIN"},
            {"LCD_CS1PIN", &s.LcdCs1, "__LCD_CS1PORT", "__LCD_CS1PIN"},
            {"LCD_CS2PIN", &s.LcdCs2, "__LCD_CS2PORT", "__LCD_CS2PIN"},
            {"LCD_CDPIN", &s.LcdCd, "__LCD_CDPORT", "__LCD_CDPIN"},
            {"LCD_CEPIN", &s.LcdCe, "__LCD_CEPORT", "__LCD_CEPIN"},
            {"LCD_RDPIN", &s.LcdRd, "__LCD_RDPORT", "__LCD_RDPIN"},
            {"LCD_WRPIN", &s.LcdWr, "__LCD_WRPORT", "__LCD_WRPIN"},
            {"LCD_RSTPIN", &s.LcdRst, "__LCD_RSTPORT", "__LCD_RSTPIN"},
        };
        for (const PinRow& p : pins)
            if (keyword == p.keyword) {
                CompilePin(keyword, *p.pin, p.port, p.number);
                return true;
            }
        return false;
    }
    return true;
}

}  // namespace compiler
