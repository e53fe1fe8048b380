// Declarations: DIM with its creators of variables, arrays, strings, aliases and constants, the
// SYMBOL statement, and the array index operands.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "compiler/core/Byte_names.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Size_limits.h"
#include "compiler/core/Line_faults.h"
#include "compiler/expressions/Float_interpreter.h"
#include "compiler/expressions/Interpreter.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Declare_ram.h"

namespace compiler {

uint16_t DeclaredElementCount = 0;
int32_t SystemNamedSystemCount = 0;
int32_t BitByteCounter = 1;
int32_t BitIndex = 0;
int32_t BitByteAddress = 0;
uint8_t FirstBitPending = 1;
ArrayIndexDescriptorRecord ArrayIndexDescriptor;

namespace {

LineScanStateRecord& S() { return LineScanState; }

// One table entry from the declaration: allocated entries take the byte at NextVariableAddress
// (which then moves on unless `advance` is false); fixed ones take `address`.
void Entry(const std::string& name, uint8_t type, int32_t size, const std::string& value,
           uint8_t storageClass, uint8_t listed, bool allocate, bool advance = true, int32_t address = 0) {
    if (DeclaredNameTaken(name)) return;
    CurrentSymbol.Type = type;
    CurrentSymbol.Size = size;
    CurrentSymbol.Value = value;
    CurrentSymbol.FixedAddress = address;
    AddSymbol(allocate ? 1 : 0, name, storageClass, listed);
    if (allocate && advance) ++NextVariableAddress;
}

bool Exists(const std::string& name) {
    std::string n = name;
    return FindVariable(0, n);
}

// A variable's byte: made only once when its name is a compiler system variable name (then as
// class 3, not listed; `countSystemNamed` counts it for the SYSTEM declarations).
void VariableByte(const std::string& name, uint8_t type, uint8_t storageClass, uint8_t listed,
                  bool testSystemName = true, bool countSystemNamed = false) {
    if (testSystemName && IsSystemVariable(name)) {
        if (Exists(name)) return;
        if (countSystemNamed) ++SystemNamedSystemCount;
        Entry(name, type, 0, name, StorageClass::SystemVariable, 0, true);
        return;
    }
    Entry(name, type, 0, name, storageClass, listed, true);
}

// The entries of a plain scalar declaration of `type` with `storageClass`.
void ScalarEntries(const std::string& name, uint8_t type, uint8_t storageClass,
                   bool testSystemName = true, bool countSystemNamed = false) {
    VariableByte(name, type, storageClass, 1, testSystemName, countSystemNamed);
    for (const char* suffix : ByteNameSuffixes(type))
        VariableByte(name + suffix, TypeCode::Byte, storageClass, 0, testSystemName, countSystemNamed);
}

// The address of an AT option, read from the scan position after the word AT.
struct AtAddress {
    bool ok = false;
    bool overlay = false;
    bool expressionOverlay = false;
    int32_t address = 0;
};

AtAddress ReadAtAddress() {
    AtAddress at;
    // A quoted text is no address (AT "A" put the variable at 65 without a word).
    if (SkipBlanks() == '"') {
        ReadRestOfStatement();
        ReportError(1, "AT takes an address: a number, a constant or a variable's name, not a quoted text");
        return at;
    }
    int32_t n = CountOperands();
    if (n <= 1) {
        ReadDottedWord();
        std::string word = S().WordBuffer;
        if (word.empty()) {
            ReportErrorCode(15);
            return at;
        }
        // A number with a sign before it (AT -1) is below the RAM; it was taken as a name.
        if (word.size() > 1 && word[0] == '-' && IsNumberStart(word[1])) {
            at.address = -static_cast<int32_t>(ParseNumber(word.substr(1)) & 0x7FFFFFFF);
            at.ok = true;
            return at;
        }
        ClassifyOperand(1, word);
        if (CurrentSymbol.Type == TypeCode::IntConstant || CurrentSymbol.Type == TypeCode::FloatConstant) {
            at.address = static_cast<int32_t>(ParseNumber(CurrentSymbol.Value));
        } else if (CurrentSymbol.Type == TypeCode::Label) {
            ReportError(1, "Cannot create a variable at a label's address");
            return at;
        } else {
            if (CurrentSymbol.StorageClass == StorageClass::SystemVariable ||
                CurrentSymbol.StorageClass == StorageClass::DeclaredSystem)
                ReportError(1, "Cannot create a variable at a SYSTEM variable's address");
            at.overlay = true;
            at.address = static_cast<int32_t>(AddressOf(word));
        }
    } else {
        at.address = static_cast<int32_t>(EvaluateConstantExpression());
        if (S().Pos > 0) --S().Pos;
        if (!ExpressionScanFlags.AllIntegerConstants && !ExpressionScanFlags.FloatConstantExpression)
            at.overlay = at.expressionOverlay = true;
    }
    at.ok = true;
    return at;
}

enum class AtCase { BeyondRam, Above, Below };

AtCase ClassifyAt(const AtAddress& at) {
    if ((ReserveRamDeclared && at.address >= ReservedRamStart) ||
        (StackDeclared && at.address >= StackStart) || at.address >= RamTop)
        return AtCase::BeyondRam;
    if (at.address >= NextVariableAddress && !at.expressionOverlay) return AtCase::Above;
    return AtCase::Below;
}

// A variable AT a number lies in the chip's RAM or on its registers (a register named by its
// address is meant), and outside the areas kept at the top of RAM: `name`'s `bytes` from the
// address. Beyond the RAM the write reached no memory (or an SFR); in an area its users (PUSH and
// GOSUB, the program's use of its RESERVE_RAM block, a handler's save, the debugger) overwrote
// the variable. The variable is declared all the same, so that its uses are no further faults.
void ReportAtPlace(const std::string& name, const AtAddress& at, int32_t bytes) {
    if (at.overlay || !at.ok) return;
    const int32_t first = at.address, last = at.address + std::max<int32_t>(bytes, 1) - 1;
    // A negative address (AT -1) was taken as it came, below every byte of the RAM.
    if (first < 0) {
        ReportError(1, AsDeclared(name) + " AT " + std::to_string(first) + " lies below the RAM of the Tarvel18 (0 to " +
                           Dec(RamTop) + ")");
        return;
    }
    const int32_t registersStart = 0xF00 + AccessRamEnd + 1;  // $F60, the access bank's upper part
    if (last > RamTop && (first < registersStart || last > 0xFFF)) {
        ReportError(1, AsDeclared(name) + " AT " + Dec(first) + " reaches beyond the RAM of the Tarvel18 (0 to " +
                           Dec(RamTop) + ")");
        return;
    }
    TopRamArea area;
    if (TopRamAreaReached(first, last, area)) ReportError(1, TopAreaOverlapMessage(AsDeclared(name), first, area));
    // The areas placed further on (a STACK_SIZE or RESERVE_RAM line below, the interrupt contexts
    // and the debugger's bytes of the last pass) check the variable when they are placed.
    NoteAtVariable(AsDeclared(name), first, last);
}

void PeekNext(std::string& next) {
    PeekWord();
    next = S().WordBuffer;
}

void ConsumeWord() { ReadWord(); }

bool DuplicateOrLabel(const std::string& name) {
    if (CheckDuplicateVariable(name)) return true;
    // A label later in the program is refused at its own line when the name is declared here.
    return IsLabel(name) && DeclaredNameTaken(name);
}

// Scalars declared AT an address.
void ScalarAt(const std::string& name, uint8_t type) {
    if (CheckDuplicateVariable(name)) return;
    ConsumeWord();  // AT
    AtAddress at = ReadAtAddress();
    if (!at.ok) return;
    const int32_t bytes = type == TypeCode::Word ? 2 : (type == TypeCode::Dword || type == TypeCode::Float) ? 4 : 1;
    ReportAtPlace(name, at, bytes);
    AtCase c = ClassifyAt(at);
    uint8_t cls = (c == AtCase::Below && at.overlay) ? StorageClass::AtVariable : StorageClass::AtConstant;
    int32_t a = at.address;
    Entry(name, type, 0, name, cls, 1, false, false, a);
    int32_t byte = a;
    for (const char* suffix : ByteNameSuffixes(type))
        Entry(name + suffix, TypeCode::Byte, 0, name + suffix, cls, 0, false, false, ++byte);
}

void CreateScalar(const std::string& name, uint8_t type) {
    std::string saved = S().WordBuffer, next;
    PeekNext(next);
    if (next == "AT") {
        ScalarAt(name, type);
    } else if (next == "NO_LIST") {
        ConsumeWord();
        if (!CheckDuplicateVariable(name)) {
            if (type == TypeCode::Word)
                ScalarEntries(name, type, StorageClass::DeclaredSystem);
            else
                ScalarEntries(name, type, StorageClass::RamVariable, type != TypeCode::Float);
        }
    } else if (next == "SYSTEM" || next == "SHARED") {
        ConsumeWord();
        bool system = next == "SYSTEM";
        bool shared = !system;
        if (system) {
            PeekNext(next);
            if (next == "SHARED") {
                ConsumeWord();
                shared = true;
            }
        }
        bool exists = Exists(name);
        if (shared && exists && CurrentSymbol.Type != type) {
            ReportError(67, AsDeclared(name));
        } else if (system) {
            if (ReplayingDims == 1) ScalarEntries(name, type, StorageClass::DeclaredSystem, true, true);
        } else if (!exists) {
            ScalarEntries(name, type, StorageClass::RamVariable);
        }
    } else {
        if (!CheckDuplicateVariable(name)) ScalarEntries(name, type, StorageClass::RamVariable);
        return;
    }
    S().WordBuffer = saved;
}

// The fixed entries of a STRING or array declared AT: head, optional "H" companion, elements.
void ArrayAt(const std::string& name, uint8_t headType, int32_t size, int32_t elements, bool word,
             uint8_t headClass, uint8_t highClass, uint8_t elementClass, uint8_t overlayHead,
             uint8_t overlayHigh, uint8_t overlayElement) {
    ConsumeWord();  // AT
    AtAddress at = ReadAtAddress();
    if (!at.ok) return;
    ReportAtPlace(name, at, word ? 2 * elements : elements);
    AtCase c = ClassifyAt(at);
    bool overlay = c == AtCase::Below && at.overlay;
    if (c == AtCase::Above) {
        std::string next;
        PeekNext(next);
        if (next == "NON_BANKED") ConsumeWord();
    }
    uint8_t hc = overlay ? overlayHead : headClass, ec = overlay ? overlayElement : elementClass;
    int32_t a = at.address;
    Entry(name, headType, size, name, hc, 1, false, false, a);
    if (word) Entry(name + "H", 0, 0, name + "H", overlay ? overlayHigh : highClass, 0, false, false, a + 1);
    for (int32_t i = 0; i < elements; ++i) {
        std::string e = name + "#" + Dec(i);
        if (word) {
            Entry(e, TypeCode::Word, 0, e, ec, 0, false, false, a + 2 * i);
            Entry(e + "H", 0, 0, e + "H", ec, 0, false, false, a + 2 * i + 1);
        } else {
            Entry(e, 0, 0, e, ec, 0, false, false, a + i);
        }
    }
}

void ByteOrWordArray(const std::string& name, int32_t count, bool word) {
    std::string next;
    PeekNext(next);
    if (next == "SYSTEM" || next == "NO_LIST") {
        ConsumeWord();
        ReportErrorCode(73);
        return;
    }
    if (next == "AT") {
        if (DuplicateOrLabel(name)) return;
        if (word)
            ArrayAt(name, TypeCode::WordArray, count, count, true, 22, 23, 30, 104, 105, 106);
        else
            ArrayAt(name, TypeCode::ByteArray, count, count, false, 21, 0, 29, 102, 0, 103);
        return;
    }
    if (next == "SHARED") {
        ConsumeWord();
        if (Exists(name)) {
            if (CurrentSymbol.Type != (word ? TypeCode::WordArray : TypeCode::ByteArray))
                ReportError(67, AsDeclared(name));
            else if (CurrentSymbol.Size != count)
                ReportError(1, std::string("Lengths do not match for SHARED ") +
                                   (word ? "Word Array " : "Byte Array ") + AsDeclared(name));
            return;
        }
    } else if (DuplicateOrLabel(name)) {
        return;
    }
    if (word) {
        Entry(name, TypeCode::WordArray, count, name, StorageClass::WordArrayHead, 1, true);
        Entry(name + "H", 0, 0, name + "H", StorageClass::WordArrayHeadHigh, 0, true);
        --NextVariableAddress;
        RamBytesUsed -= 2;
        for (int32_t i = 0; i < count; ++i) {
            std::string e = name + "#" + Dec(i);
            Entry(e, TypeCode::Word, 0, e, StorageClass::WordArrayElement, 0, true);
            Entry(e + "H", 0, 0, e + "H", StorageClass::WordArrayElement, 0, true);
        }
    } else {
        Entry(name, TypeCode::ByteArray, count, name, StorageClass::ByteArrayHead, 1, true, false);
        RamBytesUsed -= 1;
        for (int32_t i = 0; i < count; ++i) {
            std::string e = name + "#" + Dec(i);
            Entry(e, 0, 0, e, StorageClass::ByteArrayElement, 0, true);
        }
    }
}

// The value of a constant expression at the scan position as a declaration takes it: a floating
// expression gives type 13 and its text, an integer one type 11 and its decimal text.
bool ConstantExpression(int32_t from, std::string& valueText) {
    S().Pos = from;
    CountOperands();
    S().Pos = from;
    // A variable has no value when the program is compiled: the evaluator took its address as 0
    // (SYMBOL K3 = (1.5 + B) made K3 1). Refused at the line.
    if (!ExpressionScanFlags.FloatConstantExpression && !ExpressionScanFlags.AllIntegerConstants) {
        ReportError(1, "Symbol declaration missing or incorrect");
        return false;
    }
    if (ExpressionScanFlags.FloatConstantExpression) {
        EvaluateFloatConstantExpression();
        CurrentSymbol.Type = TypeCode::FloatConstant;
        valueText = CurrentSymbol.Value;
    } else {
        uint32_t v = EvaluateConstantExpression();
        CurrentSymbol.Type = TypeCode::IntConstant;
        valueText = Dec(v);
    }
    return DiagnosticState.LineHasError == 0 || CompilePass != 3;
}

std::string ByteOfBit(const std::string& base, uint32_t bit, int32_t& within) {
    within = static_cast<int32_t>(bit & 7);
    if (bit >= 24) return base + "HHH";
    if (bit >= 16) return base + "HH";
    if (bit >= 8) return base + "H";
    return base;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The creators
// ---------------------------------------------------------------------------------------------

void CreateByteVariable(const std::string& name) { CreateScalar(name, TypeCode::Byte); }
void CreateWordVariable(const std::string& name) { CreateScalar(name, TypeCode::Word); }
void CreateDwordVariable(const std::string& name) { CreateScalar(name, TypeCode::Dword); }
void CreateFloatVariable(const std::string& name) { CreateScalar(name, TypeCode::Float); }

void CreateBitVariable(const std::string& name) {
    std::string next;
    PeekNext(next);
    if (next == "AT" || next == "SYSTEM" || next == "SHARED" || next == "NO_LIST") {
        ConsumeWord();
        ReportErrorCode(73);
    }
    if (CheckDuplicateVariable(name)) return;
    if (FirstBitPending == 1 || BitIndex >= 8) {
        if (FirstBitPending == 1)
            FirstBitPending = 0;
        else
            ++BitByteCounter;
        BitIndex = 0;
        std::string byteName = "_B#VR" + Dec(BitByteCounter);
        BitByteAddress = NextVariableAddress;
        Entry(byteName, 0, 0, byteName, StorageClass::RamVariable, 1, true);
    }
    Entry(name, TypeCode::Bit, BitIndex, "_B#VR" + Dec(BitByteCounter), StorageClass::Alias, 1, false,
          false, BitByteAddress);
    ++BitIndex;
    CheckStatementEnd();
}

bool CreateStringVariable(const std::string& name, int32_t size) {
    std::string next;
    PeekNext(next);
    if (next == "SYSTEM" || next == "NO_LIST") {
        ConsumeWord();
        ReportErrorCode(73);
        return false;
    }
    if (next == "AT") {
        if (DuplicateOrLabel(name)) return false;
        ArrayAt(name, TypeCode::String, size, size, false, 63, 0, 64, 107, 0, 108);
        StringDeclared = 1;
        return true;
    }
    if (next == "SHARED") {
        ConsumeWord();
        if (Exists(name)) {
            if (CurrentSymbol.Type != TypeCode::String) {
                ReportError(67, AsDeclared(name));
                return false;
            }
            if (CurrentSymbol.Size != size) ReportError(1, "Lengths do not match for SHARED String " + AsDeclared(name));
            return false;
        }
    } else if (DuplicateOrLabel(name)) {
        return false;
    }
    Entry(name, TypeCode::String, size, name, StorageClass::StringHead, 1, true, false);
    RamBytesUsed -= 1;
    for (int32_t i = 0; i < size; ++i) {
        std::string e = name + "#" + Dec(i);
        Entry(e, 0, 0, e, StorageClass::StringElement, 0, true);
    }
    StringDeclared = 1;
    return true;
}

void CreateByteArray(const std::string& name, int32_t count) { ByteOrWordArray(name, count, false); }
void CreateWordArray(const std::string& name, int32_t count) { ByteOrWordArray(name, count, true); }

void CreateBitAlias(const std::string& name, const std::string& target, const std::string& bitText) {
    std::string t = target;
    uint8_t targetClass = FindVariable(0, t) ? CurrentSymbol.StorageClass : 0;
    if (CheckDuplicateVariable(name)) return;
    uint32_t bit = ParseNumber(bitText);
    if (bit > 31) {
        ReportErrorCode(72);
        return;
    }
    t = target;
    if (!FindVariable(1, t)) return;
    uint8_t type = CurrentSymbol.Type;
    std::string base = CurrentSymbol.Value;
    if (type == TypeCode::IntConstant || type == TypeCode::FloatConstant || type == TypeCode::Bit) {
        ReportErrorCode(71);
        return;
    }
    int32_t within = 0;
    std::string byte;
    if (type == TypeCode::Byte) {
        if (bit > 7) return ReportErrorCode(72);
        byte = ByteOfBit(base, bit, within);
    } else if (type == TypeCode::Word) {
        if (bit > 15) return ReportErrorCode(72);
        byte = ByteOfBit(base, bit, within);
    } else if (type == TypeCode::Dword || type == TypeCode::Float) {
        byte = ByteOfBit(base, bit, within);
    } else {
        return;
    }
    std::string b = byte;
    int32_t address = FindVariable(0, b) ? CurrentSymbol.Address : 0;
    Entry(name, TypeCode::Bit, within, byte,
          targetClass == StorageClass::DeviceRegister ? StorageClass::RegisterAlias : StorageClass::Alias, 1,
          false, false, address);
}

void CreatePartAlias(const std::string& name, const std::string& target, const std::string& partWord) {
    if (CheckDuplicateVariable(name) || (IsLabel(name) && DeclaredNameTaken(name))) return;
    std::string t = target;
    if (!FindVariable(1, t)) return;
    uint8_t type = CurrentSymbol.Type;
    uint8_t cls = CurrentSymbol.StorageClass == StorageClass::DeviceRegister ? StorageClass::RegisterAlias
                                                                             : StorageClass::Alias;
    const std::string base = target;
    if (type == TypeCode::Bit || type == TypeCode::IntConstant || type == TypeCode::FloatConstant)
        return ReportErrorCode(71);
    bool wide = type == TypeCode::Dword || type == TypeCode::Float;
    auto add = [&](const std::string& n, uint8_t ty, const std::string& value, bool skipExisting) {
        if (skipExisting && Exists(n)) return;
        std::string v = value;
        int32_t address = FindVariable(0, v) ? CurrentSymbol.Address : 0;
        Entry(n, ty, 0, value, cls, 1, false, false, address);
    };
    const std::string& p = partWord;
    if (p == "WORD" || p == "LOWWORD" || p == "WORD0") {
        add(name, TypeCode::Word, base, p == "WORD");
        add(name + "H", 0, base + "H", p == "WORD");
    } else if (p == "DWORD" || p == "FLOAT") {
        const uint8_t aliasType = p == "DWORD" ? TypeCode::Dword : TypeCode::Float;
        add(name, aliasType, base, true);
        for (const char* suffix : ByteNameSuffixes(aliasType)) add(name + suffix, TypeCode::Byte, base + suffix, true);
    } else if (p == "LOWBYTE" || p == "BYTE0") {
        add(name, 0, base, false);
    } else if (p == "HIGHBYTE" || p == "BYTE1") {
        if (type == TypeCode::Byte) return ReportErrorCode(71);
        add(name, 0, base + "H", false);
    } else if (p == "BYTE2" || p == "BYTE3") {
        if (!wide) return ReportErrorCode(71);
        add(name, 0, base + (p == "BYTE2" ? "HH" : "HHH"), false);
    } else if (p == "HIGHWORD" || p == "WORD1") {
        if (type == TypeCode::Byte || type == TypeCode::Word) return ReportErrorCode(71);
        add(name, TypeCode::Word, base + "HH", false);
        add(name + "H", 0, base + "HHH", false);
    } else {
        // A constant's name as the bit number.
        std::string n = p;
        if (!FindVariable(1, n)) return;
        if (CurrentSymbol.Type != TypeCode::IntConstant) return ReportErrorCode(71);
        uint32_t bit = ParseNumber(CurrentSymbol.Value);
        if (bit > 31) return ReportErrorCode(72);
        int32_t within = 0;
        std::string byte = ByteOfBit(base, bit, within);
        std::string b = byte;
        if (!FindVariable(1, b)) return;
        Entry(name, TypeCode::Bit, within, byte, cls, 1, false, false, CurrentSymbol.Address);
    }
}

void CreateAlias(const std::string& name, const std::string& target) {
    std::string t = target;
    uint8_t targetClass = FindVariable(0, t) ? CurrentSymbol.StorageClass : 0;
    std::string next;
    PeekNext(next);
    if (next == "AT" || next == "SYSTEM" || next == "NO_LIST") {
        ConsumeWord();
        ReportErrorCode(73);
        return;
    }
    bool shared = false, exists = false;
    if (next == "SHARED") {
        ConsumeWord();
        shared = true;
        exists = Exists(name);
    } else if (CheckDuplicateVariable(name)) {
        return;
    }
    if (IsLabel(name) && DeclaredNameTaken(name)) return;
    // A second name of a label was taken here, and every statement that reads a label (GOTO,
    // GOSUB, CREAD, LREAD8 ...) then refused it as "Label not found": refused here, once.
    if (FindLabel(0, target)) {
        ReportError(1, "'" + AsDeclared(name) + "' cannot name the label '" + target +
                           "': a label is reached by its own name only");
        return;
    }
    t = target;
    if (!FindVariable(1, t)) return;
    if (shared && exists) return;
    SymbolRecord tsym = CurrentSymbol;
    uint8_t cls = targetClass == StorageClass::DeviceRegister ? StorageClass::RegisterAlias : StorageClass::Alias;
    auto address = [](const std::string& v) {
        std::string n = v;
        return FindVariable(0, n) ? CurrentSymbol.Address : 0;
    };
    if (tsym.Type == TypeCode::String || tsym.Type == TypeCode::ByteArray) {
        bool counted = DeclaredElementCount > 0;
        int32_t n = counted ? DeclaredElementCount : tsym.Size;
        std::string headValue = target + "#0";
        Entry(name, counted ? TypeCode::ByteArray : tsym.Type, n, headValue,
              counted || tsym.Type == TypeCode::ByteArray ? StorageClass::ArrayAliasHead : StorageClass::StringAliasHead,
              1, false, false, address(target + "#0"));
        uint8_t ec = counted || tsym.Type == TypeCode::ByteArray ? StorageClass::ArrayAliasElement
                                                                 : StorageClass::StringAliasElement;
        for (int32_t i = 0; i < n; ++i) {
            std::string e = name + "#" + Dec(i);
            Entry(e, 0, 0, e, ec, 0, false, false, address(target + "#" + Dec(i)));
        }
        return;
    }
    if (tsym.Type == TypeCode::WordArray) {
        ReportError(1, "Cannot alias a WORD array");
        return;
    }
    // An alias of an alias names what that one names: each alias is written as one "#define" of
    // its final target, where a chain of them would go past the assembler's substitution depth.
    std::string to = target;
    if (const int32_t k = SymbolTable.Find(target); k >= 0) {
        const SymbolEntry& te = SymbolTable.Entries[static_cast<size_t>(k)];
        const bool ofAlias = te.StorageClass == StorageClass::Alias || te.StorageClass == StorageClass::RegisterAlias;
        if (ofAlias && !te.Value.empty()) to = te.Value;
    }
    Entry(name, tsym.Type, tsym.Size, to, cls, 1, false, false, tsym.Address);
    for (const char* part : ByteNameSuffixes(tsym.Type))
        Entry(name + part, TypeCode::Byte, 0, to + part, cls, 0, false, false, address(to + part));
}

void CreateConstant(const std::string& name, const std::string& valueText) {
    if (CheckDuplicateVariable(name) || (IsLabel(name) && DeclaredNameTaken(name))) return;
    if (S().Pos > 0) --S().Pos;
    std::string next;
    PeekNext(next);
    if (next == "NO_LIST") ConsumeWord();
    if (CurrentSymbol.Type == TypeCode::FloatConstant) {
        int32_t whole = EncodeFloatConstant(valueText);
        int32_t b2 = FloatConstantBytes[2], b1 = FloatConstantBytes[1], b0 = FloatConstantBytes[0];
        Entry(name, TypeCode::FloatConstant, 0, valueText, StorageClass::NoRam, 0, false, false, whole);
        Entry(name + "H", TypeCode::IntConstant, 0, Dec(b2), StorageClass::NoRam, 0, false, false, b2);
        Entry(name + "HH", TypeCode::IntConstant, 0, Dec(b1), StorageClass::NoRam, 0, false, false, b1);
        Entry(name + "HHH", TypeCode::IntConstant, 0, Dec(b0), StorageClass::NoRam, 0, false, false, b0);
        return;
    }
    uint32_t v = ParseNumber(valueText);
    Entry(name, TypeCode::IntConstant, 0, Dec(v), StorageClass::NoRam, 1, false, false, static_cast<int32_t>(v));
    auto part = [&](const char* suffix, uint32_t b) {
        Entry(name + suffix, TypeCode::IntConstant, 0, Dec(b), StorageClass::NoRam, 0, false, false,
              static_cast<int32_t>(b));
    };
    if (v > 255) part("H", (v >> 8) & 0xFF);
    if (v > 65535) {
        part("HH", (v >> 16) & 0xFF);
        part("HHH", v >> 24);
    }
}

// ---------------------------------------------------------------------------------------------
// DIM
// ---------------------------------------------------------------------------------------------

namespace {

bool RefusedNameWord(const std::string& word) {
    int32_t token = LookupKeyword(word);
    if (token == 115 || token == 116 || token == 240) return true;
    return KeywordClass == 0 || KeywordClass == 1 || KeywordClass == 3 || KeywordClass == 6;
}

// The type or target after AS. False when the statement is to finish.
bool DeclareAfterAs(const std::string& name, int32_t count) {
    int32_t remembered = S().Pos;
    char first = SkipBlanks();
    remembered = S().Pos;
    ReadWord();
    std::string word = S().WordBuffer;
    auto incorrect = [] { ReportError(1, "Variable type declaration missing or incorrect"); };
    if (word == "FLOAT") {
        if (count > 0) {
            ReportError(1, "Float arrays not implemented. Use the DeclareFloatArray macro instead");
            incorrect();
            return false;
        }
        CreateFloatVariable(name);
    } else if (word == "DWORD") {
        if (count > 0) {
            ReportError(1, "Dword arrays not implemented. Use the DeclareDwordArray macro instead");
            incorrect();
            return false;
        }
        CreateDwordVariable(name);
    } else if (word == "WORD") {
        if (count > 0) {
            if (count > 128)
                ReportWarning(1, "Maximum useable Word array size is 128. Extra elements are for use only with WriteArray and ReadArray macros");
            CreateWordArray(name, count);
        } else {
            CreateWordVariable(name);
        }
    } else if (word == "BYTE") {
        if (count > 0) {
            if (count > 256)
                ReportWarning(1, "Maximum useable Byte array size is 256. Extra elements are for use only with WriteArray and ReadArray macros");
            CreateByteArray(name, count);
        } else {
            CreateByteVariable(name);
        }
    } else if (word == "BIT" || word == "BOOLEAN") {
        if (count > 0) {
            ReportError(1, "Bit arrays not supported in this version of the compiler");
            return false;
        }
        CreateBitVariable(name);
    } else if (word == "STRING") {
        // The size in brackets made no array: one string was declared and an element of it
        // reached only the assembler.
        if (count > 0) {
            ReportError(1, "String arrays not supported in this version of the compiler");
            return false;
        }
        if (SkipBlanks() != '*' || S().Pos >= S().Length) {
            ReportError(1, "Missing Asterisk after String declaration");
            return false;
        }
        ++S().Pos;
        if (RefusedFloatingConstant()) return false;
        uint32_t length = EvaluateConstantExpression();
        if (S().Pos > 0) --S().Pos;
        if (length > 255) ReportWarning(1, "Maximum useable String size is 255. Extra elements are for special use only");
        if (length == 0) {
            ReportError(1, "Too few elements in String '" + AsDeclared(name) + "' declaration. Minimum value is 1");
            return false;
        }
        if (length > 1536) length = 1536;  // no more bytes than the RAM holds
        DeclaredElementCount = static_cast<uint16_t>(length + 1);
        if (!CreateStringVariable(name, static_cast<int32_t>(length + 1))) return false;
    } else {
        std::string w = word;
        PrefixShortName(w);
        std::string probe = w;
        std::string valueText;
        if (!w.empty() && FindVariable(0, probe)) {
            if (UpperAt(S().Pos) == '.') {
                ++S().Pos;
                ReadWord();
                std::string part = S().WordBuffer;
                if (!part.empty() && IsIdentifierStart(part[0])) {
                    CreatePartAlias(name, w, part);
                    return true;
                }
                if (!part.empty() && IsNumberStart(part[0])) {
                    CreateBitAlias(name, w, part);
                    return true;
                }
            }
            ClassifyOperand(1, w);
            if (CurrentSymbol.Type == TypeCode::IntConstant || CurrentSymbol.Type == TypeCode::FloatConstant) {
                if (ConstantExpression(remembered, valueText)) CreateConstant(name, valueText);
            } else {
                CreateAlias(name, w);
            }
        } else if ((!word.empty() && IsNumberStart(word[0])) || first == '(' || first == '-' || first == '~' || first == '.') {
            if (ConstantExpression(remembered, valueText)) CreateConstant(name, valueText);
        } else if (FindLabel(0, w)) {
            CreateAlias(name, w);
        } else {
            incorrect();
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {
// A number where a name should stand: a word that starts as a number does (a digit, "$", "%"),
// or a sign or complement before one ("-5"). It comes here when a preprocessor $define (the
// board's _XTAL, _CORE ...) has replaced the name, or when a number is written as the name, and
// would reach the assembler as "64 = 0".
bool IsNumberWord(const std::string& name) {
    if (name.empty()) return false;
    const bool signedNumber = (name[0] == '-' || name[0] == '~') && name.size() > 1;
    return IsNumberStart(name[signedNumber ? 1 : 0]);
}

// The first character of a name word that no name may hold: the scanner takes "-", "~", "$" and
// "%" into a word, but the assembler reads them as operators and number marks, so "X-" reached it
// as "X- = 0" and stopped it with no program line named. 0 when the word is a name.
char NonNameCharacter(const std::string& name) {
    for (char c : name)
        if (!IsIdentifierStart(c) && !std::isdigit(static_cast<unsigned char>(c)) && c != '#') return c;
    return 0;
}

// A name of the library's work registers (GEN, PP0 ...) declared by DIM is that register itself,
// one byte per name: so only a BYTE, WORD, DWORD or FLOAT whose every byte's name ("H", "HH",
// "HHH") is a work register as well can take it. An array, a string, a bit or an alias of that
// name had its head on the register and its elements elsewhere ("GEN[J] = 9" wrote through
// address 0 + J), and a DWORD GEN its upper bytes away from its lower ones: all refused.
bool SystemNameFits(const std::string& name, int32_t count, const std::string& type) {
    if (!IsSystemVariable(name)) return true;
    if (count > 0) return false;
    int parts = type == "BYTE" ? 1 : type == "WORD" ? 2 : (type == "DWORD" || type == "FLOAT") ? 4 : 0;
    std::string part = name;
    for (int i = 1; i < parts; ++i)
        if (!IsSystemVariable(part += "H")) return false;
    return parts > 0;
}

}  // namespace

bool RefusedAsName(const std::string& name, const char* kind) {
    if (IsNumberWord(name)) {
        ReportError(1, std::string(kind) + " names cannot start with a numeric value");
        return true;
    }
    if (const char c = NonNameCharacter(name)) {
        ReportError(1, std::string(kind) + " names cannot hold the character '" + c + "'");
        return true;
    }
    return false;
}

namespace {

// The names a DIM or SYMBOL statement reads: when the statement is refused, those it did not
// declare are noted, so that their uses add no error of their own to the one of this line.
struct RefusedNamesGuard {
    std::vector<std::string> names;
    RefusedNamesGuard() = default;
    RefusedNamesGuard(const RefusedNamesGuard&) = delete;
    RefusedNamesGuard& operator=(const RefusedNamesGuard&) = delete;
    ~RefusedNamesGuard() {
        if (!LineFaulted) return;
        const SymbolRecord saved = CurrentSymbol;
        for (std::string name : names) {
            const std::string written = name;
            if (name.empty() || !IsIdentifierStart(name[0]) || FindVariable(0, name) || FindLabel(0, written)) continue;
            NoteRefusedDeclaration(written);
        }
        CurrentSymbol = saved;
    }
};

// Words after a DIM item's name, or after its size, that are neither its size, AS nor the end
// of the item ("DIM A JUNK[300] AS BYTE", "DIM B, Q JUNK, R AS BYTE"): reported once, as the
// statement's end check names them, and passed over, so that the item is declared as the rest of
// it says (an error keeps the compile from writing code). A was declared a BYTE with the warning
// that AS was missing, though it was there, and every later use of A[...] was one more error; in
// the list the declaration ended at the word, and every use of R was an error.
void SkipStrayWords(bool& reported) {
    for (int guard = 0; guard < kMaxStatementLength; ++guard) {
        const char c = SkipBlanks();
        if (S().Pos >= S().Length || c == ',' || c == '[' || c == '=' || IsStatementEnd(c)) return;
        PeekWord();
        if (S().WordBuffer == "AS") return;
        if (!reported) {
            const int32_t at = S().Pos;
            CheckStatementEnd();
            S().Pos = at;
            reported = true;
        }
        ReadWord();
        if (S().WordBuffer.empty()) ++S().Pos;
    }
}

// A comma between an item's name (or size) and its AS ("DIM CNT , AS WORD"): the comma is the
// line's one fault, and the item is declared as its AS says. Read as the end of the item, CNT
// was a BYTE and AS the next name, so every use of CNTH was one more error.
void StrayCommaBeforeAs() {
    if (SkipBlanks() != ',' || S().Pos >= S().Length) return;
    const int32_t comma = S().Pos;
    ++S().Pos;
    PeekWord();
    if (S().WordBuffer == "AS") {
        // The report ends the scan: the item goes on from AS.
        const int32_t as = S().Pos;
        ReportErrorCode(78);
        S().Pos = as;
        return;
    }
    S().Pos = comma;
}

// Counts the RAM one DIM item asks for (in the pass that reports): an item the RAM cannot hold
// is named at its line, once in a compile. The compile used to end with "Not enough user RAM for
// all the variables." and no line.
class DimRamCheck {
public:
    explicit DimRamCheck(const std::string& name) : name_(name), usedBefore_(RamBytesUsed + ArrangedRamBytes) {
        DimRam.active = CompilePass == 3;
        DimRam.refusedBytes = 0;
    }
    DimRamCheck(const DimRamCheck&) = delete;
    DimRamCheck& operator=(const DimRamCheck&) = delete;
    ~DimRamCheck() {
        if (!DimRam.active) return;
        DimRam.active = false;
        const int32_t needed = RamBytesUsed + ArrangedRamBytes - usedBefore_;
        // A larger DIM before this one took the RAM: it is the one named.
        if (DimRam.refusedBytes > 0 && !DimRam.reported && DimRam.largestBytes > needed) {
            const int32_t at = S().Pos;
            ReportRamTakenByLargestDim();
            S().Pos = at;
            return;
        }
        if (needed > DimRam.largestBytes) {
            DimRam.largestBytes = needed;
            DimRam.largestName = AsDeclared(name_);
            DimRam.largestFile = CurrentFileName;
            DimRam.largestLine = CurrentLineNumber;
        }
        if (DimRam.refusedBytes == 0 || DimRam.reported) return;
        DimRam.reported = true;
        const int32_t left = std::max<int32_t>(RamLimit - usedBefore_, 0);
        // The report ends the scan: the list goes on after the item.
        const int32_t at = S().Pos;
        ReportError(1, AsDeclared(name_) + " does not fit in the RAM: it needs " + Dec(needed) + " bytes, and " +
                           Dec(left) + " are left for variables");
        S().Pos = at;
    }

private:
    std::string name_;
    int32_t usedBefore_;
};

}  // namespace

bool ReportRamTakenByLargestDim() {
    if (DimRam.largestBytes == 0) return false;
    if (DimRam.reported) return true;
    DimRam.reported = true;
    // What the rest takes, with the byte that found the RAM full.
    const int32_t left = std::max<int32_t>(RamLimit - (RamBytesUsed + ArrangedRamBytes + 1 - DimRam.largestBytes), 0);
    ReportErrorAtLine(DimRam.largestFile, DimRam.largestLine,
                      DimRam.largestName + " does not fit in the RAM: it needs " + Dec(DimRam.largestBytes) +
                          " bytes, and " + Dec(left) + " are left for variables");
    return true;
}

void CompileDim() {
    // The symbols of pass 3 serve the last pass: on to the next statement of the line.
    if (CompilePass == 4) {
        S().Pos = NextStatementAfter(S().Pos);
        return;
    }
    CurrentSymbol.Value.clear();
    CurrentSymbol.Name.clear();
    RefusedNamesGuard refused;
    bool warnedMissingAs = false;
    bool strayReported = false;
    PeekWord();
    std::string first = S().WordBuffer;
    refused.names.push_back(first);
    if (first.empty()) return ReportError(1, "Missing Variable name");
    if (RefusedNameWord(first)) return ReportError(14, first);
    S().ItemCount = 0;
    for (;;) {
        DeclaredElementCount = 0;
        ReadWord();
        std::string name = S().WordBuffer;
        if (name.empty()) return ReportError(1, "Missing Variable name");
        refused.names.push_back(name);
        if (RefusedAsName(name, "Variable")) return;
        LastDeclared.written = name;
        PrefixShortName(name);
        LastDeclared.value = name;
        if (IsProtectedKeyword(name)) return ReportError(14, name);
        int32_t count = 0;
        const DimRamCheck ram(name);
        SkipStrayWords(strayReported);
        if (SkipBlanks() == '[' && S().Pos < S().Length) {
            ++S().Pos;
            int32_t at = S().Pos;
            ReadWord();
            ClassifyOperand(1, S().WordBuffer);
            if (CurrentSymbol.Type != TypeCode::IntConstant) {
                ReportErrorCode(15);
                break;
            }
            S().Pos = at;
            // A size of 2.75 made 2 elements without a word.
            if (RefusedFloatingConstant()) break;
            uint32_t n = EvaluateConstantExpression();
            if (S().Pos > 0) --S().Pos;
            if (n > 1536) {
                // Reported, and the declaration goes on with 30 elements.
                int32_t resume = S().Pos;
                ReportError(1, "Too many array elements");
                S().Pos = resume;
                n = 30;
            }
            if (n == 0) {
                ReportError(1, "Too few elements in Array '" + AsDeclared(name) + "' Declaration. Minimum value is 1");
                break;
            }
            count = static_cast<int32_t>(n);
            DeclaredElementCount = static_cast<uint16_t>(n);
            if (SkipBlanks() != ']' || S().Pos >= S().Length) {
                ReportErrorCode(5);
                break;
            }
            ++S().Pos;
            SkipStrayWords(strayReported);
        }
        if (SkipBlanks() == '=') ReportError(1, "DIM statement requires an AS directive");
        StrayCommaBeforeAs();
        PeekWord();
        if (S().WordBuffer != "AS") {
            if (!warnedMissingAs && !strayReported) {
                ReportWarning(1, "Missing AS Type_Keyword. Defaulting to Byte size");
                warnedMissingAs = true;
            }
            if (!SystemNameFits(name, count, "BYTE")) return ReportError(14, name);
            if (count > 0)
                CreateByteArray(name, count);
            else
                CreateByteVariable(name);
        } else {
            ReadWord();
            PeekWord();
            if (!SystemNameFits(name, count, S().WordBuffer)) return ReportError(14, name);
            if (!DeclareAfterAs(name, count)) break;
        }
        if (S().Pos >= S().Length) break;
        char c = SkipBlanks();
        if (c != ',' || !SkipListComma()) break;
        if (S().Pos >= S().Length || IsStatementEnd(UpperAt(S().Pos))) break;
    }
    CheckStatementEnd();
}

// ---------------------------------------------------------------------------------------------
// SYMBOL
// ---------------------------------------------------------------------------------------------

void CompileSymbol() {
    if (CompilePass == 4) {
        S().Pos = NextStatementAfter(S().Pos);
        return;
    }
    CurrentSymbol.Value.clear();
    CurrentSymbol.Name.clear();
    if (S().LabelPrefix == 1) return ReportError(1, "Labels not allowed with SYMBOL statement");
    PeekWord();
    std::string first = S().WordBuffer;
    if (first.empty()) return ReportError(1, "Missing Alias name");
    RefusedNamesGuard refused;
    refused.names.push_back(first);
    if (RefusedNameWord(first)) return ReportError(14, first);
    ReadWord();
    std::string name = S().WordBuffer;
    if (RefusedAsName(name, "Alias")) return;
    // Messages name it as written; the assembler's name (_Y, _GIE) is the table's.
    const std::string written = name;
    PrefixShortName(name);
    if (IsProtectedKeyword(name)) return ReportError(14, name);
    if (Exists(name)) return ReportError(1, "Duplicate Declaration '" + written + "' ");
    if (SkipBlanks() == '=' && S().Pos < S().Length) ++S().Pos;
    char c = SkipBlanks();
    int32_t p = S().Pos;
    ReadWord();
    std::string w = S().WordBuffer;
    if (w.empty() && c != '(' && c != '.') return ReportError(1, "Missing Alias name");
    PrefixShortName(w);
    std::string valueText;
    std::string probe = w;
    if (w.empty() || !FindVariable(0, probe)) {
        if ((!w.empty() && IsNumberStart(w[0])) || c == '.' || c == '(' || c == '-') {
            if (ConstantExpression(p, valueText)) CreateConstant(name, valueText);
        } else if (FindLabel(0, w)) {
            CreateAlias(name, w);
        } else {
            ClassifyOperand(1, w);
            ReportError(1, "Symbol declaration missing or incorrect");
            return;
        }
    } else {
        char next = SkipBlanks();
        if (S().Pos < S().Length) ++S().Pos;
        if (next == '.') {
            ReadWord();
            std::string part = S().WordBuffer;
            if (!part.empty() && IsIdentifierStart(part[0])) {
                CreatePartAlias(name, w, part);
            } else if (!part.empty() && IsNumberStart(part[0])) {
                CreateBitAlias(name, w, part);
            }
        } else {
            std::string look = w;
            FindVariable(1, look);
            if (CurrentSymbol.Type == TypeCode::IntConstant || CurrentSymbol.Type == TypeCode::FloatConstant) {
                if (ConstantExpression(p, valueText)) CreateConstant(name, valueText);
            } else {
                S().Pos = p;
                ReadWord();
                CreateAlias(name, w);
            }
        }
    }
    SkipBlanks();
}

// ---------------------------------------------------------------------------------------------
// Array index operands
// ---------------------------------------------------------------------------------------------

namespace {

// A constant index at or beyond an array's element count names no element: the assembler would
// only say that the element's name is undefined.
void CheckConstantIndex(const std::string& arrayWord, const std::string& arrayValue, uint32_t index) {
    // The array is the word just read, or (a store whose caller read the name) the current symbol.
    std::string name = arrayWord.empty() ? arrayValue : arrayWord;
    PrefixShortName(name);
    int32_t i = SymbolTable.Find(name);
    if (i < 0 && !arrayValue.empty()) i = SymbolTable.Find(arrayValue);
    if (i < 0) return;
    const SymbolEntry& e = SymbolTable.Entries[static_cast<size_t>(i)];
    // A string's bytes are its characters and the zero after them.
    if (e.Type == TypeCode::String && index >= e.Size) {
        ReportError(1, "String index " + Dec(index) + " is beyond the string's end (" + Dec(e.Size) +
                           " bytes, index 0 to " + Dec(e.Size - 1) + ")");
        return;
    }
    if (e.Type != TypeCode::ByteArray && e.Type != TypeCode::WordArray) return;
    if (index >= e.Size)
        ReportError(1, "Array index " + Dec(index) + " is beyond the array's last element (" + Dec(e.Size) +
                           " elements)");
}

// A constant index below 0, in any written form (AR[-1], AR[~1], AR[0 - 1]), names no element:
// its sign was dropped (AR[-1] read AR[1]) or it reached the byte before the array. True after
// the report.
bool RefusedNegativeIndex(int64_t index) {
    if (index >= 0) return false;
    ReportError(1, "Array index " + std::to_string(index) + " is below the array's first element (index 0)");
    return true;
}

}  // namespace

std::string ReadArrayIndex(int mode) {
    std::string savedWord = S().WordBuffer, savedValue = CurrentSymbol.Value;
    uint8_t savedType = CurrentSymbol.Type;
    ArrayIndexDescriptor = ArrayIndexDescriptorRecord();
    auto finish = [&] {
        CurrentSymbol.Type = savedType;
        CurrentSymbol.Value = savedValue;
        S().WordBuffer = savedWord;
        return ArrayIndexDescriptor.Name;
    };
    if (SkipBlanks() != '[' || S().Pos >= S().Length) {
        ReportErrorCode(4);
        return finish();
    }
    ++S().Pos;
    // An empty index has no expression to pre-scan: it is reported below as a missing value.
    int32_t n = SkipBlanks() == ']' ? 0 : CountOperands();
    if (n > 1 && ExpressionScanFlags.AllIntegerConstants) {
        // A constant expression names its element by its value, with its sign.
        const int64_t v = WeighConstantExpression();
        if (!RefusedNegativeIndex(v)) CheckConstantIndex(savedWord, savedValue, static_cast<uint32_t>(v));
    }
    if (n > 1) {
        if (n > 3) ReportErrorCode(81);
        if (mode == 2)
            CompileExpressionInto(TypeCode::Wreg, "WREG", 0);
        else
            S().Pos = ExpressionScanEnd - 1;
        ArrayIndexDescriptor.Name = "WREG";
        ArrayIndexDescriptor.Kind = TypeCode::IndexInWreg;
    } else {
        ReadDottedWord();
        std::string item = S().WordBuffer;
        if (item.empty()) {
            ReportErrorCode(15);
            return finish();
        }
        ClassifyOperand(1, item);
        ArrayIndexDescriptorRecord& d = ArrayIndexDescriptor;
        switch (CurrentSymbol.Type) {
            case TypeCode::ByteArray:
            case TypeCode::WordArray: ReportErrorCode(80); break;
            case TypeCode::IntConstant: {
                // The classifier reads the magnitude; a sign written before it makes the index
                // negative ("~1" is -2; "-0" is 0).
                const char sign = item[0];
                const std::string& text = CurrentSymbol.Value;
                const bool negativeValue = !text.empty() && text[0] == '-';  // a named negative constant
                const uint32_t magnitude = ParseNumber(negativeValue ? text.substr(1) : text);
                int64_t index = negativeValue ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
                if (sign == '-') index = -index;
                if (sign == '~') index = -index - 1;
                if (RefusedNegativeIndex(index)) break;
                d.Kind = 11;
                d.Name = Dec(magnitude);
                CheckConstantIndex(savedWord, savedValue, magnitude);
                break;
            }
            case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Float:
                d.Kind = CurrentSymbol.Type;
                d.Name = CurrentSymbol.Value;
                break;
            case TypeCode::Bit:
                d.Kind = 8;
                d.BitNumber = static_cast<uint8_t>(CurrentSymbol.Size);
                d.Name = CurrentSymbol.Value;
                break;
            // A FLOAT constant names no element (it read the byte at the array + PP0).
            case TypeCode::FloatConstant: ReportError(21, item); break;
            case TypeCode::Label:
            case TypeCode::QuotedString: ReportError(21, CurrentSymbol.Value); break;
            case TypeCode::String: ReportErrorCode(47); break;
            default: break;
        }
    }
    if (SkipBlanks() == ']' && S().Pos < S().Length)
        ++S().Pos;
    else
        ReportErrorCode(5);
    if (S().Pos < S().Length && SkipBlanks() == '.') ReportErrorCode(71);
    return finish();
}

std::string ScanArrayIndex() {
    int32_t saved = S().Pos;
    std::string name = ReadArrayIndex(0);
    S().Pos = saved;
    return name;
}

}  // namespace compiler
