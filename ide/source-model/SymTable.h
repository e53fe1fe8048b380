#pragma once
// The IDE's name-to-record map: a chained hash table whose bucket count is fixed when it is made
// (a prime chosen by the owner), keyed by the ASCII-lower-cased name. Add does not check for
// duplicates: a second entry of a key sits behind the first and Find returns the first.
#include "ide/source-model/SymDatabaseItem.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

// Bucket count of a file's own word table (its labels, variables, registers...).
inline constexpr uint32_t kUserSymbolTableSize = 769;

// The payload of one entry.
struct TSymData {
    std::string Name;                        // as passed to Add, in its own case
    std::unique_ptr<TSymDatabaseItem> Item;  // owned: destroyed with the entry
    void* Data = nullptr;                    // not owned, never freed by the table
    int32_t Tag = 0;
};

class TSymTable {
public:
    explicit TSymTable(uint32_t size);

    void SetSize(uint32_t n);
    void Clear();
    uint32_t Size() const { return size_; }
    bool CaseSensitive = false;

    // ELF hash of the key modulo Size.
    uint32_t Hash(std::string_view key) const;
    static uint32_t ElfHash(std::string_view key);

    TSymData* Add(std::string_view name);
    TSymData* Find(std::string_view name) const;
    bool Remove(std::string_view name);

    // Visits every entry, bucket by bucket, each bucket in insertion order.
    template <class F> void ForEach(F&& f) const {
        for (const auto& b : buckets_)
            if (b) for (const auto& n : *b) f(*n.payload);
    }
    bool HasBucket(uint32_t index) const { return index < buckets_.size() && buckets_[index] != nullptr; }

private:
    struct Node {
        std::string key;
        std::unique_ptr<TSymData> payload;
    };
    using Bucket = std::list<Node>;
    std::string MakeKey(std::string_view name) const;

    uint32_t size_ = 0;
    std::vector<std::unique_ptr<Bucket>> buckets_;
};

}  // namespace ide
