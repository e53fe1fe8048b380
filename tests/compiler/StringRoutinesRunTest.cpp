// The string routines of the run-time library run in gpsim, each case against a model: copies of
// RAM and code-memory strings with counts 0 to 255, MID$ from 0 and from beyond the end, RIGHT$
// (its start found, then copied) of an empty source and with a count above the length, the case conversions (source left as it
// was), and LEN of code-memory strings. Every destination has a canary byte after its room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/library/Library_18_strings.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest {
namespace {

using namespace compiler;

// Model, Routine, Room and RunCases all choose by this value, so a new one needs an expected
// result, a routine name, its register setup and, if the routine writes a terminator, a place
// among the conversions.
enum class Op { Left, Mid, Right, Upper, Lower, UpperSelf, Len };

// Count stands before start, and the cases are filled in by position: {Op::Mid, code, hello, 5, 7}
// asks for 5 characters from position 7. RunCases sends both as single bytes, so they must stay
// within 0 to 255.
struct Case {
    Op op;
    bool code;         // the source in code memory (else RAM)
    std::string text;  // the source
    int count = 0;     // W
    int start = 0;     // PRODL (MID$)
};

// What the destination must hold (its characters before the canary, the terminator included for
// the conversions), or for LEN the value of W as one character.
std::string Model(const Case& c) {
    const std::string& s = c.text;
    const size_t n = static_cast<size_t>(c.count);
    switch (c.op) {
        case Op::Left: return s.substr(0, std::min(n, s.size()));
        case Op::Mid: {
            // Positions count from 1, and a start of 0 means the same as 1. For "Hello World",
            // start 7 with count 5 gives from = 6 and "World". Start 12 gives from = 11, the
            // length, hence an empty result; that test also keeps substr from throwing on a start
            // of 200.
            const size_t from = c.start == 0 ? 0 : static_cast<size_t>(c.start - 1);
            return from >= s.size() ? "" : s.substr(from, n);
        }
        // The count is cut to the length before the unsigned subtraction, which would wrap
        // otherwise: count 200 on 11 characters gives 11 - 11 = 0, the whole source.
        case Op::Right: return s.substr(s.size() - std::min(n, s.size()));
        case Op::Upper:
        case Op::Lower:
        case Op::UpperSelf: {
            std::string t = s.substr(0, std::min(n, s.size()));
            // The casts to unsigned char matter because tolower and toupper are undefined for
            // negative values other than EOF.
            for (char& ch : t)
                ch = static_cast<char>(c.op == Op::Lower ? std::tolower(static_cast<unsigned char>(ch))
                                                         : std::toupper(static_cast<unsigned char>(ch)));
            return t;
        }
        // The length travels as a single character so that LEN can share the byte comparison of
        // the other cases; an empty source gives one zero byte, not an empty string.
        case Op::Len: return std::string(1, static_cast<char>(std::min<size_t>(s.size(), 255)));
    }
    return "";
}

// UpperSelf and Len have one routine each, whatever c.code says, so Cases() adds them outside its
// loop over the two kinds of source.
const char* Routine(const Case& c) {
    switch (c.op) {
        case Op::Left: return c.code ? "left@mstr" : "left@str";
        case Op::Mid: return c.code ? "mid@mstr" : "mid@str";
        case Op::Right: return c.code ? "right@mstr" : "right@str";
        case Op::Upper: return c.code ? "mto@upper" : "to@upper";
        case Op::Lower: return c.code ? "mto@lower" : "to@lower";
        case Op::UpperSelf: return "to@upperself";
        case Op::Len: return "len@mstr";
    }
    return "";
}

std::vector<Case> Cases() {
    const std::string hello = "Hello World";
    // The string holds 254 characters, so a count of 255 still lies one above its length and the
    // terminator decides where the copy ends.
    const std::string long300(254, 'q');
    std::vector<Case> cases;
    for (bool code : {false, true}) {
        cases.push_back({Op::Mid, code, hello, 5, 7});
        cases.push_back({Op::Mid, code, hello, 4, 3});
        cases.push_back({Op::Mid, code, hello, 3, 0});
        // Position 12 is the first one beyond the 11 characters, and 200 lies far beyond; both
        // must copy nothing.
        cases.push_back({Op::Mid, code, hello, 3, 12});
        cases.push_back({Op::Mid, code, hello, 3, 200});
        cases.push_back({Op::Mid, code, hello, 0, 2});
        cases.push_back({Op::Mid, code, hello, 255, 11});
        cases.push_back({Op::Mid, code, "", 3, 1});
        cases.push_back({Op::Left, code, hello, 4});
        cases.push_back({Op::Left, code, hello, 0});
        cases.push_back({Op::Left, code, hello, 200});
        cases.push_back({Op::Left, code, "", 5});
        cases.push_back({Op::Left, code, long300, 255});
        cases.push_back({Op::Right, code, hello, 3});
        cases.push_back({Op::Right, code, hello, 0});
        cases.push_back({Op::Right, code, hello, 11});
        cases.push_back({Op::Right, code, hello, 200});
        cases.push_back({Op::Right, code, "", 3});
        cases.push_back({Op::Right, code, long300, 255});
        // The characters next to the letter ranges catch a limit that is off by one: @ (64) and [
        // (91) enclose A to Z, while ` (96) and { (123) enclose a to z.
        cases.push_back({Op::Upper, code, "abc@XYZ{z[`", 255});
        cases.push_back({Op::Lower, code, "abc@XYZ{z[`", 255});
        cases.push_back({Op::Upper, code, "hello", 3});
        cases.push_back({Op::Upper, code, "", 9});
        cases.push_back({Op::Upper, code, "hello", 0});
    }
    cases.push_back({Op::UpperSelf, false, "mixed Case z", 255});
    cases.push_back({Op::Len, true, "", 0});
    cases.push_back({Op::Len, true, hello, 0});
    cases.push_back({Op::Len, true, long300, 0});
    return cases;
}

// kAreaEnd is exclusive, which leaves 0x500 = 1280 bytes for a batch. The fill loop in RunCases
// compares only the high address byte with 6, so moving the end means changing that number too.
constexpr uint32_t kArea = 0x100, kAreaEnd = 0x600;

struct Result {
    std::string dest;
    std::string source;  // a RAM source after the call
    bool canary = true;
};

// Bytes a case takes: its RAM source with the terminator, its destination's room and a canary.
uint32_t Room(const Case& c) {
    const size_t expected = Model(c).size();
    const bool conversion = c.op == Op::Upper || c.op == Op::Lower || c.op == Op::UpperSelf;
    // Only the conversions are expected to write a terminator. For LEFT$ with count 4 the room is
    // exactly 4 bytes, so a zero written after them would hit the canary.
    return static_cast<uint32_t>(expected + (conversion ? 1 : 0));
}
// For example, MID$ of "Hello World" with count 5 takes 12 bytes of source, 5 of room and 1 of
// canary, 18 in all. RunCases advances by this amount, and the test fills its batches by it.
uint32_t Footprint(const Case& c) { return static_cast<uint32_t>(c.text.size() + 1) + Room(c) + 1; }

std::vector<Result> RunCases(const std::vector<Case>& cases) {
    ResetCompilerState();
    SetDeviceConstants();
    CompilePass = 4;
    OptimiserLevel = 0;
    // The flags are cleared before the routines are requested, and the library block is written
    // only after the requests and the address lookup.
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    for (int slot : {205, 206, 207, 208, 209, 210, 212, 213, 224, 225, 226, 227, 228}) RequireRoutine(slot);
    LookUpSystemAddresses();
    std::ostringstream library;
    LibraryWriter w(library);
    WriteStringFunctionsBlock(w);

    // The stop at 0x1000 stands first, the routines and the cases after it.
    std::vector<std::string> p = {"\tLIST P=18F25K20, R=DEC", "\tORG 0", "\tGOTO TST@MAIN", "\tORG 0X1000", "\tBRA $"};
    std::istringstream lines(library.str());
    for (std::string l; std::getline(lines, l);) p.push_back(l);
    // Each case gets its text in code memory, RAM cases included, so the TST@SRC label loaded
    // below exists for all of them.
    for (size_t i = 0; i < cases.size(); ++i) {
        p.push_back("TST@SRC" + std::to_string(i));
        std::string db = "\tDB ";
        // Characters are written as numbers, so none needs quoting: "abc" becomes DB 97,98,99,0,
        // and an empty source is just DB 0.
        for (char ch : cases[i].text) db += std::to_string(static_cast<unsigned char>(ch)) + ",";
        p.push_back(db + "0");
    }
    p.push_back("TST@MAIN");
    auto movlw = [&](uint32_t v) { p.push_back("\tMOVLW " + std::to_string(v & 0xFF)); };
    // The whole area filled with 0xEE first, so a character not written shows.
    p.push_back("\tLFSR 2," + std::to_string(kArea));
    p.push_back("\tMOVLW 0xEE");
    p.push_back("TST@FILL");
    // Address 4062 is POSTINC2: each store also moves FSR2 on by one byte.
    p.push_back("\tMOVWF 4062,0");
    p.push_back("\tMOVLW 6");
    p.push_back("\tCPFSEQ 4058,0");  // FSR2H
    // CPFSEQ skips this branch once FSR2H is 6, that is at 0x600, and the branch to TST@GO ends
    // the loop. Until then $ + 4 jumps over that exit to reload 0xEE, since W was needed for the
    // 6.
    p.push_back("\tBRA $ + 4");
    p.push_back("\tBRA TST@GO");
    p.push_back("\tMOVLW 0xEE");
    p.push_back("\tBRA TST@FILL");
    p.push_back("TST@GO");
    uint32_t at = kArea;
    std::vector<uint32_t> places;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const uint32_t source = at, dest = at + static_cast<uint32_t>(c.text.size() + 1);
        // The source address is kept because the results are read back from the RAM image by it
        // after the run.
        places.push_back(at);
        at += Footprint(c);
        p.push_back("; case " + std::to_string(i));
        p.push_back("\tLFSR 2," + std::to_string(source));
        for (char ch : c.text) {
            movlw(static_cast<unsigned char>(ch));
            p.push_back("\tMOVWF 4062,0");
        }
        p.push_back("\tCLRF 4062,0");
        // The canary goes directly after the room. Its 0xFF differs from the 0xEE of the fill, so
        // a canary that was never set would show as well.
        p.push_back("\tLFSR 2," + std::to_string(dest + Room(c)));
        p.push_back("\tSETF 4063,0");  // INDF2: the canary
        // The in-place conversion takes its string through FSR0 alone; the other calls get the
        // destination in FSR0 and a RAM source in FSR1.
        if (c.op == Op::UpperSelf) {
            p.push_back("\tLFSR 0," + std::to_string(source));
        } else {
            p.push_back("\tLFSR 0," + std::to_string(dest));
            p.push_back("\tLFSR 1," + std::to_string(source));
        }
        // TBLPTR (4086 to 4088) is pointed at the code-memory copy whichever source the routine
        // reads, which keeps the setup the same for both kinds.
        p.push_back("\tMOVLW LOW TST@SRC" + std::to_string(i));
        p.push_back("\tMOVWF 4086,0");
        p.push_back("\tMOVLW HIGH TST@SRC" + std::to_string(i));
        p.push_back("\tMOVWF 4087,0");
        p.push_back("\tCLRF 4088,0");
        movlw(static_cast<uint32_t>(c.start));
        p.push_back("\tMOVWF 4083,0");  // PRODL
        // The count must be loaded last, because W also carried the start and the table address on
        // their way to the registers.
        movlw(static_cast<uint32_t>(c.count));
        p.push_back(std::string("\tCALL ") + Routine(c));
        // RIGHT$ only finds the start and gives the count in W; the copy follows, as the compiler
        // emits it (after cutting W to its room).
        if (c.op == Op::Right) p.push_back(c.code ? "\tCALL load@mstr" : "\tCALL left@str");
        // Address 4072 is WREG. The returned length is stored in the one byte of room that Model's
        // single character reserves.
        if (c.op == Op::Len) p.push_back("\tMOVFF 4072," + std::to_string(dest));
    }
    if (at > kAreaEnd) ADD_FAILURE() << "the cases do not fit the RAM";
    for (const char* l : {"\tGOTO 0X1000", "\tEND"}) p.push_back(l);

    std::string why;
    const std::vector<uint8_t> ram = gpsim::SimulateToRam(p, why, 20000000);
    std::vector<Result> out;
    // An empty image means the run failed. The empty result list then also fails the size check in
    // the caller, so no case is compared against missing data.
    if (ram.empty()) {
        ADD_FAILURE() << why;
        return out;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const uint32_t source = places[i], dest = source + static_cast<uint32_t>(c.text.size() + 1);
        Result r;
        // The in-place conversion leaves its result where the source stood.
        const uint32_t from = c.op == Op::UpperSelf ? source : dest;
        for (uint32_t k = 0; k < Room(c); ++k) r.dest += static_cast<char>(ram[from + k]);
        for (uint32_t k = 0; k <= c.text.size(); ++k) r.source += static_cast<char>(ram[source + k]);
        r.canary = ram[dest + Room(c)] == 0xFF;
        out.push_back(r);
    }
    return out;
}

std::string Shown(const Case& c) {
    return std::string(Routine(c)) + " \"" + c.text.substr(0, 16) + "\" count " + std::to_string(c.count) +
           " start " + std::to_string(c.start);
}

class StringRoutinesRun : public CompilerTest {};

TEST_F(StringRoutinesRun, EveryRoutineMatchesItsModel) {
    // Missing tools make the test fail instead of skipping it, so a machine without them cannot
    // report success.
    if (!std::filesystem::exists(gpsim::kGpasm) || !std::filesystem::exists(gpsim::kGpsim))
        GTEST_FAIL() << "gpasm or gpsim is not installed (make deps)";
    const std::vector<Case> cases = Cases();
    std::vector<Case> batch;
    uint32_t used = 0;
    // One simulation runs a whole batch. The ASSERT inside returns from this lambda only, not from
    // the test.
    auto flush = [&] {
        if (batch.empty()) return;
        const std::vector<Result> got = RunCases(batch);
        ASSERT_EQ(got.size(), batch.size());
        for (size_t i = 0; i < batch.size(); ++i) {
            const Case& c = batch[i];
            std::string want = Model(c);
            const bool conversion = c.op == Op::Upper || c.op == Op::Lower || c.op == Op::UpperSelf;
            // Model leaves the terminator out, while Room counts it for the conversions. "hello"
            // converted with count 3 must therefore give the four bytes H, E, L and 0.
            if (conversion) want += '\0';
            EXPECT_EQ(got[i].dest, want) << Shown(c);
            EXPECT_TRUE(got[i].canary) << Shown(c) << ": written past the room";
            if (!c.code && c.op != Op::UpperSelf) {
                // The zero is appended as a one-character string, because the literal "\0" would
                // add nothing.
                EXPECT_EQ(got[i].source, c.text + std::string(1, '\0')) << Shown(c) << ": the source changed";
            }
        }
        batch.clear();
        used = 0;
    };
    for (const Case& c : cases) {
        // The batch is run before the case that would exceed 1280 bytes is added; a batch that
        // fills the area exactly is still allowed.
        if (used + Footprint(c) > kAreaEnd - kArea) flush();
        batch.push_back(c);
        used += Footprint(c);
    }
    // The last batch is still waiting when the loop ends.
    flush();
}

TEST_F(StringRoutinesRun, ModelKnownValues) {
    // Results worked out by hand keep the model honest, since the simulated test could not tell an
    // error shared by model and routine.
    EXPECT_EQ(Model({Op::Mid, false, "Hello World", 5, 7}), "World");
    EXPECT_EQ(Model({Op::Mid, false, "Hello World", 4, 3}), "llo ");
    EXPECT_EQ(Model({Op::Mid, false, "Hello World", 3, 0}), "Hel");
    EXPECT_EQ(Model({Op::Right, false, "Hello World", 3}), "rld");
    EXPECT_EQ(Model({Op::Left, false, "Hello World", 200}), "Hello World");
    EXPECT_EQ(Model({Op::Upper, false, "abc@XYZ{z[", 255}), "ABC@XYZ{Z[");
}

}  // namespace
}  // namespace compilertest
