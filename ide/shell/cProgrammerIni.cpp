/*
 * Splits the programmer INI between two readers: the section "mplab-development-mode", matched
 * without regard to case or outer blanks, goes to ReadDevelopmentModes, and the other sections
 * become programmer templates.
 */
#include "ide/shell/cProgrammerIni.h"

#include "ide/shell/cUtilities.h"

namespace ide {

namespace {
std::string TrimAll(const std::string& s) { return Trim(s); }
std::string Lower(std::string s) { return LowerAscii(s); }
}  // namespace

std::vector<TProgrammerTemplate> ReadProgrammerIni(const TIniFile& ini) {
    std::vector<TProgrammerTemplate> out;
    for (const std::string& section : ini.Sections()) {
        if (Lower(TrimAll(section)) == "mplab-development-mode") continue;
        TProgrammerTemplate t;
        t.Section = section;
        t.Display = TrimAll(ini.ReadString(section, "Display", section));
        // The default covers a missing Display; this covers one that is present but blank.
        if (t.Display.empty()) t.Display = section;
        t.Filename = TrimAll(ini.ReadString(section, "Filename"));
        t.Params = TrimAll(ini.ReadString(section, "Params"));
        t.HookFilename = TrimAll(ini.ReadString(section, "HookFilename"));
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::pair<std::string, int>> ReadDevelopmentModes(const TIniFile& ini) {
    std::vector<std::pair<std::string, int>> out;
    for (const std::string& section : ini.Sections()) {
        if (Lower(TrimAll(section)) != "mplab-development-mode") continue;
        // Each key becomes a name and number pair in file order, with 1 as the fallback passed for
        // its value.
        for (const std::string& key : ini.Keys(section)) out.emplace_back(key, static_cast<int>(ini.ReadInteger(section, key, 1)));
    }
    return out;
}

}  // namespace ide
