// Fuzz harness for the assembler IDE's readers of outside input: the settings store, keyword
// files, error files and library files, plug-in start-up files and editor lines. The first byte
// picks the reader; the rest is the input. Build and run (not part of ctest):
//   tests/fuzz/asmide_fuzz.sh
#include "asmide/AsmResults.h"
#include "asmide/Highlight.h"
#include "asmide/PluginClient.h"
#include "asmide/SymDatabase.h"
#include "asmide/Text.h"
#include "platform/Registry.h"

#include <string>
#include <unistd.h>

namespace {

std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

void Fuzz(const std::string& input) {
    if (input.empty()) return;
    const unsigned char which = static_cast<unsigned char>(input[0]) % 5;
    const std::string text = input.substr(1);
    switch (which) {
    case 0: {
        platform::Registry reg("Fuzz", "/nonexistent/fuzz.ini");
        reg.Parse(text);
        platform::Registry again("Fuzz", "/nonexistent/fuzz.ini");
        again.Parse(reg.Serialize());
        if (again.Serialize() != reg.Serialize()) __builtin_trap();  // a save reads back as it was
        break;
    }
    case 1: {
        asmide::KeywordFileEvents ev;
        std::size_t items = 0;
        ev.keyItem = [&](asmide::KeywordItem) { ++items; };
        asmide::ParseKeywordFile(text, ev);
        break;
    }
    case 2: {
        asmide::AsmResults results;
        for (const auto& line : asmide::SplitLines(text)) results.ParseLine(line);
        asmide::CoreNumberOfLibraryText(text);
        break;
    }
    case 3: {
        asmide::IniFile ini;
        ini.Parse(text);
        ini.ReadInt("STARTUP", "PluginID");
        break;
    }
    default: {
        for (const auto& line : asmide::SplitLines(text)) {
            std::size_t covered = 0;
            for (const auto& t : asmide::TokenizeLine(line, nullptr)) {
                if (t.start != covered) __builtin_trap();  // tokens cover the line without gaps
                covered += t.length;
            }
            if (covered != line.size() && line.find('\0') == std::string::npos) __builtin_trap();
        }
    }
    }
}

}  // namespace

int main() {
#ifdef __AFL_LOOP
    // Persistent mode: many inputs per process, so the sanitizers' start-up is paid once.
    while (__AFL_LOOP(10000)) Fuzz(ReadAll(0));
#else
    Fuzz(ReadAll(0));
#endif
    return 0;
}
