// tarvel_e2e_run [--dist DIR] [--keep] [--timeout S] [--levels 0,3] [--verify] program.bas|program.asm
#include "tests/e2e/E2eRunner.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    e2e::RunOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dist" && i + 1 < argc) {
            // The runner works in a folder of its own: a relative tree must not change meaning there.
            o.dist = std::filesystem::absolute(argv[++i]);
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--verify") {
            // Compile and verify the code at every level; run nothing.
            o.verifyOnly = true;
        } else if (a == "--timeout" && i + 1 < argc) {
            char* end = nullptr;
            long t = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || t <= 0 || t > 86400) {
                std::cerr << "tarvel_e2e_run: --timeout takes seconds (1 to 86400)\n";
                return 2;
            }
            o.timeoutSeconds = static_cast<int>(t);
        } else if (a == "--levels" && i + 1 < argc) {
            // A long random run checks the plain and the most optimised code only.
            for (const char c : std::string(argv[++i])) {
                if (c >= '0' && c <= '3') {
                    o.levels.push_back(c - '0');
                } else if (c != ',') {
                    std::cerr << "tarvel_e2e_run: --levels takes optimiser levels 0 to 3, as 0,3\n";
                    return 2;
                }
            }
        } else if (!a.empty() && a[0] != '-' && o.program.empty()) {
            o.program = a;
        } else {
            std::cerr << "usage: tarvel_e2e_run [--dist DIR] [--keep] [--timeout S] [--levels 0,3] [--verify] program.bas|program.asm\n";
            return 2;
        }
    }
    if (o.program.empty()) {
        std::cerr << "usage: tarvel_e2e_run [--dist DIR] [--keep] [--timeout S] [--levels 0,3] [--verify] program.bas|program.asm\n";
        return 2;
    }
    return e2e::RunProgram(o);
}
