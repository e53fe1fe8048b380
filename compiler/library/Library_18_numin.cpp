// The number input routines of the library. Each reads characters through "ch@rcv" (RPFH says
// from where), skips everything before the first digit (a "-" among those makes the number
// negative), then takes digits until a non-digit, which it consumes, or until GEN4H digits were
// read (0: no limit short of 256). The result is in PP2.. (lowest byte first) and its low byte in
// W. Digits beyond the width are lost from the top, as in any fixed-width accumulator.
//
// Entry "x" clears the result and the sign and falls into "xb", the skip loop, which a caller may
// also enter directly to go on with what the registers hold.
//
// The VAL entries read a string in RAM: FSR0 points at it and W holds how many characters it may
// hold at most (its declared size). "ch@rcv" hands out a zero once that many were read, and a
// zero read before the first digit ends the number with 0, so VAL never reads past the string's
// terminator or its end.
#include "compiler/library/Library_18_numin.h"

#include <string>

#include "compiler/library/Library_18_lcd.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0, Z bit 2
constexpr int kWreg = 4072;
constexpr int kLongMultiply = 952;  // al@mul
std::string R(const std::string& name) { return Sys(name); }
std::string Byte(const char* base, int k) { return Sys(std::string(base) + std::string(static_cast<size_t>(k), 'H')); }

// Receivers that report a parity error in PP4 bit 0 (the hardware port with HSERIAL_PARITY, and
// SERIN): each of them sets PP4 anew for every character.
constexpr int kParityInputs[] = {656, 687};
// GPR bit 4 collects a parity error of any character of the number (bit 5 is the sign): the
// statement's parity jump after the routine sees PP4 bit 0 set when any of them was wrong, not
// only when the last one was.
constexpr int kParitySeenBit = 4;

bool ParityCanFail() {
    for (int slot : kParityInputs)
        if (RoutineRequired(slot)) return true;
    return false;
}

enum class Base { Binary, Hexadecimal, Decimal };

struct Routine {
    int slot;
    Base base;
    const char* name;     // "in@dec32": the clearing entry; name + "b" the skip loop
    const char* loop;     // the internal label of the loop after the first digit
    const char* step;     // the internal label of the digit step
};

class NumberInput {
public:
    NumberInput(LibraryWriter& w, int bytes) : w_(w), bytes_(bytes) {}

    void Write(const Routine& r, const std::string& ending, bool ramStrings) {
        const std::string name = r.name;
        const std::string skip = name + "b";
        w_.Line(name);
        for (int k = 0; k < bytes_; ++k) w_.Clrf(Byte("PP2", k));
        w_.Bcf(R("GPR"), 5);
        if (ParityCanFail()) w_.Bcf(R("GPR"), kParitySeenBit);
        w_.Line(skip);
        ReadCharacter();
        if (ramStrings) {
            // A RAM string's terminator (or its end) before any digit: the number is 0.
            w_.Tstfsz(kWreg);
            w_.Bra(name + "@nz");
            w_.Btfsc(R("RPFH"), 7);
            w_.Bra(ending);
            w_.Line(name + "@nz");
        }
        // "-" sets the sign; W is left as it was.
        w_.Addlw(211);
        w_.Btfsc(kStatus, 2);
        w_.Bsf(R("GPR"), 5);
        w_.Addlw(45);
        DigitTest(r.base, skip, name + "@s");
        w_.Bra(r.step);
        w_.Line(r.loop);
        ReadCharacter();
        DigitTest(r.base, ending, name + "@l");
        w_.Line(r.step);
        DigitStep(r.base, name);
        w_.Decfsz(R("GEN4H"), 1);
        w_.Bra(r.loop);
        w_.Bra(ending);
    }

    // Applies the sign, leaves the low byte in W and returns.
    void WriteEnding(const std::string& ending) {
        w_.Line(ending);
        w_.Btfss(R("GPR"), 5);
        w_.Bra(ending + "sk1");
        for (int k = 0; k < bytes_; ++k) w_.Comf(Byte("PP2", k), 1);
        w_.Incf(Byte("PP2", 0), 1);
        w_.Movlw(0);
        for (int k = 1; k < bytes_; ++k) w_.Addwfc(Byte("PP2", k), 1);
        w_.Line(ending + "sk1");
        if (ParityCanFail()) {
            w_.Bcf(R("PP4"), 0);
            w_.Btfsc(R("GPR"), kParitySeenBit);
            w_.Bsf(R("PP4"), 0);
        }
        w_.Movf(Byte("PP2", 0), 0);
        if (CharacterInputCanTimeOut()) w_.Bsf(kStatus, 0);
        w_.Return();
    }

private:
    void ReadCharacter() {
        w_.CallText("ch@rcv");
        if (CharacterInputCanTimeOut()) {
            // Timed out: back at once with the carry clear.
            w_.Btfss(kStatus, 0);
            w_.Return();
        }
        if (ParityCanFail()) {
            w_.Btfsc(R("PP4"), 0);
            w_.Bsf(R("GPR"), kParitySeenBit);
        }
    }

    // W = a character; falls through with W = its digit value, or branches to `notDigit`.
    void DigitTest(Base base, const std::string& notDigit, const std::string& tag) {
        if (base == Base::Binary) {
            w_.Addlw(206);  // from "2" upward: carry
            w_.Btfsc(kStatus, 0);
            w_.Bra(notDigit);
            w_.Addlw(2);  // below "0": no carry
            w_.Btfss(kStatus, 0);
            w_.Bra(notDigit);
            return;
        }
        w_.Addlw(198);  // from ":" upward: carry
        if (base == Base::Hexadecimal) {
            w_.Btfss(kStatus, 0);
            w_.Bra(tag + "d");
            w_.Addlw(243);  // from "G" upward: carry
            w_.Btfsc(kStatus, 0);
            w_.Bra(notDigit);
            w_.Addlw(6);  // below "A": no carry
            w_.Btfss(kStatus, 0);
            w_.Bra(notDigit);
            w_.Addlw(10);
            w_.Bra(tag + "x");
            w_.Line(tag + "d");
        } else {
            w_.Btfsc(kStatus, 0);
            w_.Bra(notDigit);
        }
        w_.Addlw(10);  // below "0": no carry
        w_.Btfss(kStatus, 0);
        w_.Bra(notDigit);
        if (base == Base::Hexadecimal) w_.Line(tag + "x");
    }

    void ShiftLeft() {
        for (int k = 0; k < bytes_; ++k) w_.Rlcf(Byte("PP2", k), 1);
    }

    // result = result * base + W.
    void DigitStep(Base base, const std::string& name) {
        w_.Movwf(R("PP1"));
        switch (base) {
            case Base::Binary:
                w_.Rrcf(R("PP1"), 0);  // the digit into the carry
                ShiftLeft();
                return;
            case Base::Hexadecimal:
                w_.Movlw(4);
                w_.Movwf(R("PP1H"));
                w_.Line(name + "@sh");
                w_.ClearCarry();
                ShiftLeft();
                w_.Decfsz(R("PP1H"), 1);
                w_.Bra(name + "@sh");
                w_.Movf(R("PP1"), 0);
                w_.Iorwf(R("PP2"), 1);
                return;
            case Base::Decimal:
                if (bytes_ == 2) {
                    // x10 as (x2) + (x2)*4, the doubled value kept in PP0.
                    w_.ClearCarry();
                    ShiftLeft();
                    w_.Movff(R("PP2"), R("PP0"));
                    w_.Movff(R("PP2H"), R("PP0H"));
                    w_.ClearCarry();
                    ShiftLeft();
                    w_.ClearCarry();
                    ShiftLeft();
                    w_.Movf(R("PP0"), 0);
                    w_.Addwf(R("PP2"), 1);
                    w_.Movf(R("PP0H"), 0);
                    w_.Addwfc(R("PP2H"), 1);
                    w_.Movf(R("PP1"), 0);
                    w_.Addwf(R("PP2"), 1);
                    w_.Movlw(0);
                    w_.Addwfc(R("PP2H"), 1);
                    return;
                }
                w_.Movlw(10);
                w_.Movwf(R("PP0"));
                for (int k = 1; k < 4; ++k) w_.Clrf(Byte("PP0", k));
                w_.CallText("al@mul");
                w_.Movf(R("PP1"), 0);
                w_.Addwf(R("PP0"), 0);
                w_.Movwf(R("PP2"));
                for (int k = 1; k < 4; ++k) {
                    w_.Movlw(0);
                    w_.Addwfc(Byte("PP0", k), 0);
                    w_.Movwf(Byte("PP2", k));
                }
                return;
        }
    }

    LibraryWriter& w_;
    int bytes_;
};

void WriteValEntry(LibraryWriter& w, const char* label, const char* routine) {
    w.Line(label);
    w.Movwf(R("GEN4"));  // the characters the string may hold
    w.Clrf(R("GEN4H"));
    w.Movlw(128);
    w.Movwf(R("RPFH"));
    w.GotoText(routine);
}

}  // namespace

void WriteNumberInputBlock(LibraryWriter& w) {
    static const struct {
        int slot, routine;
        const char *label, *target;
    } vals[] = {{kValDecSlot, kInDec32Slot, "valdec@32", "in@dec32"},
                {kValHexSlot, kInHex32Slot, "valhex@32", "in@hex32"},
                {kValBinSlot, kInBin32Slot, "valbin@32", "in@bin32"}};
    bool ramStrings = false;
    for (const auto& v : vals) {
        if (!RoutineRequired(v.slot)) continue;
        RequireRoutine(v.routine);
        ramStrings = true;
        WriteValEntry(w, v.label, v.target);
    }
    static const Routine words[] = {{kInBinSlot, Base::Binary, "in@bin", "in@bnl", "in@bns"},
                                    {kInHexSlot, Base::Hexadecimal, "in@hex", "in@hxl1", "in@hxm"},
                                    {kInDecSlot, Base::Decimal, "in@dec", "in@dcl1", "in@dcs"}};
    static const Routine dwords[] = {{kInBin32Slot, Base::Binary, "in@bin32", "in@bnl32", "in@bns32"},
                                     {kInHex32Slot, Base::Hexadecimal, "in@hex32", "in@hxl132", "in@hxm32"},
                                     {kInDec32Slot, Base::Decimal, "in@dec32", "in@dcl132", "in@dcs32"}};
    struct Width {
        const Routine* routines;
        int bytes;
        const char* ending;
    };
    for (const Width& width : {Width{words, 2, "in@bnf"}, Width{dwords, 4, "in@bnf32"}}) {
        const Routine* routines = width.routines;
        const int bytes = width.bytes;
        const std::string ending = width.ending;
        NumberInput writer(w, bytes);
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            const Routine& r = routines[k];
            if (!RoutineRequired(r.slot)) continue;
            any = true;
            RequireRoutine(kChRcvSlot);
            if (r.base == Base::Decimal && bytes == 4) RequireRoutine(kLongMultiply);
            writer.Write(r, ending, ramStrings);
        }
        if (any) writer.WriteEnding(ending);
    }
}

}  // namespace compiler
