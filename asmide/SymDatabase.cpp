/*
 * Holds the assembler's keyword table and fills it from keyword files. KeywordScanner cuts the
 * text into tokens, KeywordParser looks at one token at a time and reports what it finds through
 * the KeywordFileEvents callbacks, and SymDatabase::LoadFromFile supplies callbacks that store it.
 * The parser carries on after an error, so a load that returns false may already have added
 * entries; LoadDatabases clears these before it turns to a backup. Lookups ignore case, and
 * FindItem also filters by the core chosen with SetCore.
 */
#include "asmide/SymDatabase.h"

#include "asmide/Text.h"
#include "platform/Files.h"
#include "platform/Registry.h"

namespace asmide {

namespace {

const char* kSymKey = "SymDatabase";

// The scanner of keyword files: case-blind keywords, quoted strings without escapes, ";" and "'"
// comments up to the end of the line.
class KeywordScanner {
public:
    enum Kind { End, Ident, Str, Num, Sym, Bad };
    struct Token {
        Kind kind = End;
        std::string text;  // identifier/number/string value, or the symbol
        std::string upper;
    };

    // The text is held by reference and must outlive the scanner; a temporary string must not be
    // passed.
    explicit KeywordScanner(const std::string& text) : s_(text) {}

    Token Next() {
        // Loops because a comment can be followed by more blanks and further comments. Line ends
        // count as blanks, so the grammar does not depend on lines.
        for (;;) {
            while (pos_ < s_.size() && Byte(pos_) >= 1 && Byte(pos_) <= 32) ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == ';' || s_[pos_] == '\'')) {
                while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n' && !IsEnd(pos_)) ++pos_;
                continue;
            }
            break;
        }
        Token t;
        // Returns an End token without moving, so further calls give End again. A zero byte or
        // byte 26 ends the text even when more follows.
        if (pos_ >= s_.size() || IsEnd(pos_)) return t;
        unsigned char c = Byte(pos_);
        if (IsAlpha(c) || c == '_') {
            std::size_t start = pos_;
            while (pos_ < s_.size() && (IsAlpha(Byte(pos_)) || IsDigit(Byte(pos_)) || s_[pos_] == '_')) ++pos_;
            t.kind = Ident;
            t.text = s_.substr(start, pos_ - start);
            t.upper = Upper(t.text);
            return t;
        }
        // Digits only, with no sign or fraction: "-5" comes out as a Bad token followed by the
        // number 5.
        if (IsDigit(c)) {
            std::size_t start = pos_;
            while (pos_ < s_.size() && IsDigit(Byte(pos_))) ++pos_;
            t.kind = Num;
            t.text = s_.substr(start, pos_ - start);
            return t;
        }
        if (c == '"') {
            std::size_t start = ++pos_;
            while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\r' && s_[pos_] != '\n' && !IsEnd(pos_)) ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '"') {
                t.kind = Str;
                t.text = s_.substr(start, pos_ - start);
                ++pos_;
                return t;
            }
            // A quote not closed on its line is Bad. The position stays at the line end, so
            // scanning resumes with the next line and one missing quote does not swallow the rest
            // of the file.
            t.kind = Bad;
            return t;
        }
        if (c == '-' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
            pos_ += 2;
            t.kind = Sym;
            t.text = "->";
            return t;
        }
        // Step over the character before judging it, so that an unknown one cannot be returned
        // again and again.
        ++pos_;
        if (c == '=' || c == '(' || c == ')' || c == ',' || c == '[' || c == ']') {
            t.kind = Sym;
            t.text = std::string(1, static_cast<char>(c));
            return t;
        }
        t.kind = Bad;
        return t;
    }

private:
    unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(s_[i]); }
    bool IsEnd(std::size_t i) const { return s_[i] == '\0' || Byte(i) == 26; }
    static bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    const std::string& s_;
    std::size_t pos_ = 0;
};

class KeywordParser {
public:
    // Reads the first token at once: the parsing methods expect tok_ to hold the next token not
    // yet used. ev is kept by reference and must outlive the parser.
    KeywordParser(const std::string& text, const KeywordFileEvents& ev) : scan_(text), ev_(ev) { Advance(); }

    // Returns false if anything failed, yet reads on, so good keywords after a mistake still reach
    // the callbacks.
    bool Run(std::string* firstError) {
        if (!IsWord("DATABASE")) Fail("DATABASE expected");
        else Advance();
        while (tok_.kind != KeywordScanner::End) {
            if (IsWord("END")) {
                Advance();
                if (!IsWord("DATABASE")) Fail("DATABASE expected after END");
                // The scan stops here; text after END DATABASE is not looked at.
                break;
            }
            if (IsWord("CORE")) DefaultCore();
            else if (IsWord("DEVICE")) DefaultText(ev_.defaultDevice, KeywordScanner::Str);
            else if (IsWord("OSC")) DefaultText(ev_.defaultOsc, KeywordScanner::Num);
            else if (IsWord("OVERRIDE")) DefaultText(ev_.defaultOverride, KeywordScanner::Ident);
            else if (IsWord("KEY")) KeyBlock();
            else {
                Fail("unexpected " + tok_.text);
                // Steps past the token, as the loop would otherwise meet it forever. The other
                // branches move on by themselves, since they begin by consuming their own word.
                Advance();
            }
        }
        if (tok_.kind == KeywordScanner::End && !sawEnd_) Fail("END DATABASE missing");
        if (firstError) *firstError = error_;
        return ok_;
    }

private:
    void Advance() {
        tok_ = scan_.Next();
        if (IsWord("END")) sawEnd_ = true;
    }
    bool IsWord(const char* w) const { return tok_.kind == KeywordScanner::Ident && tok_.upper == w; }
    bool IsSym(const char* s) const { return tok_.kind == KeywordScanner::Sym && tok_.text == s; }
    void Fail(const std::string& what) {
        // The first message is kept, because later ones are often just results of the first
        // mistake.
        if (ok_) error_ = what;
        ok_ = false;
    }
    // Consumes the symbol only if it is there. On a mismatch the token stays for the caller to
    // deal with.
    bool Expect(const char* sym) {
        if (!IsSym(sym)) {
            Fail(std::string("'") + sym + "' expected");
            return false;
        }
        Advance();
        return true;
    }

    void DefaultCore() {
        Advance();
        if (!Expect("=")) return;
        // Cores are numbered 0, 1 and 2 here. DEVICECORE in KeyBlock uses the matching bits 1, 2
        // and 4, and FindItem relies on bit = 1 << core, so the two lists must change together.
        int core = 1;
        if (IsWord("DC12")) core = 0;
        else if (IsWord("DC14")) core = 1;
        else if (IsWord("DC16")) core = 2;
        else {
            Fail("core expected");
            // An unknown core name still reports core 1 as the default. The name is not consumed,
            // so Run sees it next.
            if (ev_.defaultCore) ev_.defaultCore(1);
            return;
        }
        Advance();
        if (ev_.defaultCore) ev_.defaultCore(core);
    }

    void DefaultText(const std::function<void(const std::string&)>& event, KeywordScanner::Kind kind) {
        Advance();
        if (!Expect("=")) return;
        // The wrong token is left in place, so it can still start the next setting: "OSC = KEY
        // (...)" reports the missing value and then reads the key block.
        if (tok_.kind != kind) {
            Fail("value expected");
            return;
        }
        // Copied first, because Advance overwrites tok_.
        std::string value = tok_.text;
        Advance();
        if (event) event(value);
    }

    void KeyBlock() {
        Advance();
        // Collects the settings of the block. They are read once and then copied to the names in
        // the parentheses.
        KeywordItem templ;
        std::vector<std::string> names;
        if (Expect("(")) {
            // A comma after the last name is accepted: the token after it is then ")", which ends
            // the loop.
            while (tok_.kind == KeywordScanner::Str) {
                names.push_back(tok_.text);
                Advance();
                if (!IsSym(",")) break;
                Advance();
            }
            if (names.empty()) Fail("keyword name expected");
            Expect(")");
        }
        // Just ENDKEY or the end of the text closes the block. Where ENDKEY is forgotten, the
        // following KEY and its names are reported as errors and its settings go into this block.
        while (tok_.kind != KeywordScanner::End && !IsWord("ENDKEY")) {
            if (IsWord("HIGHLIGHTER")) {
                Advance();
                if (Expect("=")) {
                    if (tok_.kind == KeywordScanner::Ident) {
                        // A class name that is not known is no syntax error; the keyword simply
                        // gets the kind Unknown.
                        templ.kind = KindOfHighlighterClass(tok_.text);
                        Advance();
                    } else {
                        Fail("highlighter class expected");
                    }
                }
            } else if (IsWord("HINT")) {
                Advance();
                if (Expect("=") && tok_.kind == KeywordScanner::Str) {
                    templ.hint = tok_.text;
                    Advance();
                } else {
                    Fail("hint text expected");
                }
            } else if (IsWord("HELP")) {
                Advance();
                if (Expect("=") && tok_.kind == KeywordScanner::Str) {
                    templ.helpFile = tok_.text;
                    Advance();
                    // The topic is optional: a help file on its own is complete.
                    if (IsSym("->")) {
                        Advance();
                        if (tok_.kind == KeywordScanner::Str) {
                            templ.helpTopic = tok_.text;
                            Advance();
                        } else {
                            Fail("help topic expected");
                        }
                    }
                } else {
                    Fail("help file expected");
                }
            } else if (IsWord("DEVICECORE")) {
                Advance();
                if (Expect("=") && Expect("[")) {
                    // Starts at zero, so the list replaces the template's default and does not add
                    // to it. "[DC12, DC16]" gives 1 | 4 = 5, which leaves out core 1. After a bad
                    // name the cores read so far are kept.
                    std::uint8_t cores = 0;
                    for (;;) {
                        if (IsWord("DC12")) cores |= 1;
                        else if (IsWord("DC14")) cores |= 2;
                        else if (IsWord("DC16")) cores |= 4;
                        else if (IsWord("DCALL")) cores |= 7;
                        else {
                            Fail("core expected");
                            break;
                        }
                        Advance();
                        if (!IsSym(",")) break;
                        Advance();
                    }
                    templ.cores = cores;
                    Expect("]");
                }
            } else {
                Fail("keyword setting expected");
                Advance();
            }
        }
        if (IsWord("ENDKEY")) Advance();
        else Fail("ENDKEY missing");
        // Reported after the whole block is read, so the order of its settings does not matter.
        // The keywords are passed on even if some setting failed.
        if (!ev_.keyItem) return;
        for (const auto& n : names) {
            KeywordItem item = templ;
            item.name = n;
            ev_.keyItem(std::move(item));
        }
    }

    KeywordScanner scan_;
    const KeywordFileEvents& ev_;
    KeywordScanner::Token tok_;
    bool ok_ = true;
    bool sawEnd_ = false;
    std::string error_;
};

}  // namespace

bool ParseKeywordFile(const std::string& text, const KeywordFileEvents& events, std::string* firstError) {
    KeywordParser parser(text, events);
    return parser.Run(firstError);
}

TokenKind KindOfHighlighterClass(const std::string& cls) {
    std::string c = Lower(cls);
    if (c == "keyword") return TokenKind::Key;
    if (c == "keyworddeclare") return TokenKind::Declare;
    if (c == "keywordasm") return TokenKind::KeyASM;
    if (c == "keyworduser") return TokenKind::User;
    if (c == "keywordimportant") return TokenKind::Important;
    if (c == "keywordmacro") return TokenKind::MacroParam;
    if (c == "keywordinternalvariable") return TokenKind::InternalVar;
    return TokenKind::Unknown;
}

// sourceFolder copies the parameter before programFolder_ moves it away, and appFolder_ copies the
// member programFolder_. Members are initialised in the order the class declares them, not the
// order written here, so that declaration order must not be changed.
SymDatabase::SymDatabase(fs::path programFolder, fs::path databaseFolder)
    : sourceFolder(programFolder), programFolder_(std::move(programFolder)), appFolder_(programFolder_),
      databaseFolder_(std::move(databaseFolder)) {
    std::error_code ec;
    // One level only: a missing parent means a setup we do not guess about.
    if (!databaseFolder_.empty() && !fs::exists(databaseFolder_, ec) && fs::is_directory(databaseFolder_.parent_path(), ec))
        fs::create_directory(databaseFolder_, ec);
}

void SymDatabase::LoadFromRegistry(const platform::Registry& reg) {
    // Without the key the present settings stay.
    if (!reg.KeyExists(kSymKey)) return;
    auto autoChange = reg.ReadBool(kSymKey, "SymAutoChange");
    auto format = reg.ReadDword(kSymKey, "SymFormat");
    auto macro = reg.ReadBool(kSymKey, "SymbolAutoHighlightMacro");
    // The three values are taken together or not at all: if one is missing, all go to the
    // defaults.
    if (!autoChange || !format || !macro) {
        symbolFormat = 1;
        symbolAutoChange = true;
        symbolAutoHighlightMacro = true;
        return;
    }
    symbolAutoChange = *autoChange;
    // Stored formats run from 1 to 4 and become 0 to 3 in memory; SaveToRegistry adds the 1 back.
    // Stored 4 gives 3, while 0 or 9 falls back to 1.
    symbolFormat = (*format >= 1 && *format <= 4) ? static_cast<int>(*format) - 1 : 1;
    symbolAutoHighlightMacro = *macro;
}

void SymDatabase::SaveToRegistry(platform::Registry& reg) const {
    reg.WriteBool(kSymKey, "SymAutoChange", symbolAutoChange);
    reg.WriteBool(kSymKey, "SymbolAutoHighlightMacro", symbolAutoHighlightMacro);
    reg.WriteDword(kSymKey, "SymFormat", static_cast<std::uint32_t>(symbolFormat + 1));
}

void SymDatabase::SetAppFolder(const std::string& folder) {
    std::string f = Trim(folder);
    std::error_code ec;
    // An empty or missing folder is ignored and the earlier one stays in use.
    if (f.empty() || !fs::is_directory(f, ec)) return;
    appFolder_ = fs::path(f);
}

void SymDatabase::Clear() { items_.clear(); }

void SymDatabase::AddItem(KeywordItem item) {
    std::string key = Lower(item.name);
    // Load order therefore decides: a user file read after the main file can add keywords but not
    // redefine them.
    if (items_.count(key)) return;  // the first definition wins
    // Taken from the sourceFolder member as it is now, not from the file being read, so it has to
    // be set before loading.
    item.sourceFolder = sourceFolder.string();
    items_.emplace(std::move(key), std::move(item));
}

bool SymDatabase::LoadFromFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::string text;
    if (!platform::ReadWholeFile(file, text)) return false;
    KeywordFileEvents ev;
    ev.keyItem = [this](KeywordItem item) { AddItem(std::move(item)); };
    ev.defaultCore = [this](int c) { defaultCore = c; };
    ev.defaultDevice = [this](const std::string& d) { defaultDevice = Upper(d); };
    ev.defaultOsc = [this](const std::string& o) {
        // The scanner delivers digits only, and at most nine of them are accepted, so the largest
        // value, 999999999, fits an int and stoi does not throw.
        if (!o.empty() && o.size() < 10) defaultOsc = std::stoi(o);
    };
    // Any word but "true", in whatever case, clears the flag.
    ev.defaultOverride = [this](const std::string& o) { overrideFlag = Lower(Trim(o)) == "true"; };
    return ParseKeywordFile(text, ev);
}

void SymDatabase::LoadDatabases() {
    databaseLoadError = databaseRestored = userLoadError = userRestored = false;
    const fs::path mainFile = appFolder_ / "database.qbd";
    const fs::path mainBackup = databaseFolder_ / "database.~qbd";
    const fs::path userFile = databaseFolder_ / "user.qbd";
    const fs::path userBackup = databaseFolder_ / "user.~qbd";
    std::error_code ec;
    // The backup is written only after the file was read without an error, so a broken main file
    // does not replace a good backup.
    if (LoadFromFile(mainFile)) {
        // Backups are replaced atomically, so a crash never leaves no backup at all.
        platform::CopyFileReplacing(mainFile, mainBackup);
        // Having no user file is normal and not an error; a file that exists must load in full.
        if (!fs::exists(userFile, ec) || LoadFromFile(userFile)) {
            if (fs::exists(userFile, ec)) platform::CopyFileReplacing(userFile, userBackup);
        } else {
            userLoadError = true;
            // A broken user file must not cost the main keywords, nor leave its half-read entries
            // behind: the main file is read again and the user file's backup added on top.
            Clear();
            LoadFromFile(mainFile);
            userRestored = fs::exists(userBackup, ec) && LoadFromFile(userBackup);
        }
        return;
    }
    databaseLoadError = true;
    // Entries read before the error have to go, since the first definition wins and they would
    // shut out those of the backup.
    Clear();
    databaseRestored = fs::exists(mainBackup, ec) && LoadFromFile(mainBackup);
}

void SymDatabase::SetCore(int value) {
    // Setting the same core again does nothing, which spares listeners a needless update. The
    // callback runs after core_ has changed, so lookups made in it use the new core.
    if (value == core_) return;
    core_ = value;
    if (onCoreChange) onCoreChange();
}

// Translates 12, 14 and 16 to the core indices 0, 1 and 2. Another number leaves the core as it
// is.
void SymDatabase::SetCoreNumber(int number) {
    if (number == 12) SetCore(0);
    else if (number == 14) SetCore(1);
    else if (number == 16) SetCore(2);
}

const KeywordItem* SymDatabase::FindItem(const std::string& word) const {
    auto it = items_.find(Lower(word));
    if (it == items_.end()) return nullptr;
    // A keyword of another core is treated as unknown: with cores = 5 and core 1 the test is 5 & 2
    // = 0.
    if (!(it->second.cores & (1u << core_))) return nullptr;
    // Points into items_, so the pointer must not be kept across a Clear or a reload.
    return &it->second;
}

TokenKind SymDatabase::GetTokenKind(const std::string& word) const {
    const KeywordItem* item = FindItem(word);
    return item ? item->kind : TokenKind::Unknown;
}

// Looks in the table directly, without the core test of FindItem, so a keyword of another core
// also gets its defined spelling. An unknown word comes back unchanged.
std::string SymDatabase::GetKeywordSpelling(const std::string& word) const {
    auto it = items_.find(Lower(word));
    return it == items_.end() ? word : it->second.name;
}

}  // namespace asmide
