#pragma once
// The run time shared by the IDE's three recursive-descent parsers (database files, BASIC source,
// device files): a source text read through upper-cased character access with line counting, a
// one-token lookahead, Expect, and the error list with its distance rule: an error is recorded
// only when at least two tokens were fetched since the previous one, so a run of follow-on
// errors records only its first. The parsers never stop on bad input.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

struct CocoToken {
    int kind = 0;
    std::string text;  // as written (not upper-cased)
    int line = 1;
    int col = 1;
    size_t pos = 0;    // offset of the first character in the text
};

struct CocoError {
    int number;
    int line;
    int col;
};

// Character access over one text. Positions past the end read as the end mark `kEnd`.
class CocoSource {
public:
    static constexpr int kEnd = -1;
    void SetText(std::string text) {
        text_ = std::move(text);
        Restart();
    }
    const std::string& Text() const { return text_; }
    void Restart() {
        pos_ = 0;
        line_ = 1;
        lineStart_ = 0;
    }

    size_t Pos() const { return pos_; }
    int Line() const { return line_; }
    int Col() const { return static_cast<int>(pos_ - lineStart_) + 1; }
    // The byte at pos + offset as read (0..255), or kEnd past the text.
    int Raw(size_t offset = 0) const {
        size_t p = pos_ + offset;
        return p < text_.size() ? static_cast<unsigned char>(text_[p]) : kEnd;
    }
    // The same, folded to upper case (only a-z change); bytes 0 and 26 read as the end mark.
    int Ch(size_t offset = 0) const {
        int c = Raw(offset);
        if (c == 0 || c == 26) return kEnd;
        if (c >= 'a' && c <= 'z') return c - 32;
        return c;
    }
    // Moves one byte on; a CR, or an LF not directly after a CR, begins a new line.
    void Next() {
        if (pos_ >= text_.size()) return;
        char c = text_[pos_++];
        if (c == '\r' || (c == '\n' && (pos_ < 2 || text_[pos_ - 2] != '\r'))) {
            ++line_;
            lineStart_ = pos_;
        }
    }
    std::string Slice(size_t from) const { return text_.substr(from, pos_ - from); }

private:
    std::string text_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t lineStart_ = 0;
};

class CocoGrammar {
public:
    virtual ~CocoGrammar() = default;

    // The text to parse; each line should end with CR LF.
    void SetSourceText(std::string text) { source_.SetText(std::move(text)); }
    // Joins lines, each ended by CR LF, as the callers hand them over.
    static std::string JoinLines(const std::vector<std::string>& lines);

    const std::vector<CocoError>& Errors() const { return errors_; }
    bool Successful() const { return errors_.empty(); }
    virtual std::string ErrorText(int n) const = 0;

protected:
    // Token fetch of the grammar's scanner.
    virtual CocoToken Scan() = 0;

    void BeginParse() {
        errors_.clear();
        errDist_ = 2;
        source_.Restart();
        la_ = CocoToken{};
        Get();
    }
    void Get() {
        t_ = std::move(la_);
        la_ = Scan();
        ++errDist_;
    }
    void SynErr(int n) {
        if (errDist_ >= 2) errors_.push_back({n, la_.line, la_.col});
        errDist_ = 0;
    }
    // Consumes the lookahead when it is `n`; otherwise raises error n and consumes nothing.
    bool Expect(int n) {
        if (la_.kind == n) {
            Get();
            return true;
        }
        SynErr(n);
        return false;
    }
    void ClearErrors() { errors_.clear(); }
    bool NoError() const { return errors_.empty(); }

    // Scanner pieces the three grammars share. Letters are tested after upper-case folding.
    static bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool IsDigit(int c) { return c >= '0' && c <= '9'; }
    // The bytes skipped between tokens where the CR is a token of its own.
    static bool IsBlankNotCR(int c) { return (c >= 1 && c <= 12) || (c >= 14 && c <= 32); }
    void SkipToLineEnd() {
        while (source_.Ch() != CocoSource::kEnd && source_.Ch() != '\r') source_.Next();
    }
    CocoToken StartToken() const {
        CocoToken tok;
        tok.line = source_.Line();
        tok.col = source_.Col();
        tok.pos = source_.Pos();
        return tok;
    }
    CocoToken Finish(CocoToken& tok, int kind) const {
        tok.kind = kind;
        tok.text = source_.Slice(tok.pos);
        return tok;
    }
    // A double-quoted text from the opening quote under the cursor: `string` when it closes on
    // its line, `invalid` when a CR comes first, `end` when the text ends first. Bytes 0 and 26
    // belong to a string; only the real end of the text ends it.
    CocoToken ScanQuoted(CocoToken& tok, int string, int invalid, int end) {
        source_.Next();
        for (;;) {
            int r = source_.Raw();
            if (r == CocoSource::kEnd) return Finish(tok, end);
            if (r == '\r') return Finish(tok, invalid);
            source_.Next();
            if (r == '"') return Finish(tok, string);
        }
    }

    // Error texts the three grammars share: a literal token's text in double quotes followed by
    // " expected", and the fallback for an unknown number.
    static std::string Quoted(std::string_view token) { return "\"" + std::string(token) + "\" expected"; }
    static std::string Unknown(int n) { return "Error: " + std::to_string(n); }
    // A token's text without its first and last character (the quotes of a string).
    static std::string Unquote(const std::string& s) {
        return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
    }

    CocoSource source_;
    CocoToken t_, la_;

private:
    std::vector<CocoError> errors_;
    int errDist_ = 2;
};

}  // namespace ide
