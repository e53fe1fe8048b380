#pragma once
// How the editors of both IDEs read a text file and write it back. In the editor a text is UTF-8
// with LF line ends; on disk it keeps the form it was read in, so that a save changes no byte
// outside the user's edit:
// - bytes that are valid UTF-8 stay UTF-8; any other file is Windows-1252 (the five bytes that
//   code page leaves without a character are read as the Latin-1 control characters of the same
//   value), and is written back in that code page;
// - the first line end of the file (CR LF, LF or CR) is the one every line gets when written.
// A new file is UTF-8 with LF line ends.
#include <string>
#include <string_view>

namespace platform {

struct TextFileForm {
    enum class Encoding { Utf8, Windows1252 };
    enum class LineEnd { Lf, CrLf, Cr };
    Encoding encoding = Encoding::Utf8;
    LineEnd lineEnd = LineEnd::Lf;
    bool operator==(const TextFileForm&) const = default;
};

// True when every byte sequence is a well-formed UTF-8 character (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view bytes);

// The editor's text of a file's bytes (UTF-8, every CR LF, CR and LF made LF) and the form to write
// it back in.
std::string DecodeTextFile(std::string_view bytes, TextFileForm* form);

// The bytes of an editor's text in `form`. A text holding a character that Windows-1252 has not
// got is written as UTF-8 and `form` says so from then on: the user's characters are never
// dropped or replaced.
std::string EncodeTextFile(std::string_view text, TextFileForm& form);

}  // namespace platform
