// tarvel: the compiler driver program. Everything it does lives in the tarvel_driver library.
#include "driver/Main.h"
#include "platform/Files.h"
#include "platform/Progress.h"
#include "platform/VersionBlock.h"

#include <csignal>
#include <string>
#include <vector>

// The version block the IDE reads from this file (its About window, its plug-ins).
TARVEL_VERSION_BLOCK("Tarvel")

int main(int argc, char** argv) {
    // Ctrl-C and SIGTERM are the Cancel button; a reader that goes away must not cut the result
    // file short, so a closed standard output is no reason to die.
    platform::InstallCancelHandlers();
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return driver::RunDriver(args, platform::ExeFolder());
}
