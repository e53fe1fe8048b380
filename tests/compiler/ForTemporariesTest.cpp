// The temporaries of FOR end values: loops in sequence share one by nesting depth ("KVL#VAR"),
// a loop whose body calls code that may run loops of its own keeps one to itself for the whole
// pass ("KVL#GVAR"); the compiler system variables outgrowing their area is named at the FOR.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace {

using statementtests::CompilePasses;
using statementtests::MessageText;

// The loop temporaries the code names, each once ("KVL#VAR0", "KVL#GVAR1" ...).
std::set<std::string> LoopTemporaries() {
    // Reads the global CodeList, so it describes the latest CompilePasses run and has to be called
    // before another compile. Being a set, the result tells which temporaries occur, not how often
    // or in what order.
    std::set<std::string> names;
    for (const std::string& line : compiler::CodeList.lines) {
        // The search resumes one character past the last hit, so a line that names two temporaries
        // yields both.
        for (size_t at = line.find("KVL#"); at != std::string::npos; at = line.find("KVL#", at + 1)) {
            // Four is the length of "KVL#". The name then runs on over letters and digits and
            // stops at a comma, a space or the end of the line.
            size_t end = at + 4;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) != 0)) ++end;
            // The name holds at least "KVL#", so back() below is valid and stripping the H's stops
            // at the '#' at the latest: "KVL#VAR0HH" becomes "KVL#VAR0".
            std::string name = line.substr(at, end - at);
            // A byte name of a wider temporary ("KVL#VAR0H") stands for the temporary.
            while (name.back() == 'H') name.pop_back();
            names.insert(name);
        }
    }
    return names;
}

const std::vector<std::string> kDeclarations = {"DIM B AS BYTE", "DIM I AS BYTE", "DIM J AS BYTE",
                                                "DIM D AS DWORD", "DIM N AS WORD"};

struct Case {
    const char* what;
    std::vector<std::string> lines;
    // The exact set expected; an empty one means that the code names no loop temporary.
    std::set<std::string> temporaries;
};

// The two kinds are numbered apart. In the GOSUB case the calling loop takes KVL#GVAR0, while the
// later J loop and the one in SUB1 both use KVL#VAR0, because neither has a call in its body.
TEST(ForTemporaries, SharedUnlessTheBodyCalls) {
    const std::vector<Case> cases = {
        {"loops in sequence share one",
         {"FOR I = 0 TO B + 1", "N = N + 1", "NEXT", "FOR J = 0 TO B + 2", "N = N + 1", "NEXT",
          "FOR D = 0 TO B + 70000 STEP 16384", "N = N + 1", "NEXT"},
         {"KVL#VAR0"}},
        {"a nested loop takes the next depth",
         {"FOR I = 0 TO B + 1", "FOR J = 0 TO B + 2", "N = N + 1", "NEXT", "NEXT", "FOR J = 0 TO B + 3", "NEXT"},
         {"KVL#VAR0", "KVL#VAR1"}},
        {"a GOSUB in the body keeps its own, the loop after it shares",
         {"FOR I = 0 TO B + 1", "GOSUB SUB1", "NEXT", "FOR J = 0 TO B + 2", "N = N + 1", "NEXT", "END", "SUB1:",
          "FOR J = 0 TO B + 3", "N = N + 1", "NEXT", "RETURN"},
         {"KVL#GVAR0", "KVL#VAR0"}},
        {"a call in a nested body keeps the outer loop's too",
         {"FOR I = 0 TO B + 1", "FOR J = 0 TO B + 2", "GOSUB SUB1", "NEXT", "NEXT", "END", "SUB1:", "RETURN"},
         {"KVL#GVAR0", "KVL#GVAR1"}},
        {"the subroutine written before its caller",
         {"GOTO MAIN", "SUB1:", "FOR J = 0 TO B + 3", "N = N + 1", "NEXT", "RETURN", "MAIN:", "FOR I = 0 TO B + 1",
          "GOSUB SUB1", "NEXT"},
         {"KVL#VAR0", "KVL#GVAR0"}},
        {"CALL", {"FOR I = 0 TO B + 1", "CALL SUB1", "NEXT", "END", "SUB1:", "RETURN"}, {"KVL#GVAR0"}},
        {"ON GOSUB", {"FOR I = 0 TO B + 1", "ON B GOSUB SUB1", "NEXT", "END", "SUB1:", "RETURN"}, {"KVL#GVAR0"}},
        {"RCALL", {"FOR I = 0 TO B + 1", "RCALL SUB1", "NEXT", "END", "SUB1:", "RETURN"}, {"KVL#GVAR0"}},
        {"an ASM block", {"FOR I = 0 TO B + 1", "ASM", "NOP", "ENDASM", "NEXT"}, {"KVL#GVAR0"}},
        {"a GOTO stays in the loop", {"FOR I = 0 TO B + 1", "GOTO L1", "L1:", "NEXT"}, {"KVL#VAR0"}},
        {"a polled handler runs inside every body",
         {"ON INTERRUPT HANDLER", "FOR I = 0 TO B + 1", "N = N + 1", "NEXT", "FOR J = 0 TO B + 1", "NEXT", "END",
          "HANDLER:", "RESUME"},
         {"KVL#GVAR0", "KVL#GVAR1"}},
        {"a handler that calls a subroutine may run its loops inside any other",
         {"ON_INTERRUPT GOTO ISR", "GOTO MAIN", "HIGH_INT_SUB_START", "ISR:", "CONTEXT SAVE", "GOSUB SUB1",
          "CONTEXT RESTORE", "HIGH_INT_SUB_END", "MAIN:", "FOR I = 0 TO B + 1", "N = N + 1", "NEXT", "END", "SUB1:",
          "FOR J = 0 TO B + 3", "NEXT", "RETURN"},
         {"KVL#GVAR0", "KVL#GVAR1"}},
        {"a handler without a call leaves the others sharing, its own loop kept",
         {"ON_INTERRUPT GOTO ISR", "GOTO MAIN", "HIGH_INT_SUB_START", "ISR:", "CONTEXT SAVE", "FOR J = 0 TO B + 3",
          "NEXT", "CONTEXT RESTORE", "HIGH_INT_SUB_END", "MAIN:", "FOR I = 0 TO B + 1", "N = N + 1", "NEXT"},
         {"KVL#GVAR0", "KVL#VAR0"}},
        {"a macro called in the body, a loop in a macro's body",
         {"BUMP MACRO V", "FOR J = 0 TO B + 3", "N = N + 1", "NEXT", "ENDM", "FOR I = 0 TO B + 1", "BUMP N", "NEXT"},
         {"KVL#GVAR0", "KVL#GVAR1"}},
        {"a debug routine runs before every line of every body",
         {"ON DEBUG DBG", "FOR I = 0 TO B + 1", "N = N + 1", "NEXT", "END", "DBG:", "RETURN"},
         {"KVL#GVAR0"}},
        {"a constant or variable end takes none", {"FOR I = 0 TO B", "NEXT", "FOR J = 0 TO 2 + 3", "NEXT"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> program = kDeclarations;
        program.insert(program.end(), c.lines.begin(), c.lines.end());
        CompilePasses(program, 0);
        // Only the word "Error" is looked for, so a message of another kind does not fail a case.
        EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();
        // Equality fails on a surplus temporary as well as on a missing one, so lost sharing shows
        // up here.
        EXPECT_EQ(LoopTemporaries(), c.temporaries);
    }
}

TEST(ForTemporaries, TheAreaOutgrownIsNamedAtTheLoop) {
    // Each of these loops calls a subroutine, so each keeps four bytes: the one that outgrows the
    // area is named; the same loops without the call share four bytes and compile.
    for (bool calls : {true, false}) {
        SCOPED_TRACE(calls ? "with GOSUB" : "without");
        std::vector<std::string> program = kDeclarations;
        // With a call in each body, 25 loops of four bytes need 100, more than the 96 that the
        // message gives as available; 24 loops would come to exactly 96.
        for (int i = 0; i < 25; ++i) {
            // D is a DWORD, which makes the end value four bytes wide, and adding B keeps it from
            // being a constant.
            program.push_back("FOR D = 0 TO B + 70000 STEP 16384");
            program.push_back(calls ? "GOSUB SUB1" : "N = N + 1");
            program.push_back("NEXT");
        }
        // Both variants get the subroutine, so they differ in nothing but the body line.
        program.insert(program.end(), {"END", "SUB1:", "RETURN"});
        CompilePasses(program, 0);
        if (!calls) {
            EXPECT_EQ(MessageText().find("Error"), std::string::npos) << MessageText();
            continue;
        }
        const std::string text = MessageText();
        // An ASSERT, since the parsing below relies on a message with a bracketed line number
        // being there.
        ASSERT_NE(text.find("Too many Compiler System variables. 96 available."), std::string::npos) << text;
        // One message, at the line of a FOR.
        EXPECT_EQ(text.find("Error", 1), std::string::npos) << text;
        // The number starts after the first '[', and stoi stops at the closing bracket.
        const size_t at = text.find('[') + 1;
        const int line = std::stoi(text.substr(at));
        // Line numbers count from 1, so the line must be 6 or more to lie past the declarations;
        // this also keeps the index line - 1 below from going negative.
        ASSERT_GT(line, static_cast<int>(kDeclarations.size()));
        EXPECT_EQ(program[static_cast<size_t>(line - 1)].rfind("FOR D", 0), 0u) << text;
    }
}

}  // namespace
