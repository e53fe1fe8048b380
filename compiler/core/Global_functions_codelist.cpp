// Code-list output: the one channel for ready-made lines, label lines with their effect on the
// emitter's tracking, the source-line markers that tie code to BASIC lines, and the stores of a
// label's address.
#include <cstdio>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Wreg_keeper.h"

namespace compiler {

void EmitLine(const std::string& text) {
    if (CompilePass != 4) return;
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
    std::string text = LineScanState.OriginalLine;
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
        if (LastMarkedLine != CurrentLineNumber) EmitLine(SourceLineMarker());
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
