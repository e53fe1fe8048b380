// PRINT (LCDOUT), CLS and CURSOR: text, numbers and cursor moves on the display LCD_TYPE names.
// The alphanumeric display (an HD44780-type module) is driven by the library's "print"; the
// graphic displays' routines are called by name and come with the graphic LCD work. The SED type
// has no routines at all and is refused at its first display statement.
#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Graphic_common.h"
#include "compiler/statements/Cstr_estr_items.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

// The same channel goes to the number and character output functions as the text "128", so the two
// spellings must change together.
constexpr int kDisplayChannel = 128;

// A reference, not a copy: an assignment to S().Pos moves the scan position that the word readers
// and operand loaders of this file share.
LineScanStateRecord& S() { return LineScanState; }
int LcdType() { return LibrarySettings.LcdType; }

// Reserves each named register for the statement being compiled. The lists in this file overlap on
// purpose of completeness: each path names what its own library routine needs.
void Use(std::initializer_list<const char*> names) {
    for (const char* n : names) UseSystemVariable(n);
}

// Marks a library routine as needed by its slot number. Storing 1 again changes nothing, so
// several items of one PRINT may ask for the same routine.
void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

// The program brings its own character routine (DECLARE GLCD_EXTERNAL_PRINT) for the graphic
// display in use.
bool ExternalPrint() { return LcdType() != 0 && RequiredRoutineFlags[LibrarySlot::GlcdExternalPrint] != 0; }

// The registers an external print routine may use: the compiler reserves them, since the
// routine's include file names them.
void UseExternalPrintRegisters() {
    // Only type 2 needs the X position here, because CompilePrint has already reserved it for type
    // 1.
    if (LcdType() == 2) Use({"_GLCD_XPOS"});
    // An InternalFont value of 0 means that the fonts lie outside code memory, so only then does
    // the routine need registers for a font number and a character address.
    if (LibrarySettings.InternalFont.Value == 0) Use({"_GLCD_FONT", "_PFONT_CHR#ADDRS", "_PFONT_CHR#ADDRSH"});
    Use({"GEN", "GENH", "PP7"});
    Require(324);
    Require(325);
    if (LcdType() == 1)
        Use({"_GLCD_FLAG", "_GLCD_YPOS", "_PPRINT#TEMP2", "_PPRINT#TEMP3"});
    else
        Use({"_GLCD_FLAG", "_GLCD_YPOS"});
    Use({"_PFONT_TBL#ADDRS", "_PFONT_TBL#ADDRSH", "_GLCD_YPOS#TEMP", "_PFONT#HT", "_PSHIFT#LEFT",
         "_OVERWRITE#MASK", "_OVERWRITE#MASKH", "_OVERWRITE#MASKHH", "_OVERWRITE#MASKHHH", "_PCHAR#DATA",
         "_PCHAR#DATAH", "_PCHAR#DATAHH", "_PCHAR#DATAHHH", "_PPRINT#DATA"});
}

// The cursor and clear routines keep the external routine's text position.
void UseExternalPrintPosition() {
    if (!ExternalPrint()) return;
    Use({"_GLCD_XPOS", "_GLCD_YPOS"});
    if (LibrarySettings.LcdXRes.Value > 256) Use({"GLCD_XPOSH"});
}

// FONT with an external routine and its fonts in code memory: the table's address, given as one
// label, goes to the routine's set@font.
bool ExternalFontTable() {
    // CountOperands is used only to look ahead; the position is put back so that ReadWord below
    // starts at the label itself.
    const int32_t start = S().Pos;
    const int32_t operands = CountOperands();
    S().Pos = start;
    if (operands > 1) {
        ReportError(12, "");
        return false;
    }
    ReadWord();
    const std::string word = S().WordBuffer;
    // The type is cleared first so that one left by an earlier operand cannot pass for a label.
    CurrentSymbol.Type = TypeCode::None;
    if (!word.empty()) ClassifyOperand(0, word);
    // Three cases fail here: no word at all gives error 15, a word that is no label goes to
    // FindLabel, and in both the caller gets false and ends the PRINT.
    if (word.empty() || CurrentSymbol.Type != TypeCode::Label) {
        if (word.empty())
            ReportErrorCode(15);
        else
            FindLabel(1, word);
        return false;
    }
    const std::string label = CurrentSymbol.Value;
    Use({"_PFONT_TBL#ADDRS", "_PFONT_TBL#ADDRSH"});
    // The address travels as two bytes, low then high, and both must be stored before set@font is
    // called.
    EmitMovlw("low (" + label + ")");
    EmitMovwf("_PFONT_TBL#ADDRS");
    EmitMovlw("high (" + label + ")");
    EmitMovwf("_PFONT_TBL#ADDRSH");
    EmitLibraryCall("set@font");
    return true;
}

// The column into W (a word into GEN2 on a graphic display wider than 256 pixels).
bool GraphicColumn() {
    // A display up to 256 pixels wide has columns 0 to 255, which fit in W. At 320 pixels the last
    // column is 319, which needs the word GEN2 with GEN2H. The limit must agree with the "> 256"
    // tests that reserve GLCD_XPOSH.
    if (LibrarySettings.LcdXRes.Value < 257) return LoadCommandArgument(TypeCode::Wreg, "", 0);
    Use({"GEN2", "GEN2H"});
    return LoadCommandArgument(TypeCode::Word, "GEN2", 0);
}

}  // namespace

// Tries to read "line, column" as two integer constants. It returns the cursor code (0 to 255), -1
// when the operands are not both constant or no comma follows the line, or -2 after a reported
// error. On -1 the scan position is back at the start, so the caller can compile the same operands
// for run time.
int ReadLcdCursorConstant() {
    const int32_t start = S().Pos;
    CountOperands();
    if (!ExpressionScanFlags.AllIntegerConstants) {
        S().Pos = start;
        return -1;
    }
    const uint32_t line = EvaluateConstantExpression();
    // The position is moved back by one before the comma is looked for, and the test keeps it from
    // going below 0.
    if (S().Pos > 0) --S().Pos;
    if (SkipBlanks() != ',') {
        S().Pos = start;
        return -1;
    }
    ++S().Pos;
    CountOperands();
    if (!ExpressionScanFlags.AllIntegerConstants) {
        S().Pos = start;
        return -1;
    }
    const uint32_t column = EvaluateConstantExpression();
    if (S().Pos > 0) --S().Pos;
    static const int bases[] = {128, 192, 148, 212};
    // Lines and columns count from 1. Both values are unsigned, so a negative line wraps to a huge
    // number and is caught by the test against 4.
    if (column == 0 || line < 1 || line > 4) {
        ReportError(1, "No such line on LCD");
        return -2;
    }
    return static_cast<int>((bases[line - 1] + column - 1) & 255);
}

// Returns true when the operands are dealt with, which includes the case where an error was
// reported and no code was emitted. False means only "not constant": nothing has been consumed,
// and the caller must load line and column at run time.
bool EmitLcdCursorConstant(const std::string& routine) {
    const int code = ReadLcdCursorConstant();
    if (code == -1) return false;
    if (code < 0) return true;
    Use({"GEN", "BPF", "BPFH", "PP5"});
    Require(297);
    StoreConstantToWreg(Dec(code));
    EmitLibraryCall(routine);
    return true;
}

namespace {

// AT line, column.
bool PrintAt(bool graphic) {
    // AT was only peeked at by CompilePrintItem, so it has to be consumed before the line operand
    // is read.
    ReadWord();
    Use({"GEN"});
    if (graphic) {
        if (LcdType() == 2) Use({"BPF", "BPFH", "GEN2", "PP5", "PP3H", "PP4H", "PP5H", "PP7"});
        UseExternalPrintPosition();
        if (!LoadCommandArgument(TypeCode::Byte, "GEN", 0) || !ExpectComma() || !GraphicColumn()) return false;
        Require(332);
        EmitLibraryCall("GLCD@Cur");
        return true;
    }
    // The channel code is loaded before the cursor operands, since both forms of the call take an
    // argument in W.
    LoadChannelCode(kDisplayChannel);
    if (EmitLcdCursorConstant("LCD@crs")) return true;
    // The run-time form takes the line in GEN and the column in W. W is loaded last, directly
    // before the call apart from the bookkeeping, because evaluating another operand could
    // overwrite it.
    if (!LoadCommandArgument(TypeCode::Byte, "GEN", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Wreg, "", 0))
        return false;
    Use({"BPF", "BPFH"});
    if (LibrarySettings.LcdLines.Value < 3)
        Use({"PP1", "PP1H", "PP2", "PP2H", "PP5", "PP6H"});
    else
        Use({"PP5"});
    Require(298);
    EmitLibraryCall("Cursor");
    return true;
}

void PrintQuoted(const std::string& text, bool graphic) {
    // Text of six or more characters is stored once as a string constant and printed by a single
    // call with its address. Shorter text is sent character by character. The address goes to GEN4
    // and GEN4H on a graphic display, and to the table pointer otherwise.
    if (text.size() > 5) {
        const std::string label = NextStringLabel();
        EmitStringConstant(text, static_cast<int32_t>(text.size()));
        Require(220);
        if (graphic) {
            Use({"GEN4", "GEN4H", "CSTR#CT"});
            EmitMovlw("low (" + label + ")");
            EmitMovwf("GEN4");
            EmitMovlw("high (" + label + ")");
            EmitMovwf("GEN4H");
        } else {
            StoreLabelAddressWord(label, "TBLPTRL");
        }
        EmitLibraryCall("print@mstr");
        return;
    }
    // No character equals -1, so the first one is always loaded. For a repeated character the load
    // is left out, which relies on Print leaving W unchanged: "AAB" loads 65, calls Print twice,
    // then loads 66 and calls it once more.
    int previous = -1;
    for (unsigned char c : text) {
        if (c != previous) EmitMovlw(Dec(c));
        previous = c;
        EmitLibraryCall("Print");
    }
}

// The comparison is exact and case-sensitive, so the word must come from the scanner, which
// upper-cases it. Matching whole words also means that SDEC is not taken for DEC.
bool IsWord(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

// Compiles one item of the PRINT list and returns false when the statement must stop. The item is
// looked at in two ways, as a whole word and as its letters, without being consumed. Each branch
// then either reads the keyword itself or leaves it for the output function it calls. What matches
// no keyword is tried as quoted text, a string variable, a label and finally a character
// expression.
bool CompilePrintItem(bool graphic) {
    if (SkipEmptyQuotedItem()) return true;
    const char first = SkipBlanks();
    PeekWord();
    const std::string word = S().WordBuffer;
    PeekLetters();
    const std::string letters = S().WordBuffer;

    if (word == "CSTR" || word == "ESTR") {
        LoadChannelCode(kDisplayChannel);
        return word == "CSTR" ? EmitCstrOutput(false, "", false, true) : EmitEstrOutput(false, "", false);
    }
    if (word == "CLS") {
        ReadWord();
        if (LcdType() == 0) {
            LoadChannelCode(kDisplayChannel);
            // Slot 320 is not requested here, as CompileCls does for its own clear, because
            // CompilePrint has already done so.
            Require(296);
            EmitLibraryCall("Cls");
        } else {
            if (LcdType() == 2) {
                Use({"BPF", "GEN", "GEN2", "PP0", "PP0H", "PP3H", "PP4H", "PP5", "PP5H"});
                if (ExternalPrint()) Use({"_GLCD_XPOS", "_GLCD_YPOS"});
            }
            Require(331);
            EmitLibraryCall("GLCD@cls");
        }
        return true;
    }
    if (IsWord(word, {"INVERSE", "XOR", "OR"})) {
        ReadWord();
        if (!graphic) {
            ReportError(75, "LCD Type for the " + word);
            return false;
        }
        // On type 2 the modifier draws a warning, not an error: its operand is skipped and the
        // rest of the list is still compiled.
        if (LcdType() == 2) {
            ReportWarning(1, word == "OR" ? "OR is the default of the Toshiba Graphic LCD. Modifier will be ignored"
                                          : word + " modifier not supported with Toshiba Graphic LCD. Modifier will be ignored");
            // The modifier's operand is passed over.
            const int32_t before = S().Pos;
            (void)before;
            ReadDottedWord();
            return true;
        }
        Use({"_GLCD_FLAG", "PP7"});
        Require(553);
        // Each modifier has its own bit in _GLCD_FLAG and its own routine slot. XOR, for example,
        // loads its operand into bit 1 and requests slot 555.
        const uint8_t bit = word == "INVERSE" ? 0 : word == "XOR" ? 1 : 2;
        Require(word == "INVERSE" ? 554 : word == "XOR" ? 555 : 556);
        return LoadCommandArgument(TypeCode::Bit, "_GLCD_FLAG", bit);
    }
    if (word == "AT") return PrintAt(graphic);
    if (word == "FONT") {
        ReadWord();
        if (!graphic) {
            ReportError(75, "LCD Type for the FONT");
            return false;
        }
        // With an external routine and fonts in code memory, FONT takes a table label; in the
        // other cases it takes a font number, kept in a byte.
        if (ExternalPrint() && LibrarySettings.InternalFont.Value != 0) return ExternalFontTable();
        Use({"_GLCD_FONT"});
        Require(552);
        return LoadCommandArgument(TypeCode::Byte, "_GLCD_FONT", 0);
    }
    if (word == "STR") {
        LoadChannelCode(kDisplayChannel);
        return EmitStrArrayOutput(true, "Print");
    }
    if (IsWord(letters, {"SDEC", "SBIN", "SHEX"})) {
        LoadChannelCode(kDisplayChannel);
        if (letters == "SDEC") return EmitSignedDecNumberOutput(false, "", "128");
        if (letters == "SBIN") return EmitSignedBinNumberOutput(false, "", "128");
        return EmitSignedHexNumberOutput(false, "", "128");
    }
    if (IsWord(letters, {"IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC"})) {
        LoadChannelCode(kDisplayChannel);
        Require(921);
        // The last letter settles the number base: N for binary, X for hexadecimal, otherwise
        // decimal. ISHEX ends in X and has S as its second letter, so it is signed hexadecimal;
        // the value for its base is sent first, then stepping over the "I" leaves SHEX for the
        // output function to read.
        const char kind = letters.back() == 'N' ? 'B' : letters.back() == 'X' ? 'H' : 'D';
        StoreConstantToWreg(kind == 'B' ? "37" : kind == 'H' ? "36" : "35");
        EmitLibraryCall("ch@snd");
        ++S().Pos;  // the "I"
        const bool isSigned = letters[1] == 'S';
        if (kind == 'B') return isSigned ? EmitSignedBinNumberOutput(false, "", "128") : EmitBinNumberOutput(false, "", "128");
        if (kind == 'H') return isSigned ? EmitSignedHexNumberOutput(false, "", "128") : EmitHexNumberOutput(false, "", "128");
        return isSigned ? EmitSignedDecNumberOutput(false, "", "128") : EmitDecNumberOutput(false, "", "128");
    }
    if (IsWord(letters, {"HEX", "BIN", "DEC"})) {
        LoadChannelCode(kDisplayChannel);
        if (letters == "HEX") return EmitHexNumberOutput(false, "", "128");
        if (letters == "BIN") return EmitBinNumberOutput(false, "", "128");
        return EmitDecNumberOutput(false, "", "128");
    }
    if (word == "REP") {
        LoadChannelCode(kDisplayChannel);
        return EmitRepOutput(false, "");
    }
    if (IsWord(letters, {"RIGHT$", "LEFT$", "MID$"})) return EmitSubstringOutput("Print");
    if (first == '#' || first == '@') {
        LoadChannelCode(kDisplayChannel);
        Use({"PP1", "PP1H"});
        ++S().Pos;
        return EmitPrefixedDecNumberOutput(false, "", "128");
    }

    // The branches below read ahead to find out what the item is. This position lets them go back
    // and hand the whole item to EmitCharacterOutput.
    const int32_t start = S().Pos;
    if (first == '"') {
        ReadWord();
        ClassifyOperand(1, S().WordBuffer);
        if (CurrentSymbol.Type == TypeCode::QuotedString) {
            // The text as written (the scanner's copy is upper-cased).
            const std::string written =
                ReadQuotedTextAt(start).text;
            // Empty text emits nothing but counts as a compiled item, so the list goes on.
            if (written.empty()) return true;
            PrintQuoted(written, graphic);
            return true;
        }
        // The word began with a quote but was not classified as a plain quoted string, so the item
        // is compiled again from its start as a character expression.
        S().Pos = start;
        return EmitCharacterOutput(false, "", "128", "Print");
    }
    ReadDottedWord();
    const std::string operand = S().WordBuffer;
    if (!operand.empty()) {
        ClassifyOperand(0, operand);
        // A string followed by "[" is left to the character output below, as is one followed by an
        // operator; only a name that stands alone in its item is printed as a whole string.
        if (CurrentSymbol.Type == TypeCode::String && SkipBlanks() != '[') {
            const std::string name = CurrentSymbol.Value;
            const int size = CurrentSymbol.Size;
            const char next = SkipBlanks();
            if (next == '\0' || next == ',' || IsStatementEnd(next)) {
                EmitStringVariableOutput(name, size, "Print");
                return true;
            }
        }
        // The CSTR item above passes true as the last argument, with its keyword still ahead of
        // the scan position. Here the item is the bare label, so the argument is false.
        if (CurrentSymbol.Type == TypeCode::Label) {
            // The zero-ended string in code memory at the label, as CSTR.
            S().Pos = start;
            LoadChannelCode(kDisplayChannel);
            return EmitCstrOutput(false, "", false, false);
        }
    }
    S().Pos = start;
    return EmitCharacterOutput(false, "", "128", "Print");
}

}  // namespace

void CompilePrint() {
    // Starts each PRINT with no channel code loaded, so that nothing is assumed from an earlier
    // statement, which may not have run just before this one.
    ChannelCodeLoaded = false;
    EmitSourceLineMarker();
    if (RefuseSedType()) return;
    Use({"BPF", "BPFH"});
    Require(320);
    const bool graphic = LcdType() != 0;
    if (LcdType() == 1) {
        Use({"PP0", "PP0H", "PP3", "PP3H", "PP4", "GPR", "GEN3", "GEN3H", "PP2", "PP2H", "PP5", "PP5H", "PP6",
             "PP6H", "PP7H", "_GLCD_XPOS"});
        if (LibrarySettings.LcdXRes.Value > 256) Use({"GLCD_XPOSH"});
        // The EEPROM font is read through the I2C routines, which keep their state in these.
        if (LibrarySettings.InternalFont.Value == 0) Use({"GPR", "PP1", "PP1H", "PP3", "PP4"});
    } else if (LcdType() == 2) {
        Use({"GEN", "GEN2", "PP3H", "PP4H", "PP5", "PP5H"});
    } else {
        Use({"PP0", "PP0H", "PP3", "PP3H", "PP4"});
    }
    if (ExternalPrint()) UseExternalPrintRegisters();
    S().ItemCount = 0;
    // At least one item is required, and one must follow each comma: both a bare PRINT and a list
    // that ends in a comma reach the end test at the top of the loop and give error 15. The normal
    // exit is the end test after an item.
    for (;;) {
        const char c = SkipBlanks();
        if (c == '\0' || IsStatementEnd(c)) {
            ReportErrorCode(15);
            return;
        }
        if (!CompilePrintItem(graphic)) return;
        const char after = SkipBlanks();
        if (after == '\0' || IsStatementEnd(after)) return;
        if (!SkipListComma()) return;
    }
}

void CompileCls() {
    EmitSourceLineMarker();
    if (RefuseSedType()) return;
    // The word is only peeked at. If there is none, the whole display is cleared; on type 2, TEXT
    // or GRAPHIC selects one part and is consumed later, before the check for the statement's end.
    PeekWord();
    const std::string word = S().WordBuffer;
    if (!word.empty() && LcdType() != 2) {
        ReportError(1, "Clearing TEXT or GRAPHICS seperately is only supported with Toshiba T6963 Graphic LCD types");
        return;
    }
    if (word.empty()) {
        if (LcdType() == 0) {
            Use({"BPF", "BPFH", "PP0", "PP0H", "PP3", "PP3H"});
            Require(320);
            Require(296);
            EmitLibraryCall("Lcd@Cls");
        } else {
            if (LcdType() == 1)
                Use({"BPF", "BPFH", "PP0", "PP0H", "PP5H", "PP6", "PP6H", "PP7H", "_GLCD_XPOS"});
            else
                Use({"BPF", "GEN", "GEN2", "PP0", "PP0H", "PP3H", "PP4H", "PP5", "PP5H"});
            // This adds nothing unless an external print routine is in use; its text position must
            // then be available to the clear routine.
            UseExternalPrintPosition();
            Require(331);
            EmitLibraryCall("GLcd@Cls");
        }
    } else {
        Use({"BPF", "GEN", "GEN2", "PP0", "PP0H", "PP3H", "PP4H", "PP5", "PP5H"});
        if (ExternalPrint()) Use({"_GLCD_XPOS", "_GLCD_YPOS"});
        ReadWord();
        if (word == "TEXT") {
            Require(424);
            EmitLibraryCall("GLcd@ClsT");
        } else if (word == "GRAPHIC") {
            Require(425);
            EmitLibraryCall("GLcd@ClsG");
        } else {
            ReportError(1, "Unknown parameter after CLS");
            return;
        }
    }
    CheckStatementEnd();
}

void CompileCursor() {
    EmitSourceLineMarker();
    if (RefuseSedType()) return;
    if (LcdType() != 0) {
        if (LcdType() == 1 && ExternalPrint())
            Use({"BPF", "GEN", "_GLCD_XPOS", "_GLCD_YPOS"});
        else if (LcdType() == 1)
            Use({"BPF", "BPFH", "GPR", "GEN", "PP0", "PP0H", "PP5H", "PP6", "PP6H", "PP7H", "_GLCD_XPOS"});
        else
            Use({"BPF", "BPFH", "GEN", "GEN2", "PP5", "PP3H", "PP4H", "PP5H", "PP7"});
        // The graphic routine takes the line in GEN and the column where GraphicColumn puts it, in
        // W or in GEN2, depending on the display's width.
        if (!LoadCommandArgument(TypeCode::Byte, "GEN", 0) || !ExpectComma() || !GraphicColumn()) return;
        Require(332);
        EmitLibraryCall("GLCD@cur");
        CheckStatementEnd();
        return;
    }
    Use({"BPF", "BPFH", "PP0", "PP0H", "GEN", "PP5", "PP3", "PP3H"});
    if (LibrarySettings.LcdLines.Value <= 2) Use({"PP1", "PP1H", "PP2", "PP2H", "PP6H"});
    Require(320);
    // Two constants collapse into one cursor code in W. Otherwise the scan position is unchanged
    // and the operands are compiled below, with the line in GEN and the column in W. BPFH is
    // cleared on both paths, after the call.
    if (EmitLcdCursorConstant("LCD@crs")) {
        EmitClrf("BPFH");
        CheckStatementEnd();
        return;
    }
    if (!LoadCommandArgument(TypeCode::Byte, "GEN", 0) || !ExpectComma() ||
        !LoadCommandArgument(TypeCode::Wreg, "", 0))
        return;
    Require(298);
    EmitLibraryCall("Lcd@Cur");
    EmitClrf("BPFH");
    CheckStatementEnd();
}

}  // namespace compiler
