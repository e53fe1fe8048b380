/*
 * Expands a line-based macro language over a program text and the files it includes, and hands
 * back the output lines that are not blank. Run resets the state and loops over ProcessNextItem,
 * which tries a comment or string, a directive, a macro call and a numbered argument, in that
 * order, before it passes plain text on. Macro bodies, included files and text to be expanded
 * first run through the same loop, each in its own InputContext entered by RunNested. Position 0
 * of a context is the character last consumed and position 1 the next to process; scanners look
 * ahead by position and DiscardInput consumes afterwards. The top of specs_ decides what counts as
 * a delimiter, so its pushes and pops must stay paired.
 */
#include "preprocessor/Unitpreprocessor.h"

#include "platform/Files.h"
#include "platform/TextFileForm.h"
#include "preprocessor/Stringutils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>

namespace preprocessor {

namespace fs = std::filesystem;

namespace {

// 0xAC & 0x60 is 0x20, so the specifier matchers compare this byte as it stands instead of reading
// it as a class code. It introduces a numbered argument in both startup modes, and after a
// backslash in a $mode string it selects the digit class.
constexpr unsigned char kArgPrefixByte = 0xAC;

// The values index kDirectives, so the two lists must keep the same order. kWordCount stays last
// because it sizes that table and bounds the search in ProcessDirective.
enum DirectiveWord {
    kDefine, kUndef, kIfdef, kIfndef, kElse, kEndif, kInclude, kExec, kDefeval, kIfeq, kIfneq,
    kEval, kIf, kMode, kLine, kFile, kElif, kElseif, kError, kWarning, kDate, kWordCount
};

struct DirectiveInfo {
    const char* word;
    // When true, a use without an argument is an error, and ProcessDirective raises it inside
    // skipped conditional blocks as well.
    bool needsArgument;
};

constexpr DirectiveInfo kDirectives[kWordCount] = {
    {"define", true},  {"undef", true},   {"ifdef", true}, {"ifndef", true},  {"else", false},
    {"endif", false},  {"include", true}, {"exec", true},  {"defeval", true}, {"ifeq", true},
    {"ifneq", true},   {"eval", true},    {"if", true},    {"mode", true},    {"line", false},
    {"file", false},   {"elif", true},    {"elseif", true}, {"error", true},  {"warning", true},
    {"date", true},
};

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// Zero stands for the end of the input, so it is ruled out first and is never a member of a set.
bool InSet(const std::string& set, int c) {
    return c != 0 && set.find(static_cast<char>(c)) != std::string::npos;
}

// Builds specifier strings that hold class codes next to plain characters, which would be hard to
// read as a literal.
std::string Spec(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace

std::vector<std::string> DirectiveWords() {
    std::vector<std::string> words;
    for (const DirectiveInfo& d : kDirectives) words.emplace_back(d.word);
    return words;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {}
Engine::~Engine() = default;

// Throws, and callers rely on that: the code after a failed check assumes the condition holds. The
// location is the last tag that TakeTag recorded, not the LineNumber of the current context.
void Engine::Error(const std::string& message) const {
    throw PreprocessorError(tagFileText_, tagLineText_, message);
}

void Engine::Warning(const std::string& message) const {
    if (options_.warning) options_.warning(tagFileText_, tagLineText_, message);
}

// ---------------------------------------------------------------------------------------------
// Syntax specification and its stack

void Engine::PushSyntaxSpec(const SyntaxSpec& spec) {
    // The argument is often CurrentSpec() itself, so the copy is made before the vector changes.
    // Each entry is a separate heap object, which keeps references to the older entries valid when
    // the vector grows.
    specs_.push_back(std::make_unique<SyntaxSpec>(spec));
}

void Engine::PopSyntaxSpec() {
    // One specification has to remain, because the matchers read CurrentSpec at nearly each step;
    // taking the last one away is therefore an error.
    if (!specs_.empty()) specs_.pop_back();
    if (specs_.empty()) Error("$mode restore without $mode save");
}

// Turns a modifier letter into bits: 1 copies the body, 2 copies the delimiters, 4 expands the
// body first, and 0x40 switches the entry off for that mode. So 'c' (0) drops the whole construct,
// 's' (3) copies it untouched and 'S' (7) copies it with the body expanded. -1 marks an unknown
// letter.
int Engine::CommentModifierFlags(char letter) {
    switch (letter) {
        case 'c': return 0;
        case 'q': return 1;
        case 's': return 3;
        case 'C': return 4;
        case 'Q': return 5;
        case 'S': return 7;
        case 'i':
        case 'I': return 0x40;
        default: return -1;
    }
}

// Adds an entry, or updates the one with the same start text. An existing start may not get a
// different end; RemoveCommentSpec has to take the old entry out first.
void Engine::AddCommentSpec(SyntaxSpec& spec, const std::string& modifiers, const std::string& start,
                            const std::string& end, unsigned char quoteChar, unsigned char warnChar) {
    if (start.empty()) Error("Comment/string start delimiter must be non-empty");
    CommentSpec* entry = nullptr;
    for (CommentSpec& c : spec.Comments) {
        if (c.Start == start) {
            if (c.End != end) Error("Conflicting comment/string delimiter specifications");
            entry = &c;
            break;
        }
    }
    if (!entry) {
        // New entries go to the front and the search runs front to back, so the construct added
        // last is tried first when two could match at the same place.
        spec.Comments.insert(spec.Comments.begin(), CommentSpec{});
        entry = &spec.Comments.front();
    }
    entry->Start = start;
    entry->End = end;
    entry->QuoteChar = quoteChar;
    entry->WarnChar = warnChar;
    if (modifiers.size() != 3) Error("Invalid comment/string modifier");
    // The place of a letter is the mode index: 0 for directive arguments and macro bodies, 1 for
    // the arguments of a macro call, 2 for the text of files. "ccs", for example, drops a
    // construct in the first two and copies it whole in file text.
    for (int i = 0; i < 3; ++i) {
        int flags = CommentModifierFlags(modifiers[static_cast<size_t>(i)]);
        if (flags < 0) Error("Invalid comment/string modifier");
        entry->Modes[static_cast<size_t>(i)] = flags;
    }
}

// A start text that is not present is ignored, so callers need not test for it first.
void Engine::RemoveCommentSpec(SyntaxSpec& spec, const std::string& start) {
    for (auto it = spec.Comments.begin(); it != spec.Comments.end(); ++it) {
        if (it->Start == start) {
            spec.Comments.erase(it);
            return;
        }
    }
}

void Engine::InstallStartupSyntax() {
    auto spec = std::make_unique<SyntaxSpec>();
    // The text goes through the range rule of ParseCharsetText. "+-*" is no range here, because
    // '*' (0x2A) lies below '+' (0x2B), so the three characters are added one by one; reordering
    // this string could create a range by accident.
    spec->OpCharset = ParseCharsetText("+-*/\\^< >= `~:.?@#&$!%|");
    spec->ParCharset = ParseCharsetText("()[]{}");
    spec->IdCharset = ParseCharsetText("A-Za-z0-9_");

    SyntaxMode& u = spec->User;
    u.NamePrefix = "";
    u.EndWithoutArgs = "";
    // Code 2 stands for any number of blanks, none included, so both "f(x)" and "f (x)" open a
    // list. It also means that "$define X (A)" gives X a parameter A and not a body.
    u.ArgListOpen = Spec({2, '('});
    u.ArgSeparator = ",";
    u.ArgListClose = ")";
    u.ArgPrefix = Spec({kArgPrefixByte});
    u.QuoteChar = '\'';
    u.NestOpenChars = "(";
    u.NestCloseChars = ")";

    SyntaxMode& m = spec->Meta;
    m.NamePrefix = "$";
    // A directive with no arguments ends at its newline. Otherwise blanks open the list, blanks
    // separate the two arguments and the newline closes it.
    m.EndWithoutArgs = "\n";
    m.ArgListOpen = Spec({1});
    m.ArgSeparator = Spec({1});
    m.ArgListClose = "\n";
    m.ArgPrefix = Spec({kArgPrefixByte});
    m.QuoteChar = '\'';
    m.NestOpenChars = "(";
    m.NestCloseChars = ")";

    spec->PreserveLf = 1;
    specs_.clear();
    specs_.push_back(std::move(spec));
    // Since each call below puts its entry in front, the double-quoted string added last is the
    // first to be tried.
    SyntaxSpec& s = CurrentSpec();
    AddCommentSpec(s, "ccc", "(*", "*)", 0, 0);
    AddCommentSpec(s, "ccc", ";", "\n", 0, 0);
    AddCommentSpec(s, "ccc", "'", "\n", 0, 0);
    // A backslash in a quoted text takes the next character with it: the compiler reads \\ as one
    // backslash and refuses \" at its line, so neither ends the text here.
    AddCommentSpec(s, "sss", "\"", "\"", '\\', 0);
}

// ---------------------------------------------------------------------------------------------
// Specifier strings

std::string Engine::ParseSyntaxSpecifierText(const std::string& text, bool checkStart) {
    // Errors are thrown as invalid_argument; the caller reports them with the current location.
    size_t i = 0;
    // In the decoded text a byte with one of the 0x60 bits is a plain character, a byte below 0x20
    // is a class code, and 0x80 added to a code negates it. The input \!a# followed by the closing
    // quote becomes 0x85 and '#': one character that is not a letter, then a hash.
    std::string out;
    if (checkStart && i < text.size() && !IsNonIdentifierChar(static_cast<unsigned char>(text[i])))
        throw std::invalid_argument("Character not allowed to start a syntax specifier");
    for (;;) {
        // The text must include its closing quote, which ends the loop below; running out of
        // characters before it means the string was never closed.
        if (i >= text.size()) throw std::invalid_argument("Unterminated string in $mode command");
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"') break;
        // These raw bytes would be mistaken for class codes or negated ones. Tab and newline may
        // pass because their values, 9 and 10, are the codes of the classes that hold just those
        // characters.
        if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x80 && c <= 0x9F))
            throw std::invalid_argument("Character not allowed in syntax specifier");
        if (c == '\\') {
            ++i;
            bool negated = false;
            if (i < text.size() && text[i] == '!') {
                negated = true;
                ++i;
            }
            unsigned char l = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
            int code = 0;
            switch (l) {
                case 'b': code = 1; break;
                case 'w': code = 2; break;
                case 'B': code = 3; break;
                case 'W': code = 4; break;
                case 'a': code = 5; break;
                case 'A': code = 6; break;
                case kArgPrefixByte: code = 7; break;
                case 'i': code = 8; break;
                case 't': code = 9; break;
                case 'n':
                case 'r': code = 10; break;
                case 'o': code = 11; break;
                case 'O': code = 12; break;
                default: break;
            }
            // ClassTest says yes to any character for these two codes, so a negated form could
            // never match.
            if (negated && (l == 'w' || l == 'W'))
                throw std::invalid_argument("\\w and \\W cannot be negated");
            if (code != 0) {
                out.push_back(static_cast<char>(negated ? code + 0x80 : code));
                ++i;
                continue;
            }
            if (!negated && (l == '"' || l == '\\')) {
                out.push_back(static_cast<char>(l));
                ++i;
                continue;
            }
            throw std::invalid_argument("Unknown escape sequence in syntax specifier");
        }
        // A written space becomes code 1, which matches one or more blanks or tabs, not one space
        // exactly.
        out.push_back(c == ' ' ? '\x01' : static_cast<char>(c));
        ++i;
    }
    return out;
}

// Builds a character set from decoded specifier text: plain bytes, ranges such as A-Z, and the
// class codes with a fixed set of members. Codes for optional white space and for the id and
// operator sets are refused. Errors are thrown as invalid_argument, which RunModeDirective turns
// into a located error.
Charset Engine::ParseCharsetText(const std::string& s) {
    Charset set{};
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b & 0x60) {
            // A minus sign makes a range only between two plain bytes in ascending order. In any
            // other place, such as the end of the text, it is added as an ordinary character.
            if (i + 2 < s.size() && s[i + 1] == '-') {
                unsigned char y = static_cast<unsigned char>(s[i + 2]);
                if ((y & 0x60) && y >= b) {
                    // The counter is wider than a byte: with y at 255 an unsigned char would wrap
                    // to 0 and the loop would not end.
                    for (unsigned v = b; v <= y; ++v) CharsetAdd(set, static_cast<unsigned char>(v));
                    i += 2;
                    continue;
                }
            }
            CharsetAdd(set, b);
            continue;
        }
        if (b & 0x80) throw std::invalid_argument("Negated special sequences not allowed in charset specifications");
        switch (b & 0x1F) {
            case 1: CharsetAdd(set, ' '); CharsetAdd(set, '\t'); break;
            case 3: CharsetAdd(set, '\n'); CharsetAdd(set, ' '); CharsetAdd(set, '\t'); break;
            case 5:
            case 6:
                for (int c = 'a'; c <= 'z'; ++c) CharsetAdd(set, static_cast<unsigned char>(c));
                for (int c = 'A'; c <= 'Z'; ++c) CharsetAdd(set, static_cast<unsigned char>(c));
                if ((b & 0x1F) == 6) {
                    CharsetAdd(set, '\n');
                    CharsetAdd(set, ' ');
                    CharsetAdd(set, '\t');
                }
                break;
            case 7:
                for (int c = '0'; c <= '9'; ++c) CharsetAdd(set, static_cast<unsigned char>(c));
                break;
            case 9: CharsetAdd(set, '\t'); break;
            case 10: CharsetAdd(set, '\n'); break;
            default: throw std::invalid_argument("Special sequence not allowed in charset specification");
        }
    }
    return set;
}

// Tests one character against one class code; repetition is left to MatchSpecifierAt. Codes 2 and
// 4 can match no characters at all, so they hold whatever stands there.
bool Engine::ClassTest(int code, int c) {
    const SyntaxSpec& s = CurrentSpec();
    unsigned char u = static_cast<unsigned char>(c);
    switch (code) {
        case 1: return IsBlank(c);
        case 2:
        case 4: return true;
        case 3: return IsWhiteChar(c);
        case 5: return IsLetter(c);
        case 6: return IsLetter(c) || IsWhiteChar(c);
        case 7: return IsDigit(c);
        case 8: return CharsetContains(s.IdCharset, u);
        case 9: return c == '\t';
        case 10: return c == '\n';
        case 11: return CharsetContains(s.OpCharset, u);
        case 12: return CharsetContains(s.OpCharset, u) || CharsetContains(s.ParCharset, u);
        default: return false;
    }
}

// Matches the specifier at position and moves position past it, but only on success, so callers
// can try one alternative after another from the same place. White-space codes take as much as
// they can and never give any back.
bool Engine::MatchSpecifierAt(const std::string& s, size_t& position) {
    size_t p = position;
    for (char sc : s) {
        unsigned char b = static_cast<unsigned char>(sc);
        if (b & 0x60) {
            int c = Ch(p);
            ++p;
            // The input character goes through LowerAZ but the specifier byte does not, so letters
            // in a specifier have to be written in lower case to match.
            if (static_cast<unsigned char>(LowerAZ(static_cast<char>(c))) != b) return false;
            continue;
        }
        int code = b & 0x1F;
        int c = Ch(p);
        // A negated class consumes one character, and so differs from the plain white-space codes,
        // which take a whole run.
        if (b & 0x80) {
            if (ClassTest(code, c)) return false;
            ++p;
            continue;
        }
        switch (code) {
            case 1:
                if (!IsBlank(c)) return false;
                while (IsBlank(Ch(p))) ++p;
                break;
            case 3:
                if (!IsWhiteChar(c)) return false;
                while (IsWhiteChar(Ch(p))) ++p;
                break;
            case 2:
                while (IsBlank(Ch(p))) ++p;
                break;
            case 4:
                while (IsWhiteChar(Ch(p))) ++p;
                break;
            default:
                if (!ClassTest(code, c)) return false;
                ++p;
        }
    }
    position = p;
    return true;
}

// Matches the text that closes a list, a directive or a comment. An empty specifier matches
// anywhere and consumes nothing.
bool Engine::MatchClosingSpecifier(const std::string& s, size_t& position) {
    if (s.empty()) return true;
    // The end of the input counts as a newline, so a directive or comment on a last line without
    // one is still complete.
    if (Ch(position) == 0 && s == "\n") return true;
    size_t p = position;
    if (!MatchSpecifierAt(s, p)) return false;
    // The white character that ended the closing text stays in the input, so the newline that
    // ends a directive or a comment still reaches the output. A match that consumed nothing
    // never moves back before where it started.
    if (CurrentSpec().PreserveLf == 1 && p > position && IsWhiteChar(Ch(p - 1))) --p;
    position = p;
    return true;
}

// Matches a name prefix or a comment start. If the specifier begins with a class code, that code
// is checked against the character before position and is not consumed. With code 1 followed by
// '#', the hash matches only after a blank, and the blank has already gone its own way.
bool Engine::MatchOpeningSpecifier(const std::string& s, size_t& position) {
    if (s.empty()) return true;
    unsigned char b = static_cast<unsigned char>(s[0]);
    if (b & 0x60) return MatchSpecifierAt(s, position);
    int code = b & 0x1F;
    // Position 0 has nothing before it and is treated as the start of a line.
    int before = position > 0 ? Ch(position - 1) : '\n';
    bool ok = (code == 2 || code == 4) ? true : ClassTest(code, before);
    if (b & 0x80) ok = !ok;
    if (!ok) return false;
    return MatchSpecifierAt(s.substr(1), position);
}

// Skips one unit: an identifier, or the quote character with what it protects. If nothing at p
// belongs to a unit it returns p, which callers use as the test for "no identifier here".
size_t Engine::SkipIdentifierStep(size_t p) {
    int c = Ch(p);
    if (c == 0) return p;
    unsigned char quote = CurrentSpec().User.QuoteChar;
    if (quote != 0 && c == quote) {
        int n = Ch(p + 1);
        if (n == 0) return p + 1;
        // A quoted delimiter is skipped together with its quote, so a quoted "(" does not open a
        // nesting level in the argument scans. A quoted identifier character goes on into the rest
        // of the identifier instead.
        if (IsNonIdentifierChar(n)) return p + 2;
        p += 2;
    }
    while (Ch(p) != 0 && !IsNonIdentifierChar(Ch(p))) ++p;
    return p;
}

size_t Engine::SkipIdentifier(size_t p) {
    for (;;) {
        size_t q = SkipIdentifierStep(p);
        if (q == p) return p;
        p = q;
    }
}

bool Engine::TrimBlankRange(size_t& start, size_t& end) {
    while (start < end && IsWhiteChar(Ch(start))) ++start;
    while (end > start && IsWhiteChar(Ch(end - 1))) --end;
    return start < end;
}

// Gives the one byte a closing text must begin with, or -1 when it is empty or starts with another
// class and the full match has to be tried everywhere.
int Engine::ClosingFirstByte(const std::string& s) {
    if (s.empty()) return -1;
    unsigned char b = static_cast<unsigned char>(s[0]);
    if (b & 0x60) return b;
    if (b == 10) return '\n';  // the newline class: only "\n" is in it
    return -1;
}

// True if the specifier consists of white space only, and also for an empty one. ProcessDirective
// uses it to tell whether a blank argument is a real one or just trailing blanks.
bool Engine::IsBlankSpecifier(const std::string& s) {
    for (char c : s) {
        unsigned char b = static_cast<unsigned char>(c);
        if (!(b == ' ' || b == '\t' || b == '\n' || (b >= 1 && b <= 4))) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reader

int Engine::FileGet(InputContext& c) {
    // Marks the end and returns -1 each time it is called past the last character, so reading
    // ahead beyond the end is harmless.
    if (c.filePos >= c.fileText.size()) {
        c.fileEnded = true;
        return -1;
    }
    unsigned char ch = static_cast<unsigned char>(c.fileText[c.filePos++]);
    // A NUL would read as the end of the input and silently cut the file short.
    if (ch == 0) Error("NUL character in input file " + c.FileName);
    return ch;
}

bool Engine::IsTagAhead(const InputContext& c) const {
    // A "[" at a tag position is a tag only when "," and then "]" follow on the same line; in an
    // included file it may just as well be the start of "a[1] = 5".
    const std::string& t = c.fileText;
    size_t comma = t.find_first_of(",\n\r", c.filePos);
    if (comma == std::string::npos || t[comma] != ',') return false;
    size_t close = t.find_first_of("]\n\r", comma + 1);
    return close != std::string::npos && t[close] == ']';
}

void Engine::TakeTag(InputContext& c, bool send) {
    // IsTagAhead has found the "," and the "]" on this line: the tag is copied in two pieces.
    // A NUL in it is left to the character loop below, which reports it.
    const std::string& t = c.fileText;
    const size_t from = c.filePos;
    size_t comma = std::string::npos, close = std::string::npos;
    for (size_t i = from; i < t.size(); ++i) {
        const char ch = t[i];
        if (ch == '\0' || ch == '\n' || ch == '\r') break;
        if (comma == std::string::npos) {
            if (ch == ',') comma = i;
        } else if (ch == ']') {
            close = i;
            break;
        }
    }
    if (close != std::string::npos) {
        // Starts after the "[" and includes the "]". For "[a.c,12]" it is "a.c,12]" with 7
        // characters and field is 3, so the file is "a.c" and the line text has 7 - 3 - 2 = 2
        // characters, "12".
        const std::string_view tag(t.data() + from, close + 1 - from);
        c.filePos = close + 1;
        lineColumn_ += 1 + static_cast<long>(tag.size());
        if (!send) return;
        PutOutputChar('[');
        const size_t field = comma - from;
        PutOutputChars(tag.substr(0, field + 1));
        tagFileText_.assign(tag.substr(0, field));
        PutOutputChars(tag.substr(field + 1));
        tagLineText_.assign(tag.substr(field + 1, tag.size() - field - 2));
        return;
    }
    if (send) PutOutputChar('[');
    ++lineColumn_;
    // Reached when no "]" was found before a NUL or the end of the line, so one of the reads below
    // raises the error.
    for (int field = 0; field < 2; ++field) {
        const char stop = field == 0 ? ',' : ']';
        std::string text;
        for (;;) {
            int ch = FileGet(c);
            if (ch < 0 || ch == '\n' || ch == '\r') Error("Malformed source-line tag");
            ++lineColumn_;
            if (send) PutOutputChar(static_cast<char>(ch));
            if (ch == stop) break;
            text.push_back(static_cast<char>(ch));
        }
        if (send) (field == 0 ? tagFileText_ : tagLineText_) = text;
    }
}

// Reads from the file until position p is in the buffer and returns the character there. A context
// without a file has all its text in buf already, and anything past its end reads as 0.
int Engine::ReadInputChar(size_t p) {
    if (firstRead_) {
        firstRead_ = false;
        // Lets the first character of the run count as the start of a line, so the line counter
        // moves for line one as well.
        if (CurrentSpec().Meta.EndWithoutArgs == "\n") previousChar_ = '\n';
    }
    InputContext& c = *current_;
    if (!c.hasFile) return p < c.Length() ? static_cast<unsigned char>(c.buf[c.off + p]) : 0;
    while (p >= c.Length()) {
        int ch;
        if (lineColumn_ == 0) {
            ch = FileGet(c);
            if (ch == '[' && IsTagAhead(c)) {
                // Items are scanned from position 1, so a small p means the tag belongs to the
                // text being processed now. Farther ahead, a comment or argument scan has run over
                // the line end; the tag is then taken out of the text but neither written nor
                // recorded.
                TakeTag(c, p <= 2);
                ch = FileGet(c);
            }
        } else {
            ch = FileGet(c);
        }
        ++lineColumn_;
        // CR never enters the buffer, so CRLF and LF files look the same to the matchers.
        if (ch == '\r') continue;
        if (previousChar_ == '\n') {
            // A line begins when the character after the newline is read, not at the newline
            // itself. The newline written here bypasses the test for skipped blocks, so lines stay
            // separated in the output even where their text is dropped.
            ++c.LineNumber;
            PutOutputChar('\n');
            // Column zero makes the next read look for a tag. In a newline followed by "
            // [a.c,12]x" the blank resets the column, and the "[" after it is then tested.
            lineColumn_ = 0;
            // Inside a running macro body the work stays charged to the calling line; a file
            // included from the body would otherwise clear the count at each of its lines.
            if (bodiesRunning_ == 0) lineWork_ = 0;
        }
        Spend(1);
        previousChar_ = ch;
        // The end of the input is stored as a NUL, which the scanners see as 0 and Text leaves
        // out.
        c.buf.push_back(ch < 0 ? '\0' : static_cast<char>(ch));
    }
    return static_cast<unsigned char>(c.buf[c.off + p]);
}

std::string Engine::Text(Range r) {
    const InputContext& c = *current_;
    size_t len = c.Length();
    // Ranges may reach past what has been read, so both ends are cut to the buffer; an empty or
    // reversed range gives an empty string.
    size_t a = std::min(r.start, len), b = std::min(r.end, len);
    if (b <= a) return std::string();
    std::string out = c.buf.substr(c.off + a, b - a);
    // The end-of-input character never becomes text.
    if (!out.empty() && out.back() == '\0') {
        std::string cleaned;
        for (char ch : out)
            if (ch != '\0') cleaned.push_back(ch);
        return cleaned;
    }
    return out;
}

void Engine::Overspent() const {
    // Picks the message by the bound that was passed; the per-line bound goes first, so it is
    // named when both are exceeded.
    if (lineWork_ > options_.maxLineExpansion)
        Error("Macro expansion of this line exceeds " + std::to_string(options_.maxLineExpansion) + " characters");
    Error("Preprocessed text exceeds " + std::to_string(options_.maxTotalExpansion) + " characters");
}

void Engine::PutOutputChar(char c) {
    Spend(1);
    OutputBuffer& b = *current_->Output;
    // A buffer without the collector flag simply gathers text, as ExpandText needs. The collector
    // builds whole lines, which go to outputLines_ at each newline.
    if (!b.collector) {
        b.Data.push_back(c);
        return;
    }
    if (c == '\r') return;
    currentOutputLine_.push_back(c);
    if (c == '\n') FlushOutputLine();
}

void Engine::PutOutputText(const std::string& text) {
    // This is where conditional blocks take effect for ordinary text: skipped parts are still read
    // and scanned, but what they send here is dropped.
    if (IsSkipping()) return;
    if (text.find('\0') == std::string::npos) {
        PutOutputChars(text);
        return;
    }
    for (char c : text)
        if (c != '\0') PutOutputChar(c);
}

void Engine::PutOutputChars(std::string_view text) {
    const size_t n = text.size();
    // Within the bounds the text goes in one piece; a piece that would pass one goes character by
    // character, so the run stops at the same character with the same message.
    if (lineWork_ + n > options_.maxLineExpansion || totalWork_ + n > options_.maxTotalExpansion) {
        for (char c : text) PutOutputChar(c);
        return;
    }
    // Does the accounting that PutOutputChar would do one character at a time, so the bounds come
    // out the same on either path.
    lineWork_ += n;
    totalWork_ += n;
    OutputBuffer& b = *current_->Output;
    if (!b.collector) {
        b.Data.append(text);
        return;
    }
    for (;;) {
        size_t k = 0;
        while (k < text.size() && text[k] != '\r' && text[k] != '\n') ++k;
        if (k == text.size()) {
            currentOutputLine_.append(text);
            return;
        }
        currentOutputLine_.append(text.substr(0, k));
        if (text[k] == '\n') {
            currentOutputLine_.push_back('\n');
            FlushOutputLine();
        }
        text.remove_prefix(k + 1);
    }
}

void Engine::FlushOutputLine() {
    // Control characters and blanks go from both ends; inside, CR goes and 0x02 becomes a blank.
    // The first and last characters kept are above 32, so nothing new needs trimming afterwards.
    const std::string& line = currentOutputLine_;
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t a = 0, b = line.size();
    while (a < b && isControl(line[a])) ++a;
    while (b > a && isControl(line[b - 1])) --b;
    // A line with nothing left after trimming produces no output line, so the additional newlines
    // sent by ReadInputChar cause no empty lines. For example, "  a", 0x02, "b " is stored as "a
    // b".
    if (a < b) {
        std::string cleaned;
        cleaned.reserve(b - a);
        for (size_t i = a; i < b; ++i) {
            char c = line[i];
            if (c == '\r') continue;
            cleaned.push_back(c == '\x02' ? ' ' : c);
        }
        outputLines_.push_back(std::move(cleaned));
    }
    currentOutputLine_.clear();
}

// Consumes everything before position n and keeps the character at n - 1 as the new position 0,
// where MatchOpeningSpecifier looks for the preceding character. With "\nabc" in the buffer, n = 2
// removes the newline and leaves 'a' at position 0 and 'b' as the next item. For n of 1 or less
// nothing happens.
void Engine::DiscardInput(size_t n) {
    if (n <= 1) return;
    InputContext& c = *current_;
    size_t k = n - 1;
    if (k >= c.Length()) {
        c.buf.clear();
        c.off = 0;
    } else {
        c.off += k;
        // If the character just consumed is the stored NUL, the input is finished.
        c.AtEnd = c.buf[c.off] == '\0' ? 1 : 0;
        // Compact once the consumed part dominates, so a long text costs linear time overall.
        if (c.off > 4096 && c.off > c.buf.size() / 2) {
            c.buf.erase(0, c.off);
            c.off = 0;
        }
    }
    // When only position 0 is left, a text context is done. A file context is done only if its end
    // has been read; otherwise the next Ch call fetches more.
    if (c.Length() <= 1) c.AtEnd = c.hasFile ? (c.fileEnded ? 1 : 0) : 1;
}

// ---------------------------------------------------------------------------------------------
// Comments and strings

size_t Engine::SkipCommentBody(const std::string& end, unsigned char quoteChar, unsigned char warnChar,
                               size_t p, int flags) {
    // Returns the position where the closing text starts, not the one after it: callers copy the
    // body and the delimiter separately and match the closing text again to get past it.
    bool watch = warnChar != 0;
    // A closing text that begins with a plain byte or a newline cannot match where the character
    // differs, so the full match is tried only where it could succeed (and at the input's end).
    const int closer = ClosingFirstByte(end);
    for (;;) {
        int c = Ch(p);
        if (closer < 0 || c == 0 || static_cast<unsigned char>(LowerAZ(static_cast<char>(c))) == closer) {
            size_t q = p;
            if (MatchClosingSpecifier(end, q)) return p;
        }
        // Comes after the closing test, so a comment that ends at a newline may also end at the
        // end of the input.
        if (c == 0) Error("Input ended while scanning a comment or string");
        if (watch && c == warnChar) {
            Warning("Possible comment or string termination problem");
            // One warning for each body is enough, however many such characters follow.
            watch = false;
        }
        unsigned char userQuote = CurrentSpec().User.QuoteChar;
        // The quote character protects the next one, so an escaped closing text does not end the
        // body. The user quote counts only for bodies that get expanded, since a body copied as it
        // stands gives it no meaning.
        if ((quoteChar != 0 && c == quoteChar) || ((flags & 4) && userQuote != 0 && c == userQuote))
            p += 2;
        else
            p += 1;
    }
}

void Engine::SkipComments(size_t& p, int modeIndex, bool onlyComments) {
    // While the body of a comment or string is being expanded, nothing in it may open another one.
    if (current_->CommentsOff) return;
    while (Ch(p) != 0) {
        bool found = false;
        // Scanning a body only reads the syntax, so the entries stay put while we use them.
        for (const CommentSpec& cs : CurrentSpec().Comments) {
            int m = cs.Modes[static_cast<size_t>(modeIndex)];
            if (m & 0x40) continue;
            // With onlyComments set, just the constructs that are dropped completely are skipped;
            // strings and copied comments stay in place because their text is wanted.
            if (onlyComments && m != 0) continue;
            size_t q = p;
            if (!MatchOpeningSpecifier(cs.Start, q)) continue;
            q = SkipCommentBody(cs.End, cs.QuoteChar, cs.WarnChar, q, m);
            MatchClosingSpecifier(cs.End, q);
            if (q == p) continue;  // an empty stretch would never end
            p = q;
            found = true;
            break;
        }
        if (!found) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Main loop

void Engine::ProcessInput() {
    InputContext& c = *current_;
    if (c.Length() == 0) {
        // Supplies position 0, so the first real character is at position 1 and counts as
        // following a newline.
        c.buf = "\n";
        c.off = 0;
    }
    while (!c.AtEnd) ProcessNextItem();
    c.fileText.clear();
    c.buf.clear();
    c.off = 0;
}

void Engine::RunNested(InputContext& context) {
    // Bounds the C++ recursion: expanding text, running a macro body and including a file all come
    // through here.
    if (++contextDepth_ > kMaxContextDepth) Error("Macros and included files nested too deeply");
    InputContext* previous = current_;
    current_ = &context;
    ProcessInput();
    current_ = previous;
    --contextDepth_;
}

// Handles one item at position 1 and consumes it. Each path that returns has to move the input
// forward, or the loop in ProcessInput would not end.
void Engine::ProcessNextItem() {
    InputContext& c = *current_;
    if (!c.CommentsOff) {
        const size_t count = CurrentSpec().Comments.size();
        for (size_t k = 0; k < count; ++k) {
            const CommentSpec& entry = CurrentSpec().Comments[k];
            int m = entry.Modes[static_cast<size_t>(c.ModeIndex)];
            if (m & 0x40) continue;
            // Most items start with no comment at all: a plain first byte is compared on its own.
            const unsigned char first = entry.Start.empty() ? 0 : static_cast<unsigned char>(entry.Start[0]);
            if ((first & 0x60) && static_cast<unsigned char>(LowerAZ(static_cast<char>(Ch(1)))) != first) continue;
            size_t p = 1;
            if (!MatchOpeningSpecifier(entry.Start, p)) continue;
            // A copy: an expanded body may change the syntax while this entry is still in use.
            const CommentSpec cs = entry;
            size_t e = SkipCommentBody(cs.End, cs.QuoteChar, cs.WarnChar, p, m);
            size_t f = e;
            MatchClosingSpecifier(cs.End, f);
            if (f <= 1) continue;  // nothing consumed: the loop would never move on
            if (m & 2) PutOutputText(Text({1, p}));
            // The flag keeps the body from being taken as a comment again while it is expanded.
            // ExpandText copies it into the new context, and it is cleared here once the body is
            // done.
            if (m & 4) {
                c.CommentsOff = 1;
                std::string t = ExpandText(Text({p, e}), c.ModeIndex);
                if (m & 1) PutOutputText(t);
                c.CommentsOff = 0;
            } else if (m & 1) {
                PutOutputText(Text({p, e}));
            }
            if (m & 2) PutOutputText(Text({e, f}));
            DiscardInput(f);
            return;
        }
    }
    if (ProcessDirective() == 0) return;
    if (ProcessMacroCall() == 0) return;
    // In a macro body the argument prefix and a digit from 1 to 9 stand for the value of that
    // argument. A number beyond the arguments given is consumed and leaves nothing behind.
    if (c.NumberedArgs) {
        size_t p = 1;
        if (MatchSpecifierAt(CurrentSpec().User.ArgPrefix, p)) {
            int d = Ch(p);
            if (d >= '1' && d <= '9') {
                int n = d - '1';
                if (n < c.ArgCount && c.ArgValues) PutOutputText((*c.ArgValues)[static_cast<size_t>(n)]);
                DiscardInput(p + 1);
                return;
            }
        }
    }
    // Plain text goes out one unit at a time: a whole identifier, so that no macro is looked for
    // in its middle, or else a single character.
    size_t p = SkipIdentifierStep(1);
    if (p == 1) p = 2;
    PutOutputText(Text({1, p}));
    DiscardInput(p);
}

// Expands text to a string without touching the caller's input or output. The new context takes
// over the arguments of the caller, so parameters of a running macro are still replaced in the
// text of its directives.
std::string Engine::ExpandText(const std::string& text, int modeIndex) {
    if (text.empty()) return std::string();
    Spend(text.size());
    const InputContext& creator = *current_;
    InputContext t;
    // The newline only fills position 0; it is never output.
    t.buf = "\n" + text;
    t.hasFile = false;
    t.ModeIndex = modeIndex;
    OutputBuffer capture;
    t.Output = &capture;
    t.FileName = creator.FileName;
    t.LineNumber = creator.LineNumber;
    t.ArgCount = creator.ArgCount;
    t.ArgValues = creator.ArgValues;
    t.ArgNames = creator.ArgNames;
    t.CommentsOff = creator.CommentsOff;
    t.NumberedArgs = creator.NumberedArgs;
    RunNested(t);
    return capture.Data;
}

// ---------------------------------------------------------------------------------------------
// Directives

bool Engine::IsBlankRange(size_t start, size_t end, int modeIndex) {
    // Dropped comments count as blank, so a directive followed by nothing but a comment is treated
    // as having no argument.
    size_t p = start;
    for (;;) {
        SkipComments(p, modeIndex, true);
        if (p >= end) return true;
        if (!IsWhiteChar(Ch(p))) return false;
        ++p;
    }
}

// Splits a directive into its arguments and returns how many it found, 0 to 2, or -1 if the word
// is followed by neither a list nor an end and so is no directive. Only ranges are stored; nothing
// is expanded or consumed here. out.end is the position from which the caller discards.
int Engine::ScanDirectiveArguments(size_t p, bool paramsAllowed, DirectiveArgs& out) {
    const SyntaxMode& meta = CurrentSpec().Meta;
    size_t q = p;
    size_t start1;
    if (MatchSpecifierAt(meta.ArgListOpen, q)) {
        start1 = q;
    } else {
        q = p;
        if (MatchClosingSpecifier(meta.EndWithoutArgs, q)) {
            out.end = q;
            return 0;
        }
        return -1;
    }

    size_t start2 = 0;
    bool second = false;
    if (paramsAllowed) {
        MacroScan scan;
        // For $define and $defeval the name may carry a parameter list. In "$define f(a,b) a+b"
        // the scan gives the name f and the parameters a and b, and the second argument starts at
        // "a+b". Lookup is off because the name need not exist yet, and a redefinition must not be
        // treated as a call.
        if (ScanMacroCall(start1, false, 0, scan)) {
            out.first = {scan.nameStart, scan.nameEnd};
            size_t pos;
            if (scan.hasList) {
                out.params = scan.args;
                out.hasParams = true;
                pos = scan.listEnd;
            } else {
                pos = scan.noArgsEnd;
            }
            size_t t = pos;
            if (MatchSpecifierAt(meta.ArgSeparator, t)) {
                start2 = t;
                second = true;
            } else {
                t = pos;
                // No separator after the name means no body, so the macro is defined as empty.
                if (MatchClosingSpecifier(meta.ArgListClose, t)) {
                    out.end = t;
                    return 1;
                }
                Error("$define/$defeval requires an identifier");
            }
        }
    }

    // One argument runs to the first separator (first argument only) or closing text outside
    // nesting characters, comments and strings. Returns where it ends and where the match ends.
    auto scanArgument = [&](size_t pos, bool first, size_t& matchEnd) -> std::pair<size_t, bool> {
        int depth = 0;
        for (;;) {
            // Units and strings are stepped over first, so a separator or closing text inside them
            // is not noticed.
            pos = SkipIdentifier(pos);
            SkipComments(pos, 0, false);
            int c = Ch(pos);
            if (InSet(meta.NestOpenChars, c)) ++depth;
            if (depth > 0) {
                if (InSet(meta.NestCloseChars, c)) --depth;
            } else {
                size_t t = pos;
                if (first && MatchSpecifierAt(meta.ArgSeparator, t)) {
                    matchEnd = t;
                    return {pos, true};
                }
                t = pos;
                if (MatchClosingSpecifier(meta.ArgListClose, t)) {
                    matchEnd = t;
                    return {pos, false};
                }
            }
            if (Ch(pos) == 0) Error(first ? "Unfinished directive argument" : "Unfinished directive");
            ++pos;
        }
    };

    // The ordinary case: the first argument has not been told apart yet, so it is scanned up to a
    // separator or the end of the directive.
    if (!second) {
        size_t matchEnd = 0;
        auto [argEnd, separated] = scanArgument(start1, true, matchEnd);
        out.first = {start1, argEnd};
        if (!separated) {
            out.end = matchEnd;
            return 1;
        }
        start2 = matchEnd;
    }
    size_t matchEnd = 0;
    out.second = {start2, scanArgument(start2, false, matchEnd).first};
    out.end = matchEnd;
    return 2;
}

// The trimmed range must be one identifier unit and nothing else; "a b" fails because the step
// stops at the blank.
std::string Engine::CheckedIdentifier(Range r, const std::string& error) {
    size_t s = r.start, e = r.end;
    if (!TrimBlankRange(s, e) || SkipIdentifierStep(s) != e) Error(error);
    return Text({s, e});
}

// Opens a level for $if and its relatives. The depth is checked before the slot is written, so the
// state array is not overrun.
void Engine::OpenCondition(const std::string& tooMany) {
    ++conditionDepth_;
    if (conditionDepth_ >= kMaxConditionLevels) Error(tooMany);
    // States are 0 for active, 1 for skipped while a later branch may still be taken, and 2 for
    // skipped because a branch has been taken. Starting with the state of the outer level keeps a
    // block skipped when it lies in a skipped one, and the callers test no condition there.
    conditionStates_[static_cast<size_t>(conditionDepth_)] =
        conditionStates_[static_cast<size_t>(conditionDepth_ - 1)];
}

void Engine::DefineMacro(const DirectiveArgs& a, int r, bool evaluate) {
    const std::string which = evaluate ? "$defeval" : "$define";
    std::string name = CheckedIdentifier(a.first, which + " requires an identifier (A-Z,a-z,0-9,_ only)");
    auto macro = std::make_shared<Macro>();
    // A "defeval" body is worked out before the old definition goes, so it may use it.
    if (evaluate)
        macro->Body = r == 2 ? ExpandText(Text(a.second), 0) : std::string();
    else
        macro->Body = r == 2 ? CopyRangeWithoutComments(a.second, 0) : std::string();
    // A redefinition replaces the old entry. Removing it before AddMacro keeps one entry for each
    // name in macros_.
    int old = LookupMacro(name);
    if (old >= 0) RemoveMacro(old);
    macro->Name = name;
    // The syntax in force now travels with the macro, so its body is read the same way later even
    // if $mode has changed things by then.
    macro->Spec = std::make_shared<const SyntaxSpec>(CurrentSpec());
    macro->CommentsOff = current_->CommentsOff;
    if (a.hasParams) {
        std::vector<Range> params = a.params;
        for (Range& p : params) TrimBlankRange(p.start, p.end);
        // "f()" gives one blank range, which means no parameters and not one without a name.
        if (params.size() == 1 && params[0].start >= params[0].end) params.clear();
        auto names = std::make_shared<std::vector<std::string>>();
        for (Range p : params) {
            if (p.start >= p.end || SkipIdentifierStep(p.start) != p.end)
                Error(which + " with named args needs identifiers as arg names");
            names->push_back(Text(p));
        }
        // The name list is stored even when it is empty, and that tells MarkMacroArgRefs not to
        // look for numbered references in the body.
        macro->ParamCount = static_cast<int>(names->size());
        macro->ParamNames = std::move(names);
    }
    MarkMacroArgRefs(*macro);
    AddMacro(std::move(macro));
}

// Returns 0 when a directive was handled and consumed, or -1 with the input untouched, so that the
// text can still be a macro call or plain text. A "$" before an unknown word therefore passes
// through without an error.
int Engine::ProcessDirective() {
    size_t p = 1;
    if (!MatchOpeningSpecifier(CurrentSpec().Meta.NamePrefix, p)) return -1;
    size_t w = SkipIdentifierStep(p);
    std::string word = Text({p, w});
    int id = -1;
    for (int i = 0; i < kWordCount; ++i) {
        if (EqualTextNoCase(word, kDirectives[i].word)) {
            id = i;
            break;
        }
    }
    if (id < 0) return -1;

    // $mode reads its own arguments under a temporary copy of the syntax, which must be popped on
    // each way out. RunModeDirective changes the entry below this copy.
    if (id == kMode) {
        // The quoted arguments of "$mode" are kept whole, a backslash escaping the next character.
        PushSyntaxSpec(CurrentSpec());
        SyntaxSpec& t = CurrentSpec();
        t.PreserveLf = 1;
        RemoveCommentSpec(t, "\"");
        AddCommentSpec(t, "sss", "\"", "\"", '\\', '\n');
    }
    DirectiveArgs a;
    int r = ScanDirectiveArguments(w, id == kDefine || id == kDefeval, a);
    if (r == -1) {
        if (id == kMode) PopSyntaxSpec();
        return -1;
    }
    const SyntaxMode& meta = CurrentSpec().Meta;
    // When blanks separate arguments, trailing blanks look like a second, empty one. These two
    // lines take such arguments back, so "$endif " gives no warning and "$ifdef X " counts as
    // having one.
    if (r == 2 && IsBlankSpecifier(meta.ArgSeparator) && IsBlankRange(a.second.start, a.second.end, 0)) r = 1;
    if (r == 1 && IsBlankSpecifier(meta.ArgListOpen) && IsBlankRange(a.first.start, a.first.end, 0)) r = 0;
    if (kDirectives[id].needsArgument && r == 0) Error("Missing argument in directive");

    Range whole = a.first;
    // Expressions and messages are split at the first blank like other arguments, so "$if a == b"
    // arrives as "a" and "== b". Joining the ranges restores the text as written.
    if (r == 2) whole.end = a.second.end;
    // Refers to the level that was current when the directive began. Cases that call OpenCondition
    // take a reference of their own to the new level.
    int& state = conditionStates_[static_cast<size_t>(conditionDepth_)];

    switch (id) {
        case kDefine:
        case kDefeval:
            if (!IsSkipping()) DefineMacro(a, r, id == kDefeval);
            break;
        case kUndef:
            if (IsSkipping()) break;
            if (r == 2) Warning("Extra argument to $undef ignored");
            {
                std::string name = CheckedIdentifier(a.first, "$undef requires an identifier (A-Z,a-z,0-9,_ only)");
                int i = LookupMacro(name);
                if (i >= 0) RemoveMacro(i);
            }
            break;
        case kIfdef:
        case kIfndef: {
            OpenCondition("Too many nested $ifdefs");
            int& level = conditionStates_[static_cast<size_t>(conditionDepth_)];
            if (level != 0) break;
            const std::string word = id == kIfdef ? "$ifdef" : "$ifndef";
            if (r == 2) Warning("Extra argument to " + word + " ignored");
            std::string name = CheckedIdentifier(a.first, word + " requires an identifier (A-Z,a-z,0-9,_ only)");
            bool defined = LookupMacro(name) >= 0;
            // State 0 lets the block through when the result suits the word: a defined name for
            // $ifdef, an undefined one for $ifndef.
            level = (defined == (id == kIfdef)) ? 0 : 1;
            break;
        }
        case kElse:
            if (state == 0 && r > 0) Warning("Extra argument to $else ignored");
            if (conditionDepth_ == 0) Error("$else without $if");
            // Nothing changes inside a skipped outer block, or after an earlier $elseif chain has
            // already had its branch.
            if (conditionStates_[static_cast<size_t>(conditionDepth_ - 1)] != 0 || state == 2) break;
            state = state == 0 ? 1 : 0;
            break;
        case kEndif:
            if (state == 0 && r > 0) Warning("Extra argument to $endif ignored");
            if (conditionDepth_ == 0) Error("$endif without $if");
            --conditionDepth_;
            break;
        case kInclude: {
            if (IsSkipping()) break;
            if (r == 2) Warning("Extra argument to $include ignored");
            size_t s = a.first.start, e = a.first.end;
            TrimBlankRange(s, e);
            std::string name = Text({s, e});
            if (name.empty()) Error("Missing file name in $include");
            if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') ||
                                     (name.front() == '<' && name.back() == '>')))
                name = name.substr(1, name.size() - 2);
            else if (name == "\"")
                name.clear();
            if (name.empty()) Error("Missing file name in $include");
            IncludeFile(name);
            break;
        }
        case kExec:
            // No command is run; the directive leaves only this warning and an empty place in the
            // output.
            if (!IsSkipping()) Warning("Not allowed to $exec. Command output will be left blank");
            break;
        case kIfeq:
        case kIfneq: {
            OpenCondition("Too many nested $ifeqs");
            int& level = conditionStates_[static_cast<size_t>(conditionDepth_)];
            if (level != 0) break;
            if (r != 2) Error(id == kIfeq ? "$ifeq requires two arguments" : "$ifneq requires two arguments");
            std::string x = ExpandText(Text(a.first), 0);
            std::string y = ExpandText(Text(a.second), 0);
            bool equal = CompareTrimmed(x, y) == 0;
            level = (equal == (id == kIfeq)) ? 0 : 1;
            break;
        }
        case kEval:
            if (IsSkipping()) break;
            for (char ch : EvaluateToText(whole)) PutOutputChar(ch);
            break;
        case kIf: {
            OpenCondition("Too many nested $ifs");
            int& level = conditionStates_[static_cast<size_t>(conditionDepth_)];
            if (level != 0) break;
            level = EvaluateToText(whole) == "0" ? 1 : 0;
            break;
        }
        case kElif:
        case kElseif:
            if (conditionDepth_ == 0) Error("$elseif without $if");
            if (conditionStates_[static_cast<size_t>(conditionDepth_ - 1)] != 0) break;
            // An active block that reaches $elseif is finished, and 2 keeps all later branches
            // closed. With a true $if the states run 0, 2, 2 over $elseif and $else; with a false
            // $if and a true $elseif they run 1, 0, 1.
            if (state == 0 || state == 2) {
                state = 2;
            } else {
                // The level has to be active while the condition is worked out, because
                // PutOutputText drops text in a skipped block and the expanded condition would
                // come back empty.
                state = 0;
                state = EvaluateToText(whole) == "0" ? 1 : 0;
            }
            break;
        case kMode:
            if (state == 0)
                RunModeDirective(a.first.start, a.first.end, r == 2 ? static_cast<long>(a.second.start) : -1,
                                 a.second.end);
            // Removes the temporary copy in skipped blocks too, where the command itself was not
            // carried out.
            PopSyntaxSpec();
            break;
        case kLine:
            PutOutputText(std::to_string(current_->LineNumber));
            break;
        case kFile:
            PutOutputText(current_->FileName);
            break;
        case kError:
        case kWarning: {
            if (IsSkipping()) break;
            // The blank the prelude leaves at the end of every line is not part of the message.
            std::string m = ExpandText(Text(whole), 0);
            while (!m.empty() && IsWhiteChar(m.back())) m.pop_back();
            if (id == kError) Error(m);
            Warning(m);
            break;
        }
        case kDate:
            RunDate(ExpandText(Text(whole), 0));
            break;
        default:
            break;
    }
    // Nested runs used contexts of their own, so the positions found at the start are still valid
    // for this one. Consuming last also puts the text of an included file ahead of what follows
    // the directive.
    DiscardInput(a.end);
    return 0;
}

void Engine::RunDate(const std::string& format) {
    // Returns early because the format is empty when $date stands in a skipped block, where
    // expansion yields no text.
    if (format.empty()) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[1024];
    size_t n = std::strftime(buffer, sizeof buffer, format.c_str(), &local);
    if (n == 0) {
        // strftime gives 0 both for an empty result and for one that does not fit.
        std::string big(format.size() * 64 + 65536, '\0');
        if (std::strftime(big.data(), big.size(), format.c_str(), &local) != 0) Error("Date buffer exceeded");
        return;
    }
    PutOutputText(std::string(buffer, n));
}

void Engine::IncludeFile(const std::string& name) {
    // activeFiles_ starts with the main file, so the comparison allows kMaxIncludeDepth files
    // nested below it.
    if (static_cast<int>(activeFiles_.size()) > kMaxIncludeDepth) Error("Too many nested include files");
    std::optional<fs::path> found;
    if (name[0] == '/') {
        if (fs::is_regular_file(name)) found = fs::path(name);
    } else {
        // A relative name is tried in the program folder, then in Sources, then in Defs. In each
        // the exact spelling comes before the case-blind search, and the first regular file found
        // wins.
        std::vector<fs::path> folders{options_.programFolder};
        for (const char* sub : {"Sources", "Defs"}) {
            auto f = platform::FindFileCaseBlind(options_.programFolder, sub);
            folders.push_back(f ? *f : options_.programFolder / sub);
        }
        for (const fs::path& folder : folders) {
            fs::path candidate = folder / name;
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) {
                found = candidate;
                break;
            }
            auto blind = platform::FindPathCaseBlind(candidate);
            if (blind && fs::is_regular_file(*blind, ec)) {
                found = *blind;
                break;
            }
        }
    }
    if (!found) Error("include file " + name + " not found");
    // Its text would pass the bound of the whole run anyway: it is not read into memory first.
    std::error_code sizeError;
    const auto size = fs::file_size(*found, sizeError);
    // The work already done is capped before the subtraction, so the remaining allowance cannot
    // fall below zero and wrap to a huge number.
    if (!sizeError && size > options_.maxTotalExpansion - std::min(totalWork_, options_.maxTotalExpansion))
        Error("Preprocessed text exceeds " + std::to_string(options_.maxTotalExpansion) + " characters");
    std::string text;
    if (!platform::ReadWholeFile(*found, text)) Error("include file " + name + " not found");
    {
        // One byte a character, as the driver reads the program: a UTF-8 file's characters are
        // their Windows-1252 bytes.
        std::string read;
        size_t at = 0;
        char32_t bad = 0;
        if (!platform::SourceBytes(text, read, &at, &bad)) {
            Error("include file " + name + " line " + std::to_string(platform::LineOfOffset(text, at) + 1) + ": " +
                  platform::DescribeSourceFault(bad));
        }
        text = std::move(read);
    }

    std::error_code ec;
    // Comparing canonical paths finds a cycle even when the same file is reached through a link or
    // a path with "..". If the path cannot be resolved, it is compared as found.
    fs::path identity = fs::weakly_canonical(*found, ec);
    if (ec) identity = *found;
    for (const fs::path& active : activeFiles_)
        if (active == identity) Error("include file " + name + " includes itself");

    InputContext context;
    context.hasFile = true;
    context.fileText = std::move(text);
    context.FileName = found->string();
    // The included text goes straight into the output of the including context, which may be a
    // capture when the directive ran inside ExpandText.
    context.Output = current_->Output;
    context.ModeIndex = 2;
    activeFiles_.push_back(identity);
    // The including file goes on where it stopped: at the start of the line after the include.
    // Without this the end of the included file would hide the next line's tag from the reader.
    const int previousChar = previousChar_;
    const long lineColumn = lineColumn_;
    // The file starts with the current syntax but works on a copy, so its own $mode changes end
    // with it.
    PushSyntaxSpec(CurrentSpec());
    RunNested(context);
    PopSyntaxSpec();
    previousChar_ = previousChar;
    lineColumn_ = lineColumn;
    activeFiles_.pop_back();
}

void Engine::RunModeDirective(size_t wordStart, size_t wordEnd, long argsStart, size_t argsEnd) {
    if (!TrimBlankRange(wordStart, wordEnd) || SkipIdentifierStep(wordStart) != wordEnd)
        Error("Invalid $mode syntax");
    // The words were read under the temporary syntax that ProcessDirective pushed, and the
    // arguments are expanded before they are split into a bare word and quoted strings.
    const std::string word = Text({wordStart, wordEnd});
    const std::string text =
        argsStart < 0 ? std::string() : ExpandText(Text({static_cast<size_t>(argsStart), argsEnd}), 0);

    size_t i = 0;
    auto skipWhite = [&] {
        while (i < text.size() && IsWhiteChar(text[i])) ++i;
    };
    skipWhite();
    std::string bare;
    if (i < text.size() && text[i] != '"') {
        while (i < text.size() && !IsWhiteChar(text[i])) bare.push_back(text[i++]);
        skipWhite();
    }
    // A charset may begin with a letter, as in "A-Za-z". Other specifiers may not, since a
    // delimiter that starts like an identifier would be swallowed by SkipIdentifierStep.
    const bool checkStart = !EqualTextNoCase(word, "charset");
    std::vector<std::string> args;
    while (i < text.size()) {
        if (args.size() == 10) Error("Too many arguments in $mode command");
        if (text[i] != '"') Error("Syntax error in $mode command (missing \" or trailing data)");
        ++i;
        // The written form runs up to its closing quote; find it the way the parser reads it.
        size_t j = i;
        while (j < text.size() && text[j] != '"') j += (text[j] == '\\' && j + 1 < text.size()) ? 2 : 1;
        try {
            // The closing quote is passed along because the parser needs it to end; without one
            // the parser reports the string as unterminated.
            args.push_back(ParseSyntaxSpecifierText(text.substr(i, j < text.size() ? j - i + 1 : j - i), checkStart));
        } catch (const std::invalid_argument& e) {
            Error(e.what());
        }
        i = j + 1;
        skipWhite();
    }

    if (specs_.size() < 2) Error("$mode restore without $mode save");
    // The top entry is the temporary copy that is thrown away after this call, so changes go to
    // the one below it.
    SyntaxSpec& spec = *specs_[specs_.size() - 2];
    const size_t count = args.size();
    auto is = [&](const char* name) { return EqualTextNoCase(word, name) == 1; };
    auto firstByte = [&](size_t k) -> unsigned char {
        return k < count && !args[k].empty() ? static_cast<unsigned char>(args[k][0]) : 0;
    };
    // Needs at least as many arguments as fields; callers check the count first. With 7 fields the
    // argument prefix and the quote character keep their values.
    auto setMode = [&](SyntaxMode& m, size_t fields) {
        m.NamePrefix = args[0];
        m.EndWithoutArgs = args[1];
        m.ArgListOpen = args[2];
        m.ArgSeparator = args[3];
        m.ArgListClose = args[4];
        m.NestOpenChars = args[5];
        m.NestCloseChars = args[6];
        if (fields == 9) {
            m.ArgPrefix = args[7];
            m.QuoteChar = firstByte(8);
        }
    };

    if (is("quote")) {
        if (!bare.empty() || count > 1) Error("Syntax error in $mode quote command");
        spec.User.QuoteChar = firstByte(0);
    } else if (is("comment") || is("string")) {
        bool comment = is("comment");
        if (count < 2 || count > 4)
            Error(comment ? "Syntax error in $mode comment command" : "Syntax error in $mode string command");
        AddCommentSpec(spec, bare.empty() ? (comment ? "ccc" : "sss") : bare, args[0], args[1], firstByte(2),
                       firstByte(3));
    } else if (is("save") || is("push")) {
        if (!bare.empty() || count != 0) Error("Too many arguments to $mode save");
        // Puts the copy directly under the entry in use. From the bottom the stack then reads
        // saved, current, temporary, and current stays the one that later commands change.
        specs_.insert(specs_.end() - 2, std::make_unique<SyntaxSpec>(spec));
    } else if (is("restore") || is("pop")) {
        if (!bare.empty() || count != 0) Error("Too many arguments to $mode restore");
        if (specs_.size() < 3) Error("$mode restore without $mode save");
        // Removes the current entry so that the saved one lies under the temporary copy. The
        // reference spec is dead from here on and is not used again.
        specs_.erase(specs_.end() - 2);
    } else if (is("standard")) {
        // The form of the command is checked, but the syntax stays as it is.
        if (bare.empty() || count != 0) Error("Syntax error in $mode standard");
    } else if (is("user")) {
        if (!bare.empty() || count != 9) Error("$mode user requires 9 arguments");
        setMode(spec.User, 9);
    } else if (is("meta")) {
        if (bare == "user" && count == 0) {
            spec.Meta = spec.User;
        } else if (bare.empty() && count == 7) {
            setMode(spec.Meta, 7);
        } else {
            Error("$mode meta requires 7 arguments");
        }
    } else if (is("preservelf")) {
        if (bare.empty() || count != 0) Error("Syntax error in $mode preservelf");
        if (bare == "1" || CompareTextNoCase(bare, "on") == 0)
            spec.PreserveLf = 1;
        else if (bare == "0" || CompareTextNoCase(bare, "off") == 0)
            spec.PreserveLf = 0;
        else
            Error("$mode preservelf requires on/off argument");
    } else if (is("nocomment") || is("nostring")) {
        if (!bare.empty() || count > 1) Error("Syntax error in $mode nocomment/nostring");
        if (count == 0)
            spec.Comments.clear();
        else
            RemoveCommentSpec(spec, args[0]);
    } else if (is("charset")) {
        if (bare.empty() || count != 1) Error("Syntax error in $mode charset");
        Charset set;
        try {
            set = ParseCharsetText(args[0]);
        } catch (const std::invalid_argument& e) {
            Error(e.what());
        }
        if (CompareTextNoCase(bare, "op") == 0)
            spec.OpCharset = set;
        else if (CompareTextNoCase(bare, "par") == 0)
            spec.ParCharset = set;
        else if (CompareTextNoCase(bare, "id") == 0)
            spec.IdCharset = set;
        else
            Error("Unknown charset subset name in $mode charset");
    } else {
        Error("Unrecognised $mode command");
    }
}

// ---------------------------------------------------------------------------------------------
// Macros

int Engine::LookupMacro(const std::string& name) const {
    // Names are stored through LowerAZ, so a lookup ignores the case of letters. The index
    // returned is good only until the next RemoveMacro, which may move entries.
    auto it = macroIndex_.find(LowerAZ(name));
    return it == macroIndex_.end() ? -1 : it->second;
}

int Engine::FindArgumentName(const std::string& name) const {
    // The context must have a name list; ProcessMacroCall tests for one before it calls.
    const auto& names = *current_->ArgNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualTextNoCase(name, names[i])) return static_cast<int>(i);
    return -1;
}

bool Engine::MayNameMacro(Range r) const {
    // Text(r)'s length, as Text finds it; a range that ends in the end-of-input character loses
    // it (and any other NUL) there, so its length is not told here.
    const InputContext& c = *current_;
    const size_t len = c.Length();
    const size_t a = std::min(r.start, len), b = std::min(r.end, len);
    const size_t n = b <= a ? 0 : b - a;
    if (n > 0 && c.buf[c.off + b - 1] == '\0') return true;
    // One bit for each name length, with 63 and longer sharing the last. If only FOO and LENGTH
    // are defined, bits 3 and 6 are set, and a word of four letters is turned away without
    // building a string or searching the map.
    return ((macroNameLengths_ >> std::min<size_t>(n, 63)) & 1u) != 0;
}

void Engine::AddMacro(std::shared_ptr<Macro> macro) {
    // Only ever set during a run (a removed name keeps its bit): the test may say "maybe", never
    // "no" for a defined name.
    macroNameLengths_ |= uint64_t{1} << std::min<size_t>(macro->Name.size(), 63);
    // The index is the place the entry takes in the next line, so these two steps must keep their
    // order.
    macroIndex_[LowerAZ(macro->Name)] = static_cast<int>(macros_.size());
    macros_.push_back(std::move(macro));
}

// Fills the gap with the last entry and corrects that entry's index, so nothing else has to move.
// Removing index 1 of four puts the entry from index 3 in its place. The last entry needs no move.
void Engine::RemoveMacro(int index) {
    size_t i = static_cast<size_t>(index);
    macroIndex_.erase(LowerAZ(macros_[i]->Name));
    if (i + 1 != macros_.size()) {
        macros_[i] = std::move(macros_.back());
        macroIndex_[LowerAZ(macros_[i]->Name)] = index;
    }
    macros_.pop_back();
}

void Engine::MarkMacroArgRefs(Macro& macro) {
    if (macro.ParamNames) return;
    // -1 means the macro refers to no arguments, and 0 below means its body uses numbered ones.
    // ProcessMacroCall relies on the difference when such a macro is called with a list.
    macro.ParamCount = -1;
    const SyntaxMode& u = CurrentSpec().User;
    const std::string& body = macro.Body;
    for (size_t i = 0; i < body.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (u.QuoteChar != 0 && c == u.QuoteChar) {
            // A quoted character cannot begin an argument reference, so it is passed over with its
            // quote.
            ++i;
            continue;
        }
        if (!u.ArgPrefix.empty() && body.compare(i, u.ArgPrefix.size(), u.ArgPrefix) == 0) {
            size_t d = i + u.ArgPrefix.size();
            if (d < body.size() && body[d] >= '1' && body[d] <= '9') {
                macro.ParamCount = 0;
                return;
            }
        }
    }
}

std::string Engine::CopyRangeWithoutComments(Range r, int modeIndex) {
    std::string out;
    size_t p = r.start;
    unsigned char quote = CurrentSpec().User.QuoteChar;
    while (p < r.end) {
        SkipComments(p, modeIndex, true);
        // A skipped comment may end beyond the range, so the end is checked again before a
        // character is taken.
        if (p >= r.end) break;
        int c = Ch(p++);
        if (quote != 0 && c == quote && p < r.end) {
            // The quote character and the one after it are replaced by a single newline in the
            // copy.
            out.push_back('\n');
            ++p;
        } else if (c != 0) {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Finds a name and, if one follows, its argument list, starting at p. With lookup on it reads a
// call and the name has to be a known macro before a list is scanned; with lookup off it reads the
// head of a definition. True means the text can be used as a name alone or as a name with a list,
// and hasList tells which. Argument ranges are raw text, neither trimmed nor expanded.
bool Engine::ScanMacroCall(size_t p, bool lookup, int modeIndex, MacroScan& out) {
    const SyntaxMode& user = CurrentSpec().User;
    size_t q = p;
    if (!MatchOpeningSpecifier(user.NamePrefix, q)) return false;
    out.nameStart = q;
    size_t e = SkipIdentifierStep(q);
    out.nameEnd = e;
    if (e != 0 && Ch(e - 1) == 0) return false;
    size_t t = e;
    out.hasNoArgsEnd = MatchClosingSpecifier(user.EndWithoutArgs, t);
    out.noArgsEnd = t;
    size_t a = e;
    bool opens = MatchSpecifierAt(user.ArgListOpen, a);
    out.index = -1;
    if (lookup) {
        const Range name{out.nameStart, out.nameEnd};
        out.index = MayNameMacro(name) ? LookupMacro(Text(name)) : -1;
        // Ordinary words followed by "(" stop here, so their text is not scanned and can cause no
        // warning or argument error.
        if (out.index == -1) opens = false;
    }
    out.hasList = false;
    out.args.clear();
    if (!opens) return out.hasNoArgsEnd;
    for (;;) {
        // Checked before each further argument begins, so a list may hold kMaxMacroArguments but
        // no more.
        if (out.args.size() == kMaxMacroArguments) Error("Too many $define parameters");
        size_t argStart = a;
        int depth = 0;
        for (;;) {
            a = SkipIdentifier(a);
            SkipComments(a, modeIndex, false);
            int c = Ch(a);
            if (c == 0) {
                // The input ended inside the list. The name alone may still count, so the
                // arguments gathered so far are dropped and hasList stays false.
                out.args.clear();
                return out.hasNoArgsEnd;
            }
            // A call's argument list closes on its own line. Read on, an unclosed list took every
            // later line of the source as its text, and their tags with it: each later line was
            // named by the call's line. The call is left as written, for the compiler to name at
            // its line.
            if (lookup && c == '\n') {
                if (out.index >= 0)
                    Warning("Macro " + Text({out.nameStart, out.nameEnd}) +
                            ": its argument list is not closed on its line; the call is left as written");
                out.args.clear();
                return false;
            }
            if (InSet(user.NestOpenChars, c)) ++depth;
            // Separators count only outside nesting characters: "f(a,(b,c))" has the two arguments
            // "a" and "(b,c)".
            if (depth > 0) {
                if (InSet(user.NestCloseChars, c)) --depth;
                ++a;
                continue;
            }
            size_t s = a;
            if (MatchSpecifierAt(user.ArgSeparator, s)) {
                out.args.push_back({argStart, a});
                a = s;
                break;
            }
            s = a;
            if (MatchClosingSpecifier(user.ArgListClose, s)) {
                // "f()" also comes through here and yields one empty argument, not none.
                out.args.push_back({argStart, a});
                out.hasList = true;
                out.listEnd = s;
                return true;
            }
            ++a;
        }
    }
}

int Engine::ProcessMacroCall() {
    MacroScan scan;
    if (!ScanMacroCall(1, true, 1, scan)) return -1;
    InputContext& c = *current_;
    // Parameter names of the running macro go before macros, so a parameter hides a macro of the
    // same name. A parameter without a value is consumed and leaves nothing.
    if (scan.hasNoArgsEnd && c.ArgNames) {
        int i = FindArgumentName(Text({scan.nameStart, scan.nameEnd}));
        if (i >= 0) {
            if (i < c.ArgCount && c.ArgValues) PutOutputText((*c.ArgValues)[static_cast<size_t>(i)]);
            DiscardInput(scan.noArgsEnd);
            return 0;
        }
    }
    if (scan.index == -1) return -1;
    const size_t end = scan.hasList ? scan.listEnd : scan.noArgsEnd;
    const size_t argCount = scan.hasList ? scan.args.size() : 0;
    // Hold the entry: the body may undefine or redefine the macro while it runs.
    std::shared_ptr<Macro> macro = macros_[static_cast<size_t>(scan.index)];

    // -2 marks the _defined helper added by EvaluateToText. Its argument is taken as written,
    // because expanding it would replace the very name being asked about. The test has to come
    // before the one for an empty body, as the helper has no body.
    if (macro->ParamCount == -2) {
        if (argCount != 1) return -1;
        std::string n = CopyRangeWithoutComments(scan.args[0], 1);
        while (!n.empty() && IsWhiteChar(n.back())) n.pop_back();
        size_t s = 0;
        while (s < n.size() && IsWhiteChar(n[s])) ++s;
        PutOutputChar(LookupMacro(n.substr(s)) >= 0 ? '1' : '0');
        DiscardInput(end);
        return 0;
    }
    // An empty macro makes the call vanish, list included, and its arguments are not expanded.
    if (macro->Body.empty()) {
        DiscardInput(end);
        return 0;
    }
    const std::string key = LowerAZ(macro->Name);
    // Looks for the macro among those running now, under its LowerAZ name, so indirect recursion
    // is caught as well.
    if (activeMacros_[key] > 0) Error("Macro " + macro->Name + " calls itself");

    auto values = std::make_shared<std::vector<std::string>>();
    // Arguments are expanded in the caller's context and syntax, before the macro is marked
    // active. That lets f(f(1)) work: the inner call is finished by the time the outer body
    // starts.
    for (size_t i = 0; i < argCount; ++i) values->push_back(ExpandText(Text(scan.args[i]), 1));

    InputContext body;
    body.Output = c.Output;
    body.hasFile = false;
    body.ArgCount = static_cast<int>(argCount);
    body.FileName = c.FileName;
    body.LineNumber = c.LineNumber;
    body.NumberedArgs = 1;
    const SyntaxMode& own = macro->Spec->User;
    if (macro->ParamCount != -1 || !scan.hasList || !own.EndWithoutArgs.empty()) {
        body.buf = "\n" + macro->Body;
    } else {
        // A macro that takes no arguments, called with a list: the list is given back as text.
        std::string b = macro->Body;
        while (!b.empty() && IsWhiteChar(b.back())) b.pop_back();
        // A macro P with body portb, called as P(3), runs the text portb, the byte 0x02 and "(3)".
        // The 0x02 comes from the startup ArgListOpen, and FlushOutputLine later turns it into a
        // blank.
        body.buf = "\n" + b + own.ArgListOpen;
        for (size_t i = 0; i < values->size(); ++i) {
            if (i) body.buf += own.ArgSeparator;
            body.buf += (*values)[i];
        }
        body.buf += own.ArgListClose;
        // The arguments are already expanded, so nothing in them may be taken for a numbered
        // argument a second time.
        body.NumberedArgs = 0;
    }
    body.ArgValues = values;
    body.ArgNames = macro->ParamNames;
    body.CommentsOff = macro->CommentsOff;
    body.ModeIndex = 0;

    Spend(body.buf.size());
    ++activeMacros_[key];
    // Raised together with activeMacros_ and lowered again after the run; while it is above zero,
    // ReadInputChar does not clear the work count of the line.
    ++bodiesRunning_;
    // The body runs under the syntax of its definition, and whatever it changes there is dropped
    // with the pop.
    PushSyntaxSpec(*macro->Spec);
    RunNested(body);
    PopSyntaxSpec();
    --bodiesRunning_;
    --activeMacros_[key];
    DiscardInput(end);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Expressions

namespace {

struct Operator {
    const char* text;
    int kind;  // 0 numbers only, 1 comparison with a text fallback
};

// Ordered from the weakest binding to the strongest, because EvaluateExpression splits at the
// first entry it finds. Longer operators also come before the shorter ones they contain: "||"
// before "|", "<=" before "=" and "<". A new operator has to fit both rules.
constexpr Operator kOperators[] = {
    {"or", 0}, {"||", 0}, {"and", 0}, {"&&", 0}, {"|", 0},  {"^", 0},  {"&", 0},  {"<<", 1},
    {">>", 1}, {"!=", 1}, {"<>", 1},  {"==", 1}, {"=~", 1}, {">=", 1}, {">", 1},  {"<=", 1},
    {"=", 1},  {"<", 1},  {"+", 0},   {"-", 0},  {"*", 0},  {"/", 0},  {"%", 0},
};

// Keeps the low 32 bits, so sums and products wrap around: 2147483647 + 1 gives -2147483648.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

bool Engine::FindOperator(const std::string& text, size_t start, size_t end, const std::string& op,
                          size_t& opStart, size_t& opEnd) {
    // "or" and "and" are words: they never split a name such as portb or band.
    const bool word = IsLetter(op[0]);
    long depth = 0;
    // Searching from the right makes equal operators group to the left: "8-3-2" is split at the
    // second minus into "8-3" and "2", giving 3.
    for (size_t i = end; i-- > start;) {
        char c = text[i];
        if (c == ')') ++depth;
        if (c == '(') --depth;
        // Going right to left, a "(" without its ")" means the parentheses do not balance, and no
        // split is possible.
        if (depth < 0) return false;
        if (depth != 0 || end - i < op.size() || text.compare(i, op.size(), op) != 0) continue;
        if (word) {
            if (i > start && !IsNonIdentifierChar(static_cast<unsigned char>(text[i - 1]))) continue;
            size_t after = i + op.size();
            if (after < end && !IsNonIdentifierChar(static_cast<unsigned char>(text[after]))) continue;
        }
        opStart = i;
        opEnd = i + op.size();
        return true;
    }
    return false;
}

// Evaluates text[start, end) by splitting at the weakest operator and working out both sides. A
// false result means the text is not a number expression, and value must not be used. That is no
// error in itself, since a comparison higher up can still compare the two sides as text.
bool Engine::EvaluateExpression(const std::string& text, size_t start, size_t end, int32_t& value, int depth) {
    if (depth > kMaxExpressionDepth) Error("Expression nested too deeply");
    while (start < end && IsWhiteChar(text[start])) ++start;
    while (end > start && IsWhiteChar(text[end - 1])) --end;
    if (start >= end) return false;

    for (const Operator& op : kOperators) {
        size_t os, oe;
        const std::string o = op.text;
        if (!FindOperator(text, start, end, o, os, oe)) continue;
        // A minus at the very start is a sign, handled further down once no operator is left to
        // split at.
        if (o == "-" && os == start) continue;
        int32_t l = 0, r = 0;
        if (op.kind == 0) {
            if (!EvaluateExpression(text, start, os, l, depth + 1)) return false;
            if (!EvaluateExpression(text, oe, end, r, depth + 1)) return false;
            int64_t a = l, b = r;
            if (o == "or" || o == "||") value = (l != 0 || r != 0) ? 1 : 0;
            else if (o == "and" || o == "&&") value = (l != 0 && r != 0) ? 1 : 0;
            else if (o == "|") value = l | r;
            else if (o == "^") value = l ^ r;
            else if (o == "&") value = l & r;
            else if (o == "+") value = Wrap(a + b);
            else if (o == "-") value = Wrap(a - b);
            else if (o == "*") value = Wrap(a * b);
            else {
                if (r == 0) Error("Division by zero within expression");
                // The true quotient, 2147483648, does not fit in 32 bits and the division would be
                // undefined, so the results are set by hand.
                if (l == INT32_MIN && r == -1) value = o == "/" ? INT32_MIN : 0;
                else value = o == "/" ? l / r : l % r;
            }
            return true;
        }
        // If either side is not numeric, both are compared as trimmed text, byte by byte and with
        // the shorter one first when the rest is equal. "pic16 == pic16" is 1 this way, although
        // neither side is a number.
        bool lok = EvaluateExpression(text, start, os, l, depth + 1);
        bool rok = lok && EvaluateExpression(text, oe, end, r, depth + 1);
        int cmp;
        if (lok && rok) {
            // The shift count is reduced to 0 to 31, as larger shifts are undefined in C++;
            // shifting by 33 acts like shifting by 1.
            if (o == "<<") { value = Wrap(static_cast<int64_t>(static_cast<uint32_t>(l) << (r & 31))); return true; }
            if (o == ">>") { value = l >> (r & 31); return true; }
            cmp = l < r ? -1 : (l > r ? 1 : 0);
        } else {
            size_t le = os, rs = oe;
            while (le > start && IsWhiteChar(text[le - 1])) --le;
            while (rs < end && IsWhiteChar(text[rs])) ++rs;
            std::string_view left(text.data() + start, le - start), right(text.data() + rs, end - rs);
            if (o == "=~") {
                // The right side is the pattern and the left side the text it is tried on.
                value = WildcardMatch(right, left) == 0 ? 1 : 0;
                return true;
            }
            size_t n = std::min(left.size(), right.size());
            cmp = 0;
            for (size_t i = 0; i < n && cmp == 0; ++i) {
                unsigned char x = static_cast<unsigned char>(left[i]), y = static_cast<unsigned char>(right[i]);
                if (x != y) cmp = x < y ? -1 : 1;
            }
            if (cmp == 0 && left.size() != right.size()) cmp = left.size() < right.size() ? -1 : 1;
        }
        if (o == "<<" || o == ">>" || o == ">=") value = cmp >= 0;
        else if (o == "!=" || o == "<>") value = cmp != 0;
        else if (o == "==" || o == "=~" || o == "=") value = cmp == 0;
        else if (o == ">") value = cmp > 0;
        else if (o == "<=") value = cmp <= 0;
        else value = cmp < 0;  // "<"
        return true;
    }

    char first = text[start];
    // No operator was found outside parentheses, so a sign or a negation here applies to all that
    // remains.
    if (first == '~' || first == '!' || first == '-') {
        int32_t v;
        if (!EvaluateExpression(text, start + 1, end, v, depth + 1)) return false;
        value = first == '~' ? ~v : first == '!' ? (v == 0 ? 1 : 0) : Wrap(-static_cast<int64_t>(v));
        return true;
    }
    static const std::string kLength = "_length(";
    if (end - start >= kLength.size() && text.compare(start, kLength.size(), kLength) == 0) {
        if (text[end - 1] != ')') return false;
        // The 9 covers "_length(" with 8 characters and the closing parenthesis. "_length(abc)"
        // has 12 characters and gives 3; blanks between the parentheses count too.
        value = static_cast<int32_t>(end - start - 9);
        return true;
    }
    if (first == '(') {
        if (text[end - 1] != ')') return false;
        return EvaluateExpression(text, start + 1, end - 1, value, depth + 1);
    }
    std::string number = text.substr(start, end - start);
    if (IsWhiteChar(number[0]) || number[0] == '+' || number[0] == '-') return false;
    errno = 0;
    char* stop = nullptr;
    // Base 0 follows the C prefixes, so "0x1F" is 31 and "010" is 8. A leading sign or blank is
    // refused above because strtoll would accept it.
    long long v = std::strtoll(number.c_str(), &stop, 0);
    if (stop != number.c_str() + number.size()) return false;
    // Literals that are too large are held at the limit and not wrapped: 4294967295 becomes
    // 2147483647.
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    value = static_cast<int32_t>(v);
    return true;
}

std::string Engine::EvaluateToText(Range r) {
    bool added = false;
    // The helper exists only while a condition is expanded. A nested evaluation finds it in place,
    // adds nothing and leaves the removal to the outer one.
    if (LookupMacro("_defined") < 0) {
        auto m = std::make_shared<Macro>();
        m->Name = "_defined";
        m->ParamCount = -2;
        m->Spec = std::make_shared<const SyntaxSpec>(CurrentSpec());
        AddMacro(std::move(m));
        added = true;
    }
    std::string t = ExpandText(Text(r), 0);
    if (added) {
        // Looked up again because macros may have moved or changed during the expansion. The test
        // for -2 keeps an entry that was redefined in the meantime.
        int i = LookupMacro("_defined");
        if (i >= 0 && macros_[static_cast<size_t>(i)]->ParamCount == -2) RemoveMacro(i);
    }
    // The evaluator splits text rather than tokens, so its cost grows with length times depth.
    if (t.size() > kMaxExpressionLength) Error("Expression too long");
    // Makes operator words and text comparisons ignore case: "A OR B" finds "or", and "ABC == abc"
    // is 1.
    for (char& c : t) c = LowerAZ(c);
    int32_t value = 0;
    if (!EvaluateExpression(t, 0, t.size(), value, 0)) Error("Unrecognised or Incorrect Operator Syntax");
    return std::to_string(value);
}

// ---------------------------------------------------------------------------------------------
// The run

std::vector<std::string> Engine::Run(const std::string& text, const std::string& fileName) {
    // The syntax comes first, because reading the first character already looks at CurrentSpec.
    InstallStartupSyntax();
    macros_.clear();
    macroIndex_.clear();
    macroNameLengths_ = 0;
    activeMacros_.clear();
    bodiesRunning_ = 0;
    lineWork_ = 0;
    totalWork_ = 0;
    conditionDepth_ = 0;
    conditionStates_.fill(0);
    outputLines_.clear();
    currentOutputLine_.clear();
    lineColumn_ = 0;
    // -2 is neither a newline nor the -1 of an ended file, so nothing is taken for a line start
    // until ReadInputChar handles the first read.
    previousChar_ = -2;
    firstRead_ = true;
    tagFileText_.clear();
    tagLineText_.clear();
    lineCollector_ = OutputBuffer{};
    // Only this buffer splits output into lines; captures made by ExpandText keep the flag off.
    lineCollector_.collector = true;

    InputContext main;
    main.hasFile = true;
    main.fileText = text;
    main.FileName = fileName;
    main.Output = &lineCollector_;
    main.ModeIndex = 2;
    std::error_code ec;
    fs::path identity = fs::weakly_canonical(fileName, ec);
    // The main file is listed as active, so an include that leads back to it is reported as a
    // cycle.
    activeFiles_.assign(1, ec ? fs::path(fileName) : identity);
    current_ = &main;
    ProcessInput();
    // Delivers a last line that was not followed by a newline.
    FlushOutputLine();
    current_ = nullptr;
    activeFiles_.clear();
    // A member is not moved out by a plain return, so the move is explicit. It leaves outputLines_
    // unspecified, and the next Run clears it.
    return std::move(outputLines_);
}

}  // namespace preprocessor
