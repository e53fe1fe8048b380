#pragma once
// LOOKUP, LOOKUPL, LOOKDOWN and LOOKDOWNL: a value read from, or a position found in, a constant
// table that stands in program memory right after the statement's code, read with TBLPTR and
// Tblrd (TBLPTRU cleared, so the table may stand anywhere and cross 256-byte pages).
//
// Tables: LOOKUP and LOOKDOWN one "Retlw k" per entry (two bytes, the value in the low one);
// LOOKUPL and LOOKDOWNL four bytes per entry, "DB low(item),high(item)" and a kind line "DB k,0"
// (0 a constant, 1 a BYTE, 2 a WORD or DWORD, 128 + bit a BIT variable, whose address the first
// line holds); the run-time reader "l@kl" turns such an entry into its value.
//
// An index beyond the table, or a value that no entry matches, leaves the result unchanged.
// Statement form: mode 0, type code 0, empty target name, bit 0.
#include <cstdint>
#include <string>

#include "compiler/control/Table_operands.h"

namespace compiler {

void CompileLookup(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileLookupl(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileLookdown(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileLookdownl(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);

// LOOKDOWNL relations by number: 0 =, 1 <> (or !=), 2 >, 3 <, 4 <= (or =<), 5 >= (or =>).
// The search stops at the first entry for which "value relation entry" holds.

// The generators: each emits the index check or the search, the store into the result and the
// jump to `exit`, and ends with the table's label. `readsVariables` says that a long table holds
// variable entries, which need the run-time reader.
void GenerateLookup(const TableOperand& index, int count, const std::string& exit, const TableResult& result);
void GenerateLookupL(const TableOperand& index, int count, bool readsVariables, const std::string& exit,
                     const TableResult& result);
void GenerateLookdown(const TableOperand& value, int count, const std::string& exit, const TableResult& result);
void GenerateLookdownL(const TableOperand& value, int count, bool readsVariables, int relation,
                       const std::string& exit, const TableResult& result);

}  // namespace compiler
