#include "platform/TextList.h"

#include "platform/Files.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

void TextList::SetText(std::string_view text) {
    lines.clear();
    // One memchr per line end and one copy per line (a listing has tens of thousands of lines).
    const char* data = text.data();
    size_t start = 0;
    while (start < text.size()) {
        const void* lf = std::memchr(data + start, '\n', text.size() - start);
        const size_t lineFeed = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : text.size();
        const void* cr = std::memchr(data + start, '\r', lineFeed - start);
        const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : lineFeed;
        if (end == text.size()) {
            lines.emplace_back(text.substr(start));  // a last line without its line end
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

std::string TextList::NormalisedText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    size_t start = 0;
    while (start < text.size()) {
        const void* cr = std::memchr(text.data() + start, '\r', text.size() - start);
        if (!cr) {
            out.append(text.substr(start));
            break;
        }
        const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - text.data());
        out.append(text.substr(start, at - start));
        out.push_back('\n');
        start = at + 1;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    return out;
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
