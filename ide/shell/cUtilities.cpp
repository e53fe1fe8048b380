/*
 * Trims, compares and converts short texts, searches PATH for a command and reads a version block
 * out of a program file. For the last, ReadVersionBlock finds the marked text and splits it into
 * fields, the FileVersionInfo overload of GetFileVersion turns these into numbers and names, and
 * the remaining version queries go through that overload. No state is kept between calls, so each
 * version query reads the file afresh. Failures come back as false, zero or an empty value.
 */
#include "ide/shell/cUtilities.h"

#include "platform/VersionBlock.h"

#include <charconv>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <vector>

namespace ide {

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

int ToIntDef0(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return 0;
    const char* b = t.data();
    const char* e = b + t.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
    if (*b == '+') ++b;
    int v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    // Both checks are needed: ec catches overflow and texts without a number, p != e catches
    // leftovers, so "12a" gives 0 and not 12.
    if (ec != std::errc() || p != e) return 0;
    return v;
}

fs::path FindOnPath(const std::string& name, bool executable) {
    std::error_code ec;
    // Folders often carry the execute permission too, so the regular-file test must come first.
    // The error_code form turns an unreadable path into "does not fit" instead of an exception.
    const auto fits = [&](const fs::path& p) {
        return fs::is_regular_file(p, ec) && (!executable || ::access(p.c_str(), X_OK) == 0);
    };
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return fits(name) ? fs::path(name) : fs::path();
    const char* env = std::getenv("PATH");
    const std::string_view folders = env ? env : "";
    // The <= lets an empty PATH, or one ending in a colon, yield a last empty entry; start = end +
    // 1 then passes the size and ends the loop.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string_view::npos) end = folders.size();
        // An empty entry is the current folder, as the shell takes it.
        const std::string_view folder = folders.substr(start, end - start);
        const fs::path candidate = (folder.empty() ? fs::path(".") : fs::path(folder)) / name;
        if (fits(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

std::string RemoveTrailingBackslash(std::string path) {
    // A single character is kept, so the root "/" does not turn into an empty path.
    if (!path.empty() && (path.back() == '/' || path.back() == '\\') && path.size() > 1) path.pop_back();
    return path;
}

std::string StripTrailingBackslashes(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

std::string GetShortPath(const std::string& path) { return path; }

bool IsFloppyPath(const std::string&) { return false; }

std::string IntToBin(long long value, int digits) {
    std::string s;
    // Puts the lowest bit in front each round: 5 gives "1", "01", "101", and with digits = 8 the
    // padding makes "00000101". Zero has no digits of its own and is padding only.
    for (long long v = value; v > 0; v >>= 1) s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return s;
}

// Working from the right leaves the incomplete group at the front: "10110" gives 6 for "0110",
// then the remaining "1" is written after the loop, making "16".
std::string BinToHex(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    int value = 0, weight = 1;
    bool open = false;
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        open = true;
        if (c == '1') value += weight;
        if (c == '0' || c == '1') weight <<= 1;
        if (weight == 16) {
            out.insert(out.begin(), kHex[value]);
            value = 0;
            weight = 1;
            open = false;
        }
    }
    if (open) out.insert(out.begin(), kHex[value]);
    return out;
}

namespace {

// Finds the marked version text in a program file (read in pieces, the marker may span two).
bool ReadVersionBlock(const fs::path& file, std::vector<std::string>& fields) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string marker = platform::kVersionBlockMarker;
    std::string window;
    std::vector<char> buf(1 << 16);
    while (in) {
        // The last piece is usually short, which sets the stream's fail state; gcount still tells
        // how many bytes to search before the loop ends.
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto n = static_cast<size_t>(in.gcount());
        if (n == 0) break;
        window.append(buf.data(), n);
        const size_t at = window.find(marker);
        if (at != std::string::npos) {
            // The block is short: read on until its terminating zero.
            size_t end = window.find('\0', at);
            while (end == std::string::npos && in) {
                in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
                window.append(buf.data(), static_cast<size_t>(in.gcount()));
                end = window.find('\0', at);
                // Bounds the search for the terminating zero, so a marker without one does not
                // pull the whole file into memory.
                if (window.size() - at > 4096) break;
            }
            if (end == std::string::npos) return false;
            std::string text = window.substr(at + marker.size(), end - at - marker.size());
            fields.clear();
            size_t p = 0;
            for (size_t q; (q = text.find('|', p)) != std::string::npos; p = q + 1) fields.push_back(text.substr(p, q - p));
            fields.push_back(text.substr(p));
            return fields.size() >= 4 && fields[3] == "END";
        }
        // Keeps just enough of the tail for a marker that began in this piece to be completed by
        // the next one.
        if (window.size() > marker.size()) window.erase(0, window.size() - marker.size());
    }
    return false;
}

}  // namespace

bool GetFileVersion(const fs::path& file, FileVersionInfo& out) {
    std::vector<std::string> f;
    if (!ReadVersionBlock(file, f)) return false;
    // Parts that are absent stay 0, so "3.5" becomes 3, 5, 0, 0.
    int parts[4] = {0, 0, 0, 0};
    size_t p = 0;
    for (int i = 0; i < 4; ++i) {
        size_t q = f[0].find('.', p);
        parts[i] = ToIntDef0(f[0].substr(p, q == std::string::npos ? std::string::npos : q - p));
        if (q == std::string::npos) break;
        p = q + 1;
    }
    out.major = parts[0];
    out.minor = parts[1];
    out.release = parts[2];
    out.build = parts[3];
    out.productName = f[1];
    out.legalCopyright = f[2];
    return true;
}

bool GetFileVersion(const fs::path& file, int& major, int& minor, int& release, int& build) {
    FileVersionInfo v;
    if (!GetFileVersion(file, v)) return false;
    major = v.major;
    minor = v.minor;
    release = v.release;
    build = v.build;
    return true;
}

std::string GetFileCopyright(const fs::path& file) {
    FileVersionInfo v;
    return GetFileVersion(file, v) ? v.legalCopyright : std::string();
}

std::string GetFileProductName(const fs::path& file) {
    FileVersionInfo v;
    return GetFileVersion(file, v) ? v.productName : std::string();
}

fs::path HelpTopicPath(const fs::path& ideFolder, const std::string& topic) {
    // Folder parts of the topic are dropped: "a/b.html" opens help/b.html. An empty topic, or one
    // ending in a slash, has no file name and gets the index page.
    std::string name = fs::path(topic).filename().string();
    if (name.empty()) name = "index.html";
    return ideFolder / "help" / name;
}

}  // namespace ide
