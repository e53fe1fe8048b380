#pragma once
// The large program of the IDE benches: a generated 20,000-line source that includes 20 files of
// 50 declarations each, mixing declarations, labels and statements.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace idebench {

// Writes the include files into `folder` and returns the main program's lines.
inline std::vector<std::string> WriteLargeProgram(const std::filesystem::path& folder) {
    for (int f = 0; f < 20; ++f) {
        std::ofstream inc(folder / ("lib" + std::to_string(f) + ".inc"));
        for (int i = 0; i < 50; ++i)
            inc << "DIM L" << f << "_" << i << " AS WORD\nSYMBOL S" << f << "_" << i << " = L" << f << "_" << i
                << ".lowbyte\n";
    }
    std::vector<std::string> lines{"DEVICE 18F25K20", "XTAL = 20"};
    for (int f = 0; f < 20; ++f) lines.push_back("INCLUDE \"lib" + std::to_string(f) + ".inc\"");
    for (int i = 0; lines.size() < 20000; ++i) {
        switch (i % 8) {
            case 0: lines.push_back("DIM Var" + std::to_string(i) + " AS BYTE"); break;
            case 1: lines.push_back("SYMBOL Con" + std::to_string(i) + " = " + std::to_string(i)); break;
            case 2: lines.push_back("Label" + std::to_string(i) + ":"); break;
            case 3: lines.push_back("    Var" + std::to_string(i - 3) + " = Var" + std::to_string(i - 3) + " + 1"); break;
            case 4: lines.push_back("    PRINT AT 1, 1, \"text\", DEC Var" + std::to_string(i - 4)); break;
            case 5: lines.push_back("    IF PORTB.0 = 1 THEN GOTO Label" + std::to_string(i - 3)); break;
            case 6: lines.push_back("' a comment line"); break;
            default: lines.push_back("    DELAYMS 10"); break;
        }
    }
    return lines;
}

}  // namespace idebench
