// Tv18PrPrc: rewrites the driver's merged source (".bin") in place with the board prelude, the
// "$" directives and the macros applied. Exit code 0 when the file was written, 1 after the first
// error; diagnostics on standard error.
#include "platform/Files.h"
#include "platform/Version.h"
#include "preprocessor/Mainunit.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "Tv18PrPrc " << platform::kVersion << "\n";
        return 0;
    }
    return preprocessor::PreprocessFile(args, platform::ExeFolder(), std::cerr);
}
