#pragma once
// The output items shared by every statement that sends text: the number items (DEC, SDEC, HEX,
// SHEX, BIN, SBIN with an optional digit count), STR, REP and a plain value sent as one character.
// Each item loads its value into the registers of its run-time routine and calls it; the routine
// sends the characters through the dispatcher "ch@snd" to the device BPFH selects, which the
// calling statement loads first (LoadChannelCode). With a timeout label every routine call is
// followed by a jump to it when the carry is clear (a character output that gave up).
#include <cstdint>
#include <string>

namespace compiler {

// Set when the statement has loaded BPFH; cleared by each output statement at its start.
extern bool ChannelCodeLoaded;
// Loads BPFH with the destination code once per statement.
void LoadChannelCode(int code);

// A set-up of the number routine's registers that the item's caller wants right before the call
// (STR$ points RPFH at the end of its string), open for the scope. With a function among the
// operand's words it is written after the operand's code, which may use the same registers (VAL
// moves RPFH and GEN4H); otherwise before it, where the caller had it. `written` says the caller
// has written it once already (in front of a prefix character): then it is written again only
// after a function.
class NumberCallSetUp {
public:
    NumberCallSetUp(void (*setUp)(const std::string&), std::string argument, bool written);
    ~NumberCallSetUp();
    NumberCallSetUp(const NumberCallSetUp&) = delete;
    NumberCallSetUp& operator=(const NumberCallSetUp&) = delete;
};

// A macro used as a value in an output item is written in braces: "{" name parameters "}".
// ReadBracedMacroName consumes the "{" and the name, which must be a macro (else "not found" is
// reported); CurrentMacroReturnType then holds its declared type. ExpandBracedMacro compiles the
// call with its result into `target` as `type` (WREG: an empty target) and consumes the "}"
// (error 58 when it is missing). Both are false after an error.
bool ReadBracedMacroName(std::string& name);
bool ExpandBracedMacro(const std::string& name, uint8_t type, const std::string& target);

// The number items, called with the scan position on the modifier keyword.
bool EmitDecNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
bool EmitSignedDecNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
bool EmitHexNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
bool EmitSignedHexNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
bool EmitBinNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
bool EmitSignedBinNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
// The decimal item after a "#" or "@" the caller consumed.
bool EmitPrefixedDecNumberOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination);
// The operand of a number item; count 255 = none.
bool EmitNumberOutputOperand(const std::string& routineBase, bool timeoutWanted, const std::string& timeoutLabel,
                             const std::string& destination, uint8_t count);
bool EmitSignedNumberOutputOperand(const std::string& routineBase, bool timeoutWanted,
                                   const std::string& timeoutLabel, const std::string& destination, uint8_t count);

// "STR" array ["\" length] from the scan position: a BYTE array or STRING and the number of bytes
// (its size unless a constant length follows, never more than its size). False after an error.
bool ReadStrArray(std::string& array, int& count);
// STR array["\" length]: inline (address and count to "sb@strout") or a loop calling `routine`
// with each byte in W.
bool EmitStrArrayOutput(bool inlineForm, const std::string& routine);
bool EmitByteArrayOutput(bool inlineForm, const std::string& arrayName, const std::string& routine,
                         const std::string& argumentName, uint8_t argumentType, int count);
// The characters of a STRING variable through `routine` (W = the character) up to its zero, and
// never beyond its declared size. The loop's two labels either select bank 0 after them, as any
// label of a statement does (BankZero), or leave the compiler's bank as it stands (Inner): every
// access inside the loop is to the access bank. With a time-out label, the jump to it on a set
// carry follows every character.
enum class LoopLabels { BankZero, Inner };
void EmitStringVariableOutput(const std::string& name, int size, const std::string& routine,
                              LoopLabels labels = LoopLabels::BankZero, const std::string& timeoutLabel = "");
// LEFT$, RIGHT$ or MID$ (the scan position on the word) into a temporary string, then its
// characters through `routine` as a STRING variable's. False after an error.
bool EmitSubstringOutput(const std::string& routine);
// LEFT$, RIGHT$ or MID$ (the scan position on the word) into a temporary string: its name and
// declared size. False after an error.
bool EmitSubstringTemp(std::string& temp, int& size);
// REP character "\" count.
bool EmitRepOutput(bool timeoutWanted, const std::string& timeoutLabel);
// An empty quoted text as an item ("" followed by a comma, a bracket or the statement's end):
// it sends nothing, and the scan moves past it. A quoted text of one character or none is read
// elsewhere as a character's code, and "" used to go out as the character 0.
bool SkipEmptyQuotedItem();
// A plain value as one character through `routine` (W = the character).
bool EmitCharacterOutput(bool timeoutWanted, const std::string& timeoutLabel, const std::string& destination,
                         const std::string& routine);

}  // namespace compiler
