#pragma once
// The ICD Explorer: the program's variables, the registers, RAM and EEPROM of the target, each
// row in decimal, hexadecimal and binary; an edit panel that writes a number or a string into the
// target; a popup of debugger commands; a 100 ms timer that runs or animates the program. It owns
// the debugger object and passes what its host needs on through its own events.
#include "ide/shell/cICD.h"
#include "ide/shell/cICDEdit.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ide {

struct TICDNodeData {
    std::uint8_t VariableKind = 0;
    std::uint8_t ViewKind = 0;   // 0 Variables, 1 Registers, 2 Memory, 3 EEPROM
    std::uint8_t SizeCode = TICDVariable::Byte;
    QString Identifier, ArrayName;
    std::uint8_t ParentKind = 0;
    int State = 0;               // image: 0 unchanged, 1 changed, 3 array, 4 array with a changed element
    int Address = 0;
    QString Dec, Hex, Bin, Ascii;
    bool Changed = false;
    bool Valid = false;
    int ElementOffset = 0;
    int BitNumber = -1;
    int Index = -1;              // row of its source (variable, register, address)
};

struct TICDUpdate {
    int CurrentLine = 0, PreviousLine = 0;
    std::string FileName;
};

class TFormICD : public QWidget {
public:
    explicit TFormICD(QWidget* parent = nullptr);
    ~TFormICD() override;

    TICD& ICD() { return *icd_; }
    QTabWidget* View() const { return view_; }
    QTreeWidget* Tree(int viewKind) const { return trees_[viewKind]; }
    QTabWidget* EditPanel() const { return edit_; }
    QLineEdit* EditNumber() const { return editNumber_; }
    QLineEdit* EditString() const { return editString_; }
    QString StatusText() const;

    // Host events.
    std::function<void()> OnConnected, OnClosed, OnBreakpoint, OnValuesUpdated;
    std::function<void(int code)> OnError;
    std::function<void(int which)> OnShowSerialWindow;
    std::function<void(int line, const std::string& file, int previousLine)> OnPosition;
    std::function<void(TICD&)> OnSerialOutput;  // on the worker thread

    bool Animate = false;
    bool Paused = false;
    bool UpdateAll = false;
    int FadeStep = 0, FadeSteps = 4;
    TICDUpdate Position;
    std::string LineTerminator = std::string(1, '\0');
    bool AutoIncrement = true, AutoClear = true;

    int ActivePageKind() const;
    void StartDebugging();
    void StopDebugging();
    // The host's Continue (runs on at the timer) and Step (one step, then the shown values read).
    void Resume();
    void StepOnce();
    bool TimerRunning() const;
    void RefreshRegisters();
    void RefreshVariables();
    void RefreshMemory();
    void RefreshEEPROM();
    void RefreshRAMViews();
    // Makes the row the edit target and shows the edit panel.
    void EditRow(QTreeWidgetItem* item);
    // Enter in the edit panel (tests call it directly).
    void EnterNumber();
    void EnterString();
    const TICDNodeData* EditTarget() const;
    QTreeWidgetItem* FindRow(int viewKind, const QString& identifier) const;
    QTreeWidgetItem* FindEEPROMRow(int address) const;
    const TICDNodeData* Data(QTreeWidgetItem* item) const;
    // Shows the pages that have rows (on show, and after the host loaded a build).
    void UpdatePages();
    // The serial settings dialog of the popup.
    void ShowSerialSettings();
    QMenu* BuildPopup();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh(int viewKind);
    void InitRow(int viewKind, int index, QTreeWidgetItem* item);
    void UpdateSingle(TICDNodeData& d, int value, bool valid);
    void UpdateRow(QTreeWidgetItem* item);
    void Paint(QTreeWidgetItem* item);
    int ImageIndex(const TICDNodeData& d) const;
    void AdvanceFade(int times);
    void PositionReported(const TICDLineItem& entry);
    void TimerTick();
    void ShowEditor();
    void PageChanged(int index);
    void ShowPopup(const QPoint& at);
    void ShowEditPopup(const QPoint& at);
    bool RowFresh(int viewKind, int address, std::uint8_t sizeCode) const;

    std::unique_ptr<TICD> icd_;
    QTabWidget* view_ = nullptr;
    QTreeWidget* trees_[4] = {};
    QTabWidget* edit_ = nullptr;
    QLineEdit* editNumber_ = nullptr;
    QLineEdit* editString_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
    std::map<const QTreeWidgetItem*, TICDNodeData> data_;
    QTreeWidgetItem* editTarget_ = nullptr;
    int lastPageKind_ = 2;
};

// The pictures of the rows (0 unchanged, 1 changed, 2 fading, 3 array, 4 array with a changed
// element, 5 array fading, 6 not valid, 7 edit).
QIcon ICDRowImage(int index);

}  // namespace ide
