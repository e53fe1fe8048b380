#pragma once
// A small installed tree and program for the driver tests:
//   <root>/bin/                 the driver's folder (ProgramFolder)
//   <root>/bin/Includes/        the tools folder, with sources/ and defs/
//   <root>/work/Main.bas        the program, its preamble Main.kvr and its include files
#include "tests/support/TestSupport.h"

#include <string>

namespace drivertest {

namespace fs = std::filesystem;
using testsupport::WriteFile;

// Replaces every occurrence of `from` by `to`.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

// The program of the golden merged source: nested includes, an include named twice, an empty
// include, names in another letter case than on disk, a backslash folder, includes found in the
// Includes folder's "sources" and "defs", lines that only look like INCLUDE lines, and a preamble.
inline void WriteGoldenProgram(const fs::path& root) {
    WriteFile(root / "work/Main.kvr", "' *** CORVID IDE Project File ***\n\nDEVICE = 18F25K20\n");
    WriteFile(root / "work/Main.bas",
              "' main program\n"
              "Include \"lib/Outer.inc\"\n"
              "include \"EMPTY.inc\"\n"
              "INCLUDE \"TARVEL18.DEF\"\n"
              "Include \"lib\\Inner.inc\"   \t\n"
              "Include_File = 3\n"
              "Start: Include \"nothing.inc\"\n"
              "   IncLude \"defs.inc\" ' from defs\n"
              "End");
    WriteFile(root / "work/lib/Outer.inc", "outer 1\n  Include \"LIB/INNER.INC\"  \t\nouter 2\n");
    WriteFile(root / "work/lib/Inner.inc", "inner\r\nsecond\r\n");
    WriteFile(root / "work/Empty.inc", "");
    WriteFile(root / "bin/Includes/sources/Tarvel18.def", "' board\n");
    WriteFile(root / "bin/Includes/defs/Defs.inc", "defs line\n");
}

inline fs::path GoldenFolder() { return testsupport::SourceFolder() / "tests/driver/golden"; }

// The golden text with "$DIR" standing for the fixture's root.
inline std::string Golden(const std::string& name, const fs::path& root) {
    return ReplaceAll(testsupport::ReadFile(GoldenFolder() / name), "$DIR", root.string());
}

}  // namespace drivertest
