/*
 * Takes the merged source from memory to a preprocessed file on disk and collects what the user
 * must be told. Preprocess saves the lines and hands the path to RunPreprocessor, which cuts the
 * child's output into lines, judges the run and passes each line through ReadDiagnostic and
 * TranslateDiagnostic into the message lists. The scan must have filled FilePaths and FileCounter
 * by then, since they turn file numbers back into paths. Parsing goes through the shared
 * LineReader, so whatever line it held is lost. WaitForChild also serves the compiler run.
 */
#include "driver/Preprocessor_helpers.h"

#include "driver/Global_functions.h"
#include "platform/Files.h"
#include "platform/Progress.h"

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace driver {

std::vector<std::string> DriverMessages;
std::vector<std::string> PreprocessorWarnings;

// The text after the last line break is added even when empty: "a\r\nb" gives "a" and "b", "a\n"
// gives "a" and an empty message, and an empty text gives one empty message.
void AddError(const std::string& text) {
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty() && part.back() == '\r') part.pop_back();
        DriverMessages.push_back(std::move(part));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void ResetMessages() {
    DriverMessages.clear();
    PreprocessorWarnings.clear();
}

// ---------------------------------------------------------------------------------------------

void OutputLineSplitter::Feed(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') {
            // Trim also drops the "\r" of a "\r\n" ending. A blank line is kept as an empty
            // string.
            lines.push_back(Trim(partial_));
            partial_.clear();
        } else {
            partial_.push_back(c);
        }
    }
}

void OutputLineSplitter::Finish() {
    // Output that ended with a line break leaves nothing pending, so no extra empty line is added.
    if (!partial_.empty()) lines.push_back(Trim(partial_));
    partial_.clear();
}

// ---------------------------------------------------------------------------------------------

static bool StepOver(char expected) {
    // Blanks are not skipped here, so "error : 2:14, x" is no diagnostic. On a mismatch the
    // position stays where it was.
    const std::string& buf = LineReader.LineBuffer;
    if (LineReader.LinePos >= buf.size() || buf[LineReader.LinePos] != expected) return false;
    ++LineReader.LinePos;
    return true;
}

static bool EqualsLower(const std::string& word, const char* lower) {
    return platform::EqualsCaseBlind(word, lower);
}

// Traced on "error: 2:14, Bad name": the kind is "error", the fields are "2" and "14", and the
// text is "Bad name". Any missing separator makes the line ordinary output.
std::optional<PreprocessorDiagnostic> ReadDiagnostic(const std::string& line) {
    LoadLine(line);
    PreprocessorDiagnostic d;
    std::string kind = GetWord();
    if (EqualsLower(kind, "error")) d.isError = true;
    else if (!EqualsLower(kind, "warning")) return std::nullopt;
    if (!StepOver(':')) return std::nullopt;
    // GetWord may return an empty word, so "error::, text" still counts as a diagnostic with both
    // fields empty.
    d.fileField = GetWord();
    if (!StepOver(':')) return std::nullopt;
    d.lineField = GetWord();
    if (SkipLineBlanks() != ',') return std::nullopt;
    ++LineReader.LinePos;
    d.text = GetRestOfLine();
    return d;
}

// A decimal number of at most nine digits, or -1.
static long DecimalField(const std::string& field) {
    // Nine digits reach at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow.
    if (field.empty() || field.size() > 9) return -1;
    long v = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string TranslateDiagnostic(const PreprocessorDiagnostic& d) {
    long file = DecimalField(d.fileField);
    long line = DecimalField(d.lineField);
    if (line < 0) line = 0;  // an unreadable line number counts as the file's first line
    if (file >= 1 && file <= FileCounter && static_cast<size_t>(file) < FilePaths.size()) {
        const std::string& path = FilePaths[static_cast<size_t>(file)];
        return d.isError ? PositionedError(path, line, d.text) : PositionedWarning(path, line, d.text);
    }
    std::string where;
    if (d.fileField == "0") where = " (in the board prelude)";
    else if (!d.fileField.empty() || !d.lineField.empty())
        where = " (in file " + d.fileField + ", line " + d.lineField + ")";
    std::string body = "*** Preprocessor: " + d.text + where + " ***";
    return d.isError ? body : "Warning!\t" + body;
}

int ParsePreprocessorMessages(const std::vector<std::string>& collected, bool runFailed) {
    int errors = 0;
    for (const std::string& line : collected) {
        if (auto d = ReadDiagnostic(line)) {
            std::string message = TranslateDiagnostic(*d);
            // The warning list takes its copy first, because the message is moved away right
            // after.
            if (d->isError) ++errors;
            else PreprocessorWarnings.push_back(message);
            DriverMessages.push_back(std::move(message));
        } else if (runFailed && !line.empty()) {
            DriverMessages.push_back("*** Preprocessor: " + line + " ***");
        }
    }
    return errors;
}

// ---------------------------------------------------------------------------------------------

platform::ProcessStatus WaitForChild(platform::Process& child, bool& cancelled) {
    // Ctrl-C interrupts the wait; the time-out only covers a signal that came between the look
    // at the cancel flag and the start of the wait.
    constexpr int kCancelCheckMs = 200;
    bool forwarded = false;
    for (;;) {
        // The caller's flag is only ever set here, never cleared, so a cancel noticed before the
        // call is still reported.
        if (platform::CancelRequested() && !forwarded) {
            child.Terminate();
            forwarded = cancelled = true;
        }
        if (child.Await(-1, kCancelCheckMs) == platform::WaitEvent::Ended) break;
    }
    return child.Wait();
}

bool Preprocess(const fs::path& path, platform::TextList& lines) {
    std::string error;
    bool saved = lines.SaveToFile(path, &error);
    // The list is emptied even when the save failed; the caller cannot use it again.
    lines.Clear();
    if (!saved) {
        AddError("Cannot write the merged source file: " + error);
        return false;
    }
    return RunPreprocessor(path);
}

bool RunPreprocessor(const fs::path& path) {
    const fs::path program = FileNames.ToolsFolder / "Tv18PrPrc";
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
        AddError("Unable to Find Tv18PrPrc\nMake sure it's located in the Includes folder");
        return false;
    }
    platform::Process child;
    if (!child.Start(program, {"-P18F25K20", path.string()}, platform::ChildOutput::Pipe)) {
        const std::string& why = child.status().error;
        // The start of the error text tells a pipe that could not be made from a program that
        // could not be started.
        if (why.rfind("pipe:", 0) == 0) AddError("Cannot Open Process to Run the Tarvel18 Preprocessor");
        else AddError("Cannot Find File " + why);
        return false;
    }

    // Read until end of file, not until the process has ended: what it printed just before it
    // ended is still in the pipe then.
    OutputLineSplitter splitter;
    bool cancelled = false;
    bool readFailed = false;
    char buffer[8192];
    const int fd = child.OutputFd();
    for (;;) {
        if (platform::CancelRequested() && !cancelled) {
            child.Terminate();
            cancelled = true;
        }
        // The pipe's end, not the child's, ends the reading: what it printed last is still
        // in the pipe when it ends.
        if (child.Await(fd, 100) != platform::WaitEvent::Readable) continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            readFailed = true;
            break;
        }
        if (n == 0) break;
        splitter.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    splitter.Finish();
    if (readFailed) child.Terminate();  // nobody reads its pipe any more
    platform::ProcessStatus status = WaitForChild(child, cancelled);

    int errorLines = 0;
    // Errors are counted before any message is added, because ParsePreprocessorMessages must know
    // beforehand whether the run failed to decide about plain lines. Exit code 0 with one "error:"
    // line is a failure, so its plain lines are reported too.
    for (const std::string& line : splitter.lines) {
        auto d = ReadDiagnostic(line);
        if (d && d->isError) ++errorLines;
    }
    const bool failed = cancelled || readFailed || !status.Succeeded() || errorLines > 0;
    ParsePreprocessorMessages(splitter.lines, failed);
    if (readFailed) AddError("Problem Reading Information from Tarvel18 Preprocessor");
    // Cancel is tested first, since a child stopped by our signal would otherwise be reported as
    // an abnormal end. Exit code 2 with an error line adds nothing here, because the diagnostic
    // already explains it; without one, the last branch supplies the reason.
    if (cancelled) {
        AddError("Compilation Cancelled");
    } else if (status.started && !status.exited) {
        AddError("The Tarvel18 Preprocessor ended abnormally (" + status.Describe() + ")");
    } else if (!status.Succeeded() && errorLines == 0 && !readFailed) {
        AddError("The Tarvel18 Preprocessor failed without reporting an error (" + status.Describe() + ")");
    }
    return !failed;
}

}  // namespace driver
