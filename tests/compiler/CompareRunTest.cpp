// The comparison generators checked by running their code: every relation on every pair of byte,
// bit, word, dword and constant operands with edge values, in both forms (branch and value in W),
// with signed and unsigned dwords, in the three RAM layouts (CompareHarness.h).
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace cmp;

const std::map<char, std::vector<std::string>> kValues = {
    {'B', {"0", "1", "128", "255"}},
    {'T', {"0", "1"}},
    {'W', {"0", "1", "255", "256", "65535"}},
    {'D', {"0", "1", "65536", "2147483647", "2147483648", "4294967295"}},
};
const std::vector<std::string> kConstants = {"0", "1", "254", "255", "256", "65535", "65536", "2147483647"};
const std::vector<std::string> kDwordConstants = {"-1", "-65536"};

std::vector<std::string> ValuesOf(char letter, char other) {
    if (letter != 'C') return kValues.at(letter);
    std::vector<std::string> v = kConstants;
    if (other == 'D') v.insert(v.end(), kDwordConstants.begin(), kDwordConstants.end());  // negative texts reach dwords only
    return v;
}

std::vector<Case> Pairs(char l, char r, bool valueForm, Layout layout, bool unsignedDwords = false) {
    return Combine(l, r, ValuesOf(l, r), ValuesOf(r, l), valueForm, layout, unsignedDwords);
}

// Each sweep is split into parts that ctest runs side by side.
class CompareRunPart : public gpsim::PartsOf<CompilerTest, 4> {};

TEST_P(CompareRunPart, ByteBitAndWordPairsInBothFormsAndLayouts) {
    std::vector<Case> all;
    const char letters[] = {'B', 'T', 'W', 'C'};
    for (Layout layout : {Layout::Spread, Layout::BankZero, Layout::Crossing})
        for (char l : letters)
            for (char r : letters) {
                if (l == 'C' && r == 'C') continue;
                for (bool v : {false, true}) {
                    auto c = Pairs(l, r, v, layout);
                    all.insert(all.end(), c.begin(), c.end());
                }
            }
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

TEST_P(CompareRunPart, DwordPairsSignedAndUnsigned) {
    std::vector<Case> all;
    const char letters[] = {'B', 'T', 'W', 'C', 'D'};
    for (Layout layout : {Layout::Spread, Layout::BankZero})
        for (char l : letters)
            for (char r : letters) {
                if (l != 'D' && r != 'D') continue;
                for (bool u : {false, true})
                    for (bool v : {false, true}) {
                        auto c = Pairs(l, r, v, layout, u);
                        all.insert(all.end(), c.begin(), c.end());
                    }
            }
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

INSTANTIATE_TEST_SUITE_P(Shard, CompareRunPart, ::testing::Range(0, CompareRunPart::kParts));

}  // namespace
}  // namespace compilertest
