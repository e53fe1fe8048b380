#pragma once
// Token kinds shared by the symbol database, the code explorer and the highlighter, and the
// keyword item that the database files describe.
#include <cstdint>
#include <string>
#include <string_view>

namespace ide {

using TTokenKind = uint8_t;
enum : TTokenKind {
    tkAsm = 0, tkComment = 1, tkIdentifier = 2, tkKey = 3, tkKeyPre = 4, tkNull = 5,
    tkNumber = 6, tkNumberHex = 7, tkNumberBin = 8, tkSpace = 9, tkString = 10, tkSymbol = 11,
    tkUnknown = 12, tkKeyASM = 13, tkSFR = 14, tkSFRBitname = 15, tkUser = 16, tkDevice = 17,
    tkDeclare = 18, tkMacroParam = 19, tkImportant = 20, tkInternalVar = 21,
};

// A set of core numbers 0..7 in one byte: 0 is the 12-bit core (DC12), 1 the 14-bit (DC14),
// 2 the 16-bit (DC16).
using CoreSet = uint8_t;
constexpr CoreSet kAllCores = 0b111;
constexpr CoreSet CoreBit(int core) { return static_cast<CoreSet>(1u << core); }
constexpr bool HasCore(CoreSet set, int core) { return core >= 0 && core <= 7 && (set & CoreBit(core)); }

// ASCII lower case: only A-Z change, bytes above 127 stay as they are.
std::string LowerAscii(std::string_view s);
std::string UpperAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

struct TSymDatabaseItem {
    std::string Name;
    TTokenKind Kind = tkUnknown;
    std::string Hint;          // HTML text
    std::string SourceFolder;  // folder of the defining file, with a trailing separator
    std::string HelpFile;
    std::string HelpTopic;
    CoreSet Cores = kAllCores;

    void Assign(const TSymDatabaseItem& other) { *this = other; }
    // Sets Kind from a HIGHLIGHTER word ("keyword", "keywordasm" ...); other words change nothing.
    void SetKindFromWord(std::string_view word);
    bool operator==(const TSymDatabaseItem&) const = default;
};

}  // namespace ide
