#pragma once
// The register view's content without widgets: the HTML page that explains one special function
// register (bit table, hints, protected-names note, code-generation links), the SYMBOL lines it
// generates, and what a link in it means. Every name, hint and description from the device file
// is HTML-escaped; links go only to the web, to the view's own actions and to its hints.
#include "ide/source-model/ExplorerNode.h"
#include "platform/Html.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ide {

using platform::HtmlEscape;
// A hint's text for a tooltip: "<br>" (any case) becomes a line end, nothing else is markup.
std::string HintToPlainText(const std::string& hint);

struct RegisterPage {
    std::vector<std::string> lines;  // one HTML fragment a line
    std::array<int, 8> columnWidths{};
    int windowWidth = 0;
    std::vector<std::string> hints;  // hint texts, addressed by the links "hint:<index>"
};

// Builds the page; `textWidth` measures a text in the page's font; `margin` is the viewer's.
RegisterPage BuildRegisterPage(const TExplorerSFR& sfr, const std::string& deviceName,
                               const std::function<int(const std::string&)>& textWidth, int margin = 0);
// The protected-names note (empty when no name is protected).
std::vector<std::string> ProtectedNote(const TExplorerSFR& sfr);
// One "SYMBOL name = REG.bit" line per unprotected bit name, hint comments aligned, lines of bits
// 1 to 7 indented to the caret column (1-based; 0 for none).
std::vector<std::string> GenerateCode(const TExplorerSFR& sfr, int caretColumn);

enum class PageLink { None, Web, Insert, InsertAtCursor, Close, Hint };
// What a link target asks for; `hintIndex` is set for a hint link.
PageLink ClassifyPageLink(const std::string& target, int* hintIndex = nullptr);

inline constexpr const char* kDeviceMakerUrl = "https://www.microchip.com/";

}  // namespace ide
