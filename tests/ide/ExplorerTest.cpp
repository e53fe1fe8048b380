/*
 * Runs the explorer over small programs in a temporary folder and compares the tree it builds,
 * mostly through the text that Dump returns. Env supplies the folder and the symbol database; a
 * test writes its device and include files first, then makes a Request from a source and passes it
 * to Parse. The flags for a declared device and oscillator land in the shared database, while the
 * tree, the oscillator value and the core belong to the explorer. Later tests check the effects
 * outside the tree: copies, the user symbol table and the deletion of result files.
 */
#include "ide/source-model/Explorer.h"

#include "IdeFixtures.h"

#include <gtest/gtest.h>

using namespace ide;
using idetest::Env;

TEST(Explorer, ClearGivesTheNineGroups) {
    Env s;
    TExplorer e(s.db);
    e.SetExpandState("16(Labels)", true);
    // The second round shows that Clear rebuilds the groups instead of adding nine more.
    for (int round = 0; round < 2; ++round) {
        e.Clear();
        std::vector<std::string> names;
        for (auto* c = e.Root.FirstChild; c; c = c->Next) names.push_back(c->Name);
        EXPECT_EQ(names, (std::vector<std::string>{"18F25K20", "Includes", "Declares", "Constants", "Variables",
                                                   "Alias and Modifiers", "Labels", "Macros", "Data Labels"}));
        EXPECT_FALSE(e.Root.FirstChild->ExpandedByDefault);
        EXPECT_TRUE(e.Root.LastChild->ExpandedByDefault);
    }
    // The state set before Clear is still there, and its key is found in another case. An unknown
    // key gives -1, which keeps it apart from a collapsed one.
    EXPECT_EQ(e.GetExpandState("16(labels)"), 1);
    EXPECT_EQ(e.GetExpandState("other"), -1);
}

TEST(Explorer, TheFixtureProgram) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    s.Write("w/lcd.inc", "DIM LcdBuf[16] AS BYTE\n");
    // The program has no DEVICE line, so the registers come from the default device 18F25K20. The
    // include file lies beside main.bas and is found from there.
    auto src = s.Write("w/main.bas",
                       "DIM Count AS BYTE\n"
                       "DIM Count AS WORD\n"
                       "SYMBOL Led = PORTB.0\n"
                       "Table: CDATA 1, 2\n"
                       "INCLUDE \"lcd.inc\"\n");
    auto e = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    // The number in brackets is the kind, the one after the colon the line. Both declarations of
    // Count are marked dup, not just the second. An include file carries its own groups below its
    // name, and what it declares is marked inc.
    EXPECT_EQ(e->Dump(),
              "18F25K20\n"
              "  PORTB [3]\n"
              "  INTCON [3]\n"
              "Includes\n"
              "  lcd.inc :5\n"
              "    Variables\n"
              "      LcdBuf [7] :1 inc as BYTE\n"
              "Declares\n"
              "Constants\n"
              "Variables\n"
              "  Count [7] :1 dup as BYTE\n"
              "  Count [7] :2 dup as WORD\n"
              "Alias and Modifiers\n"
              "  Led [8] :3\n"
              "Labels\n"
              "Macros\n"
              "Data Labels\n"
              "  Table [10] :4\n");
    TExplorerItem* portb = e->Root.FirstChild->FirstChild;
    ASSERT_NE(portb->Registers.Items(0), nullptr);
    EXPECT_EQ(portb->Registers.Items(0)->GetName(0), "RB0");
    EXPECT_EQ(portb->Registers.Items(0)->GetHint(0), "PORT B 0");
    TExplorerItem* intcon = portb->Next;
    ASSERT_NE(intcon->Registers.Items(4), nullptr);
    EXPECT_TRUE(intcon->Registers.Items(4)->IsProtected(0));
    TExplorerItem* lcd = e->Root.FirstChild->Next->FirstChild;
    // The include and the variable declared in it carry the full path of lcd.inc, so their line
    // numbers refer to that file and not to main.bas.
    EXPECT_EQ(lcd->Path, (src.parent_path() / "lcd.inc").string());
    EXPECT_EQ(lcd->FirstChild->FirstChild->Path, lcd->Path);
    std::vector<std::string> includes;
    e->GetIncludeFiles(src.string(), includes);
    // The list holds the include alone; the main file passed in is not part of it.
    EXPECT_EQ(includes, (std::vector<std::string>{lcd->Path}));
    EXPECT_EQ(e->Core, 2);
}

TEST(Explorer, DeclarationRules) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    // Repeating a variable is allowed when SHARED is given and the type is the same; with another
    // type both are dup. Two DECLAREs of one name are fine, but a DECLARE and a label clash. The
    // target of AS decides the kind: a constant gives a constant, a register or a part of a
    // variable gives an alias, and an unknown name drops the declaration. An assignment is listed
    // only for a known directive or a name declared before, so "K = 2" needs its DECLARE.
    const struct { const char* source; const char* dump; } cases[] = {
        {"DIM x AS BYTE\nDIM x AS BYTE SHARED\n", "  x [7] :1 as BYTE\n  x [7] :2 as BYTE\n"},
        {"DIM x AS BYTE\nDIM x AS WORD SHARED\n", "  x [7] :1 dup as BYTE\n  x [7] :2 dup as WORD\n"},
        {"DECLARE A\nDECLARE A\n", "  A [5] :1\n  A [5] :2\n"},
        {"DECLARE A\nA:\n", "  A [5] :1 dup\n  A [9] :2 dup\n"},
        {"DIM x AS foo\n", ""},
        {"SYMBOL k = 5\nDIM c AS k\n", "  k [6] :1\n  c [6] :2\n"},
        {"DIM a AS PORTB\n", "  a [8] :1\n"},
        {"SYMBOL s = \"text\"\nSYMBOL p = PORTB\n", "  s [6] :1\n  p [8] :2\n"},
        {"DIM w AS WORD\nDIM l AS w.lowbyte\nDIM t AS w.3\nDIM z AS w.nothing\n",
         "  w [7] :1 as WORD\n  l [8] :2\n  t [8] :3\n"},
        {"DIM PORTB AS BYTE\n", "  PORTB [3] dup\n  PORTB [7] :1 dup as BYTE\n"},
        {"LCD_DTPIN = 1\nOther = 2\n", ""},
        {"DECLARE K\nK = 2\n", "  K [5] :1\n  K [5] :2\n"},
        {"Pulse MACRO\nNames EDATA 1\n", "  Pulse [11] :1\n  Names [10] :2\n"},
        {"DIM b AS BYTE#2\n", "  b [7] :1 as BYTE\n"},
        {"XTAL = %1010\n", "  xtal [5] :1\n"},
    };
    for (const auto& c : cases) {
        auto e = s.Parse(s.Request(s.tmp.path() / "p.bas", c.source));
        // Only the declarations (and duplicate registers), not the group lines.
        std::string dump, all = e->Dump();
        size_t pos = 0;
        // Counts on Dump ending its lines with a newline: without one, find returns npos, end + 1
        // wraps to 0 and the loop starts over.
        while (pos < all.size()) {
            size_t end = all.find('\n', pos);
            std::string line = all.substr(pos, end - pos + 1);
            pos = end + 1;
            // Group lines have no " [". A register line is kept only if it is a duplicate: "
            // PORTB [3] dup" stays and "  PORTB [3]" goes.
            bool declaration = line.rfind("  ", 0) == 0 && line.find(" [") != std::string::npos;
            bool plainRegister = line.find("[3]") != std::string::npos && line.find("dup") == std::string::npos;
            if (declaration && !plainRegister) dump += line;
        }
        EXPECT_EQ(dump, c.dump) << c.source;
    }
}

TEST(Explorer, XtalAndDeclaredFlags) {
    Env s;
    // Whole decimal and "$" numbers are taken, with or without "=", so $14 gives 20. With 4.5 or
    // %1010 the value stays at 4 and the flag stays off. The cases share one database, so a parse
    // must also reset the flags: the row after "$14" expects false again.
    const struct { const char* source; int osc; bool xtal; bool device; } cases[] = {
        {"DIM A\n", 4, false, false},
        {"XTAL = 20\n", 20, true, false},
        {"XTAL $14\n", 20, true, false},
        {"XTAL = 4.5\n", 4, false, false},
        {"XTAL = %1010\n", 4, false, false},
        {"DEVICE 18F25K20\nXTAL 16\n", 16, true, true},
    };
    for (const auto& c : cases) {
        auto e = s.Parse(s.Request(s.tmp.path() / "p.bas", c.source));
        EXPECT_EQ(e->Osc, c.osc) << c.source;
        EXPECT_EQ(s.db.XtalDeclared, c.xtal) << c.source;
        EXPECT_EQ(s.db.DeviceDeclared, c.device) << c.source;
    }
}

TEST(Explorer, TheRealDeviceFile) {
    Env s;
    // Reads the full device file from the repository's include folder instead of a small one
    // written here, so the count of 152 registers below depends on that file.
    s.includes = testsupport::IncludesFolder();
    auto e = s.Parse(s.Request(s.tmp.path() / "p.bas", "DEVICE 18F25K20\nXTAL = 20\n"));
    TExplorerItem* device = e->Root.FirstChild;
    EXPECT_EQ(device->Name, "18F25K20");
    EXPECT_EQ(device->ChildCount, 152);
    TExplorerItem* intcon = TExplorer::FindChildByName("intcon", device);
    ASSERT_NE(intcon, nullptr);
    ASSERT_NE(intcon->Registers.Items(1), nullptr);
    // Bit 1 has two names in the device file, and they must keep the order in which they are
    // listed.
    ASSERT_EQ(intcon->Registers.Items(1)->NameCount(), 2);
    EXPECT_EQ(intcon->Registers.Items(1)->GetName(0), "INT0IF");
    EXPECT_EQ(intcon->Registers.Items(1)->GetName(1), "INT0F");
    EXPECT_EQ(e->Osc, 20);
    EXPECT_EQ(e->Core, 2);
}

TEST(Explorer, DeviceChangeAndBitNames) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    // This device file has no bit names, so they come from the .bnf file written next. One is
    // found with the P before the device name and the other without it.
    s.Write("Includes/sources/18F1.tvl", "[REGSTART]\nLATA EQU 1\n[REGEND]\n");
    s.Write("app/Plugin/CompilerBitnames/P18F1.bnf", "** BITNAMES **\nLA0 = LATA.0, \"latch\"\n");
    // The device is given in lower case and shows up as 18F1. Its registers replace those of the
    // default device, which leaves LATA as the only child.
    auto e = s.Parse(s.Request(s.tmp.path() / "p.bas", "DEVICE 18f1\nDIM RB0 AS BYTE\nDIM LA0 AS BYTE\n"));
    TExplorerItem* device = e->Root.FirstChild;
    EXPECT_EQ(device->Name, "18F1");
    ASSERT_EQ(device->ChildCount, 1);
    EXPECT_EQ(device->FirstChild->Name, "LATA");
    ASSERT_NE(device->FirstChild->Registers.Items(0), nullptr);
    EXPECT_EQ(device->FirstChild->Registers.Items(0)->GetHint(0), "latch");
    EXPECT_EQ(e->Device, "18F1");
    // A name the device's bit files list becomes a bit name; one of the old device does not.
    EXPECT_EQ(e->GetSymbolKind("LA0"), ekBitName);
    EXPECT_EQ(e->GetSymbolKind("RB0"), ekVariable);
}

TEST(Explorer, AssignCopiesAndSymbolDatabaseUpdate) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    auto src = s.Write("w/main.bas", "INCLUDE \"a.inc\"\nDIM v AS WORD\nm MACRO\n");
    s.Write("w/a.inc", "DIM inner\n");
    auto e = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    TExplorer copy(s.db);
    // Assigning null empties the tree, even the group items.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Root.ChildCount, 0);
    copy.Assign(e.get());
    std::vector<std::string> a, b;
    e->GetIncludeFiles(src.string(), a);
    copy.GetIncludeFiles(src.string(), b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 1u);
    std::string dump = e->Dump();
    // With the original destroyed, an equal dump proves that the copy shares no items with it.
    e.reset();
    EXPECT_EQ(copy.Dump(), dump);

    TSymTable user(769);
    // The database only borrows this table. The table is a local that dies before the Env, so the
    // pointer is taken out again at the end of the test.
    s.db.UserSymbols = &user;
    copy.UpdateSymbolDatabase();
    EXPECT_EQ(s.db.GetTokenKind("V"), tkIdentifier);
    // Names declared inside an include file reach the symbol table as well.
    EXPECT_EQ(s.db.GetTokenKind("inner"), tkIdentifier);
    EXPECT_EQ(s.db.GetTokenKind("m"), tkMacroParam);
    EXPECT_EQ(s.db.GetTokenKind("portb"), tkSFR);
    EXPECT_EQ(s.db.GetTokenKind("18f25k20"), tkDevice);
    s.db.SymbolAutoHighlightMacro = false;
    // With macro highlighting off, the update files the macro as an ordinary identifier.
    copy.UpdateSymbolDatabase();
    EXPECT_EQ(s.db.GetTokenKind("m"), tkIdentifier);
    s.db.UserSymbols = nullptr;
}

TEST(Explorer, DeleteIncludeResultFilesDeletesOnlyTheirKve) {
    Env s;
    // The dot in the folder name checks that only the extension of the file name is replaced when
    // the result file's name is made.
    auto src = s.Write("My.Work/main.bas", "INCLUDE \"lib.inc\"\n");
    s.Write("My.Work/lib.inc", "DIM x\n");
    // The extension is in capitals, so the search for the result file has to ignore case. The main
    // program's own .kve must stay.
    auto kve = s.Write("My.Work/lib.KVE", "result");
    auto other = s.Write("My.Work/lib.kvp", "keep");
    auto mainKve = s.Write("My.Work/main.kve", "keep");
    auto e = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    e->DeleteIncludeResultFiles(src.string());
    EXPECT_FALSE(fs::exists(kve));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(mainKve));
    EXPECT_TRUE(fs::exists(s.tmp.path() / "My.Work"));
}

TEST(Explorer, BitNameFileOnlyWithoutBitsAndFieldsWithoutRange) {
    Env s;
    // A second register section and an info section are appended to the small device file, so
    // entries from both parts must end up in one device group.
    s.Write("Includes/sources/P18F25K20.tvl",
            std::string(idetest::kSmallDevice) +
                "[REGSTART]\nADCON0 EQU 0x0FC2\n[REGEND]\n[INFOSTART]\n** BITNAMES **\n"
                "ADCON0 = \"Control\"\nINTCON = \"Flags\", [5..6], \"link\"\n[INFOEND]\n");
    // XX would appear at bit 1 of PORTB if this file were read. It serves only devices whose own
    // file names no bits.
    s.Write("app/Plugin/CompilerBitnames/P18F25K20.bnf", "** BITNAMES **\nXX = PORTB.1\n");
    auto e = s.Parse(s.Request(s.tmp.path() / "p.bas", ""));
    TExplorerItem* device = e->Root.FirstChild;
    TExplorerItem* portb = TExplorer::FindChildByName("PORTB", device);
    TExplorerItem* adcon0 = TExplorer::FindChildByName("ADCON0", device);
    TExplorerItem* intcon = TExplorer::FindChildByName("INTCON", device);
    ASSERT_TRUE(portb && adcon0 && intcon);
    EXPECT_EQ(portb->Registers.Items(1), nullptr);  // the device file had bit names: no .bnf
    // "Control" has no range, so it covers 0..7 and lies in slot 7; the range 5..6 lies in slot 6.
    ASSERT_NE(adcon0->Registers.Items(7), nullptr);
    EXPECT_EQ(adcon0->Registers.Items(7)->LowBit, 0);
    // Texts from the device file arrive in capitals, unlike those from a .bnf file, where "latch"
    // keeps its case.
    EXPECT_EQ(adcon0->Registers.Items(7)->Description, "CONTROL");
    ASSERT_NE(intcon->Registers.Items(6), nullptr);
    EXPECT_EQ(intcon->Registers.Items(6)->LowBit, 5);
    EXPECT_EQ(intcon->Registers.Items(6)->Hint, "LINK");
}
