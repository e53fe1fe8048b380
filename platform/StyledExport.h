#pragma once
// Coloured copies of an editor's text for other programs: an HTML page and an RTF document written
// from runs of equally styled text. Both IDEs collect the runs as their editors colour the text.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::int64_t kNoRunColour = -1;

// A colour kept as 0x00BBGGRR (the editors' and settings' form) as the writer's 0xRRGGBB.
inline constexpr std::int64_t RgbOfBgr(std::int64_t bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

struct RunStyle {
    std::int64_t colour = kNoRunColour;  // 0xRRGGBB, or kNoRunColour for the reader's own colour
    bool bold = false, italic = false, underline = false;
    bool operator==(const RunStyle&) const = default;
};

// A stretch of one line in one style (UTF-8, no line break).
struct StyledRun {
    std::string text;
    RunStyle style;
};
using StyledLine = std::vector<StyledRun>;

// Adds text to the line, joined to the last run when it has the same style (so the output does
// not open a new span for every blank).
void AddRun(StyledLine& line, std::string text, const RunStyle& style);

struct ExportLook {
    std::string fontName = "Courier New";
    int htmlPixelSize = 13;  // the HTML page's font size in pixels
    int htmlFontSize = 2;    // the HTML <font size> of the text
    int rtfPointSize = 8;    // the RTF document's font size
    std::string title = "Untitled";  // an RTF document without a title has no \info group
};

// A complete HTML5 page (UTF-8), no background colour.
std::string ExportStyledHtml(const std::vector<StyledLine>& lines, const ExportLook& look);

// A complete RTF document with a colour table of the colours used, no background colour. Text is
// taken as UTF-8 (a malformed byte stands for itself); characters beyond ASCII become \uN escapes.
std::string ExportStyledRtf(const std::vector<StyledLine>& lines, const ExportLook& look);

}  // namespace platform
