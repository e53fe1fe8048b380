/*
 * Reads the editor options from the settings store, writes them back, and builds the comment block
 * that heads a new source document. Loading overlays stored values on what the object already
 * holds, so a value that is not found usually leaves the field as it was. Options come first, then
 * the source folder is checked on disk, then the font and the highlighter's colours are read from
 * a second key. Saving covers the options key alone; font and colours are read here but not
 * written.
 */
#include "asmide/Options.h"

#include "asmide/Text.h"
#include "platform/Registry.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace asmide {

namespace {

// A stem is half a value name: "Comment" is read as "CommentColor" and "CommentStyle".
struct StemEntry {
    const char* stem;
    TokenKind kind;
};
// The stems read from the highlighter key, in the order they are read.
const StemEntry kStems[] = {
    {"Comment", TokenKind::Comment},       {"Declare", TokenKind::Declare},
    {"DeviceName", TokenKind::Device},     {"Identifier", TokenKind::Identifier},
    {"KeywordASM", TokenKind::KeyASM},     {"KeywordImportant", TokenKind::Important},
    {"KeywordMacroParam", TokenKind::MacroParam}, {"KeywordCorvid", TokenKind::Key},
    {"KeywordUser", TokenKind::User},      {"Number", TokenKind::Number},
    {"NumberHEX", TokenKind::NumberHex},   {"NumberBIN", TokenKind::NumberBin},
    {"SFR", TokenKind::SFR},               {"String", TokenKind::String},
    {"Symbol", TokenKind::Symbol},
};

// Text already at or over the width comes back whole, not cut.
std::string PadRight(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

// Colours have blue in the high byte, so 0x800000 is a dark blue and 0x0000FF a pure red. Kinds
// not set here keep kNoColour and plain text.
HighlighterStyle::HighlighterStyle() {
    auto set = [this](TokenKind k, std::int64_t colour, bool bold, bool italic) {
        (*this)[k] = TextAttribute{colour, bold, italic, false};
    };
    set(TokenKind::Comment, 0x800000, false, true);
    set(TokenKind::Key, kNoColour, true, false);
    set(TokenKind::String, 0x008000, false, false);
    set(TokenKind::KeyASM, 0x800000, true, false);
    set(TokenKind::User, 0x800000, true, false);
    set(TokenKind::Device, 0x800000, true, false);
    set(TokenKind::Declare, 0x000080, true, false);
    set(TokenKind::Important, 0x0000FF, true, false);
}

// All three flags are overwritten, so "bi" gives bold and italic and clears underline, and an
// empty text clears all of them.
void ApplyStyleText(TextAttribute& a, const std::string& text) {
    std::string u = Upper(text);
    a.bold = u.find('B') != std::string::npos;
    a.italic = u.find('I') != std::string::npos;
    a.underline = u.find('U') != std::string::npos;
}

void EditorOptions::LoadFromRegistry(const platform::Registry& reg, const std::string& programFolder) {
    const std::string key = kOptionsKey;
    if (reg.KeyExists(key)) {
        if (auto v = reg.ReadBool(key, "AutoError")) autoError = *v;
        if (auto v = reg.ReadBool(key, "OpenLastFile")) openLastFile = *v;
        // One guarded group: the first value that is missing or of the wrong type ends it, and
        // the values after it keep their defaults.
        [&] {
            auto b = [&](const char* name, bool& field) {
                auto v = reg.ReadBool(key, name);
                if (v) field = *v;
                return v.has_value();
            };
            // Out-of-range numbers are pulled to the nearest limit and still count as read: a
            // TabWidth of 0 becomes 1, and 100 becomes 32.
            auto i = [&](const char* name, int& field, int lo, int hi) {
                auto v = reg.ReadInt(key, name);
                if (v) field = std::clamp(*v, lo, hi);
                return v.has_value();
            };
            // Blank or missing text becomes the placeholder, so a text value never ends the group.
            auto s = [&](const char* name, std::string& field) {
                auto v = reg.ReadString(key, name);
                field = v ? *v : std::string();
                if (Trim(field).empty()) field = kPlaceholder;
                return true;  // a missing text reads as empty
            };
            // The order matters, because || stops at the first failed read. If SmartTab is
            // missing, the gutter width before it has been taken from the store, but TabWidth and
            // the rest are not read.
            if (!b("ClearUndo", clearUndo) || !b("HeaderAuto", headerAuto) || !s("Author", author) ||
                !s("Copyright", copyright) || !b("ShowLineNumbers", showLineNumbers) ||
                !b("ShowParamHint", showParamHint) || !b("ShowRightGutter", showRightGutter) ||
                !i("RightGutterWidth", rightGutterWidth, 4, 160) || !b("SmartTab", smartTab) ||
                !b("SpaceToTab", spaceToTab) || !i("TabWidth", tabWidth, 1, 32) ||
                !b("AutoIndent", autoIndent) || !b("FullTitleFilename", fullTitleFilename) ||
                !b("DefaultSourceEnabled", defaultSourceEnabled) || !b("LargeIcons", largeIcons) ||
                !b("StayOnTop", stayOnTop))
                return;
        }();
        // Outside the group, so it is read even when the group ended early.
        if (auto v = reg.ReadString(key, "DefaultSourceFolder")) defaultSourceFolder = *v;
    }
    // The error_code overload makes an unreadable path count as no folder instead of throwing.
    std::error_code ec;
    if (defaultSourceFolder.empty() || !std::filesystem::is_directory(defaultSourceFolder, ec))
        defaultSourceFolder = programFolder;

    const std::string hk = kHighlighterKey;
    if (!reg.KeyExists(hk)) return;
    auto size = reg.ReadInt(hk, "FontSize");
    // Without a font size, the font name and colours are not read either.
    if (!size) return;
    // Unlike the clamped options, a size outside 4 to 72 is ignored and the current one stays.
    if (*size >= 4 && *size <= 72) fontSize = *size;
    if (auto name = reg.ReadString(hk, "FontName"); name && !name->empty()) fontName = *name;
    for (const auto& e : kStems) {
        auto colour = reg.ReadDword(hk, std::string(e.stem) + "Color");
        // The first missing colour ends the loop: stems before it keep what was read, while this
        // one and those after it keep their current colour and style.
        if (!colour) return;
        TextAttribute& a = highlighter[e.kind];
        // The mask keeps the three colour bytes, so a stored value can never turn into kNoColour.
        a.foreground = *colour & 0xFFFFFF;
        // A missing style reads as empty and so removes a default bold or italic.
        ApplyStyleText(a, reg.ReadString(hk, std::string(e.stem) + "Style").value_or(""));
    }
}

void EditorOptions::SaveToRegistry(platform::Registry& reg) const {
    const std::string key = kOptionsKey;
    reg.WriteBool(key, "AutoError", autoError);
    reg.WriteBool(key, "OpenLastFile", openLastFile);
    reg.WriteBool(key, "ClearUndo", clearUndo);
    reg.WriteBool(key, "StayOnTop", stayOnTop);
    reg.WriteBool(key, "HeaderAuto", headerAuto);
    reg.WriteString(key, "Author", author);
    reg.WriteString(key, "Copyright", copyright);
    reg.WriteBool(key, "ShowLineNumbers", showLineNumbers);
    reg.WriteBool(key, "ShowParamHint", showParamHint);
    reg.WriteBool(key, "ShowRightGutter", showRightGutter);
    reg.WriteInt(key, "RightGutterWidth", rightGutterWidth);
    reg.WriteBool(key, "SmartTab", smartTab);
    reg.WriteBool(key, "SpaceToTab", spaceToTab);
    reg.WriteInt(key, "TabWidth", tabWidth);
    reg.WriteBool(key, "AutoIndent", autoIndent);
    reg.WriteBool(key, "FullTitleFilename", fullTitleFilename);
    reg.WriteBool(key, "DefaultSourceEnabled", defaultSourceEnabled);
    reg.WriteBool(key, "LargeIcons", largeIcons);
    reg.WriteString(key, "DefaultSourceFolder", defaultSourceFolder);
}

std::string ProgramHeader(const std::string& name, const std::string& author, const std::string& copyright,
                          const std::string& date, int year, const std::string& mark) {
    const std::string stars(64, '*');
    auto field = [&](const char* label, const std::string& value) {
        return mark + label + PadRight(value, 50) + "*\n";
    };
    std::string out;
    out += mark + stars + "\n";
    out += field("*  Name    : ", Upper(name));
    out += field("*  Author  : ", author);
    out += field("*  Notice  : ", "Copyright (c) " + std::to_string(year) + " " + copyright);
    out += mark + "*          : All Rights Reserved                               *\n";
    out += field("*  Date    : ", date);
    out += field("*  Version : ", "1.0");
    out += mark + "*  Notes   :                                                   *\n";
    out += mark + "*          :                                                   *\n";
    out += mark + stars + "\n";
    out += "\n";
    return out;
}

}  // namespace asmide
