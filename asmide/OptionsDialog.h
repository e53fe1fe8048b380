#pragma once
// The editor options dialog ("Options", one "General" page) and the find/replace dialog.
#include "asmide/Options.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace asmide {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(const EditorOptions& options, const std::string& programFolder, QWidget* parent = nullptr);
    // The settings with the controls' values (valid after OK).
    EditorOptions Result() const;

    QCheckBox *lineNumbers, *rightGutter, *smartTab, *spaceToTab, *autoIndent, *paramHint, *openLast, *fullTitle,
        *autoError, *clearUndo, *stayOnTop, *defaultSource;
    QSpinBox *rightGutterWidth, *tabWidth;
    QLabel* folderLabel;
    // The Help button's action: the guide's section about this window.
    std::function<void()> showHelp;
    // A folder chosen with "Change..." goes into the program's options at once: it stands when
    // the dialog is then cancelled.
    std::function<void(const std::string& folder)> onDefaultSourceFolder;

private:
    EditorOptions options_;
    QString programFolder_;
    QPushButton* ok_ = nullptr;
};

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(QWidget* parent, bool withReplace, const QString& initial);
signals:
    void findNext(const QString& text, bool matchCase, bool wholeWord, bool backwards);
    void replace(const QString& text, const QString& with, bool all, bool matchCase, bool wholeWord, bool backwards);

private:
    QLineEdit *find_, *with_ = nullptr;
    QCheckBox *case_, *word_;
    QRadioButton* up_;
};

}  // namespace asmide
