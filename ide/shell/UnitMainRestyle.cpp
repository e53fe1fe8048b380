// Restyling a large text after a parse without holding the window up: the lines in view are
// styled at once; the ones above them a slice per turn of the event loop; the ones below are left
// for the editor, which styles text as it comes into view.
#include "ide/shell/UnitMain.h"

#include "ide/shell/BasicLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QTimer>

#include <algorithm>

namespace ide {

namespace {
constexpr int kSliceLines = 1500;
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
    // What lies below is styled again when it is shown.
    const long end = std::min<long>(editor_->length(), editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                                                static_cast<unsigned long>(std::min(last, editor_->lines()))));
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(std::max(0L, end)), 0L);
    restyleDocument_ = editor_->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
    restyleNext_ = 0;
    restyleEnd_ = first;
    const std::uint64_t generation = ++restyleGeneration_;
    if (restyleNext_ < restyleEnd_) QTimer::singleShot(0, this, [this, generation] { RestyleSlice(generation); });
    editor_->viewport()->update();
}

void TMainForm::RestyleSlice(std::uint64_t generation) {
    // A newer restyle, or another tab's text in the editor, ends this one.
    if (generation != restyleGeneration_ || editor_->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER) != restyleDocument_) return;
    const int end = std::min(restyleNext_ + kSliceLines, restyleEnd_);
    // Styling sets where the editor thinks styled text ends; the lines below keep their place.
    const long styledTo = editor_->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    StyleLines(restyleNext_, end);
    editor_->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(styledTo), 0L);
    restyleNext_ = end;
    if (restyleNext_ < restyleEnd_) QTimer::singleShot(0, this, [this, generation] { RestyleSlice(generation); });
}

}  // namespace ide
