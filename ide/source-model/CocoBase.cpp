/*
 * Builds the single text the parsers read, reserving its room first; an empty list gives an empty
 * text.
 */
#include "ide/source-model/CocoBase.h"

namespace ide {

std::string CocoGrammar::JoinLines(const std::vector<std::string>& lines) {
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace ide
