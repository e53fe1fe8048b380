#pragma once
// The "$"-directive macro engine of Tv18PrPrc. Its surface syntax (directives, macro calls,
// comments, strings, character classes) is itself data, changed at run time by "$mode".
//
// Every character the engine looks at comes through one reader from the input context in force
// (the main input, an included file, a macro body or a text processed on its own), and every
// character it produces goes to that context's output: a capture buffer or the line collector.
// Source-line tags ("[file,line]") are taken out of file input by the reader and copied straight
// to the output, so each output line keeps the tag of the line it came from.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace preprocessor {

// An error ends the run. It carries the location of the last source-line tag read.
class PreprocessorError : public std::runtime_error {
public:
    PreprocessorError(std::string file, std::string line, const std::string& message)
        : std::runtime_error(message), file_(std::move(file)), line_(std::move(line)) {}
    const std::string& file() const { return file_; }
    const std::string& line() const { return line_; }

private:
    std::string file_, line_;
};

// 256 bits, one per byte value.
using Charset = std::array<uint32_t, 8>;
inline void CharsetAdd(Charset& set, unsigned char b) { set[b >> 5] |= 1u << (b & 31); }
inline int CharsetContains(const Charset& set, unsigned char b) { return (set[b >> 5] >> (b & 31)) & 1; }

// Specifier strings are kept in their internal form: ordinary bytes, and special codes
// (bytes with (b & 0x60) == 0), negated when 0x80 is set.
struct SyntaxMode {
    std::string NamePrefix;
    std::string EndWithoutArgs;
    std::string ArgListOpen;
    std::string ArgSeparator;
    std::string ArgListClose;
    std::string ArgPrefix;
    unsigned char QuoteChar = 0;
    std::string NestOpenChars;
    std::string NestCloseChars;
};

struct CommentSpec {
    std::string Start;
    std::string End;
    unsigned char QuoteChar = 0;
    unsigned char WarnChar = 0;
    std::array<int, 3> Modes{};  // per ModeIndex 0, 1, 2
};

struct SyntaxSpec {
    SyntaxMode User;
    SyntaxMode Meta;
    std::vector<CommentSpec> Comments;  // tried in this order
    int PreserveLf = 1;
    Charset OpCharset{};
    Charset ParCharset{};
    Charset IdCharset{};
};

struct Macro {
    std::string Name;
    std::string Body;
    std::shared_ptr<const std::vector<std::string>> ParamNames;  // null: no parameter list
    int ParamCount = 0;  // -2 _defined, -1 no arguments used, 0 numbered, n named
    std::shared_ptr<const SyntaxSpec> Spec;
    int CommentsOff = 0;
};

struct OutputBuffer {
    bool collector = false;  // true: finished lines go to the output line list
    std::string Data;        // captured text otherwise
};

struct InputContext {
    // The characters read and not yet discarded start at buf[off]; position 0 is the last
    // consumed character.
    std::string buf;
    size_t off = 0;
    int LineNumber = 1;
    std::string FileName;
    bool hasFile = false;
    std::string fileText;  // a file's contents, handed to the reader one character at a time
    size_t filePos = 0;
    bool fileEnded = false;
    int ArgCount = 0;
    std::shared_ptr<const std::vector<std::string>> ArgValues;
    std::shared_ptr<const std::vector<std::string>> ArgNames;
    OutputBuffer* Output = nullptr;
    int AtEnd = 0;
    int CommentsOff = 0;
    int ModeIndex = 2;
    int NumberedArgs = 0;
    size_t Length() const { return buf.size() - off; }
};

// Bounds that keep a faulty source from running away. They are reported as errors.
inline constexpr int kMaxIncludeDepth = 40;
inline constexpr int kMaxContextDepth = 1000;
inline constexpr int kMaxExpressionDepth = 1000;
inline constexpr size_t kMaxExpressionLength = 8192;
inline constexpr int kMaxConditionLevels = 50;
inline constexpr size_t kMaxMacroArguments = 100;
// Macros that call others twice over double their text at every level, so a few dozen short
// definitions can ask for more text than any machine holds. The engine therefore counts the text
// it handles (characters read, macro bodies and arguments taken up, characters produced, also in
// a false branch): per source line, reset when a file's next line begins outside any macro body,
// and for the whole run.
inline constexpr size_t kMaxLineExpansion = size_t{256} << 10;
inline constexpr size_t kMaxTotalExpansion = size_t{64} << 20;

struct EngineOptions {
    // The folder of the preprocessor program: included files are looked for there and in its
    // "Sources" and "Defs" folders.
    std::filesystem::path programFolder;
    // Receives each warning as its message text, with the location already formatted.
    std::function<void(const std::string& file, const std::string& line, const std::string& text)> warning;
    // The text bounds of a run (see kMaxLineExpansion); tests make them small.
    size_t maxLineExpansion = kMaxLineExpansion;
    size_t maxTotalExpansion = kMaxTotalExpansion;
};

// The directive words the preprocessor knows, without their "$", in table order.
std::vector<std::string> DirectiveWords();

class Engine {
public:
    explicit Engine(EngineOptions options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // Runs the engine over the text of the main input (named `fileName` for "$file" and the
    // include cycle check) and returns the collected output lines. Throws PreprocessorError.
    std::vector<std::string> Run(const std::string& text, const std::string& fileName);

    const std::string& TagFileText() const { return tagFileText_; }
    const std::string& TagLineText() const { return tagLineText_; }

    // Building blocks, public for the unit tests.
    static std::string ParseSyntaxSpecifierText(const std::string& written, bool checkStart);
    static Charset ParseCharsetText(const std::string& internal);

private:
    struct Range {
        size_t start = 0, end = 0;
    };
    struct DirectiveArgs {
        Range first, second;
        size_t end = 0;
        std::vector<Range> params;
        bool hasParams = false;
    };
    struct MacroScan {
        size_t nameStart = 0, nameEnd = 0;
        bool hasNoArgsEnd = false;
        size_t noArgsEnd = 0;
        bool hasList = false;
        size_t listEnd = 0;
        std::vector<Range> args;
        int index = -1;
    };

    [[noreturn]] void Error(const std::string& message) const;
    void Warning(const std::string& message) const;

    // Syntax stack.
    SyntaxSpec& CurrentSpec() { return *specs_.back(); }
    void PushSyntaxSpec(const SyntaxSpec& spec);
    void PopSyntaxSpec();
    void AddCommentSpec(SyntaxSpec& spec, const std::string& modifiers, const std::string& start,
                        const std::string& end, unsigned char quoteChar, unsigned char warnChar);
    static void RemoveCommentSpec(SyntaxSpec& spec, const std::string& start);
    void InstallStartupSyntax();

    // Reader and output.
    int ReadInputChar(size_t p);
    // Every scan looks at characters through here, several times each: a character already read
    // is returned on the spot, only the first look at it goes through the reader.
    int Ch(size_t p) {
        const InputContext& c = *current_;
        if (!firstRead_ && p < c.Length()) return static_cast<unsigned char>(c.buf[c.off + p]);
        return ReadInputChar(p);
    }
    int FileGet(InputContext& c);
    bool IsTagAhead(const InputContext& c) const;
    void TakeTag(InputContext& c, bool send);
    std::string Text(Range r);
    void PutOutputChar(char c);
    void PutOutputText(const std::string& text);
    // The characters of `text`, none of them NUL, as PutOutputChar would give them one by one.
    void PutOutputChars(std::string_view text);
    void FlushOutputLine();
    void DiscardInput(size_t n);
    void Spend(size_t characters) {
        lineWork_ += characters;
        totalWork_ += characters;
        if (lineWork_ > options_.maxLineExpansion || totalWork_ > options_.maxTotalExpansion) Overspent();
    }
    [[noreturn]] void Overspent() const;

    // Matching.
    bool ClassTest(int code, int c);
    bool MatchSpecifierAt(const std::string& s, size_t& p);
    bool MatchClosingSpecifier(const std::string& s, size_t& p);
    bool MatchOpeningSpecifier(const std::string& s, size_t& p);
    size_t SkipIdentifierStep(size_t p);
    size_t SkipIdentifier(size_t p);
    bool TrimBlankRange(size_t& start, size_t& end);
    static bool IsBlankSpecifier(const std::string& s);
    // The one byte a match of the closing text `s` must start with, or -1 when there is none.
    static int ClosingFirstByte(const std::string& s);
    static int CommentModifierFlags(char letter);

    // Comments.
    size_t SkipCommentBody(const std::string& end, unsigned char quoteChar, unsigned char warnChar,
                           size_t p, int flags);
    void SkipComments(size_t& p, int modeIndex, bool onlyComments);

    // Main loop.
    void ProcessInput();
    void ProcessNextItem();
    std::string ExpandText(const std::string& text, int modeIndex);
    void RunNested(InputContext& context);

    // Directives.
    int ProcessDirective();
    int ScanDirectiveArguments(size_t p, bool paramsAllowed, DirectiveArgs& out);
    bool IsBlankRange(size_t start, size_t end, int modeIndex);
    bool IsSkipping() const { return conditionStates_[conditionDepth_] != 0; }
    std::string CheckedIdentifier(Range r, const std::string& error);
    void DefineMacro(const DirectiveArgs& a, int r, bool evaluate);
    void OpenCondition(const std::string& tooMany);
    void IncludeFile(const std::string& name);
    void RunModeDirective(size_t wordStart, size_t wordEnd, long argsStart, size_t argsEnd);
    void RunDate(const std::string& format);

    // Macros.
    int LookupMacro(const std::string& name) const;
    // False when no macro defined in this run has a name as long as Text(r): most words of a
    // program are no macro, and need no copy or look-up to tell.
    bool MayNameMacro(Range r) const;
    int FindArgumentName(const std::string& name) const;
    void AddMacro(std::shared_ptr<Macro> macro);
    void RemoveMacro(int index);
    void MarkMacroArgRefs(Macro& macro);
    std::string CopyRangeWithoutComments(Range r, int modeIndex);
    bool ScanMacroCall(size_t p, bool lookup, int modeIndex, MacroScan& out);
    int ProcessMacroCall();

    // Expressions.
    std::string EvaluateToText(Range r);
    bool EvaluateExpression(const std::string& text, size_t start, size_t end, int32_t& value, int depth);
    static bool FindOperator(const std::string& text, size_t start, size_t end, const std::string& op,
                             size_t& opStart, size_t& opEnd);

    EngineOptions options_;
    std::vector<std::unique_ptr<SyntaxSpec>> specs_;
    InputContext* current_ = nullptr;
    OutputBuffer lineCollector_;
    std::string currentOutputLine_;
    std::vector<std::string> outputLines_;

    int previousChar_ = -2;  // -2: nothing read yet, -1: end of file
    bool firstRead_ = true;
    long lineColumn_ = 0;
    std::string tagFileText_;
    std::string tagLineText_;

    int conditionDepth_ = 0;
    std::array<int, kMaxConditionLevels> conditionStates_{};

    std::vector<std::shared_ptr<Macro>> macros_;
    std::unordered_map<std::string, int> macroIndex_;  // lower-cased name -> index
    uint64_t macroNameLengths_ = 0;  // bit n: a macro named with n characters (63: 63 or more) was defined
    std::unordered_map<std::string, int> activeMacros_;  // bodies being expanded
    std::vector<std::filesystem::path> activeFiles_;
    int contextDepth_ = 0;
    int bodiesRunning_ = 0;
    size_t lineWork_ = 0;
    size_t totalWork_ = 0;
};

}  // namespace preprocessor
