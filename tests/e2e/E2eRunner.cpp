#include "tests/e2e/E2eRunner.h"
#include "tests/e2e/CodeVerifier.h"
#include "tests/e2e/Ks0108Model.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "platform/tools/MkCoff.h"
#include "platform/tools/Mpasmwin.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <latch>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Hex(uint32_t v, int digits = 4) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

// A string's bytes as a failure shows them: printable ASCII as it stands, any other byte as \xNN.
std::string ShownBytes(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        out += b >= 32 && b < 127 ? std::string(1, c) : "\\x" + Hex(b, 2).substr(2);
    }
    return out;
}

struct TimedStatus {
    platform::ProcessStatus status;
    bool timedOut = false;
};

// The processor time a child has used so far, in seconds (user and system, all its threads), read
// from /proc; a negative value when the process is gone or its entry cannot be read.
double ChildCpuSeconds(int pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return -1;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The command name in brackets may hold spaces: the fields are counted from its closing one.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    unsigned long long utime = 0, stime = 0;
    long long cutime = 0, cstime = 0;
    // After ") ": state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
    // cutime cstime (the last two: its children that have ended, as the driver's compiler and assembler).
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld", &utime, &stime,
                    &cutime, &cstime) != 4)
        return -1;
    static const long ticks = ::sysconf(_SC_CLK_TCK);
    return static_cast<double>(utime + stime + static_cast<unsigned long long>(cutime + cstime)) /
           static_cast<double>(ticks > 0 ? ticks : 100);
}

// Runs a program and kills it when it outlives the time limit, so a hanging tool fails the test
// instead of blocking ctest. The limit counts the processor time the program has used, not the
// time on the wall: on a machine busy with other work a simulation that needs 40 s of processor
// time may take ten times that to get it, and it is no less right for that. A program that waits
// without working (a tool blocked on input) uses no processor time, so the wall clock still ends
// it, at a multiple of the limit.
TimedStatus RunWithTimeout(const fs::path& program, const std::vector<std::string>& args,
                           platform::ChildOutput output, std::string* captured, const fs::path& folder,
                           int seconds) {
    constexpr int kWallMultiple = 8;
    TimedStatus r;
    platform::Process p;
    if (!p.Start(program, args, output, folder)) {
        r.status = p.status();
        return r;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    const int pid = p.pid();
    std::thread watchdog([&] {
        const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::seconds(seconds) * kWallMultiple;
        std::unique_lock<std::mutex> lock(m);
        while (!done) {
            if (cv.wait_for(lock, std::chrono::milliseconds(250), [&] { return done; })) break;
            if (ChildCpuSeconds(pid) > seconds || std::chrono::steady_clock::now() > wallEnd) {
                r.timedOut = true;
                ::kill(pid, SIGKILL);  // still ours: it is reaped only after `done` is set
                break;
            }
        }
    });
    std::string sink;
    if (output == platform::ChildOutput::Pipe) p.ReadAllOutput(captured ? *captured : sink);
    // Wait for the end without reaping it, so the watchdog can never hit a recycled process id.
    siginfo_t info;
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();
    r.status = p.Wait();
    return r;
}

std::string Tail(const std::string& text, size_t lines) {
    platform::TextList t;
    t.SetText(text);
    size_t from = t.size() > lines ? t.size() - lines : 0;
    std::string out;
    for (size_t i = from; i < t.size(); ++i) out += "    " + t[i] + "\n";
    return out;
}

// A decimal real ("3.25", "-1e-3"), the whole text.
std::optional<double> ParseReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int64_t> ParseValue(const std::string& text) {
    std::string t = text;
    bool negative = false;
    if (!t.empty() && t[0] == '-') {
        negative = true;
        t.erase(0, 1);
    }
    int base = 10;
    if (t.starts_with("$")) {
        base = 16;
        t.erase(0, 1);
    } else if (t.starts_with("0x") || t.starts_with("0X")) {
        base = 16;
        t.erase(0, 2);
    } else if (t.starts_with("%")) {
        base = 2;
        t.erase(0, 1);
    }
    if (t.empty() || t.size() > 20) return std::nullopt;
    int64_t v = 0;
    for (char c : t) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        if (d >= base) return std::nullopt;
        v = v * base + d;
        if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    return negative ? -v : v;
}

std::string UsartConsoleText(const std::string& simOut) {
    static const std::string start = "running...\n";
    std::string text;
    for (size_t at = simOut.find(start); at != std::string::npos; at = simOut.find(start, at)) {
        at += start.size();
        size_t end = simOut.size();
        for (const char* stop : {"Hit a Breakpoint!", "cycle break:", "**gpsim>"})
            end = std::min(end, simOut.find(stop, at));
        text += simOut.substr(at, end - at);
        at = end;
    }
    // gpsim writes its own notes between the module's characters: a CLRWDT (library delays and
    // input routines clear the watchdog) without the watchdog enabled prints one each time, and
    // the watchdog's wake from a sleep another.
    static const std::string notes[] = {"The WDT is not enabled - clrwdt has no effect!\n",
                                        "WDT expired during sleep\n"};
    for (const std::string& note : notes)
        for (size_t at = text.find(note); at != std::string::npos; at = text.find(note, at)) text.erase(at, note.size());
    return text;
}

SourceExpectations ParseExpectations(const std::string& sourceText) {
    SourceExpectations out;
    static const std::regex expect(R"(^[^'";]*['";]\s*EXPECT\s+(.*)$)", std::regex::icase);
    static const std::regex assignment(
        R"(^([A-Za-z_][A-Za-z0-9_@#]*)(?:\[(\d{1,6})\]|\.([0-7]))?\s*=\s*(\S+)(?:\s*~\s*(\S+))?\s*$)");
    static const std::regex cycles(R"(^[^'";]*['";]\s*E2E-CYCLES\s+(\d{1,15})\s*$)", std::regex::icase);
    static const std::regex gpsim(R"(^[^'";]*['";]\s*E2E-GPSIM\s+(.*?)\s*$)", std::regex::icase);
    static const std::regex cyclesWord(R"(['";]\s*E2E-(RUN-)?CYCLES\b)", std::regex::icase);
    static const std::regex runCycles(R"(^[^'";]*['";]\s*E2E-RUN-CYCLES\s+(\d{1,15})\s*$)", std::regex::icase);
    static const std::regex sourcesFile(R"(^[^'";]*['";]\s*E2E-SOURCES\s+([A-Za-z0-9_.]+)\s*$)", std::regex::icase);
    platform::TextList lines;
    lines.SetText(sourceText);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        const std::string& line = lines[i];
        if (std::regex_match(line, m, cycles)) {
            out.cycles = std::stoull(m[1].str());
            continue;
        }
        if (std::regex_match(line, m, runCycles)) {
            out.cycles = std::stoull(m[1].str());
            out.runsForEver = true;
            continue;
        }
        if (std::regex_match(line, m, gpsim)) {
            out.gpsimLines.push_back(m[1].str());
            continue;
        }
        if (std::regex_match(line, m, sourcesFile)) {
            out.sourcesFiles.push_back(m[1].str());
            continue;
        }
        if (std::regex_search(line, cyclesWord)) {
            out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the cycle budget (E2E-CYCLES n)");
            continue;
        }
        if (!std::regex_match(line, m, expect)) continue;
        std::string rest = m[1].str();
        // "EXPECT END": reaching the program's end is itself the expectation (a program whose
        // variables cannot be checked yet, or one about control flow only).
        static const std::regex end(R"(^END\s*$)", std::regex::icase);
        if (std::regex_match(rest, end)) {
            out.expectEnd = true;
            continue;
        }
        // Device checks: cycles between labels, pin states and their timing.
        static const std::regex cycleCheck(R"(^CYCLES\s+FROM\s+(\S+)\s+TO\s+(\S+)\s*=\s*(\d{1,15})\s*$)",
                                           std::regex::icase);
        static const std::regex pinCheck(R"(^PIN\s+(R[ABC][0-7])(\s+CYCLES)?\s*=\s*(.+?)\s*$)", std::regex::icase);
        std::smatch d;
        if (std::regex_match(rest, d, cycleCheck)) {
            Expectation e;
            e.kind = Expectation::Kind::Cycles;
            e.name = Upper(d[1].str());
            e.to = Upper(d[2].str());
            e.valueText = d[3].str();
            e.value = static_cast<int64_t>(std::stoull(d[3].str()));
            e.line = static_cast<int>(i + 1);
            out.expectations.push_back(e);
            continue;
        }
        // A configuration byte of the HEX file (CONFIG1L at 0x300000 ... CONFIG7H at 0x30000D): what
        // the chip runs with when it is programmed with its configuration, which gpsim does not take.
        static const std::regex configCheck(R"(^(CONFIG[1-7][LH])\s*=\s*(\S+)\s*$)", std::regex::icase);
        if (std::regex_match(rest, d, configCheck)) {
            const auto value = ParseValue(d[2].str());
            if (!value || *value < 0 || *value > 255) {
                out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the configuration byte's value \"" +
                                     d[2].str() + "\" (a number from 0 to 255)");
                continue;
            }
            Expectation e;
            e.kind = Expectation::Kind::Config;
            e.name = Upper(d[1].str());
            e.valueText = d[2].str();
            e.value = *value;
            e.line = static_cast<int>(i + 1);
            out.expectations.push_back(e);
            continue;
        }
        static const std::regex sleepCheck(R"(^SLEEPS\s*=\s*(\d{1,6})\s*$)", std::regex::icase);
        if (std::regex_match(rest, d, sleepCheck)) {
            Expectation e;
            e.kind = Expectation::Kind::Sleeps;
            e.name = "SLEEPS";
            e.valueText = d[1].str();
            e.value = std::stoll(d[1].str());
            e.line = static_cast<int>(i + 1);
            out.expectations.push_back(e);
            continue;
        }
        static const std::regex usartCheck(R"(^USART\s*=\s*(.*?)\s*$)", std::regex::icase);
        if (std::regex_match(rest, d, usartCheck)) {
            Expectation e;
            e.kind = Expectation::Kind::Usart;
            e.name = "USART";
            e.line = static_cast<int>(i + 1);
            std::string text = d[1].str();
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
            e.valueText = text;
            // The text the console must print, escapes resolved.
            std::string wanted;
            for (size_t k = 0; k < text.size(); ++k) {
                if (text[k] == '\\' && k + 1 < text.size()) {
                    const char n = text[++k];
                    wanted += n == 'r' ? '\r' : n == 'n' ? '\n' : n;
                } else {
                    wanted += text[k];
                }
            }
            e.items.push_back(wanted);
            out.expectations.push_back(e);
            continue;
        }
        static const std::regex glcdCheck(R"(^(GLCDH?)(\s+[LR](\s+\d(\s+\d{1,2})?)?)?\s*=\s*(.+?)\s*$)",
                                          std::regex::icase);
        if (std::regex_match(rest, d, glcdCheck)) {
            Expectation e;
            e.kind = Expectation::Kind::Glcd;
            e.name = Upper(d[1].str());
            e.to = Upper(d[2].str());
            e.valueText = d[5].str();
            e.line = static_cast<int>(i + 1);
            std::istringstream items(Upper(d[5].str()));
            std::string item;
            bool good = true;
            static const std::regex transfer(R"(^[LRBN]:[ID]\d{1,3}$)");
            static const std::regex number(R"(^\d{1,3}$)");
            while (items >> item) e.items.push_back(item);
            for (size_t k = 0; k < e.items.size(); ++k) {
                const std::string& it = e.items[k];
                // One value for a byte, a page or a controller; or a page's 64 bytes, column 0 first.
                const bool wholePage = !d[3].str().empty() && d[4].str().empty() && e.items.size() == 64;
                if (!e.to.empty()) good = good && (e.items.size() == 1 || wholePage) && std::regex_match(it, number);
                else good = good && (std::regex_match(it, transfer) || (it == "..." && (k == 0 || k + 1 == e.items.size())));
            }
            if (good && !e.items.empty()) {
                out.expectations.push_back(e);
            } else {
                out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the GLCD expectation \"" + rest +
                                     "\" (writes like R:I185 L:D4, \"...\" first or last; or one byte value, or a page's 64)");
            }
            continue;
        }
        static const std::regex t6963Check(R"(^T6963\s*=\s*(.+?)\s*$)", std::regex::icase);
        if (std::regex_match(rest, d, t6963Check)) {
            Expectation e;
            e.kind = Expectation::Kind::T6963;
            e.name = "T6963";
            e.valueText = d[1].str();
            e.line = static_cast<int>(i + 1);
            e.items = ExpandT6963Items(d[1].str());
            if (!e.items.empty())
                out.expectations.push_back(e);
            else
                out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the T6963 expectation \"" + rest +
                                     "\" (transfers C64, D0 in decimal, groups (D0 C192)*n; ... first)");
            continue;
        }
        static const std::regex lcdCheck(R"(^LCD(4|8)\s*=\s*(.+?)\s*$)", std::regex::icase);
        if (std::regex_match(rest, d, lcdCheck)) {
            Expectation e;
            e.kind = Expectation::Kind::Lcd;
            e.name = "LCD" + d[1].str();
            e.valueText = d[2].str();
            e.line = static_cast<int>(i + 1);
            std::istringstream items(Upper(d[2].str()));
            std::string item;
            bool good = true;
            static const std::regex transfer(R"(^[ID][0-9A-F]{1,2}([<>]\d{1,12})?$)");
            while (items >> item) {
                good = good && (std::regex_match(item, transfer) || (item == "..." && e.items.empty()));
                e.items.push_back(item);
            }
            if (good && !e.items.empty()) {
                out.expectations.push_back(e);
            } else {
                out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the LCD expectation \"" + rest +
                                     "\" (transfers I3, D41, with >n or <n cycles after the one before; ... first)");
            }
            continue;
        }
        if (std::regex_match(rest, d, pinCheck)) {
            Expectation e;
            e.kind = d[2].matched ? Expectation::Kind::PinCycles : Expectation::Kind::Pin;
            e.name = Upper(d[1].str());
            e.valueText = d[3].str();
            e.line = static_cast<int>(i + 1);
            std::istringstream items(Upper(d[3].str()));
            std::string item;
            bool good = true;
            while (items >> item) {
                static const std::regex state(R"(^[Z01]$)"), gap(R"(^(\*|\d{1,15})$)");
                good = good && std::regex_match(item, e.kind == Expectation::Kind::Pin ? state : gap);
                e.items.push_back(item);
            }
            if (good && !e.items.empty()) {
                out.expectations.push_back(e);
            } else {
                out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the pin expectation \"" + rest +
                                     "\" (states Z, 0, 1; gaps * or cycle counts)");
            }
            continue;
        }
        // NAME = "text": a string's characters and its terminator.
        static const std::regex textCheck(R"re(^([A-Za-z_][A-Za-z0-9_@#]*)\s*=\s*"((?:[^"\\]|\\.)*)"\s*$)re");
        if (std::regex_match(rest, d, textCheck)) {
            Expectation e;
            e.kind = Expectation::Kind::Text;
            e.name = Upper(d[1].str());
            const std::string quoted = d[2].str();
            std::string bad;
            for (size_t k = 0; k < quoted.size() && bad.empty(); ++k) {
                if (quoted[k] != '\\') {
                    e.valueText += quoted[k];
                    continue;
                }
                // The escapes of a byte the text cannot hold as it stands: \t, \r, \n, \xNN (two
                // hexadecimal digits, not 00: the zero byte ends the text), \" and \\.
                const char c = quoted[++k];
                const std::string hex = c == 'x' ? quoted.substr(k + 1, 2) : "";
                if (c == 't') e.valueText += '\t';
                else if (c == 'r') e.valueText += '\r';
                else if (c == 'n') e.valueText += '\n';
                else if (c == '"' || c == '\\') e.valueText += c;
                else if (hex.size() == 2 && std::isxdigit(static_cast<unsigned char>(hex[0])) &&
                         std::isxdigit(static_cast<unsigned char>(hex[1])) && hex != "00") {
                    e.valueText += static_cast<char>(std::stoi(hex, nullptr, 16));
                    k += 2;
                } else bad = "\\" + std::string(1, c) + (c == 'x' ? hex : "");
            }
            if (!bad.empty()) {
                out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the text expectation \"" + rest +
                                     "\": " + bad + " is no escape (\\t, \\r, \\n, \\xNN other than \\x00, \\\" or \\\\)");
                continue;
            }
            e.line = static_cast<int>(i + 1);
            out.expectations.push_back(e);
            continue;
        }
        std::smatch a;
        bool ok = std::regex_match(rest, a, assignment);
        Expectation e;
        if (ok) {
            e.name = Upper(a[1].str());
            e.index = a[2].matched ? std::stoi(a[2].str()) : -1;
            e.bit = a[3].matched ? std::stoi(a[3].str()) : -1;
            e.valueText = a[4].str();
            e.line = static_cast<int>(i + 1);
            if (auto v = ParseValue(e.valueText)) {
                e.value = *v;
            } else if (auto r = ParseReal(e.valueText)) {
                e.real = r;
            } else {
                ok = false;
            }
            if (ok && a[5].matched) {
                auto t = ParseReal(a[5].str());
                ok = t && *t >= 0;
                if (ok) e.tolerance = *t;
            }
        }
        if (ok) {
            out.expectations.push_back(e);
        } else {
            out.errors.push_back("line " + std::to_string(i + 1) + ": cannot read the expectation \"" + rest +
                                 "\" (expected NAME = number, NAME[i] = number or NAME = real ~ tolerance)");
        }
    }
    return out;
}

void AddDeviceRegisters(Listing& lst, const std::string& deviceText) {
    platform::TextList lines;
    lines.SetText(deviceText);
    static const std::regex reg(R"(^\s*(\w+)\s+EQU\s+0X([0-9A-F]+)\s*$)", std::regex::icase);
    static const std::regex bit(R"(^\s*(\w+)\s*=\s*\d+\s*$)");
    bool inRegisters = false, inBits = false;
    for (const auto& line : lines.lines) {
        if (line.starts_with("[REGSTART]")) inRegisters = true;
        if (line.starts_with("[REGEND]")) inRegisters = false;
        if (line.starts_with("[BITSTART]")) inBits = true;
        if (line.starts_with("[BITEND]")) break;
        std::smatch m;
        if (inBits && std::regex_match(line, m, bit)) lst.bitNames.insert(Upper(m[1].str()));
        if (!inRegisters || !std::regex_match(line, m, reg) || m[2].length() > 8) continue;
        std::string value = Upper(m[2].str());
        lst.symbols.try_emplace(Upper(m[1].str()), std::string(8 - value.size(), '0') + value);
    }
}

Listing ParseListing(const std::string& listingText) {
    Listing out;
    platform::TextList lines;
    lines.SetText(listingText);
    static const std::regex code(R"(^([0-9A-F]{6}) ([0-9A-F]{4})\b.*)");
    static const std::regex label(R"(^([0-9A-F]{6})\s+\d{5}\s+(\S+)\s*$)");
    static const std::regex symbol(R"(^(\S+)\s+(\S+)\s*$)");
    std::optional<uint32_t> lastCode;
    std::string lastWord;
    bool eofSeen = false;
    std::optional<uint32_t> eofStop;
    bool inSymbols = false;
    for (const auto& line : lines.lines) {
        if (inSymbols) {
            if (line.starts_with("MEMORY USAGE MAP")) break;
            std::smatch m;
            if (std::regex_match(line, m, symbol) && m[1].str() != "LABEL")
                out.symbols[Upper(m[1].str())] = m[2].str();
            continue;
        }
        if (line.starts_with("SYMBOL TABLE")) {
            inSymbols = true;
            continue;
        }
        std::smatch m;
        if (std::regex_match(line, m, code)) {
            uint32_t address = static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16));
            std::string word = m[2].str();
            // A halt is BRA $, or a BRA back to a MOVLB right before it: STOP's loop selects the
            // bank its label assumes on every pass.
            const bool halt = word == "D7FF" || (word == "D7FE" && lastCode && *lastCode + 2 == address &&
                                                 lastWord.starts_with("010"));
            lastWord = word;
            if (word == "0003" || halt) out.stopAddresses.push_back(address);
            if (word == "0003") out.sleepAddresses.push_back(address);
            if (halt) out.loopAddresses.push_back(address);
            // GOTO (EFxx) and CALL (ECxx, EDxx) take two words; level 1 turns them into BRA/RCALL.
            // The reset vector's GOTO at 0 stays a GOTO at every level (the loader moves it).
            bool far = word.starts_with("EF") || word.starts_with("EC") || word.starts_with("ED");
            if (far && address != 0) ++out.longJumps;
            if (!eofSeen) lastCode = address;
            continue;
        }
        if (!eofSeen && std::regex_match(line, m, label) && Upper(m[2].str()) == "__EOF") {
            eofSeen = true;
            eofStop = lastCode;
        }
    }
    // The last instruction before __EOF is the end only of a program that has no halt of its own:
    // in a compiled program it is often the RETURN of a subroutine placed after END, and stopping
    // there would end the run in the middle of a GOSUB.
    if (out.stopAddresses.empty() && eofStop) out.stopAddresses.push_back(*eofStop);
    out.eofStop = eofStop;
    return out;
}

std::string ListedThroughout(const std::string& asmText) {
    // One rule for the runner and the verifier, which also needs each listed line's origin.
    std::vector<int> origin;
    return ListedThroughoutWithOrigin(asmText, origin);
}

std::map<std::string, VariablePlace> ParseVariableListing(const std::string& asmText) {
    std::map<std::string, VariablePlace> out;
    static const std::regex entry(R"(^;([^,\s]+),([0-9A-Fa-f]{1,8})(?:\.(\d))?,(DT_[A-Z_]+)(?:,(\d{1,6}))?\s*$)");
    platform::TextList lines;
    lines.SetText(asmText);
    bool in = false;
    for (const auto& line : lines.lines) {
        if (line.starts_with(";[Variable Listing]")) {
            in = true;
            continue;
        }
        if (line.starts_with(";[End Listing]")) break;
        if (!in) continue;
        std::smatch m;
        if (!std::regex_match(line, m, entry)) continue;
        VariablePlace p;
        p.address = static_cast<uint32_t>(std::stoul(m[2].str(), nullptr, 16));
        p.type = m[4].str();
        if (m[3].matched) p.bit = std::stoi(m[3].str());
        p.size = m[5].matched ? std::stoi(m[5].str()) : 1;
        for (int i = 0; i < p.size; ++i) p.bytes.push_back(p.address + static_cast<uint32_t>(i));
        out.emplace(Upper(m[1].str()), p);
    }
    return out;
}

namespace {

// The names the assembler may know a variable by, likeliest first. The compiler writes a
// one-letter variable X as _X, and a variable named like a register bit (OV, GIE ...) as _OV,
// because those names are the device file's bit numbers.
std::vector<std::string> AssemblerNames(const std::string& name, const Listing& lst) {
    const std::string key = Upper(name);
    if (key.size() == 1 || lst.bitNames.count(key)) return {"_" + key, key};
    return {key, "_" + key};
}

}  // namespace

std::optional<VariablePlace> ResolveVariable(const std::string& name, int index,
                                             const std::map<std::string, VariablePlace>& listing,
                                             const Listing& lst, std::string& error) {
    const std::string key = Upper(name);
    const std::string shown = index >= 0 ? name + "[" + std::to_string(index) + "]" : name;
    if (auto it = listing.find(key); it != listing.end()) {
        VariablePlace p = it->second;
        int element = 0;  // bytes of one array element; 0: not an array
        if (p.type == "DT_BYTE" && (p.size != 1 || index >= 0)) element = 1;
        if (p.type == "DT_WORD" && (p.size != 2 || index >= 0)) element = 2;
        if (element) {
            if (index < 0) {
                error = name + " is an array (" + p.type + "," + std::to_string(p.size) +
                        "); name an element: " + name + "[0]";
                return std::nullopt;
            }
            if ((index + 1) * element > p.size) {
                error = shown + " lies beyond the array's " + std::to_string(p.size / element) + " elements";
                return std::nullopt;
            }
            p.address += static_cast<uint32_t>(index * element);
            p.size = element;
            p.bytes.clear();
            for (int i = 0; i < element; ++i) p.bytes.push_back(p.address + static_cast<uint32_t>(i));
            return p;
        }
        if (index >= 0) {
            error = name + " is no BYTE or WORD array";
            return std::nullopt;
        }
        if (p.type == "DT_BYTE" || p.type == "DT_WORD" || p.type == "DT_DWORD" || p.type == "DT_BIT") return p;
        if (p.type == "DT_MCHP_FLOAT" && p.size == 4) {
            p.isFloat = true;
            return p;
        }
        error = name + " has the type " + p.type + ", which the runner cannot compare yet";
        return std::nullopt;
    }
    auto number = [&](const std::string& n) -> std::optional<uint32_t> {
        auto it = lst.symbols.find(n);
        if (it == lst.symbols.end()) return std::nullopt;
        if (it->second.size() != 8 || it->second.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            return std::nullopt;
        return static_cast<uint32_t>(std::stoul(it->second, nullptr, 16));
    };
    const std::vector<std::string> candidates = AssemblerNames(key, lst);
    if (index >= 0) {
        // A compiled program names each element of an array for the assembler: AR#2 for the
        // byte, WA#2 and WA#2H for the word (a STRING's characters alike).
        for (const std::string& n : candidates) {
            const std::string element = n + "#" + std::to_string(index);
            auto a = number(element);
            if (!a) continue;
            VariablePlace p;
            p.type = "symbol";
            p.address = *a;
            p.bytes.push_back(*a);
            if (auto high = number(element + "H")) p.bytes.push_back(*high);
            p.size = static_cast<int>(p.bytes.size());
            return p;
        }
        error = shown + ": neither the variable listing nor the symbol table holds " + key + "#" +
                std::to_string(index) + " (no such array, or the index lies beyond it)";
        return std::nullopt;
    }
    for (const std::string& n : candidates) {
        auto it = lst.symbols.find(n);
        if (it == lst.symbols.end()) continue;
        VariablePlace p;
        p.type = "symbol";
        if (auto a = number(n)) {
            p.address = *a;
            p.bytes.push_back(*a);
            // A register of the device is read alone (TMR1L, SPBRG; TMR1LH is the compiler's
            // name of TMR1H for its WORD TMR1L, and SPBRGH a register of its own). Only the
            // compiler's WORD name of a pair (TMR1, ADRES, CCPR1: NAME and NAMEL at one address)
            // reads its high byte too.
            const bool wordOfPair = number(n + "L") == a;
            if (*a >= 0xF60 && !wordOfPair) {
                p.size = 1;
                return p;
            }
            for (const char* part : {"H", "HH", "HHH"}) {
                auto b = number(n + part);
                if (!b) break;
                p.bytes.push_back(*b);
            }
            p.size = static_cast<int>(p.bytes.size());
            return p;
        }
        // "#define NAME BYTE,bit"
        std::string v = it->second;
        size_t comma = v.find(',');
        if (comma != std::string::npos && comma + 2 == v.size() && v.back() >= '0' && v.back() <= '7') {
            if (auto a = number(Upper(v.substr(0, comma)))) {
                p.address = *a;
                p.bytes.push_back(*a);
                p.bit = v.back() - '0';
                return p;
            }
        }
        error = name + " is defined as \"" + v + "\", which is no RAM address";
        return std::nullopt;
    }
    error = name + " is neither in the variable listing nor in the symbol table";
    return std::nullopt;
}

double DecodeMicrochipFloat(const uint8_t b[4]) {
    if (b[0] == 0) return 0.0;  // exponent 0 is zero, whatever the mantissa holds
    uint32_t mantissa = (static_cast<uint32_t>(b[1] & 0x7F) << 16) | (static_cast<uint32_t>(b[2]) << 8) | b[3];
    double v = std::ldexp(1.0 + mantissa / 8388608.0, static_cast<int>(b[0]) - 127);
    return (b[1] & 0x80) ? -v : v;
}

bool CheckExpectation(const Expectation& e, const VariablePlace& place, const std::vector<uint8_t>& ram,
                      std::string& report) {
    const std::string shown = e.index >= 0 ? e.name + "[" + std::to_string(e.index) + "]"
                              : e.bit >= 0 ? e.name + "." + std::to_string(e.bit) : e.name;
    uint8_t bytes[8] = {};
    uint64_t actual = 0;
    for (size_t i = 0; i < place.bytes.size() && i < 8; ++i) {
        if (place.bytes[i] >= ram.size()) {
            report = shown + " lies outside RAM";
            return false;
        }
        bytes[i] = ram[place.bytes[i]];
        actual |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    // The compiled program's .asm keeps no variable listing (the listing clean-up removes it), so
    // a FLOAT found in the symbol table is known only by its four bytes: a real expectation
    // (2.5, 1e-3) on such a variable reads it as a float.
    const bool floatBySymbols = e.real && place.type == "symbol" && place.bit < 0 && place.bytes.size() == 4;
    if (place.isFloat || floatBySymbols) {
        double value = DecodeMicrochipFloat(bytes);
        double expected = e.real ? *e.real : static_cast<double>(e.value);
        double tolerance = e.tolerance >= 0 ? e.tolerance : 1e-6 * std::max(1.0, std::fabs(expected));
        std::ostringstream text;
        text.precision(9);
        text << shown << " = " << value;
        bool ok = std::fabs(value - expected) <= tolerance;
        if (!ok) text << ", expected " << e.valueText << " (within " << tolerance << ")";
        report = text.str();
        return ok;
    }
    if (e.real) {
        report = shown + " is an integer variable; " + e.valueText + " is no integer";
        return false;
    }
    int bits = 8 * static_cast<int>(place.bytes.size());
    if (place.bit >= 0) {
        actual = (actual >> place.bit) & 1;
        bits = 1;
    }
    uint64_t mask = bits >= 64 ? ~0ULL : ((1ULL << bits) - 1);
    bool fits = e.value >= 0 ? static_cast<uint64_t>(e.value) <= mask
                             : static_cast<uint64_t>(-e.value) <= (mask >> 1) + 1;
    if (!fits) {
        report = e.valueText + " does not fit " + shown + " (" + std::to_string(bits) + " bits)";
        return false;
    }
    uint64_t expected = static_cast<uint64_t>(e.value) & mask;
    report = shown + " = " + std::to_string(actual);
    if (actual == expected) return true;
    report += " (" + Hex(static_cast<uint32_t>(actual), 2) + "), expected " + e.valueText;
    return false;
}

std::vector<uint8_t> ParseRamDump(const std::string& gpsimOutput, const std::string& marker) {
    std::vector<uint8_t> ram;
    size_t at = gpsimOutput.find(marker);
    if (at == std::string::npos) return ram;
    platform::TextList lines;
    lines.SetText(gpsimOutput.substr(at));
    // Registers the chip lacks show as "--" (read as 0).
    static const std::regex row(R"(^([0-9a-fA-F]{4}):((?:\s+(?:[0-9a-fA-F]{2}|--)){16}).*)");
    for (const auto& line : lines.lines) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        size_t address = std::stoul(m[1].str(), nullptr, 16);
        // Rows come in rising order; after the RAM the special function registers follow at
        // their own addresses (0xF80 on), the gap between reads as zeros.
        if (address < ram.size() || address >= 0x1000) break;
        ram.resize(address, 0);
        std::istringstream bytes(m[2].str());
        std::string b;
        while (bytes >> b) ram.push_back(b == "--" ? 0 : static_cast<uint8_t>(std::stoul(b, nullptr, 16)));
    }
    return ram;
}

std::optional<CompileSummary> ParseCompileSummary(const std::string& firstLine) {
    static const std::regex summary(R"(^18F25K20,(\d{1,9}),(\d{1,9}),(\d{1,9})\s*$)");
    std::smatch m;
    if (!std::regex_match(firstLine, m, summary)) return std::nullopt;
    CompileSummary s;
    s.codeSize = std::stoul(m[1].str());
    s.ramBytes = std::stoul(m[2].str());
    s.mhz = std::stoul(m[3].str());
    return s;
}

bool DeclaresOptimiserLevel(const std::string& sourceText) {
    static const std::regex declare(R"(^\s*DECLARE\s+OPTIMISER_LEVEL\b)", std::regex::icase);
    platform::TextList lines;
    lines.SetText(sourceText);
    for (const auto& line : lines.lines)
        if (std::regex_search(line, declare)) return true;
    return false;
}

std::string OptimiserLevelPreamble(int level) {
    return "' The e2e runner's optimiser level\r\nDECLARE OPTIMISER_LEVEL = " + std::to_string(level) + "\r\n";
}

std::string WithOptimiserLevel(const std::string& sourceText, int level) {
    // The level's line goes after a byte-order mark, which only stands first in a file.
    static constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (std::string_view(sourceText).starts_with(mark))
        return std::string(mark) + WithOptimiserLevel(sourceText.substr(mark.size()), level);
    const std::string declare = "DECLARE OPTIMISER_LEVEL = " + std::to_string(level);
    size_t end = sourceText.find('\n');
    if (end == std::string::npos) end = sourceText.size();
    const size_t first = sourceText.find_first_not_of(" \t\r", 0);
    if (first == std::string::npos || first >= end) return declare + sourceText.substr(end);
    const char c = sourceText[first];
    static const std::regex ownLine(R"(^\s*(INCLUDE|ASM)\b)", std::regex::icase);
    if (c == '#' || c == '$' || c == '@' || std::regex_search(sourceText.substr(first, end - first), ownLine))
        return declare + "\n" + sourceText;
    return declare + " : " + sourceText.substr(first);
}

std::vector<fs::path> SubfolderIncludes(const fs::path& folder, const std::string& sourceText) {
    static const std::regex include(R"re(^\s*INCLUDE\s+"([^"]+)")re", std::regex::icase);
    std::vector<fs::path> found;
    std::set<std::string> seen;
    std::vector<std::string> texts = {sourceText};
    while (!texts.empty()) {
        const std::string text = std::move(texts.back());
        texts.pop_back();
        platform::TextList lines;
        lines.SetText(text);
        for (const auto& line : lines.lines) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const fs::path relative = fs::path(m[1].str()).lexically_normal();
            if (relative.is_absolute() || relative.empty() || *relative.begin() == ".." ||
                !relative.has_parent_path() || !seen.insert(relative.generic_string()).second)
                continue;
            std::string included;
            if (!platform::ReadWholeFile(folder / relative, included)) continue;
            found.push_back(relative);
            texts.push_back(std::move(included));
        }
    }
    return found;
}

uint32_t PortRegisterAddress(const std::string& name) {
    static const std::map<std::string, uint32_t> registers = {
        {"PORTA", 0xF80}, {"PORTB", 0xF81}, {"PORTC", 0xF82}, {"LATA", 0xF89}, {"LATB", 0xF8A},
        {"LATC", 0xF8B},  {"TRISA", 0xF92}, {"TRISB", 0xF93}, {"TRISC", 0xF94}};
    auto it = registers.find(Upper(name));
    return it == registers.end() ? 0 : it->second;
}

std::vector<RegisterWrite> ParseRegisterLog(const std::string& logText) {
    std::vector<RegisterWrite> out;
    platform::TextList lines;
    lines.SetText(logText);
    static const std::regex step(R"(^0x([0-9A-Fa-f]{1,16}) .*)");
    // gpsim writes "?" for a hex digit with a bit it cannot know (the oscillator's pins of port
    // A): read as 0, with the digit's four bits kept in `unknown`.
    static const std::regex wrote(R"(^\s*Wrote: 0x([0-9A-Fa-f?]{1,8}) to (\S+)\(0x([0-9A-Fa-f]{1,4})\).*)");
    // The step's instruction: a BSF or BCF names the one bit it writes, which the "?" digit hides
    // (BSF PORTA,4 logs 0x?0, and RA4 read as 0 though the program reads 16 back).
    static const std::regex bitWrite(R"(^0x[0-9A-Fa-f]+ \S+ 0x[0-9A-Fa-f]+ 0x[0-9A-Fa-f]+ (bsf|bcf)\s+(\w+),([0-7])\b.*)",
                                     std::regex::icase);
    uint64_t cycle = 0;
    std::string bitRegister;
    int bit = -1;
    bool set = false;
    for (const auto& line : lines.lines) {
        std::smatch m;
        if (std::regex_match(line, m, step)) {
            cycle = std::stoull(m[1].str(), nullptr, 16);
            bit = -1;
            if (std::smatch b; std::regex_match(line, b, bitWrite)) {
                set = Upper(b[1].str()) == "BSF";
                bitRegister = Upper(b[2].str());
                bit = b[3].str()[0] - '0';
            }
        } else if (std::regex_match(line, m, wrote)) {
            RegisterWrite w;
            w.cycle = cycle;
            std::string value = m[1].str();
            for (size_t i = 0; i < value.size(); ++i)
                if (value[i] == '?') w.unknown |= 0xFu << (4 * (value.size() - 1 - i));
            std::replace(value.begin(), value.end(), '?', '0');
            w.value = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
            w.address = static_cast<uint32_t>(std::stoul(m[3].str(), nullptr, 16));
            if (bit >= 0 && Upper(m[2].str()) == bitRegister && (w.unknown >> bit) & 1u) {
                w.unknown &= ~(1u << bit);
                if (set) w.value |= 1u << bit;
            }
            out.push_back(w);
        }
    }
    return out;
}

std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // No overlong two-byte form, nothing beyond U+10FFFF; continuation bytes must follow.
        if (c == 0xC0 || c == 0xC1 || c > 0xF4 || i + length > text.size()) length = 0;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
        if (length == 0) {
            static const char* digits = "0123456789ABCDEF";
            out += '<';
            out += digits[c >> 4];
            out += digits[c & 15];
            out += '>';
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

uint32_t LatchAddress(const std::string& name) {
    const std::string n = Upper(name);
    return n == "LATA" ? 0xF89 : n == "LATB" ? 0xF8A : n == "LATC" ? 0xF8B : 0;
}

void ReplayLatches(const std::vector<RegisterWrite>& writes, std::vector<uint8_t>& ram) {
    for (uint32_t port = 0xF80; port <= 0xF82; ++port) {
        const RegisterWrite* last = nullptr;
        for (const RegisterWrite& w : writes)
            if (w.address == port || w.address == port + 9) last = &w;
        if (!last || port + 9 >= ram.size()) continue;
        // A digit gpsim logged as "?" holds a bit the write set or cleared (BSF PORTA,5 writes
        // 0x?0 beside the oscillator's pins): those bits are the latch gpsim kept, which the
        // program reads back, not 0.
        const uint32_t known = last->value & ~last->unknown;
        ram[port + 9] = static_cast<uint8_t>((known | (ram[port + 9] & last->unknown)) & 0xFF);
    }
}

std::vector<std::pair<uint64_t, std::string>> PinStates(const std::string& pin,
                                                          const std::vector<RegisterWrite>& writes) {
    std::vector<std::pair<uint64_t, std::string>> states;
    const std::string p = Upper(pin);
    if (p.size() != 3 || p[0] != 'R' || p[1] < 'A' || p[1] > 'C' || p[2] < '0' || p[2] > '7') return states;
    const uint32_t port = 0xF80 + static_cast<uint32_t>(p[1] - 'A');
    const int bit = p[2] - '0';
    // After reset every pin is an input and the latches hold 0.
    uint32_t latch = 0, tris = 0xFF;
    auto state = [&] { return ((tris >> bit) & 1) ? std::string("Z") : std::string(((latch >> bit) & 1) ? "1" : "0"); };
    states.emplace_back(0, state());
    for (const RegisterWrite& w : writes) {
        // A write to the port register goes to its latch.
        // The bits gpsim logged as "?" keep what the latch held.
        if (w.address == port || w.address == port + 9) latch = (w.value & ~w.unknown) | (latch & w.unknown);
        else if (w.address == port + 18) tris = w.value;
        else continue;
        if (state() != states.back().second) states.emplace_back(w.cycle, state());
    }
    return states;
}

std::vector<LcdTransfer> DecodeLcd(bool eightBit, const std::vector<RegisterWrite>& writes) {
    std::vector<LcdTransfer> out;
    // gpsim keeps a write to PORTB apart from LATB (a Bcf of LATB writes the latch's own older
    // value), so the lines are replayed by their register: EN and RS from LATB, the 4-bit data
    // from PORTB, the 8-bit data from LATC (or PORTC).
    uint32_t latB = 0, portB = 0, portC = 0, trisB = 0xFF;
    bool enable = false;
    for (const RegisterWrite& w : writes) {
        if (w.address == 0xF8A) latB = w.value;
        else if (w.address == 0xF81) portB = w.value;
        else if (w.address == 0xF82 || w.address == 0xF8B) portC = w.value;
        else if (w.address == 0xF93) trisB = w.value;
        else continue;
        const bool now = ((trisB >> 3) & 1) == 0 && ((latB >> 3) & 1) != 0;
        if (enable && !now) {
            LcdTransfer t;
            t.cycle = w.cycle;
            t.data = ((latB >> 2) & 1) != 0;
            t.value = eightBit ? (portC & 0xFF) : ((portB >> 4) & 0x0F);
            out.push_back(t);
        }
        enable = now;
    }
    return out;
}

std::vector<LcdTransfer> DecodeT6963(const std::vector<RegisterWrite>& writes) {
    std::vector<LcdTransfer> out;
    uint32_t latA = 0, latB = 0, latC = 0, trisA = 0xFF, trisC = 0xFF;
    // An active-low line is active only while its pin drives a 0.
    auto low = [](uint32_t lat, uint32_t tris, int bit) { return ((tris >> bit) & 1) == 0 && ((lat >> bit) & 1) == 0; };
    bool selected = false;
    for (const RegisterWrite& w : writes) {
        switch (w.address) {
            case 0xF80: case 0xF89: latA = w.value; break;
            case 0xF81: case 0xF8A: latB = w.value; break;
            case 0xF82: case 0xF8B: latC = w.value; break;
            case 0xF92: trisA = w.value; break;
            case 0xF94: trisC = w.value; break;
            default: continue;
        }
        const bool ce = low(latC, trisC, 0), wr = low(latC, trisC, 1), rd = low(latC, trisC, 2);
        if (selected && !ce && wr && !rd) {
            LcdTransfer t;
            t.cycle = w.cycle;
            t.data = low(latA, trisA, 0);
            t.value = latB & 0xFF;
            out.push_back(t);
        }
        selected = ce;
    }
    return out;
}

std::vector<std::string> ExpandT6963Items(const std::string& text) {
    std::string expanded = Upper(text);
    static const std::regex group(R"(\(([^()]*)\)\s*\*\s*(\d{1,6}))");
    std::smatch m;
    while (std::regex_search(expanded, m, group)) {
        std::string repeated;
        const unsigned long n = std::stoul(m[2].str());
        if (n > 100000) return {};
        for (unsigned long k = 0; k < n; ++k) repeated += " " + m[1].str() + " ";
        expanded = m.prefix().str() + repeated + m.suffix().str();
    }
    std::istringstream items(expanded);
    std::vector<std::string> out;
    std::string item;
    static const std::regex transfer(R"(^[CD]\d{1,3}$)");
    while (items >> item) {
        const bool good = (std::regex_match(item, transfer) && std::stoi(item.substr(1)) < 256) ||
                          (item == "..." && out.empty());
        if (!good) return {};
        out.push_back(item);
    }
    return out;
}

std::optional<uint8_t> HexByteAt(const std::string& hexText, uint32_t address) {
    platform::TextList lines;
    lines.SetText(hexText);
    uint32_t base = 0;
    for (const auto& line : lines.lines) {
        // Only whole records of hex digits are read; anything else is passed over.
        if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0 ||
            line.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string::npos)
            continue;
        auto byte = [&](size_t i) { return static_cast<uint32_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
        const uint32_t count = byte(0), offset = (byte(1) << 8) | byte(2), type = byte(3);
        if (line.size() < 11 + 2 * count) continue;
        if (type == 4 && count == 2) base = ((byte(4) << 8) | byte(5)) << 16;
        if (type != 0) continue;
        if (address >= base + offset && address < base + offset + count) return static_cast<uint8_t>(byte(4 + address - base - offset));
    }
    return std::nullopt;
}

namespace {

// The words of an assembler line that count for the skip check, its label and comment left out:
// {} for a line that holds no statement.
std::vector<std::string> StatementWords(const std::string& line) {
    std::string text = line.substr(0, line.find(';'));
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(Upper(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(Upper(word));
    // A word in the first column is a label, unless it is a directive written there.
    const bool firstColumn = !text.empty() && text[0] != ' ' && text[0] != '\t';
    if (firstColumn && !words.empty() && words[0][0] != '#' && words[0] != "LIST" && words[0] != "NOLIST")
        words.erase(words.begin());
    return words;
}

}  // namespace

std::string SkipFollowedByBankSelect(const std::string& asmText) {
    static const std::set<std::string> kSkips = {"BTFSC",  "BTFSS",  "TSTFSZ", "CPFSEQ", "CPFSGT",
                                                 "CPFSLT", "DECFSZ", "INCFSZ", "DCFSNZ", "INFSNZ",
                                                 "SKPC",   "SKPNC",  "SKPZ",   "SKPNZ"};
    std::istringstream in(asmText);
    std::string line, skip;
    size_t number = 0, skipNumber = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = StatementWords(line);
        if (words.empty()) continue;
        const std::string& w = words[0];
        const bool passive = w == "LIST" || w == "NOLIST" || w == "EQU" || w == "=" || w == "SET" ||
                             (words.size() > 1 && (words[1] == "EQU" || words[1] == "="));
        if (passive) continue;
        if (!skip.empty() && w == "MOVLB") {
            std::string select = "MOVLB" + (words.size() > 1 ? " " + words[1] : std::string());
            return "line " + std::to_string(skipNumber) + ": " + skip + " is followed by " + select + " (line " +
                   std::to_string(number) + ")";
        }
        if (kSkips.count(w)) {
            skip = w;
            for (size_t k = 1; k < words.size(); ++k) skip += (k == 1 ? " " : ",") + words[k];
            skipNumber = number;
        } else {
            skip.clear();
        }
    }
    return "";
}

std::string EepromLoadLines(const std::string& hexText) {
    std::map<uint32_t, uint8_t> image;
    std::string error;
    if (!tools::ReadIntelHex(hexText, image, error)) return "";
    std::string lines;
    for (auto it = image.lower_bound(0xF00000); it != image.end() && it->first < 0xF00100; ++it)
        lines += "p18f2520.eeData[" + Hex(it->first - 0xF00000, 2) + "] = " + Hex(it->second, 2) + "\n";
    return lines;
}

std::string HexImagesDiffer(const std::string& expectedHex, const std::string& gotHex) {
    std::map<uint32_t, uint8_t> expected, got;
    std::string error;
    if (!tools::ReadIntelHex(expectedHex, expected, error)) return "the expected HEX is unreadable: " + error;
    if (!tools::ReadIntelHex(gotHex, got, error)) return "the HEX is unreadable: " + error;
    auto e = expected.begin();
    auto g = got.begin();
    auto shown = [](auto it, const auto& image) {
        return it == image.end() ? std::string("nothing") : Hex(it->second, 2);
    };
    while (e != expected.end() || g != got.end()) {
        if (e != expected.end() && g != got.end() && e->first == g->first && e->second == g->second) {
            ++e, ++g;
            continue;
        }
        // The lower of the two addresses is where they part.
        const bool expectedFirst = g == got.end() || (e != expected.end() && e->first <= g->first);
        const uint32_t at = expectedFirst ? e->first : g->first;
        const auto ea = expected.find(at), ga = got.find(at);
        return "at " + Hex(at, 6) + " " + shown(ga, got) + " instead of " + shown(ea, expected);
    }
    return "";
}

std::vector<std::string> ChainGpasmArguments(const fs::path& source, const std::string& sourceText,
                                             const fs::path& sources, const fs::path& programFolder) {
    const fs::path folder = source.parent_path().empty() ? fs::path(".") : source.parent_path();
    std::vector<std::string> args = {"-k", "-w", "2", "-i", "-I", folder.string()};
    if (!programFolder.empty()) {
        args.push_back("-I");
        args.push_back(programFolder.string());
    }
    std::error_code ec;
    if (!sources.empty() && fs::is_directory(sources, ec)) {
        args.push_back("-I");
        args.push_back(sources.string());
    }
    if (!tools::SourceNamesProcessor(sourceText)) {
        args.push_back("-p");
        args.push_back(tools::kDefaultProcessor);
    }
    args.push_back(source.string());
    return args;
}

namespace {

// gpasm on `source` in its folder; "" on success, else why not.
std::string AssembleAsTheChainDoes(const fs::path& source, const std::string& sourceText, const fs::path& sources,
                                   int timeoutSeconds, const fs::path& programFolder = {}) {
    std::string said;
    const TimedStatus as = RunWithTimeout(kGpasm, ChainGpasmArguments(source, sourceText, sources, programFolder),
                                          platform::ChildOutput::Pipe, &said, source.parent_path(), timeoutSeconds);
    if (as.status.Succeeded()) return "";
    std::string err;
    platform::ReadWholeFile(platform::WithExtension(source, ".err"), err);
    return "gpasm failed (" + as.status.Describe() + "):\n" + Tail(err.empty() ? said : err, 20);
}

}  // namespace

std::string AsmAssemblesToHex(const fs::path& asmFile, const fs::path& hexFile, const fs::path& sources,
                              int timeoutSeconds) {
    std::string asmText, hexText;
    if (!platform::ReadWholeFile(asmFile, asmText)) return "cannot read " + asmFile.string();
    if (!platform::ReadWholeFile(hexFile, hexText)) return "cannot read " + hexFile.string();
    platform::TempFolder work("tarvel-asm-again-");
    if (!work.ok()) return work.error();
    const fs::path again = work.path() / asmFile.filename();
    if (!platform::ReplaceFile(again, asmText)) return "cannot write " + again.string();
    std::error_code ec;
    const fs::path programFolder = fs::absolute(asmFile, ec).parent_path();
    if (std::string why = AssembleAsTheChainDoes(again, asmText, sources, timeoutSeconds, programFolder);
        !why.empty())
        return asmFile.filename().string() + ": " + why;
    std::string againHex;
    platform::ReadWholeFile(platform::WithExtension(again, ".hex"), againHex);
    if (std::string d = HexImagesDiffer(hexText, againHex); !d.empty())
        return asmFile.filename().string() + " assembles to another program than " + hexFile.filename().string() +
               ": " + d;
    return "";
}

namespace {

std::string Shown(const Expectation& e) {
    switch (e.kind) {
        case Expectation::Kind::Cycles: return "CYCLES FROM " + e.name + " TO " + e.to;
        case Expectation::Kind::Pin: return "PIN " + e.name;
        case Expectation::Kind::PinCycles: return "PIN " + e.name + " CYCLES";
        case Expectation::Kind::Sleeps: return "SLEEPS";
        case Expectation::Kind::Lcd: return e.name;
        case Expectation::Kind::Glcd: return e.name + e.to;
        case Expectation::Kind::T6963: return e.name;
        default: break;
    }
    if (e.index >= 0) return e.name + "[" + std::to_string(e.index) + "]";
    return e.bit >= 0 ? e.name + "." + std::to_string(e.bit) : e.name;
}

}  // namespace

// A string's text: the expected characters from the variable's first byte on, then a zero byte.
// The address comes from the variable listing or, for a compiled program, the symbol table.
Outcome CheckText(const Expectation& e, const std::map<std::string, VariablePlace>& variables, const Listing& lst,
                  const std::vector<uint8_t>& ram) {
    Outcome o;
    std::optional<uint32_t> address;
    size_t size = 0;  // bytes the variable holds; 0: not known
    if (auto it = variables.find(e.name); it != variables.end()) {
        address = it->second.address;
        size = static_cast<size_t>(it->second.size);
    } else {
        const std::vector<std::string> names = AssemblerNames(e.name, lst);
        for (const std::string& n : names) {
            auto s = lst.symbols.find(n);
            if (s == lst.symbols.end() || s->second.size() != 8 ||
                s->second.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
                continue;
            address = static_cast<uint32_t>(std::stoul(s->second, nullptr, 16));
            break;
        }
    }
    if (!address) {
        o.report = e.name + " is neither in the variable listing nor in the symbol table";
        return o;
    }
    if (size && e.valueText.size() + 1 > size) {
        o.report = e.name + " holds " + std::to_string(size) + " bytes, too few for the expected text and its zero";
        return o;
    }
    // The value up to its zero byte, within the variable's bytes (a STRING holds at most 256 when
    // the listing does not say how many). The bytes are compared; the report shows a byte outside
    // printable ASCII as \xNN.
    std::string actual;
    bool ended = false;
    const size_t most = size ? size : 256;
    for (size_t k = 0; k < most && *address + k < ram.size(); ++k) {
        const uint8_t b = ram[*address + k];
        if (b == 0) {
            ended = true;
            break;
        }
        actual += static_cast<char>(b);
    }
    o.ok = ended && actual == e.valueText;
    o.report = e.name + " = \"" + ShownBytes(actual) + "\"" + (ended ? "" : " (no zero byte)");
    return o;
}

namespace {

// A pin's states (or the gaps between them) against the expectation.
Outcome CheckPin(const Expectation& e, const std::vector<RegisterWrite>& writes) {
    Outcome o;
    const auto states = PinStates(e.name, writes);
    std::string found;
    if (e.kind == Expectation::Kind::Pin) {
        std::string expected;
        for (const auto& s : states) found += (found.empty() ? "" : " ") + s.second;
        for (const auto& i : e.items) expected += (expected.empty() ? "" : " ") + i;
        o.ok = found == expected;
        o.report = "PIN " + e.name + " = " + found;
        return o;
    }
    o.ok = states.size() == e.items.size() + 1;
    for (size_t i = 1; i < states.size(); ++i) {
        const uint64_t gap = states[i].first - states[i - 1].first;
        found += (found.empty() ? "" : " ") + std::to_string(gap);
        if (i - 1 < e.items.size() && e.items[i - 1] != "*" && std::to_string(gap) != e.items[i - 1]) o.ok = false;
    }
    o.report = "PIN " + e.name + " CYCLES = " + found;
    return o;
}

// The decoded transfers against the expectation: the same transfers in the same order (after any
// number of earlier ones when the list begins with "..."), each ">n"/"<n" holding for the cycles
// since the transfer before it (since reset for the first).
Outcome CheckLcd(const Expectation& e, const std::vector<RegisterWrite>& writes) {
    Outcome o;
    const auto transfers = DecodeLcd(e.name == "LCD8", writes);
    std::vector<std::string> expected = e.items;
    const bool tail = !expected.empty() && expected.front() == "...";
    if (tail) expected.erase(expected.begin());
    const size_t first = tail && transfers.size() >= expected.size() ? transfers.size() - expected.size() : 0;
    std::string found;
    for (size_t i = 0; i < transfers.size(); ++i) {
        char text[24];
        std::snprintf(text, sizeof text, "%c%X", transfers[i].data ? 'D' : 'I', transfers[i].value);
        const uint64_t gap = transfers[i].cycle - (i > 0 ? transfers[i - 1].cycle : 0);
        if (i >= first) found += (found.empty() ? "" : " ") + std::string(text) + "(" + std::to_string(gap) + ")";
    }
    o.ok = transfers.size() - first == expected.size() && (tail || transfers.size() == expected.size());
    for (size_t k = 0; o.ok && k < expected.size(); ++k) {
        const LcdTransfer& t = transfers[first + k];
        const std::string& item = expected[k];
        const size_t limit = item.find_first_of("<>");
        const std::string what = item.substr(0, limit);
        char text[24];
        std::snprintf(text, sizeof text, "%c%X", t.data ? 'D' : 'I', t.value);
        if (what != text) o.ok = false;
        if (limit != std::string::npos) {
            const size_t index = first + k;
            const uint64_t gap = t.cycle - (index > 0 ? transfers[index - 1].cycle : 0);
            const uint64_t n = std::stoull(item.substr(limit + 1));
            if (item[limit] == '>' ? gap < n : gap >= n) o.ok = false;
        }
    }
    o.report = e.name + " = " + (found.empty() ? "(nothing)" : found);
    return o;
}

// The KS0108 display's write cycles or memory against the expectation.
Outcome CheckGlcd(const Expectation& e, const std::vector<RegisterWrite>& writes) {
    Outcome o;
    const Ks0108Display d = DecodeKs0108(e.name == "GLCDH", writes);
    if (!e.to.empty()) {
        std::istringstream place(e.to);
        std::string side;
        int page = -1, column = -1;
        place >> side >> page >> column;
        const int c = side == "R" ? 1 : 0;
        std::string found;
        o.ok = true;
        int shown = 0;
        for (int p = page < 0 ? 0 : page; p <= (page < 0 ? 7 : page); ++p)
            for (int k = column < 0 ? 0 : column; k <= (column < 0 ? 63 : column); ++k) {
                const int v = d.memory[static_cast<size_t>(c)][static_cast<size_t>(p)][static_cast<size_t>(k)];
                const int want = std::stoi(e.items.size() == 64 ? e.items[static_cast<size_t>(k)] : e.items.front());
                if (v == want) continue;
                o.ok = false;
                if (++shown <= 8)
                    found += " [" + std::to_string(p) + "][" + std::to_string(k) + "]=" +
                             (v < 0 ? std::string("unwritten") : std::to_string(v));
            }
        o.report = e.name + e.to + (o.ok ? " = " + e.valueText : " differs:" + found +
                                                                          (shown > 8 ? " ..." : ""));
        return o;
    }
    std::vector<std::string> expected = e.items;
    const bool head = expected.front() == "...";
    if (head) expected.erase(expected.begin());
    const bool tail = !expected.empty() && expected.back() == "...";
    if (tail) expected.pop_back();
    std::vector<std::string> found;
    for (const Ks0108Transfer& t : d.writes) found.push_back(t.Text());
    auto matchesAt = [&](size_t at) {
        if (at + expected.size() > found.size()) return false;
        for (size_t k = 0; k < expected.size(); ++k)
            if (found[at + k] != expected[k]) return false;
        return true;
    };
    // Where the most of the expected writes match in a row: the place a failure report shows.
    size_t at = 0, best = 0;
    for (size_t k = 0; k < found.size(); ++k) {
        size_t n = 0;
        while (n < expected.size() && k + n < found.size() && found[k + n] == expected[n]) ++n;
        if (n > best) {
            best = n;
            at = k;
        }
    }
    if (!head && !tail) {
        o.ok = found.size() == expected.size() && matchesAt(0);
        if (o.ok) at = 0;
    } else if (!head) {
        o.ok = matchesAt(0);
        if (o.ok) at = 0;
    } else if (!tail) {
        const size_t end = found.size() >= expected.size() ? found.size() - expected.size() : 0;
        o.ok = found.size() >= expected.size() && matchesAt(end);
        if (o.ok) at = end;
    } else {
        o.ok = best == expected.size();
    }
    // The report shows the writes around the place looked at (all of a short list).
    std::string shown;
    const size_t from = found.size() <= 40 ? 0 : (at > 10 ? at - 10 : 0);
    if (!o.ok && best > 0) shown = std::to_string(best) + " in a row from write " + std::to_string(at) + ": ";
    for (size_t k = from; k < found.size() && k < from + 40; ++k) shown += (k == from ? "" : " ") + found[k];
    o.report = e.name + " = " + (found.empty() ? "(nothing)" : shown) + " (" + std::to_string(found.size()) + " writes)";
    return o;
}

// The decoded T6963 transfers against the expectation: the same transfers in the same order (the
// last ones when the list begins with "...").
Outcome CheckT6963(const Expectation& e, const std::vector<RegisterWrite>& writes) {
    Outcome o;
    const auto transfers = DecodeT6963(writes);
    std::vector<std::string> expected = e.items;
    const bool tail = !expected.empty() && expected.front() == "...";
    if (tail) expected.erase(expected.begin());
    std::vector<std::string> found;
    for (const LcdTransfer& t : transfers) found.push_back((t.data ? "D" : "C") + std::to_string(t.value));
    const size_t first = tail && found.size() >= expected.size() ? found.size() - expected.size() : 0;
    o.ok = found.size() - first == expected.size() && std::equal(expected.begin(), expected.end(), found.begin() + first);
    std::string shown;
    for (size_t i = first; i < found.size(); ++i) shown += (shown.empty() ? "" : " ") + found[i];
    o.report = "T6963 = " + (shown.empty() ? std::string("(nothing)") : shown);
    return o;
}

std::string CycleStepMarker(size_t check, char end) {
    return "==TARVEL-E2E-CYC-" + std::to_string(check) + end + "==";
}

// The cycle count and the address gpsim stopped at for one step of a cycle check.
bool ReadCycleStep(const std::string& simOut, const std::string& marker, uint64_t& cycles, uint32_t& address) {
    const size_t at = simOut.find(marker);
    if (at == std::string::npos) return false;
    const size_t hit = simOut.rfind("Execution at ", at);
    static const std::regex where(R"(^Execution at [^(\n]*\(0x([0-9A-Fa-f]+)\))");
    std::smatch m;
    const std::string tail = hit == std::string::npos ? "" : simOut.substr(hit, 80);
    address = std::regex_search(tail, m, where) ? static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16)) : 0;
    static const std::regex count(R"(^\s*(\d+) = 0x)");
    const std::string after = simOut.substr(at + marker.size(), 80);
    const size_t nl = after.find('\n');
    const std::string line = nl == std::string::npos ? after : after.substr(nl + 1);
    if (!std::regex_search(line, m, count)) return false;
    cycles = std::stoull(m[1].str());
    return true;
}

// A private installation in `folder`: the driver and the tools linked (hard links, so that each
// program finds its own folder as its installation), the other folders linked as they are, and a
// sources folder of its own with the installation's files and `extra` from `programFolder`.
// Empty on success, else why not.
std::string MakePrivateDist(const fs::path& dist, const fs::path& folder, const fs::path& programFolder,
                            const std::vector<std::string>& extra) {
    std::error_code ec;
    auto linkFile = [&](const fs::path& from, const fs::path& to) {
        fs::create_hard_link(from, to, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        }
        return !ec;
    };
    const fs::path includes = folder / "Includes", sources = includes / "sources";
    fs::create_directories(sources, ec);
    if (ec) return "cannot make " + sources.string();
    if (!linkFile(dist / "tarvel", folder / "tarvel")) return "cannot link the driver";
    for (const auto& entry : fs::directory_iterator(dist / "Includes", ec)) {
        const fs::path to = includes / entry.path().filename();
        if (entry.path().filename() == "sources") continue;
        if (entry.is_directory()) {
            fs::create_directory_symlink(entry.path(), to, ec);
        } else if (!linkFile(entry.path(), to)) {
            return "cannot link " + entry.path().string();
        }
        if (ec) return "cannot link " + entry.path().string();
    }
    for (const auto& entry : fs::directory_iterator(dist / "Includes" / "sources", ec))
        if (!linkFile(entry.path(), sources / entry.path().filename())) return "cannot link " + entry.path().string();
    for (const std::string& name : extra)
        if (!platform::CopyFileReplacing(programFolder / name, sources / name))
            return "cannot copy " + (programFolder / name).string() + " into the sources folder";
    return ec ? "cannot read " + (dist / "Includes").string() : "";
}

// The runs of one program that share this process: none starts a child before all have written
// their files. A private installation is copied where it cannot be linked (another file system),
// and a copy's descriptor is open for writing, without close-on-exec, while it is written: a child
// started by another run meanwhile inherits it and keeps it for its whole life, and the copied
// program then cannot be started ("Text file busy"), not by its own run either.
class FilesWritten {
public:
    explicit FilesWritten(std::latch* all) : all_(all) {}
    FilesWritten(const FilesWritten&) = delete;
    FilesWritten& operator=(const FilesWritten&) = delete;
    // A run that ends early has written all it will.
    ~FilesWritten() { Done(); }
    void Done() {
        if (all_ && !done_) all_->count_down();
        done_ = true;
    }
    // This run has written its files; it waits for the others' before it starts a child.
    void DoneAndWait() {
        Done();
        if (all_) all_->wait();
    }

private:
    std::latch* all_;
    bool done_ = false;
};

// One compile-and-run of a program text; nothing printed, everything recorded. With `written`,
// its children start only once every run counted there has written its files.
LevelRun RunOnce(const RunOptions& o, const std::string& name, const std::string& programText,
                 const SourceExpectations& ex, std::latch* written = nullptr, int preambleLevel = -1) {
    FilesWritten files(written);
    LevelRun run;
    auto fail = [&](const std::string& why) {
        run.failure = why;
        return run;
    };
    platform::TempFolder work("tarvel-e2e-");
    if (!work.ok()) return fail(work.error());
    if (o.keep) {
        work.Keep();
        run.workFolder = work.path();
    }
    fs::path source = work.path() / name;
    if (!platform::ReplaceFile(source, programText)) return fail("cannot copy the program");
    // The level goes into the program's preamble (what the IDE writes beside it), which the driver
    // merges in front of the program as a file of its own: every line of the program, whatever
    // its first line is, keeps its number in the messages.
    if (preambleLevel >= 0 &&
        !platform::ReplaceFile(fs::path(source).replace_extension(".kvr"), OptimiserLevelPreamble(preambleLevel)))
        return fail("cannot write the preamble");
    const std::string ext = Upper(o.program.extension().string());

    fs::path asmFile;
    if (ext == ".BAS") {
        // Files the program may INCLUDE lie beside it: take them along.
        std::error_code ec;
        fs::path folder = o.program.parent_path().empty() ? fs::path(".") : o.program.parent_path();
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::string sibling = Upper(entry.path().extension().string());
            bool wanted = sibling == ".INC" || sibling == ".BAS";
            if (entry.is_regular_file() && entry.path().filename() != name && wanted)
                platform::CopyFileReplacing(entry.path(), work.path() / entry.path().filename());
        }
        // and those it includes from a subfolder, at the same place below the work folder.
        for (const fs::path& relative : SubfolderIncludes(folder, programText)) {
            fs::create_directories((work.path() / relative).parent_path(), ec);
            if (!platform::CopyFileReplacing(folder / relative, work.path() / relative))
                return fail("cannot copy " + (folder / relative).string() + " into the work folder");
        }
        fs::path dist = o.dist;
        if (!ex.sourcesFiles.empty()) {
            dist = work.path() / "dist";
            const std::string why = MakePrivateDist(o.dist, dist, folder, ex.sourcesFiles);
            if (!why.empty()) return fail(why);
        }
        fs::path driver = dist / "tarvel";
        if (!fs::exists(driver)) return fail("the driver " + driver.string() + " is not built");
        files.DoneAndWait();
        TimedStatus st = RunWithTimeout(driver, {source.string()}, platform::ChildOutput::Null, nullptr,
                                        work.path(), o.timeoutSeconds);
        if (st.timedOut) return fail("the driver did not finish within " + std::to_string(o.timeoutSeconds) + " s of processor time");
        if (!st.status.started) return fail("cannot run the driver: " + st.status.error);
        platform::TextList result;
        if (!result.LoadFromFile(platform::WithExtension(source, ".kve")))
            return fail("the compile left no result file (driver " + st.status.Describe() + ")");
        if (result.empty() || !result[0].starts_with("18F25K20,"))
            return fail("the program did not compile:\n" + ValidUtf8(result.Text()));
        run.summary = ParseCompileSummary(result[0]);
        if (!run.summary) return fail("the result file's first line is no compile summary: " + result[0]);
        asmFile = platform::WithExtension(source, ".asm");
        if (!fs::exists(asmFile)) return fail("the compile reported success but left no .asm file");
    } else if (ext == ".ASM" || ext == ".S") {
        asmFile = source;
    } else {
        return fail("the runner takes .bas or .asm programs");
    }

    // Assemble again here, in our folder, so the listing is gpasm's own (the compiler tidies the
    // copy beside the source) and the HEX belongs to exactly this text.
    std::string asmText;
    platform::ReadWholeFile(asmFile, asmText);
    fs::path runAsm = work.path() / "run.asm";
    std::vector<int> listedOrigin;
    const std::string listedText = ListedThroughoutWithOrigin(asmText, listedOrigin);
    if (!platform::ReplaceFile(runAsm, listedText)) return fail("cannot write run.asm");
    const fs::path sources = o.dist / "Includes" / "sources";
    if (std::string why = AssembleAsTheChainDoes(runAsm, listedText, sources, o.timeoutSeconds); !why.empty())
        return fail(why);
    if (ext == ".BAS") {
        // The .asm beside the program must be the program: what it assembles to here is what runs
        // below, so it must be the .hex the compile delivered.
        std::string deliveredHex, againHex;
        if (!platform::ReadWholeFile(platform::WithExtension(source, ".hex"), deliveredHex))
            return fail("the compile reported success but left no .hex file");
        platform::ReadWholeFile(work.path() / "run.hex", againHex);
        if (std::string d = HexImagesDiffer(deliveredHex, againHex); !d.empty())
            return fail("the .asm beside the program assembles to another program than the .hex beside it: " + d);
    }
    std::string lstText;
    platform::ReadWholeFile(work.path() / "run.lst", lstText);
    if (ext == ".BAS") {
        // The code verifier follows every path of the compiled program: the bank at every banked
        // access, the pointers a called routine moves, no skip over a bank select, and each library
        // routine's declared effects against its body.
        std::string runHex;
        platform::ReadWholeFile(work.path() / "run.hex", runHex);
        static const std::vector<RoutineDeclaration> declarations = LibraryDeclarations();
        const std::vector<VerifierFinding> findings =
            VerifyCode({lstText, runHex, listedOrigin, declarations});
        if (!findings.empty())
            return fail("the code verifier finds " + std::to_string(findings.size()) +
                        (findings.size() == 1 ? " fault" : " faults") + " in the .asm beside the program:\n" +
                        DescribeFindings(findings));
        if (o.verifyOnly) {
            run.ran = true;
            return run;
        }
    }
    Listing lst = ParseListing(lstText);
    std::string deviceText;
    if (platform::ReadWholeFile(sources / "P18F25K20.tvl", deviceText)) AddDeviceRegisters(lst, deviceText);
    run.longJumps = lst.longJumps;
    if (lst.stopAddresses.empty())
        return fail("no end found: the program has no SLEEP, no \"bra $\" and no __EOF label");
    auto variables = ParseVariableListing(asmText);

    // gpsim runs the image as a PIC18F2520: the same core, with ADCON1 made digital first.
    std::string script = "processor p18f2520\nload run.hex\nadcon1 = 0x0f\n";
    // gpsim takes no configuration word from the HEX file; the watchdog's (CONFIG2H) decides
    // whether a long program is reset halfway or a sleep ever ends.
    std::string hexText;
    platform::ReadWholeFile(work.path() / "run.hex", hexText);
    if (auto config2h = HexByteAt(hexText, 0x300003)) script += "p18f2520.CONFIG2H = " + Hex(*config2h, 2) + "\n";
    script += EepromLoadLines(hexText);
    // The pin log is on before the E2E-GPSIM lines, so that it holds every write from reset when a
    // line runs the program to a breakpoint (bytes queued there, a device's answer injected). Its
    // nine log points take gpsim's breakpoint numbers 0 to 8: the lines' own breakpoints follow.
    bool pinLog = false;
    for (const auto& e : ex.expectations)
        pinLog = pinLog || e.kind == Expectation::Kind::Pin || e.kind == Expectation::Kind::PinCycles ||
                 e.kind == Expectation::Kind::Lcd || e.kind == Expectation::Kind::Glcd ||
                 e.kind == Expectation::Kind::T6963 || LatchAddress(e.name) != 0;
    if (pinLog) {
        script += "log on pins.log\n";
        for (const char* r : {"porta", "portb", "portc", "lata", "latb", "latc", "trisa", "trisb", "trisc"})
            script += std::string("log w ") + r + "\n";
    }
    // "{LABEL}" in a command stands for the label's address in the listing (braces around anything
    // but a name are gpsim's own), so that a command can
    // stop the run inside a library routine (a breakpoint where a test injects a device's answer).
    for (const auto& line : ex.gpsimLines) {
        std::string text = line;
        for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
            const size_t close = text.find('}', open);
            if (close == std::string::npos) break;
            const std::string label = text.substr(open + 1, close - open - 1);
            // Only a name is a label: gpsim's own braces (a stimulus's data) stay as written.
            if (label.empty() || label.find_first_of(" ,\t") != std::string::npos) {
                ++open;
                continue;
            }
            auto it = lst.symbols.find(Upper(label));
            if (it == lst.symbols.end() || it->second.empty() ||
                it->second.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
                return fail("the label " + label + " of an E2E-GPSIM line is not in the listing");
            const std::string address = Hex(static_cast<uint32_t>(std::stoul(it->second, nullptr, 16)));
            text.replace(open, close - open + 1, address);
            open += address.size();
        }
        script += text + "\n";
    }
    // Counting sleeps: the SLEEP instructions are breakpoints of their own, and the program ends
    // only at a BRA $ or its last instruction.
    std::optional<int64_t> sleepsExpected;
    for (const auto& e : ex.expectations)
        if (e.kind == Expectation::Kind::Sleeps) sleepsExpected = e.value;
    std::vector<uint32_t> stops = lst.stopAddresses;
    if (sleepsExpected) {
        stops = lst.loopAddresses;
        if (stops.empty() && lst.eofStop) stops.push_back(*lst.eofStop);
        if (stops.empty()) return fail("no end found besides the SLEEP instructions");
    }
    for (uint32_t a : stops) script += "break e " + Hex(a) + "\n";
    script += "break c " + std::to_string(ex.cycles) + "\n";
    if (sleepsExpected)
        for (uint32_t a : lst.sleepAddresses) script += "break e " + Hex(a) + "\n";
    // Each cycle check stops at its start label, then at its end label: one breakpoint at a time,
    // cleared after its stop. gpsim gives a new breakpoint the lowest free number, which is the
    // one after the stops and the cycle budget.
    const std::string temporary =
        std::to_string(stops.size() + 1 + (sleepsExpected ? lst.sleepAddresses.size() : 0));
    std::map<size_t, std::pair<uint32_t, uint32_t>> cycleLabels;
    std::map<size_t, std::string> labelErrors;
    std::optional<uint32_t> lastStep;
    for (size_t i = 0; i < ex.expectations.size(); ++i) {
        const Expectation& e = ex.expectations[i];
        if (e.kind != Expectation::Kind::Cycles) continue;
        auto address = [&](const std::string& label) -> std::optional<uint32_t> {
            auto it = lst.symbols.find(label);
            if (it == lst.symbols.end() || it->second.empty() ||
                it->second.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
                return std::nullopt;
            return static_cast<uint32_t>(std::stoul(it->second, nullptr, 16));
        };
        auto from = address(e.name), to = address(e.to);
        if (!from || !to) {
            labelErrors[i] = "the label " + (from ? e.to : e.name) + " is not in the listing";
            continue;
        }
        cycleLabels[i] = {*from, *to};
        for (auto [a, end] : {std::pair{*from, 'A'}, std::pair{*to, 'B'}}) {
            // Where the run already stands (one check ending where the next begins), the count is
            // read again instead of running on to the label's next visit.
            if (lastStep != a) script += "break e " + Hex(a) + "\nrun\nclear " + temporary + "\n";
            script += "echo " + CycleStepMarker(i, end) + "\ncycles\n";
            lastStep = a;
        }
    }
    // One run for each expected sleep, one more to see that no further sleep comes first.
    if (sleepsExpected)
        for (int64_t k = 0; k <= *sleepsExpected; ++k) script += "run\necho ==TARVEL-E2E-SLEEP-" + std::to_string(k) + "==\n";
    // A check that ended on the program's end stands there already: running on would go past it.
    const bool atEnd = lastStep && !sleepsExpected && std::find(stops.begin(), stops.end(), *lastStep) != stops.end();
    script += std::string(atEnd ? "" : "run\n") + "echo ==TARVEL-E2E-RAM==\ndump r\nquit\n";
    if (!platform::ReplaceFile(work.path() / "run.stc", script)) return fail("cannot write the gpsim script");
    std::string simOut;
    TimedStatus sim = RunWithTimeout(kGpsim, {"-i", "-c", (work.path() / "run.stc").string()},
                                     platform::ChildOutput::Pipe, &simOut, work.path(), o.timeoutSeconds);
    if (sim.timedOut) return fail("gpsim did not finish within " + std::to_string(o.timeoutSeconds) + " s of processor time");
    if (!sim.status.started) return fail("cannot run gpsim: " + sim.status.error);
    const bool budgetSpent = simOut.find("cycle break") != std::string::npos;
    if (ex.runsForEver && !budgetSpent)
        return fail("the program stopped before its " + std::to_string(ex.cycles) +
                    " cycles were run, though E2E-RUN-CYCLES says it runs for ever");
    if (!ex.runsForEver && budgetSpent)
        return fail("the program did not reach its end within " + std::to_string(ex.cycles) +
                    " cycles (raise it with a comment line E2E-CYCLES n)");
    // A reset during the run (watchdog, stack overflow or underflow) means the program went wrong.
    if (size_t at = simOut.find("Reset on "); at != std::string::npos)
        return fail("gpsim reported: " + simOut.substr(at, simOut.find('\n', at) - at));
    if (!ex.runsForEver && simOut.find("Hit a Breakpoint") == std::string::npos)
        return fail("gpsim stopped without reaching the program's end:\n" + Tail(simOut, 20));
    std::vector<uint8_t> ram = ParseRamDump(simOut, "==TARVEL-E2E-RAM==");
    if (ram.size() < static_cast<size_t>(kRamSize)) return fail("gpsim's RAM dump is incomplete:\n" + Tail(simOut, 20));

    run.ran = true;
    std::vector<RegisterWrite> writes;
    if (pinLog) {
        std::string logText;
        platform::ReadWholeFile(work.path() / "pins.log", logText);
        writes = ParseRegisterLog(logText);
        ReplayLatches(writes, ram);
    }
    for (size_t i = 0; i < ex.expectations.size(); ++i) {
        const Expectation& e = ex.expectations[i];
        Outcome outcome;
        if (e.kind == Expectation::Kind::Pin || e.kind == Expectation::Kind::PinCycles) {
            run.outcomes.push_back(CheckPin(e, writes));
            continue;
        }
        if (e.kind == Expectation::Kind::Lcd) {
            run.outcomes.push_back(CheckLcd(e, writes));
            continue;
        }
        if (e.kind == Expectation::Kind::Glcd) {
            run.outcomes.push_back(CheckGlcd(e, writes));
            continue;
        }
        if (e.kind == Expectation::Kind::T6963) {
            run.outcomes.push_back(CheckT6963(e, writes));
            continue;
        }
        if (e.kind == Expectation::Kind::Usart) {
            const std::string printed = UsartConsoleText(simOut);
            outcome.ok = printed == e.items.front();
            std::string shown;
            for (char c : printed) {
                const auto u = static_cast<unsigned char>(c);
                if (c == '\r') shown += "\\r";
                else if (c == '\n') shown += "\\n";
                else if (u < 32 || u > 126) shown += "\\x" + Hex(u, 2).substr(Hex(u, 2).size() - 2);
                else shown += c;
            }
            outcome.report = "USART = " + shown;
            run.outcomes.push_back(outcome);
            continue;
        }
        if (e.kind == Expectation::Kind::Config) {
            const uint32_t address = 0x300000 + 2 * static_cast<uint32_t>(e.name[6] - '1') + (e.name[7] == 'H' ? 1 : 0);
            const auto byte = HexByteAt(hexText, address);
            outcome.ok = byte && *byte == e.value;
            outcome.report = e.name + (byte ? " = " + Hex(*byte, 2) : " is not in the HEX file");
            run.outcomes.push_back(outcome);
            continue;
        }
        if (e.kind == Expectation::Kind::Sleeps) {
            // The address of each stop, in order: sleeps until the first stop elsewhere.
            int64_t sleeps = 0;
            bool ended = false;
            for (int64_t k = 0; k <= e.value && !ended; ++k) {
                uint32_t at = 0;
                const std::string marker = "==TARVEL-E2E-SLEEP-" + std::to_string(k) + "==";
                const size_t mark = simOut.find(marker);
                const size_t hit = mark == std::string::npos ? std::string::npos : simOut.rfind("Execution at ", mark);
                static const std::regex where(R"(^Execution at [^(\n]*\(0x([0-9A-Fa-f]+)\))");
                std::smatch m;
                const std::string tail = hit == std::string::npos ? "" : simOut.substr(hit, 80);
                at = std::regex_search(tail, m, where) ? static_cast<uint32_t>(std::stoul(m[1].str(), nullptr, 16)) : 0;
                if (std::find(lst.sleepAddresses.begin(), lst.sleepAddresses.end(), at) != lst.sleepAddresses.end())
                    ++sleeps;
                else
                    ended = true;
            }
            outcome.ok = ended && sleeps == e.value;
            outcome.report = "SLEEPS = " + (ended ? std::to_string(sleeps) : "more than " + std::to_string(sleeps - 1));
            run.outcomes.push_back(outcome);
            continue;
        }
        if (e.kind == Expectation::Kind::Cycles) {
            if (labelErrors.count(i)) {
                outcome.report = labelErrors[i];
            } else {
                uint64_t start = 0, end = 0;
                uint32_t at = 0, atEnd = 0;
                const auto [from, to] = cycleLabels[i];
                if (!ReadCycleStep(simOut, CycleStepMarker(i, 'A'), start, at) ||
                    !ReadCycleStep(simOut, CycleStepMarker(i, 'B'), end, atEnd)) {
                    outcome.report = Shown(e) + ": gpsim gave no cycle count";
                } else if (at != from || atEnd != to) {
                    outcome.report = Shown(e) + ": the run stopped at " + Hex(at != from ? at : atEnd) +
                                     " before it reached " + (at != from ? e.name : e.to);
                } else {
                    outcome.ok = end - start == static_cast<uint64_t>(e.value);
                    outcome.report = Shown(e) + " = " + std::to_string(end - start);
                }
            }
            run.outcomes.push_back(outcome);
            continue;
        }
        std::string error;
        if (e.kind == Expectation::Kind::Text) {
            run.outcomes.push_back(CheckText(e, variables, lst, ram));
            continue;
        }
        auto place = ResolveVariable(e.name, e.index, variables, lst, error);
        if (!place && e.index < 0 && PortRegisterAddress(e.name) != 0) {
            place = VariablePlace{};
            place->address = PortRegisterAddress(e.name);
            place->bytes = {place->address};
            place->type = "register";
        }
        if (place && e.bit >= 0) {
            // One bit of the variable's lowest byte.
            if (place->bit >= 0) {
                error = e.name + " is a bit already";
                place.reset();
            } else {
                place->bit = e.bit;
                place->bytes.resize(1);
                place->size = 1;
            }
        }
        if (!place)
            outcome.report = error;
        else
            outcome.ok = CheckExpectation(e, *place, ram, outcome.report);
        run.outcomes.push_back(outcome);
    }
    return run;
}

}  // namespace

std::vector<std::string> CompareLevels(const std::string& name, const SourceExpectations& ex,
                                       const std::vector<std::pair<int, LevelRun>>& runs,
                                       std::vector<std::string>* notes) {
    std::vector<std::string> failures;
    auto level = [](int l) { return l < 0 ? std::string("as written") : "level " + std::to_string(l); };
    for (const auto& [l, run] : runs)
        if (!run.ran) failures.push_back(name + " (" + level(l) + "): " + run.failure);
    for (size_t i = 0; i < ex.expectations.size(); ++i) {
        const Expectation& e = ex.expectations[i];
        bool all = true;
        std::string actual;
        for (const auto& [l, run] : runs) {
            if (!run.ran) continue;
            all = all && run.outcomes[i].ok;
            actual += "\n    " + level(l) + ": " + run.outcomes[i].report;
        }
        if (!all) {
            const std::string expected =
                e.kind == Expectation::Kind::Text ? "\"" + ShownBytes(e.valueText) + "\"" : e.valueText;
            failures.push_back(name + ":" + std::to_string(e.line) + ": " + Shown(e) + " expected " + expected + actual);
        }
    }
    // The optimiser exists to make programs smaller, but a program whose far jumps are all out of
    // reach keeps every one: level 1 no smaller than level 0 is worth a note, not a failure of
    // the program. Growing code is one.
    const LevelRun* plain = nullptr;
    const LevelRun* optimised = nullptr;
    for (const auto& [l, run] : runs) {
        if (l == 0) plain = &run;
        if (l == 1) optimised = &run;
    }
    if (plain && optimised && plain->summary && optimised->summary) {
        const uint32_t at0 = plain->summary->codeSize;
        const uint32_t at1 = optimised->summary->codeSize;
        if (at1 > at0)
            failures.push_back(name + ": the code at level 1 (" + std::to_string(at1) +
                               " bytes) is larger than at level 0 (" + std::to_string(at0) + " bytes)");
        else if (plain->longJumps > 0 && at1 == at0 && notes)
            notes->push_back(name + ": the code at level 1 (" + std::to_string(at1) +
                             " bytes) is not smaller than at level 0 (" + std::to_string(at0) + " bytes, " +
                             std::to_string(plain->longJumps) + " far GOTO/CALL instructions none of which could be shortened)");
    }
    return failures;
}

int RunProgram(const RunOptions& o) {
    const std::string name = o.program.filename().string();
    auto fail = [&](const std::string& why) {
        std::cout << "FAIL " << name << ": " << why << "\n";
        return 1;
    };
    std::string sourceText;
    if (!platform::ReadWholeFile(o.program, sourceText)) return fail("cannot read " + o.program.string());
    SourceExpectations ex = ParseExpectations(sourceText);
    for (const auto& e : ex.errors) std::cout << "FAIL " << name << ": " << e << "\n";
    if (!ex.errors.empty()) return 1;
    if (ex.expectations.empty() && !ex.expectEnd && !o.verifyOnly)
        return fail("no EXPECT line: a program without expectations tests nothing");
    if (o.verifyOnly && Upper(o.program.extension().string()) != ".BAS") return fail("--verify takes a .bas program");

    // A BASIC program runs at optimiser level 1 (the compiler's default, the program as written)
    // and at levels 0, 2 and 3 (declared in a preamble beside it), each in a thread of its own: the
    // time goes into the driver, gpasm and gpsim, which run as processes. One that sets its level
    // itself runs as written.
    std::vector<std::pair<int, LevelRun>> runs;
    const bool basic = Upper(o.program.extension().string()) == ".BAS";
    if (!basic || DeclaresOptimiserLevel(sourceText)) {
        runs.emplace_back(-1, RunOnce(o, name, sourceText, ex));
    } else {
        const std::vector<int> all(std::begin(kOptimiserLevels), std::end(kOptimiserLevels));
        for (int level : o.levels.empty() ? all : o.levels) runs.emplace_back(level, LevelRun{});
        std::vector<std::thread> threads;
        std::latch written(static_cast<std::ptrdiff_t>(runs.size()));
        for (auto& [level, run] : runs) {
            const int preambleLevel = level == 1 ? -1 : level;
            threads.emplace_back([&o, &name, &ex, &written, &result = run, &sourceText, preambleLevel] {
                result = RunOnce(o, name, sourceText, ex, &written, preambleLevel);
            });
        }
        for (std::thread& t : threads) t.join();
    }
    for (const auto& [l, run] : runs) {
        if (!run.workFolder.empty()) std::cout << "work folder: " << run.workFolder.string() << "\n";
        if (run.summary)
            std::cout << "     " << (l < 0 ? std::string("as written") : "level " + std::to_string(l)) << ": "
                      << run.summary->codeSize << " bytes of code, " << run.summary->ramBytes << " bytes of RAM, "
                      << run.longJumps << " far GOTO/CALL\n";
    }
    if (o.verifyOnly) {
        // Compiled and verified at each level, nothing run.
        bool failed = false;
        for (const auto& [l, run] : runs) {
            if (run.ran) continue;
            failed = true;
            std::cout << "FAIL " << name << " (" << (l < 0 ? std::string("as written") : "level " + std::to_string(l))
                      << "): " << run.failure << "\n";
        }
        if (failed) return 1;
        std::cout << "PASS " << name << " (the code verified, " << runs.size()
                  << (runs.size() == 1 ? " compile)\n" : " optimiser levels)\n");
        return 0;
    }
    std::vector<std::string> notes;
    std::vector<std::string> failures = CompareLevels(name, ex, runs, &notes);
    for (const auto& n : notes) std::cout << "note " << n << "\n";
    for (const auto& f : failures) std::cout << "FAIL " << f << "\n";
    if (!failures.empty()) return 1;
    for (size_t i = 0; i < ex.expectations.size(); ++i) std::cout << "ok   " << runs.back().second.outcomes[i].report << "\n";
    if (ex.expectEnd) std::cout << "ok   the program reached its end\n";
    std::cout << "PASS " << name << " (" << ex.expectations.size() << " expectations"
              << (ex.expectEnd ? ", reached its end" : "") << ", " << runs.size()
              << (runs.size() == 1 ? " run)\n" : " optimiser levels)\n");
    return 0;
}

}  // namespace e2e
