/*
 * Turns the bit slots of one register into an HTML page, into SYMBOL source lines and into answers
 * about the page's links. BuildRegisterPage measures the columns first, since the cells and the
 * window width depend on them, then builds the table and wraps it in one of three page texts.
 * Hints travel beside the HTML: a link carries an index into the page's hint list, and
 * ClassifyPageLink reads that index back. A slot is empty, holds a bit's names, or holds a field
 * that spans several bits.
 */
#include "ide/shell/RegisterPage.h"

#include "ide/shell/cUtilities.h"

#include <algorithm>
#include <cmath>

namespace ide {

namespace {

std::string Heading(const std::string& t) {
    return "<br><font color=\"#808080\" size=\"4\"><b>" + t + "</b></font><br><br>";
}
std::string Paragraph(const std::string& t) { return "<font color=\"#000000\">" + t + "</font><br><br>"; }
std::string Action(const std::string& target, const std::string& text) {
    return "<img src=\"do-next.gif\" width=\"12\" height=\"11\" align=\"absmiddle\" border=\"0\"> <a href=\"" + target +
           "\"><u>" + text + "</u></a>";
}

// The first line of a hint: the text before the first "<br>" (any case), trimmed.
std::string FirstHintLine(const std::string& hint) {
    // Positions found in the lowered copy are used on the original, so lowering must not change
    // the length.
    const size_t br = LowerAscii(hint).find("<br>");
    return Trim(br == std::string::npos ? hint : hint.substr(0, br));
}

}  // namespace


// Searches a lowered copy but copies from the original, so the text keeps its case. For "A<BR>B"
// the mark is found at 1, "A" and a line end are written, and the search goes on at 5, where the
// closing substr takes "B". A hint without a mark comes back unchanged.
std::string HintToPlainText(const std::string& hint) {
    std::string out;
    const std::string lower = LowerAscii(hint);
    size_t p = 0;
    for (size_t br; (br = lower.find("<br>", p)) != std::string::npos; p = br + 4) out += hint.substr(p, br - p) + "\n";
    return out + hint.substr(p);
}

std::vector<std::string> ProtectedNote(const TExplorerSFR& sfr) {
    // Names are escaped as they are collected, since the note goes into the page as HTML.
    std::vector<std::string> names;
    for (int b = 0; b < 8; ++b)
        if (const TSFRItem* item = sfr.Items(b); item && item->Kind == sfrBitNames)
            for (int i = 0; i < item->NameCount(); ++i)
                if (item->IsProtected(i)) names.push_back(HtmlEscape(item->GetName(i)));
    if (names.empty()) return {};
    std::vector<std::string> lines{"<font color=\"#FF3300\"><b>"};
    if (names.size() == 1) {
        lines.push_back("The bitname " + names[0] + " is protected by the compiler. ");
        lines.push_back("A symbol declaration for this bitname will not be generated automatically.");
    } else {
        std::string list;
        // A comma goes between names, but " and " before the last one: three names give "A, B and
        // C", two give "A and B".
        for (size_t i = 0; i < names.size(); ++i)
            list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        lines.push_back("The bitnames " + list + " are protected by the compiler. ");
        lines.push_back("Symbol declarations for these bitnames will not be generated automatically.");
    }
    lines.push_back("</b></font><br><br>");
    return lines;
}

// Works in two passes, as the longest unprotected name must be known before the first comment can
// be aligned. Lines come out from bit 0 up to bit 7, and a bit with several names gives one line
// for each. The hint's first line becomes the comment; a name with a blank hint gets neither
// comment nor padding.
std::vector<std::string> GenerateCode(const TExplorerSFR& sfr, int caretColumn) {
    std::vector<std::string> code;
    size_t longest = 0;
    for (int b = 0; b < 8; ++b)
        if (const TSFRItem* item = sfr.Items(b); item && item->Kind == sfrBitNames)
            for (int i = 0; i < item->NameCount(); ++i)
                if (!item->IsProtected(i)) longest = std::max(longest, item->GetName(i).size());
    for (int b = 0; b < 8; ++b) {
        const TSFRItem* item = sfr.Items(b);
        if (!item || item->Kind != sfrBitNames) continue;
        for (int i = 0; i < item->NameCount(); ++i) {
            if (item->IsProtected(i)) continue;
            const std::string& name = item->GetName(i);
            std::string line = "SYMBOL " + name + " = " + sfr.Name + "." + std::to_string(b);
            if (!Trim(item->GetHint(i)).empty()) {
                // Apart from the name, lines of one register have the same length, so the longest
                // name sets the comment column. With GIE and TMR0IE in INTCON, the GIE line has 21
                // characters and a width of 6 + 18 + 1 = 25, so it gets 4 spaces; the TMR0IE line
                // has 24 and gets 1.
                const size_t width = longest + (line.size() - name.size()) + 1;
                if (line.size() < width) line.append(width - line.size(), ' ');
                line += "' " + FirstHintLine(item->GetHint(i));
            }
            // Caret column 5 puts 4 spaces before the lines of bits 1 to 7; bit 0's lines start
            // without any.
            if (b > 0 && caretColumn > 1) line.insert(0, static_cast<size_t>(caretColumn - 1), ' ');
            code.push_back(line);
        }
    }
    return code;
}

RegisterPage BuildRegisterPage(const TExplorerSFR& sfr, const std::string& deviceName,
                               const std::function<int(const std::string&)>& textWidth, int margin) {
    RegisterPage page;
    // 70 is the least width of a column; longer names and field texts widen it below.
    page.columnWidths.fill(70);
    for (int b = 0; b < 8; ++b) {
        const TSFRItem* item = sfr.Items(b);
        if (!item) continue;
        if (item->Kind == sfrBitNames) {
            for (int i = 0; i < item->NameCount(); ++i)
                page.columnWidths[b] = std::max(page.columnWidths[b], textWidth(item->GetName(i)));
        } else if (item->Kind == sfrField && item->HighBit >= item->LowBit) {
            const int w = textWidth(item->Description), n = item->HighBit - item->LowBit + 1;
            // A field of n bits already has n columns of 70 plus 4 for each gap between them. For
            // 4 bits that is 292, so a text 400 wide spreads as 100 to each column, while one of
            // 292 or less changes nothing.
            if (w > n * 70 + (n - 1) * 4)
                for (int k = item->LowBit; k <= item->HighBit; ++k)
                    page.columnWidths[k] = static_cast<int>(std::nearbyint(static_cast<double>(w) / n));
        }
    }
    // A blank hint gives plain text without a link. Otherwise the link's number is the hint's
    // place in page.hints, so that list may only grow at its end.
    auto hintLink = [&](const std::string& hint, const std::string& text) {
        if (Trim(hint).empty()) return HtmlEscape(text);
        page.hints.push_back(hint);
        return "<a href=\"hint:" + std::to_string(page.hints.size() - 1) + "\" >" + HtmlEscape(text) + "</a>";
    };
    // The bit table.
    std::vector<std::string> table;
    int width = 0;
    for (int w : page.columnWidths) width += w;
    // Eight columns of 70 and no margin give 560 + 40 = 600.
    page.windowWidth = width + 2 * margin + 40;
    const std::string open = "<table border=\"0\" cellspacing=\"2\" bordercolor=\"#FFFFFF\">";
    auto cell = [&](int b, const std::string& bg, const std::string& text) {
        return "<td width=\"" + std::to_string(page.columnWidths[b]) +
               "\" height=\"18\" align=\"center\" bordercolor=\"#000000\" bgcolor=\"" + bg +
               "\"><font color=\"#000000\">" + text + "</font></td>";
    };
    const TSFRItem* slot0 = sfr.Items(0);
    // The row of bit numbers is left out when one field in slot 0 stands for the whole register
    // and no bit has names.
    if (sfr.HasBitNames() || !(slot0 && slot0->Kind == sfrField && slot0->WholeRegister)) {
        table.push_back(open);
        table.push_back("<tr>");
        for (int b = 7; b >= 0; --b) table.push_back(cell(b, "#FEC25D", std::to_string(b)));
        table.push_back("</tr>");
        table.push_back("</table>");
    }
    // The largest number of names on one bit; shorter cells are filled up to it with empty lines,
    // so the names start level at the top.
    int most = 1;
    for (int b = 0; b < 8; ++b)
        if (const TSFRItem* item = sfr.Items(b); item && item->Kind == sfrBitNames) most = std::max(most, item->NameCount());
    table.push_back(open);
    table.push_back("<tr>");
    // Bit 7 comes first, as the highest bit stands at the left.
    for (int b = 7; b >= 0; --b) {
        const TSFRItem* item = sfr.Items(b);
        if (item && item->Kind == sfrBitNames) {
            std::string text;
            for (int i = 0; i < item->NameCount(); ++i) {
                if (i > 0) text += Trim(item->GetHint(i)).empty() ? "<br>" : "<br> ";
                text += hintLink(item->GetHint(i), item->GetName(i));
            }
            for (int k = item->NameCount(); k < most; ++k) text += "<br>";
            table.push_back(cell(b, Trim(text).empty() ? "#C0C0C0" : "#FFF0D7", text.empty() ? " " : text));
        } else if (item && item->Kind == sfrField) {
            // The spanned columns and 4 for each gap, the same sum as in the measuring step: bits
            // 0 to 3 at 70 each give 12 + 280 = 292.
            int w = 4 * (item->HighBit - item->LowBit);
            for (int k = item->LowBit; k <= item->HighBit; ++k) w += page.columnWidths[k];
            table.push_back("<td colspan=\"" + std::to_string(item->HighBit - item->LowBit + 1) + "\" width=\"" +
                            std::to_string(w) + "\" height=\"18\" align=\"center\" bgcolor=\"#F2F2F2\">" +
                            "<font color=\"#000000\">" + hintLink(item->Hint, item->Description) + "</font></td>");
        } else {
            // A field's cell spans its bits through colspan, so an empty slot inside a field must
            // add no cell or the row would grow too long. With one field over bits 0 to 7 in slot
            // 0, bits 7 to 1 add nothing and bit 0 writes the one wide cell.
            bool covered = false;
            for (int k = 0; k < 8; ++k)
                if (const TSFRItem* f = sfr.Items(k); f && f->Kind == sfrField && f->LowBit <= b && b <= f->HighBit) covered = true;
            if (!covered) table.push_back(cell(b, "#C0C0C0", " "));
        }
    }
    table.push_back("</tr>");
    table.push_back("</table>");

    const std::string title = Heading("Information for " + HtmlEscape(sfr.Name) + " (" + HtmlEscape(deviceName) + ")");
    const std::string guide = Paragraph(
        std::string("The following information is a guide only. You should always refer to the relevant <a href=\"") +
        kDeviceMakerUrl + "\"><u>Microchip</u></a> datasheet for the latest device configuration information.");
    auto add = [&](const std::vector<std::string>& more) { page.lines.insert(page.lines.end(), more.begin(), more.end()); };
    // Only a register with bit names offers to insert code, as GenerateCode makes lines from names
    // and not from fields.
    if (sfr.HasBitNames()) {
        add({title, guide});
        add(table);
        add({Heading("Code Generation"),
             Paragraph("The IDE can automatically generate the code needed for you to start using the above bit names. "
                       "Just select the option you want from the following links...")});
        add(ProtectedNote(sfr));
        add({Action("$do-insert-cursor$", "Generate and insert code at the current cursor position") + "<br>" +
             Action("$do-close$", "Don't generate any code, just exit")});
    } else if (sfr.HasFields()) {
        add({title, guide});
        add(table);
        add({Heading("What do you want to do?"), Action("$do-close$", "Return to the IDE")});
    } else {
        add({Heading("No Information Available")});
        add(table);
        add({"<br><font color=\"#000000\">No information is currently available for this special function register</font><br>",
             Heading("What do you want to do?"), Action("$do-close$", "Return to the IDE")});
    }
    return page;
}

PageLink ClassifyPageLink(const std::string& target, int* hintIndex) {
    // The lowered copy serves comparison only; a caller that opens a web link should use its own
    // target, where the case is kept.
    const std::string t = LowerAscii(Trim(target));
    if (t.empty()) return PageLink::None;
    if (StartsWith(t, "http://") || StartsWith(t, "https://")) return PageLink::Web;
    if (t == "$do-insert$") return PageLink::Insert;
    if (t == "$do-insert-cursor$") return PageLink::InsertAtCursor;
    if (t == "$do-close$") return PageLink::Close;
    if (StartsWith(t, "hint:")) {
        // Written for a hint link alone, so the caller's variable is untouched for other links;
        // "hint:12" gives 12.
        if (hintIndex) *hintIndex = ToIntDef0(t.substr(5));
        return PageLink::Hint;
    }
    // Anything else (a file, another scheme) is never opened.
    return PageLink::None;
}

}  // namespace ide
