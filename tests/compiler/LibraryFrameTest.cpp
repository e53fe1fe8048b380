// The frame of the library file: its exits, the vectors and start-up code, the routine blocks,
// and the text as the assembler sees it.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "compiler/statements/Declare.h"
#include "platform/Process.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/compiler/LibraryTestFixture.h"

namespace librarytest {
namespace {

using namespace compiler;
namespace gpsim = compilertest::gpsim;

// Runs from the code start marker, marker included, to the end of the library, so the tests below
// can compare the code without the header in front of it.
Lines CodePart(const Lines& lib) { return Section(lib, "TARVEL#CODE#START"); }

// The start-up block of a program that uses neither the serial port nor floats nor a display.
// Addresses 4011 and 4012 are cleared here, while the serial test further down expects values
// loaded into them. The order counts, since the lists are compared line by line.
const Lines kDefaultStartup{"tarvel#main#start", "\tClrf 4088", "\tClrf 27", "\tClrf 4011", "\tClrf 4012",
                            "\tClrf 3963", "\tClrf 3962", "\tClrf 3966", "\tClrf 3967", "\tClrf 4034",
                            "\tClrf 4006", "\tBsf 4006,7", "\tMovlb 0", "LIST"};

// With no handler recorded the Org for address 8 is still written, but no jump follows it, so the
// start-up label comes directly after it.
TEST_F(LibraryTest, VectorsAndStartupGoldenForAProgramWithoutRoutines) {
    Lines expected{"TARVEL#CODE#START", "\tOrg 0", "\tGoto tarvel#main#start", "\tOrg 8"};
    expected.insert(expected.end(), kDefaultStartup.begin(), kDefaultStartup.end());
    EXPECT_EQ(CodePart(WriteLibrary()), expected);
    EXPECT_TRUE(MessageList.empty());
}

// Calls WriteVectors alone and checks how the start address, the handler labels, polled interrupts
// and the optimiser level shape the vectors.
TEST_F(LibraryTest, VectorCases) {
    struct Case {
        const char* name;
        int32_t start;
        bool bootloader, high, low, polled;
        uint32_t level;
        Lines vectors;
    };
    // The vectors move with the start address: 2048 is 0x0800, so the low vector at offset 24
    // becomes 0x0818, and 4096 puts the high one at 0x1008. With a low handler alone no Org for
    // offset 8 appears. Where a high handler and polling are both given, the goto wins over the
    // Return. From level 1 on the jump is written in the form with NOP;@USE@ in front.
    const Case cases[] = {
        {"no boot loader, high handler", 0, false, true, false, false, 0,
         {"\tOrg 0", "\tGoto tarvel#main#start", "\tOrg 8", "\tgoto ISR"}},
        {"boot loader, both handlers, optimised", 0, true, true, true, false, 1,
         {"\tOrg 0", "\tGoto tarvel#main#start", "\tOrg 8", "NOP;@USE@_GOTO ISR", "\tOrg 24",
          "NOP;@USE@_GOTO LOWISR"}},
        {"polled only", 0, false, false, false, true, 0,
         {"\tOrg 0", "\tGoto tarvel#main#start", "\tOrg 8", "\tReturn "}},
        {"start address and low handler", 2048, true, false, true, false, 0,
         {"\tOrg 0X0800", "\tGoto tarvel#main#start", "\tOrg 0X0818", "\tgoto LOWISR"}},
        {"start address, high handler and polled", 4096, false, true, false, true, 0,
         {"\tOrg 0X1000", "\tGoto tarvel#main#start", "\tOrg 0X1008", "\tgoto ISR"}},
    };
    for (const Case& c : cases) {
        // The flags are shared state that outlives a round of the loop, so they are cleared before
        // each case sets its own.
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        BootloaderOn = c.bootloader;
        RequiredRoutineFlags[LibrarySlot::PolledInterrupt] = c.polled;
        ProgramStartAddress = c.start;
        OptimiserLevel = c.level;
        HighInterruptLabel = c.high ? "ISR" : "";  // the handler statements record their labels
        LowInterruptLabel = c.low ? "LOWISR" : "";
        EXPECT_EQ(Written([](LibraryWriter& w) { WriteVectors(w); }), c.vectors) << c.name;
    }
}

// With the core switched off the code section stops after its marker and the first Org. No vector,
// start-up line or routine follows, although a routine slot is set, and the write still counts as
// a success.
TEST_F(LibraryTest, LibraryCoreOffEndsAfterTheCodeStart) {
    LibraryCore = 0;
    RequiredRoutineFlags[786] = 1;  // whatever the program needs
    // Preset to the opposite of the expected result, so the check also fails if the call leaves
    // the variable alone. The tests below do the same.
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodePart(lib), (Lines{"TARVEL#CODE#START", "\tOrg 0"}));
    EXPECT_TRUE(MessageList.empty());
}

// Each feature switched on here adds its own lines to the start-up code, between the two first
// Clrf lines and the fixed tail that the default block also has.
TEST_F(LibraryTest, StartupWithSerialMsspFloatsAndDisplay) {
    RequiredRoutineFlags[LibrarySlot::HserialBlockWritten] = 1;
    RequiredRoutineFlags[LibrarySlot::MsspI2cUsed] = 1;
    Variable("_FP_FLAGS", 70, TypeCode::Byte, 3, 0, 0);
    Variable("_GLCD_FLAG", 71, TypeCode::Byte, 3, 0, 0);
    Xtal = 64.0;
    // WriteStartupCode is called on its own here, so the timing and the addresses it works with
    // are prepared by hand, after Xtal and the two variables have been set.
    ComputeLibraryTiming();
    LookUpSystemAddresses();
    // The serial divisor arrives as two bytes: 6 * 256 + 129 = 1665, the low byte going to 4015
    // and the high byte to 4016. The variable at 70 gets the rounding code and the one at 71 is
    // cleared.
    EXPECT_EQ(Written([](LibraryWriter& w) { WriteStartupCode(w); }),
              (Lines{"tarvel#main#start", "\tClrf 4088", "\tClrf 27", "\tMovlw 192", "\tMovwf 70", "\tMovlw 129",
                     "\tMovwf 4015", "\tMovlw 6", "\tMovwf 4016", "\tBsf 4024,3", "\tMovlw 36", "\tMovwf 4012",
                     "\tMovlw 144", "\tMovwf 4011", "\tMovlw 40", "\tMovwf 4038", "\tMovlw 159", "\tMovwf 4040",
                     "\tMovlw 128", "\tMovwf 4039", "\tClrf 71", "\tClrf 3963", "\tClrf 3962", "\tClrf 3966",
                     "\tClrf 3967", "\tClrf 4034", "\tClrf 4006", "\tBsf 4006,7", "\tMovlb 0", "LIST"}));
    // Without the 16-bit divisor the high byte and the Bsf on 4024 disappear, so the load of 36
    // moves up to index 6. The low byte stays 129 because the timing is not computed again. A
    // rounding code of 0 turns the load of address 70 into a plain Clrf.
    LibrarySettings.HserialBrg16 = 0;
    FloatRoundingCode = 0;
    Lines lines = Written([](LibraryWriter& w) { WriteStartupCode(w); });
    EXPECT_EQ(Lines(lines.begin() + 2, lines.begin() + 6), (Lines{"\tClrf 27", "\tClrf 70", "\tMovlw 129", "\tMovwf 4015"}));
    EXPECT_EQ(lines[6], "\tMovlw 36");
}

// A folder that holds the library's name keeps the file from being created. The writer has to give
// up with one error before it takes the file list, which a successful write consumes.
TEST_F(LibraryTest, LibraryPathThatIsAFolder) {
    std::filesystem::create_directory(LibraryFile);
    bool ok = true;
    WriteLibrary(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(MessageList.lines, (Lines{"Unable to Create Library file " + LibraryFile}));
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
    EXPECT_TRUE(std::filesystem::exists(FileListFile));  // untouched
}

// A disk that fills up while the library is written: the half file must not pass for a library.
TEST_F(LibraryTest, FailedWriteIsReportedNotTakenForSuccess) {
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 1024;
    // Going over the limit raises SIGXFSZ, whose default action ends the process. It must be
    // ignored before the limit is set, so that the write fails with an error code instead of
    // killing the test run.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept in a variable and checked after the limit and the handler are back,
    // because the limit applies to every file the process writes, the test's own output included.
    const bool ok = WriteLibraryFile();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(MessageList.lines, (Lines{"Unable to Create Library file " + LibraryFile}));
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
    EXPECT_FALSE(std::filesystem::exists(LibraryFile));  // the half file is not left behind
}

// Opening a write-protected file for writing fails for an ordinary user, so the old library has to
// be removed and a new one created. The first line shows that the text is the new one.
TEST_F(LibraryTest, ReadOnlyOldLibraryIsReplaced) {
    testsupport::WriteFile(LibraryFile, "old\n");
    ::chmod(LibraryFile.c_str(), 0444);
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    EXPECT_TRUE(ok);
    ASSERT_FALSE(lib.empty());
    EXPECT_EQ(lib[0], ";[START@OF@DELETE@BLOCKA]");
    EXPECT_TRUE(MessageList.empty());
}

// The library begun is removed again: a half library never stays beside the program, and an
// older one was removed before the writer began.
TEST_F(LibraryTest, MissingFileListLeavesNoLibrary) {
    testsupport::WriteFile(LibraryFile, "old\n");
    std::filesystem::remove(FileListFile);
    bool ok = true;
    WriteLibrary(&ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(LibraryFile));
    EXPECT_EQ(MessageList.lines, (Lines{"Unable to Locate Include File list " + FileListFile}));
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
}

// On a file system that tells upper from lower case the renamed list is a different name, so a
// plain open would miss it. The second line of the library comes from the list and proves that it
// was read.
TEST_F(LibraryTest, FileListIsFoundWhateverTheCaseOfItsExtension) {
    std::filesystem::rename(FileListFile, ChangeFileExt(FileListFile, ".FIL"));
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lib[1], ";FILE F1 = /home/user/PROG.bas");
}

TEST_F(LibraryTest, MissingIncludeFileStopsTheBodyAtThatPoint) {
    // The folder is joined to file names by plain concatenation, so the closing slash has to be
    // part of it.
    const std::string sources = (temp.path() / "sources").string() + "/";
    std::filesystem::create_directories(sources);
    // With the device file alone in the folder, the header gets through the device description and
    // its defines and then fails on the first include it wants to copy.
    std::filesystem::copy_file(SourcesFolder + kDeviceFileName, sources + kDeviceFileName);
    SourcesFolder = sources;
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    // The return value is true although an error was counted, so it says that the file was closed,
    // not that the library is complete. The text breaks off at the last define and the code
    // section is not reached.
    EXPECT_TRUE(ok);  // the finish: the file is closed with what was written
    EXPECT_EQ(MessageList.lines, (Lines{"Unable to Locate Library File REG_LD16.INC"}));
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
    EXPECT_EQ(lib.back(), "#define Setz Bsf STATUS,2");
    EXPECT_FALSE(Has(lib, "TARVEL#CODE#START"));
}

TEST_F(LibraryTest, FaultyDeviceFileIsReported) {
    const std::string sources = (temp.path() / "sources").string() + "/";
    // The device file ends after its registers, so the reader stops at the missing bits section.
    // Its result text becomes the start of the message, and the listing is switched on again as
    // the last line.
    testsupport::WriteFile(sources + kDeviceFileName, "[REGSTART]\nA EQU 1\n[REGEND]\n");
    SourcesFolder = sources;
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(MessageList.lines, (Lines{"BITS SectionError in the .Tvl file for the Tarvel18"}));
    EXPECT_EQ(lib.back(), "LIST");
}

// A row without a writer is a fault of the compiler: the library stops with an internal error
// (no row of the library is without one, see EveryRoutineRowHasAWriter).
TEST_F(LibraryTest, RequiredRoutineWithoutWriterIsAnInternalError) {
    const std::vector<RoutineBlock> blocks = {
        {"stand-in", {{500, "st@nd", Changes(Leaves::Nothing)}, {501, "st@nd2", Changes(Leaves::Nothing)}}, nullptr}};
    // A block is written when one of its slots is required, so the slots must be set for the row
    // to be reached at all. The message then names the family and both routines of the row.
    SetSlots({500, 501});
    EXPECT_THROW(Written([&](LibraryWriter& w) { WriteRoutineBlocks(w, blocks); }), LibraryStop);
    EXPECT_EQ(MessageList.lines, (Lines{"Internal error: the library has no writer for stand-in (st@nd, st@nd2). "
                                        "Please report the program that caused it"}));
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
}

TEST_F(LibraryTest, EveryRoutineRowHasAWriter) {
    for (const RoutineBlock& b : RoutineBlocks()) EXPECT_NE(b.Writer, nullptr) << b.Family;
}

// LOADBIT's two routines, with the carry from FSR0L into FSR0H, and the mask helper they call.
TEST_F(LibraryTest, BitArrayRoutinesAreWrittenWithTheMaskHelper) {
    // These are the two routines alone. The mask helper is left out on purpose, so that the last
    // check can show it being pulled in.
    RequiredRoutineFlags[830] = 1;  // a@bit
    RequiredRoutineFlags[831] = 1;  // c2@fb
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(MessageList.lines.empty());
    const std::string pp4 = Dec(AddressOf("PP4"));
    // The byte offset is the bit index divided by 8. For index 19 with the carry clear, masking
    // with 248 leaves 16, and three rotates to the right leave 2, which is added to the pointer.
    // The untouched index stays in PP4, where its low three bits still tell the bit.
    const Lines expected = {"a@bit", "\tMovwf " + pp4, "\tAndlw 248", "\tRrcf 4072,F", "\tRrcf 4072,F",
                            "\tRrcf 4072,F", "\tAddwf 4073,F", "\tBtfsc 4056,0", "\tIncf 4074,F"};
    // Labels stand in the first column and instructions behind a tab, so this finds the routine
    // itself and not a call to it. The assertion after it must come first, since the range is
    // built from the iterator.
    auto at = std::find(lib.begin(), lib.end(), "a@bit");
    ASSERT_NE(at, lib.end());
    EXPECT_EQ(Lines(at, at + static_cast<std::ptrdiff_t>(expected.size())), expected);
    // The bit is changed without a branch around the write. With byte 5, mask 2 and the carry set,
    // 5 xor 2 is 7, masked that is 2, and 5 xor 2 stores 7. With the carry clear the masked value
    // is 0 and the byte stays 5.
    const Lines write = {"c2@fb", "\tMovf " + pp4 + ",W", "\tBtfss 4056,0", "\tClrf 4072", "\tXorwf 4079,W",
                         "\tAndwf " + pp4 + ",W", "\tXorwf 4079,F"};
    at = std::find(lib.begin(), lib.end(), "c2@fb");
    ASSERT_NE(at, lib.end());
    EXPECT_EQ(Lines(at, at + static_cast<std::ptrdiff_t>(write.size())), write);
    // Neither flag set above belongs to this helper, so finding its label shows that a routine's
    // needs are met without the program asking for them.
    EXPECT_NE(std::find(lib.begin(), lib.end(), "c@bt"), lib.end());
}

// The blocks are written in one forward pass. A routine may ask for a later block, which is then
// written in its turn, but a block already passed cannot be added, and that must end in an error
// rather than in a call to a label that does not exist.
TEST_F(LibraryTest, RoutineAskedForAfterItsPlaceIsReported) {
    const std::vector<RoutineBlock> blocks = {
        {"early", {{500, "early@r", Changes(Leaves::Nothing)}}, [](LibraryWriter& w) { w.Line("early@r"); }},
        {"late", {{501, "late@r", Changes(Leaves::Nothing)}}, [](LibraryWriter& w) {
             w.Line("late@r");
             RequireRoutine(500);  // wrong order: "early" has been passed
             RequireRoutine(502);  // right order
         }},
        {"last", {{502, "last@r", Changes(Leaves::Nothing)}}, [](LibraryWriter& w) { w.Line("last@r"); }},
    };
    SetSlots({501});
    EXPECT_EQ(Written([&](LibraryWriter& w) { WriteRoutineBlocks(w, blocks); }),
              (Lines{"late@r", "last@r"}));
    EXPECT_EQ(MessageList.lines,
              (Lines{"Run-time library routine early (early@r) was asked for after its place in the library"}));
    EXPECT_EQ(DiagnosticState.ErrorCount, 1);
}

TEST_F(LibraryTest, EveryRoutineSlotBelongsToOneBlock) {
    // Holds the index of the block that owns each slot, with -1 for a slot no block has claimed.
    std::vector<int> owner(kRequiredRoutineSlots, -1);
    const auto& blocks = RoutineBlocks();
    for (size_t b = 0; b < blocks.size(); ++b)
        for (const RoutineSlot& s : blocks[b].Slots) {
            // Both range checks are assertions because the slot is used as an index into the
            // vector right after them.
            ASSERT_GE(s.Slot, 0);
            ASSERT_LT(static_cast<size_t>(s.Slot), kRequiredRoutineSlots);
            // A block may list the same slot more than once. Two different blocks may not, since
            // one flag would then switch on both.
            EXPECT_TRUE(owner[static_cast<size_t>(s.Slot)] == -1 || owner[static_cast<size_t>(s.Slot)] == static_cast<int>(b))
                << "slot " << s.Slot << " in two blocks";
            owner[static_cast<size_t>(s.Slot)] = static_cast<int>(b);
        }
    // Settings and marks are never taken for routines.
    for (int setting : {2, 3, 4, 202, 230, 287, 319, 557, 655, 657, 659, 696, 809, 810, 946, 958, 960, 968,
                        970, 1139, 1149, 1154, 1160, 1162, 1163, 1172, 1173})
        EXPECT_EQ(owner[static_cast<size_t>(setting)], -1) << setting;
}

// A routine that calls another must have the callee's flag set before the blocks are written,
// because the writer makes one pass. DTMFOUT, for example, brings in FREQOUT, slot 904, and with
// it slot 863.
TEST_F(LibraryTest, FlagImplicationsMarkCalleesBeforeTheirBlocks) {
    RequiredRoutineFlags[902] = 1;  // DTMFOUT
    RequiredRoutineFlags[844] = 1;  // CSTR
    RequiredRoutineFlags[847] = 1;  // ESTR into a string
    RequiredRoutineFlags[929] = 1;  // pin numbers
    ApplyFlagImplications();
    for (int slot : {863, 904, 921, 895, 850}) EXPECT_TRUE(RoutineRequired(slot)) << slot;

    // The LOOKUPL reader shifts a bit entry's byte itself: it needs no bit-mask table.
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    RequiredRoutineFlags[849] = 1;
    ApplyFlagImplications();
    EXPECT_FALSE(RoutineRequired(850));

    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    RequiredRoutineFlags[904] = 1;   // FREQOUT ...
    RequiredRoutineFlags[1035] = 1;  // ... supplied by the include file: passes nothing on
    RequiredRoutineFlags[331] = 1;   // GLCD_CLS on an alphanumeric display: nothing either
    ApplyFlagImplications();
    EXPECT_FALSE(RoutineRequired(863));
    EXPECT_FALSE(RoutineRequired(330));
    EXPECT_EQ(GlcdLowLevelNeeded, 0);
    // Slot 331 is still set from the step before. With a graphic display it now has consequences,
    // and together with LCD_GETBYTE it marks the three slots below and the low-level display code.
    LibrarySettings.LcdType = 1;
    RequiredRoutineFlags[325] = 1;  // LCD_GETBYTE
    ApplyFlagImplications();
    for (int slot : {330, 328, 323}) EXPECT_TRUE(RoutineRequired(slot)) << slot;
    EXPECT_EQ(GlcdLowLevelNeeded, 1);
}

TEST_F(LibraryTest, CompactFlashAndExternalPrintIncludes) {
    RequiredRoutineFlags[69] = 1;  // CF_INIT
    const std::string sources = (temp.path() / "sources").string() + "/";
    // The sample has a comment, a label and a conditional, so the copy shows the comment dropped
    // and the conditional lines wrapped in NOLIST and LIST.
    testsupport::WriteFile(sources + "CF_CMS.INC", "; cf\ncf#init\n\tifdef CF_INIT#REQ\n\treturn\n\tendif\n");
    SourcesFolder = sources;
    // Of the three closing LIST lines the first ends the pair around endif, the second is the
    // copier's own and the third comes from the writer of this include.
    EXPECT_EQ(Written([](LibraryWriter& w) { WriteCompactFlashInclude(w); }),
              (Lines{"cf#init", "NOLIST", "\tifdef CF_INIT#REQ", "LIST", "\treturn", "NOLIST", "\tendif", "LIST",
                     "LIST", "LIST"}));
    RequiredRoutineFlags[1002] = 1;  // supplied by the program's own include
    EXPECT_TRUE(Written([](LibraryWriter& w) { WriteCompactFlashInclude(w); }).empty());

    RequiredRoutineFlags[LibrarySlot::GlcdExternalPrint] = 1;
    RequiredRoutineFlags[LibrarySlot::PrintRoutine] = 1;
    LibrarySettings.LcdType = 1;
    LibrarySettings.GlcdExternalPrint = "MYPRINT";
    // The file name is built from the declared name plus _16E.INC, which is why the setting itself
    // has no extension.
    testsupport::WriteFile(sources + "MYPRINT_16E.INC", "myprint\n\treturn\n");
    EXPECT_EQ(Written([](LibraryWriter& w) { WriteExternalPrintInclude(w); }),
              (Lines{"myprint", "\treturn", "LIST", "LIST"}));
    // A name that would lead out of the sources folder is refused, not followed.
    LibrarySettings.GlcdExternalPrint = "../../etc/passwd";
    EXPECT_THROW(Written([](LibraryWriter& w) { WriteExternalPrintInclude(w); }), LibraryStop);
    // An assertion, because back() on an empty list is undefined. The rfind call from position 0
    // is a starts-with test, which leaves the rest of the message open.
    ASSERT_FALSE(MessageList.empty());
    EXPECT_EQ(MessageList.lines.back().rfind("Unable to Locate Library File ", 0), 0u);
}

TEST_F(LibraryTest, StringConstantsStandBeforeTheStartupCode) {
    StringDataLines.Add("str@lb1");
    StringDataLines.Add("\tdb 72,105,0");
    Lines code = CodePart(WriteLibrary());
    // Indexes 0 to 3 are the marker, Org 0, the Goto and Org 8, so the string lines start at index
    // 4 and the start-up label follows at 6. The Goto at the reset vector jumps over the data.
    EXPECT_EQ(Lines(code.begin() + 4, code.begin() + 7), (Lines{"str@lb1", "\tdb 72,105,0", "tarvel#main#start"}));
}

// The library as the driver inserts it, a small program after it, the configuration and END,
// assembled by gpasm as the MPASMWIN adapter runs it.
class LibraryAssemblyTest : public LibraryTest, public ::testing::WithParamInterface<int> {};

TEST_P(LibraryAssemblyTest, TrivialProgramAssemblesWithoutErrors) {
    // A missing assembler is a failure and not a skip, so a run without gpasm cannot look like a
    // pass.
    if (!std::filesystem::exists(gpsim::kGpasm)) GTEST_FAIL() << "gpasm is not installed (make deps)";
    // Mode 0 is the plain build, 1 the optimised one, 2 a build with COF output and 3 the one with
    // the larger start-up code.
    const int mode = GetParam();
    OptimiserLevel = mode == 1 ? 1 : 0;
    CofWanted = mode == 2 ? 1 : 0;
    if (mode == 3) {  // interrupts, serial start-up, watchdog and a stack
        SetSlots({LibrarySlot::OnInterrupt, LibrarySlot::OnLowInterrupt, LibrarySlot::HserialBlockWritten,
                  LibrarySlot::MsspI2cUsed, LibrarySlot::Watchdog});
        ProgramStartAddress = 2048;
        StackDeclared = 1;
        StackSize = 16;
        HighInterruptLabel = "HIGHISR";
        LowInterruptLabel = "LOWISR";
    }
    // The program text further down uses _A and COUNT, so assembling it also proves that the
    // library defines them. COUNT is a word at 0x61, which makes 0x62 the address of its high
    // byte.
    Variable("_A", 0x60, TypeCode::Byte, 2);
    Variable("COUNT", 0x61, TypeCode::Word, 2);
    Variable("COUNTH", 0x62, TypeCode::Byte, 2, 0, 0);
    StringDataLines.Add("str@lb1");
    StringDataLines.Add("\tdb 72,105,0");
    bool ok = false;
    Lines lib = WriteLibrary(&ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(MessageList.empty()) << MessageList[0];

    // The library goes first and the program directly behind it, because the start-up code ends
    // without a jump and runs on into whatever follows.
    Lines source = lib;
    for (const char* l : {"\tMovlw 5", "\tMovwf _A", "\tIncf COUNT,F,0", "Kv@lb1", "\tBra Kv@lb1"})
        source.push_back(l);
    // The vectors of mode 3 jump to these two labels, so the program has to supply them or the
    // assembler would report undefined symbols.
    if (mode == 3)
        for (const char* l : {"HIGHISR", "\tRetfie 1", "LOWISR", "\tRetfie 0"}) source.push_back(l);
    // WriteLibrary fills ConfigLines from the device description, so they can be appended only
    // after the call above.
    source.insert(source.end(), ConfigLines.lines.begin(), ConfigLines.lines.end());
    if (OptimiserLevel > 0) source.push_back("Asm@End@");
    source.push_back("\tEND");
    std::string text;
    for (const auto& l : source) text += l + "\n";
    auto asmPath = testsupport::WriteFile(temp.path() / "a.s", text);

    std::string output;
    auto status = gpsim::Gpasm(temp.path(), asmPath.string(), {"-i"}, output);
    EXPECT_TRUE(status.Succeeded()) << status.Describe() << "\n" << output;
    // The text is searched as well as the exit status, and the hex file must exist, so a run that
    // reports trouble but ends normally is caught too.
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "a.hex"));
}

INSTANTIATE_TEST_SUITE_P(Modes, LibraryAssemblyTest, ::testing::Values(0, 1, 2, 3));

// The start-up code run in gpsim through the end-to-end runner: from the reset vector it must fall
// into the program with the serial port set up as the baud calculation chose.
TEST_F(LibraryTest, StartupRunsIntoTheProgram) {
    if (!std::filesystem::exists(gpsim::E2eRunner()) || !std::filesystem::exists(gpsim::kGpsim))
        GTEST_FAIL() << "the end-to-end runner or gpsim is not built/installed";
    RequiredRoutineFlags[LibrarySlot::HserialBlockWritten] = 1;
    Variable("RESULT", 0x60, TypeCode::Byte, 2);
    Variable("SPL", 0x61, TypeCode::Byte, 2);
    Variable("SPH", 0x62, TypeCode::Byte, 2);
    Variable("RCS", 0x63, TypeCode::Byte, 2);
    Variable("TBU", 0x64, TypeCode::Byte, 2);
    bool ok = false;
    // The runner reads its expectations from these comment lines. 129 and 6 are the low and high
    // byte of the divisor 1665, and 42 is stored by the program itself, so it proves that the
    // start-up code ran through to the end.
    Lines source{"; EXPECT RESULT = 42", "; EXPECT SPL = 129", "; EXPECT SPH = 6", "; EXPECT RCS = 144",
                 "; EXPECT TBU = 0"};
    Lines lib = WriteLibrary(&ok);
    ASSERT_TRUE(ok && MessageList.empty());
    source.insert(source.end(), lib.begin(), lib.end());
    // The program copies the registers into its variables, where the runner can compare them, and
    // then stays in an endless loop so that execution does not run past the code.
    for (const char* l : {"	Movff 4015,SPL", "	Movff 4016,SPH", "	Movff 4011,RCS", "	Movff 4088,TBU",
                          "	Movlw 42", "	Movwf RESULT", "Kv@lb1", "	Bra Kv@lb1", "__EOF"})
        source.push_back(l);
    source.insert(source.end(), ConfigLines.lines.begin(), ConfigLines.lines.end());
    source.push_back("\tEND");
    std::string text;
    for (const auto& l : source) text += l + "\n";
    auto asmPath = testsupport::WriteFile(temp.path() / "startup.asm", text);
    std::string output;
    platform::ProcessStatus status;
    EXPECT_TRUE(gpsim::RunE2e(asmPath, testsupport::DistFolder(), {}, output, &status))
        << status.Describe() << "\n" << output;
}

}  // namespace
}  // namespace librarytest
