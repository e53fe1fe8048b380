#pragma once
// The A/D converter routine "rd@ad" (ADIN) and the hardware PWM routine "h@pwm" (HPWM).
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace analogue {
inline constexpr int Adin = 788, AdinInclude = 1042, Delayus = 787;
inline constexpr int Hpwm = 901, HpwmInclude = 1033, Multiply = 944, Divide = 945;
// The entry "hpw@cnt" for a frequency above 16 bits, whose timer setup the statement worked out.
inline constexpr int HpwmCount = 1290;
}  // namespace analogue

void WriteAdinBlock(LibraryWriter& w);
void WriteHpwmBlock(LibraryWriter& w);

}  // namespace compiler
