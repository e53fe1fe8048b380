// Whether the line being compiled has met an error, in any pass. Errors are reported in pass 3
// only, but the line loop must treat the rest of a faulty line (its continued lines, a closing
// word after the fault) alike in every pass, or the passes would see different blocks.
#pragma once

#include <cstdint>

namespace compiler {

extern uint8_t LineFaulted;

}  // namespace compiler
