// DECLARE settings of the I2C buses and the shift commands: the software bus lines (SDA_PIN,
// SCL_PIN, INTERNAL_BUS), the extra delays and the driven clock of the two bit-banged masters, the
// MSSP bit rate and the shift clock's delay. They fill LibrarySettings, which the routine writers
// read after pass 4.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

LibrarySettingsRecord& L() { return LibrarySettings; }

// INTERNAL_BUS ON puts the software bus on the lines of the on-chip module (data RB6, clock RB7).
// OFF leaves the lines where the defaults or SDA_PIN and SCL_PIN put them: moving them on OFF
// would silently drive pins the program never named.
void CompileInternalBus() {
    uint8_t on = 0;
    DeclareSwitchSetting("INTERNAL_BUS", on, nullptr);
    if (DiagnosticState.LineHasError || on == 0) return;
    L().Sda = {"PORTB", 6, 1};
    L().Scl = {"PORTB", 7, 1};
}

// The MSSP rate in kHz; the library computes the reload value from it (slot 1154 says it was given).
void CompileHbusBitrate() {
    DeclareNumberSetting("HBUS_BITRATE", L().HbusBitrate, "__HBUS_BITRATE");
    if (DiagnosticState.LineHasError) return;
    if (L().HbusBitrate <= 0) {
        ReportError(1, "HBUS_BITRATE must be above 0");
        return;
    }
    // The reload value the library will compute: the I2C master takes 3 to 255 (a rate too fast
    // gave 2 or 0, one too slow or far too large was cut to its low bits).
    if (Xtal > 0.0) {
        const double reload = std::trunc(Xtal * 1000.0 / (static_cast<double>(L().HbusBitrate) * 4.0) - 1.0);
        if (reload < 3.0 || reload > 255.0) {
            ReportError(1, "HBUS_BITRATE " + Dec(static_cast<uint32_t>(L().HbusBitrate)) + " kHz cannot be made with XTAL " +
                               Dec(static_cast<uint32_t>(Xtal)) + "MHz: the I2C master's reload value would be " +
                               Dec(static_cast<uint32_t>(std::max(reload, 0.0))) + ", and it takes 3 to 255");
            return;
        }
    }
    RequiredRoutineFlags[LibrarySlot::HbusBitrateDeclared] = 1;
}

// Read for compatibility; the bus routines have no delay of their own to set. The value is a
// WORD's, as the other delay settings: one beyond it warns at the line.
void CompileBusDelayMs() {
    if (DeclareRepeated("BUS_DELAYMS")) return;
    (void)ReadDeclareWord();
    SetDeclareMark("BUS_DELAYMS");
    CheckStatementEnd();
}

using Handler = void (*)();

const std::unordered_map<std::string, Handler>& Handlers() {
    static const std::unordered_map<std::string, Handler> table = {
        {"SDA_PIN", [] { DeclarePinSetting("SDA_PIN", L().Sda, "__SDA_PORT", "__SDA_PIN"); }},
        {"SCL_PIN", [] { DeclarePinSetting("SCL_PIN", L().Scl, "__SCL_PORT", "__SCL_PIN"); }},
        {"INTERNAL_BUS", CompileInternalBus},
        {"SLOW_BUS", [] { DeclareSwitchSetting("SLOW_BUS", L().SlowBus, nullptr); }},
        {"BUS_SCL", [] { DeclareSwitchSetting("BUS_SCL", L().BusScl, nullptr); }},
        {"I2C_SLOW_BUS", [] { DeclareSwitchSetting("I2C_SLOW_BUS", L().I2cSlowBus, nullptr); }},
        {"I2C_BUS_SCL", [] { DeclareSwitchSetting("I2C_BUS_SCL", L().I2cBusScl, nullptr); }},
        {"BUS_DELAYMS", CompileBusDelayMs},
        {"HBUS_BITRATE", CompileHbusBitrate},
        {"SHIFT_DELAYUS", [] { DeclareNumberSetting("SHIFT_DELAYUS", L().ShiftDelayUs, "__SHIFT_DELAYUS", true); }},
    };
    return table;
}

}  // namespace

bool CompileBusDeclare(const std::string& keyword) {
    const auto it = Handlers().find(keyword);
    if (it == Handlers().end()) return false;
    it->second();
    return true;
}

bool IsBusDeclare(const std::string& keyword) { return Handlers().count(keyword) != 0; }

void ForEachBusDeclare(const std::function<void(const std::string&)>& f) {
    for (const auto& [keyword, handler] : Handlers()) f(keyword);
}

}  // namespace compiler
