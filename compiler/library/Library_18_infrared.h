#pragma once
// The infrared decoders of the library, SONYIN "sny@in" and RC5IN "rc5@in", and the expansion of the
// include file's receivers "kb@in", "mse@in" and "ir@in".
#include <cstdint>

#include "compiler/library/Library_18_writer.h"

namespace compiler {

// SONYIN's pulse widths in counts of the PULSIN timer (ten instruction cycles): the shortest
// start pulse, the first width too long for one, and the shortest one-bit.
struct SonyinLimits {
    int32_t StartMinimum;
    int32_t StartLimit;
    int32_t BitThreshold;
};
// The limits for the XTAL setting (`xtalMHz`) and the true frequency in MHz (`xtal`).
SonyinLimits SonyinLimitsFor(int32_t xtalMHz, double xtal);

// The keyboard, mouse and IRIN receivers of the include file, expanded from its macros.
void WriteIncludeReceiversBlock(LibraryWriter& w);
void WriteInfraredBlock(LibraryWriter& w);

}  // namespace compiler
