/*
 * Splits a line of text into tokens of position, length and kind, and recognises keywords from
 * three sets that can be switched on separately. TokenizeLine takes the state the line before
 * ended in and leaves its own in the same variable, so lines have to be scanned in order.
 * LookUpWord both classifies a word and changes that state, which is how "asm", "endasm" and "rem"
 * affect the text after them. GetToken uses the same lookup for a single word, on a copy of the
 * state, to put it into the chosen keyword case.
 */
#include "ide/shell/SynRavenel.h"

#include "ide/shell/Tokenizers.h"

#include <array>
#include <unordered_map>

namespace ide {

namespace {

// Values are separate bits, because a word can belong to more than one set.
enum KeywordSet : std::uint8_t { kBasicSet = 1, kExtendedSet = 2, kLongSet = 4 };

// Plain comparisons do not depend on the locale and take any char value; bytes above 127 are
// neither letters nor digits.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Every keyword with the sets it belongs to, keyed by its lower-case spelling.
const std::unordered_map<std::string, std::uint8_t>& Keywords() {
    // Built once, on the first lookup, and only read afterwards.
    static const auto table = [] {
        std::unordered_map<std::string, std::uint8_t> t;
        auto add = [&t](std::string word, std::uint8_t set) { t[std::move(word)] |= set; };
        auto range = [&add](const char* stem, int first, int last, std::uint8_t set) {
            for (int i = first; i <= last; ++i) add(stem + std::to_string(i), set);
        };
        for (const char* w : {"abs", "and", "asm", "bit", "branch", "button", "byte", "call", "con", "cos", "dcd",
                              "define", "dig", "eeprom", "end", "endasm", "for", "gosub", "goto", "high", "if",
                              "include", "input", "let", "long", "lookdown", "lookup", "low", "max", "min", "nap",
                              "ncd", "next", "not", "or", "output", "pause", "peek", "poke", "pot", "pulsin",
                              "pulsout", "pwm", "random", "read", "rem", "return", "rev", "reverse", "serin",
                              "serout", "sin", "sleep", "sound", "sqr", "step", "symbol", "then", "to", "toggle",
                              "usbservice", "var", "word", "write", "xor"})
            add(w, kBasicSet);
        for (const char* w : {"adcin", "branchl", "case", "clear", "clearwdt", "count", "data", "debug", "debugin",
                              "disable", "div32", "dtmfout", "else", "enable", "endif", "erasecode", "freqout", "hpwm",
                              "hserin", "hserin2", "hserout", "hserout2", "i2cin", "i2cout", "i2cread", "i2cwrite",
                              "interrupt", "is", "lcdin", "lcdout", "lookdown2", "lookup2", "on", "owin", "owout",
                              "pauseus", "rctime", "readcode", "rep", "repeat", "resume", "select", "serin2",
                              "serout2", "shiftin", "shiftout", "stop", "str", "swap", "until", "usbin", "usbinit",
                              "usbout", "wend", "while", "writecode", "xin", "xout", "bin", "dec", "hex", "ibin",
                              "idec", "ihex", "isbin", "isdec", "ishex", "sbin", "sdec", "shex"})
            add(w, kExtendedSet);
        for (const char* stem : {"bin", "ibin", "isbin", "sbin"}) range(stem, 1, 16, kExtendedSet);
        for (const char* stem : {"dec", "idec", "isdec", "sdec"}) range(stem, 1, 5, kExtendedSet);
        for (const char* stem : {"hex", "ihex", "ishex", "shex"}) range(stem, 1, 4, kExtendedSet);
        for (const char* stem : {"bin", "ibin", "isbin"}) range(stem, 17, 32, kLongSet);
        // Starts at 16 where the other stems start at 17, so "sbin16" is in both sets (2 | 4 = 6)
        // and either switch enables it.
        range("sbin", 16, 32, kLongSet);
        for (const char* stem : {"dec", "idec", "isdec", "sdec"}) range(stem, 6, 10, kLongSet);
        for (const char* stem : {"hex", "ihex", "ishex", "shex"}) range(stem, 5, 8, kLongSet);
        range("bit", 0, 31, kLongSet);
        range("byte", 0, 3, kLongSet);
        for (const char* w : {"word0", "word1", "highword", "lowword"}) add(w, kLongSet);
        return t;
    }();
    return table;
}

}  // namespace

// Measures the word itself, so text may run on past it. range changes only for "asm", "endasm" and
// "rem"; asmStart is set only on "asm" and never cleared, so the caller starts it at false.
std::uint8_t TSynRavenel::LookUpWord(std::string_view text, int& range, bool* asmStart) const {
    // The measured word: the run of letters and digits; a "_" right after it makes it no keyword.
    std::size_t n = 0;
    while (n < text.size() && (IsLetter(text[n]) || IsDigit(text[n]))) ++n;
    // In "asm_1" the run stops after 3 characters at the "_", so the name does not open a block. A
    // word that begins with "_" has no run at all.
    if (n == 0 || (n < text.size() && text[n] == '_')) return rkIdentifierWord;
    std::string word(n, '\0');
    for (std::size_t i = 0; i < n; ++i) word[i] = Lower(text[i]);
    const auto found = Keywords().find(word);
    if (found == Keywords().end()) return rkIdentifierWord;
    // Inside a block other words are assembler text; letting "rem" or "asm" through would change
    // the state there.
    if (range == kAsmBlock && word != "endasm" && word != "usbservice") return rkIdentifierWord;
    const std::uint8_t sets = found->second;
    // Basic words need no switch; the others need the switch of at least one set they belong to.
    const bool enabled = (sets & kBasicSet) || ((sets & kExtendedSet) && ExtendedKeywords) || ((sets & kLongSet) && LongKeywords);
    if (!enabled) return rkIdentifierWord;
    if (word == "asm") {
        range = kAsmBlock;
        if (asmStart) *asmStart = true;
    } else if (word == "endasm") {
        range = kNormal;
    } else if (word == "rem") {
        // Within its own comment state (GetToken's second look) "rem" is no keyword.
        if (range == kRemLine) return rkIdentifierWord;
        range = kRemLine;
    }
    return rkKeyword;
}

// Tokens follow each other without gaps from the line's start, which lets a caller apply styles by
// length alone. Each branch has to move run forward, or the loop would not end.
std::vector<RavenelToken> TSynRavenel::TokenizeLine(std::string_view line, int& range) const {
    // Text from a NUL onward gives no tokens, so the lengths can add up to less than the line.
    const std::size_t zero = line.find('\0');
    if (zero != std::string_view::npos) line = line.substr(0, zero);
    // Any other number handed in as a state counts as normal.
    if (range != kRemLine && range != kAsmBlock) range = kNormal;
    std::vector<RavenelToken> tokens;
    // Past the end this gives '\0', which no character test here accepts, so looking ahead needs
    // no bounds check.
    auto at = [&](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
    std::size_t run = 0;
    while (run < line.size()) {
        const std::size_t start = run;
        const char c = line[run];
        // A plain char may be signed: byte 0xC3 would be negative and pass as a space below, while
        // unsigned it is 195.
        const auto u = static_cast<unsigned char>(c);
        bool asmStart = false;
        std::uint8_t kind;
        // Tested before the "rem" state, so a comment never takes the line end with it. CR and LF
        // together form one token of length 2.
        if (c == '\n' || c == '\r') {
            run += c == '\r' && at(run + 1) == '\n' ? 2 : 1;
            kind = rkEndOfLine;
            if (range == kRemLine) range = kNormal;
        } else if (range == kRemLine) {
            while (run < line.size() && line[run] != '\r' && line[run] != '\n') ++run;
            kind = rkComment;
            range = kNormal;
        } else if (u <= 32) {
            while (run < line.size() && static_cast<unsigned char>(line[run]) <= 32 && line[run] != '\n' && line[run] != '\r') ++run;
            kind = rkSpaceToken;
        } else if (c == '"') {
            run = EndOfBasicString(line, run);
            kind = rkStringToken;
        } else if (IsLetter(c) || c == '_') {
            kind = LookUpWord(line.substr(run), range, &asmStart);
            while (IsIdentChar(at(run))) ++run;
        } else if (c == '$' || c == '%' || IsDigit(c)) {
            // Hex digits are taken after any of the three starts, so "$1F" is one token of length
            // 3.
            ++run;
            while (IsHex(at(run))) ++run;
            kind = rkNumberToken;
        } else if (c == '\'' && range == kAsmBlock) {
            // In assembler text a single quote does not begin a comment, as it does in BASIC; only
            // ";" does. The quote becomes an assembler token of its own at the end of the loop.
            ++run;
            kind = rkIdentifierWord;
        } else if (c == '\'' || c == ';') {
            while (run < line.size() && line[run] != '\r' && line[run] != '\n') ++run;
            kind = rkComment;
        } else if (c == '<') {
            run += (at(run + 1) == '=' || at(run + 1) == '>') ? 2 : 1;
            kind = rkSymbolToken;
        } else if (c == '>') {
            run += at(run + 1) == '=' ? 2 : 1;
            kind = rkSymbolToken;
        } else if (c == '@') {
            // Only an "@" in the first column makes the line assembler, and only up to a ";": "@
            // nop ; wait" gives an assembler token of length 6 and then a comment.
            if (run == 0) {
                while (run < line.size() && line[run] != ';' && line[run] != '\r' && line[run] != '\n') ++run;
                kind = rkAssembler;
            } else {
                ++run;
                kind = rkSymbolToken;
            }
        } else {
            ++run;
            kind = std::string_view("&()*+,-./:=[]^~|").find(c) != std::string_view::npos ? rkSymbolToken : rkOtherCharacter;
        }
        // Inside a block everything but comments, spaces and line ends is assembler text; the
        // "asm" that opened it stays a keyword.
        if (range == kAsmBlock && !asmStart && kind != rkComment && kind != rkEndOfLine && kind != rkSpaceToken)
            kind = rkAssembler;
        // By now "endasm" has set the state back to normal and stays a keyword, while "usbservice"
        // inside a block has become assembler.
        tokens.push_back({static_cast<int>(start), static_cast<int>(run - start), kind});
    }
    // A "rem" state never reaches the next line.
    if (range == kRemLine) range = kNormal;
    return tokens;
}

// Expects one word, because the lookup measures only the leading run but the case change covers
// the whole string. The caller's state is never changed.
std::string TSynRavenel::GetToken(std::string_view text, int range) const {
    std::string out(text);
    const bool word = !text.empty() && (IsLetter(text[0]) || text[0] == '_');
    int probe = range;
    const std::uint8_t answer = word ? LookUpWord(text, probe) : std::uint8_t(rkIdentifierWord);
    if (word && answer == rkIdentifierWord && range != kAsmBlock && OnIdentifierToken) OnIdentifierToken(out);
    // Format 0 keeps the spelling, but the identifier handler above has already run.
    if (KeywordFormat == 0) return out;
    // The first look may have moved the copy: after "rem" it would hold kRemLine, and the second
    // look would no longer answer keyword.
    probe = range;
    const bool keyword = !out.empty() && (IsLetter(out[0]) || out[0] == '_') && LookUpWord(out, probe) == rkKeyword;
    std::string lower = out;
    for (char& ch : lower) ch = Lower(ch);
    // Inside a block the lookup denies "asm", so it is named here to get the keyword case there
    // too.
    if (!keyword && lower != "asm") return out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // "gosub" becomes "Gosub" with 1 and stays "gosub" with 2; any other value gives "GOSUB".
        if (KeywordFormat == 1) out[i] = i == 0 ? Upper(out[i]) : Lower(out[i]);
        else if (KeywordFormat == 2) out[i] = Lower(out[i]);
        else out[i] = Upper(out[i]);
    }
    return out;
}

}  // namespace ide
