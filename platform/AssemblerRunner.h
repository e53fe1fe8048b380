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

// Runs <folder>/MPASMWIN with the switches and the source path, hidden, and waits for it.
// status.started is false (with status.error) when the program is missing or cannot be started.
// MPASMWIN bounds gpasm itself and says so in its error file; should MPASMWIN outlive that bound
// by far, it is stopped here (status.stopped).
ProcessStatus RunMpasmwin(const std::filesystem::path& folder, std::string_view switches,
                          const std::filesystem::path& source);

}  // namespace platform
