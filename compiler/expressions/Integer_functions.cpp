// The integer functions ABS, NCD, DCD, ISQR and DIG, the RANDOM word with its SEED statement, and
// the compile-time functions VARPTR and SIZEOF. Each reads its one argument (a bracketed argument
// is read as a whole, whatever follows the bracket), loads it into the entry registers of its
// run-time routine and stores the result into the target by the target's type. A constant
// argument is worked out while compiling.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Function_compilers.h"
#include "compiler/expressions/Integer_functions.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Wreg_keeper.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/library/Library_18_function_slots.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Declare.h"

namespace compiler {

namespace {

// These index RequiredRoutineFlags through Require, as the funcslots names do elsewhere.
// CompileDigFunction picks 860 for a value held in a WORD and 861 for one that needs a DWORD, and
// adds 3 beside 861 when UnsignedDwords is 1.
constexpr int kDigSlot = 860, kDig32Slot = 861, kDig32UnsignedSlot = 3;

// Names the work registers that the code emitted next will mention. The callers list a register's
// bytes one by one, so a routine that starts using a further byte needs its name added to the list
// in front of its call.
void Use(std::initializer_list<const char*> names) {
    for (const char* n : names) UseSystemVariable(n);
}

// Sets the flag to 1 instead of counting, so asking for the same routine twice makes no
// difference. The slot is used as an index without a range check, and it has to belong to the
// label given to the EmitLibraryCall beside it.
void Require(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The argument
// ---------------------------------------------------------------------------------------------

namespace {

// While a bracketed argument is read, the line holds the argument alone at its own columns: the
// expression compiler then ends at the closing bracket, not at the end of the outer expression.
class ArgumentWindow {
public:
    // Without a leading bracket nothing is cut and the result is still true, so the caller needs
    // no separate path. With "(B + 1) * 2" and the bracket in column 4, the closing one is found
    // in column 10: the length becomes 10, columns 0 to 4 turn blank and scanning resumes in
    // column 5.
    bool Open() {
        const char c = SkipBlanks();
        if (c != '(' && c != '[') return true;
        // This is a reference into the scan state, not a copy. The search for the closing bracket
        // and the trimming below must therefore be finished before the line is cut.
        const std::string& line = LineScanState.UpperLine;
        const int32_t open = LineScanState.Pos;
        int depth = 0;
        bool quoted = false;
        int32_t close = -1;
        for (int32_t i = open; i < LineScanState.Length && i < static_cast<int32_t>(line.size()); ++i) {
            const char ch = line[static_cast<size_t>(i)];
            // Brackets inside quoted text do not count, so a string argument that contains one
            // cannot end the window early. Round and square brackets share one depth counter.
            if (ch == '"') quoted = !quoted;
            if (quoted) continue;
            if (ch == '(' || ch == '[') ++depth;
            if ((ch == ')' || ch == ']') && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close < 0) {
            ReportError(1, "Closing parenthasis missing");
            return false;
        }
        // The whole line is saved before it is cut; Close, or the destructor after an early
        // return, puts it back.
        upper_ = LineScanState.UpperLine;
        original_ = LineScanState.OriginalLine;
        length_ = LineScanState.Length;
        close_ = close;
        // Blanks before the closing bracket stay outside the window: a blank that is the last
        // character of a line is where the scanner stops, and "(B )" would read as unfinished.
        int32_t end = close;
        while (end > open + 1 && IsBlank(line[static_cast<size_t>(end - 1)])) --end;
        // The part up to the opening bracket is overwritten with blanks and not erased, so that
        // the columns of the argument stay the same as in the full line. Both spellings of the
        // line are cut alike, because the scan position indexes either of them.
        auto cut = [&](std::string& s) {
            for (int32_t i = 0; i <= open && i < static_cast<int32_t>(s.size()); ++i) s[static_cast<size_t>(i)] = ' ';
            if (static_cast<int32_t>(s.size()) > end) s.resize(static_cast<size_t>(end));
        };
        cut(LineScanState.UpperLine);
        cut(LineScanState.OriginalLine);
        LineScanState.Length = end;
        LineScanState.Pos = open + 1;
        open_ = true;
        return true;
    }
    // Back to the whole line, after the closing bracket; false when something other than blanks
    // was left inside the brackets.
    bool Close() {
        // An argument without brackets opened no window, so there is nothing to restore or to
        // check, and whatever follows belongs to the caller.
        if (!open_) return true;
        const char left = SkipBlanks();
        // The check must come before the line is restored: afterwards the scanner would see the
        // text behind the bracket and could not tell a leftover from the rest of the outer
        // expression.
        const bool clean = left == '\0' || LineScanState.Pos >= close_;
        LineScanState.UpperLine = upper_;
        LineScanState.OriginalLine = original_;
        LineScanState.Length = length_;
        LineScanState.Pos = close_ + 1;
        // Clearing the flag keeps the destructor from moving the scan position a second time after
        // the caller has gone on.
        open_ = false;
        // The report comes after the restore, so the line state holds the full statement again
        // when the message is made.
        if (!clean) ReportError(1, "Closing parenthasis missing");
        return clean;
    }
    // Covers the returns of ReadFunctionArgument that leave before Close, such as an empty
    // argument or a refused operand. The scan position goes behind the closing bracket there too,
    // but leftovers are not reported again.
    ~ArgumentWindow() {
        if (open_) {
            LineScanState.UpperLine = upper_;
            LineScanState.OriginalLine = original_;
            LineScanState.Length = length_;
            LineScanState.Pos = close_ + 1;
        }
    }

private:
    std::string upper_, original_;
    int32_t length_ = 0, close_ = 0;
    bool open_ = false;
};

}  // namespace

// Reads one argument, then calls the given function to emit the code for it while the bracket
// window is still open. The result tells whether the argument could be read and its brackets
// closed; an error reported inside the callback does not make it false, because the callback
// returns nothing.
bool ReadFunctionArgument(FunctionArgument& a, bool takePrefix,
                          const std::function<void(FunctionArgument&)>& compile) {
    // A macro name cannot stand as an argument. Peeking leaves the scan position alone, so the
    // operand is read from its first character afterwards.
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) {
        ReportError(34, peeked);
        return false;
    }
    // The outer expression's pre-scan stays as it was: the argument's own scan must not replace
    // the operands it recorded.
    const std::vector<ScannedOperand> outerOperands = ScannedOperands;
    const ExpressionScanFlagsRecord outerFlags = ExpressionScanFlags;
    const int32_t outerEnd = ExpressionScanEnd, outerLast = ExpressionScanLast;
    // Puts the scan results back on every way out of the function, early returns included. It
    // holds references to the copies above, which are declared first and so outlive it; the window
    // is declared later and is therefore undone before it.
    struct Restore {
        const std::vector<ScannedOperand>& operands;
        const ExpressionScanFlagsRecord& flags;
        int32_t end, last;
        ~Restore() {
            ScannedOperands = operands;
            ExpressionScanFlags = flags;
            ExpressionScanEnd = end;
            ExpressionScanLast = last;
        }
    } restore{outerOperands, outerFlags, outerEnd, outerLast};
    ArgumentWindow window;
    if (!window.Open()) return false;
    // Remembers the column of a sign taken off the argument, with -1 for none. It is needed again
    // if the argument turns out to be an expression.
    int32_t signAt = -1;
    if (takePrefix) {
        // A signed value alone in brackets is that signed value: SQR((-B)) is SQR(-B).
        TakeOffLoneSignedBrackets();
        const char c = SkipBlanks();
        if (c == '-' || c == '~') {
            a.Prefix = c;
            signAt = LineScanState.Pos;
            ++LineScanState.Pos;
        }
    }
    const char next = SkipBlanks();
    // An argument that is missing altogether, or a comma straight away, is refused here before
    // operands are counted. This also catches a lone sign with nothing behind it, since the sign
    // has been skipped by now.
    if (next == '\0' || IsStatementEnd(next) || next == ',') {
        ReportErrorCode(15);
        return false;
    }
    // A function word standing alone ("ISQR(ABS W)") is compiled as an expression: the
    // expression compiler knows how to call it. So is a single operand written with a sign where
    // the function takes none of its own ("NCD -B", "DIG -(W), 1" once the brackets are out):
    // the sign is applied in the operand's width, as in every expression.
    const int32_t count = CountOperands();
    const char first = SkipBlanks();
    // Three cases go to the expression compiler: several operands, a function word, and a signed
    // operand of a function that takes no prefix. For these nothing has been consumed yet, so the
    // callback must compile the text at the scan position; for a single operand it finds the
    // operand already read.
    if (count > 1 || ExpressionScanFlags.UnfoldableFunction || (!takePrefix && (first == '-' || first == '~'))) {
        a.Expression = true;
        // The width and float flags come from the scan that CountOperands has just made. They are
        // copied into the argument because later scans overwrite the shared flags, and callbacks
        // choose their routine by these copies.
        a.HasDword = NeedsDwordWidth(ExpressionScanFlags);
        a.HasFloat = ExpressionScanFlags.HasFloat != 0;
        a.Type = TypeCode::None;
        // The sign belongs to the expression's first operand: ABS(-A + B) is ABS((-A) + B), not
        // ABS(-(A + B)); the expression compiler applies it (and refuses "~" before a FLOAT).
        if (signAt >= 0) {
            // The scan goes back to the sign and the prefix is blanked, so that the sign is
            // applied once, by the expression compiler, and not again by the callback.
            LineScanState.Pos = signAt;
            a.Prefix = ' ';
        }
    } else if (!ReadSingleArgument(a)) {
        return false;
    } else if (a.Prefix == '~' && (a.Type == TypeCode::Float || a.Type == TypeCode::FloatConstant)) {
        // ABS(~M) used to be ABS(M): a FLOAT has no complement.
        ReportErrorCode(74);
        return false;
    }
    // This must run before the window closes: for an expression the callback still has to compile
    // the text, and the end of the cut line is what stops it at the closing bracket.
    compile(a);
    return window.Close();
}

// Copies what the operand reader left in CurrentSymbol into the argument, so that later reads
// cannot change it. CurrentSymbol itself stays altered, which is why the function compilers save
// its type first and put it back at the end.
bool ReadSingleArgument(FunctionArgument& a) {
    std::string text;
    if (!ReadClassifiedOperand(text)) return false;
    a.Text = text;
    a.Name = CurrentSymbol.Value;
    a.Type = CurrentSymbol.Type;
    a.Size = CurrentSymbol.Size;
    // For a bit operand the symbol's size field carries the bit number, so the same field fills
    // both Size and Bit. Which one has a meaning depends on the type.
    a.Bit = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
    // A constant is kept as an unsigned 32-bit pattern, so -1 would stand here as 4294967295. The
    // width tests and the constant folding further down rely on it staying within 32 bits.
    if (a.Type == TypeCode::IntConstant) a.Value = ParseNumber(a.Name) & 0xFFFFFFFFu;
    // Strings are refused here for the numeric functions; VARPTR and SIZEOF set AcceptStrings
    // before they read, and then handle both string types themselves.
    if (a.Type == TypeCode::String && !a.AcceptStrings) {
        ReportError(21, a.Name);
        return false;
    }
    if (a.Type == TypeCode::QuotedString && !a.AcceptStrings) {
        ReportErrorCode(47);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loads and stores
// ---------------------------------------------------------------------------------------------

bool LoadArgumentToWreg(const FunctionArgument& a) {
    // W holds one byte, so wider integers are cut to their low byte, which is the byte their plain
    // name addresses. A constant is cut the same way: 300 loads 44. False means that an error was
    // reported and the caller must emit no call.
    switch (a.Type) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: MoveByteToWreg(a.Name); return true;
        case TypeCode::Bit: MoveBitToWreg(a.Name, a.Bit); return true;
        case TypeCode::IntConstant: StoreConstantToWreg(Dec(a.Value & 255)); return true;
        // The array loads get nothing from the argument record: they work on the element that the
        // operand reader has just taken in. They have to be emitted before another operand is
        // read.
        case TypeCode::ByteArray: LoadByteArrayElement(TypeCode::Wreg, "", 0); return true;
        case TypeCode::WordArray: LoadWordArrayElement(TypeCode::Wreg, "", 0); return true;
        case TypeCode::Float: MoveFloatToWreg(a.Name); return true;
        // The value is in W already. Code emitted between reading such an argument and this point
        // must therefore leave W alone.
        case TypeCode::Wreg: return true;
        default: ReportError(21, a.Text); return false;
    }
}

bool LoadArgumentToWord(const FunctionArgument& a, const std::string& reg) {
    // Fills the register and its H byte. A DWORD or a constant beyond 16 bits keeps its low word,
    // so 70000 loads 4464; callers that cannot accept this must pick the 32-bit path by width
    // first.
    switch (a.Type) {
        case TypeCode::Byte: MoveByteToWord(a.Name, reg); return true;
        case TypeCode::Word: MoveWordToWord(a.Name, reg); return true;
        case TypeCode::Dword: MoveDwordToWord(a.Name, reg); return true;
        case TypeCode::Bit: MoveBitToWord(a.Name, a.Bit, reg); return true;
        case TypeCode::IntConstant: StoreConstantToWord(Dec(a.Value & 0xFFFF), reg); return true;
        case TypeCode::ByteArray: LoadByteArrayElement(TypeCode::Word, reg, 0); return true;
        case TypeCode::WordArray: LoadWordArrayElement(TypeCode::Word, reg, 0); return true;
        case TypeCode::Float: MoveFloatToWord(a.Name, reg); return true;
        case TypeCode::Wreg: StoreWToWord(reg); return true;
        default: ReportError(21, a.Text); return false;
    }
}

bool LoadArgumentToDword(const FunctionArgument& a, const std::string& reg) {
    // Fills four bytes, the name itself and its H, HH and HHH bytes, so the caller must have
    // claimed those names for the work register it passes.
    switch (a.Type) {
        case TypeCode::Byte: MoveByteToDword(a.Name, reg); return true;
        case TypeCode::Word: MoveWordToDword(a.Name, reg); return true;
        case TypeCode::Dword: MoveDwordToDword(a.Name, reg); return true;
        case TypeCode::Bit: MoveBitToDword(a.Name, a.Bit, reg); return true;
        case TypeCode::IntConstant: StoreConstantToDword(Dec(a.Value), reg); return true;
        case TypeCode::Float: MoveFloatToDword(a.Name, reg); return true;
        case TypeCode::Wreg: StoreWToDword(reg); return true;
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            // Array elements have no 32-bit load of their own: the word load fills the lower half
            // and the upper two bytes are cleared, which extends the element as an unsigned value.
            if (!LoadArgumentToWord(a, reg)) return false;
            EmitClrf(reg + "HH");
            EmitClrf(reg + "HHH");
            return true;
        default: ReportError(21, a.Text); return false;
    }
}

bool StoreWResult(uint8_t type, const std::string& name, uint8_t bit) {
    // For routines that return their result as a byte in W. W must still hold that result here, so
    // nothing that changes W may be emitted between the call and this store. An array target is
    // written like a plain variable of its element type.
    switch (type) {
        case TypeCode::Byte: case TypeCode::ByteArray: StoreWToByte(name); return true;
        case TypeCode::Word: case TypeCode::WordArray: StoreWToWord(name); return true;
        case TypeCode::Dword: StoreWToDword(name); return true;
        case TypeCode::Bit: StoreWToBit(name, bit); return true;
        case TypeCode::Float: StoreWToFloat(name); return true;
        case TypeCode::Wreg: return true;
        default: ReportError(21, name); return false;
    }
}

bool StoreWordResult(const std::string& accum, uint8_t type, const std::string& name, uint8_t bit) {
    // For routines that leave a WORD in a work register, named by accum. Byte, bit and W targets
    // read just its low byte, so a result of 512 arrives in a BYTE as 0.
    switch (type) {
        case TypeCode::Byte: case TypeCode::ByteArray: MoveByteToByte(accum, name); return true;
        case TypeCode::Word: case TypeCode::WordArray: StoreAccumToWord(accum, name); return true;
        case TypeCode::Dword: StoreAccumWordToDword(accum, name); return true;
        case TypeCode::Bit: MoveByteToBit(accum, name, bit); return true;
        case TypeCode::Float: MoveWordToFloat(accum, name); return true;
        case TypeCode::Wreg: MoveByteToWreg(accum); return true;
        default: ReportError(21, name); return false;
    }
}

bool StoreDwordResult(const std::string& accum, uint8_t type, const std::string& name, uint8_t bit) {
    // DWORD and FLOAT are the targets that can take the upper half, so they are handled here; the
    // others need no more than the low word and share StoreWordResult.
    switch (type) {
        case TypeCode::Dword: StoreAccumToDword(accum, name); return true;
        case TypeCode::Float: MoveDwordToFloat(accum, name); return true;
        default: return StoreWordResult(accum, type, name, bit);
    }
}

bool StoreConstantResult(uint64_t value, uint8_t type, const std::string& name, uint8_t bit) {
    // The result was worked out while compiling, so no routine is needed. A negative value comes
    // in as its two's complement pattern and is cut to the target: -127 becomes 129 in a BYTE and
    // 65409 in a WORD.
    const std::string text = Dec(static_cast<int64_t>(value & 0xFFFFFFFFu));
    switch (type) {
        case TypeCode::Byte: case TypeCode::ByteArray: StoreConstantToByte(Dec(value & 255), name); return true;
        case TypeCode::Word: case TypeCode::WordArray: StoreConstantToWord(Dec(value & 0xFFFF), name); return true;
        case TypeCode::Dword: StoreConstantToDword(text, name); return true;
        case TypeCode::Bit: StoreConstantToBit(Dec(value & 1), name, bit); return true;
        case TypeCode::Float: StoreConstantToFloat(text, name); return true;
        case TypeCode::Wreg: StoreConstantToWreg(Dec(value & 255)); return true;
        default: ReportError(21, name); return false;
    }
}

// A bit argument whose result is the bit itself (ABS, NCD and ISQR of 0 or 1).
bool StoreBitItself(const FunctionArgument& a, uint8_t type, const std::string& name, uint8_t bit) {
    switch (type) {
        case TypeCode::Byte: case TypeCode::ByteArray: MoveBitToByte(a.Name, a.Bit, name); return true;
        case TypeCode::Word: case TypeCode::WordArray: MoveBitToWord(a.Name, a.Bit, name); return true;
        case TypeCode::Dword: MoveBitToDword(a.Name, a.Bit, name); return true;
        case TypeCode::Bit: MoveBitToBit(a.Name, a.Bit, name, bit); return true;
        case TypeCode::Float: MoveBitToFloat(a.Name, a.Bit, name); return true;
        case TypeCode::Wreg: MoveBitToWreg(a.Name, a.Bit); return true;
        default: ReportError(21, name); return false;
    }
}

namespace {

// Width in bits of a single argument as the routines take it: a constant by its value.
int ArgumentWidth(const FunctionArgument& a) {
    // Picks the entry routine for a single operand. A constant takes the narrowest width that
    // holds it: 255 gives 8, 256 gives 16 and 65536 gives 32. Bits, byte arrays and W fall under
    // the default of 8. Expressions have no type here, so callers derive their width from HasDword
    // instead.
    switch (a.Type) {
        case TypeCode::Word: case TypeCode::WordArray: return 16;
        case TypeCode::Dword: case TypeCode::Float: return 32;
        case TypeCode::IntConstant: return a.Value <= 255 ? 8 : a.Value <= 65535 ? 16 : 32;
        default: return 8;
    }
}

// Reads the lowest width bits of v as a two's complement number. With 65535 and width 16, bit 15
// is set, so the result is 65535 - 65535 - 1 = -1; with width 32 the same value stays 65535.
int64_t Signed(uint64_t v, int width) {
    const uint64_t mask = width == 32 ? 0xFFFFFFFFull : (1ull << width) - 1;
    v &= mask;
    return (v >> (width - 1)) & 1 ? static_cast<int64_t>(v) - static_cast<int64_t>(mask) - 1 : static_cast<int64_t>(v);
}

// Applies the sign at compile time as the emitted code would, wrapping within the width: 5 in 8
// bits becomes 251 with "-" and 250 with "~". Other prefix characters leave the value as it is,
// cut to the width.
uint64_t Prefixed(uint64_t v, char prefix, int width) {
    const uint64_t mask = width == 32 ? 0xFFFFFFFFull : (1ull << width) - 1;
    if (prefix == '-') v = (0 - v) & mask;
    if (prefix == '~') v = ~v & mask;
    return v & mask;
}

void ReportFloatNotSupported(const char* word) { ReportError(61, word); }

// An expression carries the type None, so its float operands show up just through HasFloat.
// Callers test this before they look at Type or the width, since a FLOAT would otherwise pass for
// a 32-bit integer.
bool IsFloatArgument(const FunctionArgument& a) {
    return a.Type == TypeCode::Float || a.Type == TypeCode::FloatConstant || (a.Expression && a.HasFloat);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ABS
// ---------------------------------------------------------------------------------------------

namespace {

// BYTE to BYTE is short enough to be emitted in place, without W, PP0 or a library routine. The
// value, with its prefix applied, is brought into the target first and is made positive there.
void AbsOfByteInline(const FunctionArgument& a, const std::string& target) {
    // When source and target are one register, as in B = ABS B, the plain copy would do nothing
    // and is left out.
    const bool same = IsSameAddress(a.Name, target);
    if (a.Prefix == '-') {
        MoveByteToByte(a.Name, target);
        EmitNegf(target);
    } else if (a.Prefix == '~') {
        MoveByteToByte(a.Name, target);
        EmitComf(target, true);
    } else if (!same) {
        MoveByteToByte(a.Name, target);
    }
    // The sign is read from the target once it holds the value: one register, one bank.
    EmitBtfsc(target, 7);
    // The bit test skips this instruction when bit 7 is clear. A target holding 251, which is -5,
    // is negated to 5, while 5 is left alone; 128 negates to itself and so stays 128.
    EmitNegf(target);
}

void AbsOfFloat(const FunctionArgument& a, uint8_t type, const std::string& name, uint8_t bit) {
    // A FLOAT target keeps the fraction, so the value is moved as a FLOAT and just its sign is
    // dropped. A "-" prefix needs no code on this path, because the magnitude of -x is that of x;
    // "~" was refused when the argument was read.
    if (type == TypeCode::Float) {
        if (a.Expression) {
            CompileExpressionInto(TypeCode::Float, name, 0);
        } else if (a.Type == TypeCode::FloatConstant) {
            StoreFloatConstantToFloat(a.Name, name);
        } else if (!IsSameAddress(a.Name, name)) {
            MoveFloatToFloat(a.Name, name);
        }
        // The sign of a FLOAT is a single bit, bit 7 of the H byte, so clearing it gives the
        // magnitude without a run-time routine.
        if (a.Type != TypeCode::FloatConstant) EmitBcf(name + "H", 7);
        if (a.Type == TypeCode::FloatConstant && a.Name.find('-') != std::string::npos)
            StoreFloatConstantToFloat(a.Name.substr(a.Name.find('-') + 1), name);
        return;
    }
    if (a.Type == TypeCode::FloatConstant) {
        // |v| truncated into the target's own width.
        const double v = std::fabs(std::strtod(a.Name.c_str(), nullptr));
        // Converting a double that does not fit the integer type is undefined in C++, so larger
        // values are held at 4294967295. The cast drops the fraction: 3.9 gives 3.
        const uint64_t whole = v >= 4294967295.0 ? 0xFFFFFFFFull : static_cast<uint64_t>(v);
        StoreConstantResult(whole, type, name, bit);
        return;
    }
    // The float truncated to a signed dword, then its magnitude.
    Use({"PP0", "PP0H", "PP0HH", "PP0HHH"});
    // An integer target goes through PP0 as a signed DWORD. The expression compiler writes there
    // directly, and a single FLOAT variable is converted by the move.
    if (a.Expression)
        CompileExpressionInto(TypeCode::Dword, "PP0", 0);
    else
        MoveFloatToDword(a.Name, "PP0");
    Require(funcslots::AbsDword);
    EmitLibraryCall("abs@p32");
    StoreDwordResult("PP0", type, name, bit);
}

// Works on a value already loaded in PP0 and must come before the magnitude routine is called.
// Negation needs a carry from byte to byte, so it is a library call; the complement treats its
// bytes separately and is emitted in place. The width must match the bytes that were loaded, as HH
// and HHH are touched for 32 alone.
void ApplyPrefixToAccum(char prefix, int width) {
    if (prefix == '-') {
        Require(width == 32 ? funcslots::Negate32 : funcslots::Negate);
        EmitLibraryCall(width == 32 ? "n@gt32" : "n@gt");
    } else if (prefix == '~') {
        EmitComf("PP0", true);
        EmitComf("PP0H", true);
        if (width == 32) {
            EmitComf("PP0HH", true);
            EmitComf("PP0HHH", true);
        }
    }
}

}  // namespace

// The cases are tried from the cheapest special form to the general one: floats first, then bits
// and constants, the in-place BYTE form, and last the routine for 8, 16 or 32 bits. The symbol
// type is put back after the read, whichever case was taken.
void CompileAbsFunction(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    ReadFunctionArgument(a, true, [&](FunctionArgument& arg) {
        if (IsFloatArgument(arg)) return AbsOfFloat(arg, type, name, bit);
        if (!arg.Expression) {
            if (arg.Type == TypeCode::Label) return (void)ReportError(21, arg.Text);
            if (arg.Type == TypeCode::Bit) {
                if (type == TypeCode::Float) return (void)ReportError(21, "FLOAT");
                StoreBitItself(arg, type, name, bit);
                return;
            }
            if (arg.Type == TypeCode::IntConstant) {
                // A signed constant is its signed value, whatever bytes its magnitude needs:
                // ABS(-255) is 255 (read in one byte it was 1). An unsigned one keeps its reading
                // in its own width (ABS(65535) is 1, the word's signed value).
                const int width = arg.Prefix == '-' || arg.Prefix == '~' ? 32 : ArgumentWidth(arg);
                // The constant is signed first and then read back as a number of that width.
                // ABS(300) is read in 16 bits and stays 300, while ABS(200) is read in 8 bits as
                // -56 and gives 56.
                const int64_t v = Signed(Prefixed(arg.Value, arg.Prefix, width), width);
                StoreConstantResult(static_cast<uint64_t>(v < 0 ? -v : v), type, name, bit);
                return;
            }
            // Just a plain BYTE target qualifies, because the in-place code changes the target
            // register directly. Other targets need widening and take the 8-bit routine below.
            if (arg.Type == TypeCode::Byte && type == TypeCode::Byte) return AbsOfByteInline(arg, name);
        }
        const int width = arg.Expression ? (arg.HasDword ? 32 : 16) : ArgumentWidth(arg);
        if (width == 8) {
            Use({"PP0", "PP0H"});
            if (!LoadArgumentToWreg(arg)) return;
            // The subtraction is literal minus W, so a literal of 0 negates W. Both prefixes are
            // applied in W here, because the byte routine takes its argument there and not in PP0.
            if (arg.Prefix == '-') EmitSublw("0");
            if (arg.Prefix == '~') EmitXorlw("255");
            Require(funcslots::AbsByte);
            EmitLibraryCall("ab@s");
            // The routine leaves the magnitude in W only (its PP0H is not cleared).
            StoreWResult(type, name, bit);
            return;
        }
        if (width == 16) {
            Use({"PP0", "PP0H"});
            if (arg.Expression)
                CompileExpressionInto(TypeCode::Word, "PP0", 0);
            else if (!LoadArgumentToWord(arg, "PP0"))
                return;
            // For an expression that began with a sign the prefix was blanked when the argument
            // was read, so this emits nothing and the sign is not applied twice.
            ApplyPrefixToAccum(arg.Prefix, 16);
            Require(funcslots::AbsWord);
            EmitLibraryCall("abs@p");
            StoreWordResult("PP0", type, name, bit);
            return;
        }
        Use({"PP0", "PP0H", "PP0HH", "PP0HHH"});
        if (arg.Expression)
            CompileExpressionInto(TypeCode::Dword, "PP0", 0);
        else if (!LoadArgumentToDword(arg, "PP0"))
            return;
        ApplyPrefixToAccum(arg.Prefix, 32);
        Require(funcslots::AbsDword);
        EmitLibraryCall("abs@p32");
        StoreDwordResult("PP0", type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

// ---------------------------------------------------------------------------------------------
// NCD, DCD, ISQR
// ---------------------------------------------------------------------------------------------

namespace {

// Numbers the bits from 1, which leaves 0 free to mean that no bit is set: 0 gives 0, 1 gives 1
// and 20 (binary 10100) gives 5.
int HighestBitPlusOne(uint64_t v) {
    int n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// The floating root is just a first guess, and the two loops correct it up or down to the largest
// r whose square does not exceed v. For 99 the guess is 9, and 81 <= 99 < 100 confirms it. The
// argument has at most 32 bits, so the squares cannot overflow 64.
uint64_t IntegerSquareRoot(uint64_t v) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// NCD and DCD take no DWORD: "-D", "~D", "-(D)" of one are refused as the bare D is, at the
// argument as written (the expression they would otherwise be compiled as keeps only the low
// word, and NCD -D gave 16 for any D). True after the report.
bool RefusedSignedDword() {
    // Applies to a lone signed operand; with more operands the result is false and the caller goes
    // on. The position is put back before the report, so the operand is not consumed.
    const int32_t at = LineScanState.Pos;
    if (CountOperands() != 1 || SignedOperandType() != TypeCode::Dword) return false;
    SkipBlanks();
    ++LineScanState.Pos;  // the sign
    ReadDottedWord();
    const std::string text = LineScanState.WordBuffer;
    LineScanState.Pos = at;
    ReportError(21, text);
    return true;
}

}  // namespace

// An expression that needs 32 bits (a DWORD or a constant beyond a WORD in it) is refused as the
// bare DWORD is, on its text: worked out in a WORD it lost its high word (NCD D + 0 of $40000 gave 0).
bool RefusedDwordExpression(const FunctionArgument& arg) {
    // Must be called before the expression is compiled, while the scan position still stands at
    // its first character.
    if (!arg.Expression || !arg.HasDword) return false;
    const int32_t at = LineScanState.Pos;
    // The scan is repeated for its side effect: it sets ExpressionScanLast, which marks where the
    // quoted text ends. The text comes from the original line so that the message shows the user's
    // own spelling, and max keeps the length from going negative.
    CountOperands();
    std::string text = LineScanState.OriginalLine.substr(static_cast<size_t>(at),
                                                         static_cast<size_t>(std::max(ExpressionScanLast - at, 0)));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    LineScanState.Pos = at;
    ReportError(21, text);
    return true;
}

// The argument is read without a prefix, so a signed operand arrives as an expression. Both DWORD
// refusals come before code is emitted, and the one for a lone signed operand comes first so that
// its report names that operand.
void CompileNcdFunction(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
        if (IsFloatArgument(arg)) return ReportFloatNotSupported("NCD");
        if (arg.Expression && RefusedSignedDword()) return;
        if (RefusedDwordExpression(arg)) return;
        Use({"PP0", "PP0H"});
        if (arg.Expression) {
            CompileExpressionInto(TypeCode::Word, "PP0", 0);
        } else {
            switch (arg.Type) {
                case TypeCode::Bit: StoreBitItself(arg, type, name, bit); return;
                case TypeCode::Dword: case TypeCode::Label: ReportError(21, arg.Text); return;
                case TypeCode::IntConstant:
                    // The routines take at most a WORD, so a larger constant is refused to match.
                    // Constants that pass are folded: NCD 20 stores 5 and calls nothing.
                    if (arg.Value > 65535) return ReportError(1, "Values larger than 65535 not supported with NCD");
                    StoreConstantResult(static_cast<uint64_t>(HighestBitPlusOne(arg.Value)), type, name, bit);
                    return;
                default:
                    // Byte-sized operands go through W to the byte routine and return from here.
                    // Words load PP0 and fall through to the call that expressions use as well.
                    if (ArgumentWidth(arg) == 8) {
                        if (!LoadArgumentToWreg(arg)) return;
                        Require(funcslots::NcdByte);
                        EmitLibraryCall("nc@d");
                        StoreWResult(type, name, bit);
                        return;
                    }
                    if (!LoadArgumentToWord(arg, "PP0")) return;
            }
        }
        Require(funcslots::NcdWord);
        EmitLibraryCall("ncd@p");
        // The word routine takes its argument in PP0 but returns in W: the highest possible result
        // is 16, so a byte is enough.
        StoreWResult(type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

namespace {
// DCD sets one bit of a WORD: a constant bit number above 15 (or below 0) names no bit of it, and
// the routine's n AND 15 gave another (DCD 20 was 16). True after the report.
bool RefusedDcdBitNumber(int64_t n) {
    // True means that the error has been reported and the caller must stop. Bit numbers 0 to 15
    // pass.
    if (n >= 0 && n <= 15) return false;
    ReportError(1, "DCD takes a bit number from 0 to 15 (" + std::to_string(n) + " given)");
    return true;
}
}  // namespace

void CompileDcdFunction(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
        if (IsFloatArgument(arg)) return ReportFloatNotSupported("DCD");
        if (arg.Expression && RefusedSignedDword()) return;
        if (!arg.Expression) {
            switch (arg.Type) {
                case TypeCode::Dword: case TypeCode::Label: ReportError(21, arg.Text); return;
                case TypeCode::IntConstant:
                    if (RefusedDcdBitNumber(static_cast<int64_t>(arg.Value))) return;
                    // The bit is set while compiling and then cut to the target: DCD 4 stores 16,
                    // but DCD 9 is 512 and leaves 0 in a BYTE.
                    StoreConstantResult(1ull << (arg.Value & 15), type, name, bit);
                    return;
                case TypeCode::Bit:
                    // 1 or 2: the bit plus one (into a bit: bit 0 of that, the inverse of the source).
                    MoveBitToWreg(arg.Name, arg.Bit);
                    if (type == TypeCode::Bit)
                        EmitXorlw("1");
                    else
                        EmitAddlw("1");
                    StoreWResult(type, name, bit);
                    return;
                default: break;
            }
        }
        if (arg.Expression) {
            // A constant expression is a constant bit number as well (DCD 10 + 10).
            const int32_t at = LineScanState.Pos;
            // The expression is looked at twice: once here to find and weigh a constant, and once
            // more when it is compiled. The scan position is therefore put back before the check.
            // An expression with a variable in it is not weighed, as its value is not known yet.
            CountOperands();
            const bool constant = ExpressionScanFlags.AllIntegerConstants != 0;
            const int64_t v = constant ? WeighConstantExpression() : 0;
            LineScanState.Pos = at;
            if (constant && RefusedDcdBitNumber(v)) return;
        }
        Use({"PP0", "PP0H", "PP4"});
        Require(funcslots::Dcd);
        // The bit number goes into W, so the low byte of the operand or expression is what counts.
        // The routine's answer is a WORD and comes back in PP0, not in W.
        if (arg.Expression)
            CompileExpressionInto(TypeCode::Wreg, "", 0);
        else if (!LoadArgumentToWreg(arg))
            return;
        EmitLibraryCall("dc@d");
        StoreWordResult("PP0", type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

// Holds the square root without the source line marker, which the caller emits itself, as
// CompileIsqrFunction does. Constants are folded, a bit is its own root, and the rest is sent to
// one of three routines by width.
void CompileSquareRoot(uint8_t type, const std::string& name, uint8_t bit) {
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
        if (arg.Type == TypeCode::FloatConstant) return ReportFloatNotSupported("ISQR");
        if (IsFloatArgument(arg)) return ReportFloatNotSupported("SQR");
        Use({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3"});
        if (!arg.Expression) {
            if (arg.Type == TypeCode::Bit) return (void)StoreBitItself(arg, type, name, bit);
            if (arg.Type == TypeCode::Label) return ReportError(21, arg.Text);
            if (arg.Type == TypeCode::IntConstant)
                return (void)StoreConstantResult(IntegerSquareRoot(arg.Value), type, name, bit);
        }
        const int width = arg.Expression ? (arg.HasDword ? 32 : 16) : ArgumentWidth(arg);
        if (width == 32) {
            Use({"PP0HH", "PP0HHH", "PP1HH", "PP1HHH", "PP2HH"});
            if (arg.Expression)
                CompileExpressionInto(TypeCode::Dword, "PP0", 0);
            else if (!LoadArgumentToDword(arg, "PP0"))
                return;
            Require(funcslots::Sqr32);
            EmitLibraryCall("sqr@32l");
            // The 32-bit routine leaves the root in PP1, as PP0 held its argument. The two
            // narrower ones return in W, where their root fits: the root of 65535 is 255.
            StoreDwordResult("PP1", type, name, bit);
            return;
        }
        if (width == 8) {
            if (!LoadArgumentToWreg(arg)) return;
            Require(funcslots::SqrByte);
            // The byte routine takes its argument in W, the word routine below takes it in PP0;
            // swapping the labels without the loads would work on the wrong register.
            EmitLibraryCall("sq@r");
        } else {
            if (arg.Expression)
                CompileExpressionInto(TypeCode::Word, "PP0", 0);
            else if (!LoadArgumentToWord(arg, "PP0"))
                return;
            Require(funcslots::SqrWord);
            EmitLibraryCall("sqr@p");
        }
        StoreWResult(type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

void CompileIsqrFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    CompileSquareRoot(type, name, bit);
}

// ---------------------------------------------------------------------------------------------
// ISIN and ICOS
// ---------------------------------------------------------------------------------------------

namespace {

// 127 * sine of the angle (256ths of a turn), as the routine gives it.
int SineOf(uint32_t angle) {
    // Folds a whole turn onto table entries 0 to 64. Angle 32 uses entry 32; angle 96 has bit 6
    // set and is mirrored to 128 - 96 = 32; angle 160 has bit 7 set, drops to 32 and is negated.
    // Angles outside 0 to 255 wrap round first.
    angle &= 255;
    uint32_t index = angle & 127;
    if (angle & 64) index = 128 - index;
    const int v = SineTableEntry(static_cast<int>(index));
    return angle & 128 ? -v : v;
}

// A signed byte in W into the target, sign-extended into the wider ones. The sign is read from W,
// which still holds the byte: the target's bytes may lie in two banks.
void StoreSignedWResult(uint8_t type, const std::string& name, uint8_t bit) {
    switch (type) {
        // The plain store extends with zeros, so a negative byte needs its H byte set to 255
        // afterwards. The bit test skips that step for a positive one. W = 129, which is -127,
        // ends as 65409 in the WORD.
        case TypeCode::Word: case TypeCode::WordArray:
            StoreWToWord(name);
            EmitBtfsc("WREG", 7);
            EmitSetf(name + "H");
            return;
        case TypeCode::Dword:
            StoreWToDword(name);
            EmitBtfsc("WREG", 7);
            EmitSetf(name + "H");
            // After the conditional set, H holds 0 or 255, which is just what the two upper bytes
            // need, so it is copied through W. The byte in W is lost here, so the sign test has to
            // come before.
            EmitMovf(name + "H", false);
            EmitMovwf(name + "HH");
            EmitMovwf(name + "HHH");
            return;
        case TypeCode::Float:
            UseSystemVariable("PP1");
            UseSystemVariable("PP1H");
            UseSystemVariable("PP1HH");
            UseSystemVariable("PP1HHH");
            // There is no direct move from a signed byte to a FLOAT here, so the byte is first
            // extended to a signed DWORD in PP1 and then converted.
            StoreSignedWResult(TypeCode::Dword, "PP1", 0);
            MoveDwordToFloat("PP1", name);
            return;
        default: StoreWResult(type, name, bit); return;
    }
}

// Serves ISIN and ICOS alike. The two differ in the routine called and, for constants, in the
// quarter turn added to the angle.
void CompileIntegerSineOf(bool cosine, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    ReadFunctionArgument(a, true, [&](FunctionArgument& arg) {
        if (!arg.Expression && (arg.Type == TypeCode::IntConstant || arg.Type == TypeCode::FloatConstant)) {
            // The angle may wrap freely in the steps below, since SineOf uses its low 8 bits: -32
            // becomes a large unsigned number whose low byte is 224, the same angle.
            uint32_t angle = arg.Type == TypeCode::IntConstant ? static_cast<uint32_t>(arg.Value) : ConstantOperandValue();
            if (arg.Prefix == '-') angle = 0 - angle;
            if (arg.Prefix == '~') angle = ~angle;
            // A cosine is the sine a quarter turn further on, and a quarter of 256 is 64. ICOS 0
            // therefore reads table entry 64, and ICOS 64 becomes angle 128, which reads entry 0.
            const int v = SineOf(angle + (cosine ? 64 : 0));
            StoreConstantResult(static_cast<uint64_t>(static_cast<int64_t>(v)), type, name, bit);
            return;
        }
        UseSystemVariable("PP0");
        if (arg.Expression)
            CompileExpressionInto(TypeCode::Wreg, "", 0);
        else if (arg.Type == TypeCode::Label || !LoadArgumentToWreg(arg))
            return arg.Type == TypeCode::Label ? ReportError(21, arg.Text) : void();
        // The sign is applied to the angle in W before the call. One byte is a full turn, so the
        // wrap of 0 - W gives the right angle: 32 becomes 224.
        if (arg.Prefix == '-') EmitSublw("0");
        if (arg.Prefix == '~') EmitXorlw("255");
        Require(cosine ? funcslots::Cosine : funcslots::Sine);
        EmitLibraryCall(cosine ? "cos" : "sin");
        StoreSignedWResult(type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

}  // namespace

void CompileIsinFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileIntegerSineOf(false, type, name, bit);
}

void CompileIcosFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    CompileIntegerSineOf(true, type, name, bit);
}

// ---------------------------------------------------------------------------------------------
// DIV32
// ---------------------------------------------------------------------------------------------

// The 32-bit product a multiplication has just left in the work registers, divided by the
// argument; the quotient comes back in PP0.
void CompileDiv32Function(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    Use({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3"});
    FunctionArgument a;
    ReadFunctionArgument(a, false, [&](FunctionArgument& arg) {
        // Flagged for whatever divisor follows; a byte divisor flags RoutineSlot::Div32 in
        // addition.
        Require(RoutineSlot::Div32Word);
        auto byteDivisor = [] {
            Require(RoutineSlot::Div32);
            EmitLibraryCall("dv@32");
        };
        // The high byte goes to PP1H and the low byte to W, with W loaded last so that the store
        // to PP1H cannot disturb it. A divisor of 1000 is split into 3 and 232.
        auto wordDivisor = [](uint32_t v) {
            StoreConstantToByte(Dec((v >> 8) & 255), "PP1H");
            StoreConstantToWreg(Dec(v & 255));
            EmitLibraryCall("dv@32w");
        };
        if (arg.Expression) {
            CompileExpressionInto(TypeCode::Word, "PP1", 0);
            // The expression has put the whole divisor into PP1, so this entry is called and not
            // "dv@32w", which expects the low byte in W.
            EmitLibraryCall("dv@32p");
        } else {
            switch (arg.Type) {
                case TypeCode::IntConstant:
                case TypeCode::FloatConstant: {
                    // A floating constant divides by its value, truncated.
                    const uint32_t v = arg.Type == TypeCode::IntConstant ? static_cast<uint32_t>(arg.Value & 0xFFFF)
                                                                          : ConstantOperandValue() & 0xFFFF;
                    if (v > 255) {
                        wordDivisor(v);
                    } else {
                        StoreConstantToWreg(Dec(v));
                        byteDivisor();
                    }
                    break;
                }
                case TypeCode::Byte: case TypeCode::Bit: case TypeCode::ByteArray: case TypeCode::Wreg:
                    if (!LoadArgumentToWreg(arg)) return;
                    byteDivisor();
                    break;
                case TypeCode::Word:
                    // Keeps the order of the constant case: PP1H first, then W. The name with H
                    // appended is the variable's high byte.
                    MoveByteToByte(arg.Name + "H", "PP1H");
                    MoveByteToWreg(arg.Name);
                    EmitLibraryCall("dv@32w");
                    break;
                case TypeCode::Dword: case TypeCode::WordArray: case TypeCode::Float:
                    // The divisor is at most 16 bits wide, so a DWORD gives its low word here and
                    // a FLOAT is converted by the move.
                    if (!LoadArgumentToWord(arg, "PP1")) return;
                    EmitLibraryCall("dv@32p");
                    break;
                default: ReportError(21, arg.Text); return;
            }
        }
        StoreWordResult("PP0", type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

// ---------------------------------------------------------------------------------------------
// DIG
// ---------------------------------------------------------------------------------------------

void CompileDigFunction(int, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    Use({"PP0", "PP0H", "PP1", "PP1H", "PP2", "PP2H", "PP3", "PP3H"});
    FunctionArgument value;
    // Set while the value is read and used again when the digit number is read, since the second
    // argument has no bearing on which routine is called.
    bool wide = false;
    const bool ok = ReadFunctionArgument(value, false, [&](FunctionArgument& arg) {
        if (IsFloatArgument(arg)) return ReportFloatNotSupported("DIG");
        // A constant counts as wide by its value, so 65535 takes the WORD routine and 65536 the
        // DWORD one. The two routines work in different registers, hence the further names claimed
        // for the wide one.
        wide = arg.Expression ? arg.HasDword : arg.Type == TypeCode::Dword || (arg.Type == TypeCode::IntConstant && arg.Value > 65535);
        if (wide) {
            Use({"GEN3H", "PP0HH", "PP0HHH", "PP1HH", "PP1HHH", "PP2HH", "PP2HHH", "PPZ", "PPZH", "PPZHH", "PPZHHH"});
            if (arg.Expression)
                CompileExpressionInto(TypeCode::Dword, "PP0", 0);
            else
                LoadArgumentToDword(arg, "PP0");
            return;
        }
        if (arg.Expression)
            CompileExpressionInto(TypeCode::Word, "PP0", 0);
        else
            LoadArgumentToWord(arg, "PP0");
    });
    // Nothing useful is in PP0 when the value could not be read, so the digit number is not looked
    // for.
    if (!ok) return;
    if (!ExpectComma()) return;
    FunctionArgument digit;
    // The routine expects the value in PP0 and the digit number in W, which makes W the last thing
    // loaded before the call. The digit comes back in W.
    ReadFunctionArgument(digit, false, [&](FunctionArgument& arg) {
        if (arg.Expression)
            CompileExpressionInto(TypeCode::Wreg, "", 0);
        else if (arg.Type == TypeCode::FloatConstant)
            StoreFloatConstantToWreg(arg.Name);
        else if (!LoadArgumentToWreg(arg))
            return;
        Require(wide ? kDig32Slot : kDigSlot);
        if (wide && UnsignedDwords == 1) Require(kDig32UnsignedSlot);
        EmitLibraryCall(wide ? "dig@32" : "dig");
        StoreWResult(type, name, bit);
    });
    CurrentSymbol.Type = savedType;
}

// ---------------------------------------------------------------------------------------------
// RANDOM and SEED
// ---------------------------------------------------------------------------------------------

void CompileSeed() {
    EmitSourceLineMarker();
    // SEED writes its argument into the same KVP#RND word that RANDOM reads its result from, so
    // the two must go on using the same name.
    Use({"KVP#RND", "KVP#RNDH"});
    // The end of the statement is checked just when the argument was loaded; after a failed load
    // the rest of the line would merely cause a second message.
    if (LoadCommandArgument(TypeCode::Word, "KVP#RND", 0)) CheckStatementEnd();
}

void CompileRandom(int mode, uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    std::string target = name;
    // The function form uses the target it was given. The statement form reads its own variable
    // and overwrites type, target and bit with it, after which both forms share the code below.
    if (mode == 0) {
        // RANDOM var: the variable is the target.
        std::string text;
        if (!CheckOperandStart() || !ReadClassifiedOperand(text)) return;
        type = CurrentSymbol.Type;
        target = CurrentSymbol.Value;
        bit = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
        // An array element has to be stored through its index, which the operand reader has just
        // taken in, so this case has its own call and store. The element is written from KVP#RND
        // and not from W.
        if (type == TypeCode::ByteArray || type == TypeCode::WordArray) {
            Use({"KVP#RND", "KVP#RNDH"});
            Require(funcslots::Random);
            EmitLibraryCall("rn@dm");
            if (type == TypeCode::ByteArray)
                StoreByteArrayElement(TypeCode::Byte, "KVP#RND", 0);
            else
                StoreWordArrayElement(TypeCode::Word, "KVP#RND", 0);
            CurrentSymbol.Type = savedType;
            CheckStatementEnd();
            return;
        }
        if (type != TypeCode::Byte && type != TypeCode::Word && type != TypeCode::Dword && type != TypeCode::Bit &&
            type != TypeCode::Float)
            return ReportError(21, text);
    }
    Use({"KVP#RND", "KVP#RNDH"});
    Require(funcslots::Random);
    EmitLibraryCall("rn@dm");
    // Targets of a byte or less take the value the routine left in W. Wider ones read the KVP#RND
    // word, so a DWORD or FLOAT is filled from 16 random bits too.
    if (type == TypeCode::Byte || type == TypeCode::ByteArray || type == TypeCode::Bit || type == TypeCode::Wreg)
        StoreWResult(type, target, bit);
    else
        StoreWordResult("KVP#RND", type, target, bit);
    CurrentSymbol.Type = savedType;
    // In the function form more of the expression may follow, so the end of the statement is not
    // demanded there.
    if (mode == 0) CheckStatementEnd();
    SkipBlanks();
}

// ---------------------------------------------------------------------------------------------
// VARPTR and SIZEOF
// ---------------------------------------------------------------------------------------------

namespace {

// The low byte of a file select register pair, by address: loaded with one Lfsr.
const char* FsrOfAddress(uint32_t address) {
    // Gives the register number as the text that EmitLfsr takes, or a null pointer for an ordinary
    // address, in which case the caller stores the address as a constant.
    switch (address) {
        case 4073: return "0";
        case 4065: return "1";
        case 4057: return "2";
        default: return nullptr;
    }
}

// Both functions read one operand, bracketed or not, and store a constant.
bool ReadAddressOperand(FunctionArgument& a) {
    // The callback is empty because the operand is just looked at and no code is emitted for it.
    // The result is false both after a read error and for an expression; a.Expression tells the
    // two apart.
    return ReadFunctionArgument(a, false, [](FunctionArgument&) {}) && !a.Expression;
}

}  // namespace

void CompileVarptrFunction(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    a.AcceptStrings = true;  // a STRING's address is its first character's, as an array's
    // Reading moves the scan position, so the start is kept for quoting the refused expression
    // from its first character.
    const int32_t start = LineScanState.Pos;
    if (!ReadAddressOperand(a)) {
        if (a.Expression) ReportError(21, LineScanState.UpperLine.substr(static_cast<size_t>(start)));
        return;
    }
    CurrentSymbol.Type = savedType;
    if (type == TypeCode::Wreg) return ReportError(21, "WREG");
    // A label is passed on by name to the label stores and not looked up with AddressOf, which
    // serves the variables below. BIT and FLOAT targets are refused for it.
    if (a.Type == TypeCode::Label) {
        switch (type) {
            case TypeCode::Byte: case TypeCode::ByteArray: return StoreLabelAddressByte(a.Name, name);
            case TypeCode::Word: case TypeCode::WordArray: return StoreLabelAddressWord(a.Name, name);
            case TypeCode::Dword: return StoreLabelAddressDword(a.Name, name);
            default: return ReportError(21, name);
        }
    }
    if (a.Type == TypeCode::IntConstant || a.Type == TypeCode::FloatConstant) return ReportError(21, a.Text);
    if (a.Type == TypeCode::QuotedString) return ReportErrorCode(47);  // no address of its own
    // WREG in a statement that keeps it is looked up as the keeper, a temporary whose address is
    // no answer: VARPTR WREG is WREG's own (it gave the keeper's, 6 or 0).
    if (IsWregKeeper(a.Name)) a.Name = "WREG";
    const uint32_t address = AddressOf(a.Name);
    // When the target WORD is itself a file select register pair, one Lfsr with the operand's name
    // loads both bytes. Other targets fall through to the constant store.
    if (type == TypeCode::Word) {
        if (const char* fsr = FsrOfAddress(AddressOf(name))) return EmitLfsr(fsr, a.Name);
    }
    StoreConstantResult(address, type, name, bit);
}

void CompileSizeofFunction(uint8_t type, const std::string& name, uint8_t bit) {
    EmitSourceLineMarker();
    const uint8_t savedType = CurrentSymbol.Type;
    FunctionArgument a;
    a.AcceptStrings = true;
    if (!ReadAddressOperand(a)) return;
    CurrentSymbol.Type = savedType;
    if (type == TypeCode::Wreg) return ReportError(21, "WREG");
    // The answer for operand types that the switch does not list, such as a label or a constant.
    uint64_t size = 255;
    switch (a.Type) {
        case TypeCode::Byte: size = 1; break;
        case TypeCode::Word: size = 2; break;
        case TypeCode::Dword: case TypeCode::Float: size = 4; break;
        case TypeCode::Bit: size = 0; break;
        case TypeCode::ByteArray: case TypeCode::WordArray: size = static_cast<uint64_t>(a.Size); break;
        // One less than the recorded size, so a string with a recorded size of 21 gives 20. The
        // test keeps a size of 0 from wrapping round to a huge unsigned number.
        case TypeCode::String: size = a.Size > 0 ? static_cast<uint64_t>(a.Size - 1) : 0; break;
        // A quoted string has no symbol with a size; its text is still in the word buffer from the
        // operand read, so no other word may be read before this point.
        case TypeCode::QuotedString: size = LineScanState.WordBuffer.size(); break;
        default: break;
    }
    // The size is cut to the target like other constants: 300 stored into a BYTE becomes 44.
    StoreConstantResult(size, type, name, bit);
}

}  // namespace compiler
