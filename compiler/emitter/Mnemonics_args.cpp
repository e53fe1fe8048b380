// Moving values by kind, and the loading of command arguments into work registers, W or a bit.
#include "compiler/emitter/Mnemonics_args.h"

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"

namespace compiler {

// Reduces a type code to the one letter the dispatch switches below work with. A byte array shares
// 'B' with a byte and a word array 'W' with a word, so an array passes as a target here.
// Everything else, such as a label, a string or a float constant, gives 0, which callers treat as
// "no such target".
char KindLetter(uint8_t typeCode) {
    switch (typeCode) {
        case TypeCode::Byte: case TypeCode::ByteArray: return 'B';
        case TypeCode::Word: case TypeCode::WordArray: return 'W';
        case TypeCode::Dword: return 'D';
        case TypeCode::Bit: return 'T';
        case TypeCode::Float: return 'F';
        case TypeCode::Wreg: return 'A';
        case TypeCode::IntConstant: return 'C';
        default: return 0;
    }
}

namespace {

// The text of an integer constant as a target of `letter` takes it: the low byte for a byte-wide
// target, the whole unsigned value for a word or dword, the signed value for a float.
std::string ConstantTextFor(char letter, const std::string& text) {
    const uint32_t v = ParseNumber(text);
    switch (letter) {
        // Bit and W targets are cut to eight bits like a byte: 300 becomes "44", and 256 becomes
        // "0" even for a bit.
        case 'B': case 'T': case 'A': return Dec(v & 0xFFu);
        // The cast reads the same 32 bits as signed, so 4294967295 reaches a float as "-1", while
        // a dword target gets "4294967295".
        case 'F': return Dec(static_cast<int32_t>(v));
        default: return Dec(v);
    }
}

// Narrows the constant to the target's width first, then picks the store by the target's letter.
// An unsupported target has letter 0 and ends in the default case, so nothing is emitted and the
// result is false.
bool StoreIntegerConstant(const std::string& text, const ValueRef& t) {
    const std::string c = ConstantTextFor(KindLetter(t.Type), text);
    switch (KindLetter(t.Type)) {
        case 'B': StoreConstantToByte(c, t.Name); return true;
        case 'W': StoreConstantToWord(c, t.Name); return true;
        case 'D': StoreConstantToDword(c, t.Name); return true;
        case 'T': StoreConstantToBit(c, t.Name, t.Bit); return true;
        case 'A': StoreConstantToWreg(c); return true;
        case 'F': StoreConstantToFloat(c, t.Name); return true;
        default: return false;
    }
}

// Unlike the integer case, the text is passed on unchanged; each store routine does its own
// conversion to the target kind.
bool StoreFloatConstant(const std::string& text, const ValueRef& t) {
    switch (KindLetter(t.Type)) {
        case 'B': StoreFloatConstantToByte(text, t.Name); return true;
        case 'W': StoreFloatConstantToWord(text, t.Name); return true;
        case 'D': StoreFloatConstantToDword(text, t.Name); return true;
        case 'T': StoreFloatConstantToBit(text, t.Name, t.Bit); return true;
        case 'A': StoreFloatConstantToWreg(text); return true;
        case 'F': StoreFloatConstantToFloat(text, t.Name); return true;
        default: return false;
    }
}

bool MoveVariable(char from, const ValueRef& s, const ValueRef& t) {
    const std::string& x = s.Name;
    const std::string& r = t.Name;
    // Source and target letters are packed into one switch key. Each letter fits in eight bits, so
    // no two pairs collide: 'B' to 'W' is 66 * 256 + 87 = 16983. A target letter of 0 matches no
    // case and returns false. There are no rows with 'A' as source, because MoveValue presents W
    // as a byte.
    switch (from * 256 + KindLetter(t.Type)) {
        case 'B' * 256 + 'B': MoveByteToByte(x, r); return true;
        case 'B' * 256 + 'W': MoveByteToWord(x, r); return true;
        case 'B' * 256 + 'D': MoveByteToDword(x, r); return true;
        case 'B' * 256 + 'T': MoveByteToBit(x, r, t.Bit); return true;
        case 'B' * 256 + 'A': MoveByteToWreg(x); return true;
        case 'B' * 256 + 'F': MoveByteToFloat(x, r); return true;
        case 'W' * 256 + 'B': MoveWordToByte(x, r); return true;
        case 'W' * 256 + 'W': MoveWordToWord(x, r); return true;
        case 'W' * 256 + 'D': MoveWordToDword(x, r); return true;
        case 'W' * 256 + 'T': MoveWordToBit(x, r, t.Bit); return true;
        case 'W' * 256 + 'A': MoveWordToWreg(x); return true;
        case 'W' * 256 + 'F': MoveWordToFloat(x, r); return true;
        case 'D' * 256 + 'B': MoveDwordToByte(x, r); return true;
        case 'D' * 256 + 'W': MoveDwordToWord(x, r); return true;
        case 'D' * 256 + 'D': MoveDwordToDword(x, r); return true;
        case 'D' * 256 + 'T': MoveDwordToBit(x, r, t.Bit); return true;
        case 'D' * 256 + 'A': MoveDwordToWreg(x); return true;
        case 'D' * 256 + 'F': MoveDwordToFloat(x, r); return true;
        case 'F' * 256 + 'B': MoveFloatToByte(x, r); return true;
        case 'F' * 256 + 'W': MoveFloatToWord(x, r); return true;
        case 'F' * 256 + 'D': MoveFloatToDword(x, r); return true;
        case 'F' * 256 + 'T': MoveFloatToBit(x, r, t.Bit); return true;
        case 'F' * 256 + 'A': MoveFloatToWreg(x); return true;
        case 'F' * 256 + 'F': MoveFloatToFloat(x, r); return true;
        case 'T' * 256 + 'B': MoveBitToByte(x, s.Bit, r); return true;
        case 'T' * 256 + 'W': MoveBitToWord(x, s.Bit, r); return true;
        case 'T' * 256 + 'D': MoveBitToDword(x, s.Bit, r); return true;
        case 'T' * 256 + 'T': MoveBitToBit(x, s.Bit, r, t.Bit); return true;
        case 'T' * 256 + 'A': MoveBitToWreg(x, s.Bit); return true;
        case 'T' * 256 + 'F': MoveBitToFloat(x, s.Bit, r); return true;
        default: return false;
    }
}

// W holds the value; the A form of a source.
ValueRef Wreg() { return ValueRef{TypeCode::Wreg, "WREG", 0}; }

}  // namespace

// Chooses the move by the source's type: constants go to the store routines, variables to
// MoveVariable. Arrays, labels and strings are not accepted as sources; LoadThenSign handles
// arrays and labels instead.
bool MoveValue(const ValueRef& source, const ValueRef& target) {
    if (KindLetter(target.Type) == 0) return false;
    switch (source.Type) {
        case TypeCode::IntConstant: return StoreIntegerConstant(source.Name, target);
        case TypeCode::FloatConstant: return StoreFloatConstant(source.Name, target);
        // W is readable as the byte register WREG, so the byte rows of MoveVariable serve it
        // without rows of their own.
        case TypeCode::Wreg: return MoveVariable('B', ValueRef{TypeCode::Byte, "WREG", 0}, target);
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Float:
        case TypeCode::Bit:
            return MoveVariable(KindLetter(source.Type), source, target);
        default: return false;
    }
}

// Negates ('-') or complements ('~') a value already in its target, using the target as both
// operand and destination. Any other sign emits nothing and counts as success.
bool ApplySignInPlace(char sign, const ValueRef& target) {
    if (sign != '-' && sign != '~') return true;
    // Uses the fixed WREG reference on both sides, so the result does not depend on the name or
    // bit the caller put into the target.
    if (target.Type == TypeCode::Wreg) return UnaryValue(sign, Wreg(), Wreg());
    return UnaryValue(sign, target, target);
}

// ---------------------------------------------------------------------------------------------
// Command arguments
// ---------------------------------------------------------------------------------------------

namespace {

// Stricter than KindLetter: array types are not argument targets, although they have a letter.
bool IsArgumentTarget(uint8_t type) {
    return type == TypeCode::Byte || type == TypeCode::Word || type == TypeCode::Dword ||
           type == TypeCode::Bit || type == TypeCode::Wreg || type == TypeCode::Float;
}

// Returns false so that a caller can report and fail in one expression, as in "UnaryValue(...) ||
// Refuse21(...)".
bool Refuse21(const std::string& v) {
    ReportError(21, v);
    return false;
}

// An array element or a label: the value into the target, then the sign on the target in place.
bool LoadThenSign(char sign, uint8_t sourceType, const std::string& v, const ValueRef& t) {
    if (sourceType == TypeCode::Label) {
        // A label stands for its address, which is stored as a byte, word or dword, or loaded into
        // W as a literal. Bit and float targets are refused with error 21.
        switch (t.Type) {
            case TypeCode::Byte: StoreLabelAddressByte(v, t.Name); break;
            case TypeCode::Word: StoreLabelAddressWord(v, t.Name); break;
            case TypeCode::Dword: StoreLabelAddressDword(v, t.Name); break;
            case TypeCode::Wreg: EmitMovlw(v); break;
            default: return Refuse21(v);
        }
    } else {
        const bool word = sourceType == TypeCode::WordArray;
        // For W the loader gets an empty name, since the target type alone says where the value
        // goes. Neither loader is given the array's name, so both rely on the parser state left by
        // the caller's classification of the operand.
        const std::string name = t.Type == TypeCode::Wreg ? std::string() : t.Name;
        if (word)
            LoadWordArrayElement(t.Type, name, t.Bit);
        else
            LoadByteArrayElement(t.Type, name, t.Bit);
        // A bitwise complement is refused on a float target; '-' goes on to ApplySignInPlace.
        if (sign == '~' && t.Type == TypeCode::Float) {
            ReportErrorCode(2);
            return false;
        }
    }
    return ApplySignInPlace(sign, t);
}

}  // namespace

// Compiles the next argument on the source line into the target. The order of the attempts
// matters: macro names are refused, then a lone function call is tried, then an expression with
// several operands, and only then a single, possibly signed, operand.
bool LoadCommandArgument(uint8_t targetType, const std::string& targetName, uint8_t targetBit) {
    const ValueRef target{targetType, targetType == TypeCode::Wreg ? "WREG" : targetName, targetBit};
    PeekWord();
    // Copied because WordBuffer is shared: ReadDottedWord refills it below.
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) {
        ReportError(34, peeked);
        return false;
    }
    // A call followed by an operator (ABS(W) + 1) is an expression like WX + 1, below.
    if (!peeked.empty() && LookupKeyword(peeked) >= 0 && !CallFollowedByOperator()) {
        // The called command writes straight into the target. Success still raises a warning,
        // because its code runs in the middle of the outer command's own set-up.
        if (CompileFunctionCall(peeked, targetType, targetName, targetBit)) {
            ReportEmissionWarning(1, "Command " + peeked +
                                         " used at this position may overwrite the original command's SYSTEM "
                                         "variables. Use with caution");
            return true;
        }
        ReportError(1, "Incorrect use of command " + peeked);
        return false;
    }
    // Remembered before the sign is skipped, so that the expression path can go back to it.
    const int32_t start = LineScanState.Pos;
    const char sign = SkipSignPrefix();
    // Anything other than '-' or '~' becomes a blank, so the tests below need only compare with '
    // ' for "unsigned".
    const char prefix = sign == '-' || sign == '~' ? sign : ' ';
    if (CountOperands() > 1) {
        // The sign belongs to the expression: it is compiled with it, never dropped.
        if (prefix != ' ') LineScanState.Pos = start;
        // For "-A + 5" the position is back on the '-', so the expression compiler sees the whole
        // text. Without the rewind it would compile A + 5.
        CompileExpressionInto(targetType, targetName, targetBit);
        return true;
    }
    ReadDottedWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, word);
    const uint8_t s = CurrentSymbol.Type;
    // Takes a copy of what ClassifyOperand left in CurrentSymbol. The low byte of Size serves as
    // the bit number, which MoveVariable reads only when the source is a bit.
    const ValueRef source{s, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    if (s == TypeCode::QuotedString) {
        ReportError(1, "Quoted character strings not supported at this position");
        return false;
    }
    // For other target types the operand has been read and classified, but no code is emitted for
    // it.
    if (!IsArgumentTarget(targetType)) return true;
    switch (s) {
        case TypeCode::String: return Refuse21(source.Name);
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
        case TypeCode::Label: return LoadThenSign(prefix, s, source.Name, target);
        case TypeCode::FloatConstant:
            if (prefix == '~') {
                ReportErrorCode(74);
                return false;
            }
            // The minus is folded into the constant's text, so 1.5 is stored as "-1.5" and no
            // negation has to run on the target.
            return MoveValue(ValueRef{s, prefix == '-' ? "-" + source.Name : source.Name, 0}, target);
        case TypeCode::IntConstant:
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Float:
        case TypeCode::Bit:
            break;
        // Falls back on the word as typed when the symbol has no value text, so the message still
        // names something.
        default: return Refuse21(source.Name.empty() ? word : source.Name);
    }
    // A constant too large for the BYTE or WORD an operand goes into keeps its low bytes, as in an
    // assignment, and warns as there (BOX 1, 300, 10, 5 drew round x = 44 without a word).
    if (prefix == ' ' && s == TypeCode::IntConstant) WarnConstantOverflow(targetType, ParseNumber(source.Name));
    if (prefix == ' ') return MoveValue(source, target);
    // From here on the operand carries '-' or '~'. A float variable cannot be complemented, and
    // the next test also refuses a byte or word complemented into a float.
    if (prefix == '~' && s == TypeCode::Float) return Refuse21(source.Name);
    if (prefix == '~' && targetType == TypeCode::Float && (s == TypeCode::Byte || s == TypeCode::Word)) {
        ReportErrorCode(2);
        return false;
    }
    ValueRef operand = source;
    // Cuts the constant to the target's width before the sign is applied. For -300 into a byte,
    // 300 becomes "44", and negating that gives 212, the low byte of -300.
    if (s == TypeCode::IntConstant) operand.Name = ConstantTextFor(KindLetter(targetType), source.Name);
    // Must follow the line above, whose signed text it replaces for a float target: 4294967295
    // stays "4294967295" instead of "-1", and the sign is then applied to that.
    if (s == TypeCode::IntConstant && KindLetter(targetType) == 'F') operand.Name = Dec(ParseNumber(source.Name));
    return UnaryValue(prefix, operand, target) || Refuse21(source.Name);
}

}  // namespace compiler
