// The pulse and timing statements' messages and the order of their loads; the timing itself is
// run in gpsim (tests/e2e/pulses.bas).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_pulses.h"
#include "tests/compiler/StatementPasses.h"

namespace {

using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// Puts PORTB and TRISB at their PIC18 addresses. Each test hands this function to CompilePasses,
// because the programs use PORTB.0 and PORTB.1 without declaring the port.
void Registers() {
    AddByteVariable("PORTB", 0xF81);
    AddByteVariable("TRISB", 0xF93);
}

struct MessageCase {
    Lines program;
    // Only a part of the expected output: it is searched for in the joined messages, so line
    // numbers and further messages do not fail a case.
    std::string message;
};

TEST(PulseStatements, Messages) {
    const std::vector<MessageCase> cases = {
        {{"DIM W AS WORD", "PULSIN PORTB.0, 1 + 0, W"}, "Expressions cannot be used for STATE value"},
        {{"DIM W AS WORD", "DIM S AS BYTE", "PULSIN PORTB.0, S, W"}, "Must be a CONSTANT declaration for the STATE"},
        {{"PULSOUT 3, 100, HIGH"}, "Optional HIGH/LOW only allowed when PORT.BIT used for PIN assignment"},
        {{"PULSOUT PORTB.1, 100, UP"}, "Invalid 'initial state' condition. HIGH or LOW only"},
        {{"SERVO 5, 1500"}, "Must be a PORT.BIT declaration for the SERVO pin"},
        {{"SV:", "SERVO PORTB.0, SV"}, "General Syntax Error"},
        {{"DIM F AS FLOAT", "BUTTON PORTB.0, 0, 10, 5, F, 1, L1", "L1:"},
         "F is an unsupported variable type/value at this position"},
        {{"DIM B AS BYTE", "BUTTON PORTB.0, 0, 10, 5, B + 1, 1, L1", "L1:"},
         "User variable in BUTTON cannot be an expression"},
        {{"DIM B AS BYTE", "BUTTON PORTB.0, 0, 10, 5, B, 1,"}, "LABEL Missing"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.program.back());
        CompilePasses(c.program, 0, "", Registers);
        std::string all;
        // Joining the list lets the search find the text in whichever message holds it, and prints
        // them all on failure.
        for (const std::string& l : MessageList.lines) all += l + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
}

// The pin goes into W only after the other arguments, which would overwrite it.
TEST(PulseStatements, NumberPinIsLoadedLast) {
    CompilePasses({"DIM W AS WORD", "PULSIN 5, 0, W"}, 0, "", Registers);
    // MessageList[0] is evaluated only when the assertion fails, so an empty list is never
    // indexed.
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    const auto call = std::find(code.begin(), code.end(), "\tF@Call p@inn");
    // Must stop the test here: the next check steps back from the iterator and reads through it.
    ASSERT_NE(call, code.end());
    // The load has to be the line directly before the call; anything emitted between them fails
    // the test.
    EXPECT_EQ(*(call - 1), "\tMovlw 5");
    EXPECT_EQ(RequiredRoutineFlags[pulses::PulsinN], 1);
    // A numbered pin must request PulsinN alone, without also pulling in Pulsin.
    EXPECT_EQ(RequiredRoutineFlags[pulses::Pulsin], 0);
}

TEST(PulseStatements, ServoCallsTheMicrosecondRoutine) {
    CompilePasses({"SERVO PORTB.0, 1500"}, 0, "", Registers);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];
    const Lines code = CodeLines();
    const auto call = std::find(code.begin(), code.end(), "\tF@Call dlus@w");
    ASSERT_NE(call, code.end());
    // The search ends at the call, so a result equal to call means the byte was not loaded before
    // it. The order of the two bytes is left open.
    EXPECT_NE(std::find(code.begin(), call, "\tMovlw 5"), call);  // 1500 = 5 x 256 + 220
    EXPECT_NE(std::find(code.begin(), call, "\tMovlw 220"), call);
}

}  // namespace
