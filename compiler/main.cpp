// Tarvel18App: the BASIC compiler of the Tarvel18 board. All its logic is in tarvel_compiler.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/Main.h"
#include "platform/Version.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Tarvel18App %s\n", platform::kVersion);
        return 0;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    return compiler::RunCompiler(args);
}
