#pragma once
// Shared set-up of the IDE model tests: a private folder tree with the IDE's folders, a symbol
// database over it, and a small device file.
#include "ide/source-model/CocoThread.h"
#include "ide/source-model/SymDatabase.h"
#include "platform/TempFolder.h"
#include "platform/TextList.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace idetest {

namespace fs = std::filesystem;

struct Env {
    platform::TempFolder tmp{"tarvel-ide-"};
    ide::OSFolders folders = ide::OSFolders::Below(tmp.path());
    fs::path includes = tmp.path() / "Includes";
    ide::TSymDatabase db{folders};

    // Writes a file below the private folder and returns its path.
    fs::path Write(const std::string& relative, const std::string& text) {
        return testsupport::WriteFile(tmp.path() / relative, text);
    }
    ide::TParseRequest Request(const fs::path& source, const std::string& text) {
        ide::TParseRequest r;
        r.SourceFileName = source.string();
        platform::TextList l;
        l.SetText(text);
        r.Lines = l.lines;
        r.IncludeFolder = includes;
        r.PluginFolder = folders.GetAppPluginFolder();
        return r;
    }
    // Runs one parse on this thread and returns its model.
    std::unique_ptr<ide::TExplorer> Parse(const ide::TParseRequest& r) {
        ide::TRavenelThread t(db, r);
        t.Execute();
        return std::move(t.Explorer);
    }
};

inline const char* kSmallDevice =
    "; a small device\n"
    "[REGSTART]\n"
    "PORTB EQU 0x0F81\n"
    "INTCON EQU 0x0FF2\n"
    "[REGEND]\n"
    "[INFOSTART]\n"
    "CORE = 16\n"
    "** BITNAMES **\n"
    "RB0 = PORTB.0, \"Port B 0\"\n"
    "TO = INTCON.4, [PROTECT]\n"
    "[INFOEND]\n";

}  // namespace idetest
