// PLOT, UNPLOT, the PIXEL and LCDREAD functions and LCDWRITE: one pixel or one display byte of a
// graphic LCD. Each statement loads its coordinates into the work registers of the routine it
// calls (their widths follow the declared resolution, see Graphic_common.h) and calls the routine
// by its common label; which driver stands behind the label (KS0108 or Toshiba T6963) is the
// library's choice.
#include <initializer_list>
#include <string>

#include "compiler/core/Quoted_text.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics_args.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Integer_functions.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/String_functions.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"
#include "compiler/statements/Data_tables.h"
#include "compiler/statements/Device_io.h"
#include "compiler/statements/Graphic_common.h"
#include "compiler/statements/Graphic_lcd.h"
#include "compiler/statements/Output_items.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

LineScanStateRecord& S() { return LineScanState; }
int LcdType() { return LibrarySettings.LcdType; }

void Use(std::initializer_list<const char*> names) {
    for (const char* n : names) UseSystemVariable(n);
}

void Require(int flag) { RequiredRoutineFlags[static_cast<size_t>(flag)] = 1; }

// Indexes into RequiredRoutineFlags, one for each library routine called here. LCDREAD picks
// between 325 and 326, depending on the TEXT keyword.
constexpr int kPlotSlot = 321, kPixelSlot = 322, kPutByteSlot = 324, kGetByteSlot = 325, kReadTextSlot = 326;
// Shared by both table routines, c@stlcd and c@stlcdN.
constexpr int kCodeTableSlot = 588;

// One coordinate into its place; a word place declares its "H" byte as well.
bool LoadCoordinate(const CoordinatePlace& place) {
    // A W place has no register to declare. Its value survives only until the next instruction
    // that uses W, so such a place has to be the last one loaded before the call.
    if (place.Kind == CoordinateKind::W) return LoadCommandArgument(TypeCode::Wreg, "", 0);
    UseSystemVariable(place.Name);
    if (place.Kind == CoordinateKind::Byte) return LoadCommandArgument(TypeCode::Byte, place.Name, 0);
    UseSystemVariable(std::string(place.Name) + "H");
    return LoadCommandArgument(TypeCode::Word, place.Name, 0);
}

bool LoadCoordinates(const CoordinatePair& pair) {
    // The && chain fixes the source order y, comma, x and stops at the first failure. Loading X
    // last also matters for the generated code: X may be placed in W, which loading Y could
    // otherwise overwrite.
    return LoadCoordinate(pair.Y) && ExpectComma() && LoadCoordinate(pair.X);
}

// The work registers of the pixel and byte routines of each display type.
void UsePixelRegisters(bool lcdread) {
    // Callers come here after BeginGraphicStatement, which has already refused types 0 and 3, so
    // the else branch serves type 2.
    if (LcdType() == 1) {
        Use({"BPF", "GEN", "GPR", "PP0", "PP0H", "PP3H", "PP4", "PP5", "PP5H", "PP7", "PP7H", "_GLCD_XPOS"});
    } else {
        Use({"BPF", "GEN", "GEN2", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7"});
        if (lcdread) Use({"PP0"});
    }
}

// The function's result, in W after the call, into the target by its type.
void StoreFunctionResult(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    // W holds one byte, so the wider targets rely on their store helper to convert it. The bit
    // number matters for a Bit target only.
    switch (typeCode) {
        case TypeCode::Byte: case TypeCode::ByteArray: StoreWToByte(targetName); break;
        case TypeCode::Word: case TypeCode::WordArray: StoreWToWord(targetName); break;
        case TypeCode::Dword: StoreWToDword(targetName); break;
        case TypeCode::Bit: StoreWToBit(targetName, bitNumber); break;
        case TypeCode::Float: StoreWToFloat(targetName); break;
        default: break;  // the result stays in W
    }
}

// ---------------------------------------------------------------------------------------------
// LCDWRITE's list
// ---------------------------------------------------------------------------------------------

bool IsOneOf(const std::string& w, std::initializer_list<const char*> words) {
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

// The bytes of a constant from the low byte up, W reloaded only when the byte changes.
void WriteConstantBytes(uint32_t value, const std::string& routine) {
    // The size follows the value and is 1, 2 or 4 bytes, never 3. For example 65536 gives the
    // bytes 0, 0, 1, 0: W is loaded with 0 for two calls, then with 1, then with 0 again, making
    // four calls and three loads.
    const int count = value < 256 ? 1 : value < 65536 ? 2 : 4;
    // No byte equals -1, so the first pass always loads W. Skipping later loads requires the
    // routine to return with W unchanged.
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const int byte = static_cast<int>((value >> (8 * i)) & 255);
        if (byte != previous) EmitMovlw(Dec(byte));
        previous = byte;
        EmitLibraryCall(routine);
    }
}

void WriteVariableBytes(const std::string& name, int count, const std::string& routine) {
    // Register name endings from the low byte up; count must not exceed these four entries.
    static const char* const suffix[] = {"", "H", "HH", "HHH"};
    for (int i = 0; i < count; ++i) {
        MoveByteToWreg(name + suffix[i]);
        EmitLibraryCall(routine);
    }
}

// A table in code memory: its address into TBLPTRH and W, then eight bytes (the fixed count of
// "c@stlcd") written to consecutive columns.
void WriteCodeTable(const std::string& label) {
    UseSystemVariable("CSTR#CT");
    Require(kCodeTableSlot);
    // The high half goes first because it travels through W. The low half must stay in W for the
    // call, so nothing that uses W may be put between the last load and the call.
    EmitMovlw("high (" + label + ")");
    EmitMovwf("TBLPTRH");
    EmitMovlw("low (" + label + ")");
    EmitLibraryCall("c@stlcd");
}

// A label with a "\" length: the length's low byte is the count.
bool WriteCodeTableCount(const std::string& label) {
    ++S().Pos;  // "\"
    std::string text;
    // The length is parsed before anything is emitted, so an unreadable operand leaves no
    // half-built table setup. It also leaves the operand's type and value in CurrentSymbol for the
    // switch below.
    const OperandForm form = ReadOperandForm(text, false);
    if (form == OperandForm::Failed) return false;
    UseSystemVariable("CSTR#CT");
    Require(kCodeTableSlot);
    EmitMovlw("high (" + label + ")");
    EmitMovwf("TBLPTRH");
    // Unlike WriteCodeTable, the low half is moved on to TBLPTRL, because c@stlcdN takes the count
    // in W. The address must therefore be complete before the count is loaded.
    EmitMovlw("low (" + label + ")");
    EmitMovwf("TBLPTRL");
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: MoveByteToWreg(v); break;
        case TypeCode::IntConstant:
            // A constant length is checked against the byte range and then masked: 300 is passed
            // on as 300 & 255 = 44.
            WarnConstantOverflow(TypeCode::Byte, ParseNumber(v));
            StoreConstantToWreg(Dec(ParseNumber(v) & 255));
            break;
        case TypeCode::FloatConstant: StoreConstantToWreg(Dec(static_cast<uint32_t>(std::atof(v.c_str())) & 255)); break;
        default: ReportError(1, "Incorrect variable type for length parameter"); return false;
    }
    EmitLibraryCall("c@stlcdN");
    return true;
}

// Compiles one item of the list and returns false once an error has been reported. Checks run from
// the most specific to the most general: missing item, macro name, STR, refused modifiers, and
// then an ordinary operand whose type decides how many bytes are written.
bool WriteListItem(const std::string& routine) {
    const char first = SkipBlanks();
    // An item must be present, so an empty list, or a comma followed directly by the closing
    // bracket, ends here with error 15.
    if (first == ']' || first == ',' || first == '\0' || IsStatementEnd(first) || S().Pos >= S().Length) {
        ReportErrorCode(15);
        return false;
    }
    PeekWord();
    // For quoted text the word is left empty, so a string that happens to spell a keyword or macro
    // name is not mistaken for one.
    const std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
    if (!word.empty() && FindMacro(0, word)) {
        ReportError(34, word);
        return false;
    }
    if (word == "STR") return EmitStrArrayOutput(false, routine);
    PeekLetters();
    const std::string letters = QuotedStringRead ? std::string() : S().WordBuffer;
    // The modifiers are compared with the result of PeekLetters, but REP, ESTR and CSTR with the
    // whole word. The report below makes the same distinction, so that it names the text that
    // matched.
    if (IsOneOf(letters, {"SDEC", "SBIN", "SHEX", "IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC", "HEX", "BIN",
                          "DEC", "LEFT$", "RIGHT$", "MID$"}) ||
        IsOneOf(word, {"REP", "ESTR", "CSTR"})) {
        ReportError(62, IsOneOf(word, {"REP", "ESTR", "CSTR"}) ? word : letters);
        return false;
    }
    if (first == '#' || first == '@') {
        ReportError(62, "ASCII");
        return false;
    }
    // Reading the operand moves the scan position. The quoted-string case needs this starting
    // point to find the opening quote in the original line.
    const int32_t start = S().Pos;
    std::string text;
    const OperandForm form = ReadOperandForm(text);
    if (form == OperandForm::Failed) return false;
    if (form == OperandForm::Expression) {
        CompileExpressionInto(TypeCode::Wreg, "WREG", 0);
        // The expression compiler returns no status here, so the error flag is tested before the
        // call is emitted. An expression delivers a single byte, whatever the size of its
        // operands.
        if (DiagnosticState.LineHasError) return false;
        EmitLibraryCall(routine);
        return true;
    }
    const std::string v = CurrentSymbol.Value;
    switch (CurrentSymbol.Type) {
        case TypeCode::IntConstant: WriteConstantBytes(ParseNumber(v), routine); return true;
        // The fraction is dropped before the size is chosen, so 3.9 writes the single byte 3. A
        // Float variable, by contrast, is sent as its four stored bytes.
        case TypeCode::FloatConstant: WriteConstantBytes(static_cast<uint32_t>(std::atof(v.c_str())), routine); return true;
        case TypeCode::Byte: WriteVariableBytes(v, 1, routine); return true;
        case TypeCode::Bit:
            // For a bit operand, CurrentSymbol.Size carries the bit number.
            MoveBitToWreg(v, static_cast<uint8_t>(CurrentSymbol.Size));
            EmitLibraryCall(routine);
            return true;
        case TypeCode::Word: WriteVariableBytes(v, 2, routine); return true;
        case TypeCode::Dword: case TypeCode::Float: WriteVariableBytes(v, 4, routine); return true;
        case TypeCode::ByteArray:
            // An array name without an index leaves the switch and is reported as error 21 at the
            // end of the method.
            if (SkipBlanks() != '[') break;
            LoadByteArrayElement(TypeCode::Wreg, "", 0);
            if (DiagnosticState.LineHasError) return false;
            EmitLibraryCall(routine);
            return true;
        case TypeCode::WordArray:
            if (SkipBlanks() != '[') break;
            // W cannot hold both bytes of a word element, so it is first copied into PP0 and PP0H
            // and then written low byte first.
            Use({"PP0", "PP0H"});
            LoadWordArrayElement(TypeCode::Word, "PP0", 0);
            if (DiagnosticState.LineHasError) return false;
            WriteVariableBytes("PP0", 2, routine);
            return true;
        case TypeCode::String: EmitStringVariableOutput(v, CurrentSymbol.Size, routine); return true;
        case TypeCode::QuotedString: {
            // The text as written (the scanner's copy is upper-cased).
            const size_t open = S().OriginalLine.find('"', static_cast<size_t>(start));
            const std::string written =
                open == std::string::npos ? std::string() : ReadQuotedTextAt(static_cast<int32_t>(open)).text;
            if (written.size() > 5) {
                const std::string label = NextStringLabel();
                EmitStringConstant(written, static_cast<int32_t>(written.size()));
                WriteCodeTable(label);
                return true;
            }
            // Up to five characters are written inline, with W reloaded only on a change as in
            // WriteConstantBytes. "AAB" becomes a load of 65, two calls, a load of 66 and one
            // call.
            int previous = -1;
            for (unsigned char c : written) {
                if (c != previous) EmitMovlw(Dec(c));
                previous = c;
                EmitLibraryCall(routine);
            }
            return true;
        }
        case TypeCode::Label:
            // A backslash after the label supplies an explicit length. Without one, the reminder
            // tells the user about the fixed count of eight.
            if (SkipBlanks() == '\\') return WriteCodeTableCount(v);
            ReportReminder(1, "Only 8 bytes can be transfered in a single operation");
            WriteCodeTable(v);
            return true;
        default: break;
    }
    ReportError(21, text);
    return false;
}

}  // namespace

// Chooses registers that the called routine and the rest of the statement leave free for each
// other. With an X resolution of 240 and a Y resolution of 128, PLOT puts y in GEN and x in W. If
// Y grows to 320, y takes GEN and GENH, while x stays in W for PLOT but moves to GEN2 for LCDREAD
// and LCDWRITE.
CoordinatePair GraphicCoordinatePlaces(GraphicOperands operands, GraphicAxes axes) {
    using K = CoordinateKind;
    const CoordinatePlace genByte{"GEN", K::Byte}, genWord{"GEN", K::Word};
    const CoordinatePlace gen2Byte{"GEN2", K::Byte}, gen2Word{"GEN2", K::Word};
    const CoordinatePlace w{"", K::W}, genhByte{"GENH", K::Byte};
    switch (axes) {
        case GraphicAxes::XWide: return {genByte, gen2Word};
        case GraphicAxes::Both: return {genWord, gen2Word};
        case GraphicAxes::YWide: return {genWord, operands == GraphicOperands::Pixel ? w : gen2Byte};
        case GraphicAxes::None: break;
    }
    // LCDWRITE cannot keep x in W, since W carries each data byte of the list. GENH is available
    // here because y is only a byte.
    return {genByte, operands == GraphicOperands::Write ? genhByte : w};
}

void CompilePlot(int set) {
    if (!BeginGraphicStatement()) return;
    if (LcdType() == 1)
        Use({"GPR", "GEN", "BPF", "PP0", "PP0H", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7H", "_GLCD_XPOS"});
    else
        Use({"GEN", "GEN2", "BPF", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7", "PP0", "PP0H"});
    Require(kPlotSlot);
    // Returning here skips the end-of-statement check, since the scan position after a failed
    // operand is not a meaningful place to test.
    if (!LoadCoordinates(GraphicCoordinatePlaces(GraphicOperands::Pixel, GraphicResolution()))) return;
    EmitLibraryCall(set ? "LCD@Plot" : "LCD@UnPlot");
    CheckStatementEnd();
}

void CompilePixelFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    // Parsing the coordinates can replace CurrentSymbol, so the caller's type is kept and put back
    // on every path, including a refused display or a bad operand.
    const uint8_t type = CurrentSymbol.Type;
    if (BeginGraphicStatement()) {
        UsePixelRegisters(false);
        Require(kPixelSlot);
        if (LoadCoordinates(GraphicCoordinatePlaces(GraphicOperands::Pixel, GraphicResolution()))) {
            EmitLibraryCall("P@xl");
            // The store must directly follow the call, because the pixel value exists only in W at
            // this point.
            StoreFunctionResult(typeCode, targetName, bitNumber);
            SkipBlanks();
        }
    }
    CurrentSymbol.Type = type;
}

void CompileLcdreadFunction(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    const uint8_t type = CurrentSymbol.Type;
    if (BeginGraphicStatement()) {
        UsePixelRegisters(true);
        // LCDREAD TEXT y, x reads a character of the text area instead of a display byte.
        PeekWord();
        // TEXT counts as the keyword only when it is not quoted. The word is merely peeked at, so
        // without the keyword the coordinates are still unread.
        const bool text = !QuotedStringRead && S().WordBuffer == "TEXT";
        if (text) ReadWord();
        bool ok = true;
        if (text && LcdType() != 2) {
            ReportError(1, "Text can only be read from a Toshiba T6963 graphic LCD");
            ok = false;
        }
        // A failed display check short-circuits this, so no coordinates are loaded after that
        // error.
        ok = ok && LoadCoordinates(GraphicCoordinatePlaces(GraphicOperands::Read, GraphicResolution()));
        if (ok) {
            // The routine is requested only once both coordinates are loaded, so a failed LCDREAD
            // does not pull it in.
            Require(text ? kReadTextSlot : kGetByteSlot);
            EmitLibraryCall(text ? "Glcd@rdtxt" : "Glcd@g");
            StoreFunctionResult(typeCode, targetName, bitNumber);
            SkipBlanks();
        }
    }
    CurrentSymbol.Type = type;
}

bool CompileDisplayByteList(const std::string& routine) {
    if (!ExpectComma() || !ExpectOpenSquare()) return false;
    S().ItemCount = 0;
    char c = 0;
    for (;;) {
        if (!WriteListItem(routine)) return false;
        // The character after the item is remembered before the comma is skipped. It decides
        // whether the loop ends and is then what ExpectCloseSquare tests.
        c = SkipBlanks();
        if (!SkipBracketListComma()) return false;
        if (c == ']' || c == 0 || S().Pos >= S().Length) break;
    }
    if (!ExpectCloseSquare(c)) return false;
    // Steps past the closing bracket so that the caller's end-of-statement check starts behind the
    // list.
    ++S().Pos;
    return true;
}

void CompileLcdwrite() {
    if (!BeginGraphicStatement()) return;
    if (LcdType() == 1)
        Use({"BPF", "GEN", "GENH", "GPR", "PP0", "PP0H", "PP3H", "PP4", "PP5", "PP5H", "PP7", "PP7H", "_GLCD_XPOS"});
    else
        Use({"BPF", "GPR", "GEN", "GEN2", "GENH", "PP3H", "PP4", "PP4H", "PP5", "PP5H", "PP7", "PP0"});
    Require(kPutByteSlot);
    // The coordinates are loaded once, ahead of the list, and the list then calls Glcd@p for the
    // individual bytes without loading them again.
    if (!LoadCoordinates(GraphicCoordinatePlaces(GraphicOperands::Write, GraphicResolution()))) return;
    // A failed list has already reported its error, so the end check runs only after success.
    if (CompileDisplayByteList("Glcd@p")) CheckStatementEnd();
}

}  // namespace compiler
