#pragma once
// A KS0108 graphic LCD (two controllers of 64 columns, 8 pages each) on the pins the e2e programs
// wire it to, replayed from gpsim's log of register writes:
//
//   data bus  PORTB (writes to PORTB or LATB)     RS  RC3    RW  RC0    EN  RC4
//   CS1       RC1 (columns 0-63, "L")             CS2 RC2 (columns 64-127, "R")
//
// Every falling edge of EN (an output) is one bus cycle of the controllers its selects enable:
// active low, or active high for a display declared with GLCD_CS_INVERT. A write with RS low is an
// instruction (184-191 page, 64-127 column, 192-255 start line, 62/63 display off/on), with RS high
// a data byte stored at the page and column, which then moves on; a data read (RW and RS high) moves
// the column on as well; a status read changes nothing. Bytes never written read as -1.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/E2eRunner.h"

namespace e2e {

struct Ks0108Transfer {
    uint64_t cycle = 0;
    bool left = false, right = false;  // the controllers selected
    bool data = false;                 // RS high
    uint32_t value = 0;
    // "L:I185", "R:D4", "B:D0" (both), "N:I63" (none): what the expectations are written in.
    std::string Text() const;
};

struct Ks0108Display {
    std::vector<Ks0108Transfer> writes;           // every write cycle, in order
    std::array<std::array<std::array<int, 64>, 8>, 2> memory{};  // [controller][page][column]
    std::array<int, 2> page{}, column{};
    std::array<bool, 2> on{};
};

Ks0108Display DecodeKs0108(bool csActiveHigh, const std::vector<RegisterWrite>& writes);

}  // namespace e2e
