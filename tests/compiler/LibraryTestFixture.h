#pragma once
// A compiler state as it stands after pass 4 of a small program, ready for the library writer:
// the device registers and the compiler's system variables in the symbol table, the installation's
// sources folder, and a private folder holding the input's file list.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Statements.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

namespace librarytest {

using Lines = std::vector<std::string>;

inline Lines SplitLines(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The lines from the first line equal to `from` up to and including the first later line equal to
// `to` (to the end when `to` is empty or missing).
inline Lines Section(const Lines& lines, const std::string& from, const std::string& to = "") {
    auto b = std::find(lines.begin(), lines.end(), from);
    if (b == lines.end()) return {};
    auto e = to.empty() ? lines.end() : std::find(b, lines.end(), to);
    return Lines(b, e == lines.end() ? e : e + 1);
}

inline bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class LibraryTest : public ::testing::Test {
protected:
    platform::TempFolder temp{"tarvel-lib-"};

    void SetUp() override {
        using namespace compiler;
        ResetCompilerState();
        ASSERT_TRUE(temp.ok());
        SourcesFolder = (testsupport::SourceFolder() / "includes" / "sources").string() + "/";
        SourceFile = (temp.path() / "PROG.bas").string();
        LibraryFile = (temp.path() / "PROG.kvp").string();
        FileListFile = (temp.path() / "PROG.fil").string();
        testsupport::WriteFile(FileListFile, ";FILE F1 = /home/user/PROG.bas\n");
        OptimiserLevel = 0;
        CofWanted = 0;
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        ResetDeclareSettings();
        ResetLibrarySettings();
        SetDeviceConstants();
        CompilePass = 2;
        ASSERT_TRUE(LoadDeviceFile());
        RegisterSystemVariables();
        CompilePass = 4;
        DiagnosticState.ErrorCount = 0;
    }

    void TearDown() override { compiler::ResetCompilerState(); }

    // Appends a variable entry as the declarations leave it.
    static void Variable(const std::string& name, uint16_t address, uint8_t type, uint8_t storageClass,
                         uint16_t size = 0, uint8_t listed = 1, const std::string& value = "") {
        compiler::SymbolEntry e;
        e.Name = name;
        e.Value = value.empty() ? name : value;
        e.Address = address;
        e.Type = type;
        e.Size = size;
        e.StorageClass = storageClass;
        e.Listed = listed;
        compiler::SymbolTable.Append(e);
    }

    // Sets required-routine slots (routines, settings or marks) to 1.
    static void SetSlots(std::initializer_list<int> slots) {
        for (int s : slots) compiler::RequiredRoutineFlags[static_cast<size_t>(s)] = 1;
    }

    // Writes the library file and returns its lines.
    Lines WriteLibrary(bool* result = nullptr) {
        bool ok = compiler::WriteLibraryFile();
        if (result) *result = ok;
        return SplitLines(testsupport::ReadFile(compiler::LibraryFile));
    }

    // What a writer call puts on a stream.
    template <typename F>
    static Lines Written(F f) {
        std::ostringstream out;
        compiler::LibraryWriter w(out);
        f(w);
        return SplitLines(out.str());
    }
};

}  // namespace librarytest
