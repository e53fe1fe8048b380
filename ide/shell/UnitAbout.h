#pragma once
// The About window: the IDE's and the compiler driver's product names, versions and copyright,
// read from the programs' version blocks, with links to the web sites.
#include "ide/shell/cCompiler.h"

#include <QDialog>

class QLabel;

namespace ide {

class TFormAbout : public QDialog {
public:
    // `ideProgram`: the IDE's own file (its version block).
    TFormAbout(const fs::path& ideProgram, const TCompiler& compiler, QWidget* parent = nullptr);
    void ShowCompilerInformation();
    QLabel *LabelTitle, *LabelProductName, *LabelVersionNumber, *LabelVernadel, *LabelCompilerName,
        *LabelLoaderVersion, *LabelCompilerVersion, *LabelCompilerCopyright;

    static constexpr const char* kMakerUrl = "https://www.vernadel.example/";
    static constexpr const char* kProductUrl = "https://www.vernadel.example/tarvel/";

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    const TCompiler& compiler_;
};

}  // namespace ide
