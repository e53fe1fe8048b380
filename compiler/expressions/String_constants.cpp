// The string-constant tables that string functions, comparisons and text statements read through
// TBLPTR, and the inline loop that compares two RAM strings.
#include <algorithm>
#include <cctype>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/String_functions.h"

namespace compiler {

uint8_t StringDataPresent = 0;
int32_t StringLabelCounter = 1;

namespace {

constexpr size_t kValuesPerLine = 20;

bool IsDecimalText(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The single-line form. Callers pass a one-character constant as its decimal code; a character
// itself (or an empty text) is written as its code too, since a bare letter would be read by the
// assembler as an undefined symbol.
std::string SingleLine(const std::string& characters) {
    if (IsDecimalText(characters)) return "\tDB " + characters + ",0";
    if (characters.empty()) return "\tDB 0";
    std::string line = "\tDB ";
    for (unsigned char c : characters) line += std::to_string(static_cast<unsigned>(c)) + ",";
    return line + "0";
}

}  // namespace

std::string NextStringLabel() { return "str@lb" + std::to_string(StringLabelCounter); }

bool EmitStringConstant(const std::string& characters, int32_t count) {
    StringDataLines.Add(NextStringLabel());
    if (count <= 1) {
        StringDataLines.Add(SingleLine(characters));
    } else {
        const size_t n = std::min(static_cast<size_t>(count), characters.size());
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
    }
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
