#pragma once
// The value reader of LOOKUPL and LOOKDOWNL tables, "l@kl".
#include "compiler/library/Library_18_writer.h"

namespace compiler {

// "l@kl": W = the entry's kind byte, PP0:PP0H = its two value bytes. Kind 0 returns at once
// (the value is the constant itself); otherwise PP0:PP0H is the address of a variable and
// becomes its value: a BYTE's byte (PP0H 0), a WORD's two bytes (kind with bit 1 set), or for
// 128 + n the bit n of that byte as 0 or 1. Changes PP4 and FSR0.
void WriteLookuplBlock(LibraryWriter& w);

}  // namespace compiler
