/*
 * Rebuilds the display's state by replaying the logged register writes in order. Each relevant
 * write updates the modelled bus, port C latch or direction bits, and the enable level is then
 * compared with the one the previous write left. A fall runs one bus cycle, which logs a transfer
 * if it is a write and updates each selected controller.
 */
#include "tests/e2e/Ks0108Model.h"

namespace e2e {

namespace {

constexpr uint32_t kPortB = 0xF81, kLatB = 0xF8A, kLatC = 0xF8B, kPortC = 0xF82, kTrisC = 0xF94;
constexpr int kRw = 0, kCs1 = 1, kCs2 = 2, kRs = 3, kEn = 4;

}  // namespace

std::string Ks0108Transfer::Text() const {
    const char* who = left && right ? "B" : left ? "L" : right ? "R" : "N";
    return std::string(who) + ":" + (data ? "D" : "I") + std::to_string(value);
}

Ks0108Display DecodeKs0108(bool csActiveHigh, const std::vector<RegisterWrite>& writes) {
    Ks0108Display d;
    for (auto& controller : d.memory)
        for (auto& page : controller) page.fill(-1);
    // Port C starts as all inputs, so no cycle can run before a TRISC write clears bit 4.
    uint32_t bus = 0, latC = 0, trisC = 0xFF;
    bool enable = false;
    for (const RegisterWrite& w : writes) {
        if (w.address == kPortB || w.address == kLatB) bus = w.value & 0xFF;
        else if (w.address == kLatC || w.address == kPortC) latC = w.value;
        else if (w.address == kTrisC) trisC = w.value;
        else continue;
        auto bit = [&](int n) { return ((latC >> n) & 1) != 0; };
        // Making EN an input while its latch is high therefore also counts as a fall.
        const bool now = ((trisC >> kEn) & 1) == 0 && bit(kEn);
        if (enable && !now) {
            // Selects, RS and RW come from the latch after this write, even if it changed them
            // along with EN.
            const bool selected[2] = {bit(kCs1) == csActiveHigh, bit(kCs2) == csActiveHigh};
            const bool rs = bit(kRs);
            if (!bit(kRw)) {
                Ks0108Transfer t;
                t.cycle = w.cycle;
                t.left = selected[0];
                t.right = selected[1];
                t.data = rs;
                t.value = bus;
                d.writes.push_back(t);
            }
            for (int c = 0; c < 2; ++c) {
                if (!selected[c]) continue;
                if (bit(kRw)) {
                    if (rs) d.column[c] = (d.column[c] + 1) & 63;
                } else if (rs) {
                    d.memory[c][d.page[c]][d.column[c]] = static_cast<int>(bus);
                    // The mask wraps column 63 to 0 and leaves the page alone.
                    d.column[c] = (d.column[c] + 1) & 63;
                } else if (bus >= 184 && bus <= 191) {
                    d.page[c] = static_cast<int>(bus - 184);
                } else if (bus >= 64 && bus <= 127) {
                    d.column[c] = static_cast<int>(bus - 64);
                } else if (bus == 62 || bus == 63) {
                    d.on[c] = bus == 63;
                }
            }
        }
        enable = now;
    }
    return d;
}

}  // namespace e2e
