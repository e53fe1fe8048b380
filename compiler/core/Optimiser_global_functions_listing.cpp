// Listing clean-up: the passes that make the temporary assembler source and its listing fit for
// the user once the assembler (and the optimiser) have run. The back-end leaves marker lines and
// branch placeholders in both files; these passes either turn the placeholders back into plain
// instructions (failed compilation) or rebuild a readable source from the listing and strip the
// markers from the listing (successful compilation).
//
// The listings come from gpasm standing in for MPASM. Its layout keeps MPASM's columns (location
// counter first, line number at offset 22, source text from offset 28), but its page headers
// begin "gpasm-" rather than "MPASM", it marks macro-expanded lines with an "M" in the line-number
// column, and it may print its diagnostics as "Warning[...]:" lines between the listing lines.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/ListingWords.h"

namespace compiler {

namespace {

// Offset of the source text in a listing line; a line this long or shorter has none.
constexpr size_t kListingSourceOffset = 28;

// The block markers that never reach the user's files.
constexpr std::array<std::string_view, 8> kBlockMarkers = {
    ";[START@IGNORE@BLOCK]",     ";[END@IGNORE@BLOCK]",     ";[START@OF@DELETE@BLOCKL]",
    ";[END@OF@DELETE@BLOCKL]",   ";[START@OF@DELETE@BLOCKA]", ";[END@OF@DELETE@BLOCKA]",
    ";[START@OF@BLOCK]",         ";[END@OF@BLOCK]"};

// Placeholder words and the instruction each one stands for, in the order they are replaced
// (the "@USE@" forms first, so that no shorter word eats part of a longer one).
struct Placeholder {
    std::string_view marker;
    std::string_view instruction;
};
constexpr std::array<Placeholder, 16> kPlaceholders = {{
    {"NOP;@USE@_TGOTO", "\tTgoto"}, {"NOP;@USE@_CALL", "\tCall"}, {"NOP;@USE@_GOTO", "\tGoto"},
    {"NOP;@USE@_BRA", "\tBra"},     {"NOP;[CALL@]", "\tCall"},    {"NOP;[RCALL@]", "\tRcall"},
    {"NOP;[GOTO@]", "\tGoto"},      {"NOP;[BRA@]", "\tBra"},      {"NOP;[BZ@]", "\tBz"},
    {"NOP;[BNZ@]", "\tBnz"},        {"NOP;[BOV@]", "\tBov"},      {"NOP;[BNOV@]", "\tBnov"},
    {"NOP;[BN@]", "\tBn"},          {"NOP;[BNN@]", "\tBnn"},      {"NOP;[BC@]", "\tBc"},
    {"NOP;[BNC@]", "\tBnc"},
}};

// Every block and inline-assembler marker opens with ";[": a line without it holds none, and most
// listing lines need no search for each marker in turn.
bool MayHoldMarker(std::string_view line) { return line.find(";[") != std::string_view::npos; }

bool HasBlockMarker(std::string_view line) {
    if (!MayHoldMarker(line)) return false;
    for (std::string_view m : kBlockMarkers)
        if (FindWordInLine(m, line) != 0) return true;
    return false;
}

bool HasInlineAsmOrEndMarker(std::string_view line) {
    return (MayHoldMarker(line) &&
            (FindWordInLine(";[S@I@ASM]", line) != 0 || FindWordInLine(";[E@I@ASM]", line) != 0)) ||
           (line.find('@') != std::string_view::npos && FindWordInLine("ASM@END@", line) != 0);
}

// The word `word` begins at a position from `first` to `last` (counted from 1): FindWordInLine
// gives such a position. Only the start of the line up to `last` is searched, as the rules ask for
// words at fixed columns and most lines have none there.
bool WordAt(std::string_view word, std::string_view line, uint32_t first, uint32_t last) {
    // Without the word's first character in the columns from `first` to `last`, no occurrence
    // starts there (most lines are turned away here).
    first = std::max<uint32_t>(first, 1);
    if (word.empty() || first > last || line.size() < first) return false;
    const std::string_view columns = line.substr(first - 1, last - first + 1);
    if (columns.find(word[0]) == std::string_view::npos) return false;
    return platform::WordStartsWithin(word, line, first, last);
}

// The page header and column titles of a listing, and the assembler's own message lines.
bool IsListingHeading(std::string_view line) {
    // Each form below opens with one of these letters (VALUE at the third column): code lines,
    // which open with an address or a blank, are turned away at once.
    const char lead = line.empty() ? '\0' : line[0];
    if (lead != 'M' && lead != 'G' && lead != 'L' && lead != 'W' && !(line.size() > 2 && line[2] == 'V'))
        return false;
    if (WordAt("MPASM", line, 1, 1) || line.starts_with("GPASM-")) return true;
    if (WordAt("LOC", line, 1, 1) || WordAt("VALUE", line, 3, 3)) return true;
    if (WordAt("MESSAGE[308]:", line, 1, 1)) return true;
    // gpasm prints its warnings and messages into the listing as well; they are never source.
    return line.starts_with("WARNING[") || line.starts_with("MESSAGE[");
}

// gpasm marks a line that a macro call expanded with "M" in the line-number column; copying it
// into the rebuilt source would assemble the expansion twice.
bool IsMacroExpansionLine(std::string_view line) {
    if (line.size() <= kListingSourceOffset) return false;
    std::string_view column = line.substr(22, 5);
    return column == "    M";
}

// The library's LIST directive (" LIST  P = ..."), whose source text starts at offset 28.
bool IsLibraryListLine(std::string_view line) { return line.size() >= 36 && line.substr(29, 7) == "LIST  P"; }


// Writes a rewritten file the way all three passes do: the old file goes first (a read-only file
// included), the progress line gets its turn, then the new text (each line ended by LF, as a
// saved list of lines) is written under the same name.
bool ReplaceWithText(const std::string& path, const std::string& text) {
    platform::RemoveFileQuietly(path);
    ProcessMessages();
    bool saved = platform::ReplaceFile(path, text);
    ProcessMessages();
    return saved;
}

void AddLine(std::string& text, std::string_view line) {
    text.append(line);
    text.push_back('\n');
}

std::string ListingPath() { return ChangeFileExt(TempAsmFile, ".lst"); }

void ReplaceAll(std::string& line, std::string_view from, std::string_view to) {
    for (size_t at = 0; (at = line.find(from, at)) != std::string::npos; at += to.size())
        line.replace(at, from.size(), to);
}

// A line as the listing passes compare it: upper-cased, without a copy when it is upper case
// already (most listing lines are: numbers, mnemonics and the compiler's own names).
std::string_view UpperView(std::string_view raw, std::string& scratch) {
    if (!platform::MayChangeInUpperCase(raw)) return raw;
    scratch = platform::AnsiUpperCase(raw);
    return scratch;
}

// Rewrites the lines of a file: an empty line stays empty; every other line is handed to
// `rewrite` upper-cased, with the line as written beside it, and `rewrite` appends the new text
// to its third argument and returns true, or returns false (appending nothing) to drop the line.
template <typename Rewrite>
bool RewriteLines(const std::string& path, const std::vector<std::string_view>& in, Rewrite rewrite) {
    std::string out;
    std::string scratch;
    for (std::string_view raw : in) {
        if (raw.empty()) {
            out.push_back('\n');
            continue;
        }
        if (rewrite(UpperView(raw, scratch), raw, out)) out.push_back('\n');
    }
    return ReplaceWithText(path, out);
}

// As RewriteLines on the file's own lines; false when the file is not there.
template <typename Rewrite>
bool RewriteFileLines(const std::string& path, Rewrite rewrite) {
    platform::TextLines in;
    if (!in.LoadFromFile(path)) return false;
    return RewriteLines(path, in.lines, rewrite);
}

// The source text of a listing line as written: upper-casing would change quoted text of the
// program's own assembler lines (DB "ab") and the paths of the file list.
std::string_view WrittenSourceText(std::string_view raw) {
    return raw.size() > kListingSourceOffset ? raw.substr(kListingSourceOffset) : std::string_view();
}

}  // namespace

void ReadLineFrom(int32_t offset) {
    LineScanState.Pos = offset;
    if (offset < LineScanState.Length)
        LineScanState.WordBuffer = LineScanState.UpperLine.substr(static_cast<size_t>(offset));
    else
        LineScanState.WordBuffer.clear();
    LineScanState.Pos = LineScanState.Length;
}

std::string ReplaceBranchPlaceholders(std::string line) {
    for (const Placeholder& p : kPlaceholders) ReplaceAll(line, p.marker, p.instruction);
    return line;
}

bool RestoreBranchMarkers() {
    // Every line gives one line, so the line numbers of the user's assembler file still hold.
    return RewriteFileLines(TempAsmFile, [](std::string_view upper, std::string_view, std::string& out) {
        const std::string line = ReplaceBranchPlaceholders(std::string(upper));
        if (!(HasBlockMarker(line) || IsListingHeading(line) || FindWordInLine(";SETPAGE@USE", line) != 0 ||
              HasInlineAsmOrEndMarker(line) || WordAt("LIST", line, 1, 4)))
            out.append(line);
        return true;
    });
}

bool TidyListing() {
    platform::TextLines in;
    if (!in.LoadFromFile(ListingPath())) return false;
    return TidyListing(in);
}

bool TidyListing(const platform::TextLines& in) {
    std::string out;
    AddLine(out, ";------------------------------------------------------------------------------");
    AddLine(out, std::string("; ") + kVersionCaption + " BASIC compiler for the PIC18F25K20");
    AddLine(out, "; Assembler source rebuilt from the assembler listing of the compiled program");
    AddLine(out, ";");
    AddLine(out, ";------------------------------------------------------------------------------");
    AddLine(out, ";");

    // Cuts a block up to and including the first line that holds its end marker.
    std::string_view skipUntil;
    std::string scratch;
    // The scan buffer ends holding the last line that reached the source checks, as if each had
    // been loaded in turn: loading every line only to replace it is work for nothing.
    std::string_view lastScanned;
    bool scanned = false;
    for (std::string_view raw : in.lines) {
        std::string_view line = UpperView(raw, scratch);
        if (!skipUntil.empty()) {
            if (FindWordInLine(skipUntil, line) != 0) skipUntil = {};
            continue;
        }
        if (MayHoldMarker(line) && FindWordInLine(";[START@OF@DELETE@BLOCKA]", line) != 0) {
            skipUntil = ";[END@OF@DELETE@BLOCKA]";
            continue;
        }
        if (CofWanted == 1 && MayHoldMarker(line) && FindWordInLine(";[START@OF@BLOCK]", line) != 0) {
            skipUntil = ";[END@OF@BLOCK]";
            continue;
        }
        if (line.empty() || static_cast<unsigned char>(line[0]) < 32) continue;
        if (line.starts_with("SYMBOL")) break;
        if (WordAt(";[START@IGNORE@BLOCK]", line, 29, 29) || WordAt(";[END@IGNORE@BLOCK]", line, 29, 29))
            continue;
        lastScanned = raw;
        scanned = true;
        if (IsLibraryListLine(line)) {
            AddLine(out, WrittenSourceText(raw));
            continue;
        }
        if (IsListingHeading(line) || HasInlineAsmOrEndMarker(line) ||
            WordAt(";[UDATA#START]", line, 29, 29) || WordAt("LIST", line, 1, 31) ||
            line.size() <= kListingSourceOffset || IsMacroExpansionLine(line))
            continue;
        AddLine(out, WrittenSourceText(raw));
    }
    if (scanned) SetCurrentLine(platform::AnsiUpperCase(lastScanned));
    return ReplaceWithText(TempAsmFile, out);
}

// Keeps a line unless it holds a block or inline-assembler marker (emptied) or a LIST directive
// (dropped); the library's own LIST line always stays.
static bool CleanListingLine(std::string_view line, std::string_view raw, std::string& out) {
    if (!IsLibraryListLine(line) && (HasBlockMarker(line) || HasInlineAsmOrEndMarker(line))) return true;
    const bool keep = IsLibraryListLine(line) || !WordAt("LIST", line, 1, 32);
    if (keep) out.append(raw);
    return keep;
}

bool CleanListing() { return RewriteFileLines(ListingPath(), CleanListingLine); }

bool CleanListing(const platform::TextLines& listing) {
    return RewriteLines(ListingPath(), listing.lines, CleanListingLine);
}

}  // namespace compiler
