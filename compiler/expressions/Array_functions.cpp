// The four array element entry points (two loaders, two stores) and the dispatchers that choose
// one member by the value or target part and by the index kind.
//
// Combinations the families have no member for (a FLOAT index, a FLOAT or WREG value to store,
// a target type no member serves) are reported as error 21 on the operand's name rather than
// compiled to nothing.
#include <optional>

#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"

namespace compiler {

namespace {

enum class Suffix : uint8_t { Wreg, Byte, Word, Const, Bit, None };

Suffix SuffixOf(uint8_t kind) {
    switch (kind) {
        case TypeCode::IndexInWreg: return Suffix::Wreg;
        case TypeCode::IntConstant: return Suffix::Const;
        case TypeCode::Byte:
        case TypeCode::Dword: return Suffix::Byte;  // a DWORD index is used through its low byte
        case TypeCode::Word: return Suffix::Word;
        case TypeCode::Bit: return Suffix::Bit;
        default: return Suffix::None;
    }
}

using S = const std::string&;

// One row per value (or target) part of a family: its member for each index suffix, each taking
// (value or target name, its bit, array, index name, index bit). Empty where no member exists.
using Member = void (*)(S, uint8_t, S, S, uint8_t);
struct Row {
    Member wreg, byte, word, constant, bit;
    Member For(Suffix s) const {
        switch (s) {
            case Suffix::Wreg: return wreg;
            case Suffix::Byte: return byte;
            case Suffix::Word: return word;
            case Suffix::Const: return constant;
            case Suffix::Bit: return bit;
            default: return nullptr;
        }
    }
};

// Rows of the store families: the value first (V and m for a bit value), then the array, then the
// index (none, X, K, or B and n).
#define TARVEL_STORE_ROW(F, P)                                                              \
    Row {                                                                                   \
        [](S v, uint8_t, S a, S, uint8_t) { F##_##P##_WregIndex(v, a); },                   \
            [](S v, uint8_t, S a, S x, uint8_t) { F##_##P##_ByteIndex(v, a, x); },          \
            [](S v, uint8_t, S a, S x, uint8_t) { F##_##P##_WordIndex(v, a, x); },          \
            [](S v, uint8_t, S a, S k, uint8_t) { F##_##P##_ConstIndex(v, a, k); },         \
            [](S v, uint8_t, S a, S b, uint8_t n) { F##_##P##_BitIndex(v, a, b, n); }       \
    }
#define TARVEL_STORE_BIT_ROW(F)                                                             \
    Row {                                                                                   \
        [](S v, uint8_t m, S a, S, uint8_t) { F##_Bit_WregIndex(v, m, a); },                \
            [](S v, uint8_t m, S a, S x, uint8_t) { F##_Bit_ByteIndex(v, m, a, x); },       \
            [](S v, uint8_t m, S a, S x, uint8_t) { F##_Bit_WordIndex(v, m, a, x); },       \
            [](S v, uint8_t m, S a, S k, uint8_t) { F##_Bit_ConstIndex(v, m, a, k); },      \
            [](S v, uint8_t m, S a, S b, uint8_t n) { F##_Bit_BitIndex(v, m, a, b, n); }    \
    }

const Row kStoreByteRows[] = {
    // Wreg value: only by a constant index.
    Row{nullptr, nullptr, nullptr, [](S, uint8_t, S a, S k, uint8_t) { StoreByteElement_Wreg_ConstIndex(a, k); },
        nullptr},
    TARVEL_STORE_ROW(StoreByteElement, Byte),
    TARVEL_STORE_ROW(StoreByteElement, Word),
    TARVEL_STORE_ROW(StoreByteElement, Byte),  // a DWORD value gives its low byte
    TARVEL_STORE_BIT_ROW(StoreByteElement),
    TARVEL_STORE_ROW(StoreByteElement, Const),
};
const Row kStoreWordRows[] = {
    Row{},
    TARVEL_STORE_ROW(StoreWordElement, Byte),
    TARVEL_STORE_ROW(StoreWordElement, Word),
    TARVEL_STORE_ROW(StoreWordElement, Word),  // a DWORD value gives its low word
    TARVEL_STORE_BIT_ROW(StoreWordElement),
    TARVEL_STORE_ROW(StoreWordElement, Const),
};

// Rows of the load families: the array, the index, then the target (T and m for a bit target).
const Row kLoadByteRows[] = {
    Row{[](S, uint8_t, S a, S, uint8_t) { LoadByteElement_Wreg_WregIndex(a); },
        [](S, uint8_t, S a, S x, uint8_t) { LoadByteElement_Wreg_ByteIndex(a, x); },
        [](S, uint8_t, S a, S x, uint8_t) { LoadByteElement_Wreg_WordIndex(a, x); },
        [](S, uint8_t, S a, S k, uint8_t) { LoadByteElement_Wreg_ConstIndex(a, k); },
        [](S, uint8_t, S a, S b, uint8_t n) { LoadByteElement_Wreg_BitIndex(a, b, n); }},
    Row{[](S t, uint8_t, S a, S, uint8_t) { LoadByteElement_Byte_WregIndex(a, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadByteElement_Byte_ByteIndex(a, x, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadByteElement_Byte_WordIndex(a, x, t); },
        [](S t, uint8_t, S a, S k, uint8_t) { LoadByteElement_Byte_ConstIndex(a, k, t); },
        [](S t, uint8_t, S a, S b, uint8_t n) { LoadByteElement_Byte_BitIndex(a, b, n, t); }},
    Row{nullptr, nullptr, nullptr, nullptr,
        [](S t, uint8_t, S a, S b, uint8_t n) { LoadByteElement_Word_BitIndex(a, b, n, t); }},
    Row{},
    Row{},
};
const Row kLoadWordRows[] = {
    Row{nullptr, [](S, uint8_t, S a, S x, uint8_t) { LoadWordElement_Wreg_ByteIndex(a, x); },
        [](S, uint8_t, S a, S x, uint8_t) { LoadWordElement_Wreg_WordIndex(a, x); },
        [](S, uint8_t, S a, S k, uint8_t) { LoadWordElement_Wreg_ConstIndex(a, k); },
        [](S, uint8_t, S a, S b, uint8_t n) { LoadWordElement_Wreg_BitIndex(a, b, n); }},
    Row{[](S t, uint8_t, S a, S, uint8_t) { LoadWordElement_Byte_WregIndex(a, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadWordElement_Byte_ByteIndex(a, x, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadWordElement_Byte_WordIndex(a, x, t); },
        [](S t, uint8_t, S a, S k, uint8_t) { LoadWordElement_Byte_ConstIndex(a, k, t); },
        [](S t, uint8_t, S a, S b, uint8_t n) { LoadWordElement_Byte_BitIndex(a, b, n, t); }},
    Row{[](S t, uint8_t, S a, S, uint8_t) { LoadWordElement_Word_WregIndex(a, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadWordElement_Word_ByteIndex(a, x, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadWordElement_Word_WordIndex(a, x, t); },
        [](S t, uint8_t, S a, S k, uint8_t) { LoadWordElement_Word_ConstIndex(a, k, t); },
        [](S t, uint8_t, S a, S b, uint8_t n) { LoadWordElement_Word_BitIndex(a, b, n, t); }},
    Row{nullptr, [](S t, uint8_t, S a, S x, uint8_t) { LoadWordElement_Dword_ByteIndex(a, x, t); },
        [](S t, uint8_t, S a, S x, uint8_t) { LoadWordElement_Dword_WordIndex(a, x, t); },
        [](S t, uint8_t, S a, S k, uint8_t) { LoadWordElement_Dword_ConstIndex(a, k, t); },
        [](S t, uint8_t, S a, S b, uint8_t n) { LoadWordElement_Dword_BitIndex(a, b, n, t); }},
    Row{nullptr, [](S t, uint8_t m, S a, S x, uint8_t) { LoadWordElement_Bit_ByteIndex(a, x, t, m); },
        [](S t, uint8_t m, S a, S x, uint8_t) { LoadWordElement_Bit_WordIndex(a, x, t, m); },
        [](S t, uint8_t m, S a, S k, uint8_t) { LoadWordElement_Bit_ConstIndex(a, k, t, m); },
        [](S t, uint8_t m, S a, S b, uint8_t n) { LoadWordElement_Bit_BitIndex(a, b, n, t, m); }},
};

#undef TARVEL_STORE_ROW
#undef TARVEL_STORE_BIT_ROW

bool Dispatch(const Row& row, const std::string& name, uint8_t bit, const std::string& array,
              const ArrayIndexDescriptorRecord& index) {
    const Member m = row.For(SuffixOf(index.Kind));
    if (!m) return false;
    m(name, bit, array, index.Name, index.BitNumber);
    return true;
}

// The assembler name of the array the current word names (an alias gives its target's name).
std::string ArrayNameOf(const std::string& word) {
    std::string name = word;
    PrefixShortName(name);
    const SymbolRecord saved = CurrentSymbol;
    std::string probe = name;
    std::string result = name;
    if (FindVariable(0, probe) && !CurrentSymbol.Value.empty() &&
        (CurrentSymbol.Type == TypeCode::ByteArray || CurrentSymbol.Type == TypeCode::WordArray ||
         CurrentSymbol.Type == TypeCode::String))
        result = CurrentSymbol.Value;
    CurrentSymbol = saved;
    return result;
}

// The part a loader's target type selects; false for a type no member serves.
bool TargetPart(uint8_t type, ElementPart& part) {
    switch (type) {
        case TypeCode::Byte: part = ElementPart::Byte; return true;
        case TypeCode::Word: part = ElementPart::Word; return true;
        case TypeCode::Dword: part = ElementPart::Dword; return true;
        case TypeCode::Bit: part = ElementPart::Bit; return true;
        case TypeCode::Wreg: part = ElementPart::Wreg; return true;
        default: return false;
    }
}

std::string Shown(const std::string& name, const char* otherwise) { return name.empty() ? otherwise : name; }

// Parses the bracketed index at the scan position: an expression is compiled into W. False after
// the report of a FLOAT index.
bool ReadIndex() {
    ScanArrayIndex();
    const ArrayIndexDescriptorRecord look = ArrayIndexDescriptor;
    ReadArrayIndex(look.Kind == TypeCode::IndexInWreg ? 2 : 0);
    if (ArrayIndexDescriptor.Kind == TypeCode::Float) {
        ReportError(21, ArrayIndexDescriptor.Name);
        return false;
    }
    return true;
}

void Load(bool wordArray, uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    // The element's address goes into FSR0: a part around this one that points FSR0 somewhere (a
    // string assignment at its next character) gets it back afterwards.
    const StatementPart load("the load of an array element");
    ResourceKeep keep(Resource::Fsr0);
    // A word array's offset may be a product (Mullw), and so may the index: a part waiting with a
    // value in PROD gets it back (unless the element is loaded into PROD itself).
    std::optional<ResourceKeep> product;
    if (targetName.rfind("PROD", 0) != 0) product.emplace(Resource::Prod);
    const std::string savedWord = LineScanState.WordBuffer;
    const uint8_t savedType = CurrentSymbol.Type;
    const std::string array = ArrayNameOf(savedWord);
    ElementPart part = ElementPart::Wreg;
    const bool intoW = !wordArray;  // a byte element always passes through W
    const bool served = wordArray ? TargetPart(typeCode, part)
                                  : (targetName.empty() || TargetPart(typeCode, part) ||
                                     typeCode == TypeCode::ByteArray || typeCode == TypeCode::WordArray);
    if (!served) {
        ReportError(21, Shown(targetName, "FLOAT"));
    } else if (ReadIndex()) {
        if (intoW) {
            LoadElement(false, ElementPart::Wreg, array, ArrayIndexDescriptor, "", 0);
            if (!targetName.empty()) {
                switch (typeCode) {
                    case TypeCode::Byte:
                    case TypeCode::ByteArray: StoreWToByte(targetName); break;
                    case TypeCode::Word:
                    case TypeCode::WordArray: StoreWToWord(targetName); break;
                    case TypeCode::Dword: StoreWToDword(targetName); break;
                    case TypeCode::Bit: StoreWToBit(targetName, bitNumber); break;
                    default: break;  // WREG: the value is there
                }
            }
        } else {
            ArrayIndexDescriptorRecord index = ArrayIndexDescriptor;
            if (index.Kind == TypeCode::IndexInWreg) {
                // No word member reads by W for every target: the index waits in a byte temporary.
                const std::string temp = PushTempVariable(TypeCode::Byte);
                StoreWToByte(temp);
                PopTempVariable();
                index = {temp, TypeCode::Byte, 0};
            }
            LoadElement(true, part, array, index, part == ElementPart::Wreg ? "" : targetName, bitNumber);
        }
    }
    CurrentSymbol.Type = savedType;
    LineScanState.WordBuffer = savedWord;
}

void Store(bool wordArray, uint8_t typeCode, const std::string& valueName, uint8_t bitNumber) {
    const uint8_t savedType = CurrentSymbol.Type;
    ReadWord();
    const std::string word = LineScanState.WordBuffer;
    const std::string array = word.empty() ? CurrentSymbol.Value : ArrayNameOf(word);
    ElementPart part = ElementPart::Byte;
    bool served = true;
    switch (typeCode) {
        case TypeCode::IntConstant: part = ElementPart::Const; break;
        case TypeCode::Byte: part = ElementPart::Byte; break;
        case TypeCode::Word: part = ElementPart::Word; break;
        case TypeCode::Dword: part = ElementPart::Dword; break;
        case TypeCode::Bit: part = ElementPart::Bit; break;
        default: served = false; break;
    }
    if (!served)
        ReportError(21, Shown(valueName, typeCode == TypeCode::Wreg ? "WREG" : "FLOAT"));
    else if (ReadIndex())
        StoreElement(wordArray, part, valueName, bitNumber, array, ArrayIndexDescriptor);
    CurrentSymbol.Type = savedType;
}

}  // namespace

bool StoreElement(bool wordArray, ElementPart value, const std::string& valueName, uint8_t valueBit,
                  const std::string& array, const ArrayIndexDescriptorRecord& index) {
    const Row& row = (wordArray ? kStoreWordRows : kStoreByteRows)[static_cast<int>(value)];
    return Dispatch(row, valueName, valueBit, array, index);
}

bool LoadElement(bool wordArray, ElementPart target, const std::string& array,
                 const ArrayIndexDescriptorRecord& index, const std::string& targetName, uint8_t targetBit) {
    if (target == ElementPart::Const) return false;
    const Row& row = (wordArray ? kLoadWordRows : kLoadByteRows)[static_cast<int>(target)];
    return Dispatch(row, targetName, targetBit, array, index);
}

void LoadByteArrayElement(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    Load(false, typeCode, targetName, bitNumber);
}
void LoadWordArrayElement(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber) {
    Load(true, typeCode, targetName, bitNumber);
}
void StoreByteArrayElement(uint8_t typeCode, const std::string& valueName, uint8_t bitNumber) {
    Store(false, typeCode, valueName, bitNumber);
}
void StoreWordArrayElement(uint8_t typeCode, const std::string& valueName, uint8_t bitNumber) {
    Store(true, typeCode, valueName, bitNumber);
}

}  // namespace compiler
