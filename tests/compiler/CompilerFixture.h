#pragma once
// A fresh compiler state for unit tests, with helpers to put a line in the scanner and to read
// what the emitter or the diagnostics appended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Mnemonics.h"

namespace compilertest {

class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override { compiler::ResetCompilerState(); }
    void TearDown() override { compiler::ResetCompilerState(); }

    // The current line as the source reader would leave it.
    static void Line(const std::string& text) { compiler::SetCurrentLine(text); }

    // A merged source in SourceLines, ready for ReadSourceLine.
    static void Source(const std::vector<std::string>& lines) {
        compiler::SourceLines.lines = lines;
        compiler::SourceLineCount = static_cast<int32_t>(lines.size());
        compiler::SourceLineIndex = 0;
    }

    // A symbol at a fixed address (a register or a placed variable).
    static void Symbol(const std::string& name, int32_t address, uint8_t type = 0) {
        compiler::SymbolEntry e;
        e.Name = name;
        e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.Type = type;
        e.StorageClass = 2;
        compiler::SymbolTable.Append(e);
    }

    // The emitter as pass 4 runs it with plain branches, with W and STATUS known by address; the
    // device constants are laid out first unless a test wants the bare start values.
    static void EmitterAtPass4(bool withDeviceConstants = true) {
        if (withDeviceConstants) compiler::SetDeviceConstants();
        compiler::CompilePass = 4;
        compiler::OptimiserLevel = 0;
        Symbol("WREG", 0xFE8);
        Symbol("STATUS", 0xFD8);
    }

    // One binary operation through the operator dispatcher, the record filled as the expression
    // compiler fills it; the record afterwards.
    static compiler::OperationRecordType& Dispatch(int op, const std::string& a, char la, const std::string& b,
                                                   char lb, const std::string& r, char lr) {
        using namespace compiler;
        OperationRecord = OperationRecordType{};
        OperationRecord.Operand1.Name = a;
        OperationRecord.Operand2.Name = b;
        OperationRecord.Result.Name = r;
        OperationRecord.Operand1Letter = std::string(1, la);
        OperationRecord.Operand2Letter = std::string(1, lb);
        OperationRecord.ResultLetter = std::string(1, lr);
        OperationRecord.TypeTriple = std::string{la, lb, lr};
        OperationRecord.OperatorNumber = op;
        GenerateBinaryOperation();
        return OperationRecord;
    }

    static std::vector<std::string> Code() { return compiler::CodeList.lines; }
    static std::vector<std::string> Messages() { return compiler::MessageList.lines; }
};

}  // namespace compilertest
