#pragma once
// Building blocks of the code explorer's tree: the bit information of a register (eight slots of
// bit names or described bit fields), the tree node with its child list, and the stack of
// group-name scopes used while the parse descends into included files. A tree is built on one
// thread and crosses to another only as a copy.
#include "ide/source-model/SymDatabaseItem.h"
#include "ide/source-model/SymTable.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ide {

enum TSFRItemKind : uint8_t { sfrNone = 0, sfrBitNames = 1, sfrField = 2 };

struct TSFRItem {
    TSFRItemKind Kind = sfrNone;
    struct BitName {
        std::string Name;
        std::string Hint;
        bool Protected = false;
        bool operator==(const BitName&) const = default;
    };
    std::vector<BitName> Names;  // names of one bit, in the order added
    std::string Description;
    std::string Hint;
    int LowBit = 0;
    int HighBit = 0;
    bool WholeRegister = false;

    void Clear();
    void AddName(const std::string& name, const std::string& hint, bool isProtected);
    void SetField(int lowBit, int highBit, const std::string& description, const std::string& hint);
    int NameCount() const { return static_cast<int>(Names.size()); }
    const std::string& GetName(int i) const { return Names.at(i).Name; }
    const std::string& GetHint(int i) const { return Names.at(i).Hint; }
    bool IsProtected(int i) const { return Names.at(i).Protected; }
    bool operator==(const TSFRItem&) const = default;
};

class TExplorerSFR {
public:
    TExplorerSFR() = default;
    TExplorerSFR(const TExplorerSFR& other) { Assign(other); }
    TExplorerSFR& operator=(const TExplorerSFR& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    std::string Name;
    static constexpr int Count() { return 8; }
    TSFRItem* Items(int bit) const { return bit >= 0 && bit < 8 ? slots_[bit].get() : nullptr; }

    void Clear();
    void Assign(const TExplorerSFR& source);
    bool HasBitNames() const;
    bool HasFields() const;
    bool HasInfo() const { return HasFields() || HasBitNames(); }
    void AddBitName(int bit, const std::string& name, const std::string& hint, bool isProtected);
    // A field of bits LowBit..HighBit, kept in the slot of its high bit. A range that reaches
    // outside bits 0..7 is refused.
    void AddField(int lowBit, int highBit, const std::string& description, const std::string& hint);
    void RemoveFieldsCovering(int bit);
    void RemoveFieldsOverlapping(int lowBit, int highBit);
    bool HasBitNameIn(int lowBit, int highBit) const;

private:
    std::array<std::unique_ptr<TSFRItem>, 8> slots_;
};

class TExplorerItem;

struct TExplorerNode {
    std::string Name;
    int Kind = 0;
    std::string ExpandKey;
    bool IsInclude = false;
    bool InInclude = false;
    bool Duplicate = false;
    bool ExpandedByDefault = false;
    bool IsGroup = false;
    std::string Path;
    int ImageIndex = 0;
    int AltImageIndex = 0;
    int OpenImageIndex = 0;
    int DuplicateImageIndex = 0;
    int Line = 0;
    std::string TypeName;
    CoreSet Cores = kAllCores;
    TExplorerSFR Registers;
    TExplorerItem* Prev = nullptr;  // siblings, not owned
    TExplorerItem* Next = nullptr;

    // Copies every data field and the bit information; the sibling links are not copied.
    void AssignNode(const TExplorerNode& source);
};

class TExplorerItem : public TExplorerNode {
public:
    explicit TExplorerItem(TExplorerItem* parent = nullptr) : Parent(parent) {}
    ~TExplorerItem();
    TExplorerItem(const TExplorerItem&) = delete;
    TExplorerItem& operator=(const TExplorerItem&) = delete;

    TExplorerItem* FirstChild = nullptr;  // owned, with all siblings after it
    TExplorerItem* LastChild = nullptr;
    TExplorerItem* Parent = nullptr;
    int ChildCount = 0;
    int Index = 0;

    void AddChild(TExplorerItem* child);
    void InsertFirstChild(TExplorerItem* child);
    // Unlinks the child; it is neither freed nor re-parented.
    void RemoveChild(TExplorerItem* child);
    void ClearChildren();
    bool HasChildren() const { return FirstChild != nullptr; }
    // A deep copy of the source's subtree below this item.
    void Assign(const TExplorerItem& source);
    // Removes groups left empty at least two levels below the root.
    void PruneEmptyGroups();
    const std::string& GetExpandKey();
};

class TExplorerStack {
public:
    TExplorerStack() { Push(); }
    void Clear() { scopes_.clear(); }
    void Reset() {
        Clear();
        Push();
    }
    void Push() { scopes_.push_back(std::make_unique<TSymTable>(193)); }
    void Pop() {
        if (!scopes_.empty()) scopes_.pop_back();
    }
    size_t Depth() const { return scopes_.size(); }
    TExplorerItem* FindTop(std::string_view name) const { return Find(scopes_.back().get(), name); }
    TExplorerItem* FindBottom(std::string_view name) const { return Find(scopes_.front().get(), name); }
    void AddTop(std::string_view name, TExplorerItem* item) { scopes_.back()->Add(name)->Data = item; }
    void AddBottom(std::string_view name, TExplorerItem* item) { scopes_.front()->Add(name)->Data = item; }

private:
    static TExplorerItem* Find(const TSymTable* t, std::string_view name) {
        if (!t) return nullptr;
        TSymData* d = t->Find(name);
        return d ? static_cast<TExplorerItem*>(d->Data) : nullptr;
    }
    std::vector<std::unique_ptr<TSymTable>> scopes_;
};

}  // namespace ide
