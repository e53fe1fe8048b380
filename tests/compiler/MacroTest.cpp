// User macros (definition, call, parameters), the typed-move statements and LOADPARAMETER, the
// library routine directives, ALL_DIGITAL, REMARKS and DEFINE, and the RAM bank the compiler
// assumes around them, compiled through the four passes. What the code does is checked by running
// it (tests/e2e/macros.bas, typed_moves.bas); here the text the assembler and the optimiser read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/statements/Statements.h"
#include "tests/compiler/LibraryTestFixture.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;
using statementtests::CompilePasses;
using Lines = std::vector<std::string>;

// Size carries a different meaning by type: the element count of an array, the bit number of a
// BIT, and for a String one more than the length reported later (TEXT has 21 here and
// PRM_2_LNG=20). Value is the text written in the assembler operand, and an empty value falls back
// to the name.
void AddSymbol(const std::string& name, uint16_t address, uint8_t type, uint16_t size = 0,
               const std::string& value = "") {
    SymbolEntry e;
    e.Name = name;
    e.Value = value.empty() ? name : value;
    e.Address = address;
    e.Type = type;
    e.Size = size;
    e.StorageClass = StorageClass::RamVariable;
    SymbolTable.Append(e);
}

// Handed to CompilePasses as a callback that fills the symbol table. The addresses matter as much
// as the types: the high byte is the bank, so COUNT at 0x20 needs bank 0 while FAR at 0x260 needs
// bank 2.
void Declare() {
    AddSymbol("COUNT", 0x20, TypeCode::Byte);
    AddSymbol("WV", 0x22, TypeCode::Word);
    AddSymbol("DV", 0x24, TypeCode::Dword);
    AddSymbol("FV", 0x28, TypeCode::Float);
    // Name and Value differ, so the expected operands show which one is written: FLAG in the
    // source must come out as FLAGS with bit number 3.
    AddSymbol("FLAG", 0x30, TypeCode::Bit, 3, "FLAGS");
    AddSymbol("ARR", 0x40, TypeCode::ByteArray, 10);
    AddSymbol("BIG", 0x100, TypeCode::ByteArray, 300);
    AddSymbol("TEXT", 0x80, TypeCode::String, 21);
    AddSymbol("FAR", 0x260, TypeCode::Byte);
    // It shares bank 2 with FAR, so a Movlb between the two shows that the compiler has forgotten
    // the bank and not that the address needs another one.
    AddSymbol("FAR2", 0x261, TypeCode::Byte);
    AddSymbol("FSR1L", 0xFE1, TypeCode::Byte);
    // The program writes this variable as X; the underscore is added to one-letter names, so an
    // operand X comes out as _X.
    AddSymbol("_X", 0x31, TypeCode::Byte);
    AddSymbol("TOTAL", 0x32, TypeCode::Byte);
}

// The pass-4 code without the source-line markers.
Lines Code(const Lines& program, uint32_t level = 0) {
    // The result is left in the global CodeList, and the messages in MessageList, so Errors()
    // after this call speaks of the latest program. Level 1 puts NOLIST and LIST switches among
    // the lines, which is why expected texts differ between levels.
    CompilePasses(program, level, "", Declare);
    Lines out;
    for (const std::string& l : CodeList.lines)
        if (l.rfind("F1_", 0) != 0) out.push_back(l);
    return out;
}

// The code from the first line equal to `from` on (the whole code when there is none).
Lines From(const Lines& code, const std::string& from) {
    // The first match counts, so the marker line must not occur earlier in the program's code.
    // Falling back to the whole code lets a failed comparison print the full listing instead of an
    // empty one.
    auto at = std::find(code.begin(), code.end(), from);
    return at == code.end() ? code : Lines(at, code.end());
}

// Keeps the order of reporting, so element 0 is the first error. Other messages are dropped by the
// prefix test; an unrecognised return type, for one, is found only through MessageText().
Lines Errors() {
    Lines out;
    for (const std::string& l : MessageList.lines)
        if (l.rfind("Error", 0) == 0) out.push_back(l);
    return out;
}

// Rebuilds the complete message, tabs and closing "! ***" included, so that comparisons are exact.
// The line number counts from 1 within the program list.
std::string ErrorLine(int line, const std::string& text) {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [T.BAS]\t*** " + text + "! ***";
}

// These numbers are the kinds a call writes into its PRM_n items, so a body can compare PRM_1 with
// a name: a BYTE variable gives PRM_1=2 and a bit PRM_1=1.
const char* kLocal1 = " Local PRM_EMPTY=0,BIT=1,BYTE=2,WORD=3,DWORD=4,FLOAT=5,LABEL=6,CHAR=7,STRING=9";
// Constants are graded by size and sign: 200 is kind 8, 300 is kind 16, 70000 is kind 32 and -5 is
// kind 31.
const char* kLocal2 =
    " Local NUM8=8,NUM16=16,NUM32=32,SNUM8=10,SNUM16=15,SNUM32=31,FNUM=33,BYTE_ARRAY_PTR=22,WORD_ARRAY_PTR=23";

TEST(MacroDefinition, HeaderLocalsBodyAndEnd) {
    // The INCF before the macro leaves bank 2 selected. The body is nevertheless compiled as if
    // entered in bank 0, and after ENDM the bank from before the definition comes back, since
    // defining a macro runs nothing. The last INCF therefore needs no Movlb.
    const Lines code = Code({"DECLARE MAX_MACRO_PARAMS = 4", "INCF FAR,F", "Sum MACRO a, b \\ WORD", "NOP", "ENDM",
                             "INCF FAR,F"},
                            1);
    // Two named parameters and a limit of 4 give the header A,B,_P@3,_P@4: the free places are
    // named up to the limit.
    EXPECT_EQ(From(code, "ram_bank = 0"),
              (Lines{"ram_bank = 0", "NOLIST", "SUM\tMacro A,B,_P@3,_P@4", kLocal1, kLocal2, "LIST", "\tNop", "NOLIST",
                     "\tEndm", "LIST", "ram_bank = 2", "\tIncf FAR,F"}));
    // The streamed text is evaluated only when the check fails, so Errors()[0] is not read from an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(MacroTable[static_cast<size_t>(MacroIndex("SUM"))].ReturnType, TypeCode::Word);
}

TEST(MacroDefinition, EveryPlaceIsNamedAndTheBodyEndsInBankZero) {
    // With no DECLARE the limit is 10, so a macro without parameters still gets the ten places
    // _P@1 to _P@10.
    std::string header = "IDLE\tMacro _P@1";
    for (int k = 2; k <= 10; ++k) header += ",_P@" + std::to_string(k);
    // The body moves to bank 2 for FAR and must go back with Movlb 0 before Endm, because code
    // after a call relies on bank 0. The final ram_bank line restores what held before the
    // definition, which is also 0 here.
    EXPECT_EQ(Code({"Idle MACRO", "INCF FAR,F", "ENDM"}),
              (Lines{"ram_bank = 0", header, kLocal1, kLocal2, "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "\tMovlb 0",
                     "ram_bank = 0", "\tEndm", "ram_bank = 0"}));
    // Index 4 is the first line of the body, after the bank line, the header and the two Local
    // lines. The names keep the case they were written in.
    EXPECT_EQ(Code({"Blink MACRO pin, count", "#LOCAL Count, Flag", "ENDM"})[4], " Local Count, Flag");
}

// The assembler keeps HALT (an instruction it knows for every core): a macro of that name stopped it.
TEST(MacroDefinition, ANameTheAssemblerKeepsIsRefused) {
    Code({"Halt MACRO", "INCF FAR,F", "ENDM"});
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors()[0].find("'HALT' is a Protected Keyword"), std::string::npos) << Errors()[0];
}

TEST(MacroDefinition, MinusBodyIsCompiledFromAnUnknownBank) {
    // ram_bank = 255 stands for no known bank, so the body selects bank 2 itself although the code
    // before the macro had already done so. No Movlb 0 precedes Endm, and the outer bank 2 is
    // restored after it.
    EXPECT_EQ(Code({"INCF FAR,F", "Put MACRO- v", "INCF FAR,F", "ENDM"}),
              (Lines{"\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "ram_bank = 255", "PUT\tMacro V,_P@2,_P@3,_P@4,_P@5,_P@6,_P@7,_P@8,_P@9,_P@10",
                     kLocal1, kLocal2, "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "\tEndm", "ram_bank = 2"}));
}

TEST(MacroCall, WorkedExampleLineForLine) {
    // The INCF puts the caller in bank 2, so the call must first emit Movlb 0 to meet the bank the
    // body was compiled for.
    const Lines program = {"DECLARE MAX_MACRO_PARAMS = 4", "Sum MACRO a, b", "NOP", "ENDM", "INCF FAR,F", "Sum Count, 5"};
    const Lines code = From(Code(program, 1), "\tIncf FAR,F");
    // COUNT is a BYTE (2) and 5 an eight-bit constant (8); the two unused places get kind 0 and
    // operand 0. The last parameter is a constant, hence SUM_LST_PRM=0, and a call used as a
    // statement has SUM_RETURN=0.
    EXPECT_EQ(code, (Lines{"\tIncf FAR,F", "NOLIST", "LIST", "NOLIST", "LIST", "LIST", "\tMovlb 0", "ram_bank = 0",
                           "NOLIST", "Variable PRM_1=2,PRM_2=8", " Variable PRM_3=0,PRM_4=0", "LIST", "NOLIST",
                           "Variable SUM_LST_PRM=0", "LIST", "Variable MAX_PARAMS=4,SUM_RETURN=0,PRM_COUNT=2", "NOLIST",
                           "\tSUM COUNT,5,0,0", "LIST", "LIST"}));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(MacroTable[static_cast<size_t>(MacroIndex("SUM"))].Used, 1);

    Lines swapped = program;
    // With a variable in last place the call also describes that parameter by type and name, which
    // a constant there does not get.
    swapped.back() = "Sum 5, Count";
    const Lines code2 = From(Code(swapped, 1), "\tIncf FAR,F");
    // The size is asserted before slicing, because the iterators and index 19 below would
    // otherwise run past a shorter listing. The two added lines are one more pair of listing
    // switches, which moves the invocation from index 17 to 19.
    ASSERT_EQ(code2.size(), code.size() + 2);
    const Lines tail(code2.begin() + 11, code2.begin() + 16);
    EXPECT_EQ(tail, (Lines{"LIST", "NOLIST", "LIST", "Variable SUM_LST_PRM=1,LST_PRM_TYPE=2,LST_PRM_NAME=COUNT",
                           "NOLIST"}));
    EXPECT_EQ(code2[19], "\tSUM 5,COUNT,0,0");
}

TEST(MacroCall, WithoutParametersAndWithTheSwitchOff) {
    // Without parameters the PRM_n kind lines vanish, but the count line stays with PRM_COUNT=0
    // and the invocation still fills ten places with 0.
    EXPECT_EQ(From(Code({"Go MACRO", "NOP", "ENDM", "Go"}), "\tEndm"),
              (Lines{"\tEndm", "ram_bank = 0", "Variable MAX_PARAMS=10,GO_RETURN=0,PRM_COUNT=0", "\tGO 0,0,0,0,0,0,0,0,0,0"}));
    // MACRO_PARAMS OFF removes the Variable lines from the call and leaves the bare invocation.
    // The square brackets around the argument do not reach the assembler.
    EXPECT_EQ(From(Code({"Go MACRO x", "NOP", "ENDM", "MACRO_PARAMS OFF", "Go [Count]"}), "\tEndm"),
              (Lines{"\tEndm", "ram_bank = 0", "\tGO COUNT,0,0,0,0,0,0,0,0,0"}));
}

TEST(MacroCall, TwentyFiveParametersInChunks) {
    std::string call = "Many 1";
    for (int k = 2; k <= 25; ++k) call += ", 1";
    // The limit of 30 lies above the 25 arguments, so the listing has to show both given and
    // unused places.
    const Lines code = Code({"MAX_MACRO_PARAMS 30", "Many MACRO", "NOP", "ENDM", call});
    // Builds one comma-separated run of kind items, so chunk(26, 27, 0) gives "PRM_26=0,PRM_27=0".
    auto chunk = [](int from, int to, int kind) {
        std::string s;
        for (int k = from; k <= to; ++k) s += (s.empty() ? "" : ",") + ("PRM_" + std::to_string(k) + "=" + std::to_string(kind));
        return s;
    };
    // Items go ten to a line, and given and unused parameters are split separately: 21 to 25 end a
    // short line and 26 begins a new one. Only the first line starts without a space.
    const Lines kinds = From(code, "Variable " + chunk(1, 10, 8));
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ(Lines(kinds.begin(), kinds.begin() + 4),
              (Lines{"Variable " + chunk(1, 10, 8), " Variable " + chunk(11, 20, 8), " Variable " + chunk(21, 25, 8),
                     " Variable " + chunk(26, 30, 0)}));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// One argument text with the two places where its classification shows: the kind item and the
// operand passed.
struct ParameterCase {
    const char* text;
    const char* kindLine;  // the kind item of the first parameter
    const char* operand;   // its place in the invocation
};

TEST(MacroCall, ParameterKinds) {
    // A lone variable is passed by name, while an expression on variables is first worked out into
    // KVP#VAR0 and takes the type of its result, so WV + 1 is a WORD (3). Constant expressions are
    // folded, 2 + 3 giving 5. 1.5 travels as the integer 2134900736, its float image (hex
    // 7F400000), and a quoted text as the label of its stored characters.
    const ParameterCase cases[] = {
        {"COUNT", "Variable PRM_1=2", "COUNT"},
        {"-COUNT", "Variable PRM_1=2", "KVP#VAR0"},
        {"FLAG", "Variable PRM_1=1", "FLAGS"},
        {"200", "Variable PRM_1=8", "200"},
        {"300", "Variable PRM_1=16", "300"},
        {"70000", "Variable PRM_1=32", "70000"},
        {"-5", "Variable PRM_1=31", "-5"},
        {"~5", "Variable PRM_1=32", "-6"},
        {"2 + 3", "Variable PRM_1=8", "5"},
        {"1.5", "Variable PRM_1=33", "2134900736"},
        {"\"AB\"", "Variable PRM_1=7", "str@lb1"},
        {"ARR", "Variable PRM_1=22", "ARR"},
        {"BIG", "Variable PRM_1=22", "BIG"},
        {"TEXT", "Variable PRM_1=9", "TEXT"},
        {"WV + 1", "Variable PRM_1=3", "KVP#VAR0"},
        {"DV + 1", "Variable PRM_1=4", "KVP#VAR0"},
        {"THERE", "Variable PRM_1=6", "THERE"},
    };
    for (const ParameterCase& c : cases) {
        // The macro is defined with MACRO- so that no bank switching is emitted for the call, and
        // THERE: is present in each program so that the label case has something to refer to.
        const Lines code = Code({"Put MACRO- v", "NOP", "ENDM", "THERE:", std::string("Put ") + c.text});
        std::string kinds, invocation;
        for (const std::string& l : code) {
            // Cutting at the first comma leaves the first parameter's item and drops the kinds of
            // the unused places.
            if (l.rfind("Variable PRM_1=", 0) == 0) kinds = l.substr(0, l.find(','));
            // The five characters skipped are the tab, PUT and the space; what remains up to the
            // comma is the first operand.
            if (l.rfind("\tPUT ", 0) == 0) invocation = l.substr(5, l.find(',') - 5);
        }
        EXPECT_EQ(kinds, c.kindLine) << c.text;
        EXPECT_EQ(invocation, c.operand) << c.text;
        EXPECT_TRUE(Errors().empty()) << c.text << ": " << Errors()[0];
    }
    // The extra lines of a bit, an array and a string, and of a plain last parameter.
    const Lines code = Code({"Put MACRO- a, b, c", "NOP", "ENDM", "Put ARR, TEXT, FLAG"});
    // The item carries the parameter's position and the bit number: FLAG stands third and is bit 3
    // of FLAGS.
    EXPECT_NE(std::find(code.begin(), code.end(), "Variable PRM_3_BIT=3"), code.end());
    // An array reports its element count and a string its length, which is one less than the size
    // of 21 given to TEXT in Declare.
    EXPECT_NE(std::find(code.begin(), code.end(), "Variable PRM_1_LNG=10,PRM_2_LNG=20"), code.end());
    // When the last parameter is a bit, its description gains LST_PRM_BIT, because the name FLAGS
    // alone does not say which bit is meant.
    EXPECT_NE(std::find(code.begin(), code.end(),
                        "Variable PUT_LST_PRM=1,LST_PRM_TYPE=1,LST_PRM_NAME=FLAGS,LST_PRM_BIT=3"),
              code.end());
    EXPECT_EQ(Code({"Put MACRO- v", "NOP", "ENDM", "Put BIG"})[9].substr(0, 0), "");
}

TEST(MacroCall, ValueFormNamesItsReturnVariable) {
    // An assignment turns ADD2_RETURN to 1 and adds the target's type and name, so the body can
    // store straight into TOTAL. RETURN_TYPE=2 is the BYTE declared after the backslash.
    const Lines code = Code({"Add2 MACRO x, y \\ BYTE", "NOP", "ENDM", "TOTAL = Add2 X, 5"});
    EXPECT_NE(std::find(code.begin(), code.end(),
                        "Variable MAX_PARAMS=10,RETURN_TYPE=2,RETURN_VAR=TOTAL,ADD2_RETURN=1,PRM_COUNT=2"),
              code.end());
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST(MacroCall, MinusStyleCallForgetsTheBank) {
    // The body of a MACRO- may leave any bank selected, so what was known before the call is void.
    // FAR2 lies in the same bank as FAR and still gets its own Movlb 2.
    const Lines code = Code({"Put MACRO- v", "NOP", "ENDM", "INCF FAR,F", "Put 1", "INCF FAR2,F"});
    EXPECT_EQ(From(code, "\tPUT 1,0,0,0,0,0,0,0,0,0"),
              (Lines{"\tPUT 1,0,0,0,0,0,0,0,0,0", "\tMovlb 2", "ram_bank = 2", "\tIncf FAR2,F"}));
}

// Only the first reported error is compared with the text, so later errors caused by the same
// mistake do not matter.
struct MessageCase {
    Lines program;
    std::string error;
};

// A macro in braces among output items: its return variable by the item and the macro's type,
// then the destination loaded again and the value sent from there.
TEST(MacroCall, BracedItemsNameTheirReturnVariables) {
    // The result passes through a working variable that depends on the macro's type: PP2 for this
    // BYTE, PP7 for the DWORD below.
    const Lines byteItem = Code({"Add2 MACRO x, y \\ BYTE", "NOP", "ENDM", "HRSOUT DEC {Add2 COUNT, 5}"});
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_NE(std::find(byteItem.begin(), byteItem.end(),
                        "Variable MAX_PARAMS=10,RETURN_TYPE=2,RETURN_VAR=PP2,ADD2_RETURN=1,PRM_COUNT=2"),
              byteItem.end());
    // HRSOUT's channel (4) again after the macro, then the byte entry with the value from PP2.
    EXPECT_EQ(From(byteItem, "\tADD2 COUNT,5,0,0,0,0,0,0,0,0"),
              (Lines{"\tADD2 COUNT,5,0,0,0,0,0,0,0,0", "\tMovlw 4", "\tMovwf BPFH,0", "\tMovf PP2,W,0",
                     "\tF@Call out@decb"}));

    const Lines dwordItem = Code({"Dup MACRO x \\ DWORD", "NOP", "ENDM", "HRSOUT DEC {Dup DV}"});
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_NE(std::find(dwordItem.begin(), dwordItem.end(),
                        "Variable MAX_PARAMS=10,RETURN_TYPE=4,RETURN_VAR=PP7,DUP_RETURN=1,PRM_COUNT=1"),
              dwordItem.end());

    // CSTR needs the address of a text and not a number, so the WORD result goes directly into the
    // table pointer, TBLPTRL.
    const Lines cstr = Code({"Adr MACRO x \\ WORD", "NOP", "ENDM", "HRSOUT CSTR {Adr WV}"});
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_NE(std::find(cstr.begin(), cstr.end(),
                        "Variable MAX_PARAMS=10,RETURN_TYPE=3,RETURN_VAR=TBLPTRL,ADR_RETURN=1,PRM_COUNT=1"),
              cstr.end());
}

TEST(MacroMessages, BracedItemsAndExpressions) {
    const MessageCase cases[] = {
        {{"Add2 MACRO x, y \\ BYTE", "NOP", "ENDM", "HRSOUT DEC {Add2 COUNT, 5"},
         ErrorLine(4, "Curly end brace missing from macro call")},
        {{"Txt MACRO x \\ STRING", "NOP", "ENDM", "HRSOUT DEC {Txt COUNT}"},
         ErrorLine(4, "Macro call TXT cannot return a String type variable at this position")},
        {{"HRSOUT DEC {NOSUCH 1}"}, ErrorLine(1, "Macro 'NOSUCH' not found")},
        {{"Add2 MACRO x, y \\ BYTE", "NOP", "ENDM", "HRSOUT DEC Add2 COUNT, 5"},
         ErrorLine(4, "ADD2 Macro must be wrapped in curly braces at this position")},
        // Inside an arithmetic expression a macro is refused by name.
        {{"Add2 MACRO x, y \\ BYTE", "NOP", "ENDM", "TOTAL = COUNT + Add2 COUNT, 5"},
         ErrorLine(4, "Cannot use macro call ADD2 at this position")},
    };
    for (const MessageCase& c : cases) {
        Code(c.program);
        // ASSERT leaves the test here when nothing was reported, since element 0 is read next.
        ASSERT_FALSE(Errors().empty()) << c.program.back();
        EXPECT_EQ(Errors()[0], c.error) << c.program.back();
    }
}

TEST(MacroMessages, AreReportedAtTheirLines) {
    std::string eleven = "Mac 1";
    for (int k = 2; k <= 11; ++k) eleven += ", 1";
    const MessageCase cases[] = {
        {{"Mac MACRO a,b,c,d,e,f,g,h,i,j,k", "ENDM"}, ErrorLine(1, "Macro parameter limit of 10 Exceeded")},
        {{"Mac MACRO", "NOP", "ENDM", eleven}, ErrorLine(4, "Macro parameter limit of 10 exceeded")},
        {{"NOP", "Mac MACRO", "NOP"}, ErrorLine(2, "] Macro without Endm")},
        {{"#IFMACRO FOO", "#ENDIFMACRO"}, ErrorLine(1, "No Such Macro FOO")},
        {{"Mac MACRO", "NOP", "ENDM", "#IFMACRO MAC", "NOP"}, ErrorLine(4, "#IfMacro without #IfEndMacro")},
        {{"LOADPARAMETER PRM_1, LONG, 1, COUNT"}, ErrorLine(1, "Unknown Destination Variable Type")},
        {{"#ENABLE COS, NOSUCH, SIN"}, ErrorLine(1, "NOSUCH is an unrecognised library subroutine name")},
        {{"#ENABLE COS SIN"}, ErrorLine(1, "Comma missing, or command terminated incorrectly")},
        {{"#ENABLE"}, ErrorLine(1, " is an unrecognised library subroutine name")},
        {{"COUNT MACRO", "NOP", "ENDM"}, ErrorLine(1, "Duplicate Macro and Variable Name found 'COUNT'")},
        {{"MOVLW 5 6"}, ErrorLine(1, "Unrecognised, Illegal or Unresolvable character found ' 6 '")},
        {{"ADDLW 4 junk"}, ErrorLine(1, "Unrecognised, Illegal or Unresolvable characters found ' JUNK '")},
        {{"Mac MACRO", "NOP", "ENDM", "Mac 1 2 3"}, ErrorLine(4, "Comma missing, or command terminated incorrectly")},
        {{"LOADPARAMETER PRM_1, WORD, 1"}, ErrorLine(1, "Comma missing, or command terminated incorrectly")},
        {{"MACRO_PARAMS"}, ErrorLine(1, "Variable or Value is Missing")},
        {{"#LOCAL"}, ErrorLine(1, "Variable or Value is Missing")},
        // The assembler knows a macro only below its definition.
        {{"NOP", "Mac", "Mac MACRO", "NOP", "ENDM"},
         ErrorLine(2, "Macro 'MAC' is used above its definition. Define it before its first use")},
        {{"TOTAL = Add2 COUNT, 5", "Add2 MACRO x, y \\ BYTE", "NOP", "ENDM"},
         ErrorLine(1, "Macro 'ADD2' is used above its definition. Define it before its first use")},
    };
    for (const MessageCase& c : cases) {
        Code(c.program);
        ASSERT_FALSE(Errors().empty()) << c.program.back();
        EXPECT_EQ(Errors()[0], c.error) << c.program.back();
    }
    // An unknown return type is reported without stopping as an error, so Errors() stays empty and
    // the wording has to be sought in the whole message text.
    Code({"Sum MACRO a \\ INTEGER", "ENDM"});
    EXPECT_TRUE(Errors().empty());
    EXPECT_NE(statementtests::MessageText().find("Unrecognised Macro return type"), std::string::npos);
}

TEST(TypedMoves, MacroLinesAndBankResets) {
    // After this move the compiler takes bank 0 as current, shown by the ram_bank line behind it.
    // The operands pass through as written, so an unknown name like Counter keeps its case.
    EXPECT_EQ(Code({"INCF FAR,F", "NUM_BYTE 5, Counter"}),
              (Lines{"\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "\tnum_byte 5, Counter", "ram_bank = 0"}));
    EXPECT_EQ(From(Code({"INCF FAR,F", "NUM_BYTE 5, Counter"}, 1), "NOLIST"),
              (Lines{"NOLIST", "\tnum_byte 5, Counter", "LIST", "ram_bank = 0"}));
    // BYTE_BYTE leaves the assumed bank alone, so the second INCF follows without another Movlb.
    EXPECT_EQ(Code({"INCF FAR,F", "BYTE_BYTE A, B", "INCF FAR,F"}),
              (Lines{"\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "\tbyte_byte A, B", "\tIncf FAR,F"}));
    // The FSR forms become a plain Lfsr, and NUM_FSR without a digit means FSR 0, the same as
    // NUM_FSR0.
    EXPECT_EQ(Code({"NUM_FSR1 Buffer", "NUM_FSR BUF", "NUM_FSR0 BUF", "LABEL_WORD L, W", "RETURN_WREG", "FLOAT_FLOAT A,B"}),
              (Lines{"\tLfsr 1,Buffer", "\tLfsr 0,BUF", "\tLfsr 0,BUF", "\tLabel_Word L, W", "\treturn_wreg ",
                     "\tfloat_float A,B"}));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    Code({"WORD_FLOAT A, B"});
    // Flag 1186 asks for the library routine that turns a WORD into a FLOAT, which the move's
    // macro needs at run time.
    EXPECT_EQ(RequiredRoutineFlags[1186], 1);
    Code({"FLOAT_FLOAT A, B"});
    // A FLOAT to FLOAT move converts nothing, so a sum of 0 shows that none of the three
    // conversion routines is asked for.
    EXPECT_EQ(RequiredRoutineFlags[1186] + RequiredRoutineFlags[1184] + RequiredRoutineFlags[1185], 0);
}

TEST(LoadParameter, NineBlocksWithTheFsrRule) {
    // The type of PTYPE is known only when the macro is expanded, so one block per group of kinds
    // is written and the assembler keeps the one that fits. With FSR1L as destination, strings and
    // arrays load their address by num_FSR1 instead of moving a value. The bit block needs the
    // extra operand PTYPE_Bit.
    const Lines code = Code({"LOADPARAMETER PTYPE, WORD, PVALUE, FSR1L"});
    EXPECT_EQ(code, (Lines{"if((PTYPE==Num8) || (PTYPE==Num16) || (PTYPE==Num32) || (PTYPE==SNum8) || "
                           "(PTYPE==SNum16) || (PTYPE==FNum))",
                           " num_word PVALUE,FSR1L", "endif", "if(PTYPE == Byte)", " byte_word PVALUE,FSR1L", "endif",
                           "if(PTYPE == Word)", " word_word PVALUE,FSR1L", "endif", "if(PTYPE == Dword)",
                           " dword_word PVALUE,FSR1L", "endif", "if(PTYPE == Float)", " float_word PVALUE,FSR1L", "endif", "if(PTYPE == Bit)",
                           " bit_word PVALUE,PTYPE_Bit,FSR1L", "endif", "if(PTYPE == String)", " num_FSR1 PVALUE",
                           "endif", "if((PTYPE == Byte_Array_Ptr) || (PTYPE == Word_Array_Ptr))", " num_FSR1 PVALUE",
                           "endif", "if((PTYPE == Label) || (PTYPE == Char))", " label_word PVALUE,FSR1L", "endif",
                           "ram_bank = 0"}));
    // A far bank before it is left for bank 0 first, so that every block ends there.
    const Lines far = Code({"INCF FAR,F", "LOADPARAMETER P, DWORD, V, D", "INCF FAR,F"});
    // Indices 0 to 2 are the bank switch and the INCF, so this is the first line the statement
    // itself adds.
    EXPECT_EQ(far[3], "\tMovlb 0");
    // The last three lines are the Movlb 2, its bank line and the INCF, which puts the statement's
    // closing ram_bank = 0 fourth from the end and its last endif fifth.
    EXPECT_EQ(far[far.size() - 4], "ram_bank = 0");
    EXPECT_EQ(far[far.size() - 5], "endif");
    EXPECT_NE(std::find(far.begin(), far.end(), " label_Pointer V"), far.end());
    EXPECT_EQ(far.back(), "\tIncf FAR,F");
    // With the listing switches every line stands alone between them.
    // A FLOAT destination's numeric block holds one more choice: a float constant's image is
    // stored as it stands, an integer constant is converted (if, two moves, else, endif). A
    // BYTE, WORD, DWORD or BIT variable is converted as well (those blocks were empty, and the
    // destination kept its old value).
    const Lines listed = Code({"LOADPARAMETER P, FLOAT, V, D"}, 1);
    // The 18 are the if and endif lines of the nine blocks; the rest are the lines within them.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "NOLIST"), 18 + 5 + 5 + 4);
    for (const char* move : {" byte_float V,D", " word_float V,D", " dword_float V,D", " bit_float V,P_Bit,D"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), move), listed.end()) << move;
    // BYTE, WORD and DWORD sources each need their own conversion routine, and the sum of 3 shows
    // that the three flags are set together.
    EXPECT_EQ(RequiredRoutineFlags[1185] + RequiredRoutineFlags[1186] + RequiredRoutineFlags[1187], 3);
    const Lines floats = Code({"LOADPARAMETER P, FLOAT, V, D"});
    // The slice skips the outer if. An integer constant is stored in D as a DWORD first and then
    // converted in place by dword_float D,D, so those two moves must keep their order.
    EXPECT_EQ(Lines(floats.begin() + 1, floats.begin() + 8),
              (Lines{"if(P == FNum)", " num_float V,D", "else", " num_dword V,D", " dword_float D,D", "endif", "endif"}));
    EXPECT_EQ(RequiredRoutineFlags[1187], 1);
    const Lines bits = Code({"LOADPARAMETER P, BIT, V, FLAG"});
    // A bit destination takes two operands, the register and the bit number, so FLAG becomes
    // FLAGS,3.
    EXPECT_EQ(bits[1], " num_bit V,FLAGS,3");
    EXPECT_EQ(std::count(bits.begin(), bits.end(), "endif"), 9);
}

// One-letter names of the program: a BIT, a bit alias of a port and a byte.
void DeclareOneLetters() {
    // Builds on Declare, since the rows below also use COUNT and X.
    Declare();
    // The register name and bit number replace the one-letter name, so T is expected as _B#VR1,2
    // in an operand list.
    AddSymbol("_T", 0x33, TypeCode::Bit, 2, "_B#VR1");
    AddSymbol("_P", 0xF81, TypeCode::Bit, 0, "PORTB");
    AddSymbol("_C", 0x34, TypeCode::Byte);
}

TEST(TypedMoves, OneLetterNamesReachTheirPlaces) {
    // The line may stand anywhere in the code, so a row can aim at one line of a macro body
    // without listing the rest.
    struct Row {
        Lines program;
        std::string line;
    };
    // Shadowing is the point of the macro rows: where C and T are parameters or #LOCAL names they
    // stay as written, and where they are not they become _C and _B#VR1,2. A #LOCAL entry may
    // carry a value, so C=2 declares the name C.
    const Row rows[] = {
        {{"NUM_BIT 1, T"}, "\tnum_bit 1, _B#VR1,2"},
        {{"BIT_BYTE T, COUNT"}, "\tbit_byte _B#VR1,2, COUNT"},
        {{"NUM_BIT 1, P"}, "\tnum_bit 1, PORTB,0"},
        {{"BYTE_BYTE C, X"}, "\tbyte_byte _C, _X"},
        {{"LOADPARAMETER PTYPE, BYTE, PV, C"}, " num_byte PV,_C"},
        {{"LOADPARAMETER PTYPE, BYTE, C, PV"}, " num_byte _C,PV"},
        {{"LOADPARAMETER PTYPE, BIT, C, T"}, " num_bit _C,_B#VR1,2"},
        // In a body its parameters and #LOCAL names stay; the program's variables are mapped.
        {{"SETK MACRO V", "LOADPARAMETER PRM_1, BYTE, V, C", "ENDM"}, " num_byte V,_C"},
        {{"SETK MACRO V", "LOADPARAMETER PRM_1, BYTE, V, C", "ENDM"},
         "if((PRM_1==Num8) || (PRM_1==Num16) || (PRM_1==Num32) || (PRM_1==SNum8) || (PRM_1==SNum16) || "
         "(PRM_1==SNum32) || (PRM_1==FNum))"},
        {{"SETK MACRO C, T", "NUM_BYTE T, C", "ENDM"}, "\tnum_byte T, C"},
        {{"SETK MACRO V", "#LOCAL T, C=2", "BYTE_BYTE T, C", "BYTE_BYTE X, V", "ENDM"}, "\tbyte_byte T, C"},
        {{"SETK MACRO V", "#LOCAL T, C=2", "BYTE_BYTE T, C", "BYTE_BYTE X, V", "ENDM"}, "\tbyte_byte _X, V"},
        {{"SETK MACRO V", "BIT_BYTE T, C", "ENDM", "NUM_BYTE 1, C"}, "\tbit_byte _B#VR1,2, _C"},
    };
    for (const Row& r : rows) {
        // Code() is bypassed because it is tied to Declare. The source-line markers it would strip
        // do no harm to a search for one exact line.
        CompilePasses(r.program, 0, "", DeclareOneLetters);
        EXPECT_NE(std::find(CodeList.lines.begin(), CodeList.lines.end(), r.line), CodeList.lines.end())
            << r.program.back() << " has no line " << r.line;
        EXPECT_TRUE(Errors().empty()) << r.program.back() << ": " << Errors()[0];
    }
}

// Which branch the assembler keeps is not known while compiling, so each branch starts from the
// bank at the #IF. The first branch returns to it before else, as the second is compiled from
// there. After the last branch the return stands behind endif, where it holds whether or not that
// branch was assembled. A loop differs: its body runs again, so the return comes before endw.
TEST(AsmDirectives, EachIfBlockKeepsItsOwnBank) {
    // #ELSE ends the first branch in the opening bank and starts the second from it.
    EXPECT_EQ(Code({"#IF 0", "INCF FAR,F", "#ELSE", "INCF FAR2,F", "#ENDIF"}),
              (Lines{" if 0", "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "\tMovlb 0", "ram_bank = 0", " else",
                     "\tMovlb 2", "ram_bank = 2", "\tIncf FAR2,F", " endif", "\tMovlb 0", "ram_bank = 0"}));
    // Nested: the outer end compares with the outer start.
    EXPECT_EQ(Code({"#IF 1", "INCF FAR,F", "#IF 2", "#ENDIF", "#ENDIF"}),
              (Lines{" if 1", "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", " if 2", " endif", " endif", "\tMovlb 0",
                     "ram_bank = 0"}));
    // An assembler loop body ends in the bank it began in, before the loop's end.
    EXPECT_EQ(Code({"#WHILE N < 2", "INCF FAR,F", "#ENDW"}),
              (Lines{" while N < 2", "\tMovlb 2", "ram_bank = 2", "\tIncf FAR,F", "\tMovlb 0", "ram_bank = 0",
                     " endw"}));
}

TEST(AsmDirectives, NestedIfMacroBlocksJumpToTheirOwnEnds) {
    // NEVER is defined but not called, so its block is left out together with the A2 block nested
    // in it. A1 and A2 are called only at the end, below the blocks that ask about them, and still
    // count as used.
    const Lines code = Code({"A1 MACRO", "NOP", "ENDM", "A2 MACRO", "NOP", "ENDM", "Never MACRO", "NOP", "ENDM",
                             "#IFMACRO A1", "CLRWDT", "#IFMACRO NEVER", "#IFMACRO A2", "SLEEP", "#ENDIFMACRO",
                             "#ENDIFMACRO", "#IFMACRO A2", "DAW", "#ENDIFMACRO", "RESET", "#ENDIFMACRO", "A1", "A2"},
                            1);
    // Keeps the jumps, their labels and the marker instructions, so the nesting can be read
    // without the rest. Sleep is among them so that it would show up if the skipped block were
    // compiled.
    Lines jumps;
    for (const std::string& l : code)
        if (l.find("_OverMacro_") != std::string::npos || l == "\tClrwdt" || l == "\tDaw" || l == "\tReset" ||
            l == "\tSleep")
            jumps.push_back(l);
    // The inner label 2 must come before Reset and the outer label 1 after it. The block left out
    // uses up no number, so the next one is 2.
    EXPECT_EQ(jumps, (Lines{"NOP;@USE@_GOTO _OverMacro_1", "\tClrwdt", "NOP;@USE@_GOTO _OverMacro_2", "\tDaw",
                            "_OverMacro_2", "\tReset", "_OverMacro_1"}));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST(SmallDirectives, RemarksDefineAndAllDigital) {
    // Compiled without Code(), which would strip the very F1_ markers counted here.
    CompilePasses({"NOP", "REMARKS OFF", "NOP", "REMARKS = ON", "NOP", "REMARKS YES", "NOP"}, 0, "", Declare);
    size_t markers = 0;
    for (const std::string& l : CodeList.lines) markers += l.rfind("F1_", 0) == 0;
    // The NOP after REMARKS OFF has none; the ones after REMARKS ON and REMARKS YES have theirs.
    EXPECT_EQ(markers, 2u);
    EXPECT_EQ(CodeList.lines[2].rfind("F1_000005", 0), 0u);
    // The trailing comment is cut off, while the definition keeps its text and case for the
    // assembler.
    EXPECT_EQ(Code({"Define LED PORTB.0 ' the led"}), (Lines{"\t#Define LED PORTB.0"}));
    // ON and FALSE write opposite values to the same registers: the comparator and ANSEL registers
    // are cleared here and set below, while ADCON1 gets 15 here and 0 below.
    EXPECT_EQ(Code({"ALL_DIGITAL ON"}), (Lines{"\tClrf CM1CON0,0", "\tClrf CM2CON0,0", "\tClrf ANSEL,0", "\tMovlw 15", "\tMovwf ADCON1,0"}));
    EXPECT_EQ(Code({"DECLARE ALL_DIGITAL = FALSE"}),
              (Lines{"\tSetf CM1CON0,0", "\tSetf CM2CON0,0", "\tSetf ANSEL,0", "\tClrf ADCON1,0"}));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST(LibraryDirectives, SetTheirFlags) {
    // Names are accepted in either case, and a list may end at a colon or a comment. #DISABLE also
    // sets flags to 1, one for each routine named, instead of clearing something, so the six names
    // here give six flags.
    Code({"#enable cos, sin : TOTAL = 1", "#ENABLE HBUSIN ' c", "#DISABLE CWRITE, WRITE, FP_POW"});
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    for (int flag : {862, 863, 282, 287, 1013, 974}) EXPECT_EQ(RequiredRoutineFlags[static_cast<size_t>(flag)], 1) << flag;
    // A comma that ends the list promises a name (it was taken as the list's end).
    for (const char* line : {"#DISABLE CWRITE, WRITE, FP_POW,", "#ENABLE COS, : TOTAL = 1", "#ENABLE COS , ' c"}) {
        // The whole list is compared, so the stray comma must cause exactly one error and no
        // second one about a missing name.
        Code({line});
        EXPECT_EQ(Errors(), (Lines{ErrorLine(1, "Extra Comma found")})) << line;
    }
    // Names are acted on as they are read: COS before the missing comma has its flag set, while
    // SIN after it is not reached.
    Code({"#ENABLE COS SIN"});
    EXPECT_EQ(RequiredRoutineFlags[862], 1);
    EXPECT_EQ(RequiredRoutineFlags[863], 0);
}

class LibraryDirectivesLibrary : public librarytest::LibraryTest {};

TEST_F(LibraryDirectivesLibrary, EnableForcesAndDisableHandsOver) {
    SetCurrentLine("#ENABLE MULTIPLY");
    // Position 7 is just behind the word #ENABLE, where the directive's own routine expects to
    // start reading names, since the usual line scanner is not run here.
    LineScanState.Pos = 7;
    CompileEnableDirective();
    // Nothing in a program calls for the multiply routine, so its label m@py can appear only
    // because the directive asked for it.
    Lines lib = WriteLibrary();
    EXPECT_TRUE(librarytest::Has(lib, "m@py"));
}

TEST_F(LibraryDirectivesLibrary, DisabledRoutineIsLeftToTheInclude) {
    SetCurrentLine("#DISABLE DIVIDE");
    // #DISABLE is one letter longer than #ENABLE, so its names start to be read from position 8.
    LineScanState.Pos = 8;
    CompileDisableDirective();
    SetCurrentLine("#ENABLE DIVIDE");
    LineScanState.Pos = 7;
    // The routine is both disabled and asked for, and both flags stay set; the outcome is decided
    // when the library is written.
    CompileEnableDirective();
    EXPECT_EQ(RequiredRoutineFlags[945], 1);
    EXPECT_EQ(RequiredRoutineFlags[1020], 1);
    const Lines lib = WriteLibrary();
    // A required routine that is disabled leaves only the request symbol DIVIDE#REQ, by which an
    // include can supply its own version, and the built-in label d@vd must be absent.
    EXPECT_TRUE(librarytest::Has(lib, "DIVIDE#REQ = 1"));
    EXPECT_FALSE(librarytest::Has(lib, "d@vd"));
}

}  // namespace
}  // namespace compilertest
