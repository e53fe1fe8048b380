#pragma once
// The required-routine slots of the integer function routines, shared by their compilers and the
// library writer.

namespace compiler {

namespace funcslots {
inline constexpr int AbsByte = 811, AbsWord = 812, AbsDword = 813, Negate = 880, Negate32 = 881;
inline constexpr int Dcd = 814, NcdByte = 815, NcdWord = 816;
inline constexpr int SqrByte = 825, SqrWord = 826, Sqr32 = 827;
inline constexpr int Random = 890, Noise = 891, Sound2 = 892, RandomInclude = 1007;
inline constexpr int BitTable = 850;
inline constexpr int BitArrayRead = 830, BitArrayWrite = 831;
inline constexpr int Cosine = 862, Sine = 863, SineInclude = 1005, CosineInclude = 1006;
}  // namespace funcslots

// Entry i (0 to 64) of the sine table: 127 * sin(i/256 of a turn), rounded.
int SineTableEntry(int i);

}  // namespace compiler
