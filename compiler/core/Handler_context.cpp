// What an interrupt handler's code reaches, and so what its context keeps.
//
// The program is cut into regions at its labels (and at each CONTEXT SAVE). Every pass from the
// second on, each region gathers the compiler system variables and temporaries its statements
// use (library work registers are noted at the statement that calls the routine), and the labels
// it names (GOTO, GOSUB, CALL, ON ... GOTO, a condition's jump, a table) or falls into. A
// handler's context is the union over every region reachable from where it starts: a subroutine
// placed anywhere in the program counts as much as the handler's own lines. The list is fixed
// once in the last pass, before the first save is written, and both the save and every restore
// are written from it; the end of the pass checks that nothing the handler reached was left out.
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/statements/Macros.h"

namespace compiler {

namespace {

constexpr const char* kStartRegion = "#START";

struct Region {
    std::set<std::string> used;
    std::set<std::string> next;
};

struct FixedList {
    bool fixed = false;
    std::vector<std::string> names;
    int32_t line = 0;
    std::string file;
};

struct HandlerContextState {
    std::map<std::string, Region> regions;
    std::set<std::string> roots[kHandlerKinds];
    FixedList lists[kHandlerKinds];
    std::string current = kStartRegion;
    bool flowEnds = false;
    int32_t saves = 0;
    int32_t quiet = 0;
    // The regions a handler's code reaches, by the passes before this one, with the letter of
    // the first kind that reaches each.
    std::map<std::string, char> reachedBy;
};
HandlerContextState gContext;

bool Collecting() { return CompilePass >= 2 && gContext.quiet == 0; }

std::set<std::string> ReachedRegions(HandlerKind kind) {
    std::set<std::string> seen;
    std::deque<std::string> todo;
    for (const std::string& root : gContext.roots[static_cast<int>(kind)])
        if (seen.insert(root).second) todo.push_back(root);
    while (!todo.empty()) {
        const auto it = gContext.regions.find(todo.front());
        todo.pop_front();
        if (it == gContext.regions.end()) continue;
        for (const std::string& n : it->second.next)
            if (seen.insert(n).second) todo.push_back(n);
    }
    return seen;
}

std::vector<std::string> Reached(HandlerKind kind) {
    std::set<std::string> used;
    for (const std::string& name : ReachedRegions(kind)) {
        const auto it = gContext.regions.find(name);
        if (it != gContext.regions.end()) used.insert(it->second.used.begin(), it->second.used.end());
    }
    return std::vector<std::string>(used.begin(), used.end());
}

const char* KindName(HandlerKind kind) {
    switch (kind) {
        case HandlerKind::High: return "high-priority";
        case HandlerKind::Low: return "low-priority";
        case HandlerKind::Plain: return "CONTEXT SAVE";
        case HandlerKind::Polled: return "ON INTERRUPT";
    }
    return "";
}

}  // namespace

void StartHandlerContexts() { gContext = HandlerContextState(); }

void StartHandlerContextPass() {
    gContext.current = kStartRegion;
    gContext.flowEnds = false;
    gContext.saves = 0;
    gContext.quiet = 0;
    for (FixedList& l : gContext.lists) l = FixedList();
    gContext.reachedBy.clear();
    if (CompilePass < 3) return;
    static const char kLetters[kHandlerKinds] = {'H', 'L', 'P', 'S'};
    for (int k = 0; k < kHandlerKinds; ++k)
        for (const std::string& r : ReachedRegions(static_cast<HandlerKind>(k))) gContext.reachedBy.emplace(r, kLetters[k]);
}

std::string HandlerStringOwner() {
    const auto it = gContext.reachedBy.find(gContext.current);
    return it == gContext.reachedBy.end() ? std::string() : std::string(1, it->second);
}

void EnterLabelRegion(const std::string& label) {
    if (CompilePass < 2) return;
    if (!gContext.flowEnds) gContext.regions[gContext.current].next.insert(label);
    gContext.current = label;
    gContext.regions[label];
    gContext.flowEnds = false;
}

void NoteRegionEdge(const std::string& label) {
    if (CompilePass < 2 || label.empty()) return;
    gContext.regions[gContext.current].next.insert(label);
}

void NoteRegionUse(const std::string& name) {
    if (Collecting()) gContext.regions[gContext.current].used.insert(name);
}

void EnterHandlerRegion(HandlerKind kind) {
    if (CompilePass < 2) return;
    const std::string key = "#SAVE" + Dec(++gContext.saves);
    EnterLabelRegion(key);
    gContext.roots[static_cast<int>(kind)].insert(key);
}

void NoteHandlerLabel(HandlerKind kind, const std::string& label) {
    if (CompilePass >= 2 && !label.empty()) gContext.roots[static_cast<int>(kind)].insert(label);
}

void NoteStatementFlow(bool endsFlow) { gContext.flowEnds = endsFlow; }

// A macro's body is compiled once, at its definition, and runs wherever the macro is used: it is
// a region of its own, which no code falls into, and each use names it as a way on, as a GOSUB
// names its label. The region around the definition goes on after it.
MacroBodyRegion EnterMacroBodyRegion(const std::string& macro) {
    MacroBodyRegion saved{gContext.current, gContext.flowEnds};
    gContext.current = MacroRegionName(macro);
    if (CompilePass >= 2) gContext.regions[gContext.current];
    gContext.flowEnds = false;
    return saved;
}

void LeaveMacroBodyRegion(const MacroBodyRegion& saved) {
    gContext.current = saved.current;
    gContext.flowEnds = saved.flowEnds;
}

std::string MacroRegionName(const std::string& macro) { return "#MACRO " + macro; }

HandlerContextQuiet::HandlerContextQuiet() { ++gContext.quiet; }
HandlerContextQuiet::~HandlerContextQuiet() { --gContext.quiet; }

const std::vector<std::string>& HandlerContextList(HandlerKind kind) {
    FixedList& l = gContext.lists[static_cast<int>(kind)];
    if (l.fixed) return l.names;
    l.names = Reached(kind);
    // The regions gather over the passes, and a pass names its temporaries as its own statements
    // take them (a FOR's limit in KVL#GVAR1 in one pass, in another name later): the last pass
    // writes only the names its program has.
    if (CompilePass == 4)
        l.names.erase(std::remove_if(l.names.begin(), l.names.end(),
                                     [](const std::string& n) { return SymbolTable.Find(n) < 0; }),
                      l.names.end());
    // In the last pass the list stands from its first use on: the save, every restore and the
    // area's size are written from the same names.
    if (CompilePass == 4) {
        l.fixed = true;
        l.line = CurrentLineNumber + 1;
        l.file = CurrentFileName;
    }
    return l.names;
}

std::vector<std::string> HandlerContextReach(HandlerKind kind) {
    std::vector<std::string> names = Reached(kind);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return SymbolTable.Find(n) < 0; }),
                names.end());
    return names;
}

bool HandlerContextFixedAt(HandlerKind kind, std::string& file, int32_t& line) {
    const FixedList& l = gContext.lists[static_cast<int>(kind)];
    if (!l.fixed) return false;
    file = l.file;
    line = l.line;
    return true;
}

bool CheckHandlerContexts() {
    bool ok = true;
    for (int k = 0; k < kHandlerKinds; ++k) {
        const FixedList& l = gContext.lists[k];
        if (!l.fixed) continue;
        const std::vector<std::string> now = Reached(static_cast<HandlerKind>(k));
        std::vector<std::string> missing;
        std::set_difference(now.begin(), now.end(), l.names.begin(), l.names.end(), std::back_inserter(missing));
        missing.erase(std::remove_if(missing.begin(), missing.end(),
                                     [](const std::string& n) { return SymbolTable.Find(n) < 0; }),
                      missing.end());
        if (missing.empty()) continue;
        // A work register first met after the context was laid out: the handler would overwrite
        // it unsaved, so no program is delivered.
        MessageList.Add("Error at Line [" + Dec(l.line) + "]\tIn file [" + l.file + "]\t*** The " +
                        KindName(static_cast<HandlerKind>(k)) + " handler's context holds " +
                        Dec(static_cast<int64_t>(l.names.size())) + " work registers, but its code also uses " +
                        missing.front() + " ***");
        ++DiagnosticState.ErrorCount;
        ok = false;
    }
    return ok;
}

}  // namespace compiler
