// One fault, one error at its own line: a table of small programs with one fault each (a stray or
// missing block word, a refused block line, a faulty declaration, a misplaced continuation mark),
// compiled by the installed driver at optimiser levels 0 and 3 as a user compiles them. Each must
// give exactly one error, at the line the case names, whatever blocks and macro bodies are open
// around the fault, and a fault later in the program must still be found (the cases' last lines).
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    std::vector<std::string> lines;
    int line;                 // the one error's line (from 1); 0: the program compiles
    const char* message = "";  // a part of that error's text
    int later = 0;            // the line of a second, real fault further on, which must be found too
    std::vector<std::string> included = {};  // the lines of "part.inc", beside the program
};

struct Run {
    const Case* c;
    int level;
    std::vector<std::pair<int, std::string>> errors;  // line, text
};

// The program as the user writes it, with its optimiser level in the preamble beside it (the IDE's
// project file, which the driver merges in front of the program as a file of its own).
std::string Compile(const Case& c, int level, int index) {
    platform::TempFolder folder("tarvel-one-fault");
    if (!folder.ok()) return {};
    const fs::path program = folder.path() / ("fault" + std::to_string(index) + ".bas");
    std::string text;
    for (const std::string& l : c.lines) text += l + "\n";
    testsupport::WriteFile(program, text);
    if (!c.included.empty()) {
        std::string part;
        for (const std::string& l : c.included) part += l + "\n";
        testsupport::WriteFile(folder.path() / "part.inc", part);
    }
    testsupport::WriteFile(folder.path() / ("fault" + std::to_string(index) + ".kvr"),
                           "DECLARE OPTIMISER_LEVEL = " + std::to_string(level) + "\n");
    std::string output;
    platform::RunProcess(testsupport::DistFolder() / "tarvel", {program.string()}, platform::ChildOutput::Pipe,
                         &output);
    return output;
}

std::vector<std::pair<int, std::string>> Errors(const std::string& output) {
    std::vector<std::pair<int, std::string>> found;
    std::istringstream in(output);
    const std::string lead = "Error at Line [";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, lead.size(), lead) == 0)
            found.emplace_back(std::atoi(line.c_str() + lead.size()), line);
        else if (line.find("rror") != std::string::npos && line.find("***") != std::string::npos)
            found.emplace_back(-1, line);  // an error that names no line counts too
    return found;
}

void CheckTable(const std::vector<Case>& cases) {
    std::vector<Run> runs;
    for (const Case& c : cases)
        for (int level : {0, 3}) runs.push_back({&c, level, {}});
    std::atomic<size_t> next{0};
    const unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i = next++; i < runs.size(); i = next++)
                runs[i].errors = Errors(Compile(*runs[i].c, runs[i].level, static_cast<int>(i)));
        });
    for (auto& t : pool) t.join();

    for (const Run& r : runs) {
        const Case& c = *r.c;
        std::string program, given;
        for (size_t i = 0; i < c.lines.size(); ++i) program += "\n  " + std::to_string(i + 1) + ": " + c.lines[i];
        for (const auto& e : r.errors) given += "\n  " + e.second;
        const std::string where = std::string(c.what) + " (level " + std::to_string(r.level) + ")";
        if (c.line == 0) {
            EXPECT_TRUE(r.errors.empty()) << where << ": a valid program gave" << given << "\nprogram:" << program;
            continue;
        }
        std::vector<int> expected = {c.line};
        if (c.later > 0) expected.push_back(c.later);
        std::vector<int> lines;
        for (const auto& e : r.errors) lines.push_back(e.first);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, expected) << where << ": expected one error at line " << c.line
                                   << (c.later > 0 ? " and one at line " + std::to_string(c.later) : std::string())
                                   << ", the driver gave" << (given.empty() ? std::string(" none") : given)
                                   << "\nprogram:" << program;
        const bool named = std::any_of(r.errors.begin(), r.errors.end(), [&](const auto& e) {
            return e.first == c.line && e.second.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(named) << where << ": expected \"" << c.message << "\" at line " << c.line << given;
    }
}

const std::string kDims = "DIM B AS BYTE : DIM I AS BYTE : DIM Z AS BYTE";
const char* const kStray = "Misplaced or Incorrect '";
const char* const kMark = "Line continuation '_' must end its line: text follows it";

// Block words: every opening and closing word against the one stack of open blocks.
TEST(OneFaultOneError, BlockWords) {
    CheckTable({
        // A misplaced continuation mark on a block's own line: the block is still opened (or
        // closed) as written, and the line after the block is compiled (line 6 of each is sound).
        {"mark on an IF line", {kDims, "IF B = 1 _ AND I = 2 THEN", "  B = 2", "ENDIF", "B = 3"}, 2, kMark},
        {"mark on a WHILE line", {kDims, "WHILE B = 1 _ AND I = 2", "  B = 2", "WEND", "B = 3"}, 2, kMark},
        {"mark on a FOR line", {kDims, "FOR I = 1 _ TO 3", "  B = 2", "NEXT", "B = 3"}, 2, kMark},
        {"mark on a FOR ... STEP line", {kDims, "FOR I = 1 TO 3 _ STEP 1", "  B = 2", "NEXT", "B = 3"}, 2, kMark},
        {"mark on an UNTIL line", {kDims, "REPEAT", "  B = 2", "UNTIL B = 1 _ AND I = 2", "B = 3"}, 4, kMark},
        {"mark on an IF line in a FOR in a macro body",
         {kDims, "M1 MACRO", "  FOR I = 1 TO 3", "    IF B = 1 _ AND I = 2 THEN", "      B = 2", "    ENDIF",
          "  NEXT", "ENDM", "M1"},
         4, kMark},
        // A fault further on is still found: the block words after the mark's line are no faults.
        {"mark, then a later fault",
         {kDims, "IF B = 1 _ AND I = 2 THEN", "  B = 2", "ENDIF", "B = 3", "B = 4", "B = QQ2"}, 2, kMark, 7},
        // A one-line SELECT whose selector is refused holds its own block.
        {"refused one-line SELECT in a macro body",
         {kDims, "M1 MACRO", "  SELECT QQ : CASE 1 : Z = 1 : ENDSELECT", "ENDM", "M1", "B = 3"}, 3, "QQ"},
        {"refused one-line SELECT in an IF in a FOR",
         {kDims, "FOR B = 1 TO 3", "  IF Z = 1 THEN", "    SELECT QQ : CASE 1 : Z = 1 : ENDSELECT", "  ENDIF", "NEXT"},
         4, "QQ"},
        // A stray word is one error at its own line; the blocks around it stay as they were.
        {"stray ENDIF in a macro body", {kDims, "M1 MACRO", "  B = 1", "  ENDIF", "  B = 2", "ENDM", "M1"}, 4, kStray},
        {"stray ELSE in a macro body", {kDims, "M1 MACRO", "  ELSE", "ENDM", "M1"}, 3, kStray},
        {"stray WEND in a macro body", {kDims, "M1 MACRO", "  WEND", "ENDM", "M1"}, 3, kStray},
        {"stray NEXT in a macro body", {kDims, "M1 MACRO", "  NEXT", "ENDM", "M1"}, 3, kStray},
        {"stray ENDSELECT in a macro body", {kDims, "M1 MACRO", "  ENDSELECT", "ENDM", "M1"}, 3, kStray},
        {"stray UNTIL in a macro body", {kDims, "M1 MACRO", "  UNTIL B = 1", "ENDM", "M1"}, 3, kStray},
        {"stray ELSEIF in a macro body", {kDims, "M1 MACRO", "  ELSEIF B = 1 THEN", "ENDM", "M1"}, 3, kStray},
        {"stray NEXT in an IF", {kDims, "IF B = 1 THEN", "  B = 2", "  NEXT", "  B = 3", "ENDIF"}, 4, "'NEXT'"},
        {"stray ENDIF in a SELECT", {kDims, "SELECT B", "  CASE 1", "  ENDIF", "  B = 3", "ENDSELECT"}, 4, "'ENDIF'"},
        {"stray NEXT in a SELECT", {kDims, "SELECT B", "  CASE 1", "  NEXT", "ENDSELECT"}, 4, "'NEXT'"},
        {"stray CASE in an IF in a SELECT",
         {kDims, "SELECT B", "  CASE 1", "    IF B = 1 THEN", "  CASE 2", "    ENDIF", "ENDSELECT"}, 5, "'CASE'"},
        {"stray ENDIF in a WHILE", {kDims, "WHILE B = 1", "  ENDIF", "  B = 3", "WEND"}, 3, "'ENDIF'"},
        {"stray NEXT in a REPEAT", {kDims, "REPEAT", "  NEXT", "UNTIL B = 1"}, 3, "'NEXT'"},
        {"stray WEND in a FOR", {kDims, "FOR B = 1 TO 3", "  WEND", "NEXT"}, 3, "'WEND'"},
        {"stray ENDSELECT in a FOR", {kDims, "FOR B = 1 TO 3", "  ENDSELECT", "NEXT"}, 3, "'ENDSELECT'"},
        {"stray WEND in a one-line IF in a FOR", {kDims, "FOR I = 1 TO 3", "  IF B = 1 THEN B = 2 : WEND", "NEXT"}, 3,
         "'WEND'"},
        {"a second ELSE", {kDims, "IF B = 1 THEN", "ELSE", "ELSE", "ENDIF"}, 4, "'ELSE'"},
        {"ELSEIF after ELSE", {kDims, "IF B = 1 THEN", "ELSE", "ELSEIF B = 2 THEN", "ENDIF"}, 4, "'ELSEIF'"},
        {"stray ENDIF at the top, a later fault found", {kDims, "B = 1", "ENDIF", "B = 2", "B = QQ2"}, 3, "'ENDIF'",
         5},
        {"stray NEXT in a macro body, a later fault found",
         {kDims, "M1 MACRO", "  NEXT", "ENDM", "M1", "B = QQ2"}, 3, "'NEXT'", 6},
        // A missing end word: the end word of the block around it does not match the innermost
        // block, so it is the one error, at its own line, and the blocks stay open (excused).
        {"WEND missing in an IF", {kDims, "IF B = 0 THEN", "  WHILE B < 3", "    INC B", "ENDIF", "B = 1"}, 5,
         "'ENDIF'"},
        {"ENDIF missing in a FOR", {kDims, "FOR I = 1 TO 3", "  IF I = 1 THEN", "    INC B", "NEXT", "B = 1"}, 5,
         "'NEXT'"},
        {"NEXT missing in a SELECT", {kDims, "SELECT B", "  CASE 1", "  FOR I = 1 TO 3", "ENDSELECT", "B = 1"}, 5,
         "'ENDSELECT'"},
        {"an ENDIF in a macro body ends no IF outside it",
         {kDims, "IF B = 1 THEN", "M1 MACRO", "  ENDIF", "ENDM", "ENDIF"}, 4, "'ENDIF'"},
        // A block left open in a macro body: ENDM is the one error, at its line, and still ends the
        // body.
        {"WHILE left open in a macro body", {kDims, "M1 MACRO", "  WHILE B = 1", "  B = 2", "ENDM", "M1"}, 5,
         "'ENDM'"},
        {"REPEAT left open in a macro body", {kDims, "M1 MACRO", "  REPEAT", "  B = 2", "ENDM", "M1"}, 5, "'ENDM'"},
        {"IF left open in a macro body", {kDims, "M1 MACRO", "  IF B = 1 THEN", "  B = 2", "ENDM", "M1"}, 5,
         "'ENDM'"},
        {"FOR left open in a macro body", {kDims, "M1 MACRO", "  FOR I = 1 TO 2", "  B = 2", "ENDM", "M1"}, 5,
         "'ENDM'"},
        {"SELECT left open in a macro body", {kDims, "M1 MACRO", "  SELECT B", "  CASE 1", "ENDM", "M1"}, 5,
         "'ENDM'"},
        // A one-line IF with a mistyped label inside a block IF: its ENDIF is the outer IF's.
        {"a one-line IF with an unknown label in a block IF",
         {kDims, "IF B = 1 THEN", "  IF I = 2 THEN LABELTYPO", "  B = 3", "ENDIF", "B = QQ2"}, 3, "LABELTYPO", 6},
        {"a one-line IF with an unknown label in a WHILE in a macro body",
         {kDims, "M1 MACRO", "  WHILE B = 1", "    IF I = 2 THEN LABELTYPO", "  WEND", "ENDM", "M1", "B = QQ2"}, 4,
         "LABELTYPO", 8},
        // The guess excuses only the blocks around it: an IF left open after it is still found.
        {"a block IF with a stray word, then an IF left open",
         {kDims, "IF B = 1 THEN JUNK", "  B = 3", "ENDIF", "IF I = 1 THEN", "  B = 4"}, 2, "JUNK", 5},
    });
}

// A faulty declaration is one error: its name is declared where the name is sound, or its uses are
// passed over, and the declarations after it stand.
TEST(OneFaultOneError, Declarations) {
    CheckTable({
        {"a word between a name and its size",
         {"DIM I AS BYTE", "DIM A JUNK[300] AS BYTE", "I = A[1]", "A[2] = I", "I = A[3]"}, 2, "JUNK[300] AS BYTE"},
        {"a word after an item of a list", {"DIM Z AS BYTE", "DIM B, Q JUNK, R AS BYTE", "R = 1", "Z = R"}, 2, "JUNK"},
        {"a variable named MACRO after a sound DIM",
         {"DIM B AS BYTE", "DIM MACRO AS WORD", "B = 1", "DIM Z AS BYTE", "Z = B"}, 2, "'MACRO'"},
        {"a setting word named as a macro", {"XTAL MACRO", " NOP", "ENDM", "DIM Z AS BYTE", "Z = 2"}, 1, "'XTAL'"},
        // SYSTEM declarations are read before the program's lines as well, where the other
        // declarations are not known yet: that reading's error is not a second one.
        {"an alias declared SYSTEM", {"DIM A AS BYTE", "DIM AL AS A SYSTEM", "DIM B AS BYTE", "B = 1"}, 2,
         "Unsupported extension for this type of variable"},
        {"an alias of an unknown name declared SYSTEM", {"DIM AL AS Q SYSTEM", "DIM B AS BYTE", "B = 1"}, 1,
         "Variable type declaration missing or incorrect"},
        {"a SYSTEM variable and an alias of it", {"DIM S1 AS BYTE SYSTEM", "DIM AL AS S1", "AL = 1", "S1 = AL + 1"}, 0},
    });
}

// A misplaced continuation mark in a list is reported at its own line.
TEST(OneFaultOneError, ContinuationMarks) {
    CheckTable({
        {"a mark after an item, not a comma", {kDims, "LOOKUP I, [1 _", ", 5], Z", "Z = 1"}, 2, ""},
        // The line after a refused line with a misplaced mark goes on its statement, refused or
        // not: the block it opens is opened, and the line is no statement of its own.
        {"IF ... AND _ JUNK, THEN on the next line",
         {kDims, "IF B = 1 AND _ JUNK", "B = B THEN", "  B = 2", "ELSE", "  B = 3", "ENDIF", "B = QQ2"}, 2, kMark, 8},
        {"IF ... _ JUNK, THEN alone on the next line",
         {kDims, "IF B = 1 _ JUNK", "THEN", "  B = 2", "ELSEIF B = 2 THEN", "  B = 3", "ENDIF", "B = QQ2"}, 2, kMark,
         8},
        {"ELSEIF ... AND _ JUNK",
         {kDims, "IF B = 1 THEN", "  B = 2", "ELSEIF B = 1 AND _ JUNK", "B = B THEN", "  B = 3", "ELSE", "  B = 4",
          "ENDIF", "B = QQ2"},
         4, kMark, 10},
        {"FOR ... TO _ JUNK", {kDims, "FOR I = 1 TO _ JUNK", "3", "  B = 2", "NEXT", "B = QQ2"}, 2, kMark, 6},
        {"FOR ... STEP _ JUNK", {kDims, "FOR I = 1 TO 3 STEP _ JUNK", "1", "  B = 2", "NEXT", "B = QQ2"}, 2, kMark, 6},
        {"UNTIL ... AND _ JUNK", {kDims, "REPEAT", "  B = 2", "UNTIL B > 3 AND _ JUNK", "B > 4", "B = QQ2"}, 4, kMark,
         6},
        {"CASE 1, _ JUNK", {kDims, "SELECT B", "CASE 1, _ JUNK", "2", "  B = 2", "ENDSELECT", "B = QQ2"}, 3, kMark, 7},
        {"WHILE ... AND _ JUNK", {kDims, "WHILE B = 1 AND _ JUNK", "B = 2", "  B = 3", "WEND", "B = QQ2"}, 2, kMark, 6},
        // A closing word after the mark's line is no continuation: it closes its block.
        {"FOR ... TO _ JUNK, then NEXT", {kDims, "FOR I = 1 TO _ JUNK", "NEXT", "B = QQ2"}, 2, kMark, 4},
    });
}

// A closing word that the innermost block does not wait for is the one error at its line, inside
// any block of another kind, and the blocks stay as they were: their own end words after it close
// them, and a fault further on is still found.
TEST(OneFaultOneError, ClosingWordsInsideInnerBlocks) {
    CheckTable({
        {"NEXT in an IF in a FOR", {kDims, "FOR I = 1 TO 3", "  IF B = 1 THEN", "  NEXT", "  ENDIF", "NEXT", "B = QQ2"},
         4, "'NEXT'", 7},
        {"WEND in an IF in a WHILE", {kDims, "WHILE B = 1", "  IF B = 1 THEN", "  WEND", "  ENDIF", "WEND"}, 4,
         "'WEND'"},
        {"UNTIL in an IF in a REPEAT", {kDims, "REPEAT", "  IF B = 1 THEN", "  UNTIL B = 2", "  ENDIF", "UNTIL B = 3"},
         4, "'UNTIL'"},
        {"ENDSELECT in an IF in a SELECT",
         {kDims, "SELECT B", "  CASE 1", "  IF B = 1 THEN", "  ENDSELECT", "  ENDIF", "ENDSELECT"}, 5, "'ENDSELECT'"},
        {"NEXT in a WHILE in a FOR", {kDims, "FOR I = 1 TO 3", "  WHILE B = 1", "  NEXT", "  WEND", "NEXT"}, 4,
         "'NEXT'"},
        {"NEXT in a SELECT in a FOR",
         {kDims, "FOR I = 1 TO 3", "  SELECT B", "  CASE 1", "  NEXT", "  ENDSELECT", "NEXT"}, 5, "'NEXT'"},
        {"NEXT in a REPEAT in a FOR", {kDims, "FOR I = 1 TO 3", "  REPEAT", "  NEXT", "  UNTIL B = 1", "NEXT"}, 4,
         "'NEXT'"},
        {"ENDIF in a FOR in an IF in a macro body",
         {kDims, "M1 MACRO", "  IF B = 1 THEN", "    FOR I = 1 TO 3", "    ENDIF", "    NEXT", "  ENDIF", "ENDM", "M1"}, 5,
         "'ENDIF'"},
    });
}

// Two crossed blocks: the crossing line (the first end word that does not match the innermost
// block) is the one error, nested or not, and the blocks' own end words after it are no more.
TEST(OneFaultOneError, CrossedBlocks) {
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"IF B = 1 THEN", "ENDIF"}, {"FOR I = 1 TO 3", "NEXT"}, {"WHILE B = 1", "WEND"},
        {"REPEAT", "UNTIL B = 1"},  {"SELECT B : CASE 1", "ENDSELECT"}, {"M2 MACRO", "ENDM"}};
    std::vector<std::string> names;
    std::vector<Case> cases;
    names.reserve(kinds.size() * kinds.size() * 3);
    cases.reserve(kinds.size() * kinds.size() * 3);
    for (const auto& outer : kinds) {
        for (const auto& inner : kinds) {
            const bool macro = outer.second == "ENDM" || inner.second == "ENDM";
            if (&outer == &inner) continue;
            // Bare, inside a FOR, inside an IF (a MACRO definition only bare, and used at the end);
            // the line after the blocks is a real fault further on.
            for (int wrap = 0; wrap < (macro ? 1 : 3); ++wrap) {
                std::vector<std::string> lines = {kDims};
                if (wrap == 1) lines.push_back("FOR Z = 1 TO 2");
                if (wrap == 2) lines.push_back("IF Z = 1 THEN");
                const int crossing = static_cast<int>(lines.size()) + 3;
                lines.insert(lines.end(), {outer.first, "  " + inner.first, outer.second, inner.second});
                if (wrap == 1) lines.push_back("NEXT");
                if (wrap == 2) lines.push_back("ENDIF");
                lines.push_back("B = QQ2");
                const int later = static_cast<int>(lines.size());
                if (macro) lines.push_back("M2");
                names.push_back(outer.first + " crossed with " + inner.first + " (" +
                                (wrap == 0 ? "bare" : wrap == 1 ? "in a FOR" : "in an IF") + ")");
                cases.push_back({nullptr, lines, crossing, kStray, later});
            }
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) cases[i].what = names[i].c_str();
    CheckTable(cases);
}

// Faults only the assembler named (with no line of the program), and blocks that ran on to the end
// of the source in silence: each is one error at its own line.
TEST(OneFaultOneError, BlocksTheAssemblerOrTheEndNamed) {
    const char* const kLast = "CASE ELSE must be the last CASE of its SELECT";
    const char* const kNested = "A MACRO cannot be defined inside the body of another MACRO";
    CheckTable({
        {"a doubled CASE ELSE",
         {kDims, "SELECT B", "CASE 1", "  B = 2", "CASE ELSE", "  B = 3", "CASE ELSE", "  B = 4", "ENDSELECT", "B = QQ2"},
         7, kLast, 10},
        {"a CASE after CASE ELSE", {kDims, "SELECT B", "CASE ELSE", "  B = 3", "CASE 2", "  B = 4", "ENDSELECT"}, 5,
         kLast},
        {"a MACRO in a MACRO body",
         {kDims, "M1 MACRO", "  M2 MACRO", "  @ nop", "  ENDM", "ENDM", "M1", "B = QQ2"}, 3, kNested, 8},
        {"HIGH_INT_SUB_START without its end",
         {kDims, "GOTO OVER", "HIGH_INT_SUB_START", "  B = 1", "OVER:", "B = 2"}, 3,
         "HIGH_INT_SUB_START without HIGH_INT_SUB_END"},
        {"LOW_INT_SUB_START without its end", {kDims, "GOTO OVER", "LOW_INT_SUB_START", "  B = 1", "OVER:"}, 3,
         "LOW_INT_SUB_START without LOW_INT_SUB_END"},
        {"a LOW section inside a HIGH one",
         {kDims, "GOTO OVER", "HIGH_INT_SUB_START", "LOW_INT_SUB_START", "  B = 1", "LOW_INT_SUB_END", "HIGH_INT_SUB_END",
          "OVER:", "B = QQ2"},
         4, "LOW_INT_SUB_START stands inside the interrupt section of HIGH_INT_SUB_START", 9},
        {"an IF in a section closed after the section's end",
         {kDims, "GOTO OVER", "HIGH_INT_SUB_START", "  IF B = 1 THEN", "    B = 2", "HIGH_INT_SUB_END", "  ENDIF",
          "OVER:"},
         6, "'HIGH_INT_SUB_END'"},
        {"CONFIG_START without CONFIG_END", {kDims, "B = 1", "CONFIG_START", "FOSC = HS"}, 3,
         "CONFIG_START without CONFIG_END"},
        {"sections and a CONFIG block that are sound",
         {kDims, "CONFIG_START", "FOSC = HS", "CONFIG_END", "GOTO OVER", "HIGH_INT_SUB_START", "  IF B = 1 THEN",
          "    B = 2", "  ENDIF", "HIGH_INT_SUB_END", "LOW_INT_SUB_START", "  B = 3", "LOW_INT_SUB_END", "OVER:",
          "SELECT B", "CASE 1", "  B = 4", "CASE ELSE", "  B = 5", "ENDSELECT"},
         0},
    });
}

// The valid forms around these faults compile without a message.
TEST(OneFaultOneError, ValidBlocksStillCompile) {
    CheckTable({
        {"blocks nested in a macro body",
         {kDims, "M1 MACRO", "  FOR I = 1 TO 3", "    IF B = 1 THEN", "      B = 2", "    ELSEIF B = 3 THEN",
          "      B = 4", "    ELSE", "      WHILE B < 3 : INC B : WEND", "    ENDIF",
          "    SELECT B : CASE 1 : B = 2 : ENDSELECT", "  NEXT", "ENDM", "M1", "REPEAT : INC B : UNTIL B > 5", "END"},
         0},
        {"closing words after a closing word",
         {kDims, "FOR I = 1 TO 3", "  IF B = 1 THEN", "    REPEAT : INC B : UNTIL B > 3 : ENDIF", "NEXT",
          "WHILE B < 9", "  FOR I = 1 TO 2 : INC B : NEXT : WEND", "IF B = 1 THEN B = 2 : ELSE B = 3", "END"},
         0},
        {"a SELECT with CASE ELSE in a WHILE",
         {kDims, "WHILE I < 3", "  SELECT I", "  CASE 0", "    B = 1", "  CASE ELSE", "    B = 2", "  END SELECT",
          "  INC I", "WEND", "END"},
         0},
    });
}

}  // namespace

namespace {

const char* const kCommaFirst =
    "Line continuation '_' must follow a comma: a list goes on to the next line after a comma, a condition between "
    "its comparisons";

// A continuation mark that ends its line after anything but a comma (outside a condition) is named
// at its own line, in every statement: the statement read on into the next line, where its error
// landed. The next line is still the statement's: no error of its own.
TEST(OneFaultOneError, ContinuationNotAfterAComma) {
    CheckTable({
        {"HRSOUT item, mark, comma on the next line", {kDims, "HRSOUT \"a\" _", ", \"b\"", "B = QQ2"}, 2, kCommaFirst,
         4},
        {"HRSOUT DEC item, mark, comma on the next line", {kDims, "HRSOUT DEC B _", ", \"b\"", "B = 1"}, 2, kCommaFirst},
        {"a mark after the statement's word", {kDims, "HRSOUT _", "\"a\"", "B = QQ2"}, 2, kCommaFirst, 4},
        {"a mark inside an assignment", {kDims, "B = _", "5", "B = QQ2"}, 2, kCommaFirst, 4},
        {"a mark after FOR's TO", {kDims, "FOR I = 1 TO _", "3", "  B = 2", "NEXT", "B = QQ2"}, 2, kCommaFirst, 6},
        {"a mark before a CASE list's comma",
         {kDims, "SELECT B", "CASE 1 _", ", 2", "  B = 2", "ENDSELECT", "B = QQ2"}, 3, kCommaFirst, 7},
        {"a mark after a SELECT's selector", {kDims, "SELECT B _", "CASE 1", "ENDSELECT", "B = 1"}, 2, kCommaFirst},
        {"a mark after THEN", {kDims, "IF B = 1 THEN _", "B = 2", "B = QQ2"}, 2, kCommaFirst, 4},
        {"a mark in a DIM before AS, the name still declared", {kDims, "DIM A2 _", "AS BYTE", "A2 = 1", "B = QQ2"}, 2,
         kCommaFirst, 5},
        {"a mark in a macro body", {kDims, "M1 MACRO", "  HRSOUT \"a\" _", "  , \"b\"", "ENDM", "M1", "B = QQ2"}, 3,
         kCommaFirst, 7},
        // After a comma a list goes on; a condition goes on between its comparisons and before THEN.
        {"marks where a list or a condition goes on",
         {kDims, "HRSOUT \"a\", _", "\"b\"", "LOOKUP B, _", "[1, 2], Z", "IF B = 1 _", "THEN B = 2", "IF B = _",
          "1 AND _", "I = 2 THEN", "ENDIF", "WHILE B < 3 _", "AND I < 2", "  INC B", "WEND", "REPEAT",
          "UNTIL B > 3 OR _", "I = 6", "SELECT B", "CASE 1, _", "2", "  B = 3", "ENDSELECT", "M2 MACRO P1, _", "P2",
          "  @ movlw P1", "ENDM", "M2 1, 2"},
         0},
    });
}

// A block or a macro body left open at the end of an included file is named at its own line of
// that file, not at a line of the program the file was merged into.
TEST(OneFaultOneError, BlocksLeftOpenInAnIncludedFile) {
    const std::vector<std::string> program = {kDims, "B = 1", "INCLUDE \"part.inc\"", "B = 2"};
    CheckTable({
        {"IF left open", program, 2, "part.inc]\t*** If without corresponding EndIf", 0, {"I = 1", "IF B = 1 THEN", "  B = 3"}},
        {"WHILE left open", program, 3, "part.inc]\t*** WHILE without corresponding WEND", 0,
         {"I = 1", "I = 2", "WHILE B = 1", "  B = 3"}},
        {"FOR left open", program, 1, "part.inc]\t*** FOR without NEXT", 0, {"FOR I = 1 TO 3", "  B = 3"}},
        {"REPEAT left open", program, 2, "part.inc]\t*** REPEAT without corresponding UNTIL", 0,
         {"I = 1", "REPEAT", "  B = 3"}},
        {"SELECT left open", program, 2, "part.inc]\t*** Select without corresponding", 0,
         {"I = 1", "SELECT B", "CASE 1", "  B = 3"}},
        {"MACRO left open", program, 2, "part.inc]\t*** ] Macro without Endm", 0, {"I = 1", "M3 MACRO", "  @ nop"}},
        {"ASM left open", program, 2, "part.inc]\t*** ASM without ENDASM", 0, {"I = 1", "ASM", "  nop"}},
        // The block ends with its file: the program's lines after the INCLUDE are statements again
        // (a fault there is found), and the program's own ASM block is its own.
        {"ASM left open before the program's own block",
         {kDims, "B = 1", "INCLUDE \"part.inc\"", "B = 2", "ASM", "  nop", "ENDASM", "B = Q9"}, 1,
         "part.inc]\t*** ASM without ENDASM", 8, {"ASM", "  nop"}},
        {"blocks closed in the included file", program, 0, "", 0,
         {"IF B = 1 THEN", "  B = 3", "ENDIF", "M3 MACRO", "  @ nop", "ENDM", "M3", "ASM", "  nop", "ENDASM"}},
    });
}

// A MACRO header goes on after a comma like any list, and a refused header still declares the
// parameters it names: the body that uses them gives no error of its own.
TEST(OneFaultOneError, MacroHeaders) {
    CheckTable({
        {"a header continued after a comma, used",
         {kDims, "MQ5 MACRO P1, _", "P2", "  @ movlw P1", "  @ movwf P2", "ENDM", "MQ5 1, B", "B = QQ2"}, 8, "QQ2"},
        {"a header continued after a comma, LOADPARAMETER of the second",
         {kDims, "MQ5 MACRO P1, _", "  P2", "  LOADPARAMETER PRM_2, BYTE, P2, Z", "ENDM", "MQ5 1, B", "B = QQ2"}, 7,
         "QQ2"},
        {"a refused header with a good parameter",
         {kDims, "COUNT3 MACRO P1, 7", "  @ movf P1, W", "  LOADPARAMETER PRM_1, BYTE, P1, Z", "ENDM", "COUNT3 B",
          "B = QQ2"},
         2, "Macro parameter '7' is not a name", 7},
        {"a refused header continued after a comma: the number's own line",
         {kDims, "COUNT3 MACRO P1, 7, _", "P2", "  @ movlw P1", "  @ movlw P2", "ENDM", "COUNT3 1, 2, 3", "B = QQ2"},
         2, "Macro parameter '7' is not a name", 8},
        {"a refused header with a good parameter, not used",
         {kDims, "COUNT3 MACRO P1, 7", "  @ movf P1, W", "ENDM", "B = QQ2"}, 2, "Macro parameter '7' is not a name", 5},
    });
}

// A macro call of the preprocessor whose argument list does not close on its line is left as
// written, and the lines after it keep their own line numbers: one error at the call's line, a
// later fault at its own.
TEST(OneFaultOneError, AnUnclosedMacroCall) {
    CheckTable({
        {"an unclosed $define call", {kDims, "$define ADD(a, b) a + b", "B = ADD(1, 2", "B = 1", "B = QQ2", "B = 3"}, 3,
         "", 5},
        {"an unclosed call in a block",
         {kDims, "$define ADD(a, b) a + b", "IF B = 1 THEN", "  B = ADD(1, (2)", "ENDIF", "I = QQ2"}, 4, "", 6},
        {"closed calls", {kDims, "$define ADD(a, b) a + b", "B = ADD(1, 2)", "B = ADD((1), 2) + ADD(3, 4)", "B = 1"},
         0},
    });
}

}  // namespace
