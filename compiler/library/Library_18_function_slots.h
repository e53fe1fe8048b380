#pragma once
// The required-routine slots of the integer function routines, shared by their compilers and the
// library writer.

namespace compiler {

namespace funcslots {
inline constexpr int AbsByte = 811, AbsWord = 812, AbsDword = 813, Negate = 880, Negate32 = 881;
inline constexpr int Dcd = 814, NcdByte = 815, NcdWord = 816;
inline constexpr int SqrByte = 825, SqrWord = 826, Sqr32 = 827;
inline constexpr int Random = 890, Noise = 891, Sound2 = 892;
inline constexpr int BitTable = 850;
}  // namespace funcslots

}  // namespace compiler
