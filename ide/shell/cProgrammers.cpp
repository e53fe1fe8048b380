/*
 * Keeps the list of programmers and the selected one, stores both in the registry, and builds the
 * command that programs a hex file. Current is a copy of a list entry, not a reference, so edits
 * have to reach both. GetLaunch is the end of the path: it takes the arguments from GetParamsArgs,
 * which strips the bracketed keystrokes, splits the template and fills in HexFile and Device, so
 * those two must be set beforehand.
 */
#include "ide/shell/cProgrammers.h"

#include "ide/shell/cMPLAB.h"
#include "ide/shell/cUtilities.h"
#include "ide/source-model/OSFolders.h"
#include "platform/CommandTemplate.h"
#include "platform/Registry.h"

namespace ide {

namespace {

const char* const kAvailableKey = "AvailableProgrammer";
const char* const kCurrentKey = "CurrentProgrammer";

// Display names differing only in case count as the same programmer, and lookups return the first
// match.
bool SameName(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

}  // namespace

std::vector<std::string> SplitCommandTemplate(const std::string& text) {
    return platform::SplitCommandTemplate(text);
}

TProgrammer::TProgrammer(fs::path appFolder) : appFolder_(std::move(appFolder)) { AddDefault(); }

void TProgrammer::AddDefault() {
    Add(kDefaultName, "[not-defined]", "Tarvel18_Loader", "$long-hex-filename$ -iprogram", "");
    SelectByName(kDefaultName);
}

// The list and the selection load independently. Without a readable Count the present list stays,
// and a stored name that is not in the list leaves Current as it was.
void TProgrammer::LoadFromRegistry(const platform::Registry& reg) {
    if (reg.KeyExists(kAvailableKey)) {
        if (auto count = reg.ReadInt(kAvailableKey, "Count")) {
            Clear();
            for (int n = 0; n < *count && n < 10000; ++n) {
                const std::string key = std::string(kAvailableKey) + "\\" + std::to_string(n);
                // A gap in the numbering is skipped and does not end the list.
                if (!reg.KeyExists(key)) continue;
                TProgrammerObject e;
                bool ok = true;
                auto read = [&](const char* name, std::string& into) {
                    // An absent value keeps the field's default, but one that exists and cannot be
                    // read discards the whole entry.
                    if (!reg.ValueExists(key, name)) return;
                    if (auto v = reg.ReadString(key, name)) into = *v;
                    else ok = false;
                };
                read("DisplayName", e.DisplayName);
                read("Filename", e.Filename);
                read("Hook", e.Hook);
                read("Path", e.Path);
                read("Params", e.Params);
                if (ok) List.push_back(e);
            }
        }
    }
    if (reg.KeyExists(kCurrentKey)) {
        auto name = reg.ReadString(kCurrentKey, "DisplayName");
        if (!name) return;
        SelectByName(*name);
        auto redirect = reg.ReadBool(kCurrentKey, "PluginRedirect");
        if (!redirect) return;
        PluginRedirect = *redirect;
        if (auto plugin = reg.ReadString(kCurrentKey, "PluginRedirectName")) PluginRedirectName = *plugin;
    }
}

void TProgrammer::SaveToRegistry(platform::Registry& reg) const {
    if (reg.KeyExists(kAvailableKey)) {
        // The old numbered keys go first: saving three entries over five would otherwise leave
        // keys 3 and 4 behind.
        if (auto old = reg.ReadInt(kAvailableKey, "Count"))
            for (int n = 0; n < *old && n < 10000; ++n) reg.DeleteKey(std::string(kAvailableKey) + "\\" + std::to_string(n));
    }
    reg.WriteInt(kAvailableKey, "Count", static_cast<int>(List.size()));
    for (size_t n = 0; n < List.size(); ++n) {
        const std::string key = std::string(kAvailableKey) + "\\" + std::to_string(n);
        reg.WriteString(key, "DisplayName", List[n].DisplayName);
        reg.WriteString(key, "Filename", List[n].Filename);
        reg.WriteString(key, "Hook", List[n].Hook);
        reg.WriteString(key, "Path", List[n].Path);
        reg.WriteString(key, "Params", List[n].Params);
    }
    reg.WriteString(kCurrentKey, "DisplayName", Current.DisplayName);
    reg.WriteBool(kCurrentKey, "PluginRedirect", PluginRedirect);
    reg.WriteString(kCurrentKey, "PluginRedirectName", PluginRedirectName);
}

void TProgrammer::Add(const std::string& displayName, const std::string& path, const std::string& filename,
                      const std::string& params, const std::string& hook) {
    // The aggregate's field order differs from the parameter order; all five are strings, so the
    // compiler would not notice a mix-up.
    List.push_back(TProgrammerObject{filename, hook, path, displayName, params});
}

// Changes the list entry and then copies it to Current, keeping display name and hook. Nothing
// happens when Current is no longer in the list.
void TProgrammer::UpdateCurrent(const std::string& path, const std::string& filename, const std::string& params) {
    if (TProgrammerObject* e = FindByName(Current.DisplayName)) {
        e->Path = path;
        e->Filename = filename;
        e->Params = params;
        Current = *e;
    }
}

bool TProgrammer::SelectByName(const std::string& name) {
    if (TProgrammerObject* e = FindByName(name)) {
        Current = *e;
        return true;
    }
    return false;
}

// Appends to out without clearing it.
void TProgrammer::GetDisplayNames(std::vector<std::string>& out) const {
    for (const auto& e : List) out.push_back(e.DisplayName);
}

// The pointer refers into List and is invalid once entries are added or removed.
TProgrammerObject* TProgrammer::FindByName(const std::string& name) {
    for (auto& e : List)
        if (SameName(e.DisplayName, name)) return &e;
    return nullptr;
}

void TProgrammer::Remove(const std::string& name) {
    for (auto it = List.begin(); it != List.end(); ++it) {
        if (!SameName(it->DisplayName, name)) continue;
        // Removing the selected programmer falls back to the default one.
        if (SameName(it->DisplayName, Current.DisplayName)) SelectByName(kDefaultName);
        // SelectByName does not touch the list, so the iterator stays valid.
        List.erase(it);
        return;
    }
}

// Unlike UpdateCurrent, this changes Current even when the list has no entry of that name.
void TProgrammer::SetPath(const std::string& path) {
    Current.Path = path;
    if (TProgrammerObject* e = FindByName(Current.DisplayName)) e->Path = path;
}

// A hook of blanks only counts as none.
bool TProgrammer::HasHook() const { return !Trim(Current.Hook).empty(); }

// Splits "$hex-filename$ -p [ENTER]" into "$hex-filename$ -p" and "ENTER"; text after the closing
// bracket is dropped. Without both brackets, before is the whole text, untrimmed, and keystrokes
// is empty.
void TProgrammer::SplitParams(const std::string& params, std::string& before, std::string& keystrokes) {
    before = params;
    keystrokes.clear();
    if (params.find('[') == std::string::npos || params.find(']') == std::string::npos) return;
    const size_t open = params.find('[');
    before = Trim(params.substr(0, open));
    // The search starts at the opening bracket, so an earlier "]" is not taken for its partner:
    // "a] b [c" gives "a] b" and no keystrokes.
    const size_t close = params.find(']', open);
    if (close != std::string::npos) keystrokes = Trim(params.substr(open + 1, close - open - 1));
}

std::string TProgrammer::GetParamsWithoutKeystrokes() const {
    std::string before, keys;
    SplitParams(Current.Params, before, keys);
    return " " + before;
}

std::string TProgrammer::GetKeystrokes() const {
    std::string before, keys;
    SplitParams(Current.Params, before, keys);
    return keys;
}

// Compares the whole text, so a name with a folder in front does not match.
bool IsMPLABProgram(const std::string& filename) {
    const std::string name = LowerAscii(Trim(filename));
    return name == "mplab" || name == "mplab.exe";
}

bool TProgrammer::IsMPLAB() const { return IsMPLABProgram(Current.Filename); }

// Builds one command text, so the long file names are put in quotes to survive blanks. For MPLAB
// the text becomes the options of a project file, and the result is that file instead.
std::string TProgrammer::ExpandMacros(const std::string& text) const {
    if (IsMPLAB()) {
        TMPLAB mplab(appFolder_);
        mplab.Options = text;
        return " " + mplab.CreateProjectFile(HexFile, Device);
    }
    std::string t = text;
    const std::string asmFile = ReplaceFileExt(HexFile, ".asm").string();
    ReplaceFirstOf(t, "$target-device$", Device);
    // The leading "$" keeps this macro from matching inside "$long-hex-filename$".
    ReplaceFirstOf(t, "$hex-filename$", GetShortPath(HexFile));
    ReplaceFirstOf(t, "$long-hex-filename$", "\"" + HexFile + "\"");
    ReplaceFirstOf(t, "$asm-filename$", GetShortPath(asmFile));
    ReplaceFirstOf(t, "$long-asm-filename$", "\"" + asmFile + "\"");
    if (HasHook()) t = " \"" + (fs::path(Current.Path) / Current.Filename).string() + "\" " + t;
    return t;
}

// The template is split before the macros are replaced, so a path with blanks stays one argument
// and needs no quotes: "$long-hex-filename$ -iprogram" with "/tmp/my prog.hex" gives two
// arguments.
std::vector<std::string> TProgrammer::GetParamsArgs() const {
    std::string before, keys;
    SplitParams(Current.Params, before, keys);
    if (IsMPLAB()) {
        TMPLAB mplab(appFolder_);
        mplab.Options = before;
        const std::string project = mplab.CreateProjectFile(HexFile, Device);
        // When no project file name comes back, the argument list is empty, not one blank
        // argument.
        return project.empty() ? std::vector<std::string>{} : std::vector<std::string>{project};
    }
    std::vector<std::string> words = SplitCommandTemplate(before);
    const std::string asmFile = ReplaceFileExt(HexFile, ".asm").string();
    const std::pair<const char*, std::string> macros[] = {
        {"$target-device$", Device},        {"$hex-filename$", GetShortPath(HexFile)},
        {"$long-hex-filename$", HexFile},   {"$asm-filename$", GetShortPath(asmFile)},
        {"$long-asm-filename$", asmFile},
    };
    for (const auto& [macro, value] : macros)
        for (std::string& w : words)
            if (ReplaceFirstOf(w, macro, value)) break;
    // A hook is started in the programmer's place and gets the programmer's path as its first
    // argument. Inserting it after the replacement keeps macros from being applied to that path.
    if (HasHook()) words.insert(words.begin(), (fs::path(Current.Path) / Current.Filename).string());
    return words;
}

// The working folder is the programmer's even when the hook is the program started. For MPLAB,
// this call also creates the project file, through GetParamsArgs.
ProgrammerLaunch TProgrammer::GetLaunch() const {
    ProgrammerLaunch l;
    l.args = GetParamsArgs();
    l.workingFolder = Current.Path;
    l.program = HasHook() ? GetHookFolder() / Trim(Current.Hook) : fs::path(Current.Path) / Current.Filename;
    return l;
}

}  // namespace ide
