// The old declaration forms "name VAR type" and "name CON value". They reach the compiler as
// assignments (the statement begins with the new name) and create their symbols through the same
// creators as DIM and SYMBOL.
#include "compiler/core/Global_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Assignment.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

// A declared name as the symbol table holds it (one-letter names carry a leading '_').
std::string Stored(std::string name) {
    PrefixShortName(name);
    return name;
}

bool StartsConstant(char c) { return IsNumberStart(c) || c == '(' || c == '-' || c == '~'; }

// The constant expression from p0 on: an integer or, when a floating constant takes part, a float.
void ConstantValue(const std::string& name, int32_t p0) {
    S().Pos = p0;
    CountOperands();
    S().Pos = p0;
    std::string text;
    uint8_t type = TypeCode::IntConstant;
    if (ExpressionScanFlags.FloatConstantExpression) {
        EvaluateFloatConstantExpression();
        text = CurrentSymbol.Value;
        type = TypeCode::FloatConstant;
    } else {
        text = Dec(EvaluateConstantExpression());
    }
    // CreateConstant steps back onto the character that ended the expression itself.
    CurrentSymbol.Type = type;
    CreateConstant(name, text);
    CheckStatementEnd();
}

// BYTE[n] and WORD[n]: the count, its limits and the closing bracket.
void ArrayDeclaration(const std::string& name, bool word) {
    ++S().Pos;  // '['
    const uint32_t n = EvaluateConstantExpression();
    const char* kind = word ? "WORD" : "BYTE";
    const uint32_t limit = word ? 128 : 256;
    if (n > limit)
        return ReportError(1, std::string("Too many elements in ") + kind + " array '" + AsDeclared(name) +
                                  "' declaration. Maximum value is " + Dec(limit));
    if (n == 0)
        return ReportError(1, std::string("Too few elements in ") + kind + " array '" + AsDeclared(name) +
                                  "' declaration. Minimum value is 1");
    if (S().Pos > 0) --S().Pos;
    if (SkipBlanks() == ']' && S().Pos < S().Length)
        ++S().Pos;
    else
        ReportErrorCode(5);  // the array is still declared
    if (word)
        CreateWordArray(name, static_cast<int32_t>(n));
    else
        CreateByteArray(name, static_cast<int32_t>(n));
}

void CompileCon(const std::string& name, int32_t p0, char c) {
    const char c2 = SkipBlanks();
    ReadDottedWord();
    const std::string value = S().WordBuffer;
    if (value.empty() && c2 != '(') return ReportError(1, "Missing Constant value");
    if (CheckDuplicateVariable(name)) return;
    if (IsProtectedKeyword(name)) return ReportError(14, name);
    if (FindLabel(0, value)) return CreateAlias(name, value);
    if (StartsConstant(c)) return ConstantValue(name, p0);
    if (!IsIdentifierStart(value[0])) return ReportError(1, "Constant declaration missing");
    ClassifyOperand(1, value);
    switch (CurrentSymbol.Type) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Float:
        case TypeCode::ByteArray: case TypeCode::WordArray:
            return CreateAlias(name, Stored(value));
        case TypeCode::Bit:
            return CreateBitAlias(name, CurrentSymbol.Value, Dec(CurrentSymbol.Size & 0xFF));
        case TypeCode::IntConstant:
        case TypeCode::FloatConstant: return ConstantValue(name, p0);
        default:
            ReportError(1, "Unknown CONSTANT Declaration");
            CheckStatementEnd();
    }
}

void CompileVar(const std::string& name, int32_t p0, char c) {
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) return ReportError(1, "Missing Variable name");
    if (CheckDuplicateVariable(name)) return;
    if (IsProtectedKeyword(name)) return ReportError(14, name);
    const bool bracket = SkipBlanks() == '[' && S().Pos < S().Length;
    if (word == "BYTE" || word == "WORD") {
        if (bracket) return ArrayDeclaration(name, word == "WORD");
        if (word == "BYTE")
            CreateByteVariable(name);
        else
            CreateWordVariable(name);
    } else if (word == "DWORD" || word == "FLOAT" || word == "BIT") {
        if (bracket) {
            if (word == "BIT") return ReportError(1, "BIT arrays are not supported");
            return ReportError(1, word + " arrays not implemented");
        }
        if (word == "DWORD") CreateDwordVariable(name);
        if (word == "FLOAT") CreateFloatVariable(name);
        if (word == "BIT") CreateBitVariable(name);
    } else if (StartsConstant(c)) {
        return ConstantValue(name, p0);
    } else if (IsIdentifierStart(word[0])) {
        ClassifyOperand(1, word);
        switch (CurrentSymbol.Type) {
            case TypeCode::Byte: case TypeCode::Word: case TypeCode::ByteArray: {
                S().Pos = p0;
                ReadWord();
                const std::string variable = Stored(S().WordBuffer);
                ClassifyOperand(1, variable);
                const uint8_t type = CurrentSymbol.Type;
                if (SkipBlanks() == '.' && S().Pos < S().Length) {
                    ++S().Pos;
                    const int32_t partAt = S().Pos;
                    if (type == TypeCode::Byte || type == TypeCode::ByteArray) {
                        ReportErrorCode(71);  // reported; the part alias is still made
                        S().Pos = partAt;
                    }
                    ReadWord();
                    CreatePartAlias(name, variable, S().WordBuffer);
                } else {
                    CreateAlias(name, variable);
                }
                break;
            }
            case TypeCode::Dword: case TypeCode::Float: case TypeCode::WordArray:
                CreateAlias(name, Stored(word));
                break;
            case TypeCode::Bit:
                CreateBitAlias(name, CurrentSymbol.Value, Dec(CurrentSymbol.Size & 0xFF));
                break;
            case TypeCode::IntConstant:
            case TypeCode::FloatConstant: return ConstantValue(name, p0);
            case TypeCode::None: return;  // unknown: the classifier has reported it
            default: return ReportError(21, word);
        }
    } else {
        return ReportError(21, word);
    }
    CheckStatementEnd();
}

}  // namespace

void CompileVarConDeclaration(const std::string& statementName, const std::string& keyword) {
    const bool con = keyword == "CON";
    if (CompilePass == 4) {
        // The symbols of pass 3 serve this pass; only the reminder is left to give.
        ReportReminder(1, std::string("Not Tarvel18 syntax. Recognised only for Backward compatability. Use ") +
                              (con ? "Symbol" : "DIM") + " instead");
        S().Pos = NextStatementAfter(S().Pos);
        return;
    }
    // The name as DIM takes it: `X4.0 VAR BYTE` declared a variable no statement could name.
    if (RefusedAsName(statementName, con ? "Constant" : "Variable")) {
        S().Pos = S().Length;
        return;
    }
    std::string name = statementName;
    LastDeclared.written = name;
    PrefixShortName(name);
    LastDeclared.value = name;
    ReadWord();  // the keyword
    const int32_t p0 = S().Pos;
    const char c = SkipBlanks();
    CurrentSymbol.Type = TypeCode::None;
    if (con)
        CompileCon(name, p0, c);
    else
        CompileVar(name, p0, c);
}

}  // namespace compiler
