// The string-constant tables that string functions, comparisons and text statements read through
// TBLPTR, and the inline loop that compares two RAM strings.
#include <algorithm>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/String_functions.h"

namespace compiler {

uint8_t StringDataPresent = 0;
int32_t StringLabelCounter = 1;

namespace {

constexpr size_t kValuesPerLine = 20;

}  // namespace

std::string NextStringLabel() { return "str@lb" + std::to_string(StringLabelCounter); }

bool EmitStringConstant(const std::string& characters, int32_t count) {
    StringDataLines.Add(NextStringLabel());
    // The characters themselves, whatever they are: "9" is the character 9 (57), never code 9.
    const size_t n = count > 0 ? std::min(static_cast<size_t>(count), characters.size()) : 0;
    std::string line;
    for (size_t i = 0; i < n; ++i) {
        line += (line.empty() ? "\tDB " : ",") + std::to_string(static_cast<unsigned char>(characters[i]));
        if ((i + 1) % kValuesPerLine == 0) {
            StringDataLines.Add(line);
            line.clear();
        }
    }
    // The terminator joins a part-filled last line, or stands alone after a full one.
    StringDataLines.Add(line.empty() ? std::string("\tDB 0") : line + ",0");
    ++StringLabelCounter;
    StringDataPresent = 1;
    return true;
}

bool EmitCharacterConstant(uint8_t code) {
    StringDataLines.Add(NextStringLabel());
    StringDataLines.Add("\tDB " + std::to_string(code) + ",0");
    ++StringLabelCounter;
    StringDataPresent = 1;
    return true;
}

void EmitStringCompareLoop() {
    EmitMovf("POSTINC1", false);
    EmitSubwf("INDF0", false);
    EmitBnz("$ + 6");
    EmitTstfsz("POSTINC0");
    EmitBra("$ - 8");
}

}  // namespace compiler
