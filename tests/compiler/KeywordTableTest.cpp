#include "tests/compiler/CompilerFixture.h"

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

}  // namespace
}  // namespace compilertest
