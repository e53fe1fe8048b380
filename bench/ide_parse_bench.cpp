// The IDE's background parse on a large program: a generated 20,000-line source with 20 include
// files and the real device file, from the request to the finished model. Prints the median of
// 20 runs. Run by bench/ide-parse (not part of ctest).
#include "bench/ide_bench_program.h"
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

    ide::TParseRequest request;
    request.SourceFileName = (tmp.path() / "big.bas").string();
    request.IncludeFolder = includes;
    request.Lines = idebench::WriteLargeProgram(tmp.path());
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
