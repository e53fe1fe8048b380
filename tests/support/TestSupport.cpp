/*
 * Supplies the test programs with folders fixed at build time, whole-file reading and writing, and
 * a processor-time clock.
 */
#include "tests/support/TestSupport.h"

#include "platform/Files.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace testsupport {

fs::path DistFolder() { return TARVEL_DIST_DIR; }
fs::path IncludesFolder() { return DistFolder() / "Includes"; }
fs::path SourceFolder() { return TARVEL_SOURCE_DIR; }

// An existing file is replaced.
fs::path WriteFile(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    // Binary mode keeps line ends such as \r\n exactly as given.
    std::ofstream f(path, std::ios::binary);
    f << text;
    return path;
}

std::string ReadFile(const fs::path& path) {
    std::string s;
    platform::ReadWholeFile(path, s);
    return s;
}

}  // namespace testsupport

namespace testsupport {
double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }
}  // namespace testsupport
