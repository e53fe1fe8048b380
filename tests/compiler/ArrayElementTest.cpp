// Golden text of array element access: the address forms chosen by index kind and array size, the
// element names of constant indexes, the assignment's array target and the errors of
// combinations no member serves. Values are checked by running the code (ArrayRunTest.cpp).
#include <functional>

#include "compiler/expressions/Array_functions.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using Lines = std::vector<std::string>;

const Lines kDeclarations = {
    "DIM SB[10] AS BYTE", "DIM S128[128] AS BYTE", "DIM S129[129] AS BYTE", "DIM SW[10] AS WORD",
    "DIM W64[64] AS WORD", "DIM W65[65] AS WORD", "DIM W129[129] AS WORD", "DIM XB AS BYTE", "DIM XW AS WORD",
    "DIM XD AS DWORD", "DIM XT AS BIT", "DIM VB AS BYTE", "DIM VW AS WORD", "DIM VD AS DWORD", "DIM VT AS BIT",
    "DIM VF AS FLOAT", "DIM TD AS DWORD", "DIM STR1 AS STRING * 8"};

// The registers the sequences use, where the device file puts them (the test passes load none).
void DeclareRegisters() {
    // These are entered by hand because the generated code names them as operands. The addresses
    // all lie in the range 0xFD8 to 0xFF4, and the expected lines reach these registers with
    // access operand 0, so no bank is selected for them.
    const std::pair<const char*, uint16_t> registers[] = {
        {"PRODL", 0xFF3}, {"PRODH", 0xFF4}, {"FSR0L", 0xFE9}, {"FSR0H", 0xFEA}, {"INDF0", 0xFEF},
        {"PLUSW0", 0xFEB}, {"POSTINC0", 0xFEE}, {"PREINC0", 0xFEC}, {"WREG", 0xFE8}, {"STATUS", 0xFD8}};
    for (const auto& [name, address] : registers) {
        // Name and Value both hold the register's own name, and the DeviceRegister class marks the
        // entry as something other than a RAM variable.
        SymbolEntry e;
        e.Name = e.Value = name;
        e.Address = address;
        e.StorageClass = StorageClass::DeviceRegister;
        SymbolTable.Append(e);
    }
}

// The code of the last line, after the declarations; the messages when it reported any error.
Lines CodeOf(const std::string& statement) {
    // The statement goes last in a copy of the declarations, so the names it uses are declared
    // before it and its code can be picked out as that of the final line.
    Lines source = kDeclarations;
    source.push_back(statement);
    statementtests::CompilePasses(source, 0, "", DeclareRegisters);
    Lines errors;
    for (const auto& m : MessageList.lines)
        if (m.find("Error") != std::string::npos) errors.push_back(m);
    // Errors are returned in place of the code, so a row can expect a message in the same field
    // where other rows expect instructions. Without this, a failed compile would show up only as
    // missing or partial code.
    if (!errors.empty()) return errors;
    Lines out;
    bool inLast = false;
    for (const std::string& l : CodeList.lines) {
        // A line starting with "F1_" opens the code of one source line and carries its text after
        // "] ". The flag goes on when that text begins with the statement and off again at the
        // next such line, so the code of the declarations is left out. The marker itself is never
        // copied.
        if (l.rfind("F1_", 0) == 0) {
            inLast = l.find("] " + statement) != std::string::npos;
            continue;
        }
        // Bank directives and comment lines are dropped, so the expected lists hold instructions
        // only. The Movlb lines stay, since bank selection is part of what is checked.
        if (inLast && l.rfind("ram_bank", 0) != 0 && l.rfind(";", 0) != 0) out.push_back(l);
    }
    return out;
}

// Comparing one string makes a mismatch print as readable text. The newline after each entry keeps
// the boundaries visible: the lists "a", "b" and "ab" give different strings.
std::string Joined(const Lines& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

class ArrayElement : public CompilerTest {};

// Each row is compiled from scratch with the same declarations, so rows do not depend on one
// another or on their order. The exact text is compared, including the order of instructions, so a
// change that gives equally good code still has to be entered here.
TEST_F(ArrayElement, GoldenStatements) {
    // For a statement the compiler must refuse, the code field holds the full error message
    // instead of instructions.
    struct Row {
        const char* statement;
        Lines code;
    };
    // PLUSW0 takes W as a signed offset, so it reaches at most 127 bytes past FSR0. Byte arrays
    // fit up to 128 elements, word arrays up to 64, whose last byte is at 63 * 2 + 1 = 127. Past
    // that the offset is added to FSR0. For words the doubled index fits a byte up to 128 elements
    // (127 * 2 = 254); at 129 elements 128 * 2 = 256 does not, so Mullw supplies PRODH as well.
    // Carry is cleared before Rlcf because it would shift into bit 0.
    const std::vector<Row> rows = {
        {"VB = SB[3]",
         {"\tMovlb 3", "\tMovf SB#3,W", "\tMovlb 6", "\tMovwf VB"}},
        {"SW[3] = VW",
         {"\tMovff VW,SW#3", "\tMovff VWH,SW#3H"}},
        {"TD = SW[4]",
         {"\tMovff SW#4,TD", "\tMovff SW#4H,TDH", "\tMovlb 6", "\tClrf TDHH", "\tClrf TDHHH"}},
        {"VB = SB[XB]",
         {"\tLfsr 0,SB", "\tMovlb 6", "\tMovf XB,W", "\tMovf PLUSW0,W,0", "\tMovwf VB"}},
        {"VB = S129[XB]",
         {"\tLfsr 0,S129", "\tMovlb 6", "\tMovf XB,W", "\tAddwf FSR0L,F,0", "\tMovlw 0", "\tAddwfc FSR0H,F,0", "\tMovf INDF0,W,0", "\tMovwf VB"}},
        {"VB = SB[XT]",
         {"\tBcf STATUS,0,0", "\tMovlw SB", "\tMovlb 6", "\tBtfsc _B#VR1,0", "\tAddlw 1", "\tMovwf FSR0L,0", "\tMovlw SB >> 8", "\tClrf FSR0H,0", "\tAddwfc FSR0H,F,0", "\tMovf INDF0,W,0", "\tMovwf VB"}},
        {"VB = S128[XW]",
         {"\tLfsr 0,S128", "\tMovlb 6", "\tMovf XW,W", "\tMovf PLUSW0,W,0", "\tMovwf VB"}},
        {"VW = SW[XB]",
         {"\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tMovff PLUSW0,VW", "\tIncf WREG,F,0", "\tMovff PLUSW0,VWH"}},
        {"VW = W64[XD]",
         {"\tLfsr 0,W64", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XD,W", "\tMovff PLUSW0,VW", "\tIncf WREG,F,0", "\tMovff PLUSW0,VWH"}},
        {"VW = W65[XB]",
         {"\tLfsr 0,W65", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tAddwf FSR0L,F,0", "\tMovlw 0", "\tAddwfc FSR0H,F,0", "\tMovff POSTINC0,VW", "\tMovff INDF0,VWH"}},
        {"VW = W129[XB]",
         {"\tLfsr 0,W129", "\tMovlb 6", "\tMovf XB,W", "\tMullw 2", "\tMovf PRODL,W,0", "\tAddwf FSR0L,F,0", "\tMovf PRODH,W,0", "\tAddwfc FSR0H,F,0", "\tMovff POSTINC0,VW", "\tMovff INDF0,VWH"}},
        {"VW = W65[XT]",
         {"\tLfsr 0,0", "\tMovlb 6", "\tBtfsc _B#VR1,0", "\tLfsr 0,2", "\tMovlw W65", "\tAddwf FSR0L,F,0", "\tMovlw W65 >> 8", "\tAddwfc FSR0H,F,0", "\tMovff INDF0,VW", "\tMovff PREINC0,VWH"}},
        {"VW = SW[XT]",
         {"\tLfsr 0,SW", "\tClrf WREG,0", "\tMovlb 6", "\tBtfsc _B#VR1,0", "\tMovlw 1", "\tBcf STATUS,0,0", "\tRlcf WREG,F,0", "\tMovff PLUSW0,VW", "\tIncf WREG,F,0", "\tMovff PLUSW0,VWH"}},
        {"VW = W129[XT]",
         {"\tLfsr 0,W129", "\tClrf WREG,0", "\tMovlb 6", "\tBtfsc _B#VR1,0", "\tMovlw 1", "\tMullw 2", "\tMovf PRODL,W,0", "\tAddwf FSR0L,F,0", "\tMovf PRODH,W,0", "\tAddwfc FSR0H,F,0", "\tMovff INDF0,VW", "\tMovff PREINC0,VWH"}},
        {"SB[XB] = 7",
         {"\tMovlw 7", "\tMovwf PRODL,0", "\tLfsr 0,SB", "\tMovlb 6", "\tMovf XB,W", "\tMovff PRODL,PLUSW0"}},
        {"S129[XB] = 7",
         {"\tLfsr 0,S129", "\tMovlb 6", "\tMovf XB,W", "\tAddwf FSR0L,F,0", "\tMovlw 0", "\tAddwfc FSR0H,F,0", "\tMovlw 7", "\tMovwf INDF0,0"}},
        {"SW[XB] = 0",
         {"\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tClrf PLUSW0,0", "\tIncf WREG,F,0", "\tClrf PLUSW0,0"}},
        {"SW[XB] = 300",
         {"\tMovlw 44", "\tMovwf PRODL,0", "\tMovlw 1", "\tMovwf PRODH,0", "\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tMovff PRODL,PLUSW0", "\tIncf WREG,F,0", "\tMovff PRODH,PLUSW0"}},
        {"SW[XB] = 65535",
         {"\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tSetf PLUSW0,0", "\tIncf WREG,F,0", "\tSetf PLUSW0,0"}},
        {"W65[XB] = 300",
         {"\tLfsr 0,W65", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tAddwf FSR0L,F,0", "\tMovlw 0", "\tAddwfc FSR0H,F,0", "\tMovlw 44", "\tMovwf POSTINC0,0", "\tMovlw 1", "\tMovwf INDF0,0"}},
        {"SW[XT] = VT",
         {"\tClrf PRODL,0", "\tMovlb 6", "\tBtfsc _B#VR1,1", "\tIncf PRODL,F,0", "\tLfsr 0,SW", "\tClrf WREG,0", "\tBtfsc _B#VR1,0", "\tMovlw 1", "\tBcf STATUS,0,0", "\tRlcf WREG,F,0", "\tMovff PRODL,PLUSW0", "\tIncf WREG,F,0", "\tClrf PLUSW0,0"}},
        {"W65[XB] = VT",
         {"\tLfsr 0,W65", "\tBcf STATUS,0,0", "\tMovlb 6", "\tRlcf XB,W", "\tAddwf FSR0L,F,0", "\tMovlw 0", "\tAddwfc FSR0H,F,0", "\tClrf INDF0,0", "\tBtfsc _B#VR1,1", "\tIncf INDF0,F,0", "\tClrf PREINC0,0"}},
        {"SB[XT] = VB",
         {"\tBcf STATUS,0,0", "\tMovlw SB", "\tMovlb 6", "\tBtfsc _B#VR1,0", "\tAddlw 1", "\tMovwf FSR0L,0", "\tMovlw SB >> 8", "\tClrf FSR0H,0", "\tAddwfc FSR0H,F,0", "\tMovff VB,INDF0"}},
        {"SW[XB + 1] = VB",
         {"\tMovlb 6", "\tIncf XB,W", "\tMovwf KVP#VAR0", "\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tRlcf KVP#VAR0,W", "\tMovff VB,PLUSW0", "\tIncf WREG,F,0", "\tClrf PLUSW0,0"}},
        {"VW = SW[XB + 1]",
         {"\tMovlb 6", "\tIncf XB,W", "\tMovwf KVP#VAR0", "\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tRlcf KVP#VAR0,W", "\tMovff PLUSW0,VW", "\tIncf WREG,F,0", "\tMovff PLUSW0,VWH"}},
        {"SB[XB] = SB[XT]",
         {"\tBcf STATUS,0,0", "\tMovlw SB", "\tMovlb 6", "\tBtfsc _B#VR1,0", "\tAddlw 1", "\tMovwf FSR0L,0", "\tMovlw SB >> 8", "\tClrf FSR0H,0", "\tAddwfc FSR0H,F,0", "\tMovff INDF0,KVP#VAR0", "\tLfsr 0,SB", "\tMovf XB,W", "\tMovff KVP#VAR0,PLUSW0"}},
        {"STR1[2] = VB",
         {"\tMovff VB,STR1#2"}},
        {"VB = STR1[XB]",
         {"\tLfsr 0,STR1", "\tMovlb 6", "\tMovf XB,W", "\tMovf PLUSW0,W,0", "\tMovwf VB"}},
        {"SB[VF] = 1",
         {"Error at Line [19]\tIn file [T.BAS]\t*** FLOAT is an unsupported variable type/value at this position! ***"}},
        {"VB = SB[VF]",
         {"Error at Line [19]\tIn file [T.BAS]\t*** VF is an unsupported variable type/value at this position! ***"}},
        {"SB[2] = 2.5",
         {"Error at Line [19]\tIn file [T.BAS]\t*** Invalid value for a Byte Array variable! ***"}},
        {"SW[2] = 2.5",
         {"Error at Line [19]\tIn file [T.BAS]\t*** INVALID value for a BYTE ARRAY variable! ***"}},
        {"SB[1] = STR1",
         {"Error at Line [19]\tIn file [T.BAS]\t*** STRING is an unsupported variable type/value at this position! ***"}},
        {"INC SB[XB]",
         {"\tLfsr 0,SB", "\tMovlb 6", "\tMovf XB,W", "\tMovf PLUSW0,W,0", "\tMovwf KVP#VAR0", "\tIncf KVP#VAR0,F", "\tLfsr 0,SB", "\tMovf XB,W", "\tMovff KVP#VAR0,PLUSW0"}},
        {"DEC SW[XB + 1]",
         {"\tMovlb 6", "\tIncf XB,W", "\tMovwf KVP#VAR1", "\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tRlcf KVP#VAR1,W", "\tMovff PLUSW0,KVP#VAR0", "\tIncf WREG,F,0", "\tMovff PLUSW0,KVP#VAR0H", "\tDecf KVP#VAR0,F", "\tMovlw 0", "\tSubwfb KVP#VAR0H,F", "\tIncf XB,W", "\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tRlcf WREG,F,0", "\tMovff KVP#VAR0,PLUSW0", "\tIncf WREG,F,0", "\tMovff KVP#VAR0H,PLUSW0"}},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the statement is printed because
    // the joined code alone does not tell which row failed.
    for (const Row& r : rows) EXPECT_EQ(Joined(CodeOf(r.statement)), Joined(r.code)) << r.statement;
}


// The lookups are given array names while CurrentSymbol holds made-up contents. Callers can be in
// the middle of using that record, so a lookup that overwrote it would change the code generated
// afterwards.
TEST_F(ArrayElement, LookupsLeaveTheCurrentSymbolAndNameElements) {
    // The statement itself is not looked at; compiling it fills the symbol table with the declared
    // arrays that the lookups below need.
    CodeOf("VB = 1");
    // The four values match no declared array, so a lookup that leaks any of these fields into the
    // record is seen by the checks after the loop.
    CurrentSymbol.Name = "MINE";
    CurrentSymbol.Value = "MINE";
    CurrentSymbol.Type = TypeCode::Dword;
    CurrentSymbol.Size = 7;
    struct Row {
        const char* array;
        bool at64, at128;
    } const rows[] = {{"SB", true, true},     {"SB#0", true, true},    {"S128", false, true}, {"S128#0", false, true},
                      {"S129", false, false}, {"W64", true, true},     {"W65", false, true},  {"W129", false, false}};
    // Both limits are inclusive and count elements, not bytes: W64 passes the first test although
    // it takes 128 bytes. The name of element 0, such as "SB#0", must give the same answer as the
    // whole array's name.
    for (const Row& r : rows) {
        EXPECT_EQ(IsArrayOfAtMost64(r.array), r.at64) << r.array;
        EXPECT_EQ(IsArrayOfAtMost128(r.array), r.at128) << r.array;
    }
    EXPECT_EQ(ArrayStorageClassOf("SW"), StorageClass::WordArrayHead);
    EXPECT_EQ(CurrentSymbol.Name, "MINE");
    EXPECT_EQ(CurrentSymbol.Value, "MINE");
    EXPECT_EQ(CurrentSymbol.Type, TypeCode::Dword);
    EXPECT_EQ(CurrentSymbol.Size, 7);
    // Whole arrays and strings add "#" and the index; a first element's name swaps its index; a
    // word array's index is kept to 16 bits; anything else is read as itself.
    EXPECT_EQ(ConstantElementName("SB", "3", false), "SB#3");
    EXPECT_EQ(ConstantElementName("STR1", "2", false), "STR1#2");
    EXPECT_EQ(ConstantElementName("SB#0", "5", false), "SB#5");
    // 65539 is 65536 + 3, so the low 16 bits give element 3. The next check does the same for -1,
    // whose low 16 bits are 65535.
    EXPECT_EQ(ConstantElementName("SW", "65539", true), "SW#3");
    EXPECT_EQ(ConstantElementName("SW", "-1", true), "SW#65535");
    EXPECT_EQ(ConstantElementName("VB", "4", false), "VB");
}

// The entry points as the argument loader and other statements call them: the array's name read,
// the scan position at the "[" (loads) or at the name (stores).
TEST_F(ArrayElement, EntryPointsAndTheirRefusals) {
    // The calls differ in their parameters, so each row keeps its own as a lambda, and the loop
    // below can prepare the same state for every one of them.
    struct Row {
        const char* what;
        const char* line;
        bool load;  // the caller has read the array's name already
        std::function<void()> call;
        Lines code;  // pass 4, or the error of pass 3 when it begins with "Error"
    };
    // The rows also fix orders that matter. A byte element bound for a DWORD stays in W while the
    // three upper bytes are cleared, which works because Clrf leaves W alone, and is written last.
    // A store through an index expression adds the array's low address to the index in W and
    // passes the carry on to FSR0H, so it needs no size limit.
    const std::vector<Row> rows = {
        {"a byte element left in W", "SB[3]", true, [] { LoadByteArrayElement(TypeCode::Wreg, "", 0); },
         {"\tMovlb 3", "\tMovf SB#3,W"}},
        {"a byte element into a DWORD clears its upper bytes", "SB[XB]",
         true, [] { LoadByteArrayElement(TypeCode::Dword, "TD", 0); },
         {"\tLfsr 0,SB", "\tMovlb 6", "\tMovf XB,W", "\tMovf PLUSW0,W,0", "\tClrf TDHHH", "\tClrf TDHH",
          "\tClrf TDH", "\tMovwf TD"}},
        {"a word element by an index expression parks the index", "SW[XB + 1]",
         true, [] { LoadWordArrayElement(TypeCode::Byte, "VB", 0); },
         {"\tMovlb 6", "\tIncf XB,W", "\tMovwf KVP#VAR0", "\tLfsr 0,SW", "\tBcf STATUS,0,0", "\tRlcf KVP#VAR0,W",
          "\tMovff PLUSW0,VB"}},
        {"a DWORD stored into a word element keeps its low word", "SW[2]",
         false, [] { StoreWordArrayElement(TypeCode::Dword, "VD", 0); }, {"\tMovff VD,SW#2", "\tMovff VDH,SW#2H"}},
        {"an index expression stores by W", "SB[XB + 1]", false, [] { StoreByteArrayElement(TypeCode::IntConstant, "9", 0); },
         {"\tMovlb 6", "\tIncf XB,W", "\tAddlw SB", "\tMovwf FSR0L,0", "\tMovlw SB >> 8", "\tClrf FSR0H,0",
          "\tAddwfc FSR0H,F,0", "\tMovlw 9", "\tMovwf INDF0,0"}},
        {"a FLOAT value is refused", "SB[2]", false, [] { StoreByteArrayElement(TypeCode::Float, "VF", 0); },
         {"Error at Line [19]\tIn file [T.BAS]\t*** VF is an unsupported variable type/value at this position! ***"}},
        {"a WREG value is refused", "SW[2]", false, [] { StoreWordArrayElement(TypeCode::Wreg, "", 0); },
         {"Error at Line [19]\tIn file [T.BAS]\t*** WREG is an unsupported variable type/value at this position! ***"}},
        {"a FLOAT index is refused", "SW[VF]", false, [] { StoreWordArrayElement(TypeCode::Byte, "VB", 0); },
         {"Error at Line [19]\tIn file [T.BAS]\t*** VF is an unsupported variable type/value at this position! ***"}},
        {"a constant index past the last element is refused", "SB[10]", true,
         [] { LoadByteArrayElement(TypeCode::Byte, "VB", 0); },
         {"Error at Line [19]\tIn file [T.BAS]\t*** Array index 10 is beyond the array's last element (10 elements)! ***"}},
        {"a store past the last element is refused", "SW[12]", false, [] { StoreWordArrayElement(TypeCode::Byte, "VB", 0); },
         {"Error at Line [19]\tIn file [T.BAS]\t*** Array index 12 is beyond the array's last element (10 elements)! ***"}},
        {"a FLOAT target of a word element is refused", "SW[1]", true, [] { LoadWordArrayElement(TypeCode::Float, "VF", 0); },
         {"Error at Line [19]\tIn file [T.BAS]\t*** VF is an unsupported variable type/value at this position! ***"}},
    };
    for (const Row& r : rows) {
        // This rebuilds the symbol table for the row, so temporaries that an earlier call created
        // cannot change the KVP#VAR numbers expected here.
        CodeOf("VB = 1");
        // The kind of row is read from its first expected line. It decides the pass to run in and
        // which list is compared: messages in pass 3 for a refusal, code in pass 4 otherwise.
        const bool error = r.code.front().rfind("Error", 0) == 0;
        CompilePass = error ? 3 : 4;
        // The compile above left its own code, messages and error state behind. All three must go
        // before the call, or they would be compared as its output or influence what it reports.
        CodeList.Clear();
        MessageList.Clear();
        DiagnosticState = DiagnosticStateRecord();
        // The bank and the contents of W are set to a known start because the emitter leaves out
        // what it believes is already in place. Starting from bank 0 is what makes the rows begin
        // with their Movlb 3 or Movlb 6.
        CurrentRamBank = 0;
        WValueUnknown = 1;
        Line(r.line);
        // Loads are called with the array's name already read and the scan at the "[", while
        // stores read the name themselves. Reading it for a store would leave the callee at the
        // wrong place in the line.
        if (r.load) ReadWord();
        r.call();
        Lines got;
        for (const std::string& l : error ? MessageList.lines : CodeList.lines)
            if (l.rfind("ram_bank", 0) != 0) got.push_back(l);
        EXPECT_EQ(Joined(got), Joined(r.code)) << r.what;
        if (!error) {
            // The row's text ends with the index's "]", so a scan position at the end of the line
            // shows that the whole index was read. A caller goes on from there. Refused rows are
            // left out of this check.
            EXPECT_EQ(LineScanState.Pos, LineScanState.Length) << r.what << ": the index is consumed";
        }
    }
}

}  // namespace
}  // namespace compilertest
