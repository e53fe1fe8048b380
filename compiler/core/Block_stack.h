// The blocks open around the line being compiled, innermost last: the one record against which
// every closing and middle word is checked, in a macro body as outside one. Each block statement
// (IF, WHILE, REPEAT, FOR, SELECT, a MACRO definition) holds an OpenBlock for the time it reads
// its lines; the line loop asks WordClosesOpenBlock about each closing word it meets and takes a
// word that no open block waits for itself, as one error at the word's own line.
//
// A closing word belongs to the innermost block alone. One that the innermost block does not wait
// for (a NEXT inside an IF inside a FOR, the ENDIF of crossed blocks IF / FOR / ENDIF / NEXT) is
// the one error, at its own line, and the blocks stay as they were; when it is the end word of a
// block further out, that block and those inside it are excused their missing end (the fault is
// the stray word's). An ENDM with blocks still open inside its body is the one error at its line
// and still ends the body: the blocks it cut are excused, and their end words after it are taken
// without a word. A macro body and the statements of a one-line IF, WHILE or REPEAT are blocks of
// the stack like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace compiler {

enum class BlockKind : uint8_t { If, While, Repeat, For, Select, Macro, HighSection, LowSection };

// One open block for the lifetime of the object (blocks nest as their compilers' calls do).
class OpenBlock {
public:
    explicit OpenBlock(BlockKind kind);
    ~OpenBlock();
    OpenBlock(const OpenBlock&) = delete;
    OpenBlock& operator=(const OpenBlock&) = delete;
    // An IF past its ELSE waits for ENDIF alone: a second ELSE or an ELSEIF there is stray.
    void NoteElse();
    // The block has met its closing word before its compiler returns (the statements after an
    // UNTIL's condition belong to the blocks around the loop).
    void Close();
    // The block is one line long: the words of the blocks around it are stray within it (a NEXT
    // in the THEN part of a one-line IF cannot close the loop around the IF).
    void MarkOneLine(bool oneLine = true);
    // The block is read as one only by a guess at its refused line: an IF whose THEN part is one
    // refused word is a block IF with a stray word after THEN, or a one-line IF with a mistyped
    // label ("IF B = 2 THEN LABELTYPO" inside a block IF). The end word it takes may then be the
    // end word of the block around it.
    void MarkGuessed();
    // The block met its end word. A guessed block, one inside which a guessed block took an end
    // word, or one crossed by a stray end word, may hold the end word of the block of its kind
    // around it: that block is told so.
    void NoteEnded();
    // The block ran out without its end word, where that may be the guess's doing: the one fault
    // is the guessed line's, reported there already.
    bool MissingEndExcused() const;

private:
    bool Held() const;
    size_t index_;  // its entry on the stack
    bool open_ = true;
};

// True when `word` (ELSE, ELSEIF, ENDIF, WEND, UNTIL, NEXT, CASE, TCASE, ENDSELECT, ENDM) ends or
// divides the innermost open block, so the line loop hands it to that block's compiler. ENDM also
// ends every block opened inside the macro body around them (excused, the ENDM reported): their
// compilers leave ENDM for the block around them.
bool WordClosesOpenBlock(const std::string& word);

// The line loop's check of a closing word it met (CommandWord). A word that closes no open block
// is reported at its line, "Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR
// Command", and cleared: the blocks around it stay open and the lines after it are read as
// before. True when the word was stray. An ENDM that cuts blocks open inside its body is
// reported here too, and passed on (false).
bool TakeStrayClosingWord();

// A closing word that reaches a block compiler is its own, the end word of a block around it, or
// ENDM ending the macro body around it (or CommandWord is empty: the end of the source). True for
// an end word not its own: the block is left open (reported at its line) and the word stays for
// the blocks around it.
bool WordLeavesBlockOpen(const std::string& word, BlockKind kind);

// The interrupt sections (HIGH_INT_SUB_START ... HIGH_INT_SUB_END, and the LOW pair) are blocks of
// the stack too, opened and closed by their lines. OpenSection reports a section inside another at
// its line (false; its end word is then taken in silence).
bool OpenSection(bool high);
enum class SectionEnd : uint8_t {
    Closed,   // the section on top of the stack ended
    Taken,    // the end of a refused section start: nothing more to do
    Refused,  // a block opened inside the section is still open: reported at the end word's line
    NotOpen,  // no section of its kind is open
};
SectionEnd TakeSectionEnd(bool high);
// At the end of the source: each section still open is reported at its start line.
void ReportOpenSections();

// Every pass starts with no block open.
void ForgetOpenBlocks();

}  // namespace compiler
