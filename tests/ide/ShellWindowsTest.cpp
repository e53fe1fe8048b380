// The IDE shell's windows, offscreen: the results panel's two faces, with screenshots kept in the
// build folder for a look.
#include "ide/shell/UnitResults.h"
#include "ide/shell/Highlighters.h"
#include "tests/support/TestSupport.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QStyle>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace ide;

// Returns the one QApplication of the test program, made on the first call and shared by the later
// ones, since Qt allows a single application object per process. A test that makes a widget has to
// call this first, because a QWidget can't be built without an application.
QApplication& App() {
    // QApplication takes argc by reference and keeps using argv, so these have to stay alive as
    // long as the application does; locals on the stack would dangle once this function returned.
    static int argc = 1;
    static char name[] = "ide_shell_gui_tests";
    static char* argv[] = {name, nullptr};
    // The platform plug-in is chosen while QApplication is being built, so the variable has to be
    // set before that line. On later calls setting it again has no effect on the running
    // application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own statics go first at exit, and a QApplication torn down after them
    // crashes in its input devices' destructors.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// What the mouse shows over a tree after it moves to `at` on the tree's viewport: the viewport's
// cursor, and whether `item` is drawn with an underlined caption.
struct Hover {
    Qt::CursorShape cursor;
    bool underlined;
};
// Sends the move to the viewport, because an item view gets its mouse events there and not on the
// tree itself. Pending events are handled before cursor and font are read, so the result shows the
// state after the window has reacted. A null `item` gives underlined = false.
Hover MoveOver(QTreeWidget& tree, QPoint at, QTreeWidgetItem* item) {
    QTest::mouseMove(tree.viewport(), at);
    QApplication::processEvents();
    return {tree.viewport()->cursor().shape(), item && item->font(0).underline()};
}
// Aims at the middle of the item's row. visualItemRect is empty for an item inside a collapsed
// parent, so callers expand the parents first and scroll the item into view where the tree may be
// longer than its viewport.
Hover MoveOver(QTreeWidget& tree, QTreeWidgetItem* item) {
    return MoveOver(tree, tree.visualItemRect(item).center(), item);
}
// Shows `form` in `window` with a label beside it, where the mouse goes to leave the form.
QLabel* ShowWithLabelBeside(QWidget& window, QWidget* form, QSize size) {
    auto* row = new QHBoxLayout(&window);
    auto* beside = new QLabel("beside", &window);
    row->addWidget(form);
    row->addWidget(beside);
    window.resize(size);
    window.show();
    // Item rectangles and mouse positions mean something only once the window is laid out and
    // exposed, so callers can use both as soon as this returns. A timeout is recorded as a failure
    // but the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kEventWaitMs));
    return beside;
}
// Moves the mouse to the middle of another widget, which is how the tests make a tree see the
// mouse leave. Events are handled before returning, so the caller can check the tree at once.
void MoveOnto(QWidget* widget) {
    QTest::mouseMove(widget, widget->rect().center());
    QApplication::processEvents();
}

// Fills the results by hand instead of parsing compiler text, so each figure in the expected
// captions can be followed from the fields set here. The window is given a pointer to `r`, and
// later changes to `r` show in its texts.
TEST(ResultsWindow, SuccessFace) {
    App();
    TCompilerResults r;
    r.ResultRead = true;
    r.Device = "18F25K20";
    r.CodeBytes = 138;
    r.DataBytes = 12;
    r.MaxMem = 32768;
    r.MaxRam = 1536;
    r.Core = 16;
    r.XtalMHz = 64;
    TFormResults w(&r);
    w.resize(520, 120);
    w.RefreshResults();
    w.ShowPanel(0);  // no messages: the success face all the same
    EXPECT_EQ(w.PanelMode, 1);
    // The share is 138 / 32768 * 100 = 0.421, shown with two decimals as 0.42; for the data below,
    // 12 / 1536 * 100 = 0.781 becomes 0.78.
    EXPECT_EQ(w.CodeText(), "138 program bytes used from a possible 32768 (0.42%)");
    EXPECT_EQ(w.DataText(), "12 variable bytes used from a possible 1536 (0.78%)");
    EXPECT_EQ(w.TitleText(), "Compilation Success for Target Device 18F25K20 (64 MHz)");
    EXPECT_EQ(w.GetStatusText(), "138 program bytes used, 12 variable bytes used");
    // With no messages there is no second face to go to, so toggling is off.
    EXPECT_FALSE(w.CanToggle());
    // The core decides the unit: 16 counts program bytes, 14 counts program words. CodeText
    // follows the change without a RefreshResults in between, so it is worked out from `r` when
    // called.
    r.Core = 14;
    r.CodeBytes = 1000;
    // The first 30 characters end just after "from a", which covers the number and the unit and
    // leaves the percentage out of the check.
    EXPECT_EQ(w.CodeText().left(30), "1000 program words used from a");
    // The values go back to those of the 16 core before the refresh, so the screenshot matches the
    // captions checked above.
    r.Core = 16;
    r.CodeBytes = 138;
    w.RefreshResults();
    w.grab().save("results-success.png");
}

// The pane's menu (its right click): "Toggle View", enabled while the other face has something to
// show, switches the face as a click on the status bar does; "Close Results" closes the pane.
TEST(ResultsWindow, TheMenuTogglesTheViewAndClosesThePane) {
    App();
    TCompilerResults r;
    r.ResultRead = true;
    // Toggling needs something on both faces: this one warning fills the message face, and the
    // device and memory sizes below fill the success face.
    r.ParseText("Warning! Line [5]\tIn file [/src/W.bas]\t*** Unused ***\n");
    r.Device = "18F25K20";
    r.MaxMem = 32768;
    r.MaxRam = 1536;
    QWidget pane;
    // The form is a child of `pane`, which deletes it. `r` is declared before `pane` and so
    // outlives the form that points to it.
    auto* w = new TFormResults(&r, &pane);
    pane.show();
    w->ShowPanel(1);
    ASSERT_EQ(w->PanelMode, 1);
    int toggles = 0;
    w->OnToggle = [&] { ++toggles; };
    // Opens the menu, finds the entry by its caption, checks whether it is enabled and triggers
    // it. The ASSERT lines leave only this lambda when they fail, not the whole test, so the
    // checks after a call still run.
    auto withMenu = [&](const QString& entry, bool enabled) {
        // Emitting the signal stands for the right click. The menu is looked up after the emit
        // returns, so the handler must show it without blocking; a menu run modally would hold the
        // test here.
        emit w->customContextMenuRequested(QPoint(5, 5));
        // The menu is found by its object name, so renaming it in the window breaks this lookup.
        auto* menu = w->findChild<QMenu*>("PopResults");
        ASSERT_NE(menu, nullptr);
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == entry) action = a;
        ASSERT_NE(action, nullptr) << entry.toStdString();
        EXPECT_EQ(action->isEnabled(), enabled) << entry.toStdString();
        // The menu is closed before the action is triggered, so the action has to outlive the
        // closing of its menu.
        menu->close();
        action->trigger();
    };
    withMenu("Toggle View", true);
    EXPECT_EQ(w->PanelMode, 0);
    // One switch gives exactly one OnToggle call; opening the menu alone must not count as a
    // toggle.
    EXPECT_EQ(toggles, 1);
    withMenu("Toggle View", true);
    EXPECT_EQ(w->PanelMode, 1);
    withMenu("Close Results", true);
    // The entry hides the parent pane, not just the form inside it, which is why the check is on
    // `pane`.
    EXPECT_TRUE(pane.isHidden());
    // Nothing on the other face: the entry is disabled.
    r.Items.clear();
    // Clearing the list does not touch this separate flag, so both are reset by hand to describe a
    // result without messages.
    r.HasWarnings = false;
    w->ShowPanel(1);
    // The pane was hidden by "Close Results" above and has to be shown again before its menu is
    // used.
    pane.show();
    withMenu("Toggle View", false);
}

TEST(ResultsWindow, MessageFaceAndClick) {
    App();
    TCompilerResults r;
    r.ResultRead = true;
    // Three lines of compiler text give two items: the bare "ERROR" heading makes none of its own.
    // Tabs part the kind and line, the file and the message.
    r.ParseText("ERROR\nError at Line [3]\tIn file [/src/Bad.bas]\t*** Label 'NOWHERE' not found! ***\n"
                "Warning! Line [5]\tIn file [/src/Bad.bas]\t*** Unused ***\n");
    TFormResults w(&r);
    w.resize(520, 120);
    w.ShowPanel(1);  // no summary: the message face
    EXPECT_EQ(w.PanelMode, 0);
    ASSERT_EQ(w.tree()->topLevelItemCount(), 2);
    // The caption is put together from the parsed parts: the stars around the message are gone,
    // and the path /src/Bad.bas is cut to its file name.
    EXPECT_EQ(w.tree()->topLevelItem(0)->text(0), "ERROR [Line 3] : Label 'NOWHERE' not found! (Bad.bas)");
    int clicked = -1;
    w.OnItemClick = [&](const TResultsItem& item) { clicked = item.LineNumber; };
    // The tree's signal is emitted directly, so this checks the way from item to message without
    // depending on row positions. The second row has to report its own line, 5, and not that of
    // the first.
    emit w.tree()->itemClicked(w.tree()->topLevelItem(1), 0);
    EXPECT_EQ(clicked, 5);
    ASSERT_NE(w.FirstError(), nullptr);
    EXPECT_EQ(w.FirstError()->LineNumber, 3);
    w.grab().save("results-messages.png");
}

// Over a message with a line to go to, the caption is underlined and the pointer is the hand;
// over a message without a line (line 0), below the list and once the mouse has left the list,
// neither. A click on the line-0 message still reports it.
// Each message of the list carries the small image of its kind: the error image for errors, the
// warning image for warnings, the message image for reminders.
TEST(ResultsWindow, EachMessageShowsTheImageOfItsKind) {
    App();
    TCompilerResults r;
    r.ResultRead = true;
    // One message of each kind, in the same order as the `images` array below, so that index i
    // means the same message in both.
    r.ParseText("ERROR\nError at Line [3]\tIn file [/src/Bad.bas]\t*** Label 'NOWHERE' not found! ***\n"
                "Warning! Line [5]\tIn file [/src/Bad.bas]\t*** Unused ***\n"
                "Reminder! Line [6]\tIn file [/src/Bad.bas]\t*** Later ***\n");
    TFormResults w(&r);
    w.resize(520, 140);
    w.show();
    w.ShowPanel(0);
    QTreeWidget& tree = *w.tree();
    const QStyle::StandardPixmap images[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning,
                                             QStyle::SP_MessageBoxInformation};
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.iconSize(), QSize(16, 16));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(tree.topLevelItem(i)->text(0).toStdString());
        const QIcon icon = tree.topLevelItem(i)->icon(0);
        ASSERT_FALSE(icon.isNull());
        // QIcon has no comparison by content, so both icons are drawn at 16 by 16 and their pixels
        // compared.
        EXPECT_EQ(icon.pixmap(16, 16).toImage(), w.style()->standardIcon(images[i]).pixmap(16, 16).toImage());
    }
    // If the style drew errors and warnings alike, the loop above would pass even with the kinds
    // mixed up; this rules that out for the first two.
    EXPECT_NE(w.style()->standardIcon(images[0]).pixmap(16, 16).toImage(),
              w.style()->standardIcon(images[1]).pixmap(16, 16).toImage()) << "the kinds must look different";
    w.grab().save("results-images.png");
}

TEST(ResultsWindow, HotTrackingOnlyOverMessagesWithALine) {
    App();
    TCompilerResults r;
    r.ResultRead = true;
    r.ParseText("ERROR\nError at Line [3]\tIn file [/src/Bad.bas]\t*** Label 'NOWHERE' not found! ***\n"
                "\tWarning!\t*** No position ***\n");
    QWidget window;
    auto* w = new TFormResults(&r, &window);
    QLabel* beside = ShowWithLabelBeside(window, w, QSize(620, 140));
    w->ShowPanel(0);
    QTreeWidget& tree = *w->tree();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* withLine = tree.topLevelItem(0);
    QTreeWidgetItem* lineZero = tree.topLevelItem(1);
    ASSERT_EQ(r.Items[1].LineNumber, 0);

    Hover h = MoveOver(tree, withLine);
    EXPECT_EQ(h.cursor, Qt::PointingHandCursor);
    EXPECT_TRUE(h.underlined);
    window.grab().save("results-hot.png");
    // Moves straight from one row to the next without leaving the list, so the window has to take
    // the underline off the old row as part of the same move.
    h = MoveOver(tree, lineZero);
    EXPECT_EQ(h.cursor, Qt::ArrowCursor);
    EXPECT_FALSE(h.underlined);
    EXPECT_FALSE(withLine->font(0).underline()) << "the underline stays on the message left";
    // Hovers the first message again so that it is underlined when the next move starts; without
    // this the check below would pass on an item that had no underline to lose.
    MoveOver(tree, withLine);
    // Three pixels above the viewport's bottom edge lies below both rows. `withLine` is passed
    // only so its font is read, not as the target of the move.
    h = MoveOver(tree, QPoint(10, tree.viewport()->height() - 3), withLine);
    EXPECT_EQ(h.cursor, Qt::ArrowCursor);
    EXPECT_FALSE(h.underlined);
    MoveOver(tree, withLine);
    // Leaving the tree altogether brings no further mouse move to its viewport, so the underline
    // has to be removed on the leave itself.
    MoveOnto(beside);
    EXPECT_FALSE(withLine->font(0).underline()) << "the underline stays after the mouse has left";

    int clicked = -1;
    w->OnItemClick = [&](const TResultsItem& item) { clicked = item.LineNumber; };
    // A real click on the viewport this time, so the path from mouse to callback is covered as
    // well. The result must change from -1 to 0: the message is reported although it has no line.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(lineZero).center());
    EXPECT_EQ(clicked, 0);
}

}  // namespace

#include "ide/shell/UnitAbout.h"
#include "ide/shell/UnitSFR.h"

#include <QLabel>
#include <QTextBrowser>

namespace {

using namespace ide;

// A register with the awkward cases together: a description with a line break, an empty one, one
// with characters special to HTML, unused bits 3 to 6, and bit 7 named twice with the last
// argument true, which the page reports as protected names.
TExplorerSFR Intcon() {
    TExplorerSFR s;
    s.Name = "INTCON";
    s.AddBitName(0, "RBIF", "Port change<br>more", false);
    s.AddBitName(1, "INT0IF", "", false);
    s.AddBitName(2, "TMR0IF", "Timer <0> overflow & wrap", false);
    s.AddBitName(7, "GIE", "", true);
    s.AddBitName(7, "GIEH", "", true);
    return s;
}

TEST(RegisterView, GenerateCodeAndEscaping) {
    TExplorerSFR s;
    s.Name = "INTCON";
    s.AddBitName(0, "RBIF", "Port change<br>more", false);
    s.AddBitName(1, "INT0IF", "", false);
    // The second argument is the caret's column, counted from 1. The first line goes in at the
    // caret and gets no indent; the following ones get column - 1 spaces, so 5 gives four and 1
    // gives none. Only the description's text before "<br>" becomes the trailing comment.
    const auto code = GenerateCode(s, 5);
    ASSERT_EQ(code.size(), 2u);
    EXPECT_EQ(code[0], "SYMBOL RBIF = INTCON.0   ' Port change");
    EXPECT_EQ(code[1], "    SYMBOL INT0IF = INTCON.1");
    EXPECT_EQ(GenerateCode(s, 1)[1], "SYMBOL INT0IF = INTCON.1");

    const TExplorerSFR full = Intcon();
    // The page builder takes its text measure as a function. Seven units per character keeps the
    // layout independent of the fonts installed on the machine.
    const RegisterPage page = BuildRegisterPage(full, "18F25K20", [](const std::string& t) { return int(t.size()) * 7; });
    std::string html;
    for (const auto& l : page.lines) html += l + "\n";
    // Hints travel as plain text behind "hint:<n>" links; names and descriptions are escaped.
    EXPECT_EQ(html.find("<0>"), std::string::npos);
    // Hint numbers count the bits that have a description, from the highest bit down. GIE has
    // none, so TMR0IF on bit 2 gets 0, INT0IF is passed over and RBIF gets 1.
    EXPECT_NE(html.find("href=\"hint:0\" >TMR0IF</a>"), std::string::npos);
    // The stored hint keeps its raw characters, since escaping belongs only to the HTML lines that
    // refer to it by number.
    EXPECT_EQ(page.hints[0], "Timer <0> overflow & wrap");
    TExplorerSFR odd;
    odd.Name = "T<1>CON";
    // Markup in the register name and in a field's caption has to come out as text, otherwise the
    // caption would put a link of its own into the page.
    odd.AddField(0, 7, "Mode <a href=x>", "");
    const RegisterPage oddPage = BuildRegisterPage(odd, "18F25K20", [](const std::string&) { return 10; });
    std::string oddHtml;
    for (const auto& l : oddPage.lines) oddHtml += l;
    EXPECT_NE(oddHtml.find("T&lt;1&gt;CON"), std::string::npos);
    EXPECT_NE(oddHtml.find("Mode &lt;a href=x&gt;"), std::string::npos);
    // Both names of bit 7 are gathered into one sentence rather than one for each.
    EXPECT_NE(html.find("The bitnames GIE and GIEH are protected by the compiler. "), std::string::npos);
    // Local targets count as no link at all, whether written as a file URL or as a bare path.
    EXPECT_EQ(ClassifyPageLink("file:///etc/passwd"), PageLink::None);
    EXPECT_EQ(ClassifyPageLink("/home/u/x.bas"), PageLink::None);
    // The scheme is recognised despite the leading space and the capitals.
    EXPECT_EQ(ClassifyPageLink(" HTTPS://x.org"), PageLink::Web);
    EXPECT_EQ(ClassifyPageLink("$do-insert-cursor$"), PageLink::InsertAtCursor);
    EXPECT_EQ(HintToPlainText("Port change<BR>more"), "Port change\nmore");
}

TEST(RegisterView, WindowLinksAndScreenshot) {
    App();
    TFormSFR w;
    w.DeviceName = "18F25K20";
    int inserted = 0;
    // The window asks its owner for the caret when it builds the code. Column 3 here leads to the
    // two spaces expected in CodeLines[1] below.
    w.OnGetCaretPos = [](int& col, int& line) { col = 3, line = 10; };
    w.OnInsertCodeAtCursor = [&] { ++inserted; };
    w.ShowSFR(Intcon());
    w.FollowLink("$do-insert-cursor$");
    EXPECT_EQ(inserted, 1);
    // Five bit names were added but only three lines come out: the two protected names of bit 7
    // are left out of the generated code.
    ASSERT_EQ(w.CodeLines.size(), 3u);
    EXPECT_EQ(w.CodeLines[1], "  SYMBOL INT0IF = INTCON.1");
    // Number 1 is RBIF, the second described bit from the top. Its "<br>" arrives as a line break
    // in the plain text.
    w.FollowLink("hint:1");
    EXPECT_EQ(w.lastHint, "Port change\nmore");
    w.show();
    w.grab().save("register-view.png");
}

TEST(AboutWindow, DriverMissingAndPresent) {
    App();
    platform::TempFolder tmp;
    TCompiler missing(tmp.path());
    // Neither the program path nor the compiler folder holds anything, so both labels fall back:
    // the version to zeros, the compiler line to its "not installed" text.
    TFormAbout a(tmp.path() / "none", missing);
    EXPECT_EQ(a.LabelVersionNumber->text(), "IDE version 0.0.0.0");
    EXPECT_EQ(a.LabelCompilerVersion->text(), "TARVEL COMPILER IS NOT INSTALLED");
    TCompiler real(testsupport::DistFolder());
    real.SetFolder(testsupport::DistFolder());
    // The second half runs only where a compiler is present in the distribution folder; elsewhere
    // the test passes on the first half alone.
    if (real.Exists()) {
        TFormAbout b(testsupport::DistFolder() / "tarvel", real);
        // TARVEL_VERSION is joined to the text before it by the preprocessor's rules for adjacent
        // literals, so it has to be defined as a quoted string.
        EXPECT_TRUE(b.LabelCompilerVersion->text().startsWith("Compiler version " TARVEL_VERSION));
        EXPECT_EQ(b.LabelCompilerName->text(), "Tarvel");
        b.grab().save("about.png");
    }
}

}  // namespace

#include "ide/shell/UnitHint.h"
#include "ide/source-model/SymDatabaseItem.h"
#include <QUrl>

namespace {

using namespace ide;

TEST(HintWindow, PositionLinksAndFade) {
    App();
    const QRect bounds(0, 0, 800, 600);
    // The hint goes 4 pixels below the given point: 100 + 4 = 104.
    EXPECT_EQ(HintPosition({100, 100}, {200, 50}, bounds, 16), QPoint(100, 104));
    // 700 + 200 would pass the right edge at 800, so x is moved back to 800 - 200 - 8 = 492; y is
    // not affected.
    EXPECT_EQ(HintPosition({700, 100}, {200, 50}, bounds, 16), QPoint(492, 104));
    // 580 + 4 + 50 = 634 passes the bottom at 600, so the hint flips above the point, to 510. Only
    // in this case does the last argument, 16, count.
    EXPECT_EQ(HintPosition({100, 580}, {200, 50}, bounds, 16), QPoint(100, 580 - 50 - 16 - 4));

    platform::TempFolder tmp;
    const QString ide = QString::fromStdString(tmp.path().string());
    testsupport::WriteFile(tmp.path() / "help" / "intro.htm", "<p>x</p>");
    testsupport::WriteFile(tmp.path() / "doc.pdf", "");
    // The file really exists, so the empty result for "../outside.txt" comes from its place
    // outside the allowed folder and not from a missing file.
    testsupport::WriteFile(tmp.path() / ".." / "outside.txt", "");
    // No manual.chm is there; the topic after the arrow is looked up as a page in the help folder
    // instead.
    EXPECT_TRUE(ResolveHintLink("manual.chm -> intro.htm", ide, {ide}).endsWith("/help/intro.htm"));
    EXPECT_TRUE(ResolveHintLink("doc.pdf", ide, {ide}).endsWith("/doc.pdf"));
    EXPECT_EQ(ResolveHintLink("../outside.txt", ide, {ide}), "");
    EXPECT_EQ(ResolveHintLink("/etc/passwd", ide, {ide}), "");
    EXPECT_EQ(ResolveHintLink("https://example.org/a", ide, {ide}), "https://example.org/a");
    // Web addresses pass through unchanged, while a scheme that is not accepted gives an empty
    // string, the same answer as for a refused file.
    EXPECT_EQ(ResolveHintLink("javascript:alert(1)", ide, {ide}), "");
    // A clicked link comes as the viewer's QUrl, percent-encoded: its target is the text written.
    for (const char* written : {"manual.chm -> intro.htm", "Docs/devices.html -> delayms-pause", "doc.pdf", "my doc.pdf"})
        EXPECT_EQ(LinkTarget(QUrl(written)), written);
    // For a web address the encoding is part of the target, so "%20" is compared with QUrl's own
    // text and not with a decoded one.
    EXPECT_EQ(LinkTarget(QUrl("https://example.org/a%20b")), QUrl("https://example.org/a%20b").toString());
    EXPECT_TRUE(ResolveHintLink(LinkTarget(QUrl("manual.chm -> intro.htm")), ide, {ide}).endsWith("/help/intro.htm"));
    // A page of the guide: the topic is its heading's id; relative names from the defining
    // database's folder when one is given.
    testsupport::WriteFile(tmp.path() / "Docs" / "devices.html", "<h4 id=\"delayms-pause\">DELAYMS</h4>");
    const QString docs = ide + "/Docs";
    // The comparison below is exact, and the temporary folder may itself be reached through a
    // symbolic link, so the expected address is built from the canonical path.
    const QString page = QUrl::fromLocalFile(QString::fromStdString(std::filesystem::canonical(tmp.path() / "Docs" / "devices.html").string())).toString();
    EXPECT_EQ(ResolveHintLink("Docs/devices.html -> delayms-pause", ide, {docs}), page + "#delayms-pause");
    // With the fourth argument the bare name "devices.html" is found in that folder; the result
    // has to equal that of the longer form above.
    EXPECT_EQ(ResolveHintLink("devices.html -> delayms-pause", ide, {docs}, docs), page + "#delayms-pause");
    EXPECT_EQ(ResolveHintLink("Docs/devices.html -> delayms-pause", ide, {ide + "/help"}), "");  // not an allowed folder
    // When the page itself is missing, the topic is tried in the help folder, as with the .chm
    // form.
    EXPECT_TRUE(ResolveHintLink("Docs/missing.html -> intro.htm", ide, {ide}).endsWith("/help/intro.htm"));

    TSymDatabase db(OSFolders::Below(tmp.path()));
    db.AddSymbol("PRINT", tkKey);
    TFormHint hint(db, ide);
    EXPECT_FALSE(hint.LoadKeywordHint("nothing"));
    QStringList opened;
    // Takes the place of opening a browser: the list records what would have been opened. The
    // local path leaves no entry, so a refused link must not reach this callback at all.
    hint.OpenUrl = [&](const QString& u) { opened << u; };
    hint.FollowLink("/etc/passwd");
    hint.FollowLink("https://example.org/");
    EXPECT_EQ(opened, QStringList{"https://example.org/"});
    hint.show();
    // The fade is driven by hand, one Tick per step, and no event loop runs in between that could
    // add steps. Six are enough to reach full opacity, 255, where the value stops.
    for (int i = 0; i < 6; ++i) hint.Tick();
    EXPECT_EQ(hint.Alpha, 255);
    hint.HideHint();
    hint.Tick();
    // One step down after HideHint takes 50 off: 255 - 50 = 205.
    EXPECT_EQ(hint.Alpha, 205);

    // The hint text is put into the database after the window was made, and the window still shows
    // it, so the text is looked up at each load.
    db.Keywords.Find("PRINT")->Item->Hint = "<b>PRINT</b> <i>item</i>{, item}<br>Sends text to the LCD. See "
                                            "<a href=\"manual.chm -> intro.htm\">the manual</a>.";
    db.Keywords.Find("PRINT")->Item->Cores = 7;
    // The symbol was added as "PRINT" and is found by "print": the lookup ignores case.
    ASSERT_TRUE(hint.LoadKeywordHint("print"));
    EXPECT_GT(hint.width(), 100);
    hint.grab().save("hint.png");
}

// The shipped database's hints carry the guide's syntax lines: the window shows the code forms,
// and a long line of forms wraps instead of running off the screen.
TEST(HintWindow, ShowsTheShippedSyntaxLines) {
    App();
    platform::TempFolder tmp;
    TSymDatabase db(OSFolders::Below(tmp.path()));
    ASSERT_TRUE(db.LoadFromFile(testsupport::DistFolder() / "database.qbd"));
    TFormHint hint(db, QString::fromStdString(tmp.path().string()));
    ASSERT_TRUE(hint.LoadKeywordHint("len"));
    // The width of a short hint is kept for comparison: the window has to size itself anew for
    // each text instead of keeping its first width.
    const int shortWidth = hint.width();
    ASSERT_TRUE(hint.LoadKeywordHint("dim"));
    const QString text = hint.findChild<QTextBrowser*>()->toPlainText();
    EXPECT_TRUE(text.contains("DIM name AS STRING * n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u00B7"))) << text.toStdString();
    EXPECT_GT(hint.width(), shortWidth);
    // The limit applies to the text, so the window around it may be up to 40 pixels wider.
    EXPECT_LE(hint.width(), TFormHint::kMaxTextWidth + 40);
    hint.grab().save("hint-dim.png");
}

}  // namespace

#include "ide/shell/BasicLexer.h"
#include "ide/shell/UnitFolderSearch.h"

#include <Qsci/qsciscintilla.h>
#include <QEventLoop>
#include <QTimer>

namespace {

using namespace ide;

TEST(FolderSearchWindow, FindsThroughALinkLoopAndCancels) {
    App();
    platform::TempFolder tmp;
    std::filesystem::create_directories(tmp.path() / "a" / "b");
    // The link points back to "a", so a search that simply followed folders would go
    // a/b/loop/b/loop and so on without end.
    std::filesystem::create_directory_symlink(tmp.path() / "a", tmp.path() / "a" / "b" / "loop");
    // The file is spelled with a capital and searched for in lower case, so the match has to
    // ignore case even where the file system does not.
    testsupport::WriteFile(tmp.path() / "a" / "b" / "Tarvel", "");
    TFormFolderSearch w;
    w.SetSearchCaption("Searching for compiler, please wait...");
    w.Roots = {tmp.path()};
    w.NamesToFind = {"tarvel"};
    w.show();
    w.grab().save("folder-search.png");
    QEventLoop loop;
    // Connected before the search starts, so its end can't be missed while the loop is running.
    QObject::connect(&w, &QDialog::finished, &loop, &QEventLoop::quit);
    // Ends the loop after five seconds if the search never finishes, so a search caught in the
    // link loop fails the checks below instead of hanging the run.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    w.StartSearch();
    loop.exec();
    EXPECT_TRUE(w.Found);
    // The result is the folder that holds the file, by its direct path and not by one leading
    // through "loop".
    EXPECT_EQ(w.FoundFolder, tmp.path() / "a" / "b");
}

TEST(BasicEditor, LexerStylesAndKeepsCommentState) {
    App();
    // Nothing is loaded from this path; the database holds only the one keyword added next, which
    // keeps the test independent of the shipped one.
    TSymDatabase db(OSFolders::Below("/nonexistent"));
    db.AddSymbol("PRINT", tkKey);
    QsciScintilla ed;
    BasicLexer lexer(&db);
    ed.setLexer(&lexer);
    lexer.ApplyKeywordCase(3);
    ed.setText("print \"hi\" ' note\n(* one\ntwo *) x = $FF\n");
    ed.resize(400, 120);
    // Styling is called for directly over the whole text, so the style bytes are there to read
    // without waiting for the editor to be painted.
    lexer.styleText(0, ed.length());
    // Turns line and column, both counted from 0, into a document position and reads the style
    // byte stored there.
    auto styleAt = [&](int line, int col) {
        const long pos = ed.positionFromLineIndex(line, col);
        return static_cast<int>(ed.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    };
    // Keyword case 3 shows the keyword in capitals: its kind's upper-case variant.
    EXPECT_EQ(styleAt(0, 0), tkKey + BasicLexer::kUpperStyle);
    EXPECT_EQ(styleAt(0, 6), tkString);
    // Column 11 holds the apostrophe and column 12 the space after it, so the comment's style
    // covers its blanks too.
    EXPECT_EQ(styleAt(0, 12), tkComment);
    EXPECT_EQ(styleAt(2, 0), tkComment);  // still inside "(* ... *)"
    // Column 7 is the "x" after the closing "*)": the comment state has to end on the same line it
    // was carried into.
    EXPECT_EQ(styleAt(2, 7), tkIdentifier);
    EXPECT_EQ(styleAt(2, 11), tkNumberHex);
    ed.show();
    ed.grab().save("basic-editor.png");
}

}  // namespace

#include "ide/shell/PluginIcons.h"

namespace {

using namespace ide;

TEST(PluginIcons, LanczosScaleFadeAndStrips) {
    App();
    EXPECT_DOUBLE_EQ(FilterLanczos3(0), 1.0);
    // Sinc is zero at whole numbers but computed in floating point, hence the tolerance. At 3 the
    // filter's range ends and the result is exactly 0.
    EXPECT_NEAR(FilterLanczos3(1), 0.0, 1e-12);
    EXPECT_EQ(FilterLanczos3(3), 0.0);
    EXPECT_NEAR(FilterBSpline(0), 2.0 / 3.0, 1e-12);
    // A flat colour stays (nearly) flat: the filter's weights are not renormalised.
    Image32 flat(32, 32, MakePixel(200, 100, 50, 255)), small(24, 24);
    // Shrinks 32 by 32 to 24 by 24 with the filter's radius of 3. The tolerance of 3 per channel
    // below leaves room for weights that don't add up to exactly 1.
    StretchBitmap(flat, small, FilterLanczos3, 3.0f);
    for (Pixel p : small.pixels) {
        EXPECT_NEAR(Red(p), 200, 3);
        EXPECT_NEAR(Blue(p), 50, 3);
        EXPECT_NEAR(Alpha(p), 255, 3);
    }
    Image32 same(32, 32);
    StretchBitmap(flat, same, FilterLanczos3, 3.0f);
    EXPECT_EQ(same.at(16, 16), MakePixel(200, 100, 50, 255));  // scale 1: sinc weights 1, 0, 0 ...
    small.at(0, 0) = MakePixel(1, 2, 3, 255);
    FadeImage(small, 60);
    // The fade is a percentage applied to alpha: 255 * 60 / 100 = 153.
    EXPECT_EQ(Alpha(small.at(0, 0)), 153);
    // 101 is out of range for a percentage and leaves the image as it was, so alpha is still 153.
    FadeImage(small, 101);
    EXPECT_EQ(Alpha(small.at(0, 0)), 153);

    platform::TempFolder tmp;
    std::filesystem::create_directories(tmp.path() / "plugins");
    QImage ico(32, 32, QImage::Format_ARGB32);
    ico.fill(QColor(0x20, 0x80, 0xF0));
    // Qt's ICO writer is a plug-in and may be absent. In that case PNG data is stored under the
    // same .ico name, so the icon's file name stays as the test needs it.
    ASSERT_TRUE(ico.save(QString::fromStdString((tmp.path() / "plugins" / "tool.ico").string()), "ICO") ||
                ico.save(QString::fromStdString((tmp.path() / "plugins" / "tool.ico").string()), "PNG"));
    TPlugin desc;
    desc.Name = "Tool";
    desc.OnToolbar = true;
    // The descriptor and the icon share the base name "tool", which is how the icon is matched to
    // its plug-in; "plain" has no such partner.
    ASSERT_TRUE(desc.SaveToFile(tmp.path() / "plugins" / "tool.qbp"));
    TPlugin plain;
    plain.Name = "Plain";
    plain.OnToolbar = true;
    ASSERT_TRUE(plain.SaveToFile(tmp.path() / "plugins" / "plain.qbp"));
    TPluginMgr mgr(tmp.path() / "plugins", {});
    ASSERT_EQ(mgr.PluginCount(), 2);
    // Besides returning the strips, this writes HasIcon and ImageIndex into the manager's
    // plug-ins, which is why they are looked up only afterwards.
    const PluginIconStrips s = BuildIcons(mgr, tmp.path() / "user");
    // Each toolbar plug-in takes a slot, with or without an icon: 2 * 24 = 48.
    EXPECT_EQ(s.strip24.width(), 48);
    EXPECT_EQ(s.strip16.height(), 16);
    const TPlugin* tool = mgr.FindPluginByName("Tool");
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->HasIcon);
    EXPECT_EQ(tool->ImageIndex, 0);
    // -1 marks a plug-in without an image, although its slot in the strip is kept.
    EXPECT_EQ(mgr.FindPluginByName("Plain")->ImageIndex, -1);
    // The disabled strip is the normal one faded to 60 percent, hence 153 again, with a little
    // room for the scaling.
    EXPECT_NEAR(qAlpha(s.strip24Disabled.pixel(5, 5)), 153, 2);
    // x = 30 falls in the second slot, which runs from 24 to 47.
    EXPECT_EQ(qAlpha(s.strip24.pixel(30, 5)), 0);  // the icon-less toolbar plug-in's empty slot
    s.strip24.save("plugin-strip24.png");
}

}  // namespace

#include "ide/shell/cDialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

using namespace ide;

TEST(Dialogs, MessageBoxesFiltersAndText) {
    App();
    EXPECT_EQ(MessageDlgTitle(mtError), "Error");
    EXPECT_EQ(MessageDlgTitle(mtCustom), "Information");
    // The caller owns the box. It is only built here, not run, so the test does not block in a
    // modal loop.
    std::unique_ptr<QMessageBox> box(MakeMessageDlg("Save changes to <b>x.bas</b>?", mtConfirmation, mbYes | mbNo | mbCancel));
    EXPECT_EQ(box->windowTitle(), "Confirmation");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);  // a file name is never markup
    // The click is made without showing the box; ButtonResult then turns the button the box
    // remembers into its mr value.
    box->button(QMessageBox::No)->click();
    EXPECT_EQ(ButtonResult(box.get()), mrNo);
    box->show();
    box->grab().save("message-dialog.png");
    // Three spaces become two and then one, so the replaced text is searched again; a single pass
    // would leave "a b  c".
    EXPECT_EQ(ReplaceAllText("a  b   c", "  ", " "), "a b c");
    // The counterpart to the line above: here the replacement contains the searched text, and
    // searching again would go on for ever, so it must be replaced once only.
    EXPECT_EQ(ReplaceAllText("aXb", "X", "XX"), "aXXb");
    // Caption and patterns alternate between the bars, and the semicolons between patterns become
    // the spaces that Qt's file dialog expects.
    EXPECT_EQ(ConvertFilter("BASIC files|*.bas;*.inc|All files|*.*"),
              (QStringList{"BASIC files (*.bas *.inc)", "All files (*.*)"}));
    // A name that shows its patterns already keeps them once.
    EXPECT_EQ(ConvertFilter("Basic File (*.bas)|*.bas|Any File (*)|*"), (QStringList{"Basic File (*.bas)", "Any File (*)"}));
}

}  // namespace

#include "IdeFixtures.h"
#include "ide/shell/UnitExplorer.h"
#include "platform/Registry.h"

namespace {

using namespace ide;

TEST(ExplorerWindow, TreeDuplicatesSortAndSettings) {
    App();
    idetest::Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    // "Zeta" is declared twice to raise a duplicate, and it stands before "alpha" so that source
    // order and sorted order differ.
    const auto src = s.Write("w/a.bas", "DIM Zeta AS BYTE\nDIM alpha AS BYTE\nDIM Zeta AS WORD\nMain:\nGOTO Main\n");
    auto model = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    ASSERT_TRUE(model);
    TFormExplorer w(s.db);
    std::vector<int> duplicateLines;
    // Set before RebuildTree, because duplicates are reported while the tree is being built.
    w.OnDuplicate = [&](int, int line) { duplicateLines.push_back(line); };
    // A plain pointer: the window does not own the model, so `model` has to outlive it, as the
    // order of declaration ensures.
    w.Explorer = model.get();
    w.RebuildTree();
    EXPECT_GT(w.tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(w.HasDuplicates);
    EXPECT_FALSE(duplicateLines.empty());
    // Find the variables group and check the sorted order.
    int sortChanges = 0;
    w.OnSortChange = [&] { ++sortChanges; };
    w.SetSortNodes(true);
    w.SetSortNodes(true);
    // The second SetSortNodes(true) changes nothing and must not notify again.
    EXPECT_EQ(sortChanges, 1);
    w.RebuildTree();
    QStringList vars;
    for (int i = 0; i < w.tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = w.tree()->topLevelItem(i);
        // Goes through the children of each top-level group and keeps just the two names in
        // question, so the test does not depend on where the variables group stands.
        for (int k = 0; k < g->childCount(); ++k)
            if (g->child(k)->text(0).compare("alpha", Qt::CaseInsensitive) == 0 || g->child(k)->text(0) == "Zeta")
                vars << g->child(k)->text(0);
    }
    ASSERT_GE(vars.size(), 2);
    // A sort by character code would put "Zeta" (Z is 90) before "alpha" (a is 97), so this holds
    // only if case is ignored.
    EXPECT_EQ(vars.first().toLower(), "alpha");
    platform::TempFolder tmp;
    platform::Registry reg("TarvelIDE", tmp.path() / "r.ini");
    w.SaveToRegistry(reg);
    // A second window, new and with its own defaults, shows that the setting came through the
    // registry file and not from memory.
    TFormExplorer back(s.db);
    back.LoadFromRegistry(reg);
    EXPECT_TRUE(back.SortNodes);
    w.resize(260, 320);
    w.show();
    w.grab().save("explorer.png");
}

// Over a node that leads somewhere when clicked (a declaration, a register, an include even with
// its own nodes) the caption is underlined and the pointer is the hand; over a group, in the
// empty space below the nodes and once the mouse has left the tree, neither.
TEST(ExplorerWindow, HotTrackingOverNodesThatLeadSomewhere) {
    App();
    idetest::Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    s.Write("w/lcd.inc", "DIM LcdBuf[16] AS BYTE\n");
    const auto src = s.Write("w/a.bas", "DIM Count AS BYTE\nINCLUDE \"lcd.inc\"\n");
    auto model = s.Parse(s.Request(src, testsupport::ReadFile(src)));
    ASSERT_TRUE(model);
    QWidget window;
    auto* w = new TFormExplorer(s.db, &window);
    QLabel* beside = ShowWithLabelBeside(window, w, QSize(360, 420));
    w->Explorer = model.get();
    w->RebuildTree();
    QTreeWidget& tree = *w->tree();
    // Looks through all levels for an exact caption and returns the first match, or null, which
    // the ASSERT lines check before use.
    auto find = [&](const QString& caption) {
        const auto found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found[0];
    };
    QTreeWidgetItem* variables = find("Variables");
    QTreeWidgetItem* includes = find("Includes");
    ASSERT_TRUE(variables && includes);
    // Children of a collapsed group have no rectangle on screen to move the mouse to.
    variables->setExpanded(true);
    includes->setExpanded(true);
    QTreeWidgetItem* count = find("Count");
    QTreeWidgetItem* lcd = find("lcd.inc");
    QTreeWidgetItem* portb = find("PORTB");
    ASSERT_TRUE(count && lcd && portb);
    // Makes sure the include has nodes of its own; otherwise it would not show that a node with
    // children can be a link while a group is not.
    ASSERT_GT(lcd->childCount(), 0);

    const struct {
        QTreeWidgetItem* item;
        bool hot;
    } cases[] = {{count, true}, {variables, false}, {lcd, true}, {includes, false}, {portb, true}};
    for (const auto& c : cases) {
        // A row outside the viewport can't be hovered, so each one is scrolled into view first.
        tree.scrollToItem(c.item);
        const Hover h = MoveOver(tree, c.item);
        EXPECT_EQ(h.cursor, c.hot ? Qt::PointingHandCursor : Qt::ArrowCursor) << c.item->text(0).toStdString();
        EXPECT_EQ(h.underlined, c.hot) << c.item->text(0).toStdString();
    }
    // Only the node under the mouse is underlined.
    MoveOver(tree, count);
    EXPECT_FALSE(lcd->font(0).underline());
    EXPECT_FALSE(portb->font(0).underline());
    window.grab().save("explorer-hot.png");
    const Hover below = MoveOver(tree, QPoint(10, tree.viewport()->height() - 3), count);
    EXPECT_EQ(below.cursor, Qt::ArrowCursor);
    EXPECT_FALSE(below.underlined);
    MoveOver(tree, count);
    MoveOnto(beside);
    EXPECT_FALSE(count->font(0).underline()) << "the underline stays after the mouse has left";
}

// The tree of a large model is brought in line in slices over several turns of the event loop.
// It ends as RebuildTree's would, the model shown before lives until no item stands for its
// nodes (then it goes, off the window's thread), and a full rebuild or Clear during a run ends
// the run with a sound tree.
TEST(ExplorerWindow, ALargeTreeIsUpdatedInSlices) {
    App();
    idetest::Env s;
    s.Write("Includes/sources/P18F25K20.tvl", idetest::kSmallDevice);
    const fs::path src = s.tmp.path() / "big.bas";
    // Models overlap in part, so an update has to keep, remove and add nodes. From shift 0 to 1
    // the labels go from L0..L7999 to L1..L8000, and the variables from V0..V499 to V0, V2 up to
    // V998, of which the 250 even names up to V498 stay.
    auto parse = [&](int shift) {
        std::string text;
        for (int i = 0; i < 8000; ++i) text += "L" + std::to_string(i + shift) + ":\n";
        for (int i = 0; i < 500; ++i) text += "DIM V" + std::to_string(i * (shift + 1)) + " AS BYTE\n";
        return std::shared_ptr<TExplorer>(s.Parse(s.Request(src, text)));
    };
    // Held in a std::function because a lambda can't call itself by name otherwise. Each line
    // gives depth, caption and whether the item is open, so two equal dumps mean the same order,
    // nesting and expansion.
    const std::function<void(QTreeWidgetItem*, int, QString&)> dumpItem = [&](QTreeWidgetItem* item, int depth, QString& out) {
        out += QString(depth, ' ') + item->text(0) + (item->isExpanded() ? " +" : "") + "\n";
        for (int i = 0; i < item->childCount(); ++i) dumpItem(item->child(i), depth + 1, out);
    };
    auto dump = [&](TFormExplorer& w) {
        QString out;
        for (int i = 0; i < w.tree()->topLevelItemCount(); ++i) dumpItem(w.tree()->topLevelItem(i), 0, out);
        return out;
    };
    // Builds the expected tree in one go in a window of its own. It returns text only, so its
    // model and window can be gone before the comparison.
    auto reference = [&](int shift) {
        auto model = parse(shift);
        TFormExplorer ref(s.db);
        ref.Explorer = model.get();
        ref.RebuildTree();
        return dump(ref);
    };
    // The short sleep lets timers fall due, then one round of events is handled, which gives the
    // update the chance to do a slice.
    auto oneTurn = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QApplication::processEvents();
    };

    TFormExplorer w(s.db);
    w.resize(260, 400);
    w.show();
    std::shared_ptr<TExplorer> shown = parse(0);
    w.Explorer = shown.get();
    w.RebuildTree();
    EXPECT_FALSE(w.TreeUpdating());
    // Watches the old model without keeping it alive, so its release can be seen.
    const std::weak_ptr<TExplorer> before = shown;
    std::shared_ptr<TExplorer> next = parse(1);
    // The new model is set first, then the old one is handed over: items still refer to the old
    // nodes until they are brought in line, so the window has to hold that model meanwhile.
    w.Explorer = next.get();
    w.RebuildTreeInSlices(std::move(shown));
    EXPECT_TRUE(w.TreeUpdating());
    oneTurn();
    EXPECT_TRUE(w.TreeUpdating()) << "the whole tree in one turn";
    EXPECT_FALSE(before.expired());
    // The bound turns a run that never ends into a failure instead of a hang.
    for (int i = 0; i < 20000 && w.TreeUpdating(); ++i) oneTurn();
    ASSERT_FALSE(w.TreeUpdating());
    EXPECT_EQ(dump(w), reference(1));
    // The release happens on another thread and may come after the last slice, so it gets up to
    // 500 more turns, at least a second.
    for (int i = 0; i < 500 && !before.expired(); ++i) oneTurn();
    EXPECT_TRUE(before.expired());
    // L8000 exists only in the new model. Its item has to lead to a node there, not to one of the
    // released model.
    for (QTreeWidgetItem* item : w.tree()->findItems("L8000", Qt::MatchExactly | Qt::MatchRecursive)) {
        ASSERT_NE(w.NodeOf(item), nullptr);
        EXPECT_EQ(w.NodeOf(item)->Name, "L8000");
    }

    // A full rebuild in the middle of a run: the run ends, the tree is the new model's.
    std::shared_ptr<TExplorer> third = parse(2);
    w.Explorer = third.get();
    w.RebuildTreeInSlices(std::move(next));
    oneTurn();
    // The full rebuild takes over from a tree that is part old and part new, and must also end the
    // run, or a later slice would change the finished tree.
    w.RebuildTree();
    EXPECT_FALSE(w.TreeUpdating());
    EXPECT_EQ(dump(w), reference(2));
    // Clear in the middle of a run, and a run towards no model at all.
    std::shared_ptr<TExplorer> fourth = parse(3);
    w.Explorer = fourth.get();
    w.RebuildTreeInSlices(std::move(third));
    oneTurn();
    w.Clear();
    EXPECT_FALSE(w.TreeUpdating());
    w.Explorer = nullptr;
    // Without a model there is nothing to spread over slices: the call finishes at once with an
    // empty tree, and still takes over the old model.
    w.RebuildTreeInSlices(std::move(fourth));
    EXPECT_FALSE(w.TreeUpdating());
    EXPECT_EQ(w.tree()->topLevelItemCount(), 0);
    // A window that goes during a run leaves nothing behind (items made but not yet in the tree).
    std::shared_ptr<TExplorer> fifth = parse(4);
    {
        TFormExplorer gone(s.db);
        gone.Explorer = fifth.get();
        // This window showed no model before, so there is none to keep alive.
        gone.RebuildTreeInSlices(nullptr);
        oneTurn();
        // Confirms that the run is still going when the block ends, so the destructor really meets
        // unfinished work. `fifth` is declared outside and outlives the window.
        EXPECT_TRUE(gone.TreeUpdating());
    }
}

}  // namespace

namespace {

// The keyword-table highlighter in an editor: placed through the list of highlighters, it styles
// keywords, a whole assembler block and a rem line, and shows keywords in its keyword case.
TEST(RavenelLexerTest, StylesAnEditorThroughTheHighlighterList) {
    App();
    const auto& list = EditorHighlighters();
    // The name is wrapped in a std::string so that the text is compared and not the address.
    auto entry = std::find_if(list.begin(), list.end(), [](const HighlighterEntry& e) { return std::string(e.language) == "Ravenel"; });
    ASSERT_NE(entry, list.end());
    EXPECT_STREQ(entry->filter, "*.bas");
    QsciScintilla editor;
    // The entry's factory returns a general lexer; the cast gives null if the list made another
    // kind, which the next line catches.
    auto* lexer = dynamic_cast<RavenelLexer*>(entry->make(nullptr, &editor));
    ASSERT_NE(lexer, nullptr);
    editor.setLexer(lexer);
    editor.setText("high x\nasm\n movlw 5 ; w\nendasm\nrem note\n");
    lexer->ApplySettings();
    // Styles from position 0 to the end (-1 means the end of the document) at once, since an
    // editor that isn't shown has not been painted.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    auto style = [&](int line, int index) {
        return static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                     static_cast<unsigned long>(editor.positionFromLineIndex(line, index))));
    };
    EXPECT_EQ(style(0, 0), RavenelLexer::ReservedWord);
    EXPECT_EQ(style(0, 5), RavenelLexer::Identifier);
    EXPECT_EQ(style(1, 0), RavenelLexer::ReservedWord);
    EXPECT_EQ(style(2, 1), RavenelLexer::Assembler);
    // The "5" gets the assembler style like the mnemonic before it; inside the block only a
    // comment, such as the one at column 9, stands out.
    EXPECT_EQ(style(2, 7), RavenelLexer::Assembler);
    EXPECT_EQ(style(2, 9), RavenelLexer::Comment);
    EXPECT_EQ(style(3, 0), RavenelLexer::ReservedWord);
    EXPECT_EQ(style(4, 0), RavenelLexer::ReservedWord);
    // "rem" itself keeps the keyword style and the comment begins after it.
    EXPECT_EQ(style(4, 4), RavenelLexer::Comment);
    EXPECT_EQ(lexer->description(RavenelLexer::Symbol), "Symbol");
    // The capitals are a property of the style, so the keywords are only displayed that way and
    // the text in the editor stays as typed.
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETCASE, static_cast<unsigned long>(RavenelLexer::ReservedWord)),
              QsciScintillaBase::SC_CASE_UPPER);
    // An "asm" typed above a line restyles the lines after it.
    editor.insertAt("asm\n", 0, 0);
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    EXPECT_EQ(style(1, 0), RavenelLexer::Assembler);
    editor.resize(360, 160);
    editor.grab().save("ravenel-lexer.png");
}

}  // namespace
