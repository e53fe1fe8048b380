/*
 * Escapes text for HTML in one pass over its bytes, so the ampersand of an entity just written is
 * not escaped a second time.
 */
#include "platform/Html.h"

namespace platform {

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\0': break;  // not allowed in an HTML document
            default: out += c;
        }
    }
    return out;
}

}  // namespace platform
