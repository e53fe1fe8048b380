// The code verifier: small assembler fixtures for each rule (a finding and a clean case), every
// library routine's declaration against its body, and the programs of tests/e2e/verifier compiled
// by the installed driver with the findings each one names.
#include "tests/e2e/CodeVerifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <regex>
#include <sstream>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/e2e/E2eRunner.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct Assembled {
    bool ok = false;
    std::string error;
    e2e::VerifierInput input;
};

// Assembles `asmText` in a private folder as the runner does (the listing on throughout).
Assembled Assemble(const std::string& asmText, const fs::path& sources = {}) {
    Assembled out;
    platform::TempFolder work("tarvel-verify-");
    std::vector<int> origin;
    const std::string text = e2e::ListedThroughoutWithOrigin(asmText, origin);
    const fs::path source = work.path() / "run.asm";
    platform::ReplaceFile(source, text);
    const auto status = platform::RunProcess(e2e::kGpasm, e2e::ChainGpasmArguments(source, text, sources),
                                             platform::ChildOutput::Null, nullptr, work.path());
    std::string lst, hex;
    platform::ReadWholeFile(work.path() / "run.lst", lst);
    if (!platform::ReadWholeFile(work.path() / "run.hex", hex)) {
        out.error = "gpasm made no HEX: " + status.Describe() + "\n" + lst;
        return out;
    }
    out.ok = true;
    out.input = {lst, hex, origin, {}};
    return out;
}

std::string Rules(const std::vector<e2e::VerifierFinding>& findings) {
    std::string out;
    for (const auto& f : findings) out += (out.empty() ? "" : " ") + f.rule;
    return out;
}

// A program around the lines of a case: the device, a few variables in banks 0 to 2, the reset
// vector and a halt at the end.
std::string Program(const std::string& body) {
    return "\tLIST P=18F25K20\n"
           "X0 EQU 0x060\nX1 EQU 0x160\nX2 EQU 0x260\nFLAG EQU 0x010\n"
           "FSR0L EQU 0xFE9\nINDF0 EQU 0xFEF\nPOSTINC0 EQU 0xFEE\nPCL EQU 0xFF9\n"
           "TBLPTRL EQU 0xFF6\nTBLPTRH EQU 0xFF7\nTBLPTRU EQU 0xFF8\nSTATUS EQU 0xFD8\n"
           "\tORG 0\n" +
           body + "\ndone\n\tBRA done\n\tEND\n";
}

struct Case {
    const char* name;
    std::string body;
    const char* rules;    // the rules of the findings, in address order ("" none)
    const char* message;  // a part of the first finding's message
};

// A caller's use of FSR0 after "out", which sends through "chan": bit 5 of FLAG selects the port
// (its own pointer), any other channel writes through the caller's FSR0.
const std::string kChannel =
    "\tRCALL out\n\tCLRF INDF0\n\tBRA done\n"
    "out\n\tRCALL chan\n\tRCALL chan\n\tRETURN\n"
    "chan\n\tBTFSC FLAG,5,0\n\tBRA port\n\tMOVWF POSTINC0\n\tRETURN\n"
    "port\n\tLFSR 0,X1\n\tCLRF INDF0\n\tRETURN";

// "chan" as ch@snd writes into a string: the character at FSR0, then FSR0 on unless it has met the
// end byte at 0x20; "out" sends 40 characters.
const std::string kBoundedChannel =
    "\tRCALL out\n\tCLRF INDF0\n\tBRA done\n"
    "out\n\tMOVLW 40\n\tMOVWF 0x21,0\noutlp\n\tRCALL chan\n\tDECFSZ 0x21,F,0\n\tBRA outlp\n\tRETURN\n"
    "chan\n\tBTFSC FLAG,5,0\n\tBRA port\n\tMOVWF INDF0\n\tMOVF 0x20,W,0\n\tCPFSEQ FSR0L,0\n\tMOVF POSTINC0,F,0\n"
    "\tRETURN\nport\n\tLFSR 0,X1\n\tCLRF INDF0\n\tRETURN";

// The compiler's own bytes are 0x00-0x11 here, a string of the program lies at 0x20. "mine" writes
// through its caller's FSR0 and works in the byte at 0x05 itself; "give" only writes through it (pop@2
// filling PP0 through FSR1).
const std::string kOwnBytes = "#define _SYSTEM_VARIABLE_COUNT 18\nPLUSW0 EQU 0xFEB\n";
const std::string kMineAndGive =
    "\ngive\n\tMOVWF POSTINC0\n\tMOVWF INDF0\n\tRETURN\n"
    "mine\n\tMOVWF 0x05,0\n\tMOVF 0x05,W,0\n\tMOVWF POSTINC0\n\tMOVWF INDF0\n\tRETURN";

TEST(CodeVerifier, RulesOnSmallPrograms) {
    const std::vector<Case> cases = {
        // A pointer onto the compiler's own bytes: written through by a routine that works in them
        // itself, or moved there from the string by arithmetic on its low byte or by PLUSW.
        {"a routine that writes through its caller's pointer onto a byte it works in",
         kOwnBytes + "\tLFSR 0,0x05\n\tRCALL mine\n\tBRA done" + kMineAndGive, "pointer",
         "line 18 (RCALL mine): pointer: mine (line 25) writes through FSR0 as line 17 (LFSR 0,0x05) loaded it onto "
         "the byte at 0x5, one of the compiler's own bytes, which it uses itself (the write at line 27 (MOVWF POSTINC0))"},
        {"a routine given a compiler's byte to fill", kOwnBytes + "\tLFSR 0,0x04\n\tRCALL give\n\tBRA done" + kMineAndGive,
         "", ""},
        {"a compiler's byte written through the code's own pointer",
         kOwnBytes + "\tLFSR 0,0x04\n\tMOVWF INDF0\n\tMOVF 0x04,W,0\n\tBRA done",
         "", ""},
        {"a pointer's low byte wrapped from the string onto a compiler's byte",
         kOwnBytes + "\tLFSR 0,0x20\n\tMOVLW 0xE4\n\tADDWF FSR0L,F,0\n\tCLRF INDF0\n\tBRA done", "pointer",
         "line 20 (CLRF INDF0): pointer: it writes through FSR0 onto the byte at 0x4, one of the compiler's own bytes: "
         "line 19 (ADDWF FSR0L,F,0) moved it there"},
        {"a pointer's low byte masked from the string onto a compiler's byte",
         kOwnBytes + "\tLFSR 0,0x21\n\tMOVLW 0x03\n\tANDWF FSR0L,F,0\n\tMOVF INDF0,W\n\tBRA done", "pointer",
         "it reads through FSR0 onto the byte at 0x1, one of the compiler's own bytes: line 19 (ANDWF FSR0L,F,0) moved it"},
        {"a pointer moved from the string onto a compiler's byte for a routine",
         kOwnBytes + "\tLFSR 0,0x20\n\tMOVLW 0xE4\n\tADDWF FSR0L,F,0\n\tRCALL give\n\tBRA done" + kMineAndGive, "pointer",
         "give (line 23) writes through FSR0 as line 19 (ADDWF FSR0L,F,0) moved it onto the byte at 0x4"},
        {"a pointer's low byte moved inside the string",
         kOwnBytes + "\tLFSR 0,0x20\n\tMOVLW 1\n\tADDWF FSR0L,F,0\n\tCLRF INDF0\n\tBRA done", "", ""},
        {"PLUSW0 from the string onto a compiler's byte",
         kOwnBytes + "\tLFSR 0,0x20\n\tMOVLW 0xE5\n\tCLRF PLUSW0\n\tBRA done", "pointer",
         "line 19 (CLRF PLUSW0): pointer: it writes through FSR0 plus W onto the byte at 0x5, one of the compiler's "
         "own bytes: W moves it there from the byte at 0x20"},
        {"PLUSW0 inside the string", kOwnBytes + "\tLFSR 0,0x20\n\tMOVLW 2\n\tCLRF PLUSW0\n\tBRA done", "", ""},
        // FSR0 kept in two tracked bytes around a call and given back from them: still the buffer
        // it was loaded for when the routine leaves those bytes alone (an EEPROM read inside a
        // STR$ item), so the channel byte stays known across "out"'s writes through it.
        {"a pointer kept across a call that leaves its copy alone",
         "FSR0H EQU 0xFEA\n\tLFSR 0,X1\n\tMOVFF FSR0L,0x20\n\tMOVFF FSR0H,0x21\n\tRCALL other\n"
         "\tMOVFF 0x20,FSR0L\n\tMOVFF 0x21,FSR0H\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel +
             "\nother\n\tCLRF 0x22,0\n\tRETURN",
         "", ""},
        {"a pointer kept across a call that writes its copy",
         "FSR0H EQU 0xFEA\n\tLFSR 0,X1\n\tMOVFF FSR0L,0x20\n\tMOVFF FSR0H,0x21\n\tRCALL other\n"
         "\tMOVFF 0x20,FSR0L\n\tMOVFF 0x21,FSR0H\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel +
             "\nother\n\tMOVWF 0x21,0\n\tRETURN",
         "pointer", "(RCALL out) moves it in between"},
        // The same with a copy the call clears: FSR0 given back is 0x060 (the low byte as the
        // LFSR left it, the high byte 0), above the tracked bytes, so "out"'s writes through it
        // leave the channel byte known and its port branch (which moves FSR0) is never taken.
        {"a pointer given back from copies of known value",
         "FSR0H EQU 0xFEA\n\tLFSR 0,X1\n\tMOVFF FSR0L,0x20\n\tMOVFF FSR0H,0x21\n\tRCALL other\n"
         "\tMOVFF 0x20,FSR0L\n\tMOVFF 0x21,FSR0H\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel +
             "\nother\n\tCLRF 0x21,0\n\tRETURN",
         "", ""},
        // A pointer's reach: "chan" writes through the caller's FSR0 and steps it on, so what it
        // may write is what FSR0 may hold. Loaded below FLAG and stepped twice, it never reaches
        // FLAG (0x0E and 0x0F); stepped three times from 0x0F it writes FLAG, whose channel bit
        // is then unknown, and the port branch moves FSR0.
        {"a pointer whose reach stops short of a tracked byte",
         "\tLFSR 0,0x0E\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel, "", ""},
        {"a pointer stepped onto a tracked byte",
         "\tLFSR 0,0x0F\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tRCALL chan\n" + kChannel, "pointer",
         "(RCALL out) moves it in between"},
        // A loop that stops where FSR0L meets the end byte (ch@snd's string branch, RPFH): the
        // end known below FLAG keeps FLAG known however often it runs; an end beyond FLAG does not.
        {"a pointer loop bounded by a known end byte",
         "\tLFSR 0,0x08\n\tMOVLW 0x0F\n\tMOVWF 0x20,0\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kBoundedChannel, "", ""},
        {"a pointer loop whose end byte lies past a tracked byte",
         "\tLFSR 0,0x08\n\tMOVLW 0x11\n\tMOVWF 0x20,0\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kBoundedChannel, "pointer",
         "(RCALL out) moves it in between"},
        // The SFR page: a pointer loaded with a port's address and moved onto its TRIS register
        // (c@pin, sh@in) reaches no interrupt control register, so the code at 0x08 is no
        // handler; the same pointer moved onto INTCON may set GIE, and the code there is one.
        {"a write through a pointer into the ports",
         "\tBRA start\n\tORG 8\n\tMOVLW 3\n\tRETURN\nstart\n"
         "\tLFSR 0,0xF81\n\tBSF FSR0L,4,0\n\tINCF FSR0L,F,0\n\tMOVLW 1\n\tIORWF 0xFEC,F,0\n\tBRA done",
         "", ""},
        {"a write through a pointer onto INTCON",
         "\tBRA start\n\tORG 8\n\tMOVLW 3\n\tRETURN\nstart\n"
         "\tLFSR 0,0xF81\n\tMOVLW 0x71\n\tADDWF FSR0L,F,0\n\tMOVLW 0x80\n\tIORWF INDF0,F,0\n\tBRA done",
         "interrupt", "the handler at vector 0x08"},
        // The library after the loader's "Org 8", when the program installs no handler: an entry
        // nothing calls (out@hexb) runs straight into one the program calls with bank 1 selected
        // (out@hexc). It is no handler, and no root of its own with any bank. Where a write
        // through a pointer known to point at INTCON sets GIE, an interrupt would run it: that is
        // the finding.
        {"the library at the vector, with an entry nothing calls",
         "\tBRA start\n\tORG 8\nentryb\n\tCLRF 0x08,0\nentryc\n\tMOVWF X1,1\n\tRETURN\nstart\n"
         "\tMOVLB 1\n\tRCALL entryc\n\tMOVLB 0\n\tBRA done",
         "", ""},
        {"the library at the vector, and a pointer that may reach INTCON",
         "\tBRA start\n\tORG 8\nentryb\n\tCLRF 0x08,0\nentryc\n\tMOVWF X1,1\n\tRETURN\nstart\n"
         "\tMOVLB 1\n\tRCALL entryc\n\tMOVLB 0\n"
         "\tLFSR 0,0xF81\n\tMOVLW 0x71\n\tADDWF FSR0L,F,0\n\tMOVLW 0x80\n\tIORWF INDF0,F,0\n\tBRA done",
         "interrupt", "may enable interrupts, and the program installs no handler at vector 0x08"},
        {"bank proven", "\tMOVLB 2\n\tMOVWF X2\n\tBRA done", "", ""},
        {"the wrong bank", "\tMOVLB 1\n\tMOVWF X2\n\tBRA done", "bank", "X2 is in bank 2, and the bank here is 1"},
        {"no bank select: reset leaves bank 0", "\tMOVWF X0\n\tMOVWF X2\n\tBRA done", "bank",
         "X2 is in bank 2, and the bank here is 0"},
        {"the paths into a label disagree",
         "\tMOVLB 0\n\tBTFSC FLAG,0\n\tBRA join\n\tMOVLB 2\njoin\n\tMOVWF X2\n\tBRA done", "bank",
         "the paths into join (line 20) disagree: bank 2 (selected at line 18 (MOVLB 2)) on one, bank 0 (selected at line 15 (MOVLB 0))"},
        // Arithmetic on BSR from a known bank leaves a known bank, as on a pointer's byte.
        {"INCF BSR from a known bank", "BSR EQU 0xFE0\n\tMOVLB 0\n\tINCF BSR,F,0\n\tMOVWF X1\n\tBRA done", "", ""},
        {"INCF BSR onto another bank than the variable's",
         "BSR EQU 0xFE0\n\tMOVLB 0\n\tINCF BSR,F,0\n\tMOVWF X2\n\tBRA done", "bank",
         "X2 is in bank 2, and the bank here is 1 (selected at line 17 (INCF BSR,F,0))"},
        {"a known W written to BSR", "BSR EQU 0xFE0\n\tMOVLW 2\n\tMOVWF BSR,0\n\tMOVWF X2\n\tBRA done", "", ""},
        {"INCF BSR from an unknown bank",
         "BSR EQU 0xFE0\n\tBTFSC FLAG,0\n\tBRA one\n\tMOVLB 1\none\n\tINCF BSR,F,0\n\tMOVWF X2\n\tBRA done", "bank",
         "the bank here is not known"},
        {"the paths into a label agree",
         "\tMOVLB 2\n\tBTFSC FLAG,0\n\tBRA join\n\tMOVLB 2\njoin\n\tMOVWF X2\n\tBRA done", "", ""},
        {"a loop keeps its bank",
         "\tMOVLB 2\nloop\n\tDECFSZ X2,F\n\tBRA loop\n\tBRA done", "", ""},
        {"a routine that selects another bank",
         "\tMOVLB 2\n\tRCALL sub\n\tMOVWF X2\n\tBRA done\nsub\n\tMOVLB 0\n\tRETURN", "bank",
         "the bank here is 0"},
        {"a routine that keeps the bank", "\tMOVLB 2\n\tRCALL sub\n\tMOVWF X2\n\tBRA done\nsub\n\tMOVWF FLAG,0\n\tRETURN",
         "", ""},
        {"a routine that needs its caller's bank",
         "\tMOVLB 1\n\tRCALL sub\n\tBRA done\nsub\n\tMOVWF X2\n\tRETURN", "bank",
         "line 19 (MOVWF X2): bank: it needs bank 2, and the call of sub (line 19) at line 16 (RCALL sub) comes with bank 1"},
        {"its caller gives it the right bank", "\tMOVLB 2\n\tRCALL sub\n\tBRA done\nsub\n\tMOVWF X2\n\tRETURN", "", ""},
        {"a table of jumps behind a computed jump",
         "\tMOVLB 2\n\tADDWF PCL,F\n\tBRA one\n\tBRA two\none\n\tMOVWF X2\n\tBRA done\ntwo\n\tMOVLB 0\n\tMOVWF X2\n\tBRA done",
         "bank", "X2 is in bank 2, and the bank here is 0"},
        {"code reached by a computed jump knows no bank",
         "\tMOVLW LOW target\n\tMOVWF PCL\ntarget\n\tMOVWF X2\n\tBRA done", "bank",
         "target (line 18) is reached by a computed jump"},
        {"skip followed by a bank select", "\tBTFSC FLAG,0\n\tMOVLB 1\n\tBRA done", "skip",
         "line 15 (BTFSC FLAG,0): skip: it is followed by a bank select, line 16 (MOVLB 1)"},
        {"the assembler's skip macro followed by a bank select", "\tSKPC\n\tMOVLB 1\n\tBRA done", "skip", "skip"},
        {"skip followed by anything else", "\tBTFSC FLAG,0\n\tMOVLW 1\n\tMOVLB 1\n\tBRA done", "", ""},
        {"a pointer loaded twice before any use",
         "\tLFSR 0,X0\n\tLFSR 0,X1\n\tMOVWF INDF0\n\tBRA done", "pointer",
         "FSR0 is loaded here, and the load at line 15 (LFSR 0,X0) was never used on any path in between"},
        {"the same pointer loaded twice", "\tLFSR 0,X0\n\tLFSR 0,X0\n\tMOVWF INDF0\n\tBRA done", "", ""},
        {"a pointer used between its loads",
         "\tLFSR 0,X0\n\tMOVWF POSTINC0\n\tLFSR 0,X1\n\tMOVWF INDF0\n\tBRA done", "", ""},
        {"a pointer moved by a routine before its use",
         "\tLFSR 0,X0\n\tMOVWF POSTINC0\n\tRCALL sub\n\tMOVWF INDF0\n\tBRA done\nsub\n\tLFSR 0,X1\n\tCLRF INDF0\n\tRETURN",
         "pointer", "FSR0 is used here as line 15 (LFSR 0,X0) loaded it, but the call at line 17 (RCALL sub) moves it"},
        {"a pointer loaded again after the routine",
         "\tLFSR 0,X0\n\tMOVWF POSTINC0\n\tRCALL sub\n\tLFSR 0,X0\n\tMOVWF INDF0\n\tBRA done\nsub\n\tLFSR 0,X1\n\tCLRF "
         "INDF0\n\tRETURN",
         "", ""},
        // The code of issue 98's item 2 as the compiler wrote it ("S1 = STR$(DEC VAL(T, DEC))"):
        // the STR$ item loads FSR0 at S1, VAL loads it at T, and the digits go after T.
        {"a pointer loaded for a string item and loaded again by its function",
         "\tLFSR 0,X1\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tLFSR 0,X0\n\tMOVLW 9\n\tRCALL valdec\n\tRCALL outdec\n"
         "\tCLRF INDF0,0\n\tBRA done\nvaldec\n\tMOVF POSTINC0,W\n\tRETURN\noutdec\n\tMOVWF POSTINC0\n\tRETURN",
         "pointer", "line 18 (LFSR 0,X0): pointer: FSR0 is loaded here, and the load at line 15 (LFSR 0,X1) was never used"},
        {"a routine that moves the pointer on through it",
         "\tLFSR 0,X0\n\tRCALL sub\n\tMOVWF INDF0\n\tBRA done\nsub\n\tCLRF POSTINC0\n\tRETURN", "", ""},
        {"a routine that moves a pointer loaded for it",
         "\tLFSR 0,X0\n\tRCALL sub\n\tBRA done\nsub\n\tLFSR 0,X1\n\tCLRF INDF0\n\tRETURN", "pointer",
         "sub (line 19) moves FSR0, and the load at line 15 (LFSR 0,X0) was never used"},
        {"TBLPTR loaded for two tables",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n\tBRA done\n"
         "t1\n\tDB 1,2\nt2\n\tDB 3,4",
         "pointer", "TBLPTRL is loaded for T1 at line 16 (MOVWF TBLPTRL), TBLPTRH for T2 at line 18 (MOVWF TBLPTRH)"},
        {"TBLPTR loaded for one table",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n\tBRA done\n"
         "t1\n\tDB 1,2\nt2\n\tDB 3,4",
         "", ""},
        // A routine that loads TBLPTRL and TBLPTRH for its text and reads TBLPTRU as the caller
        // left it: 0 wherever TBLPTRU is known 0, whatever another routine did with the low
        // bytes; a routine that may leave TBLPTRU other than 0 moves it under the next read.
        {"TBLPTRU known 0 across a routine that reads another table",
         "\tCLRF TBLPTRU\n\tRCALL rd\n\tRCALL tab\n\tRCALL rd\n\tBRA done\n"
         "rd\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRETURN\nt1\n\tDB 1,2\nt2\n\tDB 3,4",
         "", ""},
        {"TBLPTRU set by a routine before another reads it as the caller left it",
         "\tCLRF TBLPTRU\n\tRCALL rd\n\tRCALL tab\n\tRCALL rd\n\tBRA done\n"
         "rd\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tMOVLW 0x30\n\tMOVWF TBLPTRU\n"
         "\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2\nt2\n\tDB 3,4",
         // tab's own read of t2 goes to 0x30xxxx too.
         "pointer pointer", "line 18 (RCALL rd): pointer: TBLPTR is used here as line 15 (CLRF TBLPTRU) loaded it"},
        // A subroutine that loads TBLPTRH and TBLPTRU for its text and hands LOW t1 in W to a
        // routine that puts it in TBLPTRL (c@strout, c@stlcd): none of the caller's TBLPTR is
        // read, whatever moved it. The same routine reading TBLPTRL as it finds it reads the
        // caller's low byte, which "tab" moved.
        {"a text's TBLPTRL given in W to the routine that reads it",
         "\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRCALL tab\n\tRCALL sub\n\tBRA done\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "sub\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tMOVLW LOW t1\n\tRCALL str\n\tRETURN\n"
         "str\n\tMOVWF TBLPTRL\n\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2\nt2\n\tDB 3,4",
         "", ""},
        {"a text's TBLPTRL read as the caller of the subroutine left it",
         "\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRCALL tab\n\tRCALL sub\n\tBRA done\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "sub\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tMOVLW LOW t1\n\tRCALL str\n\tRETURN\n"
         "str\n\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2\nt2\n\tDB 3,4",
         "pointer", "line 22 (RCALL sub): pointer: TBLPTR is used here as line 19 (CLRF TBLPTRU) loaded it, "
                    "but the call at line 21 (RCALL tab) moves it in between"},
        // TBLPTRU loaded again after a routine moved TBLPTR puts back that byte only.
        {"TBLPTRL and TBLPTRH read as a routine left them, TBLPTRU loaded again",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRCALL tab\n\tCLRF TBLPTRU\n\tTBLRD*+\n\tBRA done\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "t1\n\tDB 1,2\nt2\n\tDB 3,4",
         "pointer", "line 23 (TBLRD*+): pointer: TBLPTR is used here as line 19 (CLRF TBLPTRU) loaded it, but the call "
                    "at line 21 (RCALL tab) moves it in between"},
        {"every byte of TBLPTR loaded again after a routine moved it",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRCALL tab\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n"
         "\tTBLRD*+\n\tBRA done\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "t1\n\tDB 1,2\nt2\n\tDB 3,4",
         "", ""},
        // A routine that loads TBLPTRL and TBLPTRH for its own table and leaves TBLPTRU alone
        // keeps the 0 a CLRF TBLPTRU put there: the caller loads the low bytes again for its text
        // and the routine that reads it finds TBLPTRU as that CLRF left it. A routine that may
        // leave TBLPTRU other than 0 moves that byte too.
        {"TBLPTRU known 0 kept by a routine that moves the low bytes",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRCALL tab\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tRCALL str\n\tBRA done\n"
         "tab\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tTBLRD*+\n\tRETURN\n"
         "str\n\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2\nt2\n\tDB 3,4",
         "", ""},
        {"TBLPTRU known 0 moved by a routine that sets it",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tTBLRD*+\n"
         "\tRCALL tab\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tRCALL str\n\tBRA done\n"
         "tab\n\tMOVLW 0x30\n\tMOVWF TBLPTRU\n\tTBLRD*+\n\tRETURN\n"
         "str\n\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2\nt2\n\tDB 3,4",
         "pointer", "line 26 (RCALL str): pointer: TBLPTR is used here as line 19 (CLRF TBLPTRU) loaded it, but the "
                    "call at line 21 (RCALL tab) moves it in between"},
        // A known W that is not the table's upper byte (LOW t1, for TBLPTRL) written to TBLPTRU
        // sends the read of t1 elsewhere; UPPER t1 (0) is the table's own.
        {"TBLPTRU written with the low byte of the table",
         "\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVWF TBLPTRU\n\tTBLRD*+\n\tBRA done\n"
         "\tORG 0x102\nt1\n\tDB 1,2",
         "pointer", "line 20 (TBLRD*+): pointer: the table read reads a table through TBLPTRU, and line 19 (MOVWF "
                    "TBLPTRU) may leave TBLPTRU other than 0"},
        {"TBLPTRU written with the upper byte of the table",
         "\tMOVLW UPPER t1\n\tMOVWF TBLPTRU\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n"
         "\tTBLRD*+\n\tBRA done\n\tORG 0x102\nt1\n\tDB 1,2",
         "", ""},
        {"a table's high byte left by another table, read in a routine",
         "\tMOVLW HIGH t2\n\tMOVWF TBLPTRH\n\tMOVLW LOW t2\n\tMOVWF TBLPTRL\n\tTBLRD*\n"
         "\tMOVLW HIGH t1\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tRCALL rd\n\tBRA done\nrd\n\tTBLRD*+\n\tRETURN\n"
         "t1\n\tDB 1,2\nt2\n\tDB 3,4",
         "pointer", "rd (line 26) reads TBLPTR, which is not loaded for one table"},
        // A channel byte the caller sets: the routine's test of it takes one branch, and on the
        // other only the port's own pointer is loaded. The routine is reached through another
        // that calls it twice (its first call writes through the caller's pointer).
        {"a channel byte set to the channel that keeps the pointer",
         "\tLFSR 0,X0\n\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel, "", ""},
        {"a channel byte set bit by bit", "\tLFSR 0,X0\n\tCLRF FLAG,0\n\tBSF FLAG,1,0\n" + kChannel, "", ""},
        {"a channel byte not known", "\tLFSR 0,X0\n\tMOVF X0,W\n\tMOVWF FLAG,0\n" + kChannel, "pointer",
         "(RCALL out) moves it in between"},
        {"a channel byte set to the port's channel", "\tLFSR 0,X0\n\tMOVLW 32\n\tMOVWF FLAG,0\n" + kChannel,
         "pointer pointer", "out (line 22) moves FSR0, and the load at line 15 (LFSR 0,X0) was never used"},
        {"a channel byte written again through a pointer",
         "\tMOVLW 2\n\tMOVWF FLAG,0\n\tLFSR 1,FLAG\n\tMOVLW 32\n\tMOVWF 0xFE7,0\n\tLFSR 0,X0\n" + kChannel, "pointer",
         "(RCALL out) moves it in between"},
        // Code at a vector is an interrupt's only where the program can enable interrupts (GIE
        // set in INTCON, or a RETFIE run); else it is whatever lies there (the library may).
        {"a channel byte an interrupt writes",
         "\tBRA start\n\tORG 8\n\tMOVLW 32\n\tMOVWF FLAG,0\n\tRETFIE 1\nstart\n\tBSF 0xFF2,7,0\n\tLFSR 0,X0\n"
         "\tMOVLW 2\n\tMOVWF FLAG,0\n" +
             kChannel,
         "pointer", "(RCALL out) moves it in between"},
        {"a channel byte an interrupt writes, enabled by MOVFF",
         "\tBRA start\n\tORG 8\n\tMOVLW 32\n\tMOVWF FLAG,0\n\tRETFIE 1\nstart\n\tMOVFF X0,0xFF2\n\tLFSR 0,X0\n"
         "\tMOVLW 2\n\tMOVWF FLAG,0\n" +
             kChannel,
         "pointer", "(RCALL out) moves it in between"},
        {"a channel byte written by code at a vector while interrupts stay off",
         "\tBRA start\n\tORG 8\n\tMOVLW 32\n\tMOVWF FLAG,0\n\tRETURN\nstart\n\tMOVLB 1\n\tBSF 0x1F2,7,1\n\tLFSR 0,X0\n"
         "\tMOVLW 2\n\tMOVWF FLAG,0\n" +
             kChannel,
         "", ""},
        // GIE as a known bit: clearing it, or giving it back through the carry it was copied
        // into (the EEPROM write's lock), enables nothing; the same Bsf after an instruction
        // that may change the carry, or a Bsf of GIE alone, does.
        {"a channel byte written at a vector while GIE is only cleared and given back",
         "\tBRA start\n\tORG 8\n\tMOVLW 32\n\tMOVWF FLAG,0\n\tRETFIE 1\nstart\n\tRCALL lock\n\tLFSR 0,X0\n"
         "\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel +
             "\nlock\n\tBCF STATUS,0,0\n\tBTFSC 0xFF2,7,0\n\tBSF STATUS,0,0\n\tBCF 0xFF2,7,0\n\tBTFSC 0xFF2,7,0\n"
             "\tBRA $ - 4\n\tMOVLW 85\n\tMOVWF 0xFA7,0\n\tBTFSC STATUS,0,0\n\tBSF 0xFF2,7,0\n\tRETURN",
         "", ""},
        {"a channel byte an interrupt writes, GIE given back after the carry may change",
         "\tBRA start\n\tORG 8\n\tMOVLW 32\n\tMOVWF FLAG,0\n\tRETFIE 1\nstart\n\tRCALL lock\n\tLFSR 0,X0\n"
         "\tMOVLW 2\n\tMOVWF FLAG,0\n" + kChannel +
             "\nlock\n\tBCF STATUS,0,0\n\tBTFSC 0xFF2,7,0\n\tBSF STATUS,0,0\n\tBCF 0xFF2,7,0\n\tADDLW 85\n"
             "\tBTFSC STATUS,0,0\n\tBSF 0xFF2,7,0\n\tRETURN",
         "pointer", "(RCALL out) moves it in between"},
        // The caller's pointer kept in RAM over a read of another table and given back: both
        // bytes given back make it the buffer's pointer again; the low byte alone leaves the
        // other table's high byte, so it points at the channel byte itself.
        {"a channel byte kept while the pointer is kept in RAM and given back",
         "\tLFSR 0,0x110\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tMOVFF FSR0L,0x011\n\tMOVFF 0xFEA,0x012\n\tLFSR 0,0x005\n"
         "\tMOVF 0xFEB,W,0\n\tMOVFF 0x011,FSR0L\n\tMOVFF 0x012,0xFEA\n" + kChannel,
         "", ""},
        {"a channel byte lost when only the pointer's low byte is given back",
         "\tLFSR 0,0x110\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tMOVFF FSR0L,0x011\n\tMOVFF 0xFEA,0x012\n\tLFSR 0,0x005\n"
         "\tMOVF 0xFEB,W,0\n\tMOVFF 0x011,FSR0L\n" + kChannel,
         "pointer", "(RCALL out) moves it in between"},
        {"a channel byte lost when the kept high byte is written over",
         "\tLFSR 0,0x110\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tMOVFF FSR0L,0x011\n\tMOVFF 0xFEA,0x012\n\tLFSR 0,0x005\n"
         "\tMOVF 0xFEB,W,0\n\tCLRF 0x012,0\n\tMOVFF 0x011,FSR0L\n\tMOVFF 0x012,0xFEA\n" + kChannel,
         "pointer", "(RCALL out) moves it in between"},
        // A routine's writes of a tested byte: what it leaves known on every return is known after
        // the call (flip sets the port bit: out takes its port branch, which loads FSR0 anew).
        {"a channel byte changed by a routine on the way",
         "\tLFSR 0,X0\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tRCALL flip\n" + kChannel + "\nflip\n\tBSF FLAG,5,0\n\tRETURN",
         "pointer pointer",
         "out (line 23) moves FSR0, and the load at line 15 (LFSR 0,X0) was never used"},
        {"a channel byte a routine selects, as lcd@crs does",
         "\tLFSR 0,X0\n\tRCALL select\n" + kChannel + "\nselect\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tRETURN", "", ""},
        // The access bit set on a variable outside the access bank: the access goes to an SFR.
        {"the access bit on a banked variable", "\tMOVLB 1\n\tMOVWF X1,0\n\tBRA done", "bank",
         "line 16 (MOVWF X1,0): bank: X1 is at 0x160, in bank 1, and the access bit sends it to 0xF60"},
        {"the access bit on an access-bank byte and an SFR", "\tMOVWF FLAG,0\n\tMOVWF 0xFE7,0\n\tBRA done", "", ""},
        // An assembler variable given anew before each use (a value macro's RETURN_VAR): each use
        // names the variable it held there, not the last one.
        {"an assembler variable named in two banks",
         "\tVARIABLE RV=X2\n\tMOVLB 2\n\tMOVWF RV\n\tVARIABLE RV=X0\n\tMOVLB 0\n\tMOVWF RV\n\tBRA done", "", ""},
        {"an assembler variable in another bank than the one selected",
         "\tVARIABLE RV=X2\n\tMOVLB 1\n\tMOVWF RV\n\tVARIABLE RV=X0\n\tMOVLB 0\n\tMOVWF RV\n\tBRA done", "bank",
         "RV is in bank 2, and the bank here is 1"},
        // A routine that writes through a pointer aimed at FSR0's bytes loads FSR0 (the stack's
        // pop of a string's address): a use after it is of that load, not of one moved before.
        {"a pointer loaded through another pointer by a routine",
         "\tLFSR 0,X0\n\tMOVWF INDF0\n\tRCALL sub\n\tLFSR 1,FSR0L\n\tRCALL popw\n\tMOVF INDF0,W\n\tBRA done\n"
         "sub\n\tLFSR 0,X1\n\tCLRF INDF0\n\tRETURN\npopw\n\tMOVLW 1\n\tMOVWF 0xFE6,0\n\tMOVWF 0xFE6,0\n\tRETURN",
         "", ""},
        {"a pointer used after a routine moved it, another pointer aimed elsewhere",
         "\tLFSR 0,X0\n\tMOVWF INDF0\n\tRCALL sub\n\tLFSR 1,X2\n\tRCALL popw\n\tMOVF INDF0,W\n\tBRA done\n"
         "sub\n\tLFSR 0,X1\n\tCLRF INDF0\n\tRETURN\npopw\n\tMOVLW 1\n\tMOVWF 0xFE6,0\n\tMOVWF 0xFE6,0\n\tRETURN",
         "pointer", "but the call at line 17 (RCALL sub) moves it in between"},
        // TBLPTRU left at 1 by a read beyond $FFFF, then a text read through a routine that reads
        // TBLPTRU as its caller left it (the compiler's code with its CLRF TBLPTRU taken out).
        {"TBLPTRU left other than 0 under a text read",
         "\tMOVLW 1\n\tMOVWF TBLPTRU\n\tTBLRD*\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n"
         "\tRCALL rd\n\tBRA done\nrd\n\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2",
         "pointer", "line 22 (RCALL rd): pointer: rd (line 25) reads a table through TBLPTRU as its caller left it, and "
                    "line 16 (MOVWF TBLPTRU) may leave TBLPTRU other than 0"},
        {"TBLPTRU cleared before a text read",
         "\tMOVLW 1\n\tMOVWF TBLPTRU\n\tTBLRD*\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n"
         "\tCLRF TBLPTRU\n\tRCALL rd\n\tBRA done\nrd\n\tTBLRD*+\n\tRETURN\nt1\n\tDB 1,2",
         "", ""},
        {"a channel byte a routine leaves known on one path only",
         "\tLFSR 0,X0\n\tRCALL select\n" + kChannel +
             "\nselect\n\tBTFSC 0x005,0,0\n\tRETURN\n\tMOVLW 2\n\tMOVWF FLAG,0\n\tRETURN",
         "pointer", "(RCALL out) moves it in between"},
    };
    for (const Case& c : cases) {
        const Assembled a = Assemble(Program(c.body));
        ASSERT_TRUE(a.ok) << c.name << "\n" << a.error;
        const auto findings = e2e::VerifyCode(a.input);
        EXPECT_EQ(Rules(findings), c.rules) << c.name << "\n" << e2e::DescribeFindings(findings);
        if (!findings.empty() && *c.message) {
            EXPECT_NE(findings[0].message.find(c.message), std::string::npos)
                << c.name << "\n" << findings[0].message;
        }
    }
}

// A program with interrupt handlers: two of the compiler's RAM bytes that the main program uses
// (TMP0, TMP1), one only the handler uses (TMP2), a variable of the program (CNT), the context
// slots in bank 5, and the main program that enables interrupts.
std::string InterruptProgram(const std::string& handler, const std::string& main = "") {
    return "\tLIST P=18F25K20\n#define _SYSTEM_VARIABLE_COUNT 3\n"
           "TMP0 = 0\nTMP1 = 1\nTMP2 = 2\nCNT = 3\n"
           "FSR0L EQU 0xFE9\nFSR0H EQU 0xFEA\nINDF0 EQU 0xFEF\nSTATUS EQU 0xFD8\nWREG EQU 0xFE8\nBSR EQU 0xFE0\n"
           "INTCON EQU 0xFF2\n"
           "\tORG 0\n\tBRA start\n\tORG 8\n" +
           handler + "\nstart\n\tBSF INTCON,7,0\n\tMOVWF TMP0,0\n\tMOVWF TMP1,0\n" + main +
           "\ndone\n\tBRA done\n\tEND\n";
}

// The interrupt rule: every path from a handler's entry to its return gives back W, STATUS, BSR,
// the pointers and the compiler's own RAM bytes the main program uses.
TEST(CodeVerifier, InterruptHandlersGiveBackWhatTheyChange) {
    const std::string saveFsr0 = "\tMOVFF FSR0L,0x5F0\n\tMOVFF FSR0H,0x5F1\n";
    const std::string useFsr0 = "\tLFSR 0,0x200\n\tCLRF INDF0\n\tINCF CNT,F,0\n";
    const std::string restoreFsr0 = "\tMOVFF 0x5F0,FSR0L\n\tMOVFF 0x5F1,FSR0H\n";
    struct InterruptCase {
        const char* name;
        std::string program;
        const char* rules;
        const char* message;
    };
    const std::vector<InterruptCase> cases = {
        {"FSR0 saved and given back", InterruptProgram(saveFsr0 + useFsr0 + restoreFsr0 + "\tRETFIE 1"), "", ""},
        // The low vector is a handler only where RCON's IPEN may be set: a banked write of a RAM
        // variable whose address ends in 0xD0 is none, a banked write in bank 15 or a write
        // through a pointer whose reach holds RCON is.
        {"a banked variable at 0x1D0, no write of RCON",
         InterruptProgram("X1D0 EQU 0x1D0\n\tRETFIE 1\n\tORG 0x18\n\tMOVLW 3\n\tRETURN", "\tMOVLB 1\n\tMOVWF X1D0,1\n"), "", ""},
        {"RCON written through bank 15",
         InterruptProgram("RCON EQU 0xFD0\n\tRETFIE 1\n\tORG 0x18\n\tMOVLW 3\n\tRETURN", "\tMOVLB 0x0F\n\tBSF RCON,7,1\n"), "interrupt",
         "the handler at vector 0x18"},
        {"RCON written through a pointer",
         InterruptProgram("\tRETFIE 1\n\tORG 0x18\n\tMOVLW 3\n\tRETURN", "\tLFSR 0,0xFD0\n\tBSF INDF0,7,0\n"), "interrupt",
         "the handler at vector 0x18"},
        {"the restore of FSR0 removed", InterruptProgram(saveFsr0 + useFsr0 + "\tRETFIE 1"), "interrupt",
         "interrupt: the handler at vector 0x08 (line 17 (MOVFF FSR0L,0x5F0)) returns with FSR0L changed at line 19 "
         "(LFSR 0,0x200), FSR0H changed at line 19 (LFSR 0,0x200), which the interrupted code may hold"},
        {"RETFIE 0 without W, STATUS and BSR given back",
         InterruptProgram("\tMOVLB 1\n\tMOVLW 3\n\tADDWF CNT,F,0\n\tRETFIE 0"), "interrupt",
         "returns with W changed at line 18 (MOVLW 3), STATUS changed at line 19 (ADDWF CNT,F,0), BSR changed at line 17 "
         "(MOVLB 1)"},
        {"W, STATUS and BSR kept by hand",
         InterruptProgram("\tMOVFF WREG,0x5F2\n\tMOVFF STATUS,0x5F3\n\tMOVFF BSR,0x5F4\n\tMOVLB 1\n\tINCF CNT,F,0\n"
                          "\tMOVFF 0x5F4,BSR\n\tMOVFF 0x5F2,WREG\n\tMOVFF 0x5F3,STATUS\n\tRETFIE 0"),
         "", ""},
        {"W and STATUS kept through swapped copies",
         InterruptProgram("\tMOVWF 0x5E,0\n\tSWAPF STATUS,W,0\n\tMOVWF 0x5D,0\n\tINCF CNT,F,0\n\tSWAPF 0x5D,W,0\n"
                          "\tMOVWF STATUS,0\n\tSWAPF 0x5E,F,0\n\tSWAPF 0x5E,W,0\n\tRETFIE 0"),
         "", ""},
        {"a compiler's byte a called routine changes",
         InterruptProgram("\tRCALL sub\n\tRETFIE 1\nsub\n\tCLRF TMP0,0\n\tRETURN"), "interrupt",
         "returns with TMP0 changed at line 20 (CLRF TMP0,0)"},
        {"a compiler's byte a called routine changes, saved around it",
         InterruptProgram("\tMOVFF TMP0,0x5F5\n\tRCALL sub\n\tMOVFF 0x5F5,TMP0\n\tRETFIE 1\nsub\n\tCLRF TMP0,0\n\tRETURN"),
         "", ""},
        {"a byte given back from a slot its save never wrote",
         InterruptProgram("\tMOVFF TMP0,0x5F5\n\tCLRF TMP0,0\n\tCLRF TMP1,0\n\tMOVFF 0x5F5,TMP0\n\tMOVFF 0x5F6,TMP1\n"
                          "\tRETFIE 1"),
         "interrupt", "returns with TMP1 given the value the byte at 0x5F6 had at line 21 (MOVFF 0x5F6,TMP1)"},
        {"a compiler's byte only the handler uses", InterruptProgram("\tCLRF TMP2,0\n\tRETFIE 1"), "", ""},
        {"a changed byte on one path of two",
         InterruptProgram("\tMOVFF TMP0,0x5F5\n\tBTFSC CNT,0,0\n\tBRA out\n\tCLRF TMP0,0\n\tMOVFF 0x5F5,TMP0\n\tRETFIE 1\n"
                          "out\n\tCLRF TMP0,0\n\tRETFIE 1"),
         "interrupt", "line 25 (RETFIE 1): interrupt: the handler at vector 0x08"},
        // A routine whose branch on a byte's bit changes TMP0: the handler sets that byte (kept
        // and given back around it) before the call, so the branch is taken only as the byte says
        // (a STR$ item's channel in BPFH keeps ch@snd off its SEROUT branch).
        {"a routine's branch that the byte the handler set rules out",
         InterruptProgram("\tMOVFF TMP2,0x5F7\n\tMOVLW 2\n\tMOVWF TMP2,0\n\tRCALL chan\n\tMOVFF 0x5F7,TMP2\n\tRETFIE 1\n"
                          "chan\n\tBTFSC TMP2,5,0\n\tCLRF TMP0,0\n\tRETURN"),
         "", ""},
        {"a routine's branch that the byte the handler set takes",
         InterruptProgram("\tMOVFF TMP2,0x5F7\n\tMOVLW 0x22\n\tMOVWF TMP2,0\n\tRCALL chan\n\tMOVFF 0x5F7,TMP2\n\tRETFIE 1\n"
                          "chan\n\tBTFSC TMP2,5,0\n\tCLRF TMP0,0\n\tRETURN"),
         "interrupt", "returns with TMP0 changed at line 25 (CLRF TMP0,0)"},
        {"a routine's branch on a byte the handler never set",
         InterruptProgram("\tRCALL chan\n\tRETFIE 1\nchan\n\tBTFSC TMP2,5,0\n\tCLRF TMP0,0\n\tRETURN"), "interrupt",
         "returns with TMP0 changed at line 21 (CLRF TMP0,0)"},
        // The software stack's pointer stepped on by a push and back by its pop (in a routine, as
        // pop@2 does) is given back; a push without its pop is not.
        {"a push and its pop through FSR2",
         InterruptProgram("POSTINC2 EQU 0xFDE\nPOSTDEC2 EQU 0xFDD\n\tMOVWF POSTINC2,0\n\tMOVWF POSTINC2,0\n\tRCALL unpush\n"
                          "\tMOVF POSTDEC2,F,0\n\tRETFIE 1\nunpush\n\tMOVF POSTDEC2,F,0\n\tRETURN"),
         "", ""},
        {"a push without its pop",
         InterruptProgram("POSTINC2 EQU 0xFDE\nPOSTDEC2 EQU 0xFDD\n\tMOVWF POSTINC2,0\n\tMOVWF POSTINC2,0\n\tRCALL unpush\n"
                          "\tRETFIE 1\nunpush\n\tMOVF POSTDEC2,F,0\n\tRETURN"),
         "interrupt", "returns with FSR2L changed at line 21 (RCALL unpush), FSR2H changed at line 21 (RCALL unpush)"},
        {"a push on one path of two",
         InterruptProgram("POSTINC2 EQU 0xFDE\n\tBTFSC CNT,0,0\n\tMOVWF POSTINC2,0\n\tRETFIE 1"), "interrupt",
         "returns with FSR2L changed at line 19 (MOVWF POSTINC2,0)"},
        // The polled form: the check routine finds GIE cleared by the interrupt and goes to the
        // handler, which ends with RETFIE between two statements.
        {"a polled handler that changes a compiler's byte",
         InterruptProgram("\tRETURN", "\tRCALL chk\n\tMOVF TMP1,W,0\n\tBRA done\nchk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n"
                                       "\tBRA hnd\nhnd\n\tMOVLW 7\n\tMOVWF TMP1,0\n\tRETFIE 0"),
         "interrupt",
         "the polled handler called at chk (line 26) returns with TMP1 changed at line 31 (MOVWF TMP1,0), which the "
         "interrupted code may hold; the code after a check reads them first: TMP1 at line 23 (MOVF TMP1,W,0)"},
        // It runs between statements: a byte the code after the check writes before reading it is
        // no statement's.
        {"a polled handler that changes a byte the next statement writes first",
         InterruptProgram("\tRETURN", "\tRCALL chk\n\tCLRF TMP1,0\n\tMOVF TMP1,W,0\n\tBRA done\nchk\n\tBTFSC INTCON,7,0\n"
                                       "\tRETURN 0\n\tBRA hnd\nhnd\n\tMOVLW 7\n\tMOVWF TMP1,0\n\tRETFIE 0"),
         "", ""},
        // W is followed from the check on: a check placed inside a statement, where W holds the
        // divisor DV@32 takes, is a finding; so is one whose next routine reads W.
        {"a polled check where W is live",
         InterruptProgram("\tRETURN", "\tMOVLW 3\n\tRCALL chk\n\tMOVWF CNT,0\n\tBRA done\nchk\n\tBTFSC INTCON,7,0\n"
                                       "\tRETURN 0\n\tBRA hnd\nhnd\n\tMOVLW 7\n\tMOVWF CNT,0\n\tRETFIE 0"),
         "interrupt",
         "returns with W changed at line 31 (MOVLW 7), which the interrupted code may hold; the code after a check "
         "reads them first: W at line 24 (MOVWF CNT,0)"},
        {"a polled check before a routine that takes W",
         InterruptProgram("\tRETURN", "\tMOVLW 3\n\tRCALL chk\n\tRCALL div\n\tBRA done\ndiv\n\tADDWF CNT,F,0\n\tRETURN\n"
                                       "chk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tBRA hnd\nhnd\n\tMOVLW 7\n\tMOVWF CNT,0\n\tRETFIE 0"),
         "interrupt", "the code after a check reads them first: W at line 24 (RCALL div)"},
        {"a polled check where the next statement loads W first",
         InterruptProgram("\tRETURN", "\tMOVLW 3\n\tRCALL chk\n\tMOVLW 4\n\tMOVWF CNT,0\n\tBRA done\nchk\n\tBTFSC INTCON,7,0\n"
                                       "\tRETURN 0\n\tBRA hnd\nhnd\n\tMOVLW 7\n\tMOVWF CNT,0\n\tRETFIE 0"),
         "", ""},
        {"a polled handler that keeps the compiler's bytes",
         InterruptProgram("\tRETURN", "\tRCALL chk\n\tBRA done\nchk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tBRA hnd\n"
                                       "hnd\n\tMOVLW 7\n\tMOVWF CNT,0\n\tRETFIE 0"),
         "", ""},
        // STATUS is followed flag by flag, as W is: a check inside a sum's carry chain or between
        // a compare and its branch is a finding where its handler changes the flags; the flag
        // the next statement writes first, or a handler that gives STATUS back, is none.
        {"a polled check inside a carry chain",
         InterruptProgram("\tRETURN", "\tMOVF TMP0,W,0\n\tADDWF CNT,F,0\n\tRCALL chk\n\tMOVLW 0\n\tADDWFC TMP1,F,0\n"
                                       "\tBRA done\nchk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tBRA hnd\nhnd\n\tINCF CNT,F,0\n\tRETFIE 0"),
         "interrupt",
         "returns with STATUS changed at line 33 (INCF CNT,F,0), which the interrupted code may hold; the code after "
         "a check reads them first: STATUS (C) at line 26 (ADDWFC TMP1,F,0)"},
        {"a polled check between a compare and its branch",
         InterruptProgram("\tRETURN", "\tMOVF TMP0,W,0\n\tXORLW 5\n\tRCALL chk\n\tBZ done\n\tCLRF CNT,0\n"
                                       "\tBRA done\nchk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tBRA hnd\nhnd\n\tINCF CNT,F,0\n\tRETFIE 0"),
         "interrupt", "the code after a check reads them first: STATUS (Z) at line 25 (BZ done)"},
        {"a polled check before a routine that takes the carry",
         InterruptProgram("\tRETURN", "\tRCALL chk\n\tRCALL addc\n\tBRA done\naddc\n\tMOVLW 0\n\tADDWFC TMP1,F,0\n\tRETURN\n"
                                       "chk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tBRA hnd\nhnd\n\tINCF CNT,F,0\n\tRETFIE 0"),
         "interrupt", "the code after a check reads them first: STATUS (C) at line 23 (RCALL addc)"},
        {"a polled check where the next statement sets the flag it tests",
         InterruptProgram("\tRETURN", "\tRCALL chk\n\tMOVF TMP0,W,0\n\tBZ done\n\tRCALL addc\n\tBRA done\n"
                                       "addc\n\tMOVLW 0\n\tADDWF TMP1,F,0\n\tADDWFC TMP1,F,0\n\tRETURN\n"
                                       "chk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tBRA hnd\nhnd\n\tINCF CNT,F,0\n\tRETFIE 0"),
         "", ""},
        {"a polled check inside a carry chain, its handler giving STATUS back",
         InterruptProgram("\tRETURN", "\tMOVF TMP0,W,0\n\tADDWF CNT,F,0\n\tRCALL chk\n\tMOVLW 0\n\tADDWFC TMP1,F,0\n"
                                       "\tBRA done\nchk\n\tBTFSC INTCON,7,0\n\tRETURN 0\n\tMOVFF STATUS,0x100\n\tBRA hnd\n"
                                       "hnd\n\tINCF CNT,F,0\n\tMOVFF 0x100,STATUS\n\tRETFIE 0"),
         "", ""},
    };
    for (const InterruptCase& c : cases) {
        const Assembled a = Assemble(c.program);
        ASSERT_TRUE(a.ok) << c.name << "\n" << a.error;
        const auto findings = e2e::VerifyCode(a.input);
        EXPECT_EQ(Rules(findings), c.rules) << c.name << "\n" << e2e::DescribeFindings(findings);
        if (!findings.empty() && *c.message) {
            EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << c.name << "\n" << findings[0].message;
        }
    }
    // Without any write of INTCON or RETFIE on the paths from reset, the code at the vector is no
    // handler: nothing is checked there.
    std::string off = InterruptProgram("\tCLRF TMP0,0\n\tRETFIE 1");
    off.replace(off.find("\tBSF INTCON,7,0\n"), 16, "");
    const Assembled a = Assemble(off);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(Rules(e2e::VerifyCode(a.input)), "");
}

// A handler that pushes and pops through FSR2 (the software stack) writes nothing of the tracked
// bytes when FSR2 points above them whenever an interrupt can come: the main program's channel
// byte stays known, and chan's port branch (a load of FSR0) is not taken under its STR$-like
// caller. FSR2 loaded low, or loaded only after interrupts are on, may write over it.
TEST(CodeVerifier, AStackPointerAboveTheTrackedBytesKeepsThemKnownInAHandler) {
    auto program = [](const std::string& before, const std::string& after) {
        return "\tLIST P=18F25K20\nFLAG EQU 0x010\nX1 EQU 0x160\n"
               "FSR2L EQU 0xFD9\nFSR2H EQU 0xFDA\nINDF0 EQU 0xFEF\nPOSTINC0 EQU 0xFEE\nPOSTINC2 EQU 0xFDE\n"
               "POSTDEC2 EQU 0xFDD\nINTCON EQU 0xFF2\n"
               "\tORG 0\n\tBRA start\n\tORG 8\n"
               "\tMOVFF FSR2L,0x5F0\n\tMOVFF FSR2H,0x5F1\n\tMOVWF POSTINC2,0\n\tMOVF POSTDEC2,F,0\n"
               "\tMOVFF 0x5F0,FSR2L\n\tMOVFF 0x5F1,FSR2H\n\tRETFIE 1\n"
               "start\n" + before + "\tBSF INTCON,7,0\n" + after +
               "\tMOVLW 2\n\tMOVWF FLAG,0\n\tLFSR 0,X1\n\tRCALL chan\n\tCLRF INDF0\n"
               "done\n\tBRA done\n"
               "chan\n\tBTFSC FLAG,5,0\n\tBRA port\n\tMOVWF POSTINC0\n\tRETURN\n"
               "port\n\tLFSR 0,0x260\n\tCLRF INDF0\n\tRETURN\n\tEND\n";
    };
    const struct {
        const char* name;
        std::string program;
        const char* rules;
    } cases[] = {
        {"FSR2 loaded with the stack's address before interrupts are on", program("\tLFSR 2,0x5E0\n", ""), ""},
        {"FSR2 loaded into the tracked bytes", program("\tLFSR 2,0x020\n", ""), "pointer"},
        {"FSR2 loaded after interrupts are on", program("", "\tLFSR 2,0x5E0\n"), "pointer"},
    };
    for (const auto& c : cases) {
        const Assembled a = Assemble(c.program);
        ASSERT_TRUE(a.ok) << c.name << "\n" << a.error;
        const auto findings = e2e::VerifyCode(a.input);
        EXPECT_EQ(Rules(findings), c.rules) << c.name << "\n" << e2e::DescribeFindings(findings);
    }
}

// The findings of a case with the library declarations `declarations`: their rules, and a part of
// the first one's message.
void ExpectFindings(const std::string& name, const std::string& program,
                    const std::vector<e2e::RoutineDeclaration>& declarations, const char* rules, const char* message) {
    const Assembled a = Assemble(Program(program));
    ASSERT_TRUE(a.ok) << name << "\n" << a.error;
    e2e::VerifierInput input = a.input;
    input.declarations = declarations;
    const auto findings = e2e::VerifyCode(input);
    EXPECT_EQ(Rules(findings), rules) << name << "\n" << e2e::DescribeFindings(findings);
    if (!findings.empty() && *message) {
        EXPECT_NE(findings[0].message.find(message), std::string::npos) << name << "\n" << findings[0].message;
    }
}

// The unset rule: a library routine's test of an access-bank byte as its caller left it, where no
// path from reset has written that byte by name, tests whatever the RAM holds. Here lib@x tests
// FLAG's bit 1 (the channel, as ch@snd tests BPFH); lib@y tests 0x005 only once its own flag in
// FLAG says that it wrote 0x005 (busout's address flag and GPR).
TEST(CodeVerifier, BytesTestedBeforeAnyPathSetsThem) {
    const std::string routines =
        "\nlib@x\n\tBTFSC FLAG,1,0\n\tCLRF 0x011,0\n\tRETURN\n"
        "lib@y\n\tBTFSS FLAG,6,0\n\tBRA first\n\tBTFSC 0x005,0,0\n\tRETURN\n\tRETURN\n"
        "first\n\tMOVWF 0x005,0\n\tBSF FLAG,6,0\n\tRETURN\n"
        "lib@z\n\tMOVF FLAG,W,0\n\tXORLW 3\n\tBTFSC STATUS,2,0\n\tBRA z@3\n\tRETURN\n"
        "z@3\n\tBTFSC 0x007,0,0\n\tCLRF 0x011,0\n\tRETURN\n"
        "lib@c\n\tBTFSC 0x008,0,0\n\tBSF 0x009,4,0\n\tRETURN\n"
        "lib@d\n\tBTFSC 0x009,4,0\n\tCLRF 0x011,0\n\tRETURN\n"
        "lib@e\n\tBTFSC 0x00A,0,0\n\tBSF 0x00B,2,0\n\tBTFSC 0x00B,2,0\n\tCLRF 0x011,0\n\tRETURN\n"
        "sav@r\n\tMOVFF FLAG,0x012\n\tBSF FLAG,6,0\n\tBTFSC FLAG,6,0\n\tCLRF 0x013,0\n\tMOVFF 0x012,FLAG\n\tRETURN\n"
        "oth@w\n\tMOVFF 0x00C,0x114\n\tRETURN\n"
        "lib@f\n\tMOVF 0x00D,W,0\n\tCPFSEQ FSR0L,0\n\tCLRF 0x011,0\n\tRETURN";
    struct UnsetCase {
        const char* name;
        std::string body;
        const char* rules;
        const char* message;
    };
    const std::vector<UnsetCase> cases = {
        {"a channel byte no path sets", "\tRCALL lib@x\n\tBRA done",
         "unset", "line 15 (RCALL lib@x): unset: lib@x (line 18) tests the byte at 0x10 as its caller left it, and no "
                  "path from reset has written it"},
        {"a channel byte set first", "\tMOVLW 2\n\tMOVWF FLAG,0\n\tRCALL lib@x\n\tBRA done", "", ""},
        {"a channel byte set on one path of two",
         "\tBTFSC STATUS,0,0\n\tCLRF FLAG,0\n\tRCALL lib@x\n\tBRA done", "", ""},
        {"a channel byte set by another routine", "\tRCALL set@x\n\tRCALL lib@x\n\tBRA done\nset@x\n\tBSF FLAG,1,0\n"
                                                  "\tRETURN", "", ""},
        {"a channel byte written only through a pointer",
         "\tLFSR 0,FLAG\n\tCLRF INDF0\n\tRCALL lib@x\n\tBRA done", "unset", "tests the byte at 0x10"},
        {"a byte tested only once a flag says it was written, the flag unknown after a write through a pointer",
         "\tCLRF FLAG,0\n\tMOVFF X0,0xFE1\n\tCLRF 0xFE7,0\n\tRCALL lib@y\n\tBRA done", "", ""},
        {"the same flag worked out from data by the caller",
         "\tMOVF X0,W\n\tMOVWF FLAG,0\n\tRCALL lib@y\n\tBRA done", "unset", "lib@y (line 24) tests the byte at 0x5"},
        {"the same routine of the program's own", "\tRCALL own\n\tBRA done\nown\n\tBTFSC 0x006,1,0\n\tCLRF X0\n\tRETURN",
         "", ""},
        // lib@z picks its way by comparing FLAG with 3 (ch@rcv choosing the receiver by the input
        // channel): the caller's FLAG is passed in as a tested byte's is.
        {"a channel byte compared with a constant, set to another channel first",
         "\tCLRF FLAG,0\n\tRCALL lib@z\n\tBRA done", "", ""},
        {"the same byte set to the channel whose branch tests a byte no path sets",
         "\tMOVLW 3\n\tMOVWF FLAG,0\n\tRCALL lib@z\n\tBRA done", "unset", "tests the byte at 0x7 as its caller left it"},
        {"the same byte never set", "\tRCALL lib@z\n\tBRA done", "unset", "tests the byte at 0x7 as its caller left it"},
        // lib@c copies a bit of 0x008 into 0x009 (a skip over one bit write: the number routines
        // gathering a receiver's parity flag); lib@d decides by that copy.
        {"a bit the caller left copied, and nothing decides by it", "\tRCALL lib@c\n\tBRA done", "", ""},
        {"the copy of a bit no path sets decided on by another routine", "\tRCALL lib@c\n\tRCALL lib@d\n\tBRA done",
         "unset", "lib@d (line 47) tests the byte at 0x9 as its caller left it"},
        {"the copy of a bit the caller set decided on", "\tBSF 0x008,0,0\n\tRCALL lib@c\n\tRCALL lib@d\n\tBRA done",
         "", ""},
        // sav@r keeps FLAG in 0x012 while it uses it, and gives it back (a polled handler's
        // context around its bus statements): lib@y's flag is then the caller's cleared one.
        {"a flag given back from where a routine kept it", "\tCLRF FLAG,0\n\tRCALL sav@r\n\tRCALL lib@y\n\tBRA done",
         "", ""},
        // FLAG kept in a save place outside the tracked bytes (a polled check's PS#BPF after the
        // variables) around a call, and given back: the bits it had at the save.
        {"a flag given back from its save place outside the tracked bytes",
         "\tCLRF FLAG,0\n\tMOVFF FLAG,0x112\n\tBSF FLAG,6,0\n\tRCALL lib@c\n\tMOVFF 0x112,FLAG\n\tRCALL lib@y\n"
         "\tBRA done", "", ""},
        {"a flag given back from a place another byte is also copied into",
         "\tCLRF FLAG,0\n\tMOVFF FLAG,0x114\n\tBSF FLAG,6,0\n\tRCALL oth@w\n\tMOVFF 0x114,FLAG\n\tRCALL lib@y\n"
         "\tBRA done", "unset", "tests the byte at 0x5 as its caller left it"},
        {"a flag given back from its save place after a write through a pointer that reaches it",
         "\tCLRF FLAG,0\n\tMOVFF FLAG,0x116\n\tBSF FLAG,6,0\n\tLFSR 1,0x116\n\tSETF 0xFE7,0\n\tMOVFF 0x116,FLAG\n"
         "\tRCALL lib@y\n\tBRA done", "unset", "tests the byte at 0x5 as its caller left it"},
        {"the same flag left set by the routine", "\tCLRF FLAG,0\n\tRCALL sav@r\n\tBSF FLAG,6,0\n\tRCALL lib@y\n\tBRA done",
         "unset", "lib@y (line 25) tests the byte at 0x5 as its caller left it"},
        // lib@f compares FSR0L with the end byte 0x00D (ch@snd's RPFH): a compare with a byte no
        // path sets decides as a test of it does.
        {"an end byte compared before any path set it", "\tLFSR 0,X0\n\tRCALL lib@f\n\tBRA done", "unset",
         "lib@f (line 67) tests the byte at 0xD as its caller left it, and no path from reset has written it"},
        {"an end byte set before the compare", "\tLFSR 0,X0\n\tMOVLW 0x66\n\tMOVWF 0x00D,0\n\tRCALL lib@f\n\tBRA done",
         "", ""},
        {"a copy decided on by the routine that made it, into a byte the caller set",
         "\tCLRF 0x00B,0\n\tRCALL lib@e\n\tBRA done", "unset", "tests the byte at 0xA as its caller left it"},
    };
    for (const UnsetCase& c : cases)
        ExpectFindings(c.name, c.body + routines, {{"lib@x", 0}, {"lib@y", 0}, {"lib@z", 0}, {"lib@c", 0}, {"lib@d", 0}, {"lib@e", 0}, {"sav@r", 0}, {"oth@w", 0}, {"set@x", 0}, {"lib@f", 0}}, c.rules,
                       c.message);
}

// A library routine's declaration against its body: one that loads FSR0 and declares nothing is
// a finding; declared, it is clean.
TEST(CodeVerifier, DeclarationsAgainstTheirBodies) {
    const std::string body = "\tRCALL r@x\n\tBRA done\nr@x\n\tLFSR 0,X1\n\tCLRF INDF0\n\tMOVLB 1\n\tRETURN";
    const Assembled a = Assemble(Program(body));
    ASSERT_TRUE(a.ok) << a.error;
    e2e::VerifierInput input = a.input;
    input.declarations = {{"r@x", 0}};
    auto findings = e2e::VerifyCode(input);
    ASSERT_EQ(Rules(findings), "declared") << e2e::DescribeFindings(findings);
    EXPECT_NE(findings[0].message.find("r@x (line 18): declared: the library routine r@x leaves FSR0 (line 18 (LFSR "
                                       "0,X1)), the bank (line 20 (MOVLB 1)) changed, and its declaration does not say so"),
              std::string::npos)
        << findings[0].message;
    input.declarations = {{"R@X", 1 | 32}};
    findings = e2e::VerifyCode(input);
    EXPECT_EQ(Rules(findings), "") << e2e::DescribeFindings(findings);
}

// Every routine of the library's table declares what it leaves changed, and the labels of one
// routine (a routine listed under several flags) declare the same.
TEST(CodeVerifier, EveryLibraryRoutineDeclares) {
    std::map<std::string, uint32_t> seen;
    for (const auto& d : e2e::LibraryDeclarations()) {
        auto [it, added] = seen.emplace(d.label, d.changes);
        EXPECT_TRUE(added || it->second == d.changes) << d.label;
    }
    EXPECT_GT(seen.size(), 200u);
    // A pointer left moved on is a pointer the routine changes.
    for (const auto& [label, changes] : seen)
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_FALSE((changes & (64u << n)) && !(changes & (1u << (n == 3 ? 3 : n))))
                << label << " leaves pointer " << n << " moved on without declaring it changed";
}

// The stepped rule: a library routine that steps its caller's pointer on (POSTINC0, TBLRD*+) is
// a finding where the caller uses that pointer again without loading it, unless its declaration
// says that it leaves the pointer moved on. A routine of the program is not judged.
TEST(CodeVerifier, SteppedPointers) {
    struct SteppedCase {
        const char* name;
        std::string body;
        uint32_t changes;  // the declaration of lib@x
        const char* rules;
        const char* message;
    };
    constexpr uint32_t kFsr0 = 1, kTblptr = 8, kFsr0MovedOn = 64, kTblptrMovedOn = 512;
    const std::string text = "\nt1\n\tDB 1,2,3,4";
    const std::vector<SteppedCase> cases = {
        {"a routine that steps FSR0, and its caller's use after it",
         "\tLFSR 0,X0\n\tRCALL lib@x\n\tCLRF INDF0\n\tBRA done\nlib@x\n\tMOVWF POSTINC0\n\tRETURN", kFsr0, "stepped",
         "line 17 (CLRF INDF0): stepped: FSR0 is used here as line 15 (LFSR 0,X0) loaded it, but lib@x (called at line 16 "
         "(RCALL lib@x)) steps it on at line 20 (MOVWF POSTINC0), and its declaration does not say that it leaves FSR0 "
         "moved on"},
        {"declared to leave FSR0 moved on",
         "\tLFSR 0,X0\n\tRCALL lib@x\n\tCLRF INDF0\n\tBRA done\nlib@x\n\tMOVWF POSTINC0\n\tRETURN",
         kFsr0 | kFsr0MovedOn, "", ""},
        {"the caller loads FSR0 again after it",
         "\tLFSR 0,X0\n\tRCALL lib@x\n\tLFSR 0,X0\n\tCLRF INDF0\n\tBRA done\nlib@x\n\tMOVWF POSTINC0\n\tRETURN",
         kFsr0, "", ""},
        {"the caller never uses FSR0 again",
         "\tLFSR 0,X0\n\tRCALL lib@x\n\tBRA done\nlib@x\n\tMOVWF POSTINC0\n\tRETURN", kFsr0, "", ""},
        {"a routine that steps FSR0 by arithmetic, through a routine of its own",
         "\tLFSR 0,X0\n\tRCALL lib@x\n\tMOVF INDF0,W\n\tBRA done\nlib@x\n\tRCALL in@x\n\tRETURN\nin@x\n\tINCF FSR0L,F\n"
         "\tRETURN",
         kFsr0, "stepped", "steps it on at line 20 (RCALL in@x)"},
        {"a routine that loads its own FSR0 (the pointer rule's)",
         "\tLFSR 0,X0\n\tMOVWF INDF0\n\tRCALL lib@x\n\tCLRF INDF0\n\tBRA done\nlib@x\n\tLFSR 0,X1\n\tMOVWF POSTINC0\n"
         "\tRETURN",
         kFsr0, "pointer", "moves it in between"},
        {"the table read steps TBLPTR, and the caller reads on",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tRCALL lib@x\n\tTBLRD*\n"
         "\tBRA done\nlib@x\n\tTBLRD*+\n\tRETURN" + text,
         kTblptr, "stepped", "TBLPTR is used here"},
        {"the table read declared to leave TBLPTR moved on",
         "\tMOVLW LOW t1\n\tMOVWF TBLPTRL\n\tMOVLW HIGH t1\n\tMOVWF TBLPTRH\n\tCLRF TBLPTRU\n\tRCALL lib@x\n\tTBLRD*\n"
         "\tBRA done\nlib@x\n\tTBLRD*+\n\tRETURN" + text,
         kTblptr | kTblptrMovedOn, "", ""},
    };
    for (const SteppedCase& c : cases) ExpectFindings(c.name, c.body, {{"lib@x", c.changes}}, c.rules, c.message);
    // The same routine of the program's own (no declaration) is not judged.
    const Assembled a = Assemble(Program("\tLFSR 0,X0\n\tRCALL sub\n\tCLRF INDF0\n\tBRA done\nsub\n\tMOVWF POSTINC0\n\tRETURN"));
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(Rules(e2e::VerifyCode(a.input)), "");
}

}  // namespace

namespace {

// A hand change of a compiled .asm: every line (without its blanks around) that the pattern
// matches is left out.
struct HandChange {
    std::string pattern;
    std::regex lines;
};

// The findings of the verifier over a program of tests/e2e/verifier compiled by the installed
// driver at one optimiser level, assembled as the runner assembles it; with `change`, over its .asm
// changed by hand (`deleted` counts the lines it left out).
std::vector<e2e::VerifierFinding> CompiledFindings(const fs::path& program, int level, std::string& error,
                                                   const HandChange* change = nullptr, int* deleted = nullptr) {
    platform::TempFolder work("tarvel-verify-");
    const fs::path source = work.path() / program.filename();
    std::string text;
    platform::ReadWholeFile(program, text);
    platform::ReplaceFile(source, text);
    platform::ReplaceFile(fs::path(source).replace_extension(".kvr"), e2e::OptimiserLevelPreamble(level));
    const fs::path dist = testsupport::DistFolder();
    platform::RunProcess(dist / "tarvel", {source.string()}, platform::ChildOutput::Null, nullptr, work.path());
    std::string asmText, result;
    platform::ReadWholeFile(fs::path(source).replace_extension(".kve"), result);
    if (result.rfind("18F25K20,", 0) != 0 || !platform::ReadWholeFile(fs::path(source).replace_extension(".asm"), asmText)) {
        error = "the program did not compile: " + result;
        return {};
    }
    if (change != nullptr) {
        std::istringstream in(asmText);
        std::string changed;
        int left = 0;
        for (std::string line; std::getline(in, line);) {
            const size_t first = line.find_first_not_of(" \t\r");
            const size_t last = line.find_last_not_of(" \t\r");
            const std::string bare = first == std::string::npos ? "" : line.substr(first, last - first + 1);
            if (std::regex_search(bare, change->lines)) {
                ++left;
                continue;
            }
            changed += line + "\n";
        }
        asmText = changed;
        if (deleted != nullptr) *deleted = left;
    }
    const Assembled a = Assemble(asmText, dist / "Includes" / "sources");
    if (!a.ok) {
        error = a.error.substr(0, 2000);
        return {};
    }
    e2e::VerifierInput input = a.input;
    input.declarations = e2e::LibraryDeclarations();
    return e2e::VerifyCode(input);
}

// What a line of a program says the verifier finds: "<rule> AT LEVELS <levels>: <part of the
// message>", or "NOTHING".
struct Expected {
    std::string rule, fragment;
    std::vector<int> levels = {0, 1, 2, 3};
};
Expected ReadExpected(const std::string& line) {
    Expected e;
    if (line.rfind("NOTHING", 0) == 0) return e;
    std::istringstream words(line.substr(0, line.find(':')));
    std::string word;
    words >> e.rule >> word >> word;  // "<rule> AT LEVELS"
    e.levels.clear();
    for (int level; words >> level;) e.levels.push_back(level);
    e.fragment = line.substr(line.find(':') + 2);
    return e;
}

// The findings at one level against what was expected.
void CheckFindings(const std::vector<e2e::VerifierFinding>& findings, const Expected& e, int level,
                   const std::string& what) {
    const bool expected = std::find(e.levels.begin(), e.levels.end(), level) != e.levels.end() && !e.rule.empty();
    bool found = false;
    for (const auto& f : findings) found = found || (f.rule == e.rule && f.message.find(e.fragment) != std::string::npos);
    if (expected)
        EXPECT_TRUE(found) << what << " level " << level << ": no " << e.rule << " finding with \"" << e.fragment
                           << "\"\n" << e2e::DescribeFindings(findings);
    else
        EXPECT_TRUE(findings.empty()) << what << " level " << level << "\n" << e2e::DescribeFindings(findings);
}

}  // namespace

// The reproducers of faults the verifier exists to find. Each program says on a line
// "' VERIFIER FINDS <rule> AT LEVELS <levels>: <part of the message>" of the code today's compiler
// writes; once its fault is mended that line becomes "' VERIFIER FINDS NOTHING", the program guards
// the mend, and lines "' HAND CHANGE DELETES /<pattern>/ FINDS <rule> AT LEVELS <levels>: <part of
// the message>" bring the fault back by hand: the compiled .asm without the lines the pattern
// matches (a restore, a save of the context) gives that finding.
TEST(CodeVerifier, FindsTheFaultsOfItsPrograms) {
    const fs::path folder = testsupport::SourceFolder() / "tests" / "e2e" / "verifier";
    int programs = 0, handChanges = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".bas") continue;
        ++programs;
        std::string text;
        platform::ReadWholeFile(entry.path(), text);
        const std::string name = entry.path().filename().string();
        // A program the compiler refuses: its message in the result file, at every level.
        const std::string refuses = "' COMPILER REFUSES: ";
        if (const size_t r = text.find(refuses); r != std::string::npos) {
            const std::string message = text.substr(r + refuses.size(), text.find('\n', r) - r - refuses.size());
            for (int level = 0; level <= 3; ++level) {
                std::string error;
                const auto findings = CompiledFindings(entry.path(), level, error);
                EXPECT_NE(error.find(message), std::string::npos) << name << " level " << level << "\n" << error;
            }
            continue;
        }
        const std::string marker = "' VERIFIER FINDS ";
        const size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos) << entry.path() << " says nothing of what the verifier finds";
        const Expected plain = ReadExpected(text.substr(at + marker.size(), text.find('\n', at) - at - marker.size()));
        for (int level = 0; level <= 3; ++level) {
            std::string error;
            const auto findings = CompiledFindings(entry.path(), level, error);
            ASSERT_EQ(error, "") << entry.path() << " level " << level;
            CheckFindings(findings, plain, level, name);
        }
        const std::string hand = "' HAND CHANGE DELETES /";
        for (size_t h = text.find(hand); h != std::string::npos; h = text.find(hand, h + 1)) {
            const std::string line = text.substr(h + hand.size(), text.find('\n', h) - h - hand.size());
            const size_t close = line.find("/ FINDS ");
            ASSERT_NE(close, std::string::npos) << name << ": " << line;
            ++handChanges;
            const HandChange change{line.substr(0, close), std::regex(line.substr(0, close))};
            const Expected e = ReadExpected(line.substr(close + 8));
            for (int level = 0; level <= 3; ++level) {
                std::string error;
                int deleted = 0;
                const auto findings = CompiledFindings(entry.path(), level, error, &change, &deleted);
                ASSERT_EQ(error, "") << name << " /" << change.pattern << "/ level " << level;
                EXPECT_GT(deleted, 0) << name << ": /" << change.pattern << "/ matches no line at level " << level;
                CheckFindings(findings, e, level, name + " without /" + change.pattern + "/");
            }
        }
    }
    EXPECT_GE(programs, 4);
    EXPECT_GE(handChanges, 4);
}

namespace {

// One line change of a compiled .asm: in the code of the statement whose marker line holds
// `statement` ("" anywhere, the library too), every line (blanks around it left out) that
// `line` matches becomes `replacement` ("" leaves it out).
struct LineChange {
    std::string statement;
    std::string line;
    std::string replacement;
};

// `asmText` with the changes made; `made` counts the lines changed.
std::string ChangedByHand(const std::string& asmText, const std::vector<LineChange>& changes, int& made) {
    std::istringstream in(asmText);
    std::string out, marker;
    made = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("; IN [") != std::string::npos) marker = line;
        const size_t first = line.find_first_not_of(" \t\r");
        const size_t last = line.find_last_not_of(" \t\r");
        const std::string bare = first == std::string::npos ? "" : line.substr(first, last - first + 1);
        bool changed = false;
        for (const LineChange& c : changes) {
            if (changed || (!c.statement.empty() && marker.find(c.statement) == std::string::npos)) continue;
            if (!std::regex_match(bare, std::regex(c.line))) continue;
            if (!c.replacement.empty()) out += c.replacement + "\n";
            changed = true;
            ++made;
        }
        if (!changed) out += line + "\n";
    }
    return out;
}

}  // namespace

// Faults the verifier exists to find, brought back by hand into the code today's compiler writes
// (the compiler writes them right now): the changed .asm gives the finding, and gpsim shows the
// wrong value it gives; the .asm as compiled verifies clean and gives the right value.
TEST(CodeVerifier, FindsFaultsChangedIntoCompiledCode) {
    struct HandChanged {
        const char* name;
        std::string program;
        int level;
        std::vector<LineChange> changes;
        const char* rule;  // "": the change is right code, and the verifier finds nothing
        const char* fragment;
        std::string right, wrong;  // "; EXPECT" and "; E2E-GPSIM" lines of each run
    };
    const std::string usart =
        "; E2E-GPSIM frequency 64000000\n; E2E-GPSIM module library libgpsim_modules\n"
        "; E2E-GPSIM module load usart U1\n; E2E-GPSIM U1.rxbaud = 9600\n; E2E-GPSIM U1.txbaud = 9600\n"
        "; E2E-GPSIM node ntx\n; E2E-GPSIM attach ntx portc6 U1.RXPIN\n; E2E-GPSIM U1.console = true\n";
    // A text read after a string: the third character of "123xy".
    const std::string textRead =
        "DIM S1 AS STRING * 8\nDIM S2 AS STRING * 8\nDIM C AS BYTE\nS1 = \"123\"\nS2 = S1 + \"xy\"\nC = S2[3]\nEND\n";
    const std::string textReadRight = "; EXPECT C = 120\n; EXPECT S2 = \"123xy\"\n";
    std::vector<HandChanged> cases = {
        // The STR$ item's choice of its string (BPFH) and its end (RPFH) taken out: ch@snd tests
        // BPFH as the RAM holds it and sends the digits out of the serial port.
        {"a STR$ item that never selects its string",
         "DIM S AS STRING * 8\nEDATA 20, 30\nS = STR$(DEC EREAD 1)\nHRSOUT \"x\"\nEND\n", 0,
         {{"S = STR$(DEC EREAD 1)", "MOVWF (BPFH|RPFH),0", ""}},
         "unset", "tests BPFH as its caller left it, and no path from reset has written it",
         "; EXPECT S = \"30\"\n", "; EXPECT S = \"\"\n"},
        // hrsout steps the string loop's FSR0 on after each character it sends.
        {"a routine that steps its caller's pointer on",
         "DIM S AS STRING * 8\nS = \"abc\"\nHRSOUT S, \"!\"\nDELAYMS 5\nEND\n", 0,
         {{"", "Movwf 4013", "\tMovwf 4013\n\tMovf 4078,F"}},
         "stepped", "but hrsout (called at",
         usart + "; EXPECT USART = abc!\n", usart + "; EXPECT USART = ac!\n"},
        // The access bit set on a bank-1 variable: the write goes to PRODH (0xFF4).
        {"the access bit on a banked variable",
         "DIM G AS BYTE AT $1F3\nDIM X AS BYTE AT $1F4\nDIM Y AS BYTE AT $1F5\nG = 1 : X = 2 : Y = 3\nX = 5\nEND\n", 1,
         {{"X = 5", "MOVWF _X", "\tMOVWF _X,0"}},
         "bank", "_X is at 0x1F4, in bank 1, and the access bit sends it to 0xFF4 (PRODH)",
         "; EXPECT X = 5\n; EXPECT G = 1\n; EXPECT Y = 3\n", "; EXPECT X = 2\n; EXPECT G = 1\n; EXPECT Y = 3\n"},
        // The STR$'s pointer aimed at the channel byte BPFH instead of its string: the first
        // digit written through FSR0 changes the channel, ch@snd takes its SEROUT branch, which
        // loads FSR0 anew, and the string is never written.
        {"a pointer whose writes reach the channel byte",
         "DIM S1 AS STRING * 12\nDIM BKD AS DWORD\nBKD = 77\nSEROUT PORTC.1, 84, [\"y\", S1, \"38zm\"]\n"
         "S1 = STR$(BIN24 (BKD & 2147483647))\nEND\n", 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,BPFH"}},
         "pointer", "(LFSR 0,BPFH) loaded it, but the call at",
         "; EXPECT S1 = \"000000000000\"\n", "; EXPECT S1 = \"\"\n"},
        // A CREAD beyond $FFFF leaves TBLPTRU at 1, and the text "DE" is read from $1xxxx.
        {"TBLPTRU left other than 0 under a text read",
         "DIM S1 AS STRING * 8\nDIM S2 AS STRING * 8\nDIM B AS BYTE\nDIM C AS BYTE\nS1 = \"abc\"\n"
         "B = CREAD $10000\nS2 = S1 + \"DE\"\nC = S2[3]\nEND\n", 0,
         {{"S2 = S1 + \"DE\"", "CLRF TBLPTRU,0", ""}},
         "pointer", "may leave TBLPTRU other than 0",
         "; EXPECT C = 68\n; EXPECT S2 = \"abcDE\"\n", "; EXPECT C = 255\n"},
        // A text read's CLRF TBLPTRU made a MOVWF of the W that holds LOW of the text's label.
        {"a known W other than 0 written to TBLPTRU before a text read",
         textRead, 0,
         {{"S2 = S1 + \"XY\"", "CLRF TBLPTRU,0", "\tMOVWF TBLPTRU,0"}},
         "pointer", "may leave TBLPTRU other than 0",
         textReadRight, "; EXPECT C = 255\n"},
        // An INCF of TBLPTRU right after its CLRF, before a text read: the text "xy" is read from
        // $1xxxx (a carry's INCF stands behind the skip on the carry out of TBLPTRH).
        {"TBLPTRU counted up right after it was cleared, before a text read",
         textRead, 0,
         {{"S2 = S1 + \"XY\"", "CLRF TBLPTRU,0", "\tCLRF TBLPTRU,0\n\tINCF TBLPTRU,F,0"}},
         "pointer", "may leave TBLPTRU other than 0",
         textReadRight, "; EXPECT C = 255\n"},
        // A digit count's byte (GEN4H) that no path sets: the number routine tests it through the
        // Z flag of its MOVF ("Movf GEN4H,W / Btfsc STATUS,Z"), no skip on the byte itself, and
        // without BIN24's count it leaves the leading zeros out.
        {"a number item's digit count taken out",
         "DIM S1 AS STRING * 12\nDIM BKD AS DWORD\nBKD = 77\nS1 = STR$(BIN24 (BKD & 2147483647))\nEND\n", 0,
         {{"S1 = STR$(BIN24", "MOVWF GEN4H,0", ""}},
         "unset", "tests GEN4H as its caller left it, and no path from reset has written it",
         "; EXPECT S1 = \"000000000000\"\n", "; EXPECT S1 = \"1001101\"\n"},
        // STR$'s choice of its end (RPFH) alone taken out: ch@snd compares FSR0L with a byte no
        // path set (right in gpsim only because RPFH powers up as 0 there).
        {"a STR$ item that never sets the end of its string",
         "DIM S AS STRING * 8\nEDATA 20, 30\nS = STR$(DEC EREAD 1)\nHRSOUT \"x\"\nEND\n", 0,
         {{"S = STR$(DEC EREAD 1)", "MOVWF RPFH,0", ""}},
         "unset", "tests RPFH as its caller left it, and no path from reset has written it",
         "; EXPECT S = \"30\"\n", "; EXPECT S = \"30\"\n"},
    };
    // The polled form: a check call put by hand inside a statement, where W or a flag of STATUS is
    // live (the program clears GIE itself, so the handler runs at that check). The check keeps W
    // and STATUS for its handler, so the values are right and the verifier finds nothing; without
    // that keeping, the divisor, the product's low byte, the carry or the compare's Z is the
    // handler's.
    const std::string polled =
        "DIM A AS WORD\nDIM K AS WORD\nDIM J AS WORD\nDIM S AS WORD\nDIM H AS WORD\nDIM E AS BYTE\n"
        "ON INTERRUPT GOTO HANDLER\nA = 1000\nS = 65000\nDISABLE\nINTCON.7 = 0\nK = A * 300\nK = DIV32 7\n"
        "INTCON.7 = 0\nJ = A * 300\nINTCON.7 = 0\nS = S + A\nINTCON.7 = 0\nIF A = 1000 THEN E = 1\nENABLE\n"
        "GOTO FINISH\nDISABLE\nHANDLER:\n  H = A * 1234\n  H = DIV32 1000\n  RESUME\nENABLE\nFINISH:\nEND\n";
    const auto expect = [](const std::string& k, const std::string& j, const std::string& s, const std::string& e) {
        return "; EXPECT K = " + k + "\n; EXPECT J = " + j + "\n; EXPECT S = " + s + "\n; EXPECT E = " + e +
               "\n; EXPECT H = 1234\n";
    };
    const std::string polledRight = expect("42857", "37856", "464", "1");
    const LineChange checkBeforeDivide{"K = DIV32 7", "MOVLW 7", "\tMOVLW 7\n\tRCALL INT@LBL1"};
    const LineChange checkAfterProduct{"J = A * 300", "RCALL M@PY", "\tRCALL M@PY\n\tRCALL INT@LBL1"};
    const LineChange checkInCarryChain{"S = S + A", "ADDWF _S,F,0", "\tADDWF _S,F,0\n\tRCALL INT@LBL1"};
    const LineChange checkBeforeBranch{"IF A = 1000", "MOVLW 232", "\tMOVLW 232\n\tRCALL INT@LBL1"};
    const std::vector<LineChange> wNotKept = {{"", "MOVFF WREG,PS#WREG", ""}, {"", "MOVFF PS#WREG,WREG", ""}};
    const std::vector<LineChange> statusNotKept = {{"", "MOVFF STATUS,PS#STATUS", ""},
                                                   {"", "MOVFF PS#STATUS,STATUS", ""}};
    const auto with = [](LineChange first, const std::vector<LineChange>& more) {
        std::vector<LineChange> all{std::move(first)};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<HandChanged> polledCases = {
        {"a polled check between the divisor put in W and DV@32", polled, 1, {checkBeforeDivide}, "", "",
         polledRight, polledRight},
        {"a polled check between M@PY and the MOVWF of its product", polled, 1, {checkAfterProduct}, "", "",
         polledRight, polledRight},
        {"a polled check inside a sum's carry chain", polled, 1, {checkInCarryChain}, "", "", polledRight, polledRight},
        {"a polled check between a compare and its branch", polled, 1, {checkBeforeBranch}, "", "", polledRight,
         polledRight},
        // DV@32's first rotation ("Rlcf PP0H,W") takes the dividend's top bit into the carry and
        // throws its W away: the carry it rotates in is read by nothing, so the handler's STATUS
        // there changes no value.
        {"a polled check before DV@32, STATUS not kept", polled, 1, with(checkBeforeDivide, statusNotKept), "", "",
         polledRight, polledRight},
        {"a polled check before DV@32, W not kept", polled, 1, with(checkBeforeDivide, wNotKept), "interrupt",
         "the code after a check reads them first: W at line", polledRight, expect("1428", "37856", "464", "1")},
        {"a polled check after M@PY, W not kept", polled, 1, with(checkAfterProduct, wNotKept), "interrupt",
         "the code after a check reads them first: W at line", polledRight, expect("42857", "37842", "464", "1")},
        {"a polled check inside a carry chain, STATUS not kept", polled, 1, with(checkInCarryChain, statusNotKept),
         "interrupt", "the code after a check reads them first: STATUS (C) at line", polledRight,
         expect("42857", "37856", "208", "1")},
        {"a polled check before a branch on Z, STATUS not kept", polled, 1, with(checkBeforeBranch, statusNotKept),
         "interrupt", "the code after a check reads them first: STATUS (Z) at line", polledRight,
         expect("42857", "37856", "464", "0")},
    };
    cases.insert(cases.end(), polledCases.begin(), polledCases.end());
    // The STR$'s pointer moved onto the compiler's own bytes: its string's first digits are written
    // over the number routine's work bytes (PP0 on) or its channel byte (BPFH), and the string
    // holds other digits or none.
    const std::string strItem = "DIM S1 AS STRING * 12\nDIM BKD AS DWORD\nBKD = 77\n"
                                "S1 = STR$(BIN24 (BKD & 2147483647))\nEND\n";
    const std::string strRight = "; EXPECT S1 = \"000000000000\"\n";
    const std::vector<HandChanged> ownByteCases = {
        {"a STR$ pointer loaded with a work register's address", strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,PP0"}}, "pointer",
         "(LFSR 0,PP0) loaded it onto PP0, one of the compiler's own bytes, which it uses itself", strRight,
         "; EXPECT S1 = \"011000001100000\"\n"},
        {"a write through PLUSW0 onto the channel byte", strItem, 0,
         {{"S1 = STR$(BIN24", "MOVWF BPFH,0", "\tMOVWF BPFH,0\n\tMOVLW LOW (BPFH - S1)\n\tCLRF 0xFEB,0"}}, "pointer",
         "it writes through FSR0 plus W onto BPFH, one of the compiler's own bytes: W moves it there from S1",
         strRight, "; EXPECT S1 = \"\"\n"},
        {"a STR$ pointer's low byte wrapped onto a work register", strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,S1\n\tMOVLW LOW (PP0 - S1)\n\tADDWF 0xFE9,F,0"}}, "pointer",
         "(ADDWF 0xFE9,F,0) moved it onto PP0, one of the compiler's own bytes", strRight,
         "; EXPECT S1 = \"011000001100000\"\n"},
        {"a STR$ pointer's low byte wrapped onto the channel byte", strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,S1\n\tMOVLW LOW (BPFH - S1)\n\tADDWF 0xFE9,F,0"}}, "pointer",
         "(ADDWF 0xFE9,F,0) moved it onto BPFH, one of the compiler's own bytes",
         strRight, "; EXPECT S1 = \"\"\n"},
        {"a STR$ pointer's low byte moved down onto a work register", strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,S1\n\tMOVLW LOW (S1 - PP0)\n\tSUBWF 0xFE9,F,0"}}, "pointer",
         "(SUBWF 0xFE9,F,0) moved it onto PP0, one of the compiler's own bytes", strRight,
         "; EXPECT S1 = \"011000001100000\"\n"},
        // Three bytes before the string put it at 16: rotated right, its pointer lands on PP7 (8).
        {"a STR$ pointer's low byte rotated onto a work register",
         "DIM QA AS BYTE\nDIM QB AS BYTE\nDIM QC AS BYTE\n" + strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,S1\n\tRRNCF 0xFE9,F,0"}}, "pointer",
         "(RRNCF 0xFE9,F,0) moved it onto PP7, one of the compiler's own bytes", strRight,
         "; EXPECT S1 = \"0000011000001100\"\n"},
        // Loaded onto PP2, which out@bin32 never names: its digits go on from there over PP7,
        // the value it shifts out.
        {"a STR$ pointer loaded below the work registers it steps onto", strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,PP2"}}, "pointer",
         "(LFSR 0,PP2) loaded it onto PP7, one of the compiler's own bytes, which it uses itself", strRight,
         "; EXPECT S1 = \"01100000110000011\"\n"},
        {"a STR$ pointer's low byte masked onto the channel byte", strItem, 0,
         {{"S1 = STR$(BIN24", "LFSR 0,S1", "\tLFSR 0,S1\n\tMOVLW 3\n\tANDWF 0xFE9,F,0"}}, "pointer",
         "(ANDWF 0xFE9,F,0) moved it onto BPFH, one of the compiler's own bytes",
         strRight, "; EXPECT S1 = \"\"\n"},
    };
    cases.insert(cases.end(), ownByteCases.begin(), ownByteCases.end());
    // Both priorities: the low handler keeps STATUS, W and BSR at the top of RAM (0x5DF on), the
    // high one its pointers above them. A variable placed there by hand (the compiler refuses an
    // AT inside a save area) is written by every low-priority run: V, which the main program set,
    // gets STATUS and W; the high handler's count CNT gets W. Each handler alone gives everything
    // back.
    const std::string priorities =
        "DIM CNT AS BYTE AT $5D8\nDIM LCNT AS BYTE\nDIM V AS WORD AT $5D0\nON_INTERRUPT GOTO IHR\n"
        "ON_LOW_INTERRUPT GOTO ILR\nV = 1000\nRCON.7 = 1\nIPR1.0 = 0\nPIE1.0 = 1\nT1CON = %00000001\n"
        "T0CON = %11000110\nINTCON = %11100000\nWHILE LCNT < 3 : WEND\nINTCON = 0\nEND\n"
        "INT_SUB_START\nIHR:\nCONTEXT SAVE\nCNT = CNT + 1\nINTCON.2 = 0\nCONTEXT RESTORE\nHIGH_INT_SUB_END\n"
        "LOW_INT_SUB_START\nILR:\nCONTEXT SAVE\nLCNT = LCNT + 1\nPIR1.0 = 0\nCONTEXT RESTORE\nLOW_INT_SUB_END\n";
    const std::string prioritiesRight = "; EXPECT V = 1000\n; EXPECT CNT = 6\n; EXPECT LCNT = 3\n";
    const std::vector<HandChanged> saveAreaCases = {
        {"a variable of the main program in the low handler's save area", priorities, 0,
         {{"", "_V = 1488", "_V = 1503"}, {"", "_VH = 1489", "_VH = 1504"}}, "interrupt",
         "keeps STATUS in _V, which line", prioritiesRight, "; EXPECT V = 784\n"},
        {"the high handler's variable in the low handler's save area", priorities, 0,
         {{"", "CNT = 1496", "CNT = 1504"}}, "interrupt",
         "(INCF CNT,F) of the handler at vector 0x08 names too", prioritiesRight, "; EXPECT CNT = 4\n; EXPECT V = 1000\n"},
    };
    cases.insert(cases.end(), saveAreaCases.begin(), saveAreaCases.end());
    for (const HandChanged& c : cases) {
        platform::TempFolder work("tarvel-hand-");
        const fs::path source = work.path() / "prog.bas";
        platform::ReplaceFile(source, c.program);
        platform::ReplaceFile(work.path() / "prog.kvr", e2e::OptimiserLevelPreamble(c.level));
        const fs::path dist = testsupport::DistFolder();
        platform::RunProcess(dist / "tarvel", {source.string()}, platform::ChildOutput::Null, nullptr, work.path());
        std::string asmText, result;
        platform::ReadWholeFile(work.path() / "prog.kve", result);
        ASSERT_TRUE(result.rfind("18F25K20,", 0) == 0 && platform::ReadWholeFile(work.path() / "prog.asm", asmText))
            << c.name << ": the program did not compile: " << result;
        int made = 0;
        const std::string changed = ChangedByHand(asmText, c.changes, made);
        EXPECT_GT(made, 0) << c.name << ": the hand change no longer meets a line of the compiled code";
        for (const bool hand : {false, true}) {
            const Assembled a = Assemble(hand ? changed : asmText, dist / "Includes" / "sources");
            ASSERT_TRUE(a.ok) << c.name << "\n" << a.error;
            e2e::VerifierInput input = a.input;
            input.declarations = e2e::LibraryDeclarations();
            const auto findings = e2e::VerifyCode(input);
            bool found = false;
            for (const auto& f : findings) found = found || (f.rule == c.rule && f.message.find(c.fragment) != std::string::npos);
            if (hand && *c.rule)
                EXPECT_TRUE(found) << c.name << ": no " << c.rule << " finding with \"" << c.fragment << "\"\n"
                                   << e2e::DescribeFindings(findings);
            else if (hand)
                EXPECT_TRUE(findings.empty()) << c.name << " changed by hand\n" << e2e::DescribeFindings(findings);
            else
                EXPECT_TRUE(findings.empty()) << c.name << " as compiled\n" << e2e::DescribeFindings(findings);
            // The run in gpsim: the values each code gives.
            const fs::path run = work.path() / (hand ? "changed.asm" : "compiled.asm");
            platform::ReplaceFile(run, (hand ? changed : asmText) + (hand ? c.wrong : c.right));
            e2e::RunOptions options;
            options.program = run;
            options.dist = dist;
            EXPECT_EQ(e2e::RunProgram(options), 0) << c.name << (hand ? " changed by hand" : " as compiled");
        }
    }
}
