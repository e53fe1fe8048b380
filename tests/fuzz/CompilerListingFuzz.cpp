// Fuzz harness for the compiler's listing passes: the input is an assembler listing. It runs the
// size reader and the listing clean-up on the listing as read once (the way the assembling stage
// does) and as each pass reads the file itself, and checks that both give the same files; then
// the delivered-source pass on the same text as an assembled source, which must keep every line
// that builds something. It also holds the word search and the line splitter to the plain walks they replace.
// A crash, a sanitizer report, a hang or an abort (a mismatch) is a fault.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser_global_functions.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/ListingWords.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

uint32_t WalkFindWord(std::string_view word, std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start && line.substr(start, i - start) == word) return static_cast<uint32_t>(start + 1);
    }
    return 0;
}

std::vector<std::string> WalkSplit(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur.push_back(text[i]);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// Whether a line of assembler source holds anything but blanks, a comment, a LIST or NOLIST
// without operands and the compiler's end mark, by a plain walk.
bool BuildsSomething(const std::string& line) {
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t i = 0;
    while (i < upper.size() && (upper[i] == ' ' || upper[i] == '\t')) ++i;
    if (i == upper.size() || upper[i] == ';') return false;
    size_t end = i;
    while (end < upper.size() && upper[end] != ' ' && upper[end] != '\t' && upper[end] != ';') ++end;
    const std::string word = upper.substr(i, end - i);
    while (end < upper.size() && (upper[end] == ' ' || upper[end] == '\t')) ++end;
    const bool alone = end == upper.size() || upper[end] == ';';
    return !(alone && (word == "LIST" || word == "NOLIST" || word == "ASM@END@"));
}

void Check(bool ok) {
    if (!ok) std::abort();
}

std::string ReadOrEmpty(const std::filesystem::path& p) {
    std::string s;
    platform::ReadWholeFile(p, s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        using namespace compiler;
        static platform::TempFolder folder("tarvel-fuzz-clst-");
        const std::filesystem::path asmFile = folder.path() / "a.s";
        const std::filesystem::path lst = folder.path() / "a.lst";

        platform::TextList list;
        list.SetText(data);
        Check(list.lines == WalkSplit(data));
        Check(platform::TextList::NormalisedText(data) == list.Text());
        platform::TextLines listing;
        listing.SetText(std::string(data));
        Check(std::vector<std::string>(listing.lines.begin(), listing.lines.end()) == list.lines);
        static const char* kWords[] = {"LIST", ";[S@I@ASM]", "__EOF", "MPASM", ";[END@OF@BLOCK]", "A"};
        for (const std::string& line : list.lines) {
            for (const char* w : kWords) Check(FindWordInLine(w, line) == WalkFindWord(w, line));
            const std::string first = line.substr(0, line.find(' ', 1));
            Check(FindWordInLine(first, line) == WalkFindWord(first, line));
        }

        TempAsmFile = asmFile.string();
        for (int cof = 0; cof <= 1; ++cof) {
            CofWanted = cof;
            // Read once and handed on.
            platform::ReplaceFile(lst, data);
            DiagnosticState.ErrorCount = 0;
            ReadListing(listing);
            const int32_t sizeOnce = CodeSize;
            CleanListing(listing);
            const std::string lstOnce = ReadOrEmpty(lst);
            // Each pass reading the file itself.
            platform::ReplaceFile(lst, data);
            DiagnosticState.ErrorCount = 0;
            ReadListing();
            Check(CodeSize == sizeOnce);
            CleanListing();
            Check(ReadOrEmpty(lst) == lstOnce);
            // The same text as the assembled source: the delivered one keeps every line that
            // gives the assembler something to build, in order, and adds none but a LIST after
            // each include directive.
            platform::ReplaceFile(asmFile, data);
            Check(TidyListing());
            platform::TextList delivered;
            delivered.SetText(ReadOrEmpty(asmFile));
            Check(delivered.lines.size() >= 6);
            size_t at = 6;
            for (const std::string& line : list.lines) {
                if (at < delivered.lines.size() && delivered.lines[at] == line) {
                    ++at;
                    if (platform::IsIncludeDirective(platform::AnsiUpperCase(line))) {
                        Check(at < delivered.lines.size() && delivered.lines[at] == "\tLIST");
                        ++at;
                    }
                    continue;
                }
                Check(!BuildsSomething(line));
            }
            Check(at == delivered.lines.size());
        }
        MessageList.Clear();
    });
}
