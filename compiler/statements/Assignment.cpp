// The assignment statement: target = value, with or without LET. It is also where every statement
// that begins with a name the dispatcher does not know ends up, the old "name VAR type" and
// "name CON value" declarations included. It writes no instruction itself: the typed moves,
// constant stores, unary generators and the expression compiler do.
#include "compiler/statements/Assignment.h"

#include "compiler/arithmetic/Integer_maths.h"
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
    if (sign == ' ') {
        if (t.Type == TypeCode::Byte && v > 255) ReportWarning(1, "Value will overflow a BYTE size variable");
        if (t.Type == TypeCode::Word && v > 65535) ReportWarning(1, "Value will overflow a WORD size variable");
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

}  // namespace

void CompileLet() {
    EmitSourceLineMarker();
    const std::string statement = CommandWord;
    if (IsProtectedKeyword(statement)) return ReportError(14, statement);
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
            EmitSoftwareInterruptCheck();
            return ReportFeatureNotSupported("String assignment");
        case TypeCode::ByteArray:
        case TypeCode::WordArray: return ReportFeatureNotSupported("Array element assignment");
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Bit:
        case TypeCode::Float:
            break;
        case TypeCode::None: return;  // undeclared: the classifier has reported it
        default: return ReportError(21, statement);
    }
    const ValueRef target{type, CurrentSymbol.Value, static_cast<uint8_t>(CurrentSymbol.Size & 0xFF)};
    if (SkipBlanks() != '=' || LineScanState.Pos >= LineScanState.Length)
        return ReportError(1, "Assignment operator '=' missing");
    ++LineScanState.Pos;
    EmitSoftwareInterruptCheck();
    char sign = ' ';
    const char c = SkipBlanks();
    if (c == '-' || c == '~') {
        sign = c;
        ++LineScanState.Pos;
    }
    if (LineScanState.Pos >= LineScanState.Length || IsStatementEnd(SkipBlanks())) return ReportErrorCode(15);
    PeekWord();
    const std::string word = LineScanState.WordBuffer;
    const uint8_t savedType = CurrentSymbol.Type;
    CurrentSymbol.Type = TypeCode::None;
    if (!word.empty()) ClassifyOperand(0, word);
    if (CurrentSymbol.Type == TypeCode::QuotedString) return ReportErrorCode(2);
    CurrentSymbol.Type = savedType;
    if (!word.empty() && IsProtectedKeyword(word)) return ReportError(14, word);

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
        ExpandMacroCall(1, word, target.Type, target.Name, target.Bit);
        SignTarget(sign, target);
        SkipBlanks();
        return;
    }
    if (CountOperands() > 1) {
        if (sign != ' ') --LineScanState.Pos;
        CompileExpressionInto(target.Type, target.Name, target.Bit);
        // Text after the expression is reported rather than ignored.
        CheckStatementEnd();
        SkipBlanks();
        return;
    }
    SingleOperandForm(sign, target);
}

}  // namespace compiler
