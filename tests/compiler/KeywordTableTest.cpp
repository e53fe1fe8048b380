#include "tests/compiler/CompilerFixture.h"
#include "tests/support/TestSupport.h"
#include "compiler/core/Library_equates.h"

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace compilertest {
namespace {

using namespace compiler;

struct KeywordCase {
    const char* word;
    int32_t token;
    int32_t keywordClass;
    bool isProtected;
};

TEST(KeywordTable, LooksUpTokensClassesAndProtection) {
    const KeywordCase cases[] = {
        {"PAUSE", 17, 0, true},      {"DELAYMS", 17, 0, true},   {"SIN", 85, 1, false},
        {"REPEAT", 85, 0, true},     {"STR$", 395, 0, true},     {"CHR$", 317, 1, false},
        {"EVICE", 19, 0, true},      {"DEVICE", 19, 0, true},    {"_XTAL", 665, 6, true},
        {"_RAMBANKS", 665, 6, true}, {"print", -1, -1, false},   {"REP", 343, 7, false},
        {"MAX", 115, 1, true},       {"MIN", 116, 1, true},      {"REV", 240, 1, true},
        {"PRINT", 59, 0, true},      {"DWORD", 241, 3, true},    {"MOVLW", 637, 6, true},
        {"ABS", 111, 1, false},      {"NOSUCHWORD", -1, -1, false}, {"DT", 226, 6, true},
        {"ENABLE", 226, 0, true},    {"_TP_FRF", 253, 3, true},  {"NUM_SFR", 700, 6, true},
        {"BIN32", 394, 0, true},     {"ASM-", 1, 0, true},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(LookupKeyword(c.word), c.token);
        EXPECT_EQ(KeywordClass, c.keywordClass);
        EXPECT_EQ(IsProtectedKeyword(c.word), c.isProtected);
    }
}

TEST(KeywordTable, ComparesExactlyWithoutTrimming) {
    EXPECT_EQ(LookupKeyword("Print"), -1);
    EXPECT_EQ(LookupKeyword(" PRINT"), -1);
    EXPECT_EQ(LookupKeyword(""), -1);
    EXPECT_EQ(KeywordClass, -1);
}


// Every name the library writes as a "#define" is a protected word; the list the compiler keeps is
// checked against the library's source, so a new "#define" line cannot be forgotten there.
TEST(KeywordTable, EveryNameTheLibraryDefinesIsProtected) {
    std::set<std::string> written;
    static const std::regex define(R"re("#define ([A-Za-z_@#][A-Za-z0-9_@#]*) )re");
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceFolder() / "compiler/library")) {
        const std::string text = testsupport::ReadFile(entry.path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), define); m != std::sregex_iterator(); ++m)
            written.insert((*m)[1].str());
    }
    ASSERT_GT(written.size(), 40u) << "the library's #define lines were not found";
    // _START_OF_STACK is the compiler's own constant and LVDCON a register of the device (the
    // define maps it to HLVDCON): declared again, either is a duplicate name.
    for (const std::string& name : written) {
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "_START_OF_STACK" || upper == "LVDCON") continue;
        EXPECT_TRUE(IsProtectedKeyword(upper)) << upper;
    }
    for (const std::string& name : LibraryDefineNames()) EXPECT_TRUE(IsProtectedKeyword(name)) << name;
    EXPECT_TRUE(IsProtectedKeyword("NEGW"));
    EXPECT_TRUE(IsProtectedKeyword("USERMACRO#REQ")) << "a macro's use switch";
    EXPECT_FALSE(IsProtectedKeyword("NEGWORD"));
    EXPECT_FALSE(IsProtectedKeyword("LVDCON")) << "a register a program writes";
}

// The names the library's assembler includes define with EQU are the table's, no more and no
// fewer (the one-letter F and A aside: a one-letter variable is written with a leading "_"), and
// each is a protected word in any case.
TEST(KeywordTable, NamesTheLibraryIncludesDefineAreProtected) {
    const std::regex equ(R"(^([A-Za-z_][A-Za-z0-9_#@]*)[ \t]+EQU\b)", std::regex::icase | std::regex::multiline);
    for (const char* file : {"REG_LD16.INC", "OPT_LD16.INC", "COF_LD16.INC"}) {
        SCOPED_TRACE(file);
        const std::string text = testsupport::ReadFile(testsupport::SourceFolder() / "includes/sources" / file);
        std::set<std::string> defined;
        for (auto m = std::sregex_iterator(text.begin(), text.end(), equ); m != std::sregex_iterator(); ++m) {
            std::string upper = (*m)[1].str();
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper.size() > 1) defined.insert(upper);
        }
        EXPECT_EQ(defined, std::set<std::string>(LibraryIncludeEquates().begin(), LibraryIncludeEquates().end()));
    }
    for (const std::string& name : LibraryIncludeEquates()) {
        EXPECT_TRUE(IsProtectedKeyword(name)) << name;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(IsProtectedKeyword(lower)) << lower;
    }
    EXPECT_FALSE(IsProtectedKeyword("BANKEDX"));
    EXPECT_FALSE(IsProtectedKeyword("MYACCESS"));
}

}  // namespace
}  // namespace compilertest
