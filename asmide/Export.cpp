/*
 * Converts source lines into styled runs and hands them to the platform's HTML or RTF writer. Both
 * exports share StyledLines, which uses TokenizeLine for the colours and PresentToken for the
 * letter case, so they differ only in the writer called last.
 */
#include "asmide/Export.h"

#include "asmide/Highlight.h"
#include "platform/StyledExport.h"

namespace asmide {

namespace {

platform::RunStyle RunStyleOf(const TextAttribute& a) {
    platform::RunStyle s;
    // With no colour set, the run keeps RunStyle's own default.
    if (a.foreground != kNoColour) s.colour = platform::RgbOfBgr(a.foreground);
    s.bold = a.bold;
    s.italic = a.italic;
    s.underline = a.underline;
    return s;
}

// Builds the runs of one line in text order. An empty line yields only the Null token and so no
// runs.
platform::StyledLine RunsOf(const std::string& line, const SymDatabase* db, const HighlighterStyle& style) {
    platform::StyledLine runs;
    std::size_t covered = 0;
    for (const Token& t : TokenizeLine(line, db)) {
        if (t.kind == TokenKind::Null) break;
        platform::AddRun(runs, PresentToken(std::string_view(line).substr(t.start, t.length), t.kind, db), RunStyleOf(style[t.kind]));
        // Remembers the end of the last token. For "AB", a NUL and "CD" it stops at 2, and the
        // remaining three bytes go out in the identifier style.
        covered = t.start + t.length;
    }
    // A NUL inside the line ends the scan; the editor shows the rest as plain text.
    if (covered < line.size()) platform::AddRun(runs, line.substr(covered), RunStyleOf(style[TokenKind::Identifier]));
    return runs;
}

std::vector<platform::StyledLine> StyledLines(const std::vector<std::string>& lines, const SymDatabase* db,
                                              const HighlighterStyle& style) {
    std::vector<platform::StyledLine> all;
    all.reserve(lines.size());
    // Pushes an entry even for a line without runs, so blank lines survive in the export.
    for (const std::string& line : lines) all.push_back(RunsOf(line, db, style));
    return all;
}

}  // namespace

std::string ExportHtml(const std::vector<std::string>& lines, const SymDatabase* db, const HighlighterStyle& style,
                       const ExportLook& look) {
    return platform::ExportStyledHtml(StyledLines(lines, db, style), look);
}

std::string ExportRtf(const std::vector<std::string>& lines, const SymDatabase* db, const HighlighterStyle& style,
                      const ExportLook& look) {
    return platform::ExportStyledRtf(StyledLines(lines, db, style), look);
}

}  // namespace asmide
