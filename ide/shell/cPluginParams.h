#pragma once
// A programmer plug-in's parameters for one source, kept in the source's side file (".qbi") in a
// section named like the plug-in: the submenu's caption and image, a "no parameter" entry, the
// parameters (often file paths, stored with the folder macros $PLUGIN, $IDE and $COMPILER), and
// the one the user chose. Every operation needs the side file to exist; without it the answers
// are the defaults and nothing is written.
#include <filesystem>
#include <string>
#include <vector>

namespace ide {

class TIniFile;

struct TPluginParamFolders {
    std::string Plugin, IDE, Compiler;  // without a trailing separator
};

class TPluginParams {
public:
    TPluginParams(std::filesystem::path sideFile, TPluginParamFolders folders)
        : sideFile_(std::move(sideFile)), folders_(std::move(folders)) {}

    std::string CompressPluginPath(const std::string& value) const;
    std::string ExpandPluginPath(const std::string& value) const;

    // The clean-up a plug-in asks for with ParamValidate (once: the flag is not written back).
    void ValidatePluginParams(const std::string& section) const;
    std::vector<std::string> GetPluginParams(const std::string& section) const;
    std::string ReadPluginParamValue(const std::string& section, const std::string& key, bool validateFile,
                                     const std::string& def) const;
    std::string GetPluginParamSelected(const std::string& section) const;
    std::string GetPluginParamDefaultName(const std::string& section) const;
    std::string GetPluginPopUpName(const std::string& section) const;
    int GetPluginPopUpImageIndex(const std::string& section) const;
    void SetPluginParamSelected(const std::string& section, const std::string& value) const;

private:
    bool Load(TIniFile& ini) const;
    static bool IsFile(const std::string& path);
    std::filesystem::path sideFile_;
    TPluginParamFolders folders_;
};

}  // namespace ide
