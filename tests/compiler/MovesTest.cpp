// Golden text of the typed moves and constant stores, and the W knowledge they leave behind.
#include "compiler/emitter/Moves.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

// Puts the emitter in the pass that writes code and declares variables in the access bank, in bank
// 1 and in bank 2, so that one table can show all the addressing forms: lines on access RAM end in
// ",0", lines on a banked variable do not.
class Moves : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        // The base SetUp has to come before this and the symbols below. Code is written in pass 4
        // only, as the last test of the fixture shows.
        EmitterAtPass4();
        Symbol("INTCON", 0xFF2);
        Symbol("PORTB", 0xF81);
        Symbol("FSR1L", 0xFE1);
        // Each variable gets four byte names at rising addresses: AA is 0x10, AAH 0x11, AAHH 0x12
        // and AAHHH 0x13. The same name can so serve as a byte, word or dword. B1 lies in bank 1
        // and B2 in bank 2.
        for (const auto& [name, a] : std::vector<std::pair<std::string, int>>{
                 {"AA", 0x10}, {"BB", 0x18}, {"B1", 0x1A0}, {"B2", 0x2A0}}) {
            const char* parts[] = {"", "H", "HH", "HHH"};
            for (int k = 0; k < 4; ++k) Symbol(name + parts[k], a + k);
        }
        // A second name for the address of AA. The rows that move AA onto it expect no code, which
        // shows that a move onto itself is recognised by address and not by name.
        Symbol("AALIAS", 0x10);
    }
    // Called before each row, since the rows share the global state. A bank or a W value left by
    // one row would drop a Movlb or Movlw that the next row expects.
    void Fresh() {
        CodeList.Clear();
        MessageList.Clear();
        CurrentRamBank = 0;
        WValueUnknown = 1;
    }
};

// Two rows depend on what the instructions leave alone. Rrcf B1,W puts bit 0 into the carry, which
// survives the Movlb 2 that follows. In the row from a bit to a byte, Movlb 2 comes after the pair
// Btfsc and Movlw 1; between them it would be the instruction skipped. The guarded PORTB form
// writes the bit only with its final value, while the form for BB sets it first and may clear it
// again.
TEST_F(Moves, TypedMoveRows) {
    struct Row {
        const char* what;
        // The calls are stored and run later, one at a time after Fresh, so that building the
        // table emits nothing.
        std::function<void()> call;
        Lines lines;
    };
    const std::vector<Row> rows = {
        {"byte onto itself by another name", [] { MoveByteToByte("AA", "AALIAS"); }, {}},
        {"byte into INTCON goes through W", [] { MoveByteToByte("AA", "INTCON"); },
         {"\tMovf AA,W,0", "\tMovwf INTCON,0"}},
        {"W into a byte", [] { MoveByteToByte("WREG", "BB"); }, {"\tMovwf BB,0"}},
        {"a byte into W", [] { MoveByteToByte("BB", "WREG"); }, {"\tMovf BB,W,0"}},
        {"word onto itself", [] { MoveWordToWord("AA", "AALIAS"); }, {}},
        {"word into a dword of its own address", [] { MoveWordToDword("AA", "AA"); },
         {"\tClrf AAHH,0", "\tClrf AAHHH,0"}},
        {"W into a dword: W stored last", [] { StoreWToDword("BB"); },
         {"\tClrf BBHHH,0", "\tClrf BBHH,0", "\tClrf BBH,0", "\tMovwf BB,0"}},
        {"bit into PORTB.0 from access RAM is guarded", [] { MoveBitToBit("AA", 3, "PORTB", 0); },
         {"\tBtfsc AA,3,0", "\tBsf PORTB,0,0", "\tBtfss AA,3,0", "\tBcf PORTB,0,0"}},
        {"bit into another access byte", [] { MoveBitToBit("AA", 3, "BB", 1); },
         {"\tBsf BB,1,0", "\tBtfss AA,3,0", "\tBcf BB,1,0"}},
        {"byte into a bit across two banks goes through the carry", [] { MoveByteToBit("B1", "B2", 4); },
         {"\tMovlb 1", "ram_bank = 1", "\tRrcf B1,W", "\tMovlb 2", "ram_bank = 2", "\tBtfsc STATUS,0,0",
          "\tBsf B2,4", "\tBtfss STATUS,0,0", "\tBcf B2,4"}},
        {"bit into a byte across two banks goes through W", [] { MoveBitToByte("B1", 2, "B2"); },
         {"\tClrf WREG,0", "\tMovlb 1", "ram_bank = 1", "\tBtfsc B1,2", "\tMovlw 1", "\tMovlb 2",
          "ram_bank = 2", "\tMovwf B2"}},
    };
    for (const auto& row : rows) {
        Fresh();
        row.call();
        // Compares the complete list since Fresh, so a surplus line fails as much as a wrong one,
        // and an empty list means that no code may be written.
        EXPECT_EQ(Code(), row.lines) << row.what;
    }
}

// The Movlw 1 inside the sequence may be skipped at run time. Recording W as 1 after it would be
// wrong whenever the bit is clear.
TEST_F(Moves, BitIntoWLeavesWUnknown) {
    Fresh();
    MoveBitToWreg("AA", 1);
    EXPECT_EQ(WValueUnknown, 1);
    EmitMovlw("1");  // W holds 0 or 1: the load must be written again
    // The last Movlw 1 is the one from EmitMovlw; the three lines before it belong to the bit
    // move.
    EXPECT_EQ(Code(), (Lines{"\tClrf WREG,0", "\tBtfsc AA,1,0", "\tMovlw 1", "\tMovlw 1"}));
}

// $1234 splits into 0x34 = 52 and 0x12 = 18. 1285 is 0x0505, so one load of 5 serves both bytes.
// 70000 - 65536 is 4464, or 17 * 256 + 112; the floating store writes the high byte first, the
// integer store the low byte. 256 has a low byte of 0 and is cleared, while 300 is handed to the
// assembler as it stands. -1.5 loses its fraction and becomes -1, or 255 in a byte.
TEST_F(Moves, ConstantStoreRows) {
    struct Row {
        const char* what;
        std::function<void()> call;
        Lines lines;
    };
    const std::vector<Row> rows = {
        {"byte 0", [] { StoreConstantToByte("0", "AA"); }, {"\tClrf AA,0"}},
        {"byte 255", [] { StoreConstantToByte("255", "AA"); }, {"\tSetf AA,0"}},
        {"byte -1", [] { StoreConstantToByte("-1", "AA"); }, {"\tSetf AA,0"}},
        {"byte 256", [] { StoreConstantToByte("256", "AA"); }, {"\tClrf AA,0"}},
        {"byte 300 keeps its text", [] { StoreConstantToByte("300", "AA"); }, {"\tMovlw 300", "\tMovwf AA,0"}},
        {"bit 256 clears", [] { StoreConstantToBit("256", "AA", 2); }, {"\tBcf AA,2,0"}},
        {"word $1234", [] { StoreConstantToWord("$1234", "AA"); },
         {"\tMovlw 52", "\tMovwf AA,0", "\tMovlw 18", "\tMovwf AAH,0"}},
        {"word 1.5 counts as 0", [] { StoreConstantToWord("1.5", "AA"); }, {"\tClrf AA,0", "\tClrf AAH,0"}},
        {"word 1285: one Movlw", [] { StoreConstantToWord("1285", "AA"); },
         {"\tMovlw 5", "\tMovwf AA,0", "\tMovwf AAH,0"}},
        {"word into FSR1", [] { StoreConstantToWord("0x1234", "FSR1L"); }, {"\tLfsr 1,4660"}},
        {"dword 65535", [] { StoreConstantToDword("65535", "AA"); },
         {"\tClrf AAHHH,0", "\tClrf AAHH,0", "\tSetf AAH,0", "\tSetf AA,0"}},
        {"float constant 70000.0 into a word", [] { StoreFloatConstantToWord("70000.0", "AA"); },
         {"\tMovlw 17", "\tMovwf AAH,0", "\tMovlw 112", "\tMovwf AA,0"}},
        {"float constant 256.0 into a byte loads 0", [] { StoreFloatConstantToByte("256.0", "AA"); },
         {"\tMovlw 0", "\tMovwf AA,0"}},
        {"float constant -1.5 into W", [] { StoreFloatConstantToWreg("-1.5"); }, {"\tMovlw 255"}},
    };
    for (const auto& row : rows) {
        Fresh();
        row.call();
        EXPECT_EQ(Code(), row.lines) << row.what;
    }
}

// Three stores, one warning each, in the order of the calls. 70000.0 keeps its low 16 bits, 4464.
// 2.5 becomes 2, whose lowest bit is 0, so 0 is what the bit gets.
TEST_F(Moves, TruncationAndBitWarnings) {
    Fresh();
    StoreConstantToBit("2", "AA", 0);
    StoreFloatConstantToWord("70000.0", "BB");
    StoreFloatConstantToBit("2.5", "BB", 1);
    // Stops here when a warning is missing, since the lines below index the list.
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[0].find("Values larger than 1 may not always be treated as 1"), std::string::npos);
    EXPECT_NE(Messages()[1].find("Value will be truncated to 4464 in order to fit a WORD variable"),
              std::string::npos);
    EXPECT_NE(Messages()[2].find("Value will be truncated to 0 in order to fit a BIT variable"), std::string::npos);
}

// A floating constant beyond the FLOAT format is stored as its largest value (or 0 below its
// smallest normal value) and warned about, as the integer stores warn about truncation.
TEST_F(Moves, FloatConstantsOutsideTheFormatAreWarned) {
    // The tail that all the range warnings share; a row adds only the value stored in place of the
    // constant.
    const std::string range = " in order to fit a FLOAT variable (largest 3.40282347E+38, smallest normal 1.17549435E-38)";
    struct Row {
        const char* text;
        // Left empty, it means that the code is not compared, not that none is expected. The two
        // rows just inside the range use this and check only that no warning comes.
        Lines lines;          // the stores into AA .. AAHHH
        std::string warning;  // the warning's text, empty for none
    };
    const Row rows[] = {
        {"1E99999", {"	Setf AAHHH,0", "	Setf AAHH,0", "	Movlw 127", "	Movwf AAH,0", "	Movlw 254", "	Movwf AA,0"},
         "Value will be stored as 3.40282347E+38" + range},
        {"-1E99999", {"	Setf AAHHH,0", "	Setf AAHH,0", "	Setf AAH,0", "	Movlw 254", "	Movwf AA,0"},
         "Value will be stored as -3.40282347E+38" + range},
        {"1E-99999", {"	Clrf AAHHH,0", "	Clrf AAHH,0", "	Clrf AAH,0", "	Clrf AA,0"}, "Value will be stored as 0" + range},
        {"3.0E38", {}, ""},
        {"1.2E-38", {}, ""},
        {"0.0", {"	Clrf AAHHH,0", "	Clrf AAHH,0", "	Clrf AAH,0", "	Clrf AA,0"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Both stores must give the same code and warning for the same text. They go through one
        // list of function pointers, so their signatures have to stay alike.
        for (auto store : {&StoreConstantToFloat, &StoreFloatConstantToFloat}) {
            // Needed for each store, not just for each row, or the second one would find the
            // message of the first and fail the count of one.
            Fresh();
            store(row.text, "AA");
            if (!row.lines.empty()) {
                // The exponent byte is in AA and the sign is the top bit of AAH. The largest value
                // has exponent 254 and a mantissa of all ones, so AAH is 127 when positive and
                // 255, hence Setf, when negative.
                EXPECT_EQ(Code(), row.lines);
            }
            if (row.warning.empty()) {
                EXPECT_TRUE(Messages().empty());
            } else {
                ASSERT_EQ(Messages().size(), 1u);
                EXPECT_NE(Messages()[0].find("*** " + row.warning + "! ***"), std::string::npos) << Messages()[0];
            }
        }
    }
}

TEST_F(Moves, NothingOutsidePassFour) {
    // SetUp left the emitter in pass 4. Fresh does not touch the pass, so this setting holds for
    // the calls below.
    CompilePass = 3;
    Fresh();
    MoveDwordToDword("AA", "BB");
    StoreConstantToDword("5", "AA");
    MoveBitToBit("AA", 0, "BB", 1);
    EXPECT_TRUE(Code().empty());
}

}  // namespace
}  // namespace compilertest
