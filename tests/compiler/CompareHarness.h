#pragma once
// The comparison members checked by running their code. A case is one comparison of two operands
// (letters B byte, C constant, T bit, W word, D dword, F float) with values, in the branch form
// (BranchIf: jump to a label when the relation holds) or the value form (SetWregIf: 1 or 0 in W).
// The cases of one RAM layout and setting become one assembly program: the operands at fixed
// addresses, their values loaded by movlw/movff, the generated code, the answer copied to an output
// cell, and the run-time library routines the code asked for (written by the compiler's own
// library writer). The e2e runner assembles it with gpasm, runs it in gpsim and compares every
// cell with a C++ reference.
//
// Layouts: Spread puts the left operand in bank 0 and the right one in bank 1 (the subtraction
// forms); BankZero puts both in bank 0 and sets VariablesInBankZero (the compare-and-skip forms);
// Crossing lets both operands run across a bank boundary (L from 0x0FE, R from 0x1FF), so the
// bytes of one operand need different bank selects.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/control/Compares.h"
#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Variable_arranger.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/library/Library_18_writer.h"
#include "compiler/statements/Declare.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/support/TestSupport.h"

namespace compilertest::cmp {

using compiler::Relation;
using gpsim::Hex;

enum class Layout { Spread, BankZero, Crossing };

inline constexpr uint8_t kLeftBit = 3, kRightBit = 6;
inline constexpr Relation kRelations[] = {Relation::Equal,   Relation::NotEqual,       Relation::Greater,
                                          Relation::Less,    Relation::GreaterOrEqual, Relation::LessOrEqual};

struct Case {
    Relation rel = Relation::Equal;
    char l = 'B', r = 'B';
    // Values as texts: a number (a variable's value, bit pattern for B/T/W/D), a constant's text,
    // or a float's value ("2.5") for F.
    std::string lv, rv;
    bool valueForm = false;     // SetWregIf instead of BranchIf
    bool unsignedDwords = false;
    bool smallMicro = false;
    Layout layout = Layout::Spread;
    int expected = 0;

    std::string Describe() const {
        static const char* layouts[] = {"spread", "bank 0", "crossing"};
        std::ostringstream s;
        s << (valueForm ? "SetWregIf" : "BranchIf") << compiler::RelationName(rel) << "_" << l << r << " " << lv
          << ", " << rv << " [" << layouts[static_cast<int>(layout)] << (unsignedDwords ? ", UNSIGNED_DWORDS" : "")
          << (smallMicro ? ", SMALL_MICRO_MODEL" : "") << "]";
        return s.str();
    }
    // Cases of one group share a program.
    std::string Group() const {
        return std::to_string(static_cast<int>(layout)) + (unsignedDwords ? "u" : "s") + (smallMicro ? "m" : "");
    }
};

inline int Width(char c) { return c == 'W' ? 2 : (c == 'D' || c == 'F') ? 4 : 1; }

inline int64_t IntegerText(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 0); }

// The float a text stands for, as the compiler encodes it (single precision).
inline double FloatValue(const std::string& text) { return static_cast<double>(std::strtof(text.c_str(), nullptr)); }

// The value an operand stands for. Bytes, bits and words are unsigned; dwords are signed unless
// UNSIGNED_DWORDS; a constant against a dword is read as the dword would be, against a float as a
// float. An integer against a float is converted as the run-time routines do (a dword signed).
inline double ValueOf(const Case& c, bool left) {
    const char letter = left ? c.l : c.r, other = left ? c.r : c.l;
    const std::string& text = left ? c.lv : c.rv;
    const bool floats = c.l == 'F' || c.r == 'F' || (c.l == 'C' && c.r == 'C');
    if (letter == 'F' || (letter == 'C' && floats)) return FloatValue(text);
    int64_t v = IntegerText(text);
    switch (letter) {
        case 'C':
            if (other == 'D')
                v = c.unsignedDwords ? static_cast<int64_t>(static_cast<uint32_t>(v))
                                     : static_cast<int64_t>(static_cast<int32_t>(v));
            return static_cast<double>(v);
        case 'T': return static_cast<double>(v & 1);
        case 'B': return static_cast<double>(v & 0xFF);
        case 'W': return static_cast<double>(v & 0xFFFF);
        default:
            if (c.unsignedDwords && other != 'F')
                return static_cast<double>(static_cast<uint32_t>(v));
            return static_cast<double>(static_cast<int32_t>(v));
    }
}

inline int Reference(const Case& c) {
    const double a = ValueOf(c, true), b = ValueOf(c, false);
    switch (c.rel) {
        case Relation::Equal: return a == b;
        case Relation::NotEqual: return a != b;
        case Relation::Greater: return a > b;
        case Relation::Less: return a < b;
        case Relation::GreaterOrEqual: return a >= b;
        case Relation::LessOrEqual: return a <= b;
    }
    return 0;
}

// One case in one call.
inline Case Make(Relation rel, char l, char r, std::string lv, std::string rv, Layout layout = Layout::Spread,
                 bool unsignedDwords = false, bool smallMicro = false) {
    Case c;
    c.rel = rel;
    c.l = l;
    c.r = r;
    c.lv = std::move(lv);
    c.rv = std::move(rv);
    c.layout = layout;
    c.unsignedDwords = unsignedDwords;
    c.smallMicro = smallMicro;
    return c;
}

// Every relation on every pair of the two value lists.
inline std::vector<Case> Combine(char l, char r, const std::vector<std::string>& lvs, const std::vector<std::string>& rvs,
                                 bool valueForm, Layout layout = Layout::Spread, bool unsignedDwords = false) {
    std::vector<Case> out;
    for (Relation rel : kRelations)
        for (const auto& a : lvs)
            for (const auto& b : rvs) {
                Case c;
                c.rel = rel;
                c.l = l;
                c.r = r;
                c.lv = a;
                c.rv = b;
                c.valueForm = valueForm;
                c.layout = layout;
                c.unsignedDwords = unsignedDwords;
                out.push_back(c);
            }
    return out;
}

struct Addresses {
    uint32_t left, right;
};
inline Addresses AddressesOf(Layout layout) {
    switch (layout) {
        case Layout::BankZero: return {0x060, 0x0A0};
        case Layout::Crossing: return {0x0FE, 0x1FF};
        default: return {0x060, 0x1A0};
    }
}

// The compiler's system variables the members and the routines use, in the access bank.
inline const std::vector<std::pair<std::string, uint32_t>>& SystemRegisters() {
    static const std::vector<std::pair<std::string, uint32_t>> regs = [] {
        std::vector<std::pair<std::string, uint32_t>> out;
        uint32_t at = 0x008;
        for (const char* base : {"PP0", "PP1", "PP2", "PPZ", "PP_AARG", "PP_BARG"})
            for (const char* part : {"", "H", "HH", "HHH"}) out.push_back({std::string(base) + part, at++});
        for (const char* n : {"PP3", "PP3H", "PP4", "PP4H", "GPR", "_AEXP", "_BEXP", "_SIGN", "_FP_TEMP",
                              "_FP_FLAGS", "_FP_TEMPB0"})
            out.push_back({n, at++});
        // The further work registers of the float functions.
        for (const char* base : {"PP7", "PP_CARG"})
            for (const char* part : {"", "H", "HH", "HHH"}) out.push_back({std::string(base) + part, at++});
        return out;
    }();
    return regs;
}

// One program: the cases of one group.
class Program {
public:
    explicit Program(const Case& first) : addresses_(AddressesOf(first.layout)) {
        using namespace compiler;
        ResetCompilerState();
        SetDeviceConstants();
        CompilePass = 4;
        OptimiserLevel = 0;
        for (const auto& [name, address] : std::vector<std::pair<std::string, uint32_t>>{
                 {"WREG", 0xFE8}, {"STATUS", 0xFD8}, {"PRODL", 0xFF3}, {"PRODH", 0xFF4}})
            Declare(name, address, false);
        for (const auto& [name, address] : SystemRegisters()) Declare(name, address, true);
        const char* parts[] = {"", "H", "HH", "HHH"};
        for (int k = 0; k < 4; ++k) {
            Declare(std::string("OPL") + parts[k], addresses_.left + static_cast<uint32_t>(k), true);
            Declare(std::string("OPR") + parts[k], addresses_.right + static_cast<uint32_t>(k), true);
        }
        VariablesInBankZero = first.layout == Layout::BankZero ? 1 : 0;
        flags_.assign(RequiredRoutineFlags.size(), 0);
    }

    // The code of one case as the generator writes it (pass 4), with `trueLabel` as the branch
    // form's target.
    static std::vector<std::string> Generate(const Case& c, const std::string& trueLabel) {
        using namespace compiler;
        CodeList.Clear();
        UnsignedDwords = c.unsignedDwords ? 1 : 0;
        SmallMicroModel = c.smallMicro ? 1 : 0;
        CompareOperand l{c.l == 'C' ? c.lv : "OPL", c.l, kLeftBit};
        CompareOperand r{c.r == 'C' ? c.rv : "OPR", c.r, kRightBit};
        if (c.valueForm)
            SetWregIf(c.rel, l, r);
        else
            BranchIf(c.rel, l, r, trueLabel);
        return CodeList.lines;
    }

    void Add(const Case& c, size_t n) {
        using namespace compiler;
        std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
        code_ << "; case " << n << ": " << c.Describe() << "\n";
        Operand(c.l, addresses_.left, c.lv, kLeftBit);
        Operand(c.r, addresses_.right, c.rv, kRightBit);
        code_ << "\tmovlb " << (n % 3) << "\n\tmovlw 7\n";  // a bank and a W the emitter does not know
        CurrentRamBank = 255;
        WValueUnknown = 1;
        const std::string t = "T@" + std::to_string(n), d = "D@" + std::to_string(n);
        for (const auto& line : Generate(c, t)) code_ << line << "\n";
        const uint32_t out = 0x300 + static_cast<uint32_t>(n);
        if (c.valueForm)
            code_ << "\tmovff WREG, " << Hex(out) << "\n";
        else
            code_ << "\tmovlw 0\n\tbra " << d << "\n" << t << "\n\tmovlw 1\n" << d << "\n\tmovff WREG, " << Hex(out) << "\n";
        cells_.Add("OUT" + std::to_string(n), out, 1, c.expected);
        for (size_t i = 0; i < flags_.size(); ++i) flags_[i] |= RequiredRoutineFlags[i];
    }

    std::string Text(int& firstExpect) {
        using namespace compiler;
        RequiredRoutineFlags = flags_;
        LookUpSystemAddresses();
        std::ostringstream library;
        LibraryWriter w(library);
        const size_t messagesBefore = MessageList.lines.size();
        WriteRoutineBlocks(w, RoutineBlocks());
        for (size_t i = messagesBefore; i < MessageList.lines.size(); ++i) library << "\terror \"" << MessageList.lines[i] << "\"\n";
        std::ostringstream head;
        head << gpsim::kHead << " #include \"" << (testsupport::IncludesFolder() / "sources" / "REG_LD16.INC").string() << "\"\n";
        for (const auto& [name, address] : declared_) head << name << " EQU " << Hex(address) << "\n";
        // The routines stand before the cases: the runner stops at the instruction before "__EOF".
        return cells_.Program(head.str(), " ORG 0\n\tgoto tst@cases\n" + library.str() + "tst@cases\n" + code_.str() + gpsim::kTail,
                              &firstExpect);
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

    // The operand's bytes; those above its width and the other bits of a bit's byte are noise.
    void Operand(char letter, uint32_t address, const std::string& text, uint8_t bit) {
        if (letter == 'C') return;
        uint64_t value = 0x5A5A5A5Au;
        if (letter == 'F') {
            compiler::EncodeFloatConstant(text);
            value = static_cast<uint64_t>(compiler::FloatConstantBytes[3] & 0xFF) |
                    static_cast<uint64_t>(compiler::FloatConstantBytes[2] & 0xFF) << 8 |
                    static_cast<uint64_t>(compiler::FloatConstantBytes[1] & 0xFF) << 16 |
                    static_cast<uint64_t>(compiler::FloatConstantBytes[0] & 0xFF) << 24;
        } else {
            const uint64_t v = static_cast<uint64_t>(IntegerText(text));
            switch (letter) {
                case 'T': value = (value & ~0xFFull) | ((0xA5u & ~(1u << bit)) | ((v & 1) << bit)); break;
                case 'B': value = (value & ~0xFFull) | (v & 0xFF); break;
                case 'W': value = (value & ~0xFFFFull) | (v & 0xFFFF); break;
                default: value = v & 0xFFFFFFFFu;
            }
        }
        gpsim::LoadBytes(code_, address, 4, value);
    }

    Addresses addresses_;
    std::vector<std::pair<std::string, uint32_t>> declared_;
    std::vector<uint8_t> flags_;
    std::ostringstream code_;
    gpsim::Cells cells_;
};

// Runs the cases, programs of at most 120 cases of one group; the failed cases' descriptions.
// TARVEL_KEEP_CMP=1 keeps the programs for a look at a failing case.
inline std::vector<std::string> RunCases(std::vector<Case> cases, gpsim::Part part = {}) {
    for (auto& c : cases) c.expected = Reference(c);
    const gpsim::RunRules rules{"cmp", "TARVEL_KEEP_CMP", {}};
    return gpsim::RunInBatches<Case>(
        cases, rules, 120, 2, [](const Case& c) { return c.Group(); },
        [](const std::vector<Case>& batch) {
            gpsim::Batch b;
            Program program(batch.front());
            for (size_t n = 0; n < batch.size(); ++n) program.Add(batch[n], n);
            b.text = program.Text(b.firstExpect);
            return b;
        },
        part);
}

// The code of one member for a golden test: operands named OPL and OPR (bits 3 and 6) at the
// addresses of the case's layout, the branch target "lbl", bank 0 selected and W unknown before.
inline std::vector<std::string> CodeOf(const Case& c) {
    Program program(c);
    compiler::CurrentRamBank = 0;
    compiler::WValueUnknown = 1;
    return Program::Generate(c, "lbl");
}

// Code without the emitter's "ram_bank = n" bookkeeping lines (the Movlb lines show the banks).
inline std::vector<std::string> Instructions(const std::vector<std::string>& code) {
    std::vector<std::string> out;
    for (const auto& line : code)
        if (line.rfind("ram_bank", 0) != 0) out.push_back(line);
    return out;
}
inline std::vector<std::string> InstructionsOf(const Case& c) { return Instructions(CodeOf(c)); }

}  // namespace compilertest::cmp
