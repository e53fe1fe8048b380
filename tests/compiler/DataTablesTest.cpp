// CDATA, LDATA and EDATA as the line loop compiles them: the bytes of every kind of item (the DB
// lines), the EEPROM table and the names EDATA makes, the messages, and the code of the readers
// and writers where its shape matters (TBLPTRU cleared, the boot loader refused). Their values are
// checked by running them: tests/e2e/data_tables.bas and DataRoutinesRunTest.cpp.
#include <algorithm>

#include "compiler/statements/Cstr_estr_items.h"
#include "compiler/statements/Data_tables.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using statementtests::CodeLines;
using statementtests::CompilePasses;

// Joins the messages into one text, one to a line. Most tests print it when a check fails; the
// table of malformed statements also searches it, so the wanted message may stand after others.
std::string AllMessages() {
    std::string all;
    for (const auto& m : MessageList.lines) all += m + "\n";
    return all;
}

// rfind with start position 0 can only match at the beginning of the line, so this is a
// starts-with test. Labels, jumps and instructions drop out, and a test can compare table bytes
// without pinning the code around them.
std::vector<std::string> DbLines() {
    std::vector<std::string> out;
    for (const std::string& l : CodeLines())
        if (l.rfind("\tDB ", 0) == 0) out.push_back(l);
    return out;
}

// Compares whole lines, with the leading tab and the letter case, so "\tMovlw 2" does not match
// "\tMovlw 25".
bool HasLine(const std::string& line) {
    const auto code = CodeLines();
    return std::find(code.begin(), code.end(), line) != code.end();
}

class DataTables : public CompilerTest {};

// One data statement and the complete list of DB lines expected from it, in order; an extra or
// missing DB line fails the case too.
struct TableCase {
    const char* statement;
    std::vector<std::string> lines;
};

// Bytes are low byte first, and an item without a size takes as many as its value needs: 1000 is 3
// * 256 + 232, so 232,3, and -300 is 65236 as a word, so 212,254. FIX8_8 holds the value times
// 256: 1.5 is 384, so 128,1. A FLOAT starts with its exponent byte, 127 for 1.0 and 126 for 0.5,
// and carries the sign in the top bit of the second byte. SIZEOF_TABLE counts its own bytes: three
// WORD items give 6.
TEST_F(DataTables, ItemsBecomeTheirBytesSixToADbLine) {
    const std::vector<TableCase> cases = {
        {"CDATA 1, 2, 3", {"\tDB 1,2,3"}},
        {"CDATA 1, 2, 3, 4, 5, 6, 7", {"\tDB 1,2,3,4,5,6", "\tDB 7"}},
        {"CDATA 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", {"\tDB 1,2,3,4,5,6", "\tDB 7,8,9,10,11,12"}},
        {"CDATA 1000, -1", {"\tDB 232,3,255"}},
        {"CDATA WORD 5, BYTE 5, 5", {"\tDB 5,0,5,5"}},
        {"CDATA AS WORD 5, BYTE 5", {"\tDB 5,0,5,0"}},
        {"CDATA AS WORD SIZEOF_TABLE, 1, 2", {"\tDB 6,0,1,0,2,0"}},
        {"CDATA 1, 2, SIZEOF_TABLE", {"\tDB 1,2,3"}},
        {"CDATA AS FIX8_8 SIZEOF_TABLE", {"\tDB 0,2"}},
        {"CDATA \"AB\", 0", {"\tDB 65,66,0"}},
        {"CDATA WORD \"AB\"", {"\tDB 65,0,66,0"}},
        {"CDATA \"A\"", {"\tDB 65"}},
        {"CDATA FLOAT 1", {"\tDB 127,0,0,0"}},
        {"CDATA 1.0", {"\tDB 127,0,0,0"}},
        {"CDATA 0.0", {"\tDB 0,0,0,0"}},
        {"CDATA FIX8_8 1.5, FIX8_8 -1.5, FIX8_8 -1", {"\tDB 128,1,128,254,0,255"}},
        {"CDATA WORD ~1, BYTE ~1, WORD -0", {"\tDB 254,255,254,0,0"}},
        {"CDATA WORD 2.7, WORD -2.7", {"\tDB 2,0,254,255"}},
        {"CDATA DWORD 70000", {"\tDB 112,17,1,0"}},
        {"CDATA -300", {"\tDB 212,254"}},
        // A constant expression of size FIX8_8 keeps the two-byte stride of the other items.
        {"CDATA AS FIX8_8 1, 2 + 1, 1.5 * 2", {"\tDB 0,1,0,3,0,3"}},
        {"CDATA 2 + 3, 250 + 10", {"\tDB 5,4,1"}},
        // Integer constants into a FLOAT or FIX8_8 item keep their fraction: 0.5, -0.25, 0.75, 1.5.
        {"CDATA FLOAT 1 / 2, FLOAT -1 / 4", {"\tDB 126,0,0,0,125,128", "\tDB 0,0"}},
        {"CDATA AS FLOAT 3 / 4", {"\tDB 126,64,0,0"}},
        {"CDATA FIX8_8 1 / 2, FIX8_8 3 / 2", {"\tDB 128,0,128,1"}},
        {"CDATA 7 / 2", {"\tDB 3"}},
        {"LDATA 9, 8", {"\tDB 9,8"}},
    };
    // The checks in this loop are EXPECT, so one wrong row does not hide the results of the rows
    // after it; the statement is printed to tell them apart.
    for (const TableCase& c : cases) {
        // The GOTO takes control past the table, whose bytes would otherwise lie in the path of
        // the running program.
        CompilePasses({"GOTO BEGIN", c.statement, "BEGIN:"}, 0);
        EXPECT_TRUE(MessageList.lines.empty()) << c.statement << "\n" << AllMessages();
        EXPECT_EQ(DbLines(), c.lines) << c.statement;
    }
}

// A label's address is not a number yet at this stage, so the item is written as low, high and
// upper expressions for the assembler to work out. They give three bytes, and the fourth byte of
// the DWORD is 0.
TEST_F(DataTables, ALabelItemIsItsAddressBytesRightAfterTheLabelLine) {
    CompilePasses({"GOTO BEGIN", "TBL: CDATA DWORD TBL", "BEGIN:"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    const auto code = CodeLines();
    auto at = std::find(code.begin(), code.end(), "TBL");
    ASSERT_NE(at, code.end());
    // The label may be the last line of the list; without this check the next line would read past
    // the end.
    ASSERT_NE(at + 1, code.end());
    EXPECT_EQ(*(at + 1), "\tDB low(TBL),high(TBL),upper(TBL),0");
}

// E1 takes EEPROM addresses 0 and 1 for its two bytes, so E2 starts at address 2. The name stands
// for that address, not for the 3 stored there.
TEST_F(DataTables, EdataNamesAreTheAddressesOfTheirFirstBytes) {
    CompilePasses({"E1 EDATA 1, 2", "E2 EDATA 3", "DIM X AS BYTE", "X = E2"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    // The table holds the bytes of both statements one after the other, as text and not as
    // numbers.
    EXPECT_EQ(EdataTable, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(EdataPresent, 1);
    EXPECT_TRUE(HasLine("\tMovlw 2")) << "E2 is the constant 2";
}

// The limit applies to the sum over the EDATA statements. Three times 25 DWORDs is 300 bytes, 44
// over the 256 that fit, although each statement alone would fit easily.
TEST_F(DataTables, MoreThanTheEepromHoldsIsAnErrorForTheProgramsTotal) {
    // Builds a statement of count DWORD zeros, four bytes each, so 25 items make 100 bytes. The
    // first item is written before the loop, so count must be at least 1.
    auto dwords = [](const std::string& name, int count) {
        std::string line = name + " EDATA AS DWORD 0";
        for (int i = 1; i < count; ++i) line += ", 0";
        return line;
    };
    // 200 bytes, then 100: the second statement passes the 256 bytes by 44.
    CompilePasses({dwords("E1", 25), dwords("E2", 25), dwords("E3", 25)}, 0);
    // The exact count matters: the source goes through several passes, and the error must still be
    // reported once. It also guards the index 0 used below.
    ASSERT_EQ(MessageList.lines.size(), 1u) << AllMessages();
    EXPECT_NE(MessageList.lines[0].find("EDATA has exceeded eeprom size capacity on the Tarvel18 Hardware by 44 Bytes"),
              std::string::npos)
        << AllMessages();
    // The error belongs to the statement that crosses the limit, here the third, and not to the
    // first EDATA or the end of the program.
    EXPECT_NE(MessageList.lines[0].find("Line [3]"), std::string::npos) << AllMessages();
    // Exactly 256 bytes fit.
    CompilePasses({dwords("E1", 25), dwords("E2", 25), dwords("E3", 14)}, 0);
    // The boundary case: 100 + 100 + 14 * 4 is 256, which must pass without a message, so the test
    // for too many bytes has to be "greater than" and not "at least".
    EXPECT_TRUE(MessageList.lines.empty()) << AllMessages();
    EXPECT_EQ(EdataTable.size(), 256u);
}

// A whole small program and a piece of the message it must cause. The piece is searched for as a
// substring, so line numbers and surrounding words are left open.
struct MessageCase {
    std::vector<std::string> lines;
    const char* message;
};

// The rows go beyond CDATA itself to READ, LREAD, EREAD, CWRITE, CERASE and EWRITE, since these
// share the rules on labels, signs, brackets and protected addresses.
TEST_F(DataTables, MalformedStatementsGetTheirMessages) {
    const std::vector<MessageCase> cases = {
        {{"GOTO BEGIN", "TBL: CDATA FLOAT TBL", "BEGIN:"}, "Cannot force a Float value to a labels's address"},
        {{"GOTO BEGIN", "TBL: CDATA FIX8_8 TBL", "BEGIN:"}, "Can't force a Fixed Point to a label's address"},
        {{"CDATA AS BIT 1"}, "Cannot force a Bit length for a value"},
        {{"CDATA BIT 1"}, "Cannot force a Bit length for a value"},
        {{"CDATA AS LONG 1"}, "Unrecognised or Unsupported variable type"},
        {{"CDATA SIZEOF_TABLE, 1, SIZEOF_TABLE"}, "Only One SizeOf_Table item allowed per Data Table"},
        {{"CDATA 1 2"}, "Comma missing, or command terminated incorrectly"},
        {{"DIM X AS BYTE", "CDATA X + 1"}, "Only constant values and constant expressions are allowed in a data table"},
        {{"DIM X AS BYTE", "X = 1 + READ"}, "There is NO data to READ"},
        {{"GOTO BEGIN", "TBL: CDATA 1, 2", "BEGIN:", "DIM X AS BYTE", "X = LREAD TBL[1]"},
         "Incorrect syntax for standard LREAD. Use LREAD8, LREAD16, or LREAD32"},
        {{"GOTO BEGIN", "TBL: CDATA 1, 2", "BEGIN:", "DIM X AS BYTE", "X = LREAD8 TBL[-1]"},
         "Minus or Complement not appropriate at this point"},
        {{"DIM X AS BYTE", "X = LREAD8 NOWHERE[1]"}, "NOWHERE"},
        {{"GOTO BEGIN", "TBL: CDATA 1", "BEGIN:", "DIM X AS BYTE", "X = EREAD TBL"},
         "Label names not supported at this position"},
        {{"GOTO BEGIN", "TBL: CDATA 1", "BEGIN:", "CWRITE $4000, [TBL]"}, "Label names not supported at this position"},
        {{"CERASE $7F00"}, "would overwrite the board's boot loader"},
        {{"CWRITE $7F40, [1]"}, "would overwrite the board's boot loader"},
        {{"CERASE 0"}, "would overwrite the board's boot loader"},
        {{"CWRITE $4000, [1, ]"}, "Extra Comma found"},
        {{"CWRITE $4000, [1"}, "Square closing bracket ']' missing"},
        {{"CWRITE $4000, 1"}, "Square opening bracket '[' missing"},
        {{"EWRITE 0 [1]"}, "Comma missing, or command terminated incorrectly"},
        {{"EWRITE 0, [\"AB\", 1] 5"}, ""},
        {{"DIM S AS STRING * 5", "CERASE S"}, "is an unsupported variable type/value at this position"},
        {{"EWRITE \"AB\", [1]"}, "A Quoted character string is not supported at this position"},
        {{"EWRITE 0, [~1.5]"}, "Cannot complement a FLOAT type value or variable"},
    };
    for (const MessageCase& c : cases) {
        CompilePasses(c.lines, 0);
        // Taken once after the compile, so the search and the failure text see the same messages.
        const std::string all = AllMessages();
        EXPECT_FALSE(MessageList.lines.empty()) << c.lines.back();
        EXPECT_NE(all.find(c.message), std::string::npos) << c.lines.back() << "\n" << all;
    }
}

// The counterpart of the CERASE $7F00 row among the malformed statements: the same statement,
// refused there, must compile once the DECLARE comes first.
TEST_F(DataTables, BootLoaderAddressesAreAllowedWithBootloaderOff) {
    CompilePasses({"DECLARE BOOTLOADER = OFF", "CERASE $7F00"}, 0);
    EXPECT_TRUE(MessageList.lines.empty()) << AllMessages();
    // No message alone would also be true of a statement dropped in silence; this line shows that
    // erase code was written.
    EXPECT_TRUE(HasLine("\tClrf TBLPTRU,0"));
}

// TBLPTRU is the top byte of the PIC18 table pointer. A sixteen-bit address fills only TBLPTRH and
// TBLPTRL, so a value left in the top byte would send the read, write or erase to another 64K
// block. The programs cover reading through a label, writing through a WORD variable and erasing a
// constant address.
TEST_F(DataTables, SixteenBitAddressesClearTblptru) {
    const std::vector<std::vector<std::string>> programs = {
        {"GOTO BEGIN", "TBL: CDATA 1, 2", "BEGIN:", "DIM X AS BYTE", "X = LREAD8 TBL[1]"},
        {"GOTO BEGIN", "TBL: CDATA 1, 2", "BEGIN:", "DIM X AS BYTE", "X = LREAD TBL"},
        {"GOTO BEGIN", "TBL: CDATA 1, 2", "BEGIN:", "DIM X AS BYTE", "X = CREAD TBL"},
        {"DIM X AS WORD", "CWRITE X, [1]"},
        {"CERASE $4000"},
    };
    for (const auto& p : programs) {
        CompilePasses(p, 0);
        EXPECT_TRUE(MessageList.lines.empty()) << p.back() << "\n" << AllMessages();
        EXPECT_TRUE(HasLine("\tClrf TBLPTRU,0")) << p.back();
    }
}

// A signed constant is turned into its byte at compile time: -5 becomes 256 - 5 = 251, the low
// byte of -300 is 212, and ~1 is 254. HasLine proves only that each load is present, not its
// order.
TEST_F(DataTables, CwriteAppliesASignLikeEwrite) {
    CompilePasses({"CWRITE $4000, [-5]"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    EXPECT_TRUE(HasLine("\tMovlw 251"));
    CompilePasses({"EWRITE 0, [-300, ~1]"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    EXPECT_TRUE(HasLine("\tMovlw 212"));
    EXPECT_TRUE(HasLine("\tMovlw 254"));
}

// Finds the first load of FSR0, which points at the string, and checks the copy loop by its
// distance from there: the read through POSTINC0 two lines on and the EEPROM write four lines on.
// A line added to this sequence moves both offsets.
TEST_F(DataTables, AStringItemIsWrittenUpToItsZeroByte) {
    CompilePasses({"DIM S AS STRING * 8", "EWRITE 0, [S]"}, 0);
    ASSERT_TRUE(MessageList.lines.empty()) << AllMessages();
    const auto code = CodeLines();
    auto at = std::find_if(code.begin(), code.end(), [](const std::string& l) { return l.rfind("\tLfsr 0,", 0) == 0; });
    ASSERT_NE(at, code.end());
    // Makes the reads at offsets 2 and 4 stay inside the list.
    ASSERT_GE(code.end() - at, 7);
    EXPECT_EQ(*(at + 2), "\tMovf POSTINC0,W,0");
    EXPECT_NE((at + 4)->find("ee@wr@w"), std::string::npos) << *(at + 4);
}

TEST_F(DataTables, ParseDataTableSurvivesOddLines) {
    // Lines that once tripped item parsers: they must end with a message or bytes, never more.
    const std::vector<std::string> lines = {"CDATA", "CDATA ,", "CDATA 1,,2", "CDATA \"", "CDATA AS",
                                            "CDATA AS WORD", "CDATA -", "CDATA ~", "CDATA 1.5.5", "CDATA $",
                                            "CDATA SIZEOF", "EDATA SIZEOF_TABLE, SIZEOF_TABLE"};
    for (const std::string& l : lines) {
        CompilePasses({l}, 0);
        // Checks nothing by itself. The test fails only if the compile crashes, throws or does not
        // return, so neither bytes nor messages are pinned for these lines.
        SUCCEED() << l;
    }
}

}  // namespace
}  // namespace compilertest

namespace compilertest {
namespace {

using namespace compiler;

// These tests call the two emitters directly on a single line instead of compiling a program, so
// each has to set the pass number, the labels and the input line by hand.
class CstrEstrItems : public CompilerTest {};

// Keeps the lines that start with a tab and leaves out blank ones and those that start in the
// first column, such as labels.
std::vector<std::string> Instructions() {
    std::vector<std::string> out;
    for (const std::string& l : CodeList.lines)
        if (!l.empty() && l[0] == '\t') out.push_back(l);
    return out;
}

// Into a RAM string the copy takes in W the room left before the string's last byte.
TEST_F(CstrEstrItems, ACstrLabelIntoAStringCopiesUpToTheRoomLeft) {
    // The label is defined in pass 1, before the emitter is put at pass 4, so that it is already
    // known when the code is written.
    CompilePass = 1;
    DefineLabel("MSG");
    EmitterAtPass4();
    Line("CSTR MSG");
    ASSERT_TRUE(EmitCstrOutput(false, "", true, true, "S + 5"));
    EXPECT_TRUE(Messages().empty());
    // Sublw takes W away from its literal, so the last two steps before the call leave low (S + 5)
    // - FSR0L in W. With S at $20 and FSR0L at $22 that is $25 - $22 = 3 bytes of room. The order
    // matters: W must hold this when load@mstr is called, so the table pointer is loaded first.
    const std::vector<std::string> expected = {"\tMovlw high (MSG)", "\tMovwf TBLPTRH,0", "\tMovlw low (MSG)",
                                               "\tMovwf TBLPTRL,0", "\tClrf TBLPTRU,0", "\tMovf FSR0L,W,0",
                                               "\tSublw low (S + 5)", "\tF@Call load@mstr"};
    EXPECT_EQ(Instructions(), expected);
    // Writing the call and asking for the routine are separate effects, and the instruction list
    // shows only the first. The second flag must stay clear, so no other routine is asked for
    // along with it.
    EXPECT_EQ(RequiredRoutineFlags[213], 1);
    EXPECT_EQ(RequiredRoutineFlags[845], 0);
}

// Btfss skips the next line when carry, bit 0 of STATUS, is set. The jump to TMO is therefore
// taken when c@strout comes back with carry clear.
TEST_F(CstrEstrItems, TheOutputFormCallsCstroutAndJumpsOnATimeOut) {
    CompilePass = 1;
    DefineLabel("MSG");
    EmitterAtPass4();
    Line("MSG");
    ASSERT_TRUE(EmitCstrOutput(true, "TMO", false, false));
    const auto code = Instructions();
    auto call = std::find(code.begin(), code.end(), "\tF@Call c@strout");
    ASSERT_NE(call, code.end());
    ASSERT_EQ(code.end() - call, 3);  // the carry test and the jump follow the call
    EXPECT_EQ(*(call + 1), "\tBtfss STATUS,0,0");
    EXPECT_NE((call + 2)->find("TMO"), std::string::npos) << *(call + 2);
    EXPECT_EQ(RequiredRoutineFlags[844], 1);
}

// The constant goes straight into EEADR, and the room left is worked out as for CSTR, just before
// the call. A label is an address in program memory and means nothing to the EEPROM, so the second
// half expects false and a message.
TEST_F(CstrEstrItems, EstrTakesAConstantAddressAndRefusesALabel) {
    EmitterAtPass4();
    Line("ESTR 7");
    ASSERT_TRUE(EmitEstrOutput(false, "", true, "S + 5"));
    const std::vector<std::string> expected = {"\tMovlw 7", "\tMovwf EEADR,0", "\tMovf FSR0L,W,0",
                                               "\tSublw low (S + 5)", "\tF@Call e@strstr"};
    EXPECT_EQ(Instructions(), expected);
    EXPECT_EQ(RequiredRoutineFlags[847], 1);

    // Back to pass 1 to define the label, then on to a later pass, so that the refusal is for a
    // label that exists and not for an unknown name.
    CompilePass = 1;
    DefineLabel("MSG");
    CompilePass = 3;
    Line("ESTR MSG");
    EXPECT_FALSE(EmitEstrOutput(false, "", true, "S + 5"));
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages()[0].find("Label names not supported at this position"), std::string::npos) << Messages()[0];
}

// Random item lists of the table words through the four passes: each ends with bytes or a
// message, never a crash (run under the sanitizer build as well).
TEST(DataTablesRandom, RandomItemListsEndCleanly) {
    // The comma stands three times among the 32 pieces, so it is drawn about three times as often
    // as any other and more lines come near to a real item list.
    const std::vector<std::string> pieces = {"AS",  "WORD", "BYTE", "DWORD", "FLOAT", "FIX8_8", "BIT", "SIZEOF_TABLE",
                                             "1",   "-1",   "~7",   "1.5",   "-2.5",  "300",    "$FFFFFFFF", "\"AB\"",
                                             "\"",  ",",    ",",    ",",     "+",     "*",      "TBL",  "X",
                                             "(",   ")",    "[",    "]",     ":",     "'",      "\"\"", "70000"};
    // The fixed seed gives the same 300 lines in each run, so a failing line can be produced
    // again.
    uint32_t seed = 12345;
    // A linear congruential generator; the unsigned arithmetic wraps at 32 bits by definition. The
    // low bits of such a generator repeat after short periods, so bits 16 to 30 are used, giving 0
    // to 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 300; ++round) {
        // The three statement kinds take turns, 100 rounds each; 1 to 12 pieces follow.
        std::string line = (round % 3 == 0) ? "E1 EDATA" : (round % 3 == 1) ? "TBL: CDATA" : "LDATA";
        const int n = 1 + static_cast<int>(next() % 12);
        for (int i = 0; i < n; ++i) line += " " + pieces[next() % pieces.size()];
        statementtests::CompilePasses({"DIM X AS BYTE", "GOTO BEGIN", line, "BEGIN:"}, 0);
        // Whatever the line was, the table must stay within the EEPROM. Otherwise the test asks
        // only that the compile comes back.
        EXPECT_LE(EdataTable.size(), kEepromSize) << line;
    }
}

}  // namespace
}  // namespace compilertest
