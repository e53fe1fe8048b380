// ROL and ROR (through the carry), SETBIT, CLEARBIT and LOADBIT, and the GETBIT function. A
// constant bit number addresses its byte and bit directly (one beyond the variable's width is a
// compile error); a run-time bit number points FSR0 at the byte (with the carry into FSR0H, so a
// variable across a 256-byte boundary is right) and takes the mask from "c@bt"; LOADBIT does so
// through the LoadBit members and the routines "a@bit" and "c2@fb". A run-time number at or
// beyond the width changes nothing and reads 0.
#include <string>

#include "compiler/core/Bit_number.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Integer_functions.h"
#include "compiler/expressions/Load_bit.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18_function_slots.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

enum class BitOp { Set, Clear, Get };

int WidthInBytes(uint8_t type) {
    switch (type) {
        case TypeCode::Byte: return 1;
        case TypeCode::Word: return 2;
        case TypeCode::Dword: case TypeCode::Float: return 4;
        default: return 0;
    }
}

std::string ByteOf(const std::string& v, uint32_t n) { return v + std::string(n / 8, 'H'); }

std::string NewLabel() {
    ++LabelCounter;
    return "Kv@lb" + Dec(LabelCounter);
}

// The bit number in W selects bit (n AND 7) of byte (n / 8) of the variable `v` of `bytes` bytes.
// Set and Clear change that bit; Get leaves 1 or 0 in W.
void BitByNumber(BitOp op, const std::string& v, int bytes) {
    UseSystemVariable("PP4");
    RequiredRoutineFlags[funcslots::BitTable] = 1;
    const std::string skip = NewLabel();
    EmitMovwf("PP4");
    EmitSublw(Dec(8 * bytes - 1));  // C clear: the number is beyond the variable
    if (op == BitOp::Get) EmitMovlw("0");
    EmitBnc(skip);
    EmitLfsr("0", v);
    if (bytes > 1) {
        EmitMovf("PP4", false);
        EmitAndlw("248");
        EmitRrncf("WREG", true);
        EmitRrncf("WREG", true);
        EmitRrncf("WREG", true);
        EmitAddwf("FSR0L", true);
        EmitMovlw("0");
        EmitAddwfc("FSR0H", true);
    }
    EmitLibraryCall("c@bt");
    switch (op) {
        case BitOp::Set: EmitIorwf("INDF0", true); break;
        case BitOp::Clear:
            EmitXorlw("255");
            EmitAndwf("INDF0", true);
            break;
        case BitOp::Get:
            EmitAndwf("INDF0", false);
            EmitBtfss("STATUS", 2);
            EmitMovlw("1");
            break;
    }
    EmitLabel(skip);
}

// A constant bit number must lie inside the variable (a negative one names no bit either).
bool ConstantBitInRange(int64_t n, uint8_t type, const std::string& written) {
    return BitNumberInRange(n, 8 * WidthInBytes(type) - 1, written);
}

// The first operand of SETBIT, CLEARBIT, LOADBIT and GETBIT: a BYTE, WORD or DWORD variable (or,
// for SETBIT and CLEARBIT, an array element). False after an error.
bool ReadBitVariable(std::string& written, bool elements) {
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) {
        ReportError(34, peeked);
        return false;
    }
    const char c = SkipBlanks();
    if (c == '-' || c == '~') {
        ReportErrorCode(2);
        return false;
    }
    // An expression, a lone function call among them, has no bits to change or read: read as one
    // word it left "+ 1" unread ("Comma missing"), and a function's word is no variable.
    const int32_t start = LineScanState.Pos;
    if (CountOperands() > 1 || ExpressionScanFlags.UnfoldableFunction) {
        ReportError(12, "");
        return false;
    }
    LineScanState.Pos = start;
    if (!ReadClassifiedOperand(written)) return false;
    switch (CurrentSymbol.Type) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: return true;
        case TypeCode::ByteArray: case TypeCode::WordArray:
            if (elements) return true;
            [[fallthrough]];
        default:
            if (CurrentSymbol.Type == TypeCode::QuotedString) {
                ReportErrorCode(47);
                return false;
            }
            ReportError(21, written);
            return false;
    }
}

// A single constant written with a sign at the scan position ("-1", "~0") as the bit number it
// names: a negative one, which the statement refuses at its line (it compiled, through W, into a
// run-time number beyond the variable: nothing was set or read). Moves nothing.
bool SignedConstantBitNumber(int64_t& value) {
    std::string text;
    char sign = 0;
    if (SignedOperandType(&text, &sign) != TypeCode::IntConstant || CountOperands() != 1) return false;
    const int64_t v = ParseNumber(text);
    value = sign == '-' ? -v : ~v;
    return true;
}

// The bit number after the comma: a constant (`isConstant`, `value`) or loaded into W.
bool ReadBitNumber(bool& isConstant, int64_t& value) {
    isConstant = false;
    if (!ExpectComma()) return false;
    int64_t signedConstant = 0;
    if (SignedConstantBitNumber(signedConstant)) {
        isConstant = true;
        value = signedConstant;
        if (value >= 0) isConstant = false;  // -0 and ~-1 are bit 0, loaded as before
    }
    const bool negative = isConstant;
    FunctionArgument a;
    return ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
        if (negative) {
            // Read past it; the caller refuses the number.
            CompileExpressionInto(TypeCode::Wreg, "", 0);
            return;
        }
        if (arg.Expression) {
            CompileExpressionInto(TypeCode::Wreg, "", 0);
            return;
        }
        if (arg.Type == TypeCode::IntConstant) {
            isConstant = true;
            value = static_cast<int64_t>(arg.Value);
            return;
        }
        if (arg.Type == TypeCode::FloatConstant || arg.Type == TypeCode::Float || arg.Type == TypeCode::Label) {
            ReportError(21, arg.Text);
            return;
        }
        LoadArgumentToWreg(arg);
    }) && DiagnosticState.LineHasError == 0;
}

void SetOrClear(bool set) {
    EmitSourceLineMarker();
    UseSystemVariable("PP0");
    std::string written;
    if (!ReadBitVariable(written, true)) return;
    const uint8_t type = CurrentSymbol.Type;
    std::string v = CurrentSymbol.Value;
    // The array as the table has it: a one-letter name is "_A" for the assembler (the store named
    // the element A#1, which the assembler did not know).
    const std::string array = v;
    const bool element = type == TypeCode::ByteArray || type == TypeCode::WordArray;
    const int32_t indexStart = LineScanState.Pos;
    uint8_t width = type;
    if (element) {
        // The element is worked on in a temporary and stored back, its index read a second time.
        width = type == TypeCode::ByteArray ? TypeCode::Byte : TypeCode::Word;
        const std::string t = PushTempVariable(width);
        type == TypeCode::ByteArray ? LoadByteArrayElement(width, t, 0) : LoadWordArrayElement(width, t, 0);
        v = t;
    }
    bool constant = false;
    int64_t n = 0;
    if (ReadBitNumber(constant, n)) {
        if (constant) {
            if (ConstantBitInRange(n, width, written))
                StoreConstantToBit(set ? "1" : "0", ByteOf(v, static_cast<uint32_t>(n)), static_cast<uint8_t>(n % 8));
        } else {
            BitByNumber(set ? BitOp::Set : BitOp::Clear, v, WidthInBytes(width));
        }
        if (element) {
            const int32_t end = LineScanState.Pos;
            LineScanState.Pos = indexStart;
            CurrentSymbol.Value = array;
            type == TypeCode::ByteArray ? StoreByteArrayElement(width, v, 0) : StoreWordArrayElement(width, v, 0);
            LineScanState.Pos = end;
        }
        CheckStatementEnd();
    }
    if (element) PopTempVariable();
}

// LOADBIT's value: what the LoadBit members take (a constant, a bit variable, or a byte whose
// bit 0 is written), or, for the other kinds, the value loaded into W.
struct LoadbitValue {
    enum Kind { Constant, Bit, Byte, InW } kind = InW;
    std::string name;
    uint8_t bit = 0;
    uint64_t constant = 0;
};

bool ReadLoadbitValue(LoadbitValue& value) {
    FunctionArgument a;
    bool ok = true;
    ReadFunctionArgument(a, true, [&](FunctionArgument& arg) {
        if (arg.Expression) {
            CompileExpressionInto(TypeCode::Wreg, "", 0);
            value.kind = LoadbitValue::InW;
            return;
        }
        if (arg.Type == TypeCode::IntConstant) {
            uint64_t v = arg.Value;
            if (arg.Prefix == '-') v = 0 - v;
            if (arg.Prefix == '~') v = ~v;
            value.kind = LoadbitValue::Constant;
            value.constant = v;
            return;
        }
        if (arg.Type == TypeCode::Float || arg.Type == TypeCode::FloatConstant || arg.Type == TypeCode::Label) {
            ok = false;
            ReportError(21, arg.Text);
            return;
        }
        if (arg.Prefix == ' ' && arg.Type == TypeCode::Bit) {
            value = {LoadbitValue::Bit, arg.Name, arg.Bit, 0};
            return;
        }
        if (arg.Prefix == ' ' &&
            (arg.Type == TypeCode::Byte || arg.Type == TypeCode::Word || arg.Type == TypeCode::Dword)) {
            value = {LoadbitValue::Byte, arg.Name, 0, 0};
            return;
        }
        if (!LoadArgumentToWreg(arg)) {
            ok = false;
            return;
        }
        if (arg.Prefix == '-') EmitSublw("0");
        if (arg.Prefix == '~') EmitXorlw("255");
        value.kind = LoadbitValue::InW;
    });
    return ok && DiagnosticState.LineHasError == 0;
}

}  // namespace

void CompileSetbit() { SetOrClear(true); }
void CompileClearbit() { SetOrClear(false); }

void CompileLoadbit() {
    EmitSourceLineMarker();
    std::string written;
    if (!ReadBitVariable(written, false)) return;
    const uint8_t type = CurrentSymbol.Type;
    const std::string v = CurrentSymbol.Value;
    const int bytes = WidthInBytes(type);
    // The bit number: a constant, a variable's low byte, a bit variable, or anything else formed
    // in W and kept in a temporary (not PP0: the value's expression may call routines that use it).
    bool constant = false;
    uint32_t n = 0;
    std::string index;
    bool bitIndex = false;
    uint8_t indexBit = 0;
    std::string temp;
    if (!ExpectComma()) return;
    // A bit number has no sign: "-1" or "~6" named no bit, and nothing was written. A signed
    // constant gets the message of any constant beyond the variable.
    if (const char sign = SkipBlanks(); sign == '-' || sign == '~') {
        int64_t named = 0;
        if (SignedConstantBitNumber(named) && !ConstantBitInRange(named, type, written)) return;
        return ReportErrorCode(2);
    }
    FunctionArgument a;
    const bool numberRead = ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
        if (arg.Expression) {
            CompileExpressionInto(TypeCode::Wreg, "", 0);
        } else if (arg.Type == TypeCode::IntConstant) {
            constant = true;
            n = static_cast<uint32_t>(arg.Value);
            return;
        } else if (arg.Type == TypeCode::FloatConstant || arg.Type == TypeCode::Float || arg.Type == TypeCode::Label) {
            ReportError(21, arg.Text);
            return;
        } else if (arg.Type == TypeCode::Bit) {
            bitIndex = true;
            index = arg.Name;
            indexBit = arg.Bit;
            return;
        } else if (arg.Type == TypeCode::Byte || arg.Type == TypeCode::Word || arg.Type == TypeCode::Dword) {
            index = arg.Name;
            return;
        } else if (!LoadArgumentToWreg(arg)) {
            return;
        }
        temp = PushTempVariable(TypeCode::Byte);
        EmitMovwf(temp);
        index = temp;
    });
    auto done = [&] {
        if (!temp.empty()) PopTempVariable();
    };
    if (!numberRead || DiagnosticState.LineHasError || (constant && !ConstantBitInRange(n, type, written)) ||
        !ExpectComma()) {
        done();
        return;
    }
    LoadbitValue value;
    if (!ReadLoadbitValue(value)) {
        done();
        return;
    }
    // A bit takes 0 or 1: any other constant is warned about, since a constant bit number writes
    // it as an assignment to a BIT does (its low byte decides: 256 clears), while a bit number
    // known only at run time sets the bit for any value other than 0.
    if (value.kind == LoadbitValue::Constant && value.constant > 1)
        ReportEmissionWarning(1, "Values larger than 1 may not always be treated as 1");
    if (constant) {
        const std::string byte = ByteOf(v, n);
        const uint8_t bit = static_cast<uint8_t>(n % 8);
        switch (value.kind) {
            case LoadbitValue::Constant:
                // Any value whose low byte is not 0 sets the bit.
                (value.constant & 0xFF) != 0 ? EmitBsf(byte, bit) : EmitBcf(byte, bit);
                break;
            case LoadbitValue::Bit: MoveBitToBit(value.name, value.bit, byte, bit); break;
            case LoadbitValue::Byte: MoveByteToWreg(value.name); [[fallthrough]];
            case LoadbitValue::InW: {
                const std::string after = NewLabel();
                EmitBcf(byte, bit);
                EmitAndlw("1");
                EmitBz(after);
                EmitBsf(byte, bit);
                EmitLabel(after);
                break;
            }
        }
    } else {
        if (value.kind == LoadbitValue::InW) {
            UseSystemVariable("PP0H");
            EmitMovwf("PP0H");
            value = {LoadbitValue::Byte, "PP0H", 0, 0};
        }
        switch (value.kind) {
            case LoadbitValue::Constant: {
                const std::string c = value.constant != 0 ? "1" : "0";
                bitIndex ? LoadBit_Const_BitIndex(c, v, 0, index, indexBit, bytes)
                         : LoadBit_Const_VarIndex(c, v, 0, index, bytes);
                break;
            }
            case LoadbitValue::Bit:
                bitIndex ? LoadBit_Bit_BitIndex(value.name, value.bit, v, 0, index, indexBit, bytes)
                         : LoadBit_Bit_VarIndex(value.name, value.bit, v, 0, index, bytes);
                break;
            default:
                bitIndex ? LoadBit_Byte_BitIndex(value.name, v, 0, index, indexBit, bytes)
                         : LoadBit_Byte_VarIndex(value.name, v, 0, index, bytes);
                break;
        }
    }
    done();
    CheckStatementEnd();
}

void CompileGetbitFunction(uint8_t targetType, const std::string& targetName, uint8_t targetBit) {
    EmitSourceLineMarker();
    const uint8_t saved = CurrentSymbol.Type;
    std::string written;
    if (!ReadBitVariable(written, false)) return;
    const uint8_t type = CurrentSymbol.Type;
    const std::string v = CurrentSymbol.Value;
    bool constant = false;
    int64_t n = 0;
    if (!ReadBitNumber(constant, n)) return;
    if (constant) {
        if (!ConstantBitInRange(n, type, written)) return;
        MoveBitToWreg(ByteOf(v, static_cast<uint32_t>(n)), static_cast<uint8_t>(n % 8));
    } else {
        BitByNumber(BitOp::Get, v, WidthInBytes(type));
    }
    StoreWResult(targetType == TypeCode::ByteArray || targetType == TypeCode::WordArray ? TypeCode::Wreg : targetType,
                 targetName, targetBit);
    CurrentSymbol.Type = saved;
}

void CompileRolRor(int direction) {
    const bool ror = direction != 0;
    const std::string word = ror ? "ROR" : "ROL";
    EmitSourceLineMarker();
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) return ReportError(34, peeked);
    if (CountOperands() > 1) return ReportError(12, "");
    std::string written;
    if (!ReadClassifiedOperand(written)) return;
    const uint8_t type = CurrentSymbol.Type;
    const std::string v = CurrentSymbol.Value;
    const int bytes = WidthInBytes(type);
    if (bytes == 0) {
        const std::string shown = type == TypeCode::Bit || type == TypeCode::Wreg || type == TypeCode::Label ? written : v;
        return ReportError(1, "'" + shown + "' is an unsupported variable type for " + word);
    }
    if (SkipBlanks() == ',') {
        if (!ExpectComma()) return;
        PeekWord();
        const std::string carry = LineScanState.WordBuffer;
        if (carry == "SET" || carry == "CLEAR") {
            ReadWord();
            carry[0] == 'S' ? EmitSetCarry() : EmitClearCarry();
        } else {
            FunctionArgument a;
            bool ok = true;
            ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
                if (arg.Expression) {
                    CompileExpressionInto(TypeCode::Wreg, "", 0);
                    StoreWToBit("STATUS", 0);
                    return;
                }
                switch (arg.Type) {
                    case TypeCode::IntConstant: arg.Value != 0 ? EmitSetCarry() : EmitClearCarry(); return;
                    case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword:
                        MoveByteToBit(arg.Name, "STATUS", 0);
                        return;
                    case TypeCode::Bit:
                        if (!(IsSameAddress(arg.Name, "STATUS") && arg.Bit == 0)) MoveBitToBit(arg.Name, arg.Bit, "STATUS", 0);
                        return;
                    default:
                        ok = false;
                        ReportError(1, "'" + arg.Name + "' is an unsupported variable type for " + word);
                }
            });
            if (!ok || DiagnosticState.LineHasError) return;
        }
    }
    for (int k = 0; k < bytes; ++k) {
        const int b = ror ? bytes - 1 - k : k;
        const std::string name = v + std::string(static_cast<size_t>(b), 'H');
        ror ? EmitRrcf(name, true) : EmitRlcf(name, true);
    }
    CheckStatementEnd();
}

}  // namespace compiler
