#pragma once
// Runs the preprocessor in-process on a merged source written to a private folder that also plays
// the program folder (with Sources/Tarvel18.def copied from the source tree).
#include "platform/TempFolder.h"
#include "preprocessor/Mainunit.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pretest {

namespace fs = std::filesystem;

// Time limits of the tests that prove a run ends quickly; a sanitizer build runs many times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kTimeScale = 30.0;
#else
inline constexpr double kTimeScale = 1.0;
#endif

struct RunResult {
    int code = -1;
    std::string err;                 // everything written to standard error
    std::vector<std::string> lines;  // the rewritten file's lines
    std::string before, after;       // the file's bytes before and after the run
};

// Tags each line as line n of file 1.
inline std::string Tagged(const std::vector<std::string>& lines, int file = 1) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += "[" + std::to_string(file) + "," + std::to_string(i) + "]" + lines[i] + "\r\n";
    return out;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

class PreprocessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.ok());
        testsupport::WriteFile(folder_.path() / "Sources" / "Tarvel18.def",
                               testsupport::ReadFile(testsupport::SourceFolder() / "includes" / "sources" /
                                                     "Tarvel18.def"));
    }
    fs::path Folder() const { return folder_.path(); }
    fs::path Bin() const { return folder_.path() / "prog.bin"; }

    RunResult RunText(const std::string& binText) {
        testsupport::WriteFile(Bin(), binText);
        return RunFile(Bin());
    }
    RunResult Run(const std::vector<std::string>& lines) { return RunText(Tagged(lines)); }
    RunResult RunFile(const fs::path& file) {
        RunResult r;
        r.before = testsupport::ReadFile(file);
        std::ostringstream err;
        r.code = preprocessor::PreprocessFile({"-P18F25K20", file.string()}, Folder(), err);
        r.err = err.str();
        r.after = testsupport::ReadFile(file);
        r.lines = SplitLines(r.after);
        return r;
    }

private:
    platform::TempFolder folder_{"tarvel-pre-"};
};

}  // namespace pretest
