#include "platform/AssemblerRunner.h"

#include <cstdlib>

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

namespace {

// A whole number from 1 to 1,000,000 in the variable, or 0.
unsigned long long PositiveSetting(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return 0;
    unsigned long long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > 1000000) return 0;
    }
    return value;
}

}  // namespace

AssemblyBounds CurrentAssemblyBounds() {
    AssemblyBounds bounds;
    if (unsigned long long s = PositiveSetting(kAssemblyTimeVariable)) bounds.time = std::chrono::seconds(s);
    if (unsigned long long m = PositiveSetting(kAssemblyMemoryVariable)) bounds.memoryMegabytes = m;
    return bounds;
}

ProcessStatus RunMpasmwin(const std::filesystem::path& folder, std::string_view switches,
                          const std::filesystem::path& source) {
    std::vector<std::string> args = SplitSwitches(switches);
    args.push_back(source.string());
    // MPASMWIN stops gpasm at the bound and then only writes its error file: a margin for that.
    const auto limit = CurrentAssemblyBounds().time + std::chrono::seconds(10);
    return RunProcessUntil(folder / kAssemblerProgram, args, AfterTimeLimit(limit), ChildOutput::Null);
}

}  // namespace platform
