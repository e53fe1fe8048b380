// Listing clean-up: the passes that make the temporary assembler source and its listing fit for
// the user once the assembler (and the optimiser) have run. The back-end leaves marker lines and
// branch placeholders in both files; these passes either turn the placeholders back into plain
// instructions (failed compilation) or strip the markers from the source and the listing
// (successful compilation).
//
// The delivered source is the one that was assembled, not one rebuilt from its listing: a listing
// leaves out what NOLIST hides (the compiler's NOLIST ... LIST around a macro call when a COF file
// is wanted, a NOLIST in the program's own assembler) and macro call lines are listed apart from
// their expansions, so a source rebuilt from it assembled to another program than the HEX file.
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

// The markers that no part of the compiler writes, recognised wherever they come from.
bool HasUnwrittenMarker(std::string_view line) {
    return MayHoldMarker(line) && (FindWordInLine(";[START@IGNORE@BLOCK]", line) != 0 ||
                                   FindWordInLine(";[END@IGNORE@BLOCK]", line) != 0 ||
                                   FindWordInLine(";[UDATA#START]", line) != 0);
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
    platform::TextLines source;
    if (!source.LoadFromFile(TempAsmFile)) return false;
    std::string out;
    AddLine(out, ";------------------------------------------------------------------------------");
    AddLine(out, std::string("; ") + kVersionCaption + " BASIC compiler for the PIC18F25K20");
    AddLine(out, "; Assembler source of the compiled program: gpasm -i (case-blind) assembles it to the HEX file "
                 "beside it; plain gpasm refuses the library's names written in capitals (Error[113] Symbol not "
                 "previously defined, Error[181] Unknown opcode \"F@CALL\")");
    AddLine(out, ";");
    AddLine(out, ";------------------------------------------------------------------------------");
    AddLine(out, ";");

    // The variable listing, from its start marker up to and including its end marker (to the
    // end of the source when there is none).
    bool inVariableListing = false;
    std::string scratch;
    for (std::string_view raw : source.lines) {
        const std::string_view line = UpperView(raw, scratch);
        const size_t first = platform::FirstNonBlank(line);
        if (first == std::string_view::npos) continue;
        bool cut = inVariableListing;
        if (MayHoldMarker(line)) {
            if (!inVariableListing && FindWordInLine(";[START@OF@DELETE@BLOCKA]", line) != 0) {
                inVariableListing = cut = true;
            } else if (inVariableListing && FindWordInLine(";[END@OF@DELETE@BLOCKA]", line) != 0) {
                inVariableListing = false;
            }
        }
        // Only lines that give the assembler nothing to build are left out (the listing switches
        // only decide what a listing shows), so the file is the program whatever its listing
        // showed of it. The first character tells which of the words below a line may be (most
        // lines are instructions, none of them).
        const char lead = line[first];
        const bool dropped =
            lead == ';' ? (cut || HasInlineAsmOrEndMarker(line) || HasUnwrittenMarker(line))  // a comment
                        : ((lead == 'L' || lead == 'N') && platform::IsListingSwitch(line)) ||
                              (lead == 'A' && platform::IsLoneWord("ASM@END@", line));
        if (dropped) continue;
        // A NOLIST in a macro's body outlasts the call: the label the size is read from is listed.
        if (lead == '_' && platform::IsEndOfCodeLabel(line)) AddLine(out, "\tLIST");
        AddLine(out, raw);
        // An included file may switch the listing off and leave it so: the file is listed
        // throughout, as without its own switches, up to the "__EOF" label its size is read from.
        if (platform::IsIncludeDirective(line)) AddLine(out, "\tLIST");
    }
    return ReplaceWithText(TempAsmFile, out);
}

// Keeps a line unless it holds a block or inline-assembler marker (emptied) or a LIST directive
// (dropped); the library's own LIST line always stays.
static bool CleanListingLine(std::string_view line, std::string_view raw, std::string& out) {
    const bool library = IsLibraryListLine(line);
    if (!library && (HasBlockMarker(line) || HasInlineAsmOrEndMarker(line))) return true;
    const bool keep = library || !WordAt("LIST", line, 1, 32);
    if (keep) out.append(raw);
    return keep;
}

bool CleanListing() { return RewriteFileLines(ListingPath(), CleanListingLine); }

bool CleanListing(const platform::TextLines& listing) {
    return RewriteLines(ListingPath(), listing.lines, CleanListingLine);
}

}  // namespace compiler
