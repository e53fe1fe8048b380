/*
 * Checks the data structures behind the explorer tree: the eight bit slots of a register, the
 * linked list of child items, and the stack of named scopes. The slot tests add fields and bit
 * names in a chosen order and compare the result as text, because a later entry can push out an
 * earlier one. The tree tests take items out, put them back, copy and prune them, and then look at
 * the links, indexes and counts that must stay in step.
 */
#include "ide/source-model/ExplorerNode.h"

#include <gtest/gtest.h>

using namespace ide;

namespace {

// The slots as text: "b" for bit names, "f<lo>..<hi>" for a field, "." for empty.
std::string Slots(const TExplorerSFR& s) {
    std::string out;
    for (int b = 0; b < 8; ++b) {
        const TSFRItem* i = s.Items(b);
        if (!i) out += ".";
        else if (i->Kind == sfrBitNames) out += "b";
        else out += "f" + std::to_string(i->LowBit) + ".." + std::to_string(i->HighBit);
        // A space follows the last slot too, which is why the expected strings end with one.
        out += " ";
    }
    return out;
}

}  // namespace

TEST(ExplorerSFR, SlotRules) {
    {
        // A field of one bit is widened to the whole register, 0..7, but stays in the slot of the
        // bit it was given, here 3.
        TExplorerSFR s;
        s.AddField(3, 3, "whole", "");
        EXPECT_EQ(Slots(s), ". . . f0..7 . . . . ");
        EXPECT_TRUE(s.Items(3)->WholeRegister);
    }
    {
        TExplorerSFR s;
        // The field lies in slot 6, the slot of its second limit. The bit name at 5 falls inside
        // 4..6 and removes it, and the same field is then refused because a bit name is in its
        // range.
        s.AddField(4, 6, "d", "");
        s.AddBitName(5, "B5", "", false);
        EXPECT_EQ(Slots(s), ". . . . . b . . ");
        s.AddField(4, 6, "again", "");
        EXPECT_EQ(Slots(s), ". . . . . b . . ");
    }
    {
        TExplorerSFR s;
        // The new field 2..5 shares bit 2 with the first field and bit 5 with the second, so both
        // give way.
        s.AddField(0, 2, "", "");
        s.AddField(5, 6, "", "");
        s.AddField(2, 5, "", "");
        EXPECT_EQ(Slots(s), ". . . . . f2..5 . . ");
    }
    {
        TExplorerSFR s;
        // A field over the whole register is the exception to the overlap rule: it keeps slot 7
        // beside 2..5.
        s.AddField(0, 7, "", "");
        s.AddField(2, 5, "", "");
        EXPECT_EQ(Slots(s), ". . . . . f2..5 . f0..7 ");
    }
    {
        TExplorerSFR s;
        // Reversed limits are kept as given, and the second one still picks the slot.
        s.AddField(5, 2, "", "");
        EXPECT_EQ(Slots(s), ". . f5..2 . . . . . ");
    }
    {
        TExplorerSFR s;
        s.AddField(6, 9, "", "");  // no slot above bit 7
        s.AddField(-1, 3, "", "");
        s.AddField(8, 8, "", "");
        s.AddBitName(8, "X", "", false);
        s.AddBitName(-1, "Y", "", false);
        EXPECT_EQ(Slots(s), ". . . . . . . . ");
        EXPECT_FALSE(s.HasInfo());
        EXPECT_EQ(s.Items(8), nullptr);
    }
}

TEST(ExplorerSFR, NamesCollectAndCopiesAreIndependent) {
    TExplorerSFR s;
    s.Name = "INTCON";
    s.AddBitName(1, "INT0IF", "flag", false);
    // A second name for the same bit joins the first one in slot 1, with its own hint and
    // protection.
    s.AddBitName(1, "INT0F", "", true);
    ASSERT_EQ(s.Items(1)->NameCount(), 2);
    EXPECT_EQ(s.Items(1)->GetName(0), "INT0IF");
    EXPECT_EQ(s.Items(1)->GetHint(0), "flag");
    EXPECT_TRUE(s.Items(1)->IsProtected(1));
    TExplorerSFR copy;
    copy.Assign(s);
    // Clearing the source after the copy shows that the copy holds its own items.
    s.Clear();
    EXPECT_EQ(copy.Name, "INTCON");
    ASSERT_NE(copy.Items(1), nullptr);
    EXPECT_EQ(copy.Items(1)->NameCount(), 2);
    EXPECT_TRUE(copy.HasBitNames());
    EXPECT_FALSE(copy.HasFields());
}

TEST(ExplorerItem, ChildListKeepsIndexes) {
    TExplorerItem root;
    TExplorerItem* c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = new TExplorerItem(&root);
        c[i]->Name = "c" + std::to_string(i);
        root.AddChild(c[i]);
    }
    root.RemoveChild(c[1]);
    EXPECT_EQ(root.ChildCount, 3);
    EXPECT_EQ(c[0]->Index, 0);
    EXPECT_EQ(c[2]->Index, 1);
    EXPECT_EQ(c[3]->Index, 2);
    EXPECT_EQ(c[0]->Next, c[2]);
    EXPECT_EQ(c[2]->Prev, c[0]);
    // The order is now c1, c0, c2, c3, so inserting at the front has to renumber the items behind
    // it.
    root.InsertFirstChild(c[1]);
    EXPECT_EQ(root.FirstChild, c[1]);
    EXPECT_EQ(c[3]->Index, 3);
    EXPECT_EQ(root.ChildCount, 4);
    root.RemoveChild(c[3]);
    EXPECT_EQ(root.LastChild, c[2]);
    // RemoveChild only unlinks an item, which is why c[1] could be inserted again and c[3] is
    // deleted here.
    delete c[3];
}

TEST(ExplorerItem, ExpandKeysAndDeepCopies) {
    TExplorerItem root;
    TExplorerItem* g = nullptr;
    for (const char* n : {"Dev", "Includes", "Declares"}) {
        g = new TExplorerItem(&root);
        g->Name = n;
        root.AddChild(g);
    }
    // Without children there is nothing to expand, so the key is empty. Once a child exists, the 2
    // before the bracket matches the group's zero-based Index.
    EXPECT_EQ(g->GetExpandKey(), "");
    auto* leaf = new TExplorerItem(g);
    leaf->Name = "x";
    leaf->Registers.AddBitName(0, "B0", "", false);
    g->AddChild(leaf);
    EXPECT_EQ(g->GetExpandKey(), "12(Declares)");
    auto* deeper = new TExplorerItem(leaf);
    deeper->Name = "y";
    leaf->AddChild(deeper);

    auto copy = std::make_unique<TExplorerItem>();
    copy->Assign(root);
    // The original's children are gone before the copy is read, so parent links and registers must
    // belong to the copy at both levels.
    root.ClearChildren();
    ASSERT_EQ(copy->ChildCount, 3);
    TExplorerItem* cg = copy->LastChild;
    EXPECT_EQ(cg->Parent, copy.get());
    ASSERT_EQ(cg->ChildCount, 1);
    EXPECT_EQ(cg->FirstChild->Name, "x");
    ASSERT_NE(cg->FirstChild->Registers.Items(0), nullptr);
    EXPECT_EQ(cg->FirstChild->FirstChild->Name, "y");
}

TEST(ExplorerItem, PruneKeepsTopLevelGroups) {
    TExplorerItem root;
    auto* top = new TExplorerItem(&root);
    top->IsGroup = true;
    root.AddChild(top);
    auto* inc = new TExplorerItem(top);
    top->AddChild(inc);
    auto* emptyGroup = new TExplorerItem(inc);
    emptyGroup->IsGroup = true;
    inc->AddChild(emptyGroup);
    auto* emptyTop = new TExplorerItem(&root);
    emptyTop->IsGroup = true;
    root.AddChild(emptyTop);
    // The empty group below inc goes, while emptyTop stays because it sits directly under the
    // root. The item inc has no children left either but is no group, so it stays too.
    root.PruneEmptyGroups();
    EXPECT_EQ(root.ChildCount, 2);
    EXPECT_EQ(inc->ChildCount, 0);
}

TEST(ExplorerStack, ScopesFindTopAndBottom) {
    TExplorerStack s;
    TExplorerItem a, b;
    s.AddTop("Labels", &a);
    s.Push();
    // FindTop looks in the newest scope alone and FindBottom still reaches the first one. Both
    // ignore the case of the name.
    EXPECT_EQ(s.FindTop("labels"), nullptr);
    EXPECT_EQ(s.FindBottom("LABELS"), &a);
    s.AddTop("Labels", &b);
    EXPECT_EQ(s.FindTop("Labels"), &b);
    s.Pop();
    EXPECT_EQ(s.FindTop("Labels"), &a);
    s.Reset();
    EXPECT_EQ(s.FindTop("Labels"), nullptr);
}
