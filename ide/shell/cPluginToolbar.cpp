/*
 * Keeps the ordered button list Entries in step with two stores: the OnToolbar flag in each
 * plug-in's own description, and the registry, which holds the order and the separators.
 * LoadFromRegistry rebuilds the list and ends in Synchronise, which lets the flags overrule the
 * stored order. AddPlugin and Remove write the description first and change Entries only once that
 * succeeded. Changes reach the registry only through SaveToRegistry, a separate call.
 */
#include "ide/shell/cPluginToolbar.h"

#include "ide/shell/cPluginMgr.h"
#include "platform/Registry.h"

#include <algorithm>

namespace ide {

namespace {
// Paths relative to the manager's PluginFolder, in toolbar order.
const char* kDefaults[] = {"ASCIITable/ASCIITable.qbp", "", "Assembler/Assembler.qbp", "HEXView/HEXView.qbp",
                           "SerialCom/SerCom.qbp", "", "VHBExplorer/VHBExplorer.qbp", "", "Calculator/Calculator.qbp"};

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    // A text of blanks only must end here, because substr throws when its start is npos.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}
}  // namespace

TPlugin* TPluginToolbar::FindPlugin(const std::string& path) const {
    // Plug-in files are compared exactly: names on this system differ by letter case.
    for (int i = 0; i < mgr_.PluginCount(); ++i)
        if (TPlugin* p = mgr_.GetPlugin(i); p && p->FileName == path) return p;
    return nullptr;
}

int TPluginToolbar::ButtonCount() const {
    return static_cast<int>(std::count_if(Entries.begin(), Entries.end(), [](const TPluginSpeed& e) { return e.Kind == 0; }));
}

// A default that is not installed is skipped, while the separators around it stay.
void TPluginToolbar::LoadDefaults() {
    Entries.clear();
    for (const char* item : kDefaults) {
        if (!*item) {
            AddSeparator();
            continue;
        }
        TPlugin* p = FindPlugin((mgr_.PluginFolder / item).string());
        if (!p) continue;
        // Synchronise drops a button whose flag is off, so a default plug-in has to be flagged as
        // well as listed.
        if (!p->OnToolbar) {
            p->OnToolbar = true;
            p->SaveToFile(p->FileName);
        }
        Entries.push_back({0, p->FileName, p->Name, p->ImageIndex});
    }
}

bool TPluginToolbar::Reset() {
    for (int i = 0; i < mgr_.PluginCount(); ++i)
        if (TPlugin* p = mgr_.GetPlugin(i); p && p->OnToolbar) {
            p->OnToolbar = false;
            if (!p->SaveToFile(p->FileName)) {
                // Memory goes back to what the unwritten description still says; Entries has not
                // been touched yet.
                p->OnToolbar = true;
                return false;
            }
        }
    LoadDefaults();
    return true;
}

// A missing SpeedCount gives the defaults. A count of 0 gives an empty list, to which Synchronise
// then adds the flagged plug-ins.
void TPluginToolbar::LoadFromRegistry(const platform::Registry& reg) {
    Entries.clear();
    const auto count = reg.KeyExists(kPluginToolbarKey) ? reg.ReadInt(kPluginToolbarKey, "SpeedCount") : std::nullopt;
    if (!count) {
        LoadDefaults();
    } else {
        int named = 0, installed = 0;
        for (int i = 1; i <= *count && i <= 1000; ++i) {
            const std::string v = reg.ReadString(kPluginToolbarKey, std::to_string(i)).value_or("VOID");
            if (v == "SEP") {
                AddSeparator();
            } else if (v != "VOID") {
                ++named;
                if (TPlugin* p = FindPlugin(v)) {
                    // Counted before the flag is tested, so a stored toolbar whose plug-ins are
                    // installed but switched off is not taken for a lost one.
                    ++installed;
                    if (p->OnToolbar) Entries.push_back({0, p->FileName, p->Name, p->ImageIndex});
                }
            }
        }
        // With three paths stored and none of them installed, named is 3 and installed 0, and the
        // defaults replace the list.
        if (named > 0 && installed == 0) LoadDefaults();
    }
    // Separators without a button are dropped before Synchronise appends flagged plug-ins, which
    // would otherwise land behind them.
    if (ButtonCount() == 0) Entries.clear();
    Synchronise();
}

void TPluginToolbar::SaveToRegistry(platform::Registry& reg) const {
    // Deleting the key first removes the higher numbers that a longer earlier list left behind.
    reg.DeleteKey(kPluginToolbarKey);
    reg.CreateKey(kPluginToolbarKey);
    reg.WriteInt(kPluginToolbarKey, "SpeedCount", static_cast<int>(Entries.size()));
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TPluginSpeed& e = Entries[i];
        std::error_code ec;
        // A button whose file is gone keeps its number as VOID, so the numbering still matches
        // SpeedCount: a button, a separator and a lost button give 1 = path, 2 = SEP, 3 = VOID.
        // The error_code form of exists reports trouble as false instead of throwing.
        const std::string v = e.Kind == 1 ? "SEP" : std::filesystem::exists(e.PluginFile, ec) ? e.PluginFile : "VOID";
        reg.WriteString(kPluginToolbarKey, std::to_string(i + 1), v);
    }
}

// The first pass keeps the order, drops buttons whose plug-in is gone or unflagged, and refreshes
// caption and image. The second appends flagged plug-ins that have no button yet.
void TPluginToolbar::Synchronise() {
    std::vector<TPluginSpeed> kept;
    for (TPluginSpeed& e : Entries) {
        if (e.Kind == 1) {
            kept.push_back(e);
            continue;
        }
        if (TPlugin* p = FindPlugin(e.PluginFile); p && p->OnToolbar) {
            e.Caption = p->Name;
            e.ImageIndex = p->ImageIndex;
            kept.push_back(e);
        }
    }
    Entries = std::move(kept);
    for (int i = 0; i < mgr_.PluginCount(); ++i) {
        TPlugin* p = mgr_.GetPlugin(i);
        if (!p || !p->OnToolbar) continue;
        const bool present = std::any_of(Entries.begin(), Entries.end(),
                                         [&](const TPluginSpeed& e) { return e.Kind == 0 && e.PluginFile == p->FileName; });
        if (!present) Entries.push_back({0, p->FileName, p->Name, p->ImageIndex});
    }
}

bool TPluginToolbar::AddPlugin(TPlugin* plugin) {
    if (!plugin || !FindPlugin(plugin->FileName)) return false;
    plugin->OnToolbar = true;
    if (!plugin->SaveToFile(plugin->FileName)) {
        plugin->OnToolbar = false;
        return false;
    }
    Entries.push_back({0, plugin->FileName, plugin->Name, plugin->ImageIndex});
    return true;
}

bool TPluginToolbar::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(Entries.size())) return false;
    // A separator has no description to update, so it is simply erased.
    if (Entries[index].Kind == 1) {
        Entries.erase(Entries.begin() + index);
        return true;
    }
    TPlugin* p = FindPlugin(Entries[index].PluginFile);
    if (!p) return false;
    // The flag must go too, or the next Synchronise would append the button again.
    p->OnToolbar = false;
    if (!p->SaveToFile(p->FileName)) {
        p->OnToolbar = true;
        return false;
    }
    Entries.erase(Entries.begin() + index);
    return true;
}

bool TPluginToolbar::MoveUp(int index) {
    if (index <= 0 || index >= static_cast<int>(Entries.size())) return false;
    std::swap(Entries[index], Entries[index - 1]);
    return true;
}

bool TPluginToolbar::MoveDown(int index) {
    // With three entries the last index that can move down is 1.
    if (index < 0 || index + 1 >= static_cast<int>(Entries.size())) return false;
    std::swap(Entries[index], Entries[index + 1]);
    return true;
}

// Matches by prefix, ignoring case and outer blanks, so "ASCII Table 2" becomes "ASCII Table".
// Other names come back trimmed, in their own case.
std::string GetPluginButtonCaption(const std::string& name) {
    std::string lower = Trimmed(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("ascii table", 0) == 0) return "ASCII Table";
    if (lower.rfind("ide assembler view", 0) == 0) return "Assembler";
    if (lower.rfind("ide serial communicator", 0) == 0) return "Serial Com";
    if (lower.rfind("labcenter electronics proteus", 0) == 0) return "ISIS";
    return Trimmed(name);
}

}  // namespace ide
