// The main window's Help menu, About, the folder search, the programmer wizard and options, the
// folder dialog and the update manager, driven off-screen with build/dist as the IDE's folder,
// a private HOME, and the update manager's stand-in library.
#include "ide/shell/UnitAbout.h"
#include "ide/shell/UnitAddProgrammer.h"
#include "ide/shell/UnitFolderSearch.h"
#include "ide/shell/UnitMain.h"
#include "ide/shell/UnitUpdatePermission.h"
#include "ide/shell/cDialogs.h"
#include "tests/ide/MainWindowFixture.h"
#include "ide/shell/UnitMainDialogs.h"
#include "ide/shell/cPlugin.h"
#include "ide/shell/cPluginParams.h"
#include "ide/shell/cPluginMgr.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTextBrowser>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace ide;
namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder and home, and the main window's message boxes, modal
// dialogs and link opening are replaced by hooks. A test sets answers_ and dialogHook_ before it
// triggers an action, then reads questions_ and opened_ to see what the window asked and opened.
// Because the hooks run inside the call under test, expectations placed in a dialogHook_ are
// checked while that dialog is being handled.
class MainHelpTest : public idetest::OffscreenSuite {
protected:
    // Environment variables and PendingUpdate() belong to the process, not to the fixture, so
    // whatever an earlier test set would still be there. All of them are cleared here; a test that
    // wants an update sets its variables itself, before it calls Open.
    void SetUp() override {
        home_ = idetest::UsePrivateHome(tmp_.path());
        setenv("DUPMGR_LOG", (tmp_.path() / "dup.log").c_str(), 1);
        for (const char* v : {"DUPMGR_AVAILABLE", "DUPMGR_PENDING", "DUPMGR_FILE", "DUPMGR_PARAMS", "DUPMGR_STATUS"})
            unsetenv(v);
        PendingUpdate() = TPendingUpdate{};
    }
    // The default folder is the built tree with its documents and compiler. Tests that need an IDE
    // folder without a Docs folder or a compiler driver pass an empty one of their own instead.
    TMainEnvironment Env(const fs::path& app = testsupport::DistFolder()) {
        TMainEnvironment env = idetest::MainEnv(home_, tmp_.path(), app);
        env.updateLibraries = {DUPMGR_STANDIN};
        return env;
    }
    // The hooks must be in place before Start, so that anything asked or opened during start-up is
    // recorded too. They capture the fixture, so the window must not outlive the test. The fixed
    // size keeps the screenshots comparable.
    std::unique_ptr<TMainForm> Open(TMainEnvironment env) {
        auto w = std::make_unique<TMainForm>(env);
        w->ask = [this](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
            questions_.append(text);
            // Answers are used up from the front, one for each question. With none left the reply
            // is Yes, so a test that cares about a refusal has to queue it, and an unexpected
            // question only shows in questions_.
            return answers_.isEmpty() ? QMessageBox::Yes : answers_.takeFirst();
        };
        // dialogHook_ is looked up at every call, so a test can replace it while the window stays
        // open. With no hook set the dialog is never run and counts as cancelled.
        w->execDialog = [this](QDialog& d) { return dialogHook_ ? dialogHook_(d) : int(QDialog::Rejected); };
        w->openUrl = [this](const QUrl& url) {
            opened_.append(url);
            return true;
        };
        w->Start({});
        w->resize(1000, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    std::unique_ptr<TMainForm> Open() { return Open(Env()); }
    static void Pump(int ms) { idetest::Pump(ms); }
    template <class Pred>
    static bool PumpUntil(Pred done, int ms = testsupport::kEventWaitMs) { return idetest::PumpUntil(done, ms); }
    // The event loop is run several times before the grab, because handling one layout or paint
    // event can post another. The result of the save is not checked: a picture that can't be
    // written doesn't fail a test.
    static void Shot(QWidget& w, const char* file) {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        w.grab().save(QString(IDE_SHOT_DIR) + "/" + file);
    }
    // The match is on the exact text, ampersand included, since that is how Qt stores a mnemonic.
    // The result is null when the menu bar has no such entry.
    static QMenu* HelpMenu(TMainForm& w) {
        for (QAction* a : w.menuBar()->actions())
            if (a->text() == "&Help") return a->menu();
        return nullptr;
    }
    static QAction* Item(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // A log that doesn't exist yet reads as empty, so tests can compare the text without first
    // checking whether the library was called.
    std::string DupLog() {
        const fs::path log = tmp_.path() / "dup.log";
        return fs::exists(log) ? testsupport::ReadFile(log) : std::string();
    }
    // Writes a file with its execute bits set, to stand for an installed program. It holds nothing
    // but the interpreter line, so running it would do nothing.
    fs::path Executable(const fs::path& path) {
        testsupport::WriteFile(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    platform::TempFolder tmp_{"idehelp-"};
    fs::path home_;
    QStringList questions_;
    // Replies for the coming questions, first in, first out. Assigning a new list in the middle of
    // a test drops any replies not yet used.
    QList<QMessageBox::StandardButton> answers_;
    QList<QUrl> opened_;
    std::function<int(QDialog&)> dialogHook_;
};


// ---------------------------------------------------------------------------------------------
// Help and About

TEST_F(MainHelpTest, HelpOpensTheHelpFileOrItsFolderAndTheDocumentsAreListed) {
    // The IDE's folder starts empty and is filled step by step while the same window stays open.
    // This way each stage also shows that the window looks at the disk again instead of keeping
    // what it found at the start.
    const fs::path app = tmp_.path() / "app";
    fs::create_directories(app);
    auto w = Open(Env(app));
    QMenu* help = HelpMenu(*w);
    ASSERT_NE(help, nullptr);
    QStringList items;
    for (QAction* a : help->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"Help &Topics...", "Documents", "-", "Online &Forum...", "&Users Site...", "-", "&About..."}));

    // Nothing installed yet: a clear status, nothing opened.
    w->ShowHelpFile();
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(w->StatusText(), "Help file not found: " + QString::fromStdString((app / "Docs" / "README.html").string()));
    // The menu is never popped up here, so its signal is sent by hand to bring the Documents
    // submenu up to date. Without it the submenu's state would not reflect the files on the disk.
    emit help->aboutToShow();
    EXPECT_FALSE(w->DocumentsMenu()->isEnabled());

    // The documents folder without the guide: F1 opens the folder.
    testsupport::WriteFile(app / "Docs" / "loader.pdf", "%PDF\n");
    testsupport::WriteFile(app / "Docs" / "notes.txt", "notes\n");
    // A subfolder is added to show that only files are listed: the expected entries below are the
    // two documents, without "images".
    fs::create_directories(app / "Docs" / "images");
    w->ShowHelpFile();
    // Exactly one URL proves two things: this call opened the folder, and the earlier call with
    // nothing installed opened nothing.
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_.last(), QUrl::fromLocalFile(QString::fromStdString((app / "Docs").string())));
    emit help->aboutToShow();
    ASSERT_TRUE(w->DocumentsMenu()->isEnabled());
    QStringList docs;
    for (QAction* a : w->DocumentsMenu()->actions()) docs << a->text();
    EXPECT_EQ(docs, (QStringList{"loader.pdf", "notes.txt"}));
    w->DocumentsMenu()->actions().first()->trigger();
    EXPECT_EQ(opened_.last(), QUrl::fromLocalFile(QString::fromStdString((app / "Docs" / "loader.pdf").string())));

    // The guide itself, by F1, and a topic page beside it.
    testsupport::WriteFile(app / "Docs" / "README.html", "<html></html>\n");
    testsupport::WriteFile(app / "Docs" / "ide_OptionsCompileAndProgram.htm", "<html></html>\n");
    // The action is found by its key and not by its name, so this covers the F1 binding as well as
    // what the action does.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->shortcut() == QKeySequence(Qt::Key_F1)) a->trigger();
    EXPECT_EQ(opened_.last(), QUrl::fromLocalFile(QString::fromStdString((app / "Docs" / "README.html").string())));
    w->ShowHelpTopic("ide_OptionsCompileAndProgram.htm");
    EXPECT_EQ(opened_.last().fileName(), "ide_OptionsCompileAndProgram.htm");
    w->ShowHelpTopic("ide_TabGeneral.htm");  // no such page: the guide
    EXPECT_EQ(opened_.last().fileName(), "README.html");

    // The help's place is a setting.
    const fs::path own = testsupport::WriteFile(tmp_.path() / "guide" / "manual.html", "<html></html>\n");
    // The setting is written while the window is open and takes effect at the next call, without a
    // restart. The file lies outside the IDE's folder, and README.html still exists, so the
    // setting must win over the default guide.
    w->Store().WriteString("Help", "File", own.string());
    w->ShowHelpFile();
    EXPECT_EQ(opened_.last(), QUrl::fromLocalFile(QString::fromStdString(own.string())));

    Item(help, "Online &Forum...")->trigger();
    EXPECT_EQ(opened_.last().toString(), "https://www.vernadel.example/index.php?option=com_kunena");
    Item(help, "&Users Site...")->trigger();
    EXPECT_EQ(opened_.last().toString(), "https://www.vernadel.example/");
}

// The build turns every page of the guide into HTML beside the programs: links between pages
// lead to the HTML pages, headings carry the ids the Markdown links use, and every help topic
// the windows open has its page and its section there (a renamed heading fails here).
TEST_F(MainHelpTest, TheGuideIsInstalledAsHtmlWithEveryHelpTopicsSection) {
    // This reads the built tree, so the guide must have been built from the current sources before
    // the test runs.
    const fs::path docs = testsupport::DistFolder() / "Docs";
    int pages = 0;
    for (const auto& e : fs::directory_iterator(testsupport::SourceFolder() / "docs" / "guide")) {
        if (e.path().extension() != ".md") continue;
        ++pages;
        const fs::path page = docs / e.path().filename().replace_extension(".html");
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        const std::string html = testsupport::ReadFile(page);
        EXPECT_NE(html.find("<link rel=\"stylesheet\" href=\"guide.css\">"), std::string::npos) << page;
        // Two searches are needed because a link can end with the page name, as in page.md", or go
        // on to a section, as in page.md#part. Plain mentions of ".md" in the text are allowed.
        EXPECT_EQ(html.find(".md\""), std::string::npos) << page << " links a Markdown page";
        EXPECT_EQ(html.find(".md#"), std::string::npos) << page << " links a Markdown page";
    }
    // Guards the loop above: with an empty or nearly empty guide folder its checks would pass
    // without having looked at much.
    EXPECT_GT(pages, 3);
    EXPECT_TRUE(fs::is_regular_file(docs / "guide.css"));
    const std::string contents = testsupport::ReadFile(docs / "README.html");
    EXPECT_NE(contents.find("<table>"), std::string::npos);
    EXPECT_NE(contents.find("href=\"ide.html\""), std::string::npos);
    // Heading ids as a Markdown viewer makes them: punctuation dropped, spaces made hyphens.
    const std::string advanced = testsupport::ReadFile(docs / "advanced.html");
    // Each space becomes its own hyphen, so a punctuation character dropped from between two
    // spaces leaves two hyphens in a row. Merging them into one would break the Markdown links
    // that use this id.
    EXPECT_NE(advanced.find("id=\"the--preprocessor\""), std::string::npos);
    EXPECT_NE(advanced.find("<pre><code"), std::string::npos);
    // An empty table of topics would let the loop below pass without checking anything, so it
    // stops the test here.
    ASSERT_FALSE(HelpTopics().empty());
    for (const THelpTopic& t : HelpTopics()) {
        const fs::path page = docs / t.page;
        ASSERT_TRUE(fs::is_regular_file(page)) << t.topic;
        // The closing quote is part of the search, so an anchor must match whole. Looking for
        // "editor-options" is not satisfied by a heading whose id is "editor-options-general".
        EXPECT_NE(testsupport::ReadFile(page).find(std::string("id=\"") + t.anchor + "\""), std::string::npos)
            << t.topic << ": no section " << t.anchor << " in " << t.page;
    }
}

// The Programmer Options window's Help button shows the guide's page at the section about it.
TEST_F(MainHelpTest, TheOptionsHelpButtonOpensItsSectionOfTheGuide) {
    auto w = Open();
    // The hook gets the dialog built but not shown. It presses the Help button from code and then
    // cancels, so no option is changed by the test.
    dialogHook_ = [&](QDialog& d) {
        if (auto* options = dynamic_cast<TFormOptions*>(&d)) options->ButtonHelp->click();
        return int(QDialog::Rejected);
    };
    w->ShowProgrammerOptions();
    ASSERT_FALSE(opened_.isEmpty());
    QUrl expected = QUrl::fromLocalFile(QString::fromStdString((testsupport::DistFolder() / "Docs" / "ide.html").string()));
    // The fragment is set apart from the path. Were "#programmer-options" appended to the file
    // name given to fromLocalFile, the "#" would be taken as part of the name and encoded.
    expected.setFragment("programmer-options");
    EXPECT_EQ(opened_.last(), expected);
    // The page as a browser shows it: the section is there by that id.
    QTextBrowser page;
    page.resize(900, 700);
    page.setSource(opened_.last());
    page.show();
    EXPECT_TRUE(page.toPlainText().contains("Programmer options"));
    Shot(page, "ide_help_programmer_options.png");
}

// The Editor Options' Help button opens the section about the page that is showing.
TEST_F(MainHelpTest, TheEditorOptionsHelpOpensTheSectionOfItsPage) {
    auto w = Open();
    // The order matters: the entry at index n is the section expected when tab n is showing. A tab
    // that is added or moved needs the same change here.
    const char* sections[] = {"editor-options-general", "editor-options-highlighter", "editor-options-program-header"};
    for (int page = 0; page < 3; ++page) {
        dialogHook_ = [&](QDialog& d) {
            if (auto* options = dynamic_cast<TFormEditorOptions*>(&d)) {
                options->pageControl()->setCurrentIndex(page);
                options->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
            }
            return int(QDialog::Rejected);
        };
        // Cleared in each round, so that the size of one below proves that this tab's click opened
        // exactly one page and that no earlier result is being read.
        opened_.clear();
        w->ShowEditorOptions();
        ASSERT_EQ(opened_.size(), 1) << page;
        EXPECT_EQ(opened_.last().fileName(), "ide.html");
        EXPECT_EQ(opened_.last().fragment(), sections[page]);
    }
}

TEST_F(MainHelpTest, AboutShowsTheCompilerAndNoticesWhenItIsMissing) {
    auto w = Open();
    // Filled by the hook while About is open, because the dialog's labels are read there; the
    // checks on it follow after the action returns. It is cleared before the second opening.
    QStringList seen;
    dialogHook_ = [&](QDialog& d) {
        auto* about = dynamic_cast<TFormAbout*>(&d);
        if (!about) return int(QDialog::Rejected);
        d.show();
        Shot(d, "ide_about.png");
        seen << about->LabelCompilerVersion->text() << about->LabelLoaderVersion->text();
        // The links underline under the mouse, one at a time; another label takes both away.
        const auto underlined = [&] {
            return std::make_pair(about->LabelVernadel->font().underline(),
                                  about->LabelCompilerCopyright->font().underline());
        };
        // No real pointer moves in an off-screen run, so the enter event is made by hand with its
        // local, window and global positions. No leave event is ever sent, so the underline of the
        // previous label must go because another label was entered.
        const auto moveOnto = [](QLabel* l) {
            const QPointF at = l->rect().center();
            QEnterEvent enter(at, at, l->mapToGlobal(at));
            QApplication::sendEvent(l, &enter);
        };
        moveOnto(about->LabelVernadel);
        EXPECT_EQ(underlined(), std::make_pair(true, false));
        moveOnto(about->LabelCompilerCopyright);
        EXPECT_EQ(underlined(), std::make_pair(false, true));
        moveOnto(about->LabelTitle);
        EXPECT_EQ(underlined(), std::make_pair(false, false));
        EXPECT_EQ(about->LabelVernadel->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(about->LabelVersionNumber->text(), "IDE version " TARVEL_VERSION ".0");
        EXPECT_EQ(about->LabelProductName->text(), "Tarvel IDE");
        return int(QDialog::Accepted);
    };
    QAction* about = Item(HelpMenu(*w), "&About...");
    ASSERT_NE(about, nullptr);
    about->trigger();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].startsWith("Compiler version ")) << seen[0].toStdString();
    // Both prefixes are cut off so that only the version block is compared: "Compiler version "
    // has 17 characters and "Loader version " has 15. Changing either label's wording means
    // changing these numbers.
    EXPECT_EQ(seen[0].mid(17), seen[1].mid(15));  // both read the driver's block

    const fs::path empty = tmp_.path() / "nocompiler";
    fs::create_directories(empty);
    // The compiler object is pointed at a folder that exists but is empty. The same action is then
    // used again, which shows that About asks for the version each time it opens.
    w->CompilerObject().Folder = empty;
    seen.clear();
    about->trigger();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], "TARVEL COMPILER IS NOT INSTALLED");
    EXPECT_EQ(seen[1], "");
}

// ---------------------------------------------------------------------------------------------
// The folder search behind a missing compiler

// The IDE's own folder holds no driver in these tests: the driver beside the IDE would be taken
// before any search.
TEST_F(MainHelpTest, AMissingCompilerIsSearchedForAndFound) {
    // The example is copied, so the test opens and compiles a file in its own folder and not the
    // one in the source tree.
    const fs::path src = testsupport::WriteFile(tmp_.path() / "w" / "first.bas",
                                                testsupport::ReadFile(testsupport::SourceFolder() / "examples" / "first.bas"));
    const fs::path app = tmp_.path() / "app";
    fs::create_directories(app);
    auto w = Open(Env(app));
    QStringList captions;
    dialogHook_ = [&](QDialog& d) {
        auto* search = dynamic_cast<TFormFolderSearch*>(&d);
        if (!search) return int(QDialog::Rejected);
        captions << search->findChildren<QLabel*>().first()->text();
        return d.exec();  // the search runs as the window shows and closes it
    };
    w->OpenFile(QString::fromStdString(src.string()));
    const fs::path empty = tmp_.path() / "nocompiler";
    fs::create_directories(empty);

    // Not found anywhere: the search ran and the compile is refused with the message.
    w->CompilerObject().Folder = empty;
    // The only search root holds just the BASIC source, so the search has something to look
    // through but no compiler to find.
    w->SearchRoots = {tmp_.path() / "w"};
    EXPECT_FALSE(w->Compile());
    // A single caption means that one failed compile started one search and did not try again by
    // itself.
    EXPECT_EQ(captions, QStringList{"Searching for compiler, please wait..."});
    EXPECT_TRUE(questions_.contains("Unable to locate compiler"));

    // Found in the installed tree: the compile goes on with it.
    questions_.clear();
    // The folder is made empty again before the second attempt, so that it too begins with a
    // missing compiler and must go through the search.
    w->CompilerObject().Folder = empty;
    w->SearchRoots = {testsupport::DistFolder()};
    EXPECT_TRUE(w->Compile()) << w->StatusText().toStdString();
    // The found folder is kept in the compiler object, so later compiles can use it without a new
    // search.
    EXPECT_EQ(w->CompilerObject().Folder, testsupport::DistFolder());
    EXPECT_FALSE(questions_.contains("Unable to locate compiler"));
}

// The search finds the compiler whatever the letter case of its name, and the compile takes the
// file it found: no "Unable to locate compiler" for a folder the search chose.
TEST_F(MainHelpTest, ACompilerFoundInAnyLetterCaseCompiles) {
    const fs::path src = testsupport::WriteFile(tmp_.path() / "w" / "first.bas",
                                                testsupport::ReadFile(testsupport::SourceFolder() / "examples" / "first.bas"));
    const fs::path upper = tmp_.path() / "upper";
    fs::create_directories(upper);
    // The driver as a file of its own (the search passes links by), its programs beside it.
    fs::copy_file(testsupport::DistFolder() / "tarvel", upper / "TARVEL");
    fs::create_directory_symlink(testsupport::DistFolder() / "Includes", upper / "Includes");
    const fs::path app = tmp_.path() / "app";
    fs::create_directories(app);
    auto w = Open(Env(app));
    w->OpenFile(QString::fromStdString(src.string()));
    // Only the search window is really run, because it does its work while it is open. Every other
    // dialog is cancelled at once, so nothing can block the test.
    dialogHook_ = [&](QDialog& d) { return dynamic_cast<TFormFolderSearch*>(&d) ? d.exec() : int(QDialog::Rejected); };
    const fs::path empty = tmp_.path() / "nocompiler";
    fs::create_directories(empty);
    w->CompilerObject().SetFolder(empty);
    w->SearchRoots = {upper};
    // Qt delivers a shortcut only in the active window, so the test waits for activation and gives
    // the editor the focus before it presses F9. Without the wait the key could be lost and the
    // compile never start.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), testsupport::kEventWaitMs));
    w->Editor()->setFocus();
    QTest::keyClick(w->Editor(), Qt::Key_F9);
    EXPECT_FALSE(questions_.contains("Unable to locate compiler")) << questions_.join(" | ").toStdString();
    EXPECT_EQ(w->CompilerObject().Folder, upper);
    EXPECT_TRUE(w->CompilerObject().Exists());
    // The exact byte counts show that the compile ran to its end with this compiler. They depend
    // on the example and on the code the compiler makes, so a change in either needs new numbers
    // here.
    EXPECT_EQ(w->StatusText(), "Success : 138 program bytes used, 12 variable bytes used");
    // The next start finds it in the folder the settings now name.
    ASSERT_TRUE(w->close());
    // The first window is destroyed before the second is made. The second gets no search roots and
    // its IDE folder is still empty, so the compiler folder it reports can only come from the
    // stored settings.
    w.reset();
    questions_.clear();
    auto again = Open(Env(app));
    EXPECT_EQ(again->CompilerObject().Folder, upper);
    EXPECT_TRUE(again->CompilerObject().Exists());
}

// ---------------------------------------------------------------------------------------------
// The programmer wizard and the programmer options

class WizardTest : public MainHelpTest {
protected:
    // A wizard over its own "programmer.ini"; its message boxes are recorded.
    std::unique_ptr<TFormAddProgrammer> Wizard(const std::string& ini, TProgrammer& list) {
        // An empty ini text means that no file is written at all, which is a case of its own: the
        // wizard then has no list of programmers to offer. The wizard has its own Runner in place
        // of the main window's hooks, but both record into questions_ and share dialogHook_.
        const fs::path app = tmp_.path() / "app";
        fs::create_directories(app);
        if (!ini.empty()) testsupport::WriteFile(app / "programmer.ini", ini);
        auto w = std::make_unique<TFormAddProgrammer>(nullptr, list, app);
        w->Runner.message = [this](const QString& text, int, unsigned) {
            questions_.append(text);
            return int(mrOk);
        };
        w->Runner.exec = [this](QDialog& d) { return dialogHook_ ? dialogHook_(d) : int(QDialog::Rejected); };
        return w;
    }
    // The tests pick entries by row, so the order is fixed: 0 is already installed, 1 is a plain
    // programmer, 2 asks for options, 3 is MPLAB with ready parameters and 4 has no Filename. The
    // last section is not a programmer; its names fill the mode list and its values end up in the
    // parameters.
    static constexpr const char* kIni =
        "[Loader]\nDisplay=Tarvel Loader\nFilename=Tarvel18_Loader\nParams=$long-hex-filename$ -iprogram\n"
        "[PICkit 2]\nDisplay=PICkit 2\nFilename=pk2cmd\nParams=-F$hex-filename$\n"
        "[MPLAB]\nDisplay=MPLAB IDE\nFilename=mplab\nParams=option-screen\n"
        "[MPLAB quick]\nDisplay=MPLAB Quick\nFilename=MPLAB\nParams=maximize=true\n"
        "[Broken]\nDisplay=Broken One\nParams=x\n"
        "[mplab-development-mode]\nNone (Editor Only)=0\nMPLAB ICD 2=2\n";
};

TEST_F(WizardTest, WithoutProgrammerIniItStartsAtTheDisplayName) {
    TProgrammer list(tmp_.path());
    list.AddDefault();
    auto w = Wizard("", list);
    // Page 0 is the list of available programmers. With no "programmer.ini" there is nothing to
    // list, so the wizard moves on to the display name, and Back is disabled because that is now
    // the first page.
    w->ShowPage(0);
    w->show();
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgDisplayName);
    EXPECT_EQ(w->LabelTitle->text(), "Select Display Name");
    EXPECT_FALSE(w->ButtonBack->isEnabled());
    EXPECT_FALSE(w->ButtonNext->isEnabled());
    w->EditDisplayName->setText("tarvel LOADER");  // taken, whatever the letter case
    EXPECT_TRUE(w->ButtonNext->isEnabled());
    w->NextClick();
    // Next checks the name only when it is pressed: the button is enabled for any text, even a
    // taken name. The message repeats the name as typed, not as it is stored, and the page stays.
    EXPECT_EQ(questions_, QStringList{"Sorry, tarvel LOADER is already assigned, please try typing in another display name"});
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgDisplayName);
    w->EditDisplayName->setText("My Burner");
    w->NextClick();
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgExecutable);
    EXPECT_FALSE(w->ButtonNext->isEnabled());
    w->EditExeName->setText("burn");
    w->NextClick();
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgPath);
    EXPECT_EQ(w->LabelPath->text(), "[not-defined]");
    Shot(*w, "ide_wizard_path.png");
    // The folder may stay undefined: Next is accepted with "[not-defined]", so an entry can be
    // finished before its program is installed.
    w->NextClick();
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgParams);
    EXPECT_EQ(w->ButtonCancel->text(), "Finished");
    EXPECT_FALSE(w->ButtonNext->isEnabled());
    EXPECT_TRUE(w->LabelShowExample->isVisible());
    // The signal is sent directly, because the link is a piece of text inside the label and not a
    // widget that could be clicked from code.
    emit w->LabelShowExample->linkActivated("#");
    EXPECT_TRUE(w->LabelExample->isVisible());
    Shot(*w, "ide_wizard_params.png");
    // Three steps back lead from the parameters over the path and the executable to the display
    // name, the same pages in reverse. The list of programmers is not among them.
    w->BackClick();
    w->BackClick();
    w->BackClick();
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgDisplayName);
    EXPECT_FALSE(w->ButtonBack->isEnabled());
}

TEST_F(WizardTest, AKnownProgrammerClosesAtOnceAndItsFolderIsSearchedAfterwards) {
    TProgrammer list(tmp_.path());
    list.AddDefault();
    auto w = Wizard(kIni, list);
    w->ShowPage(0);
    w->show();
    // The ini has six sections, but the one with the development modes is not counted as a
    // programmer. "Broken" is listed although it has no program; that only matters when it is
    // chosen.
    EXPECT_EQ(w->ListAvailable->count(), 5);
    EXPECT_EQ(w->LabelTitle->text(), "Available Programmers");
    Shot(*w, "ide_wizard_available.png");
    // Already installed: back to the list with the message.
    w->NextClick();
    EXPECT_EQ(questions_, QStringList{"Tarvel IDE already has Tarvel Loader installed,\n\rplease select another device."});
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgAvailable);
    EXPECT_EQ(w->result(), 0);
    // No program named: the section is reported and the window stays.
    questions_.clear();
    w->ListAvailable->setCurrentRow(4);
    w->NextClick();
    // The message uses the section's name, "Broken", and not its Display value, "Broken One",
    // since it is meant to lead to the place in the file.
    EXPECT_EQ(questions_, QStringList{"Broken does not have a valid executable name\n\rspecified in \"programmer.ini\"."});
    EXPECT_TRUE(w->isVisible());
    // A plain programmer: OK at once, the folder still to be searched.
    w->ListAvailable->setCurrentRow(1);
    w->NextClick();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    // The wizard closes before it has looked for the program and leaves this flag for its caller.
    // FindProgrammerPath does the search afterwards and clears the flag, whether or not the caller
    // has hidden the window.
    EXPECT_TRUE(w->PathPending);
    EXPECT_EQ(w->EditDisplayName->text(), "PICkit 2");
    EXPECT_EQ(w->EditParams->text(), "-F$hex-filename$");
    // The search after OK: found in the program folders, or "[not-defined]".
    const fs::path tools = tmp_.path() / "tools" / "Microchip";
    // The ini says "pk2cmd" and the file is "PK2CMD", so the match must ignore the letter case.
    // The label receives the folder that holds the file, not the file's own path.
    Executable(tools / "PK2CMD");
    w->SearchRoots = {tmp_.path() / "tools"};
    dialogHook_ = [](QDialog& d) { return d.exec(); };
    w->FindProgrammerPath();
    EXPECT_EQ(w->LabelPath->text().toStdString(), tools.string());
    EXPECT_FALSE(w->PathPending);
    // A failed search replaces the folder found before. Had the old text stayed, the new program
    // name would be paired with the folder of another program.
    w->EditExeName->setText("nothere");
    w->FindProgrammerPath();
    EXPECT_EQ(w->LabelPath->text(), "[not-defined]");
}

TEST_F(WizardTest, MplabGoesThroughItsOptionAndModePages) {
    TProgrammer list(tmp_.path());
    list.AddDefault();
    auto w = Wizard(kIni, list);
    w->ShowPage(0);
    w->show();
    w->ListAvailable->setCurrentRow(2);
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAddProgrammer::pgOptions);
    EXPECT_EQ(w->LabelTitle->text(), "Select Options");
    EXPECT_FALSE(w->CheckMaximize->isChecked());
    EXPECT_TRUE(w->CheckAutoStart->isChecked());
    Shot(*w, "ide_wizard_mplab.png");
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAddProgrammer::pgMode);
    EXPECT_EQ(w->ListMode->count(), 2);
    w->ListMode->setCurrentRow(1);
    Shot(*w, "ide_wizard_mode.png");
    w->NextClick();
    EXPECT_EQ(w->result(), int(QDialog::Accepted));
    // Each part comes from a choice made above: the unticked CheckMaximize gives maximize=false,
    // the ticked CheckAutoStart gives start=true, and the second mode, written "MPLAB ICD 2=2" in
    // the ini, gives mode=2. The number after the mode is its value in the file and not its row,
    // which is 1.
    EXPECT_EQ(w->EditParams->text(), "maximize=false, start=true, mode=2");
    EXPECT_EQ(w->EditDisplayName->text(), "MPLAB IDE");

    // Other parameters than "option-screen": closed at once with them.
    auto quick = Wizard(kIni, list);
    quick->ShowPage(0);
    quick->show();
    // This entry also runs MPLAB, though written in capitals. Its parameters are already complete,
    // so they are taken as they stand and the options page is passed by.
    quick->ListAvailable->setCurrentRow(3);
    quick->NextClick();
    EXPECT_EQ(quick->result(), int(QDialog::Accepted));
    EXPECT_EQ(quick->EditParams->text(), "maximize=true");
}

// An MPLAB template without parameters asks for its options too, as one with "option-screen".
TEST_F(WizardTest, AnMplabTemplateWithEmptyParamsGoesToTheOptionsPage) {
    TProgrammer list(tmp_.path());
    list.AddDefault();
    // The template differs from the "option-screen" one only in its empty Params, so reaching the
    // options page can only be due to that. The modes are included because the page after the
    // options lists them.
    auto w = Wizard("[MPLAB bare]\nDisplay=MPLAB Bare\nFilename=mplab\nParams=\n"
                    "[mplab-development-mode]\nNone (Editor Only)=0\nMPLAB ICD 2=2\n", list);
    w->ShowPage(0);
    w->show();
    ASSERT_EQ(w->ListAvailable->count(), 1);
    w->ListAvailable->setCurrentRow(0);
    w->NextClick();
    EXPECT_EQ(w->CurrentPage(), TFormAddProgrammer::pgOptions);
    EXPECT_NE(w->result(), int(QDialog::Accepted));
    EXPECT_EQ(w->LabelTitle->text(), "Select Options");
}

TEST_F(WizardTest, TheAutomaticSearchCanBeCancelledAndTheManualOneUsesTheFolderDialog) {
    TProgrammer list(tmp_.path());
    list.AddDefault();
    auto w = Wizard(kIni, list);
    w->ShowPage(0);
    w->show();
    // The custom choice turns the list off, and Next then leads to the display name instead of
    // installing the selected row.
    w->RadioCustom->click();
    EXPECT_FALSE(w->ListAvailable->isEnabled());
    w->NextClick();
    w->EditDisplayName->setText("Custom");
    w->NextClick();
    w->EditExeName->setText("burner");
    w->NextClick();
    ASSERT_EQ(w->CurrentPage(), TFormAddProgrammer::pgPath);

    // Found in the compiler folder at once.
    const fs::path compiler = tmp_.path() / "compiler";
    Executable(compiler / "burner");
    w->CompilerFolder = compiler.string();
    // The compiler's folder is tried first, within the call itself. That is why the label can be
    // read on the next line without waiting for a search thread.
    w->FindPathClick();
    EXPECT_EQ(w->LabelPath->text().toStdString(), compiler.string());

    // Elsewhere: a search on its own thread; the buttons wait meanwhile.
    w->CompilerFolder = (tmp_.path() / "nothing").string();
    const fs::path deep = tmp_.path() / "tree" / "Sub" / "Bin";
    Executable(deep / "burner");
    w->SearchRoots = {tmp_.path() / "tree"};
    w->FindPathClick();
    // Checked directly after the call: the search must already count as running when FindPathClick
    // returns, or a quick second click could start another one. Next and the automatic search stay
    // disabled until it ends.
    EXPECT_TRUE(w->Searching());
    EXPECT_FALSE(w->ButtonNext->isEnabled());
    EXPECT_FALSE(w->ButtonAuto->isEnabled());
    // The wait keeps handling events instead of sleeping, so the window stays alive while the
    // thread works and its result can reach the label.
    ASSERT_TRUE(PumpUntil([&] { return !w->Searching(); }));
    EXPECT_EQ(w->LabelPath->text().toStdString(), deep.string());  // the letter case kept
    EXPECT_TRUE(w->ButtonNext->isEnabled());

    w->EditExeName->setText("none");
    w->FindPathClick();
    ASSERT_TRUE(PumpUntil([&] { return !w->Searching(); }));
    EXPECT_EQ(w->LabelPath->text(), "[unable to locate none]");

    // Cancel while it runs stops the search and keeps the window.
    for (int i = 0; i < 300; ++i) fs::create_directories(tmp_.path() / "big" / std::to_string(i) / "a" / "b");
    w->SearchRoots = {tmp_.path() / "big", tmp_.path() / "big", tmp_.path() / "big"};
    w->FindPathClick();
    ASSERT_TRUE(w->Searching());
    // While a search runs, Cancel belongs to the search and not to the wizard. Closing the window
    // here would also throw away what the user entered on the earlier pages.
    w->CancelClick();
    ASSERT_TRUE(PumpUntil([&] { return !w->Searching(); }));
    EXPECT_EQ(w->LabelPath->text(), "[cancelled]");
    EXPECT_TRUE(w->isVisible());

    // "Find Manually...": the folder dialog with its title, caption and first folder.
    QString title, caption;
    w->Runner.folder = [&](TFolderDlg& dlg) {
        title = dlg.Title;
        caption = dlg.Caption();
        // The label holds "[cancelled]" at this moment, which is no folder, so the dialog starts
        // from the root and is not given that text.
        EXPECT_EQ(dlg.Selection(), "/");
        dlg.SetSelection(QString::fromStdString(deep.string()));
        return true;
    };
    w->ButtonManual->click();
    EXPECT_EQ(title, "Please select the folder that contains the PIC programmer you want Tarvel IDE to use:");
    EXPECT_EQ(caption, "Select Folder");
    EXPECT_EQ(w->LabelPath->text().toStdString(), deep.string());
}

TEST_F(MainHelpTest, ProgrammerOptionsInstallEditAndDelete) {
    auto w = Open();
    QStringList notices;
    // The plug-in notices go to the running plug-ins; here the window's hook records them.
    TProgrammer& list = w->ProgrammerObject();
    // The number of entries is taken from the list and not written out, so the test still holds
    // when the default list grows.
    const int before = static_cast<int>(list.List.size());
    answers_.clear();
    // The hook is entered again from within itself: pressing Add or Edit in the options dialog
    // opens the wizard, which arrives here as a second dialog. The two casts tell which of them is
    // being handled.
    dialogHook_ = [&](QDialog& d) {
        if (auto* o = dynamic_cast<TFormOptions*>(&d)) {
            d.show();
            Shot(d, "ide_programmer_options.png");
            EXPECT_EQ(o->ComboBox->currentText(), "Tarvel Loader");
            // The default entry cannot go, in any letter case.
            o->RemoveProgrammerClick();
            EXPECT_EQ(questions_.last(), "Tarvel Loader is a default Tarvel IDE programmer and cannot be deleted.");
            // Install: the wizard's custom entry.
            o->ButtonAdd->click();
            EXPECT_EQ(o->ComboBox->currentText(), "Burner");
            EXPECT_EQ(o->ComboBox->count(), before + 1);
            // Edit: the wizard opens on the program's page with the entry's values.
            o->ButtonEditProgrammer->click();
            EXPECT_EQ(list.Current.Filename, "burner2");
            // Delete asks; No keeps it, Yes removes it and the default is current again.
            answers_ = {QMessageBox::No};
            // One reply is queued for each question. No must leave the count as it is, and the
            // same click with Yes then removes the entry, so the difference comes from the answer
            // alone.
            o->RemoveProgrammerClick();
            EXPECT_EQ(questions_.last(), "Are you sure you want to remove Burner");
            EXPECT_EQ(o->ComboBox->count(), before + 1);
            answers_ = {QMessageBox::Yes};
            o->RemoveProgrammerClick();
            EXPECT_EQ(o->ComboBox->count(), before);
            EXPECT_EQ(o->ComboBox->currentText(), "Tarvel Loader");
            return int(QDialog::Accepted);
        }
        if (auto* a = dynamic_cast<TFormAddProgrammer*>(&d)) {
            d.show();
            if (a->windowTitle() == "Install New Programmer") {
                a->RadioCustom->click();
                a->NextClick();
                a->EditDisplayName->setText("Burner");
                a->NextClick();
                a->EditExeName->setText("burner");
                a->NextClick();
                // The second of these two steps passes the path page without a search, so the
                // entry is saved with no folder. The edit below sees it as "[not-defined]".
                a->NextClick();
                // The spaces around the text are there on purpose: they must be trimmed when the
                // entry is saved, and the edit below expects the bare "$hex-filename$".
                a->EditParams->setText(" $hex-filename$ ");
                a->ButtonCancel->click();  // "Finished"
                return a->result();
            }
            EXPECT_EQ(a->windowTitle(), "Editing Burner");
            EXPECT_EQ(a->CurrentPage(), TFormAddProgrammer::pgExecutable);
            EXPECT_EQ(a->EditExeName->text(), "burner");
            EXPECT_EQ(a->LabelPath->text(), "[not-defined]");
            EXPECT_EQ(a->EditParams->text(), "$hex-filename$");
            // Editing begins on the executable page and can't go back, so the display name, by
            // which the entry is found, is out of reach here.
            EXPECT_FALSE(a->ButtonBack->isEnabled());
            a->EditExeName->setText("burner2");
            a->NextClick();
            a->NextClick();
            // On the last page this button is "Finished" and accepts the wizard, so it saves the
            // changes although its member is named for cancelling.
            a->ButtonCancel->click();
            return a->result();
        }
        return int(QDialog::Rejected);
    };
    w->ShowProgrammerOptions();
    EXPECT_EQ(list.Current.DisplayName, "Tarvel Loader");
    EXPECT_FALSE(list.Exists("Burner"));
}

TEST_F(MainHelpTest, TheOnlyEntryLeftIsKeptAndTheFolderDialogPicksTheSourceFolder) {
    auto w = Open();
    TProgrammer& list = w->ProgrammerObject();
    // The default entries are removed as well, so that "Solo" is refused for being the last one
    // and not for being a default programmer.
    list.Clear();
    list.Add("Solo", "/tmp", "solo", "", "");
    list.SelectByName("Solo");
    dialogHook_ = [&](QDialog& d) {
        auto* o = dynamic_cast<TFormOptions*>(&d);
        if (!o) return int(QDialog::Rejected);
        d.show();
        o->RemoveProgrammerClick();
        EXPECT_EQ(questions_.last(), "Unable to remove, at least one programmer entry must be active.");
        return int(QDialog::Accepted);
    };
    w->ShowProgrammerOptions();
    EXPECT_TRUE(list.Exists("Solo"));

    // The editor options' default source folder goes through the folder dialog.
    const fs::path chosen = tmp_.path() / "Sources";
    fs::create_directories(chosen);
    // The hook refers to this variable and to editorOptionsResult, so changing them later makes
    // the same hook choose another folder or cancel the options.
    fs::path pick = chosen;
    int editorOptionsResult = int(QDialog::Accepted);
    QString title, caption, initial;
    dialogHook_ = [&](QDialog& d) {
        if (auto* fd = dynamic_cast<QFileDialog*>(&d)) {
            // The long instruction is in a label added to the file dialog and found by its object
            // name, while the shorter caption is the window's title. Both come from the editor
            // options.
            title = fd->findChild<QLabel*>("FolderDlgTitle")->text();
            caption = fd->windowTitle();
            initial = fd->directory().absolutePath();
            fd->show();
            Shot(*fd, "ide_folder_dialog.png");
            fd->selectFile(QString::fromStdString(pick.string()));
            fd->setDirectory(QString::fromStdString(pick.string()));
            // Called through the base class because accept is protected in QFileDialog but public
            // in QDialog. The call is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(fd)->accept();
            return int(QDialog::Accepted);
        }
        if (dynamic_cast<TFormEditorOptions*>(&d)) {
            d.show();
            d.findChild<QPushButton*>("ChangeDefaultSourceFolder")->click();
            return editorOptionsResult;
        }
        return int(QDialog::Rejected);
    };
    w->ShowEditorOptions();
    EXPECT_EQ(title, "Please select the default folder you wish to use for your source files:");
    EXPECT_EQ(caption, "Default Source Folder");
    // It starts from the program's folder, not from the current default folder.
    EXPECT_EQ(initial, QDir(QString::fromStdString(w->Environment().appFolder.string())).absolutePath());
    EXPECT_NE(initial, QDir(QString::fromStdString(w->Options().DefaultSourceFolder)).absolutePath());
    EXPECT_EQ(w->Options().DefaultSourceFolder, chosen.string());
    // A folder chosen with "Change..." stands when the dialog is then cancelled, and is written
    // when the IDE closes.
    pick = tmp_.path() / "Elsewhere";
    fs::create_directories(pick);
    editorOptionsResult = int(QDialog::Rejected);
    w->ShowEditorOptions();
    EXPECT_EQ(w->Options().DefaultSourceFolder, pick.string());
    ASSERT_TRUE(w->close());
    // The settings file is read anew from the disk after the window has closed. This proves that
    // the folder was written, where the check above only shows that it was kept in memory.
    platform::Registry reg("CorvidIDE", tmp_.path() / "TarvelIDE.ini");
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(reg.ReadString("Options", "DefaultSourceFolder"), std::optional<std::string>(pick.string()));
}

TEST_F(MainHelpTest, TheFolderDialogKeepsItsSelectionFitsItsStatusAndForgetsOnCancel) {
    platform::TempFolder tmp("folderdlg-");
    TFolderDlg dlg;
    dlg.SetSelection(QString::fromStdString(tmp.path().string()));
    // A folder that exists is given a closing slash, while a path that does not exist is kept
    // exactly as it was set.
    EXPECT_EQ(dlg.Selection(), QString::fromStdString(tmp.path().string()) + "/");
    dlg.SetSelection("/no/such/folder");
    EXPECT_EQ(dlg.Selection(), "/no/such/folder");
    // A folder in the status line keeps its own name; other text is cut at its end.
    const fs::path longFolder = tmp.path() / "a-rather-long-folder-name" / "another-long-one" / "Target";
    fs::create_directories(longFolder);
    dlg.StatusText = QString::fromStdString(longFolder.string());
    const QFont font;
    // The width is in pixels, so the text is measured with the same font that was used for the
    // fitting. Only the middle of a path is shortened: the last folder tells the user the most, so
    // "/Target" has to survive.
    const QString fitted = dlg.FittedStatusText(font, 160);
    EXPECT_TRUE(fitted.endsWith("/Target")) << fitted.toStdString();
    EXPECT_TRUE(fitted.contains("...")) << fitted.toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(fitted), 160);
    dlg.StatusText = "Choose the folder that holds your programmer, please";
    const QString cut = dlg.FittedStatusText(font, 120);
    EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
    // Taking off the three dots must leave an unchanged beginning of the text, so nothing but the
    // end was cut.
    EXPECT_TRUE(dlg.StatusText.startsWith(cut.chopped(3)));
    dlg.FitStatusText = false;
    // With fitting switched off the text comes back whole, even for a width of 10 pixels into
    // which it could not fit.
    EXPECT_EQ(dlg.FittedStatusText(font, 10), dlg.StatusText);
    // Cancelled: false, and the selection is gone.
    dlg.SetSelection(QString::fromStdString(tmp.path().string()));
    // This stands in for running the file dialog, so Execute can be tested without a user. Its
    // return value decides whether Execute keeps a folder or forgets the selection.
    dlg.run = [](QFileDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dlg.Selection(), "");
    // Chosen: the folder, normalised; the root names the folder tree's top.
    dlg.Root = vrPersonal;
    dlg.ShowSelectionInStatus = true;
    dlg.run = [&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(longFolder.string()));
        d.selectFile(QString::fromStdString(longFolder.string()));
        static_cast<QDialog&>(d).accept();
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.GetSelectedPath().toStdString(), longFolder.string());
    EXPECT_EQ(ViewRootFolder(vrDesktop), "/");
}

// ---------------------------------------------------------------------------------------------
// Plug-in queries and command 4, asked by the test plug-in process

TEST_F(MainHelpTest, APluginAsksAboutAnOpenFileItsIncludesAProgrammerAndClearsTheProgram) {
    // The source includes a second file beside it, so the plug-in has one include to be told
    // about, and "I = 1" gives the parser a program to work on.
    const fs::path src = testsupport::WriteFile(tmp_.path() / "w" / "Main.bas", "INCLUDE \"extra.inc\"\nDIM I AS BYTE\nI = 1\n");
    testsupport::WriteFile(tmp_.path() / "w" / "extra.inc", "DIM J AS BYTE\n");
    auto w = Open();
    w->OpenFile(QString::fromStdString(src.string()));
    ASSERT_EQ(w->GetCurrentFileName().toStdString(), src.string());
    // The parse need not have begun by the time the file is open. The short wait comes first,
    // because otherwise "not running" could mean "not started yet" and the plug-in would ask too
    // early.
    Pump(200);
    ASSERT_TRUE(PumpUntil([&] { return !w->ParseRunning(); }));
    w->ProgrammerObject().SelectByName("Tarvel Loader");

    TPluginMgr* mgr = w->PluginManager();
    const fs::path report = tmp_.path() / "report.txt";
    TPlugin desc;
    desc.Name = "Asker";
    desc.Target = TEST_PLUGIN_PATH;
    desc.Executable = TEST_PLUGIN_PATH;
    desc.Parameters = "$PLUGIN \"" + report.string() + "\" queries \"" + src.string() + "\"";
    fs::create_directories(mgr->PluginFolder);
    // The description is saved into the plug-in folder and the manager reloads, so the plug-in
    // arrives the way an installed one does. Its parameters carry the report's path, the word that
    // selects the queries and the file to ask about.
    ASSERT_TRUE(desc.SaveToFile(mgr->PluginFolder / "asker.qbp"));
    mgr->Reload();
    TPlugin* installed = mgr->FindPluginByName("Asker");
    ASSERT_NE(installed, nullptr);
    // The editor's text as the plug-in asks for it, before its commands change it.
    const std::string rtfLength = std::to_string(w->SourceRtf().size() + 1);
    ASSERT_NE(mgr->Execute(*installed, false), nullptr);
    // The report is written by another process, so it may be absent or half written when looked
    // at. The line for command 4 is the one that marks it as complete, and the wait is longer than
    // usual because a program has to start first.
    auto done = [&] { return fs::exists(report) && testsupport::ReadFile(report).find("command 4") != std::string::npos; };
    ASSERT_TRUE(PumpUntil(done, 15000)) << (fs::exists(report) ? testsupport::ReadFile(report) : std::string("no report"));
    Pump(200);
    const std::string text = testsupport::ReadFile(report);
    const std::string base = (tmp_.path() / "w" / "Main").string();
    // The other file names are derived from the source: Main.bas in the same folder gives
    // Main.qbi, Main.asm and Main.hex. The whole line is compared, so a field that is added,
    // dropped or moved fails here.
    EXPECT_NE(text.find("8006 1 [Main] [" + src.string() + "] [" + base + ".qbi] [" + base + ".asm] [" + base +
                        ".hex] [18F25K20] 0 16 4 1 0 0 0 0 41 " + rtfLength + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("8006 missing 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("800A 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("8009 1 [" + (tmp_.path() / "w" / "extra.inc").string() + "]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("8009 outside 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("8011 1 [" + w->ProgrammerObject().Current.Path + "] [Tarvel18_Loader] [$long-hex-filename$ -iprogram]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("8011 missing 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("800C {\\rtf1\\ansi\\\n"), std::string::npos) << text;
    // Command 4: the program is gone (one undoable edit) and the file is modified.
    EXPECT_EQ(w->Editor()->text(), "");
    EXPECT_TRUE(w->Editor()->isModified());
    // A single undo must bring the complete text back. Were the program cleared line by line, only
    // a part of it would return.
    w->Editor()->undo();
    EXPECT_EQ(w->Editor()->text(), "INCLUDE \"extra.inc\"\nDIM I AS BYTE\nI = 1\n");
}

TEST_F(MainHelpTest, TheProgrammerPluginsParametersAreASubmenuOfTheEditorsPopUp) {
    const fs::path app = tmp_.path() / "app";
    const fs::path a = testsupport::WriteFile(app / "boards" / "a.cfg", "a\n");
    const fs::path c = testsupport::WriteFile(tmp_.path() / "c.cfg", "c\n");
    const fs::path src = testsupport::WriteFile(tmp_.path() / "w" / "Main.bas", "I = 1\n");
    // The side file covers each case at once: a.cfg lies inside the IDE's folder and is written
    // with a macro, Param1 names a file that does not exist, c.cfg lies elsewhere, and the
    // selected b.cfg was never created.
    const fs::path side = testsupport::WriteFile(tmp_.path() / "w" / "Main.qbi",
                                                 "[Burner]\nPopUpName=Target Boards\nPopUpImageIndex=2\nParamDefaultName=(none)\n"
                                                 "ParamFileValidate=1\nParamValidate=1\nParamSelected=$IDE/boards/b.cfg\n"
                                                 "Param0=$IDE/boards/a.cfg\nParam1=/no/such.cfg\nParam2=" + c.string() + "\n");
    auto w = Open(Env(app));
    w->OpenFile(QString::fromStdString(src.string()));
    QMenu popup;
    EXPECT_EQ(w->AddPluginParamMenu(popup), nullptr);  // the programmer is no plug-in
    // With these two set, the current programmer stands for the plug-in "Burner", whose section in
    // the side file then supplies the menu.
    w->ProgrammerObject().PluginRedirect = true;
    w->ProgrammerObject().PluginRedirectName = "Burner";
    QMenu* sub = w->AddPluginParamMenu(popup);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), "Target Boards");
    QStringList entries, checked;
    for (QAction* act : sub->actions()) {
        // Each entry is noted as its text and its data: the file's name without extension, and the
        // full path with the macro expanded. "(none)" carries no path, which is why nothing
        // follows its bar.
        entries << (act->isSeparator() ? "-" : act->text() + "|" + act->data().toString());
        if (act->isChecked()) checked << act->text();
    }
    EXPECT_EQ(entries, (QStringList{"(none)|", "-", "a|" + QString::fromStdString(a.string()), "c|" + QString::fromStdString(c.string())}));
    EXPECT_EQ(checked, QStringList{"(none)"});  // the chosen board is no file
    // The clean-up happened once: the missing file is gone, the rest renumbered, the flag dropped.
    const std::string cleaned = testsupport::ReadFile(side);
    // With the missing file removed, the former Param2 moves up to Param1, so the numbering has no
    // gap. The entry below the IDE's folder keeps its macro, and c.cfg keeps its full path.
    EXPECT_NE(cleaned.find("Param0=$IDE/boards/a.cfg\nParam1=" + c.string() + "\n"), std::string::npos) << cleaned;
    EXPECT_EQ(cleaned.find("ParamValidate"), std::string::npos) << cleaned;
    EXPECT_NE(cleaned.find("ParamSelected=\n"), std::string::npos) << cleaned;
    // A choice is kept in the side file, compressed, and marked the next time.
    sub->actions()[2]->trigger();
    EXPECT_NE(testsupport::ReadFile(side).find("ParamSelected=$IDE/boards/a.cfg\n"), std::string::npos);
    // A new menu is built, because the mark is set from the side file when the submenu is made.
    // Finding "a" ticked shows that the choice was read back from the file.
    QMenu again;
    QMenu* sub2 = w->AddPluginParamMenu(again);
    ASSERT_NE(sub2, nullptr);
    checked.clear();
    for (QAction* act : sub2->actions())
        if (act->isChecked()) checked << act->text();
    EXPECT_EQ(checked, QStringList{"a"});
    again.show();
    sub2->popup(QPoint(10, 10));
    Shot(*sub2, "ide_plugin_params.png");
    sub2->hide();
}

TEST(PluginParams, FolderMacrosAndAMissingSideFile) {
    platform::TempFolder tmp("params-");
    // The folders are given in the order plug-in, IDE, compiler. They are chosen to overlap: the
    // first lies inside the second, and "/opt/tc" begins with the same letters as "/opt/t".
    const TPluginParams p(tmp.path() / "x.qbi", {"/opt/t/Plugin", "/opt/t", "/opt/tc"});
    // The deeper folder must win. Matching the IDE's folder first would give "$IDE/Plugin/a/b.cfg"
    // instead.
    EXPECT_EQ(p.CompressPluginPath("/opt/t/Plugin/a/b.cfg"), "$PLUGIN/a/b.cfg");
    EXPECT_EQ(p.CompressPluginPath("/opt/t/boards/b.cfg"), "$IDE/boards/b.cfg");
    EXPECT_EQ(p.CompressPluginPath("/opt/tc/inc/c.cfg"), "$COMPILER/inc/c.cfg");
    EXPECT_EQ(p.CompressPluginPath("/opt/tools/x.cfg"), "/opt/tools/x.cfg");  // only whole folder names
    EXPECT_EQ(p.ExpandPluginPath("$PLUGIN/a.cfg"), "/opt/t/Plugin/a.cfg");
    // Expansion works on a whole line, not just on a path's beginning: both macros are replaced
    // although the second stands in the middle.
    EXPECT_EQ(p.ExpandPluginPath("$COMPILER/c $IDE/d"), "/opt/tc/c /opt/t/d");
    // Without the side file: the defaults, and nothing is written.
    EXPECT_TRUE(p.GetPluginParams("Burner").empty());
    EXPECT_EQ(p.GetPluginPopUpImageIndex("Burner"), -1);
    EXPECT_EQ(p.GetPluginParamSelected("Burner"), "");
    // Neither the write nor the clean-up may create the side file, so asking about or setting a
    // plug-in's choice leaves no new file beside a source that had none.
    p.SetPluginParamSelected("Burner", "/opt/t/a.cfg");
    p.ValidatePluginParams("Burner");
    EXPECT_FALSE(fs::exists(tmp.path() / "x.qbi"));
}

// ---------------------------------------------------------------------------------------------
// The update manager

TEST_F(MainHelpTest, TheUpdateManagerShowsItsStatusAndIsToldTheModes) {
    // The variables are set before Open, because the library is asked while the window starts; set
    // later they would miss the calls checked here.
    setenv("DUPMGR_AVAILABLE", "1", 1);
    setenv("DUPMGR_STATUS", "2", 1);
    auto w = Open();
    ASSERT_TRUE(w->UpdateManager()->Loaded());
    QApplication::processEvents();  // the status procedure's call reaches the window's thread
    EXPECT_EQ(w->UpdateStatusText(), "New updates found, select VIEW...ONLINE UPDATES to access");
    EXPECT_TRUE(w->UpdateStatusImageShown());
    Shot(*w, "ide_update_status.png");
    w->UpdateStatus(0);
    EXPECT_EQ(w->UpdateStatusText(), "");
    EXPECT_FALSE(w->UpdateStatusImageShown());
    // A status with no text of its own still shows the image. Only 0 takes both the text and the
    // image away.
    w->UpdateStatus(99);
    EXPECT_EQ(w->UpdateStatusText(), "");
    EXPECT_TRUE(w->UpdateStatusImageShown());
    // First use: the connection mode 0xE000; the editor options ask and set 0xA000 on OK.
    dialogHook_ = [](QDialog& d) { return dynamic_cast<TFormEditorOptions*>(&d) ? int(QDialog::Accepted) : int(QDialog::Rejected); };
    w->ShowEditorOptions();
    // The whole log is compared, so an extra call, a missing one or a different order fails. The
    // mode 0xe000 was set during the start, and 0xa000 was added when the options closed with OK.
    EXPECT_EQ(DupLog(), "SetStatusCallback\nIsAvailable\nSetConnectionMode 0xe000\nIsAvailable\nGetConnectionMode\n"
                        "SetConnectionMode 0xa000\n");
    // 0xFFFF closes the window: with unsaved changes it asks, and Cancel keeps it open.
    w->Editor()->setText("changed");
    // The editor was changed just before, so closing has to ask. Without this queued Cancel the
    // default reply, Yes, would let the window close.
    answers_ = {QMessageBox::Cancel};
    w->UpdateStatus(0xFFFF);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(questions_.isEmpty());
}

TEST_F(MainHelpTest, APendingUpdateRunsAtTheEndOnlyFromTheIdesFoldersAndWhenConfirmed) {
    const fs::path app = tmp_.path() / "app";
    fs::create_directories(app);
    const fs::path marker = tmp_.path() / "ran.txt";
    const fs::path setup = app / "Update" / "setup.sh";
    // The script writes its first two parameters to the marker file, so the file shows both that
    // the program ran and how its parameters were divided.
    testsupport::WriteFile(setup, "#!/bin/sh\necho \"$1 $2\" > '" + marker.string() + "'\n");
    ::chmod(setup.c_str(), 0755);
    setenv("DUPMGR_PENDING", "1", 1);
    setenv("DUPMGR_FILE", setup.c_str(), 1);
    setenv("DUPMGR_PARAMS", "--quiet \"two words\"", 1);
    {
        // The window exists only inside these braces. The request is read after it is gone, so the
        // facts about the pending update must not depend on the window.
        auto w = Open(Env(app));
    }
    EXPECT_NE(DupLog().find("GetUpdateIsPending\nSetManualUpdateCall -1\nGetUpdateInformation\nSaveUpdateFile\n"),
              std::string::npos) << DupLog();
    ASSERT_TRUE(PendingUpdate().Pending);
    // Declined: nothing runs, and it is not asked again.
    QStringList asked;
    // The function given here is asked for consent and says no. The empty last argument means that
    // nobody is told the reason of a refusal.
    EXPECT_FALSE(RunPendingUpdate({app}, [&](const QString& q) { asked << q; return false; }, {}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QString::fromStdString(setup.string()))) << asked[0].toStdString();
    // Declining clears the request as well, so a second call would find nothing to run and ask
    // nothing.
    EXPECT_FALSE(PendingUpdate().Pending);
    // Agreed: started without a shell, parameters as words.
    PendingUpdate() = {true, setup.string(), "--quiet \"two words\""};
    EXPECT_TRUE(RunPendingUpdate({app}, [](const QString&) { return true; }, {}));
    // The shell creates the file before echo writes to it, so waiting for its existence alone
    // could read an empty file. The size is checked for that reason.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(marker) && fs::file_size(marker) > 0; }));
    // The quoted part arrived as one parameter without its quotes. Had it been split at the space,
    // $2 would be "two" and the line would end there.
    EXPECT_EQ(testsupport::ReadFile(marker), "--quiet two words\n");
    // A program outside the IDE's folders is refused with the reason, and never asked about.
    const fs::path outside = tmp_.path() / "elsewhere" / "setup.sh";
    Executable(outside);
    PendingUpdate() = {true, outside.string(), ""};
    QStringList refused;
    asked.clear();
    // Consent would be given if asked, so the refusal can only come from the check of the folder.
    // That check comes first, which the empty list of questions confirms.
    EXPECT_FALSE(RunPendingUpdate({app}, [&](const QString& q) { asked << q; return true; },
                                  [&](const QString& why) { refused << why; }));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains("not a program inside Tarvel IDE's folders")) << refused[0].toStdString();
}

// The update manager's five-second timer: running from the start while the library says updates
// can be had, it fires once and only switches itself off (the library is asked nothing more);
// without the library, or when it says no, it is off from the start.
TEST_F(MainHelpTest, TheCheckTimerRunsOnceOnlyWhenUpdatesCanBeHad) {
    setenv("DUPMGR_AVAILABLE", "1", 1);
    auto w = Open();
    QTimer* timer = w->TimerDoCheck();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->objectName(), "TimerDoCheck");
    EXPECT_EQ(timer->interval(), 5000);
    EXPECT_TRUE(timer->isActive());
    // The log is noted while the timer is still running and compared after it has fired, so any
    // call the timer made to the library would show as a difference.
    const std::string asked = DupLog();
    // The time allowed here has to be longer than the timer's five seconds, or the wait gives up
    // before it can fire.
    EXPECT_TRUE(PumpUntil([&] { return !timer->isActive(); }));
    // A little more time after the timer stopped, so that a restart or a late call to the library
    // would be caught by the checks below.
    Pump(200);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(DupLog(), asked);
    EXPECT_TRUE(w->isVisible());

    unsetenv("DUPMGR_AVAILABLE");
    auto no = Open();
    EXPECT_FALSE(no->TimerDoCheck()->isActive());
    auto env = Env();
    // No file exists at this path, so the library can't be loaded. This differs from the case
    // above, where it is loaded but has nothing to offer.
    env.updateLibraries = {tmp_.path() / "libdupmgr.so"};
    auto missing = Open(env);
    EXPECT_FALSE(missing->TimerDoCheck()->isActive());
}

// The write-access window: made with the main window and never shown by it; shown, it is the
// centred "User Permission" dialog with its icon and title and the message GrantAccess asks for.
TEST_F(MainHelpTest, TheWriteAccessWindowShowsTheMessageOfItsSetting) {
    auto w = Open();
    TFormUpdatePermission* f = w->UpdatePermissionForm();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "User Permission");
    EXPECT_EQ(f->Label1->text(), "Updating User Permissions");
    EXPECT_TRUE(f->Label1->font().bold());
    EXPECT_EQ(f->Label1->font().family(), UIFontName());
    EXPECT_EQ(f->Image->size(), QSize(32, 32));
    ASSERT_FALSE(f->Image->pixmap().isNull());
    EXPECT_EQ(f->minimumSize(), f->maximumSize());  // a dialog's border: no resizing
    struct Case {
        bool grant;
        const char* message;
        const char* shot;
    };
    for (const Case& c : {Case{true, "Enabling user write access, please wait...", "ide_permission_grant.png"},
                          Case{false, "Changing to read only access, please wait...", "ide_permission_readonly.png"}}) {
        // Set before the window is shown, since the message is chosen from it at that point. The
        // window is hidden at the end of each round so that the next one shows it anew.
        f->GrantAccess = c.grant;
        f->show();
        QApplication::processEvents();
        EXPECT_EQ(f->LabelMessage->text(), c.message);
        const QPoint centre = f->screen()->availableGeometry().center();
        // Centring divides sizes by two, and an odd width or height loses half a pixel each time.
        // A distance of two pixels in all allows for that rounding.
        EXPECT_LE((f->frameGeometry().center() - centre).manhattanLength(), 2);
        // The label must be at least as wide as the text drawn in its own font, or the message
        // would be cut off.
        EXPECT_GE(f->LabelMessage->width(), f->LabelMessage->fontMetrics().horizontalAdvance(c.message));
        Shot(*f, c.shot);
        f->hide();
    }
}

TEST_F(MainHelpTest, WithoutTheLibraryNothingShowsAndNothingRuns) {
    auto env = Env();
    env.updateLibraries = {tmp_.path() / "libdupmgr.so"};
    {
        auto w = Open(env);
        EXPECT_FALSE(w->UpdateManager()->Loaded());
        EXPECT_EQ(w->UpdateStatusText(), "");
    }
    EXPECT_FALSE(PendingUpdate().Pending);
    // Consent is given in advance and the built tree is allowed, so the only reason left for a
    // refusal is that no update is pending.
    EXPECT_FALSE(RunPendingUpdate({testsupport::DistFolder()}, [](const QString&) { return true; }, {}));
}

}  // namespace
