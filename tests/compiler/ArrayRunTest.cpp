// Array element loads and stores checked by running them in gpsim against a model.
//
// Members: a few arrays of every size class are declared through the compiler's own passes (so
// they lie where the arranger puts them: in different banks, one across a bank boundary); then
// every load and store member is called directly on element 0, a middle one and the last one, with
// the index, the value and the neighbouring elements set up first. After each case the element,
// its neighbour and the target are copied into cells of their own, which the runner compares.
//
// Statements: small BASIC programs with array elements as targets and sources of assignments, in
// expressions and conditions, INC/DEC and FOR, compiled and run the same way.
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "compiler/emitter/Mnemonics.h"
#include "compiler/expressions/Array_functions.h"
#include "tests/compiler/CompilerFixture.h"
#include "tests/compiler/GpsimHarness.h"
#include "tests/compiler/StatementPasses.h"

namespace compilertest {
namespace {

using namespace compiler;

// ---------------------------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------------------------

struct ArrayDecl {
    const char* name;
    int count;
    // True means two bytes per element, low byte first; false means one. Address arithmetic on the
    // array multiplies by this width.
    bool word;
};

struct Layout {
    const char* name;
    bool crossing;  // the first array lies across a bank boundary
    std::vector<ArrayDecl> arrays;
};

// The sizes cover the classes with different address forms: up to 128, then more, for bytes; up to
// 64, up to 128, then more, for words. Together the arrays need 286 + 459 + 256 + 658 = 1659
// bytes, more than the 1536 bytes below 0x600, so they are split. The vector is static because
// cases keep pointers to its entries.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        // BA10 is moved across a bank boundary by a filler (checked below).
        {"small", true,
         {{"BA10", 10, false}, {"BA128", 128, false}, {"WA10", 10, true}, {"WA64", 64, true}}},
        {"large", false, {{"BA129", 129, false}, {"BA200", 200, false}, {"WA65", 65, true}}},
        {"wide", false, {{"WA128", 128, true}}},
        {"product", false, {{"WA129", 129, true}, {"WA200", 200, true}}},
    };
    return layouts;
}

// The scalars every layout declares: index variables, values and targets of every type.
const std::vector<std::string>& Scalars() {
    // The first letter tells the role: X for an index, V for a value to store, T for a load's
    // target. The second gives the type: B, W, D or T for a bit.
    static const std::vector<std::string> lines = {
        "DIM XB AS BYTE", "DIM XW AS WORD", "DIM XD AS DWORD", "DIM XT AS BIT", "DIM VB AS BYTE",
        "DIM VW AS WORD", "DIM VD AS DWORD", "DIM VT AS BIT",  "DIM TB AS BYTE", "DIM TW AS WORD",
        "DIM TD AS DWORD", "DIM TT AS BIT"};
    return lines;
}

// The driver's arranger gives a word array's head and its "H" companion the addresses of element
// 0's bytes; the declaration alone leaves the head one byte lower, and the test passes do not
// arrange. The heads are set as the arranger sets them.
void PlaceWordArrayHeads() {
    // This edits the finished symbol table, so it has to run after the compiler's passes and
    // before any address is read. Otherwise the EQU lines for the heads would point one byte below
    // element 0, and word accesses would be off by that byte.
    for (SymbolEntry& e : SymbolTable.Entries) {
        if (e.StorageClass != StorageClass::WordArrayHead) continue;
        const int32_t first = SymbolTable.Find(e.Name + "#0");
        const int32_t high = SymbolTable.Find(e.Name + "H");
        // A head is left as it is when element 0 or the "H" companion has no entry, since there is
        // nothing to take the address from.
        if (first < 0 || high < 0) continue;
        e.Address = SymbolTable.Entries[static_cast<size_t>(first)].Address;
        SymbolTable.Entries[static_cast<size_t>(high)].Address = static_cast<uint16_t>(e.Address + 1);
    }
}

// Compiles the layout and returns the error messages, or an empty string on success. The real
// result is the global symbol table, which stays valid until the next compile. A pad of 0 declares
// no filler.
std::string CompileWith(const Layout& l, int pad) {
    std::vector<std::string> lines;
    if (pad > 0) lines.push_back("DIM PADA[" + std::to_string(pad) + "] AS BYTE");
    for (const ArrayDecl& a : l.arrays)
        lines.push_back(std::string("DIM ") + a.name + "[" + std::to_string(a.count) + "] AS " +
                        (a.word ? "WORD" : "BYTE"));
    lines.insert(lines.end(), Scalars().begin(), Scalars().end());
    statementtests::CompilePasses(lines, 0);
    PlaceWordArrayHeads();
    std::string all;
    for (const auto& m : MessageList.lines)
        if (m.find("Error") != std::string::npos) all += m + "\n";
    return all;
}

// Declared ahead because the search below reads addresses through it, while its body stands with
// the other lookup helper.
const SymbolEntry& Entry(const std::string& name);

// The layout compiled; a layout with `crossing` set gets a filler that puts its first array
// across a bank boundary (found once by trying, since the arranger decides the order).
std::string Compile(const Layout& l) {
    if (!l.crossing) return CompileWith(l, 0);
    // The filler size is remembered per layout, so later batches skip the search. They still
    // compile once with that size, because the symbol table may hold another layout by then.
    static std::map<std::string, int> found;
    auto it = found.find(l.name);
    if (it != found.end()) return CompileWith(l, it->second);
    int pad = 1;
    for (int tries = 0; tries < 60; ++tries) {
        const std::string errors = CompileWith(l, pad);
        if (!errors.empty()) return errors;
        const uint32_t first = Entry(l.arrays.front().name).Address;
        // One byte per element is assumed, which holds for BA10, the first array of the only
        // layout with crossing set.
        const uint32_t last = first + static_cast<uint32_t>(l.arrays.front().count - 1);
        // The array crosses when its first and last bytes have different bank numbers. For 10
        // bytes that needs a start at low byte 0xF7 or higher: 0xF7 + 9 = 0x100.
        if ((first >> 8) != (last >> 8)) {
            found[l.name] = pad;
            return "";
        }
        // The goal is a start 5 bytes before the next bank. The filler grows by half the remaining
        // distance and by at least 1, so that it approaches the goal without jumping past it. With
        // the array at 0x080 (128), want is 251 and the filler grows by 61; at 0x0F0 (240) it
        // grows by 5.
        const int want = static_cast<int>(((first >> 8) + 1) * 256 - 5);
        pad += std::max(1, (want - static_cast<int>(first)) / 2);
    }
    // The text is returned like a compiler error, so callers report it as a failed layout and do
    // not go on with an array that lies inside one bank.
    return "no filler puts the array across a bank boundary";
}

// A missing name throws instead of returning a dummy entry, which would yield a wrong address. The
// reference points into the symbol table, so it must not be kept across another compile.
const SymbolEntry& Entry(const std::string& name) {
    const int32_t i = SymbolTable.Find(name);
    if (i < 0) throw std::runtime_error("no symbol " + name);
    return SymbolTable.Entries[static_cast<size_t>(i)];
}
uint32_t Address(const std::string& name) { return Entry(name).Address; }

// ---------------------------------------------------------------------------------------------
// Cases
// ---------------------------------------------------------------------------------------------

enum class Idx { W, Byte, Word, Dword, Const, Bit };
// The order is fixed: EmitCase casts this value to ElementPart by number, and PartName indexes its
// table with it. A new value must take the same position in all three places.
enum class Part { Wreg, Byte, Word, Dword, Bit, Const };

// The table follows the order of Idx, because the value is used directly as the index.
const char* IdxName(Idx i) {
    static const char* const n[] = {"WregIndex", "ByteIndex", "WordIndex", "DwordIndex", "ConstIndex", "BitIndex"};
    return n[static_cast<int>(i)];
}
const char* PartName(Part p) {
    static const char* const n[] = {"Wreg", "Byte", "Word", "Dword", "Bit", "Const"};
    return n[static_cast<int>(p)];
}

// One call of one member on one element. For a store, part is the type of the value written; for a
// load, it is the type of the target.
struct Case {
    const Layout* layout;
    ArrayDecl array;
    bool store;
    Part part;
    Idx index;
    int element;
    uint32_t value;  // the value stored, or the element's value for a load
    std::string Describe() const {
        return std::string(store ? "Store" : "Load") + (array.word ? "WordElement_" : "ByteElement_") +
               PartName(part) + "_" + IdxName(index) + " " + array.name + "[" + std::to_string(element) +
               "] value " + std::to_string(value);
    }
};

// The members the families have, as (store, word array, part, index).
bool Exists(bool store, bool word, Part p, Idx i) {
    // A DWORD index follows the same rules as a BYTE index, so it is folded into that case before
    // the tests.
    if (i == Idx::Dword) i = Idx::Byte;
    if (store) {
        // A value waiting in W can be stored only into a byte array at a constant index, because
        // the other index kinds need W to work out the address.
        if (p == Part::Wreg) return !word && i == Idx::Const;
        return true;
    }
    if (p == Part::Const) return false;
    if (!word) {
        // A byte element can be loaded into W or a BYTE target with every index kind. Of the wider
        // targets only WORD has a member, and only for a bit index.
        if (p == Part::Wreg || p == Part::Byte) return true;
        return p == Part::Word && i == Idx::Bit;
    }
    // With the index already in W, a word element can go to a BYTE or WORD target only. With other
    // index kinds every target type is served.
    if (i == Idx::W) return p == Part::Byte || p == Part::Word;
    return true;
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    // The fixed seed makes the values the same in every run, so a failing case can be repeated.
    // The seed moves on once per case, so adding an array or a member changes the values of the
    // cases after it.
    uint32_t seed = 0x2F;
    for (const Layout& l : Layouts())
        for (const ArrayDecl& a : l.arrays)
            for (bool store : {true, false})
                for (Part p : {Part::Wreg, Part::Byte, Part::Word, Part::Dword, Part::Bit, Part::Const})
                    for (Idx i : {Idx::W, Idx::Byte, Idx::Word, Idx::Dword, Idx::Const, Idx::Bit}) {
                        if (!Exists(store, a.word, p, i)) continue;
                        // For 10 elements these are 0, 5 and 9, for 200 elements 0, 100 and 199.
                        // The last one gives the largest offset, where a form chosen for too small
                        // an array would go wrong.
                        std::vector<int> elements = {0, a.count / 2, a.count - 1};
                        // A bit can only select element 0 or 1, so the middle and last elements
                        // are out of its reach.
                        if (i == Idx::Bit) elements = {0, 1};
                        for (int e : elements) {
                            seed = seed * 1103515245u + 12345u;
                            // The value has 24 bits, more than any element holds, so stores also
                            // show that the surplus upper bits are dropped.
                            uint32_t v = (seed >> 8) & 0xFFFFFF;
                            if (p == Part::Bit) v = (seed >> 12) & 1;
                            // The special constants depend on the element: the middle one gets 0
                            // and the last one gets 0x1FFFF, whose low 8 and low 16 bits are all
                            // ones. Element 0 keeps its generated value, and so do both elements
                            // of a bit index, since no array here is small enough for 1 to be its
                            // middle or last element.
                            if (p == Part::Const && e == a.count / 2) v = 0;          // Clrf forms
                            if (p == Part::Const && e == a.count - 1) v = 0x1FFFF;    // Setf forms
                            cases.push_back({&l, a, store, p, i, e, v});
                        }
                    }
    return cases;
}

// What the element holds after a store of the case's value.
uint32_t StoredValue(const Case& c) {
    // A source narrower than the element is widened with zeros, and a wider one is cut. For the
    // value 0x123456, a word element holds 0x0056 after a BYTE store and 0x3456 after a WORD or
    // DWORD store. A bit gives the whole element 0 or 1.
    const uint32_t mask = c.array.word ? 0xFFFF : 0xFF;
    switch (c.part) {
        case Part::Bit: return c.value & 1;
        case Part::Byte: return c.value & 0xFF;
        case Part::Wreg: return c.value & 0xFF;
        default: return c.value & mask;
    }
}

// ---------------------------------------------------------------------------------------------
// Programs
// ---------------------------------------------------------------------------------------------

class Writer {
public:
    // Hand-written lines go into the same code list as the generated ones, so the program keeps
    // the order in which the calls were made.
    void Raw(const std::string& line) { EmitLine(line); }
    // Writes the value low byte first. movff takes a full address, so the selected bank does not
    // matter and is not changed, but W is overwritten. Anything a case needs in W must therefore
    // be loaded after the last call of this.
    void Set(uint32_t address, int width, uint64_t value) {
        for (int k = 0; k < width; ++k) {
            Raw("\tmovlw " + std::to_string((value >> (8 * k)) & 0xFF));
            Raw("\tmovff WREG, " + gpsim::Hex(address + static_cast<uint32_t>(k)));
        }
    }
    // One bit through the bank select register: the bit bytes hold several variables.
    void SetBit(uint32_t address, uint8_t bit, bool on) {
        // bsf and bcf take only the low 8 bits of the address, so the bank is selected first and
        // the final operand 1 asks for banked access. The bank register is changed here without
        // the emitter knowing.
        Raw("\tmovlb " + std::to_string(address >> 8));
        Raw(std::string(on ? "\tbsf " : "\tbcf ") + gpsim::Hex(address & 0xFF) + ", " + std::to_string(bit) + ", 1");
    }
    // The bit as 0 or 1 into a cell.
    void CopyBit(uint32_t address, uint8_t bit, uint32_t to) {
        // W starts at 0 and btfsc skips the second movlw when the bit is clear, so W ends as 0 or
        // 1. Both W and the selected bank are overwritten.
        Raw("\tmovlb " + std::to_string(address >> 8));
        Raw("\tmovlw 0");
        Raw("\tbtfsc " + gpsim::Hex(address & 0xFF) + ", " + std::to_string(bit) + ", 1");
        Raw("\tmovlw 1");
        Raw("\tmovff WREG, " + gpsim::Hex(to));
    }
    // movff goes from memory to memory, so neither W nor the selected bank changes.
    void Copy(uint32_t from, uint32_t to, int width) {
        for (int k = 0; k < width; ++k)
            Raw("\tmovff " + gpsim::Hex(from + static_cast<uint32_t>(k)) + ", " +
                gpsim::Hex(to + static_cast<uint32_t>(k)));
    }
};

// A bit variable has no address of its own: it is one bit of a named byte that it may share with
// others.
struct BitRef {
    std::string byte;
    uint8_t bit;
    uint32_t address;
};
BitRef BitOf(const std::string& name) {
    const SymbolEntry& e = Entry(name);
    // For a bit, the symbol's Value holds the name of the byte and the low 8 bits of Size hold the
    // bit number. The address is looked up under the byte's name.
    return {e.Value, static_cast<uint8_t>(e.Size & 0xFF), Address(e.Value)};
}

// Emits one case into the code list; its cells join `cells` from `next` on.
void EmitCase(const Case& c, Writer& w, gpsim::Cells& cells, uint32_t& next, int n) {
    const std::string a = c.array.name;
    const int width = c.array.word ? 2 : 1;
    const uint32_t base = Address(a);
    // The element's address is worked out here independently of the generated code: element 9 of a
    // word array lies 18 bytes past the base.
    const uint32_t at = base + static_cast<uint32_t>(c.element * width);
    const bool hasNext = c.element + 1 < c.array.count;
    // The element after this one is watched for stray writes; the last element has none, so the
    // one before it is used. No array here has a single element, so one of the two exists.
    const uint32_t neighbour = hasNext ? at + static_cast<uint32_t>(width) : at - static_cast<uint32_t>(width);
    const uint32_t sentinel = c.array.word ? 0xC3A5 : 0xC3;
    const BitRef xt = BitOf("XT"), vt = BitOf("VT"), tt = BitOf("TT");
    const std::string tag = "C" + std::to_string(n);

    // Index.
    const std::string k = std::to_string(c.element);
    switch (c.index) {
        case Idx::Byte: w.Set(Address("XB"), 1, static_cast<uint32_t>(c.element)); break;
        // The bytes above the low one are filled with other bits on purpose. Element 5 gives XW =
        // 0x0105, and the access must still reach element 5, since only the low byte selects an
        // element in arrays of this size. The DWORD index below works the same way.
        case Idx::Word: w.Set(Address("XW"), 2, 0x100u + static_cast<uint32_t>(c.element)); break;
        case Idx::Dword: w.Set(Address("XD"), 4, 0x7A3B2C00u + static_cast<uint32_t>(c.element)); break;
        case Idx::Bit: w.SetBit(xt.address, xt.bit, c.element != 0); break;
        default: break;
    }
    // Element, neighbour, value and target.
    w.Set(neighbour, width, sentinel);
    // For a store the element starts with a fixed pattern, so a store that writes nothing, or only
    // one byte of a word, leaves it visible. For a load it holds the value to be read.
    w.Set(at, width, c.store ? 0x5A5A : c.value);
    if (c.store) {
        w.Set(Address("VB"), 1, c.value);
        w.Set(Address("VW"), 2, c.value);
        // The top byte is never zero, so the store must leave out the upper part of the DWORD to
        // give the expected element.
        w.Set(Address("VD"), 4, c.value | 0x5A000000u);
        w.SetBit(vt.address, vt.bit, (c.value & 1) != 0);
    } else {
        // The targets start with nonzero bytes, so a load into a wider variable must clear the
        // upper bytes itself. The bit target starts as the opposite of the expected bit, so a load
        // that does nothing fails.
        w.Set(Address("TB"), 1, 0x99);
        w.Set(Address("TW"), 2, 0x9999);
        w.Set(Address("TD"), 4, 0x99999999u);
        w.SetBit(tt.address, tt.bit, (c.value & 1) == 0);
    }
    // W is loaded last because the setup above uses it. It holds either the value to store or the
    // index; the two never compete, since a value in W exists only with a constant index.
    if (c.index == Idx::W || c.part == Part::Wreg) w.Raw("\tmovlw " + (c.part == Part::Wreg && c.store ? std::to_string(c.value & 0xFF) : k));
    // The setup code has switched banks without telling the emitter. 255 is no bank of this RAM,
    // so the first banked access has to select its bank instead of relying on an old one.
    CurrentRamBank = 255;
    WValueUnknown = 1;

    const std::string x = c.index == Idx::Word ? "XW" : c.index == Idx::Dword ? "XD" : "XB";
    const std::string val = c.part == Part::Word ? "VW" : c.part == Part::Dword ? "VD" : "VB";
    // The descriptor holds the index's name or text, its type and its bit number. For a bit index
    // the name is that of the byte containing the bit, and for a constant it is the decimal text.
    ArrayIndexDescriptorRecord d;
    switch (c.index) {
        case Idx::W: d = {"WREG", TypeCode::IndexInWreg, 0}; break;
        case Idx::Byte: d = {x, TypeCode::Byte, 0}; break;
        case Idx::Word: d = {x, TypeCode::Word, 0}; break;
        case Idx::Dword: d = {x, TypeCode::Dword, 0}; break;
        case Idx::Const: d = {k, TypeCode::IntConstant, 0}; break;
        case Idx::Bit: d = {xt.byte, TypeCode::Bit, xt.bit}; break;
    }
    const auto ep = static_cast<ElementPart>(static_cast<int>(c.part));
    bool ok;
    if (c.store) {
        // The value is passed by name in the form its type needs: the containing byte for a bit,
        // decimal text for a constant, otherwise the variable. Constants keep their full size, so
        // 0x1FFFF goes in as 131071 and the member has to cut it.
        const std::string name = c.part == Part::Bit ? vt.byte : c.part == Part::Const ? std::to_string(c.value) : val;
        ok = StoreElement(c.array.word, ep, name, vt.bit, a, d);
    } else {
        const std::string t = c.part == Part::Word ? "TW" : c.part == Part::Dword ? "TD" : c.part == Part::Bit ? tt.byte : "TB";
        ok = LoadElement(c.array.word, ep, a, d, c.part == Part::Wreg ? "" : t, tt.bit);
    }
    // This is reached when Exists lists a combination that the generator does not serve. MakeBatch
    // catches the exception and reports the case by name.
    if (!ok) throw std::runtime_error("no member for " + c.Describe());
    CurrentRamBank = 255;

    if (c.store) {
        // One cell per case: the element's bytes, then its neighbour's low byte.
        const uint32_t expected = StoredValue(c) | ((sentinel & 0xFF) << 16);
        // Clearing the cell first gives the bytes not copied below a known value. Bytes 0 and 1
        // hold the element, byte 2 the neighbour's low byte. A byte store of 0x56 expects
        // 0x00C30056, a word store of 0x3456 expects 0x00A53456.
        w.Set(next, 4, 0);
        w.Copy(at, next, width);
        w.Copy(neighbour, next + 2, 1);
        cells.Add(tag, next, 4, expected);
        next += 4;
        return;
    }
    // A BYTE target or W receives the low byte of the element, while WORD and DWORD targets
    // receive the whole element with zeros above it.
    const uint32_t low = c.value & 0xFF, full = c.array.word ? c.value & 0xFFFF : c.value & 0xFF;
    // The target, copied into the case's cell: (variable, width, expected).
    auto cell = [&](const std::string& variable, int width, uint32_t expected) {
        // All bytes of the target are compared, not just the element's, so upper bytes left at
        // their starting pattern make the case fail. The cell takes exactly the target's width.
        w.Copy(Address(variable), next, width);
        cells.Add(tag, next, width, expected);
        next += static_cast<uint32_t>(width);
    };
    switch (c.part) {
        case Part::Wreg:
            // W has to be saved by the first instruction after the load, because the other copy
            // helpers or the next case's setup may overwrite it.
            w.Raw("\tmovff WREG, " + gpsim::Hex(next));
            cells.Add(tag, next, 1, low);
            next += 1;
            break;
        case Part::Byte: cell("TB", 1, low); break;
        case Part::Word: cell("TW", 2, full); break;
        case Part::Dword: cell("TD", 4, full); break;
        case Part::Bit:
            w.CopyBit(tt.address, tt.bit, next);
            cells.Add(tag, next, 1, c.value & 1);
            next += 1;
            break;
        default: break;
    }
}

gpsim::Batch MakeBatch(const std::vector<Case>& cases) {
    gpsim::Batch b;
    // The whole batch runs with the layout of its first case, so its cases must all share one.
    // RunInBatches is given the layout's name as the key for that.
    const std::string errors = Compile(*cases.front().layout);
    if (!errors.empty()) {
        b.failures.push_back("layout " + std::string(cases.front().layout->name) + ": " + errors);
        return b;
    }
    uint32_t top = 0;
    std::ostringstream head;
    head << gpsim::kHead;
    // The generated code may use these names for jumps, so each is defined as a macro that expands
    // to a plain goto.
    for (const char* m : {"Go@to", "G@oto", "F@Jump"}) head << m << " macro target\n goto target\n endm\n";
    for (const auto& e : SymbolTable.Entries) {
        // Only names that stand for a RAM byte become EQU lines. Bits are skipped because they are
        // reached through their containing byte, and the remaining tests drop registers, entries
        // without RAM, labels, dotted names and entries still at address 0.
        if (e.StorageClass == StorageClass::DeviceRegister || e.StorageClass == StorageClass::NoRam ||
            e.Type == TypeCode::Bit || IsLabel(e.Name) || e.Name.find('.') != std::string::npos || e.Address == 0)
            continue;
        head << e.Name << " EQU " << gpsim::Hex(e.Address) << "\n";
        // The highest address named is kept so that the result cells can start right above the
        // variables and no case overwrites the result of an earlier one.
        top = std::max<uint32_t>(top, e.Address);
    }
    // Only the symbol table is wanted from the compile; its code is dropped before the cases write
    // theirs.
    CodeList.Clear();
    gpsim::Cells cells;
    Writer w;
    uint32_t next = top + 1;
    int n = 0;
    // A missing symbol or member becomes a failure of this batch instead of an exception that ends
    // the whole sweep.
    try {
        for (const Case& c : cases) EmitCase(c, w, cells, next, n++);
    } catch (const std::exception& ex) {
        b.failures.push_back(ex.what());
        return b;
    }
    // next is the first address after the last cell. Larger batches or more scalars push it up,
    // and this check reports that before cells land outside the RAM.
    if (next > 0x5FF) b.failures.push_back("the result cells do not fit the RAM");
    std::ostringstream body;
    body << " ORG 0\n\tmovlb 0\n";
    for (const auto& l : CodeList.lines) body << l << "\n";
    body << gpsim::kTail;
    b.text = cells.Program(head.str(), body.str(), &b.firstExpect);
    return b;
}

class ArrayRun : public CompilerTest {};

// The longest sweep is split into parts that ctest runs side by side.
class ArrayRunPart : public gpsim::PartsOf<ArrayRun, 2> {};

// This guards the premise of the sweep: if all arrays came to lie in one bank, missing bank
// selects could go unnoticed. The placement is printed on failure because it depends on the
// compiler's own arrangement.
TEST_F(ArrayRun, LayoutsPutArraysInSeveralBanksAndOneAcrossABoundary) {
    std::map<std::string, uint32_t> bankOf;
    std::string placed;
    bool crossing = false;
    for (const Layout& l : Layouts()) {
        ASSERT_EQ(Compile(l), "") << l.name;
        for (const ArrayDecl& a : l.arrays) {
            // The last byte is found from the element count times the width: WA200 takes 400
            // bytes, so its last one lies 399 past the first.
            const uint32_t first = Address(a.name), last = first + static_cast<uint32_t>(a.count * (a.word ? 2 : 1) - 1);
            bankOf[a.name] = first >> 8;
            placed += std::string(a.name) + " " + gpsim::Hex(first) + ".." + gpsim::Hex(last) + "  ";
            if ((first >> 8) != (last >> 8) && std::string(a.name) == "BA10") crossing = true;
        }
    }
    EXPECT_TRUE(crossing) << placed;
    std::set<uint32_t> banks;
    for (const auto& [name, bank] : bankOf) banks.insert(bank);
    EXPECT_GE(banks.size(), 3u);
}

TEST_P(ArrayRunPart, EveryMemberOnFirstMiddleAndLastElements) {
    const std::vector<Case> cases = AllCases();
    // A mistake in Exists or in the layouts could shrink the list and still let the sweep pass, so
    // a minimum number of cases is required.
    ASSERT_GT(cases.size(), 500u);
    const auto failures = gpsim::RunInBatches<Case>(
        cases, {"arrays", "TARVEL_KEEP_ARRAYS", {}}, 30, 4, [](const Case& c) { return std::string(c.layout->name); },
        MakeBatch, ThisPart());
    gpsim::ExpectNoFailures(failures, 40);
}


// ---------------------------------------------------------------------------------------------
// Statements
// ---------------------------------------------------------------------------------------------

struct Program {
    const char* name;
    std::vector<std::string> lines;
    std::map<std::string, int64_t> expected;  // variable -> value at the end
};

// Types other than WORD and DWORD are compared as one byte, which fits the BYTE variables the
// programs name as results.
int WidthOf(uint8_t type) { return type == TypeCode::Word ? 2 : type == TypeCode::Dword ? 4 : 1; }

// Returns an empty string when all variables end with their expected values, otherwise the reason:
// compiler errors, an unknown variable or the runner's output.
std::string RunProgram(const Program& p) {
    statementtests::CompilePasses(p.lines, 0);
    PlaceWordArrayHeads();
    std::string errors;
    for (const auto& m : MessageList.lines)
        if (m.find("Error") != std::string::npos) errors += m + "\n";
    if (!errors.empty()) return "compiler errors:\n" + errors;
    std::ostringstream head, body;
    head << gpsim::kHead;
    for (const char* m : {"Go@to", "G@oto", "F@Jump"}) head << m << " macro target\n goto target\n endm\n";
    // Whole programs may also call subroutines, so this macro is defined in addition to the jump
    // macros.
    head << "F@Call macro target\n call target\n endm\n";
    for (const auto& e : SymbolTable.Entries)
        if (e.StorageClass != StorageClass::DeviceRegister && e.StorageClass != StorageClass::NoRam &&
            e.Type != TypeCode::Bit && !IsLabel(e.Name) && e.Name.find('.') == std::string::npos && e.Address != 0)
            head << e.Name << " EQU " << gpsim::Hex(e.Address) << "\n";
    gpsim::Cells cells;
    for (const auto& [name, value] : p.expected) {
        // A variable with a one-letter name is stored with an underscore in front, so R is looked
        // up as _R. Longer names are looked up unchanged.
        const std::string stored = name.size() == 1 ? "_" + name : name;
        const int32_t i = SymbolTable.Find(stored);
        if (i < 0) return "no variable " + name;
        const SymbolEntry& e = SymbolTable.Entries[static_cast<size_t>(i)];
        cells.Add(name, e.Address, WidthOf(e.Type), value);
    }
    body << " ORG 0\n\tmovlb 0\n";
    for (const auto& l : CodeList.lines) body << l << "\n";
    body << gpsim::kTail;
    std::string out;
    const bool passed =
        gpsim::RunWrapped(cells.Program(head.str(), body.str()), {"arraystm", "TARVEL_KEEP_ARRAYS", {}}, out);
    // The runner's output is cut to 3000 characters to keep the failure message readable.
    return passed ? std::string() : out.substr(0, 3000);
}

const std::vector<std::string>& Declarations() {
    // BB with 150 elements and WB with 140 are past the 128-element limit, so they use the pointer
    // and product forms, while BA and WA stay within PLUSW0's reach.
    static const std::vector<std::string> lines = {
        "DIM BA[10] AS BYTE", "DIM WA[10] AS WORD", "DIM BB[150] AS BYTE", "DIM WB[140] AS WORD",
        "DIM I AS BYTE", "DIM J AS BYTE", "DIM K AS WORD", "DIM D AS DWORD", "DIM T AS BIT",
        "DIM R AS BYTE", "DIM F AS BYTE", "DIM S AS WORD", "DIM U AS DWORD", "DIM Q AS BYTE", "DIM B AS BYTE", "DIM W AS WORD"};
    return lines;
}

// The body is appended after the declarations, so each program starts with the same variables in
// the same order.
std::vector<std::string> With(std::vector<std::string> body) {
    std::vector<std::string> all = Declarations();
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

const std::vector<Program>& Programs() {
    // Several results rest on cutting to a width. K = 261 is 256 + 5, so BA[K] is BA[5] and S
    // begins as 33 + 44. WA[5] = 701 stored into a byte leaves 189. -5 is 251 in a byte element
    // and 65531 in a word element. WA[0] = 258 starts the BYTE loop at 2, so it runs for 2, 3 and
    // 4 and B ends at 3.
    static const std::vector<Program> programs = {
        {"constant, variable, word, dword and bit indexes as targets and sources",
         With({"I = 3", "K = 261", "D = 7", "T = 1", "BA[2] = 11", "BA[I] = 22", "BA[K] = 33", "BA[D] = 44",
               "BA[T] = 55", "R = BA[2] + BA[3]", "S = BA[5] + BA[7]", "Q = BA[1]",
               "WA[9] = 60000", "WA[I] = 1234", "WA[K] = 515", "S = WA[9] - WA[3]", "U = WA[5]", "W = WA[T]"}),
         {{"R", 33}, {"S", 60000 - 1234}, {"Q", 55}, {"U", 515}, {"W", 0}}},
        {"index expressions on both sides, and element copies",
         With({"I = 2", "J = 5", "BA[I + 1] = 9", "BA[J - 1] = BA[I + 1] * 2", "WA[I * 2] = 700",
               "WA[J] = WA[I * 2] + 1", "BB[I] = 77", "WA[I + J] = BB[I]", "BA[0] = WA[J]", "R = BA[4]",
               "S = WA[5]", "W = WA[7]", "Q = BA[0]"}),
         {{"R", 18}, {"S", 701}, {"W", 77}, {"Q", 701 & 0xFF}}},
        {"signs into elements; neighbours keep their values",
         With({"B = 5", "BA[3] = 100", "BA[5] = 100", "BA[4] = -B", "WA[2] = -B", "WA[3] = ~B", "WA[1] = 7",
               "WA[4] = -WA[1]", "BA[6] = ~BA[5]", "R = BA[3] + BA[5]", "Q = BA[4]",
               "S = WA[2]", "W = WA[3]", "K = WA[4]", "I = BA[6]", "J = BA[7]"}),
         {{"R", 200}, {"Q", 251}, {"S", 65531}, {"W", 65530}, {"K", 65529}, {"I", 155}}},
        {"large arrays with the pointer and product forms, filled in a loop",
         With({"S = 0", "FOR I = 0 TO 149 : BB[I] = I : NEXT", "FOR I = 0 TO 139 : WB[I] = I * 300 : NEXT",
               "FOR I = 0 TO 149 : S = S + BB[I] : NEXT", "W = WB[139]", "K = WB[70]", "R = BB[149]"}),
         {{"S", 149 * 150 / 2}, {"W", (139 * 300) & 0xFFFF}, {"K", 21000}, {"R", 149}}},
        {"INC and DEC of elements with every index kind",
         With({"I = 4", "T = 1", "BA[4] = 255", "WA[4] = 255", "BA[1] = 0", "WA[1] = 0", "INC BA[I]", "INC WA[I]",
               "DEC BA[T]", "DEC WA[T]", "BB[140] = 9", "INC BB[I + 136]", "WB[139] = 1000", "DEC WB[139]",
               "R = BA[4]", "S = WA[4]", "Q = BA[1]", "W = WA[1]", "J = BB[140]", "K = WB[139]"}),
         {{"R", 0}, {"S", 256}, {"Q", 255}, {"W", 65535}, {"J", 10}, {"K", 999}}},
        {"elements in conditions and a WORD element as a BYTE FOR start",
         With({"WA[2] = 3", "BA[1] = 7", "R = 0", "IF BA[1] = 7 THEN R = R + 1", "IF WA[2] <> BA[1] THEN R = R + 2",
               "I = 1", "IF BA[I] = WA[2] + 4 THEN R = R + 4", "IF WA[2] = 4 THEN R = R + 8", "Q = 0", "FOR J = WA[2] TO 5 : INC Q : NEXT",
               "WA[0] = 258", "B = 0", "FOR I = WA[0] TO 4 : INC B : NEXT"}),
         {{"R", 7}, {"Q", 3}, {"B", 3}}},
    };
    return programs;
}

TEST_F(ArrayRun, StatementsGiveTheirExpectedValues) {
    for (const Program& p : Programs()) {
        const std::string failure = RunProgram(p);
        // EXPECT lets the other programs run after a failure, and the program's name is printed
        // with the reason.
        EXPECT_TRUE(failure.empty()) << p.name << "\n" << failure;
    }
}

// The range leaves out its upper end, so the part numbers run from 0 to kParts - 1, and together
// they cover the whole list of cases.
INSTANTIATE_TEST_SUITE_P(Shard, ArrayRunPart, ::testing::Range(0, ArrayRunPart::kParts));

}  // namespace
}  // namespace compilertest
