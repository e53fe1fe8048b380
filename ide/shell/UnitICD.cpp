/*
 * Shows a debugged chip's variables, registers, memory and EEPROM in four tabbed trees and lets
 * single values be edited. The debugger object does the transfers and reports through callbacks
 * queued to this window's thread; a finished read refreshes the matching trees, whose rows take
 * their values from the debugger's model. Each row's state lives in a map keyed by its tree item,
 * so items and map entries must be created and dropped together. A timer drives running or
 * animated stepping until a breakpoint pauses it, and a shared fade counter, advanced by
 * refreshes, overrides the row images while it is not 0.
 */
#include "ide/shell/UnitICD.h"

#include "ide/shell/UnitICDSerial.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ide {

namespace {
// The values serve as tab index, as index into trees_ and as the ViewKind of a row, so their order
// must match the order in which the constructor adds the tabs.
enum ViewKind { kVariables = 0, kRegisters = 1, kMemory = 2, kEEPROM = 3 };
const QColor kChangedBackground(224, 224, 224);
const QColor kSilver(192, 192, 192);

// At least two digits, padded with zero: 10 gives "0A", 300 gives "12C".
QString HexAddress(int address) { return QString("%1").arg(address, 2, 16, QChar('0')).toUpper(); }
}  // namespace

// Images 0 to 2 are for plain rows: unchanged, changed, fading. Images 3 to 5 are for arrays:
// normal, a change hidden in a collapsed array, fading. Image 6 marks a value that is not valid
// and 7 the number editor's tab. The mask keeps any index within the eight colours.
QIcon ICDRowImage(int index) {
    static const QColor colours[8] = {QColor(90, 160, 90),  QColor(220, 60, 40), QColor(240, 170, 40),
                                      QColor(70, 110, 190), QColor(220, 60, 40), QColor(240, 170, 40),
                                      QColor(190, 190, 190), QColor(60, 120, 200)};
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(90, 90, 90));
    g.setBrush(colours[index & 7]);
    if (index == 3 || index == 4 || index == 5) g.drawRect(1, 1, 10, 10);  // arrays are squares
    else if (index == 7) g.drawRoundedRect(1, 3, 10, 6, 2, 2);
    else g.drawEllipse(2, 2, 8, 8);
    return QIcon(p);
}

TFormICD::TFormICD(QWidget* parent) : QWidget(parent), icd_(std::make_unique<TICD>()) {
    setWindowTitle("ICD Explorer");
    setWindowFlag(Qt::Tool);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    view_ = new QTabWidget;
    const QStringList columns[4] = {{"Identifier", "Dec", "Hex", "Bin"},
                                    {"Identifier", "Dec", "Hex", "Bin"},
                                    {"Address", "Dec", "Hex", "Bin"},
                                    {"Address", "Dec", "Hex", "Bin", "ASCII"}};
    const char* names[4] = {"Variables", "Registers", "Memory", "EEPROM"};
    for (int k = 0; k < 4; ++k) {
        auto* tree = new QTreeWidget;
        tree->setHeaderLabels(columns[k]);
        tree->setRootIsDecorated(k == kVariables);
        tree->setFocusPolicy(Qt::NoFocus);
        tree->setSelectionMode(QAbstractItemView::NoSelection);
        tree->setUniformRowHeights(true);
        tree->header()->setSectionResizeMode(QHeaderView::Interactive);
        tree->setColumnWidth(0, 110);
        tree->setColumnWidth(1, 60);
        tree->setColumnWidth(2, 50);
        tree->setColumnWidth(3, 130);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        // Mouse events of a tree go to its viewport, so the filter sits there and not on the tree.
        tree->viewport()->installEventFilter(this);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            ShowPopup(tree->viewport()->mapTo(this, at));
        });
        trees_[k] = tree;
        view_->addTab(tree, names[k]);
    }
    // Connected only after the tabs are in: adding the first one changes the current index, and
    // PageChanged uses edit_, which is created further down.
    connect(view_, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    layout->addWidget(view_, 1);

    edit_ = new QTabWidget;
    edit_->setTabPosition(QTabWidget::South);
    editNumber_ = new QLineEdit;
    // Only "$", "%", the digits and A to F; shown upper case.
    editNumber_->setValidator(new QRegularExpressionValidator(QRegularExpression("[$%0-9A-Fa-f]*"), editNumber_));
    // textEdited fires for the user's edits and not for setText, so the upper-casing does not call
    // itself. setText moves the cursor to the end, hence the saved position.
    connect(editNumber_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int pos = editNumber_->cursorPosition();
            editNumber_->setText(text.toUpper());
            editNumber_->setCursorPosition(pos);
        }
    });
    editString_ = new QLineEdit;
    auto wrap = [](QWidget* w) {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(w);
        return page;
    };
    edit_->addTab(wrap(editNumber_), ICDRowImage(7), "");
    edit_->addTab(wrap(editString_), "String Data");
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowEditPopup(at); });
    // The filter catches Return and Enter in both editors and sends them to EnterNumber or
    // EnterString.
    editNumber_->installEventFilter(this);
    editString_->installEventFilter(this);
    edit_->setMaximumHeight(70);
    edit_->hide();
    layout->addWidget(edit_);
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->hide();
    layout->addWidget(status_);

    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });

    // The debugger reports on this window's thread.
    QPointer<TFormICD> self(this);
    // The window may go between posting and delivery, so the guarded pointer is tested both when
    // the call is queued and when it runs.
    icd_->Post = [self](std::function<void()> fn) {
        if (self) QMetaObject::invokeMethod(self, [self, fn = std::move(fn)] { if (self) fn(); }, Qt::QueuedConnection);
    };
    icd_->OnStart = [this] { StartDebugging(); };
    icd_->OnClosed = [this] {
        if (icd_->ErrorCode != 0 && OnError) OnError(icd_->ErrorCode);
        if (OnClosed) OnClosed();
    };
    // If the window was paused before the connection came up, the timer stays off until Resume.
    icd_->OnConnected = [this] {
        if (!Paused) timer_->start();
        RefreshEEPROM();
        if (OnConnected) OnConnected();
    };
    icd_->OnPosition = [this](const TICDLineItem& entry) { PositionReported(entry); };
    // Without UpdateAll a RAM result is shown only while one of the three RAM pages is open; the
    // EEPROM handler below is the counterpart for the fourth page.
    icd_->OnRAMRead = [this] {
        if (UpdateAll || view_->currentIndex() != kEEPROM) {
            RefreshRAMViews();
            if (OnValuesUpdated) OnValuesUpdated();
        }
    };
    icd_->OnEEPROMRead = [this] {
        if (UpdateAll || view_->currentIndex() == kEEPROM) {
            RefreshEEPROM();
            if (OnValuesUpdated) OnValuesUpdated();
        }
    };
    // A worker that ended with an error code stops the timer and closes the debugger; a normal end
    // changes nothing here.
    icd_->OnThreadDone = [this] {
        if (icd_->ErrorCode != 0) StopDebugging();
    };
    icd_->OnSerialOutput = [this] {
        if (OnSerialOutput) OnSerialOutput(*icd_);
    };
    icd_->OnWarning = [this](const std::string& text) {
        status_->setText(QString::fromStdString(text));
        status_->show();
    };
    resize(380, 420);
}

TFormICD::~TFormICD() {
    timer_->stop();
    // Cleared before Close so that closing during destruction does not call the owner's OnClosed
    // or OnError.
    icd_->OnClosed = nullptr;
    icd_->Close();
}

QString TFormICD::StatusText() const { return status_->text(); }

// The numbers returned are not the tab indices: variables give 2, registers 1, memory 3 and EEPROM
// 4.
int TFormICD::ActivePageKind() const {
    switch (view_->currentIndex()) {
        case kRegisters: return 1;
        case kMemory: return 3;
        case kEEPROM: return 4;
        default: return 2;
    }
}

void TFormICD::StartDebugging() {
    // The trees are emptied even if the row counts stay the same, because Refresh would then keep
    // the old rows, and UpdateRow renews values but not names or addresses. The map and the edit
    // target hold pointers to the deleted items, so they go too.
    for (auto* tree : trees_) tree->clear();
    data_.clear();
    editTarget_ = nullptr;
    status_->hide();
    Refresh(kVariables);
    Refresh(kRegisters);
    Refresh(kMemory);
    Refresh(kEEPROM);
    UpdatePages();
    // Set after the four Refresh calls, since each of them advances the fade.
    FadeStep = 1;
    // One full read takes the fade from step 1 to its last step. The three RAM views advance it by
    // one each, 1 to 4; an EEPROM refresh counts three, so both together go from 1 to 7.
    FadeSteps = UpdateAll ? 7 : 4;
    icd_->Connect();
}

void TFormICD::StopDebugging() {
    timer_->stop();
    icd_->Close();
}

void TFormICD::Resume() {
    Paused = false;
    // With the port still closed only the flag changes; OnConnected then starts the timer, because
    // Paused is false.
    if (icd_->IsPortOpen()) timer_->start();
}

// Stopping the timer first keeps this to a single step. The flags follow what is on view: (true,
// false) on a RAM page, (false, true) on the EEPROM page, and both true with UpdateAll.
void TFormICD::StepOnce() {
    timer_->stop();
    if (UpdateAll) icd_->Step(true, true);
    else if (view_->currentIndex() == kEEPROM) icd_->Step(false, true);
    else icd_->Step(true, false);
}

bool TFormICD::TimerRunning() const { return timer_->isActive(); }

void TFormICD::RefreshRegisters() { Refresh(kRegisters); }
void TFormICD::RefreshVariables() { Refresh(kVariables); }
void TFormICD::RefreshMemory() { Refresh(kMemory); }
void TFormICD::RefreshEEPROM() { Refresh(kEEPROM); }
void TFormICD::RefreshRAMViews() {
    RefreshRegisters();
    RefreshVariables();
    RefreshMemory();
}

// A page without content in the model is hidden. Memory and EEPROM need more than one cell to
// appear, variables and registers at least one entry.
void TFormICD::UpdatePages() {
    view_->setTabVisible(kVariables, icd_->VariableCount() > 0);
    view_->setTabVisible(kRegisters, icd_->Model.SFRCount() > 0);
    view_->setTabVisible(kMemory, icd_->Model.MemoryCellCount() > 1);
    view_->setTabVisible(kEEPROM, icd_->Model.EEPROMSize() > 1);
}

void TFormICD::showEvent(QShowEvent* event) {
    edit_->hide();
    UpdatePages();
    edit_->setTabVisible(1, view_->currentIndex() == kEEPROM);
    QWidget::showEvent(event);
}

bool TFormICD::RowFresh(int viewKind, int address, std::uint8_t sizeCode) const {
    const TICDModel& m = icd_->Model;
    if (viewKind == kEEPROM) return m.IsEEPROMFresh(address);
    if (!m.IsRAMFresh(address)) return false;
    // A word spans two bytes and is fresh only if both are: for address 32, cells 32 and 33.
    return sizeCode != TICDVariable::Word || m.IsRAMFresh(address + 1);
}

// Change is judged on the decimal text. An empty text means the row has never been filled, so its
// first value is not a change. Going from "10" to "11" sets Changed and State 1; a refresh that
// finds "11" again clears both, so the mark lasts for one refresh.
void TFormICD::UpdateSingle(TICDNodeData& d, int value, bool valid) {
    d.Changed = false;
    d.Valid = valid;
    const TICDValueTexts t = ValueTexts(value, d.SizeCode);
    if (QString::fromStdString(t.Dec) != d.Dec) {
        const bool first = d.Dec.isEmpty();
        d.Changed = !first;
        d.Dec = QString::fromStdString(t.Dec);
        d.Hex = QString::fromStdString(t.Hex);
        d.Bin = QString::fromStdString(t.Bin);
        d.Ascii = QString(QChar(static_cast<unsigned char>(t.Ascii[0])));
        // Characters that cannot be printed appear as a dot in the ASCII column.
        if (!d.Ascii[0].isPrint()) d.Ascii = ".";
    }
    d.State = d.Changed ? 1 : 0;
}

// Fills the map entry of a new item and paints it; for an array it also creates one child per
// element. If the model has no entry for the index, the function returns before storing anything,
// and Paint, UpdateRow and EditRow later pass over such a row.
void TFormICD::InitRow(int viewKind, int index, QTreeWidgetItem* item) {
    TICDNodeData d;
    d.ViewKind = static_cast<std::uint8_t>(viewKind);
    d.Index = index;
    const TICDModel& m = icd_->Model;
    if (viewKind == kVariables) {
        const TICDVariable* v = icd_->Variable(index);
        if (!v) return;
        d.Identifier = QString::fromStdString(v->Name);
        d.VariableKind = v->VarKind;
        d.SizeCode = v->SizeCode;
        d.Address = v->Address;
        d.BitNumber = v->BitNumber;
        if (v->VarKind == TICDVariable::Array) {
            d.State = 3;
            d.Valid = true;
            for (int i = 0; i < v->ElementCount; ++i) {
                auto* child = new QTreeWidgetItem(item);
                TICDNodeData e;
                e.ViewKind = kVariables;
                e.SizeCode = v->SizeCode;
                e.Identifier = QString::number(i);
                e.ArrayName = d.Identifier;
                e.ParentKind = TICDVariable::Array;
                e.Address = v->Address;
                e.Index = i;
                // Element 3 of a word array has offset 6. For a bit array the offset is the
                // element number itself: element 10 is bit 2 of the byte at Address + 1, and that
                // byte is the one tested for freshness.
                e.ElementOffset = v->SizeCode == TICDVariable::Word ? 2 * i : i;
                e.BitNumber = v->SizeCode == TICDVariable::Bit ? i % 8 : -1;
                const int at = v->SizeCode == TICDVariable::Bit ? v->Address + i / 8 : v->Address + e.ElementOffset;
                UpdateSingle(e, VariableValue(m, *v, i), RowFresh(kVariables, at, v->SizeCode));
                e.Changed = false;
                e.State = 0;
                data_[child] = e;
                Paint(child);
            }
        } else {
            UpdateSingle(d, VariableValue(m, *v), RowFresh(kVariables, v->Address, v->SizeCode));
        }
    } else if (viewKind == kRegisters) {
        const TICDSFRItem* sfr = m.SFR(index);
        if (!sfr) return;
        d.Identifier = QString::fromStdString(sfr->Name);
        d.Address = sfr->Address;
        UpdateSingle(d, m.RAMByte(sfr->Address), RowFresh(kRegisters, sfr->Address, TICDVariable::Byte));
    } else if (viewKind == kMemory) {
        const TICDMemoryItem* cell = m.MemoryCell(index);
        if (!cell) return;
        d.Identifier = HexAddress(index);
        d.Address = index;
        UpdateSingle(d, m.RAMByte(index), cell->Valid && RowFresh(kMemory, index, TICDVariable::Byte));
    } else {
        d.Identifier = HexAddress(index);
        d.Address = index;
        UpdateSingle(d, m.EEPROMByte(index), RowFresh(kEEPROM, index, TICDVariable::Byte));
    }
    // New rows start out unmarked; an array keeps the State 3 set above, which selects its square
    // image.
    if (d.VariableKind != TICDVariable::Array) {
        d.Changed = false;
        d.State = 0;
    }
    data_[item] = d;
    Paint(item);
}

// Renews the values of an existing row in place, so its expanded state and its place as edit
// target survive. For an array the elements are updated and painted first, as the parent's mark
// depends on whether any of them changed.
void TFormICD::UpdateRow(QTreeWidgetItem* item) {
    auto it = data_.find(item);
    if (it == data_.end()) return;
    TICDNodeData& d = it->second;
    const TICDModel& m = icd_->Model;
    switch (d.ViewKind) {
        case kVariables: {
            const TICDVariable* v = icd_->Variable(d.Index);
            if (!v) return;
            if (v->VarKind == TICDVariable::Array) {
                bool changed = false;
                for (int i = 0; i < item->childCount(); ++i) {
                    auto& e = data_[item->child(i)];
                    const int at = v->SizeCode == TICDVariable::Bit ? v->Address + i / 8 : v->Address + e.ElementOffset;
                    UpdateSingle(e, VariableValue(m, *v, i), RowFresh(kVariables, at, v->SizeCode));
                    if (e.Changed) e.Address = v->Address;
                    changed = changed || e.Changed;
                    Paint(item->child(i));
                }
                // A collapsed array takes State 4 and the changed background to show that
                // something inside it changed. When it is expanded the elements carry their own
                // marks and the parent stays at 3.
                const bool hidden = changed && !item->isExpanded();
                d.State = hidden ? 4 : 3;
                d.Changed = hidden;
            } else {
                UpdateSingle(d, VariableValue(m, *v), RowFresh(kVariables, v->Address, v->SizeCode));
            }
            break;
        }
        case kRegisters:
            UpdateSingle(d, m.RAMByte(d.Address), RowFresh(kRegisters, d.Address, TICDVariable::Byte));
            break;
        case kMemory: {
            const TICDMemoryItem* cell = m.MemoryCell(d.Address);
            UpdateSingle(d, m.RAMByte(d.Address), cell && cell->Valid && RowFresh(kMemory, d.Address, TICDVariable::Byte));
            break;
        }
        default:
            UpdateSingle(d, m.EEPROMByte(d.Address), RowFresh(kEEPROM, d.Address, TICDVariable::Byte));
            break;
    }
    Paint(item);
}

// The order of the tests sets the priority: an invalid value shows 6 whatever else holds, then a
// running fade overrides the row's own state, and only with FadeStep at 0, or outside its range,
// does State decide. With FadeSteps at 4, steps 1 to 3 show the fading image and step 4 the normal
// one.
int TFormICD::ImageIndex(const TICDNodeData& d) const {
    if (!d.Valid) return 6;
    const bool array = d.VariableKind == TICDVariable::Array;
    if (FadeStep > 0 && FadeStep < FadeSteps) return array ? 5 : 2;
    if (FadeStep > 0 && FadeStep == FadeSteps) return array ? 3 : 0;
    return d.State;
}

void TFormICD::Paint(QTreeWidgetItem* item) {
    const auto it = data_.find(item);
    if (it == data_.end()) return;
    const TICDNodeData& d = it->second;
    QString label = d.Identifier;
    item->setText(0, label);
    const bool array = d.VariableKind == TICDVariable::Array;
    item->setText(1, array ? QString() : d.Dec);
    item->setText(2, array ? QString() : d.Hex);
    item->setText(3, array ? QString() : d.Bin);
    if (d.ViewKind == kEEPROM) item->setText(4, d.Ascii);
    item->setIcon(0, ICDRowImage(ImageIndex(d)));
    // The changed background waits until the fade is over, so rows are not shaded while the fade
    // images are in use.
    const QBrush background = d.Changed && FadeStep == 0 ? QBrush(kChangedBackground) : QBrush();
    const QBrush text = d.Valid ? QBrush() : QBrush(kSilver);
    // Runs over at least five columns, so that the colours also reach columns the item holds no
    // data for yet.
    for (int c = 0; c < item->columnCount() || c < 5; ++c) {
        item->setBackground(c, background);
        item->setForeground(c, text);
    }
}

// Brings one tree in line with the model. With an unchanged row count the rows are updated in
// place; otherwise all of them are rebuilt, which also collapses arrays. Repainting is held off
// meanwhile, and each call moves the fade on.
void TFormICD::Refresh(int viewKind) {
    QTreeWidget* tree = trees_[viewKind];
    const TICDModel& m = icd_->Model;
    const int count = viewKind == kVariables ? icd_->VariableCount()
                      : viewKind == kRegisters ? m.SFRCount()
                      : viewKind == kMemory ? m.RAMSize()
                                             : m.EEPROMSize();
    tree->setUpdatesEnabled(false);
    if (tree->topLevelItemCount() == count) {
        for (int i = 0; i < count; ++i) UpdateRow(tree->topLevelItem(i));
    } else {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            // Entries are erased while the items still exist. Left behind, they would be keyed by
            // dangling pointers, and a new item at the same address could pick up old data.
            for (int c = 0; c < top->childCount(); ++c) data_.erase(top->child(c));
            data_.erase(top);
        }
        // Must come before clear(), because the check reads the item that clear() deletes.
        if (editTarget_ && editTarget_->treeWidget() == tree) editTarget_ = nullptr;
        tree->clear();
        // The rows are built outside the tree and added in one go, which spares the view an
        // insertion for each row.
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < count; ++i) {
            auto* item = new QTreeWidgetItem;
            items.push_back(item);
            InitRow(viewKind, i, item);
        }
        tree->addTopLevelItems(items);
    }
    tree->setUpdatesEnabled(true);
    AdvanceFade(viewKind == kEEPROM ? 3 : 1);
}

// Step 0 means no fade and is left alone; the step after the last wraps to 0. At step 3 of 4,
// three advances give 4, then 0, and the third does nothing.
void TFormICD::AdvanceFade(int times) {
    for (int i = 0; i < times; ++i) {
        if (FadeStep == 0) return;
        FadeStep = FadeStep < FadeSteps ? FadeStep + 1 : 0;
    }
}

void TFormICD::PositionReported(const TICDLineItem& entry) {
    Position = {icd_->CurrentLine, icd_->PreviousLine, entry.FileName};
    if (OnPosition) OnPosition(Position.CurrentLine, Position.FileName, Position.PreviousLine);
    TICDBreakpointItem bp;
    // The position is passed on for every report, but only a breakpoint at this file and line that
    // is marked as hit goes further. The mark is cleared next, so that a later report of the same
    // line does not stop again on the old hit.
    if (!icd_->Breakpoints.Get(entry.FileName, entry.Line, &bp) || !bp.Hit) return;
    icd_->Breakpoints.Update(entry.FileName, entry.Line, [](TICDBreakpointItem& b) { b.Hit = false; });
    timer_->stop();
    Paused = true;
    // Without Animate the timer calls Run and not Step, so the values for the open page, or for
    // all pages with UpdateAll, are asked for here.
    if (!Animate) {
        if (UpdateAll) icd_->ReadAll();
        else if (view_->currentIndex() == kEEPROM) icd_->ReadEEPROM();
        else icd_->ReadRAM();
    }
    if (OnBreakpoint) OnBreakpoint();
}

void TFormICD::TimerTick() {
    // A port that has closed ends the ticking; a new connection or Resume starts it again.
    if (!icd_->IsPortOpen()) {
        timer_->stop();
        return;
    }
    if (!Animate) {
        icd_->Run();
        return;
    }
    if (UpdateAll) icd_->Step(true, true);
    else if (view_->currentIndex() == kEEPROM) icd_->Step(false, true);
    else icd_->Step(true, false);
}

// Going to or from the EEPROM page restarts the fade, since those values come from a different
// read than the RAM pages. Moving between two RAM pages leaves it as it is. With UpdateAll every
// page is kept up to date, so the fade is dropped instead.
void TFormICD::PageChanged(int index) {
    const int previous = lastPageKind_;
    lastPageKind_ = index;
    if (UpdateAll) {
        FadeStep = 0;
        if (Paused && Animate) icd_->ReadAll();
    } else if (previous == kEEPROM || index == kEEPROM) {
        FadeStep = 1;
    }
    const TICDNodeData* target = EditTarget();
    edit_->setTabVisible(1, target && target->ViewKind == kEEPROM);
}

const TICDNodeData* TFormICD::Data(QTreeWidgetItem* item) const {
    const auto it = data_.find(item);
    return it == data_.end() ? nullptr : &it->second;
}

const TICDNodeData* TFormICD::EditTarget() const { return editTarget_ ? Data(editTarget_) : nullptr; }

void TFormICD::EditRow(QTreeWidgetItem* item) {
    // Array rows have children and are not edited themselves; their elements are. Rows without
    // data are refused too, so ShowEditor can rely on the target's data.
    if (!item || item->childCount() > 0 || !Data(item)) return;
    editTarget_ = item;
    ShowEditor();
}

void TFormICD::ShowEditor() {
    // Takes back the red that EnterNumber sets for a number it refused.
    QPalette palette = editNumber_->palette();
    palette.setColor(QPalette::Text, this->palette().color(QPalette::WindowText));
    editNumber_->setPalette(palette);
    const TICDNodeData* d = EditTarget();
    edit_->setTabVisible(1, d && d->ViewKind == kEEPROM);
    QString label;
    if (d) {
        // A value that is not valid is shown but cannot be edited, and it does not get the focus
        // below.
        editNumber_->setEnabled(d->Valid);
        editNumber_->setText("$" + d->Hex);
        if (d->ViewKind == kVariables || d->ViewKind == kRegisters)
            label = d->ParentKind == TICDVariable::Array ? d->ArrayName + " (" + d->Identifier + ")" : d->Identifier;
        else if (d->ViewKind == kMemory) label = "Memory - $" + d->Identifier;
        else label = "EEProm - $" + d->Identifier;
        edit_->show();
        if (edit_->currentIndex() == 0 && d->Valid) editNumber_->setFocus();
        else if (edit_->currentIndex() == 1) editString_->setFocus();
    }
    // For element 3 of an array named Buf the label reads "Buf (3)"; for EEPROM cell 10 it reads
    // "EEProm - $0A".
    edit_->setTabText(0, label);
}

void TFormICD::EnterNumber() {
    const TICDNodeData* d = EditTarget();
    const std::string text = editNumber_->text().toStdString();
    // A number that fails the check, or a missing target, writes nothing and turns the text red.
    // The next key press in either editor restores the colour through eventFilter.
    if (!IsValidNumber(text) || !d) {
        QPalette palette = editNumber_->palette();
        palette.setColor(QPalette::Text, Qt::red);
        editNumber_->setPalette(palette);
        return;
    }
    TICDEditTarget target;
    target.ViewKind = d->ViewKind;
    target.SizeCode = d->SizeCode;
    target.Address = d->Address;
    target.ElementOffset = d->ElementOffset;
    target.BitNumber = d->BitNumber;
    // The offset counts only for array elements; other rows are written at their own address.
    if (d->ParentKind != TICDVariable::Array) target.ElementOffset = 0;
    const std::string bytes = ParseEditValue(text, target, icd_->Model);
    // An EEPROM row's address is the cell itself, while a RAM target may be an array element, so
    // its write address is worked out from the whole target.
    if (d->ViewKind == kEEPROM) icd_->WriteEEPROM(d->Address, bytes);
    else icd_->WriteRAM(EditWriteAddress(target), bytes);
}

void TFormICD::EnterString() {
    const TICDNodeData* d = EditTarget();
    if (!d || d->ViewKind != kEEPROM) return;
    const std::string data = StringDataBytes(editString_->text().toStdString(), LineTerminator);
    if (!data.empty()) icd_->WriteEEPROM(d->Address, data);
    // After the write the edit target moves to the address NextStringTarget returns for the bytes
    // sent, so strings can be entered one after another. It stays put if the address is unchanged
    // or has no row.
    if (AutoIncrement) {
        const int next = NextStringTarget(d->Address, static_cast<int>(data.size()), icd_->Model.EEPROMSize());
        if (next != d->Address) {
            if (QTreeWidgetItem* row = FindEEPROMRow(next)) {
                editTarget_ = row;
                edit_->setTabText(0, "EEProm - $" + Data(row)->Identifier);
            }
        }
    }
    if (AutoClear) editString_->clear();
}

// Compares the exact text of the first column among top-level rows, so array elements are not
// found; null when nothing matches.
QTreeWidgetItem* TFormICD::FindRow(int viewKind, const QString& identifier) const {
    QTreeWidget* tree = trees_[viewKind];
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == identifier) return tree->topLevelItem(i);
    return nullptr;
}

// Works by position, because InitRow gives EEPROM row i the address i.
QTreeWidgetItem* TFormICD::FindEEPROMRow(int address) const {
    QTreeWidget* tree = trees_[kEEPROM];
    return address >= 0 && address < tree->topLevelItemCount() ? tree->topLevelItem(address) : nullptr;
}

bool TFormICD::eventFilter(QObject* watched, QEvent* event) {
    if (editNumber_ && (watched == editNumber_ || watched == editString_) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QPalette palette = editNumber_->palette();
        palette.setColor(QPalette::Text, this->palette().color(QPalette::WindowText));
        editNumber_->setPalette(palette);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (edit_->currentIndex() == 0) EnterNumber();
            else EnterString();
            // Consumes the key so that Return goes no further than the editor.
            return true;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (!trees_[k] || watched != trees_[k]->viewport()) continue;
        // Left clicks do the work of the selection the trees have switched off: a row with
        // children opens or closes, any other row goes to the editor. The event is not consumed
        // and reaches the tree as well.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QTreeWidgetItem* item = trees_[k]->itemAt(mouse->position().toPoint());
            if (item && mouse->button() == Qt::LeftButton) {
                if (item->childCount() > 0) item->setExpanded(!item->isExpanded());
                else EditRow(item);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The menu is built anew for each use, so its check marks and the EEPROM-only entry match the
// state at that moment. The caller has to dispose of it.
QMenu* TFormICD::BuildPopup() {
    auto* menu = new QMenu(this);
    menu->addAction("&Reset MCU", this, [this] { icd_->ResetTarget(); });
    QAction* all = menu->addAction("Update &All", this, [this] {
        UpdateAll = !UpdateAll;
        FadeSteps = UpdateAll ? 7 : 4;
        // While paused the timer requests nothing, so turning the option on asks for all values at
        // once.
        if (UpdateAll && Paused) icd_->ReadAll();
    });
    all->setCheckable(true);
    all->setChecked(UpdateAll);
    menu->addSeparator();
    menu->addAction("ICD Serial &In...", this, [this] { if (OnShowSerialWindow) OnShowSerialWindow(0); });
    menu->addAction("ICD Serial &Out...", this, [this] { if (OnShowSerialWindow) OnShowSerialWindow(1); });
    menu->addSeparator();
    menu->addAction("ICD Serial &Settings...", this, [this] { ShowSerialSettings(); });
    menu->addSeparator();
    QAction* bank = menu->addAction("&Bank Optimisation", this, [this] { icd_->BankOptimise = !icd_->BankOptimise; });
    bank->setCheckable(true);
    bank->setChecked(icd_->BankOptimise);
    QAction* separator = menu->addSeparator();
    QAction* clear = menu->addAction("&Clear EEProm", this, [this] {
        // Writes one zero byte per EEPROM cell, starting at address 0.
        icd_->WriteEEPROM(0, std::string(static_cast<std::size_t>(icd_->Model.EEPROMSize()), '\0'));
    });
    separator->setVisible(view_->currentIndex() == kEEPROM);
    clear->setVisible(view_->currentIndex() == kEEPROM);
    return menu;
}

void TFormICD::ShowPopup(const QPoint& at) {
    QMenu* menu = BuildPopup();
    menu->exec(mapToGlobal(at));
    // The menu is a child of this window and would otherwise live as long as it does, with one
    // more added on each right click.
    menu->deleteLater();
}

void TFormICD::ShowSerialSettings() {
    TFormICDSerialSettings dialog(this);
    dialog.SetSPBRG(icd_->SPBRGValue());
    dialog.SetTXSTA(icd_->TXSTAValue());
    dialog.SetBaudRate(icd_->BaudRate());
    dialog.exec();
}

void TFormICD::ShowEditPopup(const QPoint& at) {
    QMenu menu(this);
    const TICDNodeData* d = EditTarget();
    // The terminator and automatic options concern string entry only, so they appear just for an
    // EEPROM target with the string tab in front. Otherwise the menu holds Close alone.
    const bool strings = d && d->ViewKind == kEEPROM && edit_->currentIndex() == 1;
    if (strings) {
        QMenu* terminators = menu.addMenu("Line &Terminator");
        // The null entry is built with an explicit length, as the literal "\0" would convert to an
        // empty string and equal "None".
        const std::pair<const char*, std::string> entries[] = {
            {"None", ""}, {"Null Character", std::string(1, '\0')}, {"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"}, {"LF CR", "\n\r"}};
        for (const auto& [name, bytes] : entries) {
            QAction* a = terminators->addAction(name);
            a->setCheckable(true);
            a->setChecked(LineTerminator == bytes);
            // A plain copy for the lambda to capture: bytes is a structured binding, which C++17
            // lambdas cannot capture.
            const std::string value = bytes;
            connect(a, &QAction::triggered, this, [this, value] { LineTerminator = value; });
        }
        QAction* inc = menu.addAction("&Auto Increment EEProm Address", this, [this] { AutoIncrement = !AutoIncrement; });
        inc->setCheckable(true);
        inc->setChecked(AutoIncrement);
        QAction* clear = menu.addAction("Auto Clear 'String Data' ", this, [this] { AutoClear = !AutoClear; });
        clear->setCheckable(true);
        clear->setChecked(AutoClear);
        menu.addSeparator();
    }
    menu.addAction("&Close", this, [this] { edit_->hide(); });
    menu.exec(edit_->mapToGlobal(at));
}

}  // namespace ide
