/*
 * Splits a template in one pass, with one flag for being inside quotes and one for having begun a
 * word.
 */
#include "platform/CommandTemplate.h"

namespace platform {

std::vector<std::string> SplitCommandTemplate(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone begins a word, so "" gives an empty argument.
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

}  // namespace platform
