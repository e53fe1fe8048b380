#pragma once
// The code-explorer model of one source file: a tree of groups and declarations, the device with
// its registers and their bit information, the core and oscillator the source declares, and the
// lookup tables used while the tree is built. A parse fills a fresh model on its own thread; the
// main thread keeps a copy per open file (Assign).
#include "ide/source-model/ExplorerNode.h"
#include "ide/source-model/SymDatabase.h"

#include <memory>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ide {

enum TExplorerKind : int {
    ekNone = 0, ekInclude = 2, ekRegister = 3, ekBitName = 4, ekDeclare = 5, ekConstant = 6,
    ekVariable = 7, ekAlias = 8, ekLabel = 9, ekDataLabel = 10, ekMacro = 11,
};
constexpr int tcTypeName = 100;
constexpr int tcModifier = 101;

class TExplorer {
public:
    explicit TExplorer(TSymDatabase& db);
    TExplorer(const TExplorer&) = delete;
    TExplorer& operator=(const TExplorer&) = delete;

    std::string Device;
    uint8_t Core;
    int32_t Osc;
    TExplorerItem Root;
    TExplorerItem* Current = &Root;
    TExplorerStack Stack;
    TSymTable ExpandState{389};
    TSymTable Symbols{6151};
    std::vector<std::string> SFRNames;
    TExplorerItem* LastLabel = nullptr;

    void Clear();
    void BeginParse();
    void EndParse();
    void Assign(const TExplorer* source);

    void BeginInclude(const std::string& path, int line);
    void EndInclude();
    void SetDevice(const std::string& name);
    void AddRegister(const std::string& name);
    void AddBitName(const std::string& name);
    void AddRegisterBit(const std::string& name, const std::string& hint, const std::string& registerName,
                        int bit, bool isProtected);
    void AddRegisterField(const std::string& description, const std::string& hint,
                          const std::string& registerName, int lowBit, int highBit);
    void AddDeclare(const std::string& name, int line);
    void AddAssignment(const std::string& name, int line);
    void AddConstant(const std::string& name, int line);
    void AddSymbol(const std::string& name, const std::string& value, int line);
    void AddVariable(const std::string& name, const std::string& typeName, bool shared, int line);
    void AddAlias(const std::string& name, const std::string& target, const std::string& member, int line);
    void AddLabel(const std::string& name, int line);
    void MakeLastLabelData();
    void AddDataLabel(const std::string& name, int line);
    void AddMacro(const std::string& name, int line);
    void SetXtal(const std::string& value, int line);

    int GetSymbolKind(std::string_view name) const;
    int GetTypeClass(std::string_view name) const;
    bool IsInInclude() const { return Current->Parent != nullptr; }
    std::string GetCurrentPath() const { return Current->Path; }

    int GetExpandState(std::string_view key) const;
    void SetExpandState(std::string_view key, bool expanded);
    static TExplorerItem* FindChildByName(std::string_view name, const TExplorerItem* node);
    TExplorerItem* FindItemByPath(std::string_view path, TExplorerItem* node) const;
    void GetIncludeFiles(std::string_view fileName, std::vector<std::string>& list);
    // Deletes the result file (".kve") of every file the given file includes directly.
    void DeleteIncludeResultFiles(std::string_view fileName);
    // The device into the keyword table and the model's words into the active file's table
    // (the symbol database's UserSymbols).
    void UpdateSymbolDatabase();
    // Every word UpdateSymbolDatabase enters, with its token kind, in the same order; macros are
    // coloured as macros only with `highlightMacros`.
    void ForEachUserSymbol(const std::function<void(const std::string&, TTokenKind)>& f, bool highlightMacros) const;

    // The words as a finished table for the highlighter, and a digest of them and their kinds
    // with the device and core (equal digests, same colouring). The background parse builds
    // them on its own thread, so the window only swaps the table in.
    std::unique_ptr<TSymTable> UserWords;
    std::uint64_t UserWordsFingerprint = 0;
    void BuildUserWords(bool highlightMacros);

    // The tree as indented text, one node a line (tests and diagnostics).
    std::string Dump() const;

private:
    TExplorerItem* AddGroup(const std::string& name, bool expandedByDefault);
    static TExplorerItem* NewGroup(TExplorerItem* parent, const std::string& name, bool expandedByDefault);
    TExplorerItem* MakeGroup(const std::string& name, bool expandedByDefault);
    void AddToGroup(const std::string& groupName, TExplorerItem* item);
    bool IsDuplicate(TExplorerItem* item, int kindAsked);
    bool IsSameVariable(const TExplorerItem* item) const;
    void RegisterSymbol(TExplorerItem* item);
    void AddTypeName(std::string_view name, int tag);
    void ResetTypeNames();
    TExplorerItem* NewDeclaration(const std::string& name, int kind, int line);
    void File(TExplorerItem* item, int kind);
    void FileDeclaration(const std::string& name, int kind, int line);
    // The register recorded under the name, with its bit information named after it; or none.
    TExplorerItem* RecordedRegister(const std::string& registerName) const;

    TSymDatabase& db_;
};

// A whole number written in decimal (with an optional "-"), or in hexadecimal after "$" or "0x".
bool ParseIntegerValue(const std::string& text, int32_t& out);

// Group names of the tree, by declaration kind.
const char* GroupNameOf(int kind);

}  // namespace ide
