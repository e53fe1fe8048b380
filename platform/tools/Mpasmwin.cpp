#include "platform/tools/Mpasmwin.h"

#include "platform/AssemblerRunner.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Progress.h"
#include "platform/TextList.h"
#include "platform/Version.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string StripQuotes(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// "+", "-" or nothing after a switch letter; anything else is not an on/off switch.
bool OnOff(const std::string& rest, bool& value) {
    if (rest.empty() || rest == "+") {
        value = true;
        return true;
    }
    if (rest == "-") {
        value = false;
        return true;
    }
    return false;
}

bool ParseSwitch(const std::string& word, MpasmOptions& o, std::string& error) {
    std::string body = word.substr(1);
    if (body.empty()) {
        error = "empty switch \"" + word + "\"";
        return false;
    }
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(body[0])));
    std::string rest = body.substr(1);
    bool flag = false;
    switch (letter) {
        case '?':
        case 'h':
            o.help = true;
            return true;
        case 'e':
            if (OnOff(rest, o.errorFile)) return true;
            break;
        case 'l':
            if (OnOff(rest, o.listing)) return true;
            break;
        case 'c':
            // /c+ is MPASM's case-sensitive default; /c- makes labels case-blind.
            if (OnOff(rest, flag)) {
                o.caseBlind = !flag;
                return true;
            }
            break;
        case 'm':
            if (OnOff(rest, flag)) {
                o.macroExpansion = flag;
                return true;
            }
            break;
        case 'q':
            if (OnOff(rest, o.quiet)) return true;
            break;
        case 'x':
            // No cross-reference file is ever made; /x+ is accepted and has no effect.
            if (OnOff(rest, flag)) return true;
            break;
        case 'y':
            if (OnOff(rest, o.extended)) return true;
            break;
        case 'o':
            // Object output (/o+) is not supported: MPASMWIN here always builds an absolute HEX.
            if (rest == "-") return true;
            error = "object output (" + word + ") is not supported";
            return false;
        case 'w':
            if (rest == "0" || rest == "1" || rest == "2") {
                o.warningLevel = rest[0] - '0';
                return true;
            }
            break;
        case 't':
            // Tab size of the listing: accepted, gpasm keeps its own.
            if (!rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos) return true;
            break;
        case 'p':
            if (!rest.empty()) {
                o.processor = rest;
                return true;
            }
            break;
        case 'r':
            if (!rest.empty()) {
                std::string r = Upper(rest);
                if (r == "HEX" || r == "DEC" || r == "OCT") {
                    o.radix = r;
                    return true;
                }
            }
            break;
        case 'a':
            if (!rest.empty()) {
                std::string a = Upper(rest);
                if (a == "INHX8M" || a == "INHX8S" || a == "INHX32") {
                    o.hexFormat = a;
                    return true;
                }
            }
            break;
        case 'd':
            if (!rest.empty()) {
                o.defines.push_back(rest);
                return true;
            }
            break;
        default:
            break;
    }
    error = "unknown or malformed switch \"" + word + "\"";
    return false;
}

// A switch starts with "/" or "-" and holds no further "/", so "/home/a.s" is a path.
bool IsSwitchWord(const std::string& w) {
    return !w.empty() && (w[0] == '/' || w[0] == '-') && w.find('/', 1) == std::string::npos;
}

// A line of gpasm's error file already in MPASM's form.
bool IsDiagnostic(std::string_view line) {
    return line.starts_with("Error[") || line.starts_with("Warning[") || line.starts_with("Message[");
}

std::string LastNonEmptyLine(std::string_view text) {
    platform::TextList lines;
    lines.SetText(text);
    for (auto it = lines.lines.rbegin(); it != lines.lines.rend(); ++it) {
        if (it->find_first_not_of(" \t") != std::string::npos) return *it;
    }
    return {};
}

std::string MemoryBoundReached(const platform::AssemblyBounds& bounds) {
    return "the assembler did not finish within its memory limit of " + std::to_string(bounds.memoryMegabytes) +
           " MB and was stopped (a macro that calls itself?)";
}

// The account of a gpasm run that a bound ended, naming the bound; nothing for any other run.
std::optional<std::string> BoundReached(const platform::ProcessStatus& st, std::string_view output,
                                        const platform::AssemblyBounds& bounds) {
    const std::string seconds = std::to_string(bounds.time.count());
    if (st.stopped || (!st.exited && (st.signal == SIGXCPU || st.signal == SIGKILL)))
        return "the assembler did not finish within its time limit of " + seconds +
               " seconds and was stopped (a macro that calls itself?)";
    // gpasm ends with a message of its own when an allocation is refused.
    std::string last = LastNonEmptyLine(output);
    for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!st.Succeeded() && last.find("memory") != std::string::npos) return MemoryBoundReached(bounds);
    return std::nullopt;
}

// One run of gpasm under the time bounds and `megabytes` of address space.
platform::ProcessStatus RunGpasm(const fs::path& gpasm, const std::vector<std::string>& args, const fs::path& folder,
                                 const platform::AssemblyBounds& bounds, unsigned long long megabytes,
                                 std::string& output) {
    platform::ProcessLimits limits;
    limits.memoryBytes = megabytes * 1024 * 1024;
    limits.cpuSeconds = static_cast<unsigned>(bounds.time.count()) + 1;
    // The caller's Cancel (SIGTERM, Ctrl-C) ends gpasm at once.
    const std::function<bool()> timeUp = platform::AfterTimeLimit(bounds.time);
    return platform::RunProcessUntil(gpasm, args, [timeUp] { return platform::CancelRequested() || timeUp(); },
                                     platform::ChildOutput::Pipe, &output, folder, limits);
}

bool SameEnd(const platform::ProcessStatus& a, const platform::ProcessStatus& b) {
    return a.started == b.started && a.stopped == b.stopped && a.exited == b.exited &&
           (a.exited ? a.exitCode == b.exitCode : a.signal == b.signal);
}

bool HasErrorLine(std::string_view text) {
    platform::TextList lines;
    lines.SetText(text);
    for (const auto& line : lines.lines)
        if (line.starts_with("Error[") || line.find(":Error[") != std::string::npos) return true;
    return false;
}

// Whether a run that ended badly without a word of its own (a crash, the loader's exit 127, an
// exec refused for want of memory) was ended by the address-space bound rather than by a fault of
// gpasm. A refused allocation does not always reach gpasm's "out of dynamic memory": an exec or a
// shared library that no longer fits ends in SIGSEGV or the loader's exit, and gpasm uses some
// allocations unchecked and crashes. Nothing in the end itself tells those from a genuine crash,
// so the same run is made once more with room (twice the bound, at least the default one): a run
// that then ends another way was ended by the bound; one that ends the same way again is reported
// as what it is. The second run's files are removed; what is reported is the first run's.
bool EndedByTheMemoryBound(const platform::ProcessStatus& first, const fs::path& gpasm,
                           const std::vector<std::string>& args, const fs::path& source,
                           const platform::AssemblyBounds& bounds) {
    const unsigned long long room = std::max(bounds.memoryMegabytes * 2, platform::AssemblyBounds{}.memoryMegabytes);
    std::string output;
    const platform::ProcessStatus again = RunGpasm(gpasm, args, source.parent_path(), bounds, room, output);
    for (const char* ext : {".err", ".lst", ".hex", ".cod"})
        platform::RemoveFileQuietly(platform::WithExtension(source, ext));
    return again.started && !SameEnd(first, again);
}

// A run the bound can have ended: one that started, or one whose start the system refused for
// want of memory. A start refused for another reason (a busy or missing file) is reported as it
// is, even when a second try would get through.
bool MayHaveMetTheMemoryBound(const platform::ProcessStatus& st) {
    return st.started || st.error.find(std::strerror(ENOMEM)) != std::string::npos;
}

constexpr const char* kCancelled = "the assembly was cancelled";

constexpr const char* kUsage =
    "usage: MPASMWIN [/e+|-] [/l+|-] [/x+|-] [/w0|1|2] [/c+|-] [/m+|-] [/q+|-] [/pPROCESSOR]\n"
    "                [/rHEX|DEC|OCT] [/aINHX32|INHX8M|INHX8S] [/dNAME[=value]] source\n"
    "Assembles the source with gpasm and leaves the .err, .lst and .hex files beside it.\n";

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, MpasmOptions& options, std::string& error) {
    options = MpasmOptions{};
    bool haveSource = false;
    for (const auto& raw : args) {
        if (raw.empty()) continue;
        if (IsSwitchWord(raw)) {
            if (!ParseSwitch(raw, options, error)) return false;
            continue;
        }
        if (haveSource) {
            error = "more than one source file given (\"" + options.source.string() + "\" and \"" + raw + "\")";
            return false;
        }
        options.source = StripQuotes(raw);
        haveSource = !options.source.empty();
    }
    if (!haveSource && !options.help) {
        error = "no source file given";
        return false;
    }
    return true;
}

bool SourceNamesProcessor(std::string_view sourceText) {
    platform::TextList lines;
    lines.SetText(sourceText);
    for (const auto& line : lines.lines) {
        std::string code = Upper(line.substr(0, line.find(';')));
        // The first two words: a directive may stand in column 1 or after a label.
        size_t pos = 0;
        for (int word = 0; word < 2; ++word) {
            pos = code.find_first_not_of(" \t", pos);
            if (pos == std::string::npos) break;
            size_t end = code.find_first_of(" \t", pos);
            std::string w = code.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (w == "PROCESSOR") return true;
            if (w == "LIST") {
                std::string rest = end == std::string::npos ? std::string() : code.substr(end);
                std::string compact;
                for (char c : rest)
                    if (c != ' ' && c != '\t') compact.push_back(c);
                // "P=" as an option of its own: at the start or after a comma.
                if (compact.starts_with("P=") || compact.find(",P=") != std::string::npos) return true;
                break;
            }
            if (end == std::string::npos) break;
            pos = end;
        }
    }
    return false;
}

std::vector<std::string> GpasmArguments(const MpasmOptions& o, bool sourceNamesProcessor) {
    std::vector<std::string> a;
    if (o.errorFile) a.push_back("-k");
    if (o.warningLevel) {
        a.push_back("-w");
        a.push_back(std::to_string(*o.warningLevel));
    }
    if (o.caseBlind) a.push_back("-i");
    if (o.macroExpansion) {
        a.push_back("-e");
        a.push_back(*o.macroExpansion ? "ON" : "OFF");
    }
    if (!o.processor.empty()) {
        std::string p = o.processor;
        for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!p.starts_with("p")) p = "p" + p;
        a.push_back("-p");
        a.push_back(p);
    } else if (!sourceNamesProcessor) {
        a.push_back("-p");
        a.push_back(kDefaultProcessor);
    }
    if (!o.radix.empty()) {
        a.push_back("-r");
        a.push_back(o.radix);
    }
    if (!o.hexFormat.empty()) {
        std::string f = o.hexFormat;
        for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        a.push_back("-a");
        a.push_back(f);
    }
    for (const auto& d : o.defines) {
        a.push_back("-D");
        a.push_back(d);
    }
    if (o.extended) a.push_back("-y");
    // Include files are looked up beside the source first, as MPASM does.
    fs::path folder = o.source.parent_path();
    if (!folder.empty()) {
        a.push_back("-I");
        a.push_back(folder.string());
    }
    for (const fs::path& f : o.includeFolders) {
        if (f.empty()) continue;
        a.push_back("-I");
        a.push_back(f.string());
    }
    a.push_back(o.source.string());
    return a;
}

bool IsErrorLine(std::string_view line) { return line.size() >= 2 && line[0] == 'E' && line[1] == 'r'; }

std::vector<std::string> ErrorFileLines(const fs::path& source, std::string_view gpasmErrors,
                                        const std::optional<std::string>& failure) {
    std::vector<std::string> out;
    out.push_back("MPASMWIN (gpasm) diagnostics for " + source.string());
    platform::TextList lines;
    lines.SetText(gpasmErrors);
    bool errorSeen = false;
    for (auto& line : lines.lines) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty()) continue;
        if (!IsDiagnostic(line)) {
            // Anything gpasm wrote in another form still reaches the reader, as a message, so
            // that it never passes for an error line nor for the header.
            line = "Message[000]   " + source.string() + " 0 : " + line;
        }
        // gpasm reports an undefined symbol once per instruction word; MPASM once per line.
        if (out.size() > 1 && out.back() == line) continue;
        if (IsErrorLine(line)) errorSeen = true;
        out.push_back(line);
    }
    if (failure && !errorSeen) out.push_back("Error[000]   " + source.string() + " 0 : " + *failure);
    return out;
}

int Assemble(const MpasmOptions& options, const fs::path& gpasm, std::string& console) {
    const fs::path& source = options.source;
    fs::path errPath = platform::WithExtension(source, ".err");
    fs::path lstPath = platform::WithExtension(source, ".lst");
    fs::path hexPath = platform::WithExtension(source, ".hex");

    // Outputs of an earlier run must never pass for this run's: a failed assembly leaves no HEX.
    for (const char* ext : {".err", ".lst", ".hex", ".cod"})
        platform::RemoveFileQuietly(platform::WithExtension(source, ext));

    std::optional<std::string> failure;
    std::string sourceText;
    std::string gpasmOutput;
    std::string gpasmErrors;
    std::string readError;
    if (!platform::ReadWholeFile(source, sourceText, &readError)) {
        failure = "Cannot open source file: " + readError;
    } else {
        const platform::AssemblyBounds bounds = platform::CurrentAssemblyBounds();
        const std::vector<std::string> args = GpasmArguments(options, SourceNamesProcessor(sourceText));
        platform::ProcessStatus st =
            RunGpasm(gpasm, args, source.parent_path(), bounds, bounds.memoryMegabytes, gpasmOutput);
        if (options.errorFile) platform::ReadWholeFile(errPath, gpasmErrors);
        std::optional<std::string> bound;
        if (st.started && !platform::CancelRequested()) bound = BoundReached(st, gpasmOutput, bounds);
        if (platform::CancelRequested()) {
            failure = kCancelled;
        } else if (bound) {
            failure = *bound;
        } else if (!st.Succeeded() && MayHaveMetTheMemoryBound(st) && !HasErrorLine(gpasmErrors) &&
                   !HasErrorLine(gpasmOutput) && EndedByTheMemoryBound(st, gpasm, args, source, bounds)) {
            failure = MemoryBoundReached(bounds);
        } else if (!st.started) {
            failure = "cannot run " + gpasm.string() + ": " + st.error;
        } else if (!st.Succeeded()) {
            // Shown only when gpasm ended badly without an error line of its own (a crash).
            std::string last = LastNonEmptyLine(gpasmOutput);
            failure = "gpasm failed (" + st.Describe() + ")" + (last.empty() ? "" : ": " + last);
        }
    }
    if (!options.quiet) console += gpasmOutput;

    std::vector<std::string> lines = ErrorFileLines(source, gpasmErrors, failure);
    bool errors = false;
    for (size_t i = 1; i < lines.size(); ++i) errors = errors || IsErrorLine(lines[i]);
    if (failure && lines.back().ends_with(*failure)) console += "MPASMWIN: " + *failure + "\n";

    if (options.errorFile) {
        platform::TextList out(lines);
        std::string writeError;
        if (!out.SaveToFile(errPath, &writeError)) {
            console += "MPASMWIN: cannot write the error file: " + writeError + "\n";
            errors = true;
        }
    } else {
        platform::RemoveFileQuietly(errPath);
    }
    // MPASM makes no HEX file from a source with errors.
    if (errors) platform::RemoveFileQuietly(hexPath);
    if (!options.listing) platform::RemoveFileQuietly(lstPath);
    return errors ? 1 : 0;
}

int MpasmwinMain(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--version") {
            std::cout << "MPASMWIN (Tarvel, over gpasm) " << platform::kVersion << "\n";
            return 0;
        }
    }
    MpasmOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        std::cerr << "MPASMWIN: " << error << "\n" << kUsage;
        // A caller that only looks at the error file must see the failure there too.
        fs::path source;
        for (const auto& a : args)
            if (!a.empty() && !IsSwitchWord(a))
                source = StripQuotes(a);
        if (!source.empty()) {
            platform::TextList out(ErrorFileLines(source, {}, "MPASMWIN: " + error));
            out.SaveToFile(platform::WithExtension(source, ".err"));
        }
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    if (const char* folders = std::getenv(platform::kAssemblyIncludeVariable))
        options.includeFolders = platform::SplitIncludeFolders(folders);
    std::string console;
    int rc = Assemble(options, kGpasmPath, console);
    // Quiet mode drops gpasm's chatter but a failure still says why on stderr.
    if (!console.empty()) (options.quiet ? std::cerr : std::cout) << console;
    return rc;
}

}  // namespace tools
