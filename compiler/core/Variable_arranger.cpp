// RAM allocation: every variable gets its final address at the start of passes 2, 3 and 4, in a
// fixed order of groups (registers, compiler system variables by name and SYSTEM variables in
// access RAM from 0, variables AT an address, allocated variables byte after byte, overlays,
// aliases, constants, temporary strings); aliases then take the addresses of what they name.
#include "compiler/core/Variable_arranger.h"

#include <algorithm>
#include <initializer_list>

#include "compiler/core/Global_functions.h"

namespace compiler {

uint16_t SystemVariableCount = 0;
uint8_t VariablesInBankZero = 1;
int32_t SystemAreaRequest = 0;

namespace {

struct Placed {
    SymbolEntry entry;
    int32_t address;
};

bool InClasses(uint8_t c, std::initializer_list<uint8_t> classes) {
    return std::find(classes.begin(), classes.end(), c) != classes.end();
}

// A DWORD's upper word ("DHH" of D) is an entry of type WORD of its own; the DWORD's warning
// covers it.
bool UpperWordOfDword(const SymbolEntry& e) {
    if (e.Name.size() < 3 || e.Name.compare(e.Name.size() - 2, 2, "HH") != 0) return false;
    const int32_t whole = SymbolTable.Find(e.Name.substr(0, e.Name.size() - 2));
    return whole >= 0 && SymbolTable.Entries[static_cast<size_t>(whole)].Type == TypeCode::Dword;
}

// The boundaries a multi-byte variable must not straddle: the end of the access RAM (bank number
// 0, which gives no line) and the ends of banks 0 to 5 (bank numbers 1 to 6).
void BankCrossingWarnings(const SymbolEntry& e, int32_t address) {
    if (address == 0) return;
    int32_t ends[kBankCount + 1];
    ends[0] = AccessRamEnd;
    for (int k = 0; k < kBankCount; ++k) ends[k + 1] = BankEnd[k];
    for (int b = 0; b <= kBankCount; ++b) {
        int32_t end = ends[b];
        bool crosses = false;
        if (e.Type == TypeCode::Word && e.StorageClass != StorageClass::WordArrayElement)
            crosses = address == end && !UpperWordOfDword(e);
        else if (e.Type == TypeCode::Dword || e.Type == TypeCode::Float)
            crosses = address >= end - 2 && address <= end;
        if (crosses) ReportBankCrossingWarning(e, static_cast<uint8_t>(b));
    }
}

}  // namespace

bool ArrangeVariables() {
    VariablesInBankZero = 1;
    bool result = true;
    const int32_t start = RamStart;
    NextVariableAddress = RamStart;
    ArrangedRamBytes = 0;
    SystemVariableCount = 0;
    const int32_t accessSize = AccessRamEnd - RamStart + 1;

    const std::vector<SymbolEntry>& table = SymbolTable.Entries;
    size_t used = 0;
    while (used < table.size() && !table[used].Name.empty()) ++used;
    std::vector<Placed> out;
    out.reserve(used);
    auto each = [&](std::initializer_list<uint8_t> classes, auto&& place) {
        for (size_t i = 0; i < used; ++i)
            if (InClasses(table[i].StorageClass, classes)) place(table[i]);
    };
    auto placeHere = [&](const SymbolEntry& e) {
        CurrentSymbol.FixedAddress = 0;
        SkipBankGap();
        out.push_back({e, NextVariableAddress});
        ++ArrangedRamBytes;
        ++NextVariableAddress;
    };

    // Group 1: registers and predefined constants, unchanged.
    each({StorageClass::DeviceRegister}, [&](const SymbolEntry& e) { out.push_back({e, e.Address}); });

    // Group 2: compiler system variables in name order (byte order), from address 0.
    std::vector<const SymbolEntry*> system;
    for (size_t i = 0; i < used; ++i)
        if (table[i].StorageClass == StorageClass::SystemVariable) system.push_back(&table[i]);
    std::stable_sort(system.begin(), system.end(), [](const SymbolEntry* a, const SymbolEntry* b) {
        return std::lexicographical_compare(
            a->Name.begin(), a->Name.end(), b->Name.begin(), b->Name.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    for (const SymbolEntry* e : system) {
        ++SystemVariableCount;
        placeHere(*e);
    }
    const int32_t systemCount = static_cast<int32_t>(system.size());

    // Group 3: SYSTEM variables and words declared NO_LIST, after them.
    each({StorageClass::DeclaredSystem}, [&](const SymbolEntry& e) {
        out.push_back({e, NextVariableAddress});
        ++ArrangedRamBytes;
        ++NextVariableAddress;
        ++SystemVariableCount;
    });
    if (ArrangedRamBytes > accessSize) {
        result = false;
        SystemAreaRequest = ArrangedRamBytes;
    }

    // Group 4: declared AT a constant address, unchanged.
    each({19, 21, 22, 63, 30, 23, 29, 64}, [&](const SymbolEntry& e) {
        if (e.Address > 255) VariablesInBankZero = 0;
        out.push_back({e, e.Address});
        // Placed by hand across a bank's end it is as slow and as easily wrong as one the
        // allocator placed there: the same warning.
        if (e.StorageClass == StorageClass::AtConstant) BankCrossingWarnings(e, e.Address);
    });

    // Group 5: the allocated variables, arrays and strings, byte after byte.
    each({2, 8, 61, 9, 10, 17, 62, 16}, [&](const SymbolEntry& e) {
        CurrentSymbol.FixedAddress = 0;
        SkipBankGap();
        int32_t address = NextVariableAddress;
        if (e.StorageClass == StorageClass::ByteArrayHead || e.StorageClass == StorageClass::StringHead) {
            --NextVariableAddress;
            --ArrangedRamBytes;
        } else if (e.StorageClass == StorageClass::WordArrayHead) {
            ArrangedRamBytes -= 2;
        }
        out.push_back({e, address});
        if (e.StorageClass == StorageClass::WordArrayHeadHigh) NextVariableAddress -= 2;
        BankCrossingWarnings(e, address);
        ++ArrangedRamBytes;
        ++NextVariableAddress;
    });

    // Group 6: declared AT a variable or an expression: moved with the variable area.
    each({100, 102, 103, 107, 108, 104, 105, 106}, [&](const SymbolEntry& e) {
        int32_t a = e.Address;
        if (a < ArrangedRamBytes) a = a + systemCount - SystemNamedSystemCount;
        out.push_back({e, a});
    });

    // Groups 7 and 8: array and string aliases; constants, bit and part aliases, aliases.
    each({93, 94, 95, 96}, [&](const SymbolEntry& e) { out.push_back({e, e.Address}); });
    each({5, 6, 101}, [&](const SymbolEntry& e) { out.push_back({e, e.Address}); });

    // Group 9: temporary strings after the allocated variables, one after the other.
    int32_t previousAddress = 0, previousSize = 0;
    each({StorageClass::TempString}, [&](const SymbolEntry& e) {
        int32_t a = e.Value == "_ST_STRE_1" ? NextVariableAddress : previousAddress + previousSize;
        SymbolEntry copy = e;
        copy.Type = TypeCode::String;
        copy.Listed = 1;
        out.push_back({copy, a});
        previousAddress = a;
        previousSize = e.Size;
        ++NextVariableAddress;
    });

    // Back into the table, in the new order.
    SymbolTable.Clear();
    for (Placed& p : out) {
        p.entry.Address = static_cast<uint16_t>(p.address);
        SymbolTable.Append(std::move(p.entry));
    }

    // Aliases take the final address of what they name; a constant keeps its value.
    std::vector<SymbolEntry>& entries = SymbolTable.Entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        SymbolRecord saved = CurrentSymbol;
        ClassifyOperand(0, entries[i].Name);
        if (CurrentSymbol.StorageClass == 5 || CurrentSymbol.StorageClass == 6 ||
            CurrentSymbol.StorageClass == 101) {
            std::string value = CurrentSymbol.Value;
            if (FindVariable(0, value)) entries[i].Address = static_cast<uint16_t>(CurrentSymbol.Address);
        }
        CurrentSymbol = saved;
    }

    // Array and string aliases take the addresses of the target's bytes.
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t c = entries[i].StorageClass;
        if (c != StorageClass::StringAliasHead && c != StorageClass::ArrayAliasHead) continue;
        int32_t k = entries[i].Size;
        int32_t t = SymbolTable.Find(entries[i].Value);
        if (t < 0 || t == static_cast<int32_t>(i)) continue;  // an alias of itself keeps its addresses
        uint8_t tc = entries[static_cast<size_t>(t)].StorageClass;
        auto addressAt = [&](int64_t index) -> int32_t {
            return index >= 0 && static_cast<size_t>(index) < entries.size()
                       ? entries[static_cast<size_t>(index)].Address
                       : 0;
        };
        if (tc == StorageClass::WordArrayElement || tc == StorageClass::WordArrayAtElement) {
            entries[i].Address = static_cast<uint16_t>(addressAt(t));
            for (int32_t n = 1; n <= k && i + static_cast<size_t>(n) < entries.size(); ++n)
                entries[i + static_cast<size_t>(n)].Address = static_cast<uint16_t>(addressAt(t + n - 1));
        } else {
            for (int32_t n = 0; n <= k && i + static_cast<size_t>(n) < entries.size(); ++n)
                entries[i + static_cast<size_t>(n)].Address = static_cast<uint16_t>(addressAt(t + n - 1));
        }
        i += static_cast<size_t>(k);
    }

    NextVariableAddress = start;
    if (VariablesInBankZero == 1) VariablesInBankZero = RamBytesUsed + ArrangedRamBytes <= 255 ? 1 : 0;
    return result;
}

}  // namespace compiler
