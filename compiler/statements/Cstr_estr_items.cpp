// CSTR and ESTR items (Cstr_estr_items.h). The code-memory routines read through the table
// pointer with TBLPTRU as it stands, so every address loaded here clears it: a 24-bit CREAD
// earlier in the program would otherwise send the string read to the configuration memory.
//
// Into a RAM string the copy is bounded by the room left in it: the routines take in W the most
// characters they may write ("load@mstr" for code memory, "e@strstr" for the EEPROM, whose
// address then goes into EEADR), the room being the distance from FSR0 to the string's last
// byte. FSR0 is the write pointer meanwhile, and the operands whose code may move it (array
// elements, expressions, function results, float conversions) get it kept in a word temporary.
#include "compiler/statements/Cstr_estr_items.h"

#include "compiler/core/Global_functions.h"
#include "compiler/core/Line_faults.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Data_tables.h"
#include "compiler/statements/Output_items.h"

namespace compiler {

namespace {

constexpr int kCstrOutSlot = 844, kLoadCodeSlot = 213, kEstrOutSlot = 846, kEstrRamSlot = 847;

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
        ReportProtectedUse(word);
        return false;
    }
    return true;
}

// "{" macro "}" as the address: its value into `target` as `type`. `handled` tells whether the
// operand was one; false after an error.
bool MacroBraceOperand(bool& handled, uint8_t type, const std::string& target) {
    handled = SkipBlanks() == '{';
    if (!handled) return true;
    std::string name;
    return ReadBracedMacroName(name) && ExpandBracedMacro(name, type, target);
}

// FSR0 kept across an operand's code, for the copies into a RAM string only.
class WritePointerGuard {
public:
    explicit WritePointerGuard(bool active) : active_(active) {}
    ~WritePointerGuard() { Release(); }
    void Save() {
        if (!active_ || !temp_.empty()) return;
        temp_ = PushTempVariable(TypeCode::Word);
        MoveWordToWord("FSR0L", temp_);
    }
    void Restore() {
        if (temp_.empty()) return;
        MoveWordToWord(temp_, "FSR0L");
        Release();
    }

private:
    void Release() {
        if (temp_.empty()) return;
        PopTempVariable();
        temp_.clear();
    }
    bool active_;
    std::string temp_;
};

void CallStringRoutine(const std::string& routine, bool timeoutWanted, const std::string& timeoutLabel) {
    EmitLibraryCall(routine);
    if (timeoutWanted) EmitJumpOnBit(0, "STATUS", 0, timeoutLabel);
}

// The code address into TBLPTRH and W ("c@strout") or TBLPTRL:TBLPTRH ("c@stroutW"). False after
// an error; `wordEntry` tells which entry fits.
bool LoadCodeAddress(bool toString, bool& wordEntry, WritePointerGuard& guard) {
    wordEntry = false;
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!CheckAddressWord(word)) return false;
    bool macro = false;
    if (SkipBlanks() == '{') guard.Save();
    if (!MacroBraceOperand(macro, TypeCode::Word, "TBLPTRL")) return false;
    if (macro) {
        wordEntry = true;
        return DiagnosticState.LineHasError == 0;
    }
    if (!word.empty() && LookupKeyword(word) >= 0) guard.Save();
    if (!word.empty() && LookupKeyword(word) >= 0 &&
        CompileFunctionCall(word, TypeCode::Word, "TBLPTRL", 0, toString)) {
        wordEntry = true;
        return DiagnosticState.LineHasError == 0;
    }
    std::string text;
    const OperandForm form = ReadOperandForm(text, !toString || SkipBlanks() == '(');
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        guard.Save();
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
            guard.Save();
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
            guard.Save();
            LoadWordArrayElement(TypeCode::Word, "TBLPTRL", 0);
            wordEntry = true;
            return true;
        case TypeCode::Float:
            guard.Save();
            MoveFloatToWord(v, "TBLPTRL");
            wordEntry = true;
            return true;
        case TypeCode::String: ReportError(21, v); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: ReportError(21, text); return false;
    }
}

// The EEPROM address into W. False after an error. Into a string a "+" joins the next item, so an
// expression there is one in brackets (ESTR (MSG + 6)); the assignment cuts the line at the item's
// end while it is read.
bool LoadEepromAddress(bool toString, WritePointerGuard& guard) {
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!CheckAddressWord(word)) return false;
    bool macro = false;
    if (SkipBlanks() == '{') guard.Save();
    if (!MacroBraceOperand(macro, TypeCode::Wreg, "")) return false;
    if (macro) return DiagnosticState.LineHasError == 0;
    if (!word.empty() && LookupKeyword(word) >= 0) guard.Save();
    if (!word.empty() && LookupKeyword(word) >= 0 && CompileFunctionCall(word, TypeCode::Wreg, "WREG", 0, toString))
        return DiagnosticState.LineHasError == 0;
    std::string text;
    const OperandForm form = ReadOperandForm(text, !toString || SkipBlanks() == '(');
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        guard.Save();
        CompileExpressionInto(TypeCode::Wreg, "", 0);
        return DiagnosticState.LineHasError == 0;
    }
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant:
            WarnConstantOverflow(TypeCode::Byte, ParseNumber(v));
            StoreConstantToWreg(Dec(ParseNumber(v) & 0xFF));
            return true;
        case TypeCode::FloatConstant: StoreConstantToWreg(Dec(EncodeFloatConstant(v) & 0xFF)); return true;
        case TypeCode::Byte: MoveByteToWreg(v); return true;
        case TypeCode::Word: MoveWordToWreg(v); return true;
        case TypeCode::Dword: MoveDwordToWreg(v); return true;
        case TypeCode::Float:
            guard.Save();
            MoveFloatToWreg(v);
            return true;
        case TypeCode::ByteArray:
            guard.Save();
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            return true;
        case TypeCode::WordArray:
            guard.Save();
            LoadWordArrayElement(TypeCode::Wreg, "", 0);
            return true;
        case TypeCode::Label: ReportErrorCode(87); return false;
        case TypeCode::Bit:
        case TypeCode::String: ReportError(21, v); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: ReportError(21, text); return false;
    }
}

}  // namespace

bool EmitCstrOutput(bool timeoutWanted, const std::string& timeoutLabel, bool toString, bool consumeKeyword,
                    const std::string& end) {
    if (consumeKeyword) ReadWord();
    UseSystemVariable("CSTR#CT");
    if (!toString) {
        // c@strout keeps its pointer there while a character is sent.
        UseSystemVariable("GEN4");
        UseSystemVariable("GEN4H");
    }
    RequiredRoutineFlags[toString ? kLoadCodeSlot : kCstrOutSlot] = 1;
    bool wordEntry = false;
    WritePointerGuard guard(toString);
    if (!LoadCodeAddress(toString, wordEntry, guard)) return false;
    if (toString) {
        if (!wordEntry) EmitMovwf("TBLPTRL");
        guard.Restore();
        EmitClrf("TBLPTRU");
        EmitRoomToW(end);
        EmitLibraryCall("load@mstr");
        WValueUnknown = 1;
        return true;
    }
    EmitClrf("TBLPTRU");
    CallStringRoutine(std::string("c@strout") + (wordEntry ? "W" : ""), timeoutWanted, timeoutLabel);
    return true;
}

bool EmitEstrOutput(bool timeoutWanted, const std::string& timeoutLabel, bool toString, const std::string& end) {
    ReadWord();
    UseSystemVariable("CSTR#CT");
    UseSystemVariable("GEN4");
    RequiredRoutineFlags[toString ? kEstrRamSlot : kEstrOutSlot] = 1;
    WritePointerGuard guard(toString);
    if (!LoadEepromAddress(toString, guard)) return false;
    if (toString) {
        EmitMovwf("EEADR");
        guard.Restore();
        EmitRoomToW(end);
        EmitLibraryCall("e@strstr");
        WValueUnknown = 1;
        return true;
    }
    CallStringRoutine("e@strout", timeoutWanted, timeoutLabel);
    return true;
}

bool LoadEepromAddressToWreg() {
    WritePointerGuard guard(false);  // no string is being written: FSR0 is free
    return LoadEepromAddress(false, guard);
}

}  // namespace compiler
