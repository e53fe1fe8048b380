#pragma once
// The PIC18 instruction set as gpasm reads it in a line of assembler source, shared by the
// compiler (its reserved names, its bound of a program's code size) and the optimiser (its
// listing readers).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The PIC18 instruction mnemonics, upper case (the table reads and writes as TBLRD and TBLWT).
const std::vector<std::string>& Pic18InstructionNames();
// True for an upper-case word that is a PIC18 instruction as it stands in a source line: one of
// the mnemonics, or a table read or write with its pointer mode written onto it (TBLRD*+).
bool IsPic18Instruction(std::string_view upperWord);
// True for PIC18 instructions and the data directives (DB, DW, DATA, DE, FILL, ORG), i.e. words
// after which the instruction that follows is no longer the one a skip would jump over.
bool OccupiesProgramMemory(std::string_view upperWord);
// Instruction view of one source line (label field skipped, comment dropped), upper-cased; empty
// when the line holds no instruction or directive word. A line that starts in the first column
// starts with a label, unless its first word is an instruction or data directive.
std::string InstructionWord(std::string_view sourceLine);
// An upper-case word of at most seven bytes, in place (every mnemonic and directive is as short).
struct ShortWord {
    char text[7] = {};
    uint8_t size = 0;
    std::string_view View() const { return {text, size}; }
};
// InstructionWord(sourceLine) when it has at most seven bytes, else empty, without a copy of the
// line's words: for the readers that only ask whether the word is a mnemonic or directive. Only
// ASCII letters are upper-cased (no byte above 0x7F ever upper-cases to ASCII).
ShortWord ShortInstructionWord(std::string_view sourceLine);
// True when InstructionWord(sourceLine) is `upperWord` (ASCII, upper case), read in place without
// copying or upper-casing the line's words.
bool InstructionWordIs(std::string_view sourceLine, std::string_view upperWord);

}  // namespace platform
