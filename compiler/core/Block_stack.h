// The blocks open around the line being compiled, innermost last: the one record against which
// every closing and middle word is checked, in a macro body as outside one. Each block statement
// (IF, WHILE, REPEAT, FOR, SELECT, a MACRO definition) holds an OpenBlock for the time it reads
// its lines; the line loop asks WordClosesOpenBlock about each closing word it meets and takes a
// word that no open block waits for itself, as one error at the word's own line.
//
// A middle word (ELSE, ELSEIF, CASE, TCASE) belongs to the innermost block alone. An end word
// (ENDIF, WEND, NEXT, UNTIL, ENDSELECT) of a block further out ends the blocks inside it as well:
// each of those is reported as left open, at its own line, by its compiler (a WHILE without its
// WEND inside an IF, closed by the IF's ENDIF, is that one fault). A macro body and the statements
// of a one-line IF, WHILE or REPEAT are closed to the words of blocks outside them; ENDM ends every
// block opened inside its body.
#pragma once

#include <cstdint>
#include <string>

namespace compiler {

enum class BlockKind : uint8_t { If, While, Repeat, For, Select, Macro };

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
    // The block met its end word. A guessed block, or one inside which a guessed block took an end
    // word, may hold the end word of the block of its kind around it: that block is told so.
    void NoteEnded();
    // The block ran out without its end word, where that may be the guess's doing: the one fault
    // is the guessed line's, reported there already.
    bool MissingEndExcused() const;

private:
    bool open_ = true;
};

// True when `word` (ELSE, ELSEIF, ENDIF, WEND, UNTIL, NEXT, CASE, TCASE, ENDSELECT, ENDM) ends or
// divides the innermost open block, so the line loop hands it to that block's compiler. ENDM also
// ends every block opened inside the macro body around them: each is then reported as left open
// (at its own line) by its compiler, which leaves ENDM for the block around it.
bool WordClosesOpenBlock(const std::string& word);

// The line loop's check of a closing word it met (CommandWord). A word that closes no open block
// is reported at its line, "Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR
// Command", and cleared: the blocks around it stay open and the lines after it are read as
// before. True when the word was stray.
bool TakeStrayClosingWord();

// A closing word that reaches a block compiler is its own, the end word of a block around it, or
// ENDM ending the macro body around it (or CommandWord is empty: the end of the source). True for
// an end word not its own: the block is left open (reported at its line) and the word stays for
// the blocks around it.
bool WordLeavesBlockOpen(const std::string& word, BlockKind kind);

// Every pass starts with no block open.
void ForgetOpenBlocks();

}  // namespace compiler
