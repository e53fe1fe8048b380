#pragma once
// The one stand-in for statement compilers and services that are not built yet: each pending
// function is a single line here-named, and all of them report through the normal error path,
// so a program that uses such a statement gets "*** 'X' command is not supported yet! ***" (one
// error per line, in pass 3) instead of silently missing code. When a unit is built, its lines
// are deleted from the Pending_*.cpp file of its folder.
#include <cstdint>
#include <string>

#include "compiler/core/Global_functions.h"

#define TARVEL_PENDING_STATEMENT(name) \
    void name() { ::compiler::ReportStatementNotSupported(); }
#define TARVEL_PENDING_FUNCTION_FORM(name) \
    void name(int, uint8_t, const std::string&, uint8_t) { ::compiler::ReportStatementNotSupported(); }
