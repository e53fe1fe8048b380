#pragma once
// Runs the code of the "*", "/", "//", "**" and "*/" generators, together with the run-time
// routines they call, in gpsim. A batch of cases becomes one assembly program: operands EQU'd at
// fixed RAM addresses (in several banks), their values set by movlw/movff, the generated code,
// the result copied to an output cell, and after the last case the library block of the integer
// multiply and divide routines. The project's e2e runner (tests/e2e) assembles it with gpasm,
// runs it as a p18f2520 and compares each output cell with the value of a C++ reference model.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/arithmetic/Integer_divide.h"
#include "compiler/arithmetic/Integer_modulus.h"
#include "compiler/arithmetic/Integer_mulhigh.h"
#include "compiler/arithmetic/Integer_mulmiddle.h"
#include "compiler/arithmetic/Integer_multiply.h"
#include "compiler/library/Library_18_compares.h"
#include "compiler/library/Library_18_intfuncs.h"
#include "compiler/library/Library_18_muldiv.h"
#include "compiler/statements/Declare.h"
#include "compiler/arithmetic/Integer_family.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"

namespace compilertest::muldivrun {

// Where the operands and the result lie; a name's byte parts follow at address + 1, + 2, + 3.
struct Layout {
    const char* label;
    uint32_t x, y, r;
};

inline const Layout kBanks{"different banks", 0x060, 0x1A0, 0x2C0};
inline const Layout kOnFirst{"result on the first operand", 0x170, 0x060, 0x170};
inline const Layout kOnSecond{"result on the second operand", 0x060, 0x260, 0x260};
inline const Layout kOnBoth{"one variable for both operands and the result", 0x1A0, 0x1A0, 0x1A0};

inline constexpr uint8_t kXBit = 3, kYBit = 6, kRBit = 5;
inline constexpr uint8_t kNoise = 0xA5;  // the other bits of a bit operand's byte; the result's bytes

struct Settings {
    bool unsignedDwords = false;
    bool div32 = false;   // the program uses DIV32 (the multiply takes the library form)
    bool divide = false;  // the 16-bit division is in the program (byte divisions use its entry)
};

struct Case {
    char op = '*';       // '*', '/', '%' ("//"), 'h' ("**"), 'm' ("*/"), and the bitwise operators of
                         // kBitwiseOperators
    bool wregX = false, wregY = false;  // a byte operand that is W itself
    std::string triple;  // e.g. "WCW"
    uint64_t x = 0, y = 0;
    std::string xText, yText;  // constants' texts
    Layout layout = kBanks;
    Settings settings;
    uint64_t expected = 0;
    std::string Describe() const;
};

inline int Width(char letter) { return letter == 'W' ? 2 : letter == 'D' ? 4 : 1; }

// The operators beyond "*" and "/": the case letter, the text and the dispatcher's number.
struct OperatorName {
    char op;
    const char* text;
    int number;
};
inline constexpr OperatorName kOperatorNames[] = {
    {'*', "*", 4},    {'/', "/", 2},     {'%', "//", 3},   {'h', "**", 5},  {'m', "*/", 6},
    {'&', "&", 7},    {'|', "|", 8},     {'^', "^", 9},    {'<', "<<", 10}, {'>', ">>", 11},
    {'X', "MAX", 15}, {'N', "MIN", 16},  {'R', "REV", 17}, {'G', "DIG", 18}};
inline const OperatorName& NameOf(char op) {
    for (const auto& n : kOperatorNames)
        if (n.op == op) return n;
    return kOperatorNames[0];
}

// The bitwise, shift, MAX/MIN, DIG and REV model (BitwiseModel.h); a, b are the operand values.
inline uint64_t BitwiseReference(const Case& c, uint64_t a, uint64_t b);

// The operand's value as the generated code sees it.
inline uint64_t OperandValue(char letter, uint64_t v, const std::string& text) {
    if (letter == 'C') return compiler::ConstantValue(text);
    if (letter == 'T') return v & 1;
    return v & ((1ULL << (8 * Width(letter))) - 1);
}

inline std::string Case::Describe() const {
    std::ostringstream s;
    s << "'" << NameOf(op).text << "' " << triple << " x=" << (triple[0] == 'C' ? xText : std::to_string(x))
      << " y=" << (triple[1] == 'C' ? yText : std::to_string(y)) << " (" << layout.label
      << (settings.unsignedDwords ? ", UNSIGNED_DWORDS" : "") << (settings.div32 ? ", DIV32" : "")
      << (settings.divide ? ", DIVIDE" : "") << ")";
    return s.str();
}

// The quotient or remainder. Bytes, words and bits are unsigned; with a dword operand or result
// (or a constant dividend beyond 16 bits) the dword routine divides, signed unless UNSIGNED_DWORDS,
// and its remainder is that of the magnitudes. A constant divisor beyond a byte, word or bit
// dividend's range gives 0 and the dividend back, unless it is negative in the signed 32 bits of
// a dword result (4294967295 is -1 there: W / 4294967295 is -W).
inline uint64_t Division(const Case& c, uint64_t a, uint64_t b) {
    const char x = c.triple[0], y = c.triple[1], r = c.triple[2];
    const bool remainder = c.op == '%';
    const bool negativeDivisor = y == 'C' && r == 'D' && !c.settings.unsignedDwords && b > 0x7FFFFFFFu;
    if (y == 'C' && (x == 'B' || x == 'W' || x == 'T') && !negativeDivisor) {
        const uint64_t limit = x == 'B' ? 255 : x == 'W' ? 65535 : 1;
        if (b > limit) return remainder ? a : 0;
    }
    const bool dword = x == 'D' || y == 'D' || r == 'D' || (x == 'C' && y != 'C' && a > 65535);
    if (!dword || c.settings.unsignedDwords || (x == 'C' && y == 'C'))
        return remainder ? a % b : a / b;
    const int64_t sa = static_cast<int32_t>(static_cast<uint32_t>(a));
    const int64_t sb = static_cast<int32_t>(static_cast<uint32_t>(b));
    if (remainder) return static_cast<uint64_t>((sa < 0 ? -sa : sa) % (sb < 0 ? -sb : sb));
    return static_cast<uint64_t>(sa / sb);
}

inline uint64_t Reference(const Case& c) {
    const char x = c.triple[0], y = c.triple[1], r = c.triple[2];
    const uint64_t a = OperandValue(x, c.x, c.xText), b = OperandValue(y, c.y, c.yText);
    uint64_t v = 0;
    switch (c.op) {
        case '*': v = a * b; break;
        case '/': case '%': v = Division(c, a, b); break;
        case '&': case '|': case '^': case '<': case '>': case 'X': case 'N': case 'R': case 'G':
            v = BitwiseReference(c, a, b);
            break;
        case 'h': case 'm': {
            const int shift = c.op == 'h' ? 16 : 8;
            // Two constants are folded in 32 bits; anything else is a 16 x 16-bit product.
            v = x == 'C' && y == 'C' ? ((a * b) & 0xFFFFFFFFu) >> shift : ((a & 0xFFFF) * (b & 0xFFFF)) >> shift;
            if (r == 'D') v &= 0xFFFF;  // the upper word is cleared
            break;
        }
    }
    if (r == 'T') return (kNoise & ~(1u << kRBit)) | ((v & 1) << kRBit);
    const int width = r == 'A' ? 1 : Width(r);
    return v & (width == 8 ? ~0ULL : (1ULL << (8 * width)) - 1);
}

// One operation through the operator dispatcher, as the expression compiler hands it over.
inline void Generate(const Case& c) {
    using namespace compiler;
    OperationRecordType& rec = OperationRecord;
    const char a = c.triple[0], b = c.triple[1], r = c.triple[2];
    rec.Operand1 = {a == 'C' ? c.xText : c.wregX ? "WREG" : "OPA", 0, kXBit};
    rec.Operand2 = {b == 'C' ? c.yText : c.wregY ? "WREG" : "OPB", 0, kYBit};
    rec.Result = {r == 'A' ? "" : "RSLT", 0, kRBit};
    rec.Operand1Letter = std::string(1, a);
    rec.Operand2Letter = std::string(1, b);
    rec.ResultLetter = std::string(1, r);
    rec.TypeTriple = c.triple;
    rec.OperatorNumber = NameOf(c.op).number;
    GenerateBinaryOperation();
}

using gpsim::Hex;

// The work registers of the routines, all in the access bank as the variable arranger puts the
// compiler's system variables.
inline const std::vector<std::pair<std::string, uint32_t>>& WorkRegisters() {
    static const std::vector<std::pair<std::string, uint32_t>> regs = [] {
        std::vector<std::pair<std::string, uint32_t>> out;
        uint32_t at = 0x010;
        for (const char* base : {"PP0", "PP1", "PP2", "PPZ"})
            for (const char* part : {"", "H", "HH", "HHH"}) out.push_back({std::string(base) + part, at++});
        for (const char* n : {"PP3", "PP3H", "PP4", "PP4H", "PP6H", "GPR"}) out.push_back({n, at++});
        return out;
    }();
    return regs;
}

class Program {
public:
    // Declares the registers and the operands of one layout in a fresh compiler state.
    explicit Program(const Layout& layout) : layout_(layout) {
        using namespace compiler;
        ResetCompilerState();
        SetDeviceConstants();
        CompilePass = 4;
        OptimiserLevel = 0;
        for (const auto& [name, address] : std::vector<std::pair<std::string, uint32_t>>{
                 {"WREG", 0xFE8}, {"STATUS", 0xFD8}, {"PRODL", 0xFF3}, {"PRODH", 0xFF4}, {"PRODLH", 0xFF4}})
            Declare(name, address, false);
        for (const auto& [name, address] : WorkRegisters()) Declare(name, address, true);
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (const auto& [name, address] : {std::pair<std::string, uint32_t>{"OPA", layout.x}, {"OPB", layout.y}, {"RSLT", layout.r}})
            for (int k = 0; k < 4; ++k) Declare(name + parts[k], address + static_cast<uint32_t>(k), true);
        flags_.assign(compiler::RequiredRoutineFlags.size(), 0);
    }

    // Appends the code of one case; returns false when the generator reported an error instead.
    bool Add(const Case& c, size_t n) {
        using namespace compiler;
        const char a = c.triple[0], b = c.triple[1], r = c.triple[2];
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        RequiredRoutineFlags[947] = c.settings.div32 ? 1 : 0;
        RequiredRoutineFlags[945] = c.settings.divide ? 1 : 0;
        UnsignedDwords = c.settings.unsignedDwords ? 1 : 0;
        code_ << "; case " << n << ": " << c.Describe() << "\n";
        auto init = [&](uint32_t address, int width, uint64_t value) { gpsim::LoadBytes(code_, address, width, value); };
        auto operand = [&](char letter, uint32_t address, uint64_t v, uint8_t bit) {
            if (letter == 'C') return;
            if (letter == 'T')
                init(address, 1, (kNoise & ~(1u << bit)) | ((v & 1) << bit));
            else
                init(address, Width(letter), v);
        };
        if (r != 'A') init(layout_.r, 4, 0xA5A5A5A5u);
        operand(a, layout_.x, OperandValue(a, c.x, c.xText), kXBit);
        operand(b, layout_.y, OperandValue(b, c.y, c.yText), kYBit);
        if (c.wregX || c.wregY) code_ << "\tmovlw " << ((c.wregX ? c.x : c.y) & 0xFF) << "\n";
        code_ << "\tmovlb " << (n % 6) << "\n";
        CodeList.Clear();
        CurrentRamBank = static_cast<int32_t>(n % 6);
        WValueUnknown = 1;
        DiagnosticState.LineHasError = 0;
        const size_t errorsBefore = MessageList.lines.size();
        CompilePass = 3;  // errors are reported in pass 3 only: run it first, as the compiler does
        Generate(c);
        const bool failed = MessageList.lines.size() != errorsBefore;
        CompilePass = 4;
        CurrentRamBank = static_cast<int32_t>(n % 6);
        WValueUnknown = 1;
        CodeList.Clear();
        Generate(c);
        for (const auto& line : CodeList.lines) code_ << line << "\n";
        for (size_t i = 0; i < flags_.size(); ++i) flags_[i] |= RequiredRoutineFlags[i];
        const uint32_t out = 0x320 + 4 * static_cast<uint32_t>(n);
        const int width = r == 'A' ? 1 : Width(r);
        if (r == 'A')
            code_ << "\tmovff WREG, " << Hex(out) << "\n";
        else
            for (int k = 0; k < width; ++k) code_ << "\tmovff " << Hex(layout_.r + static_cast<uint32_t>(k)) << ", " << Hex(out + static_cast<uint32_t>(k)) << "\n";
        cells_.Add("OUT" + std::to_string(n), out, width, c.expected);
        return !failed;
    }

    // The whole program: header, expectations, the cases, then the library block.
    std::string Text(int& firstExpectLine) {
        using namespace compiler;
        RequiredRoutineFlags = flags_;
        LookUpSystemAddresses();
        std::ostringstream library;
        LibraryWriter w(library);
        // The blocks in the library's order (a block marks the routines it calls further down).
        if (RequiredRoutineFlags[intfuncs::Max] != 0 || RequiredRoutineFlags[intfuncs::Min] != 0)
            WriteCompareEntriesBlock(w);
        WriteDigBlock(w);
        WriteIntegerMulDivBlock(w);
        WriteIntegerFunctionsBlock(w);
        std::ostringstream head;
        head << gpsim::kHead;
        head << "F@Call macro fc@dest\n\tcall fc@dest\n\tendm\n";
        for (const auto& [name, address] : declared_) head << name << " EQU " << Hex(address) << "\n";
        // The routines stand before the cases: the runner stops at the instruction before "__EOF".
        return cells_.Program(head.str(), " ORG 0\n\tgoto tst@cases\n" + library.str() + "tst@cases\n" +
                                              code_.str() + gpsim::kTail, &firstExpectLine);
    }

private:
    void Declare(const std::string& name, uint32_t address, bool equ) {
        compiler::SymbolEntry e;
        e.Name = name;
        e.Value = name;
        e.Address = static_cast<uint16_t>(address);
        e.StorageClass = 2;
        compiler::SymbolTable.Append(e);
        if (equ) declared_.push_back({name, address});
    }

    Layout layout_;
    std::vector<std::pair<std::string, uint32_t>> declared_;
    std::vector<uint8_t> flags_;
    std::ostringstream code_;
    gpsim::Cells cells_;
};

// Runs the cases, a program for at most 110 of one layout; the failed cases' descriptions.
inline std::vector<std::string> RunCases(std::vector<Case> cases, gpsim::Part part = {}) {
    for (auto& c : cases) c.expected = Reference(c);
    // TARVEL_KEEP_MULDIV=1 keeps the programs for a look at a failing case.
    const gpsim::RunRules rules{"muldiv", "TARVEL_KEEP_MULDIV", {}};
    return gpsim::RunInBatches<Case>(
        cases, rules, 110, 1, [](const Case& c) { return std::string(c.layout.label); },
        [](const std::vector<Case>& batch) {
            gpsim::Batch b;
            Program program(batch.front().layout);
            for (size_t n = 0; n < batch.size(); ++n)
                if (!program.Add(batch[n], n)) b.failures.push_back(batch[n].Describe() + ": the generator reported an error");
            b.text = program.Text(b.firstExpect);
            return b;
        },
        part);
}

// Every triple of the operand letters with the result letters, in that order.
inline std::vector<std::string> Triples(const std::string& operands, const std::string& results) {
    std::vector<std::string> out;
    for (char a : operands)
        for (char b : operands)
            for (char r : results) out.push_back(std::string{a, b, r});
    return out;
}

inline std::vector<Case> Combine(char op, const std::string& triple, const std::vector<uint64_t>& xs,
                                 const std::vector<uint64_t>& ys, const std::vector<std::string>& constants,
                                 const Layout& layout = kBanks, Settings settings = {}) {
    std::vector<Case> out;
    const size_t nx = triple[0] == 'C' ? constants.size() : xs.size();
    const size_t ny = triple[1] == 'C' ? constants.size() : ys.size();
    for (size_t i = 0; i < nx; ++i)
        for (size_t j = 0; j < ny; ++j) {
            Case c;
            c.op = op;
            c.triple = triple;
            if (triple[0] == 'C') c.xText = constants[i]; else c.x = xs[i];
            if (triple[1] == 'C') c.yText = constants[j]; else c.y = ys[j];
            c.layout = layout;
            c.settings = settings;
            out.push_back(c);
        }
    return out;
}

}  // namespace compilertest::muldivrun

#include "tests/compiler/BitwiseModel.h"
