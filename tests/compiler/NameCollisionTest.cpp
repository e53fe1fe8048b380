// Two names for one place: a WORD, DWORD or FLOAT named X takes the names XH, XHH and XHHH with
// it (a WORD array its head's XH), a SYMBOL constant its name, a label its name. The later of two
// declarations of one name is refused with one message at its line, in either order; the assembler
// never sees both (it took the later define in silence, or named only itself).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); ; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    lines.push_back("END");
    return lines;
}

size_t ErrorCount() {
    return static_cast<size_t>(std::count_if(MessageList.lines.begin(), MessageList.lines.end(),
                                             [](const std::string& m) { return m.find("Error") != std::string::npos; }));
}

TEST(NameCollision, TheLaterNameIsRefusedAtItsLine) {
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        // A variable before the WORD, DWORD, FLOAT or WORD array whose byte it names.
        {"DIM CNTH AS BYTE\nDIM CNT AS WORD\nCNT = 1000 : CNTH = 7", 2, "Duplicate Variable 'CNTH' "},
        {"DIM TOTH AS BYTE\nDIM TOT AS DWORD", 2, "Duplicate Variable 'TOTH' "},
        {"DIM TOTHH AS WORD\nDIM TOT AS DWORD", 2, "Duplicate Variable 'TOTHH' "},
        {"DIM TOTHHH AS BYTE\nDIM TOT AS FLOAT", 2, "Duplicate Variable 'TOTHHH' "},
        {"DIM WAH AS BYTE\nDIM WA[3] AS WORD", 2, "Duplicate Variable 'WAH' "},
        {"DIM _XH AS BYTE\nDIM X AS WORD", 2, "Duplicate Variable '_XH' "},
        {"DIM CNTH AS BYTE\nDIM CNT AS WORD AT $40", 2, "Duplicate Variable 'CNTH' "},
        // ... and after it, as before.
        {"DIM CNT AS WORD\nDIM CNTH AS BYTE", 2, "Duplicate Variable 'CNTH' "},
        {"DIM TOT AS DWORD\nDIM TOTHH AS BYTE", 2, "Duplicate Variable 'TOTHH' "},
        // A label and a SYMBOL constant, a variable or a byte of one, either order.
        {"SYMBOL LBL = 5\nLBL:\nGOTO LBL", 2, "Duplicate LABEL and VARIABLE name found 'LBL' "},
        {"LBL:\nSYMBOL LBL = 5\nGOTO LBL", 2, "Duplicate LABEL and VARIABLE name found 'LBL' "},
        {"CNTH:\nDIM CNT AS WORD\nGOTO CNTH", 2, "Duplicate LABEL and VARIABLE name found 'CNTH' "},
        {"DIM CNT AS WORD\nCNTH:\nGOTO CNTH", 2, "Duplicate LABEL and VARIABLE name found 'CNTH' "},
        {"LBL:\nDIM LBL AS BYTE\nGOTO LBL", 2, "Duplicate LABEL and VARIABLE name found 'LBL' "},
        {"DIM LBL AS BYTE\nLBL:\nGOTO LBL", 2, "Duplicate LABEL and VARIABLE name found 'LBL' "},
        {"LBL:\nDIM LBL[2] AS BYTE AT $40\nGOTO LBL", 2, "Duplicate LABEL and VARIABLE name found 'LBL' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        statementtests::CompilePasses(Lines(c.text), 0);
        const std::string all = statementtests::MessageText();
        const std::string at = "Error at Line [" + std::to_string(c.line) + "]";
        bool found = false;
        for (const std::string& m : MessageList.lines)
            found = found || (m.find(at) != std::string::npos && m.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << all;
        EXPECT_EQ(ErrorCount(), 1u) << "one clash, one error:\n" << all;
    }
}

// Names that only look alike are left alone.
TEST(NameCollision, OtherNamesCompile) {
    for (const char* text : {"DIM CNTX AS BYTE\nDIM CNT AS WORD", "DIM CNT AS BYTE\nDIM CNTH AS BYTE",
                             "DIM TOTHHHH AS BYTE\nDIM TOT AS DWORD", "SYMBOL K = 5\nKL:\nGOTO KL",
                             "DIM W AS WORD\nDIM WHH AS BYTE"}) {
        SCOPED_TRACE(text);
        statementtests::CompilePasses(Lines(text), 0);
        EXPECT_EQ(ErrorCount(), 0u) << statementtests::MessageText();
    }
}

}  // namespace
}  // namespace compilertest
