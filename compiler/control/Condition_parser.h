#pragma once
// Conditions and the block statements IF, SELECT CASE, WHILE and REPEAT. They compile their body
// through CompileLinesUntilTerminator with a block label and look at CommandWord afterwards for
// their closing word; they report a missing closing word themselves.
#include <cstdint>
#include <string>

namespace compiler {

extern int32_t ConditionCompilerState;  // 7 at the start of every pass

void CompileIf(int32_t lineNumberPlus1, const std::string& fileName, const std::string& blockLabel);
void CompileSelectCase(int32_t lineNumberPlus1, const std::string& fileName,
                       const std::string& blockLabel);
void CompileWhile(int32_t lineNumberPlus1, const std::string& fileName);
void CompileRepeat(int32_t lineNumberPlus1, const std::string& fileName, const std::string& blockLabel);

// ---------------------------------------------------------------------------------------------
// The condition compiler. A condition is read from the scan position of the current line:
//   condition := andTerm { (OR | XOR) andTerm }      andTerm := unary { AND unary }
//   unary := [BYTE | WORD | DWORD | FLOAT] [NOT | !] operand [relop [cast] operand]
// with relop one of = == < <= <> > >= ! !=. A lone operand compares with 0 (<> 0).
// One comparison without NOT branches to the false label itself; anything else leaves the
// condition's truth value in W with STATUS.Z set exactly when it is false, and the statement
// jumps on Z (ParseCondition's result says which). Running values of AND and OR live in the
// condition temporaries SP#P10 and SP#P9; NOT applies to its own comparison.
// ---------------------------------------------------------------------------------------------

struct ConditionStateRecord {
    std::string Token;            // the token after the condition (THEN, ":", "" ...)
    int32_t TokenStart = 0;       // the scan position where Token began
    std::string OperandName[3];   // [1] left, [2] right operand of the comparison being built
    std::string TypeLetter[3];    // B W D F T C, and Q Z L for strings
    uint8_t OperandBit[3] = {0, 0, 0};
    char OperandSign[3] = {' ', ' ', ' '};  // '-' for a negative constant (its text is the magnitude)
    uint8_t OperandSlot = 1;
    std::string Relation;         // "E", "NE", "G", "L", "GE", "LE"
    std::string ComparisonCode;   // Relation + TypeLetter[1] + TypeLetter[2]
    uint8_t CastType = 255;       // 0, 1, 4, 22 while a cast word is in force
    uint8_t ComparisonCount = 0;
    uint8_t NotSeen = 0;
    int32_t SavedTempCounter = 0;
    char Sign = ' ';              // the sign of the last constant read
    std::string ErrorFile;
    int32_t ErrorLine = 0;
    int32_t LeftKind = 1;         // type code of the left operand (the temporary type of the right)
    uint8_t TempIndex = 9;        // the first condition temporary: SP#P9
    uint8_t Failed = 0;           // an error ended the condition
};
extern ConditionStateRecord ConditionState;

// Resets the per-condition fields and notes the statement's position for ReportConditionError.
void StartCondition(int32_t lineNumberPlus1, const std::string& fileName);
// Compiles the condition at the scan position with `falseLabel` as the target when it is false.
// Returns true when the statement must add JumpIfConditionZero(falseLabel) itself. Afterwards
// ConditionState.Token holds the token that followed the condition (already read past) and the
// KVP#VAR counter is back where it was.
bool ParseCondition(const std::string& falseLabel);
// ParseCondition plus the final zero-flag jump when needed.
void CompileConditionJump(const std::string& falseLabel);

std::string MakeConditionLabel();                       // "bc@LL" + LabelCounter, then ++
void EmitConditionLabel(const std::string& label);      // the label, then RAM bank 0
void EmitConditionJump(const std::string& label);       // EmitJumpToLabel
void JumpIfConditionZero(const std::string& label);     // jump when STATUS.Z is set
void JumpIfConditionNotZero(const std::string& label);  // jump when STATUS.Z is clear
// One operand of SELECT CASE into ConditionState slot 1 (the selector) or 2 (a CASE value):
// a variable, a constant (a minus in OperandSign), or a temporary that an expression, an array
// element or a signed variable was computed into. Ends at a relation, ",", TO or the statement's
// end. False after a reported error.
bool CompileCaseOperand(uint8_t slot);
// The width a SELECT's selector and its CASE values are compared in, from the selector's own
// operands (read from the scan position on) and `caseValuesNeedDword`, the block's CASE values;
// never what the relation compiled before left. `SetCaseWidth` puts it back for each CASE line
// (a body's IF may have compiled a relation of its own in between).
bool SelectorWidthIsDword(bool caseValuesNeedDword, bool caseValuesNeedWord);
// True when a CASE value on the CASE or TCASE line `line` is one that a comparison of its own
// works in at least 16 bits (a WORD, an expression, a constant above 255, as RelationNeedsDword
// weighs a side): a sign on the selector is then applied in 16 bits.
bool CaseLineNeedsWord(const std::string& line);
void SetCaseWidth(bool dword);

// An error at the statement's line (not the line being scanned), under the rules of ReportError.
void ReportConditionError(const std::string& text, const std::string& file, int32_t line);

}  // namespace compiler
