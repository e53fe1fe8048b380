// Golden text of the distance-chosen forms, at the thresholds where they change.
#include <gtest/gtest.h>

#include "optimiser/Optimise_main.h"
#include "optimiser/Optimiser_16.h"
#include "tests/optimiser/ListingFixtures.h"

using namespace optimiser;
using opttest::Joined;

TEST(OptimiserSelection, CallsAndJumpsByDistance) {
    struct Case {
        bool call;
        int line, target;
        const char* expected;
    } cases[] = {
        {true, 256, 1276, "        RCALL L\n"},  // 1020: still reaches
        {true, 256, 1278, "        CALL L\n"},   // 1022
        {true, 1276, 256, "        RCALL L\n"},  // direction does not matter
        {true, 256, -1, "        CALL L\n"},     // not in the symbol table
        {false, 0, 1020, "        BRA L\n"},    {false, 0, 1022, "        GOTO L\n"},
        {false, 500, -1, "        GOTO L\n"},
    };
    for (const auto& c : cases) {
        LineList out;
        if (c.call)
            SelectCallForm(out, c.line, c.target, "L");
        else
            SelectJumpForm(out, c.line, c.target, "L");
        EXPECT_EQ(Joined(out), c.expected) << c.line << " -> " << c.target;
    }
}

TEST(OptimiserSelection, BitJumps) {
    struct Case {
        int level, line, target, sense;
        const char* reg;
        int bit;
        const char* expected;
    } cases[] = {
        // The skip form: exactly one instruction to jump over, from level 2 on.
        {2, 100, 104, 1, "PORTB", 3, "        BTFSS PORTB,3\n"},
        {2, 100, 104, 0, "PORTB", 3, "        BTFSC PORTB,3\n"},
        {1, 100, 104, 1, "PORTB", 3, "        BTFSC PORTB,3\n        BRA L\n"},
        {2, 104, 100, 1, "PORTB", 3, "        BTFSC PORTB,3\n        BRA L\n"},
        // Flag branches up to 120 bytes.
        {1, 0, 120, 0, "STATUS", 2, "        BNZ L\n"},
        {1, 0, 122, 0, "STATUS", 2, "        BTFSS STATUS,2\n        BRA L\n"},
        {1, 200, 100, 1, "STATUS", 0, "        BC L\n"},
        {1, 0, 50, 1, "STATUS", 3, "        BOV L\n"},
        {1, 0, 50, 0, "STATUS", 4, "        BNN L\n"},
        {1, 0, 50, 1, "STATUS", 1, "        BTFSC STATUS,1\n        BRA L\n"},  // DC has no branch
        // Symbols compare case-blind, the register's spelling included.
        {1, 0, 50, 1, "status", 2, "        BZ L\n"},
        // The inverted test and a BRA up to 1023, a GOTO beyond or without a known target.
        {1, 0, 1023, 1, "PORTA", 0, "        BTFSC PORTA,0\n        BRA L\n"},
        {1, 0, 1024, 1, "PORTA", 0, "        BTFSC PORTA,0\n        GOTO L\n"},
        {3, 0, -1, 0, "PORTA", 0, "        BTFSS PORTA,0\n        GOTO L\n"},
    };
    for (const auto& c : cases) {
        OptimisationLevel = static_cast<uint8_t>(c.level);
        LineList out;
        ExpandBitJump(out, c.line, c.target, c.sense, c.reg, c.bit, "L");
        EXPECT_EQ(Joined(out), c.expected)
            << "level " << c.level << " " << c.line << " -> " << c.target << " " << c.reg << "," << c.bit;
    }
    OptimisationLevel = 1;
}
