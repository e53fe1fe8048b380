// The library compare entries: which entries the block writes for a set of flags (a narrower entry
// falls into the wider ones, every group but the last branches to the common tail, MIN and MAX
// bring in the > and < word entries), and every entry run in gpsim on edge values, W and Z read
// back after the call.
#include <sstream>

#include "compiler/library/Library_18_compares.h"
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using compiler::Sys;
using Lines = std::vector<std::string>;

// Checks the library's compare entries twice: as text, for chosen sets of request flags, and as
// running code in gpsim. A slot is kFirst + 3 * relation + width, with width 0 for byte, 1 for
// word by byte and 2 for word. Tests set flags, call Block to have the entries written, then
// compare the lines or run them. Writing also sets flags, so Required is meaningful after Block,
// and a second set of requests needs the flags cleared first.
constexpr int kFirst = compiler::LibrarySlot::CompareEntryFirst;
constexpr int kTail = compiler::LibrarySlot::CompareTail;
// A request for MIN brings in t@gt and one for MAX brings in t@lt, each as the word entry alone.
constexpr int kMaxSlot = 819, kMinSlot = 824;

// The entries in slot order: for =, >=, >, <=, <, <> the byte, word-by-byte and word entry.
const char* const kEntries[18] = {"t@eb",  "t@ew",  "t@e",  "t@geb", "t@gew", "t@ge",
                                  "t@gtb", "t@gtw", "t@gt", "t@leb", "t@lew", "t@le",
                                  "t@ltb", "t@ltw", "t@lt", "t@neb", "t@new", "t@ne"};

class LibraryCompareEntries : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        // The system variables at fixed addresses in the access bank, as the compare runs use them.
        program_ = std::make_unique<cmp::Program>(cmp::Case{});
        // Looked up once the program above has placed the system variables, since the expected
        // lines take their addresses from Sys.
        compiler::LookUpSystemAddresses();
        // Cleared last, so a test starts with nothing requested but what it sets itself.
        std::fill(compiler::RequiredRoutineFlags.begin(), compiler::RequiredRoutineFlags.end(), 0);
    }

    // Only adds requests; flags from earlier calls stay set.
    static void Set(std::initializer_list<int> slots) {
        for (int s : slots) compiler::RequiredRoutineFlags[static_cast<size_t>(s)] = 1;
    }
    static bool Required(int slot) { return compiler::RequiredRoutineFlags[static_cast<size_t>(slot)] != 0; }

    static std::string Block() {
        std::ostringstream out;
        compiler::LibraryWriter w(out);
        compiler::WriteCompareEntriesBlock(w);
        return out.str();
    }
    static Lines BlockLines() {
        Lines lines;
        std::istringstream in(Block());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The lines of an entry's prologue and the shared tail, with the registers' addresses.
    static std::string Op(const std::string& mnemonic, const std::string& reg, const char* dest = "") {
        return "\t" + mnemonic + " " + Sys(reg) + dest;
    }
    // B's low byte arrives in W and must be saved in PP1 before the mask replaces it. The mask is
    // the sum of the accepted outcomes, 1 for greater, 2 for equal and 4 for less, so >= is 3 and
    // <> is 5.
    static Lines WordEntry(const char* name, int mask, bool branch) {
        Lines l{name, Op("Movwf", "PP1"), "\tMovlw " + std::to_string(mask)};
        if (branch) l.push_back("\tBra t@st");
        return l;
    }
    // The high bytes are subtracted first, and the low bytes only if those are equal. Carry and
    // zero (bits 0 and 2 of 4056) then select outcome 4, 1 or 2, which is ANDed with the mask in
    // GPR. For 4 > 5 the subtraction borrows, giving 4, and 4 AND 1 is 0: W is 0 with Z set. A
    // true relation ends with W at 1 and Z clear.
    static Lines Tail() {
        return {"t@st",          Op("Movwf", "GPR"),         Op("Movf", "PP1H", ",W"), Op("Subwf", "PP0H", ",W"),
                "\tBnz cn@eq",   Op("Movf", "PP1", ",W"),    Op("Subwf", "PP0", ",W"), "cn@eq",
                "\tMovlw 4",     "\tBtfsc 4056,0",           "\tMovlw 1",              "\tBtfsc 4056,2",
                "\tMovlw 2",     Op("Andwf", "GPR", ",W"),   "\tBtfss 4056,2",         "\tMovlw 1",
                "\tReturn "};
    }
    static Lines Join(std::initializer_list<Lines> parts) {
        Lines out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    std::unique_ptr<cmp::Program> program_;
};

TEST_F(LibraryCompareEntries, EqualAndNotEqualGroupsOnly) {
    // Asking for the byte entry writes all three of its group, because it clears PP0H and falls
    // into the entry that clears PP1H, which falls into the word entry. The = group must branch
    // over t@ne; t@ne, being last, runs straight into the tail.
    Set({kFirst + 0, kFirst + 17});  // t@eb and t@ne
    EXPECT_EQ(BlockLines(), Join({{"t@eb", Op("Clrf", "PP0H"), "t@ew", Op("Clrf", "PP1H")},
                                  WordEntry("t@e", 2, true),
                                  WordEntry("t@ne", 5, false),
                                  Tail()}));
    // The entries it wrote and the tail are marked, nothing else.
    for (int slot = kFirst; slot <= kTail; ++slot)
        EXPECT_EQ(Required(slot), slot <= kFirst + 2 || slot == kFirst + 17 || slot == kTail) << slot;
}

TEST_F(LibraryCompareEntries, AWordByByteEntryAloneFallsIntoTheTail) {
    Set({kFirst + 7});  // t@gtw
    EXPECT_EQ(BlockLines(), Join({{"t@gtw", Op("Clrf", "PP1H")}, WordEntry("t@gt", 1, false), Tail()}));
    EXPECT_TRUE(Required(kFirst + 8));
    EXPECT_FALSE(Required(kFirst + 6));
}

TEST_F(LibraryCompareEntries, MinAndMaxBringInTheGreaterAndLessWordEntries) {
    Set({kFirst + 0, kMinSlot});
    EXPECT_EQ(BlockLines(), Join({{"t@eb", Op("Clrf", "PP0H"), "t@ew", Op("Clrf", "PP1H")},
                                  WordEntry("t@e", 2, true),
                                  WordEntry("t@gt", 1, false),
                                  Tail()}));
    EXPECT_TRUE(Required(kFirst + 8));

    // The first Block marked the entries it wrote, and they would be written again here without
    // this.
    std::fill(compiler::RequiredRoutineFlags.begin(), compiler::RequiredRoutineFlags.end(), 0);
    Set({kFirst + 5, kMaxSlot});  // t@ge: the < word entry comes after it, so t@ge branches
    EXPECT_EQ(BlockLines(), Join({WordEntry("t@ge", 3, true), WordEntry("t@lt", 4, false), Tail()}));
}

TEST_F(LibraryCompareEntries, EveryGroupInTheOrderOfTheFile) {
    // One request per group, for its byte entry, is enough to get all 18 entries.
    for (int slot = kFirst; slot <= kFirst + 17; slot += 3) Set({slot});
    const Lines lines = BlockLines();
    // In the group order =, >=, >, <=, <, <>.
    const int masks[6] = {2, 3, 1, 6, 4, 5};
    Lines expected;
    for (int g = 0; g < 6; ++g) {
        expected.push_back(kEntries[3 * g]);
        expected.push_back(Op("Clrf", "PP0H"));
        expected.push_back(kEntries[3 * g + 1]);
        expected.push_back(Op("Clrf", "PP1H"));
        for (auto& l : WordEntry(kEntries[3 * g + 2], masks[g], g < 5)) expected.push_back(l);
    }
    for (auto& l : Tail()) expected.push_back(l);
    EXPECT_EQ(lines, expected);
}

// ---------------------------------------------------------------------------------------------
// Runs: A in PP0 (PP0H), B in W (PP1H); the high bytes an entry must clear hold noise first.
// ---------------------------------------------------------------------------------------------

struct EntryCase {
    int entry;  // 0..17 in slot order
    uint32_t a, b;
};

// Works out the expected answer from the full operands, so the pairs given to an entry must fit
// its width: a byte entry ignores high bytes, and this does not.
int Holds(int entry, uint32_t a, uint32_t b) {
    switch (entry / 3) {
        case 0: return a == b;
        case 1: return a >= b;
        case 2: return a > b;
        case 3: return a <= b;
        case 4: return a < b;
        default: return a != b;
    }
}

TEST_F(LibraryCompareEntries, EveryEntryRunsOnEdgeValues) {
    const std::vector<std::pair<uint32_t, uint32_t>> bytePairs = {
        {5, 5}, {4, 5}, {6, 5}, {0, 0}, {0, 255}, {255, 0}, {127, 128}, {128, 127}, {255, 255}};
    // A is a full word here and B a byte. 0x0105 against 5 has equal low bytes, so it goes wrong
    // if A's high byte is lost.
    const std::vector<std::pair<uint32_t, uint32_t>> wordBytePairs = {
        {5, 5}, {0x0105, 5}, {4, 5}, {6, 5}, {0xFF00, 0}, {0x00FF, 255}, {0, 255}, {0xFFFF, 255}};
    // With 0x0100 and 0x00FF the low bytes order the other way from the words, and 0x8000 against
    // 0x7FFF would turn round in a signed compare.
    const std::vector<std::pair<uint32_t, uint32_t>> wordPairs = {
        {0x0100, 0x00FF}, {0x00FF, 0x0100}, {0x1234, 0x1234}, {0x1234, 0x1235}, {0x1235, 0x1234},
        {0x1334, 0x1234}, {0x1234, 0x1334}, {0, 0},           {0xFFFF, 0},      {0, 0xFFFF}, {0x8000, 0x7FFF}};
    std::vector<EntryCase> cases;
    for (int e = 0; e < 18; ++e) {
        const auto& pairs = e % 3 == 0 ? bytePairs : e % 3 == 1 ? wordBytePairs : wordPairs;
        for (const auto& [a, b] : pairs) cases.push_back({e, a, b});
    }
    for (int slot = kFirst; slot <= kFirst + 17; ++slot) Set({slot});
    const std::string library = Block();

    gpsim::Cells cells;
    std::ostringstream code;
    const auto load = [&](uint32_t value, const std::string& reg) {
        code << "\tmovlw " << (value & 0xFF) << "\n\tmovwf " << Sys(reg) << "\n";
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const EntryCase& c = cases[n];
        const int width = c.entry % 3;
        code << "; case " << n << ": " << kEntries[c.entry] << " " << c.a << ", " << c.b << "\n";
        load(c.a, "PP0");
        // The noise differs between the two high bytes, so a missing clear shows: 5 = 5 would
        // become 0xA505 against 0x5A05.
        load(width == 0 ? 0xA5 : c.a >> 8, "PP0H");
        load(width == 2 ? c.b >> 8 : 0x5A, "PP1H");
        // B's low byte is loaded last because the loads before it pass through W.
        code << "\tmovlw " << (c.b & 0xFF) << "\n\tcall " << kEntries[c.entry] << "\n";
        // Six relations of 9 + 8 + 11 pairs make 168 cases, which fit the 256 cells between the
        // two areas; more than 256 would make them overlap.
        const uint32_t out = 0x300 + static_cast<uint32_t>(n), zero = 0x400 + static_cast<uint32_t>(n);
        // W is saved before movlw overwrites it. Neither movff to these cells nor movlw changes
        // the flags, so Z is still the entry's own when btfsc tests it.
        code << "\tmovff WREG, " << gpsim::Hex(out) << "\n\tmovlw 0\n\tbtfsc STATUS, 2\n\tmovlw 1\n\tmovff WREG, "
             << gpsim::Hex(zero) << "\n";
        const int expected = Holds(c.entry, c.a, c.b);
        cells.Add("W" + std::to_string(n), out, 1, expected);
        // Z is the inverse of W, as a true relation returns with Z clear.
        cells.Add("Z" + std::to_string(n), zero, 1, expected ? 0 : 1);
    }
    // The goto carries execution past the library, which is placed ahead of the cases and must be
    // reached only by call.
    const std::string text = cells.Program(gpsim::kHead, " ORG 0\n\tgoto tst@cases\n" + library + "tst@cases\n" + code.str() + gpsim::kTail);
    std::string out;
    EXPECT_TRUE(gpsim::RunWrapped(text, {"cmplib", "TARVEL_KEEP_CMP", {}}, out)) << out;
}

}  // namespace
}  // namespace compilertest
