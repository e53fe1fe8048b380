// XIN, XOUT and the compact-flash statements: their messages, the calls they emit and the X-10
// routines' text where it carries the timing. Their behaviour runs in gpsim (X10CfRunTest.cpp,
// tests/e2e/x10_in*.bas).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/library/Library_18_x10.h"
#include "platform/TextList.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// Compiles XIN, XOUT and compact-flash statements and compares the messages, the emitted lines and
// the library text with what is expected. Each test passes this function to CompilePasses, which
// gives the programs PORTB and TRISB as byte variables. The compile leaves its results in
// MessageList, RequiredRoutineFlags and the lines CodeLines returns. The library tests depend on
// that order: a statement is compiled first, and X10LibraryLines then writes the routines its
// flags ask for.
void Registers() {
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("TRISB", 0xF93);
}

std::string Messages() {
    std::string all;
    for (const std::string& l : MessageList.lines) all += l + "\n";
    return all;
}

struct MessageCase {
    Lines program;
    std::string message;
};

TEST(X10CfStatements, Messages) {
    // The statement under test is the last line of each program. Labels and variables are declared
    // before it, so the refusal is about their kind and not about an unknown name.
    const std::vector<MessageCase> cases = {
        {{"XOUT PORTB.0, PORTB.1, [0, 5]"}, "Variable seperator '\\' missing"},
        {{"DIM R AS BYTE", "XOUT PORTB.0, PORTB.1, [0 \\ 5 \\ R]"},
         "Must be a Constant declaration for the amount of Repeats"},
        {{"XOUT PORTB.0, PORTB.1, [0 \\ 5 \\]"}, "Variable or Value is Missing"},
        {{"XOUT PORTB.0, PORTB.1, [0 \\ \"A\"]"}, "A Quoted character string is not supported at this position"},
        {{"DIM S AS STRING * 4", "XOUT PORTB.0, PORTB.1, [0 \\ S]"},
         "S is an unsupported variable type/value at this position"},
        {{"DIM B AS BYTE", "L1:", "XIN PORTB.0, PORTB.1, 100, L1 + 1, [B]"},
         "TIMEOUT LABEL must be a valid BASIC label name"},
        // A constant, a label or a string has nowhere to keep the code.
        {{"XIN PORTB.0, PORTB.1, [5]"}, "5 is an unsupported variable type/value at this position"},
        {{"XIN PORTB.0, PORTB.1, [1.5]"}, "1.5 is an unsupported variable type/value at this position"},
        {{"L1:", "XIN PORTB.0, PORTB.1, [L1]"}, "L1 is an unsupported variable type/value at this position"},
        {{"DIM S AS STRING * 4", "CF_WRITE S, [1]"}, "S is an unsupported variable type/value at this position"},
        {{"CF_WRITE \"A\", [1]"}, "A Quoted character string is not supported at this position"},
        {{"L1:", "CF_WRITE L1, [1]"}, "Label names not supported at this position"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.program.back());
        CompilePasses(c.program, 0, "", Registers);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
    }
}

// Compares whole lines, tab included, so a count for x@in leaves out the calls of x@in2.
size_t Count(const Lines& code, const std::string& line) { return static_cast<size_t>(std::count(code.begin(), code.end(), line)); }

TEST(X10CfStatements, XinCallsPerVariableAndJumpsOnTimeOut) {
    // The timeout form makes one x@in2 call for each variable, two here, and the form without a
    // timeout makes one call of x@in.
    CompilePasses({"DIM A AS BYTE", "DIM W AS WORD", "L1:", "XIN PORTB.0, PORTB.1, 1000, L1, [A, W]",
                   "XIN PORTB.0, PORTB.1, [A]"},
                  0, "", Registers);
    // Stricter than an error count: a warning or reminder would fail the test too.
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    EXPECT_EQ(Count(code, "\tF@Call x@in2"), 2u);
    EXPECT_EQ(Count(code, "\tF@Call x@in"), 1u);
    EXPECT_EQ(RequiredRoutineFlags[x10::InTimeout], 1);
    EXPECT_EQ(RequiredRoutineFlags[x10::In], 1);
    // Each call is followed by the jump taken when the carry is clear.
    const auto call = std::find(code.begin(), code.end(), "\tF@Call x@in2");
    ASSERT_NE(call, code.end());
    // Btfss skips the next instruction when the bit is set, so it must stand directly after the
    // call, before anything can change the carry.
    EXPECT_EQ(*(call + 1), "\tBtfss STATUS,0,0");
}

TEST(X10CfStatements, XoutRepeatsChooseTheEntry) {
    // An item without a repeat count and one with 2 both use x@out2, so two is the default. Only
    // the count of 3 needs x@out.
    CompilePasses({"DIM A AS BYTE", "XOUT PORTB.0, PORTB.1, [A \\ 5, A \\ 5 \\ 3, A \\ 5 \\ 2]"}, 0, "", Registers);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    EXPECT_EQ(Count(code, "\tF@Call x@out2"), 2u);
    const auto call = std::find(code.begin(), code.end(), "\tF@Call x@out");
    ASSERT_NE(call, code.end());
    // The count is passed in W, so its load must be the last instruction before the call.
    EXPECT_EQ(*(call - 1), "\tMovlw 3");
    EXPECT_EQ(RequiredRoutineFlags[x10::Out], 1);
}

TEST(X10CfStatements, CfSectorLoadsTheCommandAndCount) {
    // One statement leaves out the sector count and the other gives it, and each of the two
    // entries must be called once.
    CompilePasses({"CF_SECTOR 5, IDENTIFY", "CF_SECTOR 5, WRITE, 2"}, 0, "", Registers);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    EXPECT_EQ(Count(code, "\tF@Call set#cf#sct2"), 1u);
    EXPECT_EQ(Count(code, "\tF@Call set#cf#sct"), 1u);
    for (int flag : {67, 68, 69}) EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(flag)], 1) << flag;
    // Flag 66 must stay clear, as neither statement needs what it requests.
    EXPECT_EQ(RequiredRoutineFlags[66], 0);
}

Lines X10LibraryLines() {
    // The addresses are looked up before writing because the routines' text contains them, as in
    // the GENH operand checked below.
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    WriteX10Block(w);
    platform::TextList lines;
    lines.SetText(out.str());
    return lines.lines;
}

// Every burst of a 1 half-cycle drives the pin: it goes high at the top of the burst loop.
TEST(X10Library, EachBurstRaisesThePin) {
    CompilePasses({"DIM A AS BYTE", "XOUT PORTB.0, PORTB.1, [A \\ 5]"}, 0, "", Registers);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines lines = X10LibraryLines();
    const auto loop = std::find(lines.begin(), lines.end(), "x@ot2");
    ASSERT_NE(loop, lines.end());
    // Both instructions must follow the loop label directly. Placed before it, the OR that raises
    // the pin would run for the first burst only and the later ones would stay low.
    EXPECT_EQ(*(loop + 1), "\tMovf " + Sys("GENH") + ",W");
    EXPECT_EQ(*(loop + 2), "\tIorwf 4079,F");
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "x@in"), lines.end());  // no receiver
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "x@otlt"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "x@zn"), lines.end());
}

// With XIN disabled, the library writes one marker for each routine left to the include file and
// no code. The whole list is compared, so an extra line or another order fails. L1 is defined
// after the XIN that names it, so the timeout label may be a forward reference.
TEST(X10Library, IncludeSuppliedRoutinesWriteOnlyTheirMarkers) {
    CompilePasses({"#DISABLE XIN", "DECLARE XIN_TRANSLATE ON", "DIM A AS BYTE", "XIN PORTB.0, PORTB.1, 10, L1, [A]",
                   "L1:"},
                  0, "", Registers);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    EXPECT_EQ(X10LibraryLines(), (Lines{"XIN_TRANSLATE#REQ = 1", "XINTO#REQ = 1", "XIN#REQ = 1"}));
}

}  // namespace
