/*
 * Cuts one line of BASIC source into classified tokens, and rebuilds lines from such tokens in the
 * letter case the user chose. TokenizeBasicLine pulls tokens from a Scanner until it reports the
 * end; the scanner picks a rule by the character at hand and asks the symbol database what a word
 * is. The one thing that passes from line to line is the range value, so lines must be scanned in
 * order from the first. CommitFormat does that for a whole text and sends the tokens through
 * FormatTokenText.
 */
#include "ide/shell/Tokenizers.h"

#include "ide/shell/cUtilities.h"
#include "ide/source-model/SymDatabase.h"

namespace ide {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

TTokenKind KindOf(const TSymDatabase* db, std::string_view word) { return db ? db->GetTokenKind(word) : TTokenKind(tkUnknown); }

// Tokens come out back to back: run_ is both the end of the last token and the start of the next.
// A rule that returns a kind other than tkNull must move run_ forward, or the loop in
// TokenizeBasicLine would not end. The scanner views the line without owning it.
class Scanner {
public:
    Scanner(std::string_view line, int range, const TSymDatabase* db) : s_(line), range_(range), db_(db) {}
    // Reading past the end gives a zero byte, which lets the rules look ahead without a length
    // check of their own.
    char at(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

    // One token from run_; false at the end of the line.
    bool Next(BasicToken& t) {
        const size_t start = run_;
        TTokenKind kind;
        if (range_ == kRangeComment) {
            if (at(run_) == '\0') return false;
            kind = LineEndOr(start);
            // Here tkNull means that no line end stands at run_, so what follows belongs to the
            // comment.
            if (kind == tkNull) kind = CommentRest();
        } else {
            kind = Rule(start);
            if (kind == tkNull) return false;
        }
        t.pos = static_cast<int>(start);
        t.length = static_cast<int>(run_ - start);
        t.kind = kind;
        return true;
    }
    int range() const { return range_; }

private:
    // A line end inside a comment keeps the comment state.
    TTokenKind LineEndOr(size_t) {
        const char c = at(run_);
        if (c == '\n') return ++run_, tkSpace;
        if (c == '\r') {
            ++run_;
            if (at(run_) == '\n') ++run_;
            return tkSpace;
        }
        return tkNull;
    }
    TTokenKind CommentRest() {
        while (run_ < s_.size() && s_[run_] != '\r' && s_[run_] != '\n') {
            if (s_[run_] == '*' && at(run_ + 1) == ')') {
                run_ += 2;
                // The state falls back to normal at the close, so text after it on the same line
                // goes through the ordinary rules.
                range_ = kRangeNormal;
                return tkComment;
            }
            ++run_;
        }
        return tkComment;
    }
    TTokenKind Rule(size_t start) {
        const char c = at(run_);
        const auto u = static_cast<unsigned char>(c);
        if (run_ >= s_.size()) return tkNull;
        if (c == '\n' || c == '\r') return LineEndOr(start);
        if (u >= 1 && u <= 32) {
            while (run_ < s_.size() && static_cast<unsigned char>(s_[run_]) >= 1 && static_cast<unsigned char>(s_[run_]) <= 32 &&
                   s_[run_] != '\n' && s_[run_] != '\r')
                ++run_;
            return tkSpace;
        }
        if (c == '"') {
            run_ = EndOfBasicString(s_, run_);
            return tkString;
        }
        if (c == '#' || c == '_' || IsLetter(c)) {
            while (IsBasicWordChar(at(run_))) ++run_;
            const TTokenKind k = KindOf(db_, s_.substr(start, run_ - start));
            return k == tkUnknown ? TTokenKind(tkIdentifier) : k;
        }
        if (c >= '0' && c <= '9') {
            while (IsHex(at(run_))) ++run_;
            const char n = at(run_);
            if (n == 'J' || n == 'K' || n == 'j' || n == 'k') {
                // A device name may carry a J or K between hex digits. For 18F45K20 the loop above
                // stops at K after 18F45, this one runs to the end, and the whole is a device if
                // the database knows it as one. If not, 18F45 is a number and K20 starts the next
                // token.
                size_t end = run_ + 1;
                while (IsHex(at(end))) ++end;
                if (KindOf(db_, s_.substr(start, end - start)) == tkDevice) {
                    run_ = end;
                    return tkDevice;
                }
                return tkNumber;
            }
            return KindOf(db_, s_.substr(start, run_ - start)) == tkDevice ? tkDevice : tkNumber;
        }
        if (c == '$') {
            ++run_;
            while (IsHex(at(run_))) ++run_;
            if (IsLetter(at(run_))) {
                size_t end = run_;
                while (IsLetter(at(end))) ++end;
                const std::string_view word = s_.substr(start, end - start);
                // A word that begins with $ and hex digits can still be a keyword, so the full run
                // of letters is looked up here.
                if (db_ && db_->FindKeyword(word)) {
                    run_ = end;
                    return db_->GetTokenKind(word);
                }
                run_ = start + 1;
            }
            return tkNumberHex;
        }
        if (c == '%') {
            ++run_;
            while (at(run_) == '0' || at(run_) == '1') ++run_;
            return tkNumberBin;
        }
        if (c == '\'' || c == ';') {
            while (run_ < s_.size() && s_[run_] != '\r' && s_[run_] != '\n') ++run_;
            return tkComment;
        }
        if (c == '(') {
            if (at(run_ + 1) == '*') {
                // Both opening characters are passed before the close is looked for, so (*) does
                // not close itself.
                run_ += 2;
                range_ = kRangeComment;
                return CommentRest();
            }
            run_ += at(run_ + 1) == '.' ? 2 : 1;
            return tkSymbol;
        }
        if (c == '<') {
            run_ += (at(run_ + 1) == '=' || at(run_ + 1) == '>') ? 2 : 1;
            return tkSymbol;
        }
        if (c == '>') {
            run_ += at(run_ + 1) == '=' ? 2 : 1;
            return tkSymbol;
        }
        if (c == '@') {
            // In the first column @ makes the line assembler up to a semicolon, which the next
            // call scans as a comment. A token that starts with @ further along is a plain symbol.
            if (run_ == 0) {
                while (run_ < s_.size() && s_[run_] != ';' && s_[run_] != '\r' && s_[run_] != '\n') ++run_;
                return tkAsm;
            }
            ++run_;
            return tkSymbol;
        }
        ++run_;
        return std::string_view("&)*+,-./:=[]^~|").find(c) != std::string_view::npos ? tkSymbol : tkUnknown;
    }

    std::string_view s_;
    size_t run_ = 0;
    int range_;
    const TSymDatabase* db_;
};

bool IsKeywordKind(TTokenKind k) {
    return k == tkKey || k == tkKeyPre || k == tkKeyASM || k == tkUser || k == tkDevice || k == tkDeclare ||
           k == tkImportant || k == tkInternalVar;
}

}  // namespace

bool IsBasicWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("_#$*+-@").find(c) != std::string_view::npos;
}

size_t EndOfBasicString(std::string_view line, size_t quote) {
    size_t run = quote + 1;
    while (run < line.size() && line[run] != '\r' && line[run] != '\n') {
        if (line[run] == '"') {
            // For "a""b" the pair at 2 and 3 moves run to 4, the quote at 5 has no partner, and
            // the result is 6.
            if (run + 1 < line.size() && line[run + 1] == '"') {
                run += 2;
                continue;
            }
            return run + 1;
        }
        ++run;
    }
    return run;
}

std::vector<BasicToken> TokenizeBasicLine(std::string_view line, int& range, const TSymDatabase* db) {
    // The line ends at a zero byte, as the editor hands it over.
    const size_t zero = line.find('\0');
    if (zero != std::string_view::npos) line = line.substr(0, zero);
    Scanner scanner(line, range, db);
    std::vector<BasicToken> tokens;
    BasicToken t;
    while (scanner.Next(t)) tokens.push_back(t);
    range = scanner.range();
    return tokens;
}

std::string FormatTokenText(std::string_view text, TTokenKind kind, int symbolFormat, bool autoChange,
                            const TSymDatabase* db) {
    std::string out(text);
    // The word asm takes the keyword case whatever kind the database gave it.
    if (symbolFormat != 0 && (IsKeywordKind(kind) || LowerAscii(text) == "asm")) {
        if (symbolFormat == 1 && db) {
            const std::string spelled = db->GetKeywordSpelling(text);
            // A spelling counts only if it is as long as the text, so positions on the line stay
            // valid.
            if (spelled.size() == out.size()) out = spelled;
        } else if (symbolFormat == 2) {
            out = LowerAscii(out);
        } else if (symbolFormat == 3) {
            for (char& c : out)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (autoChange && db && (kind == tkIdentifier || kind == tkSFR || kind == tkSFRBitname || kind == tkMacroParam)) {
        const std::string spelled = db->GetUserSpelling(out);
        if (spelled.size() == out.size()) out = spelled;
    }
    return out;
}

std::vector<std::string> CommitFormat(const std::vector<std::string>& lines, int symbolFormat, bool autoChange,
                                      const TSymDatabase* db) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    // Carried from line to line, so that words inside a comment of several lines are not given a
    // keyword's case.
    int range = kRangeNormal;
    for (const std::string& line : lines) {
        std::string formatted;
        // Stays 0 when a line yields no tokens; the line is then copied whole below.
        size_t end = 0;
        for (const BasicToken& t : TokenizeBasicLine(line, range, db)) {
            formatted += FormatTokenText(std::string_view(line).substr(static_cast<size_t>(t.pos), static_cast<size_t>(t.length)),
                                         t.kind, symbolFormat, autoChange, db);
            end = static_cast<size_t>(t.pos + t.length);
        }
        // The scanner stops at a zero byte; what follows it is kept as it stands.
        formatted += line.substr(end);
        out.push_back(formatted);
    }
    return out;
}

}  // namespace ide
