#pragma once
// The register view: one special function register's bits, names and hints as a page, with the
// links that generate SYMBOL lines for its bit names.
#include "ide/shell/RegisterPage.h"

#include <QDialog>
#include <functional>

class QTextBrowser;

namespace ide {

class TFormSFR : public QDialog {
public:
    explicit TFormSFR(QWidget* parent = nullptr);

    std::string DeviceName;
    TExplorerSFR SFR;
    std::vector<std::string> CodeLines;
    std::function<void()> OnInsertCode, OnInsertCodeAtCursor;
    // Gives the editor's caret: column (1-based) and line.
    std::function<void(int& column, int& line)> OnGetCaretPos;

    void ShowSFR(const TExplorerSFR& sfr);
    void GenerateCode();
    // Carries out a link of the page (what a click does).
    void FollowLink(const QString& target);
    QTextBrowser* browser() const { return html_; }
    const RegisterPage& page() const { return page_; }
    QString lastHint;

private:
    QTextBrowser* html_;
    RegisterPage page_;
};

}  // namespace ide
