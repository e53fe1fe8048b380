// Code-list output: the one channel for ready-made lines, label lines with their effect on the
// emitter's tracking, the source-line markers that tie code to BASIC lines, and the stores of a
// label's address.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Wreg_keeper.h"

namespace compiler {

namespace {

// A line that defines a label: a name in the first column that is no branch placeholder, no
// directive or mnemonic of the assembler, and no assembler variable ("set", "=", "variable", which
// take a new value at each turn; "equ", which keeps one).
bool DefinesLabel(const std::string& text) {
    if (text.empty() || !IsIdentifierStart(text[0]) || text.rfind("NOP;", 0) == 0) return false;
    const auto upper = [](std::string w) {
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return w;
    };
    const size_t end = std::min(text.find_first_of(" \t;:"), text.size());
    if (IsAssemblerReservedName(upper(text.substr(0, end)))) return false;
    const size_t at = text.find_first_not_of(" \t:", end);
    if (at == std::string::npos || text[at] == ';') return true;
    if (text[at] == '=') return false;
    const std::string second = upper(text.substr(at, text.find_first_of(" \t;", at) - at));
    return second != "SET" && second != "EQU" && second != "VARIABLE";
}

}  // namespace

void EmitLine(const std::string& text) {
    if (CompilePass != 4) return;
    // An assembler loop writes its lines once per turn: a label of the compiler's would be defined
    // again at the second turn, which only the assembler named.
    if (InAssemblerLoop() && DefinesLabel(text) && FirstLabelInAssemblerLoop())
        ReportEmissionError(1, "This statement places a label, and the lines between #WHILE and #ENDW are written "
                               "once per turn: call it in a subroutine instead");
    CodeList.Add(text);
    NoteEmittedLine(text);
    NoteWregKeeperLine(text);
    NoteResourceLine(text);
}

void EmitLabel(const std::string& label) {
    WValueUnknown = 1;
    // Bank 0 after the label: selected there unless every way in has it already. A label that
    // nothing known reaches is entered as every jump to a label is made, in bank 0.
    if (CompilePass == 4) CurrentRamBank = BankOnArrival(label, 0);
    EmitLine(label);
    ResetRamBank();
}

std::string SourceLineMarker() {
    char number[32];
    std::snprintf(number, sizeof number, "%06lld", static_cast<long long>(CurrentLineNumber) + 1);
    std::string text = ScanLineText();
    size_t b = text.find_first_not_of(" \t");
    text = b == std::string::npos ? std::string() : text.substr(b);
    return FitMarkerLine("F" + Dec(CurrentFileNumber) + "_" + number + " equ $ ; in [" +
                         FileNamePart(CurrentFileName) + "] " + text);
}

std::string FitMarkerLine(std::string line) {
    for (char& c : line)
        if (c == '\t') c = ' ';
    if (line.size() > kMaxMarkerLineLength) line.resize(kMaxMarkerLineLength);
    return line;
}

namespace {
void EmitMarker(bool withDebug) {
    if (CompilePass != 4) return;
    if (SourceMarkersOn != 1) return;
    if (LineScanState.MarkerPending == 1) {
        if (withDebug && DebugEnabled == 1) EmitDebugLineCall(OnDebugLabel);
        if (LastMarkedLine != CurrentLineNumber) {
            std::string marker = SourceLineMarker();
            // In an assembler loop the marker takes the address of each turn's copy in turn.
            const size_t equ = marker.find(" equ $");
            if (InAssemblerLoop() && equ != std::string::npos) marker.replace(equ, 6, " set $");
            EmitLine(marker);
        }
        LineScanState.MarkerPending = 0;
    }
    LastMarkedLine = CurrentLineNumber;
}
}  // namespace

void EmitSourceLineMarker() { EmitMarker(true); }
void EmitSourceLineMarkerNoDebug() { EmitMarker(false); }

void StoreLabelAddressByte(const std::string& label, const std::string& var) {
    EmitMovlw("low (" + label + ")");
    StoreWToByte(var);
}

void StoreLabelAddressWord(const std::string& label, const std::string& var) {
    EmitMovlw("high (" + label + ")");
    EmitMovwf(var + "H");
    EmitMovlw("low (" + label + ")");
    EmitMovwf(var);
}

void StoreLabelAddressDword(const std::string& label, const std::string& var) {
    // Program addresses fit in 16 bits: the upper two bytes are always 0.
    EmitClrf(var + "HHH");
    EmitClrf(var + "HH");
    StoreLabelAddressWord(label, var);
}

void StoreLabelAddressBit(const std::string& label, const std::string& var, uint8_t bit) {
    EmitMovlw("low (" + label + ")");
    StoreWToBit(var, bit);
}

}  // namespace compiler
