// CREAD and EREAD (functions), CERASE, CWRITE and EWRITE (statements): a program's access to its
// own program memory and to the data EEPROM at run time. The compilers load the address and the
// bytes; the run-time routines (Library_18_flash.cpp) erase, write and read.
//
// Decisions that keep data whole:
// - every 16-bit program-memory address clears TBLPTRU, so a 24-bit CREAD before cannot send a
//   later read, write or erase to the configuration or ID memory;
// - every list item loads its bytes into W before the write routine runs: an item of a kind that
//   has no bytes (a label in CWRITE, an unlisted kind) is refused instead of writing a stale W;
// - CWRITE applies a '-' or '~' to its items as EWRITE does;
// - with BOOTLOADER on, a constant CERASE or CWRITE address in the board's boot loader (0x7F00 up)
//   or in the first 64-byte row (which holds the jump to it) is an error; the routines skip such
//   an address at run time as well.
#include <cstdio>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Bracket_list.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Data_tables.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

constexpr int kCwriteSlot = 854;
constexpr int kCeraseSlot = 855;
constexpr int kEreadSlot = 895;
constexpr int kEwriteSlot = 896;

LineScanStateRecord& S() { return LineScanState; }

enum class Access { Cread, Cwrite, Cerase, Eread, Ewrite };

bool IsCodeMemory(Access a) { return a == Access::Cread || a == Access::Cwrite || a == Access::Cerase; }

// The code memory of the board's boot loader and the row at 0 that jumps to it.
bool InBootLoader(uint32_t address) { return address < 0x40 || (address >= 0x7F00 && address <= 0xFFFF); }

// The address is the word TBLPTR gets: a constant's low 16 bits.
void CheckBootLoaderAddress(Access a, uint32_t address) {
    address &= 0xFFFF;
    if (!BootloaderOn || a == Access::Cread || !InBootLoader(address)) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%04X", address);
    ReportError(1, std::string(a == Access::Cerase ? "CERASE" : "CWRITE") + " address " + hex +
                       " would overwrite the board's boot loader (the first 64 bytes and $7F00 upwards are "
                       "protected while BOOTLOADER is on)");
}

// The end of a 16-bit program-memory address: TBLPTRU back to 0; CERASE calls its routine.
void AfterWordAddress(Access a) {
    if (!IsCodeMemory(a)) return;
    EmitClrf("TBLPTRU");
    if (a == Access::Cerase) EmitLibraryCall("C@erase2");
}

void AfterByteAddress(Access a) {
    if (a == Access::Eread) EmitLibraryCall("Ee@rd");
}

void AfterAddress(Access a) {
    AfterWordAddress(a);
    AfterByteAddress(a);
}

// A constant address: program memory takes all of it (a third byte goes into TBLPTRU, so CREAD
// reaches the ID and configuration bytes), the EEPROM its low byte.
// The data EEPROM has the addresses 0 to 255: a constant beyond them named no byte (EREAD 70000
// read the byte at 112, its low byte). False after the error at the line.
bool EepromAddressInRange(int64_t value) {
    if (value >= 0 && value <= 255) return true;
    ReportError(1, "EEPROM address " + Dec(value) + " is beyond the data EEPROM (0 to 255)");
    return false;
}

void ConstantAddress(Access a, uint32_t value) {
    if (!IsCodeMemory(a) && !EepromAddressInRange(value)) return;
    if (IsCodeMemory(a)) {
        CheckBootLoaderAddress(a, value);
        StoreConstantToWord(Dec(value & 0xFFFF), "TBLPTRL");
        if (a == Access::Cread && value > 0xFFFF) {
            StoreConstantToByte(Dec((value >> 16) & 0xFF), "TBLPTRU");
            return;
        }
        AfterWordAddress(a);
        return;
    }
    if (a == Access::Eread) {
        StoreConstantToWreg(Dec(value & 0xFF));
        EmitLibraryCall("Ee@rd");
    } else {
        StoreConstantToByte(Dec(value & 0xFF), "EEADR");
    }
}

// Loads the address operand at the scan position (and calls the routine of CERASE and EREAD).
// False after an error.
bool LoadAddress(Access a) {
    PeekWord();
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!word.empty() && FindMacro(0, word)) {
        ReportError(34, word);
        return false;
    }
    if (!word.empty() && a == Access::Cread && !IsProtectedKeyword(word) &&
        CompileFunctionCall(word, TypeCode::Word, "TBLPTRL", 0)) {
        EmitClrf("TBLPTRU");
        return true;
    }
    if (!word.empty() && a == Access::Eread && LookupKeyword(word) >= 0 &&
        CompileFunctionCall(word, TypeCode::Wreg, "WREG", 0)) {
        EmitLibraryCall("Ee@rd");
        return true;
    }
    if (!IsCodeMemory(a)) {
        // A constant written with a sign (EREAD -5) is no EEPROM address either.
        std::string magnitude;
        char sign = 0;
        if (SignedOperandType(&magnitude, &sign) == TypeCode::IntConstant && CountOperands() == 1) {
            const int64_t v = ParseNumber(magnitude);
            if (!EepromAddressInRange(sign == '-' ? -v : ~v)) return false;
        }
    }
    if (a == Access::Cwrite || a == Access::Cerase) {
        // A constant address written with a sign or as a constant expression (CWRITE -1, which
        // is 65535) is checked as the number TBLPTR gets, like one written plainly.
        const int32_t at = S().Pos;
        CountOperands();
        if (ExpressionScanFlags.AllIntegerConstants) {
            const int64_t v = WeighConstantExpression();
            S().Pos = at;
            CheckBootLoaderAddress(a, static_cast<uint32_t>(v));
            if (DiagnosticState.LineHasError) return false;
        }
        S().Pos = at;
    }
    std::string text;
    const OperandForm form = ReadOperandForm(text);
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        switch (a) {
            case Access::Eread: CompileExpressionInto(TypeCode::Wreg, "", 0); break;
            case Access::Ewrite: CompileExpressionInto(TypeCode::Byte, "EEADR", 0); break;
            default: CompileExpressionInto(TypeCode::Word, "TBLPTRL", 0); break;
        }
        if (DiagnosticState.LineHasError) return false;
        AfterAddress(a);
        return true;
    }
    const std::string v = CurrentSymbol.Value;
    const uint8_t bit = static_cast<uint8_t>(CurrentSymbol.Size);
    const bool code = IsCodeMemory(a);
    const bool wreg = a == Access::Eread;
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant: ConstantAddress(a, ParseNumber(v)); return true;
        case TypeCode::FloatConstant: {
            const int32_t t = EncodeFloatConstant(v);
            ConstantAddress(a, static_cast<uint32_t>(t));
            return true;
        }
        case TypeCode::ByteArray:
            if (code) LoadByteArrayElement(TypeCode::Word, "TBLPTRL", 0);
            else if (wreg) LoadByteArrayElement(TypeCode::Wreg, "", 0);
            else LoadByteArrayElement(TypeCode::Byte, "EEADR", 0);
            break;
        case TypeCode::WordArray:
            if (code) LoadWordArrayElement(TypeCode::Word, "TBLPTRL", 0);
            else if (wreg) LoadWordArrayElement(TypeCode::Wreg, "", 0);
            else LoadWordArrayElement(TypeCode::Byte, "EEADR", 0);
            break;
        case TypeCode::Byte:
            if (code) MoveByteToWord(v, "TBLPTRL");
            else if (wreg) MoveByteToWreg(v);
            else MoveByteToByte(v, "EEADR");
            break;
        case TypeCode::Word:
            if (code) MoveWordToWord(v, "TBLPTRL");
            else if (wreg) MoveWordToWreg(v);
            else MoveWordToByte(v, "EEADR");
            break;
        case TypeCode::Dword:
            if (code && a != Access::Cerase) {
                MoveDwordTo24Bit(v, "TBLPTRL");  // TBLPTRU from the third byte
                return true;
            }
            if (code) MoveDwordToWord(v, "TBLPTRL");
            else if (wreg) MoveDwordToWreg(v);
            else MoveDwordToByte(v, "EEADR");
            break;
        case TypeCode::Float:
            if (code && a != Access::Cerase) {
                MoveFloatTo24Bit(v, "TBLPTRL");
                return true;
            }
            if (code) MoveFloatToWord(v, "TBLPTRL");
            else if (wreg) MoveFloatToWreg(v);
            else MoveFloatToByte(v, "EEADR");
            break;
        case TypeCode::Bit:
            if (code) MoveBitToWord(v, bit, "TBLPTRL");
            else if (wreg) MoveBitToWreg(v, bit);
            else MoveBitToByte(v, bit, "EEADR");
            break;
        case TypeCode::Label:
            if (!code) {
                ReportErrorCode(87);
                return false;
            }
            StoreLabelAddressWord(v, "TBLPTRL");
            break;
        case TypeCode::String: ReportError(21, v); return false;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: ReportError(21, text); return false;
    }
    AfterAddress(a);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The byte lists of CWRITE and EWRITE
// ---------------------------------------------------------------------------------------------

struct Writer {
    bool eeprom;
    const char* routine;        // after each byte in W
    const char* stringRoutine;  // in the loop of a STRING item
};
constexpr Writer kCwriteList{false, "c@write", "c@write"};
constexpr Writer kEwriteList{true, "ee@wr", "ee@wr@w"};

void WriteW(const Writer& w) { EmitLibraryCall(w.routine); }

void WriteConstantBytes(const Writer& w, int64_t x, int width) {
    const uint64_t u = static_cast<uint64_t>(x);
    for (int k = 0; k < width; ++k) {
        StoreConstantToWreg(Dec(static_cast<int64_t>((u >> (8 * k)) & 0xFF)));
        WriteW(w);
    }
}

void WriteVariableBytes(const Writer& w, const std::string& name, int width) {
    static const char* const kParts[] = {"", "H", "HH", "HHH"};
    for (int k = 0; k < width; ++k) {
        MoveByteToWreg(name + kParts[k]);
        WriteW(w);
    }
}

// A BYTE value now in W, with its sign.
void WriteSignedW(const Writer& w, char sign) {
    if (sign == '-') Negate_AA();
    if (sign == '~') Complement_AA();
    WriteW(w);
}

// A multi-byte variable, through a temporary when it carries a sign. False after an error.
bool WriteSignedVariable(const Writer& w, const std::string& name, uint8_t type, char sign) {
    const int width = type == TypeCode::Word ? 2 : 4;
    if (sign == 0) {
        WriteVariableBytes(w, name, width);
        return true;
    }
    if (type == TypeCode::Float && sign == '~') {
        ReportFloatComplementError();
        return false;
    }
    const std::string temp = PushTempVariable(type);
    if (type == TypeCode::Word) {
        if (sign == '-') Negate_WW(name, temp); else Complement_WW(name, temp);
    } else if (type == TypeCode::Dword) {
        if (sign == '-') Negate_DD(name, temp); else Complement_DD(name, temp);
    } else {
        Negate_FF(name, temp);
    }
    WriteVariableBytes(w, temp, width);
    PopTempVariable();
    return true;
}

// The characters of a STRING variable up to its zero byte (not written).
void WriteStringLoop(const Writer& w, const std::string& name) {
    ++LabelCounter;
    const std::string loop = "Kv@lb" + Dec(LabelCounter);
    ++LabelCounter;
    const std::string done = "Kv@lb" + Dec(LabelCounter);
    EmitLfsr("0", name);
    EmitInnerLabel(loop);
    EmitMovf("POSTINC0", false);
    EmitBz(done);
    EmitLibraryCall(w.stringRoutine);
    EmitBra(loop);
    EmitInnerLabel(done);
}

// An expression item: CWRITE writes its byte, EWRITE its value in the width of its operands.
void WriteExpression(const Writer& w) {
    if (!w.eeprom) {
        CompileExpressionInto(TypeCode::Wreg, "WREG", 0);
        WriteW(w);
        return;
    }
    const uint8_t type = NeedsDwordWidth(ExpressionScanFlags) ? TypeCode::Dword
                         : ExpressionScanFlags.HasFloat ? TypeCode::Float
                                                        : TypeCode::Word;
    UseSystemVariableBytes("PP7", type);
    CompileExpressionInto(type, "PP7", 0);
    if (DiagnosticState.LineHasError) return;
    WriteVariableBytes(w, "PP7", type == TypeCode::Word ? 2 : 4);
}

// One list item. False after an error (which ends the list).
bool WriteItem(const Writer& w) {
    char sign = SkipBlanks();
    const int32_t signAt = S().Pos;
    if (sign == '-' || sign == '~') ++S().Pos; else sign = 0;
    const int32_t start = S().Pos;
    const char first = SkipBlanks();
    if (first == ']' || first == ',' || first == 0 || S().Pos >= S().Length) {
        ReportErrorCode(15);
        return false;
    }
    S().Pos = start;
    // A built-in function (EWRITE 0, [ABS(D)]) is an expression item: its value in the width its
    // argument needs. Read as one word, it was refused as an inline command.
    PeekWord();
    const std::string peeked = QuotedStringRead ? std::string() : S().WordBuffer;
    QuotedStringRead = 0;
    S().Pos = start;
    std::string name = peeked;
    const bool function = !peeked.empty() && IsFunctionWord(peeked) && (IsBuiltInFunctionName(peeked) || !FindVariable(0, name));
    std::string text;
    const OperandForm form = function ? OperandForm::Expression : ReadOperandForm(text);
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        if (function) {
            S().Pos = signAt;
            CountOperands();  // the flags that choose the item's width
        }
        else if (sign) {
            WeighSignedConstantExpression(signAt, 2);  // an expression: more than one operand
        }
        S().Pos = signAt;  // the sign belongs to the expression
        WriteExpression(w);
        return DiagnosticState.LineHasError == 0;
    }
    const std::string v = CurrentSymbol.Value;
    const uint8_t type = CurrentSymbol.Type;
    switch (type) {
        case TypeCode::QuotedString:
            for (unsigned char c : v) {
                EmitMovlw(Dec(c));
                WriteW(w);
            }
            return true;
        case TypeCode::FloatConstant:
            if (sign == '~') ReportErrorCode(74);
            FloatRangeWarning(sign == '-' ? "-" + v : v);
            EncodeFloatConstant(sign == '-' ? "-" + v : v);
            for (int k = 3; k >= 0; --k) {
                StoreConstantToWreg(Dec(FloatConstantBytes[k] & 0xFF));
                WriteW(w);
            }
            return true;
        case TypeCode::IntConstant: {
            const uint32_t m = ParseNumber(v);
            const int64_t x = sign == '-' ? -static_cast<int64_t>(m) : sign == '~' ? ~static_cast<int64_t>(m) : m;
            WriteConstantBytes(w, x, m < 256 ? 1 : m < 65536 ? 2 : 4);
            return true;
        }
        case TypeCode::Byte:
            MoveByteToWreg(v);
            WriteSignedW(w, sign);
            return true;
        case TypeCode::Bit:
            MoveBitToWreg(v, static_cast<uint8_t>(CurrentSymbol.Size));
            WriteSignedW(w, sign);
            return true;
        case TypeCode::ByteArray:
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            WriteSignedW(w, sign);
            return true;
        case TypeCode::WordArray: {
            const std::string temp = PushTempVariable(TypeCode::Word);
            LoadWordArrayElement(TypeCode::Word, temp, 0);
            if (sign == '-') Negate_WW(temp, temp);
            if (sign == '~') Complement_WW(temp, temp);
            WriteVariableBytes(w, temp, 2);
            PopTempVariable();
            return true;
        }
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float: return WriteSignedVariable(w, v, type, sign);
        case TypeCode::Label:
            if (!w.eeprom) {
                // A code address has no place in a program-memory list: nothing would be in W.
                ReportErrorCode(87);
                return false;
            }
            if (sign != 0) ReportErrorCode(2);
            EmitMovlw("low (" + v + ")");
            WriteW(w);
            EmitMovlw("high (" + v + ")");
            WriteW(w);
            return true;
        case TypeCode::String: WriteStringLoop(w, v); return true;
        default: ReportError(21, text); return false;
    }
}

void CompileWriteList(const Writer& w) {
    if (!ExpectComma() || !ExpectOpenSquare()) return;
    CompileBracketList([&w] { return WriteItem(w); });
}

}  // namespace

void CompileCreadFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t type = CurrentSymbol.Type;
    EmitSourceLineMarker();
    if (LoadAddress(Access::Cread)) {
        TableReadSequence(typeCode, targetName, bitNumber);
        SkipBlanks();
    }
    CurrentSymbol.Type = type;
}

void CompileEreadFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t type = CurrentSymbol.Type;
    EmitSourceLineMarker();
    RequiredRoutineFlags[kEreadSlot] = 1;
    if (LoadAddress(Access::Eread)) {
        SkipBlanks();
        switch (typeCode) {
            case TypeCode::Byte: StoreWToByte(targetName); break;
            case TypeCode::Word:
            case TypeCode::WordArray:
                StoreWToByte(targetName);
                EmitLibraryCall("Ee@rd@w");
                StoreWToByte(targetName + "H");
                break;
            case TypeCode::Dword:
            case TypeCode::Float:
                StoreWToByte(targetName);
                for (const char* part : {"H", "HH", "HHH"}) {
                    EmitLibraryCall("Ee@rd@w");
                    StoreWToByte(targetName + part);
                }
                break;
            case TypeCode::Bit: StoreWToBit(targetName, bitNumber); break;
            default: break;  // the byte stays in W
        }
    }
    CurrentSymbol.Type = type;
}

void CompileCerase() {
    EmitSourceLineMarker();
    RequiredRoutineFlags[kCeraseSlot] = 1;
    if (LoadAddress(Access::Cerase)) CheckStatementEnd();
}

void CompileCwrite() {
    EmitSourceLineMarker();
    RequiredRoutineFlags[kCwriteSlot] = 1;
    if (LoadAddress(Access::Cwrite)) CompileWriteList(kCwriteList);
}

void CompileEwrite() {
    EmitSourceLineMarker();
    RequiredRoutineFlags[kEwriteSlot] = 1;
    if (LoadAddress(Access::Ewrite)) CompileWriteList(kEwriteList);
}

}  // namespace compiler
