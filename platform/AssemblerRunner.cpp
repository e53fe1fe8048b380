/*
 * Builds the command line, limits and environment for one MPASMWIN run and waits for it to end.
 * RunMpasmwin takes its arguments from SplitSwitches and its time limit from
 * CurrentAssemblyBounds, which reads the environment afresh on each call.
 * AssemblyIncludeEnvironment and SplitIncludeFolders are the writing and reading ends of one
 * setting with a folder on each line.
 */
#include "platform/AssemblerRunner.h"

#include "platform/Progress.h"
#include "platform/TextList.h"

#include <cstdlib>

namespace platform {

std::vector<std::string> SplitSwitches(std::string_view switches) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : switches) {
        if (c == ' ' || c == '\t') {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no promised content, so the clear makes it empty before the
            // next word grows in it.
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

namespace {

// A whole number from 1 to 1,000,000 in the variable, or 0.
unsigned long long PositiveSetting(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return 0;
    unsigned long long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so a long digit string cannot overflow: the value here is at
        // most 1,000,000 * 10 + 9.
        if (value > 1000000) return 0;
    }
    return value;
}

}  // namespace

AssemblyBounds CurrentAssemblyBounds() {
    AssemblyBounds bounds;
    // An answer of 0 (unset, malformed or out of range) leaves the default in place.
    if (unsigned long long s = PositiveSetting(kAssemblyTimeVariable)) bounds.time = std::chrono::seconds(s);
    if (unsigned long long m = PositiveSetting(kAssemblyMemoryVariable)) bounds.memoryMegabytes = m;
    return bounds;
}

EnvironmentOverrides AssemblyIncludeEnvironment(const std::vector<std::filesystem::path>& folders) {
    std::string setting;
    for (const auto& folder : folders) {
        const std::string name = folder.string();
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos) continue;
        if (!setting.empty()) setting.push_back('\n');
        setting += name;
    }
    return {{kAssemblyIncludeVariable, setting}};
}

std::vector<std::filesystem::path> SplitIncludeFolders(std::string_view setting) {
    std::vector<std::filesystem::path> folders;
    TextList::ForEachLine(setting, [&](std::string_view line) {
        if (!line.empty()) folders.emplace_back(line);
    });
    return folders;
}

ProcessStatus RunMpasmwin(const std::filesystem::path& folder, std::string_view switches,
                          const std::filesystem::path& source, const EnvironmentOverrides& environment) {
    std::vector<std::string> args = SplitSwitches(switches);
    // Added after the split, so a path with blanks stays one argument.
    args.push_back(source.string());
    // MPASMWIN stops gpasm at the bound and then only writes its error file: a margin for that.
    // A Cancel (Ctrl-C, SIGTERM) of the caller ends the assembly at once; MPASMWIN ends gpasm.
    const auto limit = CurrentAssemblyBounds().time + std::chrono::seconds(10);
    // With the default bound of 30 seconds this falls due after 40.
    const std::function<bool()> timeUp = AfterTimeLimit(limit);
    return RunProcessUntil(folder / kAssemblerProgram, args, [timeUp] { return CancelRequested() || timeUp(); },
                           ChildOutput::Null, nullptr, {}, {}, environment);
}

}  // namespace platform
