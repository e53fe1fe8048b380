#include "loader/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace loader {

namespace {

// A path that reached us with its double quotes still on (a command line built as one string)
// is used without them.
std::string Unquoted(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// The switches the IDE's programmer entries pass after the HEX file. They ask the original
// loader's window for a mode; this loader has only the one mode, so they mean nothing here.
constexpr std::array<std::string_view, 8> kIdeSwitches = {
    "-iprogram", "-iwindow", "-ioptions", "-iverify", "-iread", "-winshow", "-iinformation", "-ierase",
};

bool IsIdeSwitch(const std::string& a) {
    auto sameLetters = [&a](std::string_view known) {
        return a.size() == known.size() && std::equal(known.begin(), known.end(), a.begin(), [](char k, char c) {
                   return k == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
               });
    };
    return std::any_of(kIdeSwitches.begin(), kIdeSwitches.end(), sameLetters);
}

}  // namespace

LoaderOptions ParseCommandLine(const std::vector<std::string>& args) {
    LoaderOptions o;
    bool hexTaken = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool option = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (!option) {
            if (!hexTaken) o.HexPath = Unquoted(a);
            hexTaken = true;
            // A further name means nothing here: the IDE passes only the HEX file.
        } else if (a == "--") {
            optionsEnded = true;  // for a HEX file whose name starts with "-"
        } else if (a == "--port") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                o.Error = "--port needs a device, such as /dev/ttyUSB0";
                return o;
            }
            o.Port = args[++i];
        } else if (a.rfind("--port=", 0) == 0) {
            o.Port = a.substr(7);
            if (o.Port.empty()) {
                o.Error = "--port needs a device, such as /dev/ttyUSB0";
                return o;
            }
        } else if (a == "--text") {
            o.Text = true;
        } else if (a == "--version") {
            o.Version = true;
        } else if (a == "--help" || a == "-h") {
            o.Help = true;
        } else if (!IsIdeSwitch(a)) {
            // A mistyped option must not pass unnoticed while the board is written regardless.
            o.Error = "unknown option \"" + a + "\"";
            return o;
        }
    }
    return o;
}

const char* UsageText() {
    return "usage: Tarvel18_Loader <program.hex> [--port DEVICE] [--text] [--version]\n"
           "Writes a program into the Tarvel18 board through its boot loader.\n"
           "  --port DEVICE  the board's serial port (also TARVEL_LOADER_PORT); found by its USB ids otherwise\n"
           "  --text         show the progress in the terminal even when a display is there\n"
           "  --             ends the options, for a HEX file whose name starts with \"-\"\n"
           "The IDE's switches (-iprogram, -iverify ...) are accepted and ignored.\n";
}

}  // namespace loader
