// The real QBAssembler on its own, on a private Xvfb display with a window manager (openbox): keys
// typed through XTest by the test, another X client; the window's pixels read back from the X
// server. Skipped where Xvfb or openbox is not installed.
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/ide/DesktopRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace desktoptest {
namespace {

// X key symbols of the keys typed.
constexpr unsigned long kKeyTab = 0xff09, kKeyHome = 0xff50, kKeyS = 0x73, kKeyReturn = 0xff0d, kKeyF9 = 0xffc6,
                        kKeyN = 0x6e, kKeyA = 0x61, kKeyY = 0x79, kKeyEscape = 0xff1b, kKeyF = 0x66, kKeyX = 0x78,
                        kKeyV = 0x76, kKeyO = 0x6f, kKeySpace = 0x20, kKeyP = 0x70, kKeyL = 0x6c,
                        kKeyU = 0x75, kKeyDown = 0xff54;

// QBAssembler started with `files` open from its settings (as a run that ended with them open
// leaves them), the last one current, its window active.
struct Assembler {
    DesktopRun& run;
    platform::Process process;
    WindowId main = kNoWindow;

    Desktop& desk() { return run.desk(); }
    long pid() { return process.pid(); }
    ::testing::AssertionResult Start(const std::vector<fs::path>& files) {
        platform::Registry reg("CorvidIDE", run.home() / ".config" / "VernadelUK" / "CorvidIDE.ini");
        reg.Load();  // the settings a test wrote, or a run left
        reg.WriteBool("Plugin\\QBAssembler\\Options", "OpenLastFile", true);
        for (size_t i = 0; i < files.size(); ++i)
            reg.WriteString("Plugin\\QBAssembler\\FileItems", std::to_string(i), files[i].string());
        reg.WriteString("Plugin\\QBAssembler\\Editor", "LastFile", files.back().string());
        if (!reg.Save()) return ::testing::AssertionFailure() << "the settings were not written";
        if (!process.Start(testsupport::DistFolder() / "QBAssembler", {}, platform::ChildOutput::Null))
            return ::testing::AssertionFailure() << "QBAssembler does not start";
        if (!Shows(files.back().filename().string())) return ::testing::AssertionFailure() << "title " << desk().Title(main);
        if (!ActivateWindow(desk(), main)) return ::testing::AssertionFailure() << "never active";
        // TypeUntil knows by pings when the window has read the keys typed.
        if (!desk().Ping(main, testsupport::kEventWaitMs)) return ::testing::AssertionFailure() << "the window answers no ping";
        return ::testing::AssertionSuccess();
    }
    // The window's title names `file` (the current tab's).
    bool Shows(const std::string& file) {
        return WaitFor([&] {
            main = desk().MainWindowOf(pid());
            return main != kNoWindow && desk().Title(main) == "Assembler - " + file;
        });
    }
    bool AnyBox() { return !desk().BoxesOf(pid()).empty(); }
    // Ctrl+Tab, and the next tab's file named in the title; a box that comes instead fails at once.
    ::testing::AssertionResult NextTab(const std::string& file) {
        if (auto typed = TypeUntil(desk(), main, {{kKeyTab, true}}, [&] { return desk().Title(main) == "Assembler - " + file || AnyBox(); });
            !typed)
            return typed << " (Ctrl+Tab to " << file << ")";
        if (AnyBox()) return ::testing::AssertionFailure() << "Ctrl+Tab to " << file << " brought a box";
        if (!Shows(file)) return ::testing::AssertionFailure() << "Ctrl+Tab did not reach " << file << "; title " << desk().Title(main);
        return ::testing::AssertionSuccess();
    }
    // `c` typed at the start of the current tab's text, and Ctrl+S: true when the save wrote `text`
    // into `file`, false when it wrote anything else, or a box came up instead.
    ::testing::AssertionResult TypeAndSave(char c, const fs::path& file, const std::string& text) {
        const std::string before = testsupport::ReadFile(file);
        if (auto typed = Press(desk(), main, kKeyHome, true); !typed) return typed;
        if (auto typed = Type(c); !typed) return typed;
        if (auto typed = Press(desk(), main, kKeyS, true); !typed) return typed;
        WaitFor([&] { return testsupport::ReadFile(file) != before || AnyBox(); });
        if (testsupport::ReadFile(file) == text && !AnyBox()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << testing::PrintToString(testsupport::ReadFile(file)) << "; " << desk().Describe();
    }
    // A letter typed into the main window.
    ::testing::AssertionResult Type(char c) { return Press(desk(), main, static_cast<unsigned char>(c)); }
};

// A file changed on disk while QBAssembler keeps the focus is taken in when its tab is chosen
// (Ctrl+Tab), into that tab: the tab left keeps its own text, unsaved edits included. With the
// chosen tab unedited nothing is asked; with it edited, the question comes, and Yes replaces that
// tab's text. Each tab's text is read back by saving it. Before, the new text went into the
// editor's document while it still showed the tab left: the chosen tab kept its old text, marked
// up to date, and the tab left held the other file's text (an edit of its own was asked about, and
// lost on Yes).
TEST(DesktopAssembler, AFileChangedOnDiskIsReloadedIntoItsOwnTab) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmreload-");
    const fs::path u1 = testsupport::WriteFile(tmp.path() / "work" / "u1.asm", "; one\n"),
                   u3 = testsupport::WriteFile(tmp.path() / "work" / "u3.asm", "; three\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({u1, u3}));
    // A first save shows that the keys reach u3, after the window has taken its activation in
    // (a change on disk seen then would be taken in on activation, not on the switch).
    ASSERT_TRUE(as.TypeAndSave('s', u3, "s; three\n")) << testing::PrintToString(testsupport::ReadFile(u3));

    // The tab left (u3) unedited, the chosen one (u1) unedited: no question.
    ChangeOnDisk(u1, "; one\n; added 1\n");
    ASSERT_TRUE(as.NextTab("u1.asm"));
    EXPECT_TRUE(as.TypeAndSave('x', u1, "x; one\n; added 1\n")) << testing::PrintToString(testsupport::ReadFile(u1));
    ASSERT_FALSE(as.AnyBox());
    ASSERT_TRUE(as.NextTab("u3.asm"));
    EXPECT_TRUE(as.TypeAndSave('y', u3, "ys; three\n")) << testing::PrintToString(testsupport::ReadFile(u3));
    ASSERT_FALSE(as.AnyBox());

    // The tab left (u3) edited, the chosen one (u1) not: no question either, and u3's edit stays.
    ASSERT_TRUE(as.Type('z'));
    ChangeOnDisk(u1, "; one\n; added 2\n");
    ASSERT_TRUE(as.NextTab("u1.asm"));
    EXPECT_TRUE(as.TypeAndSave('w', u1, "w; one\n; added 2\n")) << testing::PrintToString(testsupport::ReadFile(u1));
    ASSERT_FALSE(as.AnyBox()) << "a question about the edit of the tab left";
    ASSERT_TRUE(as.NextTab("u3.asm"));
    EXPECT_TRUE(as.TypeAndSave('v', u3, "vyzs; three\n")) << testing::PrintToString(testsupport::ReadFile(u3));

    // Both edited, u1 changed on disk, then u1 chosen: the question; Yes takes the file's text
    // into u1, and u3's edit stays.
    ASSERT_TRUE(as.NextTab("u1.asm"));
    ASSERT_TRUE(as.Type('a'));
    ASSERT_TRUE(as.NextTab("u3.asm"));
    ASSERT_TRUE(as.Type('b'));
    ChangeOnDisk(u1, "; one\n; added 3\n");
    ASSERT_TRUE(Press(as.desk(), as.main, kKeyTab, true));
    WindowId question = kNoWindow;
    ASSERT_NE(question = WaitForBox(as.desk(), as.pid()), kNoWindow) << "no question about u1's edit";
    ASSERT_TRUE(AnswerBox(as.desk(), as.pid(), question, kKeyReturn));  // Yes
    ASSERT_TRUE(WaitFor([&] { return !as.AnyBox(); }));
    ASSERT_TRUE(as.Shows("u1.asm"));
    ASSERT_TRUE(WaitFor([&] { return as.desk().Active() == as.main; }));
    EXPECT_TRUE(as.TypeAndSave('c', u1, "c; one\n; added 3\n")) << testing::PrintToString(testsupport::ReadFile(u1));
    ASSERT_TRUE(as.NextTab("u3.asm"));
    EXPECT_TRUE(as.TypeAndSave('d', u3, "dvbyzs; three\n")) << testing::PrintToString(testsupport::ReadFile(u3));
    EXPECT_FALSE(as.AnyBox());
    as.process.Terminate();
    as.process.Wait();
}

// The error line's colour (maroon behind the whole line) in a grab of the window: a run of at
// least 100 pixels of it in one row (no icon is that wide, and no font is needed to find it).
bool ErrorLineShown(const Desktop::Image& image) {
    for (unsigned y = 0; y < image.height; ++y) {
        unsigned run = 0;
        for (unsigned x = 0; x < image.width; ++x) {
            run = image.pixels[static_cast<size_t>(y) * image.width + x] == 0x800000 ? run + 1 : 0;
            if (run >= 100) return true;
        }
    }
    return false;
}

// The red of the error image (in the status bar and beside each error of the results pane):
// pixels of a bright, pure red, which the maroon of the error line is not.
bool ErrorImageShown(const Desktop::Image& image) {
    const auto red = std::count_if(image.pixels.begin(), image.pixels.end(), [](unsigned long p) {
        return (p >> 16 & 0xff) >= 160 && (p >> 8 & 0xff) <= 80 && (p & 0xff) <= 80;
    });
    return red >= 20;
}

// Assemble (F9) marks the error line of e.asm; Ctrl+Tab away and back leaves no mark, in either
// tab. The mark comes again with the next F9, and a click in the editor takes it away. Before, the
// mark of the tab left stayed for good: switching cleared the markers of the tab shown next.
TEST(DesktopAssembler, TheErrorLineDoesNotOutliveATabSwitch) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmerror-");
    const fs::path good = testsupport::WriteFile(tmp.path() / "work" / "g.asm",
                                                 "\tlist p=18f25k20\nCOUNT equ 0x20\n\torg 0x40\nstart:\n\tbra start\n\tend\n");
    const fs::path bad = testsupport::WriteFile(tmp.path() / "work" / "e.asm",
                                                "\tlist p=18f25k20\n\torg 0x40\nstart:\n\tmovwf COUNT\n\tbra start\n\tend\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({good, bad}));
    Desktop& desk = run.desk();
    Desktop::Image image;
    const auto grab = [&] { return (image = desk.Grab(as.main)).pixels.size() > 0; };
    ASSERT_TRUE(WaitFor(grab));
    ASSERT_FALSE(ErrorLineShown(image));
    ASSERT_FALSE(ErrorImageShown(image));
    // F9: the error line, the error images of the status bar and the results, drawn together.
    const auto assembleMarks = [&] {
        if (auto typed = Press(desk, as.main, kKeyF9); !typed) return typed;
        return ::testing::AssertionResult(WaitFor([&] { return grab() && ErrorLineShown(image) && ErrorImageShown(image); }));
    };
    ASSERT_TRUE(assembleMarks()) << "F9 marked no error line";
    // g.asm has no results: its tab shows neither the error images nor an error line.
    ASSERT_TRUE(as.NextTab("g.asm"));
    EXPECT_TRUE(WaitFor([&] { return grab() && !ErrorImageShown(image) && !ErrorLineShown(image); }))
        << "g.asm shows an error line";
    // Back on e.asm: once its error images are drawn again, so is its text, with no error line.
    ASSERT_TRUE(as.NextTab("e.asm"));
    ASSERT_TRUE(WaitFor([&] { return grab() && ErrorImageShown(image); })) << "e.asm's results did not come back";
    EXPECT_FALSE(ErrorLineShown(image)) << "e.asm's error line stayed after the switch";
    ASSERT_TRUE(assembleMarks()) << "F9 after the switch marked no error line";
    desk.Click(as.main, 0.5, 0.4);
    EXPECT_TRUE(WaitFor([&] { return grab() && !ErrorLineShown(image); })) << "a click left the error line";
    EXPECT_FALSE(as.AnyBox());
    as.process.Terminate();
    as.process.Wait();
}

// File > New (Ctrl+N): the new tab holds the header, and the window names it.
::testing::AssertionResult NewTab(Assembler& as) {
    if (auto typed = Press(as.desk(), as.main, kKeyN, true); !typed) return typed;
    if (!as.Shows("Untitled.asm")) return ::testing::AssertionFailure() << "Ctrl+N made no new tab; title " << as.desk().Title(as.main);
    return ::testing::AssertionSuccess();
}

// Ctrl+S on the Untitled tab: the Save As dialog, `file` typed as its name, Return (and Yes to
// the dialog's own question when the file exists).
::testing::AssertionResult SaveUntitledAs(Assembler& as, const fs::path& file) {
    if (auto typed = Press(as.desk(), as.main, kKeyS, true); !typed) return typed;
    const WindowId dialog = WaitForBox(as.desk(), as.pid());
    if (dialog == kNoWindow) return ::testing::AssertionFailure() << "Ctrl+S showed no Save As; " << as.desk().Describe();
    if (!WaitFor([&] { return as.desk().Title(dialog) == "Save As"; }))
        return ::testing::AssertionFailure() << "not Save As: " << as.desk().Title(dialog);
    if (!ActivateWindow(as.desk(), dialog)) return ::testing::AssertionFailure() << "Save As never active";
    const auto dialogGone = [&] { return !BoxShown(as.desk(), as.pid(), dialog); };
    // The name field holds the proposed name: replaced whole, and Return; until the dialog goes or
    // asks a question of its own.
    std::vector<Stroke> keys{{kKeyA, true}};
    for (const Stroke& k : Strokes(file.string() + "\n")) keys.push_back(k);
    if (auto typed = TypeUntil(as.desk(), dialog, keys, [&] { return dialogGone() || as.desk().BoxesOf(as.pid()).size() > 1; });
        !typed)
        return typed << " (Save As " << file << ")";
    // The dialog asks itself whether to replace a file that exists: Yes (Alt+Y) there.
    WindowId replace = kNoWindow;
    WaitFor([&] {
        for (WindowId w : as.desk().BoxesOf(as.pid()))
            if (w != dialog) replace = w;
        return dialogGone() || replace != kNoWindow;
    });
    if (replace != kNoWindow && !dialogGone() && !AnswerBox(as.desk(), as.pid(), replace, kKeyY, false, true))
        return ::testing::AssertionFailure() << "the dialog's replace question stayed; " << as.desk().Describe();
    const bool gone = WaitFor(dialogGone);
    if (!gone) return ::testing::AssertionFailure() << "Save As did not take the name; " << as.desk().Describe();
    return ::testing::AssertionSuccess();
}

// x.asm, edited in its tab and not saved; File > New, a letter typed, Ctrl+S and the name x.asm:
// the Save As is refused with a box (one file has at most one tab), and x.asm's tab keeps its
// text and its edit, which Ctrl+S then writes. Before, "already exists, replace?" came, Yes wrote
// the new tab's text over x.asm, two tabs held one file, and the tab that was saved reloaded in
// silence when shown: its text was in no tab and no file.
TEST(DesktopAssembler, SaveAsOntoAFileThatAnotherTabHoldsIsRefused) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmsaveas-");
    const fs::path x = testsupport::WriteFile(tmp.path() / "work" / "x.asm", "; x\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({x}));
    ASSERT_TRUE(as.TypeAndSave('s', x, "s; x\n"));
    ASSERT_TRUE(as.Type('q'));  // the edit the refusal must keep
    ASSERT_TRUE(NewTab(as));
    ASSERT_TRUE(as.Type('n'));
    ASSERT_TRUE(SaveUntitledAs(as, x));
    const WindowId refusal = WaitForBox(as.desk(), as.pid());
    ASSERT_NE(refusal, kNoWindow) << "no box told why the name was refused";
    ASSERT_TRUE(AnswerBox(as.desk(), as.pid(), refusal, kKeyReturn));
    // Return on a "replace?" question would have answered Yes: nothing more is asked.
    EXPECT_FALSE(WaitForBox(as.desk(), as.pid(), kNoWindow, 0) != kNoWindow) << as.desk().Describe();
    EXPECT_EQ(testsupport::ReadFile(x), "s; x\n") << "the Save As wrote over x.asm";
    ASSERT_TRUE(as.Shows("Untitled.asm"));
    ASSERT_TRUE(WaitFor([&] { return as.desk().Active() == as.main; }));
    ASSERT_TRUE(as.NextTab("x.asm"));
    EXPECT_TRUE(as.TypeAndSave('v', x, "vsq; x\n")) << testing::PrintToString(testsupport::ReadFile(x));
    EXPECT_FALSE(as.AnyBox());
    as.process.Terminate();
    as.process.Wait();
}

// File > New's tab holds only the header and is not edited, as the tab made at start: F9 on a
// saved file beside it asks nothing and writes the HEX. With the new tab edited, F9 still
// assembles the file on disk without asking to save the Untitled one (nothing can include it).
// Before, the new tab counted as edited, F9 opened Save As for it, and Escape there stopped the
// assembly: a.hex was not written.
TEST(DesktopAssembler, AnUntitledTabDoesNotStopTheAssemblyOfAFileOnDisk) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmnew-");
    const fs::path a = testsupport::WriteFile(tmp.path() / "work" / "a.asm",
                                              "\tlist p=18f25k20\n\torg 0x40\nstart:\n\tbra start\n\tend\n");
    const fs::path hex = tmp.path() / "work" / "a.hex";
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({a}));
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "the new tab edited" : "the new tab as made");
        fs::remove(hex);
        ASSERT_TRUE(NewTab(as));
        if (edited) {
            ASSERT_TRUE(as.Type('e'));
        }
        ASSERT_TRUE(as.NextTab("a.asm"));
        ASSERT_TRUE(Press(as.desk(), as.main, kKeyF9));
        ASSERT_TRUE(WaitFor([&] { return fs::exists(hex) || as.AnyBox(); })) << "F9 did nothing";
        if (const WindowId box = WaitForBox(as.desk(), as.pid(), kNoWindow, 0); box != kNoWindow) {
            ADD_FAILURE() << "F9 asked: " << as.desk().Title(box);
            AnswerBox(as.desk(), as.pid(), box, kKeyEscape);
        }
        EXPECT_TRUE(WaitFor([&] { return fs::exists(hex); })) << "a.hex was not written";
        ASSERT_TRUE(WaitFor([&] { return as.desk().Active() == as.main; }));
    }
    as.process.Terminate();
    as.process.Wait();
}


// The settings QBAssembler keeps in its folder of the test's home.
platform::Registry Settings(DesktopRun& run) {
    platform::Registry reg("CorvidIDE", run.home() / ".config" / "VernadelUK" / "CorvidIDE.ini");
    reg.Load();
    return reg;
}

// File > Exit with keys (nothing edited, so nothing asked): true once the program has ended well.
::testing::AssertionResult Exit(Assembler& as) {
    if (auto typed = TypeUntil(as.desk(), as.main, {{kKeyF, false, true}, {kKeyX}}, [&] { return as.process.WaitFor(0); }); !typed)
        return typed;
    if (!as.process.status().Succeeded()) return ::testing::AssertionFailure() << as.process.status().Describe();
    return ::testing::AssertionSuccess();
}

// View > Options... with keys: the Options dialog, once it is active.
WindowId OpenOptions(Assembler& as) {
    const auto options = [&] {
        for (WindowId w : as.desk().BoxesOf(as.pid()))
            if (as.desk().Title(w) == "Options") return w;
        return kNoWindow;
    };
    if (!TypeUntil(as.desk(), as.main, {{kKeyV, false, true}, {kKeyO}}, [&] { return options() != kNoWindow; })) return kNoWindow;
    WindowId box = kNoWindow;
    WaitFor([&] { return (box = options()) != kNoWindow && as.desk().Active() == box; });
    return box;
}

// Keys typed into `w`, each once `w` has read those before it (two pings answered), so none
// reaches the dialog before Qt has moved its own focus where the one before sent it.
::testing::AssertionResult TypeSettled(Desktop& desk, WindowId w, const std::vector<Stroke>& keys) {
    for (const Stroke& k : keys) {
        if (!desk.Ping(w, testsupport::kEventWaitMs) || !desk.Ping(w, testsupport::kEventWaitMs))
            return ::testing::AssertionFailure() << "the window does not answer";
        if (auto typed = Press(desk, w, k.keysym, k.ctrl, k.alt, k.shift); !typed) return typed;
    }
    return ::testing::AssertionSuccess();
}

// With "Use stay on top" on, the window's place is kept exactly: two starts and ends leave the
// saved place as it was, and so does the option switched on and off in one run (Options, the
// check box three Shift+Tabs back from OK, Space, Return). Before, each start with the option
// saved the place 20 pixels lower and one to the right (the frame's corner was taken for the
// window's), and switching it moved the window.
TEST(DesktopAssembler, StayOnTopKeepsTheSavedPlace) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmplace-");
    const fs::path x = testsupport::WriteFile(tmp.path() / "work" / "x.asm", "; x\n");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    const char* place = "Plugin\\QBAssembler\\MainWindow";
    const auto setStayOnTop = [&](bool on) {
        platform::Registry reg = Settings(run);
        reg.WriteBool("Plugin\\QBAssembler\\Options", "StayOnTop", on);
        reg.WriteBool(place, "Maximized", false);
        reg.WriteInt(place, "Top", 150);
        reg.WriteInt(place, "Left", 200);
        reg.WriteInt(place, "Width", 700);
        reg.WriteInt(place, "Height", 500);
        return reg.Save();
    };
    const auto savedPlace = [&] {
        const platform::Registry reg = Settings(run);
        std::ostringstream out;
        for (const char* v : {"Top", "Left", "Width", "Height"}) out << v << "=" << reg.ReadInt(place, v).value_or(-1) << " ";
        return out.str();
    };
    const std::string expected = "Top=150 Left=200 Width=700 Height=500 ";
    ASSERT_TRUE(setStayOnTop(true));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Assembler as{run, {}, kNoWindow};
        ASSERT_TRUE(as.Start({x}));
        ASSERT_TRUE(Exit(as));
        EXPECT_EQ(savedPlace(), expected);
    }
    ASSERT_TRUE(setStayOnTop(false));
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({x}));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        const WindowId before = as.main;
        const WindowId options = OpenOptions(as);
        ASSERT_NE(options, kNoWindow) << as.desk().Describe();
        ASSERT_TRUE(TypeSettled(as.desk(), options, {{kKeyTab, false, false, true}, {kKeyTab, false, false, true}, {kKeyTab, false, false, true}, {kKeySpace}, {kKeyReturn}}));
        ASSERT_TRUE(WaitFor([&] { return !BoxShown(as.desk(), as.pid(), options); }));
        // The window is made anew: the new one titled so (on a busy machine the old one may still
        // stand when the dialog has gone), once it is active again.
        ASSERT_TRUE(WaitFor([&] {
            as.main = as.desk().MainWindowOf(as.pid());
            return as.main != kNoWindow && as.main != before && as.desk().Title(as.main) == "Assembler - x.asm";
        })) << as.desk().Describe();
        ASSERT_TRUE(ActivateWindow(as.desk(), as.main));
    }
    ASSERT_TRUE(Exit(as));
    EXPECT_EQ(Settings(run).ReadBool("Plugin\\QBAssembler\\Options", "StayOnTop"), std::optional<bool>(false));
    EXPECT_EQ(savedPlace(), expected);
}

// "Change..." of the default source folder (Shift+Tab from OK), a folder typed into the folder
// dialog, then Cancel of Options: the folder stands, and File > Exit writes it. Before, Cancel
// threw it away with the rest of the dialog's copy (TarvelIDE's Options were mended for it).
TEST(DesktopAssembler, AFolderChosenWithChangeStandsAfterCancel) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmfolder-");
    const fs::path x = testsupport::WriteFile(tmp.path() / "work" / "x.asm", "; x\n");
    const fs::path chosen = tmp.path() / "Picked Sources";
    fs::create_directories(chosen);
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({x}));
    Desktop& desk = as.desk();
    const WindowId options = OpenOptions(as);
    ASSERT_NE(options, kNoWindow) << desk.Describe();
    ASSERT_TRUE(TypeSettled(desk, options, {{kKeyTab, false, false, true}, {kKeySpace}}));
    WindowId folders = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
        for (WindowId w : desk.BoxesOf(as.pid()))
            if (desk.Title(w) == "Default Source Folder") folders = w;
        return folders != kNoWindow && desk.Active() == folders;
    })) << "Change... did not open the folder dialog; " << desk.Describe();
    std::vector<Stroke> keys{{kKeyA, true}};
    for (const Stroke& k : Strokes(chosen.string() + "\n")) keys.push_back(k);
    ASSERT_TRUE(TypeSettled(desk, folders, keys));
    ASSERT_TRUE(WaitFor([&] { return !BoxShown(desk, as.pid(), folders); })) << desk.Describe();
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == options; })) << "Options did not come back";
    ASSERT_TRUE(TypeUntil(desk, options, {{kKeyEscape}}, [&] { return !BoxShown(desk, as.pid(), options); }));
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == as.main; }));
    ASSERT_TRUE(Exit(as));
    EXPECT_EQ(Settings(run).ReadString("Plugin\\QBAssembler\\Options", "DefaultSourceFolder"), std::optional<std::string>(chosen.string()));
}


// A PDF file as Qt writes it, read as plain text (its page objects and their boxes are not
// compressed): the pages, and whether each is wider than high.
struct PdfPages {
    int count = 0, landscape = 0;
};
PdfPages ReadPdfPages(const fs::path& pdf) {
    const std::string text = testsupport::ReadFile(pdf);
    PdfPages pages;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
        if (text.compare(at, 12, "/Type /Pages") == 0) continue;
        ++pages.count;
        // The page's own dictionary ends at its ">>"; its MediaBox is in it.
        const std::size_t end = text.find(">>", at), box = text.find("/MediaBox", at);
        if (box == std::string::npos || box > end) continue;
        std::istringstream in(text.substr(text.find('[', box) + 1));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (in >> x0 >> y0 >> x1 >> y1 && x1 - x0 > y1 - y0) ++pages.landscape;
    }
    return pages;
}

// The only dialog of `as`, once it is there and active, opened by `keys` typed into the main
// window (again while they are lost).
WindowId OpenDialog(Assembler& as, const std::vector<Stroke>& keys) {
    if (!TypeUntil(as.desk(), as.main, keys, [&] { return as.AnyBox(); })) return kNoWindow;
    const WindowId box = WaitForBox(as.desk(), as.pid());
    return box != kNoWindow && WaitFor([&] { return as.desk().Active() == box; }) ? box : kNoWindow;
}

// The strokes that replace a field's text with `text`.
std::vector<Stroke> Replacing(const std::string& text) {
    std::vector<Stroke> keys{{kKeyA, true}};
    for (const Stroke& k : Strokes(text)) keys.push_back(k);
    return keys;
}

// File > Print (Ctrl+P) into the PDF file `pdf`, typed in the print dialog: its output file
// (Alt+F) replaced, and with `pages` (from, to) given, Options >> (Alt+O) and the print range
// three Tabs on: "Pages from" (Down from "Print all"), its two numbers a Tab apart; Return
// prints. True once the dialog has gone and the file has been written to its end.
::testing::AssertionResult PrintByDialog(Assembler& as, const fs::path& pdf, std::optional<std::pair<int, int>> pages) {
    Desktop& desk = as.desk();
    const WindowId dialog = OpenDialog(as, {{kKeyP, true}});
    if (dialog == kNoWindow) return ::testing::AssertionFailure() << "Ctrl+P showed no print dialog; " << desk.Describe();
    std::vector<Stroke> keys;
    if (pages) keys.push_back({kKeyO, false, true});
    keys.push_back({kKeyF, false, true});
    for (const Stroke& k : Replacing(pdf.string())) keys.push_back(k);
    if (pages) {
        for (const Stroke& k : std::vector<Stroke>{{kKeyTab}, {kKeyTab}, {kKeyTab}, {kKeyDown}, {kKeyTab}}) keys.push_back(k);
        for (const Stroke& k : Replacing(std::to_string(pages->first))) keys.push_back(k);
        keys.push_back({kKeyTab});
        for (const Stroke& k : Replacing(std::to_string(pages->second))) keys.push_back(k);
    }
    keys.push_back({kKeyReturn});
    if (auto typed = TypeSettled(desk, dialog, keys); !typed) return typed;
    if (!WaitFor([&] { return !BoxShown(desk, as.pid(), dialog); })) return ::testing::AssertionFailure() << "the print dialog stayed; " << desk.Describe();
    if (!WaitFor([&] {
            const std::string text = testsupport::ReadFile(pdf);
            return text.find("%%EOF") != std::string::npos || as.AnyBox();
        }))
        return ::testing::AssertionFailure() << pdf << " was not written; " << desk.Describe();
    if (as.AnyBox()) return ::testing::AssertionFailure() << "a box came: " << desk.Describe();
    return ::testing::AssertionSuccess();
}

// File > Print prints what its dialog and Print Setup chose, driven with keys: pages 2 to 3 of a
// file of more pages give those two pages, portrait as the program starts; after Print Setup's
// Landscape (File > Print Setup..., two Tabs to the orientation, Down, Return) the whole file
// prints in landscape, on more pages than two. The PDF is read as text: its page objects and each
// one's MediaBox. Before, each print made a printer of its own: every page was printed, portrait.
// (No print server runs here, so the dialog offers no printer but the PDF file.)
TEST(DesktopAssembler, PrintPrintsThePagesAndOrientationTheDialogsChose) {
    if (!DesktopRun::Available()) GTEST_SKIP() << "Xvfb and openbox are needed (make deps)";
    platform::TempFolder tmp("desktop-asmprint-");
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "\tnop\t; line " + std::to_string(i) + "\n";
    const fs::path x = testsupport::WriteFile(tmp.path() / "work" / "p.asm", text);
    fs::create_directories(tmp.path() / "out");
    DesktopRun run;
    ASSERT_EQ(run.Start(tmp.path()), "");
    Assembler as{run, {}, kNoWindow};
    ASSERT_TRUE(as.Start({x}));
    Desktop& desk = as.desk();

    const fs::path range = tmp.path() / "out" / "range.pdf";
    ASSERT_TRUE(PrintByDialog(as, range, std::pair{2, 3}));
    const PdfPages two = ReadPdfPages(range);
    EXPECT_EQ(two.count, 2) << "pages 2 to 3";
    EXPECT_EQ(two.landscape, 0);

    ASSERT_TRUE(WaitFor([&] { return desk.Active() == as.main; }));
    const WindowId setup = OpenDialog(as, {{kKeyF, false, true}, {kKeyU}});
    ASSERT_NE(setup, kNoWindow) << "File > Print Setup showed no dialog; " << desk.Describe();
    ASSERT_TRUE(TypeSettled(desk, setup, {{kKeyTab}, {kKeyTab}, {kKeyDown}, {kKeyReturn}}));
    ASSERT_TRUE(WaitFor([&] { return !BoxShown(desk, as.pid(), setup); })) << desk.Describe();
    ASSERT_TRUE(WaitFor([&] { return desk.Active() == as.main; }));

    const fs::path all = tmp.path() / "out" / "all.pdf";
    ASSERT_TRUE(PrintByDialog(as, all, std::nullopt));
    const PdfPages landscape = ReadPdfPages(all);
    EXPECT_GT(landscape.count, 2);
    EXPECT_EQ(landscape.landscape, landscape.count) << "Print Setup's Landscape";
    as.process.Terminate();
    as.process.Wait();
}

}  // namespace
}  // namespace desktoptest
