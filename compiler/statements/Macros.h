#pragma once
// User macros: what the call expansion learns about one actual parameter, and the words of a
// macro body that the dispatcher hands over.
#include <cstdint>
#include <optional>
#include <string>

namespace compiler {

// The description of one actual parameter of a macro call, as the "Variable" lines give it to the
// body: the operand written into the invocation, its kind code (BIT 1, BYTE 2, WORD 3, DWORD 4,
// FLOAT 5, LABEL 6, CHAR 7, NUM8 8, STRING 9, SNUM8 10, SNUM16 15, NUM16 16, BYTE_ARRAY_PTR 22,
// WORD_ARRAY_PTR 23, SNUM32 31, NUM32 32, FNUM 33), a BIT's bit number (-1 otherwise), the low
// eight bits of an array's element count or a string's length (0 when none), and whether the
// parameter is a variable passed by its own name, which the body may write back to.
struct MacroParameter {
    std::string Text;
    uint8_t Kind = 0;
    int8_t BitNumber = -1;
    uint8_t Length = 0;
    uint8_t Plain = 0;
};

// Compiles the actual parameter at the scan position (the code of a computed value goes into a
// "KVP#VAR" temporary, which the caller frees after the call); nothing when the parameter was
// reported or is of no kind a macro takes.
std::optional<MacroParameter> CompileMacroParameter();

// EXITM inside a body; ENDM is the line loop's terminator and needs nothing of this unit.
void CompileExitm();

// At the start of each pass: the first forgets the macro uses of an earlier compile; the first
// three set the depth each body's temporaries start at from the uses recorded so far (above the
// temporaries any use holds), which the last pass keeps.
void StartMacroPass();

// True while the lines of a macro body are compiled (its parameter names are the assembler's).
bool InMacroBody();

// A macro's body is a region of its own for the handlers' contexts (Handler_context.cpp), reached
// from each use of the macro (NoteRegionEdge of MacroRegionName): entered at the definition, and
// the region around it given back at its end.
struct MacroBodyRegion {
    std::string current;
    bool flowEnds = false;
};
MacroBodyRegion EnterMacroBodyRegion(const std::string& macro);
void LeaveMacroBodyRegion(const MacroBodyRegion& saved);
std::string MacroRegionName(const std::string& macro);

// The depth the temporaries ("KVP#VAR" when `temps`, else the temporary strings) of the body
// being compiled start at; 0 outside a body.
int32_t MacroBodyBase(bool temps);

// The macro's definition has been met in this pass (always true in pass 1, which records no
// definitions): the assembler knows a macro only below its definition.
bool MacroDefinedAbove(const std::string& name);

// In a body of a program with a polled handler: the assembler condition under which a check
// runs at this use of the body (its "name#CHK" variable, set by each use); empty elsewhere.
std::string MacroBodyCheckCondition();

// A label the program places (passes 2 to 4): in a body, a label of the body being compiled.
void NoteLabelPlaced(const std::string& name);

// SET_BANK in the body being compiled (nothing outside a body): a body declared with MACRO then
// ends in the bank it leaves selected instead of bank 0, and its calls know that bank after it.
void NoteSetBankInMacroBody();
// A new compile: no macro body's end bank known.
void ForgetMacroEndBanks();

// True when the word (any case, blanks around it ignored) names one of the assembler symbols of
// the body being compiled: a parameter of its header or a #LOCAL name. False outside a body.
bool IsMacroBodyName(const std::string& word);

}  // namespace compiler
