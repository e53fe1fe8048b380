// One actual parameter of a macro call: decides what kind of operand it is, computes a value into
// a temporary where the assembler could not take the operand as written, and describes it.
#include <cstdio>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Macros.h"

namespace compiler {

namespace {

namespace Kind {
constexpr uint8_t Bit = 1, Byte = 2, Word = 3, Dword = 4, Float = 5, Label = 6, Char = 7, Num8 = 8,
                  String = 9, SNum8 = 10, SNum16 = 15, Num16 = 16, ByteArrayPtr = 22,
                  WordArrayPtr = 23, SNum32 = 31, Num32 = 32, FNum = 33;
}

MacroParameter Described(std::string text, uint8_t kind, uint8_t plain = 0) {
    // A FLOAT parameter may meet LOADPARAMETER with an integer destination, which converts it
    // through "Fl32@ToInt32".
    if (kind == Kind::Float) {
        UseFloatVariables();
        RequiredRoutineFlags[RoutineSlot::FloatToInt32] = 1;
    }
    MacroParameter p;
    p.Text = std::move(text);
    p.Kind = kind;
    p.Plain = plain;
    return p;
}

// A constant after its sign. The kind follows the value read as an unsigned 32-bit number, so a
// negative value always lands among the 32-bit kinds.
MacroParameter ConstantParameter(uint32_t v, char sign) {
    if (sign == '-') v = 0u - v;
    if (sign == '~') v = ~v;
    const bool negated = sign == '-';
    uint8_t kind;
    if (v < 256u)
        kind = negated ? Kind::SNum8 : Kind::Num8;
    else if (v < 65536u)
        kind = negated ? Kind::SNum16 : Kind::Num16;
    else
        kind = negated ? Kind::SNum32 : Kind::Num32;
    return Described(Dec(static_cast<int32_t>(v)), kind);
}

// A float constant as its image, the exponent byte on top.
MacroParameter FloatImage(const std::string& text) { return Described(Dec(FloatConstantImage(text)), Kind::FNum); }

// An array that CurrentSymbol holds, its name already read: the whole array as a pointer, or the
// element at the "[" loaded into a temporary.
MacroParameter ArrayParameter() {
    const bool bytes = CurrentSymbol.Type == TypeCode::ByteArray;
    const std::string name = CurrentSymbol.Value;
    const uint8_t length = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
    if (SkipBlanks() != '[') {
        MacroParameter p = Described(name, bytes ? Kind::ByteArrayPtr : Kind::WordArrayPtr);
        p.Length = length;
        return p;
    }
    const uint8_t type = bytes ? TypeCode::Byte : TypeCode::Word;
    const std::string t = PushTempVariable(type);
    if (bytes)
        LoadByteArrayElement(type, t, 0);
    else
        LoadWordArrayElement(type, t, 0);
    MacroParameter p = Described(t, bytes ? Kind::Byte : Kind::Word);
    p.Length = length;
    return p;
}

// A variable with "-" or "~" in front: its negation or complement in a temporary.
MacroParameter SignedVariable(char sign, uint8_t kind) {
    const uint8_t type = CurrentSymbol.Type;
    const std::string source = CurrentSymbol.Value;
    const std::string t = PushTempVariable(type);
    const bool negate = sign == '-';
    switch (type) {
        case TypeCode::Byte:
            negate ? Negate_BB(source, t) : Complement_BB(source, t);
            break;
        case TypeCode::Word:
            negate ? Negate_WW(source, t) : Complement_WW(source, t);
            break;
        case TypeCode::Dword:
            negate ? Negate_DD(source, t) : Complement_DD(source, t);
            break;
        default:
            Negate_FF(source, t);
            break;
    }
    return Described(t, kind);
}

// A single operand (step over its sign, then a label, a constant or a variable).
std::optional<MacroParameter> SingleOperand() {
    LineScanStateRecord& s = LineScanState;
    char sign = ' ';
    const char c = SkipBlanks();
    if (c == '-' || c == '~') {
        sign = c;
        ++s.Pos;
    }
    ReadDottedWord();
    std::string word = s.WordBuffer;
    if (FindLabel(0, word)) return Described(word, Kind::Label);
    const std::string written = word;
    PrefixShortName(word);
    if (word == written) {
        ClassifyOperand(1, word);
    } else {
        // A one-letter or register-bit name is looked up by its assembler name, but an unknown
        // one is reported by the name the call wrote ("Q", not "_Q").
        CurrentSymbol.Type = TypeCode::None;
        ClassifyOperand(0, word);
        if (CurrentSymbol.Type == TypeCode::None) {
            std::string name = written;
            FindVariable(1, name);
            return std::nullopt;
        }
    }
    const SymbolRecord& sym = CurrentSymbol;
    switch (sym.Type) {
        case TypeCode::Bit: {
            MacroParameter p = Described(sym.Value, Kind::Bit, 1);
            p.BitNumber = static_cast<int8_t>(sym.Size & 7);
            return p;
        }
        case TypeCode::IntConstant:
            return ConstantParameter(ParseNumber(sym.Value), sign);
        case TypeCode::FloatConstant:
            if (sign == '~') {
                ReportErrorCode(74);
                return std::nullopt;
            }
            return FloatImage(sign == '-' ? "-" + sym.Value : sym.Value);
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword: {
            const uint8_t kind = sym.Type == TypeCode::Byte   ? Kind::Byte
                                 : sym.Type == TypeCode::Word ? Kind::Word
                                                              : Kind::Dword;
            if (sign == ' ') return Described(sym.Value, kind, 1);
            return SignedVariable(sign, kind);
        }
        case TypeCode::Float:
            if (sign == '~') {
                ReportErrorCode(74);
                return std::nullopt;
            }
            if (sign == ' ') return Described(sym.Value, Kind::Float, 1);
            return SignedVariable(sign, Kind::Float);
        case TypeCode::ByteArray:
        case TypeCode::WordArray: {
            MacroParameter p = ArrayParameter();
            if (sign == ' ') return p;
            // A sign before an element works on the element's value in its temporary; a whole
            // array has no value to negate.
            if (p.Kind != Kind::Byte && p.Kind != Kind::Word) {
                ReportError(1, "Expressions not supported at this position");
                return std::nullopt;
            }
            const bool bytes = p.Kind == Kind::Byte;
            if (sign == '-')
                bytes ? Negate_BB(p.Text, p.Text) : Negate_WW(p.Text, p.Text);
            else
                bytes ? Complement_BB(p.Text, p.Text) : Complement_WW(p.Text, p.Text);
            return p;
        }
        case TypeCode::String: {
            MacroParameter p = Described(sym.Value, Kind::String, 1);
            p.Length = static_cast<uint8_t>((sym.Size - 1) & 0xFF);
            return p;
        }
        default:
            return std::nullopt;  // an unknown name has been reported
    }
}

// An expression: folded when it is constant, else computed into a temporary of its widest type.
MacroParameter ExpressionOperand() {
    LineScanStateRecord& s = LineScanState;
    if (ExpressionScanFlags.AllIntegerConstants) {
        const uint32_t v = EvaluateConstantExpression();
        --s.Pos;
        return ConstantParameter(v, ' ');
    }
    if (ExpressionScanFlags.FloatConstantExpression) {
        const double v = EvaluateFloatConstantExpression();
        --s.Pos;
        return FloatImage(FloatConstantText(v, 9));
    }
    uint8_t type = TypeCode::Word, kind = Kind::Word;
    if (ExpressionScanFlags.HasFloat) {
        type = TypeCode::Float;
        kind = Kind::Float;
    } else if (NeedsDwordWidth(ExpressionScanFlags)) {
        type = TypeCode::Dword;
        kind = Kind::Dword;
    } else if (ByteMath) {
        type = TypeCode::Byte;
        kind = Kind::Byte;
    }
    const std::string t = PushTempVariable(type);
    CompileExpressionInto(type, t, 0);
    return Described(t, kind);
}

}  // namespace

std::optional<MacroParameter> CompileMacroParameter() {
    LineScanStateRecord& s = LineScanState;
    SkipBlanks();
    PeekWord();
    const std::string word = s.WordBuffer;
    const bool quoted = QuotedStringRead == 1;
    const int32_t token = KeywordToken, cls = KeywordClass;
    bool keyword = !quoted && !word.empty() && LookupKeyword(word) >= 0;
    KeywordToken = token;
    KeywordClass = cls;
    // A bracketed call followed by an operator (ABS(W1) + 1) is an expression like any other.
    if (keyword && CallFollowedByOperator()) keyword = false;
    if (keyword) {
        // A variable of a keyword's name is the variable; the device set-up's placeholders of the
        // built-in function names (BYTE symbols at address 0) are not: SQR W passed the byte at 0.
        std::string name = word;
        keyword = IsBuiltInFunctionName(word) || !FindVariable(0, name);
    }
    if (keyword) {
        // The function's value in the width its arguments need (ABS of a DWORD is a DWORD): a
        // WORD temporary cut 70000 to 4464. A FLOAT function's value (SQR, POW ..., ABS of a
        // FLOAT) is a FLOAT, as a FLOAT expression is: FCP SQR(FA) gave 1.0, rounded in a WORD.
        CountOperands();
        const bool floatResult =
            !ScannedOperands.empty() && (ScannedOperands.back().TypeCode == TypeCode::Float ||
                                         (word == "ABS" && ExpressionScanFlags.HasFloat));
        const uint8_t type = floatResult                           ? TypeCode::Float
                             : NeedsDwordWidth(ExpressionScanFlags) ? TypeCode::Dword
                                                                    : TypeCode::Word;
        const uint8_t kind = type == TypeCode::Float ? Kind::Float : type == TypeCode::Dword ? Kind::Dword : Kind::Word;
        const std::string t = PushTempVariable(type);
        if (CompileFunctionCall(word, type, t, 0)) return Described(t, kind);
    }
    CurrentSymbol.Type = TypeCode::None;
    if (!word.empty()) ClassifyOperand(0, word);
    if (CurrentSymbol.Type == TypeCode::ByteArray || CurrentSymbol.Type == TypeCode::WordArray) {
        // An element followed by an operator (AW[2] - 1) is an expression like any other.
        const SymbolRecord array = CurrentSymbol;
        if (!quoted && !word.empty() && word[0] != '-' && word[0] != '~' && CountOperands() <= 1) {
            CurrentSymbol = array;
            ReadWord();
            return ArrayParameter();
        }
    }
    if (quoted && CurrentSymbol.Type == TypeCode::QuotedString) {
        const std::string characters = CurrentSymbol.Value;
        const int32_t count = CurrentSymbol.Size;
        ReadWord();
        QuotedStringRead = 0;
        const std::string label = NextStringLabel();
        EmitStringConstant(characters, count);
        return Described(label, Kind::Char);
    }
    QuotedStringRead = 0;
    if (CountOperands() <= 1) return SingleOperand();
    return ExpressionOperand();
}

}  // namespace compiler
