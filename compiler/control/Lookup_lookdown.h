#pragma once
// LOOKUP, LOOKUPL, LOOKDOWN and LOOKDOWNL as functions or statements (statement form:
// mode 0, type code 0, empty target name, bit 0).
#include <cstdint>
#include <string>

namespace compiler {
void CompileLookup(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileLookupl(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileLookdown(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void CompileLookdownl(int mode, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
}  // namespace compiler
