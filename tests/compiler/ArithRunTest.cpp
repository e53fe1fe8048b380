// The "+" and "-" generators checked by running their code: every type triple on edge values and
// constant forms, with operands in the access bank, in different banks, across bank boundaries and
// with the result on an operand. Each batch of cases becomes one assembly program (operands EQU'd
// at fixed RAM addresses, initial values set by movlw/movff, the generated code, the result copied
// to an output cell); the project's e2e runner assembles it with gpasm, runs it in gpsim as a
// p18f2520 and compares every output cell with the value a C++ reference model gives.
#include <sstream>

#include "compiler/arithmetic/Integer_addition.h"
#include "compiler/arithmetic/Integer_subtraction.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using namespace compiler;
using gpsim::Hex;

// Where the operands and the result lie. A name's byte parts follow at address + 1, + 2, + 3.
struct Layout {
    const char* label;
    uint32_t x, y, r;
    bool resultOnX = false, resultOnY = false;
    bool wregFirst = false;  // a byte first operand is W itself
};

const Layout kBanks{"different banks", 0x060, 0x1A0, 0x2C0};
const Layout kAccess{"access bank", 0x020, 0x028, 0x030};
const Layout kCrossing{"operands across bank boundaries", 0x1FE, 0x0FE, 0x2FE};
const Layout kOnFirst{"result on the first operand", 0x170, 0x060, 0x170, true};
const Layout kOnSecond{"result on the second operand", 0x060, 0x260, 0x260, false, true};
const Layout kWreg{"W as the first operand", 0, 0x1A0, 0x2C0, false, false, true};

constexpr uint32_t kPP3 = 0x05F, kPP3H = 0x160;  // PP3 last of the access bank, PP3H in bank 1
constexpr uint32_t kPP2 = 0x0F0;                 // where W is parked
constexpr uint32_t kOut = 0x320;                 // output cells, 4 bytes each
constexpr size_t kBatch = 180;
constexpr int kWorkers = 3;
constexpr uint8_t kXBit = 3, kYBit = 6, kRBit = 5;
constexpr uint8_t kNoise = 0xA5;  // the other bits of a bit operand's byte, the result's bytes

int Width(char letter) { return letter == 'W' ? 2 : letter == 'D' ? 4 : 1; }

struct Case {
    char op;             // '+' or '-'
    std::string triple;  // e.g. "BCW"
    uint64_t x = 0, y = 0;
    std::string xText, yText;  // constants' texts
    Layout layout;
    uint8_t status = 0, bank = 0;
    uint64_t expected = 0;
    std::string Describe() const {
        std::ostringstream s;
        s << "'" << op << "' " << triple << " x=" << (triple[0] == 'C' ? xText : std::to_string(x))
          << " y=" << (triple[1] == 'C' ? yText : std::to_string(y)) << " (" << layout.label
          << ", STATUS=" << int(status) << ", BSR=" << int(bank) << ")";
        return s.str();
    }
};

uint64_t OperandValue(char letter, uint64_t v, const std::string& text) {
    if (letter == 'C') return ConstantValue(text);
    if (letter == 'T') return v & 1;
    return v & ((1ULL << (8 * Width(letter))) - 1);
}

// The reference model: the exact sum or difference, cut to the result's width; a bit result
// takes bit 0 and leaves the other bits of its byte. A word minus a word into a dword is signed
// like every other difference (1 - 2 is -1; it used to keep a zero-extended word, 65535).
uint64_t Reference(const Case& c) {
    const int64_t a = static_cast<int64_t>(OperandValue(c.triple[0], c.x, c.xText));
    const int64_t b = static_cast<int64_t>(OperandValue(c.triple[1], c.y, c.yText));
    int64_t v = c.op == '+' ? a + b : a - b;
    const char r = c.triple[2];
    // Two constants fold into a constant store, which counts a byte above 1 as 1 (and warns).
    if (r == 'T' && c.triple[0] == 'C' && c.triple[1] == 'C' && (v & 0xFF) > 1) v = 1;
    if (r == 'T') {
        uint8_t base = kNoise;
        return (base & ~(1u << kRBit)) | ((static_cast<uint64_t>(v) & 1) << kRBit);
    }
    const int width = r == 'A' ? 1 : Width(r);
    return static_cast<uint64_t>(v) & ((width == 8 ? 0 : (1ULL << (8 * width))) - 1);
}

class ArithRun : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        Symbol("PP3", kPP3);
        Symbol("PP3H", kPP3H);
        Symbol("PP2", kPP2);
    }

    static void Place(const std::string& name, uint32_t address) {
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (int k = 0; k < 4; ++k) Symbol(name + parts[k], static_cast<int32_t>(address + k));
    }

    // The generated lines of one case, through the family's named member.
    static std::vector<std::string> Generate(const Case& c, const std::string& x, const std::string& y,
                                             const std::string& r) {
        CodeList.Clear();
        CurrentRamBank = c.bank;
        WValueUnknown = 1;
        GeneratorOperation op{{x, kXBit}, {y, kYBit}, {r, kRBit}, 'A'};
        (c.op == '+' ? AdditionFamily() : SubtractionFamily()).Run(c.triple, op);
        return CodeList.lines;
    }

    // One batch (one layout) as a program.
    gpsim::Batch MakeProgram(const std::vector<Case>& cases) {
        const Layout& L = cases.front().layout;
        SymbolTable.Clear();
        SetUp();
        const std::string res = L.resultOnX ? "RSLTX" : L.resultOnY ? "RSLTY" : "RSLT";
        std::ostringstream program, code;
        gpsim::Cells cells;
        program << gpsim::kHead;
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (const auto& [name, address] : {std::pair<std::string, uint32_t>{"OPA", L.x}, {"OPB", L.y}, {res, L.r}}) {
            Place(name, address);
            for (int k = 0; k < 4; ++k) program << name << parts[k] << " EQU " << Hex(address + k) << "\n";
        }
        program << "PP3 EQU " << Hex(kPP3) << "\nPP3H EQU " << Hex(kPP3H) << "\nPP2 EQU " << Hex(kPP2) << "\n";
        code << " ORG 0\n";
        for (size_t n = 0; n < cases.size(); ++n) {
            const Case& c = cases[n];
            const char a = c.triple[0], b = c.triple[1], r = c.triple[2];
            code << "; case " << n << ": " << c.Describe() << "\n";
            auto init = [&](uint32_t address, int width, uint64_t value) { gpsim::LoadBytes(code, address, width, value); };
            auto initOperand = [&](char letter, uint32_t address, uint64_t v, uint8_t bit) {
                if (letter == 'C') return;
                if (letter == 'T') {
                    init(address, 1, (kNoise & ~(1u << bit)) | ((v & 1) << bit));
                    return;
                }
                init(address, 4, v);  // the bytes above the operand's width hold its value's bytes too
            };
            // Result bytes first (they may be an operand's bytes, which come after).
            if (r != 'A') init(L.r, 4, 0xA5A5A5A5u);
            if (!L.wregFirst || a != 'B') initOperand(a, L.x, OperandValue(a, c.x, c.xText), kXBit);
            initOperand(b, L.y, OperandValue(b, c.y, c.yText), kYBit);
            init(kPP3, 1, 0x3C);
            init(kPP3H, 1, 0xC3);
            code << "\tmovlw " << int(c.status) << "\n\tmovff WREG, STATUS\n\tmovlb " << int(c.bank) << "\n";
            if (L.wregFirst && a == 'B') code << "\tmovlw " << (c.x & 0xFF) << "\n";
            const std::string x = a == 'C' ? c.xText : (L.wregFirst && a == 'B') ? "WREG" : "OPA";
            const std::string y = b == 'C' ? c.yText : "OPB";
            for (const auto& line : Generate(c, x, y, res)) code << line << "\n";
            const int width = r == 'A' ? 1 : Width(r);
            const uint32_t out = kOut + 4 * static_cast<uint32_t>(n);
            if (r == 'A')
                code << "\tmovff WREG, " << Hex(out) << "\n";
            else
                for (int k = 0; k < width; ++k) code << "\tmovff " << Hex(L.r + k) << ", " << Hex(out + k) << "\n";
            cells.Add("OUT" + std::to_string(n), out, width, c.expected);
        }
        code << gpsim::kTail;
        gpsim::Batch batch;
        batch.text = cells.Program(program.str(), code.str(), &batch.firstExpect);
        return batch;
    }

    // A program for at most kBatch cases of one layout, kWorkers of them running at a time.
    void RunAll(std::vector<Case> cases, gpsim::Part part = {}) {
        for (auto& c : cases) c.expected = Reference(c);
        // TARVEL_KEEP_ARITH=1 keeps the programs for a look at a failing case.
        const gpsim::RunRules rules{"arith", "TARVEL_KEEP_ARITH", {"--timeout", "900"}};
        auto failures = gpsim::RunInBatches<Case>(
            cases, rules, kBatch, kWorkers, [](const Case& c) { return std::string(c.layout.label); },
            [this](const std::vector<Case>& batch) { return MakeProgram(batch); }, part);
        gpsim::ExpectNoFailures(failures, 60);
    }
};

// Edge values of each operand letter; constants as texts.
const std::vector<uint64_t> kBytes = {0, 1, 255, 128, 37};
const std::vector<uint64_t> kWords = {0, 1, 255, 256, 65535, 0x1234, 0x8000};
const std::vector<uint64_t> kDwords = {0, 1, 255, 256, 65535, 65536, 0x80000000u, 0xFFFFFFFFu, 0x12345678};
const std::vector<uint64_t> kBits = {0, 1};
const std::vector<std::string> kConstants = {"0",     "1",     "255",        "256",        "257", "2048",
                                             "65535", "65536", "2147483648", "4294967295", "-1",  "70000",
                                             "3",     "300"};

std::vector<uint64_t> ValuesOf(char letter) {
    switch (letter) {
        case 'B': return kBytes;
        case 'W': return kWords;
        case 'D': return kDwords;
        case 'T': return kBits;
        default: return std::vector<uint64_t>(kConstants.size(), 0);
    }
}

std::vector<std::string> AllTriples() {
    std::vector<std::string> out;
    for (char a : std::string("BCTWD"))
        for (char b : std::string("BCTWD"))
            for (char r : std::string("ABTWD")) out.push_back(std::string{a, b, r});
    return out;
}

// Every value pair of the two operands' edge lists (each constant text once per value of the
// other operand), the STATUS flags and the selected bank varied from case to case.
std::vector<Case> CasesFor(char op, const std::string& triple, const Layout& layout, size_t stride = 1) {
    std::vector<Case> out;
    const auto xs = ValuesOf(triple[0]), ys = ValuesOf(triple[1]);
    size_t n = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        for (size_t j = 0; j < ys.size(); ++j, ++n) {
            if (n % stride != 0) continue;
            Case c;
            c.op = op;
            c.triple = triple;
            c.x = xs[i];
            c.y = ys[j];
            if (triple[0] == 'C') c.xText = kConstants[i];
            if (triple[1] == 'C') c.yText = kConstants[j];
            c.layout = layout;
            c.status = (n % 3 == 0) ? 0x1F : (n % 3 == 1) ? 0x00 : 0x01;
            c.bank = static_cast<uint8_t>(n % 6);
            out.push_back(c);
        }
    }
    return out;
}

std::vector<Case> FamilyCases(char op, const Layout& layout, size_t stride) {
    std::vector<Case> out;
    for (const auto& t : AllTriples()) {
        if (layout.resultOnX && (t[0] != t[2] || t[0] == 'T' || t[0] == 'C')) continue;
        if (layout.resultOnY && (t[1] != t[2] || t[1] == 'T' || t[1] == 'C')) continue;
        if (layout.wregFirst && t[0] != 'B') continue;
        auto c = CasesFor(op, t, layout, stride);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// Every sweep is long: each is split into parts that ctest runs side by side.
class ArithRunPart : public gpsim::PartsOf<ArithRun, 6> {};

TEST_P(ArithRunPart, AdditionInDifferentBanks) { RunAll(FamilyCases('+', kBanks, 1), ThisPart()); }
TEST_P(ArithRunPart, SubtractionInDifferentBanks) { RunAll(FamilyCases('-', kBanks, 1), ThisPart()); }

TEST_P(ArithRunPart, AdditionInTheAccessBankAndAcrossBankBoundaries) {
    auto cases = FamilyCases('+', kAccess, 3);
    auto more = FamilyCases('+', kCrossing, 2);
    cases.insert(cases.end(), more.begin(), more.end());
    RunAll(cases, ThisPart());
}

TEST_P(ArithRunPart, SubtractionInTheAccessBankAndAcrossBankBoundaries) {
    auto cases = FamilyCases('-', kAccess, 3);
    auto more = FamilyCases('-', kCrossing, 2);
    cases.insert(cases.end(), more.begin(), more.end());
    RunAll(cases, ThisPart());
}

TEST_P(ArithRunPart, ResultOnAnOperandAndWAsAnOperand) {
    std::vector<Case> cases;
    for (char op : {'+', '-'})
        for (const Layout* l : {&kOnFirst, &kOnSecond, &kWreg}) {
            auto c = FamilyCases(op, *l, 1);
            cases.insert(cases.end(), c.begin(), c.end());
        }
    RunAll(cases, ThisPart());
}

INSTANTIATE_TEST_SUITE_P(Shard, ArithRunPart, ::testing::Range(0, ArithRunPart::kParts));

}  // namespace
}  // namespace compilertest
