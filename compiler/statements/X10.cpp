// XIN and XOUT: X-10 codes over the power line through an interface on two pins, the data pin
// (GEN/GENH) and the zero-crossing pin (GEN2/GEN2H). XIN reads one code per variable, optionally
// giving up after a count of start-code searches and jumping to a label; XOUT sends house\key
// pairs, each frame twice unless a repeat count follows.
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18_x10.h"
#include "compiler/statements/Buses.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }

void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

// The data pin, the zero-crossing pin and the comma after each.
bool ReadPins() {
    return CompilePinOperand(false) && ExpectComma() && CompilePinOperand(true) && ExpectComma();
}

// One XIN target: the code the routine left in PP1 (W = its low byte) stored by the target's type.
bool StoreCode(const std::string& routine, const std::string& timeoutLabel) {
    EmitLibraryCall(routine);
    if (!timeoutLabel.empty()) EmitJumpOnBit(0, "STATUS", 0, timeoutLabel);
    std::string word;
    if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return false;
    const SymbolRecord target = CurrentSymbol;
    const std::string& name = target.Value;
    switch (target.Type) {
        case TypeCode::Byte: StoreWToByte(name); return true;
        case TypeCode::Word: StoreAccumToWord("PP1", name); return true;
        case TypeCode::Dword: StoreAccumWordToDword("PP1", name); return true;
        case TypeCode::Float: MoveWordToFloat("PP1", name); return true;
        case TypeCode::Bit: StoreWToBit(name, static_cast<uint8_t>(target.Size)); return true;
        case TypeCode::Wreg: return true;  // the code is in W already
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            if (SkipBlanks() != '[') break;
            CurrentSymbol = target;
            if (target.Type == TypeCode::WordArray)
                StoreWordArrayElement(TypeCode::Word, "PP1", 0);
            else
                StoreByteArrayElement(TypeCode::Byte, "PP1", 0);
            return true;
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        default: break;
    }
    // A constant, a label or a string has no place the code could go.
    ReportError(21, word);
    return false;
}

// XOUT's key code into PP5: an expression or any single operand that has a byte to give.
bool LoadKeyCode() {
    if (SkipBlanks() == '"') {
        ReportErrorCode(47);
        return false;
    }
    const int32_t start = S().Pos;
    if (CountOperands() == 1) {
        std::string word;
        if (!ReadClassifiedOperand(word) || DiagnosticState.LineHasError) return false;
        switch (CurrentSymbol.Type) {
            case TypeCode::QuotedString: ReportErrorCode(47); return false;
            case TypeCode::String:
                if (SkipBlanks() == '[') break;  // an element of it is a byte
                ReportError(21, word);
                return false;
            // W is lost to the house code's load; a label is no number.
            case TypeCode::Wreg:
            case TypeCode::Label: ReportError(21, word); return false;
            default: break;
        }
        S().Pos = start;
    }
    return LoadCommandArgument(TypeCode::Byte, "PP5", 0);
}

bool XoutItem() {
    if (!LoadCommandArgument(TypeCode::Byte, "PP5H", 0)) return false;
    if (SkipBlanks() != '\\') {
        ReportError(1, "Variable seperator '\\' missing");
        return false;
    }
    ++S().Pos;
    if (!LoadKeyCode()) return false;
    uint32_t repeats = 2;
    if (SkipBlanks() == '\\') {
        ++S().Pos;
        std::string word;
        if (!ReadClassifiedOperand(word)) return false;
        if (DiagnosticState.LineHasError) return false;
        if (CurrentSymbol.Type != TypeCode::IntConstant) {
            ReportErrorCode(46);
            return false;
        }
        repeats = ParseNumber(CurrentSymbol.Value);
    }
    if (repeats == 2) {
        EmitLibraryCall("x@out2");
    } else {
        StoreConstantToWreg(Dec(repeats & 255));
        EmitLibraryCall("x@out");
    }
    return true;
}

}  // namespace

void CompileXin() {
    UseSystemVariables({"GPR", "GEN", "GENH", "GEN2", "GEN2H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP6",
                        "PP6H"});
    EmitSourceLineMarker();
    if (!ReadPins()) return;
    std::string label;
    if (SkipBlanks() != '[') {
        if (!LoadCommandArgument(TypeCode::Word, "PP6", 0) || !ExpectComma()) return;
        if (CountOperands() > 1) {
            ReportError(1, "TIMEOUT LABEL must be a valid BASIC label name");
            return;
        }
        ReadWord();
        label = S().WordBuffer;
        if (label.empty()) {
            ReportErrorCode(15);
            return;
        }
        if (!FindLabel(1, label) || !ExpectComma()) return;
        Require(x10::InTimeout);
    }
    Require(x10::In);
    if (!ExpectOpenSquare()) return;
    const std::string routine = label.empty() ? "x@in" : "x@in2";
    if (!CompileBracketItems([&] { return StoreCode(routine, label); })) return;
    CheckStatementEnd();
}

void CompileXout() {
    UseSystemVariables({"GPR", "GEN", "GENH", "GEN2", "GEN2H", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3",
                        "PP3H", "PP5", "PP5H"});
    EmitSourceLineMarker();
    if (!ReadPins() || !ExpectOpenSquare()) return;
    Require(x10::Out);
    if (!CompileBracketItems(XoutItem)) return;
    CheckStatementEnd();
}

}  // namespace compiler
