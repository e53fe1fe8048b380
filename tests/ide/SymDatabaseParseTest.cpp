/*
 * Feeds short database texts to the parser and checks which callbacks fire, in what order, which
 * error numbers are left and what each key carries. Parse connects the callbacks to one recorder,
 * runs the parser once and returns the record by value, so the tests compare plain vectors. Events
 * are kept apart from errors because a faulty text may still deliver keys.
 */
#include "ide/source-model/SymDatabaseParse.h"

#include <gtest/gtest.h>

using namespace ide;

namespace {

struct ParseRun {
    std::vector<TSymDatabaseItem> items;
    std::vector<std::string> events;
    std::vector<int> errors;
    bool ok = false;
};

ParseRun Parse(const std::string& text) {
    ParseRun r;
    TSymDatabaseParse p;
    // The callbacks hold r by reference, so they must be set before Execute runs and the parser
    // must not outlive this function. The item comes in a unique_ptr that dies with the call,
    // hence the copy.
    p.OnKeyItem = [&](std::unique_ptr<TSymDatabaseItem> i) {
        r.events.push_back("key " + i->Name);
        r.items.push_back(*i);
    };
    p.OnDefaultCore = [&](uint8_t c) { r.events.push_back("core " + std::to_string(c)); };
    p.OnDefaultDevice = [&](const std::string& d) { r.events.push_back("device " + d); };
    p.OnDefaultOsc = [&](const std::string& o) { r.events.push_back("osc " + o); };
    p.OnDefaultOverride = [&](const std::string& o) { r.events.push_back("override " + o); };
    p.SetSourceText(text);
    r.ok = p.Execute();
    for (const auto& e : p.Errors()) r.errors.push_back(e.number);
    return r;
}

}  // namespace

TEST(SymDatabaseParse, TheReferenceFixture) {
    ParseRun r = Parse(
        "DATABASE\r\n CORE = DC16\r\n DEVICE = \"18f25k20\"\r\n OSC = 20\r\n OVERRIDE = True\r\n"
        " KEY (\"HIGH\",\"LOW\") HIGHLIGHTER = KEYWORD ; a comment\r\n"
        "   HINT = \"<b>High</b>\" HELP = \"help.chm\" -> \"high.htm\" DEVICECORE = [DC16]\r\n ENDKEY\r\n"
        " KEY (\"Print\") HIGHLIGHTER = keywordimportant ENDKEY\r\nEND DATABASE\r\n");
    EXPECT_TRUE(r.ok);
    // DC16 arrives as core 2, while device, oscillator and override come as the words written, not
    // converted. A KEY with two names fires once for each, in order.
    EXPECT_EQ(r.events, (std::vector<std::string>{"core 2", "device 18f25k20", "osc 20", "override True",
                                                  "key HIGH", "key LOW", "key Print"}));
    ASSERT_EQ(r.items.size(), 3u);
    EXPECT_EQ(r.items[0].Kind, tkKey);
    EXPECT_EQ(r.items[0].Cores, CoreBit(2));
    EXPECT_EQ(r.items[0].Hint, "<b>High</b>");
    EXPECT_EQ(r.items[0].HelpFile, "help.chm");
    EXPECT_EQ(r.items[0].HelpTopic, "high.htm");
    EXPECT_EQ(r.items[1].Hint, r.items[0].Hint);
    EXPECT_EQ(r.items[2].Kind, tkImportant);
    // Without DEVICECORE a key holds for all cores, even though the text set CORE = DC16 before
    // it.
    EXPECT_EQ(r.items[2].Cores, kAllCores);
}

TEST(SymDatabaseParse, ErrorsAndWhatStillArrives) {
    const struct {
        const char* text;
        std::vector<int> errors;
        std::vector<std::string> events;
    } cases[] = {
        {"", {4}, {}},
        {"' only a comment\r\n; and another", {4}, {}},
        {"database OSC = 1 End Database", {}, {"osc 1"}},
        {"DATABASE OSC = 1", {5}, {"osc 1"}},
        {"DATABASE OSC = 1 END", {4}, {"osc 1"}},
        {"DATABASE OSC = 1 END DATABASE garbage \"", {}, {"osc 1"}},
        {"DATABASE OSC = 1 \x1a END DATABASE", {5}, {"osc 1"}},
        {"DATABASE KEY (\"A\", \"B\", \"C\") HINT = \"h\"", {17}, {"key A", "key B", "key C"}},
        {"DATABASE OVERRIDE = \"TRUE\" END DATABASE", {1}, {}},
        {"DATABASE DEVICE = 18F25K20 END DATABASE", {2}, {}},
        {"DATABASE CORE = DC15 KEY (\"X\") HINT = \"h\" ENDKEY END DATABASE", {34}, {"core 1"}},
        {"DATABASE KEY (\"X\") FOO HINT = \"h\" ENDKEY END DATABASE", {29}, {"key X"}},
        {"DATABASE KEY (\"X\") HINT = \"h\" FOO BAR ENDKEY END DATABASE", {36}, {"key X"}},
        {"DATABASE KEY (\"X\") HINT = \"broken\r\n\" ENDKEY END DATABASE", {2}, {"key X"}},
        {"DATABASE DEVICE = \"a;b'c\" END DATABASE", {}, {"device a;b'c"}},
        {"DATABASE OSC - 1 END DATABASE", {7}, {}},
    };
    // What is read before a fault is still delivered. DC15 logs core 1 and then stops with 34, so
    // key X does not come, whereas an unknown FOO inside a block costs an error but not the key.
    // The \x1a gives error 5, as a text without END does, and whatever follows END DATABASE is
    // ignored, even an open quote.
    for (const auto& c : cases) {
        ParseRun r = Parse(c.text);
        EXPECT_EQ(r.errors, c.errors) << c.text;
        EXPECT_EQ(r.events, c.events) << c.text;
        EXPECT_EQ(r.ok, c.errors.empty()) << c.text;
    }
}

TEST(SymDatabaseParse, BlockAttributes) {
    const struct {
        const char* items;
        CoreSet cores;
        TTokenKind kind;
        std::string topic;
    } cases[] = {
        {"DEVICECORE = [DC12, DCALL]", kAllCores, tkUnknown, ""},
        {"DEVICECORE = [DC16]", CoreBit(2), tkUnknown, ""},
        {"DEVICECORE = [DC12, DC99, DC14]", CoreBit(0), tkUnknown, ""},
        {"DEVICECORE = [DC12] DEVICECORE = [DC14]", CoreBit(1), tkUnknown, ""},
        {"HIGHLIGHTER = KeywordASM", kAllCores, tkKeyASM, ""},
        {"HIGHLIGHTER = keywords", kAllCores, tkUnknown, ""},
        {"HIGHLIGHTER = keyworddeclare HIGHLIGHTER = nothing", kAllCores, tkDeclare, ""},
        {"HELP = \"f\"", kAllCores, tkUnknown, ""},
        {"HELP = \"f\" -> \"t\" HELP = \"g\"", kAllCores, tkUnknown, "t"},
    };
    // The rows fix how lists and repeats behave: [DC12, DC99, DC14] keeps DC12 only, since the
    // unknown name ends the list; a second DEVICECORE replaces the first; an unknown HIGHLIGHTER
    // leaves the kind as it was; HELP without -> keeps the earlier topic.
    for (const auto& c : cases) {
        ParseRun r = Parse(std::string("DATABASE KEY (\"W\") ") + c.items + " ENDKEY END DATABASE");
        ASSERT_EQ(r.items.size(), 1u) << c.items;
        EXPECT_EQ(r.items[0].Cores, c.cores) << c.items;
        EXPECT_EQ(r.items[0].Kind, c.kind) << c.items;
        EXPECT_EQ(r.items[0].HelpTopic, c.topic) << c.items;
    }
}

TEST(SymDatabaseParse, ErrorTexts) {
    TSymDatabaseParse p;
    EXPECT_EQ(p.ErrorText(4), "\"DATABASE\" expected");
    EXPECT_EQ(p.ErrorText(26), "\"->\" expected");
    EXPECT_EQ(p.ErrorText(2), "TokenString expected");
    EXPECT_EQ(p.ErrorText(36), "this symbol not expected in KeyItem");
    // A number without a text of its own falls back to the number itself.
    EXPECT_EQ(p.ErrorText(99), "Error: 99");
}

TEST(SymDatabaseItem, KindWordsAndAssign) {
    TSymDatabaseItem a;
    EXPECT_EQ(a.Kind, tkUnknown);
    // The whole word must match, so the trailing space leaves the kind unknown; case does not
    // matter, as the next word shows.
    a.SetKindFromWord("keyword ");
    EXPECT_EQ(a.Kind, tkUnknown);
    a.SetKindFromWord("KEYWORDINTERNALVARIABLE");
    EXPECT_EQ(a.Kind, tkInternalVar);
    a.Name = "x";
    a.Hint = "h";
    TSymDatabaseItem b;
    b.Assign(a);
    EXPECT_EQ(a, b);
    b.Hint = "other";
    EXPECT_EQ(a.Hint, "h");
}
