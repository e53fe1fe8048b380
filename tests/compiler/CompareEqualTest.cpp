// The Equal and NotEqual branch members: golden text of representative rows (every row of the
// constant tables, both RAM forms, a guard within one bank and across a bank boundary), a check
// that every jump to the target leaves in bank 0, and runs in gpsim of every row with values on
// both sides of each constant and of values that differ in one byte only.
#include <algorithm>
#include <cstdint>
#include <set>

#include "compiler/control/Compare_rules.h"
#include "tests/compiler/CompareHarness.h"
#include "tests/compiler/CompilerFixture.h"

namespace compilertest {
namespace {

using namespace cmp;
using Lines = std::vector<std::string>;

constexpr Relation kE = Relation::Equal, kNE = Relation::NotEqual;

// The bits that an operand letter can hold: one for 'T', 8 for 'B', 16 for 'W', and 32 for
// anything else, which here means 'D'. A new letter narrower than a dword needs its own case, or
// the helpers below would build values too wide for its variable.
uint64_t Mask(char letter) {
    switch (letter) {
        case 'T': return 1;
        case 'B': return 0xFF;
        case 'W': return 0xFFFF;
        default: return 0xFFFFFFFF;
    }
}

// A value and its neighbours of the operand's width: one bit flipped at each end of each byte,
// and one above and one below.
std::vector<uint64_t> Near(uint64_t v, char letter) {
    const uint64_t m = Mask(letter);
    // The mask is applied after the unsigned arithmetic, so both steps wrap inside the width: for
    // 'B', 255 + 1 becomes 0 and 0 - 1 becomes 255. The set drops repeats and returns the values
    // in ascending order, which keeps the case list identical from run to run.
    std::set<uint64_t> out{v & m, (v + 1) & m, (v - 1) & m};
    // These are bits 0 and 7 of each of the four bytes. A flip above the operand's width is masked
    // off and falls back on v, which the set already holds. For v = 0 the result is {0, 1, 128,
    // 255} with 'B' and {0, 1, 0x80, 0x100, 0x8000, 0xFFFF} with 'W'.
    for (uint64_t flip : {0x1ull, 0x80ull, 0x100ull, 0x8000ull, 0x10000ull, 0x800000ull, 0x1000000ull, 0x80000000ull})
        out.insert((v ^ flip) & m);
    return {out.begin(), out.end()};
}

// Prints as unsigned, so a dword variable holding all ones is written 4294967295 and not -1.
std::string Text(uint64_t v) { return std::to_string(v); }

// Equal and NotEqual of each base value (masked to the left operand) against its neighbours of
// the right operand's width, and the same pairs the other way round.
void AddVariablePairs(std::vector<Case>& out, char l, char r, const std::vector<uint64_t>& bases, Layout layout,
                      bool smallMicro = false, bool unsignedDwords = false) {
    // The neighbours are taken at the right operand's width, so they also differ in bytes that a
    // narrower left operand does not have. With l = 'B', r = 'W' and v = 0xFF one neighbour is
    // 0x1FF: its low byte matches, and only a test of the high byte can tell the two apart.
    for (uint64_t v : bases)
        for (uint64_t w : Near(v, r))
            for (Relation rel : {kE, kNE}) {
                // Each pair of values yields four cases: two relations, each in both operand
                // orders. Mind the two flags: this helper takes smallMicro before unsignedDwords,
                // while Make takes them the other way round. Both are bool, so the compiler
                // accepts a swapped call without complaint.
                out.push_back(Make(rel, l, r, Text(v & Mask(l)), Text(w), layout, unsignedDwords, smallMicro));
                out.push_back(Make(rel, r, l, Text(w), Text(v & Mask(l)), layout, unsignedDwords, smallMicro));
            }
}

// A constant against a variable of the letter: the variable at the constant and around it (the
// constant both left and right).
void AddConstantPairs(std::vector<Case>& out, char v, const std::vector<int64_t>& constants, Layout layout,
                      bool smallMicro = false, bool unsignedDwords = false) {
    // The cast turns a negative constant into its two's complement pattern, which Near then cuts
    // to the variable's width. For k = -1 and 'D' the variable gets 4294967295 while the constant
    // is still written "-1"; both stand for the same 32 bits, and this is the pair that has to
    // compare equal.
    for (int64_t k : constants)
        for (uint64_t w : Near(static_cast<uint64_t>(k), v))
            for (Relation rel : {kE, kNE}) {
                // The constant's text is not masked, so callers must pass constants that fit the
                // variable. With 256 and 'B' the variable would take 0, 1, 128 and 255, and no
                // case would have equal sides.
                out.push_back(Make(rel, 'C', v, std::to_string(k), Text(w), layout, unsignedDwords, smallMicro));
                out.push_back(Make(rel, v, 'C', Text(w), std::to_string(k), layout, unsignedDwords, smallMicro));
            }
}

// One constant of every row of the word table.
const std::vector<int64_t> kWordConstants = {0,     1,   2,   100, 254,    255,    256,   65534,
                                             65535, 512, 257, 511, 0x1234, 0xFE01, 0xFF00};
// One constant of every row of the two dword tables (negative texts are the dispatcher's form).
const std::vector<int64_t> kDwordConstants = {
    0,      1,          2,          200,        255,    256,        512,          0xFF00,   0x1234,
    0x12FF, 65534,      65535,      65536,      65537,  0x123456,   0xFFFFFE,     0xFFFFFF, 0x12FFFFFF,
    -1,     0x1234FFFF, 0x123456FF, 0x12345678, -65536, 0x7FFFFFFF, -2147483648LL};

// Adds nothing to CompilerTest; it gives the tests their suite name and serves as the base fixture
// that the split sweeps below are built on.
class CompareEqual : public CompilerTest {};

// The long sweeps, each split into parts that ctest runs side by side.
class CompareEqualPart : public gpsim::PartsOf<CompareEqual, 3> {};

// ---------------------------------------------------------------------------------------------
// Golden text ("ram_bank = n" bookkeeping lines left out)
// ---------------------------------------------------------------------------------------------

struct Golden {
    // In a row with a constant, the text on the 'C' side chooses the instruction sequence. The "0"
    // on a variable's side is just its start value and does not show up in the expected lines.
    Case c;
    // The complete sequence in order. Instructions start with a tab, local labels such as cp@lb2
    // do not. An empty list demands that no code is produced, as for Equal of the constants 1 and
    // 2, which can be decided before the program runs.
    Lines lines;
};

// Compares whole instruction lists, so a missing, extra or reordered line fails the row just as a
// changed operand does. The check does not stop the loop: one run shows every row that moved, each
// under the description of its case.
void ExpectGolden(const std::vector<Golden>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.c.Describe());
        EXPECT_EQ(InstructionsOf(row.c), row.lines);
    }
}

// Byte and bit rows: the byte-constant cases, both RAM forms, bits in and out of the access bank.
const std::vector<Golden> kByteGolden = {
    {Make(kE, 'B', 'B', "0", "0", Layout::Spread),
     {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'B', 'B', "0", "0", Layout::BankZero), {"\tMovf OPL,W", "\tCpfseq OPR", "\tF@Jump lbl"}},
    {Make(kNE, 'B', 'B', "0", "0", Layout::Spread),
     {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'C', "0", "0", Layout::Spread), {"\tMovf OPL,F", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'C', "0", "255", Layout::Spread), {"\tIncf OPL,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'C', "0", "7", Layout::Spread), {"\tMovlw 7", "\tSubwf OPL,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'B', 'C', "0", "1", Layout::BankZero), {"\tDecfsz OPL,W", "\tF@Jump lbl"}},
    {Make(kNE, 'B', 'C', "0", "1", Layout::Spread),
     {"\tMovlw 1", "\tSubwf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'B', 'C', "0", "255", Layout::BankZero), {"\tIncfsz OPL,W", "\tF@Jump lbl"}},
    {Make(kNE, 'B', 'C', "0", "255", Layout::Spread), {"\tIncf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'B', 'C', "0", "7", Layout::BankZero), {"\tMovlw 7", "\tCpfseq OPL", "\tF@Jump lbl"}},
    {Make(kNE, 'B', 'C', "0", "7", Layout::Spread),
     {"\tMovlw 7", "\tSubwf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'T', "0", "0", Layout::Spread),
     {"\tMovf OPL,W", "\tMovlb 1", "\tBtfsc OPR,6", "\tSublw 1", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'T', 'B', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tMovlb 0", "\tBtfsc OPL,3", "\tSublw 1", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'W', "0", "0", Layout::BankZero),
     {"\tMovf OPR,W", "\tCpfseq OPL", "\tBra cp@lb2", "\tMovf OPRH,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'B', 'W', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,F", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovlb 1", "\tMovf OPR,W",
      "\tMovlb 0", "\tSubwf OPL,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kNE, 'B', 'W', "0", "0", Layout::BankZero),
     {"\tMovf OPR,W", "\tCpfseq OPL", "\tF@Jump lbl", "\tTstfsz OPRH", "\tF@Jump lbl"}},
    {Make(kNE, 'B', 'W', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,F", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1", "\tMovf OPR,W",
      "\tMovlb 0", "\tSubwf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRHH,W", "\tIorwf OPRHHH,W", "\tBnz cp@lb2", "\tMovf OPRH,W", "\tIorwf OPRHH,W",
      "\tBnz cp@lb2", "\tMovf OPR,W", "\tMovlb 0", "\tXorwf OPL,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kNE, 'B', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1",   "\tMovf OPR,W", "\tMovlb 0",       "\tSubwf OPL,W", "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovlb 1",    "\tMovf OPRH,F",   "\tMovlb 0",     "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovlb 1",    "\tMovf OPRHH,F",  "\tMovlb 0",     "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovlb 1",    "\tMovf OPRHHH,F", "\tMovlb 0",     "\tBtfss STATUS,2,0",
      "\tGo@to lbl"}},
    {Make(kE, 'C', 'T', "1", "0", Layout::Spread),
     {"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfsc OPR,6", "\tBsf STATUS,3,0", "\tMovlb 0", "\tG@oto lbl"}},
    {Make(kE, 'C', 'T', "0", "0", Layout::Spread),
     {"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfss OPR,6", "\tBsf STATUS,3,0", "\tMovlb 0", "\tG@oto lbl"}},
    {Make(kNE, 'C', 'T', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tRlcf OPR,W", "\tRlcf WREG,F,0", "\tMovlb 0", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'T', "1", "0", Layout::BankZero),
     {"\tRlcf OPR,W", "\tRlcf WREG,F,0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}},
    {Make(kNE, 'T', 'C', "0", "1", Layout::Spread),
     {"\tBcf STATUS,3,0", "\tBtfss OPL,3", "\tBsf STATUS,3,0", "\tG@oto lbl"}},
    {Make(kE, 'C', 'C', "1", "1.0", Layout::Spread), {"\tF@Jump lbl"}},
    {Make(kE, 'C', 'C', "1", "2", Layout::Spread), {}},
    {Make(kNE, 'C', 'C', "1", "2", Layout::Spread), {"\tF@Jump lbl"}},
    {Make(kNE, 'C', 'C', "1", "1", Layout::Spread), {}},
};

// Every row of the word-constant tables; the guard within one bank (spread) and across a bank
// boundary (crossing: R at 0x1FF, RH at 0x200).
const std::vector<Golden> kWordGolden = {
    {Make(kE, 'C', 'W', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "1", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPR,W", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "100", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tXorlw 100", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "255", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "256", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPRH,W", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "65534", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tAndwf OPRH,W", "\tXorlw 255", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "65535", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tBtfsc STATUS,2,0", "\tIncf OPRH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0",
      "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "512", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 2", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "257", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPR,W", "\tMovlw 1", "\tBtfsc STATUS,2,0", "\tXorwf OPRH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "511", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tMovlw 1", "\tBtfsc STATUS,2,0", "\tXorwf OPRH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "4660", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 18", "\tMovlw 52", "\tBtfsc STATUS,2,0", "\tXorwf OPR,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "65535", "0", Layout::Crossing),
     {"\tMovlb 1", "\tIncf OPR,W", "\tBnz cp@lb2", "\tMovlb 2", "\tIncf OPRH,W", "cp@lb2", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "257", "0", Layout::Crossing),
     {"\tMovlb 1", "\tDecf OPR,W", "\tMovlw 1", "\tBnz cp@lb2", "\tMovlb 2", "\tXorwf OPRH,W", "cp@lb2", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'W', "4660", "0", Layout::Crossing),
     {"\tMovlb 2", "\tMovf OPRH,W", "\tXorlw 18", "\tMovlw 52", "\tBnz cp@lb2", "\tMovlb 1", "\tXorwf OPR,W", "cp@lb2",
      "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "1", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPR,W", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "100", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tXorlw 100", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "255", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tIorwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "256", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPRH,W", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "65534", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tAndwf OPRH,W", "\tXorlw 255", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "65535", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tBnz cp@lb2", "\tIncf OPRH,W", "cp@lb2", "\tMovlb 0", "\tBtfss STATUS,2,0",
      "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "512", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 2", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "257", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPR,W", "\tMovlw 1", "\tBtfsc STATUS,2,0", "\tXorwf OPRH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "511", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tMovlw 1", "\tBtfsc STATUS,2,0", "\tXorwf OPRH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "4660", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 18", "\tMovlw 52", "\tBtfsc STATUS,2,0", "\tXorwf OPR,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'W', "65535", "0", Layout::Crossing),
     {"\tMovlb 1", "\tIncf OPR,W", "\tBnz cp@lb2", "\tMovlb 2", "\tIncf OPRH,W", "cp@lb2", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'W', 'C', "0", "4660", Layout::Crossing),
     {"\tMovf OPLH,W", "\tXorlw 18", "\tMovlw 52", "\tBtfsc STATUS,2,0", "\tXorwf OPL,W", "\tBtfss STATUS,2,0",
      "\tGo@to lbl"}},
};

// Every row of the dword-constant tables (-1 is the dispatcher's form of 0xFFFFFFFF).
const std::vector<Golden> kDwordGolden = {
    {Make(kE, 'C', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRHHH,W", "\tIorwf OPRHH,W", "\tIorwf OPRH,W", "\tIorwf OPR,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "1", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPR,W", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "100", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tXorlw 100", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "255", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "256", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPRH,W", "\tIorwf OPR,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "512", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,2,0",
      "\tGo@to cp@lb2", "\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 2", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl",
      "cp@lb2"}},
    {Make(kE, 'C', 'D', "4660", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 18", "\tMovlw 52", "\tBtfsc STATUS,2,0", "\tXorwf OPR,W",
      "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "65535", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 255", "\tMovlw 255", "\tBtfsc STATUS,2,0", "\tXorwf OPR,W",
      "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "65536", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPRHH,W", "\tIorwf OPR,W", "\tIorwf OPRH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "305419775", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncfsz OPR,W", "\tBra cp@lb2", "\tMovf OPRH,W", "\tXorlw 85", "\tBnz cp@lb2", "\tMovf OPRHH,W",
      "\tXorlw 52", "\tBnz cp@lb2", "\tMovf OPRHHH,W", "\tXorlw 18", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl",
      "cp@lb2"}},
    {Make(kE, 'C', 'D', "16777215", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tAndwf OPRH,W", "\tAndwf OPRHH,W", "\tXorlw 255", "\tBnz cp@lb2",
      "\tMovf OPRHHH,W", "\tXorlw 0", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'C', 'D', "-1", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tAndwf OPRH,W", "\tAndwf OPRHH,W", "\tXorlw 255", "\tBnz cp@lb2",
      "\tMovf OPRHHH,W", "\tXorlw 255", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'C', 'D', "305463295", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tAndwf OPRH,W", "\tXorlw 255", "\tBnz cp@lb2", "\tMovlw 52", "\tCpfseq OPRHH",
      "\tBra cp@lb2", "\tMovf OPRHHH,W", "\tXorlw 18", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'C', 'D', "305419896", "0", Layout::Spread),
     {"\tMovlw 120", "\tMovlb 1", "\tCpfseq OPR", "\tBra cp@lb2", "\tMovlw 86", "\tCpfseq OPRH", "\tBra cp@lb2",
      "\tMovlw 52", "\tCpfseq OPRHH", "\tBra cp@lb2", "\tMovf OPRHHH,W", "\tXorlw 18", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
    {Make(kE, 'C', 'D', "4660", "0", Layout::Crossing),
     {"\tMovlb 2", "\tMovf OPRH,W", "\tXorlw 18", "\tMovlw 52", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2",
      "\tMovlb 1", "\tXorwf OPR,W", "cp@lb2", "\tMovlb 2", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'D', "305419896", "0", Layout::BankZero),
     {"\tMovlw 120", "\tCpfseq OPR", "\tBra cp@lb2", "\tMovlw 86", "\tCpfseq OPRH", "\tBra cp@lb2", "\tMovlw 52",
      "\tCpfseq OPRHH", "\tBra cp@lb2", "\tMovf OPRHHH,W", "\tXorlw 18", "\tBtfsc STATUS,2,0", "\tGo@to lbl",
      "cp@lb2"}},
    {Make(kNE, 'C', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRHHH,W", "\tIorwf OPRHH,W", "\tIorwf OPRH,W", "\tIorwf OPR,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "1", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPR,W", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "100", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tXorlw 100", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "255", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "256", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPRH,W", "\tIorwf OPR,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "512", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovlb 1", "\tMovf OPRH,W", "\tXorlw 2", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "4660", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1",
      "\tMovf OPR,W", "\tXorlw 52", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1", "\tMovf OPRH,W",
      "\tXorlw 18", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "65535", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovlb 1", "\tIncf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "65536", "0", Layout::Spread),
     {"\tMovlb 1", "\tDecf OPRHH,W", "\tIorwf OPR,W", "\tIorwf OPRH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "1193046", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W",    "\tXorlw 86", "\tMovlb 0",          "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRH,W",   "\tXorlw 52", "\tMovlb 0",          "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHH,W",  "\tXorlw 18", "\tMovlb 0",          "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHHH,F", "\tMovlb 0",  "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "16777215", "0", Layout::Spread),
     {"\tMovlb 1", "\tIncf OPR,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1",
      "\tMovf OPRH,W", "\tAndwf OPRHH,W", "\tXorlw 255", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "318767103", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tAndwf OPRH,W", "\tAndwf OPRHH,W", "\tXorlw 255", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1", "\tMovf OPRHHH,W", "\tXorlw 18", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "-1", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tAndwf OPRH,W", "\tAndwf OPRHH,W", "\tXorlw 255", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1", "\tMovf OPRHHH,W", "\tXorlw 255", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "305463295", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tAndwf OPRH,W", "\tXorlw 255", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHH,W", "\tXorlw 52", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1",
      "\tMovf OPRHHH,W", "\tXorlw 18", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'D', "305419896", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W",    "\tXorlw 120", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRH,W",   "\tXorlw 86",  "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHH,W",  "\tXorlw 52",  "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHHH,W", "\tXorlw 18",  "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
};

// Floats, bits against wider operands, and the word and dword pairs in both RAM forms.
const std::vector<Golden> kWideGolden = {
    {Make(kE, 'C', 'F', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,F", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'F', 'C', "0", "0", Layout::Spread), {"\tMovf OPL,F", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'C', 'F', "1.0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tXorlw 127", "\tIorwf OPRH,W", "\tIorwf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'C', 'F', "-2.5", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRHH,W", "\tIorwf OPRHHH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1",
      "\tMovf OPR,W", "\tXorlw 128", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1", "\tMovf OPRH,W",
      "\tXorlw 160", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'B', 'F', "0", "0", Layout::Spread),
     {"\tMovf OPL,W", "\tF@Call Int08@ToFl32", "\tMovff OPRHHH,PP_BARGHHH", "\tMovff OPRHH,PP_BARGHH",
      "\tMovff OPRH,PP_BARGH", "\tMovff OPR,PP_BARG", "\tF@Call TAEQB@32", "\tSublw 1", "\tBtfsc STATUS,2,0",
      "\tGo@to lbl"}},
    {Make(kNE, 'F', 'B', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tF@Call Int08@ToFl32", "\tMovff OPLHHH,PP_BARGHHH", "\tMovff OPLHH,PP_BARGHH",
      "\tMovff OPLH,PP_BARGH", "\tMovff OPL,PP_BARG", "\tF@Call TAEQB@32", "\tSublw 1", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'W', 'F', "0", "0", Layout::Spread),
     {"\tMovff OPL,PP_AARG", "\tMovff OPLH,PP_AARGH", "\tF@Call Int16@ToFl32", "\tMovff OPRHHH,PP_BARGHHH",
      "\tMovff OPRHH,PP_BARGHH", "\tMovff OPRH,PP_BARGH", "\tMovff OPR,PP_BARG", "\tF@Call TAEQB@32", "\tSublw 1",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'T', 'F', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tF@Call Int08@ToFl32", "\tMovff OPRHHH,PP_BARGHHH",
      "\tMovff OPRHH,PP_BARGHH", "\tMovff OPRH,PP_BARGH", "\tMovff OPR,PP_BARG", "\tF@Call TAEQB@32", "\tSublw 1",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'F', 'D', "0", "0", Layout::Spread),
     {"\tMovff OPRHHH,PP_AARGHHH", "\tMovff OPRHH,PP_AARGHH", "\tMovff OPRH,PP_AARGH", "\tMovff OPR,PP_AARG",
      "\tF@Call Int32@ToFl32", "\tMovff OPLHHH,PP_BARGHHH", "\tMovff OPLHH,PP_BARGHH", "\tMovff OPLH,PP_BARGH",
      "\tMovff OPL,PP_BARG", "\tF@Call TAEQB@32", "\tSublw 1", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'T', 'T', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tAddlw 1", "\tMovlb 1", "\tBtfsc OPR,6", "\tSublw 1", "\tMovlb 0",
      "\tBtfsc STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'T', 'T', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tAddlw 1", "\tMovlb 1", "\tBtfsc OPR,6", "\tSublw 1", "\tMovlb 0",
      "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'T', 'W', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovlb 1", "\tMovf OPRH,F", "\tBnz cp@lb2", "\tSubwf OPR,W",
      "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kNE, 'T', 'W', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovlb 1", "\tMovf OPRH,F", "\tMovlb 0", "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'T', 'D', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tBtfsc OPL,3", "\tMovlw 1", "\tMovlb 1", "\tMovf OPRH,F", "\tBnz cp@lb2", "\tMovf OPRHH,F",
      "\tBnz cp@lb2", "\tMovf OPRHHH,F", "\tBnz cp@lb2", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,2,0",
      "\tGo@to lbl", "cp@lb2"}},
    {Make(kNE, 'D', 'T', "0", "0", Layout::Spread),
     {"\tClrf WREG,0", "\tMovlb 1", "\tBtfsc OPR,6", "\tMovlw 1", "\tMovlb 0", "\tMovf OPLH,F", "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tMovf OPLHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0",
      "\tGo@to lbl", "\tSubwf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'W', 'W', "0", "0", Layout::BankZero),
     {"\tMovf OPL,W", "\tCpfseq OPR", "\tBra cp@lb2", "\tMovf OPLH,W", "\tXorwf OPRH,W", "\tBtfsc STATUS,2,0",
      "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'W', 'W', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tMovlb 0", "\tSubwf OPLH,W", "\tBtfss STATUS,2,0", "\tGo@to cp@lb2", "\tMovlb 1",
      "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2", "\tMovlb 0"}},
    {Make(kNE, 'W', 'W', "0", "0", Layout::BankZero),
     {"\tMovf OPL,W", "\tCpfseq OPR", "\tF@Jump lbl", "\tMovf OPLH,W", "\tCpfseq OPRH", "\tF@Jump lbl"}},
    {Make(kNE, 'W', 'W', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPRH,W", "\tMovlb 0", "\tSubwf OPLH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovlb 1",
      "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'W', 'D', "0", "0", Layout::BankZero),
     {"\tMovf OPR,W", "\tCpfseq OPL", "\tBra cp@lb2", "\tMovf OPRH,W", "\tCpfseq OPLH", "\tBra cp@lb2",
      "\tMovf OPRHH,W", "\tBnz cp@lb2", "\tMovf OPRHHH,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'W', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W", "\tMovlb 0", "\tSubwf OPL,W", "\tBnz cp@lb2", "\tMovlb 1", "\tMovf OPRH,W",
      "\tMovlb 0", "\tSubwf OPLH,W", "\tBnz cp@lb2", "\tMovlb 1", "\tMovf OPRHH,F", "\tBnz cp@lb2", "\tMovf OPRHHH,F",
      "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "cp@lb2"}},
    {Make(kNE, 'D', 'W', "0", "0", Layout::Spread),
     {"\tMovf OPL,W", "\tMovlb 1", "\tSubwf OPR,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLH,W",
      "\tMovlb 1", "\tSubwf OPRH,W", "\tMovlb 0", "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLHH,F",
      "\tBtfss STATUS,2,0", "\tGo@to lbl", "\tMovf OPLHHH,F", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kE, 'D', 'D', "0", "0", Layout::BankZero),
     {"\tMovf OPL,W", "\tCpfseq OPR", "\tBra cp@lb2", "\tMovf OPLH,W", "\tCpfseq OPRH", "\tBra cp@lb2",
      "\tMovf OPLHH,W", "\tCpfseq OPRHH", "\tBra cp@lb2", "\tMovf OPLHHH,W", "\tXorwf OPRHHH,W", "\tBtfsc STATUS,2,0",
      "\tGo@to lbl", "cp@lb2"}},
    {Make(kE, 'D', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1",        "\tMovf OPR,W",       "\tMovlb 0",      "\tSubwf OPL,W", "\tBnz cp@lb2",    "\tMovlb 1",
      "\tMovf OPRH,W",    "\tMovlb 0",          "\tSubwf OPLH,W", "\tBnz cp@lb2",  "\tMovlb 1",       "\tMovf OPRHH,W",
      "\tMovlb 0",        "\tSubwf OPLHH,W",    "\tBnz cp@lb2",   "\tMovlb 1",     "\tMovf OPRHHH,W", "\tMovlb 0",
      "\tSubwf OPLHHH,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl",    "cp@lb2"}},
    {Make(kNE, 'D', 'D', "0", "0", Layout::Spread),
     {"\tMovlb 1", "\tMovf OPR,W",    "\tMovlb 0", "\tSubwf OPL,W",    "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRH,W",   "\tMovlb 0", "\tSubwf OPLH,W",   "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHH,W",  "\tMovlb 0", "\tSubwf OPLHH,W",  "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHHH,W", "\tMovlb 0", "\tSubwf OPLHHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl"}},
    {Make(kNE, 'D', 'D', "0", "0", Layout::BankZero, false, true),
     {"\tMovf OPL,W", "\tCpfseq OPR", "\tBra lbl", "\tMovf OPLH,W", "\tCpfseq OPRH", "\tBra lbl", "\tMovf OPLHH,W",
      "\tCpfseq OPRHH", "\tBra lbl", "\tMovf OPLHHH,W", "\tCpfseq OPRHHH", "\tBra lbl"}},
    {Make(kNE, 'D', 'D', "0", "0", Layout::Spread, false, true),
     {"\tMovlb 1", "\tMovf OPR,W",    "\tMovlb 0", "\tSubwf OPL,W",    "\tBnz lbl",
      "\tMovlb 1", "\tMovf OPRH,W",   "\tMovlb 0", "\tSubwf OPLH,W",   "\tBnz lbl",
      "\tMovlb 1", "\tMovf OPRHH,W",  "\tMovlb 0", "\tSubwf OPLHH,W",  "\tBnz lbl",
      "\tMovlb 1", "\tMovf OPRHHH,W", "\tMovlb 0", "\tSubwf OPLHHH,W", "\tBnz lbl"}},
    // Two zeros are equal whatever their sign and mantissa bytes: the exponents are tested first.
    {Make(kE, 'F', 'F', "0", "0", Layout::BankZero),
     {"\tMovf OPL,W", "\tIorwf OPR,W", "\tBtfsc STATUS,2,0", "\tGo@to lbl", "\tMovf OPL,W", "\tCpfseq OPR", "\tBra cp@lb2", "\tMovf OPLH,W", "\tCpfseq OPRH", "\tBra cp@lb2",
      "\tMovf OPLHH,W", "\tCpfseq OPRHH", "\tBra cp@lb2", "\tMovf OPLHHH,W", "\tXorwf OPRHHH,W", "\tBtfsc STATUS,2,0",
      "\tGo@to lbl", "cp@lb2"}},
    {Make(kNE, 'F', 'F', "0", "0", Layout::Spread),
     {"\tMovf OPL,W", "\tMovlb 1", "\tIorwf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,2,0", "\tGo@to cp@lb2",
      "\tMovlb 1", "\tMovf OPR,W",    "\tMovlb 0", "\tSubwf OPL,W",    "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRH,W",   "\tMovlb 0", "\tSubwf OPLH,W",   "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHH,W",  "\tMovlb 0", "\tSubwf OPLHH,W",  "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "\tMovlb 1", "\tMovf OPRHHH,W", "\tMovlb 0", "\tSubwf OPLHHH,W", "\tBtfss STATUS,2,0", "\tGo@to lbl",
      "cp@lb2"}},
};

// Cpfseq skips the next instruction when the bytes match, so in bank 0 it can stand right before
// the NotEqual jump. In the spread layout a Movlb 0 must come between test and jump, and a skip
// would hit that Movlb instead; the verdict therefore travels in Z (STATUS bit 2), which Movlb
// leaves alone. Byte against bit: Movf sets Z for a byte of 0, the answer while the bit is 0. If
// the bit is 1, Sublw 1 computes 1 - byte, and Z then means that the byte is 1.
TEST_F(CompareEqual, ByteAndBitRowsGolden) { ExpectGolden(kByteGolden); }
// Movlw and Movlb do not touch Z, so it can carry a first result past them. For 257 (0x0101) Decf
// OPR,W gives zero just for a low byte of 1, Movlw 1 loads the expected high byte, and Xorwf runs
// only while Z is set; a wrong low byte thus keeps Z clear. For 65534 (0xFFFE) the low byte plus
// one must be 255, and still 255 after the AND with the high byte. In the crossing rows the second
// byte needs its own Movlb, and since a skip covers one instruction, Bnz jumps over both.
TEST_F(CompareEqual, WordConstantTableGolden) { ExpectGolden(kWordGolden); }
// Here W must stay nonzero after a mismatch, because further bytes are ORed into it. For Equal to
// 4660 (0x1234) a wrong second byte skips the Xorwf and leaves 52 in W, which no Iorwf can clear.
// With 512 (0x0200) the loaded low byte would be 0 and hide the mismatch, and its rows test the
// second byte separately. Bytes of 0xFF are joined by AND: for Equal to 16777215 (0x00FFFFFF) the
// AND of the three low bytes is 255 only if all three are, and the top byte is then compared with
// 0.
TEST_F(CompareEqual, DwordConstantTableGolden) { ExpectGolden(kDwordGolden); }
// A float constant is compared as bytes, the exponent in OPR: 1.0 is 127 and three zeros. -2.5 is
// -1.25 times 2, so its exponent is 127 + 1 = 128 and the next byte 160, 128 for the sign plus 32
// for the quarter. An integer is converted by a call first, and Sublw 1 sets Z when W came back as
// 1. With two bits the first one is added by Addlw, not loaded by Movlw: Movlw sets no flags, and
// Z must already be right if the second bit is 0 and Sublw is skipped.
TEST_F(CompareEqual, FloatAndWidePairsGolden) { ExpectGolden(kWideGolden); }

// The code of a named member called directly, in the spread layout's symbols.
template <typename F>
Lines DirectCode(F member, bool bankZero = false) {
    // The Program is there for its symbols: OPL and OPR must exist at the layout's addresses when
    // the member looks them up. Its own relation and operands do not matter. It is a named local
    // so that it lives until the generated lines have been read.
    Program program(Make(kE, 'B', 'B', "0", "0", bankZero ? Layout::BankZero : Layout::Spread));
    // The generator keeps its state in globals, so a previous call would leak into this one.
    // Starting from bank 0 is what makes an operand in bank 1 need the Movlb 1 seen in the
    // expected texts.
    compiler::CurrentRamBank = 0;
    compiler::WValueUnknown = 1;
    // Emptied right before the call, so that the list holds the lines of this member and nothing
    // else.
    compiler::CodeList.Clear();
    member();
    return Instructions(compiler::CodeList.lines);
}

// A bit outside the access bank at either end of its byte is rotated into the carry; one in the
// middle, or in the access bank, is tested where it is.
TEST_F(CompareEqual, ConstantAgainstBitRotatesOnlyTheEndBits) {
    using compiler::BranchIfNotEqual_CT;
    // Rrcf moves bit 0 into the carry (STATUS bit 0), where it survives the Movlb 0 that has to
    // come before the jump. The rotated byte goes to W, so OPR itself is not changed. The constant
    // is 0, so the jump is taken when the carry is set.
    EXPECT_EQ(DirectCode([] { BranchIfNotEqual_CT("0", "OPR", 0, "lbl"); }),
              (Lines{"\tMovlb 1", "\tRrcf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}));
    // Bit 1 takes two rotations: the first brings it down to bit 0, the second, done on WREG,
    // pushes it into the carry. The constant is 1 this time, so Btfss replaces Btfsc and the jump
    // is taken when the carry is clear.
    EXPECT_EQ(
        DirectCode([] { BranchIfNotEqual_CT("1", "OPR", 1, "lbl"); }),
        (Lines{"\tMovlb 1", "\tRrcf OPR,W", "\tRrcf WREG,F,0", "\tMovlb 0", "\tBtfss STATUS,0,0", "\tGo@to lbl"}));
    // Bit 7 is the mirror image, one rotation to the left. Bit 6 needs two, as the golden rows of
    // a constant against OPR bit 6 show.
    EXPECT_EQ(DirectCode([] { BranchIfNotEqual_CT("0", "OPR", 7, "lbl"); }),
              (Lines{"\tMovlb 1", "\tRlcf OPR,W", "\tMovlb 0", "\tBtfsc STATUS,0,0", "\tGo@to lbl"}));
    // Bit 4 would need too many rotations. STATUS bit 3 is cleared first and then set if OPR bit 4
    // is 0, which is the case where the bit differs from the constant 1. The result is thus stored
    // before Movlb 0 changes the bank, and G@oto comes last.
    EXPECT_EQ(
        DirectCode([] { BranchIfNotEqual_CT("1", "OPR", 4, "lbl"); }),
        (Lines{"\tBcf STATUS,3,0", "\tMovlb 1", "\tBtfss OPR,4", "\tBsf STATUS,3,0", "\tMovlb 0", "\tG@oto lbl"}));
    // PP0 is reached through the access bank (the final ",0"), so no bank has to be selected or
    // restored. Nothing stands between test and jump, and a plain skip is enough even for an end
    // bit.
    EXPECT_EQ(DirectCode([] { BranchIfNotEqual_CT("0", "PP0", 7, "lbl"); }), (Lines{"\tBtfsc PP0,7,0", "\tGo@to lbl"}));
}

TEST_F(CompareEqual, BitsWithTheSameNumberShareOneMask) {
    // Both bits sit at the same position, so the whole bytes can be XORed and the other seven bits
    // masked away: bit 0 gives the mask 1. Z is set when the bits agree, and NotEqual jumps when
    // it is clear. The golden rows with bits 3 and 6 cannot do this and have to build the first
    // bit as 0 or 1 in W.
    EXPECT_EQ(DirectCode([] { compiler::BranchIfNotEqual_TT("OPL", 0, "OPR", 0, "lbl"); }),
              (Lines{"\tMovf OPL,W", "\tMovlb 1", "\tXorwf OPR,W", "\tAndlw 1", "\tMovlb 0", "\tBtfss STATUS,2,0",
                     "\tGo@to lbl"}));
}

// W against a constant is tested in place, whatever the constant.
TEST_F(CompareEqual, WAgainstAConstantIsTestedInPlace) {
    // Xorlw 0 looks idle but is needed: it leaves W as it is and sets Z from it, and nothing here
    // tells whether the flags still describe W. There is no load, because the operand is already
    // in W.
    EXPECT_EQ(DirectCode([] { compiler::BranchIfEqual_BC("WREG", "0", "lbl"); }),
              (Lines{"\tXorlw 0", "\tBtfsc STATUS,2,0", "\tGo@to lbl"}));
    // The same holds with the constant on the left and in the bank-zero layout: a RAM byte against
    // 255 would get Incfsz there, W gets Xorlw. After it W no longer holds the operand; with 255
    // it holds the complement.
    EXPECT_EQ(DirectCode([] { compiler::BranchIfNotEqual_CB("255", "WREG", "lbl"); }, true),
              (Lines{"\tXorlw 255", "\tBtfss STATUS,2,0", "\tGo@to lbl"}));
}

// Every jump to the target leaves with bank 0 selected, as the code after the target expects:
// each member, each constant row, with long and short branches, operands outside bank 0.
TEST_F(CompareEqual, EveryJumpToTheTargetLeavesInBankZero) {
    // All six operand letters, combined freely on both sides below. The check looks at the emitted
    // text and runs nothing, which makes the full product affordable.
    const char letters[] = {'B', 'C', 'T', 'W', 'D', 'F'};
    std::vector<std::string> constants = {"0", "1", "255"};
    // Adds the dword constants to the three byte-sized ones, so 0, 1 and 255 occur twice, which
    // does no harm. The same list also meets bits, bytes and words, including constants too wide
    // for them, such as 65536; here just the selected bank is judged, not the outcome of the
    // comparison.
    for (int64_t k : kDwordConstants) constants.push_back(std::to_string(k));
    for (Layout layout : {Layout::Spread, Layout::Crossing})
        for (bool smallMicro : {false, true})
            for (Relation rel : {kE, kNE})
                for (char l : letters)
                    for (char r : letters) {
                        // Two constants are compared while compiling. The golden rows show either
                        // a lone F@Jump or no code, so there is no operand whose bank could stay
                        // selected.
                        if (l == 'C' && r == 'C') continue;
                        const bool constant = l == 'C' || r == 'C';
                        // A pair of variables gets a single pass with start value "0", since its
                        // golden rows contain no value. With a constant the text matters, because
                        // it decides which row of the tables is used.
                        for (const std::string& k : constant ? constants : std::vector<std::string>{"0"}) {
                            // The text k goes to both sides; on the variable's side it is merely
                            // the start value.
                            const Case c = Make(rel, l, r, k, k, layout, false, smallMicro);
                            // The text is scanned from top to bottom without following branches.
                            // The scan starts with bank 0 selected, so a jump that comes before
                            // the first Movlb passes.
                            int bank = 0;  // -1: unknown after a local label
                            for (const auto& line : CodeOf(c)) {
                                // The prefix is seven characters long, a tab, five letters and a
                                // space, so substr(7) starts at the bank number.
                                if (line.rfind("\tMovlb ", 0) == 0) bank = std::stoi(line.substr(7));
                                // A line without a leading tab is a local label, unless it is a
                                // ram_bank bookkeeping line. Code can arrive there from several
                                // places with different banks, so the bank counts as unknown until
                                // the next Movlb. A jump to the target before that Movlb fails the
                                // test, since -1 is not 0.
                                if (!line.empty() && line[0] != '\t' && line.rfind("ram_bank", 0) != 0) bank = -1;
                                // The space in " lbl" makes this match a jump of whatever form,
                                // such as Go@to, F@Jump, Bra or Bnz, but not cp@lb2. The length is
                                // tested first because size() - 4 would wrap around on a shorter
                                // line and compare would throw.
                                if (line.size() > 4 && line.compare(line.size() - 4, 4, " lbl") == 0) {
                                    EXPECT_EQ(bank, 0) << c.Describe() << ": " << line;
                                }
                            }
                        }
                    }
}

// ---------------------------------------------------------------------------------------------
// Runs in gpsim
// ---------------------------------------------------------------------------------------------

const std::vector<uint64_t> kByteBases = {0, 1, 0x7F, 0xFE, 0xFF};
// 0xFF and 0x100 are next to each other but share neither byte, 0x1234 has two distinct nonzero
// bytes, and 0 and 0xFFFF wrap into each other when Near steps past the end.
const std::vector<uint64_t> kWordBases = {0, 0xFF, 0x100, 0x1234, 0xFFFF};
// Few bases are enough, because Near already changes each of the four bytes in turn. 0x12345678
// has a different value in each byte, so two bytes mixed up by the generated code would show.
const std::vector<uint64_t> kDwordBases = {0, 1, 0x12345678, 0xFFFFFFFF};

// Variable against variable: every pair of B, T, W and D (the left operand narrower, and
// forwarded the other way round), and two floats, in the three RAM layouts.
TEST_P(CompareEqualPart, VariablePairsRunInEveryLayout) {
    // Collects the complete list before anything runs. Each part of the sweep builds the same
    // list, so its order must not depend on the part.
    std::vector<Case> all;
    for (Layout layout : {Layout::Spread, Layout::BankZero, Layout::Crossing}) {
        if (layout != Layout::Crossing) {  // one byte each: no byte of theirs crosses a boundary
            AddVariablePairs(all, 'B', 'B', kByteBases, layout);
            // A bit counts as the number 0 or 1, not as a truth value: the bases 0 and 1 can be
            // equal to it, while 0x7F, 0xFE and 0xFF differ from both of its values.
            AddVariablePairs(all, 'B', 'T', kByteBases, layout);
            // Near returns 0 and 1 for either base, so these two bases cover the full truth table.
            AddVariablePairs(all, 'T', 'T', {0, 1}, layout);
        }
        AddVariablePairs(all, 'B', 'W', kByteBases, layout);
        AddVariablePairs(all, 'B', 'D', kByteBases, layout);
        // A bit of 0 meets 0x100 here, whose low byte is 0 as well. Code that looked at the low
        // byte alone would call them equal.
        AddVariablePairs(all, 'T', 'W', {0, 1}, layout);
        AddVariablePairs(all, 'T', 'D', {0, 1}, layout);
        AddVariablePairs(all, 'W', 'W', kWordBases, layout);
        // The base 0x1234 meets 0x11234 and 0x1001234, which have the same low word. These two
        // fail if the code forgets one of the dword's upper bytes.
        AddVariablePairs(all, 'W', 'D', kWordBases, layout);
        AddVariablePairs(all, 'D', 'D', kDwordBases, layout);
    }
    // Floats take their values as text, so they bypass Near: 6 by 7 values under two relations
    // make 84 cases. "-0" against "0" checks that zeros with different signs are equal.
    // "2.5000002" is the closest neighbour: with a 24-bit mantissa the step at 2.5 is 2^-22, about
    // 0.00000024, so the two differ in the last bit.
    for (const char* a : {"0", "-0", "1", "-1", "2.5", "1e-3"})
        for (const char* b : {"0", "1", "-1", "2.5", "2.5000002", "-2.5", "1e-3"})
            for (Relation rel : {kE, kNE}) all.push_back(Make(rel, 'F', 'F', a, b, Layout::BankZero));
    // The whole list is passed along with ThisPart(), which selects the share that this instance
    // runs.
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

// A constant against a bit, byte, word or dword: every row of the constant tables with the
// variable at the constant, one above and below, and one bit away in each byte.
TEST_P(CompareEqualPart, ConstantRowsRunWithValuesAroundEachConstant) {
    std::vector<Case> all;
    for (Layout layout : {Layout::Spread, Layout::BankZero}) {
        // Near gives a bit both of its values, so each constant meets an equal and an unequal bit.
        AddConstantPairs(all, 'T', {0, 1}, layout);
        // The constants 0, 1 and 255 have sequences of their own in the golden rows; 2, 128 and
        // 254 stand for the general one. For 255 the variable takes 0, 127, 254 and 255, so the
        // wrap from 255 to 0 is included, which an increment-based test has to get right.
        AddConstantPairs(all, 'B', {0, 1, 2, 128, 254, 255}, layout);
    }
    // The word and dword rows have no compare-and-skip form; crossing takes the guards' other form.
    for (Layout layout : {Layout::Spread, Layout::Crossing}) {
        AddConstantPairs(all, 'W', kWordConstants, layout);
        // The negative entries keep their sign in the constant's text while the variable gets the
        // 32-bit pattern: -65536 meets 4294901760, which is 0xFFFF0000.
        AddConstantPairs(all, 'D', kDwordConstants, layout);
    }
    // With the operand in bank 0 the Movlb lines disappear, as in the bank-zero golden row of
    // 305419896, so a few constants are repeated in this layout.
    AddConstantPairs(all, 'D', {0x1234, 0x12345678, -1, -2147483648LL}, Layout::BankZero);
    // The last two arguments are smallMicro = false and unsignedDwords = true, in this helper's
    // order. 0x80000000 and 0xFFFFFFFF are therefore passed as the positive texts 2147483648 and
    // 4294967295, in contrast to the negative forms in kDwordConstants.
    AddConstantPairs(all, 'D', {0, 65535, 0x80000000LL, 0xFFFFFFFFLL, 0x12345678}, Layout::Spread, false, true);
    // A float against a constant: zero by the exponent alone, any other value by its pattern.
    for (const char* k : {"0", "1", "-2.5", "3.14159"})
        for (const char* f : {"0", "1", "-1", "-2.5", "2.5", "3.14159", "3.1415925", "1e-3"})
            for (Relation rel : {kE, kNE}) {
                // Four constants, eight values, two relations and both operand orders make 128
                // cases; this order leaves the layout to Make's default. "3.1415925" is there
                // because it differs from "3.14159" in the lowest mantissa byte alone, and "2.5"
                // because it differs from "-2.5" by the sign bit alone.
                all.push_back(Make(rel, 'C', 'F', k, f));
                all.push_back(Make(rel, 'F', 'C', f, k, Layout::Crossing));
            }
    gpsim::ExpectNoFailures(RunCases(all, ThisPart()), 40);
}

// SMALL_MICRO_MODEL: short branches everywhere, and the dword inequality's Cpfseq form.
TEST_F(CompareEqual, SmallMicroModelRuns) {
    // A shorter selection, since the model changes the branches and not the way the bytes are
    // tested: the golden rows for it have Bra lbl and Bnz lbl where the others have F@Jump or a
    // skip over Go@to.
    std::vector<Case> all;
    for (Layout layout : {Layout::Spread, Layout::BankZero}) {
        // The final true is smallMicro. Bank zero gives the Cpfseq and Bra form of the dword
        // inequality, and spread gives the Subwf and Bnz form, so both layouts are needed.
        AddVariablePairs(all, 'D', 'D', kDwordBases, layout, true);
        AddVariablePairs(all, 'B', 'W', {0, 0xFF}, layout, true);
        AddVariablePairs(all, 'T', 'D', {1}, layout, true);
        // 65535 and 0x1234 have a guard between their two bytes, while 255 is a straight sequence
        // without one.
        AddConstantPairs(all, 'W', {255, 65535, 0x1234}, layout, true);
        AddConstantPairs(all, 'D', {0x1234, 0x123456FF}, layout, true);
        AddConstantPairs(all, 'B', {1, 255}, layout, true);
    }
    // No part is passed: this list is short enough to run in a single test.
    gpsim::ExpectNoFailures(RunCases(all), 40);
}

// Range leaves out its upper end, so the parts are numbered from 0 to kParts - 1, here 0, 1 and 2.
// Taking the bound from kParts keeps it in step with the number given to PartsOf; a smaller fixed
// bound would leave some of the cases unrun.
INSTANTIATE_TEST_SUITE_P(Shard, CompareEqualPart, ::testing::Range(0, CompareEqualPart::kParts));

}  // namespace
}  // namespace compilertest
