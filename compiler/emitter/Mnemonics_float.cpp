// The float argument registers and the run-time conversions between integers and floats. The
// conversion routines take a byte in W, a word in PP_AARG..PP_AARGH or a dword in
// PP_AARG..PP_AARGHHH and leave the float in PP_AARG..PP_AARGHHH; "Fl32@ToInt32" leaves the
// integer's low byte in W and its upper bytes in PP_AARGH..PP_AARGHHH.
#include "compiler/emitter/Float_registers.h"

#include "compiler/arithmetic/Integer_maths.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

// Emits the code that carries values through the float argument A (PP_AARG) and B (PP_BARG),
// including conversion from and to integers. A conversion reserves its system variables, marks the
// library routine it needs in the shared RequiredRoutineFlags, loads the operand, emits the call
// and then stores the result. The routines work on A, so an integer meant for B is converted in A
// and copied, which destroys what A held. After a float-to-integer call part of the result is in
// W, so the store must follow before other code changes W.
void Require(size_t slot) { RequiredRoutineFlags[slot] = 1; }

// The stem is the lowest byte's name and the suffixes H, HH and HHH name the bytes above it, so
// "PP_AARG" reserves four names up to "PP_AARGHHH".
void ReserveParts(const std::string& stem) {
    UseSystemVariable(stem + "HHH");
    UseSystemVariable(stem + "HH");
    UseSystemVariable(stem + "H");
    UseSystemVariable(stem);
}

// The four bytes of a float constant's encoding, most significant first, into stem..stemHHH.
void StoreFloatConstantBytes(const std::string& text, const std::string& stem) {
    FloatRangeWarning(text);
    // Fills the shared FloatConstantBytes, so it must come before the four stores that read it,
    // with no other constant encoded in between.
    EncodeFloatConstant(text);
    StoreConstantToByte(Dec(FloatConstantBytes[0] & 0xFF), stem + "HHH");
    StoreConstantToByte(Dec(FloatConstantBytes[1] & 0xFF), stem + "HH");
    StoreConstantToByte(Dec(FloatConstantBytes[2] & 0xFF), stem + "H");
    StoreConstantToByte(Dec(FloatConstantBytes[3] & 0xFF), stem);
}

// A keeps its value, as the four bytes are only copied.
void CopyAargToBarg() { MoveFloatToFloat("PP_AARG", "PP_BARG"); }

// The variables of A are needed even for a result in B, because the integer is converted in A
// first.
void ReserveForBarg() {
    UseFloatConversionVariables();
    UseSystemVariable("_BEXP");
}

// The float-to-integer conversion of a float variable: low byte in W afterwards.
void FloatToInteger(const std::string& source) {
    UseFloatVariables();
    // When the source is already at PP_AARG's address, the move emits nothing and the value is
    // converted in place.
    LoadFloatToAarg(source);
    EmitLibraryCall("Fl32@ToInt32");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reservations
// ---------------------------------------------------------------------------------------------

void UseAargVariables() { ReserveParts("PP_AARG"); }
void UseBargVariables() { ReserveParts("PP_BARG"); }

// Covers the integer-to-float direction. It marks no routine, because the caller must choose the
// slot that fits the width of its operand.
void UseFloatConversionVariables() {
    UseSystemVariable("_SIGN");
    UseSystemVariable("_FP_FLAGS");
    UseSystemVariable("_FP_TEMP");
    UseAargVariables();
}

void UseFloatVariables() {
    UseSystemVariable("_SIGN");
    UseSystemVariable("_FP_FLAGS");
    ReserveParts("PP_AARG");
    UseSystemVariable("PPZ");
    UseSystemVariable("_FP_TEMP");
    // Marking the routine here is why FloatToInteger needs no Require of its own.
    Require(RoutineSlot::FloatToInt32);
}

void UseFloatFunctionVariables() {
    // Three stems with four bytes each give twelve reserved names.
    for (const char* stem : {"PP0", "PP1", "PP2"}) {
        UseSystemVariable(stem);
        UseSystemVariable(std::string(stem) + "H");
        UseSystemVariable(std::string(stem) + "HH");
        UseSystemVariable(std::string(stem) + "HHH");
    }
    // The float operator families add their own registers and routine slots when they are used.
    UseFloatVariables();
    UseFloatConversionVariables();
}

// ---------------------------------------------------------------------------------------------
// Loads into A and B, stores of A
// ---------------------------------------------------------------------------------------------

void LoadFloatToAarg(const std::string& name) { MoveFloatToFloat(name, "PP_AARG"); }
// Fills B without passing through A, so a float in A survives, unlike with the integer conversions
// to B.
void LoadFloatToBarg(const std::string& name) { MoveFloatToFloat(name, "PP_BARG"); }
void StoreAargToFloat(const std::string& name) { MoveFloatToFloat("PP_AARG", name); }

void LoadFloatConstantToAarg(const std::string& text) {
    UseSystemVariable("_AEXP");
    UseAargVariables();
    StoreFloatConstantBytes(text, "PP_AARG");
}

// The constant's bytes go straight into B, so A isn't used as a stopover.
void LoadFloatConstantToBarg(const std::string& text) {
    UseSystemVariable("_BEXP");
    UseBargVariables();
    StoreFloatConstantBytes(text, "PP_BARG");
}

// ---------------------------------------------------------------------------------------------
// Integer to float in A (and B)
// ---------------------------------------------------------------------------------------------

void ConvertByteToAarg(const std::string& name) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int08ToFloat);
    // The routine expects its byte in W, so this load must come directly before the call. It emits
    // nothing if the name is W itself.
    MoveByteToWreg(name);
    EmitLibraryCall("Int08@ToFl32");
}

void ConvertBitToAarg(const std::string& name, uint8_t bit) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int08ToFloat);
    // W becomes 0 or 1, which is why a bit can share the byte routine.
    MoveBitToWreg(name, bit);
    EmitLibraryCall("Int08@ToFl32");
}

void ConvertWordToAarg(const std::string& name) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int16ToFloat);
    // Low byte into PP_AARG and high byte into PP_AARGH, where the 16-bit routine reads them; W
    // isn't an input here.
    MoveByteToByte(name, "PP_AARG");
    MoveByteToByte(BuildNameH2(name), BuildNameH1("PP_AARG"));
    EmitLibraryCall("Int16@ToFl32");
}

void ConvertDwordToAarg(const std::string& name) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int32ToFloat);
    // Only the four raw bytes are copied, although the move is named for floats. The change of
    // format happens in the library call.
    MoveFloatToFloat(name, "PP_AARG");
    EmitLibraryCall("Int32@ToFl32");
}

// Overwrites A on the way, so a caller that needs both operands fills B first and A afterwards.
void ConvertByteToBarg(const std::string& name) {
    ReserveForBarg();
    ConvertByteToAarg(name);
    CopyAargToBarg();
}

void ConvertBitToBarg(const std::string& name, uint8_t bit) {
    ReserveForBarg();
    ConvertBitToAarg(name, bit);
    CopyAargToBarg();
}

void ConvertWordToBarg(const std::string& name) {
    ReserveForBarg();
    ConvertWordToAarg(name);
    CopyAargToBarg();
}

void ConvertDwordToBarg(const std::string& name) {
    ReserveForBarg();
    ConvertDwordToAarg(name);
    CopyAargToBarg();
}

// The bit number is read only for 'T'. Any letter other than T, W and D is treated as a byte, so a
// float must not be sent here.
void ConvertIntegerToAarg(char letter, const std::string& name, uint8_t bit) {
    switch (letter) {
        case 'T': ConvertBitToAarg(name, bit); break;
        case 'W': ConvertWordToAarg(name); break;
        case 'D': ConvertDwordToAarg(name); break;
        default: ConvertByteToAarg(name); break;
    }
}

// Uses the same letters as ConvertIntegerToAarg, but A is lost as well, since each branch converts
// there first.
void ConvertIntegerToBarg(char letter, const std::string& name, uint8_t bit) {
    switch (letter) {
        case 'T': ConvertBitToBarg(name, bit); break;
        case 'W': ConvertWordToBarg(name); break;
        case 'D': ConvertDwordToBarg(name); break;
        default: ConvertByteToBarg(name); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Integer results of "Fl32@ToInt32"
// ---------------------------------------------------------------------------------------------

void StoreResultToWreg() {}

void StoreResultToByte(const std::string& name) {
    if (IsSameAddress(name, "PP_AARG")) return;
    StoreWToByte(name);
}

void StoreResultToBit(const std::string& name, uint8_t bit) { StoreWToBit(name, bit); }

void StoreResultToWord(const std::string& name) {
    if (IsSameAddress(name, "PP_AARG")) return;
    // The low byte leaves W first, because MoveByteToByte goes through W when its destination is
    // an interrupt register.
    StoreWToByte(name);
    MoveByteToByte("PP_AARGH", BuildNameH1(name));
}

// PP_AARGHHH is dropped: a result of 0x01020304 is stored as 0x020304.
void StoreResultTo24Bit(const std::string& name) {
    if (name == "PP_AARG") return;
    MoveByteToByte("PP_AARGH", name + "H");
    MoveByteToByte("PP_AARGHH", name + "HH");
    StoreWToByte(name);
}

// For 0x01020304, W gives 0x04 to the lowest byte, and PP_AARGH, PP_AARGHH and PP_AARGHHH give
// 0x03, 0x02 and 0x01.
void StoreResultToDword(const std::string& name) {
    if (IsSameAddress(name, "PP_AARG")) return;
    StoreWToByte(name);
    MoveByteToByte("PP_AARGH", name + "H");
    MoveByteToByte("PP_AARGHH", name + "HH");
    MoveByteToByte("PP_AARGHHH", name + "HHH");
}

// ---------------------------------------------------------------------------------------------
// Accumulator moves
// ---------------------------------------------------------------------------------------------

void StoreAccumToWord(const std::string& accumulator, const std::string& word) {
    // The accumulator's low byte is in W, not in the variable, so it is saved before a move that
    // may use W.
    StoreWToByte(word);
    MoveByteToByte(accumulator + "H", word + "H");
}

void LoadWordToAccum(const std::string& word, const std::string& accumulator) {
    // The reverse order of the store: W is loaded last, so that moving the high byte can't spoil
    // it.
    MoveByteToByte(word + "H", accumulator + "H");
    MoveByteToWreg(word);
}

void StoreAccumWordToDword(const std::string& accumulator, const std::string& dword) {
    StoreWToByte(dword);
    MoveByteToByte(accumulator + "H", dword + "H");
    // Widens without a sign: 0x1234 becomes 0x00001234, and a word with its top bit set stays
    // positive.
    StoreConstantToByte("0", dword + "HH");
    StoreConstantToByte("0", dword + "HHH");
}

void StoreAccumToDword(const std::string& accumulator, const std::string& dword) {
    StoreWToByte(dword);
    for (const char* part : {"H", "HH", "HHH"}) MoveByteToByte(accumulator + part, dword + part);
}

void LoadDwordToAccum(const std::string& dword, const std::string& accumulator) {
    // Upper bytes first and W last, for the same reason as in LoadWordToAccum.
    for (const char* part : {"HHH", "HH", "H"}) MoveByteToByte(dword + part, accumulator + part);
    MoveByteToWreg(dword);
}

// ---------------------------------------------------------------------------------------------
// Typed moves to and from FLOAT variables
// ---------------------------------------------------------------------------------------------

void StoreWToFloat(const std::string& destination) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int08ToFloat);
    // The byte is taken from W, which must still hold what the caller left there.
    EmitLibraryCall("Int08@ToFl32");
    MoveFloatToFloat("PP_AARG", destination);
}

// Leaves the float in A as well as in the destination, so an earlier value of A is gone.
void MoveByteToFloat(const std::string& source, const std::string& destination) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int08ToFloat);
    MoveByteToWreg(source);
    EmitLibraryCall("Int08@ToFl32");
    MoveFloatToFloat("PP_AARG", destination);
}

void MoveWordToFloat(const std::string& source, const std::string& destination) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int16ToFloat);
    // A word already in PP_AARG is converted where it stands.
    if (!IsSameAddress(source, "PP_AARG")) MoveWordToWord(source, "PP_AARG");
    EmitLibraryCall("Int16@ToFl32");
    MoveFloatToFloat("PP_AARG", destination);
}

void MoveDwordToFloat(const std::string& source, const std::string& destination) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int32ToFloat);
    MoveFloatToFloat(source, "PP_AARG");
    EmitLibraryCall("Int32@ToFl32");
    // The source was copied to A before the call, so source and destination may be the same four
    // bytes.
    MoveFloatToFloat("PP_AARG", destination);
}

void MoveBitToFloat(const std::string& source, uint8_t bit, const std::string& destination) {
    UseFloatConversionVariables();
    Require(RoutineSlot::Int08ToFloat);
    MoveBitToWreg(source, bit);
    EmitLibraryCall("Int08@ToFl32");
    MoveFloatToFloat("PP_AARG", destination);
}

void MoveFloatToWreg(const std::string& source) { FloatToInteger(source); }

// Only the low byte is kept: 300.0 converts to 0x012C, and the destination receives 0x2C, which is
// 44.
void MoveFloatToByte(const std::string& source, const std::string& destination) {
    FloatToInteger(source);
    StoreWToByte(destination);
}

void MoveFloatToBit(const std::string& source, const std::string& destination, uint8_t bit) {
    FloatToInteger(source);
    StoreWToBit(destination, bit);
}

// Keeps the low 16 bits: 70000.0 converts to 0x11170 and is stored as 0x1170, which is 4464.
void MoveFloatToWord(const std::string& source, const std::string& destination) {
    FloatToInteger(source);
    StoreResultToWord(destination);
}

void MoveFloatToDword(const std::string& source, const std::string& destination) {
    FloatToInteger(source);
    StoreResultToDword(destination);
}

void MoveFloatTo24Bit(const std::string& source, const std::string& destination) {
    FloatToInteger(source);
    StoreResultTo24Bit(destination);
}

}  // namespace compiler
