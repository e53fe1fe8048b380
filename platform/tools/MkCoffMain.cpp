// mkCoff: the COFF debug file of a compiled program, built over gputils. All logic lives in the
// tarvel_mkcoff library.
#include "platform/tools/MkCoff.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::MkCoffMain(args);
}
