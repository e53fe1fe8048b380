// One input file as a BASIC program through the compiler's four passes, in-process (no device
// file, library or assembler). The first line, when it begins "[BITS]", is a device file bit
// section instead, read by the device file loader from a private folder. Used with afl-fuzz or a
// sanitizer build: the run must end without a crash, hang or sanitizer report, whatever it reads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"

int main(int argc, char** argv) {
    using namespace compiler;
    if (argc < 2) {
        std::fprintf(stderr, "usage: compiler_source_fuzz <input file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size() && lines.size() < 20000) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ResetCompilerState();
    std::string folder;
    if (!lines.empty() && lines[0].rfind("[BITS]", 0) == 0) {
        // The rest is the device file: its bit section is read on every pass.
        folder = (std::filesystem::temp_directory_path() / ("tarvel-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        std::ofstream tvl(folder + "/P18F25K20.tvl", std::ios::binary);
        tvl << "[REGSTART]\n[REGEND]\n[BITSTART]\n" << text.substr(std::min(text.size(), lines[0].size() + 1)) << "\n[BITEND]\n";
        tvl.close();
        SourcesFolder = folder + "/";
        lines = {"DIM A AS BYTE", "DONE:", "DIM GO AS WORD", "A = 1"};
    }
    SourceFile = "F.BAS";
    SourceLines.Clear();
    for (size_t i = 0; i < lines.size(); ++i) SourceLines.Add("[1," + std::to_string(i) + "]" + lines[i]);
    SourceLineCount = static_cast<int32_t>(lines.size());
    FileNameTable.assign(kFileNameTableSize, std::string());
    FileNameTable[1] = "F.BAS";
    for (uint8_t pass = 1; pass <= 4; ++pass) {
        CompilePass = pass;
        ResetPassState();
        DiagnosticState.ErrorCount = 0;
        if (pass <= 3) {
            SymbolTable.Clear();
            if (!folder.empty()) LoadDeviceFile();
        }
        CompileLinesUntilTerminator("");
        if (pass == 3 && DiagnosticState.ErrorCount > 0) break;
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
    return 0;
}
