// Float comparisons through the comparison generators, run in gpsim with the library's float
// routines (CompareHarness.h): every relation, a float against a float, a byte, a bit, a word, a
// dword and a constant, both operand orders, the branch form and the value in W. Integer values
// stay below 2^24 in magnitude, where the conversion to a float is exact; values one step apart,
// fractions next to a whole number, and zeros of the conversion and of the constant encoding.
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace cmp;

// Both orders and both forms of one pair of value lists.
void AddPairs(std::vector<Case>& all, char integer, const std::vector<std::string>& floats,
              const std::vector<std::string>& integers, Layout layout = Layout::Spread, bool unsignedDwords = false) {
    for (bool valueForm : {false, true}) {
        for (auto& c : Combine('F', integer, floats, integers, valueForm, layout, unsignedDwords)) all.push_back(c);
        for (auto& c : Combine(integer, 'F', integers, floats, valueForm, layout, unsignedDwords)) all.push_back(c);
    }
}

class CompareFloatRun : public CompilerTest {};

// The longest sweep is split into parts that ctest runs side by side.
class CompareFloatRunPart : public gpsim::PartsOf<CompareFloatRun, 3> {};

TEST_F(CompareFloatRun, FloatAgainstFloatInEveryLayout) {
    const std::vector<std::string> floats = {"-2.5", "-0.5", "0", "0.5", "2.5", "2.5000002", "65535"};
    const std::vector<std::string> few = {"-2.5", "0", "0.5", "2.5", "2.5000002"};
    std::vector<Case> all;
    for (bool valueForm : {false, true}) {
        for (auto& c : Combine('F', 'F', floats, floats, valueForm, Layout::Spread)) all.push_back(c);
        for (auto& c : Combine('F', 'F', few, few, valueForm, valueForm ? Layout::BankZero : Layout::Crossing))
            all.push_back(c);
    }
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

TEST_P(CompareFloatRunPart, FloatAgainstConvertedIntegers) {
    std::vector<Case> all;
    AddPairs(all, 'B', {"-0.5", "0", "199.5", "200", "200.5", "255"}, {"0", "200", "255"});
    AddPairs(all, 'T', {"-1", "0", "0.5", "1", "1.5"}, {"0", "1"}, Layout::BankZero);
    AddPairs(all, 'W', {"-3", "0", "255.5", "256", "65535", "65535.5"}, {"0", "256", "65535"}, Layout::Crossing);
    AddPairs(all, 'D', {"-70000", "-1", "-0.5", "0", "16777215", "10000000"}, {"-70000", "-1", "0", "16777215"});
    // A dword meets a float as a signed value whatever UNSIGNED_DWORDS says.
    AddPairs(all, 'D', {"-1", "5"}, {"-1", "5"}, Layout::Spread, true);
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

TEST_F(CompareFloatRun, FloatAgainstConstants) {
    std::vector<Case> all;
    AddPairs(all, 'C', {"-2.5", "0", "2.5", "3", "1000"}, {"2.5", "0", "-1", "1000"});
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

INSTANTIATE_TEST_SUITE_P(Shard, CompareFloatRunPart, ::testing::Range(0, CompareFloatRunPart::kParts));

}  // namespace
}  // namespace compilertest
