#pragma once
// The routines of the pin commands that time or shape a signal by counting instructions: BUTTON
// "but@n", PWM "pwm"/"pwm@n", POT "pot"/"potn", PULSIN "p@in"/"p@inn", PULSOUT "p@out"/"p@outn",
// RCIN "rc@in"/"rc@inn", and their shared edge timer "fl@st". The "n" entries take the pin as a
// number in W and fall into the main routine.
#include "compiler/library/Library_18_writer.h"

namespace compiler {

namespace pulses {
inline constexpr int Button = 832, Pwm = 864, PwmN = 865, Pot = 877, PotN = 876, Pulsin = 867, PulsinN = 866;
inline constexpr int Pulsout = 873, PulsoutN = 872, Rcin = 875, RcinN = 874, EdgeTimer = 925;
inline constexpr int PinGen = 851, Negate = 880, PinHigh = 933, DelayMs = 786, Delayus = 787;
inline constexpr int PwmInclude = 1023, PulsinInclude = 1024, PulsoutInclude = 1025, RcinInclude = 1026,
                     PotInclude = 1027;
}  // namespace pulses

void WritePulseRoutinesBlock(LibraryWriter& w);

}  // namespace compiler
