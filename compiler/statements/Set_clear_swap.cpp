// SET (fill with ones), CLEAR (fill with zeros) and SWAP (exchange two values). All in line, no
// run-time routine.
//
// Fill loops count down W for up to 256 bytes (a count of 0 in W runs 256 times); a longer
// variable is filled until FSR0 reaches its end, so no size writes past the variable.
#include <algorithm>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Array_functions.h"
#include "compiler/statements/Device_io.h"

namespace compiler {

namespace {

// The whole-RAM forms work down from the last RAM byte to address 0 (1536 itself is no RAM).
constexpr uint32_t kLastRamByte = 1535;

// `count` bytes from `name` on, each by `fill`: "Setf", "Clrf", or "Movwf" of a blank
// (`blanks`: W holds the blank, so a counted loop counts in PRODL).
void EmitFillLoop(const std::string& name, uint32_t count, const std::string& fill, bool blanks) {
    if (count == 0) return;
    EmitLfsr("0", name);
    if (count <= 256) {
        if (blanks) {
            EmitMovlw(Dec(count & 255));
            EmitMovwf("PRODL");
            EmitMovlw("32");
            EmitLine("\t" + fill + " POSTINC0");
            EmitLine("\tDecfsz PRODL,F");
            EmitLine("\tBra $ - 4");
        } else {
            WValueUnknown = 1;
            EmitMovlw(Dec(count & 255));
            EmitLine("\t" + fill + " POSTINC0");
            EmitLine("\tDecfsz WREG,F");
            EmitLine("\tBra $ - 4");
        }
    } else {
        // Until FSR0 reaches the end; the end's bytes go through W, so a blank is loaded anew
        // for each byte.
        const std::string end = name + " + " + Dec(count);
        const int words = blanks ? 2 : 1;
        if (blanks) EmitLine("\tMovlw 32");
        EmitLine("\t" + fill + " POSTINC0");
        EmitLine("\tMovlw LOW (" + end + ")");
        EmitLine("\tCpfseq FSR0L");
        EmitLine("\tBra $ - " + Dec(2 * (words + 2)));
        EmitLine("\tMovlw HIGH (" + end + ")");
        EmitLine("\tCpfseq FSR0H");
        EmitLine("\tBra $ - " + Dec(2 * (words + 5)));
    }
    WValueUnknown = 1;
}

void CompileFill(bool set) {
    EmitSourceLineMarker();
    PeekWord();
    const std::string peeked = LineScanState.WordBuffer;
    if (!peeked.empty() && FindMacro(0, peeked)) return ReportError(34, peeked);
    ReadDottedWord();
    const std::string text = LineScanState.WordBuffer;
    const std::string fill = set ? "Setf" : "Clrf";
    if (text.empty()) {
        // The whole of RAM, from the top down to address 0. CLEAR keeps the float flags.
        std::string flags = "_FP_FLAGS";
        const bool keepFlags = !set && FindVariable(0, flags);
        if (keepFlags) MoveByteToByte("_FP_FLAGS", "PRODL");
        EmitLfsr("0", Dec(kLastRamByte));
        EmitLine("\t" + fill + " POSTDEC0");
        EmitLine("\tMovf FSR0L,W");
        EmitLine("\tIorwf FSR0H,W");
        EmitLine("\tBnz $ - 6");
        EmitLine("\t" + fill + " INDF0");
        WValueUnknown = 1;
        if (keepFlags) MoveByteToByte("PRODL", "_FP_FLAGS");
        return;
    }
    ClassifyOperand(1, text);
    const std::string name = CurrentSymbol.Value;
    const uint32_t size = static_cast<uint32_t>(CurrentSymbol.Size);
    if (text[0] == '-' || text[0] == '~') return ReportError(21, text);
    switch (CurrentSymbol.Type) {
        case TypeCode::QuotedString: return ReportErrorCode(47);
        case TypeCode::Label: case TypeCode::IntConstant: case TypeCode::FloatConstant:
            return ReportErrorCode(2);
        case TypeCode::ByteArray:
            if (SkipBlanks() == '[') StoreByteArrayElement(TypeCode::IntConstant, set ? "255" : "0", 0);
            else EmitFillLoop(name, size, fill, false);
            break;
        case TypeCode::WordArray:
            if (SkipBlanks() == '[') StoreWordArrayElement(TypeCode::IntConstant, set ? "65535" : "0", 0);
            else EmitFillLoop(name, 2 * size, fill, false);
            break;
        case TypeCode::String:
            if (set) {
                // Blanks in every byte but the last, which ends the string.
                EmitFillLoop(name, size > 0 ? size - 1 : 0, "Movwf", true);
                if (size > 0) {
                    if (size == 1) EmitLfsr("0", name);
                    EmitLine("\tClrf INDF0");
                }
            } else {
                EmitFillLoop(name, size, fill, false);
            }
            break;
        case TypeCode::Word: StoreConstantToWord(set ? "65535" : "0", name); break;
        case TypeCode::Dword: StoreConstantToDword(set ? "2147483647" : "0", name); break;
        case TypeCode::Float: StoreConstantToFloat(set ? "2147483647" : "0", name); break;
        case TypeCode::Byte:
            StoreConstantToByte(set ? "255" : "0", IsPortOrLatch(name) ? PortToLatch(name) : name);
            break;
        case TypeCode::Bit:
            StoreConstantToBit(set ? "1" : "0", IsPortOrLatch(name) ? PortToLatch(name) : name,
                               static_cast<uint8_t>(CurrentSymbol.Size & 0xFF));
            break;
        default: return ReportError(21, text);  // W and the like: no variable to fill
    }
    CheckStatementEnd();
}

// ---------------------------------------------------------------------------------------------
// SWAP
// ---------------------------------------------------------------------------------------------

// The four bytes of a name, lowest first.
std::string Part(const std::string& name, int k) {
    static const char* kSuffix[] = {"", "H", "HH", "HHH"};
    return name + kSuffix[k];
}

// a <-> b by subtraction and addition: no temporary register.
void ExchangeBytes(const std::string& a, const std::string& b) {
    EmitMovf(a, false);
    EmitSubwf(b, false);
    EmitAddwf(a, true);
    EmitSubwf(b, true);
}

}  // namespace

void SwapBytes(const std::string& a, const std::string& b) {
    // SWAP of a byte with itself exchanges its two nibbles.
    if (AddressOf(a) == AddressOf(b)) return EmitSwapf(a, true);
    ExchangeBytes(a, b);
}

void SwapByteWord(const std::string& a, const std::string& b) {
    ExchangeBytes(a, b);
    EmitClrf(Part(b, 1));
}

void SwapByteDword(const std::string& a, const std::string& b) {
    ExchangeBytes(a, b);
    for (int k = 1; k < 4; ++k) EmitClrf(Part(b, k));
}

void SwapWordWord(const std::string& a, const std::string& b) {
    ExchangeBytes(a, b);
    ExchangeBytes(Part(a, 1), Part(b, 1));
}

void SwapWordDword(const std::string& a, const std::string& b) {
    SwapWordWord(a, b);
    EmitClrf(Part(b, 2));
    EmitClrf(Part(b, 3));
}

void SwapDwordDword(const std::string& a, const std::string& b) {
    for (int k = 0; k < 4; ++k) SwapBytes(Part(a, k), Part(b, k));
}

void SwapFloatFloat(const std::string& a, const std::string& b) { SwapDwordDword(a, b); }

// The byte (or wider variable, whose upper bytes are cleared) takes the bit's value and the bit
// takes bit 0 of the old byte: three XORs exchange W and the low byte.
void SwapBitInto(const std::string& bitByte, uint8_t bit, const std::string& other, int otherBytes) {
    MoveBitToWreg(bitByte, bit);
    EmitXorwf(other, true);
    EmitXorwf(other, false);
    EmitXorwf(other, true);
    for (int k = 1; k < otherBytes; ++k) EmitClrf(Part(other, k));
    StoreWToBit(bitByte, bit);
    WValueUnknown = 1;
}

void SwapByteBit(const std::string& a, const std::string& bitByte, uint8_t bit) { SwapBitInto(bitByte, bit, a, 1); }
void SwapBitWord(const std::string& bitByte, uint8_t bit, const std::string& w) { SwapBitInto(bitByte, bit, w, 2); }
void SwapBitDword(const std::string& bitByte, uint8_t bit, const std::string& d) { SwapBitInto(bitByte, bit, d, 4); }

void SwapBitBit(const std::string& a, uint8_t aBit, const std::string& b, uint8_t bBit) {
    // The digit carry holds a, the carry b. Each register's bank is selected before its skip, so
    // no bank select can fall between a skip and the instruction it skips.
    EmitClearDigitCarry();
    SelectRamBank(a);
    EmitBtfsc(a, aBit);
    EmitSetDigitCarry();
    EmitClearCarry();
    SelectRamBank(b);
    EmitBtfsc(b, bBit);
    EmitSetCarry();
    EmitSkipIfNoDigitCarry();
    EmitBsf(b, bBit);
    EmitSkipIfDigitCarry();
    EmitBcf(b, bBit);
    SelectRamBank(a);
    EmitSkipIfNoCarry();
    EmitBsf(a, aBit);
    EmitSkipIfCarry();
    EmitBcf(a, aBit);
}

void CompileSet() { CompileFill(true); }
void CompileClear() { CompileFill(false); }

void CompileSwap() {
    EmitSourceLineMarker();
    struct Operand {
        std::string Name;
        uint8_t Type = 0;
        uint8_t Bit = 0;
    } ops[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && !ExpectComma()) return;
        PeekWord();
        const std::string peeked = LineScanState.WordBuffer;
        if (!peeked.empty() && FindMacro(0, peeked)) return ReportError(34, peeked);
        ReadDottedWord();
        const std::string text = LineScanState.WordBuffer;
        if (text.empty()) return ReportErrorCode(15);
        ClassifyOperand(1, text);
        // Only variables can be exchanged: a constant names no register and W cannot be reached
        // by the exchange; a sign would exchange a value that is not stored anywhere.
        switch (CurrentSymbol.Type) {
            case TypeCode::Byte: case TypeCode::Word: case TypeCode::Dword: case TypeCode::Bit:
            case TypeCode::Float:
                if (text[0] != '-' && text[0] != '~') break;
                [[fallthrough]];
            default:
                return ReportError(21, text);
        }
        ops[i].Name = CurrentSymbol.Value;
        ops[i].Type = CurrentSymbol.Type;
        ops[i].Bit = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
    }
    const Operand& a = ops[0];
    const Operand& b = ops[1];
    if ((a.Type == TypeCode::Float) != (b.Type == TypeCode::Float)) return ReportError(21, "FLOAT");
    auto rank = [](uint8_t t) {
        switch (t) {
            case TypeCode::Byte: return 0;
            case TypeCode::Word: return 1;
            case TypeCode::Dword: return 2;
            case TypeCode::Bit: return 3;
            default: return 4;  // FLOAT
        }
    };
    const int ra = rank(a.Type), rb = rank(b.Type);
    // Mirrored pairs run the exchange of the other order.
    const Operand& lo = ra <= rb ? a : b;
    const Operand& hi = ra <= rb ? b : a;
    switch (std::min(ra, rb) * 10 + std::max(ra, rb)) {
        case 0: SwapBytes(a.Name, b.Name); break;
        case 1: SwapByteWord(lo.Name, hi.Name); break;
        case 2: SwapByteDword(lo.Name, hi.Name); break;
        case 3: SwapByteBit(lo.Name, hi.Name, hi.Bit); break;
        case 11: SwapWordWord(a.Name, b.Name); break;
        case 12: SwapWordDword(lo.Name, hi.Name); break;
        case 13: SwapBitWord(hi.Name, hi.Bit, lo.Name); break;
        case 22: SwapDwordDword(a.Name, b.Name); break;
        case 23: SwapBitDword(hi.Name, hi.Bit, lo.Name); break;
        case 33: SwapBitBit(a.Name, a.Bit, b.Name, b.Bit); break;
        case 44: SwapFloatFloat(a.Name, b.Name); break;
        default: break;
    }
    CheckStatementEnd();
}

}  // namespace compiler
