// The expression compiler: folds constant expressions, and otherwise parses by recursive descent
// and hands every binary operation to the operator dispatcher through the operation record.
// Intermediate values live in the expression temporaries PP7..PP12; the last operation writes the
// target itself.
//
// Temporaries and nesting: an array index inside an operand (and a function operand) compiles a
// whole expression while an outer one is in progress. The inner expression starts its temporaries
// above every temporary the outer one still holds, so an outer value is never overwritten; an
// expression that would need a temporary beyond PP12 is refused.
#include "compiler/expressions/Parser.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser_internal.h"
#include "compiler/expressions/Unary_generators.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

FunctionOperandFlagsRecord FunctionOperandFlags;
int32_t ExpressionTempCounter = kFirstExpressionTemp;
ArrayElementLoader ByteElementLoader = LoadByteArrayElement;
ArrayElementLoader WordElementLoader = LoadWordArrayElement;

namespace {

struct StackEntry {
    std::string Name;
    int32_t TypeCode = 0;
    int32_t Bit = 0;
};

std::vector<StackEntry> gStack;  // left operands waiting for their right operand, by counter
int32_t gBase = kFirstExpressionTemp;  // first temporary of the expression being compiled
int32_t gThreeTemp = 0;   // the intermediate of a three-operand expression once written
int32_t gReservedHigh = 0;  // highest temporary a function operand holds in this expression
int32_t gDepth = 0;       // expressions being compiled, nested ones included
bool gIntegerOnlyOperators = false;  // the expression holds & | ^ << >> // MAX MIN DIG REV ** */
std::vector<ConstantPartRecord> gConstantParts;  // the expression's constant parts (its pre-scan's)

bool HoldsIntegerOnlyOperator(int32_t from, int32_t to);

OperationRecordType& R() { return OperationRecord; }

StackEntry& StackAt(int32_t i) {
    if (i < 0) i = 0;
    if (gStack.size() <= static_cast<size_t>(i)) gStack.resize(static_cast<size_t>(i) + 1);
    return gStack[static_cast<size_t>(i)];
}

// Everything an expression compiled inside another one overwrites.
struct ParserSnapshot {
    OperationRecordType record;
    int32_t counter, base, threeTemp, reservedHigh;
    bool integerOnlyOperators;
    std::vector<ConstantPartRecord> constantParts;
    AccumulatedOperandRecord accumulated;
    ExpressionScanFlagsRecord flags;
    ArrayIndexDescriptorRecord arrayIndex;
};

ParserSnapshot TakeSnapshot() {
    return {R(), ExpressionTempCounter, gBase, gThreeTemp, gReservedHigh, gIntegerOnlyOperators, gConstantParts,
            AccumulatedOperand, ExpressionScanFlags, ArrayIndexDescriptor};
}

void RestoreSnapshot(const ParserSnapshot& s) {
    R() = s.record;
    ExpressionTempCounter = s.counter;
    gBase = s.base;
    gThreeTemp = s.threeTemp;
    gReservedHigh = s.reservedHigh;
    gIntegerOnlyOperators = s.integerOnlyOperators;
    gConstantParts = s.constantParts;
    AccumulatedOperand = s.accumulated;
    ExpressionScanFlags = s.flags;
    ArrayIndexDescriptor = s.arrayIndex;
}

// The first temporary that nothing of the current expression holds.
int32_t NextFreeTemp() {
    int32_t free = gBase;
    if (R().OperandCount > 3) free = ExpressionTempCounter;
    if (R().OperandCount == 3 && gThreeTemp != 0) free = gThreeTemp + 1;
    // A three-operand expression keeps its waiting left operand in the stack entry of the counter:
    // an expression nested in its right operand must start above it.
    if (R().OperandCount == 3 && ExpressionTempCounter > free) free = ExpressionTempCounter;
    if (gReservedHigh >= free) free = gReservedHigh + 1;
    return free;
}

bool TempLimitReached(int32_t number) {
    if (number <= kLastExpressionTemp) return false;
    ReportError(1, "Expression needs more than the six temporaries PP7 to PP12. Split the expression into "
                   "smaller pieces");
    SyncAfterReport();
    return true;
}

std::string DeclareTemp(int32_t number, int32_t typeCode) {
    const std::string name = "PP" + Dec(number);
    if (number >= kFirstExpressionTemp && number <= kLastExpressionTemp)
        UseSystemVariableBytes(name, static_cast<uint8_t>(typeCode & 0xFF));
    return name;
}

bool ByteMathTarget() { return R().Result.TypeCode == TypeCode::Byte && ByteMath == 1; }

bool IsFloatText(const std::string& text) { return text.find('.') != std::string::npos; }

// The one width the expression is worked out in: FLOAT with a FLOAT operand or target, 32 bits
// with a DWORD operand or target or a constant a WORD cannot hold, a byte under BYTE_MATH into a
// BYTE, else 16 bits. Intermediates and signed operands take it.
uint8_t ExpressionWorkingType() {
    const uint8_t target = static_cast<uint8_t>(R().Result.TypeCode & 0xFF);
    if (ExpressionScanFlags.HasFloat || target == TypeCode::Float) return TypeCode::Float;
    if (NeedsDwordWidth(ExpressionScanFlags) || target == TypeCode::Dword) return TypeCode::Dword;
    if (ByteMathTarget()) return TypeCode::Byte;
    return TypeCode::Word;
}

int IntegerWidthOf(uint8_t type) {
    return type == TypeCode::Byte ? 1 : type == TypeCode::Word ? 2 : type == TypeCode::Dword ? 4 : 0;
}

// The accumulated operand as a value for the typed moves.
ValueRef AccumulatedValue() {
    const AccumulatedOperandRecord& a = AccumulatedOperand;
    uint8_t t = static_cast<uint8_t>(a.TypeCode & 0xFF);
    if (t == TypeCode::ByteArray) t = TypeCode::Byte;
    if (t == TypeCode::WordArray) t = TypeCode::Word;
    if (t == TypeCode::IntConstant && IsFloatText(a.Name)) t = TypeCode::FloatConstant;
    return ValueRef{t, a.Name, static_cast<uint8_t>(a.Bit & 0xFF)};
}

void SetAccumulatedToTarget() {
    AccumulatedOperand.Name = R().TargetName;
    AccumulatedOperand.TypeCode = R().Result.TypeCode;
    AccumulatedOperand.Bit = R().Result.Bit;
}

// The value of an S (-v) or N (~v) constant, or of a plain one.
uint32_t ConstantOf(const AccumulatedOperandRecord& a) {
    uint32_t v = ParseNumber(a.Name);
    if (a.TypeCode == TypeCode::NegatedConstant) return 0u - v;
    if (a.TypeCode == TypeCode::ComplementedConstant) return ~v;
    return v;
}

// Brings the accumulated operand into a value holder (a temporary or the target).
void MoveAccumulatedInto(const ValueRef& target) {
    const AccumulatedOperandRecord& a = AccumulatedOperand;
    if (a.TypeCode == TypeCode::NegatedConstant || a.TypeCode == TypeCode::ComplementedConstant) {
        MoveValue(ValueRef{TypeCode::IntConstant, Dec(ConstantOf(a)), 0}, target);
        return;
    }
    if (!MoveValue(AccumulatedValue(), target) && CompilePass == 3 && DiagnosticState.LineHasError == 0)
        ReportError(21, a.Name);
}

// ---------------------------------------------------------------------------------------------
// Operation builders
// ---------------------------------------------------------------------------------------------

void SetOperand2FromAccumulated() {
    R().Operand2.Name = AccumulatedOperand.Name;
    R().Operand2.TypeCode = AccumulatedOperand.TypeCode;
    R().Operand2.Bit = AccumulatedOperand.Bit;
    R().Operand1Letter = TypeLetterOf(R().Operand1.TypeCode);
    R().Operand2Letter = TypeLetterOf(R().Operand2.TypeCode);
}

void ResultIsTarget() {
    R().Result.Name = R().TargetName;
    R().ResultLetter = TypeLetterOf(R().Result.TypeCode);
}

void PushLeftOperand() {
    const int32_t n = R().OperandCount;
    if (n <= 2) {
        R().Operand1.Name = AccumulatedOperand.Name;
        R().Operand1.TypeCode = AccumulatedOperand.TypeCode;
        R().Operand1.Bit = AccumulatedOperand.Bit;
        return;
    }
    if (n == 3) {
        StackAt(ExpressionTempCounter) = {AccumulatedOperand.Name, AccumulatedOperand.TypeCode, AccumulatedOperand.Bit};
        ++ExpressionTempCounter;
        return;
    }
    const int32_t number = ExpressionTempCounter;
    const uint8_t target = static_cast<uint8_t>(R().Result.TypeCode & 0xFF);
    if (target != TypeCode::Byte && target != TypeCode::Word) {
        ReportError(1, "Unknown or Illegal Assignment variable type");
        SyncAfterReport();
        return;
    }
    if (TempLimitReached(number)) return;
    const int32_t width = ByteMathTarget() ? TypeCode::Byte : TypeCode::Word;
    const std::string name = DeclareTemp(number, width);
    R().Operand1.Name = name;
    StackAt(number) = {name, width, 0};
    MoveAccumulatedInto(ValueRef{static_cast<uint8_t>(width), name, 0});
    ++ExpressionTempCounter;
}

void PopLeftOperand() {
    if (R().OperandCount <= 2) return;
    if (ExpressionTempCounter > gBase) --ExpressionTempCounter;
    const StackEntry& e = StackAt(ExpressionTempCounter);
    R().Operand1.Name = e.Name;
    R().Operand1.TypeCode = e.TypeCode;
    R().Operand1.Bit = e.Bit;
}

// An operand of MAX or MIN whose value a WORD holds: a BYTE, WORD, BIT, W, element or a constant
// up to 65535 written without a sign.
bool FitsWordExtreme(const OperandSlotRecord& o) {
    switch (o.TypeCode) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Bit: case TypeCode::Wreg:
        case TypeCode::ByteArray: case TypeCode::WordArray:
            return true;
        case TypeCode::IntConstant:
            return !IsFloatText(o.Name) && o.Name.find('-') == std::string::npos && ParseNumber(o.Name) <= 65535;
        default:
            return false;
    }
}

// The value of a constant operand of MAX or MIN that a WORD cannot hold, or nothing: a constant
// written above 65535, or one with its sign in a 32-bit or FLOAT expression (B MAX -5 into a DWORD
// is -5, 4294967291 without a sign). In 16 bits a signed constant is its 16-bit value.
std::optional<uint32_t> WideExtremeConstant(const OperandSlotRecord& o, int32_t code) {
    const bool wideWork = code == TypeCode::Dword || code == TypeCode::Float;
    uint32_t v = 0;
    switch (o.TypeCode) {
        case TypeCode::IntConstant:
            if (IsFloatText(o.Name) || (o.Name.find('-') != std::string::npos && !wideWork)) return std::nullopt;
            v = ParseNumber(o.Name);
            break;
        case TypeCode::NegatedConstant: case TypeCode::ComplementedConstant:
            if (!wideWork) return std::nullopt;
            v = ParseNumber(o.Name);
            v = o.TypeCode == TypeCode::NegatedConstant ? 0u - v : ~v;
            break;
        default: return std::nullopt;
    }
    if (v <= 65535) return std::nullopt;
    return v;
}

// MAX or MIN beside a constant a WORD cannot hold is settled while compiling, as the generators
// settle a whole operation: MAX is the constant, MIN the other operand (every BYTE, WORD or BIT
// is below it). An intermediate written into a DWORD temporary was a DWORD operand to the next
// MAX or MIN, and B1 MAX 70000 MIN W1 was refused. True when the operation is settled.
// True when the last operation was settled while compiling: its value is one of its operands (a
// variable of the program) or a constant, which no code has written.
bool gLastOperationSettled = false;

bool SettleWideExtreme(int32_t code) {
    const bool max = R().OperatorNumber == 15;
    if (!max && R().OperatorNumber != 16) return false;
    const OperandSlotRecord& x = R().Operand1;
    const OperandSlotRecord& y = R().Operand2;
    const std::optional<uint32_t> wx = WideExtremeConstant(x, code), wy = WideExtremeConstant(y, code);
    if (!wx && !wy) return false;
    // The operation's value becomes the accumulated operand.
    const auto settle = [](const std::string& name, int32_t type, int32_t bit) {
        gLastOperationSettled = true;
        AccumulatedOperandRecord& a = AccumulatedOperand;
        a.Name = name;
        a.TypeCode = type;
        a.Bit = bit;
        return true;
    };
    if (wx && wy) return settle(Dec(max ? std::max(*wx, *wy) : std::min(*wx, *wy)), TypeCode::IntConstant, 0);
    // Only a BYTE, WORD or BIT is known to lie below the constant: anything else (a DWORD, or a
    // value worked out in 32 bits) is left to the generators, which refuse it as a DWORD operand.
    const OperandSlotRecord& other = wx ? y : x;
    if (!FitsWordExtreme(other)) return false;
    if (max) return settle(Dec(wx ? *wx : *wy), TypeCode::IntConstant, 0);
    // W would not outlive the next operand's load.
    if (other.TypeCode == TypeCode::Wreg) return false;
    return settle(other.Name, other.TypeCode, other.Bit);
}

void FillThreeOperandOperation() {
    SetOperand2FromAccumulated();
    if (R().OperationIndex >= 2) {
        ResultIsTarget();
        GenerateOperation();
        SetAccumulatedToTarget();
        return;
    }
    int32_t code = ExpressionWorkingType();
    if (SettleWideExtreme(code)) return;
    // MAX and MIN of operands a WORD holds give a value a WORD holds: their intermediate is one,
    // which the next MAX or MIN takes (D = B1 MIN B2 MIN B1 was refused: a DWORD operand).
    if ((R().OperatorNumber == 15 || R().OperatorNumber == 16) && code == TypeCode::Dword &&
        FitsWordExtreme(R().Operand1) && FitsWordExtreme(R().Operand2))
        code = TypeCode::Word;
    int32_t number = gBase;
    if (gReservedHigh >= number) number = gReservedHigh + 1;
    if (TempLimitReached(number)) return;
    const std::string name = DeclareTemp(number, code);
    R().Result.Name = name;
    R().ResultLetter = TypeLetterOf(code);
    GenerateOperation();
    gThreeTemp = number;
    AccumulatedOperand.Name = name;
    AccumulatedOperand.TypeCode = code;
    AccumulatedOperand.Bit = 0;
}

void FillManyOperandOperation() {
    SetOperand2FromAccumulated();
    if (R().OperationIndex + 1 >= R().OperandCount) {
        ResultIsTarget();
        GenerateOperation();
        SetAccumulatedToTarget();
        return;
    }
    R().Result.Name = R().Operand1.Name;
    R().ResultLetter = ByteMathTarget() ? "B" : "W";
    GenerateOperation();
    AccumulatedOperand.Name = R().Operand1.Name;
    AccumulatedOperand.TypeCode = ByteMathTarget() ? TypeCode::Byte : TypeCode::Word;
    AccumulatedOperand.Bit = 0;
}

void EmitOperation(int32_t number, const char* text) {
    if (DiagnosticState.LineHasError && CompilePass == 3) return;
    R().OperatorNumber = number;
    R().OperatorText = text;
    gLastOperationSettled = false;
    const int32_t n = R().OperandCount;
    if (n <= 2) {
        SetOperand2FromAccumulated();
        ResultIsTarget();
        GenerateOperation();
        SetAccumulatedToTarget();
    } else if (n == 3) {
        FillThreeOperandOperation();
    } else {
        FillManyOperandOperation();
    }
    ++R().OperationIndex;
}

// ---------------------------------------------------------------------------------------------
// Signs
// ---------------------------------------------------------------------------------------------

void ShowSignComment(char sign, const std::string& name) {
    if (ShowExpressionParts) EmitLine(std::string(sign == '-' ? "; Negate " : "; Complement ") + name);
}

// A sign in front of a bracket whose value an operation has already written: negated or
// complemented where it lies.
void SignComputedValue(char sign) {
    const ValueRef v{static_cast<uint8_t>(AccumulatedOperand.TypeCode & 0xFF), AccumulatedOperand.Name,
                     static_cast<uint8_t>(AccumulatedOperand.Bit & 0xFF)};
    ShowSignComment(sign, v.Name);
    // A bracket holding a FLOAT value has no complement, also when its operation has written an
    // integer target already (W = ~(M + 1)).
    if (sign == '~' && (v.Type == TypeCode::Float || ExpressionScanFlags.HasFloat)) {
        ReportErrorCode(74);
        SyncAfterReport();
        return;
    }
    // A value narrower than the expression's working width is widened first and signed there:
    // D1 + -(W1 MIN 200) of W1 = 100 adds -100 (MAX and MIN keep a WORD intermediate, which negated
    // in its own 16 bits added 65436). The expression's last operation needs none: its value is
    // the target's.
    const uint8_t work = ExpressionWorkingType();
    const uint8_t wide = work == TypeCode::Float ? TypeCode::Dword : work;
    if ((v.Type == TypeCode::Byte || v.Type == TypeCode::Word) && IntegerWidthOf(wide) > IntegerWidthOf(v.Type) &&
        R().OperationIndex < R().OperandCount) {
        const std::string temp = PushTempVariable(wide);
        MoveValue(v, ValueRef{wide, temp, 0});
        if (!ApplySignInPlace(sign, ValueRef{wide, temp, 0})) {
            ReportError(21, v.Name);
            SyncAfterReport();
            return;
        }
        AccumulatedOperand.Name = temp;
        AccumulatedOperand.TypeCode = wide;
        AccumulatedOperand.Bit = 0;
        return;
    }
    if (!ApplySignInPlace(sign, v)) {
        ReportError(21, v.Name);
        SyncAfterReport();
    }
}

// A pending sign on the operand just read (a variable, a loaded array element or a constant).
void ApplyPendingSign() {
    AccumulatedOperandRecord& a = AccumulatedOperand;
    const char sign = a.Sign;
    if (sign != '-' && sign != '~') return;
    const uint8_t t = static_cast<uint8_t>(a.TypeCode & 0xFF);
    if (t == TypeCode::IntConstant && IsFloatText(a.Name)) {
        if (sign == '~') {
            ReportErrorCode(74);
            SyncAfterReport();
            a.Name = "0";
        } else {
            a.Name = a.Name[0] == '-' ? a.Name.substr(1) : "-" + a.Name;
        }
        a.Sign = '*';
        return;
    }
    if (t == TypeCode::IntConstant || t == TypeCode::NegatedConstant || t == TypeCode::ComplementedConstant) {
        if (t == TypeCode::IntConstant) {
            a.TypeCode = sign == '-' ? TypeCode::NegatedConstant : TypeCode::ComplementedConstant;
        } else {
            uint32_t v = ConstantOf(a);
            a.Name = Dec(sign == '-' ? 0u - v : ~v);
            a.TypeCode = TypeCode::IntConstant;
        }
        a.Sign = '*';
        return;
    }
    if (t == TypeCode::Bit) {
        ReportError(1, "Cannot add a preceding sign to a BIT type variable");
        SyncAfterReport();
        a.Sign = '*';
        return;
    }
    if (t == TypeCode::Float && sign == '~') {
        ReportErrorCode(74);
        SyncAfterReport();
        a.Sign = '*';
        return;
    }
    const bool element = t == TypeCode::ByteArray || t == TypeCode::WordArray;
    if (!element && t != TypeCode::Byte && t != TypeCode::Word && t != TypeCode::Dword && t != TypeCode::Float) {
        a.Sign = '*';
        return;  // an unknown name: the classifier has reported it
    }
    const uint8_t kind = t == TypeCode::ByteArray ? TypeCode::Byte : t == TypeCode::WordArray ? TypeCode::Word : t;
    // The sign is applied in the expression's working width when that is wider than the operand:
    // W = 10 + -B of the byte 5 is 10 + 65531, D = -V + E a signed sum (in the operand's own width
    // and then widened without its sign they were 261 and E + 65531). A FLOAT expression takes
    // an integer operand's sign in 32 bits, which its conversion reads signed. A lone signed
    // operand handed over as an expression keeps its own width (NCD -B of the byte 5 is NCD 251).
    uint8_t work = R().OperandCount > 1 ? ExpressionWorkingType() : kind;
    // A DWORD in a FLOAT expression of + - * / is converted with its sign and negated as a FLOAT:
    // -D of -2147483648 is 2147483648.0 (negated in 32 bits it stayed -2147483648). Beside an
    // integer-only operator it stays an integer, which that operator takes.
    if (work == TypeCode::Float && kind == TypeCode::Dword && sign == '-' && !gIntegerOnlyOperators) {
        const std::string temp = PushTempVariable(TypeCode::Float);
        UnaryValue(sign, ValueRef{kind, a.Name, 0}, ValueRef{TypeCode::Float, temp, 0});
        a.Name = temp;
        a.TypeCode = TypeCode::Float;
        CurrentSymbol.Value = temp;
        a.Sign = '!';
        return;
    }
    if (work == TypeCode::Float) work = TypeCode::Dword;
    if (IntegerWidthOf(kind) == 0 || IntegerWidthOf(work) <= IntegerWidthOf(kind)) work = kind;
    // An element is already in a temporary of its own; a wider working width needs a wider one.
    std::string temp = element && work == kind ? a.Name : PushTempVariable(work == TypeCode::Float ? TypeCode::Dword : work);
    if (work != kind) {
        MoveValue(ValueRef{kind, a.Name, 0}, ValueRef{work, temp, 0});
        UnaryValue(sign, ValueRef{work, temp, 0}, ValueRef{work, temp, 0});
    } else {
        UnaryValue(sign, ValueRef{kind, a.Name, 0}, ValueRef{kind, temp, 0});
    }
    a.Name = temp;
    a.TypeCode = element && work == kind ? t : work;
    CurrentSymbol.Value = temp;
    a.Sign = '!';
}

// ---------------------------------------------------------------------------------------------
// Factors
// ---------------------------------------------------------------------------------------------

void ParseShift();

// A function inside an expression compiles into a temporary of its own, which then stands in the
// expression like a variable. The temporary's kind and type follow the word's rule:
//   F   PP temporary, FLOAT
//   P   PP temporary: BYTE for a BYTE target under BYTE_MATH, WORD for BYTE and WORD targets, else DWORD
//   PA  as P, FLOAT for a FLOAT target
//   PL  PP temporary: BYTE for BYTE and WORD targets, else DWORD
//   K   KVP#VAR: BYTE for a BYTE target under BYTE_MATH, else WORD
//   K0  KVP#VAR: BYTE for a BYTE target, else WORD
//   KQ  KVP#VAR: as P
//   KI  KVP#VAR: BYTE for a BYTE target under BYTE_MATH, else WORD (the integer sine and cosine
//       never give more than a word, whatever the target)
//   KB, KW, KD  KVP#VAR, always BYTE, WORD, DWORD
// A PP temporary is taken above everything the expression holds and stays reserved for the rest
// of it, so neither the function's own argument expression nor a later function overwrites it.
enum class FunctionRule { F, P, PA, PL, K, K0, KI, KQ, KB, KW, KD };

struct FunctionOperandWord {
    FunctionRule rule;
    FunctionRoute route;
};

// The compilers that also compile a statement get the function mode 1 here.

const std::unordered_map<std::string, FunctionOperandWord>& FunctionOperandWords() {
    using R = FunctionRule;
    static const std::unordered_map<std::string, FunctionOperandWord> words = {
        {"SIN", {R::F, LeadingRoute(CompileSinFunction, 1)}},
        {"ISIN", {R::KI, LeadingRoute(CompileIsinFunction, 1)}},
        {"COS", {R::F, LeadingRoute(CompileCosFunction, 1)}},
        {"ICOS", {R::KI, LeadingRoute(CompileIcosFunction, 1)}},
        {"SQR", {R::F, LeadingRoute(CompileSqrFunction, 1)}},
        {"ISQR", {R::KQ, LeadingRoute(CompileIsqrFunction, 1)}},
        {"TAN", {R::F, LeadingRoute(CompileTanFunction, 1)}},
        {"ATAN", {R::F, LeadingRoute(CompileAtanFunction, 1)}},
        {"ASIN", {R::F, LeadingRoute(CompileAsinFunction, 1)}},
        {"ACOS", {R::F, LeadingRoute(CompileAcosFunction, 1)}},
        {"LOG", {R::F, LeadingRoute(CompileLogFunction, 1)}},
        {"LOG10", {R::F, LeadingRoute(CompileLog10Function, 1)}},
        {"EXP", {R::F, LeadingRoute(CompileExpFunction, 1)}},
        {"POW", {R::F, LeadingRoute(CompilePowFunction, 1)}},
        {"VAL", {R::P, TargetRoute(CompileValFunction)}},
        {"LEN", {R::PL, TargetRoute(CompileLen)}},
        {"VARPTR", {R::P, TargetRoute(CompileVarptrFunction)}},
        {"SIZEOF", {R::P, TargetRoute(CompileSizeofFunction)}},
        {"STRCMP", {R::P, TargetRoute(CompileStrcmp)}},
        {"ABS", {R::PA, TargetRoute(CompileAbsFunction)}},
        {"DCD", {R::K, TargetRoute(CompileDcdFunction)}},
        {"NCD", {R::K, TargetRoute(CompileNcdFunction)}},
        {"RANDOM", {R::K, LeadingRoute(CompileRandom, 1)}},
        {"SHIN", {R::KB, TargetRoute(CompileShinFunction)}},
        {"SHIFTIN", {R::KB, TargetRoute(CompileShinFunction)}},
        {"BUSIN", {R::KB, TargetRoute(CompileBusinFunction)}},
        {"HBUSIN", {R::KB, TargetRoute(CompileHbusinFunction)}},
        {"OREAD", {R::KB, TargetRoute(CompileOreadFunction)}},
        {"CREAD", {R::K, TargetRoute(CompileCreadFunction)}},
        {"EREAD", {R::KB, TargetRoute(CompileEreadFunction)}},
        {"READ", {R::KB, TargetRoute(CompileRead)}},
        {"LREAD", {R::KB, TargetRoute(CompileLreadFunction)}},
        {"LREAD8", {R::KB, LeadingRoute(CompileLreadNFunction, 8)}},
        {"LREAD16", {R::KW, LeadingRoute(CompileLreadNFunction, 16)}},
        {"LREAD32", {R::KD, LeadingRoute(CompileLreadNFunction, 32)}},
        {"ADIN", {R::K, LeadingRoute(CompileAdinFunction, 1)}},
        {"DIG", {R::KB, LeadingRoute(CompileDigFunction, 1)}},
        {"GETBIT", {R::KB, TargetRoute(CompileGetbitFunction)}},
        {"INKEY", {R::KB, TargetRoute(CompileInkeyFunction)}},
        {"MOUSE_IN", {R::KB, TargetRoute(CompileMouseInFunction)}},
        {"KEYBOARD_IN", {R::KB, TargetRoute(CompileKeyboardInFunction)}},
        {"POT", {R::KB, LeadingRoute(CompilePot, 1)}},
        {"RCIN", {R::K, LeadingRoute(CompileRcin, 1)}},
        {"CF_READ", {R::K0, TargetRoute(CompileCfReadFunction)}},
        {"IRIN", {R::K0, TargetRoute(CompileIrinFunction)}},
        {"RC5IN", {R::K0, TargetRoute(CompileRc5inFunction)}},
        {"SONYIN", {R::K0, TargetRoute(CompileSonyinFunction)}},
        {"RSIN", {R::KB, TargetRoute(CompileRsinFunction)}},
        {"HRSIN", {R::KB, TargetRoute(CompileHrsinFunction)}},
        {"COUNTER", {R::K, LeadingRoute(CompileCounter, 1)}},
        {"PULSIN", {R::K, LeadingRoute(CompilePulsin, 1)}},
        {"PIXEL", {R::KB, TargetRoute(CompilePixelFunction)}},
        {"LCDREAD", {R::KB, TargetRoute(CompileLcdreadFunction)}},
        {"FLOATTOFIX8_8", {R::KW, NameRoute(CompileToFix8Function)}},
        {"INTTOFIX8_8", {R::KW, NameRoute(CompileToFix8Function)}},
    };
    return words;
}

// The rule a word follows once the STAMP_COMPATIBLE settings are taken into account.
FunctionRule EffectiveRule(const std::string& word, FunctionRule rule) {
    if ((word == "SIN" && StampCompatibleSin) || (word == "COS" && StampCompatibleCos)) return FunctionRule::KI;
    if (word == "SQR" && StampCompatibleSqr) return FunctionRule::KQ;
    return rule;
}

uint8_t FunctionResultType(FunctionRule rule, uint8_t target) {
    const bool byteTarget = target == TypeCode::Byte;
    const bool narrow = byteTarget || target == TypeCode::Word;
    const bool byteMath = byteTarget && ByteMath == 1;
    switch (rule) {
        case FunctionRule::F: return TypeCode::Float;
        case FunctionRule::P:
        case FunctionRule::KQ: return byteMath ? TypeCode::Byte : narrow ? TypeCode::Word : TypeCode::Dword;
        case FunctionRule::PA:
            if (target == TypeCode::Float) return TypeCode::Float;
            return byteMath ? TypeCode::Byte : narrow ? TypeCode::Word : TypeCode::Dword;
        case FunctionRule::PL: return narrow ? TypeCode::Byte : TypeCode::Dword;
        case FunctionRule::K:
        case FunctionRule::KI: return byteMath ? TypeCode::Byte : TypeCode::Word;
        case FunctionRule::K0: return byteTarget ? TypeCode::Byte : TypeCode::Word;
        case FunctionRule::KB: return TypeCode::Byte;
        case FunctionRule::KW: return TypeCode::Word;
        case FunctionRule::KD: return TypeCode::Dword;
    }
    return TypeCode::Word;
}

bool IsExpressionTemporaryRule(FunctionRule rule) {
    return rule == FunctionRule::F || rule == FunctionRule::P || rule == FunctionRule::PA || rule == FunctionRule::PL;
}

bool CompileFunctionOperand(const std::string& word) {
    const auto& words = FunctionOperandWords();
    const auto found = words.find(word);
    if (found == words.end()) return false;
    const FunctionRule rule = EffectiveRule(word, found->second.rule);
    // The compiler reads its arguments with the statement scanner, from the character after the word.
    --LineScanState.Pos;
    const ParserSnapshot saved = TakeSnapshot();
    // ABS gives its value in the expression's working width: a DWORD or wide constant makes it 32
    // bits (RW = ABS(-70000) / 7 kept the word 4464 and gave 637), a FLOAT makes it a FLOAT
    // (RB = ABS(X) * 4 took the integer ABS of -2.25 and gave 8), whatever the target. Any other
    // function of a BYTE or WORD target whose expression needs 32 bits gives its value in 32 bits
    // too, as the rest of the expression is worked out.
    uint8_t width = static_cast<uint8_t>(R().Result.TypeCode & 0xFF);
    if ((width == TypeCode::Byte || width == TypeCode::Word) && ExpressionWorkingType() == TypeCode::Dword)
        width = TypeCode::Dword;
    const uint8_t type = FunctionResultType(rule, rule == FunctionRule::PA ? ExpressionWorkingType() : width);
    int32_t reserved = 0;
    std::string temp;
    if (IsExpressionTemporaryRule(rule)) {
        reserved = NextFreeTemp();
        if (TempLimitReached(reserved)) return true;
        temp = DeclareTemp(reserved, type);
        gReservedHigh = reserved;  // the argument's own expression starts above it
    } else {
        temp = PushTempVariable(type);
    }
    ++gDepth;
    CompileRoutedFunction(found->second.route, word, type, temp, 0);
    --gDepth;
    RestoreSnapshot(saved);
    if (reserved > gReservedHigh) gReservedHigh = reserved;
    CurrentSymbol.Type = type;
    AccumulatedOperand.Name = temp;
    AccumulatedOperand.TypeCode = type;
    AccumulatedOperand.Bit = 0;
    NextExprChar();
    SkipExprBlanks();
    return true;
}

void LoadLabelOperand(const std::string& label) {
    const std::string temp = PushTempVariable(TypeCode::Word);
    EmitMovlw("high (" + label + ")");
    EmitMovwf(temp + "H");
    EmitMovlw("low (" + label + ")");
    EmitMovwf(temp);
    CurrentSymbol.Type = TypeCode::Word;
    AccumulatedOperand.Name = temp;
    AccumulatedOperand.TypeCode = TypeCode::Word;
    AccumulatedOperand.Bit = 0;
    // The address is a value like any other: a sign in front of it is applied to the temporary.
    const char sign = AccumulatedOperand.Sign;
    if (sign == '-' || sign == '~') {
        UnaryValue(sign, ValueRef{TypeCode::Word, temp, 0}, ValueRef{TypeCode::Word, temp, 0});
        AccumulatedOperand.Sign = '!';
    }
}

// An array element used as an operand: loaded into a temporary of the element's width.
void LoadArrayElementOperand(const std::string& word, uint8_t& type) {
    std::string name = word;
    PrefixShortName(name);
    if (type == TypeCode::String && ExprChar == '[') type = TypeCode::ByteArray;
    if (type != TypeCode::ByteArray && type != TypeCode::WordArray) return;
    --LineScanState.Pos;  // the loader reads the index from its '['
    const SymbolRecord element = CurrentSymbol;
    const ParserSnapshot saved = TakeSnapshot();
    const bool byteElement = type == TypeCode::ByteArray;
    const std::string temp = PushTempVariable(byteElement ? TypeCode::Byte : TypeCode::Word);
    CurrentSymbol = element;
    LineScanState.WordBuffer = name;
    ++gDepth;
    if (byteElement)
        ByteElementLoader(TypeCode::Byte, temp, 0);
    else
        WordElementLoader(TypeCode::Word, temp, 0);
    --gDepth;
    RestoreSnapshot(saved);
    CurrentSymbol.Type = type;
    CurrentSymbol.Value = temp;
    CurrentSymbol.Size = 0;
    NextExprChar();
    SkipExprBlanks();
}

// A constant part of the expression (a bracket of constants, a term of constants, a run of
// constants at a level's start) that the pre-scan weighed, taken whole as its folded value: in an
// expression of four operands or more each operation works in 16-bit temporaries, and
// HB - (65535 << 2 >> 15) was HB - 1 (65535 << 2 cut to 65532), not HB - 7. The operations it
// stands for are counted as done. True when the part was taken.
bool TakeConstantPart() {
    const int32_t at = LineScanState.Pos - 1;
    const ConstantPartRecord* part = nullptr;
    for (const ConstantPartRecord& p : gConstantParts)
        if (p.From == at && p.Constants >= 2 && (part == nullptr || p.To > part->To)) part = &p;
    if (part == nullptr) return false;
    const int64_t v = EvaluateConstantRange(part->From, part->To);
    const int32_t operations = part->Constants - 1;
    LineScanState.Pos = part->To;
    NextExprChar();
    SkipExprBlanks();
    AccumulatedOperandRecord& a = AccumulatedOperand;
    a.Name = Dec(static_cast<uint32_t>(v < 0 ? -v : v));
    a.TypeCode = v < 0 ? TypeCode::NegatedConstant : TypeCode::IntConstant;
    a.Bit = 0;
    a.Sign = v < 0 ? '*' : ' ';
    CurrentSymbol.Value = a.Name;
    CurrentSymbol.Size = 0;
    R().OperationIndex += operations;
    return true;
}

void ParseFactor() {
    AccumulatedOperandRecord& a = AccumulatedOperand;
    a.Sign = ' ';
    if (R().OperandCount > 3 && TakeConstantPart()) return;
    if (ExprChar == '-' || ExprChar == '~') {
        a.Sign = ExprChar;
        NextExprChar();
        SkipExprBlanks();
    }
    if (ExprChar == '(') {
        const char kept = a.Sign;
        a.Sign = ' ';
        const int32_t before = R().OperationIndex;
        ExpectExprChar('(');
        ParseShift();
        ExpectExprChar(')');
        if (kept == '-' || kept == '~') {
            // A value the bracket's operations wrote is signed where it lies; one they settled
            // while compiling is an operand of the program (B2 MIN 70000 is B2) or a constant, and
            // takes its sign like any operand, in a copy: -(B2 MIN 70000) turned B2 into 255.
            if (R().OperationIndex > before && !gLastOperationSettled) {
                SignComputedValue(kept);
            } else {
                a.Sign = kept;
                ApplyPendingSign();
            }
        }
        a.Sign = ' ';
        return;
    }
    if (IsExprIdentifierStart(ExprChar)) {
        ReadExprVariableName();
        const std::string word = LineScanState.WordBuffer;
        if (word.empty()) return;
        // The function's own arguments are expressions, which clear the pending sign: it is kept
        // and applied to the function's value as to a variable's (-ABS(W) + 1 dropped the "-").
        const char sign = a.Sign;
        if (CompileFunctionOperand(word)) {
            a.Sign = sign;
            ApplyPendingSign();
            return;
        }
        if (FindLabel(0, word)) {
            LoadLabelOperand(word);
            return;
        }
        // A macro's value has no place among an expression's operands: its parameter list could
        // not be told from the expression around it.
        if (FindMacro(0, word)) {
            ReportError(34, word);
            SyncAfterReport();
            return;
        }
        CurrentSymbol.Type = TypeCode::None;
        ClassifyOperand(1, word);
        if (CurrentSymbol.Type == TypeCode::IntConstant || CurrentSymbol.Type == TypeCode::FloatConstant) {
            if (a.Sign == '-' || a.Sign == '~') {
                ReportError(1, "Cannot precede an alias with a sign");
                SyncAfterReport();
                a.Sign = '*';
            }
            a.Name = CurrentSymbol.Value;
            a.TypeCode = TypeCode::IntConstant;
            a.Bit = 0;
            return;
        }
        uint8_t type = CurrentSymbol.Type;
        LoadArrayElementOperand(word, type);
        a.Name = CurrentSymbol.Value;
        a.TypeCode = type;
        a.Bit = CurrentSymbol.Size;
        ApplyPendingSign();
        return;
    }
    ReadExprValue();
    a.Name = ExprValueText;
    a.TypeCode = TypeCode::IntConstant;
    a.Bit = 0;
    CurrentSymbol.Value = ExprValueText;
    CurrentSymbol.Size = 0;
    ApplyPendingSign();
}

// ---------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------

void ParseTerm() {
    ParseFactor();
    for (;;) {
        int32_t number;
        const char* text;
        if (ExprChar == '*') {
            PushLeftOperand();
            NextExprChar();
            if (ExprChar == '/') {
                ExpectExprChar('/');
                number = 6, text = "mm";
            } else if (ExprChar == '*') {
                ExpectExprChar('*');
                number = 5, text = "mh";
            } else {
                SkipExprBlanks();
                number = 4, text = "m";
            }
            if (number != 4 || RequiredRoutineFlags[RoutineSlot::Div32] || RequiredRoutineFlags[RoutineSlot::Div32Word])
                RequiredRoutineFlags[RoutineSlot::Multiply] = 1;
        } else if (ExprChar == '/') {
            PushLeftOperand();
            NextExprChar();
            if (ExprChar == '/') {
                ExpectExprChar('/');
                number = 3, text = "r";
            } else {
                SkipExprBlanks();
                number = 2, text = "d";
            }
        } else if (ExprChar == '&') {
            PushLeftOperand();
            ExpectExprChar('&');
            number = 7, text = "an";
        } else {
            return;
        }
        ParseFactor();
        PopLeftOperand();
        EmitOperation(number, text);
    }
}

void ParseSum() {
    ParseTerm();
    for (;;) {
        int32_t number;
        const char* text;
        const char c = ExprChar;
        if (c == '+' || c == '-' || c == '^' || c == '|') {
            PushLeftOperand();
            ExpectExprChar(c);
            number = c == '+' ? 0 : c == '-' ? 1 : c == '^' ? 9 : 8;
            text = c == '+' ? "a" : c == '-' ? "s" : c == '^' ? "x" : "o";
        } else {
            static const struct {
                const char* word;
                int32_t number;
                const char* text;
            } kWords[] = {{"MAX", 15, "max"}, {"MIN", 16, "min"}, {"REV", 17, "rev"}, {"DIG", 18, "dig"}};
            bool found = false;
            for (const auto& w : kWords) {
                if (c != w.word[0] || LineScanState.Pos < 1) continue;
                // The word must be there before the left operand is saved.
                const int32_t at = LineScanState.Pos - 1;
                if (UpperAt(at + 1) != w.word[1] || UpperAt(at + 2) != w.word[2]) continue;
                PushLeftOperand();
                TakeOperatorWord(w.word);
                number = w.number, text = w.text;
                found = true;
                break;
            }
            if (!found) return;
        }
        ParseTerm();
        PopLeftOperand();
        EmitOperation(number, text);
    }
}

void ParseShift() {
    ParseSum();
    while (ExprChar == '<' || ExprChar == '>') {
        const char op = ExprChar;
        if (UpperAt(LineScanState.Pos) != op) {
            ExprChar = ',';  // a comparison follows: left to the caller
            return;
        }
        PushLeftOperand();
        NextExprChar();
        ExpectExprChar(op);
        ParseSum();
        PopLeftOperand();
        EmitOperation(op == '<' ? 10 : 11, op == '<' ? "sl" : "sr");
    }
}

// ---------------------------------------------------------------------------------------------
// Folded constants
// ---------------------------------------------------------------------------------------------

void StoreFoldedInteger(uint32_t v, const ValueRef& t) {
    const std::string low = Dec(v & 0xFFu), full = Dec(static_cast<int32_t>(v));
    switch (t.Type) {
        case TypeCode::Byte: StoreConstantToByte(low, t.Name); break;
        case TypeCode::Word: StoreConstantToWord(full, t.Name); break;
        case TypeCode::Dword: StoreConstantToDword(full, t.Name); break;
        case TypeCode::Bit: StoreConstantToBit(low, t.Name, t.Bit); break;
        case TypeCode::Wreg: StoreConstantToWreg(low); break;
        case TypeCode::Float: StoreConstantToFloat(full, t.Name); break;
        default: break;
    }
}

void StoreFoldedFloat(double x, const ValueRef& t) {
    // The integer targets take the value truncated, with the stores' own truncation warning.
    MoveValue(ValueRef{TypeCode::FloatConstant, FloatConstantText(x, 15), 0}, t);
}

bool AcceptedTarget(uint8_t t) {
    return t == TypeCode::Byte || t == TypeCode::Word || t == TypeCode::Dword || t == TypeCode::Bit ||
           t == TypeCode::Wreg || t == TypeCode::Float;
}

void CompileOneExpression(uint8_t targetType, const std::string& targetName, uint8_t targetBit, int32_t base) {
    if (CompilePass == 3 && !ParenthesesBalanced()) ReportError(1, "Unbalanced Parenthasis");
    const int32_t savedTemps = TempVariableCounter;
    const int32_t n = CountOperands();
    const int32_t start = LineScanState.Pos;
    auto finish = [&] {
        TempVariableCounter = savedTemps;
        if (LineScanState.Pos > 0) --LineScanState.Pos;
    };
    if (!AcceptedTarget(targetType)) {
        // Array elements as targets are stored by the array element assignment.
        ReportError(1, "Unknown or Illegal Assignment variable type");
        return finish();
    }
    if (n > 3) {
        const char* tail = "Split the expression into smaller pieces";
        if (targetType == TypeCode::Dword || targetType == TypeCode::Float) {
            ReportError(1, std::string("Cannot compile expression containing more than 3 operands when assignment is "
                                       "DWORD or FLOAT. ") + tail);
            return finish();
        }
        // A constant beyond a WORD needs 32 bits as a DWORD operand does; the temporaries of a
        // longer expression hold 16, so it would be cut without a word. Constants alone are folded.
        if (NeedsDwordWidth(ExpressionScanFlags) && ExpressionScanFlags.AllIntegerConstants == 0) {
            ReportError(1, std::string("DWORD type variables not supported in multi-part expressions. i.e. More than 3 "
                                       "operands. ") + tail);
            return finish();
        }
        if (ExpressionScanFlags.HasFloat) {
            ReportError(1, std::string("FLOAT type variables not supported in multi-part expressions. i.e. More than 3 "
                                       "operands. ") + tail);
            return finish();
        }
    }
    gIntegerOnlyOperators = HoldsIntegerOnlyOperator(start, ExpressionScanEnd);
    gConstantParts = ScannedConstantParts;
    LineScanState.Pos = start;
    ExpressionTempCounter = base;
    gBase = base;
    gThreeTemp = 0;
    gReservedHigh = 0;
    R().OperandCount = n;
    R().OperationIndex = 1;
    R().Result.TypeCode = targetType;
    R().Result.Bit = targetBit;
    R().Result.Name = targetName;
    R().TargetName = targetType == TypeCode::Wreg && targetName.empty() ? "WREG" : targetName;
    const ValueRef target{targetType, R().TargetName, targetBit};
    if (base > kLastExpressionTemp && n > 2 && TempLimitReached(base)) return finish();
    if (ExpressionScanFlags.AllIntegerConstants && targetType == TypeCode::Float) {
        // What the float operators would work out at run time, fraction and all (F = 1 / 3).
        StoreFoldedFloat(EvaluateIntegerConstantsAsFloat(), target);
    } else if (ExpressionScanFlags.AllIntegerConstants) {
        StoreFoldedInteger(EvaluateConstantExpression(), target);
    } else if (ExpressionScanFlags.FloatConstantExpression) {
        StoreFoldedFloat(EvaluateFloatConstantExpression(), target);
    } else {
        NextExprChar();
        SkipExprBlanks();
        AccumulatedOperand.Sign = ' ';
        ParseShift();
        // A single operand that is no constant still reaches the target.
        if (R().OperationIndex == 1 && !(DiagnosticState.LineHasError && CompilePass == 3))
            MoveAccumulatedInto(target);
    }
    finish();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operation record helpers
// ---------------------------------------------------------------------------------------------

std::string TypeLetterOf(int32_t typeCode) {
    switch (typeCode & 0xFF) {
        case TypeCode::Byte: case TypeCode::ByteArray: return "B";
        case TypeCode::Word: case TypeCode::WordArray: return "W";
        case TypeCode::Dword: return "D";
        case TypeCode::Float: return "F";
        case TypeCode::IntConstant: return "C";
        case TypeCode::NegatedConstant: return "S";
        case TypeCode::ComplementedConstant: return "N";
        case TypeCode::Bit: return "T";
        case TypeCode::Wreg: return "A";
        case TypeCode::String: return "Z";
        default: return "";  // the dispatcher reports an unrecognised expression type
    }
}

std::string AllocateExpressionTemp(int32_t typeCode) {
    const std::string name = DeclareTemp(ExpressionTempCounter, typeCode);
    R().Operand1.Name = name;
    CurrentSymbol.Type = TypeCode::Word;
    return name;
}

void GenerateOperation() {
    R().TypeTriple = R().Operand1Letter + R().Operand2Letter + R().ResultLetter;
    const uint8_t work = ExpressionWorkingType();
    R().WorkingWidth = work == TypeCode::Float ? 32 : IntegerWidthOf(work) * 8;
    if (ShowExpressionParts)
        EmitLine("; " + R().OperatorText + "_" + R().TypeTriple + " " + R().Operand1.Name + "," + R().Operand2.Name +
                 "," + R().Result.Name);
    GenerateBinaryOperation();
}

bool ParenthesesBalanced() {
    int32_t depth = 0;
    bool inString = false;
    for (int32_t i = 0; i < LineScanState.Length; ++i) {
        const char c = OriginalAt(i);
        if (inString) {
            if (c == '\\')
                ++i;  // an escaped character, a quote included
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '\'' || c == ';') break;
        else if (c == '(') ++depth;
        else if (c == ')') --depth;
    }
    return depth == 0;
}

namespace {

// An integer-only operator (& | ^ << >> // MAX MIN DIG REV, ** */) in the expression text from
// `from` to `to`, outside quotes.
bool HoldsIntegerOnlyOperator(int32_t from, int32_t to) {
    bool quoted = false;
    for (int32_t i = from; i < to; ++i) {
        const char c = UpperAt(i);
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '&' || c == '|' || c == '^') return true;
        if ((c == '<' || c == '>') && UpperAt(i + 1) == c) return true;
        if ((c == '/' || c == '*') && (UpperAt(i + 1) == '/' || UpperAt(i + 1) == '*')) return true;
        if (IsIdentifierStart(c) && (i == from || !IsIdentifierChar(UpperAt(i - 1)))) {
            std::string w;
            while (i < to && IsIdentifierChar(UpperAt(i))) w += UpperAt(i++);
            --i;
            if (w == "MAX" || w == "MIN" || w == "DIG" || w == "REV") return true;
        }
    }
    return false;
}

// A constant written with a sign ("-5", "~1") in the expression text from `from` to `to`: a sign
// where an operand starts (after an operator, a bracket or at the start) before a digit or a base mark.
bool HoldsSignedConstant(int32_t from, int32_t to) {
    char before = '(';
    for (int32_t i = from; i < to; ++i) {
        const char c = UpperAt(i);
        if (IsBlank(c)) continue;
        if ((c == '-' || c == '~') && (before == '(' || IsOperatorChar(before))) {
            int32_t j = i + 1;
            while (j < to && IsBlank(UpperAt(j))) ++j;
            const char d = UpperAt(j);
            if ((d >= '0' && d <= '9') || d == '$' || d == '%') return true;
        }
        before = c;
    }
    return false;
}

}  // namespace

void CompileExpressionInto(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    // A work register as the target receives every byte of the type: a statement that declared
    // only its first byte would leave the assembler names it does not know.
    if (IsSystemVariable(targetName)) UseSystemVariableBytes(targetName, typeCode);
    if (typeCode == TypeCode::Float && gDepth == 0) {
        // An expression of integer operands with an integer-only operator, into a FLOAT: worked out
        // as an integer, in 32 bits with a DWORD or a constant a WORD cannot hold (a negative one
        // included), else in 16, then converted once. Its parts went into FLOAT temporaries, which
        // the integer operators refuse (F = (W + 5) | 16). + - * / alone work in FLOAT.
        const int32_t start = LineScanState.Pos;
        const int32_t n = CountOperands();
        const ExpressionScanFlagsRecord flags = ExpressionScanFlags;
        const bool negative = HoldsSignedConstant(start, ExpressionScanEnd);
        LineScanState.Pos = start;
        if (n > 1 && !flags.HasFloat && !flags.AllIntegerConstants && !flags.FloatConstantExpression &&
            HoldsIntegerOnlyOperator(start, ExpressionScanEnd)) {
            const uint8_t integer = NeedsDwordWidth(flags) || negative ? TypeCode::Dword : TypeCode::Word;
            const std::string t = PushTempVariable(integer);
            CompileExpressionInto(integer, t, 0);
            const int32_t end = LineScanState.Pos;
            integer == TypeCode::Dword ? MoveDwordToFloat(t, targetName) : MoveWordToFloat(t, targetName);
            LineScanState.Pos = end;
            PopTempVariable();
            return;
        }
    }
    const bool nested = gDepth > 0;
    ParserSnapshot outer;
    int32_t base = kFirstExpressionTemp;
    if (nested) {
        outer = TakeSnapshot();
        base = NextFreeTemp();
    }
    ++gDepth;
    CompileOneExpression(typeCode, targetName, bitNumber, base);
    --gDepth;
    if (nested) {
        // The flags of the outer scan come back; the scan position stays where this one ended.
        RestoreSnapshot(outer);
    }
}

}  // namespace compiler
