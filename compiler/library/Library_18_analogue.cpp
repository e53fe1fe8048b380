// "rd@ad" reads one channel of the A/D converter; "h@pwm" runs a capture/compare module as a PWM
// output at a frequency and duty given at run time.
#include "compiler/library/Library_18_analogue.h"

#include "compiler/core/Global_functions.h"

namespace compiler {

namespace {

constexpr int kWreg = 4072, kStatus = 4056;
constexpr int kAdcon2 = 4032, kAdcon0 = 4034, kAdresl = 4035, kAdresh = 4036;
constexpr int kCcp2con = 4026, kCcpr2l = 4027, kCcp1con = 4029, kCcpr1l = 4030, kT2con = 4042, kPr2 = 4043;

const LibrarySettingsRecord& L() { return LibrarySettings; }

// The channel's module set to PWM mode with the two low duty bits from PP2 bits 7 and 6, and its
// pin made an output.
void WriteModuleSetup(LibraryWriter& w, int con, int ccprl, const PinSetting& pin) {
    w.Movwf(ccprl);
    w.Movlw(12);
    w.Movwf(con);
    w.Btfsc(Sys("PP2"), 7);
    w.Bsf(con, 5);
    w.Btfsc(Sys("PP2"), 6);
    w.Bsf(con, 4);
    w.Bcf(TrisRegisterOf(pin.Port), pin.Pin);
}

}  // namespace

void WriteAdinBlock(LibraryWriter& w) {
    using namespace analogue;
    if (!RoutineRequired(Adin)) return;
    const uint32_t stime = static_cast<uint32_t>(L().AdinDelay);
    const int32_t res = L().AdinRes;
    w.Line("ADIN_STIME = " + Dec(stime));
    w.Line("ADIN_TAD = " + Dec(static_cast<uint32_t>(L().AdinTad)));
    w.Line("ADIN_RES = " + Dec(static_cast<uint32_t>(res)));
    if (SuppliedByInclude(AdinInclude)) {
        RequireRoutine(Delayus);
        w.Line("ADIN#REQ = 1");
        return;
    }
    w.Line("rd@ad");
    // The channel into ADCON0 bits 2-5 with ADON; the other channel bits and GO/DONE cleared.
    w.Rlcf(kWreg, 1);
    w.Rlcf(kWreg, 1);
    w.Andlw(60);
    w.Iorlw(1);
    w.Iorwf(kAdcon0, 1);
    w.Iorlw(192);
    w.Andwf(kAdcon0, 1);
    w.Movf(kAdcon2, 0);
    w.Andlw(248);
    w.Iorlw(L().AdinTad & 7);
    w.Movwf(kAdcon2);
    // The result format follows the width asked for: right-justified for more than 8 bits, so
    // ADRESH:ADRESL is the reading; left-justified for 8 bits or fewer, so ADRESH alone is.
    if (res > 8)
        w.Bsf(kAdcon2, 7);
    else
        w.Bcf(kAdcon2, 7);
    if (stime >= 1 && stime <= 255) {
        w.Movlw(stime);
        w.CallText("dl@us");
    } else if (stime >= 256) {
        w.LoadByte(stime >> 8, Sys("PP0H"));
        w.Movlw(stime & 255);
        w.CallText("dlus@w");
    }
    if (stime != 0) RequireRoutine(Delayus);
    w.Bsf(kAdcon0, 1);
    if (LibraryWatchdogOn()) {
        w.Clrwdt();
        w.Btfsc(kAdcon0, 1);
        w.Bra("$ - 4");
    } else {
        w.Btfsc(kAdcon0, 1);
        w.Bra("$ - 2");
    }
    if (res <= 8) {
        w.Clrf(Sys("PP7H"));
        w.Movf(kAdresh, 0);
    } else {
        w.Movff(kAdresh, Sys("PP7H"));
        w.Movf(kAdresl, 0);
    }
    w.Movwf(Sys("PP7"));
    w.Return();
}

void WriteHpwmBlock(LibraryWriter& w) {
    using namespace analogue;
    if (!RoutineRequired(Hpwm)) return;
    if (SuppliedByInclude(HpwmInclude)) {
        w.Line("HPWM#REQ = 1");
        // The include file then has to give "hpw@cnt" as well.
        if (RoutineRequired(HpwmCount)) w.Line("HPWM_COUNT#REQ = 1");
        return;
    }
    RequireRoutine(Divide);
    RequireRoutine(Multiply);
    const bool twoModules = VariableDeclared("CCP2CON");
    const std::string pp0 = Sys("PP0"), pp0h = Sys("PP0H"), pp1 = Sys("PP1"), pp1h = Sys("PP1H");
    const std::string pp2 = Sys("PP2"), pp2h = Sys("PP2H"), pp4h = Sys("PP4H");
    if (RoutineRequired(HpwmCount)) {
        // A constant frequency above 16 bits: the statement has set the prescaler bits of T2CON
        // and put the period count into PP0:PP0H, as the routine would have.
        w.Line("hpw@cnt");
        w.Movwf(pp4h);
        w.Bra("hpw@per");
    }
    w.Line("h@pwm");
    w.Movwf(pp4h);
    // A frequency of 0 switches the channel's module off, which leaves the pin to its latch.
    w.Movf(pp1, 0);
    w.Iorwf(pp1h, 0);
    w.Bnz("hpw@go");
    if (twoModules) {
        w.Decf(pp4h, 0);
        w.Bnz("hpw@of2");
        w.Clrf(kCcp1con);
        w.Return();
        w.Line("hpw@of2");
        w.Clrf(kCcp2con);
    } else {
        w.Clrf(kCcp1con);
    }
    w.Return();
    w.Line("hpw@go");
    // The prescaler a full-range period needs: FoscDiv1024 / frequency, 0 gives 1:1, 1 to 3 1:4,
    // 4 and more 1:16 (a quotient above 255 counts as large, not by its low byte).
    w.LoadWord(LibraryTiming.FoscDiv1024, SysAddress("PP0"));
    w.CallText("d@vd");
    w.Tstfsz(pp0h);
    w.Setf(pp0);
    w.Movf(pp0, 0);
    w.Btfsc(kStatus, 2);
    w.Bcf(kT2con, 0);
    w.Btfss(kStatus, 2);
    w.Bsf(kT2con, 0);
    w.Addlw(252);
    w.Btfss(kStatus, 0);
    w.Bcf(kT2con, 1);
    w.Btfsc(kStatus, 0);
    w.Bsf(kT2con, 1);
    // The period count: instruction rate / prescale / frequency.
    const int32_t rate = LibraryTiming.InstructionRateHz;
    w.LoadByte(rate & 255, pp0);
    w.LoadByte((rate >> 8) & 255, pp0h);
    w.LoadByte((rate >> 16) & 255, pp2);
    w.Clrf(pp2h);
    w.Btfsc(kT2con, 0);
    w.Rcall("hpw@2s");
    w.Btfsc(kT2con, 1);
    w.Rcall("hpw@2s");
    // A count above 256 is out of the timer's reach: it is held at 256, the lowest frequency. The
    // 16-bit quotient cannot hold it when the dividend's upper word is not below the divisor.
    w.Movf(pp1, 0);
    w.Subwf(pp2, 0);
    w.Movf(pp1h, 0);
    w.Subwfb(pp2h, 0);
    w.Bc("hpw@max");
    w.CallText("d@vd2");
    w.Movf(pp0h, 0);
    w.Bz("hpw@per");
    w.Decf(pp0h, 0);
    w.Bnz("hpw@max");
    w.Movf(pp0, 0);
    w.Bz("hpw@per");
    w.Line("hpw@max");
    w.Clrf(pp0);
    w.Movlw(1);
    w.Movwf(pp0h);
    w.Line("hpw@per");
    w.Decf(pp0, 0);
    w.Movwf(kPr2);
    // The duty: period count x duty (65535 for 255, which keeps the output high); the 10-bit duty
    // is the product shifted right by 6.
    w.Movff(pp0, pp1);
    w.Movff(pp0h, pp1h);
    w.Movf(Sys("GEN"), 0);
    w.Movwf(Sys("PP3"));
    w.Movwf(Sys("PP3H"));
    w.Incfsz(Sys("GEN"), 0);
    w.Clrf(Sys("PP3H"));
    w.CallText("m@py");
    w.Movf(pp2h, 0);
    if (twoModules) {
        w.Decfsz(pp4h, 1);
        w.Bra("hpw@sk1");
    }
    WriteModuleSetup(w, kCcp1con, kCcpr1l, L().Ccp1);
    w.Line("hpwm@fin");
    w.Bsf(kT2con, 2);
    w.Return();
    if (twoModules) {
        w.Line("hpw@sk1");
        WriteModuleSetup(w, kCcp2con, kCcpr2l, L().Ccp2);
        w.Bra("hpwm@fin");
    }
    w.Line("hpw@2s");
    w.Rcall("hpw@2l");
    w.Line("hpw@2l");
    w.ClearCarry();
    w.Rrcf(pp2, 1);
    w.Rrcf(pp0h, 1);
    w.Rrcf(pp0, 1);
    w.Return();
}

}  // namespace compiler
