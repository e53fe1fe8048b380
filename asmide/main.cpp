// QBAssembler: the assembler IDE. The first argument, when it is an existing ".ini" file, is the
// start-up file of a run started by the IDE as a plug-in.
#include "asmide/MainWindow.h"

#include <QApplication>
#include <QFontDatabase>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    asmide::PluginClient plugin;
    plugin.Detect(args);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Assembler");
    // The user-interface font: the first of these that the system has.
    for (const char* name : {"Segoe UI", "Tahoma", "Arial"}) {
        if (QFontDatabase::hasFamily(name)) {
            QFont f = QApplication::font();
            f.setFamily(name);
            QApplication::setFont(f);
            break;
        }
    }
    asmide::MainWindow window(asmide::DefaultEnvironment(), plugin);
    window.Start();
    window.show();
    return app.exec();
}
