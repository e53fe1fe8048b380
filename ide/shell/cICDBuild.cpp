/*
 * Gathers what a build left on disk and puts it into a TICD, with LoadICDBuild as the driver.
 * ReadCoff parses the COFF image into line records and symbols, PositionTable turns the records
 * into the list whose index is the position number, and DebugVariables turns the symbols into
 * explorer entries. The HEX text supplies the identification code and the result file the clock.
 * The steps that report failure come before the first change to the TICD, so a failed result
 * leaves its previous tables in place.
 */
#include "ide/shell/cICDBuild.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace ide {

namespace {

constexpr std::uint16_t kMagicV2 = 0x1240;
// Record sizes in bytes. Fields are fetched by offset and not through structs, because some are
// unaligned, such as the four-byte address at offset 6 of a line entry.
constexpr std::size_t kFileHeader = 20, kSectionHeader = 40, kLineEntry = 16, kSymbol = 20;
constexpr int kClassFile = 103;
constexpr std::uint32_t kDerivedArray = 3;

// Reads little-endian numbers. A read past the end gives 0 and clears `ok`, which stays false, so
// a run of fields can be read first and tested once. It keeps a reference, so the string must
// outlive it.
struct Cursor {
    const std::string& data;
    bool ok = true;
    std::uint32_t U32(std::size_t at) {
        // Testing `at` first keeps the unsigned subtraction from wrapping. The comma expression
        // clears `ok` and then returns 0.
        if (at > data.size() || data.size() - at < 4) return ok = false, 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
        return v;
    }
    std::uint16_t U16(std::size_t at) {
        if (at > data.size() || data.size() - at < 2) return ok = false, 0;
        return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8));
    }
    std::uint8_t U8(std::size_t at) {
        if (at >= data.size()) return ok = false, 0;
        return static_cast<std::uint8_t>(data[at]);
    }
};

// Ends at a NUL, at `limit` or at the end of the data, so a name that fills its eight-byte field
// without a terminator is still read whole.
std::string CString(const std::string& data, std::size_t at, std::size_t limit) {
    std::string s;
    for (std::size_t i = at; i < data.size() && s.size() < limit && data[i] != '\0'; ++i) s.push_back(data[i]);
    return s;
}

}  // namespace

// `error` may be null. On false, `info` may already be cleared or partly filled, so the caller
// must not use it.
bool ReadCoff(const std::string& data, TCoffInfo* info, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    Cursor c{data};
    if (data.size() < kFileHeader || c.U16(0) != kMagicV2) return fail("not a COFF file of the PIC18 tools");
    const std::uint16_t sections = c.U16(2);
    const std::uint32_t symbolsAt = c.U32(8);
    const std::uint32_t symbols = c.U32(12);
    const std::uint16_t optional = c.U16(16);
    // Dividing the remaining space by the record size bounds the count without a product that
    // could overflow.
    if (symbolsAt > data.size() || symbols > (data.size() - symbolsAt) / kSymbol) return fail("the symbol table lies outside the file");
    const std::size_t stringsAt = symbolsAt + static_cast<std::size_t>(symbols) * kSymbol;
    // The string table follows the last symbol, and its leading size includes its own four bytes.
    // That is why offsets below 4 are refused. A file without the table gets size 0, which makes
    // every offset invalid.
    const std::uint32_t stringsSize = stringsAt + 4 <= data.size() ? c.U32(stringsAt) : 0;
    if (stringsSize > data.size() - std::min(stringsAt, data.size())) return fail("the string table lies outside the file");
    // A zero first word means that the second word is an offset into the string table; otherwise
    // the eight bytes are the name itself.
    auto nameAt = [&](std::size_t entry) -> std::string {
        if (c.U32(entry) == 0) {
            const std::uint32_t offset = c.U32(entry + 4);
            if (offset < 4 || offset >= stringsSize) return {};
            return CString(data, stringsAt + offset, 256);
        }
        return CString(data, entry, 8);
    };

    // Symbols: file names by symbol index, variables.
    std::map<std::uint32_t, std::string> files;
    info->Variables.clear();
    for (std::uint32_t i = 0; i < symbols; ++i) {
        const std::size_t at = symbolsAt + static_cast<std::size_t>(i) * kSymbol;
        const std::string name = nameAt(at);
        const std::uint32_t value = c.U32(at + 8);
        const auto section = static_cast<std::int16_t>(c.U16(at + 12));
        const std::uint32_t type = c.U32(at + 14);
        const std::uint8_t storage = c.U8(at + 18);
        const std::uint8_t aux = c.U8(at + 19);
        // A file's name is reached through the auxiliary record after its symbol. The test on `i +
        // 1` keeps that record inside the checked table.
        if (storage == kClassFile && aux >= 1 && i + 1 < symbols) {
            const std::uint32_t offset = c.U32(at + kSymbol);
            if (offset >= 4 && offset < stringsSize) files[i] = CString(data, stringsAt + offset, 4096);
        } else if (section == -1 && type != 0 && !name.empty()) {
            TCoffVariable v;
            v.Name = name;
            v.Address = static_cast<int>(value);
            v.Type = type;
            // The two bits above the base type tell an array, whose size and first dimension are
            // in the auxiliary record.
            if (((type >> 5) & 3) == kDerivedArray && aux >= 1 && i + 1 < symbols) {
                const std::size_t a = at + kSymbol;
                v.SizeBytes = c.U16(a + 6);
                v.Elements = c.U16(a + 8);
            }
            info->Variables.push_back(v);
        }
        // Auxiliary records take up symbol numbers: after symbol 5 with one of them, the next
        // symbol is 7. Skipping them keeps their bytes from being read as symbols.
        i += aux;
    }

    // Line records of every section.
    info->Lines.clear();
    const std::size_t headersAt = kFileHeader + optional;
    if (headersAt > data.size() || sections > (data.size() - headersAt) / kSectionHeader) return fail("the section headers lie outside the file");
    for (std::uint16_t s = 0; s < sections; ++s) {
        const std::size_t at = headersAt + static_cast<std::size_t>(s) * kSectionHeader;
        const std::uint32_t linesAt = c.U32(at + 28);
        const std::uint16_t count = c.U16(at + 34);
        if (count == 0) continue;
        if (linesAt > data.size() || count > (data.size() - linesAt) / kLineEntry) return fail("a line table lies outside the file");
        for (std::uint16_t n = 0; n < count; ++n) {
            const std::size_t e = linesAt + static_cast<std::size_t>(n) * kLineEntry;
            const auto file = files.find(c.U32(e));
            // A record whose file symbol is unknown has no source to show and is dropped.
            if (file == files.end()) continue;
            info->Lines.push_back({c.U32(e + 6), file->second, c.U16(e + 4)});
        }
    }
    if (!c.ok) return fail("the file ends early");
    return true;
}

std::vector<TCoffLine> PositionTable(const std::vector<TCoffLine>& lines) {
    std::vector<TCoffLine> sorted = lines;
    // A stable sort keeps records with equal addresses in file order, so position numbers are the
    // same on every load.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Address < b.Address; });
    std::vector<TCoffLine> table;
    for (const auto& l : sorted) {
        // The monitor stops only in program memory; records of the configuration, ID or EEPROM
        // spaces (0x200000 and up) are never positions, and they sort last, so no index moves.
        if (l.Address >= kProgramSpaceEnd) break;
        if (!table.empty() && table.back().Line == l.Line && table.back().File == l.File) continue;
        table.push_back(l);
    }
    return table;
}

std::vector<TICDVariable> DebugVariables(const std::vector<TCoffVariable>& symbols) {
    std::vector<TICDVariable> out;
    for (const auto& s : symbols) {
        TICDVariable v;
        v.Name = s.Name.size() == 2 && s.Name[0] == '_' ? s.Name.substr(1) : s.Name;
        v.Address = s.Address;
        const std::uint32_t base = s.Type & 0x1F;
        const bool array = ((s.Type >> 5) & 3) == kDerivedArray;
        // Base types not listed here count as one byte wide.
        const int elementSize = base == 13 ? 2 : base == 15 || base == 6 || base == 7 ? 4 : 1;
        if (array) {
            v.VarKind = TICDVariable::Array;
            v.SizeCode = elementSize == 2 ? TICDVariable::Word : TICDVariable::Byte;
            const int bytes = s.SizeBytes > 0 ? s.SizeBytes : s.Elements * elementSize;
            // The recorded byte size wins over the element count. A word array of 20 bytes has 10
            // elements; three four-byte elements without a recorded size become 12 single bytes.
            v.ElementCount = v.SizeCode == TICDVariable::Word ? bytes / 2 : bytes;
        } else if (elementSize == 4) {
            v.VarKind = TICDVariable::Array;
            v.SizeCode = TICDVariable::Byte;
            v.ElementCount = 4;
        } else {
            v.SizeCode = elementSize == 2 ? TICDVariable::Word : TICDVariable::Byte;
        }
        // An array with no usable size has nothing to show, so it is left out.
        if (v.VarKind == TICDVariable::Array && v.ElementCount <= 0) continue;
        out.push_back(v);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return out;
}

std::string IdentificationCodeOfHex(const std::string& hexText) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : hexText) {
        crc ^= ch;
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    char buffer[8];
    // The low 24 bits are kept, which makes six digits and the terminator fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%06X", crc & 0xFFFFFFu);
    return buffer;
}

// Takes the fourth comma-separated field. Text that is not a number makes `stoi` throw, and values
// outside 1 to 100 are refused; both end in the default 64.
int OscillatorOfResults(const std::string& resultText) {
    const std::string first = resultText.substr(0, resultText.find_first_of("\r\n"));
    std::vector<std::string> fields;
    std::stringstream in(first);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    if (fields.size() >= 4) {
        try {
            const int mhz = std::stoi(fields[3]);
            if (mhz > 0 && mhz <= 100) return mhz;
        } catch (...) {
        }
    }
    return 64;
}

std::string AddIcdDeclare(const std::string& preamble) {
    if (preamble.find("DECLARE ICD_REQ ON") != std::string::npos) return preamble;
    std::string text = preamble;
    // Ends an unfinished last line first, so that the declaration does not join it.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    return text + "DECLARE ICD_REQ ON\r\n";
}

namespace {
// Binary mode keeps the line ends as stored, on which the HEX checksum depends. A file that cannot
// be opened gives empty text, so a missing .kve leads to the default oscillator.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

ICDLoadResult LoadICDBuild(const std::filesystem::path& source, const std::filesystem::path& modelFile, TICD& icd,
                           std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path cof = source, hex = source, kve = source;
    cof.replace_extension(".cof");
    hex.replace_extension(".hex");
    kve.replace_extension(".kve");
    const auto sourceTime = fs::last_write_time(source, ec);
    // A .cof with the same time as the source counts as current.
    if (ec || !fs::exists(cof) || !fs::exists(hex) || fs::last_write_time(cof, ec) < sourceTime) {
        if (error) *error = cof.string() + " is missing or older than the source";
        return ICDLoadResult::BuildRequired;
    }
    TCoffInfo info;
    if (!ReadCoff(ReadAll(cof), &info, error)) return ICDLoadResult::BuildRequired;
    const std::vector<TCoffLine> positions = PositionTable(info.Lines);
    if (positions.empty()) {
        if (error) *error = cof.string() + " has no line records";
        return ICDLoadResult::BuildRequired;
    }
    TICDModel model;
    if (!model.LoadFromFile(modelFile.string(), error)) return ICDLoadResult::ModelVersion;
    model.IdentificationCode = IdentificationCodeOfHex(ReadAll(hex));
    model.LongPositions = positions.size() >= 65535;
    icd.ClearLineTable();
    for (const auto& p : positions) {
        // Paths as the host names the files it edits: absolute, relative ones taken from the source's folder.
        fs::path file = fs::path(p.File).is_absolute() ? fs::path(p.File) : source.parent_path() / p.File;
        // Entries must be added in table order, because the debugger looks a position up by index.
        icd.LineTable.push_back(std::make_unique<TICDLineItem>(TICDLineItem{p.Line, fs::weakly_canonical(file, ec).string()}));
    }
    icd.Variables.Variables = DebugVariables(info.Variables);
    icd.Variables.OSC = OscillatorOfResults(ReadAll(kve));
    // Holds a first and a last address for each variable: ten words at 0x60 take 20 bytes and give
    // 0x60 and 0x73.
    std::vector<int> addresses;
    for (const auto& v : icd.Variables.Variables) {
        const int bytes = v.VarKind == TICDVariable::Array ? (v.SizeCode == TICDVariable::Word ? 2 : 1) * v.ElementCount
                          : v.SizeCode == TICDVariable::Word ? 2 : 1;
        addresses.push_back(v.Address);
        addresses.push_back(v.Address + std::max(bytes, 1) - 1);
    }
    model.MarkVariableRanges(addresses);
    icd.Model = std::move(model);
    return ICDLoadResult::Ok;
}

}  // namespace ide
