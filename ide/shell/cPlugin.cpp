/*
 * Reads and writes plug-in description files and works out what a plug-in starts. A description is
 * a row of values, each led by a tag byte, with numbers and lengths stored low byte first;
 * QbpWriter and QbpReader handle single values, while Serialize and Parse fix their order.
 * Loading, saving and time checks each take the shared lock for themselves. ResolveExecutable must
 * run before IsDocument, which looks at the Executable it sets.
 */
#include "ide/shell/cPlugin.h"

#include "ide/shell/cUtilities.h"
#include "platform/Files.h"
#include "platform/SharedMemory.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ide {

namespace {

constexpr int kFileLockMs = 1000;

// The lock every process takes around reading, writing and time-stamping description files.
class FileLock {
public:
    // Construction can fail to get the lock, so callers must test held() before they touch a file.
    FileLock() {
        if (mutex_.Open("MUTEX_QBPLUGIN")) held_ = mutex_.Lock(kFileLockMs);
    }
    ~FileLock() {
        if (held_) mutex_.Unlock();
    }
    bool held() const { return held_; }

private:
    platform::SharedMutex mutex_;
    bool held_ = false;
};

}  // namespace

// The number is a raw clock count, fit only for comparing with another from here; 0 stands for a
// time that could not be read.
std::int64_t FileTimeOf(const fs::path& path) {
    std::error_code ec;
    const auto t = fs::last_write_time(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(t.time_since_epoch().count());
}

// Picks the smallest form that holds the value: 100 becomes the bytes 02 64, and 200, too big for
// a signed byte, becomes 03 C8 00.
void QbpWriter::Integer(std::int32_t v) {
    auto bytes = [&](int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    if (v >= -128 && v <= 127) {
        out.push_back(2);
        bytes(1);
    } else if (v >= -32768 && v <= 32767) {
        out.push_back(3);
        bytes(2);
    } else {
        out.push_back(4);
        bytes(4);
    }
}

// Up to 255 bytes the length takes one byte after tag 6; a string of 256 bytes starts with 0C 00
// 01 00 00.
void QbpWriter::String(const std::string& s) {
    if (s.size() <= 255) {
        out.push_back(6);
        out.push_back(static_cast<char>(s.size()));
    } else {
        out.push_back(12);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((s.size() >> (8 * i)) & 0xFF));
    }
    out += s;
}

bool QbpReader::Take(size_t n, std::string_view& out) {
    // Compares with what is left instead of adding n to pos_, which could wrap for a huge n. A
    // failed call does not move the position.
    if (n > data_.size() - pos_) return false;
    out = data_.substr(pos_, n);
    pos_ += n;
    return true;
}

bool QbpReader::Integer(std::int32_t& v) {
    std::string_view tag, b;
    if (!Take(1, tag)) return false;
    const int n = tag[0] == 2 ? 1 : tag[0] == 3 ? 2 : tag[0] == 4 ? 4 : 0;
    if (n == 0 || !Take(static_cast<size_t>(n), b)) return false;
    std::uint32_t u = 0;
    // Without the cast to unsigned char, a byte such as C8 would be sign-extended and set all the
    // higher bits.
    for (int i = 0; i < n; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[static_cast<size_t>(i)])) << (8 * i);
    // Narrowing to the stored width brings the sign back: FE in one byte is 254 in u and becomes
    // -2.
    if (n == 1) v = static_cast<std::int8_t>(u);
    else if (n == 2) v = static_cast<std::int16_t>(u);
    else v = static_cast<std::int32_t>(u);
    return true;
}

bool QbpReader::String(std::string& s) {
    std::string_view tag, len, text;
    if (!Take(1, tag)) return false;
    size_t n = 0;
    if (tag[0] == 6) {
        if (!Take(1, len)) return false;
        n = static_cast<unsigned char>(len[0]);
    } else if (tag[0] == 12) {
        if (!Take(4, len)) return false;
        for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(static_cast<unsigned char>(len[static_cast<size_t>(i)])) << (8 * i);
    } else {
        return false;
    }
    // The length is checked against what is left, never trusted.
    if (!Take(n, text)) return false;
    s.assign(text);
    return true;
}

// The tag itself is the value, with no data after it. Only the end of the data makes this fail; a
// tag other than 9 reads as false.
bool QbpReader::Boolean(bool& b) {
    std::string_view tag;
    if (!Take(1, tag)) return false;
    b = tag[0] == 9;
    return true;
}

// Copies everything except the image index, file time and icon flag, which stay those of this
// object.
void TPlugin::Assign(const TPlugin& o) {
    const int image = ImageIndex;
    const auto time = FileTime;
    const bool icon = HasIcon;
    *this = o;
    ImageIndex = image;
    FileTime = time;
    HasIcon = icon;
}

// Returns 0 on success, 2 for a wrong magic string, 3 for a version above 2 and 4 for data that is
// cut short or malformed. Values go into a local plug-in first, so a failure leaves this object
// unchanged.
int TPlugin::Parse(std::string_view data) {
    QbpReader r(data);
    std::string magic;
    if (!r.String(magic)) return 4;
    if (magic != kMagic) return 2;
    std::int32_t version = 0;
    if (!r.Integer(version)) return 4;
    if (version > 2) return 3;
    TPlugin p;
    // The order of the reads is the file layout and must match Serialize; && stops at the first
    // value that fails.
    bool ok = r.String(p.Name) && r.Boolean(p.MenuSeparators[0]) && r.Boolean(p.MenuSeparators[1]) &&
              r.Boolean(p.Requires[0]) && r.Boolean(p.Requires[1]) && r.Boolean(p.Requires[2]) && r.String(p.Group) &&
              r.Boolean(p.GroupSeparators[0]) && r.Boolean(p.GroupSeparators[1]) && r.Integer(p.InstanceMode) &&
              r.Integer(p.ReservedValue) && r.String(p.ShortCutText) && r.String(p.Target) && r.String(p.Parameters) &&
              r.Boolean(p.ProgrammerPlugin);
    // Older versions end before these three flags, which then keep their defaults.
    if (ok && version == 2) ok = r.Boolean(p.AutoRun) && r.Boolean(p.ShowInMenu) && r.Boolean(p.OnToolbar);
    if (!ok) return 4;
    // Assign copies FileName as well, so without this line the name would be lost.
    p.FileName = FileName;
    Assign(p);
    return 0;
}

std::string TPlugin::Serialize() const {
    QbpWriter w;
    w.String(kMagic);
    w.Integer(2);
    w.String(Name);
    w.Boolean(MenuSeparators[0]);
    w.Boolean(MenuSeparators[1]);
    for (bool b : Requires) w.Boolean(b);
    w.String(Group);
    w.Boolean(GroupSeparators[0]);
    w.Boolean(GroupSeparators[1]);
    w.Integer(InstanceMode);
    w.Integer(ReservedValue);
    w.String(ShortCutText);
    w.String(Target);
    w.String(Parameters);
    w.Boolean(ProgrammerPlugin);
    w.Boolean(AutoRun);
    w.Boolean(ShowInMenu);
    w.Boolean(OnToolbar);
    return w.out;
}

int TPlugin::LoadFromFile(const fs::path& path) {
    FileLock lock;
    if (!lock.held()) return 4;
    std::error_code ec;
    if (!fs::exists(path, ec)) return 1;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileSize) return 4;
    std::string data;
    if (!platform::ReadWholeFile(path, data)) return 4;
    const int code = Parse(data);
    // Taken under the same lock as the read, so that the time belongs to the content just parsed.
    if (code == 0) {
        FileName = path.string();
        FileTime = FileTimeOf(path);
    }
    return code;
}

// FileTime is left alone here; until RecordFileTime is called, IsModified can report this very
// write as a change.
bool TPlugin::SaveToFile(const fs::path& path) {
    FileLock lock;
    if (!lock.held()) return false;
    if (!platform::ReplaceFile(path, Serialize())) return false;
    FileName = path.string();
    return true;
}

void TPlugin::RecordFileTime() {
    FileLock lock;
    if (lock.held()) FileTime = FileTimeOf(FileName);
}

bool TPlugin::IsModified() const {
    FileLock lock;
    if (!lock.held()) return false;
    std::error_code ec;
    if (!fs::exists(FileName, ec)) return false;
    // Any difference counts, so a file put back with an older time is noticed too.
    return FileTimeOf(FileName) != FileTime;
}

// The result is true for a web address or when a folder macro was replaced; it does not say that
// the file exists. With the IDE folder "/opt/ide", "$IDE/tool" becomes "/opt/ide/tool".
bool TPlugin::ResolveExecutable(const PluginFolders& folders) {
    Executable = Target;
    const std::string t = LowerAscii(Trim(Target));
    if (StartsWith(t, "http://") || StartsWith(t, "https://")) return true;
    bool result = false;
    const std::pair<const char*, fs::path> macros[] = {
        {"$PLUGIN", folders.appPluginFolder}, {"$IDE", folders.appFolder}, {"$COMPILER", folders.compilerFolder}};
    for (const auto& [macro, folder] : macros)
        if (ReplaceFirstOf(Executable, macro, folder.string())) {
            result = true;
            break;
        }
    std::error_code ec;
    // When the target is not found, a file of the same name beside the description is used
    // instead.
    if (!fs::exists(Executable, ec) && !FileName.empty()) {
        const fs::path beside = fs::path(FileName).parent_path() / fs::path(Executable).filename();
        if (fs::exists(beside, ec)) Executable = beside.string();
    }
    return result;
}

bool TPlugin::IsDocument() const {
    const std::string t = LowerAscii(Trim(Executable));
    if (StartsWith(t, "http://") || StartsWith(t, "https://")) return true;
    // Directories need their own test because their execute permission means search access, so
    // access() can succeed on them.
    return ::access(Executable.c_str(), X_OK) != 0 || fs::is_directory(Executable);
}

}  // namespace ide
