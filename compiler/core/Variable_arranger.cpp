// RAM allocation: every variable gets its final address at the start of passes 2, 3 and 4, in a
// fixed order of groups (registers, compiler system variables by name and SYSTEM variables in
// access RAM from 0, variables AT an address, allocated variables byte after byte, overlays,
// aliases, constants, temporary strings); aliases then take the addresses of what they name.
// The bytes held by variables AT a constant address are never given to another variable: each
// allocated variable and temporary string is placed whole after any AT range it would touch.
#include "compiler/core/Variable_arranger.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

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
            crosses = address == end;
        else if (e.Type == TypeCode::Dword || e.Type == TypeCode::Float)
            crosses = address >= end - 2 && address <= end;
        if (crosses) ReportBankCrossingWarning(e, static_cast<uint8_t>(b));
    }
}

// The bytes taken by the variables declared AT a constant address, as sorted, merged ranges
// [start, end); `Place` moves a block of bytes past every range it would overlap. Addresses only
// grow while the allocated variables are placed, so one cursor walks the ranges once.
class AtRanges {
public:
    void Add(int32_t address) { bytes_.push_back(address); }
    void Seal() {
        std::sort(bytes_.begin(), bytes_.end());
        for (int32_t a : bytes_) {
            if (!ranges_.empty() && a <= ranges_.back().second)
                ranges_.back().second = std::max(ranges_.back().second, a + 1);
            else
                ranges_.push_back({a, a + 1});
        }
    }
    // The first address at or after `address` where `size` bytes touch no AT range.
    int32_t Place(int32_t address, int32_t size) {
        if (size <= 0) return address;
        while (next_ < ranges_.size() && ranges_[next_].second <= address) ++next_;
        while (next_ < ranges_.size() && ranges_[next_].first < address + size) {
            address = std::max(address, ranges_[next_].second);
            ++next_;
        }
        return address;
    }
    // Back to the first range, for a walk that starts at a lower address again.
    void Rewind() { next_ = 0; }

private:
    std::vector<int32_t> bytes_;
    std::vector<std::pair<int32_t, int32_t>> ranges_;
    size_t next_ = 0;
};

// The bytes an allocated entry adds to the running address: a BYTE array's or STRING's head
// shares element 0's byte, a WORD array's head and "H" companion are element 0's two bytes.
int32_t BytesOf(uint8_t storageClass) {
    switch (storageClass) {
        case StorageClass::ByteArrayHead:
        case StorageClass::StringHead:
            return 0;
        case StorageClass::WordArrayHeadHigh:
            return -1;
        default:
            return 1;
    }
}

// Whether `e` is a high byte of the variable `first` ("XH", "XHH", "XHHH" after X; "PP0H" after the
// system variable PP0): a variable's bytes are moved past an AT range together.
bool HighByteOf(const SymbolEntry& first, const SymbolEntry& e) {
    const std::string& n = e.Name;
    if (n.size() <= first.Name.size() || n.compare(0, first.Name.size(), first.Name) != 0) return false;
    return n.size() - first.Name.size() <= 3 && n.find_first_not_of('H', first.Name.size()) == std::string::npos;
}

// Whether an allocated entry continues the variable that `first` begins (its byte parts or
// its elements): a variable is moved past an AT range whole, never split by it.
bool ContinuesVariable(const SymbolEntry& first, const SymbolEntry& e) {
    switch (e.StorageClass) {
        case StorageClass::WordArrayHeadHigh:
        case StorageClass::WordArrayElement:
            return first.StorageClass == StorageClass::WordArrayHead;
        case StorageClass::ByteArrayElement:
            return first.StorageClass == StorageClass::ByteArrayHead;
        case StorageClass::StringElement:
            return first.StorageClass == StorageClass::StringHead;
        case StorageClass::RamVariable:
            return first.StorageClass == StorageClass::RamVariable && HighByteOf(first, e);
        default:
            return false;
    }
}

// The declaration AT a constant address in the access RAM with the lowest address.
const SymbolEntry* LowestAtDeclaration(const std::vector<SymbolEntry>& table, size_t used,
                                       std::initializer_list<uint8_t> atClasses) {
    const SymbolEntry* lowest = nullptr;
    for (size_t i = 0; i < used; ++i) {
        const SymbolEntry& e = table[i];
        if (!InClasses(e.StorageClass, atClasses) || e.Written.empty() || e.Address > AccessRamEnd) continue;
        if (lowest == nullptr || e.Address < lowest->Address) lowest = &e;
    }
    return lowest;
}

}  // namespace

uint8_t VariablesPastRamLimit = 0;
int32_t VariablesEnd = 0;
std::optional<SystemAreaBlock> SystemAreaBlocker;

bool ArrangeVariables() {
    VariablesPastRamLimit = 0;
    VariablesInBankZero = 1;
    bool result = true;
    const int32_t start = RamStart;
    NextVariableAddress = RamStart;
    ArrangedRamBytes = 0;
    SystemVariableCount = 0;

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

    // The bytes of the variables declared AT a constant address (group 4), known first: the
    // system bytes of groups 2 and 3 are placed around them as the allocated variables are.
    const std::initializer_list<uint8_t> atClasses = {19, 21, 22, 63, 30, 23, 29, 64};
    AtRanges atRanges;
    each(atClasses, [&](const SymbolEntry& e) { atRanges.Add(e.Address); });
    atRanges.Seal();

    // Group 2: compiler system variables in name order (byte order), in the access RAM from
    // address 0; group 3: SYSTEM variables and words declared NO_LIST, after them. A variable
    // whose bytes would touch an AT range is placed whole after it: a byte the program declared
    // AT an address is never also a work register of the compiler's. `skippedSystem` counts the
    // bytes left to AT ranges, for the overlays' numbering and the size check.
    std::vector<const SymbolEntry*> system, saveCopies;
    for (size_t i = 0; i < used; ++i)
        if (table[i].StorageClass == StorageClass::SystemVariable)
            (IsHandlerSaveCopy(table[i].Name) ? saveCopies : system).push_back(&table[i]);
    std::stable_sort(system.begin(), system.end(), [](const SymbolEntry* a, const SymbolEntry* b) {
        return std::lexicographical_compare(
            a->Name.begin(), a->Name.end(), b->Name.begin(), b->Name.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    const int32_t systemCount = static_cast<int32_t>(system.size());
    for (size_t i = 0; i < used; ++i)
        if (table[i].StorageClass == StorageClass::DeclaredSystem) system.push_back(&table[i]);
    int32_t skippedSystem = 0;
    size_t systemEnd = 0;  // index in `system` after the current variable's last byte
    for (size_t s = 0; s < system.size(); ++s) {
        if (s >= systemEnd) {
            systemEnd = s + 1;
            while (systemEnd < system.size() && HighByteOf(*system[s], *system[systemEnd])) ++systemEnd;
            const int32_t placed = atRanges.Place(NextVariableAddress, static_cast<int32_t>(systemEnd - s));
            skippedSystem += placed - NextVariableAddress;
            NextVariableAddress = placed;
        }
        ++SystemVariableCount;
        if (system[s]->StorageClass == StorageClass::SystemVariable) {
            placeHere(*system[s]);
        } else {
            out.push_back({*system[s], NextVariableAddress});
            ++ArrangedRamBytes;
            ++NextVariableAddress;
        }
    }
    atRanges.Rewind();
    SystemAreaBlocker.reset();
    if (NextVariableAddress > AccessRamEnd + 1) {
        result = false;
        SystemAreaRequest = ArrangedRamBytes;
        // Bytes AT an address took the access RAM the system variables needed: the lowest such
        // declaration is the one to move.
        if (skippedSystem > 0)
            if (const SymbolEntry* at = LowestAtDeclaration(table, used, atClasses))
                SystemAreaBlocker = SystemAreaBlock{at->Written, at->Address, at->Line, at->File};
    }

    // Group 4: declared AT a constant address, unchanged.
    each(atClasses, [&](const SymbolEntry& e) {
        if (e.Address > 255) VariablesInBankZero = 0;
        out.push_back({e, e.Address});
        // Placed by hand across a bank's end it is as slow and as easily wrong as one the
        // allocator placed there: the same warning.
        if (e.StorageClass == StorageClass::AtConstant) BankCrossingWarnings(e, e.Address);
    });

    // Group 5: the allocated variables, arrays and strings, byte after byte; a variable that
    // would touch an AT range starts after it. `moves` records where the addresses begin to
    // differ from the gapless layout (`shift` bytes on), for the overlays of group 6.
    std::vector<size_t> group5;
    for (size_t i = 0; i < used; ++i)
        if (InClasses(table[i].StorageClass, {2, 8, 61, 9, 10, 17, 62, 16})) group5.push_back(i);
    std::vector<std::pair<int32_t, int32_t>> moves;  // (gapless address, shift from there on)
    // The system bytes' skips move every allocated variable on from its gapless address.
    int32_t shift = skippedSystem;
    if (shift > 0) moves.push_back({NextVariableAddress - shift, shift});
    size_t variableEnd = 0;  // index in group5 after the current variable's last entry
    for (size_t g = 0; g < group5.size(); ++g) {
        const SymbolEntry& e = table[group5[g]];
        CurrentSymbol.FixedAddress = 0;
        SkipBankGap();
        if (g >= variableEnd) {
            int32_t size = BytesOf(e.StorageClass);
            variableEnd = g + 1;
            while (variableEnd < group5.size() && ContinuesVariable(e, table[group5[variableEnd]]))
                size += BytesOf(table[group5[variableEnd++]].StorageClass);
            const int32_t placed = atRanges.Place(NextVariableAddress, size);
            if (placed != NextVariableAddress) {
                const int32_t from = NextVariableAddress;
                NextVariableAddress = placed;
                SkipBankGap();
                shift += NextVariableAddress - from;
                moves.push_back({NextVariableAddress - shift, shift});
            }
        }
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
    }
    const int32_t gaplessBytes = ArrangedRamBytes;
    bool skipped = shift > 0;

    // Group 6: declared AT a variable or an expression: the stored address is the named byte's
    // address as pass 3 numbered it, so it takes the new address of the allocated entry that had
    // that address (which follows the variable past an AT range, and past the extra byte a WORD
    // array took in pass 3's numbering); otherwise it moves with the variable area.
    std::vector<std::pair<int32_t, int32_t>> renumbered;  // (pass-3 address, new address)
    renumbered.reserve(group5.size());
    for (size_t g = 0; g < group5.size(); ++g)
        renumbered.push_back({table[group5[g]].Address, out[out.size() - group5.size() + g].address});
    std::stable_sort(renumbered.begin(), renumbered.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    each({100, 102, 103, 107, 108, 104, 105, 106}, [&](const SymbolEntry& e) {
        int32_t a = e.Address;
        auto same = std::lower_bound(renumbered.begin(), renumbered.end(), std::make_pair(a, INT32_MIN));
        if (same != renumbered.end() && same->first == a) {
            a = same->second;
        } else if (a < gaplessBytes) {
            a = a + systemCount - SystemNamedSystemCount;
            auto after = std::upper_bound(moves.begin(), moves.end(), std::make_pair(a, INT32_MAX));
            if (after != moves.begin()) a += std::prev(after)->second;
        }
        out.push_back({e, a});
    });

    // Groups 7 and 8: array and string aliases; constants, bit and part aliases, aliases.
    each({93, 94, 95, 96}, [&](const SymbolEntry& e) { out.push_back({e, e.Address}); });
    each({5, 6, 101}, [&](const SymbolEntry& e) { out.push_back({e, e.Address}); });

    // Group 9: temporary strings after the allocated variables, one after the other.
    int32_t previousAddress = 0, previousSize = 0;
    int32_t variablesEnd = NextVariableAddress;
    bool firstTemp = true;
    each({StorageClass::TempString}, [&](const SymbolEntry& e) {
        int32_t a = firstTemp ? NextVariableAddress : previousAddress + previousSize;
        firstTemp = false;
        const int32_t placed = atRanges.Place(a, e.Size);
        skipped = skipped || placed != a;
        a = placed;
        variablesEnd = std::max(variablesEnd, a + e.Size);
        SymbolEntry copy = e;
        copy.Type = TypeCode::String;
        copy.Listed = 1;
        out.push_back({copy, a});
        previousAddress = a;
        previousSize = e.Size;
        ++NextVariableAddress;
    });

    // Group 10: the plain and polled forms' save places, by name, after everything else (so
    // no other byte moves for them). Only Movff reaches them, and it reaches all of RAM: in the
    // access RAM they took what the work registers needed, and a handler that reaches much
    // code stopped the compile with no line. CheckFinalRamLayout judges their room.
    std::stable_sort(saveCopies.begin(), saveCopies.end(),
                     [](const SymbolEntry* a, const SymbolEntry* b) { return a->Name < b->Name; });
    int32_t copyAddress = variablesEnd;
    for (const SymbolEntry* e : saveCopies) {
        copyAddress = atRanges.Place(copyAddress, 1);
        out.push_back({*e, copyAddress});
        ++copyAddress;
        ++ArrangedRamBytes;  // in the count of bytes as they were in the access RAM
    }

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
    if (skipped) {
        // The bytes skipped for AT ranges are not in the count the declarations checked.
        if (variablesEnd > 256) VariablesInBankZero = 0;
        if (variablesEnd > RamLimit) {
            VariablesPastRamLimit = 1;
            VariablesEnd = variablesEnd;
            result = false;
        }
    }
    return result;
}

}  // namespace compiler
