#pragma once
// One version for every program of the suite, printed by --version.
namespace platform {
inline constexpr const char* kVersion = TARVEL_VERSION;
}
