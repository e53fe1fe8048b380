/*
 * Turns BASIC text into callbacks with a scanner and a recursive-descent grammar, which looks
 * ahead one token in la_ and keeps the token just taken in t_. Execute runs Ravenel, which reads
 * the text one DeclarationBlock after another; DeclarationItem picks the method for each item by
 * its first token. These methods leave their findings in shared fields such as Name, Line,
 * TypeName and the Is... flags, and a callback fires only while the current item has no error. A
 * value must be copied out of t_ before the next Get replaces it.
 */
#include "ide/source-model/Ravenel.h"

#include "ide/source-model/SymDatabaseItem.h"

namespace ide {

namespace {

// Indexed by token kind, so the order must follow enum Token: entry 7 is ":" because kColon is 7.
// Kinds 0 to 6 have no fixed spelling; ErrorText names them from its own list.
const char* const kTokenText[] = {
    "", "", "", "", "", "", "", ":", "INCLUDE", ",", "#INCLUDE", "DECLARE", "=", "SYMBOL", "DIM",
    "[", "]", "AS", "SHARED", "SYSTEM", "STRING", "*", "(", ")", ".", "MACRO", "EDATA", "CDATA",
    "LDATA", "DEVICE", "XTAL", "+", "-", "/", "//", "<<", ">>", "&", "|", "^",
};

bool IsHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

const struct { const char* word; int kind; } kKeywords[] = {
    {"#INCLUDE", TRavenel::kHashINCLUDE}, {"AS", TRavenel::kAS}, {"CDATA", TRavenel::kCDATA},
    {"DECLARE", TRavenel::kDECLARE}, {"DEVICE", TRavenel::kDEVICE}, {"DIM", TRavenel::kDIM},
    {"EDATA", TRavenel::kEDATA}, {"INCLUDE", TRavenel::kINCLUDE}, {"LDATA", TRavenel::kLDATA},
    {"MACRO", TRavenel::kMACRO}, {"SHARED", TRavenel::kSHARED}, {"STRING", TRavenel::kSTRING},
    {"SYMBOL", TRavenel::kSYMBOL}, {"SYSTEM", TRavenel::kSYSTEM}, {"XTAL", TRavenel::kXTAL},
};

}  // namespace

CocoToken TRavenel::Scan() {
    CocoSource& s = source_;
    for (;;) {
        int c = s.Ch();
        if (IsBlankNotCR(c)) {
            s.Next();
        } else if (c == '\'' || c == ';') {
            SkipToLineEnd();  // the CR still makes its own end-of-line token
        } else if (c == '(' && s.Ch(1) == '*') {
            // Both opening characters are stepped over first, so the star in "(*)" cannot also
            // close the comment. CRs inside the comment are swallowed, so a statement continues
            // after it.
            s.Next();
            s.Next();
            while (s.Ch() != CocoSource::kEnd && !(s.Ch() == '*' && s.Ch(1) == ')')) s.Next();
            if (s.Ch() == '*') {
                s.Next();
                s.Next();
            }
        } else {
            break;
        }
    }
    CocoToken tok = StartToken();
    int c = s.Ch();
    auto finish = [&](int kind) { return Finish(tok, kind); };
    // The optional exponent of a number: "E", then one "+", "-" or digit, then digits.
    auto exponent = [&] {
        if (s.Ch() != 'E') return;
        s.Next();
        if (s.Ch() == '+' || s.Ch() == '-' || IsDigit(s.Ch())) {
            s.Next();
            while (IsDigit(s.Ch())) s.Next();
        }
    };
    if (c == CocoSource::kEnd) return finish(kEOF);
    if (c == '\r') {
        s.Next();
        return finish(kEOL);
    }
    if (IsLetter(c) || c == '#') {
        while (IsLetter(s.Ch()) || IsDigit(s.Ch()) || s.Ch() == '#') s.Next();
        finish(kIdentifier);
        std::string folded = UpperAscii(tok.text);
        for (const auto& k : kKeywords)
            if (folded == k.word) tok.kind = k.kind;
        return tok;
    }
    if (IsDigit(c)) {
        while (IsDigit(s.Ch()) || s.Ch() == '.') s.Next();
        exponent();
        return finish(kNumber);
    }
    if (c == '.') {
        s.Next();
        if (IsDigit(s.Ch()) || s.Ch() == 'E') {
            while (IsDigit(s.Ch())) s.Next();
            exponent();
            return finish(kNumber);
        }
        return finish(kDot);
    }
    // At least one digit must follow: $1F is kHex and %101 is kBin, but a lone $ or % becomes
    // kNoSym. In %102 the token ends before the 2.
    if (c == '$' || c == '%') {
        s.Next();
        bool any = false;
        while (c == '$' ? IsHexDigit(s.Ch()) : (s.Ch() == '0' || s.Ch() == '1')) {
            s.Next();
            any = true;
        }
        return finish(any ? (c == '$' ? kHex : kBin) : kNoSym);
    }
    if (c == '"') return ScanQuoted(tok, kString, kNoSym, kEOF);
    // Consumed before the switch, so s.Ch() below is already the following character, which the
    // two-character operators test. It also gets the scan past characters that fit no token.
    s.Next();
    switch (c) {
        case ':': return finish(kColon);
        case ',': return finish(kComma);
        case '=': return finish(kEquals);
        case '[': return finish(kLBracket);
        case ']': return finish(kRBracket);
        case '*': return finish(kStar);
        case '(': return finish(kLParen);
        case ')': return finish(kRParen);
        case '+': return finish(kPlus);
        case '-': return finish(kMinus);
        case '&': return finish(kAmp);
        case '^': return finish(kCaret);
        case '|': return finish(kBar);
        case '/':
            if (s.Ch() == '/') {
                s.Next();
                return finish(kDoubleSlash);
            }
            return finish(kSlash);
        case '<':
        case '>':
            if (s.Ch() == c) {
                s.Next();
                return finish(c == '<' ? kShl : kShr);
            }
            return finish(kNoSym);
        default: return finish(kNoSym);
    }
}

// Must list the same kinds as the cases in DeclarationItem. A kind handled there but missing here
// would be skipped as noise at the start of a line.
bool TRavenel::IsItemStarter(int k) const {
    switch (k) {
        case kIdentifier: case kINCLUDE: case kHashINCLUDE: case kDECLARE: case kSYMBOL: case kDIM:
        case kEDATA: case kCDATA: case kLDATA: case kDEVICE: case kXTAL: return true;
        default: return false;
    }
}

bool TRavenel::IsMathOp(int k) const {
    switch (k) {
        case kStar: case kPlus: case kMinus: case kSlash: case kDoubleSlash: case kShl: case kShr:
        case kAmp: case kBar: case kCaret: return true;
        default: return false;
    }
}

void TRavenel::Execute() {
    BeginParse();
    Ravenel();
}

void TRavenel::Ravenel() {
    // The first block is read without a test, so a text that opens with a blank line or a stray
    // token is still skipped forward to its first item.
    DeclarationBlock();
    while (IsItemStarter(la_.kind)) DeclarationBlock();
}

void TRavenel::DeclarationBlock() {
    auto item = [this] {
        // Errors count per item; without this reset one unreadable statement would silence the
        // callbacks of those after it.
        ClearErrors();
        DeclarationItem();
        // A label stays pending across items and lines until LabelData uses it or an item ends
        // with an error.
        if (LabelPending && !NoError()) LabelPending = false;
    };
    item();
    while (la_.kind == kColon) {
        Get();
        item();
    }
    // Drops what the items left unread on this line. For "Total = A + B" Composite has already
    // reported Total after the "=", and the rest is skipped here.
    while (la_.kind != kEOL && la_.kind != kEOF) {
        SynErr(52);
        Get();
    }
    Expect(kEOL);
    // Skipping goes by token, not by line: blank lines fall away, and in "10 Dim A" the number is
    // dropped and Dim starts the next block.
    while (la_.kind != kEOF && !IsItemStarter(la_.kind)) {
        SynErr(53);
        Get();
    }
}

void TRavenel::DeclarationItem() {
    switch (la_.kind) {
        case kIdentifier: Composite(); break;
        case kINCLUDE: case kHashINCLUDE: Include(); break;
        case kDECLARE: Declare(); break;
        case kSYMBOL: Symbol(); break;
        case kDIM: Dim(); break;
        case kEDATA: case kCDATA: case kLDATA: LabelData(); break;
        case kDEVICE: Device(); break;
        case kXTAL: Xtal(); break;
        default: SynErr(51);
    }
}

// The token after the name decides: "Loop:" is a label, "Blink Macro" a macro, "Total =" an
// assignment, "Table EData" a data label. Another follower, as in "Print A", is an error and
// reports nothing.
void TRavenel::Composite() {
    Expect(kIdentifier);
    Name = t_.text;
    Line = t_.line;
    // Kept for the label test: with "Loop" at position 10, the colon must stand at 14.
    NamePos = t_.pos;
    switch (la_.kind) {
        case kColon: {
            Get();
            // Only a colon written right after the name makes a label ("Loop :" is none).
            if (NoError() && t_.pos == NamePos + Name.size()) {
                LabelPending = true;
                if (OnLabel) OnLabel(Name, Line);
            }
            if (la_.kind == kEDATA || la_.kind == kCDATA || la_.kind == kLDATA) LabelData();
            break;
        }
        case kMACRO:
            Get();
            if (NoError() && OnMacro) OnMacro(Name, Line);
            break;
        case kEquals:
            Get();
            if (NoError() && OnAssign) OnAssign(Name, Line);
            break;
        case kEDATA:
            Get();
            if (NoError() && OnDataLabel) OnDataLabel(Name, t_.line);
            break;
        default: SynErr(48);
    }
}

void TRavenel::LabelData() {
    if (la_.kind == kEDATA || la_.kind == kCDATA || la_.kind == kLDATA) {
        Get();
        if (NoError() && LabelPending && OnLabelData) OnLabelData(t_.text, t_.line);
    } else {
        SynErr(47);
    }
    // One label takes one report: when two CDATA lines follow "Table:", only the first reaches
    // OnLabelData. Data without a label is accepted in silence.
    LabelPending = false;
}

// INCLUDE takes a comma-separated list and reports each file through IncludeFile; #INCLUDE takes
// one string, which is parsed but not reported.
void TRavenel::Include() {
    if (la_.kind == kINCLUDE) {
        Get();
        IncludeFile();
        while (la_.kind == kComma) {
            Get();
            IncludeFile();
        }
    } else if (la_.kind == kHashINCLUDE) {
        Get();
        Expect(kString);
    } else {
        SynErr(50);
    }
}

void TRavenel::IncludeFile() {
    if (!Expect(kString)) return;
    Name = Unquote(t_.text);
    Line = t_.line;
    if (NoError() && OnInclude) OnInclude(Name, Line);
}

void TRavenel::Declare() {
    Expect(kDECLARE);
    DeclareItem();
    while (la_.kind == kComma) {
        Get();
        DeclareItem();
    }
}

// The value is optional, and so is the "=" before it. It is only checked for form, but a malformed
// one suppresses the report.
void TRavenel::DeclareItem() {
    if (!Expect(kIdentifier)) return;
    Name = t_.text;
    Line = t_.line;
    switch (la_.kind) {
        case kIdentifier: case kNumber: case kHex: case kBin: case kEquals: case kLParen:
            if (la_.kind == kEquals) Get();
            Expression();
            break;
        default: break;
    }
    if (NoError() && OnDeclare) OnDeclare(Name, Line);
}

void TRavenel::Symbol() {
    Expect(kSYMBOL);
    SymbolItem();
    while (la_.kind == kComma) {
        Get();
        SymbolItem();
    }
}

// The value decides the report: "Max = 10" gives a constant, "Tmp = Count" a symbol with value
// Count, "Led = PORTB.RB0" an alias. A missing name records an error, which makes ItemReport
// return at once.
void TRavenel::SymbolItem() {
    Expect(kIdentifier);
    Name = t_.text;
    Line = t_.line;
    Member.clear();
    if (la_.kind == kEquals) Get();
    Value();
    ItemReport(false);
}

void TRavenel::Dim() {
    Expect(kDIM);
    DimItem();
    while (la_.kind == kComma) {
        Get();
        DimItem();
    }
}

// The defaults come before the AS part because Value overwrites them: "Dim A" reports a byte
// variable, "Dim A As Word Shared" a shared one of type Word.
void TRavenel::DimItem() {
    TypeName = "byte";
    IsVariable = true;
    IsConstant = IsAlias = IsShared = false;
    Expect(kIdentifier);
    Name = t_.text;
    Line = t_.line;
    Member.clear();
    if (la_.kind == kLBracket) ArrayBound();
    if (la_.kind == kAS) DIMAs();
    if (la_.kind == kIdentifier) {
        Get();
        if (la_.kind == kSYSTEM) Get();
    } else if (la_.kind == kSHARED) {
        Get();
        IsShared = true;
    } else if (la_.kind == kSYSTEM) {
        Get();
        if (la_.kind == kIdentifier) Get();
    }
    ItemReport(true);
}

void TRavenel::ArrayBound() {
    Expect(kLBracket);
    Expression();
    Expect(kRBracket);
}

// Apart from STRING, AS takes whatever Value reads, so DIM can also yield a constant ("As 10") or
// an alias ("As PORTB.RB0").
void TRavenel::DIMAs() {
    Expect(kAS);
    switch (la_.kind) {
        case kSTRING: StringType(); break;
        case kIdentifier: case kNumber: case kString: case kHex: case kBin: case kLParen: Value(); break;
        default: SynErr(46);
    }
}

// Leaves the flags alone, so the item stays the variable that DimItem made it. The length after
// "*" is parsed and dropped.
void TRavenel::StringType() {
    Expect(kSTRING);
    Expect(kStar);
    Expression();
    TypeName = "string";
}

// Sorts the item into one of three kinds. It starts as a variable, Expression2 turns a number or a
// bracketed expression into a constant, and MathTail or ExpDeref may then override that.
void TRavenel::Value() {
    IsVariable = true;
    IsConstant = IsAlias = false;
    TypeName.clear();
    Expression2();
    if (IsMathOp(la_.kind))
        MathTail();
    else if (la_.kind == kDot)
        ExpDeref();
}

void TRavenel::Expression2() {
    switch (la_.kind) {
        case kIdentifier: Get(); TypeName = t_.text; break;
        case kString: Get(); TypeName = t_.text; break;
        case kNumber: case kHex: case kBin:
            Number();
            IsVariable = false;
            IsConstant = true;
            break;
        case kLParen:
            Get();
            Expression();
            Expect(kRParen);
            IsVariable = false;
            IsConstant = true;
            break;
        default: SynErr(45);
    }
}

// Arithmetic makes a constant even of an item that starts with a name, such as "Count + 1".
void TRavenel::MathTail() {
    IsVariable = false;
    IsConstant = true;
    MathOp();
    MathExp2();
    while (IsMathOp(la_.kind)) {
        MathOp();
        MathExp2();
    }
}

// For "PORTB.RB0" Expression2 has already put PORTB in TypeName; this adds RB0 as Member.
void TRavenel::ExpDeref() {
    IsVariable = IsConstant = false;
    IsAlias = true;
    Expect(kDot);
    if (la_.kind == kNumber || la_.kind == kIdentifier) {
        Get();
        Member = t_.text;
    } else {
        SynErr(44);
    }
}

// Operators have no precedence here, since nothing is computed. Unlike Value, this leaves TypeName
// and the flags alone, so an array bound or string length cannot disturb the item being read.
void TRavenel::Expression() {
    MathExp2();
    while (IsMathOp(la_.kind)) {
        MathOp();
        MathExp2();
    }
}

void TRavenel::MathExp2() {
    switch (la_.kind) {
        case kIdentifier: Get(); break;
        case kNumber: case kHex: case kBin: Number(); break;
        case kLParen:
            Get();
            Expression();
            Expect(kRParen);
            break;
        default: SynErr(42);
    }
}

void TRavenel::MathOp() {
    if (IsMathOp(la_.kind))
        Get();
    else
        SynErr(43);
}

void TRavenel::Number() {
    if (la_.kind == kNumber || la_.kind == kHex || la_.kind == kBin) {
        Get();
        NumberText = t_.text;
    } else {
        SynErr(54);
    }
}

void TRavenel::Device() {
    Expect(kDEVICE);
    if (la_.kind == kEquals) Get();
    DeviceID();
    if (NoError() && OnDevice) OnDevice(Name);
}

// The scanner splits a device name that starts with digits: 18F25K20 arrives as the number 18 and
// the word F25K20, which are joined again here.
void TRavenel::DeviceID() {
    if (la_.kind == kIdentifier) {
        Get();
        Name = t_.text;
    } else if (la_.kind == kNumber) {
        Get();
        Name = t_.text;
        if (Expect(kIdentifier)) Name += t_.text;
    } else {
        SynErr(41);
    }
}

void TRavenel::Xtal() {
    Expect(kXTAL);
    if (la_.kind == kEquals) Get();
    Number();
    if (NoError() && OnXtal) OnXtal(NumberText, t_.line);
}

// Shared by SYMBOL and DIM, which differ only in the callback for the variable case.
void TRavenel::ItemReport(bool isDim) {
    if (!NoError()) return;
    if (IsConstant && OnConstant) OnConstant(Name, Line);
    if (IsVariable) {
        if (isDim) {
            if (OnVariable) OnVariable(Name, TypeName, IsShared, Line);
        } else if (OnSymbol) {
            OnSymbol(Name, TypeName, Line);
        }
    }
    if (IsAlias && OnAlias) OnAlias(Name, TypeName, Member, Line);
}

// Numbers 0 to 40 match the token kinds, 40 being kNoSym; those from 41 on belong to grammar
// methods. So 22 gives a quoted "(" and 51 the message for DeclarationItem.
std::string TRavenel::ErrorText(int n) const {
    static const char* const kNamed[] = {"EOF expected", "TokenEOL expected", "TokenIdentifier expected",
                                         "TokenNumber expected", "TokenString expected",
                                         "TokenHex expected", "TokenBin expected"};
    if (n >= 0 && n <= 6) return kNamed[n];
    if (n >= 7 && n <= 39) return Quoted(kTokenText[n]);
    switch (n) {
        case 40: return "not expected";
        case 41: return "invalid DeviceID";
        case 42: return "invalid MathExp2";
        case 43: return "invalid MathOp";
        case 44: return "invalid ExpDeref";
        case 45: return "invalid Expression2";
        case 46: return "invalid DIMAs";
        case 47: return "invalid LabelData";
        case 48: return "invalid Composite";
        case 49: return "this symbol not expected in Declare";
        case 50: return "invalid Include";
        case 51: return "invalid DeclarationItem";
        case 52: case 53: return "this symbol not expected in DeclarationBlock";
        case 54: return "invalid Number";
        default: return Unknown(n);
    }
}

}  // namespace ide
