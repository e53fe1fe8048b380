#pragma once
// Running the MPASMWIN stand-in of the Includes folder: the one assembler runner shared by the
// compiler, the optimiser and the assembler IDE.
#include "platform/Process.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name of the assembler program inside the Includes folder.
inline constexpr const char* kAssemblerProgram = "MPASMWIN";

// Splits an MPASM switch text (" /e+ /l+ /x- /w2 /c- /m+ /q+ ") into its words.
std::vector<std::string> SplitSwitches(std::string_view switches);

// Runs <folder>/MPASMWIN with the switches and the source path, hidden, and waits for it.
// status.started is false (with status.error) when the program is missing or cannot be started.
ProcessStatus RunMpasmwin(const std::filesystem::path& folder, std::string_view switches,
                          const std::filesystem::path& source);

}  // namespace platform
