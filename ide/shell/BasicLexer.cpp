#include "ide/shell/BasicLexer.h"

#include <Qsci/qsciscintilla.h>

namespace ide {

namespace {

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
Look LookOf(int kind) {
    switch (kind) {
        case tkComment: return {QColor(0x00, 0x80, 0x00), false, true};
        case tkKey: case tkKeyPre: case tkDeclare: return {QColor(0x00, 0x00, 0x80), true};
        case tkKeyASM: case tkAsm: return {QColor(0x80, 0x00, 0x80)};
        case tkNumber: case tkNumberHex: case tkNumberBin: return {QColor(0x80, 0x00, 0x00)};
        case tkString: return {QColor(0x00, 0x00, 0xFF)};
        case tkSFR: case tkSFRBitname: return {QColor(0x00, 0x80, 0x00), true};
        case tkDevice: case tkImportant: return {QColor(0xFF, 0x00, 0x00), true};
        case tkUser: case tkInternalVar: case tkMacroParam: return {QColor(0x00, 0x80, 0x80)};
        default: return {Qt::black};
    }
}

}  // namespace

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

QString BasicLexer::description(int style) const {
    return style >= 0 && style < kKinds ? QString::fromLatin1(kNames[style]) : QString();
}

void BasicLexer::ApplyKeywordCase(int symbolFormat) {
    QsciScintilla* ed = editor();
    if (!ed) return;
    const long mode = symbolFormat == 2 ? 2 : symbolFormat == 3 ? 1 : 0;  // lower, upper, mixed
    for (int k : {tkKey, tkKeyPre, tkKeyASM, tkUser, tkDevice, tkDeclare, tkImportant, tkInternalVar})
        ed->SendScintilla(QsciScintillaBase::SCI_STYLESETCASE, static_cast<unsigned long>(k), mode);
}

void BasicLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || start >= end) return;
    const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
    const int lastLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    const int lineCount = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    startStyling(static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine))));
    int range = firstLine > 0 ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                                    static_cast<unsigned long>(firstLine - 1)))
                              : kRangeNormal;
    if (range != kRangeComment) range = kRangeNormal;
    // Go on past `end` while a line's end state changes, so a "(*" restyles what follows it.
    for (int line = firstLine; line < lineCount; ++line) {
        const long length = ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, static_cast<unsigned long>(line));
        QByteArray bytes(static_cast<int>(length) + 1, '\0');
        if (length > 0) ed->SendScintilla(QsciScintillaBase::SCI_GETLINE, static_cast<unsigned long>(line), bytes.data());
        bytes.resize(static_cast<int>(length));
        int styled = 0;
        for (const BasicToken& t : TokenizeBasicLine(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), range, db_)) {
            setStyling(t.length, t.kind);
            styled += t.length;
        }
        if (styled < length) setStyling(static_cast<int>(length) - styled, tkSpace);
        const int old = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(line)));
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line), static_cast<long>(range));
        if (line >= lastLine && old == range) break;
    }
}

}  // namespace ide
