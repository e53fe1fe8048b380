// The assignment statement: target = value, with or without LET. It is also where every statement
// that begins with a name the dispatcher does not know ends up, the old "name VAR type" and
// "name CON value" declarations included. It writes no instruction itself: the typed moves,
// constant stores, unary generators and the expression compiler do.
#include "compiler/statements/Assignment.h"
#include "compiler/statements/String_assignment.h"

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/core/Line_faults.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// Right-hand words that always take the function form, whatever follows them.
bool AlwaysFunctionForm(const std::string& word) {
    static const char* const kWords[] = {"LOOKUP", "LOOKUPL", "LREAD8", "LREAD16", "LREAD32", "LOOKDOWN",
                                         "LOOKDOWNL", "LEFT$", "RIGHT$", "MID$", "STR$"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

void Refuse21(const std::string& detail) { ReportError(21, detail); }

// The sign applied to the target after a function or macro has put its value there.
void SignTarget(char sign, const ValueRef& t) {
    if (sign != '-' && sign != '~') return;
    if (sign == '~' && t.Type == TypeCode::Float) return Refuse21("FLOAT");
    if (!ApplySignInPlace(sign, t)) Refuse21(t.Name);
}

// An integer variable or bit, with a sign, into a FLOAT target: the signed value is formed at the
// source's width in a work register and then converted.
void SignedIntegerIntoFloat(char sign, const ValueRef& s, const std::string& t) {
    ValueRef work;
    switch (s.Type) {
        case TypeCode::Byte:
        case TypeCode::Bit:
            UseSystemVariable("PP0");
            work = {TypeCode::Byte, "PP0", 0};
            break;
        case TypeCode::Word:
            UseSystemVariable("PP0");
            UseSystemVariable("PP0H");
            work = {TypeCode::Word, "PP0", 0};
            break;
        default: {  // DWORD
            const std::string stem = sign == '-' ? "PP_AARG" : "PP0";
            for (const char* part : {"", "H", "HH", "HHH"}) UseSystemVariable(stem + part);
            work = {TypeCode::Dword, stem, 0};
            break;
        }
    }
    UnaryValue(sign, s, work);
    MoveValue(work, ValueRef{TypeCode::Float, t, 0});
}

void IntegerConstantInto(char sign, const std::string& s, const ValueRef& t) {
    const uint32_t v = ParseNumber(s);
    if (t.Type == TypeCode::Float) {
        if (sign == '-') return StoreConstantToFloat("-" + s, t.Name);
        if (sign == '~') return StoreConstantToFloat(Dec(static_cast<int32_t>(~v)), t.Name);
        return StoreConstantToFloat(s, t.Name);
    }
    if (sign != '~') WarnConstantOverflow(t.Type, v, sign == '-');
    if (sign == ' ') {
        MoveValue(ValueRef{TypeCode::IntConstant, s, 0}, t);
        return;
    }
    UnaryValue(sign, ValueRef{TypeCode::IntConstant, s, 0}, t);
}

// A label's address, with a sign applied to it as to any other value.
void LabelInto(char sign, const std::string& label, const ValueRef& t) {
    switch (t.Type) {
        case TypeCode::Byte: StoreLabelAddressByte(label, t.Name); break;
        case TypeCode::Word: StoreLabelAddressWord(label, t.Name); break;
        case TypeCode::Dword: StoreLabelAddressDword(label, t.Name); break;
        case TypeCode::Bit: StoreLabelAddressBit(label, t.Name, t.Bit); break;
        case TypeCode::Float: {
            UseSystemVariable("PP0");
            UseSystemVariable("PP0H");
            StoreLabelAddressWord(label, "PP0");
            const ValueRef work{TypeCode::Word, "PP0", 0};
            if (sign == '-' || sign == '~') ApplySignInPlace(sign, work);
            MoveWordToFloat("PP0", t.Name);
            return;
        }
        default: return;
    }
    if (sign == '-' || sign == '~') ApplySignInPlace(sign, t);
}

// An array element: loaded into the target (through a work register for a FLOAT target), the sign
// applied where the value lies.
void ArrayElementInto(char sign, uint8_t arrayType, const ValueRef& t) {
    const bool word = arrayType == TypeCode::WordArray;
    if (t.Type == TypeCode::Float) {
        UseSystemVariable("PP0");
        if (word) UseSystemVariable("PP0H");
        const ValueRef work{word ? TypeCode::Word : TypeCode::Byte, "PP0", 0};
        if (word)
            LoadWordArrayElement(TypeCode::Word, "PP0", 0);
        else
            LoadByteArrayElement(TypeCode::Byte, "PP0", 0);
        if (sign == '-' || sign == '~') ApplySignInPlace(sign, work);
        MoveValue(work, t);
        return;
    }
    if (word)
        LoadWordArrayElement(t.Type, t.Name, t.Bit);
    else
        LoadByteArrayElement(t.Type, t.Name, t.Bit);
    if (sign == '-' || sign == '~') ApplySignInPlace(sign, t);
}

void SingleOperandForm(char sign, const ValueRef& t) {
    ReadDottedWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) return ReportErrorCode(15);
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(1, word);
    const uint8_t st = CurrentSymbol.Type;
    const ValueRef s{st, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    switch (st) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Bit:
        case TypeCode::Float:
            if (sign == ' ') {
                MoveValue(s, t);
            } else if (sign == '~' && st == TypeCode::Float) {
                return Refuse21("FLOAT");
            } else if (t.Type == TypeCode::Float && st != TypeCode::Float) {
                SignedIntegerIntoFloat(sign, s, t.Name);
            } else {
                UnaryValue(sign, s, t);
            }
            break;
        case TypeCode::Label: LabelInto(sign, s.Name, t); break;
        case TypeCode::IntConstant: IntegerConstantInto(sign, s.Name, t); break;
        case TypeCode::FloatConstant:
            // A sign in front of a floating constant is part of its value; "~" has none.
            if (sign == '~') return ReportErrorCode(74);
            MoveValue(ValueRef{st, sign == '-' ? "-" + s.Name : s.Name, 0}, t);
            break;
        case TypeCode::ByteArray:
        case TypeCode::WordArray: ArrayElementInto(sign, st, t); break;
        case TypeCode::String: return Refuse21("STRING");
        case TypeCode::None: return;  // unknown: the classifier has reported it
        default: return Refuse21(s.Name.empty() ? word : s.Name);
    }
    CheckStatementEnd();
    SkipBlanks();
}

// "(~F)" of a FLOAT (or of a floating constant): a bracket holding a signed operand stays in place
// through the pre-scan, and the value's reader refused it as "Variable or Value is Missing". The
// complement of a FLOAT is error 74 inside any bracket (~(M + 1), ABS(~M)), so here too. A bracket
// holding another signed operand ("(-B)") is still refused as missing, as it is everywhere.
// True after the report.
bool RefusedBracketedFloatComplement() {
    const int32_t at = LineScanState.Pos;
    if (SkipBlanks() != '(') {
        LineScanState.Pos = at;
        return false;
    }
    ++LineScanState.Pos;
    bool refused = false;
    if (SkipBlanks() == '~') {
        ++LineScanState.Pos;
        SkipBlanks();
        const SymbolRecord symbol = CurrentSymbol;
        ReadDottedWord();
        CurrentSymbol.Type = TypeCode::None;
        if (!LineScanState.WordBuffer.empty()) ClassifyOperand(0, LineScanState.WordBuffer);
        refused = (CurrentSymbol.Type == TypeCode::Float || CurrentSymbol.Type == TypeCode::FloatConstant) &&
                  SkipBlanks() == ')';
        CurrentSymbol = symbol;
    }
    LineScanState.Pos = at;
    if (refused) ReportErrorCode(74);
    return refused;
}

// ---------------------------------------------------------------------------------------------
// An array element as the target
// ---------------------------------------------------------------------------------------------

// Releases an expression temporary when the statement leaves, however it leaves; declared in the
// order taken, so the last taken is released first.
class TempGuard {
public:
    TempGuard() = default;
    TempGuard(const TempGuard&) = delete;
    TempGuard& operator=(const TempGuard&) = delete;
    ~TempGuard() {
        if (!name_.empty()) PopTempVariable();
    }
    const std::string& Take(uint8_t type) { return name_ = PushTempVariable(type); }

private:
    std::string name_;
};

// A value macro's body writes RETURN_VAR as the type its header names (`\ BYTE`), and its `@`
// lines reach it in the bank the body runs in, bank 0. A target of another type, or one outside
// the access bank, would keep bytes the body never writes (a BYTE result into a WORD left its high
// byte as it was) or be written at the wrong address: it is handed a temporary of the macro's type
// in the access bank instead, and then given the value as an assignment of that type gives it (a
// BYTE result widens with zeros). A macro without a type, and a BIT target, are handed the target
// as they always were.
bool TypedMacroReturn(const std::string& macro, uint8_t& type) {
    const int32_t at = MacroIndex(macro);
    if (at < 0 || MacroTable[static_cast<size_t>(at)].Typed == 0) return false;
    type = MacroTable[static_cast<size_t>(at)].ReturnType;
    return type == TypeCode::Byte || type == TypeCode::Word || type == TypeCode::Dword || type == TypeCode::Float;
}

void MacroValueInto(const std::string& macro, const ValueRef& target) {
    uint8_t type = 0;
    if (target.Type == TypeCode::Bit || !TypedMacroReturn(macro, type)) {
        ExpandMacroCall(1, macro, target.Type, target.Name, target.Bit);
        return;
    }
    // The temporary is taken whether or not it is used: where a variable lies is known only in
    // the last pass, and the body's temporaries are placed above those its uses hold in every pass.
    TempGuard g;
    const std::string& t = g.Take(type);
    if (type == target.Type && InAccessBank(target.Name)) {
        ExpandMacroCall(1, macro, target.Type, target.Name, target.Bit);
        return;
    }
    ExpandMacroCall(1, macro, type, t, 0);
    MoveValue(ValueRef{type, t, 0}, target);
}

struct ElementTarget {
    bool word = false;            // a WORD array
    std::string array;            // its assembler name
    ArrayIndexDescriptorRecord index;
    uint8_t ElementType() const { return word ? TypeCode::Word : TypeCode::Byte; }
};

// The value's part for the element families by its type code.
ElementPart PartOf(uint8_t type) {
    switch (type) {
        case TypeCode::Word: return ElementPart::Word;
        case TypeCode::Dword: return ElementPart::Dword;
        case TypeCode::Bit: return ElementPart::Bit;
        case TypeCode::IntConstant: return ElementPart::Const;
        default: return ElementPart::Byte;
    }
}

void StoreInto(const ElementTarget& t, ElementPart part, const std::string& value, uint8_t bit) {
    if (!StoreElement(t.word, part, value, bit, t.array, t.index)) ReportError(1, "Unknown Array Index Type");
}

// A value that has been formed in a temporary of the element's width.
void StoreFormed(const ElementTarget& t, const std::string& x) {
    StoreInto(t, t.word ? ElementPart::Word : ElementPart::Byte, x, 0);
}

// dst[i] = src[j], with a sign applied on the way.
void ElementCopy(const ElementTarget& t, char sign, uint8_t sourceType, const std::string& source) {
    const bool sourceWord = sourceType == TypeCode::WordArray;
    // A signed byte element widens to the word it is stored as.
    const bool wordValue = t.word && (sourceWord || sign != ' ');
    TempGuard g2;
    const std::string& t2 = g2.Take(wordValue ? TypeCode::Word : TypeCode::Byte);
    ScanArrayIndex();
    const uint8_t lookKind = ArrayIndexDescriptor.Kind;
    ReadArrayIndex(lookKind == TypeCode::IndexInWreg ? 2 : 0);
    if (ArrayIndexDescriptor.Kind == TypeCode::Float) return Refuse21("FLOAT");
    const ElementPart loaded = sourceWord && wordValue ? ElementPart::Word : ElementPart::Byte;
    LoadElement(sourceWord, loaded, source, ArrayIndexDescriptor, t2, 0);
    if (sign == '-' || sign == '~') {
        const ValueRef from{loaded == ElementPart::Word ? TypeCode::Word : TypeCode::Byte, t2, 0};
        UnaryValue(sign, from, ValueRef{wordValue ? TypeCode::Word : TypeCode::Byte, t2, 0});
    }
    StoreInto(t, wordValue ? ElementPart::Word : ElementPart::Byte, t2, 0);
}

void ArraySingleOperand(const ElementTarget& t, char sign) {
    ReadDottedWord();
    const std::string word = LineScanState.WordBuffer;
    if (word.empty()) return ReportErrorCode(15);
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(1, word);
    const uint8_t st = CurrentSymbol.Type;
    const ValueRef s{st, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    const ValueRef x{t.ElementType(), "", 0};
    TempGuard gx;
    auto formed = [&]() {
        ValueRef v = x;
        v.Name = gx.Take(x.Type);
        return v;
    };
    switch (st) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Bit:
            if (sign == ' ') {
                StoreInto(t, PartOf(st), s.Name, s.Bit);
            } else {
                const ValueRef v = formed();
                UnaryValue(sign, s, v);
                StoreFormed(t, v.Name);
            }
            break;
        case TypeCode::IntConstant:
            if (sign == ' ') {
                StoreInto(t, ElementPart::Const, s.Name, 0);
            } else {
                const ValueRef v = formed();
                UnaryValue(sign, s, v);
                StoreFormed(t, v.Name);
            }
            break;
        case TypeCode::Label: {
            const ValueRef v = formed();
            if (t.word)
                StoreLabelAddressWord(s.Name, v.Name);
            else
                StoreLabelAddressByte(s.Name, v.Name);
            ApplySignInPlace(sign, v);
            StoreFormed(t, v.Name);
            break;
        }
        case TypeCode::FloatConstant:
            return ReportError(1, t.word ? "INVALID value for a BYTE ARRAY variable"
                                         : "Invalid value for a Byte Array variable");
        case TypeCode::Float: {
            if (sign == '~') return ReportErrorCode(74);
            const ValueRef v = formed();
            if (sign == '-')
                UnaryValue(sign, s, v);
            else
                MoveValue(s, v);
            StoreFormed(t, v.Name);
            break;
        }
        case TypeCode::ByteArray:
        case TypeCode::WordArray: ElementCopy(t, sign, st, s.Name); break;
        case TypeCode::String: return Refuse21("STRING");
        case TypeCode::None: return;  // unknown: the classifier has reported it
        default: return Refuse21(s.Name.empty() ? word : s.Name);
    }
    CheckStatementEnd();
    SkipBlanks();
}

// After the target: the '=', an optional sign before the value and the value's first word,
// looked at without being consumed. False after a reported error; the current symbol's type is
// left as it was. (The software-interrupt check has been emitted by the dispatcher, before the
// statement: one check a statement.)
bool ReadValueStart(char& sign, std::string& word) {
    if (SkipBlanks() != '=' || LineScanState.Pos >= LineScanState.Length) {
        ReportError(1, "Assignment operator '=' missing");
        return false;
    }
    ++LineScanState.Pos;
    sign = ' ';
    // "(-B)" alone is "-B": the sign is read here, where it stands once the brackets are off.
    if (RefusedBracketedFloatComplement()) return false;
    TakeOffLoneSignedBrackets();
    const char c = SkipBlanks();
    if (c == '-' || c == '~') {
        sign = c;
        ++LineScanState.Pos;
        // "-(-B)" and "~(~B)": the second sign undoes the first.
        TakeOffLoneSignedBrackets();
        if (SkipBlanks() == sign && LineScanState.Pos < LineScanState.Length) {
            sign = ' ';
            ++LineScanState.Pos;
        }
    }
    if (LineScanState.Pos >= LineScanState.Length || IsStatementEnd(SkipBlanks())) {
        ReportErrorCode(15);
        return false;
    }
    PeekWord();
    word = LineScanState.WordBuffer;
    const uint8_t savedType = CurrentSymbol.Type;
    CurrentSymbol.Type = TypeCode::None;
    if (!word.empty()) ClassifyOperand(0, word);
    const bool quoted = CurrentSymbol.Type == TypeCode::QuotedString;
    CurrentSymbol.Type = savedType;
    if (quoted) {
        ReportErrorCode(2);
        return false;
    }
    if (!word.empty() && IsProtectedKeyword(word)) {
        ReportProtectedUse(word);
        return false;
    }
    return true;
}

// arr[index] = value, for every right-hand form. An index expression is computed first and kept
// in a byte temporary: the value's own code may use W. So is WREG written as the index (A[WREG] =
// 66 loaded 66 into W before W was read as the index, and wrote another variable).
void ArrayElementAssignment(bool wordArray, const std::string& array) {
    ElementTarget t;
    t.word = wordArray;
    t.array = array;
    ReadArrayIndex(2);
    t.index = ArrayIndexDescriptor;
    if (t.index.Kind == TypeCode::Float) return Refuse21("FLOAT");
    TempGuard g1;
    if (t.index.Kind == TypeCode::IndexInWreg ||
        (t.index.Kind == TypeCode::Byte && IsWregByAddress(t.index.Name))) {
        const std::string& keeper = g1.Take(TypeCode::Byte);
        StoreWToByte(keeper);
        t.index = {keeper, TypeCode::Byte, 0};
    }
    char sign = ' ';
    std::string word;
    if (!ReadValueStart(sign, word)) return;

    const uint8_t elementType = t.ElementType();
    OperationRecord.OperandCount = 0;
    const bool keyword = !word.empty() && LookupKeyword(word) >= 0;
    int32_t count = 0;
    if (keyword && !AlwaysFunctionForm(word)) count = CountOperands();
    if (keyword && count < 2) {
        PeekWord();
        TempGuard g2;
        const std::string& t2 = g2.Take(elementType);
        if (CompileFunctionCall(word, elementType, t2, 0)) {
            ApplySignInPlace(sign, ValueRef{elementType, t2, 0});
            StoreFormed(t, t2);
        }
        CheckStatementEnd();
        SkipBlanks();
        return;
    }
    if (!word.empty() && CompilePass >= 2 && FindMacro(0, word)) {
        ReadWord();
        TempGuard g2;
        const std::string& t2 = g2.Take(elementType);
        MacroValueInto(word, ValueRef{elementType, t2, 0});
        ApplySignInPlace(sign, ValueRef{elementType, t2, 0});
        StoreFormed(t, t2);
        SkipBlanks();
        return;
    }
    const int32_t operands = CountOperands();
    if (sign == ' ' && operands == 1 && RefusedBracketedFloatComplement()) return;
    if (operands > 1) {
        if (sign != ' ') --LineScanState.Pos;
        else KeepCountForNext();
        TempGuard g2;
        const std::string& t2 = g2.Take(elementType);
        CompileExpressionInto(elementType, t2, 0);
        StoreFormed(t, t2);
        CheckStatementEnd();
        SkipBlanks();
        return;
    }
    ArraySingleOperand(t, sign);
}

}  // namespace

void CompileLet() {
    EmitSourceLineMarker();
    const std::string statement = CommandWord;
    if (IsProtectedKeyword(statement)) return ReportProtectedUse(statement);
    PeekWord();
    if (LineScanState.WordBuffer == "VAR" || LineScanState.WordBuffer == "CON") {
        CompileVarConDeclaration(statement, LineScanState.WordBuffer);
        SkipBlanks();
        return;
    }
    CurrentSymbol.Type = TypeCode::None;
    ClassifyOperand(1, statement);
    const uint8_t type = CurrentSymbol.Type;
    switch (type) {
        case TypeCode::Label: return ReportError(1, "Assignment variable cannot be a LABEL");
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant: return ReportError(1, "Cannot assign a Variable to a Numeric constant");
        case TypeCode::String:
            // S[i] = value: one byte of the string, as an element of a byte array.
            if (UpperAt(LineScanState.Pos) == '[') return ArrayElementAssignment(false, CurrentSymbol.Value);
            if (CompileStringAssignment(CurrentSymbol.Value, CurrentSymbol.Size)) CheckStatementEnd();
            SkipBlanks();
            return;
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            return ArrayElementAssignment(type == TypeCode::WordArray, CurrentSymbol.Value);
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Bit:
        case TypeCode::Float:
            break;
        case TypeCode::None: return;  // undeclared: the classifier has reported it
        default: return ReportError(21, statement);
    }
    const ValueRef target{type, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    char sign = ' ';
    std::string word;
    if (!ReadValueStart(sign, word)) return;
    if (word.empty() && UpperAt(LineScanState.Pos) == '(') {
        // "(ABS(A - 10))": the count takes the brackets off a lone function call, which is then
        // read as the call it is.
        CountOperands();
        SkipBlanks();
        PeekWord();
        word = LineScanState.WordBuffer;
    }

    OperationRecord.OperandCount = 0;
    const bool keyword = !word.empty() && LookupKeyword(word) >= 0;
    int32_t count = 0;
    if (keyword && !AlwaysFunctionForm(word)) count = CountOperands();
    if (keyword && count < 2) {
        PeekWord();
        if (CompileFunctionCall(word, target.Type, target.Name, target.Bit)) SignTarget(sign, target);
        CheckStatementEnd();
        SkipBlanks();
        return;
    }
    if (!word.empty() && CompilePass >= 2 && FindMacro(0, word)) {
        ReadWord();
        MacroValueInto(word, target);
        SignTarget(sign, target);
        SkipBlanks();
        return;
    }
    const int32_t operands = CountOperands();
    if (sign == ' ' && operands == 1 && RefusedBracketedFloatComplement()) return;
    if (operands > 1) {
        if (sign != ' ') --LineScanState.Pos;
        else KeepCountForNext();
        CompileExpressionInto(target.Type, target.Name, target.Bit);
        // Text after the expression is reported rather than ignored.
        CheckStatementEnd();
        SkipBlanks();
        return;
    }
    SingleOperandForm(sign, target);
}

}  // namespace compiler
