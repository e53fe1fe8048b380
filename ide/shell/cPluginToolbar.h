#pragma once
// Which plug-ins sit on the plug-in toolbar, in which order, with which separators; kept in the
// settings store under "KVXPluginToolbarConfig" and synchronised with the plug-ins' own OnToolbar
// flags.
#include <string>
#include <vector>

namespace platform { class Registry; }

namespace ide {

class TPluginMgr;
class TPlugin;

struct TPluginSpeed {
    int Kind = 0;  // 0 button, 1 separator
    std::string PluginFile;
    std::string Caption;
    int ImageIndex = -1;
};

inline constexpr const char* kPluginToolbarKey = "KVXPluginToolbarConfig";

class TPluginToolbar {
public:
    explicit TPluginToolbar(TPluginMgr& mgr) : mgr_(mgr) {}

    std::vector<TPluginSpeed> Entries;

    void LoadDefaults();
    // Every toolbar plug-in's flag cleared in its description, then the default toolbar; false
    // (and nothing more changed) at the first description that cannot be written.
    bool Reset();
    void LoadFromRegistry(const platform::Registry& reg);
    void SaveToRegistry(platform::Registry& reg) const;
    void Synchronise();
    int ButtonCount() const;
    TPlugin* FindPlugin(const std::string& path) const;
    bool AddPlugin(TPlugin* plugin);
    void AddSeparator() { Entries.push_back({1, {}, {}, -1}); }
    bool Remove(int index);
    // "Move Up" goes towards the start of the toolbar, "Move Down" towards its end.
    bool MoveUp(int index);
    bool MoveDown(int index);

private:
    TPluginMgr& mgr_;
};

// The button's caption for a plug-in name (a few long names get short ones).
std::string GetPluginButtonCaption(const std::string& name);

}  // namespace ide
