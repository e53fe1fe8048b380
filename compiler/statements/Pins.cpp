// HIGH, LOW, TOGGLE, INPUT and OUTPUT, and the pin operand that every statement with a pin
// argument shares.
//
// A pin is a bit of a port (PORTB.3, LATA.0, TRISC.1 or a BIT alias of one), a whole port for the
// statements that take one, or a pin number 0 to 15 (0-7: port B bits 0-7, 8-15: port A bits 0-7).
// A number known when compiling becomes a bit instruction; one known only at run time is passed in
// W to the library's pin routines, which decode it the same way.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Float_registers.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"
#include "compiler/expressions/Parser.h"
#include "compiler/expressions/Variable_counter.h"
#include "compiler/statements/Count_operand.h"
#include "compiler/statements/Declare.h"
#include "compiler/statements/Device_io.h"
#include "platform/Files.h"

namespace compiler {

namespace {

namespace Slot {
constexpr int Toggle = 848, PinGen = 851, PinGen2 = 852, PinNumber = 929, HighN = 938, LowN = 937,
              InputN = 939, OutputN = 928;
}  // namespace Slot

constexpr uint32_t kLastPin = 15;

void SetFlag(int slot) { RequiredRoutineFlags[static_cast<size_t>(slot)] = 1; }

// What a pin operand turned out to be.
enum class PinKind { Bit, WholePort, Number, InW };

struct PinOperand {
    PinKind Kind = PinKind::Number;
    std::string Byte;     // Bit, WholePort: the register (or variable) name
    uint8_t BitNumber = 0;
    uint32_t Number = 0;  // Number
    std::function<void()> LoadW;  // InW: brings the pin number into W (nothing for W itself)
};

// What a statement accepts besides bits and numbers.
struct PinRules {
    const char* Statement;       // for the array message of TOGGLE
    bool Expression = false;     // an expression is compiled into W (HIGH, LOW)
    bool WholePorts = false;     // PORTA .. PORTE name the whole port
    bool Latches = false;        // LATA .. LATE too (HIGH, LOW)
    bool Toggle = false;         // TOGGLE's own errors for strings, arrays and floats
};

std::string Upper(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The port register of a pin named by its port, latch or direction register (PortRegisterOf,
// the one reader of a pin's port); any other byte as it is.
std::string PinPortOf(const std::string& byteName) {
    const std::string port = PortRegisterOf(Upper(byteName));
    return port.empty() ? byteName : port;
}

bool IsTrisName(const std::string& name) {
    const std::string upper = Upper(name);
    return upper.rfind("TRIS", 0) == 0 && !PortRegisterOf(upper).empty();
}

bool IsPortE(const std::string& name) { return name == "PORTE" || name == "LATE" || name == "TRISE"; }

// Port E of the 28-pin part has only RE3, an input: it has no latch and no direction register,
// so anything written there would do nothing.
bool RefusePortE(const std::string& name) {
    if (!IsPortE(name)) return false;
    ReportError(1, "Port E of the PIC18F25K20 has only the input pin RE3; it cannot be driven or switched");
    return true;
}

bool IsWholePortName(const std::string& name, const PinRules& rules) {
    if (!rules.WholePorts) return false;
    if (name == "PORTA" || name == "PORTB" || name == "PORTC" || name == "PORTE") return true;
    return rules.Latches && (name == "LATA" || name == "LATB" || name == "LATC" || name == "LATE");
}

bool NumberInRange(uint32_t n) {
    if (n <= kLastPin) return true;
    ReportError(1, "Pin number " + Dec(n) + " does not exist; pins are numbered 0 to 15");
    return false;
}

// Reads one pin operand; false after a reported error.
bool ReadPinOperand(PinOperand& p, const PinRules& rules) {
    if (!CheckOperandStart()) return false;
    if (!rules.Toggle && CountOperands() > 1) {
        if (!rules.Expression) {
            ReportErrorCode(12);
            return false;
        }
        p.Kind = PinKind::InW;
        p.LoadW = [] { CompileExpressionInto(TypeCode::Wreg, "", 0); };
        return true;
    }
    std::string text;
    if (!ReadClassifiedOperand(text)) return false;
    const uint8_t type = CurrentSymbol.Type;
    const std::string name = CurrentSymbol.Value;
    if (rules.Toggle) {
        switch (type) {
            case TypeCode::String: ReportError(21, name); return false;
            case TypeCode::QuotedString: ReportErrorCode(47); return false;
            case TypeCode::Dword: case TypeCode::FloatConstant: case TypeCode::Float:
                ReportError(21, text);
                return false;
            case TypeCode::ByteArray: case TypeCode::WordArray: ReportError(10, rules.Statement); return false;
            default: break;
        }
    }
    switch (type) {
        case TypeCode::Label: case TypeCode::ByteArray: case TypeCode::WordArray: case TypeCode::String:
        case TypeCode::QuotedString:
            ReportErrorCode(13);
            return false;
        default: break;
    }
    // A pin number written with a sign names no pin.
    if (HasSignPrefix(text)) {
        ReportError(21, text);
        return false;
    }
    switch (type) {
        case TypeCode::Bit:
            if (RefusePortE(name)) return false;
            p.Kind = PinKind::Bit;
            // A pin named by its direction register (TRISB.6) is the pin RB6: every statement
            // drives, toggles and reads it through its port, as it does PORTB.6.
            p.Byte = IsTrisName(name) ? PinPortOf(name) : name;
            p.BitNumber = static_cast<uint8_t>(CurrentSymbol.Size & 0xFF);
            return true;
        case TypeCode::IntConstant:
            p.Kind = PinKind::Number;
            p.Number = ParseNumber(name);
            return NumberInRange(p.Number);
        case TypeCode::FloatConstant:
            // A pin number is whole: HIGH 2.75 drove pin 2.
            ReportError(21, text);
            return false;
        case TypeCode::Byte:
            if (IsWholePortName(name, rules)) {
                if (RefusePortE(name)) return false;
                p.Kind = PinKind::WholePort;
                p.Byte = name;
                return true;
            }
            p.Kind = PinKind::InW;
            p.LoadW = [name] { MoveByteToWreg(name); };
            return true;
        case TypeCode::Word: p.Kind = PinKind::InW; p.LoadW = [name] { MoveWordToWreg(name); }; return true;
        case TypeCode::Dword: p.Kind = PinKind::InW; p.LoadW = [name] { MoveDwordToWreg(name); }; return true;
        case TypeCode::Float: p.Kind = PinKind::InW; p.LoadW = [name] { MoveFloatToWreg(name); }; return true;
        case TypeCode::Wreg: p.Kind = PinKind::InW; p.LoadW = [] {}; return true;
        default:
            ReportError(21, text);
            return false;
    }
}

// The direction register and bit of a constant pin number, and its port register.
void PinNumberRegisters(uint32_t n, std::string& port, std::string& tris, uint8_t& bit) {
    const bool portA = n > 7;
    port = portA ? "PORTA" : "PORTB";
    tris = portA ? "TRISA" : "TRISB";
    bit = static_cast<uint8_t>(portA ? n - 8 : n);
}

// Two stores in the order HIGH and LOW use: direction first, so the pin is an output when its
// level is written, unless HIGHLOW_TRIS_REVERSE asks for the level first.
void DirectionThenLevel(const std::function<void()>& direction, const std::function<void()>& level) {
    if (HighLowTrisReverse) {
        level();
        direction();
    } else {
        direction();
        level();
    }
}

void CompileHighLow(bool high) {
    EmitSourceLineMarker();
    PinOperand p;
    PinRules rules{high ? "HIGH" : "LOW", true, true, true, false};
    if (!ReadPinOperand(p, rules)) return;
    const std::string value = high ? "1" : "0";
    switch (p.Kind) {
        case PinKind::Bit: {
            const std::string tris = PortToTris(p.Byte), latch = PortToLatch(p.Byte);
            DirectionThenLevel([&] { StoreConstantToBit("0", tris, p.BitNumber); },
                               [&] { StoreConstantToBit(value, latch, p.BitNumber); });
            break;
        }
        case PinKind::WholePort: {
            const std::string tris = PortToTris(p.Byte);
            DirectionThenLevel([&] { StoreConstantToByte("0", tris); },
                               [&] { StoreConstantToByte(high ? "255" : "0", p.Byte); });
            break;
        }
        case PinKind::Number: {
            std::string port, tris;
            uint8_t bit = 0;
            PinNumberRegisters(p.Number, port, tris, bit);
            DirectionThenLevel([&] { StoreConstantToBit("0", tris, bit); },
                               [&] { StoreConstantToBit(value, port, bit); });
            break;
        }
        case PinKind::InW:
            UseSystemVariable("PP4");
            SetFlag(Slot::PinNumber);
            SetFlag(high ? Slot::HighN : Slot::LowN);
            p.LoadW();
            EmitLibraryCall(high ? "high@n" : "low@n");
            break;
    }
    CheckStatementEnd();
}

void CompileDirection(bool input) {
    EmitSourceLineMarker();
    PinOperand p;
    PinRules rules{input ? "INPUT" : "OUTPUT", false, true, false, false};
    if (!ReadPinOperand(p, rules)) return;
    const std::string value = input ? "1" : "0";
    switch (p.Kind) {
        case PinKind::Bit: StoreConstantToBit(value, PortToTris(p.Byte), p.BitNumber); break;
        case PinKind::WholePort: {
            const std::string tris = PortToTris(p.Byte);
            if (input) {
                StoreConstantToByte("255", tris);
            } else {
                SelectRamBank(tris);
                EmitClrf(tris);
            }
            break;
        }
        case PinKind::Number: {
            std::string port, tris;
            uint8_t bit = 0;
            PinNumberRegisters(p.Number, port, tris, bit);
            StoreConstantToBit(value, tris, bit);
            break;
        }
        case PinKind::InW:
            UseSystemVariable("PP4");
            SetFlag(Slot::PinNumber);
            SetFlag(input ? Slot::InputN : Slot::OutputN);
            p.LoadW();
            EmitLibraryCall(input ? "input" : "output");
            break;
    }
    CheckStatementEnd();
}

std::string gNameH1, gNameH2;

}  // namespace

std::string MakeNameH1(const std::string& name) { return gNameH1 = name + "H"; }
std::string MakeNameH2(const std::string& name) { return gNameH2 = name + "H"; }

void EmitBitMaskLiteral(uint8_t bit) { EmitMovlw(Dec(1 << (bit & 7))); }

void EmitToggleBit(const std::string& byteName, uint8_t bit) {
    if (bit <= 7) return EmitBtg(byteName, bit);
    EmitBtg(MakeNameH1(byteName), static_cast<uint8_t>(bit - 8));
}

// The library's pin routines take the port register and find the pin's direction register 18
// bytes above it (PORTB, TRISB). A pin named by its latch (LATB.1) or its direction register
// (TRISB.1) is passed as its port (PinPortOf): from LATB that step would land on $F9C, and from
// LATA and LATC on OSCTUNE and PIE1, whose bit the routine cleared while the pin stayed an
// input. Written through the port, the chip's latch gets the bit all the same, and a pin the
// routine reads is read at the pin, not at its latch.
void LoadPinBitToGen(const std::string& pinByte, uint8_t bit) {
    const std::string byteName = PinPortOf(pinByte);
    EmitMovlw(bit <= 7 ? byteName : byteName + " + 1");
    EmitMovwf("GEN");
    EmitBitMaskLiteral(bit);
    EmitMovwf("GENH");
}

void LoadPinBitToGen2(const std::string& pinByte, uint8_t bit) {
    const std::string byteName = PinPortOf(pinByte);
    EmitMovlw(bit <= 7 ? byteName : byteName + "+ 1");
    EmitMovwf("GEN2");
    EmitBitMaskLiteral(bit);
    EmitMovwf("GEN2H");
}

bool CompilePinOperand(bool second) {
    UseSystemVariable(second ? "GEN2" : "GEN");
    UseSystemVariable(second ? "GEN2H" : "GENH");
    PinOperand p;
    PinRules rules{"", false, false, false, false};
    if (!ReadPinOperand(p, rules)) return false;
    if (p.Kind == PinKind::Bit) {
        if (second)
            LoadPinBitToGen2(p.Byte, p.BitNumber);
        else
            LoadPinBitToGen(p.Byte, p.BitNumber);
        return true;
    }
    UseSystemVariable("PP4");
    SetFlag(second ? Slot::PinGen2 : Slot::PinGen);
    SetFlag(Slot::PinNumber);
    if (p.Kind == PinKind::Number)
        StoreConstantToWreg(Dec(p.Number));
    else
        p.LoadW();
    EmitLibraryCall(second ? "p@gen2" : "p@gen");
    return true;
}

bool ReadDeferredPin(DeferredPin& pin) {
    PinOperand p;
    PinRules rules{"", false, false, false, false};
    PeekWord();
    const std::string text = LineScanState.WordBuffer;
    if (!ReadPinOperand(p, rules)) return false;
    pin.IsBit = p.Kind == PinKind::Bit;
    pin.Byte = p.Byte;
    pin.Bit = p.BitNumber;
    if (pin.IsBit) {
        pin.Load = [byte = p.Byte, bit = p.BitNumber] { LoadPinBitToGen(byte, bit); };
    } else if (p.Kind == PinKind::Number) {
        pin.Load = [n = p.Number] { StoreConstantToWreg(Dec(n)); };
    } else if (CurrentSymbol.Type == TypeCode::Wreg) {
        // The other arguments are loaded between the check and the call: W would not hold the
        // pin by then.
        ReportError(21, text);
        return false;
    } else {
        pin.Load = p.LoadW;
    }
    return true;
}

void CompileHigh() { CompileHighLow(true); }
void CompileLow() { CompileHighLow(false); }
void CompileInput() { CompileDirection(true); }
void CompileOutput() { CompileDirection(false); }

void CompileToggle() {
    EmitSourceLineMarker();
    UseSystemVariable("PP4");
    PinOperand p;
    PinRules rules{"TOGGLE", false, false, false, true};
    if (!ReadPinOperand(p, rules)) return;
    switch (p.Kind) {
        case PinKind::Bit: {
            EmitToggleBit(p.Byte, p.BitNumber);
            // The pin is an output once it was toggled.
            const std::string tris = PortToTris(p.Byte);
            SelectRamBank(tris);
            EmitBcf(tris, p.BitNumber & 7);
            break;
        }
        case PinKind::Number: {
            std::string port, tris;
            uint8_t bit = 0;
            PinNumberRegisters(p.Number, port, tris, bit);
            EmitBtg(port, bit);
            EmitBcf(tris, bit);
            break;
        }
        case PinKind::WholePort: break;  // TOGGLE takes no whole port (read as a byte variable)
        case PinKind::InW:
            SetFlag(Slot::Toggle);
            SetFlag(Slot::PinNumber);
            p.LoadW();
            EmitLibraryCall("t@gl");
            break;
    }
    CheckStatementEnd();
}

}  // namespace compiler
