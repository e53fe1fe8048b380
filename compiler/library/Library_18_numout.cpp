// The number output routines of the library: integers as decimal, hexadecimal or binary text
// (unsigned and signed, from a byte, a word or a dword), floats as decimal text, a RAM string and
// a repeated character. Every character goes out through the dispatcher "ch@snd", which sends it
// where BPFH points (display, serial ports, buses, a string in RAM), so one set of routines serves
// every output statement.
//
// The routines are written in one fixed order because several entries fall into the routine
// written after them (the byte entries into their word routine, "out@hex" into "h@dig", "d@dig"
// into "send@it", "out@sdec32" into "out@dec32").
#include "compiler/library/Library_18_lcd.h"

#include "compiler/core/Global_functions.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0, Z bit 2
constexpr int kFsr0l = 4073, kFsr0h = 4074, kIndf0 = 4079;

// Flags of the family.
constexpr int kOutBin = 299, kOutHex = 300, kOutDec = 301, kOutDec32 = 302, kOutBin32 = 303,
              kOutHex32 = 304, kOutSbin = 305, kOutShex = 306, kOutSbinB = 307, kOutShexB = 308,
              kOutSdecB = 309, kOutSdec = 310, kOutDecB = 311, kOutHexB = 312, kOutBinB = 313,
              kOutSign = 314, kOutSdec32 = 315, kOutSbin32 = 316, kOutShex32 = 317, kOutSign32 = 318,
              kRep = 840, kStrOut = 842, kSendIt = 922, kOutFloat = 1188;
constexpr int kWordDivide = 945, kLongDivideUnsigned = 950;

std::string R(const std::string& name) { return Sys(name); }
std::string Part(const std::string& base, int k) { return Sys(base + std::string(static_cast<size_t>(k), 'H')); }

// What each routine needs of the others; applied until nothing changes, so an entry asked for
// alone brings its word routine, "send@it" and the dispatcher.
void CloseNumberOutputFlags() {
    static const std::pair<int, int> needs[] = {
        {kOutSbin32, kOutBin32}, {kOutSbin32, kOutSign32}, {kOutSbinB, kOutSbin}, {kOutSbin, kOutBin},
        {kOutSbin, kOutSign},    {kOutBinB, kOutBin},      {kOutShex32, kOutHex32}, {kOutShex32, kOutSign32},
        {kOutShexB, kOutShex},   {kOutShex, kOutHex},      {kOutShex, kOutSign},  {kOutHexB, kOutHex},
        {kOutSdecB, kOutSdec},   {kOutSdec, kOutDec},      {kOutSdec, kOutSign},  {kOutDecB, kOutDec},
        {kOutDec, kWordDivide},  {kOutDec, kSendIt},       {kOutHex, kSendIt},    {kOutHex32, kSendIt},
        {kOutBin, kSendIt},      {kOutBin32, kSendIt},     {kOutSdec32, kOutDec32}, {kOutSdec32, kOutSign32},
        {kOutDec32, kLongDivideUnsigned}, {kSendIt, kChSndSlot}, {kOutSign, kChSndSlot},
        {kOutSign32, kChSndSlot}, {kOutDec32, kChSndSlot}, {kStrOut, kChSndSlot}, {kRep, kChSndSlot},
        {kOutFloat, kChSndSlot},
    };
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto [from, to] : needs)
            if (RoutineRequired(from) && !RoutineRequired(to)) {
                RequireRoutine(to);
                changed = true;
            }
    }
    // The standard float form prints its integer part with the dword routine.
    if (RoutineRequired(kOutFloat) && FloatDisplayLarge == 0) {
        RequireRoutine(kOutDec32);
        RequireRoutine(kLongDivideUnsigned);
    }
}

}  // namespace

bool SeroutTimeoutInLibrary() { return RoutineRequired(kSeroutTimeoutSlot); }

void WriteCarryTest(LibraryWriter& w) {
    if (!SeroutTimeoutInLibrary()) return;
    w.Btfss(kStatus, 0);
    w.Return();
}

void WriteCarryReturn(LibraryWriter& w) {
    if (SeroutTimeoutInLibrary()) w.SetCarry();
    w.Return();
}

namespace {

// The start of every digit routine: leading zeros suppressed when no width was asked for, and
// the number of digit positions in GEN4.
void DigitRoutineStart(LibraryWriter& w, int positions) {
    w.Bcf(R("BPF"), 3);
    w.Movf(R("GEN4H"), 0);
    w.Btfsc(kStatus, 2);
    w.Bsf(R("BPF"), 3);
    w.Movlw(positions);
    w.Movwf(R("GEN4"));
}

// A byte entry pair: "b" forgets the width, "c" keeps it; the value becomes a word, sign-extended
// for the signed ones.
void ByteEntries(LibraryWriter& w, const std::string& base, bool isSigned) {
    w.Line(base + "b");
    w.Clrf(R("GEN4H"));
    w.Line(base + "c");
    w.Movwf(R("PP2"));
    w.Clrf(R("PP2H"));
    if (isSigned) {
        w.Btfsc(R("PP2"), 7);
        w.Setf(R("PP2H"));
    }
}

// A signed word entry: the sign first, then the unsigned routine (a branch when the unsigned
// byte entries stand between them).
void SignedWordEntry(LibraryWriter& w, const std::string& label, const std::string& unsignedLabel,
                     bool byteEntriesBetween) {
    w.Line(label);
    w.Rcall("out@sign");
    WriteCarryTest(w);
    if (byteEntriesBetween) w.Bra(unsignedLabel);
}

void SignedDwordEntry(LibraryWriter& w, const std::string& label) {
    w.Line(label);
    w.CallText("out@sign32");
    WriteCarryTest(w);
}

void WriteBinary(LibraryWriter& w, bool dword) {
    const std::string base = dword ? "PP7" : "PP2";
    const std::string loop = dword ? "bin32@lp" : "bin@lp";
    w.Line(dword ? "out@bin32" : "out@bin");
    DigitRoutineStart(w, dword ? 32 : 16);
    w.Line(loop);
    w.Movlw(0);
    for (int k = 0; k < (dword ? 4 : 2); ++k) w.Rlcf(Part(base, k), 1);
    w.Btfsc(kStatus, 0);
    w.Movlw(1);
    if (dword)
        w.CallText("send@it");
    else
        w.Rcall("send@it");
    WriteCarryTest(w);
    w.Tstfsz(R("GEN4"));
    w.Bra(loop);
    WriteCarryReturn(w);
}

void WriteHexadecimal(LibraryWriter& w, bool dword) {
    const std::string base = dword ? "PP7" : "PP2";
    const int bytes = dword ? 4 : 2;
    w.Line(dword ? "out@hex32" : "out@hex");
    DigitRoutineStart(w, 2 * bytes);
    for (int k = bytes - 1; k >= 0; --k) {
        w.Swapf(Part(base, k), 0);
        w.Rcall("h@dig");
        WriteCarryTest(w);
        w.Movf(Part(base, k), 0);
        if (k > 0) {
            w.Rcall("h@dig");
            WriteCarryTest(w);
        }
    }
    // The last nibble: "out@hex" falls into "h@dig", which always follows it.
    if (dword) w.Bra("h@dig");
}

void WriteHexDigit(LibraryWriter& w) {
    w.Line("h@dig");
    w.Andlw(15);
    w.Addlw(246);
    w.Btfsc(kStatus, 0);
    w.Addlw(7);
    w.Addlw(10);
    w.Bra("send@it");
}

void WriteDecimalWord(LibraryWriter& w) {
    w.Line("out@dec");
    DigitRoutineStart(w, 5);
    const int divisors[] = {10000, 1000, 100, 10};
    for (int d : divisors) {
        w.LoadByte(d >> 8, R("PP1H"));
        w.Movlw(d & 255);
        w.Rcall("d@dig");
        WriteCarryTest(w);
    }
    w.Movf(R("PP2"), 0);
    w.Bra("send@it");
    w.Line("d@dig");
    w.Movwf(R("PP1"));
    w.Movff(R("PP2"), R("PP0"));
    w.Movff(R("PP2H"), R("PP0H"));
    w.CallText("d@vd");
    w.Movf(R("PP0"), 0);
}

// One digit (0-9, or 17-22 for A-F): left out while it lies left of the asked width or is a
// leading zero; the last position always shows.
void WriteSendIt(LibraryWriter& w) {
    w.Line("send@it");
    w.Movwf(R("PP0"));
    w.Dcfsnz(R("GEN4"), 1);
    w.Bcf(R("BPF"), 3);
    w.Movf(R("GEN4H"), 0);
    w.Bz("snd@it1");
    w.Cpfslt(R("GEN4"));
    w.Bra("ex@send@it");
    w.Line("snd@it1");
    w.Movf(R("PP0"), 0);
    w.Btfss(kStatus, 2);
    w.Bcf(R("BPF"), 3);
    w.Btfsc(R("BPF"), 3);
    w.Bra("ex@send@it");
    w.Addlw(48);
    w.GotoText("ch@snd");
    w.Line("ex@send@it");
    WriteCarryReturn(w);
}

void WriteSign(LibraryWriter& w) {
    w.Line("out@sign");
    if (SeroutTimeoutInLibrary()) w.SetCarry();
    w.Btfss(R("PP2H"), 7);
    w.Return();
    w.Comf(R("PP2"), 1);
    w.Comf(R("PP2H"), 1);
    w.Infsnz(R("PP2"), 1);
    w.Incf(R("PP2H"), 1);
    w.Movlw(45);
    w.GotoText("ch@snd");
}

void WriteSign32(LibraryWriter& w) {
    w.Line("out@sign32");
    if (SeroutTimeoutInLibrary()) w.SetCarry();
    w.Btfss(R("PP7HHH"), 7);
    w.Return();
    w.SetCarry();
    w.Movlw(0);
    for (int k = 0; k < 4; ++k) w.Subfwb(Part("PP7", k), 1);
    w.Movlw(45);
    w.GotoText("ch@snd");
}

// Digits from the most significant: the whole value is divided afresh for each digit, so one
// division routine serves. The division is always the unsigned one: a dword whose top bit is set
// is a large number here, and the signed entry has made its value positive already.
void WriteDecimalDword(LibraryWriter& w) {
    w.Line("out@dec32");
    w.Bcf(R("BPF"), 3);
    w.Movf(R("GEN4H"), 1);
    w.Bnz("o@d32l1");
    w.Bsf(R("BPF"), 3);
    w.Movlw(10);
    w.Movwf(R("GEN4H"));
    w.Line("o@d32l1");
    for (int k = 0; k < 4; ++k) w.Movff(Part("PP7", k), Part("PP0", k));
    w.Clrf(R("GEN4"));
    w.Line("o@d32l2");
    w.Movlw(10);
    w.Movwf(R("PP2"));
    for (int k = 1; k < 4; ++k) w.Clrf(Part("PP2", k));
    w.CallText("lu@div");
    w.Incf(R("GEN4"), 1);
    w.Movf(R("GEN4"), 0);
    w.Xorwf(R("GEN4H"), 0);
    w.Bnz("o@d32l2");
    w.Movf(R("PP2"), 0);
    w.Btfss(kStatus, 2);
    w.Bcf(R("BPF"), 3);
    w.Btfss(R("BPF"), 3);
    w.Bra("o@d32skp");
    w.Decf(R("GEN4H"), 0);
    w.Bnz("o@d32l3");
    w.Line("o@d32skp");
    w.Movf(R("PP2"), 0);
    w.Addlw(48);
    w.CallText("ch@snd");
    WriteCarryTest(w);
    w.Line("o@d32l3");
    w.Decfsz(R("GEN4H"), 1);
    w.Bra("o@d32l1");
    WriteCarryReturn(w);
}

// The count is a word, GEN4:GEN4H: a 256-byte array (or a larger one) is sent whole.
void WriteRamStringOut(LibraryWriter& w) {
    w.Line("sb@strout");
    w.Movwf(R("PP2"));
    w.Line("sb@stroutlp");
    w.Movf(R("GEN4"), 0);
    w.Iorwf(R("GEN4H"), 0);
    w.Bz("sb@strex");
    w.Movff(R("PP2"), kFsr0l);
    w.Movff(R("PP2H"), kFsr0h);
    w.Movf(kIndf0, 0);
    w.Bz("sb@strex");
    w.CallText("ch@snd");
    WriteCarryTest(w);
    w.Infsnz(R("PP2"), 1);
    w.Incf(R("PP2H"), 1);
    w.Decf(R("GEN4"), 1);
    w.Btfss(kStatus, 0);
    w.Decf(R("GEN4H"), 1);
    w.Bra("sb@stroutlp");
    w.Line("sb@strex");
    WriteCarryReturn(w);
}

void WriteRepeat(LibraryWriter& w) {
    w.Line("rep");
    w.Movwf(R("GEN4"));
    w.Line("rep@lp");
    w.Movf(R("GEN4H"), 1);
    w.Bnz("rp@sk1");
    WriteCarryReturn(w);
    w.Line("rp@sk1");
    w.Movf(R("GEN4"), 0);
    w.CallText("ch@snd");
    WriteCarryTest(w);
    w.Decf(R("GEN4H"), 1);
    w.Bra("rep@lp");
}

}  // namespace

void WriteNumberOutputBlock(LibraryWriter& w) {
    CloseNumberOutputFlags();
    auto need = [](int slot) { return RoutineRequired(slot); };

    if (need(kOutSbin32)) SignedDwordEntry(w, "out@sbin32");
    if (need(kOutBin32)) WriteBinary(w, true);
    if (need(kOutSbinB)) ByteEntries(w, "out@sbin", true);
    if (need(kOutSbin)) SignedWordEntry(w, "out@sbin", "out@bin", need(kOutBinB));
    if (need(kOutBinB)) ByteEntries(w, "out@bin", false);
    if (need(kOutBin)) WriteBinary(w, false);

    if (need(kOutShex32)) SignedDwordEntry(w, "out@shex32");
    if (need(kOutHex32)) WriteHexadecimal(w, true);
    if (need(kOutShexB)) ByteEntries(w, "out@shex", true);
    if (need(kOutShex)) SignedWordEntry(w, "out@shex", "out@hex", need(kOutHexB));
    if (need(kOutHexB)) ByteEntries(w, "out@hex", false);
    if (need(kOutHex)) WriteHexadecimal(w, false);
    if (need(kOutHex) || need(kOutHex32)) WriteHexDigit(w);

    if (need(kOutSdecB)) ByteEntries(w, "out@sdec", true);
    if (need(kOutSdec)) SignedWordEntry(w, "out@sdec", "out@dec", need(kOutDecB));
    if (need(kOutDecB)) ByteEntries(w, "out@dec", false);
    if (need(kOutDec)) WriteDecimalWord(w);
    if (need(kSendIt)) WriteSendIt(w);
    if (need(kOutSign)) WriteSign(w);
    if (need(kOutFloat)) WriteFloatOutput(w);
    if (need(kOutSdec32)) SignedDwordEntry(w, "out@sdec32");
    if (need(kOutDec32)) WriteDecimalDword(w);
    if (need(kOutSign32)) WriteSign32(w);
    if (need(kStrOut)) WriteRamStringOut(w);
    if (need(kRep)) WriteRepeat(w);
}

}  // namespace compiler
