#pragma once
// The loader's command line: the HEX file first, as the IDE passes it ("<hex> -iprogram"); the
// IDE's other switches are ignored. Our own long options name the port and choose the display;
// any other option is refused (Error), so that a mistyped one is not passed over.
#include <string>
#include <vector>

namespace loader {

struct LoaderOptions {
    std::string HexPath;  // the first argument that is not one of our options
    std::string Port;     // --port DEVICE or --port=DEVICE
    bool Text = false;    // --text: the terminal display even where a window could be shown
    bool Version = false;
    bool Help = false;
    std::string Error;    // a malformed option of ours, or one that is nobody's
};

// `args` without the program name.
LoaderOptions ParseCommandLine(const std::vector<std::string>& args);

// The usage text for --help.
const char* UsageText();

}  // namespace loader
