// The "&", "|", "^", "<<", ">>", MAX, MIN, DIG and REV generators checked by running their code,
// with the run-time routines they call, in gpsim against a reference model (BitwiseModel.h):
// every type triple on edge values, operands in several banks and across a bank boundary, the
// result on an operand, W as an operand, constant and run-time shift counts.
#include "tests/compiler/MulDivHarness.h"

namespace compilertest {
namespace {

using namespace muldivrun;

const std::vector<uint64_t> kBytes = {0, 1, 2, 127, 128, 255};
const std::vector<uint64_t> kWords = {0, 1, 255, 256, 0x1234, 0x8001, 65535};
const std::vector<uint64_t> kDwords = {0, 1, 256, 65535, 65536, 0x00345678, 0x80000000u, 0xFFFFFFFFu};
const std::vector<uint64_t> kBits = {0, 1};
const std::vector<std::string> kConstants = {"0", "1", "2", "127", "128", "255", "256", "4660", "65535", "65536", "2147483648", "4294967295"};

// A dword across a bank boundary (0x1FE..0x201) and one in the access bank.
const Layout kAcross{"across a bank boundary", 0x1FE, 0x05C, 0x2FE};

const std::vector<uint64_t>& ValuesOf(char letter) {
    switch (letter) {
        case 'B': return kBytes;
        case 'W': return kWords;
        case 'D': return kDwords;
        default: return kBits;
    }
}

// Pairs of operand values: each value of the longer list once, with a partner that moves along
// the other list, so every edge value meets several others without the full product.
std::vector<Case> Pairs(char op, const std::string& t, const std::vector<uint64_t>& xs, const std::vector<uint64_t>& ys,
                        const std::vector<std::string>& xc, const std::vector<std::string>& yc, const Layout& layout) {
    std::vector<Case> out;
    const size_t nx = t[0] == 'C' ? xc.size() : xs.size();
    const size_t ny = t[1] == 'C' ? yc.size() : ys.size();
    const size_t n = std::max(nx, ny);
    for (size_t i = 0; i < n; ++i)
        for (size_t step : {size_t{0}, size_t{3}}) {
            Case c;
            c.op = op;
            c.triple = t;
            const size_t ix = i % nx, iy = (i + step) % ny;
            if (t[0] == 'C') c.xText = xc[ix]; else c.x = xs[ix];
            if (t[1] == 'C') c.yText = yc[iy]; else c.y = ys[iy];
            c.layout = layout;
            out.push_back(c);
        }
    return out;
}

// The members that refuse their operands (reported errors, checked in BitwiseGeneratorTest).
bool Refused(char op, const std::string& t) {
    const bool dword = t[0] == 'D' || t[1] == 'D';
    switch (op) {
        case '<': return t[0] == 'T' || (t[1] == 'T' && !(t[2] == 'D' && (t[0] == 'B' || t[0] == 'W')));
        case '>': return t[0] == 'T' || t[1] == 'T';
        case 'X': case 'N': return dword;
        case 'G': {
            // DIG of a dword value takes every digit number and result; a dword digit number of a
            // smaller value is read as a word only beside a byte.
            static const std::vector<std::string> words = {"BDA", "BDT", "BDW"};
            return t[0] != 'D' && t[1] == 'D' && std::find(words.begin(), words.end(), t) == words.end();
        }
        case 'R': return t == "TDD";
        default: return false;
    }
}

std::vector<Case> Sweep(char op, const Layout& layout = kBanks, const std::vector<std::string>& counts = kConstants) {
    std::vector<Case> out;
    const bool shift = op == '<' || op == '>';
    for (const auto& t : Triples("BCTWD", "ABTWD")) {
        if (Refused(op, t)) continue;
        const auto& ys = shift && t[1] != 'T' ? std::vector<uint64_t>{0, 1, 7, 8, 15, 16, 17, 31, 32, 255, 256} : ValuesOf(t[1]);
        for (auto& c : Pairs(op, t, ValuesOf(t[0]), ys, kConstants, counts, layout)) {
            // A constant beyond a word shifted by a dword count into W is refused (error 63).
            if (shift && t == "CDA" && std::stoull(c.xText) > 65535) continue;
            out.push_back(c);
        }
    }
    return out;
}

void ExpectAllPass(std::vector<Case> cases, gpsim::Part part = {}) {
    auto failures = RunCases(std::move(cases), part);
    std::map<std::string, int> byMember;
    for (const auto& f : failures) byMember[f.substr(0, std::min(f.find(" x="), f.size()))]++;
    std::string summary;
    for (const auto& [member, count] : byMember) summary += "\n  " + member + ": " + std::to_string(count);
    gpsim::ExpectNoFailures(failures, 40, ":" + summary);
}

class BitwiseRun : public CompilerTest {};

// The long sweeps, each split into parts that ctest runs side by side.
class BitwiseRunPart : public gpsim::PartsOf<CompilerTest, 3> {};

// The values the operators are known by, stated here rather than taken from the model alone.
TEST_F(BitwiseRun, KnownValues) {
    struct Known {
        char op;
        const char* triple;
        uint64_t x, y;
        const char* xText;
        const char* yText;
        uint64_t expected;
    };
    const std::vector<Known> known = {
        {'>', "DCB", 0x00345678, 0, "", "12", 69},
        {'<', "BCD", 1, 0, "", "23", 8388608},
        {'>', "WCW", 0x1234, 0, "", "4", 0x0123},
        {'>', "CBB", 0, 2, "1000", "", 250},
        {'>', "CBW", 0, 1, "100000", "", 50000},
        {'<', "BBT", 1, 0, "", "", 1},  // a count of 0 keeps bit 0
        {'G', "WCB", 1234, 0, "", "3", 1},
        {'G', "WCB", 1234, 0, "", "4", 0},
        {'R', "BBW", 1, 12, "", "", 2048},
        {'R', "BCB", 255, 0, "", "4", 15},
        {'R', "DCD", 1, 0, "", "32", 2147483648u},
        {'R', "CCW", 0, 0, "0", "20", 0},
        {'R', "CCW", 0, 0, "1", "17", 0},
        {'X', "BCW", 5, 0, "", "1000", 1000},
        {'N', "BCB", 12, 0, "", "7", 7},
        {'N', "WCW", 5000, 0, "", "70000", 5000},
        {'X', "BCD", 5, 0, "", "70000", 70000},
        {'&', "BCT", 4, 0, "", "4", 1},  // T = B & 4 copies bit 2
        {'&', "CBT", 4, 4, "4", "", 0},  // T = 4 & B is bit 0 of the AND
        {'&', "BCT", 4, 0, "", "6", 0},
        {'|', "BCT", 0, 0, "", "3", 1},
        {'^', "BCT", 1, 0, "", "2", 1},
    };
    std::vector<Case> cases;
    for (const auto& k : known) {
        Case c;
        c.op = k.op;
        c.triple = k.triple;
        c.x = k.x;
        c.y = k.y;
        c.xText = k.xText;
        c.yText = k.yText;
        const uint64_t reference = Reference(c);
        if (c.triple[2] == 'T')
            EXPECT_EQ((reference >> kRBit) & 1, k.expected) << c.Describe();
        else
            EXPECT_EQ(reference, k.expected) << c.Describe();
        cases.push_back(c);
    }
    ExpectAllPass(cases);
}

TEST_P(BitwiseRunPart, AndEveryTriple) { ExpectAllPass(Sweep('&'), ThisPart()); }
TEST_P(BitwiseRunPart, OrEveryTriple) { ExpectAllPass(Sweep('|'), ThisPart()); }
TEST_P(BitwiseRunPart, XorEveryTriple) { ExpectAllPass(Sweep('^'), ThisPart()); }

TEST_P(BitwiseRunPart, LogicInPlaceAndAcrossBanks) {
    std::vector<Case> cases;
    for (char op : {'&', '|', '^'})
        for (const Layout* l : {&kOnFirst, &kOnSecond, &kAcross})
            for (const char* t : {"BBB", "BCB", "WWW", "WCW", "DDD", "DCD", "BDD", "DBD", "WDD", "BTB", "TBB", "CDD"})
                for (auto& c : Pairs(op, t, ValuesOf(t[0]), ValuesOf(t[1]), kConstants, kConstants, *l)) cases.push_back(c);
    ExpectAllPass(cases, ThisPart());
}

TEST_F(BitwiseRun, WregAsEitherOperand) {
    std::vector<Case> cases;
    for (char op : {'&', '|', '^', 'X', 'N', '<', '>'})
        for (const char* t : {"BCB", "CBB", "BBB", "BCW", "CBA", "BWW"})
            for (bool first : {true, false}) {
                if ((t[0] == 'C' && first) || (t[1] == 'C' && !first)) continue;
                if ((t[0] != 'B' && first) || (t[1] != 'B' && !first)) continue;
                for (auto& c : Pairs(op, t, kBytes, t[1] == 'W' ? kWords : kBytes, {"5", "3"}, {"5", "3"}, kBanks)) {
                    (first ? c.wregX : c.wregY) = true;
                    cases.push_back(c);
                }
            }
    ExpectAllPass(cases);
}

TEST_P(BitwiseRunPart, ShiftLeftEveryTriple) {
    std::vector<std::string> counts;
    for (int n = 0; n <= 33; ++n) counts.push_back(std::to_string(n));
    ExpectAllPass(Sweep('<', kBanks, counts), ThisPart());
}

TEST_P(BitwiseRunPart, ShiftRightEveryTriple) {
    std::vector<std::string> counts;
    for (int n = 0; n <= 33; ++n) counts.push_back(std::to_string(n));
    ExpectAllPass(Sweep('>', kBanks, counts), ThisPart());
}

TEST_F(BitwiseRun, ShiftsInPlaceAndWithTheCountAsResult) {
    std::vector<Case> cases;
    const std::vector<std::string> counts = {"0", "3", "4", "8", "12", "17", "24", "31"};
    const std::vector<uint64_t> runCounts = {0, 1, 7, 8, 15, 16, 17, 31, 32, 255, 256};
    for (char op : {'<', '>'})
        for (const Layout* l : {&kOnFirst, &kAcross}) {
            for (const char* t : {"BCB", "WCW", "DCD"})
                for (auto& c : Pairs(op, t, ValuesOf(t[0]), {}, {}, counts, *l)) cases.push_back(c);
            for (const char* t : {"BBB", "WBW", "DBD", "DWD", "DDD"})
                for (auto& c : Pairs(op, t, ValuesOf(t[0]), runCounts, {}, {}, *l)) cases.push_back(c);
        }
    for (char op : {'<', '>'})
        for (const char* t : {"BBB", "WWW", "DDD", "CBB", "CWW", "CDD"})
            for (auto& c : Pairs(op, t, ValuesOf(t[0]), runCounts, {"1", "1000", "100000"}, {}, kOnSecond))
                cases.push_back(c);
    ExpectAllPass(cases);
}

TEST_P(BitwiseRunPart, MaxMinEveryTriple) {
    auto cases = Sweep('X');
    auto more = Sweep('N');
    cases.insert(cases.end(), more.begin(), more.end());
    ExpectAllPass(cases, ThisPart());
}

TEST_P(BitwiseRunPart, DigAndRevEveryTriple) {
    const std::vector<std::string> digits = {"0", "1", "2", "3", "4", "5", "9", "255"};
    auto cases = Sweep('G', kBanks, digits);
    const std::vector<std::string> widths = {"0", "1", "4", "8", "12", "16", "17", "20", "31", "32", "33"};
    auto more = Sweep('R', kBanks, widths);
    cases.insert(cases.end(), more.begin(), more.end());
    ExpectAllPass(cases, ThisPart());
}

INSTANTIATE_TEST_SUITE_P(Shard, BitwiseRunPart, ::testing::Range(0, BitwiseRunPart::kParts));

}  // namespace
}  // namespace compilertest
