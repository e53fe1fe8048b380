/*
 * Checks a hash table of names that ignores the case of ASCII letters, keeps entries with equal
 * keys in the order they were added and creates or drops its buckets as entries come and go.
 */
#include "ide/source-model/SymTable.h"

#include <gtest/gtest.h>

using namespace ide;

TEST(SymTable, AddKeepsDuplicatesAndFindReturnsTheFirst) {
    TSymTable t(769);
    t.Add("Foo")->Tag = 1;
    t.Add("FOO")->Tag = 2;
    ASSERT_TRUE(t.Find("foo"));
    EXPECT_EQ(t.Find("foo")->Name, "Foo");
    // The key matches both entries; "Foo" goes because it was added first, not because of its
    // spelling.
    EXPECT_TRUE(t.Remove("FOO"));  // removes the first entry of the key
    ASSERT_TRUE(t.Find("foo"));
    EXPECT_EQ(t.Find("foo")->Name, "FOO");
    EXPECT_EQ(t.Find("fOo")->Tag, 2);
}

TEST(SymTable, EmptyBucketsComeAndGo) {
    TSymTable t(193);
    uint32_t slot = t.Hash("abc");
    EXPECT_FALSE(t.Remove("abc"));
    EXPECT_FALSE(t.HasBucket(slot));
    t.Add("abc");
    EXPECT_TRUE(t.HasBucket(slot));
    EXPECT_TRUE(t.Remove("ABC"));
    // Removing the last entry drops the bucket, and a later Add must be able to create it again.
    EXPECT_FALSE(t.HasBucket(slot));
    t.Add("abc");
    EXPECT_TRUE(t.HasBucket(slot));
}

TEST(SymTable, KeysFoldOnlyAsciiLetters) {
    TSymTable t(389);
    t.Add("");
    EXPECT_EQ(t.Hash(""), 0u);
    EXPECT_TRUE(t.Find(""));
    t.Add("\xC4x");
    EXPECT_TRUE(t.Find("\xC4X"));
    EXPECT_FALSE(t.Find("\xE4x"));  // a byte above 127 is never folded
    t.Add("a_b");
    EXPECT_FALSE(t.Find("a-b"));
}

TEST(SymTable, ElfHashFoldsTheTopBits) {
    // Known values of the System V ELF hash.
    EXPECT_EQ(TSymTable::ElfHash(""), 0u);
    EXPECT_EQ(TSymTable::ElfHash("a"), 0x61u);
    EXPECT_EQ(TSymTable::ElfHash("printf"), 0x077905A6u);
    EXPECT_EQ(TSymTable::ElfHash("exit"), 0x0006CF04u);
    std::string longKey(200, '\xFF');
    // Each step clears the top four bits, so even 200 bytes of 0xFF stay below 2^28.
    EXPECT_LT(TSymTable::ElfHash(longKey), 1u << 28);
}

TEST(SymTable, ClearDestroysOwnedItemsButNotData) {
    TSymTable t(6151);
    int payload = 5;
    TSymData* d = t.Add("x");
    d->Item = std::make_unique<TSymDatabaseItem>();
    d->Data = &payload;
    t.Clear();
    EXPECT_FALSE(t.Find("x"));
    EXPECT_EQ(t.Size(), 6151u);
    // Clear frees the items but not Data, which here points to a local variable.
    EXPECT_EQ(payload, 5);
}
