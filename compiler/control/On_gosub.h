#pragma once
// ON index GOTO / GOTOL / GOSUB, and the generators of the GOSUB form: the exit label becomes the
// return address on the hardware stack, then the computed jump of Branch_branchl.h runs.
#include <cstdint>
#include <string>

namespace compiler {

void CompileOnGotoGosub();

void GenerateOnGosub_B(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGosub_C(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGosub_T(int inW, const std::string& index, uint8_t bit, const std::string& count,
                       const std::string& exit);
void GenerateOnGosub_W(int inW, const std::string& index, const std::string& count, const std::string& exit);
void GenerateOnGosub_D(int inW, const std::string& index, const std::string& count, const std::string& exit);

}  // namespace compiler
