#pragma once
// Global_functions: the shared services of the compiler core that every statement compiler and code
// generator works through: the current source line and its scanner, the keyword table, numbered
// diagnostics, the code list, numbers and constants, the symbol/label/macro/file tables, operand
// classification, compiler system variables and temporaries, RAM constants of the device, and a
// few text helpers.
//
// Conventions that every caller relies on:
// - All state is global and lives for the whole run; ResetCompilerState() (Main.h) brings every
//   piece of it back to its start value, so one process can compile many programs.
// - Operands travel as upper-case texts; byte parts of a multi-byte variable are the name followed
//   by "H", "HH" and "HHH".
// - Only pass 3 adds error and warning lines; only pass 4 appends text to CodeList. A statement
//   compiler runs the same code in every pass.
// - Any numbered error moves LineScanState.Pos to LineScanState.Length (the end of the line).
// - The progress-window argument of the original operations is gone: nothing here needs it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/TextList.h"

namespace compiler {

// ---------------------------------------------------------------------------------------------
// Type codes and storage classes
// ---------------------------------------------------------------------------------------------

// TypeCode: the byte that gives the type of a symbol or operand.
namespace TypeCode {
inline constexpr uint8_t Byte = 0;
inline constexpr uint8_t Word = 1;
inline constexpr uint8_t Label = 3;
inline constexpr uint8_t Dword = 4;
inline constexpr uint8_t Bit = 8;
inline constexpr uint8_t IndexInWreg = 9;  // array index already in WREG
inline constexpr uint8_t IntConstant = 11;
inline constexpr uint8_t Wreg = 12;
inline constexpr uint8_t FloatConstant = 13;
inline constexpr uint8_t NegatedConstant = 14;      // constant written after "-"
inline constexpr uint8_t ComplementedConstant = 15; // constant written after "~"
inline constexpr uint8_t ByteArray = 20;
inline constexpr uint8_t WordArray = 21;
inline constexpr uint8_t Float = 22;
inline constexpr uint8_t String = 24;
inline constexpr uint8_t QuotedString = 25;
inline constexpr uint8_t None = 255;
}  // namespace TypeCode

// StorageClass: how an entry is grouped when RAM is allocated.
namespace StorageClass {
inline constexpr uint8_t DeviceRegister = 1;   // device register or predefined constant (fixed)
inline constexpr uint8_t RamVariable = 2;      // RAM variable or byte part; a compiler bit byte
inline constexpr uint8_t SystemVariable = 3;   // compiler system variable
inline constexpr uint8_t DeclaredSystem = 4;   // declared SYSTEM, or a WORD declared NO_LIST
inline constexpr uint8_t NoRam = 5;            // constant, EEPROM data label, DECLARE name
inline constexpr uint8_t Alias = 6;            // BIT variable, bit/part alias, alias onto RAM
inline constexpr uint8_t ByteArrayHead = 8;
inline constexpr uint8_t WordArrayHead = 9;
inline constexpr uint8_t WordArrayHeadHigh = 10;
inline constexpr uint8_t ByteArrayElement = 16;
inline constexpr uint8_t WordArrayElement = 17;
inline constexpr uint8_t AtConstant = 19;
inline constexpr uint8_t ByteArrayAtHead = 21;
inline constexpr uint8_t WordArrayAtHead = 22;
inline constexpr uint8_t WordArrayAtHeadHigh = 23;
inline constexpr uint8_t ByteArrayAtElement = 29;
inline constexpr uint8_t WordArrayAtElement = 30;
inline constexpr uint8_t StringHead = 61;
inline constexpr uint8_t StringElement = 62;
inline constexpr uint8_t StringAtHead = 63;
inline constexpr uint8_t StringAtElement = 64;
inline constexpr uint8_t TempString = 65;
inline constexpr uint8_t StringAliasHead = 93;
inline constexpr uint8_t StringAliasElement = 94;
inline constexpr uint8_t ArrayAliasHead = 95;
inline constexpr uint8_t ArrayAliasElement = 96;
inline constexpr uint8_t AtVariable = 100;
inline constexpr uint8_t RegisterAlias = 101;
inline constexpr uint8_t ByteArrayAtVarHead = 102;
inline constexpr uint8_t ByteArrayAtVarElement = 103;
inline constexpr uint8_t WordArrayAtVarHead = 104;
inline constexpr uint8_t WordArrayAtVarHeadHigh = 105;
inline constexpr uint8_t WordArrayAtVarElement = 106;
inline constexpr uint8_t StringAtVarHead = 107;
inline constexpr uint8_t StringAtVarElement = 108;
}  // namespace StorageClass

// ---------------------------------------------------------------------------------------------
// Program-wide string lists and file names (set up by the start-up, Main.h)
// ---------------------------------------------------------------------------------------------

extern platform::TextList DeferredErrors;    // duplicate-label lines held back until the end
extern platform::TextList ScratchLines;      // whole files read line by line
extern platform::TextList SourceLines;       // the merged source, one tagged line per entry
extern platform::TextList CodeList;          // the generated assembler text
extern platform::TextList MessageList;       // errors, warnings, reminders; saved as the result file
extern platform::TextList StringDataLines;   // labels and DB lines of string constants
extern platform::TextList ConfigLines;       // configuration-fuse lines
extern platform::TextList SpareLines;        // unused; kept for completeness
extern platform::TextList LabelList;         // label names defined in the program (pass 1)
extern platform::TextList HighIntSystemVars; // system variables used in the high-priority section
extern platform::TextList LowIntSystemVars;  // the same for the low-priority section
// The same for a handler outside the sections, between its CONTEXT SAVE and CONTEXT RESTORE.
extern platform::TextList PlainIntSystemVars;
extern platform::TextList DimLines;          // DIM statements collected in pass 1

// File names. Folders end with '/'. SourceFile is the merged source (".bin") until it is loaded,
// then the program's name with ".bas".
extern std::string SourceFile;
extern std::string IncludesFolder;
extern std::string SourcesFolder;   // IncludesFolder + "sources/"
extern std::string ExeFolder;       // folder of the running program + "/"
extern std::string ResultFile;      // SourceFile with ".kve"
extern std::string LibraryFile;     // SourceFile with ".kvp"
extern std::string TempFolder;      // this run's private temporary folder + "/"
extern std::string TempAsmFile;     // TempFolder + "a.s"
extern std::string FileListFile;    // SourceFile with ".fil"

// Switch flags of the command line.
extern uint8_t KeepHexFile;   // "-H" (also DECLARE KEEP_HEX_FILE)
extern uint8_t CofRequested;  // "-Z"

// Version texts shown in the caption and the listing header.
inline constexpr const char* kVersionCaption = "Corvid Tarvel18 1.0.0.5";
inline constexpr const char* kBuildDate = "February 2010";

// ---------------------------------------------------------------------------------------------
// Compile driver state shared with everyone (the driver itself is in Main.h)
// ---------------------------------------------------------------------------------------------

extern uint8_t CompilePass;   // 1 "Processing", 2 "Compiling Pass 1", 3 "Compiling Pass 2",
                              // 4 "Creating Mnemonics"
extern uint8_t ErrorFlag;
extern uint8_t AssemblerErrorFlag;
extern uint8_t AssembledOk;
extern uint8_t CofWanted;
extern uint32_t OptimiserLevel;  // 0: plain branches; otherwise placeholder lines
extern int32_t XtalMHz;
extern double Xtal;
extern uint8_t StopSeen;
extern uint8_t HardwareInterruptUsed;
extern uint8_t ReplayingDims;

// EEPROM data of EDATA: decimal texts in statement order (at most kEdataTableSize entries).
inline constexpr size_t kEdataTableSize = 1024;
extern std::vector<std::string> EdataTable;
extern uint8_t EdataPresent;
inline int32_t EdataCount() { return static_cast<int32_t>(EdataTable.size()); }

// DECLARE settings read by the core and the emitter (restored by ResetPassState every pass; the
// statement compilers of DECLARE set them).
extern uint8_t DeadCodeRemove;    // DEAD_CODE_REMOVE, on by default
extern uint8_t SmallMicroModel;   // SMALL_MICRO_MODEL
extern uint8_t SinglePageModel;   // SINGLE_PAGE_MODEL
extern uint8_t SingleBankModel;   // SINGLE_BANK_MODEL
extern uint8_t OptimiseBitTest;   // OPTIMISE_BIT_TEST
extern uint8_t WatchdogEnabled;   // WATCHDOG
extern uint8_t LabelBankResets;   // LABEL_BANK_RESETS
extern uint8_t FsrContextSave;    // FSR_CONTEXT_SAVE, on by default
extern int32_t StackSize;         // STACK_SIZE
extern int32_t StackStart;
extern uint8_t StackDeclared;
extern int32_t ReservedRamSize;   // RESERVE_RAM
extern int32_t ReservedRamStart;
extern uint8_t ReserveRamDeclared;
extern int32_t HighIntContextSize;
extern int32_t LowIntContextSize;
extern int32_t HighIntContextStart;
extern int32_t LowIntContextStart;
extern uint8_t InHighIntSection;  // between HIGH_INT_SUB_START and HIGH_INT_SUB_END
extern uint8_t InLowIntSection;   // between LOW_INT_SUB_START and LOW_INT_SUB_END
extern uint8_t InPlainContext;    // between a CONTEXT SAVE and CONTEXT RESTORE outside the sections
extern uint8_t StringDeclared;    // a STRING variable has been declared

// Statement state shared between the head, the dispatcher and the statement compilers.
extern std::string HighInterruptLabel;  // ON_INTERRUPT handler; emptied every pass
extern std::string LowInterruptLabel;   // ON_LOW_INTERRUPT handler; kept between passes
extern uint8_t SoftInterruptDeclared;
extern uint8_t SoftInterruptEnabled;
extern std::string SoftInterruptRoutine;
extern uint8_t OnDebugDeclared;
extern uint8_t DebugEnabled;
extern std::string OnDebugLabel;
extern int32_t OverMacroCounter;
extern uint8_t InAsmBlock;
extern int32_t LabelCounter;            // "Kv@lb" numbers (MakeUniqueLabel)
extern std::string TempLabelBuffer;     // the label MakeUniqueLabel made last
extern std::string MnemonicOperandText; // operand text of the inline-mnemonic checks

// ---------------------------------------------------------------------------------------------
// Source line reader and file markers
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t kMaxStatementLength = 250;  // a trimmed statement must be shorter
inline constexpr int32_t kMaxRawLineLength = 350;    // a whole line (tag included) must be shorter
inline constexpr size_t kFileNameTableSize = 50;     // file numbers 0 to 49
inline constexpr size_t kMaxFileNameLength = 199;

struct LineScanStateRecord {
    std::string UpperLine;     // trimmed statement text, upper-cased
    std::string OriginalLine;  // the same text as written
    int32_t Length = 0;        // length of the text in both buffers
    int32_t Pos = 0;           // scan position
    uint16_t ItemCount = 0;    // runaway guard of list loops
    std::string WordBuffer;    // result of the last word or string read
    uint8_t LabelOnly = 0;
    uint8_t LabelPrefix = 0;
    uint8_t MarkerPending = 0;
};
extern LineScanStateRecord LineScanState;

extern std::string RawLine;            // text after the tag, untrimmed, case as written
extern int32_t SourceLineIndex;
extern int32_t SourceLineCount;
extern int32_t CurrentFileNumber;      // from the last tag; 0..49 when valid
extern std::string CurrentFileName;
extern int32_t CurrentLineNumber;      // as the tag gives it (diagnostics show it plus one)
extern std::vector<std::string> FileNameTable;  // kFileNameTableSize entries

// The character of UpperLine / OriginalLine at i, or '\0' at and beyond the end of the text.
char UpperAt(int32_t i);
char OriginalAt(int32_t i);
// Puts a text into both line buffers (upper-cased into UpperLine) and sets Length; Pos = 0.
void SetCurrentLine(std::string_view text);
// Cuts the line in the buffers at `end` (a reader's look at one operand); Pos = 0. The text before
// `end` is the same, so each place of a continued statement still names its own source line.
void CutCurrentLine(int32_t end);

bool ReadSourceLine();
// True when the current source line is the last of its file: the source ends after it or the
// next line is a file marker ("_TP_FRF E ..." or the "_TP_FRF S ..." of an included file), which
// no line goes on into. A continuation mark on it has no line to go on with.
bool LastLineOfFile();
// The index of the continuation mark "_" that ends the current line's code (the blank scanner
// joins the next line there), or -1 when the line has none.
int32_t ContinuationMarkIndex();
// When the current line ends in a continuation mark and is the last line of its file: reports
// that (the blank scanner's error, once a line) and returns true. A block statement on such a
// line opens no block: it would only run on to the end of the source and be reported a second
// time, as left open.
bool ReportContinuationWithoutLine();
// The one rule of the continuation mark: a list goes on to the next line after a comma, a
// condition (IF, ELSEIF, WHILE, UNTIL, before THEN) between its comparisons and around a relation:
// after or before AND, OR, XOR, NAND, NOR, a relation's operator, and before THEN. `before` is the
// statement text up to the mark, `next` the next line's, both upper-cased.
bool ContinuationPlaceAllowed(const std::string& before, const std::string& next);
// Where the statement that holds column `end` of `text` starts: after the last ':' outside quotes
// before it (0 when there is none).
size_t StatementStartBefore(const std::string& text, size_t end);
// The words that close a block: the block's own line loop takes up the rest of their line.
bool IsClosingWord(const std::string& w);
// Joins the next source line to the current one at the continuation mark at `mark`: the next
// line's text takes the mark's place (after one blank), so that every position read before stays
// where it was, and SourceLineIndex is the next line's. A mark in a place the rule refuses is one
// error at the mark's line, and the next line is still the rest of the statement. True when
// refused.
bool JoinContinuedLine(int32_t mark);
// The line whose text the scan position stands in names the messages (a continued statement's
// fault on its second line names that line), and each line's list items count afresh.
void FollowJoinedLines();
// The text of the source line the scan stands in, as read (a joined statement's line on its own).
const std::string& ScanLineText();
// After a joined statement: the line is the last one joined.
void EndJoinedLines();
// A new text in the buffers: no lines are joined in it.
void ForgetJoinedLines();
void HandleFileMarker();
// Where the next statement of the line starts: its ':' outside a quoted string from `pos` on, or
// the line's end (a comment ends it too).
int32_t NextStatementAfter(int32_t pos);
bool CheckPortName(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Statement head and keyword table
// ---------------------------------------------------------------------------------------------

extern std::string CommandWord;  // upper-case first word of the current statement
void ReadStatementHead(int32_t position);

extern int32_t KeywordToken;  // token of the word last looked up, -1 for none
extern int32_t KeywordClass;  // its class (0, 1, 3, 6, 7) or -1
int32_t LookupKeyword(std::string_view word);
bool IsProtectedKeyword(std::string_view word);
// The names the library writes as "#define" lines into a program's assembler text (any case):
// the assembler would replace a variable or label of such a name, so they are protected words.
const std::vector<std::string>& LibraryDefineNames();
bool IsLibraryDefineName(std::string_view word);
// The names the assembler keeps for itself (its directives, operators, instruction macros and
// instructions, the symbols it defines for the chip), in one table; the question is case-blind.
const std::vector<std::string>& AssemblerReservedNames();
bool IsAssemblerReservedName(std::string_view word);
// Tokens the core compares against by number (the full table is in Global_functions_keywords.cpp).
namespace Token {
inline constexpr int32_t Dim = 21;
inline constexpr int32_t End = 23;
inline constexpr int32_t Next = 28;
inline constexpr int32_t Else = 37;
inline constexpr int32_t Endif = 38;
inline constexpr int32_t Stop = 77;
inline constexpr int32_t Symbol = 79;
inline constexpr int32_t Wend = 82;
inline constexpr int32_t Repeat = 85;
inline constexpr int32_t Until = 86;
inline constexpr int32_t Endm = 87;
inline constexpr int32_t Exitm = 88;
inline constexpr int32_t Disable = 225;
inline constexpr int32_t Enable = 226;
inline constexpr int32_t Resume = 227;
inline constexpr int32_t Break = 237;
inline constexpr int32_t Sbreak = 238;
inline constexpr int32_t On = 267;
inline constexpr int32_t Elseif = 290;
inline constexpr int32_t Case = 292;
inline constexpr int32_t Tcase = 293;
inline constexpr int32_t Endselect = 294;
}  // namespace Token

// ---------------------------------------------------------------------------------------------
// Scanner primitives
// ---------------------------------------------------------------------------------------------

extern uint16_t QuotedStringLength;
extern uint8_t QuotedStringRead;

bool IsNumberStart(char c);
bool IsIdentifierStart(char c);
bool IsIdentifierChar(char c);
bool IsDelimiterChar(char c);
bool IsStatementEnd(char c);
bool IsAddOperatorChar(char c);
bool IsMulOperatorChar(char c);
bool IsLogicOperatorChar(char c);
bool IsAmpersand(char c);
bool IsOrOperatorChar(char c);

// The text of source line `index` without its file tag.
std::string SourceLineText(int32_t index);
// The words of a line's code, upper-cased, up to a comment outside quotes; a number keeps its
// '$' or '%' prefix, and each ':' outside quotes is a word of its own.
std::vector<std::string> LineCodeWords(const std::string& text);
bool IsAngleBracket(char c);
bool IsBlank(char c);
bool IsOperatorChar(char c);

// Skips blanks from the scan position and returns the character there (0 at the line's end). A
// continuation mark '_' that ends the line joins the next source line there (JoinContinuedLine).
char SkipBlanks();
int32_t ReadQuotedString();
void ReadWord();
void ReadDottedWord();
void PeekWord();
void ReadLetters();
void PeekLetters();
void ReadRestOfStatement();
void ReadTextToComma();
void ReadTextToParen();
bool ExpectComma();
bool ExpectOpenSquare();
bool ExpectCloseSquare(char c);
bool SkipPlusSeparator();
bool SkipListComma();
// Right after a list's comma: when nothing follows it before the statement's end, reports "Extra
// Comma found" (the comma promises an item that is not there) and returns true. Blanks are skipped.
bool CommaEndsStatement();
bool SkipBracketListComma();
bool SkipParenListComma();
bool SkipOpenBracket();
bool SkipCloseBracket();
char SkipSignPrefix();
bool CheckStatementEnd();
// Error 1 "Unrecognised, Illegal or Unresolvable character(s) found ' text '": text the statement
// cannot read where its operand or its end should be.
void ReportStrayText(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Diagnostics and the message format
// ---------------------------------------------------------------------------------------------

struct DiagnosticStateRecord {
    int32_t ErrorCount = 0;
    uint8_t LineHasError = 0;
    uint8_t WarningIssued = 0;
    uint8_t WarningsOn = 1;
    uint8_t RemindersOn = 1;
    uint8_t CancelRequested = 0;  // the Cancel button (SIGINT/SIGTERM here)
};
extern DiagnosticStateRecord DiagnosticState;

// No error lines are added once this many have been counted (21 lines at most).
inline constexpr int32_t kErrorLineLimit = 20;

void ReportError(int code, const std::string& detail);
void ReportErrorCode(int code);
// An error found after the statements were compiled (by the library writer) that belongs to a
// line of its own: "Error at Line [N]\tIn file [F]\t*** M! ***" at `line` (0-based, as
// CurrentLineNumber) of `file`, counted; with no file, "\t*** M ***" alone.
void ReportErrorAtLine(const std::string& file, int32_t line, const std::string& message);
void ReportEmissionError(int code, const std::string& message);
void ReportWarning(int code, const std::string& detail);
void ReportEmissionWarning(int code, const std::string& message);
void ReportReminder(int code, const std::string& detail);
// At the declaration's line when the entry has one (Written), else as a line of its own.
struct SymbolEntry;
void ReportBankCrossingWarning(const SymbolEntry& e, uint8_t bank);

// The message text M of a numbered error, warning or reminder (empty for an unlisted code).
std::string ErrorMessageText(int code, const std::string& detail);
std::string WarningMessageText(int code, const std::string& detail);
std::string ReminderMessageText(int code, const std::string& detail);
// "Error at Line [N]\tIn file [F]\t*** M! ***" for the current line.
std::string PositionedLine(const char* kind, const std::string& message);

// ---------------------------------------------------------------------------------------------
// Code-list output and source-line markers
// ---------------------------------------------------------------------------------------------

extern uint8_t SourceMarkersOn;
extern int32_t LastMarkedLine;

void EmitLine(const std::string& text);   // pass 4 only; the text as one line
void EmitLabel(const std::string& label); // W unknown, the label line, bank back to 0
void EmitSourceLineMarker();
// True between a "#WHILE" and its "#ENDW": the assembler writes those lines once per turn, so a
// label placed there would be defined again at the next turn.
bool InAssemblerLoop();
// True inside an "#IF", "#IFDEF", "#IFNDEF" or "#IFMACRO" block: the assembler keeps those lines
// or drops them, which the compiler cannot know.
bool InAssemblerConditional();
// True the first time it is asked within the outermost open "#WHILE": the loop's one report.
bool FirstLabelInAssemblerLoop();
void EmitSourceLineMarkerNoDebug();
// A marker line (a label with a comment that shows the source line or file) made to fit one line
// of the assembler's listing, which the listing readers take the program back from: tabs become
// blanks and the comment is cut at kMaxMarkerLineLength characters. A longer line would be
// wrapped there and its tail read as a line of code.
inline constexpr size_t kMaxMarkerLineLength = 100;
std::string FitMarkerLine(std::string line);
std::string SourceLineMarker();           // "F1_000042 equ $ ; in [X.BAS] ..." for the current line
void StoreLabelAddressByte(const std::string& label, const std::string& var);
void StoreLabelAddressWord(const std::string& label, const std::string& var);
void StoreLabelAddressDword(const std::string& label, const std::string& var);
void StoreLabelAddressBit(const std::string& label, const std::string& var, uint8_t bit);

// ---------------------------------------------------------------------------------------------
// Numbers and constants
// ---------------------------------------------------------------------------------------------

// The value ParseNumber read last (0 after a malformed text); its texts are written only when asked.
extern uint32_t LastNumberValue;
std::string LastNumberText();      // signed decimal of the last value
std::string LastNumberHighText();  // value >> 8
std::string LastNumberLowText();   // value & 0xFF
extern int32_t FloatConstantBytes[4];   // [3] exponent, [2] sign + high mantissa, [1], [0]
extern std::string FloatConstantTexts[4];

// The value of a whole number in any of its bases; a text that is none ("12AB", "$1G", digits
// beyond 32 bits) is reported at its line ("Malformed number") and gives 0.
uint32_t ParseNumber(std::string_view text);
bool WellFormedNumber(std::string_view text);
// A constant stored where only a BYTE's or a WORD's bytes reach (`type` BYTE or WORD, else nothing
// is said): the warning "Value will overflow a BYTE/WORD size variable" when the value, with its
// sign, is none the type holds (0 to 255 or 65535 unsigned, down to -128 or -32768 negative).
// Every place that cuts a written constant to 8 or 16 bits says it the same way.
void WarnConstantOverflow(uint8_t type, uint32_t magnitude, bool negative = false);
uint32_t ParseBinaryText(std::string_view text);
int32_t EncodeFloatConstant(std::string_view text);
// A floating constant's four bytes as one 32-bit image, the exponent in the top byte (the byte a
// FLOAT variable holds first).
uint32_t FloatConstantImage(std::string_view text);
// Where a floating constant lies against the FLOAT format's range: 1 when its magnitude is beyond
// the largest value (it is encoded as that value), -1 when it is not 0 but below the smallest
// normal value (encoded as 0), else 0.
int FloatConstantRange(std::string_view text);
bool IsFractionalConstant(std::string_view text);
// The position of the exponent mark "E" of a decimal number (digits with at most one point, at
// least one digit, then "E"), or npos. Hexadecimal, binary and names never have one.
size_t DecimalExponentMark(std::string_view text);
// True when the exponent mark at `mark` is followed by an optional sign and digits up to the end.
bool IsCompleteExponent(std::string_view text, size_t mark);

// ---------------------------------------------------------------------------------------------
// Device constants (the RAM layout of the PIC18F25K20)
// ---------------------------------------------------------------------------------------------

inline constexpr int kBankCount = 6;
extern int32_t RamStart;
extern int32_t AccessRamEnd;
extern int32_t BankStart[kBankCount];
extern int32_t BankEnd[kBankCount];
extern int32_t RamTop;
extern int32_t ReservationTop;
extern int32_t ReservationTopCopy;
extern int32_t RamLimit;
extern int32_t AccessSfrStart;
extern int32_t DeviceClass;
extern int32_t LibraryWordConstant;

bool SetDeviceConstants();
bool LoadDeviceFile();
// The bit names of the device file's bit section, which every program's assembly defines with
// "=": a label of one of these names would define it a second time, which the assembler refuses.
// (A RAM variable is defined with "=" as well, which the assembler accepts.) LoadDeviceFile fills
// the set; the question is case-blind.
bool IsDeviceBitName(const std::string& name);
// A built-in function word that the device set-up enters in the symbol table as a placeholder.
bool IsBuiltInFunctionName(const std::string& word);
// Reports a label (`what`) named like a device bit; true when it did.
bool ReportDeviceBitName(const std::string& name, const char* what);
// The names of the device's configuration settings (FOSC, CP0, WRTB ...), read from the CONFIG
// lines of the device file's default configuration: the library writes those lines into every
// program, so a macro of such a name stops the assembler there even when it is never called.
// Reports a macro named so at its line; true when it did.
bool ReportDeviceConfigName(const std::string& name);
void ForgetDeviceBitNames();
void RegisterSystemVariables();
void DeclareXtalConstant();
inline constexpr const char* kDeviceFileName = "P18F25K20.tvl";

// ---------------------------------------------------------------------------------------------
// Symbol table, labels and macros
// ---------------------------------------------------------------------------------------------

inline constexpr size_t kSymbolTableSize = 20000;
inline constexpr size_t kMaxSymbolNameLength = 39;  // a name must be shorter than 40 characters
inline constexpr size_t kMacroTableSize = 300;

// One entry of the symbol table. Lookups go through a hash index kept in step with every change
// (first match by index, as a linear search from entry 0 would find).
struct SymbolEntry {
    std::string Name;
    std::string Value;
    uint16_t Address = 0;
    uint8_t Type = 0;
    uint16_t Size = 0;
    uint8_t StorageClass = 0;
    uint8_t Listed = 0;
    // A variable a declaration named: its name as written and the line and file of that
    // declaration (empty for the parts, elements and the compiler's own entries).
    std::string Written;
    int32_t Line = 0;
    std::string File;
};

class SymbolTableRecord {
public:
    std::vector<SymbolEntry> Entries;  // Entries.size() is the count
    int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
    // Index of the first entry named `name`, or -1.
    int32_t Find(const std::string& name) const;
    // Appends an entry; false (nothing added) when the table is full.
    bool Append(SymbolEntry entry);
    void Clear();
    // Renames/changes entries only through these, so the index stays right.
    void SetName(int32_t index, const std::string& name);
    // Changes whenever Find may answer differently (an entry added, renamed, the table cleared).
    uint64_t Generation() const { return generation_; }

private:
    std::unordered_map<std::string, int32_t> index_;  // name -> first index
    uint64_t generation_ = 0;
};
extern SymbolTableRecord SymbolTable;

// The record every lookup fills and every addition reads.
struct SymbolRecord {
    int32_t FixedAddress = 0;
    uint8_t Type = 0;
    int32_t Address = 0;
    int32_t Size = 0;
    std::string Name;
    std::string Value;
    uint8_t StorageClass = 0;
    uint8_t Listed = 0;
    int32_t Index = 0;
};
extern SymbolRecord CurrentSymbol;

extern int32_t NextVariableAddress;
extern int32_t RamBytesUsed;
extern int32_t ArrangedRamBytes;
extern uint8_t RamOverflowReported;
extern int32_t DuplicateLabelCount;
extern uint8_t SymbolTableOverflowReported;

struct MacroEntry {
    std::string Name;
    uint8_t Style = 1;      // 1 MACRO, 0 MACRO-
    uint8_t Used = 0;
    uint8_t ReturnType = 0;
    uint8_t Typed = 0;      // the header names the return type after its `\`
};
extern std::vector<MacroEntry> MacroTable;  // kMacroTableSize entries
extern uint8_t CurrentMacroReturnType;
// Index of the macro named `name` in MacroTable, or -1.
int32_t MacroIndex(const std::string& name);

void AddSymbol(uint8_t allocate, const std::string& name, uint8_t storageClass, uint8_t listed);
void AddFixedSymbol(const std::string& name, uint8_t storageClass);
void SkipBankGap();
void DefineLabel(const std::string& name);
bool IsLabel(const std::string& name);
void DefineMacro(const std::string& name, uint8_t style);
bool FindMacro(uint8_t report, const std::string& name);

// ---------------------------------------------------------------------------------------------
// Operand classification and variable lookup
// ---------------------------------------------------------------------------------------------

extern int32_t TempStringCounter;

bool FindVariable(uint8_t report, std::string& name);
inline bool FindVariable(uint8_t report, const char* name) {
    std::string n(name);
    return FindVariable(report, n);
}
// The table index of the variable a name stands for (a short name prefixed as FindVariable does),
// or -1; CurrentSymbol is left alone.
int32_t FindVariableIndex(const std::string& name);
void ClassifyOperand(uint8_t report, const std::string& text);
// The operand the classifier read last, as written and as the symbol it names ("B" and its bit's
// byte "_B#VR1", "S" and "_S"), so that a message names what the user wrote.
struct LastClassifiedRecord {
    std::string written;
    std::string value;
};
extern LastClassifiedRecord LastClassified;
// `name` as the source wrote it when it is the symbol the classifier last read, else `name`.
std::string AsWrittenInSource(const std::string& name);
// The name a declaration statement (DIM, VAR, CON) reads, as written and as the table keeps it.
extern LastClassifiedRecord LastDeclared;
// `name` as the declaration wrote it when it is the name being declared, else `name`.
std::string AsDeclared(const std::string& name);
uint32_t AddressOf(const std::string& name);
// AddressOf of a plain name (a variable's name alone, no sign or suffix) into `address`, with one
// look-up; false, and nothing changed, when the name is not in the symbol table.
bool PlainVariableAddress(const std::string& name, uint32_t& address);
bool InSameBank(const std::string& a, const std::string& b);
bool CheckDuplicateVariable(const std::string& name);
// True (with the message at this line) when a declaration would take a name an earlier
// variable, constant or label holds; a label that stands at or before this line.
bool DeclaredNameTaken(const std::string& name);
bool LabelStandsBefore(const std::string& name);
bool FindLabel(uint8_t report, const std::string& name);
std::string PushTempString(uint16_t size);
void PopTempString();

// ---------------------------------------------------------------------------------------------
// Array index operands
// ---------------------------------------------------------------------------------------------

struct ArrayIndexDescriptorRecord {
    std::string Name = "PP0";  // "PP0", "WREG", a constant's decimal text or the index variable
    uint8_t Kind = 0;          // 0 BYTE, 1 WORD, 4 DWORD, 22 FLOAT, 8 BIT, 11 constant, 9 in WREG
    uint8_t BitNumber = 0;     // for Kind 8
};
extern ArrayIndexDescriptorRecord ArrayIndexDescriptor;
std::string ReadArrayIndex(int mode);
std::string ScanArrayIndex();

// ---------------------------------------------------------------------------------------------
// Compiler system variables and expression temporaries
// ---------------------------------------------------------------------------------------------

bool IsSystemVariable(const std::string& name);
void NoteUsedSystemVariable(const std::string& name);

// What an interrupt handler's code reaches (Handler_context.cpp): regions from label to label,
// the system variables each uses and the labels it names or falls into.
enum class HandlerKind { High = 0, Low = 1, Plain = 2, Polled = 3 };
constexpr int kHandlerKinds = 4;
void StartHandlerContexts();
void StartHandlerContextPass();
void EnterLabelRegion(const std::string& label);
void NoteRegionEdge(const std::string& label);
void NoteRegionUse(const std::string& name);
// A CONTEXT SAVE starts a region of its own, where the handler of that kind starts.
void EnterHandlerRegion(HandlerKind kind);
// The polled handler starts at its label.
void NoteHandlerLabel(HandlerKind kind, const std::string& label);
// The statement just compiled leaves no way on to the next line (GOTO, RETURN, RESUME, the
// return from an interrupt), or it may.
void NoteStatementFlow(bool endsFlow);
// The system variables the handler's code reaches, sorted; fixed at its first use in the last
// pass, so a save and its restores are written from one list.
const std::vector<std::string>& HandlerContextList(HandlerKind kind);
// The system variables the handler's code reached in the passes so far (what the last pass's
// list will hold), without fixing the list.
std::vector<std::string> HandlerContextReach(HandlerKind kind);
// The places a section's context area needs beyond the registers every section keeps: the
// handler's list without those (EECON1, noted by an EEPROM routine, is one of them).
size_t SectionContextExtra(HandlerKind kind);
// Before the last pass: the save places of the plain and polled forms (system variables of their
// own) for every work register their lists will hold, so that the RAM arrangement places them.
void DeclareContextSavePlaces();
// A save place of the plain or the polled form ("CS#PP0", "PS#PRODL"). Only Movff reads and
// writes one, which reaches every byte of RAM: the arrangement places them after the program's
// variables, outside the access RAM the other system variables share.
bool IsHandlerSaveCopy(const std::string& name);
// The save places of the plain (`polled` false) or the polled form as the last arrangement
// placed them: the lowest and the highest byte, none when `count` is 0.
struct HandlerSaveCopies {
    int32_t first = 0, last = 0, count = 0;
};
HandlerSaveCopies PlacedHandlerSaveCopies(bool polled);
// After the last pass: false (and an error at the handler's line) when its code used a work
// register its fixed list did not hold.
bool CheckHandlerContexts();
// Where the handler's list was fixed in the last pass (the file and the 1-based line), false when
// it was not.
bool HandlerContextFixedAt(HandlerKind kind, std::string& file, int32_t& line);
// "H", "L", "P" or "S" when a handler's code reaches the statement being compiled (by the passes
// before this one), else empty: its temporary strings are then the handler's own.
std::string HandlerStringOwner();
// While it lives, the system variables used are no region's (the context copies themselves).
struct HandlerContextQuiet {
    HandlerContextQuiet();
    ~HandlerContextQuiet();
    HandlerContextQuiet(const HandlerContextQuiet&) = delete;
    HandlerContextQuiet& operator=(const HandlerContextQuiet&) = delete;
};
void UseSystemVariableOfType(const std::string& name, uint8_t typeCode);
void UseSystemVariable(const std::string& name);
// The name and the bytes a value of the type needs ("H" for a WORD, "H" to "HHH" for a DWORD or
// FLOAT), each declared when it is not yet: code that writes the value names them all.
void UseSystemVariableBytes(const std::string& name, uint8_t typeCode);
// Several at once, as the statements that reserve their work registers list them.
void UseSystemVariables(std::initializer_list<const char*> names);

extern int32_t TempVariableCounter;      // "KVP#VAR" numbers in use
extern int32_t LoopTempVariableCounter;  // "KVL#VAR" numbers in use, given back after each NEXT
extern int32_t KeptLoopTempCounter;      // "KVL#GVAR" numbers, never given back within a pass
std::string PushTempVariable(uint8_t typeCode);
// A FOR's temporary: one of the loops shared by nesting depth ("KVL#VAR"), or, with `kept`, one
// of its own for the whole pass ("KVL#GVAR"), for a loop whose body calls code that may hold
// loops of its own.
std::string PushLoopTempVariable(uint8_t typeCode, bool kept);
// Counts what a loop's body may call that runs loops of its own and comes back (GOSUB, CALL, ON
// GOSUB, a macro, inline CALL or RCALL, an ASM block): a loop whose count grew keeps its
// temporaries to itself. A call in an interrupt handler's code (seen in the first two passes)
// may run a loop in the middle of any other: then no loop shares its temporaries.
extern int32_t SubroutineCallsCompiled;
extern uint8_t HandlerCallsSubroutine;
// `reachesSubroutine` false: a macro's use, whose body is code in place (its own calls are noted
// in the body, and the use notes what it holds when the body calls).
void NoteSubroutineCall(bool reachesSubroutine = true);
// The temporaries a call is compiled under (the first `temps` "KVP#VAR" depths and `strings`
// temporary strings): from the next pass on, each place that took one of them takes one of its
// own (NoteSubroutineCall notes the counters as they stand). Counted in
// SubroutineReachesCompiled: a macro body whose compile moved it calls out.
void NoteTemporariesHeldAcrossCall(int32_t temps, int32_t strings);
extern int32_t SubroutineReachesCompiled;
// The depths taken so far are no place of the code compiled next (a macro body starts above its
// uses' temporaries, which its own calls do not hold).
void ForgetTemporaryPlaces();
// A new pass: the first forgets the record, every pass its own temporaries.
void StartTemporariesPass();
// Bytes of the compiler system variables' area (access RAM) the symbols declared so far take.
int32_t SystemAreaBytesDeclared();
// In the pass that reports, the statement whose new work variable first makes the system area
// outgrow the access RAM is where the compile stops: after the pass, "Too many Compiler System
// variables ..." at its line (ReportSystemAreaCrossing), with the advice the statement gave
// (ExplainSystemAreaCrossing, at its own line), unless a message of its own named the limit
// (NoteSystemAreaLimitReported).
void NoteSystemAreaLimitReported();
void ExplainSystemAreaCrossing(const std::string& advice);
void ReportSystemAreaCrossing();
void PopTempVariable();
// One-letter names, names with '#' second and the device's register-bit names (OV, GIE ...) are
// kept in the table, and written for the assembler, with a '_' in front.
bool NeedsShortNamePrefix(const std::string& name);
void PrefixShortName(std::string& name);

// ---------------------------------------------------------------------------------------------
// Declarations (DIM, SYMBOL) and RAM allocation
// ---------------------------------------------------------------------------------------------

extern int32_t SystemNamedSystemCount;
extern int32_t SystemAreaRequest;
extern uint16_t DeclaredElementCount;  // element count of the item being declared
// Packing of BIT variables into the bit bytes "_B#VR1", "_B#VR2" ... (restarted every pass).
extern int32_t BitByteCounter;
extern int32_t BitIndex;
extern int32_t BitByteAddress;
extern uint8_t FirstBitPending;
void CompileDim();
void CompileSymbol();
// A number where a name should be, or a name with a character no name holds ("X4.0"): reported
// with `kind` ("Variable", "Alias" or "Constant"); true when it was.
bool RefusedAsName(const std::string& name, const char* kind);
// The creators of DIM, also used by SYMBOL and by the VAR/CON forms of the assignment statement.
// Names are given after PrefixShortName; options are read from the scan position.
void CreateByteVariable(const std::string& name);
void CreateWordVariable(const std::string& name);
void CreateDwordVariable(const std::string& name);
void CreateFloatVariable(const std::string& name);
void CreateBitVariable(const std::string& name);
bool CreateStringVariable(const std::string& name, int32_t size);  // size = length + 1
void CreateByteArray(const std::string& name, int32_t count);
void CreateWordArray(const std::string& name, int32_t count);
void CreateBitAlias(const std::string& name, const std::string& target, const std::string& bitText);
void CreatePartAlias(const std::string& name, const std::string& target, const std::string& partWord);
void CreateAlias(const std::string& name, const std::string& target);
// The value as text; the type from CurrentSymbol.Type (11 integer, 13 floating).
void CreateConstant(const std::string& name, const std::string& valueText);

// ---------------------------------------------------------------------------------------------
// Graphic LCD memory layout
// ---------------------------------------------------------------------------------------------

struct ToshibaLcdLayoutRecord {
    // Inputs (__LCD_X_RES ... __LCD_GRAPHIC_PAGES; DECLARE sets them).
    uint32_t XRes = 128, YRes = 64, FontWidth = 6, TextPages = 3, GraphicPages = 1;
    // Results (__LCD_TEXT_AREA ... __LCD_CGRAM_HOME_ADDRESS).
    uint32_t TextArea = 0, GraphicHomeAddress = 0, GraphicArea = 0, EndOfGraphicRam = 0,
             CgramOffset = 0, CgramHomeAddress = 0;
};
extern ToshibaLcdLayoutRecord ToshibaLcdLayout;
void ComputeToshibaLcdLayout();

// ---------------------------------------------------------------------------------------------
// Port names, source loading and text helpers
// ---------------------------------------------------------------------------------------------

extern std::string SourceLoadError;
bool IsPortOrLatch(const std::string& name);
std::string PortToLatch(const std::string& name);
std::string PortToTris(const std::string& name);
bool LoadSourceFile();
int32_t FindLineContaining(const platform::TextList& list, std::string_view text);
std::string GetUncommentedLine(const platform::TextList& list, int32_t index);
std::string RemoveBlanks(std::string_view text);
// Position (from 1) of the first blank-separated word of `line` equal to `word`, 0 when none.
uint32_t FindWordInLine(std::string_view word, std::string_view line);

// Decimal text of a number.
std::string Dec(int64_t value);
// "path/to/NAME.EXT" -> "NAME.EXT"
std::string FileNamePart(std::string_view path);
// The text after the last '.' of the file-name part replaced by ext (".kve"), or ext appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

}  // namespace compiler
