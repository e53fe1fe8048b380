#include "platform/TextFileForm.h"

#include <gtest/gtest.h>

using platform::TextFileForm;
using Enc = TextFileForm::Encoding;
using End = TextFileForm::LineEnd;

// What each kind of file reads as in the editor, the form it is kept in, and that writing the
// editor's text back in that form gives the file's bytes again.
TEST(TextFileForm, ReadsEachFormAndWritesTheSameBytesBack) {
    struct Case { std::string bytes, text; TextFileForm form; };
    const Case cases[] = {
        {"", "", {Enc::Utf8, End::Lf}},
        {"a = 1\nb = 2\n", "a = 1\nb = 2\n", {Enc::Utf8, End::Lf}},
        {"a = 1\r\nb = 2\r\n", "a = 1\nb = 2\n", {Enc::Utf8, End::CrLf}},
        {"a = 1\rb = 2", "a = 1\nb = 2", {Enc::Utf8, End::Cr}},
        {"' caf\xe9\r\nx = \"\xe9t\xe9\"\r\n", "' caf\xc3\xa9\nx = \"\xc3\xa9t\xc3\xa9\"\n", {Enc::Windows1252, End::CrLf}},
        {"' caf\xc3\xa9\n", "' caf\xc3\xa9\n", {Enc::Utf8, End::Lf}},
        {"\xef\xbb\xbf' bom\r\n", "' bom\n", {Enc::Utf8, End::CrLf, true}},  // the mark is kept apart
        {"\xef\xbb\xbf", "", {Enc::Utf8, End::Lf, true}},
        {"\xef\xbb\xbf\xef\xbb\xbfx", "\xef\xbb\xbfx", {Enc::Utf8, End::Lf, true}},  // only the first is the mark
        {"\xef\xbb\xbf' caf\xe9", "\xc3\xaf\xc2\xbb\xc2\xbf' caf\xc3\xa9", {Enc::Windows1252, End::Lf}},  // not UTF-8: text
        {std::string("a\0b\r\n\0", 6), std::string("a\0b\n\0", 5), {Enc::Utf8, End::CrLf}},  // a NUL byte is a character
        {"\x80\x9f\x81\x8d\x8f\x90\x9d\xa0\xff", "\xe2\x82\xac\xc5\xb8\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d\xc2\xa0\xc3\xbf",
         {Enc::Windows1252, End::Lf}},
        {"\r\n\r\n", "\n\n", {Enc::Utf8, End::CrLf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TextFileForm form{Enc::Windows1252, End::Cr};
        EXPECT_EQ(platform::DecodeTextFile(c.bytes, &form), c.text);
        EXPECT_EQ(form, c.form);
        EXPECT_EQ(platform::EncodeTextFile(c.text, form), c.bytes);
        EXPECT_EQ(form, c.form);
    }
}

// Every byte of the code page survives a read and a write, alone and beside every other.
TEST(TextFileForm, EveryWindows1252ByteComesBackAsItWas) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all += static_cast<char>(b);
    all += "\xff";  // never valid UTF-8, whatever comes before it
    TextFileForm form;
    const std::string text = platform::DecodeTextFile(all, &form);
    EXPECT_EQ(form.encoding, Enc::Windows1252);
    EXPECT_TRUE(platform::IsUtf8(text));
    EXPECT_EQ(platform::EncodeTextFile(text, form), all);
    for (int b = 0x80; b < 256; ++b) {
        const std::string one = "x" + std::string(1, static_cast<char>(b)) + "\r\n";
        const std::string read = platform::DecodeTextFile(one, &form);
        EXPECT_EQ(platform::EncodeTextFile(read, form), one) << b;
    }
}

// Each line keeps its own end: the lines before and after an edit by their place, a line moved or
// kept within the edited part by its text, a changed line by its place among the changed ones; a
// new line gets the file's first end.
TEST(TextFileForm, EachLineKeepsItsOwnEnd) {
    TextFileForm form;
    EXPECT_EQ(platform::DecodeTextFile("a\r\nb\nc\rd", &form), "a\nb\nc\nd");
    EXPECT_EQ(form.lineEnd, End::CrLf);
    struct Case { std::string edited, bytes; };
    const Case cases[] = {
        {"a\nb\nc\nd", "a\r\nb\nc\rd"},                  // untouched
        {"a\nb\nc\nd\n", "a\r\nb\nc\rd\r\n"},             // a line end added at the end
        {"a\nB\nc\nd", "a\r\nB\nc\rd"},                   // a changed line keeps its LF
        {"a\nb\nC\nd", "a\r\nb\nC\rd"},                   // ... and its CR
        {"a\nB\nC\nd", "a\r\nB\nC\rd"},                   // two changed lines side by side
        {"a\nb1\nb2\nc\nd", "a\r\nb1\nb2\r\nc\rd"},       // a line split: its first part keeps the end
        {"a\nb\nc\nD\n", "a\r\nb\nc\rD\r\n"},            // the last line changed and ended
        {"a\nb\nnew\nc\nd", "a\r\nb\nnew\r\nc\rd"},      // a line put in
        {"b\nc\nd", "b\nc\rd"},                         // the first line taken out
        {"c\nb\na\nd", "c\rb\na\r\nd"},                  // lines moved: each keeps its end
        {"a\nx\nc\ny", "a\r\nx\nc\ry"},                   // two edits with a kept line between
        {"c\nB\na\nd", "c\rB\na\r\nd"},                   // moved and changed
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.edited));
        TextFileForm copy;
        platform::DecodeTextFile("a\r\nb\nc\rd", &copy);
        EXPECT_EQ(platform::EncodeTextFile(c.edited, copy), c.bytes);
        // What was written is what the next save starts from.
        EXPECT_EQ(platform::EncodeTextFile(c.edited, copy), c.bytes);
        TextFileForm again;
        platform::DecodeTextFile(c.bytes, &again);
        EXPECT_EQ(copy.mixedEnds, again.mixedEnds);
    }
    // A file whose lines end alike keeps no list.
    platform::DecodeTextFile("a\nb\r\n", &form);
    EXPECT_EQ(form.lineEnd, End::Lf);
    EXPECT_EQ(platform::EncodeTextFile("a\nb\n", form), "a\nb\r\n");
    platform::DecodeTextFile("x\r\ny\r\n", &form);
    EXPECT_TRUE(form.mixedEnds.empty());
    platform::DecodeTextFile("no line end", &form);
    EXPECT_EQ(form, (TextFileForm{Enc::Utf8, End::Lf}));
}

// A Windows-1252 file with mixed ends that becomes UTF-8 keeps them too, and a UTF-8 file its mark.
TEST(TextFileForm, TheMarkAndTheEndsSurviveAChangeOfEncoding) {
    TextFileForm form;
    const std::string text = platform::DecodeTextFile("' caf\xe9\r\nx\n", &form);
    EXPECT_EQ(platform::EncodeTextFile(text + "' \xe2\x86\x92\n", form), "' caf\xc3\xa9\r\nx\n' \xe2\x86\x92\r\n");
    EXPECT_FALSE(form.byteOrderMark);
    platform::DecodeTextFile("\xef\xbb\xbf" "a\n", &form);
    EXPECT_EQ(platform::EncodeTextFile("a\nb\n", form), "\xef\xbb\xbf" "a\nb\n");
}

TEST(TextFileForm, SourceFaultsAreNamed) {
    EXPECT_EQ(platform::DescribeSourceFault(0x3A9), "the character \"\xce\xa9\" (U+03A9) has no Windows-1252 code");
    EXPECT_EQ(platform::DescribeSourceFault(platform::kNotUtf8Byte | 0x81),
              "the byte 0x81 is not UTF-8, though the file starts with a UTF-8 byte-order mark");
}

// A result line in UTF-8: well-formed UTF-8 kept, every other byte its Windows-1252 character.
TEST(TextFileForm, MessagesBecomeUtf8) {
    struct Case { std::string line, utf8; };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xe9 \x80 \xff", "caf\xc3\xa9 \xe2\x82\xac \xc3\xbf"},
        {"[/home/\xc3\xa9]\t*** \"\xe9\" \xce\xa9 ***", "[/home/\xc3\xa9]\t*** \"\xc3\xa9\" \xce\xa9 ***"},
        {"\xc3", "\xc3\x83"},                       // a lead byte alone at the end
        {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"},          // a sequence cut short
        {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},  // the five without a character
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        // A file name is bytes: kept as they are, whatever they are; the text around converted.
        {"Error at Line [2]\tIn file [/w/raw\xff\x80.bas]\t*** \xe9 ***", "Error at Line [2]\tIn file [/w/raw\xff\x80.bas]\t*** \xc3\xa9 ***"},
        {"In file [no end \xe9", "In file [no end \xc3\xa9"},
        // An empty file name: the walk steps over it once (it stood still there for ever).
        {"Error at Line [1]\tIn file []\t*** Line longer than 250 characters \xe9 ***",
         "Error at Line [1]\tIn file []\t*** Line longer than 250 characters \xc3\xa9 ***"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::MessageToUtf8(c.line), c.utf8) << testing::PrintToString(c.line);
    }
}

// How the compiler reads a source: one Windows-1252 byte a character in either form.
TEST(TextFileForm, SourceBytesAreWindows1252InEitherForm) {
    struct Case { std::string bytes, read; size_t badAt; char32_t bad; };
    const Case cases[] = {
        {"A = \"\xc3\xa9\"\n", "A = \"\xe9\"\n", 0, 0},           // UTF-8 é is 233
        {"A = \"\xe9\"\n", "A = \"\xe9\"\n", 0, 0},               // Windows-1252 é stays
        {"\xef\xbb\xbf" "A = 1\n", "A = 1\n", 0, 0},                 // the mark goes
        {"' \xe2\x82\xac \xc5\xb8\n", "' \x80 \x9f\n", 0, 0},      // euro sign, Y with diaeresis
        {"' \xc2\x81\xc2\x9d\n", "' \x81\x9d\n", 0, 0},           // the undefined five keep their byte
        {std::string("a\0b", 3), std::string("a\0b", 3), 0, 0},
        {"a\r\n' \xce\xa9\n", "", 5, 0x3A9},                     // omega has no code
        {"' \xf0\x9f\x98\x80", "", 2, 0x1F600},
        {"' \xc2\x80", "", 2, 0x80},
        // A byte-order mark promises UTF-8: the first byte that breaks it is named.
        {"\xef\xbb\xbf" "a\n' caf\xe9\xe9\n", "", 10, platform::kNotUtf8Byte | 0xE9},
        {"\xef\xbb\xbf\xc3\xa9\xc3", "", 5, platform::kNotUtf8Byte | 0xC3},   // cut short at the end
        {"\xef\xbb\xbf\xed\xa0\x80", "", 3, platform::kNotUtf8Byte | 0xED},   // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::string out;
        size_t at = 0;
        char32_t bad = 0;
        EXPECT_EQ(platform::SourceBytes(c.bytes, out, &at, &bad), c.bad == 0);
        if (c.bad == 0) EXPECT_EQ(out, c.read);
        else {
            EXPECT_EQ(at, c.badAt);
            EXPECT_EQ(bad, c.bad);
        }
    }
    EXPECT_EQ(platform::DescribeCharacter(0x3A9), "\"\xce\xa9\" (U+03A9)");
    EXPECT_EQ(platform::DescribeCharacter(0x1F600), "\"\xf0\x9f\x98\x80\" (U+1F600)");
}

// An edit that Windows-1252 cannot hold turns the file into UTF-8 rather than lose a character.
TEST(TextFileForm, ACharacterTheCodePageLacksMakesTheFileUtf8) {
    TextFileForm form;
    const std::string text = platform::DecodeTextFile("' caf\xe9\r\n", &form);
    ASSERT_EQ(form.encoding, Enc::Windows1252);
    EXPECT_EQ(platform::EncodeTextFile(text + "' \xe2\x82\xac 5\n", form), "' caf\xe9\r\n' \x80 5\r\n");  // the euro sign has a byte
    EXPECT_EQ(form.encoding, Enc::Windows1252);
    EXPECT_EQ(platform::EncodeTextFile(text + "' \xe2\x86\x92\n", form), "' caf\xc3\xa9\r\n' \xe2\x86\x92\r\n");
    EXPECT_EQ(form, (TextFileForm{Enc::Utf8, End::CrLf}));
}

TEST(TextFileForm, OnlyWellFormedUtf8IsUtf8) {
    struct Case { std::string bytes; bool utf8; };
    const Case cases[] = {
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
        {"\xee\x80\x80", true},        // private use
        {"\xe9", false},
        {"\xc3", false},               // cut short
        {"\xe2\x82", false},
        {"\xc0\xaf", false},           // overlong
        {"\xc1\xbf", false},
        {"\xe0\x80\xaf", false},
        {"\xf0\x80\x80\xaf", false},
        {"\xed\xa0\x80", false},       // surrogate
        {"\xf4\x90\x80\x80", false},   // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},               // a continuation byte alone
        {"\xc3\xa9\xc3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
}
