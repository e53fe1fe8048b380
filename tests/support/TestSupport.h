#pragma once
// Fixtures shared by the test programs.
#include "platform/TempFolder.h"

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

// Processor time used by this process so far, in seconds. Timing tests measure this rather than
// wall time, so a busy machine does not make them fail.
double CpuSeconds();

}  // namespace testsupport
