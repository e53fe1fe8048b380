#pragma once
// How the editors of both IDEs read a text file and write it back. In the editor a text is UTF-8
// with LF line ends; on disk it keeps the form it was read in, so that a save changes no byte
// outside the user's edit:
// - bytes that are valid UTF-8 stay UTF-8; any other file is Windows-1252 (the five bytes that
//   code page leaves without a character are read as the Latin-1 control characters of the same
//   value), and is written back in that code page;
// - a UTF-8 file's byte-order mark is not part of the text and is written back;
// - each line keeps its own end (CR LF, LF or CR), a line the user changed too; a line the user
//   added gets the file's first one.
// A new file is UTF-8 with LF line ends and no mark.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TextFileForm {
    enum class Encoding { Utf8, Windows1252 };
    enum class LineEnd { Lf, CrLf, Cr };
    Encoding encoding = Encoding::Utf8;
    LineEnd lineEnd = LineEnd::Lf;  // the first line end
    bool byteOrderMark = false;
    // Only for a file whose lines do not all end alike: each ended line's text with its own end,
    // as on disk after the last read or write. A line of the new text finds its end here by its
    // place (the unchanged lines before and after an edit) or else by its text.
    std::vector<std::pair<std::string, LineEnd>> mixedEnds{};
    bool operator==(const TextFileForm&) const = default;
};

// True when every byte sequence is a well-formed UTF-8 character (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view bytes);

// The editor's text of a file's bytes (UTF-8, every CR LF, CR and LF made LF, no byte-order mark)
// and the form to write it back in. Every other byte is kept, a NUL too.
std::string DecodeTextFile(std::string_view bytes, TextFileForm* form);

// The bytes of an editor's text in `form`. A text holding a character that Windows-1252 has not
// got is written as UTF-8 and `form` says so from then on: the user's characters are never
// dropped or replaced.
std::string EncodeTextFile(std::string_view text, TextFileForm& form);

// A source file's bytes as the compiler reads them, one byte a character in Windows-1252, so that
// a character means the same whichever form its file was saved in: a valid UTF-8 file loses its
// byte-order mark and each character becomes its code-page byte; any other file is Windows-1252
// already and stays as it is. False when a UTF-8 character has no Windows-1252 byte: `badOffset`
// gets where it starts in `bytes` and `badChar` its value (`out` is then incomplete).
// A file that starts with a UTF-8 byte-order mark and yet holds a byte that is not UTF-8 is
// refused too (a guess at the rest would give the byte a meaning nobody chose): `badOffset` gets
// that byte and `badChar` kNotUtf8Byte plus its value.
bool SourceBytes(std::string_view bytes, std::string& out, size_t* badOffset, char32_t* badChar);
inline constexpr char32_t kNotUtf8Byte = 0x80000000u;

// What SourceBytes refused, for a message: "the character "Ω" (U+03A9) has no Windows-1252 code",
// or "the byte 0xE9 is not UTF-8, though the file starts with a UTF-8 byte-order mark".
std::string DescribeSourceFault(char32_t badChar);

// A message line of the result file in UTF-8. The compiler quotes its source in Windows-1252 (one
// byte a character) while the suite's own messages are UTF-8 already: each well-formed UTF-8
// sequence is kept, each other byte is read as its Windows-1252 character. The path of an
// "In file [path]<tab>" is kept byte for byte.
std::string MessageToUtf8(std::string_view line);

// The line (from 0) that byte `offset` of `bytes` stands on: CR LF, CR and LF each end one.
size_t LineOfOffset(std::string_view bytes, size_t offset);

// A character as a message names it: itself in quotes and its code point ("\"Ω\" (U+03A9)").
std::string DescribeCharacter(char32_t c);

}  // namespace platform
