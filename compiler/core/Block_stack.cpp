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
    BlockKind kind;
    bool elseSeen = false;
    bool oneLine = false;
    bool guessed = false;
    bool endMayBeTaken = false;  // a guessed block inside it took an end word, perhaps its own
};

std::vector<Entry> gOpen;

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
    return "MACRO";
}

}  // namespace

OpenBlock::OpenBlock(BlockKind kind) { gOpen.push_back(Entry{kind}); }

OpenBlock::~OpenBlock() { Close(); }

void OpenBlock::Close() {
    if (open_ && !gOpen.empty()) gOpen.pop_back();
    open_ = false;
}

void OpenBlock::MarkOneLine(bool oneLine) {
    if (open_ && !gOpen.empty()) gOpen.back().oneLine = oneLine;
}

void OpenBlock::MarkGuessed() {
    if (open_ && !gOpen.empty()) gOpen.back().guessed = true;
}

void OpenBlock::NoteEnded() {
    if (!open_ || gOpen.empty()) return;
    const Entry& self = gOpen.back();
    if (!self.guessed && !self.endMayBeTaken) return;
    // The nearest block of its kind around it, within the same macro body.
    for (auto e = gOpen.rbegin() + 1; e != gOpen.rend(); ++e) {
        if (e->kind == self.kind) {
            e->endMayBeTaken = true;
            return;
        }
        if (e->kind == BlockKind::Macro) return;
    }
}

bool OpenBlock::MissingEndExcused() const {
    return open_ && !gOpen.empty() && (gOpen.back().guessed || gOpen.back().endMayBeTaken);
}

void OpenBlock::NoteElse() {
    if (!gOpen.empty() && gOpen.back().kind == BlockKind::If) gOpen.back().elseSeen = true;
}

bool WordClosesOpenBlock(const std::string& word) {
    if (gOpen.empty()) return false;
    // The end of a macro body ends the blocks left open inside it too.
    if (word == "ENDM") return MacroOpen();
    if (Owns(gOpen.back(), word)) return true;
    // An end word of a block further out, up to a macro body or a one-line block.
    if (!EndedKind(word)) return false;
    for (auto e = gOpen.rbegin(); e != gOpen.rend(); ++e) {
        if (e->kind == BlockKind::Macro || e->oneLine) return false;
        if (Owns(*e, word)) return true;
    }
    return false;
}

bool TakeStrayClosingWord() {
    // The first pass opens no block: it reads declarations only.
    if (CompilePass == 1 || WordClosesOpenBlock(CommandWord)) return false;
    const std::string word = CommandWord;
    CommandWord.clear();
    ReportError(1, "Misplaced or Incorrect '" + word + "'. Also check its corresponding " + OpeningWordOf(word) +
                       " Command");
    return true;
}

bool WordLeavesBlockOpen(const std::string& word, BlockKind kind) {
    const std::optional<BlockKind> ended = EndedKind(word);
    return ended && *ended != kind;
}

void ForgetOpenBlocks() { gOpen.clear(); }

}  // namespace compiler
