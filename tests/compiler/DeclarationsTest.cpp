/*
 * Drives the compiler's handling of variable declarations on single statements and compares the
 * resulting symbol table entries, messages and addresses with literal values. Statement text is
 * loaded into the shared line scanner, the DIM or SYMBOL handler appends to the global symbol
 * table, and the tests read back what was appended. Later tests go on from there: operands are
 * classified into the shared current symbol, array indexes are read, and the arranging step turns
 * declaration order into RAM addresses. Nearly everything travels through globals, so statements
 * within a test build on one another and their order matters.
 */
#include <tuple>

#include "compiler/core/Variable_arranger.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace compiler;

// name, type, storage class, listed, size, value
using Row = std::tuple<std::string, int, int, int, int, std::string>;

// Fixture that starts each test in pass 3 with three device registers already in the symbol table.
// The base SetUp runs first, and the pass and the registers are put in place after it. Tests that
// need another pass change CompilePass themselves, as the full-table test does with 2 and the bank
// warning test with 4.
class CoreDeclarations : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        CompilePass = 3;
        Register("PORTB", 0xF81);
        Register("WREG", 0xFE8);
        Register("STATUS", 0xFD8);
    }
    // Appends a register straight to the table without going through a statement. Name and Value
    // are both set to the register's name, which is why an alias such as LED for PORTB.0 is
    // expected to end up with the Value "PORTB".
    static void Register(const std::string& name, int32_t address) {
        SymbolEntry e;
        e.Name = e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = StorageClass::DeviceRegister;
        SymbolTable.Append(e);
    }
    // Compiles one DIM (or SYMBOL) statement and returns the entries it added.
    static std::vector<Row> Declare(const std::string& statement) {
        // New entries go to the end of the table, so the size before the statement marks where its
        // own rows begin. A statement that adds nothing gives an empty list, as the second
        // identical SHARED declaration does.
        size_t before = SymbolTable.Entries.size();
        Line(statement);
        // An error flag left by an earlier statement must not carry over into this one.
        DiagnosticState.LineHasError = 0;
        size_t blank = statement.find(' ');
        // The handlers start after the keyword: "DIM AB AS BYTE" starts at 4, the A of AB. A bare
        // "DIM" has no blank, so the position becomes the line length and the handler finds
        // nothing left, which gives the missing name error.
        LineScanState.Pos = blank == std::string::npos ? LineScanState.Length : static_cast<int32_t>(blank + 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; SYMBOL later in the text does not select the other handler.
        if (statement.rfind("SYMBOL", 0) == 0)
            CompileSymbol();
        else
            CompileDim();
        std::vector<Row> rows;
        // Address is not part of a row. Tests that care about it read it through Get.
        for (size_t i = before; i < SymbolTable.Entries.size(); ++i) {
            const SymbolEntry& e = SymbolTable.Entries[i];
            rows.emplace_back(e.Name, e.Type, e.StorageClass, e.Listed, e.Size, e.Value);
        }
        return rows;
    }
    // Looks up an entry that the test expects to exist. EXPECT_GE records a failure but does not
    // stop, so a missing name falls back to entry 0 instead of turning -1 into a huge index. The
    // result refers into the table itself, so read it before declaring more.
    static const SymbolEntry& Get(const std::string& name) {
        int32_t i = SymbolTable.Find(name);
        EXPECT_GE(i, 0) << name;
        return SymbolTable.Entries.at(static_cast<size_t>(i < 0 ? 0 : i));
    }
};

// The cases share one table and run in order. CNT must come before HIB, TOPBIT, COPY, OVER and
// LOWC, which refer to it, and FLAG1 before FLAG2, which takes the next bit of the byte that FLAG1
// created. Moving or removing a row can therefore change what later rows produce.
TEST_F(CoreDeclarations, EveryKindGivesItsEntries) {
    struct Case {
        const char* statement;
        std::vector<Row> rows;
    };
    // For a bit the size column holds the bit number: CNT.15 lies in the high byte, so TOPBIT is
    // bit 15 - 8 = 7 of CNTH. A string gets one element more than its declared length, so STRING *
    // 2 has size 3 and elements #0 to #2. The constant 300 keeps its full text in the first entry
    // while K300H holds 300 / 256 = 1.
    const std::vector<Case> cases = {
        {"DIM AB AS BYTE", {{"AB", 0, 2, 1, 0, "AB"}}},
        {"DIM CNT AS WORD", {{"CNT", 1, 2, 1, 0, "CNT"}, {"CNTH", 0, 2, 0, 0, "CNTH"}}},
        {"DIM LONG AS DWORD",
         {{"LONG", 4, 2, 1, 0, "LONG"}, {"LONGH", 0, 2, 0, 0, "LONGH"}, {"LONGHH", 0, 2, 0, 0, "LONGHH"},
          {"LONGHHH", 0, 2, 0, 0, "LONGHHH"}}},
        {"DIM FV AS FLOAT",
         {{"FV", 22, 2, 1, 0, "FV"}, {"FVH", 0, 2, 0, 0, "FVH"}, {"FVHH", 0, 2, 0, 0, "FVHH"},
          {"FVHHH", 0, 2, 0, 0, "FVHHH"}}},
        {"DIM FLAG1 AS BIT", {{"_B#VR1", 0, 2, 1, 0, "_B#VR1"}, {"FLAG1", 8, 6, 1, 0, "_B#VR1"}}},
        {"DIM FLAG2 AS BIT", {{"FLAG2", 8, 6, 1, 1, "_B#VR1"}}},
        {"DIM BUF[3] AS BYTE",
         {{"BUF", 20, 8, 1, 3, "BUF"}, {"BUF#0", 0, 16, 0, 0, "BUF#0"}, {"BUF#1", 0, 16, 0, 0, "BUF#1"},
          {"BUF#2", 0, 16, 0, 0, "BUF#2"}}},
        {"DIM WA[2] AS WORD",
         {{"WA", 21, 9, 1, 2, "WA"}, {"WAH", 0, 10, 0, 0, "WAH"}, {"WA#0", 1, 17, 0, 0, "WA#0"},
          {"WA#0H", 0, 17, 0, 0, "WA#0H"}, {"WA#1", 1, 17, 0, 0, "WA#1"}, {"WA#1H", 0, 17, 0, 0, "WA#1H"}}},
        {"DIM TXT AS STRING * 2",
         {{"TXT", 24, 61, 1, 3, "TXT"}, {"TXT#0", 0, 62, 0, 0, "TXT#0"}, {"TXT#1", 0, 62, 0, 0, "TXT#1"},
          {"TXT#2", 0, 62, 0, 0, "TXT#2"}}},
        {"DIM LED AS PORTB.0", {{"LED", 8, 101, 1, 0, "PORTB"}}},
        {"DIM HIB AS CNT.HIGHBYTE", {{"HIB", 0, 6, 1, 0, "CNTH"}}},
        {"DIM TOPBIT AS CNT.15", {{"TOPBIT", 8, 6, 1, 7, "CNTH"}}},
        {"DIM COPY AS CNT", {{"COPY", 1, 6, 1, 0, "CNT"}, {"COPYH", 0, 6, 0, 0, "CNTH"}}},
        {"DIM K300 AS 300", {{"K300", 11, 5, 1, 0, "300"}, {"K300H", 11, 5, 0, 0, "1"}}},
        {"DIM HALF AS 1.5",
         {{"HALF", 13, 5, 0, 0, "1.5"}, {"HALFH", 11, 5, 0, 0, "64"}, {"HALFHH", 11, 5, 0, 0, "0"},
          {"HALFHHH", 11, 5, 0, 0, "0"}}},
        {"DIM HIGHVAR AS BYTE AT 0xF80", {{"HIGHVAR", 0, 19, 1, 0, "HIGHVAR"}}},
        {"DIM OVER AS WORD AT CNT", {{"OVER", 1, 100, 1, 0, "OVER"}, {"OVERH", 0, 100, 0, 0, "OVERH"}}},
        {"DIM SYSV AS BYTE SYSTEM", {}},  // only the replay before the pass declares it
        {"DIM SHW AS WORD SHARED", {{"SHW", 1, 2, 1, 0, "SHW"}, {"SHWH", 0, 2, 0, 0, "SHWH"}}},
        {"DIM SHW AS WORD SHARED", {}},
        {"DIM A1 AS BYTE, B1 AS WORD, C1",
         {{"A1", 0, 2, 1, 0, "A1"}, {"B1", 1, 2, 1, 0, "B1"}, {"B1H", 0, 2, 0, 0, "B1H"}, {"C1", 0, 2, 1, 0, "C1"}}},
        {"DIM X AS BYTE", {{"_X", 0, 2, 1, 0, "_X"}}},
        {"DIM GEN AS BYTE", {{"GEN", 0, 3, 0, 0, "GEN"}}},
        {"SYMBOL FIVE = 5", {{"FIVE", 11, 5, 1, 0, "5"}}},
        {"SYMBOL LED2 PORTB.1", {{"LED2", 8, 101, 1, 1, "PORTB"}}},
        {"SYMBOL LOWC = CNT.LOWBYTE", {{"LOWC", 0, 6, 1, 0, "CNT"}}},
    };
    // Messages are not cleared between cases, so the check after the loop sees those of the whole
    // table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(Declare(c.statement), c.rows);
    }
    // One missing-AS warning for the statement; no errors anywhere.
    int warnings = 0;
    // The comparison adds 0 or 1 for each message. C1, at the end of the three-name statement, is
    // the one DIM name in the table without an AS part.
    for (const std::string& m : Messages()) {
        EXPECT_EQ(m.find("Error"), std::string::npos) << m;
        warnings += m.find("Missing AS Type_Keyword. Defaulting to Byte size") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    // ArrangeVariables is not called in this test, so an AT address must already be in the entry
    // once the statement has been compiled.
    EXPECT_EQ(Get("HIGHVAR").Address, 0xF80);
    EXPECT_EQ(Get("OVER").Address, Get("CNT").Address);
}

// With ReplayingDims set, a SYSTEM declaration adds its entries; the table test above expects the
// same kind of statement to add none. The storage class differs between the two names (4 for SYSW,
// 3 for PP0), and the count ends at 1 after both.
TEST_F(CoreDeclarations, SystemDeclarationsComeFromTheReplay) {
    ReplayingDims = 1;
    EXPECT_EQ(Declare("DIM SYSW AS WORD SYSTEM"),
              (std::vector<Row>{{"SYSW", 1, 4, 1, 0, "SYSW"}, {"SYSWH", 0, 4, 0, 0, "SYSWH"}}));
    EXPECT_EQ(Declare("DIM PP0 AS BYTE SYSTEM"), (std::vector<Row>{{"PP0", 0, 3, 0, 0, "PP0"}}));
    EXPECT_EQ(SystemNamedSystemCount, 1);
}

// Nine flags are the smallest number that shows the change of byte: FL0 to FL7 take bits 0 to 7 of
// the first shared byte, and FL8 opens a second one at bit 0.
TEST_F(CoreDeclarations, BitBytesFillEightAtATime) {
    for (int i = 0; i < 9; ++i) Declare("DIM FL" + std::to_string(i) + " AS BIT");
    EXPECT_EQ(Get("FL7").Value, "_B#VR1");
    EXPECT_EQ(Get("FL7").Size, 7);
    EXPECT_EQ(Get("FL8").Value, "_B#VR2");
    EXPECT_EQ(Get("FL8").Size, 0);
}

// Each statement must report its own message first, and those with a null message must be silent.
// The silent rows also prepare later ones: DUP is declared as a byte so that redeclaring it fails
// and DUP.9 lies beyond bit 7, and SHB is a shared word before it is tried as a shared byte.
TEST_F(CoreDeclarations, BadDeclarationsAreReported) {
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {"DIM ZERO[0] AS BYTE", "Too few elements in Array 'ZERO' Declaration. Minimum value is 1"},
        {"DIM PRINT AS BYTE", "'PRINT' is a Protected Keyword"},
        {"DIM DUP AS BYTE", nullptr},
        {"DIM DUP AS WORD", "Duplicate Variable 'DUP' "},
        {"DIM FA[2] AS FLOAT", "Float arrays not implemented. Use the DeclareFloatArray macro instead"},
        {"DIM BA[2] AS BIT", "Bit arrays not supported in this version of the compiler"},
        {"DIM NOSTAR AS STRING 5", "Missing Asterisk after String declaration"},
        {"DIM EMPTYSTR AS STRING * 0", "Too few elements in String 'EMPTYSTR' declaration. Minimum value is 1"},
        {"DIM FB AS BIT, OTHER AS BYTE", "Unrecognised, Illegal or Unresolvable characters found ' , OTHER AS BYTE '"},
        {"DIM ALIASX AS NOWHERE", "Variable type declaration missing or incorrect"},
        {"DIM BADBIT AS DUP.9", "Bit number out of range for this type of variable"},
        {"DIM SHB AS WORD SHARED", nullptr},
        {"DIM SHB AS BYTE SHARED", "Shared Variable 'SHB' Declared earlier as a different type"},
        {"DIM NEEDAS = 5", "DIM statement requires an AS directive"},
        {"DIM", "Missing Variable name"},
        {"SYMBOL DUP = 3", "Duplicate Declaration 'DUP' "},
        {"SYMBOL GHOST = NOWHERE", " Variable ' NOWHERE ' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // The check below looks at the first message, so what earlier statements reported has to
        // go.
        MessageList.Clear();
        DiagnosticState.ErrorCount = 0;
        Declare(c.statement);
        if (!c.message) {
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        // A fatal assertion, because the next line indexes element 0.
        ASSERT_FALSE(Messages().empty());
        EXPECT_NE(Messages()[0].find(c.message), std::string::npos) << Messages()[0];
    }
    MessageList.Clear();
    Declare("DIM BIG[2000] AS BYTE");
    EXPECT_NE(Messages().at(0).find("Too many array elements"), std::string::npos);
    // The oversized array is reported but still entered, with a size of 30 in place of the 2000
    // asked for.
    EXPECT_EQ(Get("BIG").Size, 30);
}

TEST_F(CoreDeclarations, LongNamesAndAFullTableAreErrorsNotOverruns) {
    // One character more than the 39 the message allows. The name is refused outright, not
    // shortened, so looking up the full text finds nothing.
    const std::string longName(40, 'N');
    Declare("DIM " + longName + " AS BYTE");
    EXPECT_EQ(SymbolTable.Find(longName), -1);
    EXPECT_NE(Messages().at(0).find("is longer than 39 characters"), std::string::npos);

    // The filler entries are appended in pass 2, and pass 3 is restored before the statement under
    // test is compiled.
    CompilePass = 2;
    RamLimit = 1000000;  // the table limit, not the RAM, is what this test reaches
    // Using the current count in the name keeps the filler names distinct. The loop ends only
    // because each Append raises the count by one; an Append that refused an entry early would
    // leave it running.
    while (SymbolTable.Count() < static_cast<int32_t>(kSymbolTableSize)) {
        SymbolEntry e;
        e.Name = "S" + std::to_string(SymbolTable.Count());
        SymbolTable.Append(e);
    }
    CompilePass = 3;
    DiagnosticState.LineHasError = 0;
    MessageList.Clear();
    Declare("DIM ONEMORE AS BYTE");
    // The table stays at exactly its limit and the new name cannot be found, so the refused entry
    // has neither been added nor written over another.
    EXPECT_EQ(SymbolTable.Count(), static_cast<int32_t>(kSymbolTableSize));
    EXPECT_EQ(SymbolTable.Find("ONEMORE"), -1);
    EXPECT_NE(Messages().at(0).find("holds at most 20000 entries"), std::string::npos);
}

// Append accepts a second entry with the same name, so the order of entries decides which one a
// lookup returns. Address tells the two apart here.
TEST_F(CoreDeclarations, LookupsKeepTheFirstMatch) {
    SymbolEntry first, second;
    first.Name = second.Name = "TWICE";
    first.Address = 1;
    second.Address = 2;
    SymbolTable.Append(first);
    SymbolTable.Append(second);
    std::string n = "TWICE";
    ASSERT_TRUE(FindVariable(0, n));
    EXPECT_EQ(CurrentSymbol.Address, 1);
    EXPECT_EQ(CurrentSymbol.Index, SymbolTable.Find("TWICE"));
    // FindVariable rewrites its argument: a one-letter name comes back with the underscore prefix
    // even when the lookup fails. After a failure the current index equals the count, one past the
    // last entry, whereas SymbolTable.Find reports -1.
    std::string x = "X";
    EXPECT_FALSE(FindVariable(0, x));
    EXPECT_EQ(x, "_X");
    EXPECT_EQ(CurrentSymbol.Index, SymbolTable.Count());
}

// An operand and what ClassifyOperand should leave in the current symbol. For a bit, size is the
// bit number. The first test that uses this gives -1 where the size is not to be checked; the
// second compares it in every row.
struct ClassifyCase {
    const char* operand;
    int type;
    const char* value;
    int size;
};

// Checks how an operand with a bit number or a part name resolves to the byte entry that holds it,
// how literals are converted, and which combinations are refused.
TEST_F(CoreDeclarations, ClassifyOperandCases) {
    // COUNT is a function word, which DIM refuses as a name; the device could still name it.
    Symbol("COUNT", 0x40, TypeCode::Word);
    Symbol("COUNTH", 0x41);
    Declare("DIM TOTAL AS DWORD");
    Declare("DIM FLAGS AS BYTE");
    Declare("DIM WW AS WORD");
    Declare("DIM TEXT1 AS STRING * 4");
    // TOTAL.20 is bit 20 - 16 = 4 of the third byte, TOTALHH. The high byte of $1234 is $12, so
    // its value is the decimal text "18". A literal with a decimal point keeps its text and gets
    // type 13, while "-5" yields the value "5" without its sign.
    const ClassifyCase cases[] = {
        {"COUNT.HIGHBYTE", 0, "COUNTH", 0}, {"COUNT.LOWBYTE", 0, "COUNT", 0},
        {"TOTAL.20", 8, "TOTALHH", 4},     {"TOTAL.BYTE2", 0, "TOTALHH", 0},
        {"TOTAL.HIGHWORD", 1, "TOTALHH", 0}, {"FLAGS.3", 8, "FLAGS", 3},
        {"WW.15", 8, "WWH", 7},            {"$1234.HIGHBYTE", 11, "18", -1},
        {"$123456.HIGHWORD", 11, "4660", -1}, {"5.2", 13, "5.2", 0},
        {"$FF.0", 13, "$FF.0", 0},          {"-5", 11, "5", -1},
        {"%101", 11, "5", -1},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.operand);
        // The size of the previous case would otherwise remain and could satisfy the check by
        // chance; -1 matches none of the sizes compared.
        CurrentSymbol.Size = -1;
        ClassifyOperand(1, c.operand);
        EXPECT_EQ(CurrentSymbol.Type, c.type);
        EXPECT_EQ(CurrentSymbol.Value, c.value);
        if (c.size >= 0) {
            EXPECT_EQ(CurrentSymbol.Size, c.size);
        }
    }
    EXPECT_TRUE(Messages().empty());
    // The bit errors sit one past the last valid number: 16 on a word and 8 on a byte. The cast
    // errors ask for a part that the type does not have, such as the high word of a word.
    const std::pair<const char*, const char*> errors[] = {
        {"WW.16", "Bit number out of range for this type of variable"},
        {"FLAGS.8", "Bit number out of range for this type of variable"},
        {"WW.HIGHWORD", "Invalid Cast for this type of variable"},
        {"WW.BYTE2", "Invalid Cast for this type of variable"},
        {"TEXT1.LOWBYTE", "Invalid Cast for this type of variable"},
        {"MISSING", " Variable ' MISSING ' not found"},
        // A sign on a name would be dropped here: the readers that apply it hand the name over
        // without it.
        {"~COUNT", "~COUNT is an unsupported variable type/value at this position"},
        {"-FLAGS.3", "-FLAGS.3 is an unsupported variable type/value at this position"},
    };
    for (const auto& [operand, message] : errors) {
        MessageList.Clear();
        // Reset by hand because ClassifyOperand is called directly here, not through Declare.
        DiagnosticState.LineHasError = 0;
        ClassifyOperand(1, operand);
        // Exactly one message: a bad operand must not set off a second report.
        ASSERT_EQ(Messages().size(), 1u) << operand;
        EXPECT_NE(Messages()[0].find(message), std::string::npos) << operand;
    }
    // Without a report (a look-ahead) the name is classified, sign or not.
    ClassifyOperand(0, "~COUNT");
    EXPECT_EQ(CurrentSymbol.Type, TypeCode::Word);
    EXPECT_EQ(CurrentSymbol.Value, "COUNT");
    // A label wins over a variable of the same name.
    LabelList.Add("COUNT");
    ClassifyOperand(0, "COUNT");
    EXPECT_EQ(CurrentSymbol.Type, TypeCode::Label);
}

TEST_F(CoreDeclarations, PartsOfOneLetterNamesAreNamedWithTheirPrefix) {
    // A one-letter variable is stored as "_D"; its byte names must be built from that, whether
    // the operand comes as written (the item lists of output and command statements) or already
    // prefixed (the expression compiler). C is also a device bit number.
    Declare("DIM D AS DWORD");
    Declare("DIM C AS DWORD");
    Declare("DIM W AS WORD");
    Declare("DIM B AS BYTE");
    // Aliases for the upper halves of two DWORDs. Their parts must resolve to the bytes of the
    // original variable, so HW.LOWBYTE is _DHH and HW.HIGHBYTE is _DHHH.
    Declare("DIM HW AS D.WORD1");
    Declare("DIM X AS C.HIGHWORD");
    // The four bytes of a DWORD are the name itself and then the name with H, HH and HHH. WORD1
    // and HIGHWORD therefore start at HH, and bit 20 is bit 4 of that same byte.
    const ClassifyCase cases[] = {
        {"D.WORD", 1, "_D", 0},        {"D.LOWWORD", 1, "_D", 0},     {"D.WORD0", 1, "_D", 0},
        {"D.HIGHWORD", 1, "_DHH", 0},  {"D.WORD1", 1, "_DHH", 0},     {"D.BYTE0", 0, "_D", 0},
        {"D.LOWBYTE", 0, "_D", 0},     {"D.HIGHBYTE", 0, "_DHHH", 0}, {"D.BYTE1", 0, "_DH", 0},
        {"D.BYTE2", 0, "_DHH", 0},     {"D.BYTE3", 0, "_DHHH", 0},    {"_D.WORD1", 1, "_DHH", 0},
        {"C.BYTE1", 0, "_CH", 0},      {"C.WORD", 1, "_C", 0},        {"W.WORD", 1, "_W", 0},
        {"W.LOWBYTE", 0, "_W", 0},     {"W.HIGHBYTE", 0, "_WH", 0},   {"W.BYTE1", 0, "_WH", 0},
        {"B.BYTE0", 0, "_B", 0},       {"B.LOWBYTE", 0, "_B", 0},     {"D.20", 8, "_DHH", 4},
        {"HW.LOWBYTE", 0, "_DHH", 0},  {"HW.HIGHBYTE", 0, "_DHHH", 0}, {"X.HIGHBYTE", 0, "_CHHH", 0},
        {"X.BYTE1", 0, "_XH", 0},      {"X", 1, "_CHH", 0},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.operand);
        ClassifyOperand(1, c.operand);
        EXPECT_EQ(CurrentSymbol.Type, c.type);
        EXPECT_EQ(CurrentSymbol.Value, c.value);
        EXPECT_EQ(CurrentSymbol.Size, c.size);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CoreDeclarations, AddressOfLeavesTheCurrentSymbolAlone) {
    Declare("DIM COUNT1 AS WORD");
    // Values that neither operand below would produce, so an AddressOf that does not restore the
    // current symbol shows up in the checks.
    CurrentSymbol.Type = 22;
    CurrentSymbol.Address = 1234;
    CurrentSymbol.Name = "KEEP";
    CurrentSymbol.Value = "KEPT";
    CurrentSymbol.Size = 9;
    EXPECT_EQ(AddressOf("PORTB"), 0xF81u);
    // No addresses have been arranged in this test, so the word and its high byte still compare
    // equal. After ArrangeVariables their entries lie one byte apart, like W1 at 3 and W1H at 4 in
    // the next test.
    EXPECT_EQ(AddressOf("COUNT1.HIGHBYTE"), AddressOf("COUNT1"));
    EXPECT_EQ(CurrentSymbol.Type, 22);
    EXPECT_EQ(CurrentSymbol.Address, 1234);
    EXPECT_EQ(CurrentSymbol.Name, "KEEP");
    EXPECT_EQ(CurrentSymbol.Value, "KEPT");
    EXPECT_EQ(CurrentSymbol.Size, 9);
}

// System variables come first, sorted by name, so GEN gets 0 although PP1 was requested before it.
// Declared variables follow in declaration order with no gaps.
TEST_F(CoreDeclarations, ArrangedAddressesOfAMixedSet) {
    UseSystemVariable("PP1");
    UseSystemVariable("GEN");
    Declare("DIM AB AS BYTE");
    Declare("DIM W1 AS WORD");
    Declare("DIM ARR[5] AS BYTE");
    Declare("DIM NEXTB AS BYTE");
    Declare("DIM WA[2] AS WORD");
    Declare("DIM TXT AS STRING * 2");
    Declare("DIM FL1 AS BIT");
    Declare("DIM HIB AS W1.HIGHBYTE");
    Declare("DIM KK AS 300");
    Declare("DIM FAR AS BYTE AT 300");
    ASSERT_TRUE(ArrangeVariables());
    // WA holds two words as low and high byte pairs, so WA#1 is at 11 + 2 = 13. The string of 2
    // takes three bytes, 15 to 17, and the byte that carries FL1 follows at 18. HIB gets no RAM of
    // its own but the address of W1H, and the constant KK carries its value, 300, as its address.
    const std::pair<const char*, int> expected[] = {
        {"PORTB", 0xF81}, {"GEN", 0}, {"PP1", 1},  // system variables in name order from 0
        {"AB", 2}, {"W1", 3}, {"W1H", 4},
        {"ARR", 5}, {"ARR#0", 5}, {"ARR#4", 9}, {"NEXTB", 10},
        {"WA", 11}, {"WAH", 12}, {"WA#0", 11}, {"WA#0H", 12}, {"WA#1", 13}, {"WA#1H", 14},
        {"TXT", 15}, {"TXT#0", 15}, {"TXT#2", 17},
        {"_B#VR1", 18}, {"FL1", 18}, {"HIB", 4}, {"KK", 300}, {"FAR", 300},
    };
    for (const auto& [name, address] : expected) EXPECT_EQ(Get(name).Address, address) << name;
    EXPECT_EQ(SystemVariableCount, 2);
    EXPECT_EQ(VariablesInBankZero, 0);  // FAR lies at 300
    EXPECT_EQ(SymbolTable.Entries[0].Name, "PORTB");  // registers first
}

// The bytes of variables AT an address are never given to another variable: each allocated
// variable is placed whole after the AT bytes it would touch, in declaration order.
TEST_F(CoreDeclarations, VariablesArePlacedAroundAtBytes) {
    UseSystemVariable("GEN");
    // The AT variables occupy bytes 5, 6, 7, 12 and 20, which leaves gaps of different widths for
    // the variables declared after them.
    for (const char* line : {"DIM AT1 AS WORD AT 5", "DIM AT2 AS BYTE AT 7", "DIM AT3 AS BYTE AT 12",
                             "DIM AT4 AS BYTE AT 20", "DIM B1 AS BYTE", "DIM B2 AS BYTE",
                             "DIM D1 AS DWORD", "DIM ARR[3] AS BYTE", "DIM W1 AS WORD",
                             "DIM WA[2] AS WORD", "DIM TXT AS STRING * 2", "DIM BB AS BYTE"})
        Declare(line);
    ASSERT_TRUE(ArrangeVariables());
    // A skipped gap is not filled later: BB needs one byte but goes to 28, after TXT, although 3,
    // 4, 18 and 19 are still free. Placement only moves forward.
    const std::pair<const char*, int> expected[] = {
        {"GEN", 0}, {"AT1", 5}, {"AT1H", 6}, {"AT2", 7}, {"AT3", 12}, {"AT4", 20},
        {"B1", 1}, {"B2", 2},
        {"D1", 8}, {"D1H", 9}, {"D1HH", 10}, {"D1HHH", 11},  // 3 to 6 would touch AT1
        {"ARR", 13}, {"ARR#0", 13}, {"ARR#2", 15},           // 12 is AT3's
        {"W1", 16}, {"W1H", 17},
        {"WA", 21}, {"WAH", 22}, {"WA#0", 21}, {"WA#1H", 24},  // 18 to 21 would touch AT4
        {"TXT", 25}, {"TXT#0", 25}, {"TXT#2", 27}, {"BB", 28},
    };
    for (const auto& [name, address] : expected) EXPECT_EQ(Get(name).Address, address) << name;
    EXPECT_EQ(VariablesPastRamLimit, 0);
    EXPECT_EQ(VariablesInBankZero, 1);

    // The skipped bytes count when the end of RAM is checked.
    const int32_t limit = RamLimit;
    // The limit is the first address that may not be used, so BB at 28 is the one variable beyond
    // it. The variables themselves take just 25 bytes and would fit if the gaps were left out of
    // the reckoning.
    RamLimit = 28;
    EXPECT_FALSE(ArrangeVariables());
    EXPECT_EQ(VariablesPastRamLimit, 1);
    RamLimit = limit;
}

// Each warning at its variable's DIM line, once (a DWORD's upper word, a WORD entry of its own,
// gives none), naming the variable as written (D, not _D).
TEST_F(CoreDeclarations, BankCrossingWarningsInPassFour) {
    CurrentFileName = "/src/BANKS.BAS";
    const char* const lines[] = {
        "DIM PAD[255] AS BYTE",   // addresses 0 to 254
        "DIM EDGE AS WORD",       // low byte at 0xFF
        "DIM PAD2[253] AS BYTE",  // up to 0x1FD
        "DIM LONGV AS DWORD",     // first byte at 0x1FE
        "DIM INWORD AS WORD",     // 0x202: no boundary
        "DIM PAD3[249] AS BYTE",  // 0x204 to 0x2FC
        "DIM D AS DWORD",         // 0x2FD-0x300: its upper word (_DHH) at 0x2FF ends bank 2 too
    };
    for (size_t i = 0; i < std::size(lines); ++i) {
        // The line number is counted from 0 and messages show it plus one, so EDGE at index 1 is
        // reported as Line [2].
        CurrentLineNumber = static_cast<int32_t>(i);
        Declare(lines[i]);
    }
    CompilePass = 4;
    // Clears whatever the declarations reported in pass 3, so that the list compared below comes
    // from arranging alone.
    MessageList.Clear();
    ArrangeVariables();
    EXPECT_EQ(Get("EDGE").Address, 0xFF);
    EXPECT_EQ(Get("LONGV").Address, 0x1FE);
    EXPECT_EQ(Get("_D").Address, 0x2FD);
    // Compares the whole list, so an extra warning fails as well, for example one for INWORD or
    // for the upper word of D.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Warning! Line [2]\tIn file [/src/BANKS.BAS]\t*** WORD Variable 'EDGE' Crossing Bank boundary 0-1! ***",
                              "Warning! Line [4]\tIn file [/src/BANKS.BAS]\t*** DWORD Variable 'LONGV' Crossing Bank boundary 1-2! ***",
                              "Warning! Line [7]\tIn file [/src/BANKS.BAS]\t*** DWORD Variable 'D' Crossing Bank boundary 2-3! ***"}));
}

TEST_F(CoreDeclarations, AccessRamHoldsNinetySixSystemBytes) {
    // Starting at 100 keeps the names at three digits and distinct, SV100 to SV195. These 96 fit,
    // and the one added next makes the request 97 and the arranging fail.
    for (int i = 0; i < 96; ++i) UseSystemVariable("SV" + std::to_string(100 + i));
    EXPECT_TRUE(ArrangeVariables());
    UseSystemVariable("SVLAST");
    EXPECT_FALSE(ArrangeVariables());
    EXPECT_EQ(SystemAreaRequest, 97);
}

// A temporary's name comes from its place on a stack, so a push after a pop gives the same name
// again. The byte reuses the entry made for the DWORD, and the table does not grow.
TEST_F(CoreDeclarations, TemporariesAndTemporaryStrings) {
    EXPECT_EQ(PushTempVariable(TypeCode::Dword), "KVP#VAR0");
    for (const char* n : {"KVP#VAR0", "KVP#VAR0H", "KVP#VAR0HH", "KVP#VAR0HHH"}) EXPECT_GE(SymbolTable.Find(n), 0);
    // Every byte name is a BYTE: a DWORD's HH is its byte 2 alone.
    for (const char* n : {"KVP#VAR0H", "KVP#VAR0HH", "KVP#VAR0HHH"}) EXPECT_EQ(Get(n).Type, TypeCode::Byte) << n;
    int32_t count = SymbolTable.Count();
    PopTempVariable();
    EXPECT_EQ(PushTempVariable(TypeCode::Byte), "KVP#VAR0");
    EXPECT_EQ(SymbolTable.Count(), count);
    PopTempVariable();
    PopTempVariable();  // -1 passes
    EXPECT_TRUE(Messages().empty());
    // The counter is now below zero, so this further pop is reported as an underflow and sets the
    // counter back to 0.
    PopTempVariable();
    EXPECT_EQ(TempVariableCounter, 0);
    EXPECT_NE(Messages().at(0).find("Compiler's internal STACK underflow"), std::string::npos);

    // Temporary strings are reused in the same way, and a reused one grows to the larger request,
    // here from 20 to 30. The last push comes while the first string is still in use and so gets a
    // new name.
    EXPECT_EQ(PushTempString(20), "_ST_STRE_1");
    PopTempString();
    EXPECT_EQ(PushTempString(30), "_ST_STRE_1");
    EXPECT_EQ(Get("_ST_STRE_1").Size, 30);
    EXPECT_EQ(PushTempString(10), "_ST_STRE_2");
}

// ScanArrayIndex looks ahead and leaves the position where it was; ReadArrayIndex gives the same
// name but consumes the text up to its end. Kind follows the type of the index: 11 for a constant,
// 0 for a byte, 1 for a word, 8 for a bit. A computed index such as IDX+1 arrives in WREG with
// kind 9.
TEST_F(CoreDeclarations, ArrayIndexOperands) {
    Declare("DIM IDX AS BYTE");
    Declare("DIM WIDX AS WORD");
    Declare("DIM FLAGS AS BYTE");
    struct Case {
        const char* text;
        const char* name;
        int kind;
    };
    const Case cases[] = {
        {"[5]", "5", 11}, {"[$10]", "16", 11}, {"[IDX]", "IDX", 0}, {"[WIDX]", "WIDX", 1},
        {"[FLAGS.2]", "FLAGS", 8}, {"[IDX+1]", "WREG", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Line(c.text);
        EXPECT_EQ(ScanArrayIndex(), c.name);
        EXPECT_EQ(LineScanState.Pos, 0);
        EXPECT_EQ(ReadArrayIndex(0), c.name);
        EXPECT_EQ(ArrayIndexDescriptor.Kind, c.kind);
        EXPECT_EQ(LineScanState.Pos, LineScanState.Length);
    }
    // The last case was [IDX+1], so the bit number 2 from the [FLAGS.2] case before it must have
    // been cleared.
    EXPECT_EQ(ArrayIndexDescriptor.BitNumber, 0);
    Line("[FLAGS.2]");
    ReadArrayIndex(0);
    EXPECT_EQ(ArrayIndexDescriptor.BitNumber, 2);
    EXPECT_TRUE(Messages().empty());
    // Each text breaks one rule of the brackets or their content. A+B+C+D has four parts, one more
    // than allowed, and that must be the first message even though none of the four names is
    // declared.
    const std::pair<const char*, const char*> errors[] = {
        {"[]", "Variable or Value is Missing"},
        {"[IDX", "Square closing bracket ']' missing"},
        {"[IDX].0", "Invalid Cast for this type of variable"},
        {"[A+B+C+D]", "Cannot have more than 3 part expressions as an array's index"},
        {"IDX]", "Square opening bracket '[' missing"},
    };
    for (const auto& [text, message] : errors) {
        MessageList.Clear();
        DiagnosticState.LineHasError = 0;
        Line(text);
        ReadArrayIndex(0);
        ASSERT_FALSE(Messages().empty()) << text;
        EXPECT_NE(Messages()[0].find(message), std::string::npos) << text << ": " << Messages()[0];
    }
}

}  // namespace
}  // namespace compilertest
