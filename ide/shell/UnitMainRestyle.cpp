// Restyling a large text after a parse without holding the window up: the lines in view are
// styled at once; the ones above them, then the ones below, in slices of a few milliseconds, one
// per turn of the event loop. (Left to the editor, the lines below would be styled when they come
// into view, all those above the view at once: a jump to the end of a large file would stall.)
#include "ide/shell/UnitMain.h"

#include "ide/shell/BasicLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace ide {

namespace {
// A slice styles lines in steps of this many until its time is up: well inside a 16 ms frame,
// also when the machine is busy.
constexpr int kStepLines = 100;
constexpr auto kSliceBudget = std::chrono::milliseconds(4);
}  // namespace

void TMainForm::StyleLines(int first, int end) {
    const auto position = [this](int line) {
        return static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    };
    const int lines = editor_->lines();
    first = std::clamp(first, 0, lines);
    end = std::clamp(end, first, lines);
    if (first < end) lexer_->styleText(position(first), end >= lines ? editor_->length() : position(end));
}

void TMainForm::RestyleInSlices() {
    const int first = editor_->firstVisibleLine();
    const int last = first + static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) + 1;
    StyleLines(first, last);
    // The editor's styled text ends after the view: what lies below is styled again by the
    // slices, or by the editor if it is shown before them.
    const long end = std::min<long>(editor_->length(), editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                                                static_cast<unsigned long>(std::min(last, editor_->lines()))));
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(std::max(0L, end)), 0L);
    restyleDocument_ = editor_->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
    restyleNext_ = 0;
    restyleEnd_ = first;
    if (!restyleTimer_) {
        // A timer rather than a queued call: queued calls posted while the queue is worked off
        // run in the same turn, and the slices would add up to one long hold-up.
        restyleTimer_ = new QTimer(this);
        restyleTimer_->setInterval(1);
        restyleTimer_->setTimerType(Qt::PreciseTimer);
        connect(restyleTimer_, &QTimer::timeout, this, [this] { RestyleSlice(); });
    }
    restyleTimer_->start();
    editor_->viewport()->update();
}

void TMainForm::RestyleSlice() {
    // Another tab's text in the editor ends the restyle.
    if (editor_->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER) != restyleDocument_) {
        restyleTimer_->stop();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kSliceBudget;
    const auto lineOf = [this](long position) {
        return static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    };
    if (restyleNext_ < restyleEnd_) {
        // Above the view. Styling sets where the editor thinks styled text ends; the lines below
        // keep their place.
        const long styledTo = editor_->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        do {
            const int end = std::min(restyleNext_ + kStepLines, restyleEnd_);
            StyleLines(restyleNext_, end);
            restyleNext_ = end;
        } while (restyleNext_ < restyleEnd_ && std::chrono::steady_clock::now() < deadline);
        editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(styledTo), 0L);
        return;
    }
    // Below: on from where the styled text ends (an edit moves that back), as the editor would.
    const int lines = editor_->lines();
    int from = lineOf(editor_->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
    while (from < lines && std::chrono::steady_clock::now() < deadline) {
        StyleLines(from, from + kStepLines);
        from = std::min(from + kStepLines, lines);
    }
    if (from >= lines) restyleTimer_->stop();
}

}  // namespace ide
