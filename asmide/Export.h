#pragma once
// Coloured copies of a source for other programs: an HTML page and an RTF document, each coloured
// exactly as the editor colours the text (same tokens, same highlighter settings), written by the
// platform library's writer that the IDE's exports use too.
#include "asmide/Options.h"
#include "platform/StyledExport.h"

#include <string>
#include <vector>

namespace asmide {

class SymDatabase;

using platform::ExportLook;

// A complete HTML5 page (UTF-8). `db` may be null (every word is then plain text).
std::string ExportHtml(const std::vector<std::string>& lines, const SymDatabase* db, const HighlighterStyle& style,
                       const ExportLook& look);

// A complete RTF document. Text is taken as UTF-8; characters beyond ASCII become \uN escapes.
std::string ExportRtf(const std::vector<std::string>& lines, const SymDatabase* db, const HighlighterStyle& style,
                      const ExportLook& look);

}  // namespace asmide
