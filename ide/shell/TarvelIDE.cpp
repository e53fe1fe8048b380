// TarvelIDE: the IDE. A start while another IDE of this user runs hands its file to that IDE
// and ends without a window.
#include "ide/shell/UnitMain.h"
#include "ide/shell/cDialogs.h"
#include "ide/shell/cApplicationMutex.h"
#include "ide/source-model/Library.h"
#include "platform/Version.h"
#include "platform/VersionBlock.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>

// The About window reads the IDE's version, name and copyright from its own file.
TARVEL_VERSION_BLOCK("Tarvel IDE")

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("TarvelIDE %s\n", platform::kVersion);
        return 0;
    }
    // A relative name means this start's folder: it is made whole here, since a second start
    // hands it to an IDE that runs in another folder.
    std::string file = argc > 1 ? argv[1] : std::string();
    if (!file.empty()) {
        std::error_code ec;
        const std::filesystem::path whole = std::filesystem::absolute(file, ec);
        if (!ec) file = whole.lexically_normal().string();
    }
    const ide::TMainEnvironment env = ide::DefaultMainEnvironment();
    // A user who has never run the IDE gets the samples and the Library and User folders; later
    // starts only add what is missing, never overwriting the user's own copies.
    ide::RunFirstRunSetup(env.folders);
    ide::TApplicationInstance instance;
    // A second start ends once the running IDE has taken its file. When that IDE ends first (its
    // close was accepted), this start tries again: it may now be the IDE itself, and opens the
    // file. A file that nothing takes is told on the error output, and the start fails.
    constexpr int kHandOverWaitMs = 10 * 60 * 1000;
    while (!instance.Detect()) {
        const char* what = file.empty() ? "the window" : file.c_str();
        if (!instance.HandOver(file, kHandOverWaitMs)) {
            std::fprintf(stderr, "TarvelIDE: %s was not handed to the running IDE: %s\n", what, instance.error().c_str());
            return 1;
        }
        const auto fate = instance.AwaitTaken(kHandOverWaitMs);
        if (fate == ide::TApplicationInstance::Fate::Taken) return 0;
        if (fate == ide::TApplicationInstance::Fate::NotTaken) {
            std::fprintf(stderr, "TarvelIDE: the running IDE did not take %s within %d minutes; nothing was opened\n", what,
                         kHandOverWaitMs / 60000);
            return 1;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvel IDE");
    for (const char* name : {"Segoe UI", "Tahoma", "Arial"}) {
        if (QFontDatabase::hasFamily(name)) {
            QFont f = QApplication::font();
            f.setFamily(name);
            QApplication::setFont(f);
            break;
        }
    }
    int result = 0;
    {
        ide::TMainForm window(env);
        window.Start(QString::fromStdString(file));
        window.AttachInstance(&instance);
        window.show();
        result = app.exec();
    }
    // An update the update manager left runs once the window has gone, when the user agrees.
    ide::RunPendingUpdate(
        {env.appFolder, env.folders.GetUserDataFolder()},
        [](const QString& question) { return ide::ShowMessageDlg(question, ide::mtConfirmation, ide::mbYes | ide::mbNo) == ide::mrYes; },
        [](const QString& why) { ide::ShowMessageDlg(why, ide::mtWarning, ide::mbOK); });
    return result;
}
