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
        {"\xef\xbb\xbf' bom\r\n", "\xef\xbb\xbf' bom\n", {Enc::Utf8, End::CrLf}},  // a byte-order mark is text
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

// The file's first line end decides: a file that mixes them is written with that one alone.
TEST(TextFileForm, TheFirstLineEndIsTheFiles) {
    TextFileForm form;
    EXPECT_EQ(platform::DecodeTextFile("a\r\nb\nc\rd", &form), "a\nb\nc\nd");
    EXPECT_EQ(form.lineEnd, End::CrLf);
    EXPECT_EQ(platform::EncodeTextFile("a\nb\nc\nd\n", form), "a\r\nb\r\nc\r\nd\r\n");
    platform::DecodeTextFile("a\nb\r\n", &form);
    EXPECT_EQ(form.lineEnd, End::Lf);
    platform::DecodeTextFile("no line end", &form);
    EXPECT_EQ(form, (TextFileForm{Enc::Utf8, End::Lf}));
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
