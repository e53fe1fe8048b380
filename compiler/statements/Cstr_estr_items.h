#pragma once
// The CSTR and ESTR items: a zero-ended string in code memory or in the data EEPROM, sent to the
// output through "ch@snd" (the caller loads BPFH first) or copied into a RAM string through FSR0
// (toString: the caller points FSR0 at the string and ends it with its zero byte afterwards; the
// copy stops at `end`, the string's last byte, the place of its terminator).
#include <string>

namespace compiler {

// The scan position is on the CSTR keyword (consumeKeyword) or on the operand. True when
// compiled. With timeoutWanted a clear carry after the routine jumps to timeoutLabel.
bool EmitCstrOutput(bool timeoutWanted, const std::string& timeoutLabel, bool toString, bool consumeKeyword,
                    const std::string& end = {});
// The scan position is on the ESTR keyword.
bool EmitEstrOutput(bool timeoutWanted, const std::string& timeoutLabel, bool toString,
                    const std::string& end = {});
// The EEPROM address of an ESTR item (the keyword already read) into W. False after an error.
bool LoadEepromAddressToWreg();

}  // namespace compiler
