#pragma once
// The keyword-table BASIC highlighter: needs no symbol database. Its keywords live in a hashed
// table of its own in three sets (basic, always; extended, on by default; long, off by default);
// it follows an assembler block from "asm" to "endasm" and the rest of a line after "rem". A pure
// scanner of one line and the state the previous line left, like TokenizeBasicLine; RavenelLexer
// paints with it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

// Token kinds of this highlighter (its own numbering).
enum TRavenelKind : std::uint8_t {
    rkAssembler = 0,
    rkComment = 1,
    rkIdentifierWord = 2,
    rkKeyword = 3,
    rkEndOfLine = 4,
    rkNumberToken = 5,
    rkSpaceToken = 6,
    rkStringToken = 7,
    rkSymbolToken = 8,
    rkOtherCharacter = 9,
};

struct RavenelToken {
    int pos = 0, length = 0;
    std::uint8_t kind = rkIdentifierWord;  // the reported kind (assembler inside a block)
};

class TSynRavenel {
public:
    // Line states: the rest of a "rem" line, inside an assembler block, normal.
    static constexpr int kRemLine = 0;
    static constexpr int kAsmBlock = 2;
    static constexpr int kNormal = 3;

    // Case in which GetToken returns keywords: 0 as typed, 1 capitalised, 2 lower, 3 upper.
    std::uint8_t KeywordFormat = 3;
    bool ExtendedKeywords = true;
    bool LongKeywords = false;
    // Called by GetToken for words that are not keywords (outside assembler blocks); it may change
    // the text.
    std::function<void(std::string& text)> OnIdentifierToken;

    static const char* LanguageName() { return "Ravenel"; }
    static const char* DefaultFilter() { return "*.bas"; }

    // Scans one line (its line end may be included); `range` is the state in, and on return the
    // state at its end.
    std::vector<RavenelToken> TokenizeLine(std::string_view line, int& range) const;
    // The text a token is shown as; `range` is the state its own scan left.
    std::string GetToken(std::string_view text, int range) const;
    // The word lookup: rkKeyword or rkIdentifierWord for the word at the start of `text`, with the
    // state changes of "asm", "endasm" and "rem"; `asmStart` is set by the "asm" that opens a block.
    std::uint8_t LookUpWord(std::string_view text, int& range, bool* asmStart = nullptr) const;
};

}  // namespace ide
