#pragma once
// The version block of a program: one marked text compiled into the binary, so that the IDE can
// read a program's version, product name and copyright from its file without running it.
// Include this header in exactly one source file of each program (its main).
#include "platform/Version.h"

namespace platform {

// "TARVEL-VERSION-BLOCK|" <version> "|" <product name> "|" <copyright> "|END"
#define TARVEL_VERSION_BLOCK(product)                                                             \
    extern "C" [[gnu::used]] const char tarvel_version_block[] =                                  \
        "TARVEL-VERSION-BLOCK|" TARVEL_VERSION "|" product "|Copyright (c) Vernadel Tarvel developers|END";

inline constexpr const char* kVersionBlockMarker = "TARVEL-VERSION-BLOCK|";

}  // namespace platform
