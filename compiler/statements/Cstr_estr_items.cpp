// CSTR and ESTR items (Cstr_estr_items.h). The code-memory routines read through the table
// pointer with TBLPTRU as it stands, so every address loaded here clears it: a 24-bit CREAD
// earlier in the program would otherwise send the string read to the configuration memory.
#include "compiler/statements/Cstr_estr_items.h"

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Data_tables.h"

namespace compiler {

namespace {

constexpr int kCstrOutSlot = 844, kCstrRamSlot = 845, kEstrOutSlot = 846, kEstrRamSlot = 847;

LineScanStateRecord& S() { return LineScanState; }

// A macro name without braces or a protected keyword cannot stand for an address. False when
// the word was one of them (reported).
bool CheckAddressWord(const std::string& word) {
    if (word.empty()) return true;
    if (FindMacro(0, word)) {
        ReportError(59, word);
        return false;
    }
    if (IsProtectedKeyword(word)) {
        ReportError(14, word);
        return false;
    }
    return true;
}

bool MacroBraceOperand() {
    if (SkipBlanks() != '{') return false;
    ReportFeatureNotSupported("a macro call in braces as a CSTR or ESTR address");
    return true;
}

void CallStringRoutine(const std::string& routine, bool timeoutWanted, const std::string& timeoutLabel) {
    EmitLibraryCall(routine);
    if (timeoutWanted) EmitJumpOnBit(0, "STATUS", 0, timeoutLabel);
}

// The code address into TBLPTRH and W ("c@strout") or TBLPTRL:TBLPTRH ("c@stroutW"). False after
// an error; `wordEntry` tells which entry fits.
bool LoadCodeAddress(bool toString, bool& wordEntry) {
    wordEntry = false;
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!CheckAddressWord(word)) return false;
    if (MacroBraceOperand()) return false;
    if (!word.empty() && LookupKeyword(word) >= 0 && CompileFunctionCall(word, TypeCode::Word, "TBLPTRL", 0)) {
        wordEntry = true;
        return DiagnosticState.LineHasError == 0;
    }
    std::string text;
    const OperandForm form = ReadOperandForm(text, !toString);
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        CompileExpressionInto(TypeCode::Word, "TBLPTRL", 0);
        wordEntry = true;
        return DiagnosticState.LineHasError == 0;
    }
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::Label:
            EmitMovlw("high (" + v + ")");
            EmitMovwf("TBLPTRH");
            EmitMovlw("low (" + v + ")");
            return true;
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant: {
            const uint32_t a = CurrentSymbol.Type == TypeCode::IntConstant
                                   ? ParseNumber(v)
                                   : static_cast<uint32_t>(EncodeFloatConstant(v));
            StoreConstantToByte(Dec((a >> 8) & 0xFF), "TBLPTRH");
            StoreConstantToWreg(Dec(a & 0xFF));
            return true;
        }
        case TypeCode::Byte:
            EmitClrf("TBLPTRH");
            MoveByteToWreg(v);
            return true;
        case TypeCode::ByteArray:
            EmitClrf("TBLPTRH");
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            return true;
        case TypeCode::Bit:
            EmitClrf("TBLPTRH");
            MoveBitToWreg(v, static_cast<uint8_t>(CurrentSymbol.Size));
            return true;
        case TypeCode::Word:
        case TypeCode::Dword:
            MoveByteToByte(v + "H", "TBLPTRH");
            MoveByteToWreg(v);
            return true;
        case TypeCode::WordArray:
            LoadWordArrayElement(TypeCode::Word, "TBLPTRL", 0);
            wordEntry = true;
            return true;
        case TypeCode::Float:
            MoveFloatToWord(v, "TBLPTRL");
            wordEntry = true;
            return true;
        case TypeCode::String: ReportError(21, v); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: ReportError(21, text); return false;
    }
}

// The EEPROM address into W. False after an error.
bool LoadEepromAddress() {
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!CheckAddressWord(word)) return false;
    if (MacroBraceOperand()) return false;
    if (!word.empty() && LookupKeyword(word) >= 0 && CompileFunctionCall(word, TypeCode::Wreg, "WREG", 0))
        return DiagnosticState.LineHasError == 0;
    std::string text;
    const OperandForm form = ReadOperandForm(text);
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        CompileExpressionInto(TypeCode::Wreg, "", 0);
        return DiagnosticState.LineHasError == 0;
    }
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant: StoreConstantToWreg(Dec(ParseNumber(v) & 0xFF)); return true;
        case TypeCode::FloatConstant: StoreConstantToWreg(Dec(EncodeFloatConstant(v) & 0xFF)); return true;
        case TypeCode::Byte: MoveByteToWreg(v); return true;
        case TypeCode::Word: MoveWordToWreg(v); return true;
        case TypeCode::Dword: MoveDwordToWreg(v); return true;
        case TypeCode::Float: MoveFloatToWreg(v); return true;
        case TypeCode::ByteArray: LoadByteArrayElement(TypeCode::Wreg, "", 0); return true;
        case TypeCode::WordArray: LoadWordArrayElement(TypeCode::Wreg, "", 0); return true;
        case TypeCode::Label: ReportErrorCode(87); return false;
        case TypeCode::Bit:
        case TypeCode::String: ReportError(21, v); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: ReportError(21, text); return false;
    }
}

}  // namespace

bool EmitCstrOutput(bool timeoutWanted, const std::string& timeoutLabel, bool toString, bool consumeKeyword) {
    if (consumeKeyword) ReadWord();
    UseSystemVariable("CSTR#CT");
    if (!toString) {
        // c@strout keeps its pointer there while a character is sent.
        UseSystemVariable("GEN4");
        UseSystemVariable("GEN4H");
    }
    RequiredRoutineFlags[toString ? kCstrRamSlot : kCstrOutSlot] = 1;
    bool wordEntry = false;
    if (!LoadCodeAddress(toString, wordEntry)) return false;
    EmitClrf("TBLPTRU");
    const std::string routine = std::string(toString ? "c@strstr" : "c@strout") + (wordEntry ? "W" : "");
    CallStringRoutine(routine, timeoutWanted, timeoutLabel);
    return true;
}

bool EmitEstrOutput(bool timeoutWanted, const std::string& timeoutLabel, bool toString) {
    ReadWord();
    UseSystemVariable("CSTR#CT");
    UseSystemVariable("GEN4");
    RequiredRoutineFlags[toString ? kEstrRamSlot : kEstrOutSlot] = 1;
    if (!LoadEepromAddress()) return false;
    CallStringRoutine(toString ? "e@strstr" : "e@strout", timeoutWanted, timeoutLabel);
    return true;
}

bool LoadEepromAddressToWreg() { return LoadEepromAddress(); }

}  // namespace compiler
