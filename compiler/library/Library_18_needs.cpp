// The needs of the run-time routines: one row a routine, walked to a fixed point.
#include "compiler/library/Library_18_needs.h"

#include <algorithm>

#include "compiler/core/Global_functions.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace {

bool ToshibaDisplay() { return LibrarySettings.LcdType == 2; }

// Slots by name, as the rows use them.
namespace n {
constexpr int Sin = 863, Cos = 862, SinInc = 1005, CosInc = 1006;
constexpr int Freqout = 904, FreqoutInc = 1035, Dtmfout = 902, DtmfoutInc = 1034;
constexpr int Cstr = 844, CstrInc = 1015, Estr = 846, EstrInc = 1017, EstrRam = 847, EstrRamInc = 1018;
constexpr int CharSend = 921, Eread = 895;
constexpr int PinNumber = 929, Dcd = 814, PulsinPin = 866, BitTable = 850;
constexpr int Sonyin = 198, SonyinInc = 1003, Rc5in = 197, Rc5inInc = 1004;
constexpr int Delayus = 787;
constexpr int ToshibaReadText = 326, ToshibaReadTextInc = 1063, GlcdCursor = 332;
constexpr int MaxByte = 817, MaxWord = 818, Max = 819, MinByte = 822, MinWord = 823, Min = 824;
constexpr int CompareGreater = 1209, CompareLess = 1215;
constexpr int Random = 890, RandomInc = 1007, Noise = 891, NoiseInc = 1009;
constexpr int InDec = 702, InHex = 703, InBin = 704, InDec32 = 705, InHex32 = 706, InBin32 = 707;
constexpr int ValDec = 708, ValHex = 709, ValBin = 710, CharReceive = 920, LongMultiply = 952;
}  // namespace n

}  // namespace

const std::vector<RoutineNeeds>& RoutineNeedsTable() {
    using namespace n;
    static const std::vector<RoutineNeeds> table = {
        {Cos, CosInc, {Sin}, {}, nullptr},
        {Dtmfout, DtmfoutInc, {Sin, Freqout}, {}, nullptr},
        {Freqout, FreqoutInc, {Sin}, {}, nullptr},
        {Cstr, CstrInc, {CharSend}, {}, nullptr},
        {Estr, EstrInc, {CharSend}, {}, nullptr},
        {EstrRam, EstrRamInc, {Eread}, {}, nullptr},
        {PinNumber, 0, {BitTable}, {}, nullptr},
        {Dcd, 0, {BitTable}, {}, nullptr},
        {PulsinPin, 0, {BitTable}, {}, nullptr},
        // The decoders time the line with the pulse reader ("p@in") and the microsecond delay.
        {Sonyin, SonyinInc, {PulsinPin, BitTable}, {}, nullptr},
        {Rc5in, Rc5inInc, {Delayus}, {"PP2HHHH", "PP2HHHHH"}, nullptr},
        // The T6963's text read places the address pointer through the cursor routine.
        {ToshibaReadText, ToshibaReadTextInc, {GlcdCursor}, {}, ToshibaDisplay},
        // MAX and MIN compare through the word comparison entries.
        {MaxByte, 0, {CompareLess}, {}, nullptr},
        {MaxWord, 0, {CompareLess}, {}, nullptr},
        {Max, 0, {CompareLess}, {}, nullptr},
        {MinByte, 0, {CompareGreater}, {}, nullptr},
        {MinWord, 0, {CompareGreater}, {}, nullptr},
        {Min, 0, {CompareGreater}, {}, nullptr},
        // The generator's state is its seed; SOUND's noise draws from it.
        {Random, RandomInc, {}, {"KVP#RND", "KVP#RNDH"}, nullptr},
        {Noise, NoiseInc, {Random}, {"KVP#RND", "KVP#RNDH"}, nullptr},
        // The number readers take their characters through the receive dispatcher, which RPFH
        // steers; VAL reads a RAM string through it with the 32-bit readers.
        {InDec, 0, {CharReceive}, {"RPFH"}, nullptr},
        {InHex, 0, {CharReceive}, {"RPFH"}, nullptr},
        {InBin, 0, {CharReceive}, {"RPFH"}, nullptr},
        {InDec32, 0, {CharReceive, LongMultiply}, {"RPFH"}, nullptr},
        {InHex32, 0, {CharReceive}, {"RPFH"}, nullptr},
        {InBin32, 0, {CharReceive}, {"RPFH"}, nullptr},
        {ValDec, 0, {InDec32}, {"RPFH"}, nullptr},
        {ValHex, 0, {InHex32}, {"RPFH"}, nullptr},
        {ValBin, 0, {InBin32}, {"RPFH"}, nullptr},
    };
    return table;
}

namespace {

bool Applies(const RoutineNeeds& row) { return row.applies == nullptr || row.applies(); }

}  // namespace

void SettleRoutineNeeds() {
    // Each pass sets at least one flag or ends; there are fewer flags than rows' needs.
    for (bool changed = true; changed;) {
        changed = false;
        for (const RoutineNeeds& row : RoutineNeedsTable()) {
            if (!RoutineRequired(row.slot) || !Applies(row)) continue;
            if (row.includeSlot != 0 && SuppliedByInclude(row.includeSlot)) continue;
            for (int s : row.routines) {
                if (RoutineRequired(s)) continue;
                RequireRoutine(s);
                changed = true;
            }
        }
    }
}

std::vector<int> RoutineClosure(const std::vector<int>& slots) {
    std::vector<int> closure = slots;
    for (size_t i = 0; i < closure.size(); ++i)
        for (const RoutineNeeds& row : RoutineNeedsTable()) {
            if (row.slot != closure[i] || !Applies(row)) continue;
            for (int s : row.routines)
                if (std::find(closure.begin(), closure.end(), s) == closure.end()) closure.push_back(s);
        }
    return closure;
}

void ReserveRoutineRegisters(const std::vector<int>& slots) {
    for (int slot : RoutineClosure(slots))
        for (const RoutineNeeds& row : RoutineNeedsTable())
            if (row.slot == slot && Applies(row))
                for (const char* name : row.registers) UseSystemVariable(name);
}

}  // namespace compiler
