// The "*", "/", "//", "**" and "*/" generators checked by running their code with the run-time
// routines in gpsim against a reference model: every type triple on edge values, the constant
// tables, the in-place forms, signed and UNSIGNED_DWORDS, with and without DIV32 and the 16-bit
// division in the program.
#include "tests/compiler/MulDivHarness.h"

namespace compilertest {
namespace {

using namespace muldivrun;

const std::vector<uint64_t> kBytes = {0, 1, 2, 7, 255};
const std::vector<uint64_t> kWords = {0, 1, 2, 7, 255, 256, 1000, 65535};
const std::vector<uint64_t> kDwords = {0, 1, 7, 256, 65535, 100000, 0x80000000u, 0xFFFFFFFFu};
const std::vector<uint64_t> kBits = {0, 1};
const std::vector<std::string> kConstants = {"0", "1", "2", "7", "255", "256", "1000", "65535", "100000", "2147483648", "4294967295"};

const std::vector<uint64_t>& ValuesOf(char letter) {
    switch (letter) {
        case 'B': return kBytes;
        case 'W': return kWords;
        case 'D': return kDwords;
        default: return kBits;
    }
}

bool Refused(char op, const std::string& t) {
    const bool bitDivisor = t[1] == 'T' && t[0] != 'D' && t[2] != 'D';
    if (op == '/') return bitDivisor;
    if (op == '%') return t[2] != 'D' && ((t[0] == 'T' && t[1] != 'D') || (bitDivisor && t != "WTA"));
    if (op == 'h') return t[0] == 'T' || t[1] == 'T';
    return false;
}

// Every triple of an operator on the edge values; a zero divisor (whose result is the routine's
// own) is left out, a constant 0 divisor is an error checked elsewhere.
std::vector<Case> Sweep(char op, const std::string& operands, const std::string& results, Settings settings = {}) {
    std::vector<Case> out;
    for (const auto& t : Triples(operands, results)) {
        if (Refused(op, t)) continue;
        for (auto& c : Combine(op, t, ValuesOf(t[0]), ValuesOf(t[1]), kConstants, kBanks, settings)) {
            const bool division = op == '/' || op == '%';
            if (division && OperandValue(t[1], c.y, c.yText) == 0) continue;
            // ** and */ take 16-bit operands: a constant beyond a WORD beside them is refused at
            // its line (RefusedForms), not cut to its low word.
            const bool wideConstant = (t[0] == 'C' && std::stoull(c.xText) > 65535) ||
                                      (t[1] == 'C' && std::stoull(c.yText) > 65535);
            if ((op == 'h' || op == 'm') && wideConstant) continue;
            out.push_back(c);
        }
    }
    return out;
}

void ExpectAllPass(std::vector<Case> cases, gpsim::Part part = {}) {
    auto failures = RunCases(std::move(cases), part);
    // Which members failed, and how often: the first place to look when many cases fail.
    std::map<std::string, int> byMember;
    for (const auto& f : failures) {
        const size_t values = f.find(" x="), layout = f.find(" (");
        byMember[values == std::string::npos ? f.substr(0, 60) : f.substr(0, values) + (layout == std::string::npos ? "" : f.substr(layout, f.find(')', layout) - layout + 1))]++;
    }
    std::string summary;
    for (const auto& [member, count] : byMember) summary += "\n  " + member + ": " + std::to_string(count);
    gpsim::ExpectNoFailures(failures, 40, ":" + summary);
}

class MulDivRun : public CompilerTest {};

// The long sweeps, each split into parts that ctest runs side by side.
class MulDivRunPart : public gpsim::PartsOf<CompilerTest, 6> {};

// The values the faults were seen with, stated here rather than taken from the model alone.
TEST_F(MulDivRun, KnownValues) {
    struct Known {
        char op;
        const char* triple;
        uint64_t x, y;
        const char* constant;
        uint64_t expected;
        Layout layout;
    };
    const std::vector<Known> known = {
        {'/', "WCW", 1000, 0, "16", 62, kBanks},        // inline, no routine
        {'/', "WCW", 1000, 0, "3", 333, kBanks},        // "d@vd"
        {'/', "DCD", 100000, 0, "7", 14285, kBanks},    // "l@div"
        {'%', "BCB", 200, 0, "16", 8, kBanks},
        {'%', "WCW", 0xABCD, 0, "4096", 0xBCD, kBanks}, // the low 12 bits
        {'*', "WWW", 20, 20, "", 400, kOnBoth},         // w = w * w
        {'*', "BCB", 77, 0, "257", 77, kOnFirst},       // b = b * 257 leaves b
        {'/', "BCB", 200, 0, "300", 0, kBanks},
        {'%', "BCB", 200, 0, "300", 200, kBanks},
        {'/', "WCW", 1000, 0, "70000", 0, kBanks},
        {'%', "WCW", 1000, 0, "70000", 1000, kBanks},
        {'/', "WDW", 1000, 65539, "", 0, kBanks},       // the divisor's upper word counts
        {'%', "WDW", 1000, 65539, "", 1000, kBanks},
    };
    std::vector<Case> cases;
    for (const auto& k : known) {
        Case c;
        c.op = k.op;
        c.triple = k.triple;
        c.x = k.x;
        c.y = k.y;
        c.yText = k.constant;
        c.layout = k.layout;
        EXPECT_EQ(Reference(c), k.expected) << c.Describe();
        cases.push_back(c);
    }
    ExpectAllPass(cases);
}

TEST_P(MulDivRunPart, MultiplyEveryTriple) { ExpectAllPass(Sweep('*', "BCTWD", "ABTWD"), ThisPart()); }

TEST_P(MulDivRunPart, MultiplyEveryTripleThroughTheLibraryWhenDiv32IsUsed) {
    Settings div32;
    div32.div32 = true;
    ExpectAllPass(Sweep('*', "BCTW", "ABTW", div32), ThisPart());
}

TEST_P(MulDivRunPart, DivideEveryTripleSignedAndUnsigned) {
    auto cases = Sweep('/', "BCTWD", "ABTWD");
    Settings u;
    u.unsignedDwords = true;
    auto more = Sweep('/', "BCTWD", "ABTWD", u);
    cases.insert(cases.end(), more.begin(), more.end());
    ExpectAllPass(cases, ThisPart());
}

TEST_F(MulDivRun, ByteDivisionThroughTheByteEntryOfTheWordRoutine) {
    Settings divide;
    divide.divide = true;
    std::vector<Case> cases;
    for (const char* t : {"BBA", "BBB", "BBT", "BBW", "BCA", "BCB", "BCT", "BCW"})
        for (auto& c : Combine('/', t, kBytes, {1, 2, 3, 7, 16, 255}, {"3", "5", "7", "100", "255"}, kBanks, divide))
            cases.push_back(c);
    ExpectAllPass(cases);
}

TEST_P(MulDivRunPart, ModulusEveryTripleSignedAndUnsigned) {
    auto cases = Sweep('%', "BCTWD", "ABTWD");
    Settings u;
    u.unsignedDwords = true;
    auto more = Sweep('%', "BCTWD", "ABTWD", u);
    cases.insert(cases.end(), more.begin(), more.end());
    ExpectAllPass(cases, ThisPart());
}

TEST_P(MulDivRunPart, HighAndMiddleWordsEveryTriple) {
    auto cases = Sweep('h', "BCTW", "ABTWD");
    auto more = Sweep('m', "BCTW", "ABTWD");
    cases.insert(cases.end(), more.begin(), more.end());
    ExpectAllPass(cases, ThisPart());
}

// The constant tables: every power of two the tables name and neighbours that take the general
// rows, in place and not.
const std::vector<std::string> kPowers = [] {
    std::vector<std::string> out = {"3", "5", "100", "257", "300", "511", "768", "1000", "4095", "65537", "70000"};
    for (int n = 0; n <= 31; ++n) out.push_back(std::to_string(1ULL << n));
    return out;
}();

TEST_P(MulDivRunPart, MultiplyByConstantTables) {
    std::vector<Case> cases;
    const std::vector<uint64_t> words = {1, 3, 255, 1000, 65535}, dwords = {1, 3, 100000, 0x80000001u, 0xFFFFFFFFu};
    Settings u, div32;
    u.unsignedDwords = true;
    div32.div32 = true;
    for (const Layout* l : {&kBanks, &kOnFirst}) {
        for (const char* t : {"BCB", "BCW", "BCA", "BCT"})
            if (l == &kBanks || t[2] == 'B' || t[2] == 'W')
                for (auto& c : Combine('*', t, kBytes, {}, kPowers, *l)) cases.push_back(c);
        for (auto& c : Combine('*', "BCW", kBytes, {}, kPowers, *l, div32)) cases.push_back(c);
        for (const char* t : {"WCW", "WCD"})
            for (auto& c : Combine('*', t, words, {}, kPowers, *l)) cases.push_back(c);
        for (auto& c : Combine('*', "DCD", dwords, {}, kPowers, *l)) cases.push_back(c);
        for (auto& c : Combine('*', "DBD", dwords, kBytes, {}, *l, u)) cases.push_back(c);
    }
    for (auto& c : Combine('*', "CBD", {}, kBytes, {"0", "1", "3", "70000"})) cases.push_back(c);
    for (auto& c : Combine('*', "CWD", {}, kWords, {"0", "1", "3", "70000"})) cases.push_back(c);
    ExpectAllPass(cases, ThisPart());
}

TEST_F(MulDivRun, MultiplyInPlace) {
    std::vector<Case> cases;
    for (auto& c : Combine('*', "WWW", {0, 1, 20, 255, 256, 1000, 65535}, {0}, {}, kOnBoth)) {
        c.y = c.x;  // w = w * w
        cases.push_back(c);
    }
    for (const Layout* l : {&kOnFirst, &kOnSecond})
        for (auto& c : Combine('*', "WWW", kWords, kWords, {}, *l)) cases.push_back(c);
    for (auto& c : Combine('*', "BWW", kBytes, kWords, {}, kOnSecond)) cases.push_back(c);
    for (auto& c : Combine('*', "BBB", kBytes, kBytes, {}, kOnFirst)) cases.push_back(c);
    for (auto& c : Combine('*', "DDD", kDwords, kDwords, {}, kOnFirst)) cases.push_back(c);
    ExpectAllPass(cases);
}

TEST_P(MulDivRunPart, DivideAndModulusByConstantTables) {
    std::vector<Case> cases;
    const std::vector<uint64_t> words = {0, 1, 255, 1000, 4097, 65535};
    const std::vector<uint64_t> dwords = {0, 1, 1000, 100000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    Settings u;
    u.unsignedDwords = true;
    // In place only where the result can be the dividend: the same letter, or a wider result whose
    // low bytes are the dividend.
    auto inPlace = [](const std::string& t) { return t[2] == t[0] || t == "BCW" || t == "WCD"; };
    for (char op : {'/', '%'})
        for (const Layout* l : {&kBanks, &kOnFirst}) {
            for (const char* t : {"BCA", "BCB", "BCT", "BCW", "BCD"})
                if (l == &kBanks || inPlace(t))
                    for (auto& c : Combine(op, t, kBytes, {}, kPowers, *l)) cases.push_back(c);
            for (const char* t : {"WCA", "WCB", "WCT", "WCW", "WCD"})
                if (l == &kBanks || inPlace(t))
                    for (auto& c : Combine(op, t, words, {}, kPowers, *l)) cases.push_back(c);
            for (const Settings& s : {Settings{}, u})
                for (const char* t : {"DCA", "DCB", "DCW", "DCD"})
                    if (l == &kBanks || inPlace(t))
                        for (auto& c : Combine(op, t, dwords, {}, kPowers, *l, s)) cases.push_back(c);
        }
    ExpectAllPass(cases, ThisPart());
}

TEST_F(MulDivRun, ByteAndWordDividedByADwordWithUpperBytes) {
    std::vector<Case> cases;
    const std::vector<uint64_t> divisors = {3, 65536, 65539, 100000, 0x80000000u, 0xFFFFFFFFu};
    for (char op : {'/', '%'})
        for (const char* t : {"BDA", "BDB", "BDT", "BDW", "WDA", "WDB", "WDT", "WDW", "CDA", "CDB", "CDW"})
            for (auto& c : Combine(op, t, {7, 255, 1000, 65535}, divisors, {"7", "1000", "65535", "100000"}))
                cases.push_back(c);
    ExpectAllPass(cases);
}

INSTANTIATE_TEST_SUITE_P(Shard, MulDivRunPart, ::testing::Range(0, MulDivRunPart::kParts));

}  // namespace
}  // namespace compilertest
