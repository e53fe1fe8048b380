#pragma once
// What the in-circuit debugger knows about the target and the program under test: the target
// model (registers, RAM ranges, live memory cells, serial settings, identification code, position
// width, and the RAM and EEPROM images the worker fills), the program's variables, the breakpoint
// table, and the object stream that carries the model in its file (Includes/icd/<device>.icd).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace ide {

class TStreamWriter;
class TStreamReader;

// An object an object stream can carry.
class TSerialize {
public:
    virtual ~TSerialize() = default;
    virtual const char* ClassName() const = 0;
    virtual void Write(TStreamWriter& writer) const = 0;
    virtual void Read(TStreamReader& reader) = 0;
};

// A list of serialisable objects; it does not own them.
class TSerializeList : public TSerialize {
public:
    const char* ClassName() const override { return "TSerializeList"; }
    void Write(TStreamWriter& writer) const override;
    void Read(TStreamReader& reader) override;
    void SetItem(std::size_t index, TSerialize* object);
    TSerialize* GetItem(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    void Add(TSerialize* object) { items_.push_back(object); }
    std::size_t Count() const { return items_.size(); }

private:
    std::vector<TSerialize*> items_;
};

// A stream that is cut, names a class the debugger does not know, or points outside what it holds.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStreamWriter {
public:
    void WriteInteger(std::int32_t value);
    void WriteString(const std::string& text);
    void WriteBoolean(bool value) { WriteInteger(value ? 1 : 0); }
    void WriteListBegin() { WriteInteger(kListBegin); }
    void WriteListEnd() { WriteInteger(kListEnd); }
    // Code 15 (none), 2 + index (written before), 1 + name position, or 0 + class name, then data.
    void WriteObject(const TSerialize* object);
    const std::string& Data() const { return data_; }

    static constexpr std::int32_t kListBegin = 0x4C495354;  // "LIST"
    static constexpr std::int32_t kListEnd = 0x454E4421;    // "END!"

private:
    std::string data_;
    std::map<const TSerialize*, std::int32_t> written_;
    std::vector<std::string> names_;
};

class TStreamReader {
public:
    explicit TStreamReader(std::string data) : data_(std::move(data)) {}
    std::int32_t ReadInteger();
    std::string ReadString();
    bool ReadBoolean() { return ReadInteger() != 0; }
    void ReadListBegin();
    // True (and consumed) when the next item is the end of a list.
    bool EndOfList();
    // The object the stream holds next; objects are owned by the reader. Throws StreamError.
    TSerialize* ReadObject();
    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    std::function<void(int percent)> OnProgress;

private:
    std::string data_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::vector<TSerialize*> objects_;
    std::vector<std::unique_ptr<TSerialize>> owned_;
    std::vector<std::string> names_;
};

// The classes a stream may create, by name: only the debugger's own.
std::unique_ptr<TSerialize> CreateSerializable(const std::string& className);

struct TICDSFRItem : TSerialize {
    std::string Name;
    int Address = 0;
    const char* ClassName() const override { return "TICDSFRItem"; }
    void Write(TStreamWriter& w) const override;
    void Read(TStreamReader& r) override;
};

struct TICDRangeItem : TSerialize {
    int First = 0, Last = 0, Bank = 0;
    bool Enabled = true;
    bool HasVariables1 = false, HasVariables2 = false;
    const char* ClassName() const override { return "TICDRangeItem"; }
    void Write(TStreamWriter& w) const override;
    void Read(TStreamReader& r) override;
};

struct TICDMemoryItem : TSerialize {
    bool Valid = false;
    const char* ClassName() const override { return "TICDMemoryItem"; }
    void Write(TStreamWriter& w) const override;
    void Read(TStreamReader& r) override;
};

struct TICDSerialSetting : TSerialize {
    int Osc = 0;  // the key: the oscillator setting in MHz
    int BaudRate = 0, SPBRG = 0, TXSTA = 0;
    const char* ClassName() const override { return "TICDSerialSetting"; }
    void Write(TStreamWriter& w) const override;
    void Read(TStreamReader& r) override;
};

class TICDModel : public TSerialize {
public:
    static constexpr std::int32_t kFileVersion = 1;

    std::string RAMImage;
    std::string EEPROMImage;
    std::vector<TICDSFRItem> SFRs;
    std::vector<TICDRangeItem> RAMRanges;
    std::vector<TICDMemoryItem> MemoryCells;
    std::vector<TICDSerialSetting> SerialSettings;
    std::string IdentificationCode;
    bool LongPositions = false;

    void Clear();
    std::string InputMarker() const { return LongPositions ? std::string("\xFF\xFF\xFE", 3) : std::string("\xFF\xFE", 2); }
    std::string OutputMarker() const { return LongPositions ? std::string("\xFF\xFF\xFF", 3) : std::string("\xFF\xFF", 2); }
    std::string OutputTerminator() const { return std::string(1, '\0') + IdentificationCode + std::string(1, '\0'); }
    int PositionWidth() const { return LongPositions ? 3 : 2; }

    int SFRCount() const { return static_cast<int>(SFRs.size()); }
    const TICDSFRItem* SFR(int i) const { return i >= 0 && i < SFRCount() ? &SFRs[i] : nullptr; }
    int RangeCount() const { return static_cast<int>(RAMRanges.size()); }
    TICDRangeItem* Range(int i) { return i >= 0 && i < RangeCount() ? &RAMRanges[i] : nullptr; }
    int MemoryCellCount() const { return static_cast<int>(MemoryCells.size()); }
    const TICDMemoryItem* MemoryCell(int i) const { return i >= 0 && i < MemoryCellCount() ? &MemoryCells[i] : nullptr; }
    const TICDSerialSetting* FindSerialSetting(int osc) const;

    int RAMSize() const { return static_cast<int>(RAMImage.size()); }
    int EEPROMSize() const { return static_cast<int>(EEPROMImage.size()); }
    std::uint8_t RAMByte(int address) const;
    std::uint8_t EEPROMByte(int address) const;
    // Copies `bytes` to first..last only when there are exactly last-first+1 of them and they fit.
    bool StoreRAM(const std::string& bytes, int first, int last) { return Store(RAMImage, bytes, first, last); }
    bool StoreEEPROM(const std::string& bytes, int first, int last) { return Store(EEPROMImage, bytes, first, last); }
    // Whether an address holds a value read in this session (a failed read marks it unread).
    void SetRAMFresh(int address, bool fresh) { SetFlag(ramFresh_, RAMSize(), address, fresh); }
    void SetEEPROMFresh(int address, bool fresh) { SetFlag(eepromFresh_, EEPROMSize(), address, fresh); }
    bool IsRAMFresh(int address) const { return Flag(ramFresh_, address); }
    bool IsEEPROMFresh(int address) const { return Flag(eepromFresh_, address); }
    void ForgetReads() { ramFresh_.clear(); eepromFresh_.clear(); }
    // Marks the RAM ranges that hold variables (`addresses` are their bytes).
    void MarkVariableRanges(const std::vector<int>& addresses);

    const char* ClassName() const override { return "TICDModel"; }
    void Write(TStreamWriter& w) const override;
    void Read(TStreamReader& r) override;

    // The model file: a header ("TVICD", version) and the model as an object stream.
    std::string SaveToString() const;
    // Refuses (false, the model untouched) a stream that is not a model of this version.
    bool LoadFromString(const std::string& data, std::string* error = nullptr);
    bool LoadFromFile(const std::string& path, std::string* error = nullptr);

private:
    static void SetFlag(std::vector<char>& flags, int size, int address, bool value) {
        if (address < 0 || address >= size) return;
        if (flags.size() != static_cast<std::size_t>(size)) flags.assign(static_cast<std::size_t>(size), 0);
        flags[static_cast<std::size_t>(address)] = value ? 1 : 0;
    }
    static bool Flag(const std::vector<char>& flags, int address) {
        return address >= 0 && static_cast<std::size_t>(address) < flags.size() && flags[static_cast<std::size_t>(address)];
    }
    std::vector<char> ramFresh_, eepromFresh_;
    static bool Store(std::string& image, const std::string& bytes, int first, int last);
};

bool IsHexText(const std::string& text);

// The debugger link's USART setting for an oscillator: the fastest standard baud rate with BRGH set
// whose error stays within 2 %; TXSTA 0x24 (transmitter on, high speed). The divisor is rounded to
// the nearest rate, and only the 8-bit generator is used, so that the SPBRG/TXSTA defines shown in
// Serial Settings work on their own; the compiler's HSERIAL_BAUD choice (ChooseUsartBaud) weighs
// all four modes of the port for one asked rate and is a different question.
TICDSerialSetting IcdSerialSetting(int oscMHz);

// The registers of a device file (its `NAME EQU 0X0F81` lines), the first name of each address.
std::vector<std::pair<std::string, int>> ReadDeviceRegisters(const std::string& deviceText);

// The 18F25K20's model: `sfrs` are name/address pairs (the device file's registers).
TICDModel Build18F25K20Model(const std::vector<std::pair<std::string, int>>& sfrs);

struct TICDVariable {
    enum Kind : std::uint8_t { Single = 0, Array = 4 };
    enum Size : std::uint8_t { Bit = 1, Byte = 2, Word = 3 };
    int Address = 0;
    std::uint8_t VarKind = Single;
    std::uint8_t SizeCode = Byte;
    int ElementCount = 0;
    std::string Name;
    int BitNumber = -1;
};

class TICDGPR {
public:
    std::vector<TICDVariable> Variables;
    int OSC = 4;
    int Count() const { return static_cast<int>(Variables.size()); }
    const TICDVariable* Item(int i) const { return i >= 0 && i < Count() ? &Variables[i] : nullptr; }
    void ClearVariables() { Variables.clear(); }
};

// Value of a variable (or of element `element` of an array) in the RAM image.
int VariableValue(const TICDModel& model, const TICDVariable& v, int element = -1);

struct TICDBreakpointItem {
    int PassCount = 0;
    int HitCount = 0;
    bool CountAgain = false;
    bool Hit = false;
};

// Breakpoints by line and lower-case file name. The worker counts passes while the user edits the
// table, so every access goes through the lock.
class TICDBreakpoint {
public:
    void Clear();
    // Adds or replaces the breakpoint of file/line.
    void Set(const std::string& file, int line, const TICDBreakpointItem& item);
    void Remove(const std::string& file, int line);
    bool Has(const std::string& file, int line) const;
    // A copy of the item (nothing when there is none).
    bool Get(const std::string& file, int line, TICDBreakpointItem* out) const;
    // Runs `fn` on the item under the lock; false when there is none.
    bool Update(const std::string& file, int line, const std::function<void(TICDBreakpointItem&)>& fn);
    int Count() const;

private:
    static std::string Key(const std::string& file);
    mutable std::mutex mutex_;
    std::map<int, std::map<std::string, TICDBreakpointItem>> table_;
};

}  // namespace ide
