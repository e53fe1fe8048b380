// The IDE shell's windows, offscreen: the results panel's two faces, with screenshots kept in the
// build folder for a look.
#include "ide/shell/UnitResults.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace ide;

QApplication& App() {
    static int argc = 1;
    static char name[] = "ide_shell_gui_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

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
    EXPECT_EQ(w.CodeText(), "138 program bytes used from a possible 32768 (0.42%)");
    EXPECT_EQ(w.DataText(), "12 variable bytes used from a possible 1536 (0.78%)");
    EXPECT_EQ(w.TitleText(), "Compilation Success for Target Device 18F25K20 (64 MHz)");
    EXPECT_EQ(w.GetStatusText(), "138 program bytes used, 12 variable bytes used");
    EXPECT_FALSE(w.CanToggle());
    r.Core = 14;
    r.CodeBytes = 1000;
    EXPECT_EQ(w.CodeText().left(30), "1000 program words used from a");
    r.Core = 16;
    r.CodeBytes = 138;
    w.RefreshResults();
    w.grab().save("results-success.png");
}

TEST(ResultsWindow, MessageFaceAndClick) {
    App();
    TCompilerResults r;
    r.ResultRead = true;
    r.ParseText("ERROR\nError at Line [3]\tIn file [/src/Bad.bas]\t*** Label 'NOWHERE' not found! ***\n"
                "Warning! Line [5]\tIn file [/src/Bad.bas]\t*** Unused ***\n");
    TFormResults w(&r);
    w.resize(520, 120);
    w.ShowPanel(1);  // no summary: the message face
    EXPECT_EQ(w.PanelMode, 0);
    ASSERT_EQ(w.tree()->topLevelItemCount(), 2);
    EXPECT_EQ(w.tree()->topLevelItem(0)->text(0), "ERROR [Line 3] : Label 'NOWHERE' not found! (Bad.bas)");
    int clicked = -1;
    w.OnItemClick = [&](const TResultsItem& item) { clicked = item.LineNumber; };
    emit w.tree()->itemClicked(w.tree()->topLevelItem(1), 0);
    EXPECT_EQ(clicked, 5);
    ASSERT_NE(w.FirstError(), nullptr);
    EXPECT_EQ(w.FirstError()->LineNumber, 3);
    w.grab().save("results-messages.png");
}

}  // namespace
