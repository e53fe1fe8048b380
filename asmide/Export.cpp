#include "asmide/Export.h"

#include "asmide/Highlight.h"
#include "platform/Html.h"

#include <cstdio>

namespace asmide {

using platform::HtmlEscape;

namespace {

// One stretch of a line shown with one attribute. Neighbouring tokens with the same look are
// joined, so the output does not open a new span for every blank.
struct Run {
    std::string text;
    TextAttribute attr;
};

std::vector<Run> RunsOf(const std::string& line, const SymDatabase* db, const HighlighterStyle& style) {
    std::vector<Run> runs;
    auto add = [&](std::string text, const TextAttribute& a) {
        if (text.empty()) return;
        if (!runs.empty() && runs.back().attr == a) runs.back().text += text;
        else runs.push_back({std::move(text), a});
    };
    std::size_t covered = 0;
    for (const Token& t : TokenizeLine(line, db)) {
        if (t.kind == TokenKind::Null) break;
        add(PresentToken(std::string_view(line).substr(t.start, t.length), t.kind, db), style[t.kind]);
        covered = t.start + t.length;
    }
    // A NUL inside the line ends the scan; the editor shows the rest as plain text.
    if (covered < line.size()) add(line.substr(covered), style[TokenKind::Identifier]);
    return runs;
}

std::string Hex2(unsigned v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// Colours are kept as 0x00BBGGRR.
unsigned Red(std::int64_t c) { return static_cast<unsigned>(c & 0xFF); }
unsigned Green(std::int64_t c) { return static_cast<unsigned>((c >> 8) & 0xFF); }
unsigned Blue(std::int64_t c) { return static_cast<unsigned>((c >> 16) & 0xFF); }

std::string CssOf(const TextAttribute& a) {
    std::string css;
    if (a.foreground != kNoColour) css += "color:#" + Hex2(Red(a.foreground)) + Hex2(Green(a.foreground)) + Hex2(Blue(a.foreground)) + ';';
    if (a.bold) css += "font-weight:bold;";
    if (a.italic) css += "font-style:italic;";
    if (a.underline) css += "text-decoration:underline;";
    return css;
}

// Decodes one UTF-8 sequence at s[i]; a malformed byte stands for itself (as Latin-1).
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

std::string RtfEscape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = NextCodePoint(s, i);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp < 0x20) {
            // other control characters have no place in RTF text
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            // \uN takes a signed 16-bit number; characters beyond it go as a surrogate pair.
            auto unit = [&](unsigned u) { out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + '?'; };
            if (cp > 0xFFFF) {
                const char32_t v = cp - 0x10000;
                unit(0xD800 + (v >> 10));
                unit(0xDC00 + (v & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
    return out;
}

}  // namespace

std::string ExportHtml(const std::vector<std::string>& lines, const SymDatabase* db, const HighlighterStyle& style,
                       const ExportLook& look) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(look.title) +
                      "</title>\n</head>\n<body>\n<pre style=\"font-family:&quot;" + HtmlEscape(look.fontName) +
                      "&quot;,monospace;font-size:" + std::to_string(look.htmlPixelSize) + "px\">";
    for (const std::string& line : lines) {
        for (const Run& r : RunsOf(line, db, style)) {
            const std::string css = CssOf(r.attr);
            if (css.empty()) out += HtmlEscape(r.text);
            else out += "<span style=\"" + css + "\">" + HtmlEscape(r.text) + "</span>";
        }
        out += '\n';
    }
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

std::string ExportRtf(const std::vector<std::string>& lines, const SymDatabase* db, const HighlighterStyle& style,
                      const ExportLook& look) {
    std::vector<std::vector<Run>> all;
    all.reserve(lines.size());
    std::vector<std::int64_t> colours;  // the colour table, in order of first use
    auto colourIndex = [&](std::int64_t c) -> std::size_t {
        if (c == kNoColour) return 0;  // the reader's automatic colour
        for (std::size_t k = 0; k < colours.size(); ++k)
            if (colours[k] == c) return k + 1;
        colours.push_back(c);
        return colours.size();
    };
    for (const std::string& line : lines) {
        all.push_back(RunsOf(line, db, style));
        for (const Run& r : all.back()) colourIndex(r.attr.foreground);
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 " + RtfEscape(look.fontName) +
                      ";}}\n{\\colortbl ;";
    for (std::int64_t c : colours)
        out += "\\red" + std::to_string(Red(c)) + "\\green" + std::to_string(Green(c)) + "\\blue" + std::to_string(Blue(c)) + ';';
    out += "}\n{\\info{\\title " + RtfEscape(look.title) + "}}\n\\f0\\fs" + std::to_string(look.rtfPointSize * 2) + '\n';
    for (const auto& runs : all) {
        for (const Run& r : runs) {
            const TextAttribute& a = r.attr;
            out += "{\\cf" + std::to_string(colourIndex(a.foreground));
            if (a.bold) out += "\\b";
            if (a.italic) out += "\\i";
            if (a.underline) out += "\\ul";
            out += ' ' + RtfEscape(r.text) + '}';
        }
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

}  // namespace asmide
