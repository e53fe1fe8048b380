#pragma once
// Mnemonics: the one layer through which every code generator appends PIC18 instructions to the
// code list. It fixes the text of every instruction line, decides access bank versus bank select
// for each file-register operand, tracks the selected RAM bank and whether W holds a known
// literal, and writes the branch/call placeholders and run-time library calls.
//
// Everything here appends only in pass 4; bank tracking (SelectRamBank ...) works in every pass.
// Line shape: "\t" + Mnemonic + " " + operands, e.g. "\tMovf X,W,0" (",0" in the access bank).
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"

namespace compiler {

// ---------------------------------------------------------------------------------------------
// Emitter state
// ---------------------------------------------------------------------------------------------

extern int32_t CurrentRamBank;    // 0..15 known, 255 unknown
extern uint8_t WValueUnknown;     // 1: W unknown; 0: W holds WLiteral
extern std::string WLiteral;
// 1 when the last instruction appended was a skip instruction (Btfss, Btfsc, Cpfseq, Cpfsgt,
// Cpfslt, Decfsz, Incfsz, Dcfsnz, Infsnz, Tstfsz): the next instruction may not run, so what it
// would put into W is not known afterwards.
extern uint8_t LastWasSkip;

// `text` without its leading and trailing blanks and tabs.
std::string TrimBlanks(const std::string& text);

// The access-bank rule: a <= AccessRamEnd or a >= AccessSfrStart.
bool InAccessBank(const std::string& name);

// The address of a name the symbol table knows (a leading "-"/"~" and a ".bit" are ignored);
// false for anything unknown, so that two unknown names never count as the same register.
bool ResolvedAddress(const std::string& name, uint32_t& address);

// ---------------------------------------------------------------------------------------------
// Single-instruction emitters
// ---------------------------------------------------------------------------------------------

// File register with destination (toFile true: ",F"; false: ",W"). Bank select first.
void EmitAddwf(const std::string& name, bool toFile);
void EmitAddwfc(const std::string& name, bool toFile);
void EmitAndwf(const std::string& name, bool toFile);
void EmitComf(const std::string& name, bool toFile);
void EmitDecf(const std::string& name, bool toFile);
void EmitDecfsz(const std::string& name, bool toFile);
void EmitIncf(const std::string& name, bool toFile);
void EmitIncfsz(const std::string& name, bool toFile);
void EmitIorwf(const std::string& name, bool toFile);
void EmitRlcf(const std::string& name, bool toFile);
void EmitRlncf(const std::string& name, bool toFile);
void EmitRrcf(const std::string& name, bool toFile);
void EmitRrncf(const std::string& name, bool toFile);
void EmitSubfwb(const std::string& name, bool toFile);
void EmitSubwf(const std::string& name, bool toFile);
void EmitSubwfb(const std::string& name, bool toFile);
void EmitSwapf(const std::string& name, bool toFile);
void EmitXorwf(const std::string& name, bool toFile);
void EmitDcfsnz(const std::string& name, bool toFile);

void EmitMovf(const std::string& name, bool toFile);
void EmitMovfToW(const std::string& name);
void EmitNegf(const std::string& name);
void EmitInfsnzToFile(const std::string& name);
void EmitInfsnzToW(const std::string& name);
void EmitInfsnz(const std::string& name, bool toFile);
void EmitClrf(const std::string& name);
void EmitSetf(const std::string& name);
void EmitMovwf(const std::string& name);
void EmitMulwf(const std::string& name);
void EmitTstfsz(const std::string& name);
void EmitCpfseq(const std::string& name);
void EmitCpfsgt(const std::string& name);
void EmitCpfslt(const std::string& name);
void EmitBtfss(const std::string& name, uint8_t bit);
void EmitBtfsc(const std::string& name, uint8_t bit);
void EmitBtfssBanked(const std::string& name, uint8_t bit);
void EmitBtfscBanked(const std::string& name, uint8_t bit);
void EmitBsf(const std::string& name, uint8_t bit);
void EmitBcf(const std::string& name, uint8_t bit);
void EmitBsfBanked(const std::string& name, uint8_t bit);
void EmitBcfBanked(const std::string& name, uint8_t bit);
void EmitBtg(const std::string& name, uint8_t bit);
void EmitMovlw(const std::string& literal);
void EmitAddlw(const std::string& literal);
void EmitAndlw(const std::string& literal);
void EmitIorlw(const std::string& literal);
void EmitSublw(const std::string& literal);
void EmitXorlw(const std::string& literal);
void EmitRetlw(const std::string& literal);
void EmitMullw(const std::string& literal);
void EmitLfsr(const std::string& fsr, const std::string& value);
void EmitMovlb(const std::string& bank);
void EmitMovff(const std::string& source, const std::string& destination);
void EmitTblrd(const std::string& suffix);
void EmitNop();
void EmitSleep();
void EmitClrwdt();
void EmitClrfWreg();
void EmitRetfie();
void EmitRetfieOperand(const std::string& operand);
void EmitDecfBnz(const std::string& name, const std::string& label, bool toFile);
// An inner label: W unknown; the bank selected here is recorded, and a branch back to the label
// selects it again first (ForgetInnerLabelBanks at the start of a pass).
void EmitInnerLabel(const std::string& text);
// The bank every way into a label about to be placed agrees on: the jumps written to it so far and
// the line before it (unless that is a jump or return no skip guards); 255 when they differ,
// `whenNoWay` when nothing is known to reach it. Forgets the label's jumps.
int32_t BankOnArrival(const std::string& label, int32_t whenNoWay);
void ForgetInnerLabelBanks();
void EmitNothing();

// STATUS shorthands.
void EmitClearCarry();
void EmitSetCarry();
void EmitClearDigitCarry();
void EmitSetDigitCarry();
void EmitClearZero();
void EmitSetZero();
void EmitSkipIfCarry();
void EmitSkipIfNoCarry();
void EmitSkipIfDigitCarry();
void EmitSkipIfNoDigitCarry();
void EmitSkipIfZero();
void EmitSkipIfNotZero();

// Bank selection.
void SelectRamBank(const std::string& name);
void ForceRamBank(const std::string& name);
void ResetRamBank();
void ForceResetRamBank();

// Called by EmitLine for every line it appends: keeps LastWasSkip in step with hand-written lines.
void NoteEmittedLine(const std::string& line);

// W into a byte (Movwf, nothing for WREG) and bit 0 of W into a bit variable.
void StoreWToByte(const std::string& destination);
void StoreWToBit(const std::string& destination, uint8_t bit);

// The RETURN statement (and EXIT_DEBUG).
void CompileReturn();

// ---------------------------------------------------------------------------------------------
// Branch and call placeholders
// ---------------------------------------------------------------------------------------------

// "NOP;[BRA@] label" when OptimiserLevel is not 0, else "\tBra label"; W unknown.
void EmitCall(const std::string& label);
void EmitRcall(const std::string& label);
void EmitGoto(const std::string& label);
void EmitBra(const std::string& label);
void EmitBz(const std::string& label);
void EmitBnz(const std::string& label);
void EmitBc(const std::string& label);
void EmitBnc(const std::string& label);
void EmitBn(const std::string& label);
void EmitBnn(const std::string& label);
void EmitBov(const std::string& label);
void EmitBnov(const std::string& label);
void GotoLabel(const std::string& label);
void EmitFarJump(const std::string& label);
void EmitFarCall(const std::string& label);
void EmitJumpToLabel(const std::string& label);
void EmitBranchOrFarJump(const std::string& label);
void EmitJumpOnBit(uint8_t sense, const std::string& name, uint8_t bit, const std::string& label);
void EmitListDirective();
void EmitNolistDirective();
void CompileJumpLabel();

// ---------------------------------------------------------------------------------------------
// Run-time library calls and the required-routine flags
// ---------------------------------------------------------------------------------------------

inline constexpr size_t kRequiredRoutineSlots = 1301;  // slots 0 to 1300
extern std::vector<uint8_t> RequiredRoutineFlags;

void EmitLibraryCall(const std::string& routine);
void EmitSubroutineCall(const std::string& label);
void EmitDebugLineCall(const std::string& routineLabel);

// Constant stores (built with the typed moves): the constant text into a WORD variable.
void StoreConstantToWord(const std::string& text, const std::string& destination);

// Register reservations of the float routines (built with the float generators).
void UseAargVariables();
void UseBargVariables();
void UseFloatConversionVariables();
void UseFloatVariables();
void UseFloatFunctionVariables();

}  // namespace compiler

namespace compiler {

// ---------------------------------------------------------------------------------------------
// The software stack (FSR2 points at the next free byte; the stack grows upwards)
// ---------------------------------------------------------------------------------------------
// A value goes on lowest byte first, so its highest byte is on top; a pop copies the same bytes
// back in the same order. Bytes are popped in line (PLUSW2 with W = -1, then FSR2 - 1); two and
// four bytes through "pop@2" and "pop@4", which take the destination in FSR1.
inline constexpr size_t kPop4Slot = 972;
inline constexpr size_t kPop2Slot = 973;
void EmitPushW();
void EmitPushByte(const std::string& name);
void EmitPushWord(const std::string& name);
void EmitPushDword(const std::string& name);
void EmitPushFloat(const std::string& name);
void EmitPushBit(const std::string& name, uint8_t bit);
void EmitPushLabelAddress(const std::string& label);
void EmitPopW();
void EmitPopByte(const std::string& name);
void EmitPopWord(const std::string& name);
void EmitPopDword(const std::string& name);
void EmitPopFloat(const std::string& name);
void EmitPopBit(const std::string& name, uint8_t bit);

}  // namespace compiler
