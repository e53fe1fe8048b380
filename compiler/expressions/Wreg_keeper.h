#pragma once
// WREG read by a statement: kept in a byte temporary before the statement's own code.
//
// Every statement that reads an operand may emit code before it reads the next one: an index
// loaded into W, a product, the software-interrupt check, another item's conversion. W read after
// that is no longer the value the program left in it (`WREG = 2 : INC A[WREG]` indexed with the
// incremented element, `R = B * 3 + WREG` added the product's low byte). So a statement that names
// WREG copies W into a byte temporary, the keeper, before anything else, and for the rest of the
// statement the name WREG (or a variable placed at its address) is the keeper, wherever it is
// looked up: as a value, an index or a target. A statement that wrote the keeper gives it back to
// W at its end, so `WREG = WREG + 1` and `INC WREG` still change W.
#include <cstdint>
#include <string>

namespace compiler {

// Opens a keeper for the statement whose text runs from `from` to `to` on the current line, when
// that text names WREG (a word THEN ends the text: what follows is statements of their own).
// Scopes nest: a statement compiled inside another (a THEN part, a block's lines, a macro's body)
// opens its own, and from then on the outer statement's keeper is no longer used (the outer
// statement's later code, an ELSEIF or UNTIL condition, runs on another path).
// What else of a block the opening statement's keeper serves: the THEN, ELSEIF and ELSE parts of
// an IF, the CASE values and bodies of a SELECT. Each begins on a path through the block's tests
// only, where no statement of the program ran, so W there is still what the program left at the
// block's start; the keeper is opened when the block names WREG anywhere, and given back to W
// where each part begins.
enum class BlockConditions { None, ElseIf, Case };

class WregKeeperScope {
public:
    WregKeeperScope(int32_t from, int32_t to, BlockConditions later = BlockConditions::None);
    ~WregKeeperScope();
    WregKeeperScope(const WregKeeperScope&) = delete;
    WregKeeperScope& operator=(const WregKeeperScope&) = delete;

private:
    WregKeeperScope* outer_ = nullptr;
    std::string keeper_;
    bool written_ = false;
    bool active_ = false;
    int32_t depth_ = -1;  // the keeper's place among the temporaries
    friend int32_t StatementKeeperDepth();
    friend void NoteWregKeeperLine(const std::string& line);
    friend bool RedirectWreg(std::string& value);
    friend void GiveKeptWregBack();
    friend void UseKeptWreg(bool on);
    friend bool IsWregKeeper(const std::string& name);
};

// True when the text from `from` to `to` names WREG or a variable at its address.
bool StatementNamesWreg(int32_t from, int32_t to);
// The depth of the temporary that keeps W for the statement being compiled (the innermost), or -1
// when it keeps none: what a call the statement makes holds lies below it (ON WREG GOSUB reads
// its keeper before the call, and needs it no more).
int32_t StatementKeeperDepth();
// A symbol value that is WREG becomes the open keeper's name; false when it stays as it is.
bool RedirectWreg(std::string& value);
// W given back from the open statement's keeper, where a part of the statement begins that reads
// W as the program left it: the THEN, ELSEIF, ELSE and CASE parts, which follow the statement's
// test (and the test changed W). Nothing when the statement keeps no W.
void GiveKeptWregBack();
// While on, WREG in what is compiled is the open statement's keeper again: an ELSEIF condition or
// a CASE value, compiled after the statement's inner parts closed.
void UseKeptWreg(bool on);
// True when `name` is the keeper of an open statement: the name WREG (or a variable at its
// address) was written there. VARPTR asks it, for the address is WREG's, not the keeper's.
bool IsWregKeeper(const std::string& name);
// Each emitted line: one that may write the keeper makes the statement give it back to W.
void NoteWregKeeperLine(const std::string& line);

}  // namespace compiler
