/*
 * Parses the device description by recursive descent with one token of lookahead: Scan cuts the
 * text into tokens, and the rule methods consume them through Get and Expect. Section headers
 * between `**` marks switch InRegisters and InBitnames, and these flags decide which callback an
 * entry reaches. Each rule leaves its parts in the public fields before it fires, so a handler
 * must take what it needs during the callback, as later entries write to the same fields. Syntax
 * errors are reported by number, and parsing goes on with the next item.
 */
#include "ide/source-model/DeviceINF.h"

#include "ide/source-model/SymDatabaseItem.h"

namespace ide {

namespace {

// Indexed by the Token enum, so the order of the two must match. The first five are empty because
// ErrorText has names of its own for them.
const char* const kTokenText[] = {
    "", "", "", "", "", "0X", "=", ".", ",", "[", "]", "..", "PROTECT", "**", "HARDWARE",
    "REGISTERS", "BITNAMES", "CORE", "BANKS",
};

}  // namespace

CocoToken TDeviceINF::Scan() {
    CocoSource& s = source_;
    for (;;) {
        int c = s.Ch();
        if (IsBlankNotCR(c)) {
            s.Next();
        } else if (c == '\'') {
            SkipToLineEnd();
        } else {
            break;
        }
    }
    CocoToken tok = StartToken();
    int c = s.Ch();
    auto finish = [&](int kind) { return Finish(tok, kind); };
    if (c == CocoSource::kEnd) return finish(kEOF);
    // A line end is a token here, because DeviceINF needs it to close each item.
    if (c == '\r') {
        s.Next();
        return finish(kEOL);
    }
    if (IsLetter(c)) {
        while (IsLetter(s.Ch()) || IsDigit(s.Ch())) s.Next();
        finish(kIdentifier);
        // Keywords match in upper or lower case and are told apart only after a whole word is
        // read, so a name that merely starts with CORE stays an identifier. kStarStar lies inside
        // the keyword range but is not a word.
        std::string folded = UpperAscii(tok.text);
        for (int k = kPROTECT; k <= kBANKS; ++k)
            if (k != kStarStar && folded == kTokenText[k]) tok.kind = k;
        return tok;
    }
    if (IsDigit(c)) {
        s.Next();
        // "0X" is a token of its own; the digits after it are read as separate tokens.
        if (c == '0' && s.Ch() == 'X') {
            s.Next();
            return finish(k0X);
        }
        if (c != '0' || IsDigit(s.Ch()))
            while (IsDigit(s.Ch())) s.Next();
        return finish(kInteger);
    }
    if (c == '"') return ScanQuoted(tok, kString, kNoSym, kEOF);
    s.Next();
    switch (c) {
        case '.':
            if (s.Ch() == '.') {
                s.Next();
                return finish(kDotDot);
            }
            return finish(kDot);
        case '*':
            if (s.Ch() == '*') {
                s.Next();
                return finish(kStarStar);
            }
            return finish(kNoSym);
        case '=': return finish(kEquals);
        case ',': return finish(kComma);
        case '[': return finish(kLBracket);
        case ']': return finish(kRBracket);
        default: return finish(kNoSym);
    }
}

void TDeviceINF::Execute() {
    BeginParse();
    DeviceINF();
}

// At least one item is required: an empty text reaches DeviceItem and gives error 24. Whatever is
// left on a line after its item is reported and skipped token by token, so a bad line does not
// spoil the next one.
void TDeviceINF::DeviceINF() {
    IsBit = InRegisters = InBitnames = false;
    bool first = true;
    do {
        DeviceItem();
        while (la_.kind != kEOL && la_.kind != kEOF) {
            SynErr(first ? 25 : 27);
            Get();
        }
        Expect(kEOL);
        // Afterwards la_ is either the start of an item or the end of the text, so the outer loop
        // stops only at the end.
        while (la_.kind != kEOF && !IsItemStarter(la_.kind)) {
            SynErr(first ? 26 : 28);
            Get();
        }
        first = false;
    } while (IsItemStarter(la_.kind));
}

void TDeviceINF::DeviceItem() {
    switch (la_.kind) {
        case kStarStar: ToggleRegister(); break;
        case kIdentifier: Entry(); break;
        case kCORE: case kBANKS: CoreOrBanks(la_.kind); break;
        default: SynErr(24);
    }
}

// Accepts `** HARDWARE REGISTERS **` and `** BITNAMES **`. At most one section flag is set at a
// time; an unknown header leaves the section as it was.
void TDeviceINF::ToggleRegister() {
    Expect(kStarStar);
    if (la_.kind == kHARDWARE) {
        Get();
        Expect(kREGISTERS);
        InRegisters = true;
        InBitnames = false;
    } else if (la_.kind == kBITNAMES) {
        Get();
        InRegisters = false;
        InBitnames = true;
    } else {
        SynErr(23);
    }
    Expect(kStarStar);
}

void TDeviceINF::Entry() {
    // Both are optional in an entry and set only when present, so without this reset an entry
    // would inherit them from the one before.
    Hint.clear();
    Protected = false;
    Expect(kIdentifier);
    Name = t_.text;
    Expect(kEquals);
    RightHandSide();
}

// The first token picks the form: `REG.3` is a bit of a register, a number is a plain value and a
// string is a description. Callbacks run after the optional parts are read. The string form leaves
// IsBit as the previous entry set it.
void TDeviceINF::RightHandSide() {
    switch (la_.kind) {
        case kIdentifier:
            Get();
            BitRegister = t_.text;
            Expect(kDot);
            Number();
            if (la_.kind == kComma) {
                Get();
                ProtectOrHint();
            }
            IsBit = true;
            if (InBitnames) Fire(OnBitname);
            break;
        case kInteger: case k0X:
            Number();
            IsBit = false;
            if (InRegisters) Fire(OnRegister);
            if (InBitnames) Fire(OnBitname);
            break;
        case kString:
            RegisterInfo();
            if (InBitnames) Fire(OnRegisterInfo);
            break;
        default: SynErr(22);
    }
}

void TDeviceINF::RegisterInfo() {
    RangeLow.clear();
    RangeHigh.clear();
    Description.clear();
    if (Expect(kString)) Description = Unquote(t_.text);
    if (la_.kind == kComma) {
        Get();
        QualifierOrHint();
    }
}

void TDeviceINF::QualifierOrHint() {
    if (la_.kind == kLBracket)
        RangeQualifier();
    else if (la_.kind == kString)
        HintText();
    else
        SynErr(20);
}

// For `[4..7]` RangeLow becomes "4" and RangeHigh "7". Only decimal digits are accepted here, as
// Number is not used. Without a range both stay empty from RegisterInfo.
void TDeviceINF::RangeQualifier() {
    Expect(kLBracket);
    if (Expect(kInteger)) RangeLow = NumberText = t_.text;
    Expect(kDotDot);
    if (Expect(kInteger)) RangeHigh = NumberText = t_.text;
    Expect(kRBracket);
    if (la_.kind == kComma) {
        Get();
        HintText();
    }
}

void TDeviceINF::ProtectOrHint() {
    if (la_.kind == kLBracket)
        ProtectMark();
    else if (la_.kind == kString)
        HintText();
    else
        SynErr(21);
}

void TDeviceINF::ProtectMark() {
    Expect(kLBracket);
    Expect(kPROTECT);
    if (Expect(kRBracket)) Protected = true;
    if (la_.kind == kComma) {
        Get();
        HintText();
    }
}

void TDeviceINF::HintText() {
    if (Expect(kString)) Hint = Unquote(t_.text);
}

// Joins the pieces Scan makes of a hex number: 0X1F arrives as k0X, integer "1" and identifier
// "F", and becomes "0x1F". If the digits start with a letter, the integer step is skipped.
void TDeviceINF::Number() {
    if (la_.kind == kInteger) {
        Get();
        NumberText = t_.text;
    } else if (la_.kind == k0X) {
        Get();
        NumberText = "0x";
        if (la_.kind == kInteger) {
            Get();
            NumberText += t_.text;
        }
        if (la_.kind == kIdentifier) {
            Get();
            NumberText += t_.text;
        }
    } else {
        SynErr(29);
    }
}

// The equals sign is optional, so `CORE = 14` and `CORE 14` both leave "14" in NumberText.
void TDeviceINF::CoreOrBanks(int keyword) {
    Expect(keyword);
    if (la_.kind == kEquals) Get();
    Number();
    Fire(keyword == kCORE ? OnCore : OnBanks);
}

// Numbers 0 to 19 are token kinds that were expected; those from 20 on are the ones the rule
// methods pass to SynErr.
std::string TDeviceINF::ErrorText(int n) const {
    static const char* const kNamed[] = {"EOF expected", "TokenEOL expected", "TokenIdentifier expected",
                                         "TokenInteger expected", "TokenString expected"};
    if (n >= 0 && n <= 4) return kNamed[n];
    if (n >= 5 && n <= 18) return Quoted(kTokenText[n]);
    switch (n) {
        case 19: return "not expected";
        case 20: return "invalid QualifierOrHint";
        case 21: return "invalid ProtectOrHint";
        case 22: return "invalid RightHandSide";
        case 23: return "invalid ToggleRegister";
        case 24: return "invalid DeviceItem";
        case 25: case 26: case 27: case 28: return "this symbol not expected in DeviceINF";
        case 29: return "invalid Number";
        default: return Unknown(n);
    }
}

}  // namespace ide
