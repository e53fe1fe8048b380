#pragma once
// The one harness of the compiler tests that run code in gpsim. Most of them wrap generated code
// into an assembly program: operands or variables EQU'd at fixed RAM addresses, values loaded by
// movlw/movff, the code, results in output cells named in a variable listing with an EXPECT line
// each; the project's e2e runner (tests/e2e) assembles the program with gpasm, runs it as a
// p18f2520 and compares every cell. A few call gpasm and gpsim themselves and read the RAM back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"

namespace compilertest::gpsim {

inline const std::filesystem::path kGpasm = "/usr/bin/gpasm";
inline const std::filesystem::path kGpsim = "/usr/bin/gpsim";

// The first lines of a wrapped program, and its last: the runner stops at the line before "__EOF".
inline constexpr const char* kHead = " LIST P=18F2520, R=DEC\n #include <p18f2520.inc>\n";
inline constexpr const char* kTail = "\tsleep\n__EOF\n END\n";

inline std::string Hex(uint32_t a) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%03X", a);
    return buf;
}

// Sets `width` bytes from `address` up to the bytes of `value`, lowest first.
inline void LoadBytes(std::ostream& code, uint32_t address, int width, uint64_t value) {
    for (int k = 0; k < width; ++k)
        code << "\tmovlw " << ((value >> (8 * k)) & 0xFF) << "\n\tmovff WREG, "
             << Hex(address + static_cast<uint32_t>(k)) << "\n";
}

// The cells the runner checks: the variable listing that names them and their EXPECT lines.
class Cells {
public:
    template <class V>
    void Add(const std::string& name, uint32_t address, int width, V expected) {
        listing_ << ";" << name << "," << std::hex << address << std::dec << ","
                 << (width == 1 ? "DT_BYTE,1" : width == 2 ? "DT_WORD,2" : "DT_DWORD,4") << "\n";
        expectations_ << "; EXPECT " << name << " = " << expected << "\n";
    }
    std::string Listing() const { return ";[Variable Listing]\n" + listing_.str() + ";[End Listing]\n"; }
    std::string Expectations() const { return expectations_.str(); }

    // head, the listing, the EXPECT lines, then body; `firstExpect` gets the line of the first
    // EXPECT, which the runner's failure lines count from.
    std::string Program(const std::string& head, const std::string& body, int* firstExpect = nullptr) const {
        const std::string top = head + Listing();
        if (firstExpect) *firstExpect = static_cast<int>(std::count(top.begin(), top.end(), '\n')) + 1;
        return top + Expectations() + body;
    }

private:
    std::ostringstream listing_, expectations_;
};

inline std::filesystem::path E2eRunner() { return platform::ExeFolder() / ".." / "e2e" / "tarvel_e2e_run"; }

// Runs the e2e runner on a source; false with the reason in `out` when it is not built.
inline bool RunE2e(const std::filesystem::path& source, const std::filesystem::path& dist,
                   const std::vector<std::string>& extraArgs, std::string& out,
                   platform::ProcessStatus* status = nullptr) {
    const std::filesystem::path runner = E2eRunner();
    if (!std::filesystem::exists(runner)) {
        out = "the e2e runner " + runner.string() + " is not built";
        return false;
    }
    std::vector<std::string> args{"--dist", dist.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(source.string());
    auto s = platform::RunProcess(runner, args, platform::ChildOutput::Pipe, &out);
    if (status) *status = s;
    return s.Succeeded();
}

// How a wrapped program is run: its file name, the variable that keeps its folder for a look at a
// failure (e.g. TARVEL_KEEP_ARITH=1), and the runner's extra switches.
struct RunRules {
    std::string stem;
    const char* keepVariable;
    std::vector<std::string> runnerArgs;
};

// Writes the program as <stem>.asm in a fresh folder and runs it; true when every EXPECT held,
// else `out` has the runner's account (or why it could not run) and `kept` the kept file.
inline bool RunWrapped(const std::string& text, const RunRules& rules, std::string& out, std::string* kept = nullptr) {
    platform::TempFolder folder("tarvel-" + rules.stem + "-");
    if (!folder.ok()) {
        out = "cannot make a work folder: " + folder.error();
        return false;
    }
    const bool keep = std::getenv(rules.keepVariable) != nullptr;
    if (keep) folder.Keep();
    const std::filesystem::path program = folder.path() / (rules.stem + ".asm");
    platform::ReplaceFile(program, text);
    if (RunE2e(program, folder.path(), rules.runnerArgs, out)) return true;
    if (keep && kept) *kept = program.string();
    return false;
}

// A batch program: its text, the line of its first EXPECT (the n-th EXPECT belongs to the n-th
// case) and what went wrong already while it was generated.
struct Batch {
    std::string text;
    int firstExpect = 0;
    std::vector<std::string> failures;
};

// Runs one batch program; its failed cases, each as `describe` names it.
inline std::vector<std::string> RunBatch(const Batch& batch, const RunRules& rules, size_t cases,
                                         const std::function<std::string(size_t)>& describe) {
    std::vector<std::string> failures;
    std::string out, kept;
    if (RunWrapped(batch.text, rules, out, &kept)) return failures;
    if (!kept.empty()) failures.push_back("kept: " + kept);
    platform::TextList lines;
    lines.SetText(out);
    const std::string prefix = "FAIL " + rules.stem + ".asm:";
    for (const auto& line : lines.lines) {
        if (line.rfind(prefix, 0) != 0 || !std::isdigit(static_cast<unsigned char>(line[prefix.size()]))) {
            if (line.rfind("FAIL", 0) == 0) failures.push_back(line);
            continue;
        }
        const int n = std::atoi(line.c_str() + prefix.size()) - batch.firstExpect;
        const std::string what = n >= 0 && static_cast<size_t>(n) < cases ? describe(static_cast<size_t>(n)) : "?";
        failures.push_back(what + ": " + line.substr(line.find(": ") + 2));
    }
    if (failures.empty()) failures.push_back("the run failed:\n" + out.substr(0, 3000));
    return failures;
}

// One of `count` parts of a long sweep: ctest runs the parts as tests of their own, side by side,
// where the whole sweep in one test would hold up the end of the suite. A part runs every
// count-th program from its index on; the default part is the whole sweep.
struct Part {
    int index = 0;
    int count = 1;
    bool Holds(size_t program) const { return static_cast<int>(program % static_cast<size_t>(count)) == index; }
};

// A fixture whose TEST_Ps are one sweep each, instantiated once for each of `Parts` parts:
//   class MulDivRunPart : public gpsim::PartsOf<CompilerTest, 4> {};
//   INSTANTIATE_TEST_SUITE_P(Shard, MulDivRunPart, ::testing::Range(0, MulDivRunPart::kParts));
template <class Fixture, int Parts>
class PartsOf : public Fixture, public ::testing::WithParamInterface<int> {
public:
    static constexpr int kParts = Parts;
    Part ThisPart() const { return {this->GetParam(), Parts}; }
};

// Splits the cases into programs of at most `batchSize`, those of one group (e.g. one RAM layout)
// together, makes each program in turn (the compiler's state is global), then runs those of
// `part` `workers` at a time (ctest runs several of these tests side by side). Every part makes
// every program, so that a program's text does not depend on how the sweep is split. The failed
// cases' descriptions.
template <class Case>
std::vector<std::string> RunInBatches(const std::vector<Case>& cases, const RunRules& rules, size_t batchSize,
                                      int workers, const std::function<std::string(const Case&)>& group,
                                      const std::function<Batch(const std::vector<Case>&)>& make,
                                      Part part = {}) {
    std::map<std::string, std::vector<Case>> groups;
    for (const Case& c : cases) groups[group(c)].push_back(c);
    std::vector<std::vector<Case>> lists;
    std::vector<Batch> batches;
    for (auto& [name, list] : groups)
        for (size_t from = 0; from < list.size(); from += batchSize) {
            lists.emplace_back(list.begin() + static_cast<long>(from),
                               list.begin() + static_cast<long>(std::min(list.size(), from + batchSize)));
            batches.push_back(make(lists.back()));
        }
    std::vector<size_t> mine;
    size_t myCases = 0;
    for (size_t i = 0; i < batches.size(); ++i)
        if (part.Holds(i)) {
            mine.push_back(i);
            myCases += lists[i].size();
        }
    if (part.count > 1)
        std::cout << "part " << part.index << " of " << part.count << ": " << myCases << " of " << cases.size()
                  << " cases in " << mine.size() << " of " << batches.size() << " programs\n";
    std::vector<std::vector<std::string>> results(batches.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (size_t k = next++; k < mine.size(); k = next++) {
                const size_t i = mine[k];
                results[i] = RunBatch(batches[i], rules, lists[i].size(),
                                      [&, i](size_t n) { return lists[i][n].Describe(); });
            }
        });
    for (auto& t : threads) t.join();
    std::vector<std::string> failures;
    for (size_t i : mine) {
        failures.insert(failures.end(), batches[i].failures.begin(), batches[i].failures.end());
        failures.insert(failures.end(), results[i].begin(), results[i].end());
    }
    return failures;
}

// Reports the first `shown` failures one by one, then fails once with their count and `summary`.
inline void ExpectNoFailures(const std::vector<std::string>& failures, size_t shown, const std::string& summary = "") {
    for (size_t i = 0; i < failures.size() && i < shown; ++i) ADD_FAILURE() << failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " cases failed" << summary;
}

// gpasm on a file in `folder` for the board's chip, warnings and errors only.
inline platform::ProcessStatus Gpasm(const std::filesystem::path& folder, const std::string& file,
                                     const std::vector<std::string>& extraArgs, std::string& out) {
    std::vector<std::string> args{"-p", "p18f25k20", "-w", "2"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(file);
    return platform::RunProcess(kGpasm, args, platform::ChildOutput::Pipe, &out, folder);
}

// Assembles and runs a whole program that ends by jumping to 0x1000; the RAM bytes gpsim shows
// there, or empty with `why` set (also when it does not get there within `cycles` cycles).
inline std::vector<uint8_t> SimulateToRam(const std::vector<std::string>& program, std::string& why,
                                          long cycles = 100000) {
    platform::TempFolder work("tarvel-gpsim-");
    std::string text;
    for (const std::string& l : program) text += l + "\n";
    if (!work.ok() || !platform::ReplaceFile(work.path() / "x.asm", text)) {
        why = "cannot write the program";
        return {};
    }
    std::string out;
    auto as = Gpasm(work.path(), "x.asm", {}, out);
    if (!as.Succeeded()) {
        why = "gpasm: " + as.Describe() + "\n" + out + text;
        return {};
    }
    // gpsim has no 18F25K20; the 18F2520 has the same core and RAM.
    const std::string script =
        "processor p18f2520\nload x.hex\nbreak e 0x1000\nbreak c " + std::to_string(cycles) +
        "\nrun\necho ==RAM==\ndump r\nquit\n";
    platform::ReplaceFile(work.path() / "run.stc", script);
    out.clear();
    auto sim = platform::RunProcess(kGpsim, {"-i", "-c", "run.stc"}, platform::ChildOutput::Pipe, &out,
                                    work.path());
    size_t at = out.find("==RAM==");
    if (!sim.started || at == std::string::npos || out.find("Hit a Breakpoint") == std::string::npos ||
        out.find("cycle break") != std::string::npos) {
        why = "gpsim did not reach the stop:\n" + out;
        return {};
    }
    std::vector<uint8_t> ram;
    std::istringstream rows(out.substr(at));
    std::string row;
    while (std::getline(rows, row)) {
        if (row.size() < 6 || row[4] != ':') continue;
        if (std::stoul(row.substr(0, 4), nullptr, 16) != ram.size()) break;
        std::istringstream bytes(row.substr(5, 16 * 3 + 2));
        std::string b;
        while (bytes >> b) ram.push_back(static_cast<uint8_t>(std::stoul(b, nullptr, 16)));
    }
    if (ram.size() < 0x600) why = "short RAM dump:\n" + out;
    return ram;
}

}  // namespace compilertest::gpsim
