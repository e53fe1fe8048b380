// DELAYCS (instruction cycles), DELAYUS / PAUSEUS (microseconds) and DELAYMS / PAUSE
// (milliseconds). Short constant delays are expanded in line, exact to the cycle for the declared
// oscillator; everything else calls the library's delay routines ("dl@us", "dlus@w", "dl@ms",
// "dly@w", "dly@p").
//
// Every delay loop loads its count itself: the emitter's memory of W must not drop the load (the
// delay would lose a cycle), and W is 0, not a known literal, after the loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

namespace {

constexpr const char* kOnlyConstant = "Only a Constant parameter allowed with DelayCs";
constexpr const char* kMaximumCycles = "A maximum of 1000 cycles allowed with DelayCs";
constexpr uint32_t kMaxDelayCycles = 1000;
constexpr uint32_t kLargestLoopDelay = 776;  // the longest delay one loop of EmitCycleDelay is exact for

// fill(k) of EmitCycleDelay: k div 2 two-cycle branches and one single-cycle filler when k is odd.
void EmitFill(uint32_t k) {
    for (uint32_t i = 0; i < k / 2; ++i) EmitLine("\tbra $ + 2");
    if (k % 2) EmitLine(WatchdogEnabled ? "\tclrwdt" : "\tnop");
}

int BitCount(uint32_t m) {
    int k = 0;
    for (; m; m &= m - 1) ++k;
    return k;
}

// The W-loop of the microsecond generator: Movlw a, Decfsz WREG,F, Bra $ - 2, Nop; 3a + 1 cycles.
void EmitWregDelayLoop(uint32_t a) {
    WValueUnknown = 1;  // always load the count (see above)
    EmitMovlw(Dec(a));
    EmitDecfsz("WREG", true);
    EmitLine("\tBra $ - 2");
    EmitNop();
    WValueUnknown = 1;
}

void EmitTwoCycles(int times) {
    for (int i = 0; i < times; ++i) EmitLine("\tBra $ + 2");
}

// DELAYUS: the limit below which a constant of a single operand is expanded in line.
uint32_t SingleOperandInlineLimit(int32_t x) {
    if (x <= 4) return 24;
    if (x <= 7) return 26;
    return 16;
}

// The same for a folded constant expression: 0 where the routine always serves.
uint32_t ExpressionInlineLimit(int32_t x) {
    switch (x) {
        case 3: case 4: return 24;
        case 7: case 8: return 12;
        case 10: case 11: return 8;
        case 12: case 14: return 7;
        case 16: return 5;
        case 19: case 20: case 22: return 3;
        default: return x >= 24 ? 2 : 0;
    }
}

const CountRoutines kMicroseconds = {787, "dl@us", "dlus@w", nullptr, "PP0"};
const CountRoutines kMilliseconds = {786, "dl@ms", "dly@w", "dly@p", "PP1"};

}  // namespace

int32_t MicrosecondCycles(int32_t x, uint32_t n) {
    uint32_t largest = 15;
    if (x == 3 || x == 4) largest = 23;
    else if (x >= 5 && x <= 7) largest = 25;
    else if (x == 9) largest = 20;
    if (x < 3 || x == 63 || x == 79 || x > 100 || n > largest) return -1;
    const int32_t k = static_cast<int32_t>(n);
    if (x == 3 || x == 4) return k <= 9 ? k : k + 1;
    if (x == 7) {
        static constexpr int32_t kTable[26] = {0,  1,  3,  5,  7,  9,  10, 12, 14, 16, 18, 20, 21,
                                               23, 25, 27, 29, 31, 32, 34, 36, 38, 40, 41, 43, 45};
        return kTable[n];
    }
    if (x == 5 && n == 12) return 14;
    if (x == 14 && n == 15) return 53;
    if (x == 38 && n == 5) return 46;
    if (x >= 48 && x <= 62) return 12 * k;
    if (x >= 64 && x <= 78) return 16 * k;
    if (x >= 80 && x <= 87) return n == 11 ? 221 : 20 * k;
    if (x >= 88 && x <= 95) return 22 * k;
    if (x >= 96) return 25 * k;
    return k * x / 4;
}

void EmitMicrosecondDelay(uint32_t n) {
    int32_t c = MicrosecondCycles(XtalMHz, n);
    if (c <= 0) return;
    // A crystal off the whole MHz (7.3, 14.32, 19.66 MHz, or one of those behind the PLL) runs
    // at its own rate: the nearest whole number of its cycles.
    if (Xtal != static_cast<double>(XtalMHz)) c = std::max<int32_t>(1, static_cast<int32_t>(std::lround(n * Xtal / 4.0)));
    if (c == 1) return EmitNop();
    if (c <= 6) {
        EmitTwoCycles(c / 2);
        if (c % 2) EmitNop();
        return;
    }
    EmitWregDelayLoop(static_cast<uint32_t>(c - 1) / 3);
    const int rest = (c - 1) % 3;
    if (rest == 1) EmitNop();
    if (rest == 2) EmitTwoCycles(1);
}

void EmitCycleDelay(uint32_t n) {
    if (n <= 12) return EmitFill(n);
    // The loop count M and the rest R, taken greedily from the top bit: each bit of M costs 3
    // cycles a pass, and every bit after the first one filler cycle in front of the loop.
    uint32_t rest = n - 1, m = 0;
    for (uint32_t w = 128; w >= 1; w >>= 1) {
        const uint32_t cost = m == 0 ? 3 * w : 3 * w + 1;
        if (rest >= cost) {
            m += w;
            rest -= cost;
        }
    }
    EmitLine("\tmovlw " + Dec(m));
    EmitFill(static_cast<uint32_t>(BitCount(m)));
    EmitLine("\tdecfsz WREG,f");
    EmitLine("\tbra $ - 2");
    EmitFill(rest);
    WValueUnknown = 1;
}

void CompileDelaycs() {
    EmitSourceLineMarker();
    if (!CheckOperandStart()) return;
    uint32_t value = 0;
    if (CountOperands() > 1) {
        if (ExpressionScanFlags.AllIntegerConstants) {
            value = EvaluateConstantExpression();
        } else if (ExpressionScanFlags.FloatConstantExpression) {
            value = FloatCount(EvaluateFloatConstantExpression());
        } else {
            return ReportError(1, kOnlyConstant);
        }
        if (LineScanState.Pos > 0) --LineScanState.Pos;
    } else {
        // A signed count ("-5") is no number of cycles either.
        const char sign = SkipBlanks();
        if (sign == '-' || sign == '~') return ReportError(1, kOnlyConstant);
        std::string text;
        if (!ReadClassifiedOperand(text)) return;
        const bool constant = CurrentSymbol.Type == TypeCode::IntConstant || CurrentSymbol.Type == TypeCode::FloatConstant;
        if (!constant) return ReportError(1, kOnlyConstant);
        value = ConstantOperandValue();
    }
    if (value > kMaxDelayCycles) return ReportError(1, kMaximumCycles);
    if (value <= kLargestLoopDelay) {
        EmitCycleDelay(value);
    } else {
        EmitCycleDelay(kLargestLoopDelay);
        EmitCycleDelay(value - kLargestLoopDelay);
    }
    CheckStatementEnd();
}

void CompileDelayus() {
    EmitSourceLineMarker();
    CompileCountOperand(kMicroseconds, [](uint32_t v, bool fromExpression) {
        const uint32_t limit = fromExpression ? ExpressionInlineLimit(XtalMHz) : SingleOperandInlineLimit(XtalMHz);
        if (v >= limit || MicrosecondCycles(XtalMHz, v) < 0) return false;
        EmitMicrosecondDelay(v);
        return true;
    });
}

void CompileDelayms() {
    EmitSourceLineMarker();
    UseSystemVariable("PP0");
    UseSystemVariable("PP0H");
    CompileCountOperand(kMilliseconds, nullptr);
}

}  // namespace compiler
