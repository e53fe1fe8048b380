#include "platform/TextFileForm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <unordered_map>

namespace platform {

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined keep their
// own value (the Latin-1 control characters), as does every byte from 0xA0 up.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t Windows1252Char(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

// The code-page byte of a character, or -1 when Windows-1252 has none for it.
int Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return 0x80 + i;
    return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed UTF-8 character at `at` and its value, or 0 when the bytes there
// are not one.
size_t Utf8CharAt(std::string_view s, size_t at, char32_t* value) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        *value = lead;
        return 1;
    }
    size_t length;
    char32_t c;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (s.size() - at < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char d = byte(at + k);
        if (k == 1 ? (d < low || d > high) : (d & 0xC0) != 0x80) return 0;
        c = (c << 6) | (d & 0x3F);
    }
    *value = c;
    return length;
}

const char* LineEndBytes(TextFileForm::LineEnd end) {
    switch (end) {
    case TextFileForm::LineEnd::CrLf: return "\r\n";
    case TextFileForm::LineEnd::Cr: return "\r";
    default: return "\n";
    }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The ended lines of `text` (each one before a LF) paired with `ends`, one for each.
std::vector<std::pair<std::string, TextFileForm::LineEnd>> EndedLines(std::string_view text,
                                                                       const std::vector<TextFileForm::LineEnd>& ends) {
    std::vector<std::pair<std::string, TextFileForm::LineEnd>> out;
    out.reserve(ends.size());
    size_t start = 0;
    for (const TextFileForm::LineEnd end : ends) {
        const size_t lf = text.find('\n', start);
        out.emplace_back(std::string(text.substr(start, lf - start)), end);
        start = lf + 1;
    }
    return out;
}

// The end each ended line of `text` is written with. A file whose lines all end alike needs no
// list (every line gets form.lineEnd). Otherwise the unchanged lines before and after the edited
// part keep their own ends; a line in between takes the end of a line of the same text that was
// there before (in order); the lines left over on both sides are paired in order, so a line the
// user changed keeps the end it had; a line beyond them is new and takes the first line end.
std::vector<TextFileForm::LineEnd> LineEndsFor(std::string_view text, const TextFileForm& form) {
    std::vector<TextFileForm::LineEnd> ends;
    if (form.mixedEnds.empty()) return ends;
    std::vector<std::string_view> lines;
    for (size_t start = 0, lf; (lf = text.find('\n', start)) != std::string_view::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    const auto& old = form.mixedEnds;
    ends.assign(lines.size(), form.lineEnd);
    size_t head = 0;
    while (head < lines.size() && head < old.size() && lines[head] == old[head].first) {
        ends[head] = old[head].second;
        ++head;
    }
    size_t tail = 0;
    while (tail < lines.size() - head && tail < old.size() - head &&
           lines[lines.size() - 1 - tail] == old[old.size() - 1 - tail].first) {
        ends[lines.size() - 1 - tail] = old[old.size() - 1 - tail].second;
        ++tail;
    }
    std::unordered_map<std::string_view, std::deque<size_t>> byText;
    for (size_t i = head; i < old.size() - tail; ++i) byText[old[i].first].push_back(i);
    std::vector<bool> oldTaken(old.size(), false);
    std::vector<size_t> unmatched;
    for (size_t i = head; i < lines.size() - tail; ++i) {
        const auto it = byText.find(lines[i]);
        if (it == byText.end() || it->second.empty()) {
            unmatched.push_back(i);
            continue;
        }
        ends[i] = old[it->second.front()].second;
        oldTaken[it->second.front()] = true;
        it->second.pop_front();
    }
    size_t next = 0;
    for (size_t i = head; i < old.size() - tail && next < unmatched.size(); ++i)
        if (!oldTaken[i]) ends[unmatched[next++]] = old[i].second;
    return ends;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    char32_t c;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8CharAt(bytes, i, &c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string DecodeTextFile(std::string_view bytes, TextFileForm* form) {
    TextFileForm read;
    read.encoding = IsUtf8(bytes) ? TextFileForm::Encoding::Utf8 : TextFileForm::Encoding::Windows1252;
    if (read.encoding == TextFileForm::Encoding::Utf8 && bytes.starts_with(kByteOrderMark)) {
        read.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    bool lineEndSeen = false, mixed = false;
    std::vector<TextFileForm::LineEnd> ends;
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' || b == '\n') {
            const bool crLf = b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
            const TextFileForm::LineEnd end = crLf ? TextFileForm::LineEnd::CrLf
                                              : b == '\r' ? TextFileForm::LineEnd::Cr : TextFileForm::LineEnd::Lf;
            if (!lineEndSeen) {
                read.lineEnd = end;
                lineEndSeen = true;
            } else if (end != read.lineEnd) {
                mixed = true;
            }
            ends.push_back(end);
            if (crLf) ++i;
            text += '\n';
        } else if (b < 0x80 || read.encoding == TextFileForm::Encoding::Utf8) {
            text += static_cast<char>(b);
        } else {
            AppendUtf8(text, Windows1252Char(b));
        }
    }
    if (mixed) read.mixedEnds = EndedLines(text, ends);
    if (form) *form = std::move(read);
    return text;
}

std::string EncodeTextFile(std::string_view text, TextFileForm& form) {
    std::vector<TextFileForm::LineEnd> ends = LineEndsFor(text, form);
    size_t line = 0;
    const auto lineEnd = [&] { return LineEndBytes(line < ends.size() ? ends[line++] : form.lineEnd); };
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16 + kByteOrderMark.size());
    if (form.encoding == TextFileForm::Encoding::Windows1252) {
        // Only a text the code page can hold all of is written in it.
        char32_t c;
        for (size_t i = 0; i < text.size();) {
            const size_t n = Utf8CharAt(text, i, &c);
            const int byte = n ? Windows1252Byte(c) : -1;
            if (byte < 0) {
                form.encoding = TextFileForm::Encoding::Utf8;
                bytes.clear();
                line = 0;
                break;
            }
            if (byte == '\n') bytes += lineEnd();
            else bytes += static_cast<char>(byte);
            i += n;
        }
    }
    if (form.encoding == TextFileForm::Encoding::Utf8) {
        if (form.byteOrderMark) bytes += kByteOrderMark;
        for (const char ch : text) {
            if (ch == '\n') bytes += lineEnd();
            else bytes += ch;
        }
    }
    // What is on disk now is what the next save compares with.
    if (!form.mixedEnds.empty()) {
        const bool stillMixed = std::any_of(ends.begin(), ends.end(), [&](auto e) { return e != ends.front(); });
        if (stillMixed) {
            form.mixedEnds = EndedLines(text, ends);
        } else {
            form.mixedEnds.clear();
            if (!ends.empty()) form.lineEnd = ends.front();
        }
    }
    return bytes;
}

bool SourceBytes(std::string_view bytes, std::string& out, size_t* badOffset, char32_t* badChar) {
    out.clear();
    const size_t start = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    if (!IsUtf8(bytes)) {
        if (start == 0) {
            out.assign(bytes);
            return true;
        }
        char32_t c;
        size_t i = start;
        for (size_t n; (n = Utf8CharAt(bytes, i, &c)) != 0;) i += n;
        if (badOffset) *badOffset = i;
        if (badChar) *badChar = kNotUtf8Byte | static_cast<unsigned char>(bytes[i]);
        return false;
    }
    out.reserve(bytes.size() - start);
    char32_t c;
    for (size_t i = start; i < bytes.size();) {
        const size_t n = Utf8CharAt(bytes, i, &c);
        const int byte = Windows1252Byte(c);
        // The five values the code page leaves undefined come back as their own byte (the text
        // reader turns those bytes into them), so a file read and saved in UTF-8 compiles as before.
        if (byte < 0) {
            if (badOffset) *badOffset = i;
            if (badChar) *badChar = c;
            return false;
        }
        out += static_cast<char>(byte);
        i += n;
    }
    return true;
}

std::string MessageToUtf8(std::string_view line) {
    // The path of "In file [path]\t" stays byte for byte: a file name has no encoding, and the
    // IDE opens the file by it.
    static constexpr std::string_view kFileTag = "In file [";
    size_t pathStart = line.find(kFileTag), pathEnd = std::string_view::npos;
    if (pathStart != std::string_view::npos) {
        pathStart += kFileTag.size();
        pathEnd = line.find("]\t", pathStart);
        if (pathEnd == std::string_view::npos) pathStart = std::string_view::npos;
    }
    std::string out;
    out.reserve(line.size());
    char32_t c;
    for (size_t i = 0; i < line.size();) {
        if (i == pathStart) {
            // Once: an empty path ("In file []") ends where it starts, and the walk stood still
            // on it for ever.
            out.append(line, pathStart, pathEnd - pathStart);
            i = pathEnd;
            pathStart = std::string_view::npos;
            continue;
        }
        const size_t n = Utf8CharAt(line, i, &c);
        if (n != 0) {
            out.append(line, i, n);
            i += n;
        } else {
            AppendUtf8(out, Windows1252Char(static_cast<unsigned char>(line[i])));
            ++i;
        }
    }
    return out;
}

size_t LineOfOffset(std::string_view bytes, size_t offset) {
    size_t line = 0;
    for (size_t i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++line;
    return line;
}

std::string DescribeSourceFault(char32_t badChar) {
    if (badChar & kNotUtf8Byte) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(badChar & 0xFF));
        return std::string("the byte ") + byte + " is not UTF-8, though the file starts with a UTF-8 byte-order mark";
    }
    return "the character " + DescribeCharacter(badChar) + " has no Windows-1252 code";
}

std::string DescribeCharacter(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string out = "\"";
    AppendUtf8(out, c);
    return out + "\" (" + code + ")";
}

}  // namespace platform
