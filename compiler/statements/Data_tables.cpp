// CDATA, LDATA and EDATA: constant tables in program memory and data for the EEPROM, all read by
// one item parser that turns every item into byte texts by its kind and size.
#include "compiler/statements/Data_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Size_limits.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Fixed_point.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Statements.h"

namespace compiler {

namespace {

constexpr int kEdataFlagSlot = 857;

enum class ItemSize { None, Byte, Word, Dword, Float, Fix8 };

LineScanStateRecord& S() { return LineScanState; }

bool SizeWord(const std::string& w, ItemSize& size) {
    if (w == "BYTE") size = ItemSize::Byte;
    else if (w == "WORD") size = ItemSize::Word;
    else if (w == "DWORD") size = ItemSize::Dword;
    else if (w == "FLOAT") size = ItemSize::Float;
    else if (w == "FIX8_8") size = ItemSize::Fix8;
    else return false;
    return true;
}

int WidthOf(ItemSize size) {
    switch (size) {
        case ItemSize::Byte: return 1;
        case ItemSize::Word:
        case ItemSize::Fix8: return 2;
        case ItemSize::Dword:
        case ItemSize::Float: return 4;
        case ItemSize::None: break;
    }
    return 1;
}

int WidthByMagnitude(uint64_t m) { return m < 256 ? 1 : m < 65536 ? 2 : 4; }

// The table's bytes as the parser collects them.
class ItemBytes {
public:
    explicit ItemBytes(std::vector<std::string>& items) : items_(items) {}
    // `width` bytes of x, low byte first, two's complement for negative values.
    void Bytes(int64_t x, int width) {
        const uint64_t u = static_cast<uint64_t>(x);
        for (int k = 0; k < width; ++k) items_.push_back(Dec(static_cast<int64_t>((u >> (8 * k)) & 0xFF)));
    }
    // The four bytes of a FLOAT variable holding the value of `text`, exponent byte first.
    void FloatBytes(const std::string& text) {
        FloatRangeWarning(text);
        EncodeFloatConstant(text);
        for (int k = 3; k >= 0; --k) items_.push_back(Dec(FloatConstantBytes[k] & 0xFF));
    }
    // 8.8 fixed point: the value times 256, rounded to the nearest (halves to even); a value
    // beyond the 8.8 range is refused at its line.
    void Fix8Bytes(double value) {
        uint32_t word = 0;
        Fix8ConstantWord(value, word);
        Bytes(word, 2);
    }
    void Text(const std::string& text) { items_.push_back(text); }

private:
    std::vector<std::string>& items_;
};

// An integer item (a number, a named constant or a variable's address) of magnitude m.
void IntegerItem(ItemBytes& out, ItemSize size, uint32_t m, char sign) {
    int64_t x = m;
    if (sign == '-') x = -static_cast<int64_t>(m);
    if (sign == '~') x = ~static_cast<int64_t>(m);
    switch (size) {
        case ItemSize::None: out.Bytes(x, WidthByMagnitude(m)); break;
        case ItemSize::Float: out.FloatBytes(Dec(x)); break;
        case ItemSize::Fix8: out.Fix8Bytes(static_cast<double>(x)); break;
        default: out.Bytes(x, WidthOf(size)); break;
    }
}

void FloatItem(ItemBytes& out, ItemSize size, const std::string& text) {
    const int64_t t = EncodeFloatConstant(text);
    switch (size) {
        case ItemSize::None:
        case ItemSize::Float: out.FloatBytes(text); break;
        case ItemSize::Fix8: {
            char* end = nullptr;
            const double f = std::strtod(text.c_str(), &end);
            out.Fix8Bytes(end != text.c_str() ? f : static_cast<double>(t));
            break;
        }
        default: out.Bytes(t, WidthOf(size)); break;
    }
}

void StringItem(ItemBytes& out, ItemSize size, const std::string& text) {
    for (unsigned char c : text) {
        switch (size) {
            case ItemSize::Float: out.FloatBytes(Dec(c)); break;
            case ItemSize::Fix8: out.Bytes(static_cast<int64_t>(c) << 8, 2); break;
            case ItemSize::None: out.Bytes(c, 1); break;
            default: out.Bytes(c, WidthOf(size)); break;
        }
    }
}

// False after an error.
bool LabelItem(ItemBytes& out, ItemSize size, const std::string& label) {
    switch (size) {
        case ItemSize::Float: ReportErrorCode(45); return false;
        case ItemSize::Fix8: ReportError(1, "Can't force a Fixed Point to a label's address"); return false;
        case ItemSize::Byte: out.Text("low(" + label + ")"); return true;
        case ItemSize::Dword:
            out.Text("low(" + label + ")");
            out.Text("high(" + label + ")");
            out.Text("upper(" + label + ")");
            out.Text("0");
            return true;
        default:
            out.Text("low(" + label + ")");
            out.Text("high(" + label + ")");
            return true;
    }
}

// A constant expression folded at compile time. A FIX8_8 item of an expression keeps the table's
// two-byte stride like every other FIX8_8 item. False after an error.
bool ExpressionItem(ItemBytes& out, ItemSize size) {
    // Integer constants into a FLOAT or FIX8_8 item keep their fraction (AS FLOAT 1 / 4 is 0.25),
    // as into a FLOAT variable.
    const bool fractional = size == ItemSize::Float || size == ItemSize::Fix8;
    if (ExpressionScanFlags.FloatConstantExpression || (ExpressionScanFlags.AllIntegerConstants && fractional)) {
        const double r = ExpressionScanFlags.FloatConstantExpression ? EvaluateFloatConstantExpression()
                                                                     : EvaluateIntegerConstantsAsFloat();
        const std::string text = CurrentSymbol.Value;
        --S().Pos;
        if (DiagnosticState.LineHasError) return false;
        if (size == ItemSize::Fix8) {
            out.Fix8Bytes(r);
            return true;
        }
        FloatItem(out, size, text);
        return true;
    }
    if (!ExpressionScanFlags.AllIntegerConstants) {
        ReportError(1, "Only constant values and constant expressions are allowed in a data table");
        return false;
    }
    const uint32_t v = EvaluateConstantExpression();
    --S().Pos;
    if (DiagnosticState.LineHasError) return false;
    switch (size) {
        case ItemSize::None: out.Bytes(v, WidthByMagnitude(v)); break;
        case ItemSize::Float: out.FloatBytes(Dec(v)); break;
        case ItemSize::Fix8: out.Fix8Bytes(static_cast<double>(static_cast<int32_t>(v))); break;
        default: out.Bytes(v, WidthOf(size)); break;
    }
    return true;
}

// One operand item. False after an error.
bool OperandItem(ItemBytes& out, ItemSize size) {
    char sign = SkipBlanks();
    // The sign is applied here, to the value or the address: the operand is read without it.
    if (sign == '-' || sign == '~')
        ++S().Pos;
    else
        sign = 0;
    std::string text;
    if (ReadOperandForm(text, false) != OperandForm::Single) return false;
    if (sign != 0 && (CurrentSymbol.Type == TypeCode::QuotedString || CurrentSymbol.Type == TypeCode::Label)) {
        ReportError(21, std::string(1, sign) + text);
        return false;
    }
    switch (CurrentSymbol.Type) {
        case TypeCode::QuotedString: StringItem(out, size, CurrentSymbol.Value); return true;
        case TypeCode::Label: return LabelItem(out, size, CurrentSymbol.Value);
        case TypeCode::FloatConstant:
            if (sign == '~') {
                ReportErrorCode(74);
                return false;
            }
            FloatItem(out, size, sign == '-' ? "-" + CurrentSymbol.Value : CurrentSymbol.Value);
            return true;
        case TypeCode::IntConstant: IntegerItem(out, size, ParseNumber(CurrentSymbol.Value), sign); return true;
        default:
            // A variable, register or array: its address.
            IntegerItem(out, size, static_cast<uint32_t>(CurrentSymbol.Address), sign);
            return true;
    }
}

// The final byte count into the SIZEOF_TABLE placeholder.
void FillSizeof(std::vector<std::string>& items, size_t at, ItemSize width) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    std::vector<std::string> bytes;
    ItemBytes out(bytes);
    switch (width) {
        case ItemSize::Float: out.FloatBytes(Dec(n)); break;
        case ItemSize::Fix8: out.Bytes(static_cast<int64_t>(n) * 256, 2); break;
        default: out.Bytes(n, WidthOf(width)); break;
    }
    for (size_t k = 0; k < bytes.size() && at + k < items.size(); ++k) items[at + k] = bytes[k];
}

uint32_t ParseItems(std::vector<std::string>& items) {
    ItemBytes out(items);
    bool typed = false;
    ItemSize tableType = ItemSize::None;
    PeekWord();
    if (QuotedStringRead == 0 && S().WordBuffer == "AS") {
        ReadWord();
        ReadWord();
        const std::string type = S().WordBuffer;
        if (type == "BIT") {
            ReportErrorCode(43);
            return 0;
        }
        if (!SizeWord(type, tableType)) {
            ReportError(1, "Unrecognised or Unsupported variable type");
            return 0;
        }
        typed = true;
    }
    S().ItemCount = 0;
    int sizeofCount = 0;
    size_t sizeofAt = 0;
    ItemSize sizeofWidth = ItemSize::Byte;
    for (;;) {
        ItemSize size = typed ? tableType : ItemSize::None;
        PeekWord();
        std::string word = QuotedStringRead ? std::string() : S().WordBuffer;
        if (!typed && word == "BIT") {
            ReportErrorCode(43);
            return 0;
        }
        ItemSize named = ItemSize::None;
        if (SizeWord(word, named)) {
            ReadWord();
            if (!typed) size = named;
            PeekWord();
            word = QuotedStringRead ? std::string() : S().WordBuffer;
        }
        if (word == "SIZEOF_TABLE" || word == "SIZEOF") {
            ReadWord();
            if (++sizeofCount > 1) {
                ReportError(1, "Only One SizeOf_Table item allowed per Data Table");
                return 0;
            }
            sizeofAt = items.size();
            sizeofWidth = typed ? tableType : ItemSize::Byte;
            for (int k = 0; k < WidthOf(sizeofWidth); ++k) out.Text("");
        } else {
            const int32_t start = S().Pos;
            const int32_t operands = CountOperands();
            S().Pos = start;
            if (DiagnosticState.LineHasError) return 0;
            const bool ok = operands > 1 ? ExpressionItem(out, size) : OperandItem(out, size);
            if (!ok) return 0;
        }
        const char c = SkipBlanks();
        if (!SkipListComma()) break;
        if (c == 0 || IsStatementEnd(c) || S().Pos >= S().Length) break;
    }
    if (sizeofCount == 1) FillSizeof(items, sizeofAt, sizeofWidth);
    return static_cast<uint32_t>(items.size());
}

}  // namespace

OperandForm ReadOperandForm(std::string& text, bool expressionAllowed) {
    const int32_t start = S().Pos;
    const int32_t operands = expressionAllowed ? CountOperands() : 1;
    S().Pos = start;
    if (DiagnosticState.LineHasError) return OperandForm::Failed;
    if (operands > 1) return OperandForm::Expression;
    // A single operand written with a sign is a value to compute: the expression compiler applies
    // the sign (the classifier would drop it).
    const char first = SkipBlanks();
    S().Pos = start;
    if (expressionAllowed && (first == '-' || first == '~')) return OperandForm::Expression;
    ReadDottedWord();
    text = S().WordBuffer;
    if (text.empty()) {
        ReportErrorCode(15);
        return OperandForm::Failed;
    }
    ClassifyOperand(1, text);
    return DiagnosticState.LineHasError ? OperandForm::Failed : OperandForm::Single;
}

uint32_t ParseDataTable(std::vector<std::string>& items) {
    items.clear();
    try {
        return ParseItems(items);
    } catch (const std::exception&) {
        ReportError(1, "Incorrect use of SIZEOF_TABLE within the table");
        return 0;
    }
}

std::vector<std::string> DataTableLines(const std::vector<std::string>& items) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < items.size(); ++i) {
        line += (line.empty() ? "\tDB " : ",") + items[i];
        if ((i + 1) % 6 == 0 || i + 1 == items.size()) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

// The table's DB lines stand exactly where the statement stands: the label on its line names the
// first byte, and nothing is emitted to keep execution out of the data.
void CompileCdata() {
    if (CompilePass < 3) return;
    std::vector<std::string> items;
    if (ParseDataTable(items) == 0) return;
    for (const std::string& line : DataTableLines(items)) EmitLine(line);
}

void CompileLdata() { CompileCdata(); }

void CompileEdata() {
    if (CompilePass < 2) return;
    std::vector<std::string> items;
    if (CompilePass == 2) {
        // Counted for pass 3's message, which names the program's whole excess.
        EdataCountedBytes += ParseDataTable(items);
        return;
    }
    EdataPresent = 1;
    RequiredRoutineFlags[kEdataFlagSlot] = 1;
    const uint32_t n = ParseDataTable(items);
    if (n == 0) return;
    // The device has 256 bytes of EEPROM: bytes beyond them would be lost when the board is
    // loaded, so the program's total is an error, not this statement's count alone. The line
    // whose table passes the size is the one fault, and it names every byte too many (each later
    // table named only its own bytes).
    const size_t total = EdataTable.size() + n;
    if (total > kEepromSize) {
        if (EdataOverflowReported) return;
        EdataOverflowReported = 1;
        const size_t all = std::max(total, EdataProgramBytes), over = all - kEepromSize;
        ReportError(1, "EDATA has exceeded eeprom size capacity on the Tarvel18 Hardware by " + Dec(static_cast<int64_t>(over)) +
                           (over == 1 ? " Byte" : " Bytes") + " (the program's EDATA tables hold " +
                           Dec(static_cast<int64_t>(all)) + " bytes, the EEPROM " + Dec(kEepromSize) + ")");
        return;
    }
    EdataTable.insert(EdataTable.end(), items.begin(), items.end());
    CheckStatementEnd();
}

}  // namespace compiler
