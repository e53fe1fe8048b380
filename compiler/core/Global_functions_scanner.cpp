// Scanner primitives: character classes, blank skipping with line continuation, quoted strings,
// word readers and the separator and statement-end checks. All of them work on LineScanState and
// leave their result in LineScanState.WordBuffer.
#include "compiler/core/Global_functions.h"
#include "compiler/core/Quoted_text.h"
#include "compiler/expressions/Variable_counter.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }
bool AtEnd() { return S().Pos >= S().Length; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters that count as a blank while skipping: space, tab, control characters and anything
// outside printable ASCII.
bool CountsAsSpace(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == ' ' || u < 32 || u > 126;
}

// Copies characters from `from` (UpperLine or OriginalLine) starting at Pos while `take` says so.
template <typename Pred>
void TakeWhile(bool original, Pred take) {
    S().WordBuffer.clear();
    while (!AtEnd()) {
        char c = original ? OriginalAt(S().Pos) : UpperAt(S().Pos);
        if (c == '\0' || !take(c)) break;
        S().WordBuffer += c;
        ++S().Pos;
    }
}

// Blanks first, then a quoted string if one starts here; true when a string was read.
bool BlanksThenQuoted() {
    SkipBlanks();
    return ReadQuotedString() != 0;
}

bool WordChar(char c) {
    return IsIdentifierChar(c) || c == '~' || c == '-' || c == '#';
}

// The list separators share one shape: the separator is stepped over with the blanks after it;
// `closer` (0 for a list that ends with the statement) is accepted without being consumed.
bool SkipSeparator(char separator, char closer, int wrongCharError, const char* wrongCharText,
                   uint16_t limit, int overflowError, const char* overflowText) {
    char c = SkipBlanks();
    bool ok = true;
    if (c == separator && !AtEnd()) {
        ++S().Pos;
        const char next = SkipBlanks();
        // A comma that ends its list promises an item that is not there: refused, as before a
        // closing bracket, also where the list ends with the statement ("DIM A AS BYTE,").
        if (closer == 0 && separator == ',') {
            if (CommaEndsStatement()) return false;
        } else if (closer != 0 && next == closer) {
            ReportErrorCode(78);
            return false;
        }
    } else if (closer != 0 ? (c == closer || c == 0 || AtEnd()) : (c == 0 || IsStatementEnd(c) || AtEnd())) {
        // the end of the list: nothing consumed
    } else {
        if (wrongCharText)
            ReportError(wrongCharError, wrongCharText);
        else
            ReportErrorCode(wrongCharError);
        ok = false;
    }
    ++S().ItemCount;
    if (S().ItemCount > limit) {
        if (overflowText)
            ReportError(overflowError, overflowText);
        else
            ReportErrorCode(overflowError);
        return false;
    }
    return ok;
}

}  // namespace

bool IsNumberStart(char c) { return IsDigit(c) || c == '$' || c == '%' || c == '"'; }
bool IsIdentifierStart(char c) { return IsLetter(c) || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsNumberStart(c); }

std::string SourceLineText(int32_t index) {
    const std::string& line = SourceLines[static_cast<size_t>(index)];
    size_t i = 0;
    if (!line.empty() && (line[0] == '[' || line[0] == '{')) {
        i = line.find(']');
        i = i == std::string::npos ? line.size() : i + 1;
    }
    return line.substr(i);
}

std::vector<std::string> LineCodeWords(const std::string& text) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '\'' || c == ';')) break;
        if (!quoted && (IsIdentifierChar(c) || ((c == '$' || c == '%') && cur.empty()))) {
            cur += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            continue;
        }
        if (!cur.empty()) words.push_back(cur);
        cur.clear();
        if (!quoted && c == ':') words.push_back(":");
    }
    if (!cur.empty()) words.push_back(cur);
    return words;
}
bool IsDelimiterChar(char c) {
    return c == ',' || c == ':' || c == ';' || c == '=' || c == '[' || c == ']' || c == '\\';
}
bool IsStatementEnd(char c) {
    return c == '\0' || c == '\n' || c == '\r' || c == '\'' || c == ':' || c == ';';
}
bool IsAddOperatorChar(char c) { return c == '+' || c == '-'; }
bool IsMulOperatorChar(char c) { return c == '*' || c == '/'; }
bool IsLogicOperatorChar(char c) { return c == '&' || c == '^' || c == '|'; }
bool IsAmpersand(char c) { return c == '&'; }
bool IsOrOperatorChar(char c) { return c == '|' || c == '^'; }
bool IsAngleBracket(char c) { return c == '<' || c == '>'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsOperatorChar(char c) {
    switch (c) {
        case '+': case '-': case '*': case '/': case '&': case '^': case '<': case '>': case '=':
        case '|':
            return true;
        default:
            return false;
    }
}

namespace {

bool IsConditionLogicalWord(const std::string& w) {
    return w == "AND" || w == "OR" || w == "XOR" || w == "NAND" || w == "NOR" || w == "NOT";
}

// A relation's operator at the start of `text` (=, <, >, <>, <=, >=, !=), not a shift (<<, >>).
bool StartsWithRelation(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '!') return text.size() > 1 && text[1] == '=';
    if (text[0] != '=' && text[0] != '<' && text[0] != '>') return false;
    return text.size() < 2 || text[1] != text[0] || text[0] == '=';
}

// The same at the end of `text`.
bool EndsWithRelation(const std::string& text) {
    if (text.empty()) return false;
    const char c = text.back();
    if (c != '=' && c != '<' && c != '>') return false;
    return text.size() < 2 || c == '=' || text[text.size() - 2] != c;
}

bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

std::string FirstWord(const std::string& text) {
    size_t end = 0;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    return text.substr(0, end);
}

std::string LastWord(const std::string& text) {
    size_t start = text.size();
    while (start > 0 && IsNameChar(text[start - 1])) --start;
    return text.substr(start);
}

std::string Trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

}  // namespace

size_t StatementStartBefore(const std::string& text, size_t end) {
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == ':') start = i + 1;
    }
    return start;
}

bool ContinuationPlaceAllowed(const std::string& before, const std::string& next) {
    const std::string code = Trimmed(before);
    if (!code.empty() && code.back() == ',') return true;
    // The statement that holds the mark.
    const std::string statement = Trimmed(code.substr(StatementStartBefore(code, code.size())));
    const std::string word = FirstWord(statement);
    if (word != "IF" && word != "ELSEIF" && word != "WHILE" && word != "UNTIL") return false;
    // The condition: from after the statement's word up to the mark, and no THEN in it (after
    // THEN the statement is no condition any more).
    const std::string condition = Trimmed(statement.substr(word.size()));
    if (condition.empty()) return false;
    bool quoted = false;
    for (size_t i = 0; i < condition.size(); ++i) {
        if (condition[i] == '"') quoted = !quoted;
        if (quoted || !IsNameChar(condition[i]) || (i > 0 && IsNameChar(condition[i - 1]))) continue;
        if (FirstWord(condition.substr(i)) == "THEN") return false;
    }
    // Between comparisons and around a relation: after AND, OR, =, ... or before them and THEN.
    if (IsConditionLogicalWord(LastWord(condition)) || EndsWithRelation(condition)) return true;
    const std::string following = Trimmed(next);
    const std::string nextWord = FirstWord(following);
    return (IsConditionLogicalWord(nextWord) && nextWord != "NOT") || nextWord == "THEN" ||
           StartsWithRelation(following);
}

char SkipBlanks() {
    if (AtEnd()) return 0;
    char c;
    for (;;) {
        c = UpperAt(S().Pos);
        ++S().Pos;
        if (c == '_') {
            char next = UpperAt(S().Pos);
            unsigned char u = static_cast<unsigned char>(next);
            if (S().Pos >= S().Length || u <= 13 || u >= 128 || next == '\'' || next == ';') {
                // A line ending in "_" goes on with the next source line. The last line of a
                // file has none: the statement ends there with an error (stepping past the end
                // would read this line again and again, and the marker that ends the file would be
                // read as the rest of the statement).
                if (LastLineOfFile()) {
                    ReportError(1, "Line continuation '_' without a line after it");
                    return 0;
                }
                // The rest of the statement is read from where the mark stood (JoinContinuedLine).
                const int32_t mark = S().Pos - 1;
                JoinContinuedLine(mark);
                S().Pos = mark;
                continue;
            }
        }
        if (CountsAsSpace(c)) {
            c = ' ';
            if (S().Pos < S().Length) continue;
        }
        break;
    }
    if (S().Pos > S().Length) S().Pos = S().Length;
    if (S().Pos > 0) --S().Pos;
    FollowJoinedLines();
    if (S().Length == 0) return 0;
    return c;
}

const char* const kEscapedQuoteMessage =
    "The escape \\\" is not taken in a quoted text: a double quote is the character 34, given as a number item";

QuotedTextRead DecodeQuotedText(std::string_view line, size_t open) {
    QuotedTextRead r;
    size_t i = open + 1;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < line.size()) {
            char mapped = 0;
            switch (line[i + 1]) {
                case '\\': mapped = '\\'; break;
                case 'n': mapped = 10; break;
                case 'r': mapped = 13; break;
                case 'b': mapped = 8; break;
                case 't': mapped = 9; break;
                case 'f': mapped = 12; break;
                case 'a': mapped = 7; break;
                case 'v': mapped = 11; break;
                case '"': r.escapedQuote = true; break;
                default: break;
            }
            if (mapped != 0) {
                r.text += mapped;
                i += 2;
                continue;
            }
            if (r.escapedQuote) {
                r.text += c;
                ++i;
                break;
            }
        }
        r.text += c;
        ++i;
    }
    r.close = i;
    r.closed = i < line.size();
    return r;
}

QuotedTextRead ReadQuotedTextAt(int32_t open) {
    const size_t length = std::min(S().OriginalLine.size(), static_cast<size_t>(std::max(S().Length, 0)));
    QuotedTextRead r = DecodeQuotedText(std::string_view(S().OriginalLine).substr(0, length),
                                        static_cast<size_t>(std::max(open, 0)));
    if (r.escapedQuote) ReportError(1, kEscapedQuoteMessage);
    return r;
}

int32_t ReadQuotedString() {
    QuotedStringLength = 0;
    QuotedStringRead = 0;
    if (AtEnd() || UpperAt(S().Pos) != '"') return 0;
    S().WordBuffer.clear();
    const QuotedTextRead q = ReadQuotedTextAt(S().Pos);
    if (q.escapedQuote) return 0;
    if (!q.closed) {
        S().Pos = S().Length;
        ReportError(1, "End Quote missing from quoted character string");
        return 0;
    }
    S().WordBuffer = q.text;
    const int32_t count = static_cast<int32_t>(q.text.size());
    S().Pos = static_cast<int32_t>(q.close) + 1;  // behind the closing quote
    int32_t result = count;
    if (count > 300) {
        ReportError(1, "Too many characters in the quoted string. Maximum is 300");
        result = 20;
    }
    QuotedStringLength = static_cast<uint16_t>(count);
    QuotedStringRead = 1;
    if (count == 1) {
        // A one-character string is a character constant: its code, 0 to 255.
        const unsigned char code = static_cast<unsigned char>(S().WordBuffer[0]);
        S().WordBuffer.clear();
        S().WordBuffer += Dec(code);
        SkipBlanks();
        return 1;
    }
    if (count == 0) {
        // assign(1, '0') rather than = "0": GCC 12 misreads the latter here as an overlapping copy.
        S().WordBuffer.assign(1, '0');
        SkipBlanks();
        return 1;
    }
    return result;
}

namespace {

// "1.5E-2" is one number: the sign after a decimal exponent mark and the digits after it are
// taken into the word, which would otherwise end before the sign.
void TakeExponentSign(bool dotted) {
    std::string& w = S().WordBuffer;
    if (w.empty() || DecimalExponentMark(w) != w.size() - 1) return;
    const char sign = UpperAt(S().Pos);
    if ((sign != '-' && sign != '+') || !std::isdigit(static_cast<unsigned char>(UpperAt(S().Pos + 1)))) return;
    w += sign;
    ++S().Pos;
    while (!AtEnd()) {
        const char c = UpperAt(S().Pos);
        if (c == '\0' || !(WordChar(c) || (dotted && c == '.'))) break;
        w += c;
        ++S().Pos;
    }
}

}  // namespace

void ReadWord() {
    TakeOffLoneCallBrackets();
    if (BlanksThenQuoted()) return;
    TakeWhile(false, [](char c) { return WordChar(c); });
    TakeExponentSign(false);
}

void ReadDottedWord() {
    TakeOffLoneCallBrackets();
    if (BlanksThenQuoted()) return;
    TakeWhile(false, [](char c) { return WordChar(c) || c == '.'; });
    TakeExponentSign(true);
}

void PeekWord() {
    int32_t saved = S().Pos;
    ReadDottedWord();
    S().Pos = saved;
}

void ReadLetters() {
    SkipBlanks();
    TakeWhile(false, [](char c) { return IsLetter(c) || c == '$'; });
}

void PeekLetters() {
    int32_t saved = S().Pos;
    if (!BlanksThenQuoted()) TakeWhile(false, [](char c) { return IsLetter(c) || c == '_' || c == '$'; });
    S().Pos = saved;
}

void ReadRestOfStatement() {
    if (BlanksThenQuoted()) return;
    TakeWhile(true, [](char c) { return !IsStatementEnd(c); });
}

void ReadTextToComma() {
    if (BlanksThenQuoted()) return;
    TakeWhile(true, [](char c) { return c != ',' && c != '\'' && c != ';'; });
}

void ReadTextToParen() {
    if (BlanksThenQuoted()) return;
    TakeWhile(true, [](char c) { return c != ')' && c != '\'' && c != ';'; });
}

bool ExpectComma() {
    char c = SkipBlanks();
    if (c == ',' && !AtEnd()) {
        ++S().Pos;
        SkipBlanks();
        return true;
    }
    ReportErrorCode(3);
    return false;
}

bool ExpectOpenSquare() {
    char c = SkipBlanks();
    if (c == '[' && !AtEnd()) {
        ++S().Pos;
        return true;
    }
    ReportErrorCode(4);
    return false;
}

bool ExpectCloseSquare(char c) {
    if (c == ']' && !AtEnd()) return true;
    ReportErrorCode(5);
    return false;
}

bool SkipPlusSeparator() {
    return SkipSeparator('+', 0, 1, "Plus operand expected", 32767, 1, "Line terminated incorrectly");
}

bool SkipListComma() { return SkipSeparator(',', 0, 3, nullptr, 32767, 79, nullptr); }

bool CommaEndsStatement() {
    const char next = SkipBlanks();
    if (next != 0 && !IsStatementEnd(next) && !AtEnd()) return false;
    ReportErrorCode(78);
    return true;
}

bool SkipBracketListComma() { return SkipSeparator(',', ']', 3, nullptr, 255, 79, nullptr); }

bool SkipParenListComma() { return SkipSeparator(',', ')', 3, nullptr, 255, 79, nullptr); }

bool SkipOpenBracket() {
    char c = SkipBlanks();
    if ((c == '(' || c == '[') && !AtEnd()) {
        ++S().Pos;
        return true;
    }
    return false;
}

bool SkipCloseBracket() {
    char c = SkipBlanks();
    if ((c == ')' || c == ']') && !AtEnd()) {
        ++S().Pos;
        return true;
    }
    return false;
}

char SkipSignPrefix() {
    TakeOffLoneSignedBrackets();
    char c = SkipBlanks();
    if ((c == '-' || c == '~') && !AtEnd()) ++S().Pos;
    return c;
}

bool CheckStatementEnd() {
    SkipBlanks();
    std::string text;
    while (!AtEnd()) {
        char c = UpperAt(S().Pos);
        if (c == ':' || c == ';' || c == '\'' || c == '\0') break;
        text += c;
        ++S().Pos;
    }
    // Blanks alone are no unexpected text (a line whose rest is blank leaves the scan on one).
    if (text.find_first_not_of(" \t") == std::string::npos) return false;
    ReportStrayText(text);
    return true;
}

void ReportStrayText(const std::string& text) {
    if (text.size() <= 2)
        ReportError(1, "Unrecognised, Illegal or Unresolvable character found ' " + text + " '");
    else
        ReportError(1, "Unrecognised, Illegal or Unresolvable characters found ' " + text + " '");
}

}  // namespace compiler
