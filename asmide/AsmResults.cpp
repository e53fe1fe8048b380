/*
 * Turns the files an assembler run leaves beside the source into a list of messages and a
 * processor core number. Load clears the old results, feeds each line of the .ERR file to
 * ParseLine, and then takes the core from the .KVP file for the database. ParseLine and AddMessage
 * both append to the same list and keep the error and warning flags in step with it. ResolveFile
 * depends on the source path that Load stored.
 */
#include "asmide/AsmResults.h"

#include "asmide/SymDatabase.h"
#include "asmide/Text.h"
#include "platform/Files.h"

namespace asmide {

// Only the file name is searched for a dot, so dots in folder names do no harm. "a.b.asm" with
// ".ERR" gives "a.b.ERR".
fs::path CompanionFile(const fs::path& source, const std::string& ext) {
    std::string name = source.filename().string();
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return source.parent_path() / (name + ext);
}

void AsmResults::Clear() {
    items_.clear();
    hasErrors = hasWarnings = errorFileFound = false;
}

void AsmResults::AddMessage(ResultKind kind, const std::string& message) {
    ResultItem item;
    item.kind = kind;
    item.message = message;
    if (kind == ResultKind::Error) hasErrors = true;
    if (kind == ResultKind::Warning) hasWarnings = true;
    items_.push_back(std::move(item));
}

void AsmResults::ParseLine(std::string_view raw) {
    std::string line(raw);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    const std::string work = Lower(trimmed);
    ResultItem item;
    if (work.rfind("error", 0) == 0) {
        hasErrors = true;
        item.kind = ResultKind::Error;
    } else if (work.rfind("warning", 0) == 0) {
        hasWarnings = true;
        item.kind = ResultKind::Warning;
    } else {
        return;
    }
    item.message = line;
    // The same positions in the text as written: the file name keeps its letter case, because
    // a case-sensitive file system cannot find it otherwise.
    std::string rest = trimmed;
    if (std::size_t bracket = rest.find(']'); bracket != std::string::npos) rest = Trim(rest.substr(bracket + 1));
    std::size_t sep = rest.size() > 1 ? rest.find(" : ", 1) : std::string::npos;
    if (sep != std::string::npos) {
        // Walks back from the separator over the digits, so digits within the file name are not
        // taken for the line number.
        std::size_t digits = sep;
        while (digits > 0 && rest[digits - 1] >= '0' && rest[digits - 1] <= '9') --digits;
        std::string number = rest.substr(digits, sep - digits);
        // Nine digits fit in an int, so stoi cannot overflow; a longer number leaves the line at
        // 0.
        if (!number.empty() && number.size() <= 9) item.line = std::stoi(number);
        item.file = Trim(rest.substr(0, digits));
    }
    items_.push_back(std::move(item));
}

// The first line with the define decides, even when its value is unusable. At most nine digits are
// read, so a tenth, like any other leftover character, makes the result 0.
int CoreNumberOfLibraryText(std::string_view text) {
    for (const auto& raw : SplitLines(text)) {
        std::string l = Lower(Trim(raw));
        std::size_t at = l.find("#define _core");
        if (at == std::string::npos) continue;
        // 13 is the length of "#define _core"; "#define _core 16" leaves "16".
        std::string after = Trim(l.substr(at + 13));
        int value = 0;
        std::size_t i = 0;
        while (i < after.size() && after[i] >= '0' && after[i] <= '9' && i < 9) value = value * 10 + (after[i++] - '0');
        if (i != after.size()) value = 0;  // not a whole number
        return value;
    }
    return 0;
}

void AsmResults::Load(const fs::path& src, SymDatabase* db) {
    Clear();
    source = src;
    std::string text;
    fs::path err = CompanionFile(src, ".ERR");
    if (auto found = platform::FindPathCaseBlind(err)) {
        if (platform::ReadWholeFile(*found, text)) {
            errorFileFound = true;
            for (const auto& line : SplitLines(text)) ParseLine(line);
        }
    }
    if (auto kvp = platform::FindPathCaseBlind(CompanionFile(src, ".KVP"))) {
        if (platform::ReadWholeFile(*kvp, text) && db) {
            // A result of 0 means no usable core was found, and the database then keeps the one it
            // has.
            if (int core = CoreNumberOfLibraryText(text)) db->SetCoreNumber(core);
        }
    }
}

int AsmResults::FirstError() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == ResultKind::Error) return static_cast<int>(i);
    return -1;
}

// Uses the folder of the last loaded source, so call it on items of that same run.
fs::path AsmResults::ResolveFile(const ResultItem& item) const {
    if (item.file.empty()) return {};
    fs::path p(item.file);
    if (p.is_relative()) p = source.parent_path() / p;
    return p;
}

}  // namespace asmide
