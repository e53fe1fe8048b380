#pragma once
// The text rules of the IDE's editor commands, as pure functions the main window applies to its
// editor: the four case commands, the lines a selection touches, line comments, the program
// header block, the recent-file list and the window title.
#include <string>
#include <string_view>
#include <vector>

namespace ide {

enum class CaseCommand { Upper, Lower, Sentence, Words };
// Only the ASCII letters change case.
std::string ChangeCase(std::string_view text, CaseCommand command);

// Selection positions count from 1 at the start of the text; each line takes its length plus
// one end position, and its line break counts 2. Lines touched by [s, e] (0-based indexes).
std::vector<int> GetSelectedLines(const std::vector<std::string>& lines, int s, int e);

// The outcome of a comment or uncomment command: the lines changed and where the caret or
// selection goes (same position scheme).
struct CommentResult {
    std::vector<int> changedLines;
    int selStart = 0, selEnd = 0;
};
// Puts "'" before the first character of every touched line that is not blank.
CommentResult CommentLines(std::vector<std::string>& lines, int s, int e, char token = '\'');
// Removes the first token of every touched line when only blanks and control characters stand
// before it.
CommentResult UncommentLines(std::vector<std::string>& lines, int s, int e, char token = '\'');
bool RemoveLeadingToken(std::string& line, char token);

// The text followed by copies of `filler` until `width` is reached; never cut.
std::string PadRight(const std::string& text, std::size_t width, const std::string& filler = " ");
// The ten lines of the program header block (without the empty line that follows it).
std::vector<std::string> ProgramHeaderLines(const std::string& name, const std::string& author,
                                            const std::string& copyright, const std::string& date,
                                            int year, char mark = '\'');

// The recent-file list: newest first, at most ten, no two equal paths (file names on this
// system differ by letter case, so paths are compared exactly).
class TFileHistory {
public:
    static constexpr std::size_t kMax = 10;
    void Add(const std::string& path);
    void Clear() { items_.clear(); }
    void Append(const std::string& path);  // as read from the settings, oldest last
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};

// A version part typed in the version dialog: the text itself for 0..255, "0" for a negative
// number or a text that is no number, "255" above.
std::string ClampVersionNumber(const std::string& text);

// "Tarvel IDE - " and the full path or the file name alone.
std::string MainCaption(const std::string& fileName, bool fullPath);

}  // namespace ide
