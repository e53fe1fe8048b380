/*
 * Builds the tree of a program's declarations and, from it, the table of words to highlight.
 * BeginParse empties the model, the Add methods then file items into groups found through Stack
 * and enter them in Symbols, and BeginInclude and EndInclude move Current and Stack in step from
 * file to file. Symbols holds bare pointers to tree items, so items and their entries must go
 * together. EndParse has to run before BuildUserWords, because it settles the final kind of names
 * that are also register bits.
 */
#include "ide/source-model/Explorer.h"

#include "ide/source-model/OSFolders.h"
#include "platform/Files.h"

#include <charconv>

namespace ide {

namespace {

struct KindInfo {
    const char* group;
    int image, altImage, duplicateImage;
    TTokenKind token;
};

// Rows follow the kind numbers from 3 to 11, so a new kind needs its row in the same position.
// Other kinds give null, which the tree walk uses to pass over groups. Kinds 3 and 4 have no group
// name and must not be given to File.
const KindInfo* InfoOf(int kind) {
    static const KindInfo kInfo[] = {
        /*3*/ {nullptr, 6, 12, 11, tkSFR},
        /*4*/ {nullptr, 0, 0, 0, tkSFRBitname},
        /*5*/ {"Declares", 4, 4, 11, tkDeclare},
        /*6*/ {"Constants", 5, 5, 11, tkIdentifier},
        /*7*/ {"Variables", 6, 6, 11, tkIdentifier},
        /*8*/ {"Alias and Modifiers", 7, 7, 11, tkIdentifier},
        /*9*/ {"Labels", 8, 8, 11, tkIdentifier},
        /*10*/ {"Data Labels", 9, 9, 11, tkIdentifier},
        /*11*/ {"Macros", 10, 10, 11, tkMacroParam},
    };
    return kind >= 3 && kind <= 11 ? &kInfo[kind - 3] : nullptr;
}

void SetGroupImages(TExplorerNode& n) {
    n.IsGroup = true;
    n.ImageIndex = 1;
    n.AltImageIndex = 0;
    n.OpenImageIndex = 2;
    n.DuplicateImageIndex = 1;
}

// A name cut before a "#" that follows its first character ("Buf#2" names Buf).
std::string CutAtHash(const std::string& s) {
    size_t h = s.find('#', 1);
    return h == std::string::npos ? s : s.substr(0, h);
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// Accepts decimal, `$` and `0x` forms: "$1F" and "0x1F" give 31, "-5" gives -5. The whole text
// must be a number, so "20MHz" returns false, and out is untouched on failure.
bool ParseIntegerValue(const std::string& text, int32_t& out) {
    std::string_view t = text;
    int base = 10;
    if (!t.empty() && t.front() == '$') {
        t.remove_prefix(1);
        base = 16;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        t.remove_prefix(2);
        base = 16;
    }
    bool negative = !t.empty() && t.front() == '-';
    if (negative && base == 10) t.remove_prefix(1);
    else negative = false;
    // Read in 64 bits so that a value beyond 32 bits is refused rather than wrapped: "0xFFFFFFFF"
    // is 4294967295 and fails the range test below.
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return false;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

const char* GroupNameOf(int kind) {
    const KindInfo* i = InfoOf(kind);
    return i ? i->group : nullptr;
}

TExplorer::TExplorer(TSymDatabase& db)
    : Device(db.DefaultDevice), Core(db.DefaultCore), Osc(db.DefaultOsc), db_(db) {}

// These entries carry a Tag but no Data. GetTypeClass therefore recognises them, while
// GetSymbolKind gives 0 and IsDuplicate ignores them. The numbers 0 to 31 are there so that a bit
// number passes as an alias member.
void TExplorer::ResetTypeNames() {
    for (const char* n : {"bit", "byte", "word", "dword", "float", "string"}) AddTypeName(n, tcTypeName);
    for (int i = 0; i <= 31; ++i) AddTypeName(std::to_string(i), tcModifier);
    for (const char* n : {"highbyte", "lowbyte", "byte0", "byte1", "byte2", "byte3", "word0", "word1"})
        AddTypeName(n, tcModifier);
}

void TExplorer::AddTypeName(std::string_view name, int tag) {
    if (!Symbols.Find(name)) Symbols.Add(name)->Tag = tag;
}

// Stack and Current must be back at the root before the groups are made, since MakeGroup attaches
// to Current and records in the top level of Stack. The order of the AddGroup calls is the order
// of the groups in the tree. ExpandState is left alone, so the user's open and closed nodes
// outlive a new parse.
void TExplorer::Clear() {
    SFRNames.clear();
    Root.ClearChildren();
    Current = &Root;
    Stack.Reset();
    Symbols.Clear();
    ResetTypeNames();
    LastLabel = nullptr;
    AddGroup(db_.DefaultDevice, false);
    for (const char* g : {"Includes", "Declares", "Constants", "Variables", "Alias and Modifiers", "Labels",
                          "Macros", "Data Labels"})
        AddGroup(g, true);
}

void TExplorer::BeginParse() {
    Clear();
    // These marks tell what the source itself declares, so each parse starts them at false;
    // SetXtal sets the first one when it can read the value.
    db_.XtalDeclared = false;
    db_.DeviceDeclared = false;
}

void TExplorer::EndParse() {
    // A parse cut short inside an include still leaves the model at its root.
    while (Current != &Root && Current->Parent) EndInclude();
    Root.PruneEmptyGroups();
    // A declared name that is also a register bit takes the bit's kind only now. Changed earlier,
    // an alias would no longer count as an alias when later declarations refer to it.
    for (const auto& name : SFRNames) {
        TSymData* d = Symbols.Find(name);
        if (d && d->Data) static_cast<TExplorerItem*>(d->Data)->Kind = ekBitName;
    }
}

// Copies the tree but leaves Symbols empty, because its pointers would lead into the source's
// items. Lookups by name, such as GetSymbolKind, therefore find nothing in the copy. The finished
// word table is not copied either.
void TExplorer::Assign(const TExplorer* source) {
    if (!source) return;
    SFRNames.clear();
    Root.ClearChildren();
    Symbols.Clear();
    Current = &Root;
    Stack.Reset();
    SFRNames = source->SFRNames;
    Root.Assign(source->Root);
    Device = source->Device;
    Core = source->Core;
    Osc = source->Osc;
    LastLabel = nullptr;
}

// The group is not yet attached: MakeGroup hangs it under Current, AddRegister under Root.
TExplorerItem* TExplorer::NewGroup(TExplorerItem* parent, const std::string& name, bool expandedByDefault) {
    auto* g = new TExplorerItem(parent);
    g->Name = name;
    SetGroupImages(*g);
    g->ExpandedByDefault = expandedByDefault;
    return g;
}

TExplorerItem* TExplorer::MakeGroup(const std::string& name, bool expandedByDefault) {
    TExplorerItem* g = NewGroup(Current, name, expandedByDefault);
    Current->AddChild(g);
    Stack.AddTop(name, g);
    return g;
}

// Looks only in the top level of Stack, so each include file gets its own "Variables" group
// instead of sharing the one of the file that includes it.
TExplorerItem* TExplorer::AddGroup(const std::string& name, bool expandedByDefault) {
    if (TExplorerItem* g = Stack.FindTop(name)) return g;
    return MakeGroup(name, expandedByDefault);
}

// Every item filed here resets LastLabel, so only a label with no other declaration after it can
// still become a data label. Groups made on demand are expanded by default only at the root.
void TExplorer::AddToGroup(const std::string& groupName, TExplorerItem* item) {
    LastLabel = item->Kind == ekLabel ? item : nullptr;
    TExplorerItem* g = Stack.FindTop(groupName);
    if (!g) g = MakeGroup(groupName, Current == &Root);
    g->AddChild(item);
    // The item was constructed with Current as its parent; EndInclude counts on the group standing
    // between an include and the file that includes it.
    item->Parent = g;
}

// Marks the earlier item too, so that both places show as duplicates. Repeated declares are
// allowed, and built-in type names have no item to clash with.
bool TExplorer::IsDuplicate(TExplorerItem* item, int kindAsked) {
    TSymData* d = Symbols.Find(item->Name);
    if (!d) return false;
    if (d->Tag == ekDeclare && kindAsked == ekDeclare) return false;
    if (!d->Data) return false;
    static_cast<TExplorerItem*>(d->Data)->Duplicate = true;
    return true;
}

// True when the name is already a variable of the same type, ignoring case, which lets a shared
// variable be declared more than once.
bool TExplorer::IsSameVariable(const TExplorerItem* item) const {
    TSymData* d = Symbols.Find(item->Name);
    if (!d || d->Tag != ekVariable || !d->Data) return false;
    return EqualsNoCase(static_cast<TExplorerItem*>(d->Data)->TypeName, item->TypeName);
}

// The first declaration keeps the name. Later ones are in the tree but cannot be reached through
// Symbols.
void TExplorer::RegisterSymbol(TExplorerItem* item) {
    if (Symbols.Find(item->Name)) return;
    TSymData* d = Symbols.Add(item->Name);
    d->Data = item;
    d->Tag = item->Kind;
}

int TExplorer::GetSymbolKind(std::string_view name) const {
    TSymData* d = Symbols.Find(name);
    return d && d->Data ? static_cast<TExplorerItem*>(d->Data)->Kind : 0;
}

int TExplorer::GetTypeClass(std::string_view name) const {
    TSymData* d = Symbols.Find(name);
    return d ? d->Tag : 0;
}

// The kind must have a row in InfoOf, as the result is used unchecked. The item belongs to no
// group until the caller files it.
TExplorerItem* TExplorer::NewDeclaration(const std::string& name, int kind, int line) {
    auto* item = new TExplorerItem(Current);
    item->Name = name;
    item->Kind = kind;
    const KindInfo* info = InfoOf(kind);
    item->ImageIndex = info->image;
    item->AltImageIndex = info->altImage;
    item->DuplicateImageIndex = info->duplicateImage;
    item->Line = line;
    item->InInclude = IsInInclude();
    item->Path = GetCurrentPath();
    return item;
}

void TExplorer::File(TExplorerItem* item, int kind) {
    AddToGroup(GroupNameOf(kind), item);
    RegisterSymbol(item);
}

void TExplorer::FileDeclaration(const std::string& name, int kind, int line) {
    TExplorerItem* item = NewDeclaration(name, kind, line);
    // Has to come before File, which registers the name: afterwards the item would find itself and
    // be marked as its own duplicate.
    item->Duplicate = IsDuplicate(item, kind);
    File(item, kind);
}

// Returns null when the name has no item, and the callers then drop the bit or field. The
// register's record gets its name here, when something first refers to it.
TExplorerItem* TExplorer::RecordedRegister(const std::string& registerName) const {
    TSymData* d = Symbols.Find(registerName);
    if (!d || !d->Data) return nullptr;
    auto* reg = static_cast<TExplorerItem*>(d->Data);
    reg->Registers.Name = registerName;
    return reg;
}

void TExplorer::AddDeclare(const std::string& name, int line) {
    FileDeclaration(name, ekDeclare, line);
}

// An assignment is recorded only if its left side is a known declare keyword or was declared
// before; ordinary assignments leave no trace in the tree.
void TExplorer::AddAssignment(const std::string& name, int line) {
    if (db_.GetKeywordKind(name) == tkDeclare || GetSymbolKind(name) == ekDeclare) AddDeclare(name, line);
}

void TExplorer::AddConstant(const std::string& name, int line) {
    FileDeclaration(name, ekConstant, line);
}

// The kind of the value decides: a name set to a register, variable or alias already seen becomes
// an alias, and one set to 12 becomes a constant.
void TExplorer::AddSymbol(const std::string& name, const std::string& value, int line) {
    int k = GetSymbolKind(value);
    if (k == ekRegister || k == ekVariable || k == ekAlias)
        AddAlias(name, value, "", line);
    else
        AddConstant(name, line);
}

// The type may itself be a declared name. With Buf a variable, the type "Buf#2" is cut to "Buf"
// and makes an alias; a constant makes a constant. Otherwise it must be a built-in type name such
// as "word"; a modifier such as "byte0" or an unknown name adds nothing.
void TExplorer::AddVariable(const std::string& name, const std::string& typeNameIn, bool shared, int line) {
    std::string typeName = CutAtHash(typeNameIn);
    int k = GetSymbolKind(typeName);
    if (k == ekRegister || k == ekVariable || k == ekAlias) {
        AddAlias(name, typeName, "", line);
        return;
    }
    if (k == ekConstant) {
        AddConstant(name, line);
        return;
    }
    if (GetTypeClass(typeName) != tcTypeName) return;
    TExplorerItem* item = NewDeclaration(name, ekVariable, line);
    item->TypeName = typeName;
    // Tested first because IsDuplicate would also mark the earlier declaration.
    if (shared && IsSameVariable(item))
        item->Duplicate = false;
    else
        item->Duplicate = IsDuplicate(item, ekVariable);
    if (EqualsNoCase(typeName, "string")) item->Cores = CoreBit(2);
    File(item, ekVariable);
}

// The target must already be a register, variable or alias, otherwise nothing is added. A member,
// if given, must be a type name or modifier: "7" and "byte1" pass, "32" does not.
void TExplorer::AddAlias(const std::string& name, const std::string& targetIn, const std::string& member, int line) {
    std::string target = CutAtHash(targetIn);
    int k = GetSymbolKind(target);
    if (k != ekRegister && k != ekVariable && k != ekAlias) return;
    if (!IsBlank(member)) {
        int c = GetTypeClass(member);
        if (c != tcTypeName && c != tcModifier) return;
    }
    FileDeclaration(name, ekAlias, line);
}

void TExplorer::AddLabel(const std::string& name, int line) {
    FileDeclaration(name, ekLabel, line);
}

// Moves the last label to the data labels once data is found to follow it. Clearing LastLabel
// first makes a second call harmless. Symbols still points to the same item, so GetSymbolKind
// reports the new kind, while the entry's Tag keeps the old one.
void TExplorer::MakeLastLabelData() {
    TExplorerItem* label = LastLabel;
    LastLabel = nullptr;
    if (!label || label->Kind != ekLabel) return;
    label->Kind = ekDataLabel;
    label->ImageIndex = label->AltImageIndex = 9;
    if (label->Parent) label->Parent->RemoveChild(label);
    AddToGroup("Data Labels", label);
    LastLabel = nullptr;
}

void TExplorer::AddDataLabel(const std::string& name, int line) {
    FileDeclaration(name, ekDataLabel, line);
}

void TExplorer::AddMacro(const std::string& name, int line) {
    FileDeclaration(name, ekMacro, line);
}

// Recorded as a declare in either case. A value that is not a plain number, such as a constant's
// name, falls back to the default and does not set XtalDeclared.
void TExplorer::SetXtal(const std::string& value, int line) {
    AddDeclare("xtal", line);
    int32_t v = 0;
    if (ParseIntegerValue(value, v)) {
        Osc = v;
        db_.XtalDeclared = true;
    } else {
        Osc = db_.DefaultOsc;
    }
}

void TExplorer::BeginInclude(const std::string& path, int line) {
    auto* item = new TExplorerItem(Current);
    item->Name = fs::path(path).filename().string();
    item->IsInclude = true;
    item->ImageIndex = item->AltImageIndex = 3;
    item->DuplicateImageIndex = 11;
    item->Duplicate = IsDuplicate(item, ekInclude);
    item->Line = line;
    // Filed while Current is still the including file, so that the item lands in that file's
    // group. Only then does the include become Current and get an empty level of groups.
    AddToGroup("Includes", item);
    Current = item;
    item->Path = GetFileNameOnDisk(path).string();
    Stack.Push();
}

void TExplorer::EndInclude() {
    if (Current == &Root || Stack.Depth() <= 1) return;
    Current = Current->Parent;
    Stack.Pop();
    // The second step up: the first went from the include to its "Includes" group, this one goes
    // to the file that holds the group.
    if (Current && Current->Parent) Current = Current->Parent;
    if (!Current) Current = &Root;
}

void TExplorer::SetDevice(const std::string& name) {
    // The group is recorded under the old device name, so it must be found before Device changes.
    // Without a group only the name changes, and AddRegister makes the group later.
    TExplorerItem* group = Stack.FindBottom(Device);
    Device = name;
    if (!group) return;
    SFRNames.clear();
    // The names must leave Symbols before the items are cleared, or their entries would point to
    // items that are gone.
    for (TExplorerItem* c = group->FirstChild; c; c = c->Next) Symbols.Remove(c->Name);
    group->ClearChildren();
    group->Name = Device;
    if (!Stack.FindBottom(Device)) Stack.AddBottom(Device, group);
}

void TExplorer::AddRegister(const std::string& name) {
    auto* item = new TExplorerItem(Current);
    item->Name = name;
    item->Kind = ekRegister;
    const KindInfo* info = InfoOf(ekRegister);
    item->ImageIndex = info->image;
    item->AltImageIndex = info->altImage;
    item->DuplicateImageIndex = info->duplicateImage;
    item->Duplicate = IsDuplicate(item, ekRegister);
    // Registers go to the device group at the bottom of Stack whatever file is being read, so a
    // device named inside an include still fills the group under Root. AddToGroup is bypassed,
    // which leaves LastLabel as it was.
    TExplorerItem* group = Stack.FindBottom(Device);
    if (!group) {
        group = NewGroup(&Root, Device, false);
        Root.InsertFirstChild(group);
        Stack.AddBottom(Device, group);
    }
    group->AddChild(item);
    item->Parent = group;
    RegisterSymbol(item);
}

void TExplorer::AddBitName(const std::string& name) { SFRNames.push_back(name); }

// The name is kept for EndParse even if the register is unknown; only the bit's details need a
// recorded register.
void TExplorer::AddRegisterBit(const std::string& name, const std::string& hint, const std::string& registerName,
                               int bit, bool isProtected) {
    SFRNames.push_back(name);
    if (TExplorerItem* reg = RecordedRegister(registerName)) reg->Registers.AddBitName(bit, name, hint, isProtected);
}

void TExplorer::AddRegisterField(const std::string& description, const std::string& hint,
                                 const std::string& registerName, int lowBit, int highBit) {
    if (TExplorerItem* reg = RecordedRegister(registerName)) reg->Registers.AddField(lowBit, highBit, description, hint);
}

// Gives 1 for expanded, 0 for collapsed and -1 when nothing was stored, so that a caller can tell
// a collapsed node from one never touched.
int TExplorer::GetExpandState(std::string_view key) const {
    TSymData* d = ExpandState.Find(key);
    return d ? d->Tag : -1;
}

void TExplorer::SetExpandState(std::string_view key, bool expanded) {
    TSymData* d = ExpandState.Find(key);
    if (!d) d = ExpandState.Add(key);
    d->Tag = expanded ? 1 : 0;
}

TExplorerItem* TExplorer::FindChildByName(std::string_view name, const TExplorerItem* node) {
    if (!node) return nullptr;
    for (TExplorerItem* c = node->FirstChild; c; c = c->Next)
        if (EqualsNoCase(c->Name, name)) return c;
    return nullptr;
}

// Also searches the siblings after node. Declarations carry a Path as well, so it matters that a
// file's own node is met before the items below it.
TExplorerItem* TExplorer::FindItemByPath(std::string_view path, TExplorerItem* node) const {
    // Pre-order, depth first; siblings are walked in a loop so long lists do not deepen the stack.
    for (TExplorerItem* n = node; n; n = n->Next) {
        if (EqualsNoCase(n->Path, path)) return n;
        if (TExplorerItem* found = FindItemByPath(path, n->FirstChild)) return found;
    }
    return nullptr;
}

// Appends the direct includes of one file, without going into theirs. An unknown file or one
// without includes leaves the list unchanged.
void TExplorer::GetIncludeFiles(std::string_view fileName, std::vector<std::string>& list) {
    TExplorerItem* start = FindItemByPath(fileName, &Root);
    TExplorerItem* group = FindChildByName("includes", start);
    if (!group) return;
    for (TExplorerItem* c = group->FirstChild; c; c = c->Next) list.push_back(c->Path);
}

void TExplorer::DeleteIncludeResultFiles(std::string_view fileName) {
    std::vector<std::string> includes;
    GetIncludeFiles(fileName, includes);
    for (const auto& inc : includes) {
        fs::path kve = ReplaceFileExt(inc, ".kve");
        if (auto found = platform::FindPathCaseBlind(kve)) platform::RemoveFileQuietly(*found);
    }
}

void TExplorer::ForEachUserSymbol(const std::function<void(const std::string&, TTokenKind)>& f, bool highlightMacros) const {
    // Pre-order walk with an explicit stack: a node, its children, then its next sibling.
    std::vector<const TExplorerItem*> pending;
    if (Root.FirstChild) pending.push_back(Root.FirstChild);
    while (!pending.empty()) {
        const TExplorerItem* n = pending.back();
        pending.pop_back();
        // The sibling is pushed before the child, so the child is taken first and the walk stays
        // in tree order.
        if (n->Next) pending.push_back(n->Next);
        if (n->FirstChild) pending.push_back(n->FirstChild);
        if (const KindInfo* info = InfoOf(n->Kind)) {
            TTokenKind tk = info->token;
            if (n->Kind == ekMacro && !highlightMacros) tk = tkIdentifier;
            f(n->Name, tk);
        }
    }
}

void TExplorer::UpdateSymbolDatabase() {
    db_.AddSymbol(Device, tkDevice);
    if (!db_.UserSymbols) return;
    BuildUserWords(db_.SymbolAutoHighlightMacro);
    // The swap puts the new words into the table the database already holds; the old words end up
    // in UserWords and are freed by the reset. UserWords is null afterwards.
    std::swap(*db_.UserSymbols, *UserWords);
    UserWords.reset();
}

// The fingerprint lets two results be compared without going through their tables. It depends on
// the order of the words and on their kinds, so recoloured macros change it too.
void TExplorer::BuildUserWords(bool highlightMacros) {
    auto table = std::make_unique<TSymTable>(kUserSymbolTableSize);
    // FNV-1a over the device, the core and every word with its kind, in table order.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        // Closes each piece, so that "ab" followed by "c" does not feed the hash the same bytes as
        // "a" followed by "bc".
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    mix(Device);
    mix(std::string(1, static_cast<char>(Core)));
    ForEachUserSymbol(
        [&](const std::string& name, TTokenKind kind) {
            mix(name);
            mix(std::string(1, static_cast<char>(kind)));
            TSymDatabase::AddSymbolTo(*table, name, kind);
        },
        highlightMacros);
    UserWords = std::move(table);
    UserWordsFingerprint = h;
}

// Writes one line per node in tree order, indented two spaces per level. A variable inside a root
// group may read "  Count [7] :12 dup as Word"; a zero kind or line is left out.
std::string TExplorer::Dump() const {
    std::string out;
    std::vector<std::pair<const TExplorerItem*, int>> pending;
    if (Root.FirstChild) pending.push_back({Root.FirstChild, 0});
    while (!pending.empty()) {
        auto [n, depth] = pending.back();
        pending.pop_back();
        if (n->Next) pending.push_back({n->Next, depth});
        if (n->FirstChild) pending.push_back({n->FirstChild, depth + 1});
        out += std::string(depth * 2, ' ') + n->Name;
        if (n->Kind) out += " [" + std::to_string(n->Kind) + "]";
        if (n->Line) out += " :" + std::to_string(n->Line);
        if (n->Duplicate) out += " dup";
        if (n->InInclude) out += " inc";
        if (!n->TypeName.empty()) out += " as " + n->TypeName;
        out += "\n";
    }
    return out;
}

}  // namespace ide
