#pragma once
// Fixtures shared by the test programs.
#include "platform/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace testsupport {

namespace fs = std::filesystem;

// The installed tree of this build (build/dist) and the source tree.
fs::path DistFolder();
fs::path IncludesFolder();
fs::path SourceFolder();

// Writes a text file (creating folders) and returns its path.
fs::path WriteFile(const fs::path& path, const std::string& text);
// Reads a whole file; empty when missing.
std::string ReadFile(const fs::path& path);

// How long a test waits for something it expects to happen (a file, a child's end, a window's
// state, a reply): far above what any load makes of the moment it takes. The wait ends as soon as
// the thing happens, so only a failing test waits this long.
inline constexpr std::chrono::milliseconds kEventWait{300000};
inline constexpr int kEventWaitMs = static_cast<int>(kEventWait.count());

// Processor time used by this process so far, in seconds. Timing tests measure this rather than
// wall time, so a busy machine does not make them fail.
double CpuSeconds();

}  // namespace testsupport
