#pragma once
// The end-to-end runner: compiles a BASIC program with the installed driver (or takes a
// hand-written .asm), assembles it with gpasm, runs it in gpsim and compares the program's
// variables with the expectations written in its comments:
//
//   ' EXPECT SUM = 55          (BASIC)      ; EXPECT SUM = 55          (assembler)
//   ' E2E-CYCLES 50000000      optional cycle budget (default kDefaultCycles)
//   ' E2E-GPSIM <command>      a gpsim command run after loading, before the run (stimuli)
//   ' EXPECT END               the program must reach its end (it always must; this line lets a
//                              program whose variables cannot be checked yet stand as a test)
//   ' E2E-SOURCES <file>       a file beside the program that the compiler looks for in the
//                              installation's sources folder (an external print routine): the
//                              program is compiled by a private copy of the installation whose
//                              sources folder holds the file as well
//
// A BASIC program is compiled and run twice: as written (optimiser level 1, the default) and as a
// copy whose first line is "DECLARE OPTIMISER_LEVEL = 0". Both must meet every expectation, and the
// code at level 1 must be smaller than at level 0 (the sizes come from the result files' first
// lines). A program that declares its own level runs once, as written.
//
// Values are decimal (negative allowed), $hex, 0xhex or %binary; a FLOAT variable (Microchip's
// 32-bit format) also takes 3.25 or 1e-3, compared within a relative 1e-6 or within "~ t" given
// after the value; a four-byte variable found only in the symbol table (a compiled program's FLOAT)
// is read as a float when its expected value is written as a real (3.0, not 3). NAME[i] is element i of a BYTE or WORD array. A variable is found first in the
// compiler's variable listing of the .asm (";NAME,0060,DT_WORD,2"), then in the assembler's symbol
// table (NAME, or _NAME for one-letter names and the device's register-bit names; bytes NAMEH, NAMEHH, NAMEHHH when defined; a
// "#define NAME BYTE,bit" is a bit). Multi-byte values are little-endian.
//
// Device checks:
//   ' EXPECT TRISA.1 = 0       a special function register (PORTA, LATB, TRISC ...) or one bit of
//                              it (also NAME.n of a variable), as gpsim's dump shows it at the end
//   ' EXPECT CYCLES FROM L1 TO L2 = n
//                              the cycles from the first time execution reaches label L1 to the
//                              first time after that it reaches L2 (labels as the listing has them)
//   ' EXPECT PIN RB0 = Z 0 1 0 the states pin RB0 went through, from reset on: Z while its TRIS bit
//                              is set, else its latch bit; only changes count (writes to the port,
//                              latch and direction registers of ports A to C, logged by gpsim)
//   ' EXPECT S = "text"        a STRING or byte array holds these bytes, then a zero byte
//                              ("" for an empty string; \" and \\ stand for " and \, \t, \r and
//                              \n for a tab, CR and LF, \xNN for any other byte but 0)
//   ' EXPECT SLEEPS = n        the program executes n SLEEP instructions (each woken by the
//                              watchdog) before its end; SLEEP is then no end of the program
//   ' EXPECT USART = OK1234    the text gpsim's usart module U1 printed while the program ran (set
//                              it up with E2E-GPSIM lines: "module load usart U1", "U1.console =
//                              true", its baud rates and nodes); \r, \n and \\ stand for CR, LF and \;
//                              gpsim itself prints a byte outside ASCII as <87>
//   ' EXPECT GLCD = ... R:I185 R:I70 R:D4
//                              the write cycles of a KS0108 display on the pins of Ks0108Model.h
//                              (L, R, B both or N no controller; I instruction or D data; decimal):
//                              exactly these, or with "..." first and/or last any before/after
//   ' EXPECT GLCD R 1 6 = 4    its display memory at the end: one byte (controller, page, column),
//   ' EXPECT GLCD L 1 = 0      every byte of a page, or every byte of a controller ("GLCD L = 0");
//                              GLCDH instead of GLCD: chip selects active high (GLCD_CS_INVERT)
//   ' EXPECT PIN RB0 CYCLES = * 1 7989020
//                              the cycles between one state of that list and the next ("*": any)
//
// The program's end: gpsim stops at the first SLEEP instruction, at any "bra $" (BRA to itself)
// and at the last instruction before the "__EOF" label, whichever is reached first. Running out of
// the cycle budget is a failure.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

inline constexpr uint64_t kDefaultCycles = 20000000;
inline constexpr const char* kGpasm = "/usr/bin/gpasm";
inline constexpr const char* kGpsim = "/usr/bin/gpsim";
inline constexpr int kRamSize = 1536;

struct Expectation {
    enum class Kind { Value, Cycles, Pin, PinCycles, Sleeps, Lcd, Usart, Text, Glcd, T6963, Config };
    Kind kind = Kind::Value;
    std::string name;               // the variable; the pin ("RB0"); the start label of Cycles;
                                    // Config: the configuration byte ("CONFIG1H")
    std::string to;                 // the end label of Cycles; Glcd: the memory place ("R 1 6")
    int bit = -1;                   // NAME.bit
    std::vector<std::string> items; // Pin: the states; PinCycles: the gaps ("*" or a number);
                                    // Lcd: the transfers ("I3", "D41>800", "..." first)
    int index = -1;                 // NAME[index]: an array element
    std::string valueText;
    int64_t value = 0;              // an integer expectation
    std::optional<double> real;     // a value with a fraction or exponent (float variables)
    double tolerance = -1;          // "~ t" after the value; -1: the default for floats
    int line = 0;
};

struct SourceExpectations {
    std::vector<Expectation> expectations;
    uint64_t cycles = kDefaultCycles;
    std::vector<std::string> gpsimLines;  // E2E-GPSIM lines: stimuli and the like, before "run"
    std::vector<std::string> sourcesFiles;  // E2E-SOURCES: files for the sources folder
    std::vector<std::string> errors;      // malformed EXPECT lines
    bool expectEnd = false;               // "EXPECT END": reaching the end is an expectation
    bool runsForEver = false;             // E2E-RUN-CYCLES n: a program that loops for ever is
                                          // stopped after n cycles and checked there
};

// What a usart module with "console = true" printed during the runs of a gpsim output: the text
// after each "running..." line up to the stop that ended that run.
std::string UsartConsoleText(const std::string& simOut);

// Reads the EXPECT and E2E-CYCLES comment lines of a source text.
SourceExpectations ParseExpectations(const std::string& sourceText);

// Parses a number in one of the accepted forms.
std::optional<int64_t> ParseValue(const std::string& text);

struct Listing {
    std::vector<uint32_t> stopAddresses;          // SLEEP, BRA $, the instruction before __EOF
    std::vector<uint32_t> sleepAddresses;         // the SLEEP instructions
    std::vector<uint32_t> loopAddresses;          // BRA $
    std::optional<uint32_t> eofStop;              // the instruction before __EOF
    std::map<std::string, std::string> symbols;   // upper-case name -> value text of the symbol table
    std::set<std::string> bitNames;               // the device description's register-bit names
    uint32_t longJumps = 0;                       // two-word GOTO and CALL instructions
};

// Reads a gpasm listing.
Listing ParseListing(const std::string& listingText);
// The assembler text with the listing switched on again after every line that may call a macro
// (every line with code, outside macro definitions): a NOLIST in a macro's body outlasts the call
// and would hide the program's halts from the listing. The bytes it assembles to are the same.
std::string ListedThroughout(const std::string& asmText);
// The compiler defines only the registers a program names: the others an expectation may name
// are taken from the device description's register section (names the listing has stay). Its
// bit names are kept too: a variable of such a name is _NAME for the assembler.
void AddDeviceRegisters(Listing& lst, const std::string& deviceText);

struct VariablePlace {
    uint32_t address = 0;
    int size = 1;                    // bytes
    std::vector<uint32_t> bytes;     // address of each byte, lowest first (may be non-contiguous)
    int bit = -1;                    // bit number for a bit variable
    bool isFloat = false;            // Microchip's 32-bit float
    std::string type;                // DT_BYTE ... as listed, or "symbol"
};

// The compiler's variable listing in the .asm: upper-case name -> place.
std::map<std::string, VariablePlace> ParseVariableListing(const std::string& asmText);

// Finds a variable (index >= 0: an array element); an error text when it cannot be read.
std::optional<VariablePlace> ResolveVariable(const std::string& name, int index,
                                             const std::map<std::string, VariablePlace>& listing,
                                             const Listing& lst, std::string& error);

// Microchip's 32-bit float (exponent byte first) as a double.
double DecodeMicrochipFloat(const uint8_t bytes[4]);

// Compares one expectation with the variable's bytes in RAM; `report` says what was found.
bool CheckExpectation(const Expectation& e, const VariablePlace& place, const std::vector<uint8_t>& ram,
                      std::string& report);

// The RAM dump of gpsim's "dump r" after the marker line, with the special function registers at
// their addresses (0xF80 ...); empty when not found.
std::vector<uint8_t> ParseRamDump(const std::string& gpsimOutput, const std::string& marker);

// The byte at an address of an Intel HEX text (extended linear addresses followed).
std::optional<uint8_t> HexByteAt(const std::string& hexText, uint32_t address);

// gpsim's "load" pairs the bytes of an EEPROM record into words and drops the last byte of a
// record of odd length: the lines that set every EEPROM byte of the HEX (0xF00000 on) in gpsim,
// one a byte, so that the run starts with the EEPROM the HEX holds.
std::string EepromLoadLines(const std::string& hexText);

// "" when two Intel HEX texts hold the same bytes at the same addresses (however their records
// are laid out), else the first address where they differ and what each holds there.
std::string HexImagesDiffer(const std::string& expectedHex, const std::string& gotHex);

// "" when no skip instruction of an assembler text (BTFSC, BTFSS, TSTFSZ, CPFSEQ, CPFSGT, CPFSLT,
// DECFSZ, INCFSZ, DCFSNZ, INFSNZ and the header's SKPC, SKPNC, SKPZ, SKPNZ) is followed by a MOVLB, else where the first one is: "line 12:
// BTFSC BB,7 is followed by MOVLB 1 (line 13)". The skip would jump over the bank select instead of
// the instruction after it. Labels, EQU and "=" lines, listing switches and comments between the
// two are looked through; any other line (an instruction, a macro, a conditional) ends the skip.
std::string SkipFollowedByBankSelect(const std::string& asmText);

// gpasm's arguments for assembling `source` as the compile chain does (MPASMWIN's switches: error
// file, warning level 2, labels case-blind), with the source's folder, `programFolder` (when the
// source is a copy of a program's .asm made elsewhere: the compiler has its assembler search the
// program's folder for an include file's own includes) and `sources` (the installation's
// Includes/sources, when it exists) on the include path.
std::vector<std::string> ChainGpasmArguments(const std::filesystem::path& source, const std::string& sourceText,
                                             const std::filesystem::path& sources,
                                             const std::filesystem::path& programFolder = {});

// "" when the assembler source `asmFile` (a compiler's .asm beside its program), assembled alone
// by gpasm in a private folder with the program's folder on the include path, gives the bytes of
// `hexFile`; else what went wrong.
std::string AsmAssemblesToHex(const std::filesystem::path& asmFile, const std::filesystem::path& hexFile,
                              const std::filesystem::path& sources, int timeoutSeconds = 120);

// The address of a special function register of ports A to C (PORTA, LATB, TRISC ...); 0 if none.
uint32_t PortRegisterAddress(const std::string& name);

// One logged write of gpsim ("log w latb"): when, where, what.
struct RegisterWrite {
    uint64_t cycle = 0;
    uint32_t address = 0;
    uint32_t value = 0;
    uint32_t unknown = 0;  // bits of the hex digits gpsim logged as "?" (0 in `value`)
};
std::vector<RegisterWrite> ParseRegisterLog(const std::string& logText);

// The states of a pin ("RB0") through the writes, from reset on, with the cycle of each change
// (the first, at reset, has cycle 0): "Z" while an input, else "0" or "1".
// `text` with each byte that is no part of a UTF-8 character written as <XX> (a result file
// keeps the compiler's bytes, a Latin-1 letter of the source among them), as gpsim's console
// shows a byte it cannot print: every line of a failed compile reaches a terminal or a log that
// expects UTF-8 whole.
std::string ValidUtf8(const std::string& text);

// 0xF89 to 0xF8B for LATA, LATB and LATC (any case), else 0.
uint32_t LatchAddress(const std::string& name);
// gpsim keeps a write to PORTx apart from LATx, where the device writes the latch: the latches in
// `ram` (indexed by address) become the last value the log shows written to PORTx or LATx. A
// latch never written keeps gpsim's value, and so do the bits of a write logged as "?".
void ReplayLatches(const std::vector<RegisterWrite>& writes, std::vector<uint8_t>& ram);

std::vector<std::pair<uint64_t, std::string>> PinStates(const std::string& pin,
                                                          const std::vector<RegisterWrite>& writes);

// An HD44780 display on the pins, decoded from the writes: one transfer at each falling edge of
// the enable line RB3, with the register select RB2 ("I" instruction, "D" data) and the data: the
// nibble on RB4-RB7 on a 4-bit bus, the byte of PORTC on an 8-bit bus. Each with its cycle. EN and
// RS are read from the writes to LATB and the 4-bit data from those to PORTB, as the library's
// print routine writes them (gpsim keeps the two registers apart).
struct LcdTransfer {
    uint64_t cycle = 0;
    bool data = false;
    uint32_t value = 0;
};
std::vector<LcdTransfer> DecodeLcd(bool eightBit, const std::vector<RegisterWrite>& writes);

// A Toshiba T6963 display on the pins, decoded from the writes: the data bus on LATB, C/D on RA0
// (1 command, 0 data), CE on RC0, WR on RC1, RD on RC2, all active low and inactive while their
// pin is an input. One transfer each time CE ends a write (CE rises while WR is low and RD high);
// `data` is false for a command. Status and data reads (RD low) are not transfers.
//   ' EXPECT T6963 = D0 D0 C64 ... C156        every transfer, in order ("..." first: the last ones)
//   (D0 C192)*24 stands for the group written 24 times.
std::vector<LcdTransfer> DecodeT6963(const std::vector<RegisterWrite>& writes);
// The items of a T6963 expectation with every "(group)*n" written out; empty when malformed.
std::vector<std::string> ExpandT6963Items(const std::string& text);

// The result file's first line after a clean compile: "18F25K20,<code size>,<RAM>,<MHz>".
struct CompileSummary {
    uint32_t codeSize = 0;
    uint32_t ramBytes = 0;
    uint32_t mhz = 0;
};
std::optional<CompileSummary> ParseCompileSummary(const std::string& firstLine);

// Whether a program sets its optimiser level itself (a DECLARE OPTIMISER_LEVEL line).
bool DeclaresOptimiserLevel(const std::string& sourceText);

// The program with `DECLARE OPTIMISER_LEVEL = level` on its first line, so that each line number
// a run reports is the program's own: a blank first line becomes the declaration, any other is
// joined to it by " : " (a remark and a label read there as on a line of their own). A first line
// for the preprocessor (`#`, `$`, INCLUDE) or the assembler (`@`, ASM) keeps its place at the head
// of a line:
// the declaration goes on a line of its own in front of it, as it always did.
std::string WithOptimiserLevel(const std::string& sourceText, int level);

// The preamble (program.kvr) through which a run at levels 0, 2 and 3 declares its level: the
// driver merges it in front of the program as a file of its own, so the program's text and every
// line number stay as written, whatever its first line is.
std::string OptimiserLevelPreamble(int level);

// The files a program's INCLUDE lines name by a relative path into a subfolder ("sub/x.inc"),
// with those of the files they include, followed from `folder` (the program's): relative to it,
// each once. A path that leaves the folder ("..", an absolute one) is not among them.
std::vector<std::filesystem::path> SubfolderIncludes(const std::filesystem::path& folder, const std::string& sourceText);

// One expectation's result in one run.
struct Outcome {
    bool ok = false;
    std::string report;  // what was found ("SUM = 55"), or why it could not be read
};

// A STRING expectation against the variable's bytes in RAM: its characters up to the zero byte.
Outcome CheckText(const Expectation& e, const std::map<std::string, VariablePlace>& variables, const Listing& lst,
                  const std::vector<uint8_t>& ram);

// One compile and run of a program at one optimiser level.
struct LevelRun {
    bool ran = false;                       // compiled, assembled and reached its end
    std::string failure;                    // why not
    std::optional<CompileSummary> summary;  // BASIC programs only
    uint32_t longJumps = 0;                 // far GOTOs and CALLs in the code: what level 1 shortens
    std::vector<Outcome> outcomes;          // one per expectation, in order
    std::filesystem::path workFolder;       // kept with --keep
};

// The optimiser levels a BASIC program without a level of its own runs at (1 as written, the
// others in a copy that declares the level first).
inline constexpr int kOptimiserLevels[] = {0, 1, 2, 3};

// Every failure of a set of runs (level -1: the program as written, run once): a run that did not
// reach its end, an expectation missed at any level (with the value found at each level), and
// level 1 code larger than level 0 code. Level 1 code the same size as level 0 code although
// level 0 held far GOTOs or CALLs (all of them out of reach of the short forms) goes into
// `notes`, when given: it is printed, never a failure.
std::vector<std::string> CompareLevels(const std::string& name, const SourceExpectations& ex,
                                       const std::vector<std::pair<int, LevelRun>>& runs,
                                       std::vector<std::string>* notes = nullptr);

struct RunOptions {
    std::filesystem::path program;   // .bas or .asm
    std::filesystem::path dist;      // installed tree with tarvel and Includes/
    bool keep = false;               // keep the work folder
    int timeoutSeconds = 120;        // for each outside program, in processor time (a wall-clock backstop at 8 times)
    std::vector<int> levels;         // the optimiser levels to run; empty: every one (kOptimiserLevels)
    bool verifyOnly = false;         // compile and verify the code at each level, run nothing (a
                                     // program that needs hardware, or has no EXPECT lines)
};

// The whole run; prints its account to stdout/stderr. Exit code: 0 all expectations met.
int RunProgram(const RunOptions& options);

}  // namespace e2e
