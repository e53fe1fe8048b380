// ALL_DIGITAL (reached through DECLARE), REMARKS and DEFINE.
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Moves.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Statements.h"

namespace compiler {

void CompileAllDigital() {
    EmitSourceLineMarker();
    ReadWord();
    if (LineScanState.WordBuffer.empty()) return ReportErrorCode(15);
    // The comparators and the analog inputs off (or back on), in this order.
    const bool digital = ParseSwitch(LineScanState.WordBuffer);
    const char* off = digital ? "0" : "255";
    StoreConstantToByte(off, "CM1CON0");
    StoreConstantToByte(off, "CM2CON0");
    StoreConstantToByte(off, "ANSEL");
    StoreConstantToByte(digital ? "15" : "0", "ADCON1");
    CheckStatementEnd();
}

bool ReadOnOffSetting(uint8_t& setting) {
    if (SkipBlanks() == '=') ++LineScanState.Pos;
    ReadWord();
    const std::string& word = LineScanState.WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return false;
    }
    if (word == "ON" || word == "TRUE" || word == "1")
        setting = 1;
    else if (word == "OFF" || word == "FALSE" || word == "0")
        setting = 0;
    return true;
}

void CompileRemarks() {
    if (ReadOnOffSetting(SourceMarkersOn)) CheckStatementEnd();
}

// The statement from its word DEFINE on becomes an assembler #define: only the text up to a
// comment, which the assembler would otherwise take into the definition, or up to a ':' outside
// quotes, which ends the statement as it ends any other (the statement after it used to go into
// the definition and was never compiled).
void CompileDefine() {
    LineScanStateRecord& s = LineScanState;
    int32_t start = s.Pos - static_cast<int32_t>(CommandWord.size());
    if (start < 0 || start >= static_cast<int32_t>(s.OriginalLine.size())) start = 0;
    std::string text = s.OriginalLine.substr(static_cast<size_t>(start));
    bool quoted = false;
    int32_t next = s.Length;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && (text[i] == '\'' || text[i] == ';' || text[i] == ':')) {
            if (text[i] == ':') next = start + static_cast<int32_t>(i);
            text.resize(i);
            break;
        }
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    EmitLine("\t#" + text);
    s.Pos = next;
}

}  // namespace compiler
