#pragma once
// Array element loads.
#include <cstdint>
#include <string>

namespace compiler {
void LoadByteArrayElement(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void LoadWordArrayElement(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
}  // namespace compiler
