/*
 * Turns lines of styled text runs into a complete HTML page or RTF document. Callers build the
 * lines with AddRun, which merges neighbours of equal style, and pass them with an ExportLook to
 * one of the two exporters. HTML is written in a single pass, whereas RTF needs the colours
 * collected beforehand because its colour table precedes the text. Input text is taken as UTF-8;
 * the RTF side decodes it to code points, since its output is pure ASCII.
 */
#include "platform/StyledExport.h"

#include "platform/Html.h"

#include <cstdio>

namespace platform {

namespace {

std::string Hex2(unsigned v) {
    // Two digits and the terminating zero; the mask keeps larger values from needing more.
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// Colours are packed as 0xRRGGBB, with red in the highest of the three bytes.
unsigned Red(std::int64_t c) { return static_cast<unsigned>((c >> 16) & 0xFF); }
unsigned Green(std::int64_t c) { return static_cast<unsigned>((c >> 8) & 0xFF); }
unsigned Blue(std::int64_t c) { return static_cast<unsigned>(c & 0xFF); }

// Decodes one UTF-8 sequence at s[i]; a malformed byte stands for itself (as Latin-1).
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The number of continuation bytes follows from the lead byte. 0xC0, 0xC1 and values from 0xF5
    // up cannot start valid UTF-8 and fall to 0, as do ASCII and stray continuation bytes.
    const int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes. For E2 82 AC this gives 2, then 0x82, then 0x20AC, the euro sign.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Consumes the lead byte alone, so the bytes after it are decoded afresh. Every path
            // advances i, which lets the loop in RtfEscape end.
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
            // The trailing space ends the control word and is not shown as text.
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

// Empty text adds no run, so a blank line stays an empty vector, and the exporters still write its
// line end.
void AddRun(StyledLine& line, std::string text, const RunStyle& style) {
    if (text.empty()) return;
    if (!line.empty() && line.back().style == style) line.back().text += text;
    else line.push_back({std::move(text), style});
}

std::string ExportStyledHtml(const std::vector<StyledLine>& lines, const ExportLook& look) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(look.title) +
                      "</title>\n</head>\n<body>\n<pre style=\"font-family:&quot;" + HtmlEscape(look.fontName) +
                      "&quot;,monospace;font-size:" + std::to_string(look.htmlPixelSize) + "px\"><font size=\"" +
                      std::to_string(look.htmlFontSize) + "\">";
    for (const StyledLine& line : lines) {
        for (const StyledRun& r : line) {
            const RunStyle& s = r.style;
            std::string open, close;
            if (s.colour != kNoRunColour) {
                open = "<span style=\"color:#" + Hex2(Red(s.colour)) + Hex2(Green(s.colour)) + Hex2(Blue(s.colour)) + "\">";
                close = "</span>";
            }
            // Opening tags are appended and closing tags put in front, which keeps them nested:
            // bold italic gives <b><i> and </i></b>, inside the colour span if there is one.
            if (s.bold) open += "<b>", close.insert(0, "</b>");
            if (s.italic) open += "<i>", close.insert(0, "</i>");
            if (s.underline) open += "<u>", close.insert(0, "</u>");
            out += open + HtmlEscape(r.text) + close;
        }
        out += '\n';
    }
    out += "</font></pre>\n</body>\n</html>\n";
    return out;
}

std::string ExportStyledRtf(const std::vector<StyledLine>& lines, const ExportLook& look) {
    std::vector<std::int64_t> colours;  // the colour table, in order of first use
    // Answers the table position of a colour and adds it when new. Positions count from 1, because
    // the lone ';' at the start of the written table is entry 0, the automatic colour.
    auto colourIndex = [&](std::int64_t c) -> std::size_t {
        if (c == kNoRunColour) return 0;  // the reader's automatic colour
        for (std::size_t k = 0; k < colours.size(); ++k)
            if (colours[k] == c) return k + 1;
        colours.push_back(c);
        return colours.size();
    };
    for (const StyledLine& line : lines)
        for (const StyledRun& r : line) colourIndex(r.style.colour);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 " + RtfEscape(look.fontName) +
                      ";}}\n{\\colortbl ;";
    for (std::int64_t c : colours)
        out += "\\red" + std::to_string(Red(c)) + "\\green" + std::to_string(Green(c)) + "\\blue" + std::to_string(Blue(c)) + ';';
    out += "}\n";
    if (!look.title.empty()) out += "{\\info{\\title " + RtfEscape(look.title) + "}}\n";
    // \fs counts in half points, so 10 points become \fs20.
    out += "\\f0\\fs" + std::to_string(look.rtfPointSize * 2) + '\n';
    for (const StyledLine& line : lines) {
        for (const StyledRun& r : line) {
            const RunStyle& s = r.style;
            // The braces limit colour and style to this run, so nothing has to be switched off
            // afterwards.
            out += "{\\cf" + std::to_string(colourIndex(s.colour));
            if (s.bold) out += "\\b";
            if (s.italic) out += "\\i";
            if (s.underline) out += "\\ul";
            // The space separates the last control word from the text; without it, a run starting
            // with a letter or digit would be read as part of that word.
            out += ' ' + RtfEscape(r.text) + '}';
        }
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

}  // namespace platform
