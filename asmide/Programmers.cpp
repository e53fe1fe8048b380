/*
 * Manages the list of device programmers and works out how to start the selected one. current_ is
 * a copy of the selected entry, not a reference into entries_, so a change meant to last has to be
 * made in both, as Plan does with the folder. LoadFromRegistry and SaveToRegistry move the list to
 * and from numbered subkeys, with the selection stored by display name. Plan finds the executable,
 * then combines ExpandParams and BracketKeystrokes into a LaunchPlan; it starts nothing itself.
 */
#include "asmide/Programmers.h"

#include "asmide/AsmResults.h"
#include "asmide/Text.h"
#include "platform/CommandTemplate.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <optional>

namespace asmide {

namespace {
const char* kListKey = "AvailableProgrammer";
const char* kCurrentKey = "Plugin\\QBAssembler\\CurrentProgrammer";

ProgrammerEntry DefaultEntry() {
    return ProgrammerEntry{"Quillbox Loader", "Tarvel18_Loader", "", "[not-defined]", "$long-hex-filename$ -iprogram"};
}

// Replaces the first occurrence of `macro` (case-blind) in `word`; true when one was replaced.
bool ReplaceFirst(std::string& word, const std::string& macro, const std::string& value) {
    // macro must be given in lower case, because only the word is lowered for the search. The
    // position found is then used on the original word, which keeps the case of its other text.
    std::size_t at = Lower(word).find(macro);
    if (at == std::string::npos) return false;
    word.replace(at, macro.size(), value);
    return true;
}
}  // namespace

Programmers::Programmers() {
    entries_.push_back(DefaultEntry());
    current_ = entries_.front();
}

void Programmers::LoadFromRegistry(const platform::Registry& reg) {
    auto count = reg.ReadInt(kListKey, "Count");
    // Without a usable count the present list stays, which after construction is the default
    // entry. A count of 0 is valid and leaves the list and the selection empty.
    if (count && *count >= 0) {
        entries_.clear();
        // The upper bound keeps a damaged count from causing a near endless run of reads.
        for (int i = 0; i < *count && i < 10000; ++i) {
            std::string key = std::string(kListKey) + "\\" + std::to_string(i);
            auto d = reg.ReadString(key, "DisplayName");
            auto f = reg.ReadString(key, "Filename");
            auto h = reg.ReadString(key, "Hook");
            auto p = reg.ReadString(key, "Path");
            auto m = reg.ReadString(key, "Params");
            if (!d || !f || !h || !p || !m) continue;  // an unreadable entry is skipped
            entries_.push_back(ProgrammerEntry{*d, *f, *h, *p, *m});
        }
        current_ = entries_.empty() ? ProgrammerEntry{} : entries_.front();
    }
    // Done after the list is filled, as the name is looked up in it. If the name is unknown, the
    // first entry stays selected.
    if (auto name = reg.ReadString(kCurrentKey, "DisplayName")) SelectProgrammer(*name);
}

void Programmers::SaveToRegistry(platform::Registry& reg) const {
    // Old subkeys go first. If the list shrank from 5 entries to 3, subkeys 3 and 4 would
    // otherwise stay in the store.
    for (const auto& sub : reg.SubKeys(kListKey)) reg.DeleteKey(std::string(kListKey) + "\\" + sub);
    reg.WriteInt(kListKey, "Count", static_cast<int>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::string key = std::string(kListKey) + "\\" + std::to_string(i);
        const auto& e = entries_[i];
        reg.WriteString(key, "DisplayName", e.displayName);
        reg.WriteString(key, "Filename", e.filename);
        reg.WriteString(key, "Hook", e.hook);
        reg.WriteString(key, "Path", e.path);
        reg.WriteString(key, "Params", e.params);
    }
    reg.WriteString(kCurrentKey, "DisplayName", current_.displayName);
}

bool Programmers::SelectProgrammer(const std::string& displayName) {
    for (const auto& e : entries_)
        if (EqualsNoCase(e.displayName, displayName)) {
            current_ = e;
            return true;
        }
    return false;
}

std::vector<std::string> Programmers::DropdownNames(std::size_t limit) const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries_.size() && i < limit; ++i) names.push_back(entries_[i].displayName);
    return names;
}

std::vector<std::string> Programmers::ExpandParams(const std::string& hexFile, const std::string& device) const {
    // Without a "[" find returns npos and the whole string is the template.
    const std::string tmpl = current_.params.substr(0, current_.params.find('['));
    std::vector<std::string> words = platform::SplitCommandTemplate(tmpl);

    const std::string asmFile = hexFile.empty() ? std::string() : CompanionFile(hexFile, ".asm").string();
    // Each macro is replaced once, at its first occurrence, in this order.
    const std::pair<std::string, std::string> macros[] = {
        {"$com$", comText},          {"$target-device$", device}, {"$hex-filename$", hexFile},
        {"$long-hex-filename$", hexFile}, {"$asm-filename$", asmFile}, {"$long-asm-filename$", asmFile},
    };
    // The template is already split, so a value with spaces stays one argument:
    // "$long-hex-filename$ -iprogram" with "/w/a b.hex" gives "/w/a b.hex" and "-iprogram". The
    // break ends the search at the first word that holds the macro, so a second occurrence is left
    // as it stands.
    for (const auto& [macro, value] : macros)
        for (auto& w : words)
            if (ReplaceFirst(w, macro, value)) break;
    std::vector<std::string> out;
    // A word that became empty is dropped, such as a lone "$target-device$" with no device, so the
    // program gets no empty argument.
    for (auto& w : words)
        if (!w.empty()) out.push_back(w);
    return out;
}

std::vector<std::string> Programmers::BracketKeystrokes() const {
    std::vector<std::string> keys;
    std::size_t open = current_.params.find('[');
    if (open == std::string::npos) return keys;
    std::size_t close = current_.params.find(']', open);
    if (close == std::string::npos) return keys;
    std::string inner = current_.params.substr(open + 1, close - open - 1);
    std::size_t start = 0;
    // "<=" allows start to equal the length, as after a trailing comma; substr then yields an
    // empty piece, which is skipped. "[a, b,,c]" gives "a", "b" and "c".
    while (start <= inner.size()) {
        std::size_t comma = inner.find(',', start);
        std::string k = Trim(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!k.empty()) keys.push_back(k);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return keys;
}

LaunchPlan Programmers::Plan(const std::string& hexFile, const std::string& device, const fs::path& assemblerFolder,
                             const fs::path& programFolder) {
    LaunchPlan plan;
    std::error_code ec;
    auto lookIn = [&](const fs::path& folder) -> std::optional<fs::path> {
        // The error code overload keeps a bad path from throwing; it just counts as a folder
        // without the program.
        if (folder.empty() || !fs::is_directory(folder, ec)) return std::nullopt;
        return platform::FindFileCaseBlind(folder, current_.filename);
    };
    std::optional<fs::path> program = lookIn(current_.path);
    if (!program) program = lookIn(assemblerFolder);
    if (!program) program = lookIn(programFolder);
    if (!program) {
        plan.error = "Unable to locate programmer";
        return plan;
    }
    // The folder found replaces the entry's, in the list too, so it reaches the store at exit.
    std::string folder = program->parent_path().string();
    // This happens before the hook is looked for, so the folder is remembered even if the plan
    // then fails for want of the hook.
    for (auto& e : entries_)
        if (e.displayName == current_.displayName) e.path = folder;
    current_.path = folder;

    plan.args = ExpandParams(hexFile, device);
    plan.keystrokes = BracketKeystrokes();
    plan.workingFolder = program->parent_path();
    if (!Trim(current_.hook).empty()) {
        fs::path hookFolder = programFolder / "ProgrammerHook";
        auto hook = platform::FindFileCaseBlind(hookFolder, Trim(current_.hook));
        if (!hook) {
            plan.error = "Unable to locate programmer hook";
            return plan;
        }
        // With a hook, the hook is what gets started and the programmer's path becomes its first
        // argument, ahead of the expanded parameters. The working folder remains the programmer's.
        plan.args.insert(plan.args.begin(), program->string());
        plan.program = *hook;
    } else {
        plan.program = *program;
    }
    // Set last: on the error returns ok is still false, although after a missing hook the
    // arguments and keystrokes are already filled in.
    plan.ok = true;
    return plan;
}

}  // namespace asmide
