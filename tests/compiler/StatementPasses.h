#pragma once
// Runs a few BASIC lines through the four passes of the compiler (without the device file, the
// library and the assembler) and leaves the pass-4 code list and the messages for the test; Fill
// puts an expression into a statement form's "{}".
#include <algorithm>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"

namespace statementtests {

inline const char* kTestFileName = "T.BAS";

// Compiles `lines` as file 1 (`includesFolder` stands for the -I folder); stops after pass 3 when it reported errors, as the driver does.
// `declare`, when given, adds symbols after the table is cleared at the start of every pass.
inline void CompilePasses(const std::vector<std::string>& lines, uint32_t optimiserLevel,
                          const std::string& includesFolder = "", void (*declare)() = nullptr) {
    using namespace compiler;
    ResetCompilerState();
    IncludesFolder = includesFolder;
    SourceFile = kTestFileName;
    SourceLines.Clear();
    for (size_t i = 0; i < lines.size(); ++i) SourceLines.Add("[1," + Dec(static_cast<int64_t>(i)) + "]" + lines[i]);
    SourceLineCount = static_cast<int32_t>(lines.size());
    FileNameTable.assign(kFileNameTableSize, std::string());
    FileNameTable[1] = kTestFileName;
    OptimiserLevel = optimiserLevel;
    for (uint8_t pass = 1; pass <= 4; ++pass) {
        CompilePass = pass;
        ResetPassState();
        DiagnosticState.ErrorCount = 0;
        // The driver empties the symbol table before passes 1 to 3; pass 4 works on pass 3's.
        if (pass <= 3) {
            SymbolTable.Clear();
            if (declare) declare();
        }
        CompileLinesUntilTerminator("");
        if (pass == 3 && DiagnosticState.ErrorCount > 0) return;
    }
}

// A BYTE variable entry at a fixed address, as a declaration would make it.
inline void AddByteVariable(const std::string& name, uint16_t address) {
    compiler::SymbolEntry e;
    e.Name = e.Value = name;
    e.Address = address;
    e.Type = compiler::TypeCode::Byte;
    e.StorageClass = compiler::StorageClass::RamVariable;
    compiler::SymbolTable.Append(e);
}

// The pass-4 code without the source-line markers (lines that begin "F1_").
inline std::vector<std::string> CodeLines() {
    std::vector<std::string> out;
    for (const std::string& l : compiler::CodeList.lines)
        if (l.rfind("F1_", 0) != 0 && l.rfind(";", 0) != 0) out.push_back(l);
    return out;
}

// The code after the test's declarations, which end with the label LBL.
inline std::vector<std::string> CodeAfterDeclarations() {
    std::vector<std::string> code = CodeLines();
    auto at = std::find(code.begin(), code.end(), "LBL");
    return at == code.end() ? code : std::vector<std::string>(at + 1, code.end());
}

// Every message of the run, one a line.
inline std::string MessageText() {
    std::string all;
    for (const std::string& m : compiler::MessageList.lines) all += m + "\n";
    return all;
}

// `form` with every "{}" replaced by `expression`.
inline std::string Fill(const std::string& form, const std::string& expression) {
    std::string s = form;
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}", at + expression.size()))
        s.replace(at, 2, expression);
    return s;
}

}  // namespace statementtests
