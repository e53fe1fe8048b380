/*
 * Reads the text of a keyword database and hands its contents to callbacks, which must be set
 * before Execute. The grammar methods descend from SymDatabaseParse through DatabaseItem to either
 * a default setting or a KEY block. A setting is reported as soon as it is read, while a KEY block
 * is gathered in one template and delivered name by name at its end. A syntax error does not undo
 * earlier callbacks; it shows in the result of Execute.
 */
#include "ide/source-model/SymDatabaseParse.h"

namespace ide {

namespace {

// Serves both ErrorText and the keyword search in Scan, which takes the index as the token kind.
// The order must therefore match the token constants, and words must be in upper case.
const char* const kTokenText[] = {
    "", "", "", "", "DATABASE", "END", "CORE", "=", "DC12", "DC14", "DC16", "DEVICE", "OSC",
    "OVERRIDE", "KEY", "(", ")", "ENDKEY", ",", "DEVICECORE", "[", "]", "DCALL", "HIGHLIGHTER",
    "HINT", "HELP", "->",
};

}  // namespace

CocoToken TSymDatabaseParse::Scan() {
    CocoSource& s = source_;
    for (;;) {
        int c = s.Ch();
        // CR and LF fall in this range, so line ends carry no meaning in this grammar and a block
        // may be laid out freely.
        if (c >= 1 && c <= 32) {
            s.Next();
            continue;
        }
        if (c == '\'' || c == ';') {
            SkipToLineEnd();  // a comment runs up to and including the next CR
            if (s.Ch() == '\r') s.Next();
            continue;
        }
        break;
    }
    CocoToken tok = StartToken();
    int c = s.Ch();
    if (c == CocoSource::kEnd) {
        tok.kind = kEOF;
        return tok;
    }
    if (IsLetter(c)) {
        while (IsLetter(s.Ch()) || IsDigit(s.Ch())) s.Next();
        tok.text = s.Slice(tok.pos);
        tok.kind = kIdentifier;
        std::string folded = UpperAscii(tok.text);
        // The punctuation entries inside this range cannot match, because the folded word starts
        // with a letter.
        for (int k = kDATABASE; k <= kHELP; ++k)
            if (folded == kTokenText[k]) tok.kind = k;
        return tok;
    }
    if (IsDigit(c)) {
        while (IsDigit(s.Ch())) s.Next();
        tok.text = s.Slice(tok.pos);
        tok.kind = kNumber;
        return tok;
    }
    if (c == '"') {
        s.Next();
        while (s.Ch() != '"' && s.Ch() != '\r' && s.Ch() != CocoSource::kEnd) s.Next();
        if (s.Ch() == '"') {
            s.Next();
            tok.kind = kString;
        } else {
            tok.kind = kNoSym;  // a string broken by a line end (or the end of the text)
        }
        // The text includes the quotes, which the grammar methods remove with Unquote.
        tok.text = s.Slice(tok.pos);
        return tok;
    }
    s.Next();
    switch (c) {
        case '=': tok.kind = kEquals; break;
        case '(': tok.kind = kLParen; break;
        case ')': tok.kind = kRParen; break;
        case ',': tok.kind = kComma; break;
        case '[': tok.kind = kLBracket; break;
        case ']': tok.kind = kRBracket; break;
        case '-':
            if (s.Ch() == '>') {
                s.Next();
                tok.kind = kArrow;
            } else {
                tok.kind = kNoSym;
            }
            break;
        default: tok.kind = kNoSym;
    }
    tok.text = s.Slice(tok.pos);
    return tok;
}

bool TSymDatabaseParse::Execute() {
    BeginParse();
    SymDatabaseParse();
    return Successful();
}

// At least one item is required, so an empty DATABASE ... END DATABASE counts as an error. A token
// that cannot start an item ends the loop, and blocks after it are not read.
void TSymDatabaseParse::SymDatabaseParse() {
    Expect(kDATABASE);
    DatabaseItem();
    while (la_.kind == kCORE || la_.kind == kDEVICE || la_.kind == kOSC || la_.kind == kOVERRIDE ||
           la_.kind == kKEY)
        DatabaseItem();
    Expect(kEND);
    Expect(kDATABASE);
}

void TSymDatabaseParse::DatabaseItem() {
    switch (la_.kind) {
        case kCORE: case kDEVICE: case kOSC: case kOVERRIDE: DefaultItem(); break;
        case kKEY: KeyItem(); break;
        default: SynErr(38);
    }
}

void TSymDatabaseParse::DefaultItem() {
    switch (la_.kind) {
        case kCORE: DefaultCore(); break;
        case kDEVICE: DefaultDevice(); break;
        case kOSC: DefaultOSC(); break;
        case kOVERRIDE: DefaultOverride(); break;
        default: SynErr(37);
    }
}

void TSymDatabaseParse::DefaultCore() {
    Expect(kCORE);
    Expect(kEquals);
    // An unknown core name records an error, yet the callback still fires with this value, 1, the
    // number of DC14.
    uint8_t core = 1;
    switch (la_.kind) {
        case kDC12: core = 0; Get(); break;
        case kDC14: core = 1; Get(); break;
        case kDC16: core = 2; Get(); break;
        default: SynErr(34);
    }
    if (OnDefaultCore) OnDefaultCore(core);
}

void TSymDatabaseParse::DefaultDevice() {
    Expect(kDEVICE);
    Expect(kEquals);
    if (Expect(kString) && OnDefaultDevice) OnDefaultDevice(Unquote(t_.text));
}

void TSymDatabaseParse::DefaultOSC() {
    Expect(kOSC);
    Expect(kEquals);
    // Passed on as text; turning it into a number, and handling one that is too large, is left to
    // the receiver.
    if (Expect(kNumber) && OnDefaultOsc) OnDefaultOsc(t_.text);
}

void TSymDatabaseParse::DefaultOverride() {
    Expect(kOVERRIDE);
    Expect(kEquals);
    if (Expect(kIdentifier) && OnDefaultOverride) OnDefaultOverride(t_.text);
}

// One block can define several words with the same properties: KEY("A", "B") with a single HINT
// delivers two items that differ only in Name. Nothing is delivered until the block has ended,
// because properties follow the names.
void TSymDatabaseParse::KeyItem() {
    TSymDatabaseItem tmpl;
    std::vector<std::string> names;
    names.reserve(32);
    Expect(kKEY);
    Expect(kLParen);
    if (Expect(kString)) names.push_back(Unquote(t_.text));
    while (la_.kind == kComma) {
        Get();
        if (Expect(kString)) names.push_back(Unquote(t_.text));
    }
    Expect(kRParen);
    Item(tmpl);
    while (la_.kind == kDEVICECORE || la_.kind == kHIGHLIGHTER || la_.kind == kHINT || la_.kind == kHELP)
        Item(tmpl);
    // Skips what Item cannot read up to ENDKEY, so a bad property costs the rest of its block but
    // not the blocks after it.
    while (la_.kind != kENDKEY && la_.kind != kEOF) {
        SynErr(36);
        Get();
    }
    Expect(kENDKEY);
    // A block cut off by the end of the file still delivers what it read.
    if (OnKeyItem)
        for (const auto& name : names) {
            // Each name gets its own copy, and ownership passes to the callback.
            auto item = std::make_unique<TSymDatabaseItem>(tmpl);
            item->Name = name;
            OnKeyItem(std::move(item));
        }
}

void TSymDatabaseParse::Item(TSymDatabaseItem& tmpl) {
    switch (la_.kind) {
        case kDEVICECORE:
            Get();
            Expect(kEquals);
            Expect(kLBracket);
            // The template starts with all cores and Core only adds bits, so the set must be
            // emptied first. [DC12, DC16] then gives 0b001 | 0b100 = 0b101; without this line it
            // would stay 0b111. A block without DEVICECORE keeps all three.
            tmpl.Cores = 0;
            Core(tmpl);
            while (la_.kind == kComma) {
                Get();
                Core(tmpl);
            }
            Expect(kRBracket);
            break;
        case kHIGHLIGHTER:
            Get();
            Expect(kEquals);
            if (Expect(kIdentifier)) tmpl.SetKindFromWord(t_.text);
            break;
        case kHINT:
            Get();
            Expect(kEquals);
            if (Expect(kString)) tmpl.Hint = Unquote(t_.text);
            break;
        case kHELP:
            Get();
            Expect(kEquals);
            if (Expect(kString)) tmpl.HelpFile = Unquote(t_.text);
            // The topic after "->" is optional; without it HelpTopic stays as it was.
            if (la_.kind == kArrow) {
                Get();
                if (Expect(kString)) tmpl.HelpTopic = Unquote(t_.text);
            }
            break;
        default: SynErr(29);
    }
}

// An unknown name adds no bit, so a list with nothing else leaves an empty set, which HasCore
// rejects for every core.
void TSymDatabaseParse::Core(TSymDatabaseItem& tmpl) {
    switch (la_.kind) {
        case kDC12: tmpl.Cores |= CoreBit(0); Get(); break;
        case kDC14: tmpl.Cores |= CoreBit(1); Get(); break;
        case kDC16: tmpl.Cores |= CoreBit(2); Get(); break;
        case kDCALL: tmpl.Cores |= kAllCores; Get(); break;
        default: SynErr(28);
    }
}

std::string TSymDatabaseParse::ErrorText(int n) const {
    switch (n) {
        case 0: return "EOF expected";
        case 1: return "TokenIdentifier expected";
        case 2: return "TokenString expected";
        case 3: return "TokenNumber expected";
        case 27: return "not expected";
        case 28: return "invalid Core";
        case 29: return "invalid Item";
        case 30: return "this symbol not expected in DefaultOverride";
        case 31: return "this symbol not expected in DefaultOSC";
        case 32: return "this symbol not expected in DefaultDevice";
        case 33: return "this symbol not expected in DefaultCore";
        case 34: return "invalid DefaultCore";
        case 35: case 36: return "this symbol not expected in KeyItem";
        case 37: return "invalid DefaultItem";
        case 38: return "invalid DatabaseItem";
        default:
            // These are the kinds with a fixed spelling, so 7 gives a quoted "=".
            if (n >= 4 && n <= 26) return Quoted(kTokenText[n]);
            return Unknown(n);
    }
}

}  // namespace ide
