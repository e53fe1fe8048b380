#pragma once
// The write-access window: a small notice shown while the user's write access to the IDE's
// folders is being changed ("Updating User Permissions"), its message following GrantAccess. The
// IDE makes it at start-up; nothing in the IDE opens it, as the IDE never changes access rights
// itself.
#include <QDialog>

class QLabel;

namespace ide {

class TFormUpdatePermission : public QDialog {
public:
    explicit TFormUpdatePermission(QWidget* parent = nullptr);

    static constexpr const char* kGrantText = "Enabling user write access, please wait...";
    static constexpr const char* kReadOnlyText = "Changing to read only access, please wait...";

    // True: write access is being given; false: the folders are being made read only.
    bool GrantAccess = false;
    QLabel *Image, *Label1, *LabelMessage;

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace ide
