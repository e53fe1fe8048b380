// The float-result forms of the integer-only operators.
#include "compiler/bitwise/Float_integer_results.h"

#include "compiler/emitter/Float_registers.h"

namespace compiler {

namespace {

enum Number { Modulus = 3, And = 7, Or = 8, Xor = 9, ShiftLeft = 10, ShiftRight = 11, Max = 15, Min = 16,
              Reverse = 17, Dig = 18 };

// A bit as operand 1 of an operator that has no bit form here: the operator's own refusal.
bool RefuseBitFirst(int number) {
    switch (number) {
        case ShiftLeft: ReportErrorCode(55); return true;
        case ShiftRight: ReportErrorCode(56); return true;
        case Modulus: ReportErrorCode(52); return true;
        case Max: ReportError(9, "MAX"); return true;
        case Min: ReportError(9, "MIN"); return true;
        case Reverse: ReportError(9, "REVERSE"); return true;
        default: return false;
    }
}

}  // namespace

char FloatResultIntermediate(int number, const std::string& triple) {
    const char a = triple[0], b = triple[1];
    if (number == Dig) return a == 'D' || b == 'D' ? 0 : a == 'C' && b == 'C' ? 'D' : 'W';
    if (a == 'T' && number != And && number != Or && number != Xor) return 0;
    if (a == 'C' && b == 'C') return 'D';
    if (a == 'D') return 'D';
    // A byte with a dword: every operator but the logic ones reads the dword as a word here.
    if (b == 'D') return a == 'B' && number != And && number != Or && number != Xor ? 'W' : 'D';
    return 'W';
}

// A constant operand that a WORD cannot hold: the integer value is worked out in a DWORD (a
// WORD kept 16 bits of it, W | 70000 gave 4465). A negative one (a negated constant is negated in
// 32 bits for a FLOAT result) never fits the word, and a positive one is read unsigned:
// B | 4294967295 is -1.0 (read signed as -1 it kept 16 bits and gave 65535.0).
bool Wide(const std::string& constant) {
    const size_t at = constant.find_first_not_of(' ');
    if (at != std::string::npos && constant[at] == '-') return true;
    return ConstantValue(constant) > 0xFFFFu;
}

bool WideConstantOperand(const std::string& triple, const GeneratorOperation& op) {
    return (triple[0] == 'C' && Wide(op.x.name)) || (triple[1] == 'C' && Wide(op.y.name));
}

void RunFloatResultForm(int number, const GeneratorFamily& family, const std::string& triple,
                        const GeneratorOperation& op) {
    char letter = FloatResultIntermediate(number, triple);
    if (letter == 'W' && WideConstantOperand(triple, op)) letter = 'D';
    if (letter == 0) {
        if (!RefuseBitFirst(number)) ReportErrorCode(48);
        return;
    }
    UseFloatConversionVariables();
    RequiredRoutineFlags[letter == 'W' ? RoutineSlot::Int16ToFloat : RoutineSlot::Int32ToFloat] = 1;
    GeneratorOperation integer = op;
    integer.r = {"PP_AARG", 0};
    integer.result = letter;
    family.Run(std::string{triple[0], triple[1], letter}, integer);
    EmitLibraryCall(letter == 'W' ? "Int16@ToFl32" : "Int32@ToFl32");
    StoreAargToFloat(op.r.name);
}

}  // namespace compiler
