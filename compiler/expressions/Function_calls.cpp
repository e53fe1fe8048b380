// The function dispatcher: a function word whose value goes straight into a variable (an
// assignment, a command argument, a FOR limit, a table operand, a condition operand) is handed to
// its compiler by the word's keyword token. Several spellings share a token (ADIN/ADCIN,
// COUNTER/COUNT ...), and so do the statement words REPEAT and UNTIL with SIN and COS: handed to
// the dispatcher they compile as SIN and COS.
#include "compiler/control/Lookup_lookdown.h"
#include <optional>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

std::string FunctionWordInProgress;

namespace {


// The compiler of a keyword token; false for a token that is no function of this dispatcher.
bool RouteOf(int32_t token, FunctionRoute& r) {
    switch (token) {
        case 0: r = LeadingRoute(CompileAdinFunction, 1); return true;
        case 20: r = LeadingRoute(CompileDigFunction, 0); return true;
        case 63: r = LeadingRoute(CompileRandom, 1); return true;
        case 85: r = LeadingRoute(CompileSinFunction, 0); return true;
        case 86: r = LeadingRoute(CompileCosFunction, 0); return true;
        case 111: r = TargetRoute(CompileAbsFunction); return true;
        case 112: r = TargetRoute(CompileNcdFunction); return true;
        case 113: r = TargetRoute(CompileDcdFunction); return true;
        case 114: r = LeadingRoute(CompileSqrFunction, 0); return true;
        case 117: r = TargetRoute(CompileDiv32Function); return true;
        case 285: r = TargetRoute(CompileVarptrFunction); return true;
        case 316: r = TargetRoute(CompileValFunction); return true;
        case 328: r = LeadingRoute(CompileLogFunction, 0); return true;
        case 329: r = LeadingRoute(CompileLog10Function, 0); return true;
        case 330: r = LeadingRoute(CompileTanFunction, 0); return true;
        case 331: r = LeadingRoute(CompileExpFunction, 0); return true;
        case 332: r = LeadingRoute(CompilePowFunction, 0); return true;
        case 333: r = LeadingRoute(CompileAtanFunction, 0); return true;
        case 353: r = LeadingRoute(CompileAsinFunction, 0); return true;
        case 354: r = LeadingRoute(CompileAcosFunction, 0); return true;
        case 520: r = LeadingRoute(CompileIsinFunction, 0); return true;
        case 521: r = LeadingRoute(CompileIcosFunction, 0); return true;
        case 522: r = LeadingRoute(CompileIsqrFunction, 0); return true;
        case 543: r = TargetRoute(CompileSizeofFunction); return true;
        case 360: r = TargetRoute(CompileLen); return true;
        case 361: r = TargetRoute(CompileStrcmp); return true;
        case 503: case 505: r = TargetRoute(CompileFromFix8Function); return true;
        case 504: case 506: r = NameRoute(CompileToFix8Function); return true;
        case 509: r = TargetRoute(CompileFix8MulFunction); return true;
        case 510: r = TargetRoute(CompileFix8DivFunction); return true;
        case 507: case 508: case 511: case 512: case 513: case 514: r = {}; r.unsupported = true; return true;
        case 12: r = TargetRoute(CompileCreadFunction); return true;
        case 24: r = TargetRoute(CompileEreadFunction); return true;
        case 203: r = TargetRoute(CompileLreadFunction); return true;
        case 269: r = TargetRoute(CompileGetbitFunction); return true;
        case 368: r = LeadingRoute(CompileLreadNFunction, 8); return true;
        case 369: r = LeadingRoute(CompileLreadNFunction, 16); return true;
        case 370: r = LeadingRoute(CompileLreadNFunction, 32); return true;
        case 45: r = LeadingRoute(CompileLookdown, 1); return true;
        case 46: r = LeadingRoute(CompileLookup, 1); return true;
        case 47: r = LeadingRoute(CompileLookdownl, 1); return true;
        case 48: r = LeadingRoute(CompileLookupl, 1); return true;
        case 11: r = LeadingRoute(CompileCounter, 1); return true;
        case 58: r = LeadingRoute(CompilePot, 1); return true;
        case 60: r = LeadingRoute(CompilePulsin, 1); return true;
        case 64: r = LeadingRoute(CompileRcin, 1); return true;
        case 5: r = TargetRoute(CompileBusinFunction); return true;
        case 40: r = TargetRoute(CompileInkeyFunction); return true;
        case 43: r = TargetRoute(CompileLcdreadFunction); return true;
        case 55: r = TargetRoute(CompilePixelFunction); return true;
        case 68: r = TargetRoute(CompileRsinFunction); return true;
        case 72: r = TargetRoute(CompileShinFunction); return true;
        case 101: r = TargetRoute(CompileOreadFunction); return true;
        case 109: r = TargetRoute(CompileHrsinFunction); return true;
        case 121: r = TargetRoute(CompileHbusinFunction); return true;
        case 255: r = TargetRoute(CompileHrsin2Function); return true;
        case 374: r = TargetRoute(CompileKeyboardInFunction); return true;
        case 375: r = TargetRoute(CompileMouseInFunction); return true;
        case 378: r = TargetRoute(CompileCfReadFunction); return true;
        case 399: r = TargetRoute(CompileIrinFunction); return true;
        case 400: r = TargetRoute(CompileRc5inFunction); return true;
        case 401: r = TargetRoute(CompileSonyinFunction); return true;
        default: return false;
    }
}

// The line index of the first character after the blanks at the scan position.
int32_t WordStartAfter() {
    int32_t i = LineScanState.Pos;
    while (i < LineScanState.Length && IsBlank(UpperAt(i))) ++i;
    return i;
}

// The line index where `word` starts when it has been read already (blanks may follow it), or -1.
int32_t WordStartBefore(const std::string& word) {
    int32_t i = LineScanState.Pos;
    while (i > 0 && IsBlank(UpperAt(i - 1))) --i;
    const int32_t start = i - static_cast<int32_t>(word.size());
    if (start < 0 || LineScanState.UpperLine.compare(static_cast<size_t>(start), word.size(), word) != 0) return -1;
    return start;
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
    } else {
        // The function is a part of the statement around it: its code and the routines it calls
        // (VAL, LEN and STRCMP point FSR0 at their string, PULSIN and COUNTER at the pin's port,
        // GETBIT at its variable) may move the pointers, TBLPTR and PROD, so whatever of these a
        // part around it holds (FSR0 at a string's next character, inside a STR$ item) is kept
        // across the call. Nothing is written for what no part holds.
        const StatementPart part("a function's code");
        std::optional<ResourceKeep> keeps[5];
        const Resource kept[5] = {Resource::Fsr0, Resource::Fsr1, Resource::Fsr2, Resource::Tblptr, Resource::Prod};
        for (int k = 0; k < 5; ++k) keeps[k].emplace(kept[k]);
        if (route.leading)
            route.leading(route.value, typeCode, targetName, bitNumber);
        else if (route.target)
            route.target(typeCode, targetName, bitNumber);
        else if (route.name)
            route.name(targetName);
        for (int k = 4; k >= 0; --k) keeps[k].reset();
    }
    FunctionWordInProgress = outerWord;
}

bool CompileFunctionCall(const std::string& word, uint8_t typeCode, const std::string& targetName,
                         uint8_t bitNumber, bool callAlone) {
    FunctionRoute route;
    if (word.empty() || !RouteOf(LookupKeyword(word), route)) {
        SkipBlanks();
        return false;
    }
    // Callers hand the word over unread; the compiler starts after it.
    PeekWord();
    const bool unread = LineScanState.WordBuffer == word;
    // A call in brackets followed by an operator (ABS(W) + 1, ABS(W) << 11) is the first operand of
    // an expression: the whole expression goes into the target, or the statement stopped after
    // the call at the "+" (every statement that takes a function's word as its whole operand
    // passes here).
    const int32_t callStart = unread ? WordStartAfter() : WordStartBefore(word);
    if (!callAlone && callStart >= 0 && CallFollowedByOperatorAt(callStart)) {
        LineScanState.Pos = callStart;
        CountOperands();
        CompileExpressionInto(typeCode, targetName, bitNumber);
        SkipBlanks();
        return true;
    }
    if (unread) ReadWord();
    const uint8_t indexKind = ArrayIndexDescriptor.Kind;
    const uint8_t symbolType = CurrentSymbol.Type;
    CompileRoutedFunction(route, word, typeCode, targetName, bitNumber);
    ArrayIndexDescriptor.Kind = indexKind;
    CurrentSymbol.Type = symbolType;
    SkipBlanks();
    return true;
}

}  // namespace compiler
