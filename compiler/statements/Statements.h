#pragma once
#include <filesystem>
#include <optional>
// The statement compilers of declarations, directives and data statements. Each is called by the
// dispatcher with the scan position just after its command word, compiles the whole statement,
// reports its own errors and returns nothing; the line loop goes on from where it left the scan.
// Those that are also functions take (mode, target type code, target name, bit number) and are
// called as statements with (0, 0, "", 0).
#include <cstdint>
#include <string>
#include <vector>

namespace compiler {

// State of these statements that the compile driver restores at the start of every pass.
extern int32_t ReadDataState;     // read position of READ
extern uint8_t MacroParamsState;  // MACRO_PARAMS; 1 every pass
// The DECLARE settings not read by the core itself get their defaults here (called by
// ResetPassState every pass; the core's own settings are reset by the driver).
void ResetDeclareSettings();

void CompileDeclare(uint8_t withDeclareWord);
void MakeUniqueLabel();
// The bank the `@` lines since the last BASIC statement run in, -1 none (kept across a check).
extern int32_t AsmLinesBank;
void EmitSoftwareInterruptCheck();
// RESUME: the polled handler's return to its check call.
void CompileResume();
// ON_INTERRUPT has been compiled (kept to the end of the compilation); ON_LOW_INTERRUPT has
// been compiled in this pass. CONTEXT needs one of them.
extern uint8_t HighInterruptOn;
extern uint8_t LowInterruptOn;
void CompileOnSoftwareInterrupt();
void CompileOnHardwareInterrupt();
void CompileOnLowInterrupt();
void CompileOnDebug();
void CompileEnableDirective();
void CompileDisableDirective();
// Every routine name "#ENABLE" takes, in alphabetical order.
std::vector<std::string> EnableDirectiveNames();
void CompileMacroDefinition(const std::string& macroName, int32_t lineNumberPlus1);
void ExpandMacroCall(int mode, const std::string& macroName, uint8_t typeCode,
                     const std::string& targetName, uint8_t bitNumber);
void CompileMacroParams();
void CompileForNext();
// What the FOR statements learn in the first pass about their bodies (which call subroutines, and
// whether a polled or debug handler may run inside any body) is forgotten when pass 1 starts.
void ForgetLoopBodyCalls();
// ON INTERRUPT and ON DEBUG: a handler that runs between any two statements.
void NotePolledHandler();
void CompileGoto();
void CompileCall(int kind);
// LGOTO (call false) and LJUMP (call true): a far jump to a label, a far call of a routine.
void CompileFarTransfer(bool call);
void CompileGosub();
// PUSH's list (also GOSUB's argument list and RETURN's values, fromCaller 1: the caller checks
// the statement's end). Returns ']' when a closing bracket ended the list (consumed) or when the
// missing-stack message was given, a blank for PUSH alone, else the character that ended it.
char CompilePush(uint8_t fromCaller);
// The missing-stack message has been given in this pass (cleared every pass).
extern uint8_t StackMessageGiven;
// True when DECLARE STACK_SIZE has been compiled in this pass; otherwise the missing-stack
// message is given, once a pass (after it, true: later statements compile their operands).
bool SoftwareStackAvailable();
// Pops the top of the software stack into the operand at the scan position (POP's item, or
// GOSUB's result variable when gosubResult is true: then, when the RETURNs of `subroutine` are
// known, as many bytes as they push, fitted to the variable). False when an error ended the
// statement.
bool PopIntoOperand(bool gosubResult, const std::string& subroutine);
// Which RETURN belongs to which GOSUB target: every pass from 2 on records its labels, GOSUB
// targets and RETURN values in source order (the Note functions); StartSubroutineResultPass, at
// the start of a pass, turns the previous pass's record into each subroutine's result.
void StartSubroutineResultPass();
void NoteLabelForResults(const std::string& name);
void NoteGosubTarget(const std::string& label);
// The values of the RETURN just compiled (the list CompilePush has just read).
void NoteReturnValues();
// A warning at a GOSUB that takes no result when a RETURN of `label` pushes values: they would
// stay on the software stack at every call, until it runs past the top of RAM.
void WarnOfUntakenResult(const std::string& label);
// A statement compiled, named by its first word; `mainLine` when it stands outside every block
// (a RETURN, GOTO or END there ends the flow into the next label).
void NoteStatementForResults(const std::string& word, bool mainLine);
void CompilePop();
void CompileSetOsccal();
void CompileOrg();
void CompileContext();
void CompileConfig(int32_t lineNumber);
// The end of a block that reads its own lines (ASM ... ENDASM, CONFIG_START ... CONFIG_END):
// without its closing word the error names the opening line; the line loop goes on after the
// last line read.
void EndBlockScan(bool closed, int32_t openingLine, const std::string& message);
void CompileLocalDirective();
void CompileRolRor(int direction);
void CompileSetbit();
void CompileClearbit();
void CompileLoadbit();
void CompileStr();
void CompileStrn();
void CompileCerase();
void CompileCwrite();
void CompileEwrite();
void CompileLet();
void CompileInlineAsmLine();
void CompileAsmBlock(int32_t lineNumber);
void CompileRem();
void CompileRemarks();
// Reads an optional "=" and a switch word: ON, TRUE or 1 set `setting` to 1, OFF, FALSE or 0 to 0,
// any other word leaves it; false (error 15 reported) when the word is missing.
bool ReadOnOffSetting(uint8_t& setting);
void CompileAllDigital();  // the DECLARE setting ALL_DIGITAL
void CompileDefine();
void CompileCdata();
void CompileEdata();
void CompileLdata();
void CompileInclude();
// An included file as the INCLUDE statement finds it: beside the program, in the compiler's folder,
// the Includes folder and its "sources" and "defs" folders, then as written; each name case-blind
// where it does not exist as written. Nothing when it is nowhere.
std::optional<std::filesystem::path> FindIncludeFile(const std::string& name);
// The assembler's own include line ("#include name", "include <name>", in any letter case) with
// its name replaced by the full path of the file FindIncludeFile finds, in double quotes: the
// assembler runs in a folder of its own and on a file system that tells letter cases apart. Any
// other line, or a name found nowhere (the assembler then says so), comes back unchanged.
std::string WithIncludeResolved(const std::string& line);
// FindIncludeFile for a file the assembler reads: the found file's folder is kept for
// AssemblerIncludeFolders.
std::optional<std::filesystem::path> FindAssemblerInclude(const std::string& name);
// Where the assembler looks for the files an assembler include file includes in turn (after the
// folder of the source it assembles): the program's folder, then, of the folders of the assembler
// include files found so far (each once, in the order found), those in which it finds such a
// file. Forgotten by ForgetAssemblerIncludeFolders at the start of a compilation.
std::vector<std::filesystem::path> AssemblerIncludeFolders();
void ForgetAssemblerIncludeFolders();
// An include directive in an assembler include file: the name as written, and whether the
// assembler always reads it (outside every IF, IFDEF, IFNDEF, WHILE and macro body).
struct AssemblerIncludeDirective {
    std::string name;
    bool unconditional = true;
};
// The include directives of an include file's text, up to its END directive.
std::vector<AssemblerIncludeDirective> AssemblerIncludeDirectives(std::string_view text);
// Of the `candidates` (the assembler's "-I" folders, in order), those in which the assembler finds
// a file that the `included` files include, or the files those include in turn.
std::vector<std::filesystem::path> AssemblerIncludeSearchFolders(const std::vector<std::filesystem::path>& included,
                                                                 const std::vector<std::filesystem::path>& candidates);
// The message for an included file that includes itself, through its unconditional includes as
// the assembler finds them through `candidates`: the chain from the current BASIC file. Nothing
// when there is no such cycle.
std::optional<std::string> AssemblerIncludeCycle(const std::filesystem::path& file,
                                                 const std::vector<std::filesystem::path>& candidates);
// Forgets the include files read during a compilation.
void ForgetScannedAssemblerIncludes();
void CompileInc();
void CompileDec();
void CheckMnemonicOperand(int mode);
void CompileErrorDirective(int32_t lineNumberPlus1);
void CompileIncludeDirective();
void CompileIfMacroDirective();
void CompileIfdefDirective();
void CompileIfndefDirective();
void CompileIfDirective();
void CompileWhileDirective();
void CompileDefineDirective();
void CompileUndefineDirective();
void CompileElseDirective();
void CompileEndifDirective();
void CompileEndwDirective();
void CompileLoadParameter();

// "#ENDIFMACRO": the label that closes the innermost open "#IFMACRO" block.
void CompileEndIfMacroDirective();

// Inline assembler support. ConditionalRamBank: the bank saved by the innermost open "#IF",
// "#IFDEF", "#IFNDEF" or "#WHILE" (each keeps its own until its "#ENDIF" or "#ENDW").
extern int32_t ConditionalRamBank;
// Forgets the open "#IF"-family and "#IFMACRO" blocks (at the start of every pass).
void ResetConditionalDirectives();
// The file-register operand `word`, already classified into CurrentSymbol, as the assembler knows
// it (a BASIC variable's name in the generated code, a constant's value, else the word itself);
// false after reporting an operand no file-register instruction takes.
bool ResolveFileRegister(const std::string& word, std::string& out);

// The typed-move macro words (NUM_WREG ... RETURN_FLOAT, NUM_SFR, the NUM_FSR forms): each writes
// the call of the include file's macro of its name (Lfsr for the NUM_FSR forms).
bool IsTypedMoveWord(const std::string& word);
void CompileTypedMove();

}  // namespace compiler
