// Array element access: the lookups of the family, the element name of a constant index, the
// address forms that point FSR0 at an element, and the members that store a value into an element.
//
// Why the forms look as they do: PLUSW0 adds W as a signed byte, so the offset forms serve only
// arrays whose byte offsets stay within 0..127; bigger arrays add the offset into FSR0 itself. A
// constant index needs no pointer at all: every element has a symbol of its own.
#include <cstdlib>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"

namespace compiler {

// ---------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------

namespace {

// Looks the name up without a report and hands the entry to `use`; the caller's CurrentSymbol
// comes back whole except its Index, which keeps the position found.
template <class F>
auto WithLookup(const std::string& name, F use) {
    const SymbolRecord saved = CurrentSymbol;
    std::string n = name;
    const bool found = FindVariable(0, n);
    // `use` has to run before the restore below, because it reads the entry found from
    // CurrentSymbol.
    auto result = use(found);
    const int32_t index = CurrentSymbol.Index;
    CurrentSymbol = saved;
    CurrentSymbol.Index = index;
    return result;
}

// The first-element name A#0 stands for its array.
std::string ArrayOfElementName(const std::string& a) {
    // Just a one-character suffix is cut: "A#0" gives "A", while "A#12" stays whole because its
    // second last character is '1'. The size test keeps a name with nothing before the '#' as it
    // is.
    if (a.size() > 2 && a[a.size() - 2] == '#') return a.substr(0, a.size() - 2);
    return a;
}

// A name that is not found gives false, so callers fall through to the form for bigger arrays,
// which does not depend on a small offset.
bool IsArrayOfAtMost(const std::string& a, int32_t count) {
    return WithLookup(ArrayOfElementName(a), [&](bool found) { return found && CurrentSymbol.Size <= count; });
}

bool InList(uint8_t c, std::initializer_list<uint8_t> list) {
    for (uint8_t x : list)
        if (x == c) return true;
    return false;
}

}  // namespace

// Gives 0 for a name that is not found. Unlike the size tests, this looks the name up exactly as
// given, with any element suffix still on it.
uint8_t ArrayStorageClassOf(const std::string& array) {
    return WithLookup(array, [](bool found) { return found ? CurrentSymbol.StorageClass : uint8_t{0}; });
}

// The limit for word arrays in the offset form: the last of 64 elements starts at byte 126 and its
// high byte is at 127, the largest positive signed offset.
bool IsArrayOfAtMost64(const std::string& array) { return IsArrayOfAtMost(array, 64); }
// For byte arrays this is the limit of the offset form, with a last offset of 127. For word arrays
// it is the limit for doubling an index in one byte, since 127 * 2 = 254 still fits.
bool IsArrayOfAtMost128(const std::string& array) { return IsArrayOfAtMost(array, 128); }

// An array's own name gets "#" and the index appended, so "A" with 5 becomes "A#5". An element's
// name has its last character replaced, so "A#0" with 5 also becomes "A#5"; this needs a
// one-character index at the end. With a storage class in neither list the name comes back
// unchanged.
std::string ConstantElementName(const std::string& array, const std::string& index, bool wordArray) {
    namespace sc = StorageClass;
    std::string k = index;
    if (wordArray) {
        // A word array's index is read as a signed decimal number and kept to 16 bits.
        const long v = std::strtol(index.c_str(), nullptr, 10);
        // The 16-bit cast wraps: "65537" names element 1 and "-1" names element 65535. Text
        // without a leading number reads as 0. A byte array's index skips this step and goes into
        // the name as written.
        k = Dec(static_cast<int64_t>(static_cast<uint16_t>(v)));
    }
    const uint8_t c = ArrayStorageClassOf(array);
    const bool whole = wordArray ? InList(c, {sc::WordArrayHead, sc::WordArrayAtHead, 97, sc::WordArrayAtVarHead})
                                 : InList(c, {sc::ByteArrayHead, sc::ByteArrayAtHead, sc::StringHead,
                                              sc::StringAtHead, sc::StringAliasHead, sc::ArrayAliasHead,
                                              sc::AtVariable, sc::ByteArrayAtVarHead, sc::StringAtVarHead});
    if (whole) return array + "#" + k;
    if (InList(c, {sc::ByteArrayElement, sc::WordArrayElement, sc::ByteArrayAtElement, sc::WordArrayAtElement,
                   sc::StringElement, sc::StringAtElement, sc::StringAliasElement, sc::ArrayAliasElement, 99,
                   sc::ByteArrayAtVarElement,
                   sc::WordArrayAtVarElement, sc::StringAtVarElement}))
        return array.substr(0, array.size() - 1) + k;
    return array;
}

// ---------------------------------------------------------------------------------------------
// Address forms
// ---------------------------------------------------------------------------------------------

namespace array_forms {

namespace {

// With the index already in W neither line emits anything. Code that runs between the caller's
// load of W and this point must therefore leave W alone, as the Lfsr does.
void IndexIntoW(const IndexSource& index) {
    if (index.kind == IndexSource::Variable) EmitMovf(index.name, false);
    if (index.kind == IndexSource::BitVar) MoveBitToWreg(index.name, index.bit);
}

// Adds W to FSR0 as an unsigned 16-bit sum. Movlw does not change the carry, so the carry of the
// low addition reaches Addwfc: FSR0L 0xF0 plus W 0x20 gives 0x10 and raises FSR0H by one. W is 0
// afterwards.
void AddWToPointer() {
    EmitAddwf("FSR0L", true);
    EmitMovlw("0");
    EmitAddwfc("FSR0H", true);
}

// Lfsr 0,A and the index doubled into W through the cleared carry.
void DoubledIndex(const std::string& a, const IndexSource& index) {
    EmitLfsr("0", a);
    if (index.kind == IndexSource::Variable) {
        // Rlcf shifts the carry into bit 0, so a carry left set would turn index 5 into 11 instead
        // of 10. The result goes to W and the index variable keeps its value. Bit 7 moves out into
        // the carry, so the doubled index is whole only for indexes below 128.
        EmitClearCarry();
        EmitRlcf(index.name, false);
        return;
    }
    if (index.kind == IndexSource::BitVar) MoveBitToWreg(index.name, index.bit);
    // Cleared after the bit has been brought into W, directly before the rotate, so that nothing
    // in between can set the carry again.
    EmitClearCarry();
    EmitRlcf("WREG", true);
}

}  // namespace

// Emits the address code and returns the register name through which the caller reaches the
// element. With "PLUSW0" W holds the index and must survive until the access; with "INDF0" the
// pointer alone selects the element and W is free. forcePointer picks the second form whatever the
// size.
std::string ByteSized(const std::string& a, const IndexSource& index, bool forcePointer) {
    EmitLfsr("0", a);
    IndexIntoW(index);
    if (!forcePointer && IsArrayOfAtMost128(a)) return "PLUSW0";
    AddWToPointer();
    return "INDF0";
}

// Points FSR0 at element 0 or 1 according to the index bit. The carry is cleared first because a
// clear bit skips the Addlw, which would otherwise be the one to set it. For an array at 0x1FF and
// a set bit, the low byte becomes 0x00 with carry and the high byte 0x01 + 1, giving 0x200.
void ByteBitSelect(const std::string& a, const std::string& b, uint8_t n) {
    EmitClearCarry();
    EmitMovlw(a);
    EmitBtfscBanked(b, n);
    EmitAddlw("1");
    EmitMovwf("FSR0L");
    // Neither Movlw nor Clrf changes the carry, so the carry of the low byte sum is still there
    // for the Addwfc.
    EmitMovlw(a + " >> 8");
    EmitClrf("FSR0H");
    EmitAddwfc("FSR0H", true);
}

// Expects the index in W and adds the array's address to it as a literal, so no Lfsr is needed.
// The carry of the Addlw must last until the Addwfc. The whole address ends up in FSR0, which
// frees W for an array of any size.
void ByteLiteralSum(const std::string& a) {
    EmitAddlw(a);
    EmitMovwf("FSR0L");
    EmitMovlw(a + " >> 8");
    EmitClrf("FSR0H");
    EmitAddwfc("FSR0H", true);
}

// Leaves FSR0 at the start of the array and the byte offset in W, ready for PLUSW0. Callers test
// for at most 64 elements first.
void WordDoubledOffset(const std::string& a, const IndexSource& index) { DoubledIndex(a, index); }

void WordDoubledPointer(const std::string& a, const IndexSource& index) {
    DoubledIndex(a, index);
    AddWToPointer();
}

void WordProduct(const std::string& a, const IndexSource& index) {
    EmitLfsr("0", a);
    IndexIntoW(index);
    // The multiplication keeps the ninth bit that a doubling in W would lose: index 200 gives 400,
    // which is 0x01 in PRODH and 0x90 in PRODL. It overwrites both registers, so a value cannot
    // wait there while this form runs.
    EmitMullw("2");
    EmitMovf("PRODL", false);
    EmitAddwf("FSR0L", true);
    // Movf leaves the carry alone, so the carry of the low addition still counts in the high one.
    EmitMovf("PRODH", false);
    EmitAddwfc("FSR0H", true);
}

void WordTwoStepBit(const std::string& a, const std::string& b, uint8_t n) {
    // FSR0 first gets the byte offset of the chosen element: 0, or 2 when the bit is set, because
    // Btfsc skips the second Lfsr for a clear bit. The array's address is then added in two bytes
    // with carry.
    EmitLfsr("0", "0");
    EmitBtfscBanked(b, n);
    EmitLfsr("0", "2");
    EmitMovlw(a);
    EmitAddwf("FSR0L", true);
    EmitMovlw(a + " >> 8");
    EmitAddwfc("FSR0H", true);
}

// The returned form tells the caller which registers reach the element, and TwoBytesInto takes it
// directly. Offset means that W must be kept; Pointer means that FSR0 stands on the low byte and W
// is free.
WordForm WordThreeWay(const std::string& a, const IndexSource& index) {
    if (IsArrayOfAtMost64(a)) {
        WordDoubledOffset(a, index);
        return WordForm::Offset;
    }
    WordPointerOrProduct(a, index);
    return WordForm::Pointer;
}

// Up to 128 elements the doubled index fits in W and is added to FSR0; beyond that the offset may
// need nine bits and comes from the multiplication. Both leave FSR0 on the element's low byte.
void WordPointerOrProduct(const std::string& a, const IndexSource& index) {
    if (IsArrayOfAtMost128(a))
        WordDoubledPointer(a, index);
    else
        WordProduct(a, index);
}

}  // namespace array_forms

// ---------------------------------------------------------------------------------------------
// Store members into byte arrays
// ---------------------------------------------------------------------------------------------

namespace {

using namespace array_forms;



// A byte value by a W or variable index, sized.
void ByteValueSized(const std::string& s, const std::string& a, const IndexSource& index) {
    // The address code must come out before the move, since the move writes through the name it
    // returns. When that name is PLUSW0, W still has to hold the index at the move.
    const std::string element = array_forms::ByteSized(a, index);
    MoveByteToByte(s, element);
}

void ConstIntoByteElementByVariable(const std::string& c, const std::string& a, const std::string& x) {
    if (IsArrayOfAtMost128(a)) {
        // The constant passes through W, which the offset form needs for the index.
        StoreConstantToByte(c, "PRODL");
        // The returned name is not needed: ByteSized makes the same size test as above and so
        // prepares PLUSW0.
        array_forms::ByteSized(a, Var(x));
        MoveByteToByte("PRODL", "PLUSW0");
        return;
    }
    // In the bigger array FSR0 already includes the index, so W can be used to load the constant
    // afterwards.
    array_forms::ByteSized(a, Var(x));
    StoreConstantToByte(c, "INDF0");
}

}  // namespace

void StoreByteElement_Wreg_ConstIndex(const std::string& a, const std::string& k) {
    // A constant index needs no address code, so the value in W is still intact when it is stored.
    StoreWToByte(ByteElementName(a, k));
}
void StoreByteElement_Byte_WregIndex(const std::string& s, const std::string& a) { ByteValueSized(s, a, InW()); }
void StoreByteElement_Byte_ByteIndex(const std::string& s, const std::string& a, const std::string& x) {
    std::string value = s;
    if (IsWregByAddress(s)) {
        // W is needed for the index: the value waits in PRODL.
        EmitMovwf("PRODL");
        value = "PRODL";
    }
    ByteValueSized(value, a, Var(x));
}
void StoreByteElement_Byte_ConstIndex(const std::string& s, const std::string& a, const std::string& k) {
    MoveByteToByte(s, ByteElementName(a, k));
}
void StoreByteElement_Byte_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n) {
    array_forms::ByteBitSelect(a, b, n);
    MoveByteToByte(s, "INDF0");
}
void StoreByteElement_Byte_WordIndex(const std::string& s, const std::string& a, const std::string& x) {
    ByteValueSized(s, a, Var(x));
}
void StoreByteElement_Const_WregIndex(const std::string& c, const std::string& a) {
    // The index is taken out of W into FSR0 before the constant is loaded, because most byte
    // values pass through W on their way to the element.
    array_forms::ByteLiteralSum(a);
    StoreConstantToByte(c, "INDF0");
}
void StoreByteElement_Const_ByteIndex(const std::string& c, const std::string& a, const std::string& x) {
    ConstIntoByteElementByVariable(c, a, x);
}
void StoreByteElement_Const_ConstIndex(const std::string& c, const std::string& a, const std::string& k) {
    StoreConstantToByte(c, ByteElementName(a, k));
}
void StoreByteElement_Const_BitIndex(const std::string& c, const std::string& a, const std::string& b, uint8_t n) {
    array_forms::ByteBitSelect(a, b, n);
    StoreConstantToByte(c, "INDF0");
}
void StoreByteElement_Const_WordIndex(const std::string& c, const std::string& a, const std::string& x) {
    ConstIntoByteElementByVariable(c, a, x);
}
void StoreByteElement_Bit_WregIndex(const std::string& v, uint8_t m, const std::string& a) {
    // The pointer form is forced even for small arrays, because the bit move touches its
    // destination more than once and INDF0 names the same byte each time, whatever W holds.
    array_forms::ByteSized(a, InW(), true);
    MoveBitToByte(v, m, "INDF0");
}
void StoreByteElement_Bit_ByteIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x) {
    array_forms::ByteSized(a, Var(x), true);
    MoveBitToByte(v, m, "INDF0");
}
void StoreByteElement_Bit_ConstIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& k) {
    MoveBitToByte(v, m, ByteElementName(a, k));
}
void StoreByteElement_Bit_BitIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& b,
                                   uint8_t n) {
    array_forms::ByteBitSelect(a, b, n);
    MoveBitToByte(v, m, "INDF0");
}
void StoreByteElement_Bit_WordIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x) {
    StoreByteElement_Bit_ByteIndex(v, m, a, x);
}
void StoreByteElement_Word_WregIndex(const std::string& s, const std::string& a) {
    // A word's name is the name of its low byte, so the byte store takes the low byte and the high
    // byte is dropped.
    StoreByteElement_Byte_WregIndex(s, a);
}
void StoreByteElement_Word_ByteIndex(const std::string& s, const std::string& a, const std::string& x) {
    StoreByteElement_Byte_ByteIndex(s, a, x);
}
void StoreByteElement_Word_ConstIndex(const std::string& s, const std::string& a, const std::string& k) {
    MoveWordToByte(s, ByteElementName(a, k));
}
void StoreByteElement_Word_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n) {
    StoreByteElement_Byte_BitIndex(s, a, b, n);
}
void StoreByteElement_Word_WordIndex(const std::string& s, const std::string& a, const std::string& x) {
    // The argument is evaluated first, so the address code comes out ahead of the move that uses
    // it.
    MoveWordToByte(s, array_forms::ByteSized(a, Var(x)));
}

// ---------------------------------------------------------------------------------------------
// Store members into word arrays
// ---------------------------------------------------------------------------------------------

namespace {

// The two bytes of a value into the element a form has reached: `low` and `high` are byte
// sources (a name, or empty for a cleared high byte).
void TwoBytesInto(WordForm form, const std::string& low, const std::string& high) {
    // Each source is written with one access to the element, which matters for POSTINC0 and
    // PREINC0: a second access would move the pointer again.
    auto put = [](const std::string& source, const std::string& element) {
        if (source.empty())
            EmitClrf(element);
        else
            MoveByteToByte(source, element);
    };
    switch (form) {
        case WordForm::Offset:
            put(low, "PLUSW0");
            // W holds the even offset of the low byte, and adding one reaches the high byte. For
            // element 3 the offsets are 6 and 7. The first move must not have changed W.
            EmitIncf("WREG", true);
            put(high, "PLUSW0");
            break;
        case WordForm::Pointer:
            // The pointer steps on after the low byte is written, so INDF0 then names the high
            // byte.
            put(low, "POSTINC0");
            put(high, "INDF0");
            break;
        case WordForm::TwoStep:
            put(low, "INDF0");
            // The pointer steps just before the high byte is written. The result is the same as in
            // the Pointer form, with FSR0 left on the high byte.
            put(high, "PREINC0");
            break;
    }
}

// A byte or word value (high empty: cleared) by a W or variable index, three-way.
void WordValueThreeWay(const std::string& low, const std::string& high, const std::string& a,
                       const IndexSource& index) {
    TwoBytesInto(array_forms::WordThreeWay(a, index), low, high);
}

// The same by an index bit: doubled offset, two-step bit form or product form by size.
void WordValueByBit(const std::string& low, const std::string& high, const std::string& a, const std::string& b,
                    uint8_t n) {
    // The same bit is passed in two ways: as an index source for the offset and product forms, and
    // as a plain name and bit number for the two-step form. Each branch must pair its address code
    // with the matching WordForm.
    const IndexSource bit{IndexSource::BitVar, b, n};
    if (IsArrayOfAtMost64(a)) {
        array_forms::WordDoubledOffset(a, bit);
        TwoBytesInto(WordForm::Offset, low, high);
    } else if (IsArrayOfAtMost128(a)) {
        array_forms::WordTwoStepBit(a, b, n);
        TwoBytesInto(WordForm::TwoStep, low, high);
    } else {
        array_forms::WordProduct(a, bit);
        TwoBytesInto(WordForm::Pointer, low, high);
    }
}

struct ConstantBytes {
    uint32_t value, lo, hi;
};
// 4660 (0x1234) gives lo 52 and hi 18. `value` keeps the bits above 16 too, so users who want a
// word have to mask it.
ConstantBytes SplitConstant(const std::string& c) {
    const uint32_t v = ParseNumber(c);
    return {v, v & 0xFF, (v >> 8) & 0xFF};
}

// The constant's bytes into an element FSR0 points at (low byte first).
void ConstantInto(const std::string& c, const std::string& lowElement, const std::string& highElement) {
    // The bytes go on as decimal text, the form that StoreConstantToByte reads when it looks for 0
    // and 255. Each of its stores accesses the destination once, so a name that moves the pointer
    // moves it one step. The low byte has to go first for the same reason.
    const ConstantBytes k = SplitConstant(c);
    StoreConstantToByte(Dec(static_cast<int64_t>(k.lo)), lowElement);
    StoreConstantToByte(Dec(static_cast<int64_t>(k.hi)), highElement);
}

// A constant by an index variable into a word array of at most 64 elements: the bytes that need W
// are prepared in PRODL/PRODH before W takes the offset.
void ConstantByOffset(const std::string& c, const std::string& a, const IndexSource& index) {
    const ConstantBytes k = SplitConstant(c);
    const std::string lo = Dec(static_cast<int64_t>(k.lo)), hi = Dec(static_cast<int64_t>(k.hi));
    // Just the low 16 bits count, so 0x10000 is treated as zero here.
    const bool zero = (k.value & 0xFFFF) == 0, ones = (k.value & 0xFFFF) == 0xFFFF;
    // Clrf and Setf write the element without using W, so the offset can stay in W and nothing has
    // to wait in PRODL.
    if (zero || ones) {
        array_forms::WordDoubledOffset(a, index);
        auto fill = [&] { ones ? EmitSetf("PLUSW0") : EmitClrf("PLUSW0"); };
        fill();
        EmitIncf("WREG", true);
        fill();
        return;
    }
    // With a high byte of 0, as in 0x0012, one byte waits in PRODL and the other is cleared in
    // place.
    if (k.hi == 0) {
        StoreConstantToByte(lo, "PRODL");
        array_forms::WordDoubledOffset(a, index);
        TwoBytesInto(WordForm::Offset, "PRODL", "");
    } else if (k.lo == 0) {
        // For 0x0500 the 5 waits in PRODL, the low byte is cleared at the even offset, and the 5
        // is moved in after W has stepped to the odd one.
        StoreConstantToByte(hi, "PRODL");
        array_forms::WordDoubledOffset(a, index);
        EmitClrf("PLUSW0");
        EmitIncf("WREG", true);
        MoveByteToByte("PRODL", "PLUSW0");
    } else {
        // Both bytes are prepared before the index is doubled, because loading them can overwrite
        // W. The doubling uses only FSR0, W and the carry, so PRODL and PRODH keep their values;
        // the product form would destroy them.
        StoreConstantToByte(lo, "PRODL");
        StoreConstantToByte(hi, "PRODH");
        array_forms::WordDoubledOffset(a, index);
        TwoBytesInto(WordForm::Offset, "PRODL", "PRODH");
    }
}

void ConstByVariable(const std::string& c, const std::string& a, const std::string& x) {
    if (IsArrayOfAtMost64(a)) return ConstantByOffset(c, a, Var(x));
    // Above 64 elements the address is complete in FSR0, so the constant is loaded through W
    // straight into the element, without a stop in PRODL.
    array_forms::WordPointerOrProduct(a, Var(x));
    ConstantInto(c, "POSTINC0", "INDF0");
}

// A bit value by a W, variable or bit index: the element becomes 0 or 1.
void BitIntoWordElement(const std::string& v, uint8_t m, const std::string& a, const IndexSource& index) {
    if (IsArrayOfAtMost64(a)) {
        // The bit is built up as a byte in PRODL first, so that the element itself needs just one
        // move through PLUSW0 while W holds the offset.
        MoveBitToByte(v, m, "PRODL");
        array_forms::WordDoubledOffset(a, index);
        TwoBytesInto(WordForm::Offset, "PRODL", "");
        return;
    }
    // The two-step form exists just for a bit index. Other indexes, and arrays of more than 128
    // elements, go to the doubled pointer or the product; all of these leave FSR0 on the low byte.
    if (index.kind == IndexSource::BitVar && IsArrayOfAtMost128(a))
        array_forms::WordTwoStepBit(a, index.name, index.bit);
    else
        array_forms::WordPointerOrProduct(a, index);
    // The bit move touches its destination three times: FSR0 must stay on the low byte.
    MoveBitToByte(v, m, "INDF0");
    // Steps to the high byte and clears it in one instruction, once the low byte is finished.
    EmitClrf("PREINC0");
}

}  // namespace

void StoreWordElement_Byte_WregIndex(const std::string& s, const std::string& a) {
    WordValueThreeWay(s, "", a, InW());
}
void StoreWordElement_Byte_ByteIndex(const std::string& s, const std::string& a, const std::string& x) {
    WordValueThreeWay(s, "", a, Var(x));
}
void StoreWordElement_Byte_ConstIndex(const std::string& s, const std::string& a, const std::string& k) {
    MoveByteToWord(s, WordElementName(a, k));
}
void StoreWordElement_Byte_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n) {
    WordValueByBit(s, "", a, b, n);
}
void StoreWordElement_Byte_WordIndex(const std::string& s, const std::string& a, const std::string& x) {
    StoreWordElement_Byte_ByteIndex(s, a, x);
}
void StoreWordElement_Const_WregIndex(const std::string& c, const std::string& a) {
    // The offset form is not used here even for a small array: loading the constant would
    // overwrite the index in W. Once the index is in FSR0, W is free.
    array_forms::WordPointerOrProduct(a, InW());
    ConstantInto(c, "POSTINC0", "INDF0");
}
void StoreWordElement_Const_ByteIndex(const std::string& c, const std::string& a, const std::string& x) {
    ConstByVariable(c, a, x);
}
void StoreWordElement_Const_ConstIndex(const std::string& c, const std::string& a, const std::string& k) {
    // The constant's text is passed whole, and StoreConstantToWord splits it between the element's
    // name and that name with "H".
    StoreConstantToWord(c, WordElementName(a, k));
}
void StoreWordElement_Const_BitIndex(const std::string& c, const std::string& a, const std::string& b, uint8_t n) {
    // There is no separate case for 64 elements, because the offset form would keep W busy while
    // the constant needs it. INDF0 followed by PREINC0 fits a pointer that stands on the low byte.
    if (IsArrayOfAtMost128(a)) {
        array_forms::WordTwoStepBit(a, b, n);
        ConstantInto(c, "INDF0", "PREINC0");
        return;
    }
    array_forms::WordProduct(a, {IndexSource::BitVar, b, n});
    ConstantInto(c, "POSTINC0", "INDF0");
}
void StoreWordElement_Const_WordIndex(const std::string& c, const std::string& a, const std::string& x) {
    ConstByVariable(c, a, x);
}
void StoreWordElement_Bit_WregIndex(const std::string& v, uint8_t m, const std::string& a) {
    BitIntoWordElement(v, m, a, InW());
}
void StoreWordElement_Bit_ByteIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x) {
    BitIntoWordElement(v, m, a, Var(x));
}
void StoreWordElement_Bit_ConstIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& k) {
    MoveBitToWord(v, m, WordElementName(a, k));
}
void StoreWordElement_Bit_BitIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& b,
                                   uint8_t n) {
    BitIntoWordElement(v, m, a, {IndexSource::BitVar, b, n});
}
void StoreWordElement_Bit_WordIndex(const std::string& v, uint8_t m, const std::string& a, const std::string& x) {
    StoreWordElement_Bit_ByteIndex(v, m, a, x);
}
void StoreWordElement_Word_WregIndex(const std::string& s, const std::string& a) {
    // The high byte's source is the name with "H" appended, so both bytes are copied, where the
    // byte stores above clear the high one.
    WordValueThreeWay(s, s + "H", a, InW());
}
void StoreWordElement_Word_ByteIndex(const std::string& s, const std::string& a, const std::string& x) {
    WordValueThreeWay(s, s + "H", a, Var(x));
}
void StoreWordElement_Word_ConstIndex(const std::string& s, const std::string& a, const std::string& k) {
    MoveWordToWord(s, WordElementName(a, k));
}
void StoreWordElement_Word_BitIndex(const std::string& s, const std::string& a, const std::string& b, uint8_t n) {
    WordValueByBit(s, s + "H", a, b, n);
}
void StoreWordElement_Word_WordIndex(const std::string& s, const std::string& a, const std::string& x) {
    StoreWordElement_Word_ByteIndex(s, a, x);
}

}  // namespace compiler
