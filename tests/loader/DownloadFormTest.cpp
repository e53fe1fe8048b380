// The loader's window, drawn off-screen; the screenshots land in the build folder.
#include "loader/DownloadForm.h"

#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <chrono>

using namespace loader;
using loadertest::BoardSimulator;

namespace {

// Widgets need a live QApplication, so one is created for the whole suite and shared by its tests.
class DownloadFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must be set before the QApplication is constructed, because Qt picks its platform plugin
        // there; the tests then run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and the argv pointer for its whole life, so these
        // must outlive this function.
        static int argc = 1;
        static char name[] = "loader_gui_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    static QImage Shot(QWidget& w, const char* file) {
        QImage image = w.grab().toImage();
        image.save(QString(LOADER_SHOT_DIR) + "/" + file);
        return image;
    }
    // The gauge's colour at a fraction of its width, on its middle line, in window pixels.
    static QColor GaugeAt(TDownloadForm& form, const QImage& shot, double fraction) {
        const QRect g = form.DownloadGauge->geometry();
        // Widget geometry is in window pixels, while a grabbed image may have more of them on a
        // scaled display; the ratio of the widths converts one to the other.
        const qreal scale = shot.width() / qreal(form.width());
        // The row sampled lies two window pixels below the gauge's top edge. For a gauge 200 wide
        // starting at x = 10, a fraction of 0.10 reads x = 30 before scaling.
        return shot.pixelColor(int((g.left() + g.width() * fraction) * scale), int((g.top() + 2) * scale));
    }
    static QApplication* app_;
    platform::TempFolder tmp_{"ldrgui-"};
};

QApplication* DownloadFormTest::app_ = nullptr;

}  // namespace

TEST_F(DownloadFormTest, LooksAsTheUserExpects) {
    TDownloadForm form;
    EXPECT_EQ(form.windowTitle(), "Tarvel18 Downloader");
    EXPECT_EQ(form.size(), QSize(220, 90));
    EXPECT_EQ(form.Edit2->text(), "Searching for Tarvel18 Port");
    EXPECT_TRUE(form.WriteButton->isDefault());
    EXPECT_EQ(form.CloseButton->text(), "&Close");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.show();
    Shot(form, "loader-start.png");

    form.ShowMessage("Writing Program to Tarvel18");
    // At 45 of 100 the point at 10% lies in the filled part and the one at 90% in the black
    // remainder.
    form.SetGauge(45, 100);
    EXPECT_EQ(form.DownloadGauge->Percent(), 45);
    QImage shot = Shot(form, "loader-writing.png");
    EXPECT_EQ(GaugeAt(form, shot, 0.10), QColor(0, 255, 0));
    EXPECT_EQ(GaugeAt(form, shot, 0.90), QColor(0, 0, 0));

    // Only the colour changes here; the position stays at 45, so the 10% point is still filled and
    // must turn red.
    form.SetGaugeColour(GaugeColour::Red);
    form.ShowMessage("Download failed at Code address $0040");
    shot = Shot(form, "loader-failed.png");
    EXPECT_EQ(GaugeAt(form, shot, 0.10), QColor(255, 0, 0));
}

TEST_F(DownloadFormTest, DownloadsThroughTheWindowAndClosesIt) {
    const auto hex = loadertest::MakeGpasmHex(tmp_.path());
    ASSERT_FALSE(hex.empty());
    BoardSimulator board;
    TDownloadForm form;
    DownloadSettings settings;
    settings.HexPath = hex.string();
    settings.Port = board.PortPath();
    Download download(form, settings);
    // The form knows nothing of the Download; the test joins the two, and both handlers refer to
    // locals that must outlive the attempt.
    form.OnClose = [&] { download.CloseButtonClick(); };
    bool midShot = false;
    // Runs while the attempt is under way, which is the only moment at which the disabled Write
    // button can be seen. The flag limits it to one screenshot.
    form.OnIdle = [&] {
        if (!midShot && form.Edit2->text() == "Writing Program to Tarvel18") {
            midShot = true;
            Shot(form, "loader-progress.png");
            EXPECT_FALSE(form.WriteButton->isEnabled());  // no second attempt while one runs
        }
    };
    form.show();
    ASSERT_TRUE(download.FormActivate(nullptr));
    EXPECT_EQ(form.windowTitle(), "t.hex");
    // Called by hand in place of the timer. It returns when the attempt is over, so the outcome
    // can be checked at once.
    download.StartUpTimerTimer();
    EXPECT_TRUE(midShot);
    EXPECT_TRUE(download.DownloadSucceeded());
    EXPECT_EQ(form.Edit2->text(), "Program Written Successfully");
    EXPECT_EQ(form.DownloadGauge->Percent(), 100);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(board.CodeAddresses().size(), 3u);
}

TEST_F(DownloadFormTest, CloseWhileWaitingForTheBoardCancels) {
    BoardSimulator board({.silent = true});
    TDownloadForm form;
    DownloadSettings settings;
    settings.HexPath = testsupport::WriteFile(tmp_.path() / "p.hex", loadertest::HexText({{0, {1}}})).string();
    settings.Port = board.PortPath();
    Download download(form, settings);
    form.OnClose = [&] { download.CloseButtonClick(); };
    const auto start = std::chrono::steady_clock::now();
    form.OnIdle = [&] {
        // Half a second lets the wait for the board really begin; the visibility check keeps a
        // later idle call from clicking Close on a window already closed.
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500) && form.isVisible() &&
            form.Edit2->text() == "Press Reset on the Tarvel18") {
            Shot(form, "loader-waiting.png");
            // The click arrives from inside the running attempt, on the same thread, so the cancel
            // has to be noticed by the loop that called OnIdle.
            form.CloseButton->click();
        }
    };
    form.show();
    ASSERT_TRUE(download.FormActivate(nullptr));
    download.StartUpTimerTimer();
    EXPECT_FALSE(download.DownloadSucceeded());
    EXPECT_TRUE(download.Cancelled());
    EXPECT_EQ(form.Edit2->text(), "Download Cancelled");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(board.CodeAddresses().empty());
}
