#include "loader/CommandLine.h"

namespace loader {

namespace {

// A path that reached us with its double quotes still on (a command line built as one string)
// is used without them.
std::string Unquoted(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

LoaderOptions ParseCommandLine(const std::vector<std::string>& args) {
    LoaderOptions o;
    bool hexTaken = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--port") {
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
        } else if (!hexTaken) {
            o.HexPath = Unquoted(a);
            hexTaken = true;
        }
        // Every further argument ("-iprogram", "-iverify" ...) is the IDE's and means nothing here.
    }
    return o;
}

const char* UsageText() {
    return "usage: Tarvel18_Loader <program.hex> [--port DEVICE] [--text] [--version]\n"
           "Writes a program into the Tarvel18 board through its boot loader.\n"
           "  --port DEVICE  the board's serial port (also TARVEL_LOADER_PORT); found by its USB ids otherwise\n"
           "  --text         show the progress in the terminal even when a display is there\n";
}

}  // namespace loader
