// INC / INCREMENT and DEC / DECREMENT: the operand plus (minus) the constant 1 into itself,
// through the operator generators of the operand's type. The twins differ only in the family
// and in one message.
#include <string>

#include "compiler/arithmetic/Integer_addition.h"
#include "compiler/arithmetic/Integer_subtraction.h"
#include "compiler/bitwise/Float_addition.h"
#include "compiler/bitwise/Float_subtraction.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

struct StepFamily {
    void (*byteStep)(const std::string&, const std::string&, const std::string&);
    void (*wordStep)(const std::string&, const std::string&, const std::string&);
    void (*dwordStep)(const std::string&, const std::string&, const std::string&);
    void (*bitStep)(const std::string&, uint8_t, const std::string&, const std::string&, uint8_t);
    void (*floatStep)(const std::string&, const std::string&, const std::string&);
    const char* constantMessage;
};

const StepFamily kIncrement = {Integer_addition_BCB, Integer_addition_WCW, Integer_addition_DCD,
                               Integer_addition_TCT, Float_addition_FCF, "Cannot increment a numeric constant"};
const StepFamily kDecrement = {Integer_subtraction_BCB, Integer_subtraction_WCW, Integer_subtraction_DCD,
                               Integer_subtraction_TCT, Float_subtraction_FCF,
                               "Cannot decrement a numeric constant"};

// One array element: loaded into a temporary, stepped, stored back; the index is read twice
// (once by the load, once by the store).
void StepArrayElement(const StepFamily& f, bool words) {
    const int32_t saved = LineScanState.Pos;
    const std::string array = CurrentSymbol.Value;
    const uint8_t type = words ? TypeCode::Word : TypeCode::Byte;
    const std::string t = PushTempVariable(type);
    words ? LoadWordArrayElement(type, t, 0) : LoadByteArrayElement(type, t, 0);
    (words ? f.wordStep : f.byteStep)(t, "1", t);
    // The store reads the index again from the "[", with the array in CurrentSymbol.
    LineScanState.Pos = saved;
    CurrentSymbol.Value = array;
    words ? StoreWordArrayElement(type, t, 0) : StoreByteArrayElement(type, t, 0);
    PopTempVariable();
}

void CompileStep(const StepFamily& f) {
    EmitSourceLineMarker();
    PeekWord();
    std::string word = LineScanState.WordBuffer;
    if (!word.empty() && FindMacro(0, word)) return ReportError(34, word);
    ReadDottedWord();
    // With no operand the statement has nothing to step: refused at its line.
    if (LineScanState.WordBuffer.empty()) return ReportErrorCode(15);
    ClassifyOperand(1, LineScanState.WordBuffer);
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::String: return ReportError(21, v);
        case TypeCode::QuotedString: return ReportErrorCode(47);
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant: return ReportError(1, f.constantMessage);
        case TypeCode::ByteArray: StepArrayElement(f, false); break;
        case TypeCode::WordArray: StepArrayElement(f, true); break;
        case TypeCode::Byte: f.byteStep(v, "1", v); break;
        case TypeCode::Word: f.wordStep(v, "1", v); break;
        case TypeCode::Dword: f.dwordStep(v, "1", v); break;
        case TypeCode::Float: f.floatStep(v, "1", v); break;
        case TypeCode::Bit: {
            uint8_t b = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
            f.bitStep(v, b, "1", v, b);
            break;
        }
        default: break;  // WREG, a label, a signed constant: nothing to step
    }
    CheckStatementEnd();
}

}  // namespace

void CompileInc() { CompileStep(kIncrement); }
void CompileDec() { CompileStep(kDecrement); }

}  // namespace compiler
