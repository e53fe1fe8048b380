// Array element loads: the members that read one element of a byte or word array into W or a
// variable, on the address forms of Array_access.cpp.
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"

namespace compiler {

namespace {

using namespace array_forms;



// A byte element into W or a byte target (an empty target: W).
void ByteInto(const std::string& element, const std::string& t) {
    if (t.empty())
        MoveByteToWreg(element);
    else
        MoveByteToByte(element, t);
}

// The form by which a W, variable or bit index reaches a word element for a low-byte read.
WordForm WordFormFor(const std::string& a, const IndexSource& index) {
    // This emits the address code as well as choosing the form, so call it once per load, before
    // the read. FSR0 and, for the Offset form, W must then stay as they are until the element has
    // been read.
    if (index.kind != IndexSource::BitVar) return array_forms::WordThreeWay(a, index);
    // With 64 words the last index, 63, doubles to 126 and its high byte sits at 127, the largest
    // positive offset PLUSW0 can take, because it reads W as a signed number.
    if (IsArrayOfAtMost64(a)) {
        array_forms::WordDoubledOffset(a, index);
        return WordForm::Offset;
    }
    if (IsArrayOfAtMost128(a)) {
        array_forms::WordTwoStepBit(a, index.name, index.bit);
        return WordForm::TwoStep;
    }
    array_forms::WordProduct(a, index);
    return WordForm::TwoStep;  // FSR0 at the low byte: INDF0, then PREINC0
}

// The low byte of a word element into W or a byte target.
void WordLowInto(const std::string& a, const IndexSource& index, const std::string& t) {
    // The form must be known first, since the call puts the address code ahead of the move in the
    // output.
    const WordForm form = WordFormFor(a, index);
    // Pointer and TwoStep both leave FSR0 on the low byte, so one INDF0 read serves either. With
    // Offset, FSR0 stays at a base and W holds the distance to the element.
    ByteInto(form == WordForm::Offset ? "PLUSW0" : "INDF0", t);
}

// Both bytes of a word element into a word target.
void WordInto(const std::string& a, const IndexSource& index, const std::string& t) {
    switch (WordFormFor(a, index)) {
        case WordForm::Offset:
            MoveByteToByte("PLUSW0", t);
            // W still holds the byte offset after the first move and is stepped in place to the
            // high byte: for index 3, PLUSW0 reads offset 6, then 7. A first move that changed W
            // would break the second read.
            EmitIncf("WREG", true);
            MoveByteToByte("PLUSW0", t + "H");
            break;
        case WordForm::Pointer:
            // POSTINC0 steps FSR0 as a side effect of the read, so the low byte must be fetched
            // exactly once and before the high byte.
            MoveByteToByte("POSTINC0", t);
            MoveByteToByte("INDF0", t + "H");
            break;
        case WordForm::TwoStep:
            MoveByteToByte("INDF0", t);
            // PREINC0 steps FSR0 before it reads, so the INDF0 read above has to come first. FSR0
            // ends on the high byte, as in the Pointer case.
            MoveByteToByte("PREINC0", t + "H");
            break;
    }
}

// Bit 0 of a word element's low byte into a bit target: FSR0 must point at the element, since the
// bit move reads its source more than once.
void WordBitInto(const std::string& a, const IndexSource& index, const std::string& t, uint8_t m) {
    // A bit index takes the two-step form here even for the small arrays that WordFormFor would
    // address through W. The byte is then reached through FSR0 alone.
    if (index.kind == IndexSource::BitVar && IsArrayOfAtMost128(a))
        array_forms::WordTwoStepBit(a, index.name, index.bit);
    else
        array_forms::WordPointerOrProduct(a, index);
    // INDF0 leaves FSR0 where it is, so repeated reads see the same byte; POSTINC0 or PREINC0
    // would move on between them.
    MoveByteToBit("INDF0", t, m);
}

// Widens an unsigned word already stored in the low half of a dword: 0xFFFF becomes 65535, not -1.
void ClearUpperWord(const std::string& t) {
    EmitClrf(t + "HH");
    EmitClrf(t + "HHH");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Byte arrays
// ---------------------------------------------------------------------------------------------

void LoadByteElement_Wreg_WregIndex(const std::string& a) { ByteInto(array_forms::ByteSized(a, InW()), ""); }
void LoadByteElement_Byte_WregIndex(const std::string& a, const std::string& t) {
    // ByteSized runs while the argument is evaluated, so any address code it emits comes before
    // the move. The index must still be in W at that point.
    ByteInto(array_forms::ByteSized(a, InW()), t);
}
void LoadByteElement_Wreg_ByteIndex(const std::string& a, const std::string& x) {
    ByteInto(array_forms::ByteSized(a, Var(x)), "");
}
void LoadByteElement_Byte_ByteIndex(const std::string& a, const std::string& x, const std::string& t) {
    ByteInto(array_forms::ByteSized(a, Var(x)), t);
}
void LoadByteElement_Wreg_ConstIndex(const std::string& a, const std::string& k) {
    // A constant index is settled at compile time: the element has a name of its own and is read
    // directly, without FSR0.
    MoveByteToWreg(ByteElementName(a, k));
}
void LoadByteElement_Byte_ConstIndex(const std::string& a, const std::string& k, const std::string& t) {
    MoveByteToByte(ByteElementName(a, k), t);
}
void LoadByteElement_Wreg_BitIndex(const std::string& a, const std::string& b, uint8_t n) {
    // This must come before the read, which relies on FSR0 pointing at the element picked by bit n
    // of b.
    array_forms::ByteBitSelect(a, b, n);
    MoveByteToWreg("INDF0");
}
void LoadByteElement_Byte_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t) {
    array_forms::ByteBitSelect(a, b, n);
    MoveByteToByte("INDF0", t);
}
void LoadByteElement_Word_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t) {
    array_forms::ByteBitSelect(a, b, n);
    MoveByteToWord("INDF0", t);
}
void LoadByteElement_Wreg_WordIndex(const std::string& a, const std::string& x) {
    // A word index is passed as Var(x), the same way as a byte index.
    MoveByteToWreg(array_forms::ByteSized(a, Var(x)));
}
void LoadByteElement_Byte_WordIndex(const std::string& a, const std::string& x, const std::string& t) {
    LoadByteElement_Byte_ByteIndex(a, x, t);
}

// ---------------------------------------------------------------------------------------------
// Word arrays
// ---------------------------------------------------------------------------------------------

void LoadWordElement_Wreg_ByteIndex(const std::string& a, const std::string& x) { WordLowInto(a, Var(x), ""); }
// The high byte of the element is dropped: 0x1234 gives 0x34.
void LoadWordElement_Byte_WregIndex(const std::string& a, const std::string& t) { WordLowInto(a, InW(), t); }
void LoadWordElement_Byte_ByteIndex(const std::string& a, const std::string& x, const std::string& t) {
    WordLowInto(a, Var(x), t);
}
void LoadWordElement_Bit_ByteIndex(const std::string& a, const std::string& x, const std::string& t, uint8_t m) {
    // The target bit gets the element's parity, not a test for nonzero: 6 gives 0 and 7 gives 1.
    WordBitInto(a, Var(x), t, m);
}
void LoadWordElement_Word_WregIndex(const std::string& a, const std::string& t) { WordInto(a, InW(), t); }
void LoadWordElement_Word_ByteIndex(const std::string& a, const std::string& x, const std::string& t) {
    WordInto(a, Var(x), t);
}
void LoadWordElement_Dword_ByteIndex(const std::string& a, const std::string& x, const std::string& t) {
    LoadWordElement_Word_ByteIndex(a, x, t);
    // Clearing comes after the load, so an index kept in the upper bytes of t is still intact when
    // the address is formed.
    ClearUpperWord(t);
}
void LoadWordElement_Wreg_ConstIndex(const std::string& a, const std::string& k) {
    MoveWordToWreg(WordElementName(a, k));
}
void LoadWordElement_Byte_ConstIndex(const std::string& a, const std::string& k, const std::string& t) {
    MoveWordToByte(WordElementName(a, k), t);
}
void LoadWordElement_Bit_ConstIndex(const std::string& a, const std::string& k, const std::string& t, uint8_t m) {
    MoveWordToBit(WordElementName(a, k), t, m);
}
void LoadWordElement_Word_ConstIndex(const std::string& a, const std::string& k, const std::string& t) {
    const std::string element = WordElementName(a, k);
    // An element that goes by the array's own name is moved as a whole word. Any other is moved as
    // two bytes, its high byte named by adding "H" to the element name.
    if (element == a) return MoveWordToWord(a, t);
    MoveByteToByte(element, t);
    MoveByteToByte(element + "H", t + "H");
}
void LoadWordElement_Dword_ConstIndex(const std::string& a, const std::string& k, const std::string& t) {
    // The move itself takes a dword target, so ClearUpperWord is not called here as it is for the
    // variable indexes.
    MoveWordToDword(WordElementName(a, k), t);
}
void LoadWordElement_Wreg_BitIndex(const std::string& a, const std::string& b, uint8_t n) {
    WordLowInto(a, BitOf(b, n), "");
}
void LoadWordElement_Byte_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t) {
    WordLowInto(a, BitOf(b, n), t);
}
void LoadWordElement_Bit_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t,
                                  uint8_t m) {
    // Two bit numbers meet here: n picks the index bit within b, while m is the bit written in t.
    WordBitInto(a, BitOf(b, n), t, m);
}
void LoadWordElement_Word_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t) {
    WordInto(a, BitOf(b, n), t);
}
void LoadWordElement_Dword_BitIndex(const std::string& a, const std::string& b, uint8_t n, const std::string& t) {
    // The word load fills t and t + "H"; the two bytes above them keep their old contents until
    // the clear that follows.
    LoadWordElement_Word_BitIndex(a, b, n, t);
    ClearUpperWord(t);
}
void LoadWordElement_Wreg_WordIndex(const std::string& a, const std::string& x) { LoadWordElement_Wreg_ByteIndex(a, x); }
void LoadWordElement_Byte_WordIndex(const std::string& a, const std::string& x, const std::string& t) {
    LoadWordElement_Byte_ByteIndex(a, x, t);
}
void LoadWordElement_Bit_WordIndex(const std::string& a, const std::string& x, const std::string& t, uint8_t m) {
    LoadWordElement_Bit_ByteIndex(a, x, t, m);
}
void LoadWordElement_Word_WordIndex(const std::string& a, const std::string& x, const std::string& t) {
    LoadWordElement_Word_ByteIndex(a, x, t);
}
void LoadWordElement_Dword_WordIndex(const std::string& a, const std::string& x, const std::string& t) {
    LoadWordElement_Word_WordIndex(a, x, t);
    ClearUpperWord(t);
}

}  // namespace compiler
