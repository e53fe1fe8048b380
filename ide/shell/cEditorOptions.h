#pragma once
// The IDE's editor and environment settings and the BASIC highlighter's colours and styles, as
// the options dialog edits them and every command reads them; kept in the settings store under
// "Options" and "Options\Highlighter", read in guarded groups (a missing or mistyped value ends
// its group and the values after it keep their defaults).
#include "ide/source-model/SymDatabaseItem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform { class Registry; }

namespace ide {

inline constexpr const char* kOptionsKey = "Options";
inline constexpr const char* kHighlighterKey = "Options\\Highlighter";
inline constexpr const char* kHeaderPlaceholder = "[select VIEW...EDITOR OPTIONS]";

enum FontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

struct THighlightAttribute {
    const char* caption;  // the item list's text
    const char* stem;     // the settings name stem
    std::uint32_t colour; // 0x00BBGGRR
    unsigned style;
};

// The eighteen items of the highlighter page, in the item list's order.
inline constexpr int kHighlightItems = 18;
// The stems in the order they are read and written.
extern const std::array<const char*, kHighlightItems> kHighlightStorageOrder;

struct TColourChoice {
    const char* caption;
    std::uint32_t value;
};
// The token kinds the highlighter paints with the item of `stem` (none for an unknown stem): one
// each, and the symbols' item also paints the characters that have no rule of their own.
std::vector<TTokenKind> HighlightKinds(const std::string& stem);

// The twelve colours the page offers.
extern const std::array<TColourChoice, 12> kHighlightColours;
int ColourIndex(std::uint32_t value);  // -1 when it is not one of the twelve

// "B", "I", "U" in this order; reading is case-sensitive and ignores other characters.
std::string StyleToText(unsigned style);
unsigned TextToStyle(const std::string& text);

class TEditorOptions {
public:
    TEditorOptions();

    bool AutoError = true;
    bool OpenLastFile = true;
    bool ClearUndo = true;
    bool HeaderAuto = true;
    std::string Author = kHeaderPlaceholder;
    std::string Copyright = kHeaderPlaceholder;
    bool ShowLineNumbers = false;
    bool ShowParamHint = true;
    bool ShowRightGutter = false;
    int RightGutterWidth = 80;
    bool SmartTab = false;
    bool SpaceToTab = true;
    int TabWidth = 4;
    bool AutoIndent = true;
    bool FullTitleFilename = false;
    bool FileChangePrompt = false;
    bool AutoSelect = false;
    bool FullSummary = true;
    bool DefaultSourceEnabled = true;
    std::string DefaultSourceFolder;
    bool KVXLargeIcons = false;
    bool KVXGrayIcons = false;
    bool KVXShowCaptions = true;
    bool CommitFormat = true;
    bool LockToolbar = true;

    std::string FontName = "Courier New";
    int FontSize = 10;
    std::array<THighlightAttribute, kHighlightItems> Attributes;

    // `homeFolder`: the fallback of the default source folder.
    void LoadFromRegistry(const platform::Registry& reg, const std::string& homeFolder);
    void SaveToRegistry(platform::Registry& reg) const;
    void SetDefaultAttributes();
    THighlightAttribute* FindAttribute(const std::string& stem);
    const THighlightAttribute* FindAttribute(const std::string& stem) const;
};

}  // namespace ide
