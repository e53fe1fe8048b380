#pragma once
// One open source of the IDE's main window, apart from the editor that shows it: its name and
// parts, its text while another tab is shown, caret and selection, modified flag, the state of
// the results pane and status line, the four-part version number and the coloured lines. The
// side file (".qbi" beside the source) keeps the state between runs.
#include "ide/shell/cIniFile.h"
#include "ide/source-model/SymTable.h"
#include "platform/TextFileForm.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ide {

namespace fs = std::filesystem;
class TExplorer;

inline constexpr const char* kUntitledName = "Untitled.bas";

struct TLineColor {
    int Line = 0;
    std::uint32_t Foreground = 0;
    std::uint32_t Background = 0;
};

// The coloured lines of one file; the first entry of a line wins.
class TLineColorList {
public:
    void Add(int line, std::uint32_t background, std::uint32_t foreground) { items_.push_back({line, foreground, background}); }
    const TLineColor* Find(int line) const;
    void Remove(int line);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<TLineColor> items_;
};

class TFileItem {
public:
    TFileItem();
    ~TFileItem();

    std::unique_ptr<TExplorer> Explorer;
    // The file's own words (registers, bit names, macros, labels, variables) as its last parse
    // found them: the symbol database looks here while this file is the active one.
    TSymTable UserSymbols{kUserSymbolTableSize};
    fs::file_time_type LastWriteTime{};
    bool HasTime = false;
    std::string FileName;  // full path, or the bare "Untitled.bas"
    std::string FilePath;  // folder with its trailing '/'
    std::string FileExt;   // with its dot
    std::string Name;      // without folder
    std::string Text;      // the text while another tab is shown; a copy after each store
    // How the file is written: as it was read (its encoding and line end); UTF-8 and LF when new.
    platform::TextFileForm Form;
    int CaretX = 1, CaretY = 1;
    bool Modified = false;
    bool ResultsVisible = false;
    int ResultsView = 0;  // 0 message list, 1 summary
    int ResultsHeight = 117;
    std::string StatusMessage = "Ready";
    int StatusImage = 0;
    bool VersionEnable = true;
    int VersionRollover = 255;
    int VersionMajor = 0, VersionMinor = 0, VersionRelease = 0, VersionBuild = 0;
    int SelStart = 0, SelEnd = 0;
    TLineColorList LineColors;
    // Why the last LoadFromFile or SaveToFile failed.
    std::string LastError;

    void SetFileName(const std::string& path);
    // Loads the file when it exists (the text becomes UTF-8 with LF line ends, Form keeps how it
    // was written); a missing file leaves an empty item that bears the name. False only when an
    // existing file could not be read.
    bool LoadFromFile(const std::string& path);
    // Writes Text to FileName in Form. On failure Modified stays as it was and the reason is in LastError.
    bool SaveToFile();
    bool SaveAs(const std::string& path);
    void UpdateFileTime();
    // The file's last write differs from the one seen at the last load or save.
    // `seen`, when given, gets the time stamp found on disk.
    bool ChangedOnDisk(fs::file_time_type* seen = nullptr) const;
    bool Exists() const;
    bool IsUntitled() const { return FileName == kUntitledName; }
    std::string SideFileName() const;
    std::string CompanionFile(const std::string& ext) const;
    // The compiler's result file (".kve") exists.
    bool HasResultFile() const;
    // Written only for an existing source that has a result file; failures are ignored.
    void SaveSideFile() const;
    void LoadSideFile();
    void ReadSideFile(const TIniFile& ini);
    void WriteSideFile(TIniFile& ini) const;

    void AdvanceBuild();
    std::string GetVersionText() const;
};

}  // namespace ide
