#include "tests/compiler/CompilerFixture.h"

#include <functional>

namespace compilertest {
namespace {

using namespace compiler;

class CoreEmitter : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4(false);
        Symbol("A95", 95);
        Symbol("A96", 96);
        Symbol("B2", 0x210);
        Symbol("SFR5E", 3934);
        Symbol("SFR5F", 3935);
        Symbol("COUNT", 0x20);
        Symbol("PCL", 0xFF9);
    }
};

TEST_F(CoreEmitter, AccessBankRuleAtItsEdges) {
    CurrentRamBank = 1;
    EmitClrf("A95");
    EmitClrf("A96");
    EmitClrf("SFR5E");
    EmitClrf("SFR5F");
    EmitMovf("A95", false);
    EmitAddwf("SFR5F", true);
    const std::vector<std::string> expected = {
        "\tClrf A95,0",
        "\tMovlb 0", "ram_bank = 0", "\tClrf A96",
        "\tMovlb 15", "ram_bank = 15", "\tClrf SFR5E",
        "\tClrf SFR5F,0",
        "\tMovf A95,W,0",
        "\tAddwf SFR5F,F,0",
    };
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, BankSelectOnlyWhenTheBankChanges) {
    CurrentRamBank = 255;  // unknown: even bank 0 is selected
    EmitClrf("A96");
    EmitClrf("A96");
    EmitClrf("B2");
    ResetRamBank();
    ResetRamBank();
    const std::vector<std::string> expected = {
        "\tMovlb 0", "ram_bank = 0", "\tClrf A96",
        "\tClrf A96",
        "\tMovlb 2", "ram_bank = 2", "\tClrf B2",
        "\tMovlb 0", "ram_bank = 0",
    };
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, BankTrackingWorksInEveryPassButOnlyPassFourWrites) {
    CompilePass = 2;
    SelectRamBank("B2");
    EXPECT_EQ(CurrentRamBank, 2);
    EmitClrf("COUNT");
    EmitMovlw("5");
    EmitNothing();
    EXPECT_TRUE(Code().empty());
}

TEST_F(CoreEmitter, RepeatedMovlwIsLeftOutWhileWIsKnown) {
    EmitMovlw("5");
    EmitMovlw("5");
    EmitMovwf("COUNT");
    EmitMovlw("5");
    EmitMovlw("$05");  // a different text is a different literal
    EmitAndlw("15");
    EmitMovlw("$05");
    const std::vector<std::string> expected = {
        "\tMovlw 5", "\tMovwf COUNT,0", "\tMovlw $05", "\tAndlw 15", "\tMovlw $05"};
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, AMovlwThatASkipMayJumpOverLeavesWUnknown) {
    // Btfss may skip the load: afterwards W holds 7 or whatever it held before, so the second
    // load of 7 must stay.
    const std::vector<void (*)()> skips = {
        [] { EmitBtfss("STATUS", 2); }, [] { EmitBtfsc("STATUS", 0); }, [] { EmitCpfseq("COUNT"); },
        [] { EmitCpfsgt("COUNT"); },    [] { EmitCpfslt("COUNT"); },    [] { EmitDecfsz("COUNT", true); },
        [] { EmitIncfsz("COUNT", true); }, [] { EmitTstfsz("COUNT"); }, [] { EmitInfsnz("COUNT", true); },
        [] { EmitLine("\tBtfss PORTB,0"); },
    };
    for (size_t i = 0; i < skips.size(); ++i) {
        CodeList.Clear();
        WValueUnknown = 1;
        EmitMovlw("7");
        skips[i]();
        EmitMovlw("7");
        EmitMovwf("COUNT");
        EmitMovlw("7");
        size_t loads = 0;
        for (const std::string& l : Code()) loads += l == "\tMovlw 7";
        EXPECT_EQ(loads, 3u) << "skip kind " << i;
        EXPECT_EQ(WValueUnknown, 0);
    }
}

TEST_F(CoreEmitter, WRegisterTargets) {
    EmitMovlw("1");
    EmitMovwf("WREG");
    EmitMovf("WREG", false);
    EmitMovlw("1");
    EmitClrf("WREG");
    EmitMovlw("1");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tMovlw 1", "\tClrf WREG,0", "\tMovlw 1"}));
}

TEST_F(CoreEmitter, MovffAndOtherShapes) {
    EmitMovff("COUNT", "COUNT");
    EmitMovff("COUNT", "B2");
    EmitMovff("UNKNOWN1", "UNKNOWN2");
    EmitMovff("COUNT", "PCL");
    EmitNegf("COUNT");
    EmitTblrd("*+");
    EmitBsf("COUNT", 3);
    EmitClrfWreg();
    EmitRetfieOperand("1");
    EmitLfsr("2", "100");
    const std::vector<std::string> expected = {
        "\tMovff COUNT,B2",
        "\tMovff UNKNOWN1,UNKNOWN2",
        "\tMovf COUNT,W,0",
        "\tMovwf PCL,0",
        "\tNegf COUNT",
        "\tTblrd*+",
        "\tBsf COUNT,3,0",
        "\tClrf WREG,0",
        "\tRetfie 1",
        "\tLfsr 2,100",
    };
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, BranchesAndPlaceholders) {
    EmitBz("L1");
    EmitFarCall("rt@n");
    OptimiserLevel = 1;
    EmitBz("L1");
    EmitFarCall("rt@n");
    EmitLibraryCall("FPA@32");
    OptimiserLevel = 0;
    CofWanted = 1;
    EmitFarJump("L2");
    const std::vector<std::string> expected = {
        "\tBz L1", "\tF@Call rt@n", "NOP;[BZ@] L1", "NOP;@USE@_CALL rt@n", "NOP;@USE@_CALL FPA@32",
        "NOLIST", "\tF@Jump L2", "LIST"};
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, JumpOnBitForms) {
    SinglePageModel = 1;
    EmitJumpOnBit(1, "B2", 4, "THERE");
    SinglePageModel = 0;
    SmallMicroModel = 1;
    EmitJumpOnBit(1, "STATUS", 2, "ZERO");
    EmitJumpOnBit(1, "STATUS", 6, "NEVER");
    SmallMicroModel = 0;
    OptimiserLevel = 1;
    EmitJumpOnBit(0, "COUNT", 1, "L");
    const std::vector<std::string> expected = {
        "\tBcf STATUS,3,0", "\tMovlb 2", "ram_bank = 2", "\tBtfsc B2,4", "\tBsf STATUS,3,0",
        "\tMovlb 0", "ram_bank = 0", "\tBov THERE",
        "\tBz ZERO",
        "NOP;@USE@_TGOTO 0,COUNT,1,L"};
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, BitInstructionsSelectTheBankOfABankedRegister) {
    // Every bit instruction selects the bank of a banked register first (the one a statement
    // before left selected may be another); a register of the access bank needs none.
    CurrentRamBank = 0;
    EmitBsf("B2", 1);
    EmitBcf("B2", 2);
    EmitBtfsc("A96", 3);
    EmitBtfss("COUNT", 4);
    EmitBsf("COUNT", 5);
    CurrentRamBank = 3;
    EmitBtfss("B2", 6);
    const std::vector<std::string> expected = {
        "\tMovlb 2", "ram_bank = 2", "\tBsf B2,1", "\tBcf B2,2",
        "\tMovlb 0", "ram_bank = 0", "\tBtfsc A96,3",
        "\tBtfss COUNT,4,0", "\tBsf COUNT,5,0",
        "\tMovlb 2", "ram_bank = 2", "\tBtfss B2,6"};
    EXPECT_EQ(Code(), expected);
}

TEST_F(CoreEmitter, ABankSelectNeverStandsBetweenASkipAndTheInstructionItSkips) {
    // The select the skipped instruction needs goes in front of the skip (in front of the first
    // of a run of skips), so it runs whichever way the skips go.
    struct Case {
        std::function<void()> emit;
        std::vector<std::string> code;
    };
    const Case cases[] = {
        {[] { EmitBtfsc("COUNT", 7); EmitNegf("B2"); },
         {"\tMovlb 2", "ram_bank = 2", "\tBtfsc COUNT,7,0", "\tNegf B2"}},
        {[] { EmitSkipIfNotZero(); EmitBsf("A96", 0); },
         {"\tMovlb 0", "ram_bank = 0", "\tBtfsc STATUS,2,0", "\tBsf A96,0"}},
        {[] { EmitBtfss("COUNT", 1); EmitTstfsz("COUNT"); EmitIncf("B2", true); },
         {"\tMovlb 2", "ram_bank = 2", "\tBtfss COUNT,1,0", "\tTstfsz COUNT,0", "\tIncf B2,F"}},
        {[] { EmitDecfsz("COUNT", true); EmitLine("F1_000009 equ $ ; in [T.BAS] X"); ResetRamBank(); },
         {"\tMovlb 0", "ram_bank = 0", "\tDecfsz COUNT,F,0", "F1_000009 equ $ ; in [T.BAS] X"}},
        {[] { EmitBtfsc("WREG", 7); ForceRamBank("B2"); EmitSetf("B2"); },
         {"\tMovlb 2", "ram_bank = 2", "\tBtfsc WREG,7,0", "\tSetf B2"}},
        // A skip of the register's own bank: its select comes first, nothing after it.
        {[] { EmitBtfsc("B2", 7); EmitNegf("B2"); },
         {"\tMovlb 2", "ram_bank = 2", "\tBtfsc B2,7", "\tNegf B2"}},
        // After the skipped instruction a select is an ordinary line again.
        {[] { EmitBtfsc("COUNT", 0); EmitIncf("COUNT", true); EmitClrf("B2"); },
         {"\tBtfsc COUNT,0,0", "\tIncf COUNT,F,0", "\tMovlb 2", "ram_bank = 2", "\tClrf B2"}},
    };
    for (const Case& c : cases) {
        CodeList.Clear();
        LastWasSkip = 0;
        CurrentRamBank = 1;
        c.emit();
        EXPECT_EQ(Code(), c.code) << c.code.back();
        EXPECT_TRUE(MessageList.empty());
    }
}

TEST_F(CoreEmitter, ASelectThatCannotGoInFrontOfTheSkipIsReported) {
    // A skip that reads a banked register would test another bank after the select; a label
    // after the skip would miss it. No code can do what was asked: the line is reported.
    const std::function<void()> cases[] = {
        [] { EmitBtfsc("A96", 7); EmitNegf("B2"); },
        [] { EmitTstfsz("A96"); ResetRamBank(); ForceResetRamBank(); },
        [] { EmitBtfsc("COUNT", 7); EmitLine("SOMEWHERE"); EmitNegf("B2"); },
    };
    for (const auto& emit : cases) {
        ResetCompilerState();
        EmitterAtPass4(false);
        Symbol("A96", 96);
        Symbol("B2", 0x210);
        Symbol("COUNT", 0x20);
        CurrentRamBank = 0;
        emit();
        ASSERT_EQ(MessageList.size(), 1u);
        EXPECT_NE(MessageList[0].find("Internal error: a bank select would stand between the skip instruction"),
                  std::string::npos)
            << MessageList[0];
        for (const std::string& line : Code()) EXPECT_EQ(line.find("Movlb 2"), std::string::npos) << line;
    }
}

TEST_F(CoreEmitter, LabelsAndSourceMarkers) {
    CurrentRamBank = 2;
    EmitMovlw("3");
    EmitLabel("HERE");
    EmitMovlw("3");
    CurrentFileNumber = 1;
    CurrentLineNumber = 41;
    CurrentFileName = "/home/u/TEST.BAS";
    Line("  PRINT A : PRINT B");
    LineScanState.MarkerPending = 1;
    EmitSourceLineMarker();
    EmitSourceLineMarker();
    const std::vector<std::string> expected = {
        "\tMovlw 3", "HERE", "\tMovlb 0", "ram_bank = 0", "\tMovlw 3",
        "F1_000042 equ $ ; in [TEST.BAS] PRINT A : PRINT B"};
    EXPECT_EQ(Code(), expected);
}

// The assembler's listing wraps a long line, and the program is read back from the listing: a
// marker stays short enough for one listing line whatever the source line and file name, its label
// and the start of its comment kept, tabs made blanks.
TEST_F(CoreEmitter, SourceMarkersFitOneListingLine) {
    CurrentFileNumber = 1;
    CurrentLineNumber = 3;
    const std::string name = std::string(26, 'N') + ".BAS";  // 30 characters
    CurrentFileName = "/home/u/" + name;
    std::string text = "Y = X\t+ 1";
    while (text.size() < 250) text += " + 0";
    text.resize(250);
    Line(text);
    const std::string marker = SourceLineMarker();
    EXPECT_EQ(marker.size(), kMaxMarkerLineLength);
    std::string shown = text;
    shown[5] = ' ';
    EXPECT_EQ(marker, ("F1_000004 equ $ ; in [" + name + "] " + shown).substr(0, kMaxMarkerLineLength));
    Line("A = 1");
    EXPECT_EQ(SourceLineMarker(), "F1_000004 equ $ ; in [" + name + "] A = 1");
    EXPECT_EQ(FitMarkerLine("F2_SOF equ $ ; " + std::string(300, 'P')).size(), kMaxMarkerLineLength);
}

TEST_F(CoreEmitter, LabelAddressStores) {
    Symbol("ADDR", 0x30);
    Symbol("ADDRH", 0x31);
    StoreLabelAddressWord("TABLE1", "ADDR");
    EXPECT_EQ(Code(), (std::vector<std::string>{"\tMovlw high (TABLE1)", "\tMovwf ADDRH,0",
                                                "\tMovlw low (TABLE1)", "\tMovwf ADDR,0"}));
}

}  // namespace
}  // namespace compilertest
