#pragma once
// A text file held as a list of lines. Reads CR, LF or CRLF line ends; writes LF.
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextList {
public:
    std::vector<std::string> lines;

    TextList() = default;
    explicit TextList(std::vector<std::string> l) : lines(std::move(l)) {}

    // Replaces the contents with the file's lines. False (and *error set) when it cannot be read.
    bool LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);
    // Splits a whole text into lines the same way LoadFromFile does.
    void SetText(std::string_view text);
    // Hands each line of `text`, as SetText splits it, to `take` as a view of `text`.
    template <typename Take>
    static void ForEachLine(std::string_view text, Take take);
    // All lines joined, each ended by LF.
    std::string Text() const;
    // What SetText and then Text give for `text` (every CR, LF or CRLF line end made LF, a last
    // line ended too), without splitting the text into lines.
    static std::string NormalisedText(std::string_view text);
    // Writes the lines through a temporary file renamed over the target, so a reader never sees
    // half a file and a symbolic link at the target is replaced, never followed.
    bool SaveToFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }
    std::string& operator[](size_t i) { return lines[i]; }
    const std::string& operator[](size_t i) const { return lines[i]; }
    void Add(std::string s) { lines.push_back(std::move(s)); }
    void Clear() { lines.clear(); }
};

template <typename Take>
void TextList::ForEachLine(std::string_view text, Take take) {
    // One memchr per line end (a listing has tens of thousands of lines).
    const char* data = text.data();
    size_t start = 0;
    while (start < text.size()) {
        const void* lf = std::memchr(data + start, '\n', text.size() - start);
        const size_t lineFeed = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : text.size();
        const void* cr = std::memchr(data + start, '\r', lineFeed - start);
        const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : lineFeed;
        if (end == text.size()) {
            take(text.substr(start));  // a last line without its line end
            break;
        }
        take(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

// A text read for passes that only read its lines: the text in one buffer, each line (split as
// TextList splits) a view of it, so no line is copied. Neither copied nor moved: the views point
// into the buffer.
class TextLines {
public:
    std::vector<std::string_view> lines;

    TextLines() = default;
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Replaces the contents with the file's lines. False (and *error set) when it cannot be read.
    bool LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);
    void SetText(std::string text);

    size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }

private:
    std::string text_;
};

}  // namespace platform
