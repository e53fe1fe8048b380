// Tv18Opt: rebuilds the compiler's assembler source from its listing with the shortest branch
// forms and assembles it again. All the work is in the tarvel_optimiser library.
#include <string>
#include <vector>

#include "optimiser/Optimise_main.h"
#include "platform/Progress.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The compiler's Cancel (SIGTERM) ends the running assembly and the run.
    platform::InstallCancelHandlers();
    return optimiser::RunOptimiserProgram(args);
}
