#include "platform/TextList.h"

#include "platform/Files.h"

#include <fstream>
#include <sstream>

namespace platform {

void TextList::SetText(std::string_view text) {
    lines.clear();
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            lines.push_back(std::move(cur));
            cur.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            lines.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(std::move(cur));
}

bool TextList::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) return false;
    SetText(text);
    return true;
}

std::string TextList::Text() const {
    std::string out;
    size_t n = 0;
    for (const auto& l : lines) n += l.size() + 1;
    out.reserve(n);
    for (const auto& l : lines) {
        out += l;
        out.push_back('\n');
    }
    return out;
}

bool TextList::SaveToFile(const std::filesystem::path& path, std::string* error) const {
    return ReplaceFile(path, Text(), error);
}

}  // namespace platform
