// Fuzz harness for the IDE main window's readers of outside files: the input is read as a side
// file (".qbi"), as the shipped programmer list and as settings for the editor options. A crash,
// a sanitizer report or a hang is a fault, and so is an INI text that reads back differently
// after it was written again, or a side-file value outside its range.
#include "ide/shell/cFileItem.h"
#include "ide/shell/cIniFile.h"
#include "ide/shell/cProgrammerIni.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        ide::TIniFile ini;
        ini.Parse(std::string(data));
        ide::TIniFile again;
        again.Parse(ini.Text());
        if (again.Text() != ini.Text()) std::abort();
        ide::TFileItem item;
        item.ReadSideFile(ini);
        if (item.VersionRollover < 0 || item.VersionRollover > 255 || item.StatusImage < 0 || item.StatusImage > 4)
            std::abort();
        for (const auto& t : ide::ReadProgrammerIni(ini)) (void)t.Display.size();
        (void)ide::ReadDevelopmentModes(ini);
    });
}
