// The header of the library file: variable listing, defines, device description, include copier
// and symbol definitions.
#include "tests/compiler/LibraryTestFixture.h"

#include <chrono>

#include "compiler/core/Variable_arranger.h"
#include "compiler/statements/Declare.h"

namespace librarytest {
namespace {

using namespace compiler;
namespace TC = compiler::TypeCode;

TEST_F(LibraryTest, HeaderGoldenWithDefaultSettings) {
    // A value set by hand, to be found again in the _SYSTEM_VARIABLE_COUNT define below.
    SystemVariableCount = 12;
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    // The first message is printed on failure, but the list may be empty, so it is tested before
    // it is indexed.
    ASSERT_TRUE(ok) << (MessageList.empty() ? "" : MessageList[0]);
    EXPECT_EQ(DiagnosticState.ErrorCount, 0);
    // The checks that follow read up to index 8, so a shorter library has to end the test here.
    ASSERT_GE(lib.size(), 9u);
    EXPECT_EQ(Lines(lib.begin(), lib.begin() + 8),
              (Lines{";[START@OF@DELETE@BLOCKA]", ";FILE F1 = /home/user/PROG.bas", ";[Variable Listing]",
                     ";[End Listing]", ";[Total Vars] 0", ";[END@OF@DELETE@BLOCKA]", "#define PLL@REQ 1",
                     " LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON"}));
    EXPECT_NE(lib[8], ";[START@OF@DELETE@BLOCKL]");  // level 0: no device block markers
    EXPECT_FALSE(Has(lib, ";[START@OF@BLOCK]"));
    EXPECT_TRUE(Has(lib, "__MAXRAM  0X0FFF"));
    // Device symbols no text of the program names are left out.
    EXPECT_FALSE(Has(lib, "__IDLOC7 EQU 0X200007"));

    // The bank figures follow from the RAM size: 1536 bytes are 6 banks of 256. The access bank
    // ends at 0x5F, which is 95, so bank 0 starts at 96 instead of 0. Both end lines are part of
    // the section, so an extra or lost define in between fails the comparison.
    EXPECT_EQ(Section(lib, "#define __Tarvel18 1", "ram_bank = 0"),
              (Lines{"#define __Tarvel18 1", "#define __18F25K20 1", "#define XTAL 64", "#define _CORE 16",
                     "#define _MAXRAM 1536", "#define _RAM_END 1536", "#define _MAXMEM 32768",
                     "#define _ADC 11", "#define _ADC_RES 10", "#define _EEPROM 256", "#define RAM_BANKS 6",
                     "#define _USART 1", "#define _USB 0", "#define _FLASH 1", "#define _CWRITE_BLOCK 32",
                     "#define BANK0_START 96", "#define BANK0_END 255", "#define BANK1_START 256",
                     "#define BANK1_END 511", "#define BANK2_START 512", "#define BANK2_END 767",
                     "#define BANK3_START 768", "#define BANK3_END 1023", "#define BANK4_START 1024",
                     "#define BANK4_END 1279", "#define BANK5_START 1280", "#define BANK5_END 1535",
                     "#define BANKA_START 0", "#define BANKA_END 0x5F", "#define _SYSTEM_VARIABLE_COUNT 12",
                     "ram_bank = 0", }));
    // LVDCON becomes another name for HLVDCON, but only on a device that has HLVDCON and lacks
    // LVDCON, hence the two nested conditionals. The conditional lines are kept out of the listing
    // by the NOLIST and LIST around them.
    EXPECT_EQ(Section(lib, "#define LCD#TYPE 0", "#define Setz Bsf STATUS,2"),
              (Lines{"#define LCD#TYPE 0", "NOLIST", "ifdef HLVDCON", "NOLIST", "ifndef LVDCON", "LIST",
                     "#define LVDCON HLVDCON", "NOLIST", "endif", "NOLIST", "endif", "LIST",
                     "#define clrw Clrf WREG", "#define negw Negf WREG", "#define Skpc Btfss STATUS,0",
                     "#define Skpnc Btfsc STATUS,0", "#define Clrc Bcf STATUS,0", "#define Setc Bsf STATUS,0",
                     "#define Skpz Btfss STATUS,2", "#define Skpnz Btfsc STATUS,2", "#define Clrz Bcf STATUS,2",
                     "#define Setz Bsf STATUS,2"}));
    // REG_LD16.INC follows, unmarked, and the system variables are defined by address.
    EXPECT_TRUE(Has(lib, "GEN = 1"));
    EXPECT_TRUE(Has(lib, "BPF = 27"));
    EXPECT_FALSE(std::filesystem::exists(FileListFile));  // the file list is consumed
}

TEST_F(LibraryTest, OptimisedHeaderMarksDeviceBlockAndInclude) {
    OptimiserLevel = 1;
    CodeList.lines = {"\tF@Jump Start"};  // the include's macros are copied when the code calls them
    Lines lib = WriteLibrary();
    auto list = std::find(lib.begin(), lib.end(),
                          " LIST  P = 18F25K20, f = INHX32, w = 2, x = on, r = DEC, mm = ON, n = 0, c = 255, t=ON");
    ASSERT_NE(list, lib.end());
    EXPECT_EQ(*(list + 1), ";[START@OF@DELETE@BLOCKL]");
    // At level 0 the variable listing itself stands at this index, as the test above shows. Here a
    // LIST line is put in front of it.
    EXPECT_EQ(lib[2], "LIST");  // the variable listing is shown in an optimised listing
    Lines block = Section(lib, ";[START@OF@BLOCK]", ";[END@OF@BLOCK]");
    // Guards the access to index 1 and the range of the last three lines below.
    ASSERT_GT(block.size(), 4u);
    EXPECT_EQ(block[1], "LIST");
    // OPT_LD16.INC itself, copied with directive marking and closed by the copier's own "LIST".
    EXPECT_TRUE(std::any_of(block.begin(), block.end(),
                            [](const std::string& l) { return l.rfind("F@Jump", 0) == 0; }));
    // The first LIST is the copier's, the second belongs to the writer of the block, and the end
    // marker closes it.
    EXPECT_EQ(Lines(block.end() - 3, block.end()), (Lines{"LIST", "LIST", ";[END@OF@BLOCK]"}));
    EXPECT_TRUE(Has(lib, ";[END@OF@DELETE@BLOCKL]"));
}

TEST_F(LibraryTest, RequirementAndDeviceDefines) {
    // Several of these slots are not routines but marks that the header turns into defines, so the
    // test covers both kinds in one library.
    SetSlots({LibrarySlot::ConfigGiven, LibrarySlot::Watchdog, LibrarySlot::DebugReq, LibrarySlot::OnInterrupt,
              LibrarySlot::HighIntSubStart, 12 /* KEYBOARD_IN */, 197 /* RC5IN */, 202 /* RC5IN_EXTENDED */});
    PllEnabled = 0;
    HighIntContextStart = 1500;
    HighIntContextSize = 20;
    LibrarySettings.LcdRs = {"PORTC", 5, 1};
    LibrarySettings.LcdLines = {4, 1};
    StackDeclared = 1;
    StackSize = 20;
    MacroTable[3].Name = "MYMAC";
    MacroTable[3].Used = 1;
    HighInterruptLabel = "ISR";
    Lines lib = WriteLibrary();
    EXPECT_EQ(Section(lib, "#define CONFIG_REQ 1", "#define DEBUG@REQ 1"),
              (Lines{"#define CONFIG_REQ 1", "#define WATCHDOG_REQ 1", "#define DEBUG@REQ 1"}));
    // The stack sits at the top of RAM: the end at 1536 minus the size of 20 gives 1516.
    EXPECT_EQ(Section(lib, "#define _STACK#REQ 1", "ram_bank = 0"),
              (Lines{"#define _STACK#REQ 1", "#define _START_OF_STACK 1516", "ram_bank = 0"}));
    // The port, pin and line count declared above come out as defines directly in front of the
    // display type, in this order.
    EXPECT_EQ(Section(lib, "#define LCD#RSPORT PORTC", "#define LCD#TYPE 0"),
              (Lines{"#define LCD#RSPORT PORTC", "#define LCD#RSPIN 5", "#define LCD#LINES 4",
                     "#define LCD#TYPE 0"}));
    // No pins were declared for the keyboard or the RC5 input, so these ports and pins are the
    // defaults. The extended mark is written ahead of the decoder's own one.
    EXPECT_EQ(Section(lib, "#define KEYBOARD_IN#REQ 1", "#define __HIGH_INTERRUPTS_ENABLED 1"),
              (Lines{"#define KEYBOARD_IN#REQ 1", "#define KEYBOARD#DTAPORT PORTA",
                     "#define KEYBOARD#CLKPORT PORTA", "#define KEYBOARD#DTAPIN 0", "#define KEYBOARD#CLKPIN 1",
                     "#define RC5IN#EXTENDED#REQ 1", "#define RC5IN#REQ 1", "#define RC5IN#PORT PORTB",
                     "#define RC5IN#PIN 0", "#define __HIGH_INTERRUPTS_ENABLED 1"}));
    EXPECT_TRUE(Has(lib, "#define _HIGH_INT_SUB_ADDRESS 1500"));
    EXPECT_TRUE(Has(lib, "#define _HIGH_INT_SUB_AMOUNT 20"));
    // A macro marked as used in the table gets a define with #REQ behind its name, the same form
    // the routines have.
    EXPECT_TRUE(Has(lib, "#define MYMAC#REQ 1"));
    EXPECT_TRUE(ConfigLines.empty());  // the program's own CONFIG block stands
}

// A decoder that "#DISABLE" hands to the program's assembler is named by its block's marker
// assignments alone: a define of the same name would turn "SONYIN#REQ = 1" into "1 = 1".
TEST_F(LibraryTest, DisabledDecodersHaveNoDefinesOfTheirMarkers) {
    // Slots 1003 and 1004 mark the decoders as handed over. The decoder slots themselves stay set,
    // so the defines would be written if those marks were not heeded.
    SetSlots({197 /* RC5IN */, 198 /* SONYIN */, 202 /* RC5IN_EXTENDED */, 1003, 1004});
    Lines lib = WriteLibrary();
    for (const std::string& line : lib) {
        // Searching for the bare start of the name also catches the port and pin defines, not just
        // the one ending in #REQ.
        EXPECT_EQ(line.find("#define SONYIN"), std::string::npos) << line;
        EXPECT_EQ(line.find("#define RC5IN"), std::string::npos) << line;
    }
    for (const char* marker : {"SONYIN#REQ = 1", "SONYIN#PORT = PORTB", "RC5IN#EXTENDED#REQ = 1", "RC5IN#REQ = 1"})
        EXPECT_TRUE(Has(lib, marker)) << marker;
}

TEST_F(LibraryTest, StackOfOneOrNoneWritesNoStackStart) {
    for (int32_t size : {0, 1}) {
        StackSize = size;
        Lines lib = WriteLibrary();
        EXPECT_TRUE(std::none_of(lib.begin(), lib.end(), [](const std::string& l) {
            return l.rfind("#define _START_OF_STACK", 0) == 0;
        })) << size;
        // A write consumes the file list, so the next round needs a new one or it would end with
        // the missing list error.
        testsupport::WriteFile(FileListFile, ";FILE F1 = X\n");
    }
}

// The listing follows the table's order and is checked for names, hexadecimal addresses, types and
// sizes, and for which entries are left out.
TEST_F(LibraryTest, VariableListing) {
    Variable("_A", 0x60, TC::Byte, 2);
    Variable("_B#VR1", 0x61, TC::Byte, 2, 0, 0);
    // A bit is listed at the address of its byte with the bit number behind a point, here 0061.3.
    // The byte that carries it has its listed flag at 0 and stays out.
    Variable("FLAG", 0x61, TC::Bit, 6, 3, 1, "_B#VR1");
    Variable("TABLE", 0x62, TC::WordArray, 9, 10);
    Variable("_AB", 0x80, TC::Dword, 2);
    Variable("NAME$", 0x90, TC::String, 61, 12);
    Variable("LBL", 0, TC::Label, 5);                  // listed, but not a listed type
    Variable("SYSV", 0x30, TC::Word, 3, 0, 1);         // a system variable with its listed flag
    Variable("HIDDEN", 0x32, TC::Byte, 3, 0, 0);       // a system variable without it
    // The total is taken from this variable and not added up from the entries: the sizes listed
    // below come to 39, yet the line says 42.
    ArrangedRamBytes = 42;
    // The name _A loses its underscore while _AB keeps it. Arrays are given in bytes, so ten words
    // are 20, and the string shows its declared 12.
    Lines expected{";[Variable Listing]", ";A,0060,DT_BYTE,1", ";FLAG,0061.3,DT_BIT",
                   ";TABLE,0062,DT_WORD,20", ";_AB,0080,DT_DWORD,4", ";NAME$,0090,DT_STRING,12",
                   ";SYSV,0030,DT_WORD,2", ";[End Listing]", ";[Total Vars] 42", ";[END@OF@DELETE@BLOCKA]"};
    EXPECT_EQ(Written([](LibraryWriter& w) { WriteVariableListing(w); }), expected);

    ShowSystemVariables = 1;
    Lines shown = Written([](LibraryWriter& w) { WriteVariableListing(w); });
    // With the switch on, the system variables are listed in a group of their own, whatever their
    // listed flag. SYSV therefore appears a second time, and HIDDEN and the fixture's GEN appear
    // for the first.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ";SYSV,0030,DT_WORD,2"), 2);
    EXPECT_TRUE(Has(shown, ";HIDDEN,0032,DT_BYTE,1"));
    EXPECT_TRUE(Has(shown, ";GEN,0001,DT_BYTE,1"));
}

// A program with the symbol table nearly full: every section is one pass over the table, so the
// writer stays well inside a second.
TEST_F(LibraryTest, FullSymbolTableIsWrittenInOnePass) {
    // Fills the table up to ten free entries, counting those the fixture has already put there.
    const auto count = static_cast<int>(kSymbolTableSize) - SymbolTable.Count() - 10;
    for (int i = 0; i < count; ++i)
        Variable("V" + std::to_string(i), static_cast<uint16_t>(96 + i % 1400), TC::Byte, i % 3 ? 2 : 29);
    // Processor time is measured instead of elapsed time, so other work on the machine does not
    // count against the writer.
    const double start = testsupport::CpuSeconds();
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    const double seconds = testsupport::CpuSeconds() - start;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Has(lib, ";V19,0073,DT_BYTE,1"));
    EXPECT_LT(seconds, 3.0);
}

TEST_F(LibraryTest, SymbolDefinitionsByGroup) {
    // The fixture's own entries are removed, so that the expected list is complete.
    SymbolTable.Clear();
    Variable("GEN", 1, TC::Byte, 3);
    Variable("USERSYS", 40, TC::Byte, 4);
    // A bit is defined through the name of the byte that carries it and its bit number. Its own
    // address of 0 does not show up in the define.
    Variable("FLAG", 0, TC::Bit, 2, 3, 1, "_B#VR1");
    Variable("COUNT", 96, TC::Byte, 2);
    // Six entries, because a Variable line takes four at most: the first four share a line and the
    // last two get the next.
    for (int i = 0; i < 6; ++i) Variable("E" + std::to_string(i), static_cast<uint16_t>(100 + i), TC::Byte, 29);
    Variable("S0", 110, TC::Byte, 16);
    Variable("S1", 111, TC::Byte, 62);
    Variable("S2", 112, TC::Byte, 16);
    Variable("AL", 0, TC::Word, 6, 0, 0, "PP0");
    Variable("T1", 200, TC::Byte, 65);
    Variable("LIMIT", 10, TC::IntConstant, 5);
    Variable("AFTER", 7, TC::Byte, 3);
    // Inserted in front of the last entry, so AFTER lies behind the unused slot and must be
    // missing from the output.
    SymbolTable.Entries.insert(SymbolTable.Entries.end() - 1, SymbolEntry{});  // an unused slot ends every group
    std::ostringstream out;
    WriteSymbolDefines(out);
    // The order is that of the groups and not of the table: the S entries were added after the E
    // entries but are written before them. Kinds 16 and 62 share one line, and an alias or
    // constant becomes a define instead of an assignment.
    EXPECT_EQ(SplitLines(out.str()),
              (Lines{"GEN = 1", "USERSYS = 40", "#define FLAG _B#VR1,3", "COUNT = 96",
                     "Variable S0=110,S1=111,S2=112", "Variable E0=100,E1=101,E2=102,E3=103",
                     "Variable E4=104,E5=105", "#define AL PP0", "T1 = 200", "#define LIMIT 10"}));
}

// A device description with the line forms the reader must handle.
const char* const kTvl =
    "; device file\n"
    "[REGSTART]\n"
    "porta equ 0x0F80 ; the port\n"
    "TRISA EQU H'0F92'\n"
    "[REGEND]\n"
    "[BITSTART]\n"
    "ACKEN = 4\n"
    "RD = 0\n"
    "; a comment\n"
    "rd = 1\n"
    "[BITEND]\n"
    "[DEFCONFIGSTART]\n"
    "ifdef PLL@REQ\n"
    "CONFIG FOSC = HSPLL\n"
    "endif\n"
    "\n"
    "[DEFCONFIGEND]\n";

// Reads the same file twice, first with default settings and then as a COF build whose program has
// its own configuration.
TEST_F(LibraryTest, DeviceDescriptionReader) {
    auto path = testsupport::WriteFile(temp.path() / "dev.tvl", kTvl);
    // Calls the reader with a fresh stream each time, so the second reading is not mixed with the
    // lines of the first.
    auto read = [&](std::vector<std::string>& names, std::string& result) {
        std::ostringstream out;
        result = ReadDeviceFile(out, path.string(), names);
        return SplitLines(out.str());
    };
    std::vector<std::string> names;
    std::string result;
    Lines lines = read(names, result);
    EXPECT_EQ(result, "");
    ASSERT_GE(lines.size(), 6u);
    // Register lines come out in upper case and end at the semicolon, with the blank in front of
    // it kept. ACKEN gets a second definition with PP_ in front, and RD, given twice in the file,
    // is written twice in this build.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 7),
              (Lines{"PORTA EQU 0X0F80 ", "TRISA EQU H", "ACKEN=4", "PP_ACKEN=4", "RD=0", "RD=1", "LIST"}));
    // From here the reader adds lines of its own behind the LIST that ends the bits. IDLOC0 at
    // index 19 and __IDLOC7 at 34 leave room for eight names of each form, and the closing LIST
    // makes 36 lines.
    EXPECT_EQ(lines[7], "__MAXRAM  0X0FFF");
    EXPECT_EQ(lines[18], "DEVID2 EQU 0X3FFFFF");
    EXPECT_EQ(lines[19], "IDLOC0 EQU 0X200000");
    EXPECT_EQ(lines[34], "__IDLOC7 EQU 0X200007");
    EXPECT_EQ(lines.back(), "LIST");
    EXPECT_EQ(lines.size(), 36u);
    // The default configuration is collected apart from the output, since it belongs behind the
    // program. Its conditionals are put in upper case and wrapped in NOLIST and LIST, and the
    // blank line is dropped.
    EXPECT_EQ(ConfigLines.lines, (Lines{"NOLIST", "IFDEF PLL@REQ", "LIST", "CONFIG FOSC = HSPLL", "NOLIST",
                                        "ENDIF", "LIST"}));
    EXPECT_TRUE(names.empty() || names == std::vector<std::string>{""});

    // A COF build writes a bit name once; a program with CONFIG keeps its own configuration.
    CofWanted = 1;
    RequiredRoutineFlags[LibrarySlot::ConfigGiven] = 1;
    // The first reading has filled this list, so it must be emptied for the last check to mean
    // that nothing was added.
    ConfigLines.Clear();
    names.clear();
    lines = read(names, result);
    EXPECT_FALSE(Has(lines, "RD=1"));
    EXPECT_TRUE(Has(lines, "RD=0"));
    // The name list records RD for both of its lines, although the second line is not written.
    EXPECT_EQ(names, (std::vector<std::string>{"", "ACKEN", "PP_ACKEN", "RD", "RD"}));
    EXPECT_TRUE(ConfigLines.empty());
    EXPECT_TRUE(Has(lines, "IDLOC3 EQU 0X200003"));
}

// Each file lacks one section, and the result names the one that was not found. A file that does
// not exist has a result of its own.
TEST_F(LibraryTest, DeviceDescriptionFailures) {
    struct Case {
        std::string text, result;
    };
    const Case cases[] = {
        {"[REGSTART]\nA EQU 1\n[REGEND]\n[DEFCONFIGSTART]\n[DEFCONFIGEND]\n", "BITS Section"},
        {"[REGSTART]\n[REGEND]\n[BITSTART]\nB = 1\n[BITEND]\n", "DEFAULT CONFIG Section"},
    };
    for (const Case& c : cases) {
        auto path = testsupport::WriteFile(temp.path() / "bad.tvl", c.text);
        std::ostringstream out;
        std::vector<std::string> names;
        EXPECT_EQ(ReadDeviceFile(out, path.string(), names), c.result);
        // A reader that gives up halfway must not leave the listing switched off for the rest of
        // the library.
        EXPECT_EQ(SplitLines(out.str()).back(), "LIST") << c.result;  // the listing stays on
    }
    std::ostringstream out;
    std::vector<std::string> names;
    EXPECT_EQ(ReadDeviceFile(out, (temp.path() / "none.tvl").string(), names), "File Not Found");
}

TEST_F(LibraryTest, IncludeCopierDropsCommentsAndMarksDirectives) {
    // The samples stand on both sides of the marking rules: macro behind 13 blanks is marked and
    // behind 14 it is not. There are also trailing blanks, an indented comment and an empty line,
    // none of which may reach the copy.
    const std::string text = std::string("; header\n") + "\t; indented comment\n" + "\tifndef FOO   \n" +
                             "\tnop\n" + "    ELSE\n" + "   else\n" + "\tendif\n" + std::string(13, ' ') +
                             "macro x\n" + std::string(14, ' ') + "macro y\n" + "M@1 macro p1\n" +
                             "\tendm\n" + "\n";
    auto path = testsupport::WriteFile(temp.path() / "T.INC", text);
    std::ostringstream plain, marked;
    ASSERT_TRUE(CopyIncludeFile(plain, path.string(), false));
    // Without marking the lines are copied as they are, apart from comments, trailing blanks and
    // the empty line. The LIST at the end is added in this mode too.
    EXPECT_EQ(SplitLines(plain.str()),
              (Lines{"\tifndef FOO", "\tnop", "    ELSE", "   else", "\tendif", std::string(13, ' ') + "macro x",
                     std::string(14, ' ') + "macro y", "M@1 macro p1", "\tendm", "LIST"}));
    // The file was written as T.INC and is asked for as t.inc, so the lookup has to ignore case
    // even where the file system does not.
    ASSERT_TRUE(CopyIncludeFile(marked, (temp.path() / "t.inc").string(), true));  // case-blind
    EXPECT_EQ(SplitLines(marked.str()),
              (Lines{"NOLIST", "\tifndef FOO", "LIST", "\tnop", "    ELSE", "NOLIST", "   else", "LIST",
                     "NOLIST", "\tendif", "LIST", "NOLIST", std::string(13, ' ') + "macro x", "LIST",
                     std::string(14, ' ') + "macro y", "NOLIST", "M@1 macro p1", "LIST", "NOLIST", "\tendm",
                     "LIST", "LIST"}));
    // An empty file is treated like a missing one: the copier returns false and does not write
    // even its closing LIST.
    auto empty = testsupport::WriteFile(temp.path() / "E.INC", "");
    std::ostringstream none;
    EXPECT_FALSE(CopyIncludeFile(none, empty.string(), false));
    EXPECT_FALSE(CopyIncludeFile(none, (temp.path() / "MISSING.INC").string(), false));
    EXPECT_TRUE(none.str().empty());
}

// Only the macros and symbols the surrounding text names are written, with the helpers the
// written macros call; conditionals, unnamed lines and the listed split stay as they were.
TEST_F(LibraryTest, IncludeCopyKeepsOnlyNamedMacrosAndSymbols) {
    // The text between the two LISTED lines goes to a second stream. x#code stands outside them
    // and inside a conditional, to show that an unnamed macro goes while the conditional around it
    // stays.
    const std::string text = std::string("F\tEQU 1\nA\tEQU 0\n;[LISTED]\nByte\tEQU 2\nWord\tEQU 3\n") +
                             "t@help         macro h@x\n\tmovlw h@x\n          endm\n" +
                             "t@other        macro o@x\n\tmovlw o@x\n          endm\n" +
                             "num_byte       macro nb@v, nb@d\n\tt@help nb@v\n\tmovwf nb@d\n          endm\n" +
                             "byte_byte      macro bb@s, bb@d\n\tmovff bb@s, bb@d\n          endm\n" +
                             ";[END LISTED]\n\tifdef X#REQ\nx#code         macro u\n\tnop\n          endm\n\tendif\n";
    auto path = testsupport::WriteFile(temp.path() / "T.INC", text);
    IncludeFileText file;
    ASSERT_TRUE(LoadIncludeFile(path.string(), file));
    std::unordered_set<std::string> used;
    // The words are collected without regard to case, so Num_Byte finds num_byte and the operand f
    // finds the symbol F.
    CollectAssemblerWords("\tNum_Byte 5, x\n\tmovwf PORTB,f\n\tmovlw Word", used);
    std::ostringstream out, listed;
    WriteIncludeFile(out, file, true, &listed, &used);
    // F is named and stays, A is not and goes. The conditional is left empty but complete, since
    // removing half of it would upset the assembler.
    EXPECT_EQ(SplitLines(out.str()), (Lines{"F\tEQU 1", "NOLIST", "\tifdef X#REQ", "LIST", "NOLIST", "\tendif", "LIST",
                                            "LIST"}));
    // t@help is not named by the program but is called in the body of num_byte, so it has to come
    // along. t@other and byte_byte have no caller and are dropped. This stream gets no NOLIST or
    // LIST lines, even with marking on.
    EXPECT_EQ(SplitLines(listed.str()),
              (Lines{"Word\tEQU 3", "t@help         macro h@x", "\tmovlw h@x", "          endm",
                     "num_byte       macro nb@v, nb@d", "\tt@help nb@v", "\tmovwf nb@d", "          endm"}));
    // Looking only for the names the file defines gives the same copy.
    const std::unordered_set<std::string> names = IncludeFileNames(file);
    EXPECT_EQ(names, (std::unordered_set<std::string>{"F", "A", "BYTE", "WORD", "T@HELP", "T@OTHER", "NUM_BYTE",
                                                      "BYTE_BYTE", "X#CODE"}));
    std::unordered_set<std::string> wanted;
    // This form keeps only words that are in the given set, so PORTB and the mnemonics are left
    // out. T@HELP is missing too, and yet the copy is the same, because helpers are found from the
    // macros that are written.
    CollectAssemblerWords("\tNum_Byte 5, x\n\tmovwf PORTB,f\n\tmovlw Word", wanted, names);
    EXPECT_EQ(wanted, (std::unordered_set<std::string>{"NUM_BYTE", "F", "WORD"}));
    std::ostringstream outWanted, listedWanted;
    WriteIncludeFile(outWanted, file, true, &listedWanted, &wanted);
    EXPECT_EQ(outWanted.str(), out.str());
    EXPECT_EQ(listedWanted.str(), listed.str());
    // Without a word list everything is copied, as CopyIncludeFile does.
    std::ostringstream all, allListed;
    WriteIncludeFile(all, file, false, &allListed, nullptr);
    // Eight lines are F, A, the conditional with its three macro lines, and the closing LIST. The
    // listed stream has the two symbols and four macros of 3, 3, 4 and 3 lines, together 15.
    EXPECT_EQ(SplitLines(all.str()).size(), 8u);
    EXPECT_EQ(SplitLines(allListed.str()).size(), 15u);
}

// The device description keeps the registers and bits that something names; its other lines stay.
TEST_F(LibraryTest, DeviceDescriptionKeepsOnlyNamedRegistersAndBits) {
    // The sample mixes definitions in both forms with lines that merely resemble them: EQUALS=1 is
    // a definition although it starts with EQU, and EQUATE alone is not.
    const Lines device = {";[START@OF@DELETE@BLOCKL]", "PORTA EQU 0X0F80 ", "TRISA\tequ H", "RA0=0",
                          "rb1 = 1", "PP_ACKEN=4", "LIST", "__MAXRAM  0X0FFF", "__BADRAM  0X0F83",
                          "IDLOC0 EQU 0X200000", "EQUALS=1", "EQUATE", ";[END@OF@DELETE@BLOCKL]"};
    std::string text;
    for (const std::string& line : device) text += line + "\n";
    std::unordered_set<std::string> names;
    AddDeviceNames(text, names);
    // Names are stored in upper case whatever their spelling in the file. Directives, markers and
    // the RAM limits are not names, which is why they cannot be dropped later.
    EXPECT_EQ(names, (std::unordered_set<std::string>{"PORTA", "TRISA", "RA0", "RB1", "PP_ACKEN", "IDLOC0",
                                                      "EQUALS"}));
    std::unordered_set<std::string> used;
    // Words are compared whole: RA00 does not count as RA0, nor PORTA_X as PORTA.
    CollectAssemblerWords("\tmovwf PORTA,0\n\tbsf trisa, RB1\n\tPP_acken ; RA00 PORTA_X", used, names);
    // The quick test of first character and length turns away no name of the set: the same words
    // are found through it, names of 63 characters and more included.
    {
        std::unordered_set<std::string> withLong = names;
        const std::string longName(63, 'L'), longerName(70, 'M');
        withLong.insert({longName, longerName});
        const NameShapes shapes(withLong);
        // The runs of 64 and 80 letters have the first letter and length class of a name in the
        // set without being one, so the quick test lets them pass and the full lookup has to turn
        // them away.
        const std::string text = "\tmovwf PORTA,0\n\tbsf trisa, RB1\n\tPP_acken ; RA00 PORTA_X RA\n " +
                                 std::string(64, 'L') + " " + longName + "," + longerName + " " +
                                 std::string(80, 'M') + " pp_acken2 EQUALS";
        std::unordered_set<std::string> plain, quick;
        CollectAssemblerWords(text, plain, withLong);
        CollectAssemblerWords(text, quick, withLong, shapes);
        EXPECT_EQ(quick, plain);
        EXPECT_EQ(quick, (std::unordered_set<std::string>{"PORTA", "TRISA", "RB1", "PP_ACKEN", "EQUALS", longName,
                                                          longerName}));
        // The names starting with R have three characters, so one of four is ruled out by its
        // length alone.
        EXPECT_FALSE(shapes.MayHold("RA00"));
        EXPECT_FALSE(shapes.MayHold(""));
        // A true answer means only that a lookup is worth doing. This word is not in the set, but
        // it starts with L and falls into the same length class as the name of 63 characters.
        EXPECT_TRUE(shapes.MayHold(std::string(90, 'L')));  // 63 and more share one bit
    }
    auto written = [&](bool keepAll) {
        std::ostringstream out;
        LibraryWriter w(out);
        WriteUsedDeviceDescription(w, text, used, keepAll);
        return SplitLines(out.str());
    };
    // RA0, IDLOC0 and EQUALS are definitions that nothing names, so they go. The remaining lines
    // keep their order and spelling, and with keepAll the text comes back unchanged.
    EXPECT_EQ(written(false), (Lines{";[START@OF@DELETE@BLOCKL]", "PORTA EQU 0X0F80 ", "TRISA\tequ H", "rb1 = 1",
                                     "PP_ACKEN=4", "LIST", "__MAXRAM  0X0FFF", "__BADRAM  0X0F83", "EQUATE",
                                     ";[END@OF@DELETE@BLOCKL]"}));
    EXPECT_EQ(written(true), device);
    // The test looks for #v with an opening bracket, in either case. Such an expression builds a
    // name during assembly, so a search of the text cannot tell which registers it will need.
    EXPECT_TRUE(HoldsNameSubstitution("\tmovlw RA#v(0)"));
    EXPECT_TRUE(HoldsNameSubstitution("x#V(1)"));
    EXPECT_FALSE(HoldsNameSubstitution("KVP#VAR0 = 0"));
    EXPECT_FALSE(HoldsNameSubstitution("#v"));
}

// The whole library: the device's registers and the include's macros stay only where the program
// names them, and all of them where an assembler include or a #v() name may use names the
// program's text does not show.
TEST_F(LibraryTest, LibraryWritesTheRegistersTheProgramNames) {
    struct Case {
        Lines code;
        bool all;
    };
    // The first program names ADCON2 and nothing else of interest. The others name no register
    // directly but could reach one through an include or a built name, so there the library has to
    // keep everything.
    const Case cases[] = {
        {{"\tmovwf ADCON2,0"}, false},
        {{"\tinclude \"my.inc\""}, true},
        {{"#include <my.inc>"}, true},
        {{"\tmovlw RA#v(0)"}, true},
    };
    for (const Case& c : cases) {
        testsupport::WriteFile(FileListFile, ";FILE F1 = /home/user/PROG.bas\n");  // each write takes it
        CodeList.lines = c.code;
        bool ok = false;
        const Lines lib = WriteLibrary(&ok);
        ASSERT_TRUE(ok) << c.code[0];
        EXPECT_TRUE(Has(lib, "ADCON2 EQU 0X0FC0")) << c.code[0];
        // ADCON1, the bit RA0 and the macro num_byte are named by no case, so their presence shows
        // directly whether the full description was kept.
        EXPECT_EQ(Has(lib, "ADCON1 EQU 0X0FC1"), c.all) << c.code[0];
        EXPECT_EQ(Has(lib, "RA0=0"), c.all) << c.code[0];
        EXPECT_EQ(Has(lib, "num_byte       macro nb@val, nb@dest"), c.all) << c.code[0];
        EXPECT_TRUE(Has(lib, "__MAXRAM  0X0FFF")) << c.code[0];
    }
}

TEST_F(LibraryTest, HardwareSerialSettingsLines) {
    EXPECT_TRUE(Written([](LibraryWriter& w) { WriteHserialSettings(w); }).empty());
    RequiredRoutineFlags[LibrarySlot::HserialParityDeclared] = 1;
    RequiredRoutineFlags[LibrarySlot::Hrsout] = 1;
    // The divisor follows from a 64 MHz clock and 9600 baud: 64000000 / (4 * 9600) - 1 is 1665.67,
    // cut to 1665. These are the same settings that the start-up code loads byte by byte.
    EXPECT_EQ(Written([](LibraryWriter& w) { WriteHserialSettings(w); }),
              (Lines{"HSERIAL_PARITY = 1", "HSERIAL_SPBRG = 1665", "HSERIAL_TXSTA = 36", "HSERIAL_RCSTA = 144",
                     "HSERIAL_BAUD = 9600"}));
    // Writing the settings also marks the parity routine as required, so this step has to come
    // before the routine blocks are written.
    EXPECT_TRUE(RoutineRequired(LibrarySlot::HserialParityRoutine));
}

}  // namespace
}  // namespace librarytest
