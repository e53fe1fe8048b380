// IF, WHILE, REPEAT, FOR..NEXT, INC and DEC checked by running what the compiler makes of small
// programs: the source goes through the four passes, the pass-4 code list is wrapped into an
// assembly program (the variables EQU'd where the compiler placed them, initial values loaded
// first, the jump macros as plain GOTOs) and the e2e runner runs it in gpsim and compares the
// variables with the expectations.
#include <map>
#include <sstream>

#include "compiler/library/Library_18_writer.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;

// Runs a table of small programs and compares their variables at the end of the run. Programs
// holds the table, RunProgram turns an entry into a failure text, and the one test reports it
// under the entry's name. The stages hand data on through compiler globals: CompilePasses comes
// first, and RunProgram then reads MessageList, SymbolTable and CodeList. The library routines can
// be written only after the passes, since those decide which ones are needed. All programs run
// inside a single test, so the fixture's setup does not run between them.
struct Program {
    const char* name;
    std::vector<std::string> lines;
    std::map<std::string, int64_t> initial;   // variable -> value before the run
    std::map<std::string, int64_t> expected;  // variable -> value at the end
};

// The name a variable of the source has in the symbol table (one-letter names get a '_').
std::string Stored(const std::string& name) { return name.size() == 1 ? "_" + name : name; }

// Takes the name as the source spells it, so "I" is looked up as "_I". The result points into the
// symbol table itself rather than to a copy, so use it before the table changes. Null means the
// name is not there, which RunProgram reports as a failure.
const SymbolEntry* Find(const std::string& name) {
    int32_t i = SymbolTable.Find(Stored(name));
    return i < 0 ? nullptr : &SymbolTable.Entries[static_cast<size_t>(i)];
}

// Sets how many bytes are loaded before the run and compared after it. Every type other than Word
// and Dword counts as one byte, BIT included.
int WidthOf(uint8_t type) { return type == TypeCode::Word ? 2 : type == TypeCode::Dword ? 4 : 1; }

// Compiles and runs one program; an empty result means every expectation held.
std::string RunProgram(const Program& p) {
    statementtests::CompilePasses(p.lines, 0);
    // Any message fails the program, whatever its kind, and nothing is assembled then.
    if (!MessageList.lines.empty()) {
        std::string all;
        for (const auto& m : MessageList.lines) all += m + "\n";
        return "compiler messages:\n" + all;
    }
    // Definitions collect in text and instructions in code, so the two can grow independently
    // until cells.Program joins them.
    std::ostringstream text, code;
    gpsim::Cells cells;
    text << gpsim::kHead;
    for (const char* m : {"Go@to", "G@oto", "F@Jump"}) text << m << " macro target\n goto target\n endm\n";
    // This one must be a real call, because the routine it reaches has to return to the line after
    // it.
    text << "F@Call macro target\n call target\n endm\n";
    // Labels are left out because the code itself defines them, and an EQU here would define them
    // twice. Bits are left out because an EQU carries an address but no bit number.
    for (const auto& e : SymbolTable.Entries)
        if ((e.StorageClass == StorageClass::RamVariable || e.StorageClass == StorageClass::SystemVariable) &&
            e.Type != TypeCode::Bit && !IsLabel(e.Name) && e.Name.find('.') == std::string::npos)
            text << e.Name << " EQU " << gpsim::Hex(e.Address) << "\n";
    // Only variables named here are checked. A program whose other variables end up wrong still
    // passes.
    for (const auto& [name, value] : p.expected) {
        const SymbolEntry* e = Find(name);
        if (!e) return "no variable " + name;
        cells.Add(name, e->Address, WidthOf(e->Type), value);
    }
    // The run-time routines the code asked for stand before it: the runner stops at the
    // instruction before "__EOF".
    LookUpSystemAddresses();
    // The routines go to a stream of their own so that they can be placed ahead of the program's
    // code below.
    std::ostringstream library;
    LibraryWriter writer(library);
    WriteRoutineBlocks(writer, RoutineBlocks());
    // Execution starts at address 0, so the goto has to jump over the library. Without it the run
    // would fall into the first routine and reach its return with no call behind it.
    code << " ORG 0\n\tgoto tst@start\n" << library.str() << "tst@start\n";
    // These loads come after tst@start and so run before the compiled code. A variable not listed
    // gets no load, yet programs such as the ones that only INC C expect it to start at 0.
    for (const auto& [name, value] : p.initial) {
        const SymbolEntry* e = Find(name);
        if (!e) return "no variable " + name;
        // The value is written at the width of the declared type. For a BIT that is the whole byte
        // at its address, so T = 1 relies on the variable occupying bit 0.
        gpsim::LoadBytes(code, e->Address, WidthOf(e->Type), static_cast<uint64_t>(value));
    }
    // Bank 0 is selected when the compiled code begins, whatever the loads above left in the bank
    // register.
    code << "\tmovlb 0\n";
    for (const auto& l : CodeList.lines) code << l << "\n";
    code << gpsim::kTail;

    std::string out;
    const bool passed = gpsim::RunWrapped(cells.Program(text.str(), code.str()), {"loop", "TARVEL_KEEP_LOOP", {}}, out);
    // Only the first 3000 characters of the runner's output go into the failure text.
    return passed ? std::string() : out.substr(0, 3000);
}

// Built once, on the first call, and handed out by reference. Entries use the names of the source,
// without the added underscore, and each needs at least one expected value to check anything.
const std::vector<Program>& Programs() {
    // Many entries sit on a limit. FOR 10 TO 1 STEP -3 visits 10, 7, 4 and 1. A BYTE never exceeds
    // 255 and a signed DWORD never exceeds 2147483647, so those loops must end without the counter
    // passing the limit. Y counts down from 0 through 255 to 250 in six steps, while X reaches 6.
    // In the sign test 1 + 2 + 4 + 8 gives 15, and the 16 stays out because -5 is not 6. INC takes
    // 0xFFFF to 0x10000, which needs a carry into the third byte.
    static const std::vector<Program> programs = {
        {"FOR up to 10 counts ten times and leaves the counter at 11",
         {"DIM I AS BYTE", "DIM C AS BYTE", "FOR I = 1 TO 10 : INC C : NEXT"}, {}, {{"I", 11}, {"C", 10}}},
        {"FOR with a negative STEP",
         {"DIM N AS BYTE", "DIM C AS BYTE", "FOR N = 10 TO 1 STEP -3 : INC C : NEXT"}, {}, {{"C", 4}}},
        {"a BYTE loop over 0 to 255 runs 256 times",
         {"DIM B AS BYTE", "DIM CNT AS WORD", "FOR B = 0 TO 255 : INC CNT : NEXT"}, {}, {{"CNT", 256}}},
        {"a WORD loop up to 65535 ends",
         {"DIM W AS WORD", "DIM C AS BYTE", "FOR W = 65530 TO 65535", "INC C", "NEXT"}, {}, {{"C", 6}}},
        {"a DWORD loop counting down across zero",
         {"DIM D AS DWORD", "DIM C AS BYTE", "FOR D = 2 TO -2 STEP -1", "INC C", "NEXT D"}, {}, {{"C", 5}}},
        {"a signed DWORD loop up to the largest value ends",
         {"DIM D AS DWORD", "DIM C AS BYTE", "FOR D = 2147483645 TO 2147483647 : INC C : NEXT"}, {}, {{"C", 3}}},
        {"a loop whose start lies beyond its end runs no time",
         {"DIM I AS BYTE", "DIM C AS BYTE", "FOR I = 10 TO 1", "INC C", "NEXT"}, {}, {{"C", 0}}},
        {"a WORD step on a WORD counter",
         {"DIM W AS WORD", "DIM S AS WORD", "DIM C AS BYTE", "FOR W = 0 TO 1000 STEP S : INC C : NEXT"},
         {{"S", 300}}, {{"C", 4}}},
        {"x <> y OR b = 0 is true when x = y and b = 0",
         {"DIM X AS BYTE", "DIM Y AS BYTE", "DIM B AS BYTE", "DIM R AS BYTE", "IF X <> Y OR B = 0 THEN INC R"},
         {{"X", 5}, {"Y", 5}, {"B", 0}}, {{"R", 1}}},
        {"AND binds tighter than OR",
         {"DIM A AS BYTE", "DIM B AS BYTE", "DIM C AS BYTE", "DIM R AS BYTE",
          "IF A = 1 OR B = 1 AND C = 1 THEN INC R"},
         {{"A", 0}, {"B", 1}, {"C", 0}}, {{"R", 0}}},
        {"NOT applies to its own comparison",
         {"DIM A AS BYTE", "DIM B AS BYTE", "DIM R AS BYTE", "IF A = 1 AND NOT B = 1 THEN INC R"},
         {{"A", 1}, {"B", 2}}, {{"R", 1}}},
        {"a comparison with 0 means the same inside AND as alone",
         {"DIM B AS BYTE", "DIM X AS BYTE", "DIM R AS BYTE", "DIM S AS BYTE",
          "IF B > 0 THEN INC R", "IF X = X AND B > 0 THEN INC S"},
         {{"B", 200}}, {{"R", 1}, {"S", 1}}},
        {"IF ELSEIF ELSE over lines",
         {"DIM X AS BYTE", "DIM A AS BYTE", "DIM B AS BYTE", "DIM C AS BYTE",
          "IF X = 1 THEN", "INC A", "ELSEIF X = 2 THEN", "INC B", "ELSE", "INC C", "ENDIF"},
         {{"X", 2}}, {{"A", 0}, {"B", 1}, {"C", 0}}},
        {"single-line IF with ELSE",
         {"DIM X AS BYTE", "DIM A AS BYTE", "DIM B AS BYTE", "IF X > 3 THEN INC A : ELSE INC B : ENDIF"},
         {{"X", 3}}, {{"A", 0}, {"B", 1}}},
        {"single-line IF with ELSEIF and ELSE",
         {"DIM X AS BYTE", "DIM A AS BYTE", "DIM B AS BYTE", "DIM C AS BYTE",
          "IF X = 1 THEN INC A : ELSEIF X = 2 THEN INC B : ELSE INC C : ENDIF"},
         {{"X", 2}}, {{"A", 0}, {"B", 1}, {"C", 0}}},
        {"IF THEN label jumps when the condition holds",
         {"DIM X AS BYTE", "DIM Y AS BYTE", "IF X = 4 THEN PASSED", "INC Y", "PASSED:"}, {{"X", 4}}, {{"Y", 0}}},
        {"REPEAT nested in FOR",
         {"DIM I AS BYTE", "DIM X AS WORD", "FOR I = 1 TO 3", "REPEAT : INC X : UNTIL X = 10 OR X = 20 OR X = 30",
          "NEXT"},
         {}, {{"X", 30}}},
        {"WHILE with AND",
         {"DIM X AS BYTE", "DIM Y AS WORD", "WHILE X < 10 AND Y <> 4", "INC X", "INC Y", "WEND"},
         {}, {{"X", 4}, {"Y", 4}}},
        {"single-line WHILE",
         {"DIM X AS BYTE", "WHILE X < 7 : INC X : WEND"}, {}, {{"X", 7}}},
        {"REPEAT until an OR condition",
         {"DIM X AS BYTE", "DIM Y AS BYTE", "REPEAT", "INC X", "DEC Y", "UNTIL X = 20 OR Y = 250"},
         {}, {{"X", 6}, {"Y", 250}}},
        {"single-line REPEAT",
         {"DIM X AS WORD", "REPEAT : INC X : UNTIL X >= 300"}, {}, {{"X", 300}}},
        {"nested FOR loops",
         {"DIM I AS BYTE", "DIM J AS BYTE", "DIM C AS WORD", "FOR I = 1 TO 5", "FOR J = I TO 5", "INC C",
          "NEXT", "NEXT"},
         {}, {{"C", 15}}},
        {"BREAK leaves a WHILE from inside an IF",
         {"DIM X AS BYTE", "WHILE 1 = 1", "INC X", "IF X = 9 THEN BREAK", "WEND"}, {}, {{"X", 9}}},
        {"a sign before a variable in a condition compares the signed value",
         {"DIM B AS BYTE", "DIM W AS WORD", "DIM D AS DWORD", "DIM T AS BIT", "DIM R AS BYTE",
          "IF -B = 251 THEN R = R + 1", "IF ~W = 65530 THEN R = R + 2", "IF -D < 0 THEN R = R + 4",
          "IF ~T = 254 THEN R = R + 8", "IF 6 = -B THEN R = R + 16"},
         {{"B", 5}, {"W", 5}, {"D", 3}, {"T", 1}}, {{"R", 15}}},
        {"INC and DEC of every integer type",
         {"DIM B AS BYTE", "DIM W AS WORD", "DIM D AS DWORD", "INC B", "DEC W", "INC D", "DEC B"},
         {{"B", 255}, {"W", 0}, {"D", 0xFFFF}}, {{"B", 255}, {"W", 65535}, {"D", 0x10000}}},
    };
    return programs;
}

// Adds nothing to CompilerTest and only gives the suite its own name.
class LoopRun : public CompilerTest {};

TEST_F(LoopRun, ProgramsGiveTheirExpectedValues) {
    for (const Program& p : Programs()) {
        std::string failure = RunProgram(p);
        // EXPECT rather than ASSERT lets the remaining programs run after a failure, so one run
        // shows every program that fails.
        EXPECT_TRUE(failure.empty()) << p.name << "\n" << failure;
    }
}

}  // namespace
}  // namespace compilertest
