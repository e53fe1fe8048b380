// The function dispatcher: a function word whose value goes straight into a variable (an
// assignment, a command argument, a FOR limit, a table operand, a condition operand) is handed to
// its compiler by the word's keyword token. Several spellings share a token (ADIN/ADCIN,
// COUNTER/COUNT ...), and so do the statement words REPEAT and UNTIL with SIN and COS: handed to
// the dispatcher they compile as SIN and COS.
#include "compiler/control/Lookup_lookdown.h"
#include "compiler/core/Global_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

std::string FunctionWordInProgress;

namespace {

FunctionRoute Leading(LeadingFunctionCompiler f, int value = 0) { return {f, nullptr, nullptr, value, false}; }
FunctionRoute Target(TargetFunctionCompiler f) { return {nullptr, f, nullptr, 0, false}; }

// The compiler of a keyword token; false for a token that is no function of this dispatcher.
bool RouteOf(int32_t token, FunctionRoute& r) {
    switch (token) {
        case 0: r = Leading(CompileAdinFunction, 1); return true;
        case 20: r = Leading(CompileDigFunction); return true;
        case 63: r = Leading(CompileRandom, 1); return true;
        case 85: r = Leading(CompileSinFunction); return true;
        case 86: r = Leading(CompileCosFunction); return true;
        case 111: r = Target(CompileAbsFunction); return true;
        case 112: r = Target(CompileNcdFunction); return true;
        case 113: r = Target(CompileDcdFunction); return true;
        case 114: r = Leading(CompileSqrFunction); return true;
        case 117: r = Target(CompileDiv32Function); return true;
        case 285: r = Target(CompileVarptrFunction); return true;
        case 316: r = Target(CompileValFunction); return true;
        case 328: r = Leading(CompileLogFunction); return true;
        case 329: r = Leading(CompileLog10Function); return true;
        case 330: r = Leading(CompileTanFunction); return true;
        case 331: r = Leading(CompileExpFunction); return true;
        case 332: r = Leading(CompilePowFunction); return true;
        case 333: r = Leading(CompileAtanFunction); return true;
        case 353: r = Leading(CompileAsinFunction); return true;
        case 354: r = Leading(CompileAcosFunction); return true;
        case 520: r = Leading(CompileIsinFunction); return true;
        case 521: r = Leading(CompileIcosFunction); return true;
        case 522: r = Leading(CompileIsqrFunction); return true;
        case 543: r = Target(CompileSizeofFunction); return true;
        case 360: r = Target(CompileLen); return true;
        case 361: r = Target(CompileStrcmp); return true;
        case 503: case 505: r = Target(CompileFromFix8Function); return true;
        case 504: case 506: r = {nullptr, nullptr, CompileToFix8Function, 0, false}; return true;
        case 509: r = Target(CompileFix8MulFunction); return true;
        case 510: r = Target(CompileFix8DivFunction); return true;
        case 507: case 508: case 511: case 512: case 513: case 514: r = {}; r.unsupported = true; return true;
        case 12: r = Target(CompileCreadFunction); return true;
        case 24: r = Target(CompileEreadFunction); return true;
        case 203: r = Target(CompileLreadFunction); return true;
        case 269: r = Target(CompileGetbitFunction); return true;
        case 368: r = Leading(CompileLreadNFunction, 8); return true;
        case 369: r = Leading(CompileLreadNFunction, 16); return true;
        case 370: r = Leading(CompileLreadNFunction, 32); return true;
        case 45: r = Leading(CompileLookdown, 1); return true;
        case 46: r = Leading(CompileLookup, 1); return true;
        case 47: r = Leading(CompileLookdownl, 1); return true;
        case 48: r = Leading(CompileLookupl, 1); return true;
        case 11: r = Leading(CompileCounter, 1); return true;
        case 58: r = Leading(CompilePot, 1); return true;
        case 60: r = Leading(CompilePulsin, 1); return true;
        case 64: r = Leading(CompileRcin, 1); return true;
        case 5: r = Target(CompileBusinFunction); return true;
        case 40: r = Target(CompileInkeyFunction); return true;
        case 43: r = Target(CompileLcdreadFunction); return true;
        case 55: r = Target(CompilePixelFunction); return true;
        case 68: r = Target(CompileRsinFunction); return true;
        case 72: r = Target(CompileShinFunction); return true;
        case 101: r = Target(CompileOreadFunction); return true;
        case 109: r = Target(CompileHrsinFunction); return true;
        case 121: r = Target(CompileHbusinFunction); return true;
        case 255: r = Target(CompileHrsin2Function); return true;
        case 374: r = Target(CompileKeyboardInFunction); return true;
        case 375: r = Target(CompileMouseInFunction); return true;
        case 378: r = Target(CompileCfReadFunction); return true;
        case 399: r = Target(CompileIrinFunction); return true;
        case 400: r = Target(CompileRc5inFunction); return true;
        case 401: r = Target(CompileSonyinFunction); return true;
        default: return false;
    }
}

}  // namespace

void CompileRoutedFunction(const FunctionRoute& route, const std::string& word, uint8_t typeCode,
                           const std::string& targetName, uint8_t bitNumber) {
    const std::string outerWord = FunctionWordInProgress;
    FunctionWordInProgress = word;
    if (route.unsupported) {
        // Known to the keyword table, but the 8.8 words have no arithmetic or comparison of this
        // kind: refuse rather than compile nothing.
        ReportError(1, "'" + word + "' is not supported. Use FIX8_8MUL or FIX8_8DIV, or the ordinary operators on "
                       "the 8.8 WORD values");
    } else if (route.leading) {
        route.leading(route.value, typeCode, targetName, bitNumber);
    } else if (route.target) {
        route.target(typeCode, targetName, bitNumber);
    } else if (route.name) {
        route.name(targetName);
    }
    FunctionWordInProgress = outerWord;
}

bool CompileFunctionCall(const std::string& word, uint8_t typeCode, const std::string& targetName,
                         uint8_t bitNumber) {
    FunctionRoute route;
    if (word.empty() || !RouteOf(LookupKeyword(word), route)) {
        SkipBlanks();
        return false;
    }
    // Callers hand the word over unread; the compiler starts after it.
    PeekWord();
    if (LineScanState.WordBuffer == word) ReadWord();
    const uint8_t indexKind = ArrayIndexDescriptor.Kind;
    const uint8_t symbolType = CurrentSymbol.Type;
    CompileRoutedFunction(route, word, typeCode, targetName, bitNumber);
    ArrayIndexDescriptor.Kind = indexKind;
    CurrentSymbol.Type = symbolType;
    SkipBlanks();
    return true;
}

}  // namespace compiler
