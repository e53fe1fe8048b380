// The IDE's background parse on a large program: a generated 20,000-line source with 20 include
// files and the real device file, from the request to the finished model. Prints the median of
// 20 runs. Run by bench/ide-parse (not part of ctest).
#include "ide/source-model/CocoThread.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ide_parse_bench <dist folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path includes = fs::path(argv[1]) / "Includes";
    platform::TempFolder tmp("tarvel-ide-bench-");
    ide::OSFolders folders = ide::OSFolders::Below(tmp.path());
    ide::TSymDatabase db(folders);
    db.LoadFromFile(fs::path(argv[1]) / "database.qbd");

    // Each include declares 50 names; the main program mixes declarations, labels and statements.
    for (int f = 0; f < 20; ++f) {
        std::ofstream inc(tmp.path() / ("lib" + std::to_string(f) + ".inc"));
        for (int i = 0; i < 50; ++i)
            inc << "DIM L" << f << "_" << i << " AS WORD\nSYMBOL S" << f << "_" << i << " = L" << f << "_" << i
                << ".lowbyte\n";
    }
    ide::TParseRequest request;
    request.SourceFileName = (tmp.path() / "big.bas").string();
    request.IncludeFolder = includes;
    request.Lines.push_back("DEVICE 18F25K20");
    request.Lines.push_back("XTAL = 20");
    for (int f = 0; f < 20; ++f) request.Lines.push_back("INCLUDE \"lib" + std::to_string(f) + ".inc\"");
    for (int i = 0; request.Lines.size() < 20000; ++i) {
        switch (i % 8) {
            case 0: request.Lines.push_back("DIM Var" + std::to_string(i) + " AS BYTE"); break;
            case 1: request.Lines.push_back("SYMBOL Con" + std::to_string(i) + " = " + std::to_string(i)); break;
            case 2: request.Lines.push_back("Label" + std::to_string(i) + ":"); break;
            case 3: request.Lines.push_back("    Var" + std::to_string(i - 3) + " = Var" + std::to_string(i - 3) + " + 1"); break;
            case 4: request.Lines.push_back("    PRINT AT 1, 1, \"text\", DEC Var" + std::to_string(i - 4)); break;
            case 5: request.Lines.push_back("    IF PORTB.0 = 1 THEN GOTO Label" + std::to_string(i - 3)); break;
            case 6: request.Lines.push_back("' a comment line"); break;
            default: request.Lines.push_back("    DELAYMS 10"); break;
        }
    }
    std::vector<double> ms;
    size_t items = 0;
    for (int run = 0; run < 20; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        ide::TRavenelThread parse(db, request);
        parse.Execute();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        items = parse.Explorer->Symbols.Find("Var0") ? request.Lines.size() : 0;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("ide parse: %zu lines, 20 includes, real device file: median %.1f ms (min %.1f, max %.1f)%s\n",
                request.Lines.size(), ms[ms.size() / 2], ms.front(), ms.back(), items ? "" : " (model incomplete!)");
    return 0;
}
