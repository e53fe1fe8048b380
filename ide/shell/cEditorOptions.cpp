/*
 * Holds the tables behind the editor's syntax highlighting and moves the editor options between
 * memory and the registry. A stem such as "KeywordASM" ties the tables together: it finds the
 * attribute row, names its registry values and selects its token kinds. Loading reads values in
 * guarded groups over whatever the object already holds, then repairs unusable ones; saving writes
 * the same names, so the two must be changed together.
 */
#include "ide/shell/cEditorOptions.h"

#include "platform/Registry.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace ide {

namespace {

// Colours keep red in the lowest byte and blue in the highest of the three: 0x0000FF is red and
// 0x800000 a dark blue.
constexpr std::uint32_t kNavy = 0x800000, kBlack = 0, kMaroon = 0x000080, kRed = 0x0000FF, kGreen = 0x008000;

// The second text of a row is its stem. Every stem in kHighlightStorageOrder needs a row here,
// because loading and saving use the row found for it without a null test.
constexpr std::array<THighlightAttribute, kHighlightItems> kDefaultAttributes{{
    {"Comment", "Comment", kNavy, fsItalic},
    {"Device Name", "DeviceName", kNavy, fsBold},
    {"Identifier", "Identifier", kBlack, 0},
    {"Keyword (ASM)", "KeywordASM", kNavy, fsBold},
    {"Keyword (Declare)", "Declare", kMaroon, fsBold},
    {"Keyword (Important)", "KeywordImportant", kRed, fsBold},
    {"Keyword (Macro)", "KeywordMacroParam", kBlack, 0},
    {"Keyword (Corvid)", "KeywordCorvid", kBlack, fsBold},
    {"Keyword (User)", "KeywordUser", kBlack, fsBold},
    {"Number", "Number", kBlack, 0},
    {"Number (Binary)", "NumberBIN", kBlack, 0},
    {"Number (Hex)", "NumberHEX", kBlack, 0},
    {"SFR", "SFR", kGreen, 0},
    {"SFR (Bitname)", "SFRBitname", kBlack, 0},
    {"String", "String", kGreen, 0},
    {"Symbol", "Symbol", kBlack, 0},
    {"Internal Variable", "InternalVar", kBlack, 0},
    {"Preprocessor", "Preprocessor", kMaroon, fsBold},
}};

// Reads in a guarded group: once one read fails, every later read of the group fails too.
class GroupReader {
public:
    // Keeps only a reference and a pointer, so the registry and the key text must outlive the
    // reader.
    GroupReader(const platform::Registry& reg, const char* key) : reg_(reg), key_(key) {}
    // On failure `out` is not touched, so the option keeps the value it had before the load. Any
    // non-zero number reads as true.
    bool Bool(const char* name, bool& out) {
        if (!ok_) return false;
        const auto v = reg_.ReadDword(key_, name);
        // Assigns and returns in one step: the missing value closes the group for the calls that
        // follow.
        if (!v) return ok_ = false;
        out = *v != 0;
        return true;
    }
    bool Int(const char* name, int& out) {
        if (!ok_) return false;
        const auto v = reg_.ReadInt(key_, name);
        if (!v) return ok_ = false;
        out = *v;
        return true;
    }
    bool Dword(const std::string& name, std::uint32_t& out) {
        if (!ok_) return false;
        const auto v = reg_.ReadDword(key_, name);
        if (!v) return ok_ = false;
        out = *v;
        return true;
    }
    // A missing text reads as empty and never ends the group.
    std::string Text(const std::string& name) const {
        // In a closed group the answer is empty even when the text is stored, so callers that must
        // tell the two apart ask ok() first.
        if (!ok_) return {};
        return reg_.ReadString(key_, name).value_or(std::string());
    }
    bool ok() const { return ok_; }

private:
    const platform::Registry& reg_;
    const char* key_;
    bool ok_ = true;
};

// An empty text is blank as well, since the search finds nothing in it.
bool BlankText(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// The order matters when loading, which stops at the first missing colour. A stem added in the
// middle would, with settings saved before it existed, leave all items after it at their current
// values; at the end it costs only itself.
const std::array<const char*, kHighlightItems> kHighlightStorageOrder{
    "Comment", "Declare", "DeviceName", "Identifier", "KeywordASM", "KeywordCorvid", "KeywordUser",
    "KeywordImportant", "KeywordMacroParam", "Number", "NumberHEX", "NumberBIN", "SFR", "SFRBitname",
    "String", "Symbol", "InternalVar", "Preprocessor"};

// "Symbol" covers two kinds, so unknown tokens are grouped with the symbols. A stem not in the
// table gives an empty list.
std::vector<TTokenKind> HighlightKinds(const std::string& stem) {
    static const std::pair<const char*, std::vector<TTokenKind>> kKinds[] = {
        {"Comment", {tkComment}},         {"DeviceName", {tkDevice}},        {"Identifier", {tkIdentifier}},
        {"KeywordASM", {tkKeyASM}},       {"Declare", {tkDeclare}},          {"KeywordImportant", {tkImportant}},
        {"KeywordMacroParam", {tkMacroParam}}, {"KeywordCorvid", {tkKey}},   {"KeywordUser", {tkUser}},
        {"Number", {tkNumber}},           {"NumberBIN", {tkNumberBin}},      {"NumberHEX", {tkNumberHex}},
        {"SFR", {tkSFR}},                 {"SFRBitname", {tkSFRBitname}},    {"String", {tkString}},
        {"Symbol", {tkSymbol, tkUnknown}}, {"InternalVar", {tkInternalVar}}, {"Preprocessor", {tkKeyPre}},
    };
    for (const auto& [name, kinds] : kKinds)
        if (stem == name) return kinds;
    return {};
}

const std::array<TColourChoice, 12> kHighlightColours{{
    {"Black", 0x000000}, {"Gray", 0x808080}, {"Silver", 0xC0C0C0}, {"Maroon", 0x000080},
    {"Red", 0x0000FF}, {"Yellow", 0x00FFFF}, {"Green", 0x008000}, {"Lime", 0x00FF00},
    {"Teal", 0x808000}, {"Cyan", 0xFFFF00}, {"Navy", 0x800000}, {"Blue", 0xFF0000},
}};

// Only an exact match counts: 0x800000 gives 10, the place of "Navy", and a colour outside the
// list gives -1.
int ColourIndex(std::uint32_t value) {
    for (std::size_t i = 0; i < kHighlightColours.size(); ++i)
        if (kHighlightColours[i].value == value) return static_cast<int>(i);
    return -1;
}

// The letters come in a fixed order, so bold with underline is "BU"; no style gives an empty text.
std::string StyleToText(unsigned style) {
    std::string s;
    if (style & fsBold) s += 'B';
    if (style & fsItalic) s += 'I';
    if (style & fsUnderline) s += 'U';
    return s;
}

// Accepts the letters in any order and ignores others, but they must be capitals. An empty text
// means a plain style, which makes this the inverse of StyleToText.
unsigned TextToStyle(const std::string& text) {
    unsigned style = 0;
    if (text.find('B') != std::string::npos) style |= fsBold;
    if (text.find('I') != std::string::npos) style |= fsItalic;
    if (text.find('U') != std::string::npos) style |= fsUnderline;
    return style;
}

TEditorOptions::TEditorOptions() { SetDefaultAttributes(); }

// Overwrites every colour and style at once; the font and the other options are left alone.
void TEditorOptions::SetDefaultAttributes() { Attributes = kDefaultAttributes; }

// The pointer leads into Attributes itself, so writing through it changes the options. Null means
// an unknown stem.
THighlightAttribute* TEditorOptions::FindAttribute(const std::string& stem) {
    for (auto& a : Attributes)
        if (stem == a.stem) return &a;
    return nullptr;
}
const THighlightAttribute* TEditorOptions::FindAttribute(const std::string& stem) const {
    // The cast only shares the search: the other overload changes nothing, and the result is const
    // again on return.
    return const_cast<TEditorOptions*>(this)->FindAttribute(stem);
}

void TEditorOptions::LoadFromRegistry(const platform::Registry& reg, const std::string& homeFolder) {
    if (reg.KeyExists(kOptionsKey)) {
        {
            // AutoError and OpenLastFile each get a reader of their own, so that the absence of
            // one does not stop the other or the long group below.
            GroupReader g(reg, kOptionsKey);
            g.Bool("AutoError", AutoError);
        }
        {
            GroupReader g(reg, kOptionsKey);
            g.Bool("OpenLastFile", OpenLastFile);
        }
        // From here the sequence of reads matters: if ShowParamHint is missing, ShowRightGutter
        // and everything after it in this group keep their earlier values, even where the registry
        // has them.
        GroupReader g(reg, kOptionsKey);
        g.Bool("ClearUndo", ClearUndo);
        g.Bool("HeaderAuto", HeaderAuto);
        if (g.ok()) {
            Author = g.Text("Author");
            Copyright = g.Text("Copyright");
            if (BlankText(Author)) Author = kHeaderPlaceholder;
            if (BlankText(Copyright)) Copyright = kHeaderPlaceholder;
        }
        g.Bool("ShowLineNumbers", ShowLineNumbers);
        g.Bool("ShowParamHint", ShowParamHint);
        g.Bool("ShowRightGutter", ShowRightGutter);
        g.Int("RightGutterWidth", RightGutterWidth);
        g.Bool("SmartTab", SmartTab);
        g.Bool("SpaceToTab", SpaceToTab);
        g.Int("TabWidth", TabWidth);
        g.Bool("AutoIndent", AutoIndent);
        g.Bool("FullTitleFilename", FullTitleFilename);
        g.Bool("FileChangePrompt", FileChangePrompt);
        g.Bool("AutoSelect", AutoSelect);
        g.Bool("FullSummary", FullSummary);
        g.Bool("DefaultSourceEnabled", DefaultSourceEnabled);
        g.Bool("KVXLargeIcons", KVXLargeIcons);
        g.Bool("KVXGrayIcons", KVXGrayIcons);
        g.Bool("KVXShowCaptions", KVXShowCaptions);
        g.Bool("CommitFormat", CommitFormat);
        g.Bool("LockToolbar", LockToolbar);
        // One failure anywhere in the group resets these six, including those already read: if
        // only LockToolbar is missing, a KVXLargeIcons just read as true goes back to false.
        if (!g.ok()) {
            DefaultSourceEnabled = true;
            KVXLargeIcons = false;
            KVXGrayIcons = false;
            KVXShowCaptions = true;
            CommitFormat = true;
            LockToolbar = false;
        }
        // Read outside the group, so an earlier missing value does not lose the folder.
        DefaultSourceFolder = reg.ReadString(kOptionsKey, "DefaultSourceFolder").value_or(std::string());
    }
    std::error_code ec;
    // Applies without the options key too. The error-code form does not throw, and a folder that
    // cannot be examined counts as absent and gives way to the home folder.
    if (DefaultSourceFolder.empty() || !std::filesystem::is_directory(DefaultSourceFolder, ec))
        DefaultSourceFolder = homeFolder;
    // Editor values out of the dialog's ranges would give an unusable editor.
    if (RightGutterWidth < 4 || RightGutterWidth > 160) RightGutterWidth = 80;
    // A bad value goes back to a fixed width and not to the nearest limit: 33 becomes 4, while 32
    // is kept.
    if (TabWidth < 1 || TabWidth > 32) TabWidth = 4;

    if (!reg.KeyExists(kHighlighterKey)) return;
    GroupReader h(reg, kHighlighterKey);
    int size = FontSize;
    // The size guards the whole highlighter group: without it neither the font name nor any colour
    // or style is read.
    if (h.Int("FontSize", size)) FontSize = size;
    if (h.ok()) {
        const std::string name = h.Text("FontName");
        if (!name.empty()) FontName = name;
    }
    for (const char* stem : kHighlightStorageOrder) {
        THighlightAttribute* a = FindAttribute(stem);
        std::uint32_t colour = 0;
        // Items before the gap keep what was loaded, and this one and the later ones stay as they
        // were.
        if (!h.Dword(std::string(stem) + "Color", colour)) break;
        a->colour = colour;
        // A missing style text does not end the loop; it reads as empty and makes the item plain,
        // even one that is bold by default.
        a->style = TextToStyle(h.Text(std::string(stem) + "Style"));
    }
}

// Writes every value the guarded groups look for. An option added to a group in LoadFromRegistry
// must be written here too, or the next load would stop at it and skip those behind it.
void TEditorOptions::SaveToRegistry(platform::Registry& reg) const {
    const char* k = kOptionsKey;
    reg.CreateKey(k);
    reg.WriteBool(k, "AutoError", AutoError);
    reg.WriteBool(k, "OpenLastFile", OpenLastFile);
    reg.WriteBool(k, "ClearUndo", ClearUndo);
    reg.WriteBool(k, "HeaderAuto", HeaderAuto);
    reg.WriteString(k, "Author", Author);
    reg.WriteString(k, "Copyright", Copyright);
    reg.WriteBool(k, "ShowLineNumbers", ShowLineNumbers);
    reg.WriteBool(k, "ShowParamHint", ShowParamHint);
    reg.WriteBool(k, "ShowRightGutter", ShowRightGutter);
    reg.WriteInt(k, "RightGutterWidth", RightGutterWidth);
    reg.WriteBool(k, "SmartTab", SmartTab);
    reg.WriteBool(k, "SpaceToTab", SpaceToTab);
    reg.WriteInt(k, "TabWidth", TabWidth);
    reg.WriteBool(k, "AutoIndent", AutoIndent);
    reg.WriteBool(k, "FullTitleFilename", FullTitleFilename);
    reg.WriteBool(k, "FileChangePrompt", FileChangePrompt);
    reg.WriteBool(k, "AutoSelect", AutoSelect);
    reg.WriteBool(k, "FullSummary", FullSummary);
    reg.WriteBool(k, "DefaultSourceEnabled", DefaultSourceEnabled);
    reg.WriteBool(k, "KVXLargeIcons", KVXLargeIcons);
    reg.WriteBool(k, "KVXGrayIcons", KVXGrayIcons);
    reg.WriteBool(k, "KVXShowCaptions", KVXShowCaptions);
    reg.WriteBool(k, "CommitFormat", CommitFormat);
    reg.WriteBool(k, "LockToolbar", LockToolbar);
    // After a load this may be the home folder put in for a missing one, which then becomes the
    // stored choice.
    reg.WriteString(k, "DefaultSourceFolder", DefaultSourceFolder);
    const char* h = kHighlighterKey;
    reg.CreateKey(h);
    reg.WriteInt(h, "FontSize", FontSize);
    reg.WriteString(h, "FontName", FontName);
    for (const char* stem : kHighlightStorageOrder) {
        const THighlightAttribute* a = FindAttribute(stem);
        // The colour is what keeps the loading loop going, so it is written for each stem, changed
        // or not.
        reg.WriteDword(h, std::string(stem) + "Color", a->colour);
        reg.WriteString(h, std::string(stem) + "Style", StyleToText(a->style));
    }
}

}  // namespace ide
