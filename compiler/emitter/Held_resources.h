#pragma once
// The record of what each part of a statement holds.
//
// A statement's code is written by parts nested in one another: a string assignment points FSR0 at
// its target and then compiles an item, the item loads an array element, the element's index is an
// expression. A hidden register that an outer part set up and still needs (FSR0 at the string's
// next character, the bank, PROD, TBLPTR, W) must come through the inner parts unchanged, or the
// outer part writes through a pointer that was moved: data written where it does not belong, and
// no message.
//
// So a part that sets up such a register for later says so (`ResourceHold`); a part compiled inside
// another opens a `StatementPart`; a part that needs a register an outer part holds keeps it
// (`ResourceKeep`: saved in a temporary first, given back at the end). Every line goes through
// `NoteResourceLine` (EmitLine calls it): a line of an inner part that writes a register an outer
// part holds, not kept, stops the compile with an internal error at the statement's line; so
// does an LFSR or a multiplication at the holder's own depth that replaces it (a function compiled
// inside the part, which opens no part of its own). So does an inner part that gives back a temporary an outer
// part took.
//
// A library call writes what the routine's row declares it leaves changed (Library_18_effects.h,
// checked against each routine's body by the tests' code verifier).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace compiler {

enum class Resource : uint8_t { Fsr0, Fsr1, Fsr2, W, Bank, Prod, Tblptr };
inline constexpr int kResourceCount = 7;

// The register's name in messages: "FSR0", "W", "the selected bank", ...
const char* ResourceName(Resource r);

// A part of a statement compiled inside another: its lines may not write what the parts around it
// hold, and the temporaries it takes it gives back.
class StatementPart {
public:
    explicit StatementPart(const char* what);
    ~StatementPart();
    StatementPart(const StatementPart&) = delete;
    StatementPart& operator=(const StatementPart&) = delete;

private:
    int32_t temporaries_ = 0;
    std::string what_;
    std::string outerWhat_;
    int32_t outerTemporaries_ = 0;
};

// The innermost open part holds `r` from here to the end of the scope (`what` says what for, in
// the message of a clash).
class ResourceHold {
public:
    ResourceHold(Resource r, const char* what);
    ~ResourceHold();
    ResourceHold(const ResourceHold&) = delete;
    ResourceHold& operator=(const ResourceHold&) = delete;

private:
    size_t slot_;
};

// `r` kept across the scope when a part around it holds it: saved into a temporary at the start,
// given back at the end (neither touches W or STATUS but for W itself, which is given back with
// Movf). Meanwhile the code inside may use `r` freely. Nothing is written when no part holds `r`.
class ResourceKeep {
public:
    explicit ResourceKeep(Resource r);
    ~ResourceKeep();
    ResourceKeep(const ResourceKeep&) = delete;
    ResourceKeep& operator=(const ResourceKeep&) = delete;

private:
    Resource r_;
    std::string saved_;
    int32_t bank_ = 255;
    std::vector<size_t> suspended_;
};

// True when a part around the innermost one holds `r` and no keep is open for it.
bool ResourceHeld(Resource r);

// True for a file-register instruction with a destination operand (",W" or ",F"); `m` in lower case.
bool HasDestinationOperand(const std::string& m);
// The registers an instruction line writes, one bit per Resource (bit 0 FSR0 ...). A call writes W
// and what the library routine it calls declares it leaves changed (Library_18_effects.h).
uint32_t ResourcesWrittenBy(const std::string& line);
// The pointer an LFSR loads, PROD of a multiplication: what a line at the holder's own depth may
// not do to a held register (the holder completes and restores its register with byte moves).
uint32_t ResourcesLoadedBy(const std::string& line);

// Every emitted line: a write of a register an outer part holds is reported as an internal error.
void NoteResourceLine(const std::string& line);
// A temporary given back (PopTempVariable): reported when an inner part gives back an outer
// part's temporary. `counter` is the temporaries' counter after the pop.
void NoteTemporaryReleased(int32_t counter);
// A temporary taken (PushTempVariable): its name and type, for the record and its messages.
void NoteTemporaryTaken(const std::string& name, uint8_t type);
// The statement's live temporaries, first taken first: name and type.
std::vector<std::pair<std::string, uint8_t>> LiveTemporaries();
// A new compile: no part open, nothing held.
void ResetResourceRecord();

}  // namespace compiler
