// DECLARE and the bare setting statements: values, once-per-pass rule, published constants,
// messages and the lines a few of them write.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compiler/library/Library_18.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "platform/TempFolder.h"
#include "tests/compiler/StatementPasses.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace compiler;
using namespace statementtests;
using Lines = std::vector<std::string>;

// Builds the complete text of a message, so that tests can compare whole lists for equality. The
// kind must end with the opening bracket: Error(3, "X") gives "Error at Line [3]", then the file
// name and "*** X! ***", separated by tabs.
std::string At(const char* kind, int line, const std::string& text) {
    return std::string(kind) + std::to_string(line) + "]\tIn file [T.BAS]\t*** " + text + "! ***";
}
std::string Error(int line, const std::string& text) { return At("Error at Line [", line, text); }
std::string Warning(int line, const std::string& text) { return At("Warning! Line [", line, text); }
std::string Reminder(int line, const std::string& text) { return At("Reminder! Line [", line, text); }

// One program with the exact messages it must give, in order, and an optional check of the
// settings left after compiling. An empty message list means that the program must compile
// silently.
struct Case {
    Lines program;
    Lines messages;
    std::function<void()> check;
};

// Gives each test a temporary includes folder that contains the optimiser's file, so that
// OPTIMISER_LEVEL is accepted. RunTable compiles every program of a table against that folder and
// compares messages first, then settings.
class DeclareTest : public ::testing::Test {
protected:
    platform::TempFolder includes{"declaretest-"};
    std::string withOptimiser;
    void SetUp() override {
        // An empty file is enough, because the tests rely on its presence and not on its content.
        testsupport::WriteFile(includes.path() / "Tv18Opt", "");
        // The trailing slash matters: file and folder names are appended directly to this text, as
        // the "sources/" path in the print routine test shows.
        withOptimiser = includes.path().string() + "/";
    }
    void RunTable(const std::vector<Case>& table) {
        for (const Case& c : table) {
            // Names a failing case by its first two lines, so a program must have at least one
            // line.
            SCOPED_TRACE(c.program.front() + (c.program.size() > 1 ? " / " + c.program[1] : ""));
            // The callback supplies the INTCON2 register to the symbol table, since the programs
            // declare no registers of their own.
            CompilePasses(c.program, 0, withOptimiser, [] { AddByteVariable("INTCON2", 0xFF1); });
            EXPECT_EQ(MessageList.lines, c.messages);
            // Rows that give {} as their check hold an empty function, and calling that would
            // throw.
            if (c.check) c.check();
        }
    }
};

// The word DECLARE, the equals sign, the blanks and the letter case are all optional or free, and
// each form must set both the whole-number and the floating-point frequency.
TEST_F(DeclareTest, FourSpellingsOfOneSetting) {
    for (const char* line : {"DECLARE XTAL = 16", "DECLARE XTAL 16", "XTAL = 16", "XTAL 16", "declare xtal=16"}) {
        SCOPED_TRACE(line);
        CompilePasses({line}, 0);
        EXPECT_TRUE(MessageList.empty()) << MessageList[0];
        EXPECT_EQ(XtalMHz, 16);
        EXPECT_DOUBLE_EQ(Xtal, 16.0);
    }
}

// PLL_REQ multiplies the frequency by four: 16 becomes 64 and 24 becomes 96. The default without
// an XTAL line is 64, hence 256; applying it again in a later pass would give 1024. XTAL 3 leads
// to 14.32, which is 4 times 3.58 and not 12, and the whole-number figure keeps 14. An unsupported
// value such as 13 is reported but still stored.
TEST_F(DeclareTest, OscillatorAndPll) {
    const std::string pll64 = "Now operating at a frequency of 64MHz using PLL fuse configuration";
    const std::string order = "Ensure XTAL declare precedes this Declare";
    RunTable({
        {{"XTAL 20"}, {}, [] { EXPECT_DOUBLE_EQ(Xtal, 20.0); }},
        // The published constant carries the whole-MHz figure.
        {{"XTAL 22", "MAX_MACRO_PARAMS __XTAL"}, {}, [] {
             // XTAL 22 selects 22.1184 MHz. The second program line feeds the published __XTAL
             // constant into MAX_MACRO_PARAMS, which makes its value visible here; 22 fits the
             // range of 1 to 30 which that setting accepts.
             EXPECT_DOUBLE_EQ(Xtal, 22.1184);
             EXPECT_EQ(MaxMacroParams, 22);
         }},
        {{"XTAL 13"}, {Error(1, "Crystal Frequency 13MHz not supported")}, [] { EXPECT_EQ(XtalMHz, 13); }},
        {{"XTAL 16", "PLL_REQ ON"}, {Reminder(2, pll64), Reminder(2, order)}, [] {
             EXPECT_EQ(XtalMHz, 64);
             EXPECT_DOUBLE_EQ(Xtal, 64.0);  // the timing constants count with the core's clock
         }},
        {{"XTAL 24", "PLL_REQ ON"},
         {Reminder(2, "XTAL values of more than 20MHz may not oscillate when using the PLL option"),
          Reminder(2, "Now operating at a frequency of 96MHz using PLL fuse configuration"), Reminder(2, order)},
         [] { EXPECT_EQ(XtalMHz, 96); }},
        {{"XTAL 3", "PLL_REQ ON"},
         {Reminder(2, "Now operating at a frequency of 14.32MHz using PLL fuse configuration"), Reminder(2, order)},
         [] { EXPECT_EQ(XtalMHz, 14); }},
        // Without an XTAL line the PLL acts on the default once, not once more in every pass.
        {{"PLL_REQ ON"},
         {Reminder(1, "XTAL values of more than 20MHz may not oscillate when using the PLL option"),
          Reminder(1, "Now operating at a frequency of 256MHz using PLL fuse configuration"), Reminder(1, order)},
         [] { EXPECT_EQ(XtalMHz, 256); }},
        {{"XTAL 16", "XTAL 20"},
         {Warning(2, "Declare 'XTAL' Has already been used in the program. This declaration will be ignored")},
         [] { EXPECT_EQ(XtalMHz, 16); }},
        {{"DEVICE = 18F25K20"}, {Reminder(1, "Device is not a recognised command within Tarvel18")}, {}},
    });
}

// Covers the switches and limits that steer the compiler. Repeated settings follow different
// rules: the second DEBUG_REQ is ignored with a warning, the second WATCHDOG wins with a warning,
// and the second UNSIGNED_DWORDS wins silently.
TEST_F(DeclareTest, CompilerControl) {
    // The bootloader row packs two flags into one number: 11 means on and low, while 10 would mean
    // on without low. The two BYTE_MATH rows belong together, showing the warning and then its
    // absence when WARNINGS OFF comes first; the start address is tested on both sides of its
    // lower limit, at 24 and 16.
    RunTable({
        {{"OPTIMISER_LEVEL 2"}, {}, [] { EXPECT_EQ(OptimiserLevel, 2u); }},
        {{"OPTIMISER_LEVEL = 7"}, {}, [] { EXPECT_EQ(OptimiserLevel, 7u); }},
        {{"OPTIMISER_LEVEL 300"}, {Warning(1, "Maximum optimising level is 3")}, [] { EXPECT_EQ(OptimiserLevel, 3u); }},
        {{"OPTIMISER_LEVEL 2", "MAX_MACRO_PARAMS __OPTIMISER_LEVEL"}, {}, [] { EXPECT_EQ(MaxMacroParams, 2); }},
        {{"DECLARE CREATE_COFF ON"}, {}, [] { EXPECT_EQ(CofWanted, 1); }},
        {{"KEEP_HEX_FILE = YES"}, {}, [] { EXPECT_EQ(KeepHexFile, 1); }},
        {{"DEAD_CODE_REMOVE OFF"}, {}, [] { EXPECT_EQ(DeadCodeRemove, 0); }},
        {{"DEAD_CODE_REMOVE ON"}, {}, [] { EXPECT_EQ(DeadCodeRemove, 1); }},
        {{"ICD_REQ ON"}, {}, [] {
             // One request switches on three settings: the debugger itself, debugging and the COF
             // output.
             EXPECT_EQ(IcdRequested, 1);
             EXPECT_EQ(DebugRequested, 1);
             EXPECT_EQ(CofWanted, 1);
             // Eleven bytes at the top of RAM go to the debugger, once.
             EXPECT_EQ(RamTop, 0x5FF - 11);
             // The limit used when variables are placed must follow the lowered top, 0x5FF - 11 =
             // 0x5F4; otherwise variables could be put in the debugger's bytes.
             EXPECT_EQ(RamLimit, RamTop);
         }},
        {{"TARVEL18_START_ADDRESS 24"}, {}, [] { EXPECT_EQ(ProgramStartAddress, 24); }},
        {{"TARVEL18_START_ADDRESS 16"}, {Error(1, "Cannot move the start address below 24 ($18)")}, {}},
        {{"TARVEL18_START_ADDRESS $8000"},
         {Error(1, "Cannot move the start address beyond the amount of code contained in the Tarvel18 Hardware")}, {}},
        {{"MAX_MACRO_PARAMS 30"}, {}, [] { EXPECT_EQ(MaxMacroParams, 30); }},
        {{"MAX_MACRO_PARAMS 0"}, {Error(1, "Minimum permitted amount of Macro parameters is 1")}, {}},
        {{"MAX_MACRO_PARAMS 256"}, {Error(1, "Maximum permitted amount of Macro parameters is 30")}, {}},
        {{"MAX_MACRO_PARAMS 31"}, {Error(1, "Maximum permitted amount of Macro parameters is 30")}, {}},
        {{"BOOTLOADER LOW"}, {}, [] { EXPECT_EQ(BootloaderOn * 10 + BootloaderLow, 11); }},
        {{"BOOTLOADER OFF"}, {}, [] { EXPECT_EQ(BootloaderOn, 0); }},
        {{"FLOAT_DISPLAY_TYPE FAST"}, {}, [] { EXPECT_EQ(FloatDisplayLarge, 1); }},
        {{"FLOAT_DISPLAY_TYPE WIDE"}, {Error(1, "Unknown declare value")}, {}},
        {{"REMINDERS = MAYBE"}, {Error(1, "Invalid switch")}, [] { EXPECT_EQ(DiagnosticState.RemindersOn, 0); }},
        {{"WARNINGS OFF", "BYTE_MATH ON"}, {}, [] { EXPECT_EQ(ByteMath, 1); }},
        {{"BYTE_MATH ON"},
         {Warning(1, "Implementing BYTE Oriented Expressions. Please use with caution, as complex expressions may "
                     "fail to give the correct answer")},
         {}},
        {{"LABEL_BANK_RESETS ON"}, {Reminder(1, "Enabling Bank Resets on Labels")}, [] { EXPECT_EQ(LabelBankResets, 1); }},
        {{"WATCHDOG ON", "WATCHDOG OFF"}, {Warning(2, "This Declare will overide previous Declares of the same type")},
         [] { EXPECT_EQ(WatchdogEnabled, 0); }},
        {{"DEBUG_REQ ON", "DEBUG_REQ OFF"},
         {Warning(2, "Declare 'DEBUG_REQ' Has already been used in the program. This declaration will be ignored")},
         [] { EXPECT_EQ(DebugRequested, 1); }},
        {{"UNSIGNED_DWORDS ON", "UNSIGNED_DWORDS OFF"}, {}, [] {
             EXPECT_EQ(UnsignedDwords, 0);
             // Switching the option off again does not undo the record that it was used.
             EXPECT_EQ(UnsignedDwordsUsed, 1);
         }},
        {{"SMALL_MICRO_MODEL ON", "DECLARE SINGLE_PAGE_MODEL ON"}, {}, [] {
             // The two models exclude each other, and the later line wins: it sets its own flag
             // and clears the other. The next row runs the same pair in the opposite order.
             EXPECT_EQ(SmallMicroModel, 0);
             EXPECT_EQ(SinglePageModel, 1);
         }},
        {{"DECLARE SINGLE_PAGE_MODEL ON", "SMALL_MICRO_MODEL ON"}, {}, [] {
             EXPECT_EQ(SmallMicroModel, 1);
             EXPECT_EQ(SinglePageModel, 0);
         }},
        {{"XTAL 16 170"}, {Error(1, "Unrecognised, Illegal or Unresolvable characters found ' 170 '")}, {}},
        {{"DECLARE"}, {Error(1, "Declare name Missing")}, {}},
    });
}

// With a folder that lacks the optimiser's file, the setting is refused with an error and the
// level stays at 0 and does not take the requested 2.
TEST_F(DeclareTest, OptimiserLevelNeedsTheOptimiser) {
    CompilePasses({"OPTIMISER_LEVEL 2"}, 1, "/nonexistent/");
    EXPECT_EQ(MessageList.lines,
              Lines{Error(1, "Cannot find Tv18Opt.exe file. Make sure it's located in the Includes folder")});
    EXPECT_EQ(OptimiserLevel, 0u);
}

// The program's own print routine: its include file is looked for in the sources folder (in any
// letter case on disk) under the name with the suffix of the font place and optimiser level.
TEST_F(DeclareTest, ExternalPrintRoutine) {
    // The two files cover two of the four suffix combinations: 16E for the external font with _OPT
    // at optimiser level 1, and 16I for the internal font without it. Their names differ in letter
    // case to show that the search ignores it.
    fs::create_directories(includes.path() / "sources");
    testsupport::WriteFile(includes.path() / "sources" / "myprint_16e_opt.inc", "print\n\treturn\n");
    testsupport::WriteFile(includes.path() / "sources" / "MYPRINT_16I.INC", "print\n\treturn\n");
    const std::string sources = withOptimiser + "sources/";
    // Returns a check for one expected file. The inner function copies the name, because it runs
    // later, when the argument of this call is gone. The file must be stored as it is spelled on
    // disk, while the routine name stays as written in the program.
    auto given = [](const std::string& file) {
        return [file] {
            EXPECT_EQ(LibrarySettings.LcdExternalPrint, 1);
            EXPECT_TRUE(RoutineRequired(LibrarySlot::GlcdExternalPrint));
            EXPECT_EQ(LibrarySettings.GlcdExternalPrint, "MYPRINT");
            EXPECT_EQ(LibrarySettings.GlcdExternalPrintFile, file);
        };
    };
    // After any refusal the external print flag and the required routine must both stay off, so
    // that no later step relies on a file that was not accepted.
    auto notGiven = [] {
        EXPECT_EQ(LibrarySettings.LcdExternalPrint, 0);
        EXPECT_FALSE(RoutineRequired(LibrarySlot::GlcdExternalPrint));
    };
    // The harness gives the -I folder only; the sources folder is the driver's "sources/" in it.
    static std::string sourcesFolder;
    // Assigned separately from the static declaration, which would initialise it just once; the
    // temporary folder can be a new one on each run of the test. Being static also lets the
    // callback below use it without a capture.
    sourcesFolder = sources;
    const std::vector<Case> table = {
        {{"OPTIMISER_LEVEL 1", "LCD_TYPE GRAPHIC", "DECLARE GLCD_EXTERNAL_PRINT MYPRINT"}, {}, given("myprint_16e_opt.inc")},
        {{"OPTIMISER_LEVEL 0", "LCD_TYPE TOSHIBA", "INTERNAL_FONT ON", "GLCD_EXTERNAL_PRINT = MYPRINT",
          "MAX_MACRO_PARAMS __LCD_EXTERNAL_PRINT"},
         {},
         [&] {
             // Builds the common check and calls it at once, then reads the published
             // __LCD_EXTERNAL_PRINT constant through MAX_MACRO_PARAMS, as the XTAL 22 case does.
             given("MYPRINT_16I.INC")();
             EXPECT_EQ(MaxMacroParams, 1);
         }},
        // The file of the other font place or level is not taken instead.
        {{"OPTIMISER_LEVEL 0", "LCD_TYPE GRAPHIC", "GLCD_EXTERNAL_PRINT MYPRINT"},
         {Error(3, "Cannot find " + sources + "MYPRINT_16E.INC file.")}, notGiven},
        {{"OPTIMISER_LEVEL 1", "LCD_TYPE GRAPHIC", "INTERNAL_FONT 1", "GLCD_EXTERNAL_PRINT MYPRINT"},
         {Error(4, "Cannot find " + sources + "MYPRINT_16I_OPT.INC file.")}, notGiven},
        {{"DECLARE GLCD_EXTERNAL_PRINT MYPRINT"}, {Error(1, "Incompatible LCD type for EXTERNAL PRINT subroutine")}, notGiven},
        {{"LCD_TYPE GRAPHIC", "GLCD_EXTERNAL_PRINT"}, {Error(2, "Name missing for EXTERNAL PRINT subroutine")}, notGiven},
        {{"OPTIMISER_LEVEL 1", "LCD_TYPE GRAPHIC", "GLCD_EXTERNAL_PRINT MYPRINT", "GLCD_EXTERNAL_PRINT OTHER"},
         {Warning(4, "Declare 'GLCD_EXTERNAL_PRINT' Has already been used in the program. This declaration will be ignored")},
         given("myprint_16e_opt.inc")},
    };
    // Does the work of RunTable by hand, because these programs need the sources folder set and
    // not the INTCON2 register.
    for (const Case& c : table) {
        // The last line names the case here, since several programs begin with the same lines.
        SCOPED_TRACE(c.program.back());
        CompilePasses(c.program, 0, withOptimiser, [] { SourcesFolder = sourcesFolder; });
        EXPECT_EQ(MessageList.lines, c.messages);
        // Called without a test for empty, so each row of this table must supply a check.
        c.check();
    }
}

// Symbolic and numeric forms end up as numbers: TOSHIBA is stored as LCD type 2. A value over its
// limit is reported and stored all the same, as the 70000 for LCD_COMMANDUS shows, so the error
// message is what marks it as bad.
TEST_F(DeclareTest, DisplaySettingsAreStored) {
    RunTable({
        {{"LCD_TYPE = 1"}, {}, [] { EXPECT_EQ(LibrarySettings.LcdType, 1); }},
        {{"DECLARE LCD_TYPE TOSHIBA"}, {}, [] { EXPECT_EQ(LibrarySettings.LcdType, 2); }},
        {{"DECLARE LCD_INTERFACE 8", "DECLARE LCD_LINES 4"}, {},
         [] {
             EXPECT_EQ(LibrarySettings.LcdInterface.Value, 8);
             EXPECT_EQ(LibrarySettings.LcdLines.Value, 4);
         }},
        {{"DECLARE LCD_COMMANDUS 70000"}, {Error(1, "Maximum value for LCD_COMMANDUS is 65535")},
         [] { EXPECT_EQ(LibrarySettings.LcdCommandUs, 70000); }},
        // The Toshiba layout from the declared resolution and font (30 columns, 3 + 1 pages).
        {{"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_X_RES 240", "DECLARE LCD_Y_RES 128", "DECLARE LCD_FONT_WIDTH 8"},
         {},
         [] {
             // The 30 columns are the X resolution of 240 divided by the font width of 8. The
             // graphic area starts at 1456, which is 16 times the text area of 91.
             EXPECT_EQ(ToshibaLcdLayout.TextArea, 91u);
             EXPECT_EQ(ToshibaLcdLayout.GraphicHomeAddress, 1456u);
             EXPECT_EQ(ToshibaLcdLayout.CgramHomeAddress, 6144u);
         }},
    });
}

// Checks the assembler lines that a declaration writes. A name that is not a known setting becomes
// a #Define with a reminder, while a known one writes its own code or none at all.
TEST_F(DeclareTest, LinesWritten) {
    struct Emitting {
        Lines program;
        Lines messages;
        Lines code;
    };
    const std::string defineReminder = "Unrecognised Declare. Creating an assembler #Define directive";
    // The name is put in capitals but the value keeps its case, and a missing value still leaves
    // the blank after the name. PORTB_PULLUPS works on an active-low bit, so ON clears bit 7 of
    // INTCON2 and OFF sets it.
    const std::vector<Emitting> table = {
        {{"DECLARE FOO = 1"}, {Reminder(1, defineReminder)}, {"#Define FOO 1"}},
        {{"DECLARE FOO"}, {Reminder(1, defineReminder)}, {"#Define FOO "}},
        {{"DECLARE Lower = Mixed Case"}, {Reminder(1, defineReminder)}, {"#Define LOWER Mixed Case"}},
        {{"BANK_SELECT_SWITCH 1"}, {Reminder(1, defineReminder)}, {"#Define BANK_SELECT_SWITCH 1"}},
        {{"PORTB_PULLUPS ON"}, {}, {"\tBcf INTCON2,7,0"}},
        {{"PORTB_PULLUPS = OFF"}, {}, {"\tBsf INTCON2,7,0"}},
        {{"FLOAT_ROUNDING ON"}, {}, {}},
    };
    for (const Emitting& c : table) {
        SCOPED_TRACE(c.program.front());
        // The pull-up lines refer to INTCON2, so it has to be in the symbol table before the
        // program is compiled.
        CompilePasses(c.program, 0, withOptimiser, [] { AddByteVariable("INTCON2", 0xFF1); });
        EXPECT_EQ(MessageList.lines, c.messages);
        // An exact comparison, so a line written once more in another pass would fail here.
        EXPECT_EQ(CodeLines(), c.code);
    }
}

}  // namespace
