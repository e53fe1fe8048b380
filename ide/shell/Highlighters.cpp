/*
 * Paints editor text by running a line scanner over it and turning each token's kind into one of
 * eight QScintilla styles. styleText keeps the scanner's state at each line's end in Scintilla's
 * line states, so styling can begin in the middle of a document. Changed scanner settings reach
 * the whole text through ApplySettings, which does nothing until the lexer has an editor.
 * EditorHighlighters lists this lexer beside the dialect one, each with a function that makes it.
 */
#include "ide/shell/Highlighters.h"

#include "ide/shell/BasicLexer.h"

#include <Qsci/qsciscintilla.h>

namespace ide {

namespace {
// Indexed by Style, so the order must follow the enum; a style added without a name would leave a
// null pointer here.
const char* const kStyleNames[RavenelLexer::StyleCount] = {"Assembler", "Comment", "Identifier", "Reserved word",
                                                           "Number",    "Space",   "String",     "Symbol"};
}  // namespace

RavenelLexer::RavenelLexer(QObject* parent) : QsciLexerCustom(parent) {
    QFont font = defaultFont();
    font.setStyleHint(QFont::Monospace);
    for (int s = 0; s < StyleCount; ++s) {
        // No attribute sets a colour; comments are italic, keywords bold.
        QFont f = font;
        f.setItalic(s == Comment);
        f.setBold(s == ReservedWord);
        setFont(f, s);
        setColor(Qt::black, s);
        setPaper(Qt::white, s);
    }
}

QString RavenelLexer::description(int style) const {
    return style >= 0 && style < StyleCount ? QString::fromLatin1(kStyleNames[style]) : QString();
}

int RavenelLexer::StyleOf(std::uint8_t kind) {
    switch (kind) {
        case rkAssembler: return Assembler;
        case rkComment: return Comment;
        case rkKeyword: return ReservedWord;
        case rkNumberToken: return Number;
        case rkEndOfLine: case rkSpaceToken: return Space;
        case rkStringToken: return String;
        case rkSymbolToken: case rkOtherCharacter: return Symbol;
        // Kinds not listed, rkIdentifierWord among them, are painted as Identifier.
        default: return Identifier;
    }
}

void RavenelLexer::ApplySettings() {
    QsciScintilla* ed = editor();
    if (!ed) return;
    // The editor paints its buffer: the keyword case shows through the keyword style's case.
    static const long kCase[] = {QsciScintillaBase::SC_CASE_MIXED, QsciScintillaBase::SC_CASE_CAMEL,
                                 QsciScintillaBase::SC_CASE_LOWER, QsciScintillaBase::SC_CASE_UPPER};
    ed->SendScintilla(QsciScintillaBase::SCI_STYLESETCASE, static_cast<unsigned long>(ReservedWord),
                      kCase[scanner_.KeywordFormat & 3]);
    // Other keyword sets change the token kinds themselves, so the text has to be scanned again.
    ed->recolor();
}

void RavenelLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || start >= end) return;
    auto send = [ed](unsigned int msg, long w) { return ed->SendScintilla(msg, static_cast<unsigned long>(w)); };
    const int firstLine = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lastLine = static_cast<int>(send(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
    const int lineCount = static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT, 0));
    // Styling starts at the line's first character even when start lies further in, because the
    // scanner works on whole lines.
    startStyling(static_cast<int>(send(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine)));
    int range = firstLine > 0 ? static_cast<int>(send(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1)) : TSynRavenel::kNormal;
    // Go on past `end` while a line's end state changes, so an "asm" restyles the block after it.
    for (int line = firstLine; line < lineCount; ++line) {
        const long length = send(QsciScintillaBase::SCI_LINELENGTH, line);
        // SCI_GETLINE copies the line with its line end but adds no terminating zero.
        QByteArray bytes(static_cast<int>(length) + 1, '\0');
        if (length > 0) ed->SendScintilla(QsciScintillaBase::SCI_GETLINE, static_cast<unsigned long>(line), bytes.data());
        bytes.resize(static_cast<int>(length));
        int styled = 0;
        for (const RavenelToken& t : scanner_.TokenizeLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), range)) {
            setStyling(t.length, StyleOf(t.kind));
            styled += t.length;
        }
        // TokenizeLine stops at a NUL, yet each byte needs a style or the next line's styles would
        // land too early: a 10-byte line cut after 4 gets 6 bytes of Space.
        if (styled < length) setStyling(static_cast<int>(length) - styled, Space);
        const int old = static_cast<int>(send(QsciScintillaBase::SCI_GETLINESTATE, line));
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(range));
        if (line >= lastLine && old == range) break;
    }
}

// The list is built on the first call and lives until the program ends. A maker returns a new
// object; for RavenelLexer a non-null parent owns it.
const std::vector<HighlighterEntry>& EditorHighlighters() {
    static const std::vector<HighlighterEntry> list{
        {"CORVID", "*.bas", [](const TSymDatabase* db, QObject* parent) -> QsciLexer* { return new BasicLexer(db, parent); }},
        {TSynRavenel::LanguageName(), TSynRavenel::DefaultFilter(),
         [](const TSymDatabase*, QObject* parent) -> QsciLexer* { return new RavenelLexer(parent); }},
    };
    return list;
}

}  // namespace ide
