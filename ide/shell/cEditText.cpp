/*
 * Works on plain strings and vectors of lines, with no editor or window involved. The comment
 * commands share one path: GetSelectedLines turns a selection into line indexes, the lines are
 * edited in place, and the number of lines really changed moves the selection. The rest builds or
 * checks short texts and keeps the recent-file list. Lengths and positions count bytes.
 */
#include "ide/shell/cEditText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace ide {

namespace {
// Fixed ASCII ranges make the result independent of the locale and leave the bytes of multi-byte
// UTF-8 characters alone.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
}  // namespace

std::string ChangeCase(std::string_view text, CaseCommand command) {
    std::string out(text);
    switch (command) {
    case CaseCommand::Upper:
        for (char& c : out) c = Upper(c);
        return out;
    case CaseCommand::Lower:
        for (char& c : out) c = Lower(c);
        return out;
    // Everything is lowered first, then the first letter after each sentence end is raised: "HELLO
    // YOU. BYE" becomes "Hello you. Bye".
    case CaseCommand::Sentence: {
        for (char& c : out) c = Lower(c);
        bool start = true;
        for (char& c : out) {
            if (start && IsLowerLetter(c)) {
                c = Upper(c);
                start = false;
            } else if (start && c != '\n' && c != '\r' && c != ' ' && c != '\'' && c != ';') {
                // A digit or other symbol uses up the sentence start, so "3 CATS" gives "3 cats".
                // Blanks, line breaks, "'" and ";" leave it pending, so the first word of a
                // comment line is still raised.
                start = false;
            } else if (c == '!' || c == '.' || c == '?') {
                start = true;
            }
        }
        return out;
    }
    // Here the separators alone set the flag, and "_" is one of them: "MY_VAR X" becomes "My_Var
    // X".
    case CaseCommand::Words: {
        for (char& c : out) c = Lower(c);
        bool start = true;
        for (char& c : out) {
            if (start && IsLowerLetter(c)) {
                c = Upper(c);
                start = false;
            } else if (c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '.' || c == ';' || c == '_') {
                start = true;
            }
        }
        return out;
    }
    }
    return out;
}

// With the lines "ab" and "cd" the first covers 1 to 3 and the second 5 to 7, so [2, 5] touches
// both. Position 4 lies inside the line break, and a caret there touches no line.
std::vector<int> GetSelectedLines(const std::vector<std::string>& lines, int s, int e) {
    std::vector<int> out;
    long long c = 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long long end = c + static_cast<long long>(lines[i].size());
        const bool startIn = s >= c && s <= end;
        const bool endIn = e >= c && e <= end;
        // Catches the lines between the two ends, which hold neither the start nor the end of the
        // selection.
        const bool within = c >= s && end <= e;
        if (startIn || endIn || within) out.push_back(static_cast<int>(i));
        c = end + 2;
        if (c > e && c > s) break;
    }
    return out;
}

namespace {
// An empty line is blank too. The unsigned cast keeps bytes above 127 from comparing as negative
// and passing for blanks.
bool Blank(const std::string& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}
}  // namespace

CommentResult CommentLines(std::vector<std::string>& lines, int s, int e, char token) {
    CommentResult r;
    r.selStart = s;
    r.selEnd = e;
    // The indexes are worked out once, before the first edit, so the inserted tokens do not
    // disturb the position count.
    for (int i : GetSelectedLines(lines, s, e)) {
        if (Blank(lines[i])) continue;
        lines[i].insert(lines[i].begin(), token);
        r.changedLines.push_back(i);
    }
    const int n = static_cast<int>(r.changedLines.size());
    if (n > 0) {
        if (s == e) {
            r.selStart = r.selEnd = s + 1;
        } else {
            // The start moves past the first token and the end past all n: commenting "ab" and
            // "cd" with [1, 7] gives [2, 9].
            r.selStart = s + 1;
            r.selEnd = e + n;
        }
    }
    return r;
}

// Only one token goes, so a line commented twice stays commented once. In "x = 1 'note" the "x"
// stands before the token, and the line is left as it is.
bool RemoveLeadingToken(std::string& line, char token) {
    const std::size_t at = line.find(token);
    if (at == std::string::npos) return false;
    for (std::size_t i = 0; i < at; ++i)
        if (static_cast<unsigned char>(line[i]) > ' ') return false;
    line.erase(at, 1);
    return true;
}

CommentResult UncommentLines(std::vector<std::string>& lines, int s, int e, char token) {
    CommentResult r;
    r.selStart = s;
    r.selEnd = e;
    for (int i : GetSelectedLines(lines, s, e)) {
        if (lines[i].empty()) continue;
        if (RemoveLeadingToken(lines[i], token)) r.changedLines.push_back(i);
    }
    const int n = static_cast<int>(r.changedLines.size());
    if (n > 0) {
        if (s == e) {
            r.selStart = r.selEnd = s - 1;
        } else {
            // The reverse of CommentLines: [2, 9] over "'ab" and "'cd" returns to [1, 7]. Lines
            // without a leading token are not counted in n.
            r.selStart = s - 1;
            r.selEnd = e - n;
        }
    }
    return r;
}

std::string PadRight(const std::string& text, std::size_t width, const std::string& filler) {
    std::string out = text;
    // An empty filler would never reach the width and the loop would not end.
    if (filler.empty()) return out;
    while (out.size() < width) out += filler;
    return out;
}

std::vector<std::string> ProgramHeaderLines(const std::string& name, const std::string& author,
                                            const std::string& copyright, const std::string& date, int year,
                                            char mark) {
    const std::string m(1, mark);
    const std::string stars(64, '*');
    std::string upper = name;
    for (char& c : upper) c = Upper(c);
    return {
        m + stars,
        m + "*  Name    : " + PadRight(upper, 50) + "*",
        m + "*  Author  : " + PadRight(author, 50) + "*",
        m + "*  Notice  : " + PadRight("Copyright (c) " + std::to_string(year) + " " + copyright, 50) + "*",
        m + "*          : All Rights Reserved                               *",
        m + "*  Date    : " + PadRight(date, 50) + "*",
        m + "*  Version : " + PadRight("1.0", 50) + "*",
        m + "*  Notes   :                                                   *",
        m + "*          :                                                   *",
        m + stars,
    };
}

// Removing the path before inserting it moves a known file to the front; a new one drops the last
// entry of a full list.
void TFileHistory::Add(const std::string& path) {
    items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end());
    items_.insert(items_.begin(), path);
    if (items_.size() > kMax) items_.resize(kMax);
}

// Keeps the order of the calls; on a repeated path the earlier place wins, and a full list takes
// nothing more.
void TFileHistory::Append(const std::string& path) {
    if (path.empty() || items_.size() >= kMax) return;
    if (std::find(items_.begin(), items_.end(), path) != items_.end()) return;
    items_.push_back(path);
}

std::string ClampVersionNumber(const std::string& text) {
    // strtoll sets errno only on failure, so an old value would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0) {
        // A huge number of digits still reads as "above the range".
        if (errno == ERANGE && !text.empty() && text[0] != '-') return "255";
        return "0";
    }
    if (v < 0) return "0";
    if (v > 255) return "255";
    // The text goes back as typed, so "007" stays "007"; "12a" has already become "0" and "300"
    // has become "255".
    return text;
}

std::string MainCaption(const std::string& fileName, bool fullPath) {
    if (fileName.empty()) return "Tarvel IDE - ";
    return "Tarvel IDE - " + (fullPath ? fileName : std::filesystem::path(fileName).filename().string());
}

}  // namespace ide
