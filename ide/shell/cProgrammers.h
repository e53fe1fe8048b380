#pragma once
// The IDE's programmer entries: the list and the current choice, kept in the settings store, and
// the current entry's parameter template turned into an argument vector for one HEX file.
#include <filesystem>
#include <string>
#include <vector>

namespace platform { class Registry; }

namespace ide {

namespace fs = std::filesystem;

struct TProgrammerObject {
    std::string Filename, Hook, Path, DisplayName, Params;
};

// What to start for a program command.
struct ProgrammerLaunch {
    fs::path program;
    std::vector<std::string> args;
    fs::path workingFolder;
};

// Splits a command template into arguments: blanks separate, double quotes group (and go).
std::vector<std::string> SplitCommandTemplate(const std::string& text);

// MPLAB's program: "mplab" as it is called here, or "mplab.exe" as older settings and programmer
// lists name it; any letter case, blanks around it ignored.
bool IsMPLABProgram(const std::string& filename);

class TProgrammer {
public:
    explicit TProgrammer(fs::path appFolder = {});

    TProgrammerObject Current;
    std::vector<TProgrammerObject> List;
    std::string HexFile;
    std::string Device;
    bool PluginRedirect = false;
    std::string PluginRedirectName;

    static constexpr const char* kDefaultName = "Tarvel Loader";

    void AddDefault();
    void LoadFromRegistry(const platform::Registry& reg);
    void SaveToRegistry(platform::Registry& reg) const;
    void Clear() { List.clear(); }
    void Add(const std::string& displayName, const std::string& path, const std::string& filename,
             const std::string& params, const std::string& hook);
    void UpdateCurrent(const std::string& path, const std::string& filename, const std::string& params);
    bool SelectByName(const std::string& name);
    void GetDisplayNames(std::vector<std::string>& out) const;
    TProgrammerObject* FindByName(const std::string& name);
    bool Exists(const std::string& name) { return FindByName(name) != nullptr; }
    void Remove(const std::string& name);
    void SetPath(const std::string& path);
    bool HasHook() const;
    fs::path GetHookFolder() const { return appFolder_ / "ProgrammerHook"; }
    std::string GetRawParams() const { return " " + Current.Params; }
    std::string GetParamsWithoutKeystrokes() const;
    std::string GetKeystrokes() const;
    static void SplitParams(const std::string& params, std::string& before, std::string& keystrokes);
    // The template as one text with the macros replaced (what a plug-in asks to see).
    std::string ExpandMacros(const std::string& text) const;
    // The arguments of the current entry: the template split first, then each macro replaced
    // inside its own argument, so a path with blanks or quotes stays one argument. With a hook,
    // the programmer's full path comes first; for MPLAB the one argument is the project file.
    std::vector<std::string> GetParamsArgs() const;
    // The program, arguments and working folder (the entry's folder) of the current entry.
    ProgrammerLaunch GetLaunch() const;
    // The current entry's program is MPLAB (IsMPLABProgram): it takes start options, not keystrokes.
    bool IsMPLAB() const;

private:
    fs::path appFolder_;
};

}  // namespace ide
