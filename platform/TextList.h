#pragma once
// A text file held as a list of lines. Reads CR, LF or CRLF line ends; writes LF.
#include <filesystem>
#include <string>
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

}  // namespace platform
