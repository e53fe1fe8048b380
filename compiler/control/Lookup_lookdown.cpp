// LOOKUP, LOOKUPL, LOOKDOWN and LOOKDOWNL (Lookup_lookdown.h).
#include "compiler/control/Lookup_lookdown.h"

#include <cctype>
#include <vector>

#include "compiler/control/Compare_rules.h"
#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/library/Library_18.h"

namespace compiler {

namespace {

constexpr size_t kMaxTableEntries = 256;
constexpr int kLookuplReaderSlot = 849;  // "l@kl"

LineScanStateRecord& S() { return LineScanState; }

// The words that name a statement in its messages.
struct TableStatement {
    const char* table;     // "Lookup" in "Only Constant expressions allowed in Lookup table"
    const char* command;   // "Lookup" in "Constant value too large for Lookup command"
    const char* floatWord; // in "Floating point not supported with ..."
    bool longTable;
};
constexpr TableStatement kLookup{"Lookup", "Lookup", "LOOKUP", false};
constexpr TableStatement kLookdown{"Lookdown", "Lookdown", "Lookdown", false};
constexpr TableStatement kLookupl{"LookupL", "LookupL", "LookupL", true};
constexpr TableStatement kLookdownl{"LookdownL", "LookdownL", "LOOKDOWNL", true};

// ---------------------------------------------------------------------------------------------
// Result stores
// ---------------------------------------------------------------------------------------------


// An array element is written through PP7 (PP7:PP7H for a word array): the value goes there
// first, then the element store reads the element's index from the line.
void StoreElement(const TableResult& r) {
    S().Pos = r.elementPos;
    if (r.type == TypeCode::ByteArray)
        StoreByteArrayElement(TypeCode::Byte, "PP7", 0);
    else
        StoreWordArrayElement(TypeCode::Word, "PP7", 0);
    CheckStatementEnd();
}

// The typed moves out of a byte or a word source.
struct ResultMoves {
    void (*toByte)(const std::string&, const std::string&);
    void (*toWord)(const std::string&, const std::string&);
    void (*toDword)(const std::string&, const std::string&);
    void (*toBit)(const std::string&, const std::string&, uint8_t);
};
constexpr ResultMoves kFromByte{MoveByteToByte, MoveByteToWord, MoveByteToDword, MoveByteToBit};
constexpr ResultMoves kFromWord{MoveWordToByte, MoveWordToWord, MoveWordToDword, MoveWordToBit};

void StoreResult(const std::string& source, const TableResult& r, const ResultMoves& m) {
    switch (r.type) {
        case TypeCode::Word: m.toWord(source, r.name); break;
        case TypeCode::Dword: m.toDword(source, r.name); break;
        case TypeCode::Bit: m.toBit(source, r.name, r.bit); break;
        case TypeCode::ByteArray: m.toByte(source, "PP7"); StoreElement(r); break;
        case TypeCode::WordArray: m.toWord(source, "PP7"); StoreElement(r); break;
        default:
            if (r.name == "WREG")
                EmitMovf(source, false);  // the low byte
            else
                m.toByte(source, r.name);
            break;
    }
}
void StoreByteResult(const std::string& source, const TableResult& r) { StoreResult(source, r, kFromByte); }
void StoreWordResult(const std::string& source, const TableResult& r) { StoreResult(source, r, kFromWord); }

void PointAtTable(const std::string& table) {
    EmitMovlw("low (" + table + ")");
    EmitMovwf("TBLPTRL");
    EmitMovlw("high (" + table + ")");
    EmitMovwf("TBLPTRH");
    EmitClrf("TBLPTRU");
}

// The table label, with W unknown and bank 0 on every path that reaches it.
void PlaceLabel(const std::string& label) {
    EmitInnerLabel(label);
    WValueUnknown = 1;
}

// The common tail of a search: `position` counts the entries looked at; when it reaches the
// count (modulo 256, so 256 entries end at 0) the value was not found.
void NextEntryOrExit(const std::string& position, int count, const std::string& loop, const std::string& exit) {
    EmitIncf(position, true);
    EmitMovf(position, false);
    EmitXorlw(Dec(count & 255));
    EmitJumpOnBit(0, "STATUS", 2, loop);
    EmitJumpToLabel(exit);
}

// Index into TBLPTR: entry `index` of a table of `scale`-byte entries; an index beyond the
// table jumps to `exit`. False when the index is a constant beyond the table.
bool AddressEntry(const TableOperand& index, int count, int scale, const std::string& table,
                  const std::string& exit) {
    ResetRamBank();
    if (index.kind == 'C') {
        const uint32_t k = ParseNumber(index.name);
        if (k >= static_cast<uint32_t>(count)) {
            EmitJumpToLabel(exit);
            return false;
        }
        PointAtTable(table + " + " + Dec(static_cast<int64_t>(k) * scale));
        return true;
    }
    LoadCheckedIndex(index, count, exit, "TBLPTRL");
    ScaleAndAddTable("TBLPTRL", "TBLPTRH", scale, table);
    EmitClrf("TBLPTRU");
    return true;
}

// The entry's two value bytes into PP0:PP0H, its kind byte (when the table holds variables)
// through "l@kl", which leaves the value there; TBLPTR steps past the entry.
void ReadLongEntry(bool readsVariables) {
    EmitTblrd("*+");
    EmitMovff("TABLAT", "PP0");
    EmitTblrd("*+");
    EmitMovff("TABLAT", "PP0H");
    EmitTblrd("*+");
    if (readsVariables) {
        EmitMovf("TABLAT", false);
        EmitTblrd("*+");
        EmitLibraryCall("l@kl");
    } else {
        EmitTblrd("*+");
    }
}

// ---------------------------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------------------------

bool AtListEnd() { return S().Pos >= S().Length; }

// After an entry: "," and another entry (false with `more`), or "]" ends the list.
bool ListSeparator(bool& more) {
    char c = SkipBlanks();
    if (AtListEnd()) {
        ReportErrorCode(5);
        return false;
    }
    if (c == ']') {
        ++S().Pos;
        more = false;
        return true;
    }
    if (c != ',') {
        ReportErrorCode(3);
        return false;
    }
    ++S().Pos;
    if (SkipBlanks() == ']') {
        ReportErrorCode(78);
        return false;
    }
    more = true;
    return true;
}

// Nothing may follow a single operand or a quoted string within its entry. A list goes on over a
// line after the comma between two entries: a continuation mark inside an entry ("[1 _" / ", 5]")
// is this line's fault, reported before the scanner follows it (the error named the next line).
bool EntryEnds() {
    if (ContinuationMarkIndex() >= S().Pos) {
        ReportErrorCode(3);
        return false;
    }
    if (SkipBlanks() != 0 && S().Pos < S().Length) {
        ReportErrorCode(3);
        return false;
    }
    return true;
}

// One entry of the list, with the line cut at its end; `add` takes a constant's value or the
// classified variable (CurrentSymbol), `quoted` each character of a quoted string.
template <typename Constant, typename Variable>
bool ReadEntry(const TableStatement& st, Constant constant, Variable variable) {
    SkipBlanks();
    const int32_t end = OperandExtent(OperandStop::ListEntry);
    if (end <= S().Pos) {
        ReportErrorCode(15);
        return false;
    }
    const CutLine saved = CutLineAt(end);
    bool ok = false;
    const int32_t start = S().Pos;
    const int32_t operands = CountOperands();
    S().Pos = start;
    if (UpperAt(S().Pos) == '"') {
        ReadDottedWord();
        ok = DiagnosticState.LineHasError == 0;
        if (ok && QuotedStringLength == 1) {
            // The scanner gives one character as its code, in decimal.
            ok = constant(ParseNumber(S().WordBuffer));
        } else if (ok && QuotedStringLength > 1) {
            for (unsigned char ch : S().WordBuffer)
                if (!(ok = constant(ch))) break;
        }  // "" has no characters and adds no entry
        ok = ok && EntryEnds();
    } else if (operands > 1) {
        if (ExpressionScanFlags.AllIntegerConstants) {
            ok = constant(EvaluateSignedConstantExpression());
        } else {
            ReportError(1, std::string("Only Constant expressions allowed in ") + st.table + " table");
        }
    } else {
        // A sign is applied to a constant (-1 is the constant -1, ~5 is -6) and refused before
        // anything else: it was dropped (-1 was taken as 1).
        char sign = SkipSignPrefix();
        if (sign != '-' && sign != '~') sign = 0;
        ReadDottedWord();
        const std::string word = S().WordBuffer;
        if (word.empty()) {
            ReportErrorCode(15);
        } else {
            ClassifyOperand(1, word);
            if (DiagnosticState.LineHasError == 0) {
                if (CurrentSymbol.Type == TypeCode::IntConstant) {
                    const std::string& text = CurrentSymbol.Value;
                    const int64_t v = !text.empty() && text[0] == '-'
                                          ? -static_cast<int64_t>(ParseNumber(text.substr(1)))
                                          : static_cast<int64_t>(ParseNumber(text));
                    ok = constant(sign == '-' ? -v : sign == '~' ? -v - 1 : v);
                } else if (sign != 0) {
                    ReportError(21, std::string(1, sign) + word);
                } else {
                    ok = variable(word);
                }
            }
        }
        ok = ok && EntryEnds();
    }
    ok = ok && DiagnosticState.LineHasError == 0;
    RestoreLine(saved, end, !ok);
    return ok;
}

bool CheckedCount(size_t size, const TableStatement& st) {
    if (size == 0) {
        ReportErrorCode(15);
        return false;
    }
    if (size > kMaxTableEntries) {
        ReportError(1, std::string(st.table) + " Table Length has exceeded the maximum of " + Dec(kMaxTableEntries) +
                           " values");
        return false;
    }
    return true;
}

// LOOKUP and LOOKDOWN: byte constants.
// A negative constant is stored as a BYTE assigned it holds it: -1 is the byte 255, which LOOKUP
// gives and LOOKDOWN finds.
bool ReadByteList(const TableStatement& st, std::vector<uint32_t>& values) {
    auto constant = [&](int64_t v) {
        if (v > 255 || v < -255) {
            ReportError(1, std::string("Constant value too large for ") + st.command + " command. Use " +
                               st.command + "L instead");
            return false;
        }
        if (values.size() <= kMaxTableEntries) values.push_back(static_cast<uint32_t>(v & 0xFF));
        return true;
    };
    auto variable = [&](const std::string&) {
        ReportError(1, std::string("Only Constant integer values allowed in ") + st.table + " table");
        return false;
    };
    for (bool more = true; more;)
        if (!ReadEntry(st, constant, variable) || !ListSeparator(more)) return false;
    return CheckedCount(values.size(), st);
}

// LOOKUPL and LOOKDOWNL: 16-bit constants, labels and variables. With `wideConstants` (LOOKDOWNL)
// a constant up to 32 bits is taken; the caller decides whether the list can hold it.
bool ReadLongList(const TableStatement& st, std::vector<LongTableEntry>& entries, bool wideConstants = false) {
    auto add = [&](LongTableEntry e) {
        if (entries.size() <= kMaxTableEntries) entries.push_back(std::move(e));
        return true;
    };
    // LOOKUPL stores a negative constant as a WORD assigned it holds it (-1 is 65535).
    // LOOKDOWNL compares its value with each entry by the numbers, under a relation too: a
    // negative entry would stand above every positive one, so it is refused.
    auto constant = [&](int64_t v) {
        if (v < 0 && wideConstants) {
            ReportError(1, std::string("Negative constants are not allowed in a ") + st.table + " table");
            return false;
        }
        if ((v > 65535 && !wideConstants) || v < -65535) {
            ReportError(1, std::string("Value out of range for ") + st.command);
            return false;
        }
        return add({Dec(v < 0 ? (v & 0xFFFF) : v), 0});
    };
    auto variable = [&](const std::string& word) {
        const std::string& v = CurrentSymbol.Value;
        switch (CurrentSymbol.Type) {
            case TypeCode::Byte: return v == "WREG" ? (ReportError(21, word), false) : add({v, 1});
            case TypeCode::Word: return add({v, 2});
            case TypeCode::Dword:
                ReportWarning(1, std::string("Only 8 or 16-bit variables supported in ") + st.command +
                                     ". The extra bytes will be ignored");
                return add({v, 2});
            case TypeCode::Bit: return add({v, 128 + (CurrentSymbol.Size & 7)});
            case TypeCode::Label: return add({word, 0});  // the label's address is the value
            case TypeCode::Float: ReportError(61, st.floatWord); return false;
            case TypeCode::QuotedString: ReportErrorCode(47); return false;
            default: ReportError(21, word); return false;
        }
    };
    for (bool more = true; more;)
        if (!ReadEntry(st, constant, variable) || !ListSeparator(more)) return false;
    return CheckedCount(entries.size(), st);
}

bool AnyVariable(const std::vector<LongTableEntry>& entries) {
    for (const LongTableEntry& e : entries)
        if (e.kindByte != 0) return true;
    return false;
}

void EmitByteTable(const std::vector<uint32_t>& values) {
    for (uint32_t v : values) EmitRetlw(Dec(v));
}

void EmitLongTable(const std::vector<LongTableEntry>& entries) {
    for (const LongTableEntry& e : entries) {
        EmitLine("\tDB low (" + e.text + "),high (" + e.text + ")");
        EmitLine("\tDB " + Dec(e.kindByte) + ",0");
    }
}

// The result variable after the list; false after a reported error.
bool ReadResult(const TableStatement& st, TableResult& r) {
    if (!ExpectComma()) return false;
    SkipBlanks();
    r.elementPos = S().Pos;
    ReadDottedWord();
    const std::string word = S().WordBuffer;
    if (word.empty()) {
        ReportErrorCode(15);
        return false;
    }
    ClassifyOperand(1, word);
    if (DiagnosticState.LineHasError) return false;
    r.type = CurrentSymbol.Type;
    r.name = CurrentSymbol.Value;
    r.bit = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
    switch (r.type) {
        case TypeCode::String:
            if (UpperAt(S().Pos) != '[') {
                ReportError(21, r.name);
                return false;
            }
            r.type = TypeCode::ByteArray;
            [[fallthrough]];
        case TypeCode::ByteArray:
        case TypeCode::WordArray:
            UseSystemVariable("PP7");
            if (r.type == TypeCode::WordArray) UseSystemVariable("PP7H");
            return true;  // the element's index is read when the value is stored
        case TypeCode::QuotedString: ReportErrorCode(47); return false;
        case TypeCode::Float: ReportError(61, st.floatWord); return false;
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Bit: return !CheckStatementEnd();
        default: ReportError(21, word); return false;
    }
}

// What the four statements share: head, operand, list, result, generator, table.
struct Parsed {
    TableOperand operand;
    TableResult result;
    int relation = 0;
};

// The function form's result: the target its caller names (a byte or word holder by name for an
// array element the caller stores afterwards).
bool FunctionResult(const TableStatement& st, uint8_t type, const std::string& name, uint8_t bit, TableResult& r) {
    switch (type) {
        case TypeCode::Byte:
        case TypeCode::Word:
        case TypeCode::Dword:
        case TypeCode::Bit: r = {type, name, bit, 0}; return true;
        case TypeCode::ByteArray: r = {TypeCode::Byte, name, 0, 0}; return true;
        case TypeCode::WordArray: r = {TypeCode::Word, name, 0, 0}; return true;
        case TypeCode::Float: ReportError(61, st.floatWord); return false;
        default: ReportError(21, name.empty() ? std::string(st.floatWord) : name); return false;
    }
}

// The result after the list: the variable after a comma (statement), or the caller's target.
bool ReadTableResult(int mode, const TableStatement& st, uint8_t type, const std::string& name, uint8_t bit,
                     TableResult& r) {
    return mode != 0 ? FunctionResult(st, type, name, bit, r) : ReadResult(st, r);
}

bool ReadHead(int, const TableStatement& st, Parsed& p) {
    EmitSourceLineMarker();
    WValueUnknown = 1;
    p.operand = ReadTableOperand(OperandStop::Comma, st.floatWord);
    return p.operand.kind != 0;
}

// The relation in front of LOOKDOWNL's list: "=" when none is written.
bool ReadRelation(int& relation) {
    char c = SkipBlanks();
    relation = 0;
    if (c == '[') return true;
    const char d = UpperAt(S().Pos + 1);
    std::string op(1, c);
    if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') || (c == '=' && (d == '<' || d == '>')) ||
        (c == '!' && d == '='))
        op += d;
    if (op == "!=" || op == "<>") relation = 1;
    else if (op == ">=" || op == "=>") relation = 5;
    else if (op == "<=" || op == "=<") relation = 4;
    else if (op == "<") relation = 3;
    else if (op == ">") relation = 2;
    else if (op == "=") relation = 0;
    else {
        ReportError(1, "Unknown comparison operator in LookdownL");
        return false;
    }
    S().Pos += static_cast<int32_t>(op.size());
    return true;
}

// A DWORD value outside 0..65535 stands on the same side of every 16-bit entry: below all of them
// when negative (signed dwords), above all of them otherwise. The first entry then settles the
// relation for the whole table: position 0, or no match.
void DecideWideValue(const TableOperand& value, int relation, const std::string& found, const std::string& exit) {
    const std::string narrow = NextTableLabel("lk@ln");
    const bool holdsBelow = relation == 1 || relation == 3 || relation == 4;
    const bool holdsAbove = relation == 1 || relation == 2 || relation == 5;
    EmitMovf(value.name + "HH", false);
    EmitIorwf(value.name + "HHH", false);
    EmitJumpOnBit(1, "STATUS", 2, narrow);
    EmitClrf("PP2");
    if (compare_rules::SignedDwords() && holdsBelow != holdsAbove) {
        EmitJumpOnBit(holdsBelow ? 1 : 0, value.name + "HHH", 7, found);
        EmitJumpToLabel(exit);
    } else {
        EmitJumpToLabel(holdsAbove ? found : exit);
    }
    PlaceLabel(narrow);
}

bool IsConstantEntry(const LongTableEntry& e) {
    return e.kindByte == 0 && !e.text.empty() && std::isdigit(static_cast<unsigned char>(e.text[0]));
}

bool HasWideConstant(const std::vector<LongTableEntry>& entries) {
    for (const LongTableEntry& e : entries)
        if (IsConstantEntry(e) && ParseNumber(e.text) > 65535) return true;
    return false;
}

// A variable or a label beside the constants.
bool AnyNonConstant(const std::vector<LongTableEntry>& entries) {
    for (const LongTableEntry& e : entries)
        if (!IsConstantEntry(e)) return true;
    return false;
}

// LOOKDOWNL over a list of constants of which one needs more than 16 bits (LOOKDOWNL 70000, [1,
// 70000], R): no 16-bit table holds them, so each entry is compared in line, in 32 bits and by
// the numbers: a negative signed DWORD stands below every entry. PP2 counts the entries.
void GenerateWideLookdownL(const TableOperand& value, const std::vector<LongTableEntry>& entries, int relation,
                           const std::string& exit, const TableResult& result) {
    const std::string found = NextTableLabel("lk@lf");
    UseSystemVariable("PP2");
    ResetRamBank();
    std::string v = value.name;
    if (value.kind != 'D') {
        v = PushTempVariable(TypeCode::Dword);
        switch (value.kind) {
            case 'B': MoveByteToDword(value.name, v); break;
            case 'W': MoveWordToDword(value.name, v); break;
            case 'T': MoveBitToDword(value.name, value.bit, v); break;
            default: StoreConstantToDword(value.name, v); break;
        }
    }
    EmitClrf("PP2");
    const bool holdsBelow = relation == 1 || relation == 3 || relation == 4;
    if (value.kind == 'D' && compare_rules::SignedDwords()) {
        const std::string positive = NextTableLabel("lk@ln");
        EmitJumpOnBit(0, v + "HHH", 7, positive);
        EmitJumpToLabel(holdsBelow ? found : exit);
        PlaceLabel(positive);
    }
    static const char* const kParts[] = {"", "H", "HH", "HHH"};
    for (const LongTableEntry& e : entries) {
        const uint32_t c = ParseNumber(e.text);
        const std::string next = NextTableLabel("lk@lp");
        const auto byteOf = [&](int b) { return Dec((c >> (8 * b)) & 255u); };
        // Z clear at the first byte that differs: to `differ`; all equal: on after the bytes.
        const auto equalBytes = [&](const std::string& differ) {
            for (int b = 0; b < 4; ++b) {
                EmitMovf(v + kParts[b], false);
                EmitXorlw(byteOf(b));
                EmitJumpOnBit(0, "STATUS", 2, differ);
            }
        };
        // C set when the value is at least the entry.
        const auto subtract = [&] {
            for (int b = 0; b < 4; ++b) {
                EmitMovlw(byteOf(b));
                if (b == 0)
                    EmitSubwf(v + kParts[b], false);
                else
                    EmitSubwfb(v + kParts[b], false);
            }
        };
        switch (relation) {
            case 0: equalBytes(next); EmitJumpToLabel(found); break;
            case 1: equalBytes(found); break;
            case 2: {
                const std::string differ = NextTableLabel("lk@lq");
                equalBytes(differ);
                EmitJumpToLabel(next);
                PlaceLabel(differ);
                subtract();
                EmitJumpOnBit(1, "STATUS", 0, found);
                break;
            }
            case 3: subtract(); EmitJumpOnBit(0, "STATUS", 0, found); break;
            case 4: subtract(); EmitJumpOnBit(0, "STATUS", 0, found); equalBytes(next); EmitJumpToLabel(found); break;
            default: subtract(); EmitJumpOnBit(1, "STATUS", 0, found); break;
        }
        PlaceLabel(next);
        EmitIncf("PP2", true);
    }
    EmitJumpToLabel(exit);
    PlaceLabel(found);
    StoreByteResult("PP2", result);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Generators
// ---------------------------------------------------------------------------------------------

void GenerateLookup(const TableOperand& index, int count, const std::string& exit, const TableResult& result) {
    const std::string table = NextTableLabel("lk@lb");
    if (AddressEntry(index, count, 2, table, exit)) {
        EmitTblrd("*");
        StoreByteResult("TABLAT", result);
        EmitJumpToLabel(exit);
    }
    PlaceLabel(table);
}

void GenerateLookupL(const TableOperand& index, int count, bool readsVariables, const std::string& exit,
                     const TableResult& result) {
    const std::string table = NextTableLabel("lk@lb");
    for (const char* r : {"PP0", "PP0H", "PP4"}) UseSystemVariable(r);
    if (readsVariables) RequiredRoutineFlags[kLookuplReaderSlot] = 1;
    if (AddressEntry(index, count, 4, table, exit)) {
        ReadLongEntry(readsVariables);
        StoreWordResult("PP0", result);
        EmitJumpToLabel(exit);
    }
    PlaceLabel(table);
}

void GenerateLookdown(const TableOperand& value, int count, const std::string& exit, const TableResult& result) {
    const std::string loop = NextTableLabel("lk@lp");
    const std::string found = NextTableLabel("lk@lf");
    const std::string table = NextTableLabel("lk@lb");
    UseSystemVariable("PP1");
    ResetRamBank();
    if (value.kind == 'C' && ParseNumber(value.name) > 255) {
        EmitJumpToLabel(exit);  // no byte entry can equal it
        PlaceLabel(table);
        return;
    }
    if (value.kind == 'W' || value.kind == 'D') {
        // A value above 255 is in no byte table.
        EmitMovf(value.name + "H", false);
        if (value.kind == 'D') {
            EmitIorwf(value.name + "HH", false);
            EmitIorwf(value.name + "HHH", false);
        }
        EmitJumpOnBit(0, "STATUS", 2, exit);
    }
    PointAtTable(table);
    EmitClrf("PP1");
    ResetRamBank();
    PlaceLabel(loop);
    EmitTblrd("*+");
    EmitMovf("TABLAT", false);
    EmitTblrd("*+");
    if (value.kind == 'C')
        EmitSublw(value.name);
    else
        EmitSubwf(value.name, false);
    EmitJumpOnBit(1, "STATUS", 2, found);
    NextEntryOrExit("PP1", count, loop, exit);
    PlaceLabel(found);
    StoreByteResult("PP1", result);
    EmitJumpToLabel(exit);
    PlaceLabel(table);
}

void GenerateLookdownL(const TableOperand& value, int count, bool readsVariables, int relation,
                       const std::string& exit, const TableResult& result) {
    // "t@st" compares PP0 (the entry) with PP1 (the value) and leaves W = 1 (Z clear) when the
    // masked outcome holds: 1 entry > value, 2 equal, 4 entry < value. The masks below are the
    // relations written "value relation entry", seen from the entry's side.
    static const int kMasks[] = {2, 5, 4, 1, 3, 6};
    const std::string loop = NextTableLabel("lk@lp");
    const std::string found = NextTableLabel("lk@lf");
    const std::string table = NextTableLabel("l@lb");
    for (const char* r : {"GPR", "PP0", "PP0H", "PP1", "PP1H", "PP2", "PP4"}) UseSystemVariable(r);
    RequiredRoutineFlags[LibrarySlot::CompareTail] = 1;
    if (readsVariables) RequiredRoutineFlags[kLookuplReaderSlot] = 1;
    ResetRamBank();
    if (value.kind == 'D') DecideWideValue(value, relation, found, exit);
    switch (value.kind) {
        case 'B': MoveByteToWord(value.name, "PP1"); break;
        case 'W': MoveWordToWord(value.name, "PP1"); break;
        case 'D': MoveDwordToWord(value.name, "PP1"); break;
        case 'T': MoveBitToWord(value.name, value.bit, "PP1"); break;
        default: StoreConstantToWord(value.name, "PP1"); break;
    }
    PointAtTable(table);
    EmitClrf("PP2");
    ResetRamBank();
    PlaceLabel(loop);
    ReadLongEntry(readsVariables);
    EmitMovlw(Dec(kMasks[relation]));
    EmitLibraryCall("t@st");
    EmitJumpOnBit(0, "STATUS", 2, found);
    NextEntryOrExit("PP2", count, loop, exit);
    PlaceLabel(found);
    StoreByteResult("PP2", result);
    EmitJumpToLabel(exit);
    PlaceLabel(table);
}

// ---------------------------------------------------------------------------------------------
// Statements
// ---------------------------------------------------------------------------------------------

void CompileLookup(int mode, uint8_t type, const std::string& name, uint8_t bit) {
    const int32_t temps = TempVariableCounter;
    const std::string exit = NextTableLabel("Le@lb");
    Parsed p;
    std::vector<uint32_t> values;
    if (ReadHead(mode, kLookup, p) && ExpectComma() && ExpectOpenSquare() && ReadByteList(kLookup, values) &&
        ReadTableResult(mode, kLookup, type, name, bit, p.result)) {
        GenerateLookup(p.operand, static_cast<int>(values.size()), exit, p.result);
        EmitByteTable(values);
        EmitLabel(exit);
    }
    TempVariableCounter = temps;
}

void CompileLookdown(int mode, uint8_t type, const std::string& name, uint8_t bit) {
    const int32_t temps = TempVariableCounter;
    const std::string exit = NextTableLabel("Ld@lb");
    Parsed p;
    std::vector<uint32_t> values;
    if (ReadHead(mode, kLookdown, p)) {
        if (p.operand.kind == 'T') {
            ReportError(21, p.operand.name);
        } else if (ExpectComma() && ExpectOpenSquare() && ReadByteList(kLookdown, values) &&
                   ReadTableResult(mode, kLookdown, type, name, bit, p.result)) {
            GenerateLookdown(p.operand, static_cast<int>(values.size()), exit, p.result);
            EmitByteTable(values);
            EmitLabel(exit);
        }
    }
    TempVariableCounter = temps;
}

void CompileLookupl(int mode, uint8_t type, const std::string& name, uint8_t bit) {
    const int32_t temps = TempVariableCounter;
    const std::string exit = NextTableLabel("Le@lb");
    Parsed p;
    std::vector<LongTableEntry> entries;
    if (ReadHead(mode, kLookupl, p) && ExpectComma() && ExpectOpenSquare() && ReadLongList(kLookupl, entries) &&
        ReadTableResult(mode, kLookupl, type, name, bit, p.result)) {
        GenerateLookupL(p.operand, static_cast<int>(entries.size()), AnyVariable(entries), exit, p.result);
        EmitLongTable(entries);
        EmitLabel(exit);
    }
    TempVariableCounter = temps;
}

void CompileLookdownl(int mode, uint8_t type, const std::string& name, uint8_t bit) {
    const int32_t temps = TempVariableCounter;
    const std::string exit = NextTableLabel("Le@lb");
    Parsed p;
    std::vector<LongTableEntry> entries;
    if (ReadHead(mode, kLookdownl, p) && ExpectComma() && ReadRelation(p.relation) && ExpectOpenSquare() &&
        ReadLongList(kLookdownl, entries, true) && ReadTableResult(mode, kLookdownl, type, name, bit, p.result)) {
        if (HasWideConstant(entries)) {
            // A table entry holds 16 bits; a list of constants alone is compared in line instead.
            if (AnyNonConstant(entries)) {
                ReportError(1, std::string("Value out of range for ") + kLookdownl.command);
            } else {
                GenerateWideLookdownL(p.operand, entries, p.relation, exit, p.result);
                EmitLabel(exit);
            }
            TempVariableCounter = temps;
            return;
        }
        // A constant value beyond a WORD is looked for whole, as a DWORD holding it is (70000
        // matches no 16-bit entry, and stands above every one of them).
        if (p.operand.kind == 'C' && ParseNumber(p.operand.name) > 65535) {
            const std::string wide = PushTempVariable(TypeCode::Dword);
            StoreConstantToDword(p.operand.name, wide);
            p.operand = {'D', wide, 0};
        }
        GenerateLookdownL(p.operand, static_cast<int>(entries.size()), AnyVariable(entries), p.relation, exit,
                          p.result);
        EmitLongTable(entries);
        EmitLabel(exit);
    }
    TempVariableCounter = temps;
}

}  // namespace compiler
