// KEYBOARD_IN, MOUSE_IN, IRIN, RC5IN and SONYIN: what each function compiler reserves, flags, calls
// and stores, and the library lines that gpsim cannot see (the include marker of "#DISABLE", the
// twelve-bit loop). IrKeyboardRunTest runs them against device waveforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_infrared.h"
#include "compiler/library/Library_18_writer.h"
#include "platform/TextList.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

std::string AllMessages() {
    std::string all;
    for (const std::string& l : MessageList.lines) all += l + "\n";
    return all;
}

// The code lines from the call of `routine` on.
Lines From(const std::string& routine) {
    const Lines code = CodeLines();
    auto at = std::find(code.begin(), code.end(), "\tF@Call " + routine);
    return Lines(at, code.end());
}

bool Declared(const char* name) { return SymbolTable.Find(name) != -1; }

void Ports() {
    AddByteVariable("PORTA", 0xF80);
    AddByteVariable("PORTB", 0xF81);
}

TEST(IrKeyboardFunctions, CallTheirRoutineAndStoreByTargetType) {
    struct Case {
        Lines program;
        const char* routine;
        std::vector<int> flags;
        Lines store;  // the lines after the call
    } cases[] = {
        // A byte result into a word: W stored, the high byte cleared.
        {{"DIM KEY AS WORD", "KEY = KEYBOARD_IN"}, "kb@in", {12}, {"\tMovwf KEY,0", "\tClrf KEYH,0"}},
        {{"DIM BT AS BYTE", "BT = MOUSE_IN"}, "mse@in", {38}, {"\tMovwf BT,0"}},
        // A word result: W and PP0H into a word, PP0 and PP0H into a dword with the upper word clear.
        {{"DIM WD AS WORD", "WD = IRIN"}, "ir@in", {196}, {"\tMovwf WD,0", "\tMovff PP0H,WDH"}},
        {{"DIM SD AS DWORD", "SD = SONYIN"}, "sny@in", {198, 866},
         {"\tMovff PP0,SD", "\tMovff PP0H,SDH", "\tClrf SDHH,0", "\tClrf SDHHH,0"}},
        {{"DIM CD AS WORD", "CD = RC5IN"}, "rc5@in", {197, 787}, {"\tMovwf CD,0", "\tMovff PP0H,CDH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.back());
        CompilePasses(c.program, 0);
        ASSERT_TRUE(MessageList.empty()) << AllMessages();
        const Lines code = From(c.routine);
        ASSERT_GT(code.size(), c.store.size()) << "no call of " << c.routine;
        EXPECT_EQ(Lines(code.begin() + 1, code.begin() + 1 + static_cast<long>(c.store.size())), c.store);
        for (int f : c.flags) EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(f)], 1) << f;
    }
}

TEST(IrKeyboardFunctions, Rc5inExtendedReservesTwoMoreBytes) {
    CompilePasses({"DIM C AS WORD", "C = RC5IN"}, 0);
    EXPECT_FALSE(Declared("PP2HHHH"));
    EXPECT_EQ(RequiredRoutineFlags[202], 0);
    CompilePasses({"DECLARE RC5IN_EXTENDED = ON", "DIM C AS WORD", "C = RC5IN"}, 0);
    ASSERT_TRUE(MessageList.empty()) << AllMessages();
    EXPECT_TRUE(Declared("PP2HHHH"));
    EXPECT_TRUE(Declared("PP2HHHHH"));
    for (int f : {197, 787, 202}) EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(f)], 1) << f;
}

Lines Library() {
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    WriteIncludeReceiversBlock(w);
    WriteInfraredBlock(w);
    platform::TextList lines;
    lines.SetText(out.str());
    return lines.lines;
}

TEST(IrKeyboardLibrary, SonyinReadsTwelveBitsFromAClearWord) {
    CompilePasses({"DECLARE SONYIN_PIN PORTB.7", "DIM W AS WORD", "W = SONYIN"}, 0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << AllMessages();
    const Lines lines = Library();
    const std::string pp2 = Sys("PP2"), pp2h = Sys("PP2H");
    const auto loop = std::find(lines.begin(), lines.end(), "snyin@LL6");
    ASSERT_NE(loop, lines.end());
    EXPECT_EQ(Lines(loop + 1, loop + 7), (Lines{"\tClrf " + pp2, "\tClrf " + pp2h, "\tMovlw 12", "\tMovwf " + Sys("GPR"),
                                                "snyin@rpt", "\tBcf " + pp2h + ",4"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tBsf " + pp2h + ",4"), lines.end());
    // The pin: the port's low address byte by name and bit 7's mask as a signed byte.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tMovlw PORTB"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tMovlw -128"), lines.end());
}

TEST(IrKeyboardLibrary, DisabledDecodersLeaveTheirMarkers) {
    CompilePasses({"DECLARE SONYIN_PIN PORTB.4", "DECLARE RC5IN_PIN PORTA.2", "DECLARE RC5IN_EXTENDED = ON",
                   "DIM W AS WORD", "W = SONYIN", "W = RC5IN", "#DISABLE SONYIN, RC5IN"},
                  0, "", Ports);
    ASSERT_TRUE(MessageList.empty()) << AllMessages();
    EXPECT_EQ(Library(), (Lines{"SONYIN#REQ = 1", "SONYIN#PORT = PORTB", "SONYIN#PIN = 4", "RC5IN#EXTENDED#REQ = 1",
                                "RC5IN#REQ = 1", "RC5IN#PORT = PORTA", "RC5IN#PIN = 2"}));
}

TEST(IrKeyboardLibrary, IncludeReceiversAreExpandedFromTheirMacros) {
    CompilePasses({"DIM B AS BYTE", "DIM W AS WORD", "B = KEYBOARD_IN", "B = MOUSE_IN", "W = IRIN"}, 0);
    ASSERT_TRUE(MessageList.empty()) << AllMessages();
    EXPECT_EQ(Library(), (Lines{"\tkb@in#code 0", "\tmse@in#code 0", "\tir@in#code 0"}));
}

}  // namespace
