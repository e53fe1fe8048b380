#include "tests/compiler/CompilerFixture.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

using namespace compiler;

class CoreTables : public CompilerTest {};

TEST_F(CoreTables, MacroTableKeepsItsMeaningAndReportsWhenFull) {
    CompilePass = 1;
    DefineMacro("M1", 1);
    DefineMacro("M1", 0);  // a name met again only updates its style
    for (int i = 2; i <= 301; ++i) DefineMacro("M" + std::to_string(i), 1);
    EXPECT_EQ(MacroTable[0].Style, 0);
    EXPECT_EQ(MacroTable[299].Name, "M300");
    CompilePass = 3;
    EXPECT_TRUE(FindMacro(0, "M300"));
    EXPECT_FALSE(FindMacro(1, "M301"));
    DiagnosticState.LineHasError = 0;
    DefineMacro("M301", 1);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[0].find("Macro 'M301' not found"), std::string::npos);
    EXPECT_NE(Messages()[1].find("Too many macros. At most 300 are allowed"), std::string::npos);
}

TEST_F(CoreTables, LabelsByHashKeepTheirListOrder) {
    CompilePass = 1;
    for (int i = 0; i < 5000; ++i) DefineLabel("L" + std::to_string(i));
    EXPECT_EQ(LabelList.size(), 5000u);
    EXPECT_EQ(LabelList[4999], "L4999");
    CompilePass = 2;
    EXPECT_TRUE(FindLabel(0, "L2500"));
    EXPECT_FALSE(FindLabel(0, "L5000"));
    LabelList.Clear();  // a list emptied elsewhere is seen at once
    EXPECT_FALSE(FindLabel(0, "L2500"));
}

// The emitters' lookups keep the answers for the names asked last: each answer must follow the
// symbol table, the label set and the pass it was worked out with.
TEST_F(CoreTables, RememberedNameLookupsFollowTheirTables) {
    CompilePass = 2;
    EXPECT_EQ(FindVariableIndex("COUNT"), -1);
    Symbol("COUNT", 0x123, TypeCode::Byte);
    EXPECT_EQ(FindVariableIndex("COUNT"), 0);  // an entry added
    Symbol("_X", 0x45, TypeCode::Byte);
    EXPECT_EQ(FindVariableIndex("X"), 1);  // a one-letter name stands for its prefixed entry
    SymbolTable.SetName(0, "TOTAL");
    EXPECT_EQ(FindVariableIndex("COUNT"), -1);  // an entry renamed
    EXPECT_EQ(FindVariableIndex("TOTAL"), 0);

    // A plain name's address leaves in the record what the full classification leaves.
    CurrentSymbol.Type = TypeCode::Word;
    CurrentSymbol.Name = "KEPT";
    CurrentSymbol.Address = 7;
    EXPECT_EQ(AddressOf("TOTAL"), 0x123u);
    EXPECT_EQ(CurrentSymbol.Index, 0);
    EXPECT_EQ(CurrentSymbol.FixedAddress, 0x123);
    EXPECT_EQ(CurrentSymbol.StorageClass, 2);
    EXPECT_EQ(CurrentSymbol.Type, TypeCode::Word);
    EXPECT_EQ(CurrentSymbol.Name, "KEPT");
    EXPECT_EQ(AddressOf("NOWHERE"), 7u);  // unknown: the record's address, and the table's count
    EXPECT_EQ(CurrentSymbol.Index, 2);

    // A label found in pass 2 is no label in pass 1, and a one-letter label loses its prefix.
    CompilePass = 1;
    DefineLabel("X");
    DefineLabel("TOTAL");
    ClassifyOperand(0, "TOTAL");
    EXPECT_EQ(CurrentSymbol.Type, TypeCode::Byte);
    CompilePass = 2;
    ClassifyOperand(0, "TOTAL");
    EXPECT_EQ(CurrentSymbol.Type, TypeCode::Label);
    EXPECT_EQ(FindVariableIndex("X"), -1);
    LabelList.Clear();  // the label set emptied elsewhere
    EXPECT_EQ(FindVariableIndex("X"), 1);

    SymbolTable.Clear();
    EXPECT_EQ(FindVariableIndex("TOTAL"), -1);
    std::string total = "TOTAL";
    EXPECT_FALSE(FindVariable(0, total));
}

TEST_F(CoreTables, SystemVariableNames) {
    for (const char* n : {"GEN", "PP12HHH", "KVP#VAR6HHH", "KVL#VAR0", "PP_CARGHH", "SP#P15", "_FP_TEMPB0", "CSTR#CT"})
        EXPECT_TRUE(IsSystemVariable(n)) << n;
    for (const char* n : {"gen", "PP13", "KVP#VAR7", "SP#P7", "X"}) EXPECT_FALSE(IsSystemVariable(n)) << n;
    CompilePass = 2;
    UseSystemVariable("PP0");
    // A byte asked for again as a word keeps its type and gains its high byte.
    UseSystemVariableOfType("PP0", TypeCode::Word);
    EXPECT_EQ(SymbolTable.Count(), 2);
    EXPECT_EQ(SymbolTable.Entries[0].Type, TypeCode::Byte);
    EXPECT_GE(SymbolTable.Find("PP0H"), 0);
    InHighIntSection = 1;
    UseSystemVariable("PP1");
    UseSystemVariable("PP1");
    UseSystemVariable("GEN");
    EXPECT_EQ(HighIntSystemVars.lines, (std::vector<std::string>{"GEN", "PP1"}));
}

TEST_F(CoreTables, ToshibaLayout) {
    ToshibaLcdLayout.XRes = 240;
    ToshibaLcdLayout.YRes = 64;
    ToshibaLcdLayout.FontWidth = 8;
    ToshibaLcdLayout.TextPages = 1;
    ToshibaLcdLayout.GraphicPages = 1;
    ComputeToshibaLcdLayout();
    const ToshibaLcdLayoutRecord& l = ToshibaLcdLayout;
    EXPECT_EQ(l.TextArea, 31u);
    EXPECT_EQ(l.GraphicHomeAddress, 248u);
    EXPECT_EQ(l.GraphicArea, 31u);
    EXPECT_EQ(l.EndOfGraphicRam, 2232u);
    EXPECT_EQ(l.CgramOffset, 2u);
    EXPECT_EQ(l.CgramHomeAddress, 4096u);
}

TEST_F(CoreTables, DeviceFileGivesRegistersAndPredefinedNames) {
    // Uses the device description file of the installed tree.
    SourcesFolder = (testsupport::IncludesFolder() / "sources").string() + "/";
    CompilePass = 1;
    ASSERT_TRUE(LoadDeviceFile());
    const std::pair<const char*, int> registers[] = {
        {"PORTLO", 0xF81}, {"PORTHI", 0xF82}, {"TRISLO", 0xF93}, {"TRISHI", 0xF94}, {"WREG", 0xFE8},
        {"TBLPTRLHHH", 0xFE8}, {"DDRC", 0xF94}, {"XTAL", 64}, {"SSPMSK", 0xF77}, {"TOSU", 0xFFF}};
    for (const auto& [name, address] : registers) {
        std::string n = name;
        ASSERT_TRUE(FindVariable(0, n)) << name;
        EXPECT_EQ(CurrentSymbol.Address, address) << name;
    }
    SourcesFolder = "/nonexistent/";
    EXPECT_FALSE(LoadDeviceFile());
}

}  // namespace
}  // namespace compilertest
