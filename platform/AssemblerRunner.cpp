#include "platform/AssemblerRunner.h"

namespace platform {

std::vector<std::string> SplitSwitches(std::string_view switches) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : switches) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

ProcessStatus RunMpasmwin(const std::filesystem::path& folder, std::string_view switches,
                          const std::filesystem::path& source) {
    std::vector<std::string> args = SplitSwitches(switches);
    args.push_back(source.string());
    return RunProcess(folder / kAssemblerProgram, args, ChildOutput::Null);
}

}  // namespace platform
