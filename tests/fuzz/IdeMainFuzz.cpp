// Fuzz harness for the IDE main window's readers of outside files: the input is read as a side
// file (".qbi"), as the shipped programmer list and as settings for the editor options. A crash,
// a sanitizer report or a hang is a fault, and so is an INI text that reads back differently
// after it was written again, or a side-file value outside its range. The same text is then a
// side file holding a programmer plug-in's parameters (section "P"): cleaned up, listed and read;
// a parameter listed must be expanded (no folder macro left at its start).
#include "ide/shell/cFileItem.h"
#include "ide/shell/cIniFile.h"
#include "ide/shell/cPluginParams.h"
#include "ide/shell/cProgrammerIni.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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
        static const std::filesystem::path side =
            std::filesystem::temp_directory_path() / ("fuzz-ide-main-" + std::to_string(::getpid()) + ".qbi");
        if (!platform::ReplaceFile(side, std::string(data))) return;
        const ide::TPluginParams params(side, {"/opt/t/Plugin", "/opt/t", "/opt/tc"});
        params.ValidatePluginParams("P");
        for (const std::string& v : params.GetPluginParams("P"))
            if (v.rfind("$PLUGIN", 0) == 0 || v.rfind("$IDE", 0) == 0 || v.rfind("$COMPILER", 0) == 0) std::abort();
        (void)params.GetPluginParamSelected("P");
        (void)params.GetPluginPopUpImageIndex("P");
        params.SetPluginParamSelected("P", params.CompressPluginPath(std::string(data.substr(0, 64))));
        std::error_code ec;
        std::filesystem::remove(side, ec);
    });
}
