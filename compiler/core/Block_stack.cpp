// The stack of open blocks. Before it, each block statement judged the closing words its line
// loop handed back by itself: a word of another block ended the block in one statement (false
// errors at its line and at every block around it), was passed over in another (a NEXT inside an
// IF was dropped in silence), and a stray word in a macro body ended the body.
#include "compiler/core/Block_stack.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"

namespace compiler {

namespace {

struct Entry {
    explicit Entry(BlockKind k) : kind(k) {}
    BlockKind kind;
    bool elseSeen = false;
    bool oneLine = false;
    bool guessed = false;
    bool endMayBeTaken = false;  // a guessed block inside it took an end word, perhaps its own
    bool excused = false;        // a stray or crossing end word has stood for its missing end already
    // An interrupt section: where its start line stands, for the report of a missing end.
    std::string file;
    int32_t line = 0;
};

std::vector<Entry> gOpen;
// The blocks an ENDM ended inside its body (innermost last): their own end words, still to come
// after the ENDM when the body crossed them, are no further faults.
std::vector<BlockKind> gCut;

// The words that end or divide a block of this kind.
bool Owns(const Entry& e, const std::string& word) {
    switch (e.kind) {
        case BlockKind::If:
            return word == "ENDIF" || (!e.elseSeen && (word == "ELSE" || word == "ELSEIF"));
        case BlockKind::While: return word == "WEND";
        case BlockKind::Repeat: return word == "UNTIL";
        case BlockKind::For: return word == "NEXT";
        case BlockKind::Select: return word == "CASE" || word == "TCASE" || word == "ENDSELECT";
        case BlockKind::Macro: return word == "ENDM";
        case BlockKind::HighSection:
        case BlockKind::LowSection: return false;  // their end lines are statements of their own
    }
    return false;
}

bool MacroOpen() {
    return std::any_of(gOpen.begin(), gOpen.end(), [](const Entry& e) { return e.kind == BlockKind::Macro; });
}

// The block kind an end word ends, or none for a middle word.
std::optional<BlockKind> EndedKind(const std::string& word) {
    if (word == "ENDIF") return BlockKind::If;
    if (word == "WEND") return BlockKind::While;
    if (word == "UNTIL") return BlockKind::Repeat;
    if (word == "NEXT") return BlockKind::For;
    if (word == "ENDSELECT") return BlockKind::Select;
    if (word == "ENDM") return BlockKind::Macro;
    return std::nullopt;
}

// The block word a closing word belongs to, for the message.
const char* OpeningWordOf(const std::string& word) {
    if (word == "ELSE" || word == "ENDIF" || word == "ELSEIF") return "IF";
    if (word == "WEND") return "WHILE";
    if (word == "UNTIL") return "REPEAT";
    if (word == "NEXT") return "FOR";
    if (word == "ENDSELECT" || word == "CASE" || word == "TCASE") return "SELECT";
    if (word == "HIGH_INT_SUB_END") return "HIGH_INT_SUB_START";
    if (word == "LOW_INT_SUB_END") return "LOW_INT_SUB_START";
    return "MACRO";
}

bool IsSection(BlockKind kind) { return kind == BlockKind::HighSection || kind == BlockKind::LowSection; }

// A block whose missing end word is no fault of its own: read as a block by a guess at its refused
// line, or its end word perhaps taken by such a block inside it, or its fault reported already at a
// stray or crossing word.
bool EndExcused(const Entry& e) { return e.guessed || e.endMayBeTaken || e.excused; }

}  // namespace

OpenBlock::OpenBlock(BlockKind kind) : index_(gOpen.size()) { gOpen.push_back(Entry(kind)); }

OpenBlock::~OpenBlock() { Close(); }

// The block's own entry. An interrupt section left open inside the block may stand above it.
bool OpenBlock::Held() const { return open_ && index_ < gOpen.size(); }

void OpenBlock::Close() {
    if (Held()) gOpen.erase(gOpen.begin() + static_cast<std::ptrdiff_t>(index_));
    open_ = false;
}

void OpenBlock::MarkOneLine(bool oneLine) {
    if (Held()) gOpen[index_].oneLine = oneLine;
}

void OpenBlock::MarkGuessed() {
    if (Held()) gOpen[index_].guessed = true;
}

void OpenBlock::NoteEnded() {
    if (!Held()) return;
    const Entry& self = gOpen[index_];
    if (!EndExcused(self)) return;
    // The nearest block of its kind around it, within the same macro body.
    for (size_t i = index_; i-- > 0;) {
        if (gOpen[i].kind == self.kind) {
            gOpen[i].endMayBeTaken = true;
            return;
        }
        if (gOpen[i].kind == BlockKind::Macro) return;
    }
}

bool OpenBlock::MissingEndExcused() const {
    if (!Held()) return false;
    return EndExcused(gOpen[index_]);
}

void OpenBlock::NoteElse() {
    if (Held() && gOpen[index_].kind == BlockKind::If) gOpen[index_].elseSeen = true;
}

bool WordClosesOpenBlock(const std::string& word) {
    if (gOpen.empty()) return false;
    // The end of a macro body ends the blocks left open inside it too (each has been excused,
    // the ENDM standing for their fault).
    if (word == "ENDM") return MacroOpen();
    // A block whose missing end is excused (crossed blocks reported at the crossing word, a guessed
    // block) may be left by the end word of a block around it: its own end word may never come.
    const bool endWord = EndedKind(word).has_value();
    for (auto e = gOpen.rbegin(); e != gOpen.rend(); ++e) {
        if (Owns(*e, word)) return true;
        if (!endWord || !EndExcused(*e) || e->kind == BlockKind::Macro || IsSection(e->kind)) return false;
    }
    return false;
}

namespace {

// The blocks from the innermost out to the nearest one of `kind` are excused their missing ends:
// a word at a line of its own has been reported for them.
void ExcuseDownTo(BlockKind kind) {
    for (auto e = gOpen.rbegin(); e != gOpen.rend(); ++e) {
        if (e->kind != kind) continue;
        for (auto x = gOpen.rbegin(); x != e + 1; ++x) x->excused = true;
        return;
    }
}

// An ENDM with blocks open inside its body: it is the one error, at its own line, and it still
// ends the body (whose blocks it cut are excused, and their end words after it are taken).
bool CutBlocksAtEndm() {
    // A block already excused has its fault reported: the ENDM then ends it without a word (so
    // also as the ENDM passes on out through the blocks it cut).
    if (gOpen.empty() || gOpen.back().kind == BlockKind::Macro || gOpen.back().excused || !MacroOpen()) return false;
    ReportError(1, "Misplaced or Incorrect 'ENDM'. Also check its corresponding MACRO Command");
    std::vector<BlockKind> cut;
    for (auto e = gOpen.rbegin(); e != gOpen.rend() && e->kind != BlockKind::Macro; ++e) {
        e->excused = true;
        cut.push_back(e->kind);
    }
    // The outermost first: the innermost block's end word is the first to come.
    gCut.assign(cut.rbegin(), cut.rend());
    return true;
}

}  // namespace

bool TakeStrayClosingWord() {
    // The first pass opens no block: it reads declarations only.
    if (CompilePass == 1) return false;
    if (CommandWord == "ENDM" && CutBlocksAtEndm()) return false;
    if (WordClosesOpenBlock(CommandWord)) return false;
    const std::string word = CommandWord;
    CommandWord.clear();
    const std::optional<BlockKind> ended = EndedKind(word);
    // The end word of a block an ENDM cut: the crossing has been reported at the ENDM.
    if (!gCut.empty() && ((ended && *ended == gCut.back()) || (!ended && Owns(Entry(gCut.back()), word)))) {
        if (ended) gCut.pop_back();
        return true;
    }
    ReportError(1, "Misplaced or Incorrect '" + word + "'. Also check its corresponding " + OpeningWordOf(word) +
                       " Command");
    // An end word of a block further out (crossed blocks, or an inner block's end left out): the
    // blocks stay open, and the one fault is this line's. Their missing ends are no further errors.
    if (ended) ExcuseDownTo(*ended);
    return true;
}

SectionEnd TakeSectionEnd(bool high) {
    const BlockKind kind = high ? BlockKind::HighSection : BlockKind::LowSection;
    // A refused section start (one inside another) stands until an end word closes it, in silence.
    while (!gOpen.empty() && IsSection(gOpen.back().kind) && gOpen.back().excused) {
        const bool own = gOpen.back().kind == kind;
        gOpen.pop_back();
        if (own) return SectionEnd::Taken;
    }
    if (!gOpen.empty() && gOpen.back().kind == kind) {
        gOpen.pop_back();
        return SectionEnd::Closed;
    }
    const bool open = std::any_of(gOpen.begin(), gOpen.end(), [&](const Entry& e) { return e.kind == kind; });
    if (!open) return SectionEnd::NotOpen;
    // A block opened inside the section is still open: the section's end is the one fault.
    const std::string word = high ? "HIGH_INT_SUB_END" : "LOW_INT_SUB_END";
    ReportError(1, "Misplaced or Incorrect '" + word + "'. Also check its corresponding " + OpeningWordOf(word) +
                       " Command");
    ExcuseDownTo(kind);
    return SectionEnd::Refused;
}

bool OpenSection(bool high) {
    const auto section = std::find_if(gOpen.begin(), gOpen.end(), [](const Entry& e) { return IsSection(e.kind); });
    Entry entry(high ? BlockKind::HighSection : BlockKind::LowSection);
    entry.file = CurrentFileName;
    entry.line = CurrentLineNumber;
    if (section != gOpen.end()) {
        ReportError(1, std::string(high ? "HIGH_INT_SUB_START" : "LOW_INT_SUB_START") +
                           " stands inside the interrupt section of " +
                           (section->kind == BlockKind::HighSection ? "HIGH_INT_SUB_START" : "LOW_INT_SUB_START") +
                           ": end that section first");
        entry.excused = true;
    }
    gOpen.push_back(entry);
    return !entry.excused;
}

void ReportOpenSections() {
    for (const Entry& e : gOpen) {
        if (!IsSection(e.kind) || e.excused || CompilePass != 3) continue;
        const bool high = e.kind == BlockKind::HighSection;
        ReportErrorAtLine(e.file, e.line, high ? "HIGH_INT_SUB_START without HIGH_INT_SUB_END"
                                               : "LOW_INT_SUB_START without LOW_INT_SUB_END");
    }
}

bool WordLeavesBlockOpen(const std::string& word, BlockKind kind) {
    const std::optional<BlockKind> ended = EndedKind(word);
    return ended && *ended != kind;
}

void ForgetOpenBlocks() {
    gOpen.clear();
    gCut.clear();
}

}  // namespace compiler
