/*
 * Rebuilds the program shown in an assembler listing as a COFF file with source-line and symbol
 * data. BuildCoff parses the listing into a CoffListing, adds bytes that the HEX file has and the
 * listing lacks, writes a debug source from it, has gpasm and gplink turn that into COFF, compares
 * the linked image with the listing, then strips the line records of code outside the program's
 * files. Bytes point at their origins by index, so origins are appended, not moved or removed. The
 * listing's body comes before its symbol table, which is why labels and CONFIG conditions are
 * collected first and decided at the end.
 */
#include "platform/tools/MkCoff.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>
#include <system_error>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TextList.h"
#include "platform/Version.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Listing columns: the location counter from the first column, the object code from offset 7 to
// 21, the line number from offset 22 (gpasm widens it past 99999), then one blank and the source.
constexpr size_t kObjectCodeOffset = 7;
constexpr size_t kObjectCodeWidth = 15;
constexpr size_t kLineNumberOffset = 22;
// Flush writes data from this address up with DE and below it with DB.
constexpr uint32_t kEepromStart = 0xF00000;
// Start of a half-open range. HEX bytes inside it go to configBytes instead of bytes, and extra
// image bytes inside it are tolerated when BuildCoff compares.
constexpr uint32_t kConfigStart = 0x300000;
constexpr uint32_t kConfigEnd = 0x400000;
constexpr size_t kBytesPerDataLine = 16;
// COFF types of the variable listing's codes, and the array derived type in its place above them.
constexpr uint32_t kTypeChar = 2, kTypeFloat = 6, kTypeUChar = 12, kTypeUShort = 13, kTypeULong = 15;
// Combined with a base type by OR: an array of DT_WORD is 13 | 96 = 109, written as 0x6D.
constexpr uint32_t kDerivedArray = 3u << 5;
constexpr uint32_t kClassField = 18;  // C_FIELD, a bit field
// COFF v2 layout, as gplink writes it.
constexpr size_t kFileHeaderSize = 20, kSectionHeaderSize = 40, kLineRecordSize = 16, kSymbolSize = 20;
constexpr uint8_t kClassSection = 109;

// The cast matters: the ctype functions are undefined for negative values, which bytes from 0x80
// up become where char is signed.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && Upper(s.substr(0, prefix.size())) == Upper(prefix);
}

bool ContainsNoCase(std::string_view s, std::string_view what) {
    return Upper(s).find(Upper(what)) != std::string::npos;
}

// A run of hexadecimal digits, all of the text, at most 8 of them.
std::optional<uint32_t> HexNumber(std::string_view s) {
    // Eight digits are the most that fit into 32 bits, so the sum below cannot overflow. Empty
    // text gives no value rather than 0.
    if (s.empty() || s.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        if (!IsHex(c)) return std::nullopt;
        v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                       : std::toupper(c) - 'A' + 10);
    }
    return v;
}

std::optional<uint32_t> DecimalNumber(std::string_view s) {
    // Nine digits at most, so the largest value, 999999999, stays below 2^32. Signs, blanks and
    // empty text give no value.
    if (s.empty() || s.size() > 9) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    return v;
}

// Upper-case digits without a prefix; `digits` is a minimum width, not a limit. Hex(0x1F, 6) gives
// "00001F" and Hex(0x1F) gives "1F".
std::string Hex(uint32_t v, int digits = 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view FirstWord(std::string_view s) {
    s = Trim(s);
    size_t end = s.find_first_of(" \t");
    // A text of one word has no blank after it; end is then npos and substr takes everything. The
    // result is a view into the caller's text.
    return s.substr(0, end);
}

// A name gpasm takes as a symbol, and nothing that could change what a debug-source line does.
bool IsSymbolName(std::string_view s) {
    if (s.empty() || s.size() > 200 || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '?' ||
               c == '.' || c == '$';
    });
}

// A path that can stand between the double quotes of a .file directive.
bool IsQuotablePath(std::string_view s) {
    return !s.empty() && s.size() < 1000 && std::none_of(s.begin(), s.end(), [](char c) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so
        // as control characters. Quotes and backslashes are refused because SetFile writes the
        // name without escaping it.
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 32;
    });
}

// The source text of a listing line (after the line-number field), or "" when it has none.
std::string_view SourceText(std::string_view line) {
    if (line.size() <= kLineNumberOffset) return {};
    size_t i = kLineNumberOffset;
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == 'M')) ++i;
    if (i == start) return {};
    // Just one blank is dropped after the number, so the source keeps its own indentation.
    // CodeLine depends on that: "00012 main nop" leaves "main nop", whose first column holds a
    // label, while "00012   nop" leaves "  nop", which has none.
    if (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

// Headings and assembler messages that stand between the lines of the listing proper. BodyLine
// skips them before it closes a code run, so a page break between an instruction and the
// continuation of its object code leaves the run open.
bool IsPageHeading(std::string_view line) {
    if (StartsWithNoCase(line, "gpasm-") || StartsWithNoCase(line, "MPASM")) return true;
    if (StartsWithNoCase(line, "LOC ") || Trim(line) == "VALUE") return true;
    return StartsWithNoCase(line, "Warning[") || StartsWithNoCase(line, "Message[") ||
           StartsWithNoCase(line, "Error[");
}

// What a CONFIG line depends on: the conditional directives met before it.
struct Condition {
    // Unknown stands for a plain IF: its expression is not evaluated, so a CONFIG line below it
    // cannot be decided and is reported as a problem.
    enum Kind { IfDefined, IfNotDefined, Unknown } kind;
    std::string name;
    // Turned on when ELSE is met, which reverses the condition for the lines that follow. Copies
    // made earlier for a PendingConfig keep the old value.
    bool inElse = false;
};

// A CONFIG line with a copy of the condition stack as it stood there. The copy is needed because
// later ELSE and ENDIF lines change the stack before Finish decides.
struct PendingConfig {
    std::vector<Condition> conditions;
    std::string text;
    size_t lineNumber;
};

// A word from the first column of a code line. It may be something other than a label, so Finish
// accepts it just when the symbol table gives the same name this address.
struct LabelCandidate {
    std::string name;
    uint32_t address;
};

// Serves one Read call, since none of its state is reset. It fills out_ while reading, so after a
// failure out_ holds a partial result that must not be used.
class ListingReader {
public:
    ListingReader(const std::string& listingName, CoffListing& out) : listingName_(listingName), out_(out) {}

    bool Read(std::string_view text, std::string& error) {
        platform::TextList lines;
        lines.SetText(std::string(text));
        for (size_t n = 0; n < lines.lines.size(); ++n) {
            std::string_view line = lines.lines[n];
            while (!line.empty() && line.front() == '\f') line.remove_prefix(1);
            lineNumber_ = n + 1;
            bool ok = mode_ == Mode::Body ? BodyLine(line, n + 1) : SymbolLine(line);
            if (!ok) {
                error = "line " + std::to_string(n + 1) + ": " + error_;
                return false;
            }
        }
        // A listing cut short would otherwise pass, with labels and CONFIG conditions judged
        // against half a symbol table.
        if (!sawSymbolTable_ || !sawSummary_) {
            error = "the listing is incomplete: it has no symbol table and assembly summary";
            return false;
        }
        if (out_.bytes.empty()) {
            error = "the listing holds no object code";
            return false;
        }
        return Finish(error);
    }

private:
    enum class Mode { Body, Symbols };

    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // Sorts a line by its first columns. Six hex digits followed by a blank or the line's end
    // start a code line; seven blanks and then a hex digit continue the object code above; the
    // rest is source text alone. A marker's value has eight digits, so its seventh character is
    // not a blank and the line is not mistaken for code.
    bool BodyLine(std::string_view line, size_t lineNumber) {
        if (StartsWithNoCase(line, "SYMBOL TABLE")) {
            mode_ = Mode::Symbols;
            sawSymbolTable_ = true;
            return true;
        }
        if (line.empty() || IsPageHeading(line)) return true;
        if (line.size() >= 6 && std::all_of(line.begin(), line.begin() + 6, IsHex) &&
            (line.size() == 6 || line[6] == ' '))
            return CodeLine(line, lineNumber);
        if (line.size() > kObjectCodeOffset && line.substr(0, kObjectCodeOffset).find_first_not_of(' ') ==
                                                   std::string_view::npos &&
            IsHex(line[kObjectCodeOffset])) {
            if (!codeRunOpen_) return Fail("object code without an address");
            return ObjectCode(line.substr(kObjectCodeOffset), lineNumber);
        }
        // Continuation lines carry no address and go on from nextAddress_. After a line without
        // code that address is out of date, so the run is closed and a further continuation is
        // refused.
        codeRunOpen_ = false;
        return SourceLine(line, SourceText(line), lineNumber);
    }

    bool CodeLine(std::string_view line, size_t lineNumber) {
        // BodyLine has already checked that the first six characters are hex digits, so the
        // dereference holds here and for the label below.
        nextAddress_ = *HexNumber(line.substr(0, 6));
        codeRunOpen_ = true;
        if (line.size() > kObjectCodeOffset && !ObjectCode(line.substr(kObjectCodeOffset, kObjectCodeWidth), lineNumber))
            return false;
        std::string_view source = SourceText(line);
        // A label stands in the first column of the source text.
        if (!source.empty() && source[0] != ' ' && source[0] != '\t' && source[0] != ';') {
            std::string_view word = source.substr(0, source.find_first_of(" \t:;"));
            labels_.push_back({std::string(word), *HexNumber(line.substr(0, 6))});
        }
        return SourceLine(line, source, lineNumber);
    }

    // The words ("EF04", low byte last) and bytes ("01") of an object-code field.
    bool ObjectCode(std::string_view field, size_t lineNumber) {
        // A continuation line arrives uncut; without this its line number and source would be read
        // as object code.
        if (field.size() > kObjectCodeWidth) field = field.substr(0, kObjectCodeWidth);
        size_t i = 0;
        while (i < field.size()) {
            if (field[i] == ' ') {
                ++i;
                continue;
            }
            size_t end = field.find(' ', i);
            if (end == std::string_view::npos) end = field.size();
            std::string_view token = field.substr(i, end - i);
            i = end;
            std::optional<uint32_t> v = HexNumber(token);
            if (!v || (token.size() != 4 && token.size() != 2)) return Fail("unreadable object code \"" + std::string(token) + "\"");
            if (token.size() == 4) {
                // The low byte takes the lower address. "EF04" at 0x000100 puts 04 at 0x000100 and
                // EF at 0x000101.
                if (!PutByte(*v & 0xFF, lineNumber) || !PutByte(*v >> 8, lineNumber)) return false;
            } else if (!PutByte(*v, lineNumber)) {
                return false;
            }
        }
        return true;
    }

    bool PutByte(uint32_t value, size_t lineNumber) {
        if (nextAddress_ > 0xFFFFFF) return Fail("object code beyond the address range");
        // Code outside the BASIC files is traced to the listing itself, by listing line, and
        // marked as not in the program so that its line records are dropped at the end.
        CoffOrigin origin = file_ < 0 ? CoffOrigin{listingName_, static_cast<uint32_t>(lineNumber), false}
                                      : CoffOrigin{out_.files[file_], line_, true};
        // A new origin is stored when it differs from the last one, and the byte keeps the index
        // of the last entry. Ten bytes from one source line share one entry; coming back to an
        // earlier line adds that line again.
        if (out_.origins.empty() || !(out_.origins.back() == origin)) out_.origins.push_back(origin);
        // emplace leaves a byte that is already there untouched and reports it, so overlapping
        // code ends the read instead of replacing what came before.
        auto [it, added] = out_.bytes.emplace(
            nextAddress_, CoffByte{static_cast<uint8_t>(value), static_cast<uint32_t>(out_.origins.size() - 1)});
        if (!added) return Fail("address " + Hex(nextAddress_, 6) + " is given code twice");
        ++nextAddress_;
        return true;
    }

    bool SourceLine(std::string_view line, std::string_view source, size_t lineNumber) {
        // Inside the variable listing the raw line is read, not its source text. Lines without a
        // semicolon are passed over, but whatever follows a semicolon must be a proper entry or
        // the whole read fails.
        if (inVariables_) {
            if (ContainsNoCase(line, "[End Listing]")) {
                inVariables_ = false;
                return true;
            }
            size_t semi = line.find(';');
            return semi == std::string_view::npos || Variable(Trim(line.substr(semi + 1)));
        }
        if (ContainsNoCase(line, "[Variable Listing]")) {
            inVariables_ = true;
            return true;
        }
        if (source.empty()) return true;
        // Must come before the test that skips comments, as the file list is written in comments.
        // Dropping seven characters leaves "1 = /path/prog.bas" for FileEntry.
        if (StartsWithNoCase(source, ";FILE F")) return FileEntry(source.substr(7));
        if (source[0] == ';') return true;
        std::string word = Upper(FirstWord(source));
        // "#IFDEF" is handled like "IFDEF", and so on. The two exceptions keep their mark and
        // match none of the directives below.
        if (!word.empty() && word[0] == '#' && word != "#DEFINE" && word != "#UNDEFINE") word.erase(0, 1);
        std::string_view rest = Trim(Trim(source).substr(std::min(Trim(source).size(), FirstWord(source).size())));
        // Cuts the comment off the operand, so "IFDEF DEBUG ; note" yields the name DEBUG. When
        // there is no semicolon, find gives npos and all of it stays.
        rest = rest.substr(0, rest.find(';'));
        if (word == "IFDEF" || word == "IFNDEF") {
            conditions_.push_back({word == "IFDEF" ? Condition::IfDefined : Condition::IfNotDefined,
                                   Upper(FirstWord(rest)), false});
        } else if (word == "IF") {
            conditions_.push_back({Condition::Unknown, "", false});
        } else if (word == "ELSE") {
            // A NOLIST can hide the IF: then only the CONFIG lines are in doubt.
            if (conditions_.empty()) ConfigProblem("line " + std::to_string(lineNumber) + ": ELSE without IF");
            else conditions_.back().inElse = true;
        } else if (word == "ENDIF") {
            if (conditions_.empty()) ConfigProblem("line " + std::to_string(lineNumber) + ": ENDIF without IF");
            else conditions_.pop_back();
        } else if (word == "CONFIG" || word == "__CONFIG") {
            // Stored even when an enclosing condition may turn out false, because the names that
            // decide it are looked up in the symbol table, which has not been read yet.
            configs_.push_back({conditions_, std::string(Trim(source.substr(0, source.find(';')))), lineNumber});
        } else {
            return Marker(line, source);
        }
        return true;
    }

    // ";FILE F1 = /path/prog.bas"
    bool FileEntry(std::string_view entry) {
        size_t eq = entry.find('=');
        // Without an equals sign an empty text is passed, so the number is refused before eq + 1
        // could wrap round to 0 and take the whole entry as a path.
        std::optional<uint32_t> number = DecimalNumber(Trim(entry.substr(0, eq == std::string_view::npos ? 0 : eq)));
        if (!number || *number > 255) return Fail("unreadable file list entry");
        std::string path(Trim(entry.substr(eq + 1)));
        if (!IsQuotablePath(path)) return Fail("the file name \"" + path + "\" cannot be written into a COFF file");
        out_.files[static_cast<int>(*number)] = path;
        return true;
    }

    // The compiler's source-line markers: "F1_000008 EQU $ ; ...", "F2_SOF EQU $", "F2_EOF EQU $".
    bool Marker(std::string_view line, std::string_view source) {
        std::string_view word = FirstWord(source);
        // Ordinary instructions and directives come through here too, so a line that is not a
        // marker returns true and is no error. Just a name with a file number and "EQU $" after it
        // gets past these tests.
        if (word.size() < 4 || (word[0] != 'F' && word[0] != 'f')) return true;
        size_t under = word.find('_');
        if (under == std::string_view::npos) return true;
        std::optional<uint32_t> file = DecimalNumber(word.substr(1, under - 1));
        std::string_view what = word.substr(under + 1);
        std::string_view after = Trim(source.substr(word.size()));
        if (!file || !StartsWithNoCase(after, "EQU") || Trim(after.substr(3)).substr(0, 1) != "$") return true;
        const int number = static_cast<int>(*file);
        const bool known = out_.files.count(number) != 0;
        if (StartsWithNoCase(what, "SOF")) {
            saved_.push_back({file_, line_});
            file_ = known ? number : -1;
            // A file entered again goes on from the last line seen in it. On the first entry the
            // map yields 0, which max raises to 1. A number missing from the file list counts as
            // code outside the program.
            line_ = known ? std::max<uint32_t>(lastLine_[number], 1) : 0;
        } else if (StartsWithNoCase(what, "EOF")) {
            // An EOF without its SOF is accepted; the code after it then counts as outside the
            // program's files.
            if (saved_.empty()) {
                file_ = -1;
            } else {
                std::tie(file_, line_) = saved_.back();
                saved_.pop_back();
            }
        } else if (std::optional<uint32_t> line = DecimalNumber(what); line && known) {
            file_ = number;
            line_ = *line;
            lastLine_[number] = *line;
        }
        // The marker's value (its address) stands first on the line: from there on the code is
        // the marker's, listed or not.
        if (std::optional<uint32_t> at = HexNumber(FirstWord(line)); at && FirstWord(line).size() == 8) {
            CoffOrigin origin = file_ < 0 ? CoffOrigin{listingName_, static_cast<uint32_t>(lineNumber_), false}
                                          : CoffOrigin{out_.files[file_], line_, true};
            // Several markers can share an address. The last one replaces the earlier ones, just
            // as it governs the listed code that follows. AddUnlistedBytes uses these entries for
            // bytes the listing does not show.
            out_.originsAt[*at] = origin;
        }
        return true;
    }

    // ";SQUARES,0005,DT_WORD,2" or ";FLAG,000B.3,DT_BIT"
    bool Variable(std::string_view entry) {
        std::vector<std::string_view> fields;
        for (size_t start = 0;;) {
            size_t comma = entry.find(',', start);
            fields.push_back(Trim(entry.substr(start, comma == std::string_view::npos ? comma : comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (fields.size() < 3 || fields.size() > 4) return Fail("unreadable variable listing entry");
        CoffVariable v;
        v.name = std::string(fields[0]);
        std::string_view address = fields[1];
        // "000B.3" means bit 3 of the byte at 0x000B. The bit number is cut off before the address
        // is read, since HexNumber accepts nothing but digits.
        if (size_t dot = address.find('.'); dot != std::string_view::npos) {
            std::optional<uint32_t> bit = DecimalNumber(address.substr(dot + 1));
            if (!bit || *bit > 7) return Fail("unreadable bit number of variable " + v.name);
            v.bit = static_cast<int>(*bit);
            address = address.substr(0, dot);
        }
        std::optional<uint32_t> at = HexNumber(address);
        v.typeCode = Upper(fields[2]);
        // Name and type are checked as symbols because the name goes as it stands into .def and
        // .dim lines. The address must fit 16 bits.
        if (!IsSymbolName(v.name) || !at || *at > 0xFFFF || !v.typeCode.starts_with("DT_") || !IsSymbolName(v.typeCode))
            return Fail("unreadable variable listing entry");
        v.address = *at;
        if (fields.size() == 4) {
            std::optional<uint32_t> size = DecimalNumber(fields[3]);
            // The .dim line has two bytes for the size, which sets the upper limit. A size of 0 is
            // refused, while an entry without a size counts as 1.
            if (!size || *size == 0 || *size > 0xFFFF) return Fail("unreadable size of variable " + v.name);
            v.size = *size;
        } else {
            v.size = 1;
        }
        out_.variables.push_back(std::move(v));
        return true;
    }

    bool SymbolLine(std::string_view line) {
        std::string_view word = FirstWord(line);
        // The summary's error count is tested before the symbol rows, or it would be stored as a
        // symbol named "Errors". Any count but 0 ends the read.
        if (StartsWithNoCase(line, "Errors")) {
            size_t colon = line.find(':');
            std::optional<uint32_t> count =
                colon == std::string_view::npos ? std::nullopt : DecimalNumber(Trim(line.substr(colon + 1)));
            if (!count) return Fail("unreadable error count");
            if (*count != 0) return Fail("the listing is of an assembly with errors");
            sawSummary_ = true;
            return true;
        }
        if (line.empty() || line[0] == ' ' || IsPageHeading(line) || word.empty()) return true;
        std::string_view rest = Trim(line.substr(word.size()));
        // Keyed in upper case for lookups without regard to case, with the table's own spelling
        // kept for output. A value that is not plain hex is stored as no value: the name still
        // counts as defined, but cannot confirm a label.
        symbols_[Upper(word)] = {std::string(word), HexNumber(FirstWord(rest))};
        return true;
    }

    bool Defined(const std::string& upperName) const { return symbols_.count(upperName) != 0; }

    // Records a doubt about the CONFIG lines without failing the read, because BuildCoff does not
    // need those lines when the HEX file supplies configuration bytes. The first problem is kept
    // as the likely cause of later ones.
    void ConfigProblem(const std::string& what) {
        if (out_.configProblem.empty()) out_.configProblem = what;
    }

    bool Finish(std::string& error) {
        if (!conditions_.empty()) ConfigProblem("an IF block of the listing has no ENDIF");
        for (const PendingConfig& c : configs_) {
            bool active = true;
            for (const Condition& k : c.conditions) {
                if (k.kind == Condition::Unknown)
                    ConfigProblem("line " + std::to_string(c.lineNumber) +
                                  ": a CONFIG line depends on an IF condition that the listing does not show");
                bool holds = Defined(k.name) == (k.kind == Condition::IfDefined);
                // The line is inactive when the condition's result equals inElse. For IFDEF X with
                // X defined, holds is true: before ELSE that differs from false and the line stays
                // active, after ELSE it equals true and the line is dropped. One failing level of
                // nesting is enough.
                if (holds == k.inElse) active = false;
            }
            if (active) out_.configLines.push_back(c.text);
        }
        // One doubtful line makes the whole set unreliable, so no CONFIG line is handed on, not
        // even those that were decided.
        if (!out_.configProblem.empty()) out_.configLines.clear();
        std::set<std::string> seen;
        for (const LabelCandidate& l : labels_) {
            auto it = symbols_.find(Upper(l.name));
            // A symbol without a readable value compares unequal to every address, so such
            // candidates are dropped here as well.
            if (it == symbols_.end() || it->second.second != l.address) continue;
            const std::string& name = it->second.first;
            // A name can be a candidate more than once; writing it twice would define the same
            // symbol twice in the debug source.
            if (!seen.insert(name).second) continue;
            if (!IsSymbolName(name)) {
                error = "the label \"" + name + "\" cannot be written into a COFF file";
                return false;
            }
            out_.labels.push_back({name, l.address});
        }
        return true;
    }

    std::string listingName_;
    CoffListing& out_;
    Mode mode_ = Mode::Body;
    std::string error_;
    bool sawSymbolTable_ = false;
    bool sawSummary_ = false;
    bool codeRunOpen_ = false;
    uint32_t nextAddress_ = 0;
    size_t lineNumber_ = 0;
    bool inVariables_ = false;
    int file_ = -1;  // -1: code outside the BASIC files
    uint32_t line_ = 0;
    std::map<int, uint32_t> lastLine_;
    std::vector<std::pair<int, uint32_t>> saved_;
    std::vector<Condition> conditions_;
    std::vector<PendingConfig> configs_;
    std::vector<LabelCandidate> labels_;
    std::map<std::string, std::pair<std::string, std::optional<uint32_t>>> symbols_;
};

// The debug source's text, section by section.
class DebugSourceWriter {
public:
    // The writer keeps a reference to the listing and pointers to its labels, so the listing must
    // outlive it and stay unchanged until Write returns.
    explicit DebugSourceWriter(const CoffListing& l) : l_(l) {
        for (const CoffLabel& label : l.labels) labelsAt_[label.address].push_back(&label);
    }

    std::string Write() {
        out_ += "; COFF debug source written by mkCoff from the compiler's listing\n";
        // gpasm wants a file before any symbol of a debug build: the program's first file.
        SetFile(FirstFile());
        for (const CoffVariable& v : l_.variables) {
            // For ";FLAG,000B.3,DT_BIT" this writes value=0xB, type=0xC and class=0x12, then a
            // .dim line that ends in 0x1, 0x0, 0x3, 0x0.
            if (v.bit >= 0) {
                // A bit field of its byte: the address as the value (what a debugger reads), one
                // auxiliary entry with the width (1) as the size and the bit number after it.
                out_ += "\t.def " + v.name + ", absolute, value=0x" + Hex(v.address) + ", type=0x" +
                        Hex(CoffTypeOf(v)) + ", class=0x" + Hex(kClassField) + "\n";
                out_ += "\t.dim " + v.name + ", 1, 0, 0, 0, 0, 0, 0, 0x1, 0x0, 0x" + Hex(static_cast<uint32_t>(v.bit)) +
                        ", 0x0\n";
                continue;
            }
            out_ += "\t.def " + v.name + ", absolute, value=0x" + Hex(v.address) + ", type=0x" + Hex(CoffTypeOf(v)) + "\n";
            if (CoffTypeOf(v) & kDerivedArray) {
                // One auxiliary entry: tag index, line number, the size in bytes, the first dimension.
                uint32_t count = v.size / ElementSize(v);
                // Size and element count are each split into low and high byte. 300 bytes of
                // DT_WORD are 150 elements: 300 is 0x12C and 150 is 0x96, so the line ends in
                // 0x2C, 0x1, 0x96, 0x0.
                out_ += "\t.dim " + v.name + ", 1, 0, 0, 0, 0, 0, 0, 0x" + Hex(v.size & 0xFF) + ", 0x" +
                        Hex(v.size >> 8) + ", 0x" + Hex(count & 0xFF) + ", 0x" + Hex(count >> 8) + "\n";
            }
        }
        // The CONFIG lines are a fallback: configuration bytes from the HEX file take their place
        // whenever there are any.
        if (l_.configBytes.empty()) {
            for (const std::string& c : l_.configLines) out_ += "\t" + c + "\n";
        } else {
            // Raw bytes in absolute sections, as __CONFIG makes them: __CONFIG itself sets one byte
            // of a word and the other to its default, and two of one word clash at link time.
            // gpasm warns (220) that the addresses lie beyond the program memory.
            out_ += "\terrorlevel -220\n";
            for (auto it = l_.configBytes.begin(); it != l_.configBytes.end();) {
                // A section starts on a word: a byte the HEX file leaves out before the run is
                // written erased (0xFF), as gpasm's __CONFIG does; the image check passes over it.
                uint32_t start = it->first;
                if (start % 2 != 0) {
                    // A run that begins at 0x300001 opens its section at 0x300000 and gets 0xFF as
                    // its first byte, so the byte from the HEX file still lands on its own
                    // address.
                    --start;
                    data_.push_back(0xFF);
                }
                out_ += "mkcoff_" + Hex(start, 6) + "\tCODE\t0x" + Hex(start) + "\n";
                // Gathers bytes while the addresses follow one another. The first gap ends the
                // run, and the outer loop opens a new section from there.
                for (uint32_t address = it->first; it != l_.configBytes.end() && it->first == address; ++it, ++address)
                    data_.push_back(it->second);
                for (size_t i = 0; i < data_.size(); i += kBytesPerDataLine) {
                    out_ += "\tDB ";
                    for (size_t k = i; k < std::min(data_.size(), i + kBytesPerDataLine); ++k)
                        out_ += (k > i ? ", 0x" : "0x") + Hex(data_[k], 2);
                    out_ += "\n";
                }
                // Section uses the same buffer and expects it empty; bytes left here would be
                // written at the start of the first code section.
                data_.clear();
            }
        }
        auto it = l_.bytes.begin();
        while (it != l_.bytes.end()) it = Section(it);
        // Labels at addresses without code of their own.
        for (const auto& [address, labels] : labelsAt_)
            for (const CoffLabel* label : labels)
                if (!placed_.count(label))
                    out_ += "\t.def " + label->name + ", absolute, value=0x" + Hex(address) + "\n";
        out_ += "\tEND\n";
        return out_;
    }

    static uint32_t ElementSize(const CoffVariable& v) {
        if (v.typeCode == "DT_WORD") return 2;
        if (v.typeCode == "DT_DWORD" || v.typeCode == "DT_MCHP_FLOAT" || v.typeCode == "DT_FLOAT") return 4;
        // Unknown types, bits and strings count as one byte per element, so the result is never 0
        // and Write can divide by it.
        return 1;
    }

private:
    using Iter = std::map<uint32_t, CoffByte>::const_iterator;

    // Prefers the file of the first byte that belongs to the program, then the first entry of the
    // file list, then the listing's own name. The fixed word covers a CoffListing without any
    // origins.
    std::string FirstFile() const {
        for (const CoffOrigin& o : l_.origins)
            if (o.inProgram) return o.file;
        if (!l_.files.empty()) return l_.files.begin()->second;
        return l_.origins.empty() ? std::string("listing") : l_.origins.front().file;
    }

    void SetFile(const std::string& file) {
        // The file stays in force until the next .file line, so one is written just on a change.
        // Lines from the same file need no more than their .line.
        if (file == file_) return;
        file_ = file;
        out_ += "\t.file \"" + file + "\"\n";
    }

    void PlaceLabels(uint32_t address) {
        auto found = labelsAt_.find(address);
        if (found == labelsAt_.end()) return;
        for (const CoffLabel* label : found->second) {
            // insert tells whether the label is new. A label already written is passed over, and
            // Write later turns those missing from placed_ into absolute .def symbols.
            if (!placed_.insert(label).second) continue;
            out_ += label->name + "\n";
        }
    }

    // `address` is that of the first waiting byte, not of the next one, as it decides between DE
    // and DB. With nothing waiting it writes nothing, since a directive without operands would be
    // left behind.
    void Flush(uint32_t address) {
        if (data_.empty()) return;
        out_ += address >= kEepromStart ? "\tDE " : "\tDB ";
        for (size_t i = 0; i < data_.size(); ++i) out_ += (i ? ", 0x" : "0x") + Hex(data_[i], 2);
        out_ += "\n";
        data_.clear();
    }

    // One absolute section for a run of consecutive addresses.
    Iter Section(Iter it) {
        const uint32_t start = it->first;
        out_ += "mkcoff_" + Hex(start, 6) + "\tCODE\t0x" + Hex(start) + "\n";
        uint32_t address = start;
        uint32_t dataStart = start;
        for (; it != l_.bytes.end() && it->first == address; ++it, ++address) {
            const bool labelHere = labelsAt_.count(address) != 0;
            const uint32_t origin = it->second.origin;
            // Waiting bytes are written out before a label, at a change of origin, and when a line
            // is full. Twenty bytes of one source line without a label inside give one line of 16
            // and one of 4.
            if (!data_.empty() && (labelHere || origin != origin_ || data_.size() == kBytesPerDataLine))
                Flush(dataStart);
            // Placed after the flush and before the byte is buffered, so the label stands between
            // the bytes before it and its own.
            if (labelHere) PlaceLabels(address);
            if (data_.empty()) {
                dataStart = address;
                // origin_ starts at 0, which is also a valid index. Without lineWritten_ the first
                // bytes would look as if their .line had been written already. Both carry over
                // from one section to the next.
                if (origin != origin_ || !lineWritten_) {
                    // Bytes from outside the program's files still get gpasm's last line record;
                    // BuildCoff removes those records from the linked file.
                    if (l_.origins[origin].inProgram) {
                        SetFile(l_.origins[origin].file);
                        out_ += "\t.line " + std::to_string(l_.origins[origin].line) + "\n";
                    }
                    origin_ = origin;
                    lineWritten_ = true;
                }
            }
            data_.push_back(it->second.value);
        }
        Flush(dataStart);
        // A label just behind the last byte, such as one marking the end of a table, can still be
        // written as a real label of this section.
        PlaceLabels(address);
        return it;
    }

    const CoffListing& l_;
    std::string out_;
    std::string file_;
    uint32_t origin_ = 0;
    bool lineWritten_ = false;
    std::vector<uint8_t> data_;
    std::map<uint32_t, std::vector<const CoffLabel*>> labelsAt_;
    std::set<const CoffLabel*> placed_;
};

bool IsFile(const fs::path& p) {
    // With the error code a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// A few lines of what a tool said, for the report.
void AddToolOutput(std::string& report, std::string_view tool, const std::string& said) {
    platform::TextList lines;
    lines.SetText(said);
    int shown = 0;
    for (const std::string& line : lines.lines) {
        if (Trim(line).empty()) continue;
        if (++shown > 8) break;
        report += std::string(tool) + ": " + line + "\n";
    }
}

// True when a line of what a tool printed reports an error ("error: ...").
bool SaysError(const std::string& said) {
    platform::TextList lines;
    lines.SetText(said);
    return std::any_of(lines.lines.begin(), lines.lines.end(),
                       [](const std::string& l) { return StartsWithNoCase(Trim(l), "error"); });
}

}  // namespace

// An array is told by size: DT_WORD of 2 bytes gives 13, of 300 bytes 13 | 96. A string is a char
// array whatever its size, a bit is never an array, and an unknown type code gives 0.
uint32_t CoffTypeOf(const CoffVariable& v) {
    uint32_t base = 0;
    if (v.typeCode == "DT_BYTE" || v.typeCode == "DT_BIT") base = kTypeUChar;
    else if (v.typeCode == "DT_WORD") base = kTypeUShort;
    else if (v.typeCode == "DT_DWORD") base = kTypeULong;
    else if (v.typeCode == "DT_MCHP_FLOAT" || v.typeCode == "DT_FLOAT") base = kTypeFloat;
    else if (v.typeCode == "DT_STRING") return kTypeChar | kDerivedArray;
    else return 0;
    return v.size > DebugSourceWriter::ElementSize(v) && v.typeCode != "DT_BIT" ? base | kDerivedArray : base;
}

bool ReadCoffListing(std::string_view text, const std::string& listingName, CoffListing& out, std::string& error) {
    out = CoffListing();
    // The listing's name becomes the file of code outside the BASIC files, and FirstFile can put
    // it into a .file line, so it has to meet the same rule as the listed paths.
    if (!IsQuotablePath(listingName)) {
        error = "the listing's name cannot be written into a COFF file";
        return false;
    }
    return ListingReader(listingName, out).Read(text, error);
}

std::string WriteDebugSource(const CoffListing& listing) { return DebugSourceWriter(listing).Write(); }

namespace {

// Reads a little-endian number of up to four bytes: 40 12 gives 0x1240. It checks no bounds, so
// callers first make sure that the field lies inside the data.
uint32_t Get(const std::string& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(d[at + static_cast<size_t>(i)]);
    return v;
}

// The counterpart of Get, with the same need for a prior bounds check. Bits that do not fit into
// `bytes` bytes are dropped.
void Put(std::string& d, size_t at, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; ++i) d[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// True when `count` records of `size` bytes from `at` lie inside a file of `total` bytes.
bool Inside(size_t total, uint64_t at, uint64_t count, uint64_t size) {
    // The first test must come first, as total - at would wrap round for a start beyond the end.
    // The 64-bit product cannot overflow with the 32-bit counts passed here.
    return at <= total && count * size <= total - at;
}

}  // namespace

// Packs the kept records to the front of each line table in place. The file keeps its length and
// nothing else moves, so the offsets to other tables stay valid. On an error coff may already be
// partly changed and must not be written.
bool KeepLineRecords(std::string& coff, const std::function<bool(uint32_t)>& keep, std::string& error) {
    if (coff.size() < kFileHeaderSize || Get(coff, 0, 2) != 0x1240) {
        error = "not a COFF v2 file";
        return false;
    }
    const uint32_t sections = Get(coff, 2, 2);
    const uint32_t symbolsAt = Get(coff, 8, 4);
    const uint32_t symbols = Get(coff, 12, 4);
    // The section headers follow the optional header, whose length stands at offset 16 of the file
    // header.
    const size_t headersAt = kFileHeaderSize + Get(coff, 16, 2);
    if (!Inside(coff.size(), headersAt, sections, kSectionHeaderSize) ||
        !Inside(coff.size(), symbolsAt, symbols, kSymbolSize)) {
        error = "the COFF file's tables lie outside it";
        return false;
    }
    std::map<uint32_t, uint32_t> keptBySection;  // section number (from 1) -> records kept
    for (uint32_t n = 0; n < sections; ++n) {
        const size_t header = headersAt + n * kSectionHeaderSize;
        const uint32_t linesAt = Get(coff, header + 28, 4);
        const uint32_t count = Get(coff, header + 34, 2);
        // Such a section gets no entry in keptBySection, so the symbol pass below leaves its
        // auxiliary record alone.
        if (count == 0) continue;
        if (!Inside(coff.size(), linesAt, count, kLineRecordSize)) {
            error = "a line table lies outside the COFF file";
            return false;
        }
        uint32_t kept = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t record = linesAt + i * kLineRecordSize;
            if (!keep(Get(coff, record + 6, 4))) continue;
            // With records 0 and 2 of four kept, record 2 is copied to place 1, places 2 and 3 are
            // cleared and the count becomes 2. Source and target have the same length, so the
            // string does not shift.
            if (kept != i) coff.replace(linesAt + kept * kLineRecordSize, kLineRecordSize, coff, record, kLineRecordSize);
            ++kept;
        }
        // The records given up are cleared, so nothing of them is left to be read.
        std::fill(coff.begin() + static_cast<std::ptrdiff_t>(linesAt + kept * kLineRecordSize),
                  coff.begin() + static_cast<std::ptrdiff_t>(linesAt + count * kLineRecordSize), '\0');
        Put(coff, header + 34, 2, kept);
        // A section without records gets no table pointer either, so the header does not point at
        // the cleared space.
        if (kept == 0) Put(coff, header + 28, 4, 0);
        keptBySection[n + 1] = kept;
    }
    for (uint32_t i = 0; i < symbols; ++i) {
        const size_t at = symbolsAt + static_cast<size_t>(i) * kSymbolSize;
        const uint32_t aux = static_cast<uint8_t>(coff[at + 19]);
        // A section symbol's first auxiliary record repeats the line count, which must agree with
        // the header changed above. The last test makes sure that this record still belongs to the
        // symbol table.
        if (static_cast<uint8_t>(coff[at + 18]) == kClassSection && aux >= 1 && i + 1 < symbols) {
            auto kept = keptBySection.find(Get(coff, at + 12, 2));
            if (kept != keptBySection.end()) Put(coff, at + kSymbolSize + 6, 2, kept->second);
        }
        // Auxiliary records take up places in the table. They are stepped over, or their contents
        // would be read as symbols.
        i += aux;
    }
    return true;
}

bool ReadIntelHex(std::string_view text, std::map<uint32_t, uint8_t>& image, std::string& error) {
    image.clear();
    platform::TextList lines;
    lines.SetText(std::string(text));
    uint32_t base = 0;
    bool ended = false;
    for (size_t n = 0; n < lines.lines.size(); ++n) {
        std::string_view line = Trim(lines.lines[n]);
        if (line.empty()) continue;
        auto bad = [&](const char* why) {
            error = "HEX line " + std::to_string(n + 1) + ": " + why;
            return false;
        };
        if (ended) return bad("data after the end record");
        // The shortest record, ":00000001FF", has 11 characters. After the colon the digits must
        // come in pairs.
        if (line[0] != ':' || line.size() < 11 || (line.size() - 1) % 2 != 0) return bad("not a record");
        std::vector<uint8_t> bytes;
        for (size_t i = 1; i < line.size(); i += 2) {
            std::optional<uint32_t> b = HexNumber(line.substr(i, 2));
            if (!b) return bad("not hexadecimal");
            bytes.push_back(static_cast<uint8_t>(*b));
        }
        // The first byte counts the data bytes; the other five are the count itself, two of
        // address, the type and the checksum. With this settled, the indexes used below lie inside
        // the record.
        if (bytes.size() != static_cast<size_t>(bytes[0]) + 5) return bad("wrong length");
        uint8_t sum = 0;
        for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
        // The checksum brings the sum of all bytes to 0 modulo 256: in the end record, 0x01 + 0xFF
        // = 0x100, which leaves 0.
        if (sum != 0) return bad("wrong checksum");
        const uint32_t offset = (static_cast<uint32_t>(bytes[1]) << 8) | bytes[2];
        const uint8_t type = bytes[3];
        if (type == 0) {
            for (size_t i = 0; i < bytes[0]; ++i) image[base + offset + static_cast<uint32_t>(i)] = bytes[4 + i];
        } else if (type == 1) {
            ended = true;
        } else if (type == 2 || type == 4) {
            if (bytes[0] != 2) return bad("wrong address record");
            const uint32_t high = (static_cast<uint32_t>(bytes[4]) << 8) | bytes[5];
            // An address record holds for the data records after it. Type 4 with 0030 sets the
            // base to 0x300000; type 2 with 1000 sets it to 0x10000.
            base = type == 4 ? high << 16 : high << 4;
        } else if (type != 3 && type != 5) {
            return bad("unknown record type");
        }
    }
    // Without the end record the file may have been cut off between two lines, which no checksum
    // would show.
    if (!ended) {
        error = "the HEX file has no end record";
        return false;
    }
    return true;
}

void AddUnlistedBytes(const std::map<uint32_t, uint8_t>& program, CoffListing& listing) {
    // New bytes are gathered apart, so the search for the nearest listed byte below does not find
    // bytes added in this same loop.
    std::map<uint32_t, CoffByte> added;
    for (const auto& [address, value] : program) {
        if ((address >= kConfigStart && address < kConfigEnd) || listing.bytes.count(address)) continue;
        // The origin of whatever comes last below it: a listed byte or a marker.
        std::optional<CoffOrigin> origin;
        uint32_t originAddress = 0;
        // upper_bound finds the first marker above the address, so one step back gives the last
        // marker at or below it.
        if (auto marker = listing.originsAt.upper_bound(address); marker != listing.originsAt.begin()) {
            --marker;
            origin = marker->second;
            originAddress = marker->first;
        }
        if (auto byte = listing.bytes.lower_bound(address); byte != listing.bytes.begin()) {
            --byte;
            // The nearer one wins. With a marker at 0x100 and a listed byte at 0x104, a missing
            // byte at 0x106 takes the byte's origin. At equal addresses the marker is kept.
            if (!origin || byte->first > originAddress) origin = listing.origins[byte->second.origin];
        }
        // With nothing below it, the byte counts as outside the program and so keeps no line
        // record.
        if (!origin) origin = CoffOrigin{listing.origins.empty() ? std::string("listing") : listing.origins[0].file, 0, false};
        auto found = std::find(listing.origins.begin(), listing.origins.end(), *origin);
        if (found == listing.origins.end()) found = listing.origins.insert(listing.origins.end(), *origin);
        added[address] = {value, static_cast<uint32_t>(found - listing.origins.begin())};
    }
    // Addresses already listed were skipped above, so no key clashes and merge moves every new
    // byte over.
    listing.bytes.merge(added);
}

int BuildCoff(const fs::path& listing, const MkCoffTools& tools, std::string& report) {
    const fs::path folder = listing.parent_path().empty() ? fs::path(".") : listing.parent_path();
    const fs::path cof = fs::path(listing).replace_extension(".cof");
    // The extra ".mkcoff" keeps the working files apart from the assembler's own: for a.lst they
    // are a.mkcoff.asm, a.mkcoff.hex and so on, and cleanUp does not touch a.hex.
    const std::string stem = listing.stem().string() + ".mkcoff";
    const fs::path source = folder / (stem + ".asm");
    const fs::path object = folder / (stem + ".o");
    const fs::path linked = folder / (stem + ".cof");
    const fs::path linkedHex = folder / (stem + ".hex");
    auto cleanUp = [&] {
        for (const char* ext : {".asm", ".o", ".lst", ".err", ".cof", ".hex", ".cod", ".map"})
            platform::RemoveFileQuietly(folder / (stem + ext));
    };
    auto fail = [&](const std::string& why) {
        report += why + "\n";
        cleanUp();
        return 1;
    };
    // A COF file of an earlier run must never be taken for this run's.
    platform::RemoveFileQuietly(cof);
    // Working files left from an earlier run would also satisfy the IsFile tests after each tool.
    cleanUp();

    std::string text, readError;
    if (!platform::ReadWholeFile(listing, text, &readError)) return fail("cannot read the listing " + listing.string());
    CoffListing parsed;
    std::string error;
    if (!ReadCoffListing(text, listing.string(), parsed, error)) return fail(listing.string() + ": " + error);
    // The assembler's own HEX file beside the listing is the program: the COFF image must be it,
    // configuration bytes included.
    std::optional<std::map<uint32_t, uint8_t>> program;
    const std::optional<fs::path> hex = platform::FindFileCaseBlind(folder, listing.stem().string() + ".hex");
    if (hex) {
        // Engaged just when a HEX file was found; the second comparison of the image further down
        // depends on it.
        program.emplace();
        if (!platform::ReadWholeFile(*hex, text) || !ReadIntelHex(text, *program, error))
            return fail(hex->string() + ": " + error);
        for (auto it = program->lower_bound(kConfigStart); it != program->end() && it->first < kConfigEnd; ++it)
            parsed.configBytes.insert(*it);
        AddUnlistedBytes(*program, parsed);
    }
    // Without the HEX file the configuration comes from the CONFIG lines, which must then be sure.
    if (parsed.configBytes.empty() && !parsed.configProblem.empty())
        return fail(listing.string() + ": " + parsed.configProblem);
    if (!platform::ReplaceFile(source, WriteDebugSource(parsed), &error)) return fail("cannot write " + source.string());

    std::string said;
    // The tools run inside the folder, so they get bare file names. A relative folder in the name
    // would be applied twice.
    platform::ProcessStatus gpasm = platform::RunProcessUntil(
        tools.gpasm, {"-c", "-g", std::string("-p") + kCoffProcessor, source.filename().string()},
        platform::AfterTimeLimit(tools.timeLimit), platform::ChildOutput::Pipe, &said, folder);
    if (!gpasm.Succeeded() || !IsFile(object)) {
        AddToolOutput(report, "gpasm", said);
        return fail("gpasm could not assemble the debug source (" + gpasm.Describe() + ")");
    }
    // SaysError looks through this text after the link, and gpasm's messages must not be taken for
    // gplink's.
    said.clear();
    // gplink may exit 0 after an error and write nothing: its outputs decide.
    platform::ProcessStatus gplink = platform::RunProcessUntil(
        tools.gplink, {"-c", "-o", linked.filename().string(), object.filename().string()},
        platform::AfterTimeLimit(tools.timeLimit), platform::ChildOutput::Pipe, &said, folder);
    if (!gplink.Succeeded() || !IsFile(linked) || !IsFile(linkedHex) || SaysError(said)) {
        AddToolOutput(report, "gplink", said);
        return fail("gplink could not link the debug object (" + gplink.Describe() + ")");
    }

    std::map<uint32_t, uint8_t> image;
    if (!platform::ReadWholeFile(linkedHex, text) || !ReadIntelHex(text, image, error))
        return fail("the linked image cannot be read: " + error);
    // This loop finds bytes that are missing or changed, and the next one finds bytes that are too
    // many. By now parsed.bytes also holds what AddUnlistedBytes took from the HEX file.
    for (const auto& [address, byte] : parsed.bytes) {
        auto found = image.find(address);
        if (found == image.end() || found->second != byte.value)
            return fail("the linked image differs from the listing at address 0x" + Hex(address, 6));
    }
    for (const auto& [address, value] : image)
        if ((address < kConfigStart || address >= kConfigEnd) && !parsed.bytes.count(address))
            return fail("the linked image holds a byte the listing lacks at address 0x" + Hex(address, 6));
    // Every byte of the HEX file is in the image; outside the configuration area the image holds
    // nothing else (there gpasm's relocatable build may add a word's other, unused byte).
    if (program) {
        // Unlike the check against the listing, this one covers the configuration bytes, which are
        // kept outside parsed.bytes.
        for (const auto& [address, value] : *program) {
            auto found = image.find(address);
            if (found == image.end() || found->second != value)
                return fail("the linked image differs from " + hex->string() + " at address 0x" + Hex(address, 6));
        }
        for (const auto& [address, value] : image)
            if ((address < kConfigStart || address >= kConfigEnd) && !program->count(address))
                return fail("the linked image holds a byte " + hex->string() + " lacks at address 0x" +
                            Hex(address, 6));
    }
    std::string coff;
    if (!platform::ReadWholeFile(linked, coff) || coff.size() < 20 || static_cast<uint8_t>(coff[0]) != 0x40 ||
        static_cast<uint8_t>(coff[1]) != 0x12)
        return fail("gplink wrote no COFF v2 file");
    // gpasm gives every byte a line record; only the program's own lines may stay.
    auto inProgram = [&](uint32_t address) {
        // An address that is not in parsed.bytes, such as a configuration byte written from
        // configBytes, counts as outside the program, so its line record goes too.
        auto found = parsed.bytes.find(address);
        return found != parsed.bytes.end() && parsed.origins[found->second.origin].inProgram;
    };
    if (!KeepLineRecords(coff, inProgram, error)) return fail("gplink's COFF file: " + error);
    // Written after all comparisons have passed; a failure before this point leaves no new .cof
    // behind.
    if (!platform::ReplaceFile(cof, coff, &error)) return fail("cannot write " + cof.string() + ": " + error);
    cleanUp();
    return 0;
}

// Returns 0 for success or the version, 1 when the build fails, and 2 with the usage text for a
// wrong call or a request for help.
int MkCoffMain(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
        std::cout << "mkCoff " << platform::kVersion << "\n";
        return 0;
    }
    if (args.size() != 1 || args[0].empty() || args[0] == "--help" || args[0] == "-h") {
        std::cerr << "usage: mkCoff \"<folder>/a.lst\"\n"
                     "Builds <folder>/a.cof, the COFF debug file of the program the listing shows.\n";
        return 2;
    }
    std::string path = args[0];
    // Quotes that reach the program as part of the argument are taken off as a pair; a single
    // quote mark at one end stays in the name.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    fs::path listing = path;
    // The compiler names its listing "A.LST"; the assembler may have written it in another case.
    if (!IsFile(listing))
        if (std::optional<fs::path> found = platform::FindPathCaseBlind(listing)) listing = *found;
    std::string report;
    int code = BuildCoff(listing, MkCoffTools(), report);
    if (code != 0) std::cerr << "mkCoff: " << report;
    return code;
}

}  // namespace tools
