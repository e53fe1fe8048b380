// LREAD, LREAD8, LREAD16, LREAD32 and READ: constant data read from program memory through the
// table pointer. Program memory is 32 KB, so every address these words load is 16 bits and
// TBLPTRU is cleared with it: a 24-bit CREAD before (a DWORD or FLOAT address, a constant above
// 0xFFFF) would otherwise leave it set and the read would come from another memory.
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Data_tables.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

void ReadInc() { EmitTblrd("*+"); }
void ReadStay() { EmitTblrd("*"); }

// Saves the type code of the current symbol for the length of a function, as its callers expect.
class KeepSymbolType {
public:
    KeepSymbolType() : type_(CurrentSymbol.Type) {}
    ~KeepSymbolType() { CurrentSymbol.Type = type_; }
    KeepSymbolType(const KeepSymbolType&) = delete;
    KeepSymbolType& operator=(const KeepSymbolType&) = delete;

private:
    uint8_t type_;
};

// The index of LREAD8/16/32 into TBLPTRL:TBLPTRH. False after an error.
bool LoadTableIndex() {
    // "TBL[]": the index is missing, which the operand count would call "Value Expected".
    if (!IsOperandStart(SkipBlanks())) {
        ReportErrorCode(15);
        return false;
    }
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!word.empty() && FindMacro(0, word)) {
        ReportError(34, word);
        return false;
    }
    if (!word.empty() && LookupKeyword(word) >= 0) {
        if (!CompileFunctionCall(word, TypeCode::Word, "TBLPTRL", 0)) {
            ReportError(1, "Incorrect use of command " + word);
            return false;
        }
        ReportWarning(1, "Command " + word +
                             " used at this position may overwrite the original command's SYSTEM variables. Use "
                             "with caution");
        return true;
    }
    const char sign = SkipBlanks();
    if (sign == '-' || sign == '~') {
        ReportError(1, "Minus or Complement not appropriate at this point");
        return false;
    }
    std::string text;
    const OperandForm form = ReadOperandForm(text);
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        CompileExpressionInto(TypeCode::Word, "TBLPTRL", 0);
        return DiagnosticState.LineHasError == 0;
    }
    const std::string& v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::QuotedString:
            ReportError(1, "Quoted character strings not supported at this position");
            return false;
        case TypeCode::String: ReportError(21, v); return false;
        case TypeCode::IntConstant:
            WarnConstantOverflow(TypeCode::Word, ParseNumber(v));
            StoreConstantToWord(v, "TBLPTRL");
            break;
        case TypeCode::FloatConstant: StoreFloatConstantToWord(v, "TBLPTRL"); break;
        case TypeCode::ByteArray: LoadByteArrayElement(TypeCode::Word, "TBLPTRL", 0); break;
        case TypeCode::WordArray: LoadWordArrayElement(TypeCode::Word, "TBLPTRL", 0); break;
        case TypeCode::Byte: MoveByteToWord(v, "TBLPTRL"); break;
        case TypeCode::Word: MoveWordToWord(v, "TBLPTRL"); break;
        case TypeCode::Dword: MoveDwordToWord(v, "TBLPTRL"); break;
        case TypeCode::Float: MoveFloatToWord(v, "TBLPTRL"); break;
        case TypeCode::Bit: MoveBitToWord(v, static_cast<uint8_t>(CurrentSymbol.Size), "TBLPTRL"); break;
        case TypeCode::Label: StoreLabelAddressWord(v, "TBLPTRL"); break;
        default: ReportError(21, text); return false;
    }
    return true;
}

// TABLAT into the target byte by byte: `reads` bytes are read (the last one without stepping the
// pointer unless `stepLast`), the rest of the target is cleared.
void ReadBytesInto(const std::string& name, int reads, int width, bool stepLast) {
    static const char* const kParts[] = {"", "H", "HH", "HHH"};
    for (int k = 0; k < reads; ++k) {
        if (k + 1 < reads || stepLast) ReadInc(); else ReadStay();
        MoveByteToByte("TABLAT", name + kParts[k]);
    }
    for (int k = reads; k < width; ++k) StoreConstantToByte("0", name + kParts[k]);
}

}  // namespace

void TableReadSequence(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    EmitNothing();
    switch (typeCode) {
        case TypeCode::Byte:
            ReadStay();
            MoveByteToByte("TABLAT", targetName);
            break;
        case TypeCode::Word:
        case TypeCode::WordArray: ReadBytesInto(targetName, 2, 2, false); break;
        case TypeCode::Dword:
        case TypeCode::Float: ReadBytesInto(targetName, 4, 4, true); break;
        case TypeCode::Bit:
            ReadInc();
            MoveByteToBit("TABLAT", targetName, bitNumber);
            break;
        case TypeCode::Wreg:
        case TypeCode::ByteArray:
            ReadStay();
            MoveByteToWreg("TABLAT");
            break;
        default: break;
    }
}

void CompileLreadFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    KeepSymbolType keep;
    EmitSourceLineMarker();
    const int32_t start = S().Pos;
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!word.empty() && FindLabel(0, word)) {
        ReadWord();
        if (SkipBlanks() == '[') {
            ReportError(1, "Incorrect syntax for standard LREAD. Use LREAD8, LREAD16, or LREAD32");
            return;
        }
    }
    S().Pos = start;
    if (!LoadCommandArgument(TypeCode::Word, "TBLPTRL", 0)) return;
    EmitClrf("TBLPTRU");
    TableReadSequence(typeCode, targetName, bitNumber);
}

void CompileLreadNFunction(int width, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    KeepSymbolType keep;
    EmitSourceLineMarker();
    const int32_t start = S().Pos;
    // Nothing to count where no operand starts: the label is missing, reported below.
    const int32_t operands = IsOperandStart(SkipBlanks()) ? CountOperands() : 0;
    S().Pos = start;
    if (operands > 1) {
        ReportError(1, "label cannot be an expression for Lread" + Dec(width));
        return;
    }
    ReadWord();
    const std::string label = S().WordBuffer;
    if (label.empty()) {
        ReportError(17, "LABEL");
        return;
    }
    if (!FindLabel(1, label)) return;
    if (SkipBlanks() != '[') {
        ReportErrorCode(4);
        return;
    }
    ++S().Pos;
    if (!LoadTableIndex()) return;
    if (SkipBlanks() != ']') ReportErrorCode(5);
    ++S().Pos;
    // Element size times the index: one or two doublings of the 16-bit index.
    for (int scale = width / 8; scale > 1; scale /= 2) {
        EmitClearCarry();
        EmitRlcf("TBLPTRL", true);
        EmitRlcf("TBLPTRH", true);
    }
    EmitMovlw("low (" + label + ")");
    EmitAddwf("TBLPTRL", true);
    EmitMovlw("high (" + label + ")");
    EmitAddwfc("TBLPTRH", true);
    EmitClrf("TBLPTRU");
    EmitNothing();
    const int bytes = width / 8;
    switch (typeCode) {
        case TypeCode::Byte:
            ReadStay();
            if (targetName != "TABLAT") MoveByteToByte("TABLAT", targetName);
            break;
        case TypeCode::Word:
        case TypeCode::WordArray:
            if (bytes == 1) {
                ReadStay();
                MoveByteToWord("TABLAT", targetName);
            } else {
                ReadBytesInto(targetName, 2, 2, bytes == 4);
            }
            break;
        case TypeCode::Dword:
        case TypeCode::Float:
            if (bytes == 1) {
                ReadStay();
                MoveByteToDword("TABLAT", targetName);
            } else {
                ReadBytesInto(targetName, bytes, 4, bytes == 4);
            }
            break;
        case TypeCode::Bit:
            ReadInc();
            MoveByteToBit("TABLAT", targetName, bitNumber);
            break;
        case TypeCode::Wreg:
        case TypeCode::ByteArray:
            ReadStay();
            MoveByteToWreg("TABLAT");
            break;
        default: break;
    }
    SkipBlanks();
}

// The language has no statement that provides READ data.
void CompileRead(uint8_t, const std::string&, uint8_t) {
    EmitSourceLineMarker();
    ReportError(1, "There is NO data to READ");
}

}  // namespace compiler
