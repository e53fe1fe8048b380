#pragma once
// The list of programmers shipped beside the IDE ("programmer.ini"): one section per programmer
// in the file's order, and the MPLAB development modes.
#include "ide/shell/cIniFile.h"

#include <string>
#include <utility>
#include <vector>

namespace ide {

// The programmers shipped in "programmer.ini" (section order kept).
struct TProgrammerTemplate {
    std::string Section, Display, Filename, Params, HookFilename;
};
std::vector<TProgrammerTemplate> ReadProgrammerIni(const TIniFile& ini);
std::vector<std::pair<std::string, int>> ReadDevelopmentModes(const TIniFile& ini);

}  // namespace ide
