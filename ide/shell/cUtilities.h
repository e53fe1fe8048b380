#pragma once
// Small helpers of the IDE shell: text trimming and case folding as the IDE compares names,
// path pieces, file version blocks and the number texts of the debugger views.
#include "ide/source-model/SymDatabaseItem.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ide {

namespace fs = std::filesystem;

// Trims blanks, tabs and other control characters at both ends.
std::string Trim(std::string_view text);
// LowerAscii (only A to Z change) comes with the source model.
bool StartsWith(std::string_view text, std::string_view prefix);
// Decimal integer of the whole trimmed text; 0 when it is not one.
int ToIntDef0(std::string_view text);
// Replaces the first occurrence of `macro` (exact case); false when there is none.
bool ReplaceFirstOf(std::string& text, const std::string& macro, const std::string& value);

// One trailing separator removed, if any.
std::string RemoveTrailingBackslash(std::string path);
// `name` as a shell finds a command: the name itself when it has a folder part, else in the first
// folder of PATH that holds it; only an executable file when `executable`. Empty when none does.
fs::path FindOnPath(const std::string& name, bool executable);
// Every trailing separator removed.
std::string StripTrailingBackslashes(std::string path);
// Short (8.3) names do not exist here: the path is its own short form.
std::string GetShortPath(const std::string& path);
// True for a path on the floppy drive; never on this platform (no drive letters).
bool IsFloppyPath(const std::string& path);

// The base-2 digits of `value`, zero-padded in front to `digits` characters (never cut).
std::string IntToBin(long long value, int digits);
// Reads 0/1 characters from the right, four to a hexadecimal digit; other characters are skipped.
std::string BinToHex(std::string_view text);

// A program's version block: a marked text embedded in the binary (platform/VersionBlock.h),
// found by reading the file, never by running it.
struct FileVersionInfo {
    int major = 0, minor = 0, release = 0, build = 0;
    std::string productName, legalCopyright;
};
bool GetFileVersion(const fs::path& file, FileVersionInfo& out);
bool GetFileVersion(const fs::path& file, int& major, int& minor, int& release, int& build);
std::string GetFileCopyright(const fs::path& file);
std::string GetFileProductName(const fs::path& file);

// Free system resources in percent: this platform has no such limit, so always 100 (the main
// window's low-resources warning never shows).
inline int GetFreeSystemResources(int /*kind*/) { return 100; }

// The HTML help page of a topic: <IDE folder>/help/<topic> (".chm" topics become HTML pages).
fs::path HelpTopicPath(const fs::path& ideFolder, const std::string& topic);

}  // namespace ide
