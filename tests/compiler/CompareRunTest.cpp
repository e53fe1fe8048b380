// The comparison generators checked by running their code: every relation on every pair of byte,
// bit, word, dword and constant operands with edge values, in both forms (branch and value in W),
// with signed and unsigned dwords. Each batch of cases is one assembly program (operands EQU'd in
// different RAM banks, initial values set by movlw/movff, the generated code, the answer copied to
// an output cell); the e2e runner assembles it with gpasm, runs it in gpsim and compares every
// output cell with a C++ reference.
#include <cstdlib>
#include <map>
#include <sstream>

#include "compiler/control/Compares.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using namespace compiler;
using gpsim::Hex;

constexpr uint32_t kLeft = 0x060, kRight = 0x1A0;      // bank 0 (access part) and bank 1
constexpr uint32_t kPP0 = 0x030, kPP1 = 0x031, kPP4 = 0x032;
constexpr uint32_t kOut = 0x300;
constexpr uint8_t kLeftBit = 3, kRightBit = 6;
constexpr size_t kBatch = 120;

struct Case {
    Relation rel = Relation::Equal;
    char l = 'B', r = 'B';
    int64_t lv = 0, rv = 0;    // variable values (bit patterns)
    std::string lt, rt;        // constant texts
    bool valueForm = false;    // SetWregIf instead of BranchIf
    bool unsignedDwords = false;
    int expected = 0;
    std::string Describe() const {
        std::ostringstream s;
        s << (valueForm ? "SetWregIf" : "BranchIf") << RelationName(rel) << "_" << l << r << " "
          << (l == 'C' ? lt : std::to_string(lv)) << ", " << (r == 'C' ? rt : std::to_string(rv))
          << (unsignedDwords ? " (UNSIGNED_DWORDS)" : "");
        return s.str();
    }
};

int Width(char c) { return c == 'W' ? 2 : c == 'D' ? 4 : 1; }

// The value an operand stands for: bytes, bits and words unsigned; dwords signed unless
// UNSIGNED_DWORDS; a constant against a dword is read as a dword would be.
int64_t ValueOf(char letter, int64_t v, const std::string& text, char other, bool unsignedDwords) {
    if (letter == 'C') {
        int64_t k = std::strtoll(text.c_str(), nullptr, 10);
        if (other == 'D') k = unsignedDwords ? static_cast<int64_t>(static_cast<uint32_t>(k))
                                             : static_cast<int64_t>(static_cast<int32_t>(k));
        return k;
    }
    if (letter == 'T') return v & 1;
    if (letter == 'D') return unsignedDwords ? static_cast<int64_t>(static_cast<uint32_t>(v))
                                             : static_cast<int64_t>(static_cast<int32_t>(v));
    return v & ((1LL << (8 * Width(letter))) - 1);
}

int Reference(const Case& c) {
    int64_t a = ValueOf(c.l, c.lv, c.lt, c.r, c.unsignedDwords);
    int64_t b = ValueOf(c.r, c.rv, c.rt, c.l, c.unsignedDwords);
    switch (c.rel) {
        case Relation::Equal: return a == b;
        case Relation::NotEqual: return a != b;
        case Relation::Greater: return a > b;
        case Relation::Less: return a < b;
        case Relation::GreaterOrEqual: return a >= b;
        case Relation::LessOrEqual: return a <= b;
    }
    return 0;
}

class CompareRun : public CompilerTest {
protected:
    void Declare() {
        EmitterAtPass4();
        SinglePageModel = 1;  // plain Bra forms: the test program has no far-jump macros
        Symbol("PP0", kPP0);
        Symbol("PP1", kPP1);
        Symbol("PP4", kPP4);
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (int k = 0; k < 4; ++k) {
            Symbol(std::string("OPL") + parts[k], static_cast<int32_t>(kLeft + k));
            Symbol(std::string("OPR") + parts[k], static_cast<int32_t>(kRight + k));
        }
    }

    std::vector<std::string> Generate(const Case& c, const std::string& trueLabel) {
        CodeList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
        UnsignedDwords = c.unsignedDwords ? 1 : 0;
        CompareOperand l{c.l == 'C' ? c.lt : "OPL", c.l, kLeftBit};
        CompareOperand r{c.r == 'C' ? c.rt : "OPR", c.r, kRightBit};
        if (c.valueForm)
            SetWregIf(c.rel, l, r);
        else
            BranchIf(c.rel, l, r, trueLabel);
        return CodeList.lines;
    }

    gpsim::Batch MakeBatch(const std::vector<Case>& cases) {
        SymbolTable.Clear();
        Declare();
        std::ostringstream head, code;
        gpsim::Cells cells;
        head << gpsim::kHead;
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (int k = 0; k < 4; ++k)
            head << "OPL" << parts[k] << " EQU " << Hex(kLeft + k) << "\nOPR" << parts[k] << " EQU "
                 << Hex(kRight + k) << "\n";
        head << "PP0 EQU " << Hex(kPP0) << "\nPP1 EQU " << Hex(kPP1) << "\nPP4 EQU " << Hex(kPP4) << "\n";
        code << " ORG 0\n";
        for (size_t n = 0; n < cases.size(); ++n) {
            const Case& c = cases[n];
            const uint32_t out = kOut + static_cast<uint32_t>(n);
            code << "; case " << n << ": " << c.Describe() << "\n";
            auto init = [&](uint32_t address, uint64_t value) { gpsim::LoadBytes(code, address, 4, value); };
            auto initOperand = [&](char letter, uint32_t address, int64_t v, uint8_t bit) {
                if (letter == 'C') return;
                // The bytes above the operand's width and the other bits of a bit's byte are noise.
                uint64_t value = letter == 'T' ? ((0xA5u & ~(1u << bit)) | ((v & 1) << bit)) | 0x5A5A5A00u
                                               : static_cast<uint64_t>(v);
                if (letter == 'B') value = (value & 0xFF) | 0x5A5A5A00u;
                if (letter == 'W') value = (value & 0xFFFF) | 0x5A5A0000u;
                init(address, value);
            };
            initOperand(c.l, kLeft, c.lv, kLeftBit);
            initOperand(c.r, kRight, c.rv, kRightBit);
            code << "\tmovlb 0\n\tmovlw 7\n";  // W holds something the emitter does not know
            std::string t = "T@" + std::to_string(n), d = "D@" + std::to_string(n);
            for (const auto& line : Generate(c, t)) code << line << "\n";
            if (c.valueForm) {
                code << "\tmovff WREG, " << Hex(out) << "\n";
            } else {
                code << "\tmovlw 0\n\tbra " << d << "\n" << t << "\n\tmovlw 1\n" << d << "\n\tmovff WREG, " << Hex(out) << "\n";
            }
            cells.Add("OUT" + std::to_string(n), out, 1, c.expected);
        }
        code << gpsim::kTail;
        gpsim::Batch batch;
        batch.text = cells.Program(head.str(), code.str(), &batch.firstExpect);
        return batch;
    }

    // A program for at most kBatch cases, one after another.
    void RunAll(std::vector<Case> cases) {
        for (auto& c : cases) c.expected = Reference(c);
        const gpsim::RunRules rules{"cmp", "TARVEL_KEEP_CMP", {}};
        auto failures = gpsim::RunInBatches<Case>(
            cases, rules, kBatch, 1, [](const Case&) { return std::string(); },
            [this](const std::vector<Case>& batch) { return MakeBatch(batch); });
        gpsim::ExpectNoFailures(failures, 40);
    }
};

const std::map<char, std::vector<int64_t>> kValues = {
    {'B', {0, 1, 128, 255}},
    {'T', {0, 1}},
    {'W', {0, 1, 255, 256, 65535}},
    {'D', {0, 1, 65536, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL}},
};
const std::vector<std::string> kConstants = {"0", "1", "254", "255", "256", "65535", "65536", "-1", "2147483647"};
const Relation kRelations[] = {Relation::Equal, Relation::NotEqual, Relation::Greater,
                               Relation::Less, Relation::GreaterOrEqual, Relation::LessOrEqual};

std::vector<Case> CasesFor(char l, char r, bool valueForm, bool unsignedDwords) {
    std::vector<Case> out;
    auto values = [&](char letter) -> std::vector<std::string> {
        std::vector<std::string> v;
        if (letter == 'C') {
            for (const auto& k : kConstants)
                if (k[0] != '-' || l == 'D' || r == 'D') v.push_back(k);  // negative texts reach dwords only
            return v;
        }
        for (int64_t x : kValues.at(letter)) v.push_back(std::to_string(x));
        return v;
    };
    for (Relation rel : kRelations)
        for (const auto& a : values(l))
            for (const auto& b : values(r)) {
                Case c;
                c.rel = rel;
                c.l = l;
                c.r = r;
                if (l == 'C') c.lt = a; else c.lv = std::stoll(a);
                if (r == 'C') c.rt = b; else c.rv = std::stoll(b);
                c.valueForm = valueForm;
                c.unsignedDwords = unsignedDwords;
                out.push_back(c);
            }
    return out;
}

TEST_F(CompareRun, ByteBitAndWordPairsInBothForms) {
    std::vector<Case> all;
    const char letters[] = {'B', 'T', 'W', 'C'};
    for (char l : letters)
        for (char r : letters) {
            if (l == 'C' && r == 'C') continue;
            for (bool v : {false, true}) {
                auto c = CasesFor(l, r, v, false);
                all.insert(all.end(), c.begin(), c.end());
            }
        }
    RunAll(all);
}

TEST_F(CompareRun, DwordPairsSignedAndUnsigned) {
    std::vector<Case> all;
    const char letters[] = {'B', 'T', 'W', 'C', 'D'};
    for (char l : letters)
        for (char r : letters) {
            if (l != 'D' && r != 'D') continue;
            for (bool u : {false, true}) {
                auto c = CasesFor(l, r, false, u);
                all.insert(all.end(), c.begin(), c.end());
            }
            auto v = CasesFor(l, r, true, false);
            all.insert(all.end(), v.begin(), v.end());
        }
    RunAll(all);
}

}  // namespace
}  // namespace compilertest
