#pragma once
// The routines that make sound on a pin and the input routines that count or scan: FREQOUT
// ("fr@out1", "fr@out", "fr@outc"), DTMFOUT ("dtmf@o"), SOUND ("noise"), SOUND2 ("snd@2"), COUNTER
// ("c@nt", "c@ntn") and INKEY ("inkey", "scan@row", "setc@ret").
#include <cstdint>

namespace compiler {

class LibraryWriter;

namespace sound {
inline constexpr int Freqout = 904, FreqoutOne = 906, FreqoutInclude = 1035;
inline constexpr int Dtmfout = 902, DtmfoutInclude = 1034;
inline constexpr int Noise = 891, NoiseInclude = 1009, Sound2 = 892, Sound2Include = 1032, Random = 890;
inline constexpr int Count = 879, CountN = 878, CountInclude = 1028;
inline constexpr int Inkey = 882, InkeyInclude = 1087;
inline constexpr int Multiply = 944, FullProduct = 4, PinGen = 851, DelayMs = 786, Delayus = 787;
}  // namespace sound

// The FREQOUT loop: its length in cycles, its passes per millisecond and the factor that turns a
// frequency in Hz into the phase step of a pass (step = f * factor >> shift).
struct FreqoutTiming {
    int32_t LoopCycles;
    int32_t PassesPerMs;
    uint32_t Factor;
    int32_t Shift;  // 16 or 8
};
FreqoutTiming ComputeFreqoutTiming(double xtalMHz);

// The SOUND2 filler block's length in cycles at an oscillator of `xtalMHz` whole MHz, and one
// pass of its loop (the filler plus the 31 cycles of the rest).
int32_t Sound2FillerCycles(int32_t xtalMHz);

void WriteFreqoutBlock(LibraryWriter& w);
void WriteDtmfoutBlock(LibraryWriter& w);
void WriteInkeyBlock(LibraryWriter& w);
void WriteCountBlock(LibraryWriter& w);
// SOUND and SOUND2, written in front of the random-number routine that SOUND calls.
void WriteSoundRoutines(LibraryWriter& w);

}  // namespace compiler
