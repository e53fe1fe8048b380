// MPASMWIN: MPASM's command line over gpasm. All logic lives in the tarvel_mpasmwin library.
#include "platform/tools/Mpasmwin.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::MpasmwinMain(args);
}
