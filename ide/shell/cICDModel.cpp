/*
 * Carries the debugger's target model to and from a tagged binary stream, computes values and link
 * settings for it, and keeps the breakpoint table. SaveToString puts a header before
 * TICDModel::Write, which sends four object lists through TStreamWriter. LoadFromString reads the
 * same sequence through TStreamReader into a temporary model, which replaces the current one once
 * the checks have passed. Writer and reader number objects and class names in order of first
 * appearance, so both must register them at the same point. The breakpoint table is separate and
 * guarded by its own mutex.
 */
#include "ide/shell/cICDModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ide {

// ---- object stream ----------------------------------------------------------------------------

namespace {
constexpr std::int32_t kCodeNew = 0, kCodeNamed = 1, kCodeBefore = 2, kCodeNone = 15;
// A model needs two levels, a list and its items; the cap bounds the recursion of ReadObject when
// lists hold lists.
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxName = 64;
}  // namespace

// A null entry is written as the code for no object, so gaps left by SetItem survive a round trip.
void TSerializeList::Write(TStreamWriter& writer) const {
    writer.WriteListBegin();
    for (const TSerialize* item : items_) writer.WriteObject(item);
    writer.WriteListEnd();
}

// The pointers belong to the reader, so the list must not be used once the reader is gone.
void TSerializeList::Read(TStreamReader& reader) {
    items_.clear();
    reader.ReadListBegin();
    while (!reader.EndOfList()) items_.push_back(reader.ReadObject());
}

void TSerializeList::SetItem(std::size_t index, TSerialize* object) {
    if (index >= items_.size()) items_.resize(index + 1, nullptr);
    items_[index] = object;
}

// Least significant byte first, whatever the host's byte order: 258 is stored as 02 01 00 00.
void TStreamWriter::WriteInteger(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The length goes first and nothing ends the text, so zero bytes inside it are kept.
void TStreamWriter::WriteString(const std::string& text) {
    WriteInteger(static_cast<std::int32_t>(text.size()));
    data_ += text;
}

// The first register of a model is written as 0 and its class name, the second as 1 and position
// 1, because TSerializeList already took position 0.
void TStreamWriter::WriteObject(const TSerialize* object) {
    if (!object) {
        WriteInteger(kCodeNone);
        return;
    }
    if (auto it = written_.find(object); it != written_.end()) {
        WriteInteger(kCodeBefore);
        WriteInteger(it->second);
        return;
    }
    const std::string name = object->ClassName();
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end()) {
        WriteInteger(kCodeNamed);
        WriteInteger(static_cast<std::int32_t>(found - names_.begin()));
    } else {
        WriteInteger(kCodeNew);
        WriteString(name);
        names_.push_back(name);
    }
    // The number is taken before the object's own data is written, so a list has a lower number
    // than its items, just as in the reader.
    const auto index = static_cast<std::int32_t>(written_.size());
    written_[object] = index;
    object->Write(*this);
}

std::int32_t TStreamReader::ReadInteger() {
    if (data_.size() - pos_ < 4) throw StreamError("the stream ends early");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
}

std::string TStreamReader::ReadString() {
    const std::int32_t length = ReadInteger();
    // A negative length is refused before the cast would turn it into a huge size. Comparing with
    // the bytes left avoids a sum that could overflow.
    if (length < 0 || static_cast<std::size_t>(length) > data_.size() - pos_) throw StreamError("a text runs past the stream's end");
    std::string text = data_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return text;
}

void TStreamReader::ReadListBegin() {
    if (ReadInteger() != TStreamWriter::kListBegin) throw StreamError("a list was expected");
}

// Looks four bytes ahead and steps back unless they are the end mark. The object codes 0, 1, 2 and
// 15 cannot be mistaken for it.
bool TStreamReader::EndOfList() {
    if (data_.size() - pos_ >= 4) {
        const std::size_t keep = pos_;
        if (ReadInteger() == TStreamWriter::kListEnd) return true;
        pos_ = keep;
        return false;
    }
    throw StreamError("a list is not closed");
}

TSerialize* TStreamReader::ReadObject() {
    // Only the low byte counts as the code; the upper three are ignored.
    const std::int32_t code = ReadInteger() & 0xFF;
    TSerialize* result = nullptr;
    if (code == kCodeNone) {
    } else if (code == kCodeBefore) {
        const std::int32_t index = ReadInteger();
        if (index < 0 || static_cast<std::size_t>(index) >= objects_.size()) throw StreamError("an object index outside the stream");
        result = objects_[static_cast<std::size_t>(index)];
    } else if (code == kCodeNamed || code == kCodeNew) {
        std::string name;
        if (code == kCodeNamed) {
            const std::int32_t position = ReadInteger();
            if (position < 0 || static_cast<std::size_t>(position) >= names_.size()) throw StreamError("a class name index outside the stream");
            name = names_[static_cast<std::size_t>(position)];
        } else {
            name = ReadString();
            if (name.size() > kMaxName) throw StreamError("a class name too long");
        }
        std::unique_ptr<TSerialize> object = CreateSerializable(name);
        if (!object) throw StreamError("an unknown class '" + name + "'");
        if (code == kCodeNew) names_.push_back(name);
        result = object.get();
        // Registered before Read, so that nested objects get the higher numbers the writer gave
        // them, and a back reference may name an object still being read.
        objects_.push_back(result);
        owned_.push_back(std::move(object));
        if (++depth_ > kMaxDepth) throw StreamError("objects nested too deep");
        result->Read(*this);
        --depth_;
    } else {
        throw StreamError("an unknown object code " + std::to_string(code));
    }
    // Nested objects report too, so the percentage climbs with each item and not just at the end
    // of a list.
    if (OnProgress && !data_.empty()) OnProgress(static_cast<int>(pos_ * 100 / data_.size()));
    return result;
}

// A new class that is to travel as an object needs a line here, or ReadObject rejects it.
// TICDModel has none because its data is written directly, without an object code.
std::unique_ptr<TSerialize> CreateSerializable(const std::string& className) {
    if (className == "TSerializeList") return std::make_unique<TSerializeList>();
    if (className == "TICDSFRItem") return std::make_unique<TICDSFRItem>();
    if (className == "TICDRangeItem") return std::make_unique<TICDRangeItem>();
    if (className == "TICDMemoryItem") return std::make_unique<TICDMemoryItem>();
    if (className == "TICDSerialSetting") return std::make_unique<TICDSerialSetting>();
    return nullptr;
}

// Write and Read of a record must handle the same fields in the same order, since the stream
// carries no field names. A changed layout needs a new kFileVersion, as LoadFromString tells
// layouts apart by that number.
void TICDSFRItem::Write(TStreamWriter& w) const {
    w.WriteString(Name);
    w.WriteInteger(Address);
}
void TICDSFRItem::Read(TStreamReader& r) {
    Name = r.ReadString();
    Address = r.ReadInteger();
}
void TICDRangeItem::Write(TStreamWriter& w) const {
    w.WriteInteger(First);
    w.WriteInteger(Last);
    w.WriteInteger(Bank);
    w.WriteBoolean(Enabled);
    w.WriteBoolean(HasVariables1);
    w.WriteBoolean(HasVariables2);
}
void TICDRangeItem::Read(TStreamReader& r) {
    First = r.ReadInteger();
    Last = r.ReadInteger();
    Bank = r.ReadInteger();
    Enabled = r.ReadBoolean();
    HasVariables1 = r.ReadBoolean();
    HasVariables2 = r.ReadBoolean();
}
void TICDMemoryItem::Write(TStreamWriter& w) const { w.WriteBoolean(Valid); }
void TICDMemoryItem::Read(TStreamReader& r) { Valid = r.ReadBoolean(); }
void TICDSerialSetting::Write(TStreamWriter& w) const {
    w.WriteInteger(Osc);
    w.WriteInteger(BaudRate);
    w.WriteInteger(SPBRG);
    w.WriteInteger(TXSTA);
}
void TICDSerialSetting::Read(TStreamReader& r) {
    Osc = r.ReadInteger();
    BaudRate = r.ReadInteger();
    SPBRG = r.ReadInteger();
    TXSTA = r.ReadInteger();
}

// ---- model -------------------------------------------------------------------------------------

void TICDModel::Clear() {
    // IdentificationCode is left alone, as it is in LoadFromString.
    SFRs.clear();
    RAMRanges.clear();
    MemoryCells.clear();
    SerialSettings.clear();
    RAMImage.clear();
    EEPROMImage.clear();
    LongPositions = false;
}

const TICDSerialSetting* TICDModel::FindSerialSetting(int osc) const {
    for (const auto& s : SerialSettings)
        if (s.Osc == osc) return &s;
    return nullptr;
}

// An address outside the image reads as 0, so VariableValue can ask for the second byte of a word
// at the very end.
std::uint8_t TICDModel::RAMByte(int address) const {
    return address >= 0 && address < RAMSize() ? static_cast<std::uint8_t>(RAMImage[static_cast<std::size_t>(address)]) : 0;
}

std::uint8_t TICDModel::EEPROMByte(int address) const {
    return address >= 0 && address < EEPROMSize() ? static_cast<std::uint8_t>(EEPROMImage[static_cast<std::size_t>(address)]) : 0;
}

// All or nothing, and the image never grows: first 16 and last 19 need exactly four bytes and an
// image of at least 20.
bool TICDModel::Store(std::string& image, const std::string& bytes, int first, int last) {
    if (first < 0 || last < first) return false;
    if (bytes.size() != static_cast<std::size_t>(last - first + 1)) return false;
    if (image.size() < static_cast<std::size_t>(last) + 1) return false;
    image.replace(static_cast<std::size_t>(first), bytes.size(), bytes);
    return true;
}

// HasVariables1 is set or cleared for each range; HasVariables2 is not touched, so the register
// range keeps its mark.
void TICDModel::MarkVariableRanges(const std::vector<int>& addresses) {
    for (auto& range : RAMRanges) {
        range.HasVariables1 = std::any_of(addresses.begin(), addresses.end(),
                                          [&](int a) { return a >= range.First && a <= range.Last; });
    }
}

namespace {
// The lists live until the whole model is written: the writer knows objects by address.
template <typename Item>
TSerializeList ListOf(const std::vector<Item>& items) {
    // The list points into the vector, which must not change while the list is in use. The
    // const_cast only satisfies Add; the writer calls the const Write.
    TSerializeList list;
    for (const auto& item : items) list.Add(const_cast<Item*>(&item));
    return list;
}

// Copies the items out, because the originals die with the reader. A null or an object of another
// class fails the dynamic_cast and becomes a StreamError that names the list.
template <typename Item>
std::vector<Item> ReadItems(TStreamReader& r, const char* what) {
    auto* list = dynamic_cast<TSerializeList*>(r.ReadObject());
    if (!list) throw StreamError(std::string("the ") + what + " list is missing");
    std::vector<Item> items;
    items.reserve(list->Count());
    for (std::size_t i = 0; i < list->Count(); ++i) {
        auto* item = dynamic_cast<Item*>(list->GetItem(i));
        if (!item) throw StreamError(std::string("a wrong object in the ") + what + " list");
        items.push_back(*item);
    }
    return items;
}
}  // namespace

// Of the RAM and EEPROM images only the sizes are saved, not the contents. The order of the four
// lists is the one Read expects.
void TICDModel::Write(TStreamWriter& w) const {
    w.WriteInteger(RAMSize());
    w.WriteInteger(EEPROMSize());
    w.WriteString(IdentificationCode);
    w.WriteBoolean(LongPositions);
    const TSerializeList lists[] = {ListOf(SFRs), ListOf(RAMRanges), ListOf(MemoryCells), ListOf(SerialSettings)};
    for (const auto& list : lists) w.WriteObject(&list);
}

void TICDModel::Read(TStreamReader& r) {
    const std::int32_t ramSize = r.ReadInteger();
    const std::int32_t eepromSize = r.ReadInteger();
    // Checked before the images are allocated, so a damaged size cannot ask for more than 64 KB
    // each.
    if (ramSize < 0 || ramSize > 65536 || eepromSize < 0 || eepromSize > 65536) throw StreamError("memory sizes out of range");
    TICDModel m;
    m.RAMImage.assign(static_cast<std::size_t>(ramSize), '\0');
    m.EEPROMImage.assign(static_cast<std::size_t>(eepromSize), '\0');
    m.IdentificationCode = r.ReadString();
    m.LongPositions = r.ReadBoolean();
    m.SFRs = ReadItems<TICDSFRItem>(r, "register");
    m.RAMRanges = ReadItems<TICDRangeItem>(r, "range");
    m.MemoryCells = ReadItems<TICDMemoryItem>(r, "memory");
    m.SerialSettings = ReadItems<TICDSerialSetting>(r, "serial setting");
    // A range spans at most 256 bytes and must end inside the image: with 4096 bytes of RAM, 0xF60
    // to 0xFFF just fits.
    for (const auto& range : m.RAMRanges)
        if (range.First < 0 || range.Last < range.First || range.Last >= ramSize || range.Last - range.First > 255 ||
            range.Bank < 0 || range.Bank > 255)
            throw StreamError("a RAM range outside the RAM");
    for (const auto& sfr : m.SFRs)
        if (sfr.Address < 0 || sfr.Address >= ramSize) throw StreamError("a register outside the RAM");
    *this = std::move(m);
}

namespace {
const char kMagic[] = "TVICD";
}

std::string TICDModel::SaveToString() const {
    TStreamWriter w;
    w.WriteString(kMagic);
    w.WriteInteger(kFileVersion);
    Write(w);
    return w.Data();
}

// A successful load replaces the images with zeros as well, so values read earlier from the target
// are lost.
bool TICDModel::LoadFromString(const std::string& data, std::string* error) {
    try {
        TStreamReader r(data);
        if (r.ReadString() != kMagic) throw StreamError("not an ICD model file");
        if (r.ReadInteger() != kFileVersion) throw StreamError("a model file of another version");
        TICDModel m;
        m.Read(r);
        // Leftover bytes mean that the data does not match the layout, even if each field could be
        // read.
        if (r.Position() != r.Size()) throw StreamError("data after the model");
        m.IdentificationCode = IdentificationCode;  // the code belongs to the build, not the file
        *this = std::move(m);
        return true;
    } catch (const StreamError& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Binary mode keeps the bytes unchanged. An empty file opens normally and then fails in
// LoadFromString, whose first ReadInteger finds no data.
bool TICDModel::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromString(text.str(), error);
}

// An empty text counts as hexadecimal, since all_of finds nothing to reject; a caller that needs
// digits must test for that.
bool IsHexText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return (l >= '0' && l <= '9') || (l >= 'a' && l <= 'f');
    });
}

TICDSerialSetting IcdSerialSetting(int oscMHz) {
    TICDSerialSetting s;
    s.Osc = oscMHz;
    s.TXSTA = 0x24;
    const double fosc = oscMHz * 1e6;
    // Tries the rates from fast to slow and takes the first that fits. At 4 MHz the three fastest
    // miss by more than 6 %; 19200 then gives 12.02, rounded to 12, a real rate of about 19231 and
    // an error of 0.16 %.
    for (int baud : {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200}) {
        const long spbrg = std::lround(fosc / (16.0 * baud) - 1.0);
        // The divisor must fit in 8 bits; 9600 at 100 MHz, for instance, would need 650.
        if (spbrg < 0 || spbrg > 255) continue;
        const double actual = fosc / (16.0 * (spbrg + 1));
        if (std::fabs(actual - baud) / baud <= 0.02) {
            s.BaudRate = baud;
            s.SPBRG = static_cast<int>(spbrg);
            return s;
        }
    }
    // Reached when no rate fits. 0x20 leaves the high-speed bit off, so the clock is divided by 64
    // instead of 16, and min caps the divisor at 255.
    s.BaudRate = 9600;
    s.SPBRG = static_cast<int>(std::min(255L, std::lround(fosc / (64.0 * 9600) - 1.0)));
    s.TXSTA = 0x20;
    return s;
}

std::vector<std::pair<std::string, int>> ReadDeviceRegisters(const std::string& deviceText) {
    std::vector<std::pair<std::string, int>> out;
    std::vector<bool> seen(65536, false);
    std::istringstream in(deviceText);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, equ, value;
        // The size limits leave one to four digits after the 0x, so the address always fits the
        // seen table. Words after the value are ignored.
        if (!(words >> name >> equ >> value) || equ != "EQU" || value.size() < 3 || value.size() > 6) continue;
        if (value[0] != '0' || (value[1] != 'X' && value[1] != 'x')) continue;
        int address = 0;
        bool ok = true;
        for (std::size_t i = 2; i < value.size(); ++i) {
            // For 0X0F81 the address runs through 0, 15 and 248 to 3969. A bad character counts as
            // 0 here, but clears ok, and the line is then dropped.
            const int d = std::isdigit(static_cast<unsigned char>(value[i])) ? value[i] - '0'
                          : (std::toupper(static_cast<unsigned char>(value[i])) >= 'A' && std::toupper(static_cast<unsigned char>(value[i])) <= 'F')
                              ? std::toupper(static_cast<unsigned char>(value[i])) - 'A' + 10 : -1;
            if (d < 0) ok = false;
            address = address * 16 + std::max(d, 0);
        }
        if (!ok || address >= 65536 || seen[static_cast<std::size_t>(address)]) continue;
        seen[static_cast<std::size_t>(address)] = true;
        out.emplace_back(name, address);
    }
    return out;
}

TICDModel Build18F25K20Model(const std::vector<std::pair<std::string, int>>& sfrs) {
    TICDModel m;
    m.RAMImage.assign(4096, '\0');
    m.EEPROMImage.assign(256, '\0');
    for (const auto& [name, address] : sfrs) {
        if (address < 0xF60 || address > 0xFFF) continue;
        TICDSFRItem item;
        item.Name = name;
        item.Address = address;
        m.SFRs.push_back(item);
    }
    // Duplicate addresses are not filtered here; the stable sort keeps such pairs in the order
    // they were given.
    std::stable_sort(m.SFRs.begin(), m.SFRs.end(), [](const auto& a, const auto& b) { return a.Address < b.Address; });
    // Six banks of 256 bytes cover 0x000 to 0x5FF; bank 5 runs from 1280 to 1535.
    for (int bank = 0; bank <= 5; ++bank) {
        TICDRangeItem r;
        r.First = bank * 256;
        r.Last = bank * 256 + 255;
        r.Bank = bank;
        m.RAMRanges.push_back(r);
    }
    TICDRangeItem sfr;
    sfr.First = 0xF60;
    sfr.Last = 0xFFF;
    sfr.Bank = 0x0F;
    sfr.HasVariables2 = true;  // the registers are always read
    m.RAMRanges.push_back(sfr);
    m.MemoryCells.resize(4096);
    // One cell per RAM address, valid exactly inside the ranges built above, so a change to the
    // ranges has to be made here too.
    for (int a = 0; a < 4096; ++a) m.MemoryCells[static_cast<std::size_t>(a)].Valid = a < 0x600 || a >= 0xF60;
    for (int osc : {3, 4, 7, 8, 10, 11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 26, 29, 32, 34, 40, 48, 64, 80, 88, 96, 100}) m.SerialSettings.push_back(IcdSerialSetting(osc));
    return m;
}

int VariableValue(const TICDModel& model, const TICDVariable& v, int element) {
    int address = v.Address;
    int bit = v.BitNumber;
    // A negative element means the variable itself. In a bit array element 10 is bit 2 of the
    // second byte, and BitNumber plays no part. ElementCount is not checked here.
    if (element >= 0) {
        if (v.SizeCode == TICDVariable::Bit) {
            address += element / 8;
            bit = element % 8;
        } else {
            address += v.SizeCode == TICDVariable::Word ? 2 * element : element;
        }
    }
    switch (v.SizeCode) {
        case TICDVariable::Bit: return (model.RAMByte(address) >> (bit < 0 ? 0 : bit & 7)) & 1;
        // Low byte first: 0x34 at the address and 0x12 after it give 0x1234.
        case TICDVariable::Word: return model.RAMByte(address) | (model.RAMByte(address + 1) << 8);
        default: return model.RAMByte(address);
    }
}

// ---- breakpoints -------------------------------------------------------------------------------

std::string TICDBreakpoint::Key(const std::string& file) {
    // Lower-casing makes Main.bas and MAIN.BAS one entry. Nothing else is normalised, so two
    // different paths to one file stay two entries.
    std::string key = file;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

void TICDBreakpoint::Clear() {
    std::lock_guard lock(mutex_);
    table_.clear();
}

void TICDBreakpoint::Set(const std::string& file, int line, const TICDBreakpointItem& item) {
    std::lock_guard lock(mutex_);
    // Replaces an existing item whole, its hit count included; Update changes single fields.
    table_[line][Key(file)] = item;
}

void TICDBreakpoint::Remove(const std::string& file, int line) {
    std::lock_guard lock(mutex_);
    auto it = table_.find(line);
    if (it == table_.end()) return;
    it->second.erase(Key(file));
    // Dropping the empty inner map keeps lines without breakpoints out of the table.
    if (it->second.empty()) table_.erase(it);
}

bool TICDBreakpoint::Has(const std::string& file, int line) const { return Get(file, line, nullptr); }

bool TICDBreakpoint::Get(const std::string& file, int line, TICDBreakpointItem* out) const {
    std::lock_guard lock(mutex_);
    auto it = table_.find(line);
    if (it == table_.end()) return false;
    auto item = it->second.find(Key(file));
    if (item == it->second.end()) return false;
    // The caller gets a copy made under the lock, which does not follow later changes.
    if (out) *out = item->second;
    return true;
}

bool TICDBreakpoint::Update(const std::string& file, int line, const std::function<void(TICDBreakpointItem&)>& fn) {
    std::lock_guard lock(mutex_);
    auto it = table_.find(line);
    if (it == table_.end()) return false;
    auto item = it->second.find(Key(file));
    if (item == it->second.end()) return false;
    // The lock is held and is not recursive, so fn must not call back into this table, nor keep
    // the reference.
    fn(item->second);
    return true;
}

int TICDBreakpoint::Count() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // The outer map has one entry per line, so the files under each line must be added up.
    for (const auto& [line, files] : table_) n += static_cast<int>(files.size());
    return n;
}

}  // namespace ide
