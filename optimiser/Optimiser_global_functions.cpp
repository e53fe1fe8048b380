/*
 * Holds the listing in memory and supplies the small readers and tests that work on it. Control
 * runs through shared state: the caller sets CurrentLineIndex, a loader copies that line into
 * LineBuffer and derives CurrentAddress, and the token readers then move LinePosition along the
 * buffer and leave their result in TokenBuffer. The loaders do not touch LinePosition, so it must
 * be set before the first read of a new line. Symbols live in a list of text entries with an
 * upper-cased index beside it, while the column tests take a line as argument and leave the shared
 * state alone.
 */
#include "optimiser/Optimiser_global_functions.h"

#include <array>
#include <stdexcept>
#include <unordered_set>

#include "platform/AnsiText.h"
#include "platform/ListingWords.h"

namespace optimiser {

std::vector<std::string> ListingLines;
uint32_t ListingLineCount = 0;
// Each entry is "name,value" with the value in decimal; entry 0 is an empty string without a
// comma.
std::vector<std::string> SymbolValues{""};
uint32_t CurrentLineIndex = 0;
int32_t CurrentAddress = -1;
std::string LineBuffer;
size_t LinePosition = 0;
std::string TokenBuffer;
int32_t LookedUpValue = -1;
bool TighteningEnabled = false;

// Upper-cased name -> first index in SymbolValues.
static std::unordered_map<std::string, size_t> g_symbolIndex;

void ResetListingState() {
    ListingLines.clear();
    ListingLineCount = 0;
    // Goes through ClearSymbols so that the list and its index are emptied together and entry 0
    // exists again.
    ClearSymbols();
    CurrentLineIndex = 0;
    CurrentAddress = -1;
    LineBuffer.clear();
    LinePosition = 0;
    TokenBuffer.clear();
    LookedUpValue = -1;
    TighteningEnabled = false;
}

// Returns a column counted from 1, so 0 can mean not found: "BRA" in "  BRA x" gives 3. Tabs do
// not bound a word.
size_t FindWord(std::string_view word, std::string_view line) {
    // The first occurrence bounded by blanks or the line's ends is the first such word.
    if (word.empty() || word.find(' ') != std::string_view::npos) return 0;  // never one word
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || line[at - 1] == ' ') && (end == line.size() || line[end] == ' ')) return at + 1;
    }
    return 0;
}

// The rest of FindWordWithin (the header holds its one-column test).
bool FindWordWithinSearched(std::string_view word, std::string_view line, size_t first, size_t last) {
    return platform::WordStartsWithin(word, line, first, last);
}

// Stops at the first character that is no hex digit, so a whole line can be passed to read its
// leading number; "12A x" runs through 1, 18 and 298. No digits give 0, and beyond eight
// significant digits the high ones are lost.
uint32_t HexValue(std::string_view text) {
    uint32_t v = 0;
    for (char c : text) {
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = static_cast<uint32_t>(c - 'a' + 10);
        else
            break;
        v = v * 16 + d;
    }
    return v;
}

// Peeks at the next character without consuming it, and reports a tab as a blank; '\0' means the
// line is used up.
char SkipWhite() {
    if (LinePosition >= LineBuffer.size()) return '\0';
    while (LinePosition + 1 < LineBuffer.size() &&
           (LineBuffer[LinePosition] == ' ' || LineBuffer[LinePosition] == '\t'))
        ++LinePosition;
    char c = LineBuffer[LinePosition];
    return c == '\t' ? ' ' : c;
}

// A comma ends a token but is not consumed. On "x,W" the first call gives "x", and further calls
// give an empty token until the caller steps LinePosition past the comma.
void ReadToken() {
    TokenBuffer.clear();
    SkipWhite();
    // SkipWhite stops on the last character when only blanks remain: that blank is no word.
    if (LinePosition < LineBuffer.size() &&
        (LineBuffer[LinePosition] == ' ' || LineBuffer[LinePosition] == '\t') &&
        LinePosition + 1 == LineBuffer.size()) {
        LinePosition = LineBuffer.size();
        return;
    }
    while (LinePosition < LineBuffer.size() && LineBuffer[LinePosition] != ' ' &&
           LineBuffer[LinePosition] != ',')
        TokenBuffer.push_back(LineBuffer[LinePosition++]);
}

void ReadLineRest() {
    TokenBuffer.clear();
    SkipWhite();
    if (LinePosition < LineBuffer.size()) {
        TokenBuffer.assign(LineBuffer, LinePosition, std::string::npos);
        size_t end = TokenBuffer.find_last_not_of(" \t");
        TokenBuffer.resize(end == std::string::npos ? 0 : end + 1);
    }
    LinePosition = LineBuffer.size();
}

void ClearSymbols() {
    SymbolValues.assign(1, std::string());
    g_symbolIndex.clear();
    g_symbolIndex.emplace(std::string(), 0);  // entry 0: an empty name finds 0
}

void AddSymbol(std::string_view name, int32_t value) {
    SymbolValues.push_back(std::string(name) + "," + std::to_string(value));
    // emplace keeps an existing key, so for a repeated name the first value is the one found,
    // though the later entry is still in the list.
    g_symbolIndex.emplace(platform::AnsiUpperCase(name), SymbolValues.size() - 1);
}

// Ignores case. A result of -1 means unknown, so a symbol stored with the value -1 cannot be told
// from a missing one.
int32_t LookupSymbol(std::string_view name) {
    LookedUpValue = -1;
    auto it = g_symbolIndex.find(platform::AnsiUpperCase(name));
    if (it != g_symbolIndex.end()) {
        const std::string& entry = SymbolValues[it->second];
        size_t comma = entry.find(',');
        LookedUpValue = comma == std::string::npos ? 0 : std::stoi(entry.substr(comma + 1));
    }
    return LookedUpValue;
}

void LoadListingLine() {
    if (CurrentLineIndex >= ListingLines.size()) throw std::out_of_range("listing line index out of range");
    LineBuffer = ListingLines[CurrentLineIndex];
    size_t end = LineBuffer.size();
    while (end > 0 && static_cast<unsigned char>(LineBuffer[end - 1]) <= ' ') --end;
    LineBuffer.resize(end);
    CurrentAddress = -1;
    // The address is read from column 1; a line starting with anything but 0 or 1 keeps -1,
    // meaning no address.
    if (!LineBuffer.empty() && (LineBuffer[0] == '0' || LineBuffer[0] == '1'))
        CurrentAddress = static_cast<int32_t>(HexValue(LineBuffer));
}

void LoadSourceField() {
    // Must come before the cut, because the address stands in the columns that are removed.
    LoadListingLine();
    // Cut in place: LineBuffer keeps its storage from line to line.
    LineBuffer.erase(0, LineBuffer.size() - SourceFieldOf(LineBuffer).size());
}

// The source text starts at column 29; a shorter line has an empty field, which makes
// LoadSourceField clear the whole buffer.
std::string_view SourceFieldOf(std::string_view line) {
    if (line.size() <= 28) return {};
    return line.substr(28);
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SurplusLineNumberDigits(std::string_view line) {
    // Columns 23 to 27 hold the line number; when column 28 is a digit too, the number has grown.
    if (line.size() <= 28 || !IsDigit(line[27]) || !IsDigit(line[22])) return 0;
    size_t end = 22;
    while (end < line.size() && IsDigit(line[end])) ++end;
    if (end >= line.size() || line[end] != ' ') return 0;
    // A six-digit number fills indexes 22 to 27, so end is 28 and the surplus is 1.
    return end - 27;
}

std::string NormaliseListingLine(std::string line) {
    // Drops the leading digits, 123456 becoming 23456, which moves the source text back to column
    // 29.
    if (size_t surplus = SurplusLineNumberDigits(line)) line.erase(22, surplus);
    return line;
}

bool IsMacroExpansionLine(std::string_view line) {
    if (line.size() < 28 || line[26] != 'M' || line[27] != ' ') return false;
    for (size_t i = 22; i < 26; ++i)
        if (line[i] != ' ') return false;
    return true;
}

bool IsSkipInstruction(std::string_view word) {
    static constexpr std::array<std::string_view, 10> kSkips{
        "BTFSC", "BTFSS", "CPFSEQ", "CPFSGT", "CPFSLT", "DECFSZ", "DCFSNZ", "INCFSZ", "INFSNZ", "TSTFSZ"};
    // Nearly every word leaves at its length or its first letter.
    if (word.size() < 5 || word.size() > 6) return false;
    const char lead = word[0];
    if (lead != 'B' && lead != 'C' && lead != 'D' && lead != 'I' && lead != 'T') return false;
    for (auto s : kSkips)
        if (s == word) return true;
    return false;
}

// The flag stays set across lines that occupy no program memory, until the skipped instruction
// itself is seen. Skips are tested first, so one skip directly after another leaves it set.
void SkipTracker::See(std::string_view sourceLine) {
    // A longer word is no skip and no instruction: it changes nothing, as no word does.
    const platform::ShortWord shortWord = platform::ShortInstructionWord(sourceLine);
    const std::string_view word = shortWord.View();
    if (word.empty()) return;
    if (IsSkipInstruction(word))
        afterSkip_ = true;
    else if (OccupiesProgramMemory(word))
        afterSkip_ = false;
}

}  // namespace optimiser
