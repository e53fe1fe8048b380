/*
 * Splits whole texts into lines and joins them again. Both loaders read the file first and return
 * early on failure, so the old lines survive a failed load. Both classes split through
 * TextList::ForEachLine, which keeps their line rules the same.
 */
#include "platform/TextList.h"

#include "platform/Files.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <sstream>

namespace platform {

void TextList::SetText(std::string_view text) {
    lines.clear();
    ForEachLine(text, [this](std::string_view line) { lines.emplace_back(line); });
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
        // The CR has already given an LF, so the LF of a CRLF is skipped: "a\r\nb" becomes
        // "a\nb\n", while "a\r\rb" keeps its empty line.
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

bool TextLines::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, text, error)) return false;
    SetText(std::move(text));
    return true;
}

void TextLines::SetText(std::string text) {
    text_ = std::move(text);
    lines.clear();
    // The views must be taken from text_, which lives as long as they do, and not from the
    // parameter, which has been moved from and ends with the call.
    TextList::ForEachLine(text_, [this](std::string_view line) { lines.push_back(line); });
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
