/*
 * Paints BASIC source for a QScintilla editor and shows words in a chosen spelling without
 * changing the buffer. The constructor gives the base styles, numbered by token kind, their look.
 * ApplyKeywordCase then copies them, as the editor holds them, into the case-forcing variants, so
 * it needs an attached editor and must run again after a look changes. On a repaint styleText
 * works by whole lines, takes the comment state from the line before, and hands the tokens to
 * StyleToken, which picks base or variant style for runs of characters. The line states stored in
 * the editor carry an open comment from one call to the next.
 */
#include "ide/shell/BasicLexer.h"

#include "ide/source-model/SymDatabase.h"

#include <Qsci/qsciscintilla.h>

#include <cctype>
#include <utility>

namespace ide {

namespace {

// A token kind doubles as a style number and as an index here, so the order of the names has to
// follow the numeric values of the kinds. With 22 kinds the variants fill 40..61 and 64..85, clear
// of each other and of Scintilla's predefined styles 32..39; more than 24 kinds would make the two
// ranges overlap.
constexpr int kKinds = 22;
const char* const kNames[kKinds] = {
    "Assembler", "Comment", "Identifier", "Reserved word", "Preprocessor", "Null", "Number", "Number HEX",
    "Number BIN", "Space", "String", "Symbol", "Unknown", "ASM Keyword", "Special Function Register",
    "Special Function Register (Bitname)", "User Defined", "Device", "Declare", "Macro Param", "Important",
    "Internal Variable",
};

struct Look {
    QColor colour;
    bool bold = false, italic = false;
};
// The highlighter's own look; the window sets the highlighter page's colours over it. Assembler
// lines ("@" at a line's start), blanks and the rest keep the editor's text colour.
Look LookOf(int kind) {
    const QColor navy(0x00, 0x00, 0x80), maroon(0x80, 0x00, 0x00), green(0x00, 0x80, 0x00);
    switch (kind) {
        case tkComment: return {navy, false, true};
        case tkKey: return {Qt::black, true};
        case tkKeyASM: case tkUser: case tkDevice: return {navy, true};
        case tkDeclare: case tkKeyPre: return {maroon, true};
        case tkImportant: return {QColor(0xFF, 0x00, 0x00), true};
        case tkString: case tkSFR: return {green};
        default: return {Qt::black};
    }
}

// The style properties a case variant copies from its base style.
using QSB = QsciScintillaBase;
constexpr std::pair<unsigned int, unsigned int> kCopied[] = {
    {QSB::SCI_STYLEGETFORE, QSB::SCI_STYLESETFORE},           {QSB::SCI_STYLEGETBACK, QSB::SCI_STYLESETBACK},
    {QSB::SCI_STYLEGETBOLD, QSB::SCI_STYLESETBOLD},           {QSB::SCI_STYLEGETITALIC, QSB::SCI_STYLESETITALIC},
    {QSB::SCI_STYLEGETUNDERLINE, QSB::SCI_STYLESETUNDERLINE}, {QSB::SCI_STYLEGETSIZE, QSB::SCI_STYLESETSIZE},
    {QSB::SCI_STYLEGETEOLFILLED, QSB::SCI_STYLESETEOLFILLED}, {QSB::SCI_STYLEGETCHARACTERSET, QSB::SCI_STYLESETCHARACTERSET},
    {QSB::SCI_STYLEGETWEIGHT, QSB::SCI_STYLESETWEIGHT},       {QSB::SCI_STYLEGETSIZEFRACTIONAL, QSB::SCI_STYLESETSIZEFRACTIONAL},
};

}  // namespace

// The database is kept as a bare pointer, so it must outlive the lexer; with null, StyleToken
// leaves words as typed.
BasicLexer::BasicLexer(const TSymDatabase* db, QObject* parent) : QsciLexerCustom(parent), db_(db) {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    setDefaultFont(font);
    for (int i = 0; i < kKinds; ++i) {
        const Look l = LookOf(i);
        QFont f = font;
        f.setBold(l.bold);
        f.setItalic(l.italic);
        setFont(f, i);
        setColor(l.colour, i);
        setPaper(Qt::white, i);
    }
}

// An empty text tells QScintilla that a style number is not in use; the case variants, from 40 up,
// answer that way too.
QString BasicLexer::description(int style) const {
    return style >= 0 && style < kKinds ? QString::fromLatin1(kNames[style]) : QString();
}

// Since the signs count as word characters, a name keeps its suffix, as in A$, but A-B without
// spaces is also taken as one word.
const char* BasicLexer::wordCharacters() const {
    return "0123456789_#$*+-@abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

void BasicLexer::ApplyKeywordCase(int) {
    QsciScintilla* ed = editor();
    if (!ed) return;
    // The case a word is shown in is chosen per character in styleText (see kUpperStyle): the base
    // styles show the text as it is, their two variants copy them and force one case.
    auto send = [ed](unsigned int msg, unsigned long w, long l = 0) { return ed->SendScintilla(msg, w, l); };
    // The base style is reset to mixed case before it is copied, and each variant gets its case
    // last: 1 forces upper, 2 forces lower.
    for (unsigned long k = 0; k < kKinds; ++k) {
        send(QsciScintillaBase::SCI_STYLESETCASE, k, 0);
        // The font name comes back through a buffer rather than as a number, which is why it is
        // copied apart from the kCopied pairs.
        QByteArray face(256, '\0');
        ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, k, face.data());
        for (unsigned long variant : {kUpperStyle + k, kLowerStyle + k}) {
            ed->SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, variant, face.constData());
            for (const auto& [get, set] : kCopied) send(set, variant, send(get, k));
            send(QsciScintillaBase::SCI_STYLESETCASE, variant, variant >= kLowerStyle ? 2 : 1);
        }
    }
}

// Styles exactly text.size() bytes whichever way it leaves, because the next token is styled from
// where this one stops.
void BasicLexer::StyleToken(std::string_view text, TTokenKind kind) {
    if (!db_) {
        setStyling(static_cast<int>(text.size()), kind);
        return;
    }
    const std::string shown = FormatTokenText(text, kind, db_->SymbolFormat, db_->SymbolAutoChange, db_);
    // Case forcing can stand in for a spelling only letter by letter. When the lengths differ
    // there is no such match, so the token is shown as typed.
    if (shown.size() != text.size()) {
        setStyling(static_cast<int>(text.size()), kind);
        return;
    }
    // Runs of characters that keep their case, or are shown upper or lower.
    auto styleAt = [&](size_t i) {
        // For "print" shown as "Print", the P gets kind + 40 and "rint" keeps the plain kind,
        // which makes two runs.
        if (shown[i] == text[i]) return int(kind);
        return int(kind) + (std::isupper(static_cast<unsigned char>(shown[i])) ? kUpperStyle : kLowerStyle);
    };
    size_t from = 0;
    // Going one step past the last character closes the final run; an empty token never enters the
    // loop.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && styleAt(i) == styleAt(from)) continue;
        setStyling(static_cast<int>(i - from), styleAt(from));
        from = i;
    }
}

void BasicLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || start >= end) return;
    const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    const int lastLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    const int lineCount = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    // Tokens are found line by line, so styling backs up to the start of the line holding `start`,
    // even when the editor asks from the middle.
    startStyling(static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine))));
    int range = firstLine > 0 ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                                    static_cast<unsigned long>(firstLine - 1)))
                              : kRangeNormal;
    // Only an open comment passes from line to line; any other stored state begins the next line
    // as normal text.
    if (range != kRangeComment) range = kRangeNormal;
    // Go on past `end` while a line's end state changes, so a "(*" restyles what follows it.
    for (int line = firstLine; line < lineCount; ++line) {
        // The length includes the line-end characters, so the lengths of successive lines add up
        // to buffer positions.
        const long length = ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line));
        QByteArray bytes(static_cast<int>(length) + 1, '\0');
        if (length > 0) ed->SendScintilla(QsciScintillaBase::SCI_GETLINE, static_cast<unsigned long>(line), bytes.data());
        bytes.resize(static_cast<int>(length));
        int styled = 0;
        const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
        for (const BasicToken& t : TokenizeBasicLine(text, range, db_)) {
            StyleToken(text.substr(static_cast<size_t>(t.pos), static_cast<size_t>(t.length)), t.kind);
            styled += t.length;
        }
        // Bytes left over after the last token still need a style; without this the next line's
        // styles would land too early in the buffer.
        if (styled < length) setStyling(static_cast<int>(length) - styled, tkSpace);
        const int old = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(range));
        // The old state was read before it was overwritten. If it equals the new one, the lines
        // below were styled from the same starting state and can stay as they are.
        if (line >= lastLine && old == range) break;
    }
}

}  // namespace ide
