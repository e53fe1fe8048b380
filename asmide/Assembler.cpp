/*
 * Finds the assembler's folder and runs the program on one source file as a child process. The
 * folder is set first, from the store or a default, and ProgramPath, Available and Run all build
 * on it. Run deletes old outputs, starts the child, waits while reporting progress, and then takes
 * a new .ERR file as the proof that the assembler did its work.
 */
#include "asmide/Assembler.h"

#include "asmide/AsmResults.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"

#include <chrono>
#include <future>
#include <thread>

namespace asmide {

void Assembler::LoadFromRegistry(const platform::Registry& reg, const fs::path& defaultFolder) {
    std::error_code ec;
    auto path = reg.ReadString("Compiler", "Path");
    if (path && !path->empty() && fs::is_directory(*path, ec)) SetAssemblerFolder(*path);
    else SetAssemblerFolder(defaultFolder);
}

// An empty or missing path leaves the earlier folder in force. Subfolders are tried in the listed
// order, so "bin" wins over "inc".
void Assembler::SetAssemblerFolder(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return;
    folder_ = path;
    for (const char* sub : {"bin", "inc", "includes"}) {
        if (auto found = platform::FindFileCaseBlind(path, sub); found && fs::is_directory(*found, ec)) {
            folder_ = *found;
            return;
        }
    }
}

fs::path Assembler::ProgramPath() const {
    if (folder_.empty()) return fs::path("/") / kProgram;
    if (auto found = platform::FindFileCaseBlind(folder_, kProgram)) return *found;
    return folder_ / kProgram;
}

bool Assembler::Available() const {
    std::error_code ec;
    return !folder_.empty() && fs::is_regular_file(ProgramPath(), ec);
}

// "/e+" asks for the error file, without which Run reports a failure.
std::vector<std::string> Assembler::Arguments(const fs::path& source) {
    return {source.string(), "/e+", "/l+", "/x-", "/w2", "/c-", "/m-", "/q"};
}

Assembler::Outcome Assembler::Run(const fs::path& source, const std::function<void()>& progress) const {
    Outcome out;
    for (const char* ext : {".ERR", ".HEX"}) {
        fs::path exact = CompanionFile(source, ext);
        // Loops because a case-sensitive file system can hold several spellings, such as "T.ERR"
        // and "t.err"; each pass removes one.
        while (auto found = platform::FindPathCaseBlind(exact)) {
            std::error_code ec;
            if (!fs::remove(*found, ec)) {
                out.failure = "Unable to remove " + found->string() + ": " + ec.message();
                return out;
            }
        }
    }
    platform::Process proc;
    if (!proc.Start(ProgramPath(), Arguments(source), platform::ChildOutput::Null, source.parent_path())) {
        out.failure = "Unable to start " + ProgramPath().string() + ": " + proc.status().error;
        return out;
    }
    // The wait blocks, so it has a thread of its own while this one calls progress. The lambda
    // refers to proc, which is declared earlier and so outlives the future.
    auto waiting = std::async(std::launch::async, [&proc] { return proc.Wait(); });
    while (waiting.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        if (progress) progress();
    platform::ProcessStatus status = waiting.get();
    if (!status.exited) {
        out.failure = "The assembler ended abnormally (" + status.Describe() + ")";
        return out;
    }
    // The exit code does not decide the outcome: a source with errors still counts as a run once
    // the error file exists.
    if (!platform::FindPathCaseBlind(CompanionFile(source, ".ERR"))) {
        out.failure = "The assembler wrote no error file (" + status.Describe() + ")";
        return out;
    }
    out.ran = true;
    return out;
}

}  // namespace asmide
