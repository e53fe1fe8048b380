#pragma once
// String constants and string handling.
#include <cstdint>
#include <string>

namespace compiler {
extern uint8_t StringDataPresent;      // 0 every pass
extern int32_t StringLabelCounter;     // "str@lb" numbers; 1 every pass

// The label the next string-constant table gets: "str@lb" and the counter's current value.
std::string NextStringLabel();

// Writes one string-constant table into StringDataLines: the label "str@lb" with the counter's
// current value, then the characters as "\tDB " lines of at most 20 byte values and the 0 that
// ends the string: the first `count` characters as they are (a quoted "9" is the character 9,
// 57). Counts the label on and sets StringDataPresent; emits no code. Always true.
bool EmitStringConstant(const std::string& characters, int32_t count);
// The same table for the one character whose code is given (a character constant read as its
// code): "\tDB " + code + ",0".
bool EmitCharacterConstant(uint8_t code);

// The inline comparison of the RAM strings at FSR0 and FSR1: ends with Z set and W = 0 when they
// are equal, else Z clear and W = the first string's character minus the second's.
void EmitStringCompareLoop();

// Where a string source lies once loaded: RAM at FSR0 or FSR1, or code memory at TBLPTR.
enum class StringPlace { None, Ram, Code };
struct StringSource {
    StringPlace place = StringPlace::None;
    uint16_t tempSize = 50;   // the temporary string a result from it gets
    std::string name;         // a STRING or byte array read as a whole
    int32_t size = 0;         // its bytes
    std::string savedFsr0;    // the word temporary holding FSR0 while the source was loaded
};

// "NAME + (size - 1)": the address of a string's last byte, where its terminator goes when it is
// full.
std::string StringEnd(const std::string& name, int32_t size);
// W = the characters that still fit before `end` (FSR0 points at the next free place).
void EmitRoomToW(const std::string& end);
// W = the smaller of W (a count) and the room left before `end`; PRODH is used.
void EmitClampCountToRoom(const std::string& end);

// Reads a string operand (after an optional "(" or "[") and points FSR<fsr> (a RAM string) or
// TBLPTR (code memory) at it. With saveFsr0 an operand whose loading may move FSR0 keeps it in a
// word temporary (RestoreFsr0 gives it back). False after a reported error.
bool LoadStringSource(const std::string& fsr, bool saveFsr0, StringSource& out);
void RestoreFsr0(StringSource& source);

enum class Substring { Left, Right, Mid };
// LEFT$, RIGHT$ or MID$ with the scan position behind the word. Mode 0 (direct): the characters
// go to FSR0 onward, at most up to `directEnd`, without a terminator. Mode 1 (temporary): into a
// temporary string (its name in *tempName), ended with its terminator; `release` gives its number
// back at once.
bool CompileSubstring(Substring kind, int mode, bool release, const std::string& directEnd, std::string* tempName);
// TOUPPER / TOLOWER into FSR0 onward up to `end`, terminator included (FSR0 left on it).
bool CompileCaseConversion(bool upper, const std::string& destination, const std::string& end);
}  // namespace compiler
