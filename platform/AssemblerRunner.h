#pragma once
// Running the MPASMWIN stand-in of the Includes folder: the one assembler runner shared by the
// compiler, the optimiser and the assembler IDE.
#include "platform/Process.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name of the assembler program inside the Includes folder.
inline constexpr const char* kAssemblerProgram = "MPASMWIN";

// Splits an MPASM switch text (" /e+ /l+ /x- /w2 /c- /m+ /q+ ") into its words.
std::vector<std::string> SplitSwitches(std::string_view switches);

// What one run of gpasm may take. A source can make gpasm run for ever (a macro that calls
// itself grows its memory by megabytes a second): past these bounds the assembly is stopped and
// reported as not finished. The largest program of the suite assembles in about a second.
struct AssemblyBounds {
    std::chrono::seconds time{30};
    unsigned long long memoryMegabytes = 1024;
};
// The environment variables that change the bounds (tests use small ones): whole seconds and
// whole megabytes, at least 1; other values leave the default.
inline constexpr const char* kAssemblyTimeVariable = "TARVEL_ASSEMBLY_SECONDS";
inline constexpr const char* kAssemblyMemoryVariable = "TARVEL_ASSEMBLY_MEGABYTES";
AssemblyBounds CurrentAssemblyBounds();

// The folders where the assembler looks for an include file after the folder of the source it
// assembles (an include file's own includes). MPASM's command line has no switch for them: the
// compiler gives them to MPASMWIN, and to the optimiser for its MPASMWIN, in this variable, one
// absolute folder a line.
inline constexpr const char* kAssemblyIncludeVariable = "TARVEL_ASSEMBLY_INCLUDE";
// The variable's setting for the folders (a folder whose name holds a line break is left out: it
// could not be read back); SplitIncludeFolders reads it back, empty lines passed over.
EnvironmentOverrides AssemblyIncludeEnvironment(const std::vector<std::filesystem::path>& folders);
std::vector<std::filesystem::path> SplitIncludeFolders(std::string_view setting);

// Runs <folder>/MPASMWIN with the switches and the source path, hidden, and waits for it.
// status.started is false (with status.error) when the program is missing or cannot be started.
// MPASMWIN bounds gpasm itself and says so in its error file; should MPASMWIN outlive that bound
// by far, it is stopped here (status.stopped). `environment` (AssemblyIncludeEnvironment) goes
// to MPASMWIN; without it MPASMWIN gets this program's environment as it is.
ProcessStatus RunMpasmwin(const std::filesystem::path& folder, std::string_view switches,
                          const std::filesystem::path& source, const EnvironmentOverrides& environment = {});

}  // namespace platform
