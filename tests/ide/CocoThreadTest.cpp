/*
 * Drives the IDE's background parse over small source trees written into a temporary folder. Most
 * tests build a request from a path and its text, parse it to the end and search the model's text
 * dump for names, each declared in just one file so that its presence shows which file was read.
 * Two tests go through the scheduler instead; these need the Qt application first and an event
 * loop afterwards, because finished models are handed over through it. The rest check the device
 * file lookup and filter, and the word table with its fingerprint.
 */
#include "ide/source-model/CocoThread.h"

#include "IdeFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace ide;
using idetest::Env;

namespace {

// Made on first use and never deleted. QCoreApplication keeps referring to argc and argv for as
// long as it lives, which is why they are static too.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "ide_model_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds or the time (ms) has passed.
bool RunUntil(const std::function<bool()>& done, int ms = testsupport::kEventWaitMs) {
    App();
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true as the time ran out still
    // counts.
    return done();
}

}  // namespace

TEST(BackgroundParse, IncludesAreFoundBesideTheSourceThenInTheIncludeFolder) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    // The same file name in both folders with different contents: the name found in the dump tells
    // which copy was taken.
    s.Write("Includes/both.inc", "DIM FromIncludes\n");
    s.Write("w/both.inc", "DIM FromBeside\n");
    s.Write("Includes/sources/Deep.Inc", "DIM FromSources\n");
    auto abs = s.Write("elsewhere/abs.inc", "DIM FromAbsolute\n");
    s.Write("w/nested.inc", "INCLUDE \"Both.INC\"\n");
    // Covers several names in one INCLUDE, a name whose case differs from the disk ("deep.inc" for
    // Deep.Inc), a file that does not exist, an absolute path and a nested include.
    auto src = s.Write("w/main.bas", "INCLUDE \"both.inc\", \"deep.inc\", \"missing.inc\"\nINCLUDE \"" +
                                         abs.string() + "\"\nINCLUDE \"nested.inc\"\n");
    auto e = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    std::string dump = e->Dump();
    EXPECT_NE(dump.find("FromBeside"), std::string::npos);
    EXPECT_EQ(dump.find("FromIncludes"), std::string::npos);
    EXPECT_NE(dump.find("FromSources"), std::string::npos) << dump;
    EXPECT_NE(dump.find("FromAbsolute"), std::string::npos);
    EXPECT_EQ(dump.find("missing"), std::string::npos);
    // nested.inc's include is looked up beside the edited source, case-blind, and named as on disk.
    EXPECT_NE(dump.find("      both.inc :1\n"), std::string::npos) << dump;
}

TEST(BackgroundParse, SelfAndMutualIncludesEnd) {
    Env s;
    // a.inc and b.inc include each other, self.inc includes itself, and main.bas below includes
    // itself as well. Every declaration must still be reached, and the test only returns if the
    // cycles are cut.
    s.Write("w/a.inc", "INCLUDE \"b.inc\"\nDIM InA\n");
    s.Write("w/b.inc", "INCLUDE \"a.inc\"\nDIM InB\n");
    s.Write("w/self.inc", "INCLUDE \"self.inc\"\nDIM InSelf\n");
    auto src = s.Write("w/main.bas", "INCLUDE \"a.inc\"\nINCLUDE \"self.inc\"\nINCLUDE \"main.bas\"\nDIM Top\n");
    auto e = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    std::string dump = e->Dump();
    EXPECT_NE(dump.find("InA"), std::string::npos);
    EXPECT_NE(dump.find("InB"), std::string::npos);
    EXPECT_NE(dump.find("InSelf"), std::string::npos);
    EXPECT_NE(dump.find("Top"), std::string::npos);
    // Current is back at the root, so each nested include that was entered has also been left.
    EXPECT_EQ(e->Current, &e->Root);
}

TEST(BackgroundParse, UnreadableFilesAreSkippedAndTheParseEnds) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    fs::create_directories(s.tmp.path() / "w" / "dir.inc");  // a folder is no include
    auto locked = s.Write("w/locked.inc", "DIM Locked\n");
    fs::permissions(locked, fs::perms::none);
    // Root can read a file whatever its permissions, so the check on locked.inc holds only for
    // other users.
    bool root = geteuid() == 0;
    // A link to nowhere cannot be read by anyone, root included.
    fs::create_symlink(s.tmp.path() / "nowhere", s.tmp.path() / "w" / "dangling.inc");
    auto src = s.Write("w/main.bas",
                       "INCLUDE \"dir.inc\"\nINCLUDE \"locked.inc\"\nINCLUDE \"dangling.inc\"\nDIM After\n");
    auto e = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    std::string dump = e->Dump();
    // After is declared below all three unreadable includes, so finding it shows that the parse
    // went on past them.
    EXPECT_NE(dump.find("After"), std::string::npos);
    EXPECT_EQ(dump.find("dangling.inc"), std::string::npos);
    if (!root) {
        EXPECT_EQ(dump.find("locked.inc"), std::string::npos);
    }
    // EndParse ran: the empty groups below includes are gone, the device is there.
    EXPECT_NE(dump.find("PORTB"), std::string::npos);
}

TEST(BackgroundParse, AnOpenTabIsReadInsteadOfTheDisk) {
    Env s;
    s.Write("w/lib.inc", "DIM OnDisk\n");
    auto src = s.Write("w/main.bas", "INCLUDE \"lib.inc\"\n");
    auto r = s.Request(src, testsupport::ReadFile(src));
    // Listed first with a path that differs only in case. If tabs were matched without regard to
    // case, this one would be taken and InTab would be missing.
    r.OpenFiles.push_back({(s.tmp.path() / "W" / "LIB.INC").string(), "DIM Other\n"});
    r.OpenFiles.push_back({(s.tmp.path() / "w" / "lib.inc").string(), "DIM InTab\n"});
    std::string dump = s.Parse(r)->Dump();
    EXPECT_NE(dump.find("InTab"), std::string::npos);
    EXPECT_EQ(dump.find("OnDisk"), std::string::npos);
    // With includes switched off the file is still listed by name, but its contents are not read,
    // not even from the open tab.
    r.ParseIncludes = false;
    dump = s.Parse(r)->Dump();
    EXPECT_NE(dump.find("lib.inc"), std::string::npos);
    EXPECT_EQ(dump.find("InTab"), std::string::npos);
}

TEST(BackgroundParse, DeviceFileLookupAndFilter) {
    Env s;
    s.Write("Includes/sources/P18F1.tvl", "x");
    s.Write("Includes/sources/18F1.tvl", "x");
    s.Write("Includes/sources/18F2.tvl", "x");
    // The thread object serves only for its lookup function, which is called directly; the test
    // starts no parse.
    TRavenelThread t(s.db, s.Request({}, ""));
    // With both P18F1.tvl and 18F1.tvl present, the one with the P wins. 18F2 has only the plain
    // name and is found from a lower-case request.
    EXPECT_EQ(t.GetDeviceFileName("18F1").filename(), "P18F1.tvl");
    EXPECT_EQ(t.GetDeviceFileName("18f2").filename(), "18F2.tvl");
    EXPECT_TRUE(t.GetDeviceFileName("../../etc/passwd").empty());
    EXPECT_TRUE(t.GetDeviceFileName("").empty());
    // Nine lines go in and nine come out, as dropped lines become empty ones. PORTA before
    // [REGSTART] is dropped, while " porta equ 0x0f80 " inside the section becomes "PORTA=0X0F80".
    // The tab-separated line comes out empty, and " core = 16 " is trimmed and put in capitals.
    std::vector<std::string> lines = {"PORTA EQU 1", "[REGSTART]", " porta equ 0x0f80 ", "TAB\tEQU\t2",
                                      "[REGEND]", "[infostart]", " core = 16 ", "[INFOEND]", "after"};
    TRavenelThread::FilterDeviceFile(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "** HARDWARE REGISTERS **", "PORTA=0X0F80", "", "",
                                               "", "CORE = 16", "[INFOEND]", ""}));
}

TEST(BackgroundParse, RestartsDuringAParseGiveExactlyOneMore) {
    Env s;
    App();
    std::string big;
    // Long enough that the first parse is still going when the next requests arrive.
    for (int i = 0; i < 2000; ++i) big += "DIM V" + std::to_string(i) + " AS WORD\n";
    QObject context;
    TParseScheduler sched(s.db, &context);
    int done = 0;
    std::unique_ptr<TExplorer> last;
    sched.OnParseDone = [&](std::unique_ptr<TExplorer> m) {
        ++done;
        last = std::move(m);
    };
    sched.RequestParse(s.Request(s.tmp.path() / "a.bas", big));
    // Five requests during the running parse collapse into one: only the last, with Last4, is
    // parsed afterwards. That makes two parses started but a single hand-over, as the outdated
    // first model is not delivered.
    for (int i = 0; i < 5; ++i) sched.RequestParse(s.Request(s.tmp.path() / "b.bas", "DIM Last" + std::to_string(i)));
    EXPECT_TRUE(sched.Running());
    ASSERT_TRUE(RunUntil([&] { return done > 0 && !sched.Running(); }));
    // One more round of events, so that a second hand-over still in the queue would be counted
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(sched.ParsesStarted(), 2);
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(last);
    EXPECT_NE(last->Dump().find("Last4"), std::string::npos);
    EXPECT_EQ(last->Root.Path, (s.tmp.path() / "b.bas").string());
}

TEST(BackgroundParse, ASchedulerGoneDuringAParseIsNeverCalled) {
    Env s;
    App();
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "DIM V" + std::to_string(i) + "\n";
    // context and done are declared outside the inner block and so outlive the scheduler. A late
    // call would then show up in the count.
    QObject context;
    int done = 0;
    {
        TParseScheduler sched(s.db, &context);
        sched.OnParseDone = [&](std::unique_ptr<TExplorer>) { ++done; };
        sched.RequestParse(s.Request(s.tmp.path() / "a.bas", big));
    }
    // The condition never holds, so this spends the full 300 ms running events.
    RunUntil([] { return false; }, 300);  // lets any queued hand-over run (there must be none)
    EXPECT_EQ(done, 0);
}

// The parse hands over the file's word table finished, filled as the symbol database's own fill
// would be (the first of two equal words wins, macros as the option says), with a digest that
// changes when a word or its kind does and stays when only other text changes. A text handed
// over in one piece parses as its lines do.
TEST(BackgroundParse, TheWordTableIsBuiltByTheParse) {
    Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    const fs::path src = s.tmp.path() / "w.bas";
    const std::string text = "DEVICE 18F25K20\nDIM Count AS BYTE\nSYMBOL Led = PORTB.0\nMain:\nm MACRO\nGOTO Main\n";
    auto parse = [&](const std::string& t, bool macros) {
        TParseRequest r = s.Request(src, t);
        r.HighlightMacros = macros;
        return s.Parse(r);
    };
    auto model = parse(text, true);
    ASSERT_TRUE(model && model->UserWords);
    // The lookup ignores case, while the entry keeps the spelling of the declaration, "Count".
    const TSymData* count = model->UserWords->Find("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Name, "Count");
    for (const char* word : {"Main", "Led", "m", "PORTB"}) EXPECT_NE(model->UserWords->Find(word), nullptr) << word;
    EXPECT_EQ(model->UserWords->Find("m")->Item->Kind, tkMacroParam);
    // The same table the database's own fill makes from the model (which hands its table over).
    std::vector<std::string> a, b;
    // Listed before UpdateSymbolDatabase below, which takes the table away from the model.
    model->UserWords->ForEach([&](const TSymData& d) { a.push_back(d.Name + ":" + std::to_string(d.Item->Kind)); });
    TSymTable own(kUserSymbolTableSize);
    // The database only borrows this local table, so the pointer is cleared again before own goes
    // out of scope.
    s.db.UserSymbols = &own;
    model->UpdateSymbolDatabase();
    s.db.UserSymbols = nullptr;
    own.ForEach([&](const TSymData& d) { b.push_back(d.Name + ":" + std::to_string(d.Item->Kind)); });
    EXPECT_EQ(a, b);
    // Two empty lists would be equal as well, so the comparison counts only if there are words in
    // them.
    EXPECT_GE(a.size(), 4u);

    const std::uint64_t digest = model->UserWordsFingerprint;
    // An assignment to a known name and a comment add no word, so the digest stays. The new label
    // on the next line changes it.
    EXPECT_EQ(parse(text + "Count = 1\n' a comment\n", true)->UserWordsFingerprint, digest);
    EXPECT_NE(parse(text + "Other:\n", true)->UserWordsFingerprint, digest);
    auto plain = parse(text, false);
    // The words are the same here. Only the kind of m differs, and that alone must change the
    // digest.
    EXPECT_NE(plain->UserWordsFingerprint, digest);
    EXPECT_EQ(plain->UserWords->Find("m")->Item->Kind, tkIdentifier);

    TParseRequest whole = s.Request(src, "");
    // With Lines empty the parse has to take its source from Text.
    whole.Lines.clear();
    whole.Text = text;
    EXPECT_EQ(s.Parse(whole)->Dump(), model->Dump());
    whole.Text.clear();
    EXPECT_TRUE(s.Parse(whole)->UserWords);  // an empty text is one empty line
}
