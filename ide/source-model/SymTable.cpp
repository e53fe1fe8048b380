/*
 * Implements a chained hash table from names to records, with the ASCII case helpers it relies on.
 * Add, Find and Remove all turn the name into a key with MakeKey, hash that key to a bucket and
 * compare whole keys along its list. A bucket's list is allocated by its first Add. CaseSensitive
 * must be settled before the first Add, because stored keys are not rebuilt when it changes.
 */
#include "ide/source-model/SymTable.h"

namespace ide {

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Matches in any ASCII case; an unknown word leaves Kind as it was.
void TSymDatabaseItem::SetKindFromWord(std::string_view word) {
    static const struct { const char* word; TTokenKind kind; } kWords[] = {
        {"keyword", tkKey},          {"keywordpreprocessor", tkKeyPre},
        {"keyworddeclare", tkDeclare}, {"keywordasm", tkKeyASM},
        {"keyworduser", tkUser},     {"keywordimportant", tkImportant},
        {"keywordmacro", tkMacroParam}, {"keywordinternalvariable", tkInternalVar},
    };
    std::string w = LowerAscii(word);
    for (const auto& k : kWords)
        if (w == k.word) {
            Kind = k.kind;
            return;
        }
}

TSymTable::TSymTable(uint32_t size) { SetSize(size); }

// Drops all entries rather than rehashing them, since a key's bucket depends on the size.
void TSymTable::SetSize(uint32_t n) {
    Clear();
    size_ = n == 0 ? 1 : n;  // a table of no buckets could hold nothing; one bucket is the least
    buckets_.clear();
    buckets_.resize(size_);
}

void TSymTable::Clear() {
    for (auto& b : buckets_) b.reset();
}

uint32_t TSymTable::ElfHash(std::string_view key) {
    uint32_t h = 0;
    for (unsigned char b : key) {
        h = (h << 4) + b;
        // Folds the top four bits into bits 4 to 7, then clears them, so the next shift loses
        // nothing.
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return h;
}

// With 769 buckets, "ab" hashes to 97 * 16 + 98 = 1650 and lands in bucket 112.
uint32_t TSymTable::Hash(std::string_view key) const { return ElfHash(key) % size_; }

std::string TSymTable::MakeKey(std::string_view name) const {
    return CaseSensitive ? std::string(name) : LowerAscii(name);
}

TSymData* TSymTable::Add(std::string_view name) {
    std::string key = MakeKey(name);
    auto& slot = buckets_[Hash(key)];
    if (!slot) slot = std::make_unique<Bucket>();
    auto payload = std::make_unique<TSymData>();
    payload->Name = std::string(name);
    // Stays valid after the move below, until the entry is removed or the table cleared.
    TSymData* result = payload.get();
    slot->push_back(Node{std::move(key), std::move(payload)});
    return result;
}

TSymData* TSymTable::Find(std::string_view name) const {
    std::string key = MakeKey(name);
    const auto& slot = buckets_[Hash(key)];
    if (!slot) return nullptr;
    for (const auto& n : *slot)
        if (n.key == key) return n.payload.get();
    return nullptr;
}

bool TSymTable::Remove(std::string_view name) {
    std::string key = MakeKey(name);
    auto& slot = buckets_[Hash(key)];
    if (!slot) return false;
    for (auto it = slot->begin(); it != slot->end(); ++it)
        if (it->key == key) {
            // Destroys the payload and its Item; a later duplicate of the key then becomes the one
            // Find returns.
            slot->erase(it);
            if (slot->empty()) slot.reset();
            return true;
        }
    return false;
}

}  // namespace ide
