#pragma once
// The one stand-in for statement compilers and services that are not built yet: each pending
// function is a single line here-named, and all of them report through the normal error path,
// so a program that uses such a statement gets "*** 'X' command is not supported yet! ***" (one
// error per line, in pass 3) instead of silently missing code. When a unit is built, its lines
// are deleted from the Pending_*.cpp file of its folder.
#include <cstdint>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/expressions/Function_compilers.h"

#define TARVEL_PENDING_STATEMENT(name) \
    void name() { ::compiler::ReportStatementNotSupported(); }
// A statement that is also a function: the function form (mode 1) names the function word.
#define TARVEL_PENDING_FUNCTION_FORM(name)                                                        \
    void name(int mode, uint8_t, const std::string&, uint8_t) {                                  \
        if (mode != 0)                                                                            \
            ::compiler::ReportFeatureNotSupported(::compiler::FunctionWordInProgress);            \
        else                                                                                      \
            ::compiler::ReportStatementNotSupported();                                            \
    }
// Function compilers (Function_compilers.h) that are not built yet.
#define TARVEL_PENDING_LEADING_FUNCTION(name) \
    void name(int, uint8_t, const std::string&, uint8_t) { ::compiler::ReportFeatureNotSupported(::compiler::FunctionWordInProgress); }
#define TARVEL_PENDING_TARGET_FUNCTION(name) \
    void name(uint8_t, const std::string&, uint8_t) { ::compiler::ReportFeatureNotSupported(::compiler::FunctionWordInProgress); }
