/*
 * Keeps a register's bit information in eight slots and maintains the explorer tree as doubly
 * linked child lists. In the slots a bit name outranks a field: naming a bit drops the fields that
 * cover it, and a field is refused where a bit of its range is already named. In the tree a parent
 * owns its children, and the list methods keep the links, Index and ChildCount in step. Copying is
 * deep: data first, then fresh nodes for the children.
 */
#include "ide/source-model/ExplorerNode.h"

namespace ide {

void TSFRItem::Clear() {
    Names.clear();
    Description.clear();
    Hint.clear();
    LowBit = HighBit = 0;
}

void TSFRItem::AddName(const std::string& name, const std::string& hint, bool isProtected) {
    Kind = sfrBitNames;
    Names.push_back({name, hint, isProtected});
}

void TSFRItem::SetField(int lowBit, int highBit, const std::string& description, const std::string& hint) {
    Kind = sfrField;
    Description = description;
    Hint = hint;
    // Equal ends stand for the whole register: a field given as 3..3 is stored as 0..7, so a name
    // later put on bit 6 removes it, although it sits in slot 3.
    if (lowBit == highBit) {
        WholeRegister = true;
        LowBit = 0;
        HighBit = 7;
    } else {
        LowBit = lowBit;
        HighBit = highBit;
    }
}

void TExplorerSFR::Clear() {
    for (auto& s : slots_) s.reset();
}

// The slots are emptied before the source is read, so the source must be another object; operator=
// checks this before it calls here.
void TExplorerSFR::Assign(const TExplorerSFR& source) {
    Clear();
    Name = source.Name;
    for (int i = 0; i < 8; ++i)
        if (source.slots_[i]) slots_[i] = std::make_unique<TSFRItem>(*source.slots_[i]);
}

bool TExplorerSFR::HasBitNames() const {
    for (const auto& s : slots_)
        if (s && s->Kind == sfrBitNames) return true;
    return false;
}

bool TExplorerSFR::HasFields() const {
    for (const auto& s : slots_)
        if (s && s->Kind == sfrField) return true;
    return false;
}

void TExplorerSFR::AddBitName(int bit, const std::string& name, const std::string& hint, bool isProtected) {
    if (bit < 0 || bit > 7) return;
    // Must come before the slot is used: a field ending at this bit lives in this very slot, and
    // AddName would otherwise turn it into a name item that still carries the field's description.
    RemoveFieldsCovering(bit);
    if (!slots_[bit]) slots_[bit] = std::make_unique<TSFRItem>();
    slots_[bit]->AddName(name, hint, isProtected);
}

void TExplorerSFR::AddField(int lowBit, int highBit, const std::string& description, const std::string& hint) {
    // The slot table holds bits 0..7 only: a field reaching past them has no slot to live in.
    if (lowBit < 0 || lowBit > 7 || highBit < 0 || highBit > 7) return;
    // With bit 3 named, a field 2..4 is dropped here, while 4..6 is still taken.
    if (HasBitNameIn(lowBit, highBit)) return;
    RemoveFieldsOverlapping(lowBit, highBit);
    auto& slot = slots_[highBit];
    slot = std::make_unique<TSFRItem>();
    slot->SetField(lowBit, highBit, description, hint);
}

void TExplorerSFR::RemoveFieldsCovering(int bit) {
    for (auto& s : slots_)
        if (s && s->Kind == sfrField && s->LowBit <= bit && bit <= s->HighBit) s.reset();
}

void TExplorerSFR::RemoveFieldsOverlapping(int lowBit, int highBit) {
    for (auto& s : slots_)
        if (s && s->Kind == sfrField &&
            ((s->LowBit >= lowBit && s->LowBit <= highBit) || (s->HighBit >= lowBit && s->HighBit <= highBit)))
            s.reset();
}

bool TExplorerSFR::HasBitNameIn(int lowBit, int highBit) const {
    for (int b = std::max(lowBit, 0); b <= highBit && b < 8; ++b)
        if (slots_[b] && slots_[b]->Kind == sfrBitNames) return true;
    return false;
}

// Fields are copied one by one, so a field added to TExplorerNode is lost in copies until it is
// listed here too.
void TExplorerNode::AssignNode(const TExplorerNode& s) {
    Name = s.Name;
    Kind = s.Kind;
    ExpandKey = s.ExpandKey;
    IsInclude = s.IsInclude;
    InInclude = s.InInclude;
    Duplicate = s.Duplicate;
    ExpandedByDefault = s.ExpandedByDefault;
    IsGroup = s.IsGroup;
    Path = s.Path;
    ImageIndex = s.ImageIndex;
    AltImageIndex = s.AltImageIndex;
    OpenImageIndex = s.OpenImageIndex;
    DuplicateImageIndex = s.DuplicateImageIndex;
    Line = s.Line;
    TypeName = s.TypeName;
    Cores = s.Cores;
    Registers.Assign(s.Registers);
}

// Frees the whole subtree, but does not unlink the item from its parent; a listed child needs
// RemoveChild before it is deleted.
TExplorerItem::~TExplorerItem() { ClearChildren(); }

// Takes ownership of the child but leaves its Parent alone, so the child must have been
// constructed with this item as parent; pruning and GetExpandKey walk that link.
void TExplorerItem::AddChild(TExplorerItem* child) {
    child->Prev = LastChild;
    child->Next = nullptr;
    if (LastChild)
        LastChild->Next = child;
    else
        FirstChild = child;
    LastChild = child;
    child->Index = ChildCount++;
}

void TExplorerItem::InsertFirstChild(TExplorerItem* child) {
    if (!FirstChild) {
        AddChild(child);
        return;
    }
    child->Prev = nullptr;
    child->Next = FirstChild;
    FirstChild->Prev = child;
    FirstChild = child;
    ++ChildCount;
    int i = 0;
    // Every older child has moved up one place, so all of them are renumbered.
    for (TExplorerItem* c = FirstChild; c; c = c->Next) c->Index = i++;
}

void TExplorerItem::RemoveChild(TExplorerItem* child) {
    // Renumbering needs child->Next, so it runs before the links are cut: taking 1 out of 0, 1, 2,
    // 3 turns 2 and 3 into 1 and 2.
    for (TExplorerItem* c = child->Next; c; c = c->Next) --c->Index;
    if (child->Prev)
        child->Prev->Next = child->Next;
    else
        FirstChild = child->Next;
    if (child->Next)
        child->Next->Prev = child->Prev;
    else
        LastChild = child->Prev;
    child->Prev = child->Next = nullptr;
    --ChildCount;
}

void TExplorerItem::ClearChildren() {
    TExplorerItem* c = FirstChild;
    FirstChild = LastChild = nullptr;
    ChildCount = 0;
    while (c) {
        // Read before the delete, which frees the link along with the node.
        TExplorerItem* next = c->Next;
        delete c;
        c = next;
    }
}

void TExplorerItem::Assign(const TExplorerItem& source) {
    AssignNode(source);
    ClearChildren();
    for (const TExplorerItem* c = source.FirstChild; c; c = c->Next) {
        // The copy gets this item as its parent, and AddChild numbers it afresh. This item's own
        // Parent and sibling links stay as they were, so a subtree can be filled in place.
        auto* copy = new TExplorerItem(this);
        copy->Assign(*c);
        AddChild(copy);
    }
}

void TExplorerItem::PruneEmptyGroups() {
    TExplorerItem* c = FirstChild;
    while (c) {
        TExplorerItem* next = c->Next;
        // Children go first, so a group that held nothing but empty groups is itself empty by the
        // next test and goes in the same pass.
        if (c->HasChildren()) c->PruneEmptyGroups();
        if (c->IsGroup && c->Parent && c->Parent->Parent && !c->HasChildren()) {
            RemoveChild(c);
            delete c;
        }
        c = next;
    }
}

// The key is made of depth, position and name: a node with two ancestors, at index 3 and named
// "X", gives "23(X)". It is rebuilt on each call, so it changes when siblings are inserted or
// removed before the node; a childless node gives an empty key.
const std::string& TExplorerItem::GetExpandKey() {
    if (!HasChildren()) {
        ExpandKey.clear();
        return ExpandKey;
    }
    int ancestors = 0;
    for (TExplorerItem* p = Parent; p; p = p->Parent) ++ancestors;
    ExpandKey = std::to_string(ancestors) + std::to_string(Index) + "(" + Name + ")";
    return ExpandKey;
}

}  // namespace ide
