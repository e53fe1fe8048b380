#pragma once
// What the serial statements share: the output item of RSOUT, HRSOUT and HSEROUT, and the
// bounded loops over a STRING variable.
#include <cstdint>
#include <functional>
#include <string>

namespace compiler {

// One item of a serial output list, sent through `routine` (W = the byte) or, for the formatting
// items, through "ch@snd" with BPFH = `destination`. False after a reported error.
bool CompileOutputItem(const std::string& destinationText, uint8_t destination, const std::string& routine);
// The items of a serial list, separated by commas: up to the end of the statement, or with
// `bracketed` up to the "]" and then the end of the statement. Stops at the first failing item.
void CompileItemList(bool bracketed, const std::function<bool()>& item);
// SERIN and SEROUT: the data pin into GEN/GENH, after a backslash the flow-control pin into GEN2/GEN2H
// (`flow`), a comma, the mode word into PP5 and the comma after it; for SEROUT (`send`) a constant
// mode the crystal cannot time is warned of. False after a reported error.
bool ReadSerialPinsAndMode(bool& flow, bool send = false);
// One operand (no expression: error 12; empty: error 15), classified into CurrentSymbol; `start`
// is where it begins. False after a reported error.
bool ReadSingleOperand(int32_t& start, std::string& operand);
// Loads BPFH with the destination once per statement.
void SetOutputChannel(uint8_t destination);

}  // namespace compiler
