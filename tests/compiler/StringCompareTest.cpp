// String equality tests: golden text of the members (each pair, each group, the constant tables
// they write), the dispatcher's choice among them, the library routines they call, and a program
// run in gpsim that compares STRING variables with quoted strings and with each other.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/control/Compares.h"
#include "compiler/control/Compares_strings.h"
#include "compiler/control/Condition_parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/library/Library_18_strings.h"
#include "platform/TempFolder.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// Appends the parts in the order given, so expected text can be put together from pieces in the
// order the compiler writes them.
Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each test calls the emitter directly and compares the lines it leaves in the global CodeList and
// StringDataLines. Take and TakeData empty those lists, so every expectation covers only what was
// emitted since the last call.
class StringCompare : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4();
        // S1 and S2 lie in different 256-byte banks (0x60 and 0x160). The expected code still has
        // no bank selection, because Lfsr loads a full address and the loops then work through the
        // FSRs.
        for (const auto& [name, address] : std::vector<std::pair<const char*, int>>{
                 {"POSTINC0", 0xFEE}, {"INDF0", 0xFEF}, {"POSTINC1", 0xFE6}, {"FSR1H", 0xFE2},
                 {"TBLPTRL", 0xFF6}, {"TBLPTRLH", 0xFF7}, {"S1", 0x60}, {"S2", 0x160}})
            Symbol(name, address);
        // With W marked unknown, the emitter cannot leave out a Movlw on the grounds that W
        // already holds the literal, so the full text is what gets compared.
        WValueUnknown = 1;
    }
    // Besides emptying the code, this puts the W and bank tracking back to a known start. Two
    // sequences emitted one after the other can then be compared line by line without the first
    // one shortening the second.
    static Lines Take() {
        Lines l = CodeList.lines;
        CodeList.Clear();
        WValueUnknown = 1;
        CurrentRamBank = 0;
        return l;
    }
    // Only the table lines are emptied. The label counter keeps running, so without a
    // ResetPassState the next table is str@lb2 and not str@lb1.
    static Lines TakeData() {
        Lines l = StringDataLines.lines;
        StringDataLines.Clear();
        return l;
    }
};

// The pieces of the expected text.
const Lines kRamRamLoop = {"\tMovf POSTINC1,W,0", "\tSubwf INDF0,W,0", "\tBnz $ + 6", "\tTstfsz POSTINC0,0",
                           "\tBra $ - 8"};
// Bit 2 of STATUS is Z. Btfsc skips the jump when Z is clear, so the jump is taken on equal; Btfss
// skips it when Z is set, so the jump is taken on different.
Lines JumpIfZ(bool set) { return {set ? "\tBtfsc STATUS,2,0" : "\tBtfss STATUS,2,0", "\tGo@to TARGET"}; }
// The text's whole address: TBLPTRU is cleared too (a CREAD beyond $FFFF may have left it set).
Lines Tblptr(const std::string& label) {
    return {"\tMovlw high (" + label + ")", "\tMovwf TBLPTRLH,0", "\tMovlw low (" + label + ")", "\tMovwf TBLPTRL,0",
            "\tClrf TBLPTRU,0"};
}
Lines Call(const std::string& routine) { return {"\tF@Call " + routine}; }

// In the loop, FSR1 advances on the read but INDF0 does not advance FSR0, so Tstfsz POSTINC0 tests
// the very byte just compared and then steps on. Offsets are in bytes, two per instruction: Bnz at
// 4 goes to 10, past the Bra at 8, which returns to 0. Tstfsz and Bra leave STATUS alone, so Z
// still holds the result of the last Subwf at the jump.
TEST_F(StringCompare, RamAgainstRamInEveryGroup) {
    const Lines pointers = {"\tLfsr 0,S1", "\tLfsr 1,S2"};
    BranchIfEqual_ZZ("S1", "S2", "TARGET");
    EXPECT_EQ(Take(), Join({pointers, kRamRamLoop, JumpIfZ(true)}));
    BranchIfNotEqual_ZZ("S1", "S2", "TARGET");
    EXPECT_EQ(Take(), Join({pointers, kRamRamLoop, JumpIfZ(false)}));
    // The value form has two endings. Bnz at 4 goes to 14, the Movlw 0; reaching the terminator
    // with all bytes equal falls into Movlw 1 at 10, and the Bra at 12 jumps over the Movlw 0 to
    // 16.
    SetWregIfEqual_ZZ("S1", "S2");
    EXPECT_EQ(Take(), Join({pointers, {"\tMovf POSTINC1,W,0", "\tSubwf INDF0,W,0", "\tBnz $ + 10", "\tTstfsz POSTINC0,0",
                                       "\tBra $ - 8", "\tMovlw 1", "\tBra $ + 4", "\tMovlw 0"}}));
    EXPECT_EQ(WValueUnknown, 1);  // W holds 1 or 0: neither literal may be taken for granted
    // No Movlw 0 is needed here. When the strings are equal the last Subwf has left a difference
    // of 0 in W, so the code only has to jump over the Movlw 1 at 12, where Bnz lands for
    // different strings.
    SetWregIfNotEqual_ZZ("S1", "S2");
    EXPECT_EQ(Take(), Join({pointers, {"\tMovf POSTINC1,W,0", "\tSubwf INDF0,W,0", "\tBnz $ + 8", "\tTstfsz POSTINC0,0",
                                       "\tBra $ - 8", "\tBra $ + 4", "\tMovlw 1"}}));
    // Two RAM strings are compared inline: no constant table is written and none of the six
    // comparison routines, slots 214 to 219, is asked for.
    EXPECT_TRUE(StringDataLines.empty());
    for (int slot = 214; slot <= 219; ++slot) EXPECT_EQ(RequiredRoutineFlags[slot], 0) << slot;
}

// One row per member of the pairs that call a routine: the set-up, the routine and the jump.
TEST_F(StringCompare, EveryMemberSetsUpItsPointersAndCallsItsRoutine) {
    using Branch = void (*)(const std::string&, const std::string&, const std::string&);
    using Value = void (*)(const std::string&, const std::string&);
    // A value form has jump -1, because its routine returns 1 or 0 in W and nothing follows the
    // call. A branch form uses the routine that returns with Z, and its own jump tests it.
    struct Row {
        const char* member;
        std::function<void()> run;
        Lines setup;
        const char* routine;
        int slot;
        int jump;  // 1 on Z set, 0 on Z clear, -1 none
    };
    // The code-memory string always goes in TBLPTR and the variable in FSR0, whichever side of the
    // relation they stand on. That is why the ZL and LZ rows, and the ZQ and QZ rows, share one
    // set-up: equality does not depend on the order.
    const Lines ramCode = Join({Tblptr("CODELBL"), {"\tLfsr 0,S1"}});
    const Lines ramTable = Join({Tblptr("str@lb1"), {"\tLfsr 0,S1"}});
    // With both strings in code memory the second address travels in FSR1H and W. The low byte is
    // deliberately the last thing loaded and is not stored here, since the routine saves W itself;
    // any instruction changing W between this and the call would break the address.
    const Lines labelTable = Join({Tblptr("CODELBL"), {"\tMovlw high (str@lb1)", "\tMovwf FSR1H,0", "\tMovlw low (str@lb1)"}});
    // Both helpers turn members with different signatures into calls without arguments. They
    // capture by value because f, l and r are parameters that are gone by the time the row runs.
    auto b = [](Branch f, const char* l, const char* r) { return [=] { f(l, r, "TARGET"); }; };
    auto v = [](Value f, const char* l, const char* r) { return [=] { f(l, r); }; };
    // Six operand pairs with four members each. The variable-with-code pairs use slots 217 to 219
    // and the code-with-code pairs 214 to 216; in each set the first serves both branches, the
    // second gives equal as a value and the third not equal.
    const std::vector<Row> rows = {
        {"BranchIfEqual_ZQ", b(BranchIfEqual_ZQ, "S1", "HI"), ramTable, "cdst@cmp", 217, 1},
        {"BranchIfNotEqual_ZQ", b(BranchIfNotEqual_ZQ, "S1", "HI"), ramTable, "cdst@cmp", 217, 0},
        {"SetWregIfEqual_ZQ", v(SetWregIfEqual_ZQ, "S1", "HI"), ramTable, "cdst@cmpe", 218, -1},
        {"SetWregIfNotEqual_ZQ", v(SetWregIfNotEqual_ZQ, "S1", "HI"), ramTable, "cdst@cmpne", 219, -1},
        {"BranchIfEqual_QZ", b(BranchIfEqual_QZ, "HI", "S1"), ramTable, "cdst@cmp", 217, 1},
        {"BranchIfNotEqual_QZ", b(BranchIfNotEqual_QZ, "HI", "S1"), ramTable, "cdst@cmp", 217, 0},
        {"SetWregIfEqual_QZ", v(SetWregIfEqual_QZ, "HI", "S1"), ramTable, "cdst@cmpe", 218, -1},
        {"SetWregIfNotEqual_QZ", v(SetWregIfNotEqual_QZ, "HI", "S1"), ramTable, "cdst@cmpne", 219, -1},
        {"BranchIfEqual_ZL", b(BranchIfEqual_ZL, "S1", "CODELBL"), ramCode, "cdst@cmp", 217, 1},
        {"BranchIfNotEqual_ZL", b(BranchIfNotEqual_ZL, "S1", "CODELBL"), ramCode, "cdst@cmp", 217, 0},
        {"SetWregIfEqual_ZL", v(SetWregIfEqual_ZL, "S1", "CODELBL"), ramCode, "cdst@cmpe", 218, -1},
        {"SetWregIfNotEqual_ZL", v(SetWregIfNotEqual_ZL, "S1", "CODELBL"), ramCode, "cdst@cmpne", 219, -1},
        {"BranchIfEqual_LZ", b(BranchIfEqual_LZ, "CODELBL", "S1"), ramCode, "cdst@cmp", 217, 1},
        {"BranchIfNotEqual_LZ", b(BranchIfNotEqual_LZ, "CODELBL", "S1"), ramCode, "cdst@cmp", 217, 0},
        {"SetWregIfEqual_LZ", v(SetWregIfEqual_LZ, "CODELBL", "S1"), ramCode, "cdst@cmpe", 218, -1},
        {"SetWregIfNotEqual_LZ", v(SetWregIfNotEqual_LZ, "CODELBL", "S1"), ramCode, "cdst@cmpne", 219, -1},
        {"BranchIfEqual_LQ", b(BranchIfEqual_LQ, "CODELBL", "HI"), labelTable, "cdcd@cmp", 214, 1},
        {"BranchIfNotEqual_LQ", b(BranchIfNotEqual_LQ, "CODELBL", "HI"), labelTable, "cdcd@cmp", 214, 0},
        {"SetWregIfEqual_LQ", v(SetWregIfEqual_LQ, "CODELBL", "HI"), labelTable, "cdcd@cmpeq", 215, -1},
        {"SetWregIfNotEqual_LQ", v(SetWregIfNotEqual_LQ, "CODELBL", "HI"), labelTable, "cdcd@cmpne", 216, -1},
        {"BranchIfEqual_QL", b(BranchIfEqual_QL, "HI", "CODELBL"), labelTable, "cdcd@cmp", 214, 1},
        {"BranchIfNotEqual_QL", b(BranchIfNotEqual_QL, "HI", "CODELBL"), labelTable, "cdcd@cmp", 214, 0},
        {"SetWregIfEqual_QL", v(SetWregIfEqual_QL, "HI", "CODELBL"), labelTable, "cdcd@cmpeq", 215, -1},
        {"SetWregIfNotEqual_QL", v(SetWregIfNotEqual_QL, "HI", "CODELBL"), labelTable, "cdcd@cmpne", 216, -1},
    };
    for (const Row& row : rows) {
        // Each row expects str@lb1 and a single raised flag, so the pass state and the routine
        // flags must both start afresh for every row.
        ResetPassState();
        RequiredRoutineFlags.assign(RequiredRoutineFlags.size(), 0);
        row.run();
        Lines expected = Join({row.setup, Call(row.routine)});
        if (row.jump >= 0) expected = Join({expected, JumpIfZ(row.jump == 1)});
        EXPECT_EQ(Take(), expected) << row.member;
        // A capital Q occurs in a member's name only in its operand suffix, so it tells which rows
        // must write a table. HI becomes 72,73 and the terminating 0.
        const bool quoted = std::string(row.member).find('Q') != std::string::npos;
        const Lines table = quoted ? Lines{"str@lb1", "\tDB 72,73,0"} : Lines{};
        EXPECT_EQ(TakeData(), table) << row.member;
        for (int slot = 214; slot <= 219; ++slot)
            EXPECT_EQ(RequiredRoutineFlags[slot], slot == row.slot ? 1 : 0) << row.member << " slot " << slot;
    }
}

TEST_F(StringCompare, ConstantBeforeLabelIsTheLabelFormSwapped) {
    using Branch = void (*)(const std::string&, const std::string&, const std::string&);
    using Value = void (*)(const std::string&, const std::string&);
    const std::vector<std::pair<Branch, Branch>> branches = {{BranchIfEqual_QL, BranchIfEqual_LQ},
                                                             {BranchIfNotEqual_QL, BranchIfNotEqual_LQ}};
    const std::vector<std::pair<Value, Value>> values = {{SetWregIfEqual_QL, SetWregIfEqual_LQ},
                                                         {SetWregIfNotEqual_QL, SetWregIfNotEqual_LQ}};
    // Runs the two forms from the same starting state, so that label numbers match too, and
    // requires identical code and tables. The last check pins the table itself, so two forms that
    // both wrote nothing would not pass.
    auto both = [&](const std::function<void()>& ql, const std::function<void()>& lq) {
        ResetPassState();
        ql();
        Lines a = Take(), da = TakeData();
        ResetPassState();
        lq();
        EXPECT_EQ(a, Take());
        EXPECT_EQ(da, TakeData());
        EXPECT_EQ(da, (Lines{"str@lb1", "\tDB 79,75,33,0"}));
    };
    // Named, not bound: clang (the fuzz and sanitizer builds) refuses a lambda that captures a
    // structured binding.
    for (const auto& pair : branches) {
        const auto& ql = pair.first;
        const auto& lq = pair.second;
        both([&] { ql("OK!", "MSG", "TARGET"); }, [&] { lq("MSG", "OK!", "TARGET"); });
    }
    for (const auto& pair : values) {
        const auto& ql = pair.first;
        const auto& lq = pair.second;
        both([&] { ql("OK!", "MSG"); }, [&] { lq("MSG", "OK!"); });
    }
}

TEST_F(StringCompare, EachConstantWritesItsOwnTableUnderTheNextLabel) {
    // One variable compared with the same constant twice in one condition: two tables.
    BranchIfNotEqual_ZQ("S1", "GO", "TARGET");
    // No reset comes between the two calls, so the second constant takes the next label although
    // its text is the same. The counter holds the next free number, hence 3 after two tables.
    SetWregIfEqual_QZ("GO", "S2");
    const Lines code = Take();
    EXPECT_EQ(TakeData(), (Lines{"str@lb1", "\tDB 71,79,0", "str@lb2", "\tDB 71,79,0"}));
    EXPECT_EQ(StringLabelCounter, 3);
    EXPECT_EQ(StringDataPresent, 1);
    EXPECT_EQ(code[0], "\tMovlw high (str@lb1)");
    // The second set-up must load the whole table pointer again, since the first comparison has
    // moved it. From the Movlw high line, four lines on is the TBLPTRU clear and five lines on is
    // the variable's Lfsr.
    const auto second = std::find(code.begin(), code.end(), "\tMovlw high (str@lb2)");
    ASSERT_NE(second, code.end());
    EXPECT_EQ(*(second + 4), "\tClrf TBLPTRU,0");
    EXPECT_EQ(*(second + 5), "\tLfsr 0,S2");
}

TEST_F(StringCompare, EarlierPassesWriteTablesAndFlagsButNoCode) {
    // The labels and the library's routines must be settled in every pass, the code only in the last.
    for (int pass : {2, 3, 4}) {
        // Every pass starts from the same label number, so the same two names are expected in
        // passes 2, 3 and 4. A pass that numbered them differently would move the labels the code
        // refers to.
        ResetPassState();
        RequiredRoutineFlags.assign(RequiredRoutineFlags.size(), 0);
        CompilePass = static_cast<uint8_t>(pass);
        SetWregIfNotEqual_ZQ("S1", "NO");
        BranchIfEqual_LQ("CODELBL", "NO", "TARGET");
        EXPECT_EQ(TakeData(), (Lines{"str@lb1", "\tDB 78,79,0", "str@lb2", "\tDB 78,79,0"})) << pass;
        EXPECT_EQ(RequiredRoutineFlags[219], 1) << pass;
        EXPECT_EQ(RequiredRoutineFlags[214], 1) << pass;
        // The comparison holds both ways: passes 2 and 3 must leave no code, and pass 4 must leave
        // some.
        EXPECT_EQ(Take().empty(), pass != 4) << pass;
    }
}

TEST_F(StringCompare, ConstantTablesSplitIntoLinesOfTwentyValues) {
    // The count is given apart from the text and decides how many characters are written: ABC with
    // count 2 gives 65,66,0.
    struct Row {
        std::string characters;
        int32_t count;
        Lines lines;
    };
    // The terminator counts as a value of the line. Twenty characters therefore fill the first DB
    // and push the 0 onto a line of its own, while 21 characters give a second line of 122,0.
    std::string twenty(20, 'a'), values20;
    for (int i = 0; i < 20; ++i) values20 += (i ? "," : "") + std::string("97");
    const std::vector<Row> rows = {
        {"ABC", 3, {"str@lb1", "\tDB 65,66,67,0"}},
        {twenty, 20, {"str@lb1", "\tDB " + values20, "\tDB 0"}},
        {twenty + "z", 21, {"str@lb1", "\tDB " + values20, "\tDB 122,0"}},
        {twenty + twenty, 40, {"str@lb1", "\tDB " + values20, "\tDB " + values20, "\tDB 0"}},
        {"\xE9\x01", 2, {"str@lb1", "\tDB 233,1,0"}},   // bytes above 127 are unsigned
        {"A", 1, {"str@lb1", "\tDB 65,0"}},
        // A text of digits is text: "9" is the character 9, never code 9 (a tab).
        {"9", 1, {"str@lb1", "\tDB 57,0"}},
        {"0", 1, {"str@lb1", "\tDB 48,0"}},
        {"65", 2, {"str@lb1", "\tDB 54,53,0"}},
        {"", 0, {"str@lb1", "\tDB 0"}},
        {"ABC", 2, {"str@lb1", "\tDB 65,66,0"}},
    };
    for (const Row& row : rows) {
        ResetPassState();
        EXPECT_TRUE(EmitStringConstant(row.characters, row.count));
        EXPECT_EQ(TakeData(), row.lines) << row.characters;
        // A table takes one label however many DB lines it needs, so the counter goes from 1 to 2
        // even for the 40-character text.
        EXPECT_EQ(StringLabelCounter, 2);
        EXPECT_TRUE(Take().empty());
    }
    // A character constant given as its code.
    for (const auto& [code, line] : std::vector<std::pair<uint8_t, std::string>>{
             {65, "\tDB 65,0"}, {9, "\tDB 9,0"}, {0, "\tDB 0,0"}, {233, "\tDB 233,0"}}) {
        ResetPassState();
        // The code is written as one character followed by the terminator, so code 0 gives 0,0
        // here, unlike the empty text above, which gives a single 0.
        EXPECT_TRUE(EmitCharacterConstant(code));
        EXPECT_EQ(TakeData(), (Lines{"str@lb1", line})) << int{code};
        EXPECT_EQ(StringLabelCounter, 2);
    }
}

TEST_F(StringCompare, DispatcherPicksTheMemberOfTheModeAndRelation) {
    struct Row {
        // Mode 2 jumps when the relation does not hold, so equality picks the BranchIfNotEqual
        // member; mode 3 jumps when it holds; mode 1 leaves the result in W and ignores the
        // target.
        int mode;
        const char* code;
        // The reference calls the expected member directly. Its exact text is pinned by the tests
        // above, so this test only has to show that the dispatcher gives the same lines.
        std::function<void()> reference;
    };
    const std::vector<Row> rows = {
        {2, "EZZ", [] { BranchIfNotEqual_ZZ("S1", "S2", "TARGET"); }},
        {2, "NEZZ", [] { BranchIfEqual_ZZ("S1", "S2", "TARGET"); }},
        {3, "EZZ", [] { BranchIfEqual_ZZ("S1", "S2", "TARGET"); }},
        {3, "NEZZ", [] { BranchIfNotEqual_ZZ("S1", "S2", "TARGET"); }},
        {1, "EZZ", [] { SetWregIfEqual_ZZ("S1", "S2"); }},
        {1, "NEZZ", [] { SetWregIfNotEqual_ZZ("S1", "S2"); }},
    };
    for (const Row& row : rows) {
        CompileComparison(row.mode, row.code, "S1", 0, "S2", 0, "TARGET");
        Lines got = Take();
        row.reference();
        EXPECT_EQ(got, Take()) << row.mode << " " << row.code;
    }
    // A constant on the left reaches the label-first member with its operands exchanged. The reset
    // before the reference call makes both use str@lb1; otherwise the code would differ in the
    // label alone.
    CompileComparison(2, "EQL", "HI", 0, "CODELBL", 0, "TARGET");
    Lines got = Take();
    ResetPassState();
    BranchIfNotEqual_LQ("CODELBL", "HI", "TARGET");
    EXPECT_EQ(got, Take());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StringCompare, OneCharacterConstantComparesTheWholeString) {
    // "A" reaches the dispatcher as its code; S = "A" must not hold for S = "AB".
    CompileComparison(2, "EZC", "S1", 0, "65", 0, "TARGET");
    EXPECT_EQ(Take(), Join({Tblptr("str@lb1"), {"\tLfsr 0,S1"}, Call("cdst@cmp"), JumpIfZ(false)}));
    EXPECT_EQ(TakeData(), (Lines{"str@lb1", "\tDB 65,0"}));
    // The constant stands on the left this time, and mode 1 asks for a value, so the routine that
    // returns 1 for different strings is called and no jump follows. The label is str@lb2 because
    // nothing was reset since the first comparison.
    CompileComparison(1, "NECZ", "90", 0, "S2", 0, "");
    EXPECT_EQ(Take(), Join({Tblptr("str@lb2"), {"\tLfsr 0,S2"}, Call("cdst@cmpne")}));
    EXPECT_EQ(TakeData(), (Lines{"str@lb2", "\tDB 90,0"}));
    // The empty string is a test of the first byte; so is a constant that is no character.
    for (const char* k : {"0", "300"}) {
        // 0 is the terminator itself and 300 does not fit in a byte, so neither becomes a table.
        // Both must give the code of the byte comparison, and the check after the loop confirms
        // that no table was written.
        CompileComparison(2, "EZC", "S1", 0, k, 0, "TARGET");
        Lines got = Take();
        BranchIfNotEqual_BC("S1", k, "TARGET");
        EXPECT_EQ(got, Take()) << k;
    }
    EXPECT_TRUE(TakeData().empty());
}

TEST_F(StringCompare, OrderingsAndTwoConstantsAreRefused) {
    CompilePass = 3;
    // After the relation come the two operand letters: GEZQ, LZZ and GZL ask for an ordering,
    // while EQQ and NELL compare two strings that are both in code memory, of a kind no member
    // covers.
    for (const char* code : {"GEZQ", "LZZ", "EQQ", "NELL", "GZL"}) {
        // The list and the diagnostic state are cleared for every code, so the single message
        // expected below belongs to this comparison and not to an earlier one.
        MessageList.Clear();
        DiagnosticState = {};
        CompileComparison(2, code, "S1", 0, "S2", 0, "TARGET");
        ASSERT_EQ(Messages().size(), 1u) << code;
        EXPECT_NE(Messages()[0].find("Unknown or Unsupported Comparison"), std::string::npos) << Messages()[0];
    }
    EXPECT_TRUE(Code().empty());
}

// The library writer's text of the routines, and the report of the row's routines it does not build.
std::string WriteBlock() {
    // The block is chosen by RequiredRoutineFlags as they stand at the call, so a test sets its
    // flags first.
    std::ostringstream out;
    LibraryWriter w(out);
    WriteStringFunctionsBlock(w);
    return out.str();
}

TEST_F(StringCompare, LibraryWritesTheAskedComparisonRoutinesOnly) {
    RequiredRoutineFlags[217] = 1;
    RequiredRoutineFlags[218] = 1;
    // 4078 is POSTINC0 (0xFEE) and 4085 the register in which Tblrd*+ leaves the byte read. In
    // cdst@cmp, Bnz at 6 goes to the Return at 12 with Z clear. In cdst@cmpe it goes two bytes
    // further, over the Retlw 1 at 12 to the Retlw 0 at 14.
    EXPECT_EQ(WriteBlock(),
              "cdst@cmp\ncdst@cmpL\n\tMovf 4078,W\n\tTblrd*+\n\tSubwf 4085,W\n\tBnz $ + 6\n\tTstfsz 4085\n"
              "\tBra $ - 10\n\tReturn \n"
              "cdst@cmpe\ncdst@cmpeL\n\tMovf 4078,W\n\tTblrd*+\n\tSubwf 4085,W\n\tBnz $ + 8\n\tTstfsz 4085\n"
              "\tBra $ - 10\n\tRetlw 1\n\tRetlw 0\n");
    EXPECT_TRUE(Messages().empty());
    // Clearing the flags keeps the two routines asked for above out of the second text, which must
    // begin with cdcd@cmpne.
    RequiredRoutineFlags.assign(RequiredRoutineFlags.size(), 0);
    RequiredRoutineFlags[216] = 1;
    const std::string text = WriteBlock();
    // The caller leaves the second address in FSR1H and W, so W has to be stored before anything
    // else loads it. The two Movff lines can come first because they do not touch W.
    EXPECT_EQ(text.rfind("cdcd@cmpne\n\tMovff 4086,4083\n\tMovff 4087,4084\n\tMovwf 4065\n\tClrf 4073\ncdcd@cmpnlp1\n", 0), 0u)
        << text;
    // Andlw 255 leaves W unchanged and sets Z when it is zero. Both ways out therefore reach
    // cdcd@cmpnext with Z telling the result: clear for a difference, set at the common end.
    EXPECT_NE(text.find("\tBnz cdcd@cmpnext\n\tAndlw 255\n\tBz cdcd@cmpnext\n"), std::string::npos) << text;
    // Movlw does not alter STATUS, so W can be loaded with 1 before Z is tested; Btfsc then skips
    // the Movlw 0 unless Z is set, which is the equal case.
    EXPECT_NE(text.find("cdcd@cmpnext\n\tMovlw 1\n\tBtfsc 4056,2\n\tMovlw 0\n\tReturn \n"), std::string::npos) << text;
}

// Every routine of the row is written in one block, with no message (the row lists only routines
// it writes).
TEST_F(StringCompare, LibraryWritesTheRowsOtherRoutinesInOneBlock) {
    // The four slots are raised out of numerical order and together, so the routines have to come
    // out of a single call whatever else is asked for with them.
    for (int slot : {205, 217, 226, 225}) RequiredRoutineFlags[static_cast<size_t>(slot)] = 1;
    const std::string text = WriteBlock();
    EXPECT_NE(text.find("cdst@cmp\n"), std::string::npos);
    EXPECT_NE(text.find("mid@str\n"), std::string::npos);
    EXPECT_NE(text.find("to@upperself\n"), std::string::npos);
    EXPECT_EQ(Messages(), Lines{});
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
}

// Whole programs through the driver, run in gpsim: STRING variables filled byte by byte and
// compared with constants on either side, with each other, as prefixes and when empty, in both
// the branch and the value forms.
TEST(StringCompareRun, StringVariablesCompareInConditions) {
    platform::TempFolder temp("tarvel-strcmp-");
    ASSERT_TRUE(temp.ok());
    // Every tested condition adds its own power of two to R, so a wrong total shows which one
    // failed. The expected 3417 is 1 + 8 + 16 + 64 + 256 + 1024 + 2048; the terms 2, 4, 32, 128,
    // 512 and 4096 belong to conditions that must be false. R is a WORD because the sum does not
    // fit in a byte. V ends as 2 through the ELSE branch.
    const std::string program =
        "DIM S AS STRING * 8\nDIM T AS STRING * 8\nDIM E AS STRING * 4\nDIM F AS STRING * 4\n"
        "DIM R AS WORD\nDIM V AS BYTE\n"
        "S[0] = 65 : S[1] = 66 : S[2] = 0\nT[0] = 65 : T[1] = 66 : T[2] = 0\nE[0] = 0 : F[0] = 0\n"
        "R = 0\nV = 0\n"
        "IF S = \"AB\" THEN R = R + 1\n"        // equal
        "IF S <> \"AB\" THEN R = R + 2\n"
        "IF S = \"ABC\" THEN R = R + 4\n"       // the variable is a prefix of the constant
        "IF S = T THEN R = R + 8\n"
        "IF \"AB\" = T THEN R = R + 16\n"
        "T[1] = 67\n"
        "IF S = T THEN R = R + 32\n"            // same length, one byte differs
        "IF S <> T THEN R = R + 64\n"
        "T[1] = 0\n"
        "IF T = S THEN R = R + 128\n"           // T is a prefix of S
        "IF E = F THEN R = R + 256\n"           // both empty
        "IF E = S THEN R = R + 512\n"
        "IF \"AX\" <> S THEN R = R + 1024\n"
        "IF S = \"AB\" AND S <> \"ABD\" THEN R = R + 2048\n"   // value forms
        "IF S = T OR E <> F THEN R = R + 4096\n"
        "IF S = \"ZZ\" THEN\n  V = 1\nELSE\n  V = 2\nENDIF\n"
        "END\n"
        "' EXPECT R = 3417\n' EXPECT V = 2\n";
    // The EXPECT lines at the end of the program are BASIC comments, so the expected values travel
    // in the source file itself and are not passed to the harness separately.
    const auto source = testsupport::WriteFile(temp.path() / "strcmp_run.bas", program);
    std::string out;
    EXPECT_TRUE(gpsim::RunE2e(source, testsupport::DistFolder(), {}, out)) << out;
}

}  // namespace
}  // namespace compilertest
