/*
 * Colours the editor's text by running TokenizeLine over whole lines and using each token kind's
 * number as its Scintilla style number. ApplyStyle fills in the fonts and colours of those styles,
 * ApplyKeywordCase sets the letter case they are displayed in, and styleText assigns them to the
 * text. A second set of styles, offset by kRecasedTwin, looks the same but carries the keyword
 * case, for "asm" in a kind that otherwise keeps its case.
 */
#include "asmide/AsmLexer.h"

#include "asmide/Highlight.h"
#include "asmide/SymDatabase.h"

#include <Qsci/qsciscintilla.h>

namespace asmide {

namespace {
// Indexed by the numeric value of TokenKind, so the order here has to follow that enum.
const char* kNames[kTokenKindCount] = {
    "Assembler", "Comment", "Identifier", "Reserved word", "Preprocessor", "Null", "Number",
    "Number HEX", "Number BIN", "Space", "String", "Symbol", "Unknown", "ASM Keyword",
    "Special Function Register", "Special Function Register (Bitname)", "User Defined", "Device",
    "Declare", "Macro Param", "Important", "Internal Variable",
};

// The lowest byte is red and the third is blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor ToQColor(std::int64_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// "asm" in a kind that keeps its case (an identifier) is drawn with a twin of that kind's style
// whose case follows the format: styles 40 and up (Scintilla's own are 32 to 39).
constexpr int kRecasedTwin = 40;
}  // namespace

AsmLexer::AsmLexer(const SymDatabase* db, QObject* parent) : QsciLexerCustom(parent), db_(db) {}

QString AsmLexer::description(int style) const {
    if (style >= kRecasedTwin && style < kRecasedTwin + kTokenKindCount)
        return QString::fromLatin1(kNames[style - kRecasedTwin]) + " (asm)";
    if (style < 0 || style >= kTokenKindCount) return {};
    return QString::fromLatin1(kNames[style]);
}

void AsmLexer::ApplyStyle(const HighlighterStyle& style, const QFont& font) {
    style_ = style;
    setDefaultFont(font);
    setDefaultPaper(Qt::white);
    setDefaultColor(Qt::black);
    for (int i = 0; i < kTokenKindCount; ++i) {
        const TextAttribute& a = style.attributes[i];
        QFont f = font;
        f.setBold(a.bold);
        f.setItalic(a.italic);
        f.setUnderline(a.underline);
        // Both styles of a kind get the same look, so only the letter case can tell a twin from
        // its original.
        for (int s : {i, kRecasedTwin + i}) {
            setFont(f, s);
            setColor(a.foreground == kNoColour ? QColor(Qt::black) : ToQColor(a.foreground), s);
            setPaper(Qt::white, s);
        }
    }
    ApplyKeywordCase();
}

// Does nothing until the lexer is attached to an editor. The case is a property of the editor's
// styles, so a later change of symbolFormat shows only after another call.
void AsmLexer::ApplyKeywordCase() {
    QsciScintilla* ed = editor();
    if (!ed) return;
    // The editor shows keywords in the database's letter case without changing the text.
    long mode = 0;  // SC_CASE_MIXED
    // The two numberings cross: format 2 is lower case and format 3 upper case, while Scintilla
    // uses 2 for lower and 1 for upper. Other formats show the text as typed.
    if (db_ && db_->symbolFormat == 2) mode = 2;  // SC_CASE_LOWER
    if (db_ && db_->symbolFormat == 3) mode = 1;  // SC_CASE_UPPER
    for (int i = 0; i < kTokenKindCount; ++i) {
        if (IsRecasedKind(static_cast<TokenKind>(i)))
            ed->SendScintilla(QsciScintillaBase::SCI_STYLESETCASE, static_cast<unsigned long>(i), mode);
        ed->SendScintilla(QsciScintillaBase::SCI_STYLESETCASE, static_cast<unsigned long>(kRecasedTwin + i), mode);
    }
}

void AsmLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || start >= end) return;
    int firstLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    int lastLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    // The requested range may begin inside a token, so styling restarts at the line's first
    // character. TokenizeLine needs no state from earlier lines, which makes a line start a
    // sufficient place to resume.
    int lineStart = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine)));
    startStyling(lineStart);
    for (int line = firstLine; line <= lastLine; ++line) {
        long length = ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line));
        if (length <= 0) continue;
        // SCI_GETLINE adds no terminating NUL; the spare byte supplies one and is cut off again
        // below.
        QByteArray bytes(static_cast<int>(length) + 1, '\0');
        ed->SendScintilla(QsciScintillaBase::SCI_GETLINE, static_cast<unsigned long>(line), bytes.data());
        bytes.resize(static_cast<int>(length));
        // Counts the bytes styled so far. setStyling advances from where the last call stopped, so
        // the lengths for one line must add up to its full length or all later lines would be
        // coloured out of step.
        std::size_t styled = 0;
        for (const Token& t : TokenizeLine(std::string_view(bytes.constData(), bytes.size()), db_)) {
            if (t.kind == TokenKind::Null) break;
            const std::string_view text(bytes.constData() + t.start, t.length);
            const bool twin = !IsRecasedKind(t.kind) && IsRecasedToken(text, t.kind);
            setStyling(static_cast<int>(t.length), static_cast<int>(t.kind) + (twin ? kRecasedTwin : 0));
            styled += t.length;
        }
        // A NUL inside the line ends the scan; the rest keeps the plain style.
        if (styled < static_cast<std::size_t>(length))
            setStyling(static_cast<int>(length - static_cast<long>(styled)), static_cast<int>(TokenKind::Identifier));
    }
}

}  // namespace asmide
