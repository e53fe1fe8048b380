#pragma once
// The outcome of a compile as the files beside the source tell it: the result file (".kve") read
// into items, the success/warning/cancel flags, the summary line and the memory sizes the
// generated ".asm" states, and the HEX file's time.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;

enum ResultKind : std::uint8_t { rkError = 0, rkWarning = 1, rkMessage = 2, rkHint = 3, rkAsmError = 4 };

// 0x00BBGGRR, as the editor's line marks take them.
using TColour = std::uint32_t;

struct TResultsItem {
    int LineNumber = 0;
    std::string Message;
    std::string FileName;
    std::uint8_t Kind = 0;
    int ImageIndex = 0;
    TColour LineColour = 0;
    TColour LineTextColour = 0;

    void SetKind(std::uint8_t kind);
    std::string GetDisplayText() const;
};
// The display text of a kind: "ERROR", "WARNING", "MESSAGE", "HINT", "ASM ERROR".
const char* ResultKindText(std::uint8_t kind);

class TCompilerResults {
public:
    std::vector<TResultsItem> Items;
    bool HasErrors = false;
    bool HasWarnings = false;
    bool Cancelled = false;
    // True once a result file was found and read by the last Load.
    bool ResultRead = false;
    std::string ResultFileName;
    std::string Device;
    int Core = 0;
    int CodeBytes = 0;
    int MaxMem = 0;
    int DataBytes = 0;
    int MaxRam = 0;
    int XtalMHz = 0;
    // Last-write time of the HEX file, seconds since the epoch; 0 when there is none.
    double HexFileDate = 0;

    void Clear();
    int Count() const { return static_cast<int>(Items.size()); }
    const TResultsItem* GetItem(int index) const;
    // A compile succeeded only when its result file was read and reported no error and no cancel.
    bool Success() const { return ResultRead && !HasErrors && !Cancelled; }
    bool HasSummary() const;
    void Load(const fs::path& sourcePath);
    // Reads a result file's text as Load does (no summary); for tests and the fuzz harness.
    void ParseText(const std::string& text);
    // After a failed compile: copies the result file beside each include file of the program that
    // a message names, so that its tab shows the whole outcome. `includeFiles` are the program's
    // include files (from the code explorer); any other path a message names is left alone.
    int CopyToIncludes(const std::vector<fs::path>& includeFiles) const;

    // Pieces of a result line, on the line as written.
    static int GetLineNumber(const std::string& line);
    static std::string GetFileName(const std::string& line);
    static std::string GetMessage(const std::string& line);

private:
    void ParseLine(const std::string& line);
    void AddAsmError(const std::string& line);
    void ReadSummary(const fs::path& sourcePath);
    void ParseSummary(std::string s);
    void AddItem(std::uint8_t kind, const std::string& line);
};

}  // namespace ide
