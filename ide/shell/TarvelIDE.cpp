// TarvelIDE: the IDE. A start while another IDE of this user runs hands its file to that IDE
// and ends without a window.
#include "ide/shell/UnitMain.h"
#include "ide/shell/cApplicationMutex.h"
#include "platform/Version.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("TarvelIDE %s\n", platform::kVersion);
        return 0;
    }
    const std::string file = argc > 1 ? argv[1] : std::string();
    ide::TApplicationInstance instance;
    if (!instance.Detect()) {
        instance.HandOver(file);
        return 0;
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
    ide::TMainForm window(ide::DefaultMainEnvironment());
    window.Start(QString::fromStdString(file));
    window.AttachInstance(&instance);
    window.show();
    return app.exec();
}
