#pragma once
// Array elements: the four entry points that load an element into a target or store a value into
// an element (they read the bracketed index from the line themselves), the dispatchers that pick
// one member by value/target kind and index kind, and the members themselves.
//
// Member names join the family (LoadByteElement, LoadWordElement, StoreByteElement,
// StoreWordElement), the value or target part and the index part with underscores. Argument
// order: value (stores), array, index (none for WregIndex, X, K, or B and n), target (loads).
// Members keep no state, report nothing and emit in pass 4 only; they leave FSR0, W, the carry,
// PRODL and PRODH changed.
#include <cstdint>
#include <string>

#include "compiler/core/Global_functions.h"

namespace compiler {

// ---------------------------------------------------------------------------------------------
// Entry points (the scan position at the "[" for loads; at the array name, or at the "[" when
// CurrentSymbol already holds the array, for stores)
// ---------------------------------------------------------------------------------------------

void LoadByteArrayElement(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void LoadWordArrayElement(uint8_t typeCode, const std::string& targetName, uint8_t bitNumber);
void StoreByteArrayElement(uint8_t typeCode, const std::string& valueName, uint8_t bitNumber);
void StoreWordArrayElement(uint8_t typeCode, const std::string& valueName, uint8_t bitNumber);

// ---------------------------------------------------------------------------------------------
// Dispatch by kind, for callers that have parsed the index themselves (the assignment statement)
// ---------------------------------------------------------------------------------------------

// The value or target part of a member.
enum class ElementPart : uint8_t { Wreg, Byte, Word, Dword, Bit, Const };

// The member for the part and the index kind of `index` (9 W, 11 constant, 0 and 4 byte, 1 word,
// 8 bit). False, with nothing emitted, when the families have no such member.
bool StoreElement(bool wordArray, ElementPart value, const std::string& valueName, uint8_t valueBit,
                  const std::string& array, const ArrayIndexDescriptorRecord& index);
bool LoadElement(bool wordArray, ElementPart target, const std::string& array,
                 const ArrayIndexDescriptorRecord& index, const std::string& targetName, uint8_t targetBit);

// ---------------------------------------------------------------------------------------------
// Lookups of the family (CurrentSymbol survives them except its Index)
// ---------------------------------------------------------------------------------------------

uint8_t ArrayStorageClassOf(const std::string& array);
bool IsArrayOfAtMost64(const std::string& array);
bool IsArrayOfAtMost128(const std::string& array);
// The name of the element at a constant index (its high byte is that name with "H").
std::string ConstantElementName(const std::string& array, const std::string& index, bool wordArray);

// ---------------------------------------------------------------------------------------------
// Store members into byte arrays (and STRING variables read as byte arrays)
// ---------------------------------------------------------------------------------------------

void StoreByteElement_Wreg_ConstIndex(const std::string& a, const std::string& k);
void StoreByteElement_Byte_WregIndex(const std::string& s, const std::string& a);
void StoreByteElement_Byte_ByteIndex(const std::string& s, const std::string& a, const std::string& x);
void StoreByteElement_Byte_ConstIndex(const std::string& s, const std::string& a, const std::string& k);
void StoreByteElement_Byte_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n);
void StoreByteElement_Byte_WordIndex(const std::string& s, const std::string& a, const std::string& x);
void StoreByteElement_Const_WregIndex(const std::string& c, const std::string& a);
void StoreByteElement_Const_ByteIndex(const std::string& c, const std::string& a, const std::string& x);
void StoreByteElement_Const_ConstIndex(const std::string& c, const std::string& a, const std::string& k);
void StoreByteElement_Const_BitIndex(const std::string& c, const std::string& a, const std::string& b, uint8_t n);
void StoreByteElement_Const_WordIndex(const std::string& c, const std::string& a, const std::string& x);
void StoreByteElement_Bit_WregIndex(const std::string& v, uint8_t m, const std::string& a);
void StoreByteElement_Bit_ByteIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x);
void StoreByteElement_Bit_ConstIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& k);
void StoreByteElement_Bit_BitIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& b,
                                   uint8_t n);
void StoreByteElement_Bit_WordIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x);
void StoreByteElement_Word_WregIndex(const std::string& s, const std::string& a);
void StoreByteElement_Word_ByteIndex(const std::string& s, const std::string& a, const std::string& x);
void StoreByteElement_Word_ConstIndex(const std::string& s, const std::string& a, const std::string& k);
void StoreByteElement_Word_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n);
void StoreByteElement_Word_WordIndex(const std::string& s, const std::string& a, const std::string& x);

// ---------------------------------------------------------------------------------------------
// Store members into word arrays
// ---------------------------------------------------------------------------------------------

void StoreWordElement_Byte_WregIndex(const std::string& s, const std::string& a);
void StoreWordElement_Byte_ByteIndex(const std::string& s, const std::string& a, const std::string& x);
void StoreWordElement_Byte_ConstIndex(const std::string& s, const std::string& a, const std::string& k);
void StoreWordElement_Byte_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n);
void StoreWordElement_Byte_WordIndex(const std::string& s, const std::string& a, const std::string& x);
void StoreWordElement_Const_WregIndex(const std::string& c, const std::string& a);
void StoreWordElement_Const_ByteIndex(const std::string& c, const std::string& a, const std::string& x);
void StoreWordElement_Const_ConstIndex(const std::string& c, const std::string& a, const std::string& k);
void StoreWordElement_Const_BitIndex(const std::string& c, const std::string& a, const std::string& b, uint8_t n);
void StoreWordElement_Const_WordIndex(const std::string& c, const std::string& a, const std::string& x);
void StoreWordElement_Bit_WregIndex(const std::string& v, uint8_t m, const std::string& a);
void StoreWordElement_Bit_ByteIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x);
void StoreWordElement_Bit_ConstIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& k);
void StoreWordElement_Bit_BitIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& b,
                                   uint8_t n);
void StoreWordElement_Bit_WordIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x);
void StoreWordElement_Word_WregIndex(const std::string& s, const std::string& a);
void StoreWordElement_Word_ByteIndex(const std::string& s, const std::string& a, const std::string& x);
void StoreWordElement_Word_ConstIndex(const std::string& s, const std::string& a, const std::string& k);
void StoreWordElement_Word_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n);
void StoreWordElement_Word_WordIndex(const std::string& s, const std::string& a, const std::string& x);

// ---------------------------------------------------------------------------------------------
// Load members from byte arrays
// ---------------------------------------------------------------------------------------------

void LoadByteElement_Wreg_WregIndex(const std::string& a);
void LoadByteElement_Byte_WregIndex(const std::string& a, const std::string& t);
void LoadByteElement_Wreg_ByteIndex(const std::string& a, const std::string& x);
void LoadByteElement_Byte_ByteIndex(const std::string& a, const std::string& x, const std::string& t);
void LoadByteElement_Wreg_ConstIndex(const std::string& a, const std::string& k);
void LoadByteElement_Byte_ConstIndex(const std::string& a, const std::string& k, const std::string& t);
void LoadByteElement_Wreg_BitIndex(const std::string& a, const std::string& b, uint8_t n);
void LoadByteElement_Byte_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t);
void LoadByteElement_Word_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t);
void LoadByteElement_Wreg_WordIndex(const std::string& a, const std::string& x);
void LoadByteElement_Byte_WordIndex(const std::string& a, const std::string& x, const std::string& t);

// ---------------------------------------------------------------------------------------------
// Load members from word arrays
// ---------------------------------------------------------------------------------------------

void LoadWordElement_Wreg_ByteIndex(const std::string& a, const std::string& x);
void LoadWordElement_Byte_WregIndex(const std::string& a, const std::string& t);
void LoadWordElement_Byte_ByteIndex(const std::string& a, const std::string& x, const std::string& t);
void LoadWordElement_Bit_ByteIndex(const std::string& a, const std::string& x, const std::string& t, uint8_t m);
void LoadWordElement_Word_WregIndex(const std::string& a, const std::string& t);
void LoadWordElement_Word_ByteIndex(const std::string& a, const std::string& x, const std::string& t);
void LoadWordElement_Dword_ByteIndex(const std::string& a, const std::string& x, const std::string& t);
void LoadWordElement_Wreg_ConstIndex(const std::string& a, const std::string& k);
void LoadWordElement_Byte_ConstIndex(const std::string& a, const std::string& k, const std::string& t);
void LoadWordElement_Bit_ConstIndex(const std::string& a, const std::string& k, const std::string& t, uint8_t m);
void LoadWordElement_Word_ConstIndex(const std::string& a, const std::string& k, const std::string& t);
void LoadWordElement_Dword_ConstIndex(const std::string& a, const std::string& k, const std::string& t);
void LoadWordElement_Wreg_BitIndex(const std::string& a, const std::string& b, uint8_t n);
void LoadWordElement_Byte_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t);
void LoadWordElement_Bit_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t,
                                  uint8_t m);
void LoadWordElement_Word_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t);
void LoadWordElement_Dword_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t);
void LoadWordElement_Wreg_WordIndex(const std::string& a, const std::string& x);
void LoadWordElement_Byte_WordIndex(const std::string& a, const std::string& x, const std::string& t);
void LoadWordElement_Bit_WordIndex(const std::string& a, const std::string& x, const std::string& t, uint8_t m);
void LoadWordElement_Word_WordIndex(const std::string& a, const std::string& x, const std::string& t);
void LoadWordElement_Dword_WordIndex(const std::string& a, const std::string& x, const std::string& t);

// ---------------------------------------------------------------------------------------------
// Address forms shared by the store and load members (Array_access.cpp)
// ---------------------------------------------------------------------------------------------

namespace array_forms {

// Where the index comes from: W already, a variable's low byte, or a bit (0 or 1).
struct IndexSource {
    enum Kind : uint8_t { InW, Variable, BitVar } kind = InW;
    std::string name;
    uint8_t bit = 0;
};
inline IndexSource InW() { return {}; }
inline IndexSource Var(const std::string& x) { return {IndexSource::Variable, x, 0}; }
inline IndexSource BitOf(const std::string& b, uint8_t n) { return {IndexSource::BitVar, b, n}; }
inline std::string ByteElementName(const std::string& a, const std::string& k) {
    return ConstantElementName(a, k, false);
}
inline std::string WordElementName(const std::string& a, const std::string& k) {
    return ConstantElementName(a, k, true);
}

// Byte arrays: offset form (PLUSW0) up to 128 elements, pointer form (INDF0) above; `forcePointer`
// takes the pointer form whatever the size. Returns the register that addresses the element.
std::string ByteSized(const std::string& a, const IndexSource& index, bool forcePointer = false);
// The bit-select form: FSR0 = A + (bit ? 1 : 0). Element: INDF0.
void ByteBitSelect(const std::string& a, const std::string& b, uint8_t n);
// The literal-sum form for an index in W: FSR0 = A + W. Element: INDF0.
void ByteLiteralSum(const std::string& a);

// Word arrays. How the two bytes of the element are reached after a form.
enum class WordForm : uint8_t {
    Offset,    // low PLUSW0; Incf WREG,F; high PLUSW0
    Pointer,   // FSR0 at the low byte: low POSTINC0 then high INDF0 (or low alone at INDF0)
    TwoStep,   // FSR0 at the low byte: low INDF0 then high PREINC0
};
void WordDoubledOffset(const std::string& a, const IndexSource& index);
void WordDoubledPointer(const std::string& a, const IndexSource& index);
void WordProduct(const std::string& a, const IndexSource& index);
void WordTwoStepBit(const std::string& a, const std::string& b, uint8_t n);
// Three-way: doubled offset up to 64 elements, doubled pointer up to 128, product above.
WordForm WordThreeWay(const std::string& a, const IndexSource& index);
// Up to 128 doubled pointer, above product (both leave FSR0 at the low byte).
void WordPointerOrProduct(const std::string& a, const IndexSource& index);

}  // namespace array_forms

}  // namespace compiler
