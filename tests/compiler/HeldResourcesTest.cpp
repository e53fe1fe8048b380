// The record of what each part of a statement holds: which registers a line writes, a clash between
// a part and the part around it stopped with an internal error at the line, a keep that saves and
// gives back, and a table over the string statements and the operand kinds that move FSR0, W, PROD
// or the bank inside them, which compile with no clash (the e2e programs string_element_index.bas
// and wreg_block_parts.bas run the values).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace compilertest {
namespace {

using namespace compiler;

uint32_t Bits(std::initializer_list<Resource> rs) {
    uint32_t b = 0;
    for (Resource r : rs) b |= 1u << static_cast<unsigned>(r);
    return b;
}

TEST(HeldResources, EachLineWritesTheRegistersItNames) {
    struct Case {
        const char* line;
        uint32_t written;
    };
    const std::vector<Case> cases = {
        {"\tLfsr 0,_COL", Bits({Resource::Fsr0})},
        {"\tLfsr 1,_S", Bits({Resource::Fsr1})},
        {"\tLfsr 2,STACK", Bits({Resource::Fsr2})},
        {"\tMovwf FSR0L,0", Bits({Resource::Fsr0})},
        {"\tAddwfc FSR0H,F,0", Bits({Resource::Fsr0})},
        {"\tMovff X,POSTINC0", Bits({Resource::Fsr0})},
        {"\tMovff POSTDEC1,X", Bits({Resource::Fsr1})},
        {"\tMovf PLUSW0,W,0", Bits({Resource::W})},
        {"\tMovf INDF0,F,0", 0},
        {"\tMovf PREINC2,W,0", Bits({Resource::Fsr2, Resource::W})},
        {"\tMovff FSR0L,KVP#VAR0", 0},
        {"\tMovff KVP#VAR0,FSR0L", Bits({Resource::Fsr0})},
        {"\tMullw 2", Bits({Resource::Prod})},
        {"\tMulwf X", Bits({Resource::Prod})},
        {"\tMovwf PRODL,0", Bits({Resource::Prod})},
        {"\tTblrd*+", Bits({Resource::Tblptr})},
        {"\tTblrd*", 0},
        {"\tMovwf TBLPTRU,0", Bits({Resource::Tblptr})},
        {"\tMovlb 2", Bits({Resource::Bank})},
        {"\tMovff X,BSR", Bits({Resource::Bank})},
        {"\tMovlw 5", Bits({Resource::W})},
        {"\tAddwf X,W", Bits({Resource::W})},
        {"\tAddwf X,F", 0},
        {"\tClrf WREG,0", Bits({Resource::W})},
        {"\tBsf STATUS,0,0", 0},
        // A call writes W and what the library routine's row declares (out@decb writes its digits
        // through FSR0 and may print through FSR1, TBLPTR and PROD); a label of the program, W.
        {"NOP;[CALL@] out@decb", Bits({Resource::W, Resource::Fsr0, Resource::Fsr1, Resource::Tblptr, Resource::Prod})},
        {"NOP;@USE@_CALL LOAD@MSTR", Bits({Resource::W, Resource::Fsr0, Resource::Tblptr, Resource::Prod})},
        {"\tRCALL ab@s", Bits({Resource::W})},
        {"\tF@Call al@mul", Bits({Resource::W, Resource::Prod})},
        {"\tRCALL MY_SUB", Bits({Resource::W})},
        {"NOP;[BRA@] lbl", 0},
        {"LBL", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourcesWrittenBy(c.line), c.written) << c.line;
}

class HeldResourcesRecord : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        EmitterAtPass4(false);
        Symbol("FSR0L", 0xFE9);
        Symbol("FSR0H", 0xFEA);
        Symbol("PRODL", 0xFF3);
        Symbol("PRODH", 0xFF4);
        Symbol("X", 0x20);
        CurrentLineNumber = 6;  // the seventh line
        CurrentFileName = "T.BAS";
    }
    static std::string Errors() {
        std::string all;
        for (const std::string& m : MessageList.lines) all += m + "\n";
        return all;
    }
};

// Every register the record keeps, written by a part inside the one that holds it: one internal
// error, at the statement's line, naming the register, the holder and the line.
TEST_F(HeldResourcesRecord, AnInnerPartThatWritesAHeldRegisterStopsTheCompile) {
    struct Case {
        Resource r;
        const char* line;
        const char* shown;
    };
    struct Own {
        const char* line;  // a line of the holder's own at its depth (no clash)
    };
    const std::vector<std::pair<Case, Own>> cases = {
        {{Resource::Fsr0, "\tLfsr 0,X", "FSR0"}, {"\tMovff X,FSR0L"}},
        {{Resource::Fsr1, "\tMovff X,FSR1L", "FSR1"}, {"\tMovff X,FSR1L"}},
        {{Resource::Fsr2, "\tMovf POSTINC2,W", "FSR2"}, {"\tMovf POSTINC2,W"}},
        {{Resource::W, "\tMovlw 3", "W"}, {"\tMovlw 3"}},
        {{Resource::Bank, "\tMovlb 1", "the selected bank"}, {"\tMovlb 1"}},
        {{Resource::Prod, "\tMullw 2", "PROD"}, {"\tMovwf PRODH,0"}},
        {{Resource::Tblptr, "\tTblrd*+", "TBLPTR"}, {"\tTblrd*+"}},
    };
    for (const auto& [c, own] : cases) {
        SCOPED_TRACE(c.line);
        MessageList.Clear();
        DiagnosticState.LineHasError = 0;
        DiagnosticState.ErrorCount = 0;
        {
            const ResourceHold hold(c.r, "the test's value");
            EmitLine(own.line);  // the holder's own line is no clash
            const StatementPart part("the inner part");
            EmitLine(c.line);
        }
        const std::string errors = Errors();
        EXPECT_NE(errors.find("Error at Line [7]"), std::string::npos) << errors;
        EXPECT_NE(errors.find(std::string("Internal error: ") + c.shown + " holds the test's value, and the inner part writes it ('"),
                  std::string::npos)
            << errors;
        // Once the part is closed the holder may write it again.
        MessageList.Clear();
        DiagnosticState.LineHasError = 0;
        EmitLine(c.line);
        EXPECT_EQ(Errors(), "");
    }
}

// A function compiled inside the holding part opens no part of its own: its LFSR of the held
// pointer, or its multiplication while PROD is held, stops the compile at the holder's depth too;
// the holder's own byte moves (completing or restoring its register) and calls do not.
TEST_F(HeldResourcesRecord, ALoadOfAHeldRegisterAtTheHoldersDepthStopsTheCompile) {
    struct Case {
        Resource r;
        const char* line;
        bool clash;
    };
    const std::vector<Case> cases = {
        {Resource::Fsr0, "\tLfsr 0,X", true},        {Resource::Prod, "\tMulwf X", true},
        {Resource::Fsr0, "\tMovff X,FSR0L", false},  {Resource::Fsr0, "\tMovwf POSTINC0,0", false},
        {Resource::Fsr0, "NOP;@USE@_CALL OUT@DEC", false}, {Resource::Prod, "\tMovwf PRODH,0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MessageList.Clear();
        DiagnosticState.LineHasError = 0;
        DiagnosticState.ErrorCount = 0;
        {
            const ResourceHold hold(c.r, "the test's value");
            EmitLine(c.line);
        }
        const std::string errors = Errors();
        if (c.clash)
            EXPECT_NE(errors.find("holds the test's value, and the statement writes it ('"), std::string::npos) << errors;
        else
            EXPECT_EQ(errors, "");
    }
}

// The holder may load its pointer again with the LFSR that set it before the hold (a string filled
// from CF_READ starts at the string again); another LFSR at its depth is a clash.
TEST_F(HeldResourcesRecord, TheHolderMayRepeatItsOwnLoad) {
    Symbol("Y", 0x30);
    for (const auto& [line, clash] : std::vector<std::pair<const char*, bool>>{{"\tLfsr 0,X", false}, {"\tLfsr 0,Y", true}}) {
        SCOPED_TRACE(line);
        MessageList.Clear();
        DiagnosticState.LineHasError = 0;
        DiagnosticState.ErrorCount = 0;
        EmitLine("\tLfsr 0,X");
        {
            const ResourceHold hold(Resource::Fsr0, "the test's value");
            EmitLine(line);
        }
        EXPECT_EQ(Errors().find("holds the test's value") != std::string::npos, clash) << Errors();
    }
}

TEST_F(HeldResourcesRecord, AKeepSavesTheRegisterAndGivesItBack) {
    {
        const ResourceHold hold(Resource::Fsr0, "the place of the string's next character");
        const StatementPart part("the load of an array element");
        EXPECT_TRUE(ResourceHeld(Resource::Fsr0));
        {
            const ResourceKeep keep(Resource::Fsr0);
            EXPECT_FALSE(ResourceHeld(Resource::Fsr0));
            EmitLfsr("0", "X");
        }
        EXPECT_TRUE(ResourceHeld(Resource::Fsr0));
    }
    EXPECT_EQ(Errors(), "");
    const std::vector<std::string> expected = {"\tMovff FSR0L,KVP#VAR0", "\tMovff FSR0H,KVP#VAR0H", "\tLfsr 0,X",
                                               "\tMovff KVP#VAR0,FSR0L", "\tMovff KVP#VAR0H,FSR0H"};
    EXPECT_EQ(Code(), expected);
    // Nothing is saved when no part holds the register.
    CodeList.Clear();
    {
        const StatementPart part("the load of an array element");
        const ResourceKeep keep(Resource::Fsr0);
        EmitLfsr("0", "X");
    }
    EXPECT_EQ(Code(), std::vector<std::string>{"\tLfsr 0,X"});
}

TEST_F(HeldResourcesRecord, TemporariesAreRecordedAndAnInnerPartMayNotGiveBackAnOuterOne) {
    const std::string outer = PushTempVariable(TypeCode::Word);
    {
        const StatementPart part("the inner part");
        const std::string inner = PushTempVariable(TypeCode::Byte);
        const auto live = LiveTemporaries();
        ASSERT_EQ(live.size(), 2u);
        EXPECT_EQ(live[0].first, outer);
        EXPECT_EQ(live[0].second, TypeCode::Word);
        EXPECT_EQ(live[1].first, inner);
        EXPECT_EQ(live[1].second, TypeCode::Byte);
        PopTempVariable();
        EXPECT_EQ(Errors(), "");
        PopTempVariable();  // the outer part's
    }
    EXPECT_NE(Errors().find("Internal error: the inner part gives back the temporary " + outer +
                            ", which a part around it holds"),
              std::string::npos)
        << Errors();
}

// The string statements and functions whose items are written through FSR0 (and LEFT$, RIGHT$ and
// MID$ that wait with FSR1 and PROD), with every operand kind whose load moves FSR0, uses PROD or
// W: none clashes, at any optimiser level.
void LoadDevice() {
    SourcesFolder = (testsupport::IncludesFolder() / "sources").string() + "/";
    LoadDeviceFile();
}

TEST(HeldResourcesTable, StringItemsOfEveryOperandKindCompileWithoutAClash) {
    const std::vector<std::string> declarations = {
        "DIM A[4] AS BYTE", "DIM WA[4] AS WORD", "DIM BIG[150] AS WORD", "DIM I AS BYTE", "DIM B AS BYTE",
        "DIM W AS WORD", "DIM HB AS BYTE AT $310", "DIM S AS STRING * 12", "DIM T AS STRING * 12", "DIM AB[12] AS BYTE"};
    const std::vector<std::string> statements = {
        "S = STR$(DEC %s)",  "S = STR$(HEX2 %s)",   "S = \"n\" + STR$(DEC %s)", "S = STR$(DEC %s) + \"x\"",
        "S = LEFT$(T, %s)",  "S = RIGHT$(T, %s)",   "S = MID$(T, %s, 2)",       "S = MID$(T, 1, %s)",
        "S = MID$(T, %s, %s)", "S = T + STR$(IDEC %s)", "S = STR$(SDEC %s)", "S = STR$(BIN %s)", "STR AB = STR$(DEC %s)",
        "STRN AB = STR$(HEX %s)"};
    const std::vector<std::string> kinds = {"B",     "W",      "HB",          "A[1]",       "A[I]",
                                            "A[WREG]", "WA[I]", "BIG[I]",     "(A[I] + 1)", "WREG",
                                            "(WA[I] * 2)", "A[I * 2]", "BIG[I * 3]"};
    for (uint32_t level : {0u, 3u}) {
        for (const std::string& statement : statements) {
            for (const std::string& kind : kinds) {
                char text[200];
                std::snprintf(text, sizeof text, statement.c_str(), kind.c_str(), kind.c_str());
                std::vector<std::string> program = declarations;
                program.push_back(text);
                program.push_back("END");
                SCOPED_TRACE(std::string(text) + " at level " + std::to_string(level));
                statementtests::CompilePasses(program, level, "", LoadDevice);
                EXPECT_EQ(statementtests::MessageText().find("Error"), std::string::npos)
                    << statementtests::MessageText();
            }
        }
    }
}

}  // namespace
}  // namespace compilertest
