// "out@float": a float as decimal text with a given number of places, sent through "ch@snd".
//
// The standard form splits the value into a 32-bit integer part, printed by "out@dec32", and a
// 32-bit binary fraction, multiplied by ten once per place. Values of 2^23 and above have no
// fraction bits left: their mantissa is shifted left into the integer instead, and values of 2^32
// and above, which no dword holds, are turned into decimal digits exactly (in BCD) and printed
// from there.
//
// The scaling form (FLOAT_DISPLAY_TYPE LARGE or FAST) keeps
// the value as a fixed-point number M with one binary integer byte, divides or multiplies it by
// ten until one decimal digit is left before the point, and then peels the digits off one by one.
//
// Both forms first add one unit in the last place of the mantissa, so that values a float cannot
// hold exactly (12.345 is 12.34499...) print the digits they were written with. The standard form
// adds it only while that unit is below one unit of the last place printed: above it the nudge
// itself would show (65538.0 has units of 1/128 and printed 65538.007, 1.0 with eight places
// 1.00000011), and there the float's own value is printed.
#include "compiler/library/Library_18_lcd.h"

#include "compiler/core/Global_functions.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056, kProdl = 4083, kProdh = 4084;

std::string R(const std::string& name) { return Sys(name); }

// Sends the character in W. With SEROUT's time-out routine in the library a character that
// timed out (carry clear) ends the number there, as in the integer routines, and the number's
// end sets the carry: the statement's time-out jump after the item then means a time-out.
void Send(LibraryWriter& w) {
    w.CallText("ch@snd");
    WriteCarryTest(w);
}

void EndOfNumber(LibraryWriter& w) {
    if (SeroutTimeoutInLibrary()) {
        WriteCarryReturn(w);
        return;
    }
    w.ClearCarry();
    w.Return();
}

// -- the scaling form ------------------------------------------------------------------------
// M is PPZHH (integer byte) . PP_AARGH PP_AARGHH PP_AARGHHH, B the same in the PP_BARG bytes.
const char* const kM[] = {"PPZHH", "PP_AARGH", "PP_AARGHH", "PP_AARGHHH"};
const char* const kB[] = {"PP_BARG", "PP_BARGH", "PP_BARGHH", "PP_BARGHHH"};

void ShiftMLeft(LibraryWriter& w) {
    w.ClearCarry();
    for (int k = 3; k >= 0; --k) w.Rlcf(R(kM[k]), 1);
}
void ShiftMRight(LibraryWriter& w) {
    w.ClearCarry();
    for (int k = 0; k < 4; ++k) w.Rrcf(R(kM[k]), 1);
}
void CopyMToB(LibraryWriter& w) {
    for (int k = 0; k < 4; ++k) w.Movff(R(kM[k]), R(kB[k]));
}
void AddBToM(LibraryWriter& w) {
    w.Movf(R(kB[3]), 0);
    w.Addwf(R(kM[3]), 1);
    for (int k = 2; k >= 0; --k) {
        w.Movf(R(kB[k]), 0);
        w.Addwfc(R(kM[k]), 1);
    }
}
// B = M shifted right by `bytes` whole bytes.
void CopyMToBShifted(LibraryWriter& w, int bytes) {
    for (int k = 0; k < 4; ++k) {
        if (k < bytes)
            w.Clrf(R(kB[k]));
        else
            w.Movff(R(kM[k - bytes]), R(kB[k]));
    }
}

// M = M x 10: (4M + M) x 2.
void MultiplyMByTen(LibraryWriter& w) {
    CopyMToB(w);
    w.Rcall("fp@shl");
    w.Rcall("fp@shl");
    AddBToM(w);
    w.Rcall("fp@shl");
}

void WriteScalingForm(LibraryWriter& w, const std::string& entry) {
    const std::string ppz = R("PPZ"), d = R("PPZHHH"), e = R("PP_AARG"), m0 = R("PPZHH");
    const std::string sign = R("_SIGN"), count = R("_BEXP"), digit = R("_FP_TEMP"), flags = R("_FP_FLAGS");
    w.Line(entry);
    w.Movwf(ppz);
    w.Movff(R("PP_AARGH"), sign);
    // The unit in the last place (the sign bit set aside); a mantissa that overflows becomes the
    // next power of two.
    w.Bcf(R("PP_AARGH"), 7);
    w.Incf(R("PP_AARGHHH"), 1);
    w.Btfsc(kStatus, 0);
    w.Incf(R("PP_AARGHH"), 1);
    w.Btfsc(kStatus, 0);
    w.Incf(R("PP_AARGH"), 1);
    w.Btfss(R("PP_AARGH"), 7);
    w.Bra("out@flt_RND_OK");
    w.Bcf(R("PP_AARGH"), 7);
    w.Incf(e, 1);
    w.Line("out@flt_RND_OK");
    // Exponent below 127: a magnitude below 1.
    w.Bcf(flags, 0);
    w.Movlw(127);
    w.Cpfslt(e);
    w.Bra("fp@01");
    w.Bsf(flags, 0);
    w.Line("fp@01");
    w.Btfsc(sign, 7);
    w.Bsf(ppz, 6);
    // M = (1 + mantissa) / 2 in 0.24 fixed point.
    w.Bsf(R("PP_AARGH"), 7);
    w.Clrf(m0);
    w.Clrf(d);
    w.Movf(e, 1);
    w.Bnz("fp@02");
    // Zero: no digit before the point but the zero itself, and no sign.
    w.Bcf(ppz, 6);
    w.Movlw(2);
    w.Movwf(count);
    w.Bra("fp@1C0");
    w.Line("fp@02");
    w.Movlw(127);
    w.Subwf(e, 1);  // e = exponent - 127; carry clear when below 1
    w.Btfss(kStatus, 0);
    w.Bra("fp@120");
    for (int i = 0; i < 4; ++i) ShiftMLeft(w);  // M = 8 x (1 + mantissa): value = M x 2^(e-3)
    w.Line("fp@66");
    // While the value is 10 or more: divide by ten.
    w.Movlw(4);
    w.Cpfslt(e);
    w.Bra("fp@84");
    w.Movlw(3);
    w.Cpfseq(e);
    w.Bra("fp@1A2");
    w.Movlw(10);
    w.Cpfslt(m0);
    w.Bra("fp@84");
    w.Bra("fp@1A2");
    w.Line("fp@84");
    // M x 0.8 (3/4 x 17/16 x 257/256 x 65537/65536), e - 3: the value divided by ten.
    w.Movlw(3);
    w.Subwf(e, 1);
    w.Incf(d, 1);
    CopyMToB(w);
    w.Rcall("fp@shl");
    AddBToM(w);
    w.Rcall("fp@shr");
    w.Rcall("fp@shr");
    // B = M >> 4
    CopyMToB(w);
    for (int i = 0; i < 4; ++i) {
        w.ClearCarry();
        for (int k = 0; k < 4; ++k) w.Rrcf(R(kB[k]), 1);
    }
    AddBToM(w);
    CopyMToBShifted(w, 1);
    AddBToM(w);
    CopyMToBShifted(w, 2);
    AddBToM(w);
    w.Btfsc(m0, 3);
    w.Bra("fp@66");
    w.Movf(e, 1);
    w.Bz("fp@A0");
    w.Rcall("fp@shl");
    w.Decf(e, 1);
    w.Bra("fp@66");
    w.Line("fp@A0");
    // 7.FFFFFF from exactly ten: round it up to 8.
    for (int k = 3; k >= 0; --k) w.Incf(R(kM[k]), 1);
    w.Line("fp@1A2");
    // The leading digit is M's integer byte shifted right by 3 - e.
    w.Movf(e, 0);
    w.Sublw(3);
    w.Movwf(e);
    w.Movlw(1);
    w.Movwf(count);
    w.Bra("fp@1C0");

    w.Line("fp@120");
    // Below 1: e = exponent - 127 (negative); n = -e. M x 8, shift = n + 4 (one more than the
    // digit shift, corrected before the digits).
    for (int i = 0; i < 4; ++i) ShiftMLeft(w);
    w.Negf(e);
    w.Movlw(4);
    w.Addwf(e, 1);
    w.Line("fp@142");
    w.Movlw(5);
    w.Cpfslt(e);
    w.Bra("fp@B8");
    w.Bra("fp@178");
    w.Line("fp@B8");
    MultiplyMByTen(w);
    w.Incf(d, 1);
    w.Rcall("fp@shr");
    w.Rcall("fp@shr");
    w.Rcall("fp@shr");
    w.Movlw(3);
    w.Subwf(e, 1);
    w.Btfss(m0, 4);
    w.Bra("fp@142");
    w.Rcall("fp@shr");
    w.Decf(e, 1);
    w.Bra("fp@142");
    w.Line("fp@178");
    w.Clrf(count);

    w.Line("fp@1C0");
    w.Btfss(ppz, 6);
    w.Bra("fp@22E");
    w.Movlw(45);
    Send(w);
    w.Line("fp@22E");
    w.Bcf(ppz, 7);
    w.Bcf(ppz, 6);
    // count: 1 at least one digit before the point; 0 below 1; 2 zero.
    w.Decf(count, 0);
    w.Bnz("fp@238");
    // D + 1 digits before the point, then P places.
    w.Movff(d, count);
    w.Movf(d, 0);
    w.Addwf(ppz, 0);
    w.Addlw(1);
    w.Movwf(sign);
    w.Bra("fp@28E");

    w.Line("fp@238");
    // Zero or below 1: "0", then the point and the zeros the scaling has shown.
    w.Movlw(2);
    w.Xorwf(count, 0);
    w.Bnz("fp@25C");
    w.Incf(ppz, 0);
    w.Movwf(d);
    w.Line("fp@25C");
    w.Movlw(48);
    Send(w);
    w.Movf(ppz, 1);
    w.Btfsc(kStatus, 2);
    w.Bra("fp@3A");  // no places: the "0" alone
    w.Movlw(46);
    Send(w);
    // min(D - 1, P) zeros
    w.Decf(d, 0);
    w.Movwf(count);
    w.Movf(ppz, 0);
    w.Cpfslt(count);
    w.Movwf(count);
    w.Line("fp@264");
    w.Movf(count, 1);
    w.Bz("fp@272");
    w.Movlw(48);
    Send(w);
    w.Decf(count, 1);
    w.Bra("fp@264");
    w.Line("fp@272");
    // Every place shown already when D >= P + 1.
    w.Incf(ppz, 0);
    w.Cpfslt(d);
    w.Bra("fp@3A");
    w.Decf(e, 1);
    w.Movf(d, 0);
    w.Subwf(ppz, 0);
    w.Addlw(1);
    w.Movwf(sign);
    w.Movwf(count);
    w.Bra("fp@28E");

    // The digit loop: the digit is M's integer byte shifted right by e.
    w.Line("fp@28E");
    w.Movff(m0, digit);
    w.Movf(e, 0);
    w.Bz("fp@2A6");
    w.Movwf(R("PP7HH"));
    w.Line("fp@29C");
    w.ClearCarry();
    w.Rrcf(digit, 1);
    w.Decfsz(R("PP7HH"), 1);
    w.Bra("fp@29C");
    w.Line("fp@2A6");
    w.Movf(sign, 1);
    w.Btfsc(kStatus, 2);
    w.Bra("fp@3A");
    w.Movf(digit, 0);
    w.Addlw(48);
    Send(w);
    w.Movf(count, 1);
    w.Bnz("fp@2D0");
    w.Movf(ppz, 1);
    w.Btfsc(kStatus, 2);
    w.Bra("fp@3A");
    w.Movlw(46);
    Send(w);
    w.Line("fp@2D0");
    w.Decf(count, 1);
    w.Decfsz(sign, 1);
    w.Bra("fp@2E4");
    w.Bra("fp@3A");
    w.Line("fp@2E4");
    // Take the digit away: M's integer byte -= digit << e.
    w.Movf(e, 0);
    w.Movwf(R("PP7HH"));
    w.Movf(digit, 0);
    w.Bz("fp@332");
    w.Movf(R("PP7HH"), 1);
    w.Bz("fp@2EE");
    w.Line("fp@346");
    w.Rlncf(digit, 1);
    w.Decfsz(R("PP7HH"), 1);
    w.Bra("fp@346");
    w.Line("fp@2EE");
    w.Movf(digit, 0);
    w.Subwf(m0, 1);
    w.Line("fp@332");
    MultiplyMByTen(w);
    w.Bra("fp@28E");
    w.Line("fp@3A");
    EndOfNumber(w);

    w.Line("fp@shl");
    ShiftMLeft(w);
    w.Return();
    w.Line("fp@shr");
    ShiftMRight(w);
    w.Return();
}

// -- the standard form -----------------------------------------------------------------------
// Leaves in W the exponent from which a unit in the last place, 2^(exponent - 150), is no
// longer below 10^-places, the unit the text ends with: 150 for no places, else
// 151 - ceil(places x log2 10), that is 150 less 3 for each place and 1 more at the 4th, 7th,
// 10th ... place (0 once that would fall below 0). From there up the nudge of one unit would show
// in the digits. `count`, `limit` and `phase` are work bytes.
void WriteNudgeLimit(LibraryWriter& w, const std::string& places, const std::string& count,
                     const std::string& limit, const std::string& phase) {
    w.Movff(places, count);
    w.Movlw(150);
    w.Movwf(limit);
    w.Movlw(4);
    w.Movwf(phase);
    w.Line("fl@lim");
    w.Movf(count, 1);
    w.Bz("fl@limd");
    w.Movlw(3);
    w.Subwf(limit, 1);
    w.Bnc("fl@none");
    w.Decfsz(phase, 1);
    w.Bra("fl@limn");
    w.Decf(limit, 1);
    w.Movlw(3);
    w.Movwf(phase);
    w.Line("fl@limn");
    w.Decf(count, 1);
    w.Bra("fl@lim");
    w.Line("fl@none");
    w.Clrf(limit);
    w.Line("fl@limd");
    w.Movf(limit, 0);
}

// -- the whole numbers of 2^32 and more ------------------------------------------------------
// The value is the 24-bit mantissa times 2^(exponent - 150), at most 2^128: its exact digits, 39
// at most, are built as packed BCD in 20 bytes by doubling the BCD number once per bit of the
// value (the mantissa's 24 bits, then the zeros below them), DAW making each doubled byte
// decimal again. The digits are then taken from the top, four bits at a time. The BCD bytes and
// the counters are work registers no sending routine writes (the characters go out while they
// hold the number); the fraction bytes among them are cleared again, so that the places that
// follow are zeros.
const char* const kHugeDigits[] = {"PPZ",        "PPZH",       "PPZHH",      "PPZHHH",    "PP_AARG",
                                   "PP_AARGH",   "PP_AARGHH",  "PP_AARGHHH", "PP_BARG",   "PP_BARGH",
                                   "PP_BARGHH",  "PP_BARGHHH", "PP_CARG",    "PP_CARGH",  "PP_CARGHH",
                                   "PP_CARGHHH", "PP0HH",      "PP0HHH",     "PP1HH",     "PP1HHH"};

// `shifts` holds exponent - 150 on entry; the mantissa is in PP7H..PP7HHH, the place of its top
// bit (the sign's, cleared) still to be set.
void WriteHugeWhole(LibraryWriter& w, const std::string& shifts) {
    const std::string p7 = R("PP7"), digit = R("_FP_TEMP"), started = R("_SIGN");
    w.Bsf(R("PP7H"), 7);
    for (const char* b : kHugeDigits) w.Clrf(R(b));
    w.Movlw(24);
    w.Addwf(shifts, 0);
    w.Movwf(p7);
    w.Line("fl@bcd");
    w.ClearCarry();
    for (const char* b : {"PP7HHH", "PP7HH", "PP7H"}) w.Rlcf(R(b), 1);
    for (const char* b : kHugeDigits) {
        w.Movf(R(b), 0);
        w.Addwfc(R(b), 0);
        w.Line("\tDaw");
        // A byte of 80 or more carries out of the binary sum already: the carry is set again
        // for it (DAW keeps it on the chip; gpsim's DAW sets the carry from its own sum alone).
        w.Btfsc(R(b), 7);
        w.SetCarry();
        w.Movwf(R(b));
    }
    w.Decfsz(p7, 1);
    w.Bra("fl@bcd");
    // 40 places of four bits, the leading zeros left out.
    w.Bcf(started, 0);
    w.Movlw(40);
    w.Movwf(shifts);
    w.Line("fl@hdig");
    w.Clrf(digit);
    for (int i = 0; i < 4; ++i) w.Rcall("fl@hrot");
    w.Movf(digit, 1);
    w.Bnz("fl@hshow");
    w.Btfss(started, 0);
    w.Bra("fl@hnext");
    w.Line("fl@hshow");
    w.Bsf(started, 0);
    w.Movf(digit, 0);
    w.Addlw(48);
    Send(w);
    w.Line("fl@hnext");
    w.Decfsz(shifts, 1);
    w.Bra("fl@hdig");
    for (const char* b : {"PP_BARG", "PP_AARG", "PP_AARGH", "PP_AARGHH", "PP_AARGHHH"}) w.Clrf(R(b));
}

// The BCD number one bit left, its top bit into the digit (the caller's fall-through never
// reaches it: the routine stands after a branch).
void WriteHugeRotate(LibraryWriter& w) {
    w.Line("fl@hrot");
    w.ClearCarry();
    for (const char* b : kHugeDigits) w.Rlcf(R(b), 1);
    w.Rlcf(R("_FP_TEMP"), 1);
    w.Return();
}

void WriteStandardForm(LibraryWriter& w) {
    const std::string places = R("_AEXP"), scratch = R("_BEXP");
    const std::string p7 = R("PP7"), p7h = R("PP7H"), p7hh = R("PP7HH"), p7hhh = R("PP7HHH");
    // 40 fraction bits, low to high: a value down to 2^-17 keeps every bit of its mantissa.
    const char* const fraction[] = {"PP_BARG", "PP_AARG", "PP_AARGH", "PP_AARGHH", "PP_AARGHHH"};
    w.Line("out@float");
    w.Movwf(places);
    // A zero (exponent 0) prints without a sign, whatever its sign bit says (SIN(0.0), -F of 0).
    w.Movf(p7, 1);
    w.Bz("out@floatsk1");
    w.Btfss(p7h, 7);
    w.Bra("out@floatsk1");
    w.Movlw(45);
    Send(w);
    w.Line("out@floatsk1");
    w.Bcf(p7h, 7);
    // The fraction bytes are free here.
    WriteNudgeLimit(w, places, R(fraction[1]), R(fraction[2]), R(fraction[3]));
    w.Movwf(scratch);
    for (const char* f : fraction) w.Clrf(R(f));
    // 2^23 and above: no fraction bits, and no nudge (the value is a whole number already).
    w.Movlw(150);
    w.Subwf(p7, 0);
    w.Bc("fl@big");
    // scratch from here: 1 when the nudge was added, and bit 1 set by the shifts below once a 1
    // bit falls off the fraction's end.
    w.Movf(scratch, 0);
    w.Subwf(p7, 0);
    w.Clrf(scratch);  // leaves the carry
    w.Bc("fl@nd");
    w.Incf(scratch, 1);
    w.Incf(p7hhh, 1);
    w.Btfsc(kStatus, 0);
    w.Incf(p7hh, 1);
    w.Btfsc(kStatus, 0);
    w.Incf(p7h, 1);
    w.Btfss(p7h, 7);
    w.Bra("fl@nd");
    w.Clrf(p7h);
    w.Incf(p7, 1);
    w.Line("fl@nd");
    w.Bsf(p7h, 7);
    w.Movlw(150);
    w.Subwf(p7, 0);
    w.Bc("fl@big");
    w.Movlw(106);
    w.Addwf(p7, 1);
    w.Line("out@floatsk2");
    // 150 - exponent shifts right: the integer in PP7H..PP7HHH, 40 fraction bits below.
    w.ClearCarry();
    w.Rrcf(p7h, 1);
    w.Rrcf(p7hh, 1);
    w.Rrcf(p7hhh, 1);
    for (int k = 4; k >= 0; --k) w.Rrcf(R(fraction[k]), 1);
    w.Btfsc(kStatus, 0);
    w.Bsf(scratch, 1);
    w.Incfsz(p7, 1);
    w.Bra("out@floatsk2");
    // Below 2^-17 the mantissa's last bits fall off the fraction's end, and the cut could take
    // the value under the one written again (with 32 fraction bits 9.795019E-05 printed
    // "0.00009794" with eight places). With the nudge added, a fraction that lost a 1 bit is
    // rounded up to its next unit: the value stays above the one written, and no more than 2^-39
    // above it, far below a unit of the eighth place (the most printed). The fraction is below 2^-17 there: no carry
    // leaves it.
    w.Movlw(3);
    w.Cpfseq(scratch);
    w.Bra("fl@int");
    w.Incf(R(fraction[0]), 1);
    for (int k = 1; k < 5; ++k) {
        w.Btfsc(kStatus, 0);
        w.Incf(R(fraction[k]), 1);
    }
    w.Bra("fl@int");
    w.Line("fl@big");
    // W = exponent - 150: that many shifts left; 9 or more would not fit a dword.
    w.Movwf(scratch);
    w.Movlw(9);
    w.Subwf(scratch, 0);
    w.Bc("fl@huge");
    w.Bsf(p7h, 7);
    w.Clrf(p7);
    w.Movf(scratch, 1);
    w.Bz("fl@int");
    w.Line("fl@shl");
    w.ClearCarry();
    w.Rlcf(p7hhh, 1);
    w.Rlcf(p7hh, 1);
    w.Rlcf(p7h, 1);
    w.Rlcf(p7, 1);
    w.Decfsz(scratch, 1);
    w.Bra("fl@shl");
    w.Line("fl@int");
    // The integer lowest byte first for "out@dec32".
    for (auto [a, b] : {std::pair{p7, p7hhh}, std::pair{p7h, p7hh}}) {
        w.Movf(b, 0);
        w.Subwf(a, 0);
        w.Addwf(b, 1);
        w.Subwf(a, 1);
    }
    w.Clrf(R("GEN4H"));
    w.Rcall("out@dec32");
    WriteCarryTest(w);
    w.Line("fl@frac");
    w.Movf(places, 1);
    w.Bz("fl@end");
    w.Movlw(46);
    Send(w);
    w.Line("fl@out");
    // One place: the fraction times ten, byte by byte from the lowest through the multiplier; what
    // carries out of the top is the digit.
    w.Clrf(scratch);
    for (const char* f : fraction) {
        w.Movlw(10);
        w.Mulwf(R(f));
        w.Movf(scratch, 0);
        w.Addwf(kProdl, 0);
        w.Movwf(R(f));
        w.Movlw(0);
        w.Addwfc(kProdh, 0);
        w.Movwf(scratch);
    }
    w.Movf(scratch, 0);
    w.Addlw(48);
    Send(w);
    w.Decfsz(places, 1);
    w.Bra("fl@out");
    w.Line("fl@end");
    EndOfNumber(w);
    w.Line("fl@huge");
    // A magnitude of 2^32 or more (its sign sent already): a whole number of up to 39 digits.
    WriteHugeWhole(w, scratch);
    w.Bra("fl@frac");
    WriteHugeRotate(w);
}

}  // namespace

void WriteFloatOutput(LibraryWriter& w) {
    if (FloatDisplayLarge) {
        WriteScalingForm(w, "out@float");
        return;
    }
    WriteStandardForm(w);
}

}  // namespace compiler
