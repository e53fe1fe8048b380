#include "ide/shell/UnitMainDialogs.h"

#include "ide/shell/BasicLexer.h"
#include "ide/shell/cCompiler.h"
#include "ide/shell/cEditText.h"
#include "ide/shell/cPluginMgr.h"
#include "ide/shell/cPluginToolbar.h"
#include "ide/shell/cProgrammers.h"
#include "ide/shell/cUtilities.h"
#include "ide/source-model/SymDatabase.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace ide {

QString EditorFontFamily(const std::string& name) {
    const QString family = QString::fromStdString(name);
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) return family;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QColor FromBgr(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void ApplyHighlightAttributes(BasicLexer& lexer, const std::array<THighlightAttribute, kHighlightItems>& items, const QFont& font) {
    for (const THighlightAttribute& a : items)
        for (TTokenKind kind : HighlightKinds(a.stem)) {
            lexer.setColor(FromBgr(a.colour), kind);
            QFont f = font;
            f.setBold(a.style & fsBold);
            f.setItalic(a.style & fsItalic);
            f.setUnderline(a.style & fsUnderline);
            lexer.setFont(f, kind);
        }
    lexer.ApplyKeywordCase(0);
    if (QsciScintilla* editor = lexer.editor()) editor->recolor();
}

// ---------------------------------------------------------------------------------------------

TFindDialog::TFindDialog(QWidget* parent, bool replace, const QString& text) : QDialog(parent) {
    setWindowTitle(replace ? "Replace" : "Find");
    auto* form = new QFormLayout(this);
    find_ = new QLineEdit(text, this);
    form->addRow("Find what:", find_);
    if (replace) {
        replaceText_ = new QLineEdit(this);
        form->addRow("Replace with:", replaceText_);
    }
    case_ = new QCheckBox("Match case", this);
    word_ = new QCheckBox("Match whole word only", this);
    word_->setChecked(replace);
    up_ = new QCheckBox("Search up", this);
    form->addRow(case_);
    form->addRow(word_);
    form->addRow(up_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton("Find Next", QDialogButtonBox::ActionRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this,
            [this] { emit findNext(find_->text(), case_->isChecked(), word_->isChecked(), up_->isChecked()); });
    if (replace) {
        QPushButton* one = buttons->addButton("Replace", QDialogButtonBox::ActionRole);
        QPushButton* all = buttons->addButton("Replace &All", QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, [this] {
            emit this->replace(find_->text(), replaceText_->text(), false, case_->isChecked(), word_->isChecked(), up_->isChecked());
        });
        connect(all, &QPushButton::clicked, this, [this] {
            emit this->replace(find_->text(), replaceText_->text(), true, case_->isChecked(), word_->isChecked(), up_->isChecked());
        });
    }
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// ---------------------------------------------------------------------------------------------

void TSourcePrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) {
    if (drawing) pagesSeen = std::max(pagesSeen, pagenr);
    if (!headerFooter) return;
    if (stamp.isEmpty()) stamp = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const QFontMetrics fm(painter.font());
    if (drawing) {
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(area.left(), area.top() + fm.ascent(), fileName);
        const int footY = area.bottom() - fm.descent();
        painter.drawText(area.left(), footY, QString("Page %1 of %2").arg(pagenr).arg(pageCount));
        painter.drawText(area.right() - fm.horizontalAdvance(stamp), footY, stamp);
        painter.restore();
    }
    area.setTop(area.top() + 2 * fm.height());
    area.setBottom(area.bottom() - 2 * fm.height());
}

TPrintPreview::TPrintPreview(QWidget* parent, QsciScintilla* editor, const QString& fileName, bool headerFooter,
                             int zoomIndex, const QPageLayout& layout, std::function<int(QPrinter&, bool)> countPages)
    : QDialog(parent), editor_(editor), fileName_(fileName), countPages_(std::move(countPages)) {
    setWindowTitle("Print Preview");
    auto* v = new QVBoxLayout(this);
    auto run = [this](std::function<void()> TPreviewCommands::*command) {
        return [this, command] {
            if (Commands.*command) (Commands.*command)();
        };
    };
    auto* menus = new QMenuBar(this);
    v->setMenuBar(menus);
    QMenu* file = menus->addMenu("&File");
    file->addAction("Print Set&up", this, run(&TPreviewCommands::printSetup));
    QAction* print = file->addAction("&Print", this, run(&TPreviewCommands::printWithDialog));
    print->setShortcut(QKeySequence("Ctrl+P"));
    file->addAction("&Close", this, &QDialog::accept);
    QMenu* help = menus->addMenu("&Help");
    help->addAction("Help &Topics...", this, run(&TPreviewCommands::help));
    help->addAction("&About", this, run(&TPreviewCommands::about));
    addActions({print});

    auto* bar = new QToolBar(this);
    v->addWidget(bar);
    printer_ = new TSourcePrinter(QPrinter::HighResolution);
    printer_->setPageLayout(layout);
    preview_ = new QPrintPreviewWidget(printer_, this);
    v->addWidget(preview_, 1);
    status_ = new QLabel("Ready", this);
    v->addWidget(status_);
    previous_ = bar->addAction("Previous Page", this, [this] { ShowPage(preview_->currentPage() - 1); });
    next_ = bar->addAction("Next Page", this, [this] { ShowPage(preview_->currentPage() + 1); });
    zoom_ = new QComboBox(this);
    zoom_->addItems({"Page Width", "25 %", "50 %", "75 %", "100 %", "150 %", "200 %"});
    zoom_->setCurrentIndex(std::clamp(zoomIndex, 0, 6));
    zoom_->setToolTip("Set Zoom");
    bar->addWidget(zoom_);
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { ApplyZoom(); });
    headerFooter_ = new QCheckBox("Header and Footer", this);
    headerFooter_->setChecked(headerFooter);
    headerFooter_->setToolTip("Header and Footer");
    bar->addWidget(headerFooter_);
    connect(headerFooter_, &QCheckBox::toggled, preview_, &QPrintPreviewWidget::updatePreview);
    bar->addAction("Print", this, run(&TPreviewCommands::printAll))->setToolTip("Print");
    bar->addAction("Close Preview", this, &QDialog::accept)->setToolTip("Close");
    // The keys act wherever the focus is, also on the first and last page (where they only
    // refresh the status).
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_Home), [this] { ShowPage(1); }},
        {QKeySequence(Qt::Key_End), [this] { ShowPage(preview_->pageCount()); }},
        {QKeySequence(Qt::Key_PageUp), [this] { ShowPage(preview_->currentPage() - 1); }},
        {QKeySequence(Qt::Key_PageDown), [this] { ShowPage(preview_->currentPage() + 1); }},
        {QKeySequence(Qt::Key_F1), run(&TPreviewCommands::help)},
    };
    for (const auto& [key, act] : keys) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, act = act] {
            act();
            UpdatePageStatus();
        });
        addAction(a);
    }
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        auto* pp = static_cast<TSourcePrinter*>(p);
        pp->fileName = fileName_;
        pp->headerFooter = headerFooter_->isChecked();
        pp->pageCount = countPages_(*p, pp->headerFooter);
        pp->setMagnification(-1);
        pp->printRange(editor_);
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageStatus(); });
    resize(900, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
    ApplyZoom();
    preview_->updatePreview();
    preview_->setCurrentPage(1);
}

TPrintPreview::~TPrintPreview() {
    delete preview_;
    delete printer_;
}

void TPrintPreview::ShowPage(int page) {
    if (page >= 1 && page <= preview_->pageCount()) preview_->setCurrentPage(page);
    UpdatePageStatus();
}

void TPrintPreview::UpdatePageStatus() {
    const int page = preview_->currentPage(), count = preview_->pageCount();
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < count);
    status_->setText(QString("Page %1 of %2").arg(page).arg(count));
}

void TPrintPreview::ApplyZoom() {
    static const double scale[] = {0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0};
    const int i = zoom_->currentIndex();
    if (i <= 0) preview_->fitToWidth();
    else preview_->setZoomFactor(scale[i]);
    preview_->setFocus();
}

void TPrintPreview::SetPageLayout(const QPageLayout& layout) {
    printer_->setPageLayout(layout);
    ApplyZoom();
    preview_->updatePreview();
    UpdatePageStatus();
}

bool TPrintPreview::HeaderFooter() const { return headerFooter_->isChecked(); }
int TPrintPreview::ZoomIndex() const { return zoom_->currentIndex(); }
int TPrintPreview::PageCount() const { return preview_->pageCount(); }

// ---------------------------------------------------------------------------------------------

QString HeaderExample(const std::string& author, const std::string& copyright) {
    const QDate today = QDate::currentDate();
    QString out;
    for (const std::string& l : ProgramHeaderLines("untitled.bas", author, copyright,
                                                   QLocale().toString(today, QLocale::ShortFormat).toStdString(),
                                                   today.year()))
        out += Q(l) + "\n";
    return out;
}

namespace {
struct CheckRow {
    const char* name;
    const char* caption;
    bool TEditorOptions::*field;
};
const CheckRow kChecks[] = {
    {"ShowLineNumbers", "Show line numbers in left gutter", &TEditorOptions::ShowLineNumbers},
    {"ShowRightGutter", "Show right gutter at", &TEditorOptions::ShowRightGutter},
    {"SmartTab", "Use smart tabs", &TEditorOptions::SmartTab},
    {"SpaceToTab", "Convert tabs to spaces", &TEditorOptions::SpaceToTab},
    {"AutoIndent", "Automatically indent", &TEditorOptions::AutoIndent},
    {"ShowParamHint", "Show parameter hints", &TEditorOptions::ShowParamHint},
    {"OpenLastFile", "Open last file(s) when application starts", &TEditorOptions::OpenLastFile},
    {"FullTitleFilename", "Display full filename path in application title bar", &TEditorOptions::FullTitleFilename},
    {"FileChangePrompt", "Prompt if file reload required", &TEditorOptions::FileChangePrompt},
    {"AutoSelect", "Automatically select variable on code explorer click", &TEditorOptions::AutoSelect},
    {"AutoError", "Automatically jump to first compilation error", &TEditorOptions::AutoError},
    {"ClearUndo", "Clear undo history after successful compile", &TEditorOptions::ClearUndo},
    {"FullSummary", "Display full summary after successful compile", &TEditorOptions::FullSummary},
    {"CommitFormat", "Commit formatting changes to source code", &TEditorOptions::CommitFormat},
    {"DefaultSourceEnabled", "Enabled (default startup source folder)", &TEditorOptions::DefaultSourceEnabled},
    {"HeaderAuto", "Insert automatically into a new document", &TEditorOptions::HeaderAuto},
};
}  // namespace

TFormEditorOptions::TFormEditorOptions(QWidget* parent, const TEditorOptions& options, TSymDatabase& db)
    : QDialog(parent), options_(options), db_(db), shownFormat_(db.SymbolFormat) {
    setWindowTitle("Options");
    auto* v = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    v->addWidget(pages);

    auto* general = new QWidget(pages);
    auto* g = new QVBoxLayout(general);
    auto* env = new QGroupBox("Environment", general);
    auto* ev = new QVBoxLayout(env);
    for (const CheckRow& row : kChecks) {
        if (std::string(row.name) == "HeaderAuto") continue;
        auto* c = new QCheckBox(row.caption, env);
        c->setObjectName(row.name);
        c->setChecked(options_.*row.field);
        ev->addWidget(c);
        checks_.emplace_back(row.name, c);
        if (std::string(row.name) == "ShowRightGutter") {
            gutter_ = new QSpinBox(env);
            gutter_->setRange(4, 160);
            gutter_->setValue(options_.RightGutterWidth);
            gutter_->setSuffix(" characters");
            ev->addWidget(gutter_);
        }
        if (std::string(row.name) == "AutoError") {
            // The symbol database keeps these two; they are shown and changed here.
            const std::tuple<const char*, const char*, bool> dbRows[] = {
                {"SymbolAutoChange", "Automatically change identifier to match its declaration", db.SymbolAutoChange},
                {"SymbolAutoHighlightMacro", "Automatically apply highlighter when macro declaration found",
                 db.SymbolAutoHighlightMacro}};
            for (const auto& [name, caption, on] : dbRows) {
                auto* d = new QCheckBox(caption, env);
                d->setObjectName(name);
                d->setChecked(on);
                ev->addWidget(d);
                checks_.emplace_back(name, d);
            }
        }
        if (std::string(row.name) == "SpaceToTab") {
            tab_ = new QSpinBox(env);
            tab_->setRange(1, 32);
            tab_->setValue(options_.TabWidth);
            tab_->setPrefix("width is ");
            tab_->setSuffix(" spaces");
            ev->addWidget(tab_);
        }
    }
    g->addWidget(env);
    auto* folder = new QLabel(Q(options_.DefaultSourceFolder), general);
    folder->setToolTip(Q(options_.DefaultSourceFolder));
    auto* fbox = new QGroupBox("Default Startup Source Folder", general);
    auto* fl = new QHBoxLayout(fbox);
    fl->addWidget(folder, 1);
    auto* change = new QPushButton("Change...", fbox);
    change->setObjectName("ChangeDefaultSourceFolder");
    fl->addWidget(change);
    connect(change, &QPushButton::clicked, this, [this, folder] {
        TFolderDlg dlg;
        dlg.Title = "Please select the default folder you wish to use for your source files:";
        dlg.SetCaption("Default Source Folder");
        dlg.SetSelection(ProgramFolder.isEmpty() ? folder->text() : ProgramFolder);
        const bool chosen = ChooseFolder ? ChooseFolder(dlg) : dlg.Execute(this);
        // Chosen or not, the focus goes back to OK: Return then closes the options instead of
        // opening the folder dialog again.
        if (ok_) ok_->setFocus();
        if (!chosen) return;
        const QString dir = dlg.GetSelectedPath();
        options_.DefaultSourceFolder = dir.toStdString();
        if (OnDefaultSourceFolder) OnDefaultSourceFolder(options_.DefaultSourceFolder);
        folder->setText(dir);
        folder->setToolTip(dir);
    });
    g->addWidget(fbox);
    pages->addTab(general, "General");

    auto* high = new QWidget(pages);
    auto* h = new QGridLayout(high);
    items_ = new QComboBox(high);
    for (const auto& a : options_.Attributes) items_->addItem(a.caption);
    colours_ = new QComboBox(high);
    for (const auto& c : kHighlightColours) {
        QPixmap swatch(16, 16);
        swatch.fill(FromBgr(c.value));
        colours_->addItem(QIcon(swatch), c.caption);
    }
    bold_ = new QCheckBox("Bold", high);
    italic_ = new QCheckBox("Italic", high);
    underline_ = new QCheckBox("Underline", high);
    font_ = new QComboBox(high);
    font_->addItems(QFontDatabase::families());
    size_ = new QComboBox(high);
    for (int s = 6; s <= 16; ++s) size_->addItem(QString("%1 pt").arg(s));
    if (options_.FontSize >= 6 && options_.FontSize <= 16) size_->setCurrentIndex(options_.FontSize - 6);
    int fi = font_->findText(EditorFontFamily(options_.FontName));
    if (fi < 0) {
        font_->addItem(EditorFontFamily(options_.FontName));
        fi = font_->count() - 1;
    }
    font_->setCurrentIndex(fi);
    sample_ = new QsciScintilla(high);
    auto* lexer = new BasicLexer(&db, sample_);
    sample_->setLexer(lexer);
    sample_->setText("' sample comment\ninclude \"program.bas\"\ndevice 18F25K20\nxtal = 20\ndim MyVar as byte\n"
                     "dim LED as PORTB.2\nhigh LED\nMyVar = 255\nMyVar = $FF\nMyVar = %11111111\nMovlw 0\nMovwf MyVar\n");
    sample_->setReadOnly(true);
    sample_->setMarginWidth(0, 0);
    sample_->setMarginWidth(1, 0);
    auto repaint = [this, lexer] {
        ApplyHighlightAttributes(*lexer, options_.Attributes, QFont(font_->currentText(), size_->currentIndex() + 6));
        ShowExampleStyle();
    };
    h->addWidget(new QLabel("Item Properties", high), 0, 0);
    h->addWidget(items_, 1, 0);
    h->addWidget(new QLabel("Color:", high), 2, 0);
    h->addWidget(colours_, 3, 0);
    h->addWidget(bold_, 4, 0);
    h->addWidget(italic_, 5, 0);
    h->addWidget(underline_, 6, 0);
    h->addWidget(new QLabel("Editor Font", high), 7, 0);
    h->addWidget(font_, 8, 0);
    h->addWidget(new QLabel("Size:", high), 9, 0);
    h->addWidget(size_, 10, 0);
    auto* keys = new QGroupBox("Keyword Formatting", high);
    auto* kl = new QVBoxLayout(keys);
    const char* keyCaptions[] = {"As Typed", "Database Default", "Lowercase", "Uppercase"};
    for (int i = 0; i < 4; ++i) {
        keyCase_[i] = new QRadioButton(keyCaptions[i], keys);
        kl->addWidget(keyCase_[i]);
    }
    keyCase_[std::clamp<int>(db.SymbolFormat, 0, 3)]->setChecked(true);
    for (QRadioButton* r : keyCase_)
        connect(r, &QRadioButton::clicked, this, [this, repaint] {
            db_.SymbolFormat = static_cast<std::uint8_t>(KeywordFormat());
            repaint();
        });
    h->addWidget(keys, 11, 0);
    h->addWidget(new QLabel("Example", high), 0, 1);
    h->addWidget(sample_, 1, 1, 11, 1);
    h->setColumnStretch(1, 1);
    pages->addTab(high, "Highlighter");
    connect(items_, &QComboBox::currentIndexChanged, this, [this] { ShowItem(); });
    connect(colours_, &QComboBox::activated, this, [this, repaint](int i) {
        options_.Attributes[items_->currentIndex()].colour = kHighlightColours[i].value;
        repaint();
    });
    for (QCheckBox* c : {bold_, italic_, underline_})
        connect(c, &QCheckBox::clicked, this, [this, repaint] {
            options_.Attributes[items_->currentIndex()].style = (bold_->isChecked() ? fsBold : 0u) |
                                                                 (italic_->isChecked() ? fsItalic : 0u) |
                                                                 (underline_->isChecked() ? fsUnderline : 0u);
            repaint();
        });
    connect(font_, &QComboBox::currentIndexChanged, this, repaint);
    connect(size_, &QComboBox::currentIndexChanged, this, repaint);
    ShowItem();
    repaint();

    auto* header = new QWidget(pages);
    auto* hv = new QVBoxLayout(header);
    hv->addWidget(new QLabel("Example", header));
    example_ = new QPlainTextEdit(header);
    example_->setReadOnly(true);
    example_->setLineWrapMode(QPlainTextEdit::NoWrap);
    ShowExampleStyle();
    hv->addWidget(example_);
    auto* hf = new QFormLayout();
    author_ = new QLineEdit(Q(options_.Author), header);
    author_->setMaxLength(49);
    copyright_ = new QLineEdit(Q(options_.Copyright), header);
    copyright_->setMaxLength(30);
    hf->addRow("Author:", author_);
    hf->addRow("Copyright:", copyright_);
    hv->addLayout(hf);
    auto* autoHeader = new QCheckBox("Insert automatically into a new document", header);
    autoHeader->setObjectName("HeaderAuto");
    autoHeader->setChecked(options_.HeaderAuto);
    checks_.emplace_back("HeaderAuto", autoHeader);
    hv->addWidget(autoHeader);
    auto showExample = [this] { example_->setPlainText(HeaderExample(author_->text().toStdString(), copyright_->text().toStdString())); };
    connect(author_, &QLineEdit::textChanged, this, showExample);
    connect(copyright_, &QLineEdit::textChanged, this, showExample);
    showExample();
    pages->addTab(header, "Program Header");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help explains the page that is showing.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this, pages] {
        static const char* topics[] = {"ide_TabGeneral.htm", "ide_TabHighlighter.htm", "ide_TabHeader.htm"};
        const int page = std::clamp(pages->currentIndex(), 0, 2);
        if (ShowHelp) ShowHelp(topics[page]);
    });
    v->addWidget(buttons);
    pages_ = pages;
}

void TFormEditorOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing starts on OK, whatever page is up: Space or Return closes with OK at once.
    if (ok_) ok_->setFocus();
}

void TFormEditorOptions::ShowExampleStyle() {
    if (!example_) return;
    // Drawn as the highlighter draws a comment: its colour and style, as the Highlighter page
    // has them now.
    QFont f("Courier New", 8);
    f.setStyleHint(QFont::TypeWriter);
    QPalette pal = example_->palette();
    if (const THighlightAttribute* a = options_.FindAttribute("Comment")) {
        f.setBold(a->style & fsBold);
        f.setItalic(a->style & fsItalic);
        f.setUnderline(a->style & fsUnderline);
        pal.setColor(QPalette::Text, FromBgr(a->colour));
    }
    example_->setFont(f);
    example_->setPalette(pal);
}

void TFormEditorOptions::ShowItem() {
    const int i = items_->currentIndex();
    if (i < 0) return;
    const THighlightAttribute& a = options_.Attributes[i];
    colours_->setCurrentIndex(std::max(0, ColourIndex(a.colour)));
    bold_->setChecked(a.style & fsBold);
    italic_->setChecked(a.style & fsItalic);
    underline_->setChecked(a.style & fsUnderline);
}

QCheckBox* TFormEditorOptions::check(const char* name) const {
    for (const auto& [n, c] : checks_)
        if (std::string(n) == name) return c;
    return nullptr;
}

TEditorOptions TFormEditorOptions::Result() const {
    TEditorOptions out = options_;
    for (const CheckRow& row : kChecks)
        if (QCheckBox* c = check(row.name)) out.*row.field = c->isChecked();
    out.RightGutterWidth = gutter_->value();
    out.TabWidth = tab_->value();
    out.Author = author_->text().toStdString();
    out.Copyright = copyright_->text().toStdString();
    out.FontName = font_->currentText().toStdString();
    out.FontSize = size_->currentIndex() + 6;
    return out;
}

bool TFormEditorOptions::SymbolAutoChange() const { return check("SymbolAutoChange")->isChecked(); }
bool TFormEditorOptions::SymbolAutoHighlightMacro() const { return check("SymbolAutoHighlightMacro")->isChecked(); }

void TFormEditorOptions::done(int result) {
    if (result != QDialog::Accepted) db_.SymbolFormat = static_cast<std::uint8_t>(shownFormat_);
    QDialog::done(result);
}

int TFormEditorOptions::KeywordFormat() const {
    for (int i = 0; i < 4; ++i)
        if (keyCase_[i]->isChecked()) return i;
    return 1;
}

// ---------------------------------------------------------------------------------------------

TFormBuildVersion::TFormBuildVersion(QWidget* parent, const TFileItem& item) : QDialog(parent) {
    setWindowTitle("Version Information");
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel("Version Number", this);
    QFont b = title->font();
    b.setBold(true);
    title->setFont(b);
    v->addWidget(title);
    auto* row = new QHBoxLayout();
    const int values[] = {item.VersionMajor, item.VersionMinor, item.VersionRelease, item.VersionBuild};
    for (int i = 0; i < 4; ++i) {
        spins_[i] = new QSpinBox(this);
        spins_[i]->setRange(0, item.VersionRollover);
        spins_[i]->setWrapping(true);
        spins_[i]->setValue(values[i]);
        row->addWidget(spins_[i]);
    }
    v->addLayout(row);
    enabled_ = new QCheckBox("Enable version information", this);
    enabled_->setChecked(item.VersionEnable);
    v->addWidget(enabled_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

void TFormBuildVersion::Apply(TFileItem& item) const {
    item.VersionMajor = spins_[0]->value();
    item.VersionMinor = spins_[1]->value();
    item.VersionRelease = spins_[2]->value();
    item.VersionBuild = spins_[3]->value();
    item.VersionEnable = enabled_->isChecked();
}

// ---------------------------------------------------------------------------------------------

TFormPluginToolbar::TFormPluginToolbar(QWidget* parent, TPluginToolbar& toolbar, TPluginMgr& mgr)
    : QDialog(parent), toolbar_(toolbar), mgr_(mgr) {
    setWindowTitle("Customise Plugin Toolbar");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Available Toolbar Plugins", this), 0, 0);
    grid->addWidget(new QLabel("Current Toolbar Plugins", this), 0, 2);
    avail_ = new QListWidget(this);
    avail_->setObjectName("ListAvail");
    current_ = new QListWidget(this);
    current_->setObjectName("ListCurrent");
    grid->addWidget(avail_, 1, 0);
    grid->addWidget(current_, 1, 2);
    auto* buttons = new QVBoxLayout();
    const char* captions[] = {"Add", "Remove", "Move Up", "Move Down", "Reset", "Close"};
    QPushButton* b[6];
    for (int i = 0; i < 6; ++i) {
        b[i] = new QPushButton(captions[i], this);
        buttons->addWidget(b[i]);
    }
    add_ = b[0];
    remove_ = b[1];
    up_ = b[2];
    down_ = b[3];
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });
    connect(remove_, &QPushButton::clicked, this, [this] { Remove(); });
    connect(up_, &QPushButton::clicked, this, [this] { MoveUp(); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveDown(); });
    connect(b[4], &QPushButton::clicked, this, [this] { Reset(); });
    connect(b[5], &QPushButton::clicked, this, &QDialog::accept);
    for (QListWidget* list : {avail_, current_})
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    FillCurrent(-1);
    FillAvailable(-1);
    UpdateButtons();
}

namespace {
const char* kSeparatorLine = "--- Separator ---";

// -1 for an empty list, else the index kept inside the list.
void SelectIndex(QListWidget* list, int index) {
    list->setCurrentRow(list->count() == 0 ? -1 : std::clamp(index, 0, list->count() - 1));
}

bool IsUninstaller(const TPlugin& p) { return LowerAscii(Trim(p.Group)) == "uninstall"; }
}  // namespace

void TFormPluginToolbar::FillCurrent(int index) {
    if (index < 0) index = current_->currentRow();
    const QSignalBlocker quiet(current_);
    current_->clear();
    for (const TPluginSpeed& e : toolbar_.Entries) new QListWidgetItem(e.Kind == 1 ? QString(kSeparatorLine) : Q(e.Caption), current_);
    SelectIndex(current_, index);
}

void TFormPluginToolbar::FillAvailable(int index) {
    if (index < 0) index = avail_->currentRow();
    const QSignalBlocker quiet(avail_);
    avail_->clear();
    new QListWidgetItem(kSeparatorLine, avail_);  // carries no plug-in
    for (int i = 0; i < mgr_.PluginCount(); ++i) {
        const TPlugin* p = mgr_.GetPlugin(i);
        if (!p || !p->HasIcon || IsUninstaller(*p) || IsOnToolbar(p->FileName)) continue;
        auto* item = new QListWidgetItem(Q(p->Name), avail_);
        item->setData(Qt::UserRole, Q(p->FileName));
    }
    SelectIndex(avail_, index);
}

bool TFormPluginToolbar::IsOnToolbar(const std::string& path) const {
    return std::any_of(toolbar_.Entries.begin(), toolbar_.Entries.end(),
                       [&](const TPluginSpeed& e) { return e.Kind == 0 && e.PluginFile == path; });
}

void TFormPluginToolbar::UpdateButtons() {
    const int row = current_->currentRow(), last = current_->count() - 1;
    add_->setEnabled(avail_->currentRow() >= 0);
    remove_->setEnabled(row >= 0);
    // "Move Up" goes towards the start, "Move Down" towards the end.
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row < last);
}

void TFormPluginToolbar::ShowPermissionHelp() {
    if (ShowHelp) ShowHelp("ide_FilePermissionPlugin.htm");
}

void TFormPluginToolbar::Changed() {
    if (OnToolbarChanged) OnToolbarChanged();
}

void TFormPluginToolbar::Add() {
    QListWidgetItem* item = avail_->currentItem();
    if (!item) return;
    const QVariant path = item->data(Qt::UserRole);
    if (!path.isValid()) toolbar_.AddSeparator();
    else if (!toolbar_.AddPlugin(toolbar_.FindPlugin(path.toString().toStdString()))) ShowPermissionHelp();
    Changed();
    FillCurrent(static_cast<int>(toolbar_.Entries.size()) - 1);
    FillAvailable(-1);
    UpdateButtons();
}

void TFormPluginToolbar::Remove() {
    const int row = current_->currentRow();
    if (row < 0) return;
    if (!toolbar_.Remove(row)) return ShowPermissionHelp();
    Changed();
    FillCurrent(row);
    FillAvailable(-1);
    UpdateButtons();
}

void TFormPluginToolbar::MoveUp() {
    const int row = current_->currentRow();
    if (!toolbar_.MoveUp(row)) return;
    Changed();
    FillCurrent(row - 1);
    FillAvailable(-1);
    UpdateButtons();
}

void TFormPluginToolbar::MoveDown() {
    const int row = current_->currentRow();
    if (!toolbar_.MoveDown(row)) return;
    Changed();
    FillCurrent(row + 1);
    FillAvailable(-1);
    UpdateButtons();
}

void TFormPluginToolbar::Reset() {
    if (!toolbar_.Reset()) ShowPermissionHelp();
    else Changed();
    FillCurrent(-1);
    FillAvailable(-1);
    UpdateButtons();
}

}  // namespace ide
