/*
 * Reads and rewrites one plug-in's section of the side file, turning folder macros into real paths
 * on the way out and back into macros on the way in. No INI content is kept between calls: each
 * operation loads the file afresh through Load, and those that change it save before returning.
 * ValidatePluginParams rebuilds a whole section, while the getters only read and fall back to
 * defaults.
 */
#include "ide/shell/cPluginParams.h"

#include "ide/shell/cIniFile.h"
#include "ide/shell/cUtilities.h"

#include <utility>

namespace ide {

namespace {

constexpr const char* kMacros[] = {"$PLUGIN", "$IDE", "$COMPILER"};

std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// Replaces the first match of each folder and leaves the separator: with IDE at "/opt/ide",
// "/opt/ide/bin/a" becomes "$IDE/bin/a" and "/opt/ide2/a" stays. The plug-in folder is tried
// first, so when it lies inside the IDE folder the longer path wins.
std::string TPluginParams::CompressPluginPath(const std::string& value) const {
    std::string out = value;
    const std::string* folders[] = {&folders_.Plugin, &folders_.IDE, &folders_.Compiler};
    for (int i = 0; i < 3; ++i) {
        // The folder with its separator: a folder whose name only begins the same stays.
        if (folders[i]->empty()) continue;
        const std::size_t at = out.find(*folders[i] + "/");
        if (at != std::string::npos) out.replace(at, folders[i]->size(), kMacros[i]);
    }
    return out;
}

std::string TPluginParams::ExpandPluginPath(const std::string& value) const {
    std::string out = ReplaceFirst(value, kMacros[0], folders_.Plugin);
    out = ReplaceFirst(out, kMacros[1], folders_.IDE);
    return ReplaceFirst(out, kMacros[2], folders_.Compiler);
}

// Replaces the caller's empty object with one bound to the side file, so a later Save writes
// there.
bool TPluginParams::Load(TIniFile& ini) const {
    std::error_code ec;
    if (sideFile_.empty() || !std::filesystem::is_regular_file(sideFile_, ec)) return false;
    ini = TIniFile(sideFile_);
    return ini.Load();
}

bool TPluginParams::IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Does nothing unless the section sets ParamValidate. The values are all read before the erase,
// and only the keys written below survive it.
void TPluginParams::ValidatePluginParams(const std::string& section) const {
    TIniFile ini;
    if (!Load(ini) || !ini.SectionExists(section) || !ini.ReadBool(section, "ParamValidate", false)) return;
    const std::string popUp = ini.ReadString(section, "PopUpName");
    const long long image = ini.ReadInteger(section, "PopUpImageIndex", -1);
    const std::string defaultName = ini.ReadString(section, "ParamDefaultName");
    const bool fileValidate = ini.ReadBool(section, "ParamFileValidate", false);
    const std::string selected = ExpandPluginPath(ini.ReadString(section, "ParamSelected"));
    std::vector<std::pair<int, std::string>> params;
    // Numbering must be unbroken from Param0: a gap ends the list, and entries after it are lost
    // with the erased section.
    for (int n = 0; ini.ValueExists(section, "Param" + std::to_string(n)); ++n)
        params.emplace_back(n, ExpandPluginPath(ini.ReadString(section, "Param" + std::to_string(n))));
    ini.EraseSection(section);
    ini.WriteString(section, "PopUpName", popUp);
    ini.WriteInteger(section, "PopUpImageIndex", image);
    ini.WriteString(section, "ParamDefaultName", defaultName);
    ini.WriteBool(section, "ParamFileValidate", fileValidate);
    // A chosen file that no longer exists is cleared; without file validation the choice is kept
    // as it is.
    ini.WriteString(section, "ParamSelected", !fileValidate || IsFile(selected) ? CompressPluginPath(selected) : std::string());
    int next = 0;
    for (const auto& [n, value] : params) {
        // Without validation each parameter keeps its number. With it, missing files drop out and
        // the rest close up, because readers stop at a gap: if Param0's file is gone, Param1 is
        // written as Param0.
        if (!fileValidate) ini.WriteString(section, "Param" + std::to_string(n), CompressPluginPath(value));
        else if (IsFile(value)) ini.WriteString(section, "Param" + std::to_string(next++), CompressPluginPath(value));
    }
    ini.Save();
}

std::vector<std::string> TPluginParams::GetPluginParams(const std::string& section) const {
    std::vector<std::string> list;
    TIniFile ini;
    if (!Load(ini)) return list;
    for (int n = 0; ini.ValueExists(section, "Param" + std::to_string(n)); ++n) {
        const std::string value = ini.ReadString(section, "Param" + std::to_string(n));
        // Blank entries are skipped but do not end the list, so a position in the result can be
        // lower than the parameter's number.
        if (!Trim(value).empty()) list.push_back(ExpandPluginPath(value));
    }
    return list;
}

// The file check needs both the caller's validateFile and the section's ParamFileValidate. A key
// that is present but empty gives an empty string, not the default, when no check applies.
std::string TPluginParams::ReadPluginParamValue(const std::string& section, const std::string& key, bool validateFile,
                                                const std::string& def) const {
    TIniFile ini;
    if (!Load(ini)) return def;
    const auto raw = ini.Find(section, key);
    if (!raw) return def;
    const std::string value = ExpandPluginPath(*raw);
    if (validateFile && ini.ReadBool(section, "ParamFileValidate", false) && !IsFile(value)) return def;
    return value;
}

std::string TPluginParams::GetPluginParamSelected(const std::string& section) const {
    return ReadPluginParamValue(section, "ParamSelected", true, "");
}
std::string TPluginParams::GetPluginParamDefaultName(const std::string& section) const {
    return ReadPluginParamValue(section, "ParamDefaultName", false, "");
}
std::string TPluginParams::GetPluginPopUpName(const std::string& section) const {
    return ReadPluginParamValue(section, "PopUpName", false, "");
}

int TPluginParams::GetPluginPopUpImageIndex(const std::string& section) const {
    TIniFile ini;
    return Load(ini) ? static_cast<int>(ini.ReadInteger(section, "PopUpImageIndex", -1)) : -1;
}

// Stores the value without checking that its file exists; GetPluginParamSelected makes that check
// when reading.
void TPluginParams::SetPluginParamSelected(const std::string& section, const std::string& value) const {
    TIniFile ini;
    if (!Load(ini)) return;
    ini.WriteString(section, "ParamSelected", CompressPluginPath(value));
    ini.Save();
}

}  // namespace ide
