// MPASMWIN: MPASM's command line over gpasm. All logic lives in the tarvel_mpasmwin library.
#include "platform/Progress.h"
#include "platform/tools/Mpasmwin.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A caller's Cancel (SIGTERM, or Ctrl-C on the terminal) must end gpasm with us: ended at
    // once by the signal, we would leave it running to its own bound.
    platform::InstallCancelHandlers();
    return tools::MpasmwinMain(args);
}
