#pragma once
// The editor and environment settings of the assembler IDE, the highlighter's colours and styles,
// and their place in the settings store. Read at start-up, written only when the program ends.
#include "asmide/TokenKind.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform { class Registry; }

namespace asmide {

inline constexpr const char* kPlaceholder = "[select VIEW...EDITOR OPTIONS]";
inline constexpr const char* kOptionsKey = "Plugin\\QBAssembler\\Options";
inline constexpr const char* kHighlighterKey = "Options\\Highlighter";

// Colours are 0x00BBGGRR as the store keeps them; kNoColour leaves the editor's default.
inline constexpr std::int64_t kNoColour = -1;

struct TextAttribute {
    std::int64_t foreground = kNoColour;
    bool bold = false, italic = false, underline = false;
    bool operator==(const TextAttribute&) const = default;
};

struct HighlighterStyle {
    std::array<TextAttribute, kTokenKindCount> attributes;
    HighlighterStyle();  // the highlighter's own defaults
    TextAttribute& operator[](TokenKind k) { return attributes[static_cast<int>(k)]; }
    const TextAttribute& operator[](TokenKind k) const { return attributes[static_cast<int>(k)]; }
    bool operator==(const HighlighterStyle&) const = default;
};

// "B", "I", "U" letters in any order; other characters are ignored.
void ApplyStyleText(TextAttribute& a, const std::string& text);

struct EditorOptions {
    bool autoError = true;
    bool openLastFile = false;
    bool clearUndo = true;
    bool stayOnTop = false;
    bool headerAuto = true;
    std::string author = kPlaceholder;
    std::string copyright = kPlaceholder;
    bool showLineNumbers = true;
    bool showParamHint = true;
    bool showRightGutter = true;
    int rightGutterWidth = 80;
    bool smartTab = false;
    bool spaceToTab = true;
    int tabWidth = 4;
    bool autoIndent = true;
    bool fullTitleFilename = false;
    bool defaultSourceEnabled = true;
    bool largeIcons = false;
    std::string defaultSourceFolder;  // empty or missing: the program folder
    int fontSize = 10;
    std::string fontName = "Courier New";
    HighlighterStyle highlighter;

    // `programFolder` replaces a default source folder that does not exist.
    void LoadFromRegistry(const platform::Registry& reg, const std::string& programFolder);
    void SaveToRegistry(platform::Registry& reg) const;
};

// The ten comment lines (and one empty line) put at the top of a new document.
std::string ProgramHeader(const std::string& name, const std::string& author, const std::string& copyright,
                          const std::string& date, int year, const std::string& mark = ";");

}  // namespace asmide
