/*
 * Turns the files a compile leaves beside its source into flags, items and sizes. Load clears the
 * old outcome, finds the result file and sends its text line by line through ParseText; ParseLine
 * tells errors, warnings and hints apart and uses HasErrors as state between lines, so their order
 * matters. Only after a success does ReadSummary take the device, the sizes and the HEX time from
 * the files. CopyToIncludes works later from the items and ResultFileName.
 */
#include "ide/shell/cCompilerResults.h"

#include "ide/shell/cUtilities.h"
#include "ide/source-model/OSFolders.h"
#include "platform/Files.h"
#include "platform/TextList.h"

#include <algorithm>
#include <optional>
#include <chrono>
#include <set>

namespace ide {

namespace {

struct KindInfo {
    const char* text;
    int image;
    TColour background, foreground;
};
// The row number is the ResultKind value, so the rows must keep the enum's order. Colours are
// blue-green-red: 0x000080 is dark red, 0x00FFFF yellow. SetKind does not use the last row's image
// and colours.
constexpr KindInfo kKinds[] = {
    {"ERROR", 0, 0x000080, 0xFFFFFF},
    {"WARNING", 1, 0x00FFFF, 0x000000},
    {"MESSAGE", 2, 0x008000, 0xFFFFFF},
    {"HINT", 2, 0x008000, 0xFFFFFF},
    {"ASM ERROR", 0, 0, 0},
};

// The result file of a source: its name with ".kve", looked up exactly, then case-blind.
std::optional<fs::path> FindSideFile(const fs::path& sourcePath, const std::string& ext) {
    const fs::path want = RemoveFileExt(sourcePath).string() + ext;
    std::error_code ec;
    if (fs::is_regular_file(want, ec)) return want;
    const fs::path folder = want.has_parent_path() ? want.parent_path() : fs::path(".");
    return platform::FindRegularFileCaseBlind(folder, want.filename().string());
}

}  // namespace

const char* ResultKindText(std::uint8_t kind) { return kind <= 4 ? kKinds[kind].text : ""; }

void TResultsItem::SetKind(std::uint8_t kind) {
    Kind = kind;
    if (kind <= 3) {
        ImageIndex = kKinds[kind].image;
        LineColour = kKinds[kind].background;
        LineTextColour = kKinds[kind].foreground;
    }
}

std::string TResultsItem::GetDisplayText() const {
    std::string s = ResultKindText(Kind);
    if (LineNumber > 0) s += " [Line " + std::to_string(LineNumber) + "]";
    s += " : " + Message;
    if (!FileName.empty()) s += " (" + fs::path(FileName).filename().string() + ")";
    return s;
}

void TCompilerResults::Clear() {
    Items.clear();
    HasErrors = HasWarnings = Cancelled = ResultRead = false;
    Device.clear();
    Core = CodeBytes = MaxMem = DataBytes = MaxRam = XtalMHz = 0;
}

const TResultsItem* TCompilerResults::GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &Items[static_cast<size_t>(index)];
}

bool TCompilerResults::HasSummary() const { return !Trim(Device).empty() && MaxRam > 0 && MaxMem > 0; }

void TCompilerResults::ParseText(const std::string& text) {
    platform::TextList lines;
    lines.SetText(text);
    // Once the heading has been seen, each later line except another such heading counts as an
    // assembler error and no longer reaches ParseLine.
    bool section = false;
    for (const std::string& line : lines.lines) {
        const std::string l = LowerAscii(Trim(line));
        if (l == "assembler errors") {
            section = true;
            continue;
        }
        if (section)
            AddAsmError(line);
        else
            ParseLine(line);
    }
}

void TCompilerResults::Load(const fs::path& sourcePath) {
    Clear();
    // A HEX file from an older compile must not be shown as this one's.
    HexFileDate = 0;
    if (auto file = FindSideFile(sourcePath, ".kve")) {
        ResultFileName = file->string();
        std::string text, error;
        if (platform::ReadWholeFile(*file, text, &error)) {
            ResultRead = true;
            ParseText(text);
        }
    }
    if (Success()) ReadSummary(sourcePath);
}

void TCompilerResults::AddItem(std::uint8_t kind, const std::string& line) {
    TResultsItem item;
    item.SetKind(kind);
    item.LineNumber = GetLineNumber(line);
    item.FileName = GetFileName(line);
    item.Message = GetMessage(line);
    Items.push_back(std::move(item));
}

// The tests use a lower-case copy, while items are cut from the line as written. "error at" must
// be tested before the plain "error", which would match it too: the first makes an item, the
// second only sets HasErrors, and unmatched lines after it become the items. In "24 variables used
// from a possible 368" the number starts after the 16 characters of "from a possible ", so MaxRam
// becomes 368.
void TCompilerResults::ParseLine(const std::string& line) {
    const std::string l = LowerAscii(Trim(line));
    if (StartsWith(l, "error at")) {
        HasErrors = true;
        AddItem(rkError, line);
    } else if (StartsWith(l, "error")) {
        HasErrors = true;
    } else if (l == "assembler error") {
        // The compiler's own mark of a failed assembly: a failure like "ERROR".
        HasErrors = true;
    } else if (l.find("variables used") != std::string::npos && l.find("from a possible ") != std::string::npos) {
        // The compiler's own RAM limit: a debug build keeps the top of RAM for the monitor, so
        // this can be below the device's _MAXRAM.
        MaxRam = ToIntDef0(l.substr(l.find("from a possible ") + 16));
    } else if (StartsWith(l, "warning")) {
        HasWarnings = true;
        AddItem(rkWarning, line);
    } else if (StartsWith(l, "reminder")) {
        // A reminder is shown as a hint but counts as a warning.
        HasWarnings = true;
        AddItem(rkHint, line);
    } else if (HasErrors) {
        // Reached only after an error: a cancel notice takes the error back and drops the items
        // gathered so far, and other text is kept as an error item of its own.
        if (StartsWith(l, "compilation cancelled")) {
            HasErrors = false;
            Cancelled = true;
            Items.clear();
        } else {
            TResultsItem item;
            item.SetKind(rkError);
            item.Message = Trim(line);
            Items.push_back(std::move(item));
        }
    }
}

void TCompilerResults::AddAsmError(const std::string& line) {
    HasErrors = true;
    TResultsItem item;
    item.SetKind(rkAsmError);
    item.Message = line;
    Items.push_back(std::move(item));
}

int TCompilerResults::GetLineNumber(const std::string& line) {
    const std::string l = LowerAscii(line);
    const size_t at = l.find("line [");
    if (at == std::string::npos) return 0;
    const size_t close = l.find(']', at + 6);
    if (close == std::string::npos) return 0;
    // The marker "line [" has 6 characters: in "Error at Line [12]" at is 9 and close is 17, which
    // leaves the 2 characters "12".
    return ToIntDef0(l.substr(at + 6, close - at - 6));
}

std::string TCompilerResults::GetFileName(const std::string& line) {
    // The path is taken as written: letter case matters to the file system here.
    const std::string l = LowerAscii(line);
    // The place is found in the lower-case copy but the text is cut from the original, so both
    // must have the same length.
    const size_t at = l.find("in file [");
    if (at == std::string::npos) return {};
    const size_t close = line.find(']', at + 9);
    if (close == std::string::npos) return {};
    return Trim(line.substr(at + 9, close - at - 9));
}

std::string TCompilerResults::GetMessage(const std::string& line) {
    const size_t first = line.find("***");
    if (first != std::string::npos) {
        const size_t second = line.find("***", first + 3);
        if (second == std::string::npos) return {};
        return Trim(line.substr(first + 3, second - first - 3));
    }
    // A driver line without the marks: the text after its position ("... In file [x] text").
    const std::string l = LowerAscii(line);
    // The file marker is tried first because it stands after the line marker: for "Line [5] In
    // File [a.inc] text" the other order would leave "In File [a.inc] text".
    for (const char* marker : {"in file [", "line ["}) {
        const size_t at = l.find(marker);
        if (at == std::string::npos) continue;
        const size_t close = line.find(']', at);
        if (close != std::string::npos) return Trim(line.substr(close + 1));
    }
    const std::string t = Trim(line);
    // With no marker at all the first word goes: "Warning low memory" gives "low memory", and a
    // single word gives an empty message.
    const size_t blank = t.find(' ');
    if (blank == std::string::npos) return {};
    return Trim(t.substr(blank));
}

void TCompilerResults::ReadSummary(const fs::path& sourcePath) {
    if (auto hex = FindSideFile(sourcePath, ".hex")) {
        std::error_code ec;
        const auto t = fs::last_write_time(*hex, ec);
        if (!ec) {
            // The file clock's epoch is not fixed by the standard, so the time is converted to the
            // system clock before it is counted in seconds.
            const auto sys = std::chrono::file_clock::to_sys(t);
            HexFileDate = std::chrono::duration<double>(sys.time_since_epoch()).count();
        }
    }
    if (auto kve = FindSideFile(sourcePath, ".kve")) {
        platform::TextList lines;
        if (lines.LoadFromFile(*kve) && !lines.empty()) ParseSummary(Trim(lines[0]));
    }
    if (auto asmFile = FindSideFile(sourcePath, ".asm")) {
        platform::TextList lines;
        if (lines.LoadFromFile(*asmFile)) {
            auto after = [](const std::string& l, const std::string& word) {
                return ToIntDef0(l.substr(l.find(word) + word.size()));
            };
            for (const std::string& raw : lines.lines) {
                if (MaxRam > 0 && MaxMem > 0 && Core > 0) break;
                std::string l = LowerAscii(raw);
                // On a blank line the search gives npos, and erase then empties the whole string.
                l.erase(0, l.find_first_not_of(" \t"));
                if (l.find("#define _maxram") != std::string::npos) {
                    if (MaxRam <= 0) MaxRam = after(l, "_maxram");  // the result file's limit comes first
                }
                else if (l.find("#define _maxmem") != std::string::npos)
                    MaxMem = after(l, "_maxmem");
                else if (l.find("#define _core") != std::string::npos)
                    Core = after(l, "_core");
            }
        }
    }
}

// Takes the fields from the left: "X1,1200,64,20" gives Device X1, CodeBytes 1200, DataBytes 64
// and XtalMHz 20. With fewer commas the last part still goes to XtalMHz and the sizes not reached
// keep their values; with none, Device is empty.
void TCompilerResults::ParseSummary(std::string s) {
    size_t comma = s.find(',');
    if (comma != std::string::npos) {
        Device = s.substr(0, comma);
        s = s.substr(comma + 1);
    } else {
        Device.clear();
    }
    comma = s.find(',');
    if (comma != std::string::npos) {
        CodeBytes = ToIntDef0(s.substr(0, comma));
        s = s.substr(comma + 1);
    }
    comma = s.find(',');
    if (comma != std::string::npos) {
        DataBytes = ToIntDef0(s.substr(0, comma));
        s = s.substr(comma + 1);
    }
    XtalMHz = ToIntDef0(s);
}

int TCompilerResults::CopyToIncludes(const std::vector<fs::path>& includeFiles) const {
    std::error_code ec;
    if (ResultFileName.empty() || !fs::is_regular_file(ResultFileName, ec)) return 0;
    const std::string own = LowerAscii(RemoveFileExt(ResultFileName).string());
    std::set<std::string> done;
    int copied = 0;
    for (const TResultsItem& item : Items) {
        const std::string name = Trim(item.FileName);
        if (name.empty()) continue;
        const std::string base = LowerAscii(RemoveFileExt(name).string());
        // Skips the source's own result file, which would be copied onto itself, and names already
        // handled, whatever their extension or letter case.
        if (base == own || !done.insert(base).second) continue;
        const bool isInclude = std::any_of(includeFiles.begin(), includeFiles.end(), [&](const fs::path& inc) {
            // The first test finds one file behind two spellings or a link, but needs it to exist;
            // the normalised comparison goes by the text alone.
            std::error_code e;
            return fs::equivalent(inc, name, e) || inc.lexically_normal() == fs::path(name).lexically_normal();
        });
        if (!isInclude) continue;
        if (platform::CopyFileReplacing(ResultFileName, RemoveFileExt(name).string() + ".kve")) ++copied;
    }
    return copied;
}

}  // namespace ide
