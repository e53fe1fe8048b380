#include "optimiser/Optimiser_16.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "optimiser/Optimise_main.h"
#include "optimiser/Optimiser_global_functions.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/ListingWords.h"
#include "platform/TextList.h"

namespace optimiser {

using platform::AnsiUpperCase;

static const std::string kIndent = "        ";  // every instruction line we write starts so

// ---------------------------------------------------------------------------------------------
// Helpers shared by the readers

// A listing read whole, its lines as views into the text, so a line is copied only when it is kept.
// Beside the text it holds the text upper-cased once, as the rules compare it: the rules look only
// for ASCII words, blanks and control characters, and upper-casing a to z decides those just as the
// full ANSI upper-casing does (that never makes any other byte one of them). A line's upper-case
// view has the same length and columns as the line.
class ListingText {
public:
    // Reads a listing; a failure is reported.
    bool Load(const fs::path& path) {
        std::string error;
        if (Read(path, &error)) return true;
        ReportFailure("cannot read the listing: " + error);
        return false;
    }
    // Reads any text file; false (and *error set) when it cannot be read.
    bool Read(const fs::path& path, std::string* error) {
        text_.clear();
        lines_.clear();
        if (!platform::ReadWholeFile(path, text_, error)) return false;
        upper_ = text_;
        platform::AsciiUpperCaseInPlace(upper_);
        SplitLines();
        return true;
    }
    size_t size() const { return lines_.size(); }
    size_t TextSize() const { return text_.size(); }
    std::string_view Line(size_t i) const { return std::string_view(text_).substr(lines_[i].first, lines_[i].second); }
    std::string_view Upper(size_t i) const {
        return std::string_view(upper_).substr(lines_[i].first, lines_[i].second);
    }

private:
    // The lines as TextList reads them: ended by CR, LF or CR LF; a last line without its end
    // counts too.
    void SplitLines() {
        platform::TextList::ForEachLine(text_, [&](std::string_view line) {
            lines_.push_back({static_cast<size_t>(line.data() - text_.data()), line.size()});
        });
    }

    std::string text_, upper_;
    std::vector<std::pair<size_t, size_t>> lines_;  // offset and length of each line
};

static std::string_view RightTrimmed(std::string_view line) {
    size_t end = line.size();
    while (end > 0 && static_cast<unsigned char>(line[end - 1]) <= ' ') --end;
    return line.substr(0, end);
}

static bool StartsWith(std::string_view s, std::string_view prefix) {
    // The first character decides for nearly every line.
    return prefix.empty() || (!s.empty() && s[0] == prefix[0] && s.substr(0, prefix.size()) == prefix);
}

// Page headers of either assembler ("MPASM ..." or "gpasm-1.4.0 #1107 ..."). The prefixes below
// hold no blank, so they begin the line's first word exactly when they begin the line.
static bool IsPageHeader(std::string_view upper) {
    return FindWordWithin("MPASM", upper, 1, 1) || StartsWith(upper, "GPASM-");
}

// The assembler's own diagnostics, which gpasm prints into the listing at column 1.
static bool IsDiagnosticLine(std::string_view upper) {
    return StartsWith(upper, "MESSAGE[") || StartsWith(upper, "WARNING[") || StartsWith(upper, "ERROR[");
}

static bool TextAt(std::string_view line, size_t column1, std::string_view text) {
    return line.size() >= column1 - 1 + text.size() && line.compare(column1 - 1, text.size(), text) == 0;
}

// True when `text` holds `upper` (upper-case letters) in any letter case.
static bool HoldsNoCase(std::string_view text, std::string_view upper) {
    if (upper.empty()) return true;
    const char first = upper[0];
    const char firstLower = first >= 'A' && first <= 'Z' ? static_cast<char>(first + 32) : first;
    for (size_t at = 0; at + upper.size() <= text.size(); ++at) {
        if (text[at] != first && text[at] != firstLower) continue;
        size_t k = 0;
        while (k < upper.size() && (text[at + k] == upper[k] ||
                                    (upper[k] >= 'A' && upper[k] <= 'Z' && text[at + k] == upper[k] + 32)))
            ++k;
        if (k == upper.size()) return true;
    }
    return false;
}

// The summary line gpasm ends every listing with: "Errors   :     0".
static bool IsSummaryLine(std::string_view line) {
    if (!StartsWith(line, "Errors")) return false;
    size_t i = 6;
    while (i < line.size() && line[i] == ' ') ++i;
    return i < line.size() && line[i] == ':';
}

// A line as the rules compare it: upper-cased, without a copy when it is upper case already
// (most listing lines are).
static std::string_view UpperView(const std::string& line, std::string& scratch) {
    for (char c : line) {
        if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) {
            scratch = AnsiUpperCase(line);
            return scratch;
        }
    }
    return line;
}

// ---------------------------------------------------------------------------------------------
// Readers

// The source-file line number gpasm prints in columns 23 on; 0 for lines without one (headers,
// diagnostics, macro expansions).
static uint32_t ListedLineNumber(std::string_view line) {
    // Blanks and upper-case hex digits: what the address and code fields before the number hold.
    static constexpr auto kFieldChar = [] {
        std::array<bool, 256> table{};
        for (char c : std::string_view(" 0123456789ABCDEF")) table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    if (line.size() <= 22 || line[22] < '0' || line[22] > '9') return 0;
    for (size_t i = 0; i < 22; ++i)
        if (!kFieldChar[static_cast<unsigned char>(line[i])]) return 0;
    // A damaged field of many digits reads as the largest number, never wraps to a small one.
    uint32_t n = 0;
    size_t i = 22;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        n = n > (UINT32_MAX - 9) / 10 ? UINT32_MAX : n * 10 + static_cast<uint32_t>(line[i] - '0');
    return (i > 22 && (i == line.size() || line[i] == ' ')) ? n : 0;
}

static bool IsIncludeDirective(std::string_view sourceField) {
    // The directive's word must be there in some letter case; most lines need no closer look.
    return HoldsNoCase(sourceField, "INCLUDE") && platform::IsIncludeDirective(AnsiUpperCase(sourceField));
}

// The source text of a listing line as gpasm lists a line of the source: tabs expanded to the
// next multiple of eight, trailing blanks gone.
static std::string AsListed(std::string_view sourceLine) {
    std::string out;
    for (char c : sourceLine) {
        if (c == '\t') {
            do out.push_back(' ');
            while (out.size() % 8 != 0);
        } else if (c != '\r' && c != '\n') {
            out.push_back(c);
        }
    }
    return std::string(RightTrimmed(out));
}

// The listing's numbering tells which source lines it shows: every numbered line is a line of the
// source beside it, so a number seen again is a WHILE loop repeating its body (copying it would
// repeat the body in the rebuilt source), and a number skipped is a line that NOLIST hid (its text
// is taken from the source, or the macro lines it holds would be lost). After an include
// directive the lines of the included file follow, numbered in that file: they are not the
// source's and are not copied (the directive, which stays, brings them in again). The source's own
// lines go on with a number above the directive's and the text of that line of the source.
class SourceLineKeeper {
public:
    // Appends the hidden lines before a listed line to `hidden`; false when the line repeats or
    // belongs to an included file. `upper` is the line upper-cased (a to z), as the listing holds it.
    bool Admit(std::string_view raw, std::string_view upper, LineList& hidden) {
        uint32_t n = ListedLineNumber(raw);
        if (includedAt_ != 0) {
            // Only the symbol table's heading ends the reading there.
            if (n <= includedAt_ || !ListsSourceLine(n, raw)) return StartsWith(raw, "SYMBOL");
            includedAt_ = 0;
        }
        if (n == 0) return true;
        if (n <= last_) return false;
        if (n - last_ > 1) {
            // Every number skipped must be a line of the source: a number beyond it belongs to a
            // damaged listing and must not cost a line per number before that shows.
            LoadSource();
            if (n - 1 > source_.size()) {
                Fail("the listing hides source lines (NOLIST) up to line " + std::to_string(n - 1) + " that " +
                     OutputFileName.string() + " (" + std::to_string(source_.size()) + " lines) does not hold");
                return false;
            }
        }
        for (uint32_t k = last_ + 1; k < n; ++k) hidden.push_back(SourceLine(k));
        last_ = n;
        if (upper.find("INCLUDE") != std::string_view::npos && IsIncludeDirective(SourceFieldOf(NormaliseListingLine(std::string(raw))))) {
            LoadSource();
            if (n > source_.size()) {
                Fail("the listing includes a file at source line " + std::to_string(n) + ", and " +
                     OutputFileName.string() + " (" + std::to_string(source_.size()) +
                     " lines), which tells the source's own lines from the file's, does not hold that line");
                return false;
            }
            includedAt_ = n;
        }
        return true;
    }
    // Lines hidden at the end of the listing: up to the source's END line, when one comes after
    // the last listed line (lines after END are not assembled and were never listed).
    void Trailing(LineList& hidden) {
        if (last_ == 0) return;
        LoadSource();
        for (uint32_t k = last_ + 1; k <= source_.size(); ++k) {
            if (InstructionWord(source_.Line(k - 1)) != "END") continue;
            for (uint32_t j = last_ + 1; j <= k; ++j) hidden.push_back(SourceLine(j));
            return;
        }
    }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    void Fail(const std::string& text) {
        if (failure_.empty()) failure_ = text;
    }
    void LoadSource() {
        if (loaded_) return;
        loaded_ = true;
        source_.Read(OutputFileName, nullptr);  // an unreadable source holds no lines
    }
    std::string SourceLine(uint32_t number) {
        LoadSource();
        if (number > source_.size()) {
            Fail("the listing hides source lines (NOLIST) that " + OutputFileName.string() + " does not hold");
            return {};
        }
        char field[32];
        std::snprintf(field, sizeof field, "%22s%05u ", "", number % 100000);
        return field + std::string(source_.Line(number - 1));
    }
    // True when the listed line `n` shows line `n` of the source.
    bool ListsSourceLine(uint32_t n, std::string_view raw) {
        LoadSource();
        if (n > source_.size()) return false;
        return RightTrimmed(SourceFieldOf(NormaliseListingLine(std::string(raw)))) == AsListed(source_.Line(n - 1));
    }
    bool loaded_ = false;
    uint32_t last_ = 0;
    uint32_t includedAt_ = 0;  // the source line of the include directive whose file is listed now
    ListingText source_;
    std::string failure_;
};

// The rules by which a listing line joins ListingLines; `upper` is the line upper-cased. False for
// the start of the symbol table.
static bool ConsiderListingLine(std::string_view line, std::string_view upper) {
    if (upper.empty() || static_cast<unsigned char>(upper[0]) < 32) return true;
    if (IsMacroExpansionLine(line)) return true;
    if (FindWordWithin("SYMBOL", upper, 1, 1)) return false;
    if (FindWordWithin("RAM_BANK", upper, 29, 29)) return true;
    if (!TextAt(upper, 30, "LIST  P")) {
        if (FindWordWithin("LIST", upper, 28, 30) || FindWordWithin("NOLIST", upper, 28, 30)) return true;
        // A NOLIST further right (the program's own assembler, indented): copied, a NOLIST that
        // is never switched back would hide the rest of the program from the listing of the
        // rebuilt source, the "__EOF" label the code size is read from included. A LIST there
        // does no harm and stays.
        if (upper.size() > 28 && platform::IsLoneWord("NOLIST", upper.substr(28))) return true;
        if (FindWordWithin("LOC", upper, 1, 1) || IsPageHeader(upper) || IsDiagnosticLine(upper)) return true;
        if (upper.size() <= 27) return true;
    }
    const std::string_view source = SourceFieldOf(upper);
    if (platform::IsEndOfCodeLabel(source)) ListingLines.emplace_back(std::string(28, ' ') + "\tLIST");
    ListingLines.emplace_back(line);
    // The rebuilt source is listed throughout (its NOLISTs are dropped above), but an included
    // file's NOLIST comes back with the directive, and one the file never switches back hid the
    // rest of the program, the "__EOF" label the code size is read from included: the listing is
    // switched on again after every include directive, listed or hidden.
    if (platform::IsIncludeDirective(source)) ListingLines.emplace_back(std::string(28, ' ') + "\tLIST");
    return true;
}

// The same for a line that NOLIST hid, taken from the source.
static void ConsiderHiddenLine(std::string_view line) {
    line = RightTrimmed(line);
    std::string upper(line);
    platform::AsciiUpperCaseInPlace(upper);
    ConsiderListingLine(line, upper);
}

// The readers on a listing already read (the optimiser reads it once for both).
static bool ReadListingFile(const ListingText& listing);
static bool ReadSymbolTable(const ListingText& listing);

bool ReadListingFile() {
    ListingText listing;
    if (!listing.Load(ListingFileName)) {
        ListingLines.clear();
        ListingLineCount = 0;
        return false;
    }
    return ReadListingFile(listing);
}

static bool ReadListingFile(const ListingText& listing) {
    ListingLines.clear();
    ListingLineCount = 0;
    SourceLineKeeper keeper;
    LineList hidden;
    std::string wideLine, wideUpper;  // a line whose number field must be narrowed
    for (size_t i = 0; i < listing.size(); ++i) {
        const std::string_view line = RightTrimmed(listing.Line(i));
        hidden.clear();
        if (!keeper.Admit(line, listing.Upper(i).substr(0, line.size()), hidden)) {
            if (keeper.failed()) break;
            continue;
        }
        for (const auto& h : hidden) ConsiderHiddenLine(h);
        std::string_view normal = line, upper = listing.Upper(i).substr(0, line.size());
        if (SurplusLineNumberDigits(line)) {
            wideLine = NormaliseListingLine(std::string(line));
            wideUpper = NormaliseListingLine(std::string(upper));
            normal = wideLine;
            upper = wideUpper;
        }
        if (!ConsiderListingLine(normal, upper)) {
            hidden.clear();
            keeper.Trailing(hidden);
            for (const auto& h : hidden) ConsiderHiddenLine(h);
            break;
        }
    }
    ListingLineCount = static_cast<uint32_t>(ListingLines.size());
    if (keeper.failed()) {
        ReportFailure(keeper.failure());
        return false;
    }
    return true;
}

bool ReadSymbolTable() {
    ClearSymbols();
    ListingText listing;
    if (!listing.Load(ListingFileName)) return false;
    return ReadSymbolTable(listing);
}

static bool ReadSymbolTable(const ListingText& listing) {
    ClearSymbols();
    size_t i = 0;
    while (i < listing.size() && !StartsWith(listing.Line(i), "SYMBOL")) ++i;
    if (i == listing.size()) {
        ReportFailure("the listing " + ListingFileName.string() +
                      " has no symbol table (empty or truncated listing)");
        return false;
    }
    bool complete = false;
    for (i += 2; i < listing.size(); ++i) {
        const std::string_view line = listing.Line(i);
        if (StartsWith(listing.Upper(i), "MEMORY USAGE MAP") || IsSummaryLine(line)) {
            complete = true;
            break;
        }
        LineBuffer = line;
        LinePosition = 0;
        ReadToken();
        std::string name = TokenBuffer;
        if (name.empty()) continue;
        SkipWhite();
        ReadToken();
        const std::string& value = TokenBuffer;
        if (value.empty()) continue;
        int32_t v;
        if (StartsWith(value, "00"))
            v = static_cast<int32_t>(HexValue(value));
        else if (value[0] >= '0' && value[0] <= '9')
            v = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
        else
            continue;
        AddSymbol(name, v);
    }
    if (!complete) {
        // A listing cut short loses labels; their branches would silently take other forms.
        ReportFailure("the listing " + ListingFileName.string() +
                      " ends inside its symbol table (truncated)");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Call, jump and bit-jump selection

int FormSize(BranchForm form) {
    switch (form) {
        case BranchForm::Absolute:
        case BranchForm::TestAndBra: return 4;
        case BranchForm::TestAndGoto: return 6;
        default: return 2;
    }
}

BranchForm CallOrJumpForm(int32_t lineAddress, int32_t targetAddress) {
    if (targetAddress < 0) return BranchForm::Absolute;
    return std::abs(targetAddress - lineAddress) > 1020 ? BranchForm::Absolute : BranchForm::Relative;
}

static bool HasFlagBranch(std::string_view reg, int bit) {
    return AnsiUpperCase(reg) == "STATUS" && (bit == 0 || bit == 2 || bit == 3 || bit == 4);
}

static BranchForm BitJumpFormWithout(int32_t lineAddress, int32_t targetAddress, std::string_view reg,
                                     int bit) {
    if (targetAddress < 0) return BranchForm::TestAndGoto;
    int32_t distance = std::abs(targetAddress - lineAddress);
    if (distance <= 120 && HasFlagBranch(reg, bit)) return BranchForm::FlagBranch;
    return distance <= 1023 ? BranchForm::TestAndBra : BranchForm::TestAndGoto;
}

BranchForm BitJumpForm(int32_t lineAddress, int32_t targetAddress, int /*sense*/, std::string_view reg,
                       int bit) {
    if (targetAddress >= 0 && targetAddress - lineAddress == 4 && OptimisationLevel >= 2)
        return BranchForm::Skip;
    return BitJumpFormWithout(lineAddress, targetAddress, reg, bit);
}

// The PIC18's own branch on a STATUS flag: bit 0 C, 2 Z, 3 OV, 4 N (DC, bit 1, has none).
static const char* FlagBranchMnemonic(int bit, bool whenSet) {
    static constexpr const char* kSet[5] = {"BC", "", "BZ", "BOV", "BN"};
    static constexpr const char* kClear[5] = {"BNC", "", "BNZ", "BNOV", "BNN"};
    return whenSet ? kSet[bit] : kClear[bit];
}

static void WriteInstruction(LineList& out, std::string_view mnemonic, std::string_view operand) {
    out.push_back(kIndent + std::string(mnemonic) + " " + std::string(operand));
}

void WriteCallForm(LineList& out, BranchForm form, std::string_view label) {
    WriteInstruction(out, form == BranchForm::Relative ? "RCALL" : "CALL", label);
}

void WriteJumpForm(LineList& out, BranchForm form, std::string_view label) {
    WriteInstruction(out, form == BranchForm::Relative ? "BRA" : "GOTO", label);
}

void WriteBitJump(LineList& out, BranchForm form, int sense, std::string_view reg, int bit,
                  std::string_view label) {
    bool whenSet = sense != 0;
    std::string bitOperand = std::string(reg) + "," + std::to_string(bit);
    switch (form) {
        case BranchForm::Skip:
            // Skips the one instruction before the target exactly when the jump is taken.
            WriteInstruction(out, whenSet ? "BTFSS" : "BTFSC", bitOperand);
            return;
        case BranchForm::FlagBranch: WriteInstruction(out, FlagBranchMnemonic(bit, whenSet), label); return;
        default:
            // The test skips the jump when the bit does not ask for it.
            WriteInstruction(out, whenSet ? "BTFSC" : "BTFSS", bitOperand);
            WriteInstruction(out, form == BranchForm::TestAndBra ? "BRA" : "GOTO", label);
            return;
    }
}

void SelectCallForm(LineList& out, int32_t lineAddress, int32_t targetAddress, std::string_view label) {
    WriteCallForm(out, CallOrJumpForm(lineAddress, targetAddress), label);
}

void SelectJumpForm(LineList& out, int32_t lineAddress, int32_t targetAddress, std::string_view label) {
    WriteJumpForm(out, CallOrJumpForm(lineAddress, targetAddress), label);
}

void ExpandBitJump(LineList& out, int32_t lineAddress, int32_t targetAddress, int sense, std::string_view reg,
                   int bit, std::string_view label) {
    WriteBitJump(out, BitJumpForm(lineAddress, targetAddress, sense, reg, bit), sense, reg, bit, label);
}

// ---------------------------------------------------------------------------------------------
// Rebuild pass

namespace {

struct DirectMarker {
    const char* marker;
    const char* mnemonic;
};
constexpr DirectMarker kDirectMarkers[] = {
    {"NOP;[CALL@]", "CALL"}, {"NOP;[RCALL@]", "RCALL"}, {"NOP;[GOTO@]", "GOTO"}, {"NOP;[BRA@]", "BRA"},
    {"NOP;[BZ@]", "BZ"},     {"NOP;[BNZ@]", "BNZ"},     {"NOP;[BOV@]", "BOV"},   {"NOP;[BNOV@]", "BNOV"},
    {"NOP;[BN@]", "BN"},     {"NOP;[BNN@]", "BNN"},     {"NOP;[BC@]", "BC"},     {"NOP;[BNC@]", "BNC"},
};
constexpr const char* kLongCall = "NOP;@USE@_CALL";
constexpr const char* kLongJump = "NOP;@USE@_GOTO";
constexpr const char* kBitJump = "NOP;@USE@_TGOTO";
constexpr const char* kInlineStart = ";[S@I@ASM]";
constexpr const char* kInlineEnd = ";[E@I@ASM]";

// One line of the rebuilt source: copied text, or a placeholder waiting for its form.
struct Item {
    enum Kind { Copy, Direct, LongCall, LongJump, BitJump } kind = Copy;
    std::string text;  // Copy: the line; Direct: the mnemonic
    std::string label;
    std::string reg;
    int sense = 0;
    int bit = 0;
    int32_t address = -1;
    int32_t target = -1;
    bool isOrg = false;
    BranchForm form = BranchForm::Absolute;

    static Item CopyOf(std::string line) {
        Item it;
        it.text = std::move(line);
        return it;
    }
    bool Chosen() const { return kind == LongCall || kind == LongJump || kind == BitJump; }
    int Growth() const {
        if (kind == Direct) return (text == "CALL" || text == "GOTO") ? 2 : 0;
        return Chosen() ? FormSize(form) - 2 : 0;
    }
};

// Which placeholder marker (if any) decides the class of an upper-cased source field.
const char* PlaceholderMarker(std::string_view upper) {
    if (FindWord(kLongCall, upper)) return kLongCall;
    if (FindWord(kLongJump, upper)) return kLongJump;
    for (const auto& d : kDirectMarkers)
        if (FindWord(d.marker, upper)) return d.marker;
    if (FindWord(kBitJump, upper)) return kBitJump;
    return nullptr;
}

// A first word that has a placeholder's opening but is none of the placeholders we resolve.
bool IsUnknownPlaceholder(const std::string& upperWord) {
    if (!StartsWith(upperWord, "NOP;@USE@") && !StartsWith(upperWord, "NOP;[")) return false;
    if (upperWord == kLongCall || upperWord == kLongJump || upperWord == kBitJump) return false;
    for (const auto& d : kDirectMarkers)
        if (upperWord == d.marker) return false;
    return true;
}

// Reads "sense,register,bit,label" into the item; false when the operand has another shape.
bool ParseBitJumpOperand(const std::string& operand, Item& item) {
    size_t c1 = operand.find(','), c2, c3;
    if (c1 != 1 || (c2 = operand.find(',', c1 + 1)) == std::string::npos || c2 == c1 + 1) return false;
    if ((c3 = operand.find(',', c2 + 1)) != c2 + 2) return false;
    char sense = operand[0], bit = operand[c2 + 1];
    if (sense < '0' || sense > '9' || bit < '0' || bit > '7') return false;
    std::string label = operand.substr(c3 + 1);
    label = label.substr(0, std::min(label.find(' '), label.find(',')));
    if (label.empty()) return false;
    item.sense = sense - '0';
    item.bit = bit - '0';
    item.reg = operand.substr(c1 + 1, c2 - c1 - 1);
    item.label = label;
    return true;
}

// Reads the listing into items. False (with the failure reported) on a malformed placeholder.
bool ClassifyListing(std::vector<Item>& items) {
    CurrentLineIndex = 0;
    while (CurrentLineIndex < ListingLineCount) {
        LoadSourceField();
        Item item;
        item.address = CurrentAddress;
        auto copyLine = [&items, &item](std::string text) {
            item.text = std::move(text);
            item.isOrg = platform::InstructionWordIs(item.text, "ORG");
            items.push_back(std::move(item));
            ++CurrentLineIndex;
        };
        // The block markers and every placeholder hold a semicolon; most lines hold none.
        if (LineBuffer.find(';') == std::string::npos) {
            copyLine(LineBuffer);
            continue;
        }
        std::string field = LineBuffer;
        std::string scratch;
        std::string_view upper = UpperView(field, scratch);
        if (FindWord(kInlineStart, upper)) {
            // The user's own assembler: copied as written, placeholders included. The markers stay
            // only when the tightening pass needs them to leave the block alone.
            if (TighteningEnabled) items.push_back(Item::CopyOf(field));
            const uint32_t startLine = CurrentLineIndex;
            ++CurrentLineIndex;
            bool ended = false;
            while (!ended && CurrentLineIndex < ListingLineCount) {
                LoadSourceField();
                ended = FindWord(kInlineEnd, AnsiUpperCase(LineBuffer)) != 0;
                ++CurrentLineIndex;
                if (!ended || TighteningEnabled) items.push_back(Item::CopyOf(LineBuffer));
            }
            if (!ended) {
                // The compiler closes every block it opens: without its end marker the listing is
                // damaged, and everything after the block (the placeholders too) would be copied
                // as the user's own text.
                ReportFailure("the inline assembler block at line " + std::to_string(startLine + 1) +
                              " of the listing's code lines has no end marker " + kInlineEnd + ": " + field);
                return false;
            }
            continue;
        }
        LinePosition = 0;
        ReadToken();
        const std::string firstWord = AnsiUpperCase(TokenBuffer);
        // Only a line whose first word opens like a placeholder can be one.
        const char* marker = StartsWith(firstWord, "NOP;") ? PlaceholderMarker(upper) : nullptr;
        if (IsUnknownPlaceholder(firstWord)) {
            // Copied, it would assemble as a plain NOP: a program with a branch missing.
            ReportFailure("unknown placeholder in the listing: " + field);
            return false;
        }
        if (!marker || firstWord != marker) {
            copyLine(std::move(field));
            continue;
        }
        SkipWhite();
        ReadLineRest();
        std::string operand = TokenBuffer;
        if (marker == kLongCall || marker == kLongJump) {
            item.kind = marker == kLongCall ? Item::LongCall : Item::LongJump;
            item.label = operand;
        } else if (marker == kBitJump) {
            item.kind = Item::BitJump;
            if (!ParseBitJumpOperand(operand, item)) {
                ReportFailure("malformed bit-jump placeholder in the listing: " + field);
                return false;
            }
        } else {
            item.kind = Item::Direct;
            for (const auto& d : kDirectMarkers)
                if (marker == d.marker) item.text = d.mnemonic;
            item.label = operand;
        }
        if (item.Chosen() && item.address >= 0) item.target = LookupSymbol(item.label);
        items.push_back(std::move(item));
        ++CurrentLineIndex;
    }
    return true;
}

// The listing's addresses leave out the words that the rebuilt source gains (a CALL or GOTO is
// one word longer than the NOP it replaces), so a short form chosen by the listing distance may
// no longer reach. Each round recomputes every address with the growth of the forms chosen so far
// and lengthens the short forms that fall out of range; forms only ever lengthen, so the rounds
// end.
class AddressShift {
public:
    void Build(const std::vector<Item>& items) {
        events_.clear();
        for (const Item& it : items) {
            if (it.address < 0) continue;
            if (it.isOrg)
                events_.push_back({2LL * it.address, true, 0});
            else if (int g = it.Growth())
                events_.push_back({2LL * it.address + 1, false, g});
        }
        std::stable_sort(events_.begin(), events_.end(),
                         [](const Event& a, const Event& b) { return a.key < b.key; });
        int64_t sum = 0;
        for (Event& e : events_) {
            sum = e.org ? 0 : sum + e.growth;
            e.sum = sum;
        }
    }
    // New address of a listing address: the growth of every placeholder before it, counted from
    // the last ORG at or before it.
    int64_t Moved(int32_t address) const {
        int64_t key = 2LL * address;
        auto it = std::upper_bound(events_.begin(), events_.end(), key,
                                   [](int64_t k, const Event& e) { return k < e.key; });
        return address + (it == events_.begin() ? 0 : std::prev(it)->sum);
    }

private:
    struct Event {
        int64_t key;
        bool org;
        int growth;
        int64_t sum = 0;
    };
    std::vector<Event> events_;
};

bool InRange(int64_t offset, int64_t low, int64_t high) { return offset >= low && offset <= high; }

// True when the form still reaches its target with the moved addresses.
bool Reaches(const Item& it, const AddressShift& shift) {
    int64_t from = shift.Moved(it.address), to = shift.Moved(it.target);
    switch (it.form) {
        case BranchForm::Relative: return InRange(to - (from + 2), -1024, 1022);
        case BranchForm::FlagBranch: return InRange(to - (from + 2), -128, 126);
        case BranchForm::TestAndBra: return InRange(to - (from + 4), -1024, 1022);
        default: return true;
    }
}

BranchForm Lengthened(BranchForm form) {
    switch (form) {
        case BranchForm::Relative: return BranchForm::Absolute;
        case BranchForm::FlagBranch: return BranchForm::TestAndBra;
        case BranchForm::TestAndBra: return BranchForm::TestAndGoto;
        default: return form;
    }
}

void ChooseForms(std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        if (!it.Chosen()) continue;
        if (it.address < 0 || it.target < 0) {
            it.form = it.kind == Item::BitJump ? BranchForm::TestAndGoto : BranchForm::Absolute;
        } else if (it.kind != Item::BitJump) {
            it.form = CallOrJumpForm(it.address, it.target);
        } else {
            it.form = BitJumpForm(it.address, it.target, it.sense, it.reg, it.bit);
            // The skip form skips exactly one instruction; a bit jump right behind it would
            // become two. Nor may it skip a bank select: the bank would then depend on the bit,
            // which no pass after this one (nor the compiler's own bank record) follows; a SELECT
            // whose last CASE was an empty range on a banked WORD had its Bc over a Movlb 0
            // turned into a Btfss over it.
            if (it.form == BranchForm::Skip) {
                size_t n = i + 1;
                while (n < items.size() && items[n].kind == Item::Copy &&
                       !OccupiesProgramMemory(InstructionWord(items[n].text)))
                    ++n;
                const bool skipsBankSelect = n < items.size() && items[n].kind == Item::Copy &&
                                             InstructionWord(items[n].text) == "MOVLB";
                if (n < items.size() && (items[n].kind == Item::BitJump || skipsBankSelect))
                    it.form = BitJumpFormWithout(it.address, it.target, it.reg, it.bit);
            }
        }
    }
    AddressShift shift;
    for (bool changed = true; changed;) {
        changed = false;
        shift.Build(items);
        for (Item& it : items) {
            if (!it.Chosen() || it.address < 0 || it.target < 0 || Reaches(it, shift)) continue;
            it.form = Lengthened(it.form);
            changed = true;
        }
    }
}

}  // namespace

bool RebuildSource(LineList& out) {
    ShowPhase("Optimising");
    out.clear();
    if (ListingLineCount == 0) {
        ReportFailure("the listing " + ListingFileName.string() + " holds no code lines");
        return false;
    }
    std::vector<Item> items;
    items.reserve(ListingLineCount);
    if (!ClassifyListing(items)) return false;
    ChooseForms(items);
    for (Item& it : items) {
        switch (it.kind) {
            case Item::Copy: out.push_back(std::move(it.text)); break;
            case Item::Direct: WriteInstruction(out, it.text, it.label); break;
            case Item::LongCall: WriteCallForm(out, it.form, it.label); break;
            case Item::LongJump: WriteJumpForm(out, it.form, it.label); break;
            case Item::BitJump: WriteBitJump(out, it.form, it.sense, it.reg, it.bit, it.label); break;
        }
    }
    ShowProgress(ListingLineCount, ListingLineCount);
    out.push_back(kIndent + "END");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bank-select merging and condition tightening

// The first word of a line as the scanner reads it (blanks skipped; ended by a blank or a comma).
static std::string_view FirstScannedWord(std::string_view line) {
    if (line.empty()) return {};
    size_t pos = 0;
    auto blank = [&](size_t k) { return line[k] == ' ' || line[k] == '\t'; };
    while (pos + 1 < line.size() && blank(pos)) ++pos;
    if (blank(pos) && pos + 1 == line.size()) return {};  // only blanks
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
    return line.substr(pos, end - pos);
}

// True when the line's first word is `upper` (upper case) in any letter case.
static bool FirstWordIs(std::string_view line, std::string_view upper) {
    return platform::EqualsCaseBlind(FirstScannedWord(line), upper);
}

// True for a line whose first word is MOVLB, in any letter case.
static bool IsBankSelect(std::string_view line) { return FirstWordIs(line, "MOVLB"); }

// Lines that may stand between two bank selects: a source-line marker ("label EQU $") or a
// MOVLW. Judged by the line's instruction word, not by text anywhere in it (a comment that
// mentions MOVLW does not make a bit test harmless).
static bool MayStandBetweenBankSelects(const std::string& line) {
    std::string word = InstructionWord(line);
    if (word == "MOVLW") return true;
    return word == "EQU" && AnsiUpperCase(line).find("EQU $") != std::string::npos;
}

void MergeBankSelects(LineList& lines) {
    ShowPhase("Optimising");
    LineList out;
    out.reserve(lines.size());
    SkipTracker tracker;
    auto append = [&](std::string s) {
        tracker.See(s);
        out.push_back(std::move(s));
    };
    size_t n = 0;
    while (n < lines.size()) {
        const std::string_view word = FirstScannedWord(lines[n]);
        if (platform::EqualsCaseBlind(word, kInlineStart)) {
            append(kInlineStart);
            for (++n; n < lines.size();) {
                bool end = FirstWordIs(lines[n], kInlineEnd);
                append(std::move(lines[n++]));
                if (end) break;
            }
            continue;
        }
        // A bank select right after a skip instruction is what the skip jumps over: dropping it
        // would make the skip jump over the next line instead.
        if (platform::EqualsCaseBlind(word, "MOVLB") && !tracker.AfterSkip()) {
            size_t candidate = n + 1;
            bool between = candidate < lines.size() && MayStandBetweenBankSelects(lines[candidate]);
            if (between) ++candidate;
            if (candidate < lines.size() && IsBankSelect(lines[candidate])) {
                if (between) append(std::move(lines[n + 1]));
                LineBuffer = lines[candidate];
                LinePosition = 0;
                ReadToken();
                SkipWhite();
                ReadLineRest();
                append(kIndent + "MOVLB " + TokenBuffer);
                n = candidate + 1;
                continue;
            }
        }
        append(std::move(lines[n++]));  // lines before n are not read again
    }
    lines = std::move(out);
}

namespace {

// The test-and-BRA pair rule of the tightening pass. `field` is the current line (the test),
// `test` the instruction it holds. On success the replacement lines are in `out`, CurrentLineIndex
// is past both lines and `merged` counts the pair.
bool TryMergePair(const std::string& field, const char* test, LineList& out, int& merged) {
    LineBuffer = field;
    LinePosition = 0;
    ReadToken();
    if (AnsiUpperCase(TokenBuffer) != test) return false;
    ReadToken();
    if (AnsiUpperCase(TokenBuffer) != "STATUS") return false;
    if (LinePosition + 1 >= LineBuffer.size()) return false;
    int bit = LineBuffer[LinePosition + 1] - '0';
    if (CurrentLineIndex + 1 >= ListingLineCount) return false;

    uint32_t testIndex = CurrentLineIndex++;
    LoadSourceField();
    std::string upper = AnsiUpperCase(LineBuffer);
    LinePosition = 0;
    bool isBra = FindWord("BRA", upper) != 0 && (ReadToken(), AnsiUpperCase(TokenBuffer) == "BRA");
    std::string label;
    if (isBra) {
        ReadToken();
        label = TokenBuffer;
    }
    int32_t target = isBra ? LookupSymbol(label) : -1;
    if (!isBra || target < 0 || std::abs(target - CurrentAddress) >= 120 || target < 2 * merged || bit < 0 ||
        bit > 4) {
        CurrentLineIndex = testIndex;
        return false;
    }
    bool whenSet = std::string_view(test) == "BTFSC";
    if (bit == 1) {
        // DC has no branch of its own: the pair is written again in a fixed form.
        WriteInstruction(out, test, "STATUS,1,0");
        WriteInstruction(out, "BRA", label);
    } else {
        WriteInstruction(out, FlagBranchMnemonic(bit, whenSet), label);
        ++merged;
    }
    ++CurrentLineIndex;
    return true;
}

}  // namespace

bool TightenConditions(LineList& out) {
    ShowPhase("Tightening Conditions");
    out.clear();
    if (ListingLineCount == 0) {
        ReportFailure("the listing of the optimised source holds no code lines");
        return false;
    }
    int merged = 0;
    SkipTracker tracker;
    CurrentLineIndex = 0;
    while (CurrentLineIndex < ListingLineCount) {
        LoadSourceField();
        std::string field = LineBuffer;
        std::string upper = AnsiUpperCase(field);
        size_t before = out.size();
        if (FindWord(kInlineStart, upper)) {
            for (++CurrentLineIndex; CurrentLineIndex < ListingLineCount;) {
                LoadSourceField();
                ++CurrentLineIndex;
                if (FindWord(kInlineEnd, AnsiUpperCase(LineBuffer))) break;
                out.push_back(LineBuffer);
            }
        } else {
            const char* test = FindWord("BTFSC", upper)   ? "BTFSC"
                               : FindWord("BTFSS", upper) ? "BTFSS"
                                                          : nullptr;
            // A test that an earlier skip jumps over must stay a test: one branch in its place
            // would turn the skipped pair into a skipped branch.
            if (!test || tracker.AfterSkip() || !TryMergePair(field, test, out, merged)) {
                out.push_back(field);
                ++CurrentLineIndex;
            }
        }
        for (size_t i = before; i < out.size(); ++i) tracker.See(out[i]);
        ShowProgress(CurrentLineIndex, ListingLineCount);
    }
    out.push_back(kIndent + "END");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Listing clean-up and the pass driver

bool WriteLinesCrLf(const std::string& path, const LineList& lines, std::string* error) {
    std::string text;
    size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return platform::ReplaceFile(path, text, error);
}

bool CleanUpListing() {
    ListingText listing;
    if (!listing.Load(ListingFileName)) return false;
    std::string out;  // the lines kept, each ended by CR LF
    out.reserve(listing.TextSize() + listing.size());
    auto keep = [&out](std::string_view line) {
        out += line;
        out += "\r\n";
    };
    std::string wideUpper;  // a line whose number field must be narrowed
    bool inMacroBlock = false, symbolHeading = false, labelHeading = false;
    for (size_t i = 0; i < listing.size(); ++i) {
        const std::string_view line = RightTrimmed(listing.Line(i));
        std::string_view upper = listing.Upper(i).substr(0, line.size());
        if (SurplusLineNumberDigits(upper)) {
            wideUpper = NormaliseListingLine(std::string(upper));
            upper = wideUpper;
        }
        if (inMacroBlock) {
            inMacroBlock = !FindWordWithin(";[END@OF@BLOCK]", upper, 29, 29);
            continue;
        }
        if (FindWordWithin(";[START@OF@BLOCK]", upper, 29, 29)) {
            inMacroBlock = true;
            continue;
        }
        if (upper.empty() || static_cast<unsigned char>(upper[0]) < 32) continue;
        if (TextAt(upper, 30, "LIST  P")) {
            keep(line);
            continue;
        }
        if (IsPageHeader(upper)) continue;
        if (FindWordWithin(";[START@OF@DELETE@BLOCKL]", upper, 29, 29) ||
            FindWordWithin(";[END@OF@DELETE@BLOCKL]", upper, 29, 29))
            continue;
        if (FindWordWithin("LOC", upper, 1, 1) || FindWordWithin("VALUE", upper, 3, 3) ||
            FindWordWithin("MESSAGE[308]:", upper, 1, 1))
            continue;
        if (FindWordWithin("LIST", upper, 1, 32)) continue;
        if (FindWordWithin("ASM@END@", upper, 29, 29)) continue;
        if (TextAt(upper, 29, ";[VARIABLE LISTING]")) {
            keep(";[Variable Listing]");
            continue;
        }
        if (TextAt(upper, 29, ";[END LISTING]")) {
            keep(";[End Listing]");
            continue;
        }
        // gpasm repeats the symbol table's headings on every page; one of each is enough.
        if (StartsWith(upper, "SYMBOL TABLE")) {
            if (symbolHeading) continue;
            symbolHeading = true;
        } else if (symbolHeading && FindWordWithin("LABEL", upper, 3, 3) && FindWord("VALUE", upper)) {
            if (labelHeading) continue;
            labelHeading = true;
        }
        keep(line);
    }
    std::string error;
    if (!platform::ReplaceFile(ListingFileName, out, &error)) {
        ReportFailure("cannot write the cleaned listing: " + error);
        return false;
    }
    return true;
}

static bool WriteOptimisedSource(const LineList& lines) {
    std::string error;
    if (WriteLinesCrLf(OutputFileName.string(), lines, &error)) return true;
    ReportFailure("cannot write the optimised source: " + error);
    return false;
}

static bool AssembleOrReport(const char* which) {
    if (AssembleOptimisedSource()) return true;
    ReportFailure(std::string("the ") + which + " source did not assemble (see " +
                  platform::WithExtension(OutputFileName, ".err").string() + ")");
    return false;
}

// The symbol table and the code lines from one reading of the listing.
static bool ReadListingOnce() {
    ListingText listing;
    if (!listing.Load(ListingFileName)) {
        ClearSymbols();
        return false;
    }
    return ReadSymbolTable(listing) && ReadListingFile(listing);
}

// Every placeholder must have become an instruction: assembled as it stands, a line that still
// holds one is a plain NOP, a program with a branch missing. The compiler refuses such a source;
// so does the optimiser, before it is written.
static bool PlaceholdersResolved(const LineList& source) {
    for (const std::string& line : source) {
        if (!platform::HoldsBranchPlaceholder(line)) continue;
        ReportFailure("the optimised source still holds a branch placeholder: " + line);
        return false;
    }
    return true;
}

static bool RunPasses() {
    TighteningEnabled = OptimisationLevel >= 3;
    ShowPhase("Optimising");
    CurrentLineIndex = 0;
    LineList source;
    if (!ReadListingOnce() || !RebuildSource(source)) return false;
    MergeBankSelects(source);
    if (!PlaceholdersResolved(source) || !WriteOptimisedSource(source)) return false;
    ClearSymbols();
    if (!AssembleOrReport("optimised")) return false;
    if (TighteningEnabled) {
        CurrentLineIndex = 0;
        ListingText listing;
        if (!listing.Load(ListingFileName) || !ReadSymbolTable(listing)) return false;
        if (ReadListingFile(listing)) {
            if (!TightenConditions(source) || !PlaceholdersResolved(source) || !WriteOptimisedSource(source))
                return false;
            ClearSymbols();
            if (!AssembleOrReport("tightened")) return false;
        }
    }
    return CleanUpListing();
}

bool OptimiseListing() {
    if (OptimisationLevel == 255) return true;
    bool ok = false;
    try {
        ok = RunPasses();
    } catch (const std::exception& e) {
        ReportFailure(std::string("internal error: ") + e.what());
        ok = false;
    }
    ClearSymbols();
    return ok;
}

}  // namespace optimiser
