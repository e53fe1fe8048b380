// The library compare entries (Library_18_compares.h). Each relation has a byte entry (PP0 against
// W), a word-by-byte entry (PP0:PP0H against W) and a word entry (PP0:PP0H against W with PP1H);
// a narrower entry clears the missing high byte and falls into the next wider one, and the word
// entries end in the common tail t@st, which subtracts the words, turns the outcome into a code
// (4 left < right, 1 left > right, 2 equal) and ANDs it with the relation's mask: W = 1 when the
// relation holds, 0 with Z set when not.
#include "compiler/library/Library_18_compares.h"

#include <array>

namespace compiler {

namespace {

constexpr int kStatus = 4056;  // C is bit 0, Z bit 2
constexpr int kMinSlot = 824;  // "mi@n": compares with t@gt
constexpr int kMaxSlot = 819;  // "ma@x": compares with t@lt

struct CompareGroup {
    const char* entries[3];  // byte, word-by-byte, word
    int mask;                // the result codes for which the relation holds
};

// In the order of the file: =, >=, >, <=, <, <> (the order of the slots too).
constexpr std::array<CompareGroup, 6> kGroups{{
    {{"t@eb", "t@ew", "t@e"}, 2},
    {{"t@geb", "t@gew", "t@ge"}, 3},
    {{"t@gtb", "t@gtw", "t@gt"}, 1},
    {{"t@leb", "t@lew", "t@le"}, 6},
    {{"t@ltb", "t@ltw", "t@lt"}, 4},
    {{"t@neb", "t@new", "t@ne"}, 5},
}};
constexpr int kGreaterGroup = 2, kLessGroup = 4;

int Slot(int group, int width) { return LibrarySlot::CompareEntryFirst + 3 * group + width; }

// The narrowest entry of the group that is asked for (3 when none): it and every wider entry are
// written, since each falls into the next.
int FirstEntry(int group) {
    for (int width = 0; width < 3; ++width)
        if (RoutineRequired(Slot(group, width))) return width;
    return 3;
}

void WriteTail(LibraryWriter& w) {
    w.Line("t@st");
    w.Movwf(Sys("GPR"));
    w.Movf(Sys("PP1H"), 0);
    w.Subwf(Sys("PP0H"), 0);
    w.Bnz("cn@eq");
    w.Movf(Sys("PP1"), 0);
    w.Subwf(Sys("PP0"), 0);
    w.Line("cn@eq");
    w.Movlw(4);
    w.Btfsc(kStatus, 0);
    w.Movlw(1);
    w.Btfsc(kStatus, 2);
    w.Movlw(2);
    w.Andwf(Sys("GPR"), 0);
    w.Btfss(kStatus, 2);
    w.Movlw(1);
    w.Return();
}

}  // namespace

void WriteCompareEntriesBlock(LibraryWriter& w) {
    // MIN and MAX compare through the word entries of > and <.
    if (RoutineRequired(kMinSlot)) RequireRoutine(Slot(kGreaterGroup, 2));
    if (RoutineRequired(kMaxSlot)) RequireRoutine(Slot(kLessGroup, 2));

    std::array<int, kGroups.size()> first{};
    for (size_t g = 0; g < kGroups.size(); ++g) first[g] = FirstEntry(static_cast<int>(g));
    // The group written last falls into t@st; every earlier one branches there.
    int last = -1;
    for (size_t g = 0; g < kGroups.size(); ++g)
        if (first[g] < 3) last = static_cast<int>(g);

    for (size_t g = 0; g < kGroups.size(); ++g) {
        const int group = static_cast<int>(g);
        if (first[g] == 3) continue;
        for (int width = first[g]; width < 3; ++width) {
            RequireRoutine(Slot(group, width));
            w.Line(kGroups[g].entries[width]);
            if (width == 0) w.Clrf(Sys("PP0H"));
            if (width == 1) w.Clrf(Sys("PP1H"));
        }
        w.Movwf(Sys("PP1"));
        w.Movlw(kGroups[g].mask);
        if (group != last) w.Bra("t@st");
    }
    RequireRoutine(LibrarySlot::CompareTail);
    WriteTail(w);
}

}  // namespace compiler
