#pragma once
// The reading of an 8.8 fixed-point constant, shared by the 8.8 functions and the data tables.
#include <cstdint>

namespace compiler {

// An 8.8 fixed-point constant as its WORD: the value times 256, rounded to the nearest (halves to
// the even neighbour). A value beyond -128 to 127.996 (32767/256) would wrap to another one: it is
// refused at its line, and the answer is false. Every place that reads an 8.8 constant (the 8.8
// functions' arguments, a table's FIX8_8 items) reads it here.
bool Fix8ConstantWord(double value, uint32_t& word);

}  // namespace compiler
