/*
 * Holds one source file's state and moves it between memory, the source on disk and an INI side
 * file. Loading and saving convert the text through Form and note the file's time stamp, which
 * ChangedOnDisk later compares with the disk. The side file carries caret, version, results pane
 * and status; it is written only once the source and a result file exist, and its values are
 * brought into range when read back. SetFileName must run before anything that touches the disk,
 * since the other paths are derived from FileName.
 */
#include "ide/shell/cFileItem.h"

#include "ide/source-model/Explorer.h"
#include "ide/source-model/OSFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ide {

const TLineColor* TLineColorList::Find(int line) const {
    for (const TLineColor& c : items_)
        if (c.Line == line) return &c;
    return nullptr;
}

// Erases only the first entry of the line. If the line was added twice, the later entry stays and
// becomes the one Find returns.
void TLineColorList::Remove(int line) {
    auto it = std::find_if(items_.begin(), items_.end(), [line](const TLineColor& c) { return c.Line == line; });
    if (it != items_.end()) items_.erase(it);
}

// Constructor and destructor are defined here because the header only forward-declares TExplorer,
// and the unique_ptr needs the complete type to delete it.
TFileItem::TFileItem() = default;
TFileItem::~TFileItem() = default;

// Splits the path into its parts: "/src/a.bas" gives FilePath "/src/", FileExt ".bas" and Name
// "a.bas". A bare name leaves FilePath empty.
void TFileItem::SetFileName(const std::string& path) {
    FileName = path;
    const fs::path p(path);
    FilePath = p.has_parent_path() ? p.parent_path().string() + "/" : std::string();
    FileExt = p.extension().string();
    Name = p.filename().string();
}

bool TFileItem::Exists() const {
    std::error_code ec;
    return !IsUntitled() && fs::is_regular_file(FileName, ec);
}

// Text, Form and the time stamp are reset before the disk is touched, so neither a missing nor an
// unreadable file can show the previous file's content.
bool TFileItem::LoadFromFile(const std::string& path) {
    SetFileName(path);
    Text.clear();
    LastError.clear();
    HasTime = false;
    Form = {};
    std::error_code ec;
    if (IsUntitled() || !fs::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LastError = std::strerror(errno);
        return false;
    }
    // The bytes are read unchanged in binary mode, because DecodeTextFile has to see the original
    // encoding and line ends to record them in Form.
    std::ostringstream raw;
    raw << in.rdbuf();
    Text = platform::DecodeTextFile(raw.str(), &Form);
    UpdateFileTime();
    Modified = false;
    return true;
}

bool TFileItem::SaveToFile() {
    LastError.clear();
    // Written beside the file and renamed over it, so a failed write never leaves half a source.
    const fs::path target(FileName);
    const fs::path tmp = target.string() + ".tarvel-save";
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) {
            out << platform::EncodeTextFile(Text, Form);
            // Flushing brings out errors of buffered writes before the stream is tested. The
            // enclosing block then closes the file before it is renamed.
            out.flush();
            ok = static_cast<bool>(out);
        }
        if (!ok) LastError = std::strerror(errno);
    }
    std::error_code ec;
    if (ok) {
        // Keep the permissions of the file being replaced.
        if (fs::exists(target, ec)) fs::permissions(tmp, fs::status(target, ec).permissions(), ec);
        fs::rename(tmp, target, ec);
        if (ec) {
            ok = false;
            LastError = ec.message();
        }
    }
    if (!ok) {
        // Only a file this save made goes; anything else of that name is not ours.
        if (fs::is_regular_file(fs::symlink_status(tmp, ec))) fs::remove(tmp, ec);
        return false;
    }
    UpdateFileTime();
    Modified = false;
    return true;
}

// The item takes the new name first and keeps it even when the save fails.
bool TFileItem::SaveAs(const std::string& path) {
    SetFileName(path);
    return SaveToFile();
}

void TFileItem::UpdateFileTime() {
    std::error_code ec;
    HasTime = false;
    const auto t = fs::last_write_time(FileName, ec);
    if (!ec) {
        LastWriteTime = t;
        HasTime = true;
    }
}

// Any difference counts, an older stamp as well as a newer one. With no stamp noted, an existing
// file counts as changed. `seen` is left untouched when the file is untitled, missing or its time
// can't be read.
bool TFileItem::ChangedOnDisk(fs::file_time_type* seen) const {
    std::error_code ec;
    if (IsUntitled() || !fs::exists(FileName, ec)) return false;
    const auto t = fs::last_write_time(FileName, ec);
    if (ec) return false;
    if (seen) *seen = t;
    return !HasTime || t != LastWriteTime;
}

std::string TFileItem::CompanionFile(const std::string& ext) const { return ReplaceFileExt(FileName, ext).string(); }
std::string TFileItem::SideFileName() const { return CompanionFile(".qbi"); }

// Both spellings of the extension are tried, since on a case-sensitive file system they are
// different files.
bool TFileItem::HasResultFile() const {
    if (IsUntitled()) return false;
    std::error_code ec;
    const fs::path kve = CompanionFile(".kve");
    return fs::exists(kve, ec) || fs::exists(ReplaceFileExt(FileName, ".KVE"), ec);
}

void TFileItem::WriteSideFile(TIniFile& ini) const {
    ini.WriteString("Project", "Filename", FileName);
    ini.WriteInteger("Environment", "CaretX", CaretX);
    ini.WriteInteger("Environment", "CaretY", CaretY);
    ini.WriteBool("Version", "Enable", VersionEnable);
    ini.WriteInteger("Version", "Rollover", VersionRollover);
    ini.WriteInteger("Version", "Major", VersionMajor);
    ini.WriteInteger("Version", "Minor", VersionMinor);
    ini.WriteInteger("Version", "Release", VersionRelease);
    ini.WriteInteger("Version", "Build", VersionBuild);
    ini.WriteBool("Results", "Visible", ResultsVisible);
    ini.WriteInteger("Results", "Height", ResultsHeight);
    // The stored number is one above ResultsView: message list 0 is written as 1, summary 1 as 2,
    // and 0 stands for neither. ReadSideFile reverses this.
    ini.WriteInteger("Results", "View", ResultsView == 0 ? 1 : ResultsView == 1 ? 2 : 0);
    ini.WriteString("Status", "Message", StatusMessage);
    ini.WriteInteger("Status", "Image", StatusImage);
}

void TFileItem::SaveSideFile() const {
    if (!Exists() || !HasResultFile()) return;
    TIniFile ini(SideFileName());
    ini.Load();  // keeps the plug-ins' sections
    WriteSideFile(ini);
    ini.Save();
}

void TFileItem::ReadSideFile(const TIniFile& ini) {
    // Stored numbers are wider than int, so they are limited to its range before the cast;
    // 5000000000 becomes 2147483647.
    auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
    CaretX = clampInt(ini.ReadInteger("Environment", "CaretX", 1));
    CaretY = clampInt(ini.ReadInteger("Environment", "CaretY", 1));
    VersionEnable = ini.ReadBool("Version", "Enable", true);
    const long long roll = ini.ReadInteger("Version", "Rollover", 255);
    // Anything outside 0 to 255 falls back to 255, so the rollover limit in AdvanceBuild is never
    // negative after a load.
    VersionRollover = roll < 0 || roll > 255 ? 255 : static_cast<int>(roll);
    VersionMajor = clampInt(ini.ReadInteger("Version", "Major", 0));
    VersionMinor = clampInt(ini.ReadInteger("Version", "Minor", 0));
    VersionRelease = clampInt(ini.ReadInteger("Version", "Release", 0));
    VersionBuild = clampInt(ini.ReadInteger("Version", "Build", 0));
    ResultsVisible = ini.ReadBool("Results", "Visible", false);
    ResultsHeight = clampInt(ini.ReadInteger("Results", "Height", 117));
    // A view other than 1 or 2, which includes a missing one, hides the pane even if Visible was
    // stored as true, and leaves ResultsView as it was.
    const long long view = ini.ReadInteger("Results", "View", 0);
    if (view == 1)
        ResultsView = 0;
    else if (view == 2)
        ResultsView = 1;
    else
        ResultsVisible = false;
    StatusMessage = ini.ReadString("Status", "Message", "Ready");
    const long long image = ini.ReadInteger("Status", "Image", 0);
    StatusImage = image < 0 || image > 4 ? 0 : static_cast<int>(image);
}

// When there is no side file to load, the fields keep their current values; the defaults in
// ReadSideFile apply only to values missing from a file that did load.
void TFileItem::LoadSideFile() {
    TIniFile ini(SideFileName());
    if (IsUntitled() || !ini.Load()) return;
    ReadSideFile(ini);
}

void TFileItem::AdvanceBuild() {
    if (!VersionEnable) return;
    if (++VersionBuild > VersionRollover) {
        VersionBuild = 0;
        if (++VersionRelease > VersionRollover) {
            VersionRelease = 0;
            if (++VersionMinor > VersionRollover) {
                VersionMinor = 0;
                if (++VersionMajor > VersionRollover) VersionMajor = 0;
            }
        }
    }
}

std::string TFileItem::GetVersionText() const {
    return std::to_string(VersionMajor) + "." + std::to_string(VersionMinor) + "." + std::to_string(VersionRelease) +
           "." + std::to_string(VersionBuild);
}

}  // namespace ide
