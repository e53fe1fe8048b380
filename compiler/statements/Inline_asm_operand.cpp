// The operand of an inline PIC18 mnemonic: a literal (mode 0), a file register (mode 1) or a file
// register and bit (mode 2). A BASIC operand becomes the text the assembler knows: the variable's
// name in the generated code, a number, or a register and bit pair. The result is left in
// LineScanState.WordBuffer.
#include "compiler/core/Bit_number.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

// The parenthesised form: the rest of the statement as written is the operand.
bool TakeParenthesised() {
    if (SkipBlanks() != '(') return false;
    ReadRestOfStatement();
    SkipBlanks();
    return true;
}

void LiteralOperand() {
    if (TakeParenthesised()) return;
    std::string sign;
    char c = SkipBlanks();
    if (c == '-' || c == '+') {
        sign = std::string(1, c);
        ++S().Pos;
    }
    std::string prefix;
    PeekWord();
    if (S().WordBuffer == "HIGH" || S().WordBuffer == "LOW") {
        prefix = S().WordBuffer + " ";
        ReadWord();
    }
    PeekWord();
    const std::string word = S().WordBuffer;
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(0, word);
    std::string value;
    if (!word.empty() && CurrentSymbol.Type == TypeCode::Label) {
        ReadWord();
        value = word;
    } else {
        value = Dec(EvaluateConstantExpression());
        if (S().Pos > 0) --S().Pos;
    }
    // Nothing may follow the literal but the end of the statement (or the ")" that closes LFSR's
    // bracketed form, which LFSR checks itself).
    if (SkipBlanks() != ')') CheckStatementEnd();
    S().WordBuffer = sign + prefix + value;
}

}  // namespace

bool ResolveFileRegister(const std::string& word, std::string& out) {
    out = word;
    switch (CurrentSymbol.Type) {
        case TypeCode::String:
            ReportReminder(1, "The String's address will be operated on");
            out = CurrentSymbol.Value;
            break;
        case TypeCode::QuotedString:
            ReportErrorCode(47);
            return false;
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            ReportReminder(1, "The Array's address will be operated on");
            out = CurrentSymbol.Value;
            break;
        case TypeCode::IntConstant:
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Float:
            out = CurrentSymbol.Value;
            break;
        default:
            break;
    }
    return true;
}

void CheckMnemonicOperand(int mode) {
    if (mode == 0) return LiteralOperand();
    if (mode == 1) {
        if (TakeParenthesised()) return;
        ReadDottedWord();
        const std::string word = S().WordBuffer;
        // No register: the instruction would reach the assembler without its operand.
        if (word.empty()) {
            ReportErrorCode(15);
            return;
        }
        std::string out;
        CurrentSymbol.Type = TypeCode::None;
        ClassifyOperand(1, word);
        if (CurrentSymbol.Type == TypeCode::Bit) {
            ReportError(1, "BIT type variables are not compatible with this mnemonic");
            return;
        }
        if (!ResolveFileRegister(word, out)) return;
        if (SkipBlanks() == ',') {
            ++S().Pos;
            // A comma with no destination after it ("CLRF KB ,") promises one.
            if (CommaEndsStatement()) return;
        }
        S().WordBuffer = out;
        return;
    }
    if (mode != 2) {
        SkipBlanks();
        return;
    }
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(1, word);
    if (CurrentSymbol.Type == TypeCode::Bit) {
        const std::string byte = CurrentSymbol.Value;
        const int32_t bit = CurrentSymbol.Size;
        if (IsWregByAddress(byte)) WValueUnknown = 1;
        SkipBlanks();
        S().WordBuffer = byte + "," + Dec(bit);
        return;
    }
    // A register that is no BASIC variable (WREG, a label, an assembler name) stays as written.
    if (!ResolveFileRegister(word, MnemonicOperandText)) return;
    if (!ExpectComma()) return;
    ReadWord();
    const std::string bitWord = S().WordBuffer;
    // No bit after the comma: the instruction would reach the assembler without it.
    if (bitWord.empty()) {
        const char c = SkipBlanks();
        if (c == 0 || IsStatementEnd(c)) {
            ReportErrorCode(15);
            S().WordBuffer.clear();
            return;
        }
    }
    std::string bit = bitWord;
    // The instruction has three bits for the bit number: 12 was assembled as bit 4, -1 and ~0 as
    // bit 7.
    const std::optional<int64_t> constantBit = ConstantBitNumberText(bitWord);
    if (constantBit && !BitNumberInRange(*constantBit, 7, "")) return;
    if (!bitWord.empty() && IsNumberStart(bitWord[0])) {
        bit = Dec(ParseNumber(bitWord) & 0xFF);
    } else if (constantBit) {
        bit = Dec(*constantBit);
    } else if (bitWord == "C" || bitWord == "Z" || bitWord == "DC" || bitWord == "OV") {
        bit = bitWord;
    } else {
        std::string name = bitWord;
        if (!bitWord.empty() && FindVariable(0, name)) {
            if (CurrentSymbol.Type == TypeCode::IntConstant) {
                bit = CurrentSymbol.Value;
            } else if (!IsDeviceBitName(bitWord)) {
                ReportError(1, "Cannot assign a variable as a BIT");
                return;
            }
            // A variable named like a bit of the device's registers (GIE) leaves the name the
            // bit's: the assembler knows the variable as _GIE.
        }
    }
    S().WordBuffer = MnemonicOperandText + "," + bit;
    SkipBlanks();
}

}  // namespace compiler
