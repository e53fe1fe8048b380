#pragma once
// Word searches over assembler listing lines, shared by the compiler's and the optimiser's listing
// passes. A word is a run bounded by blanks or the line's ends; positions count from 1.
#include <cstddef>
#include <string_view>

namespace platform {

// True when `word` stands as a word in `line` starting at a column from `first` to `last` (the
// first such occurrence decides). Only the head of the line up to `last` is searched: the listing
// rules look for words at fixed columns, and most lines have none there.
inline bool WordStartsWithin(std::string_view word, std::string_view line, std::size_t first, std::size_t last) {
    if (word.empty() || word.find(' ') != std::string_view::npos || last == 0) return false;
    // Occurrences that start at column `last` or before lie in this head of the line.
    const std::string_view head = line.substr(0, last - 1 + word.size());
    for (std::size_t at = head.find(word); at != std::string_view::npos; at = head.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || line[at - 1] == ' ') && (end == line.size() || line[end] == ' ')) return at + 1 >= first;
    }
    return false;
}

// True when a line of an assembler source still holds a branch or call placeholder ("NOP;[" or
// "NOP;@USE@", in any letter case) that only the optimiser turns into an instruction. Assembled as
// it stands, such a line is a plain NOP: a program with a branch missing.
inline bool HoldsBranchPlaceholder(std::string_view line) {
    auto sameLetters = [&](std::size_t at, std::string_view upper) {
        if (line.size() - at < upper.size()) return false;
        for (std::size_t k = 0; k < upper.size(); ++k) {
            char c = line[at + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[k]) return false;
        }
        return true;
    };
    for (std::size_t semi = line.find(';'); semi != std::string_view::npos; semi = line.find(';', semi + 1)) {
        if (semi < 3 || !sameLetters(semi - 3, "NOP")) continue;
        if (sameLetters(semi + 1, "[") || sameLetters(semi + 1, "@USE@")) return true;
    }
    return false;
}

// The first character from `from` on that is neither a blank nor a tab, or npos. The same answer
// as find_first_not_of(" \t", from), which asks memchr about every character of a line's indent:
// the listing passes ask this of every line several times.
inline std::size_t FirstNonBlank(std::string_view source, std::size_t from = 0) {
    for (; from < source.size(); ++from)
        if (source[from] != ' ' && source[from] != '\t') return from;
    return std::string_view::npos;
}

// True when `word` is the only word of a line of assembler source, with nothing but blanks, tabs
// or a comment around it.
inline bool IsLoneWord(std::string_view word, std::string_view source) {
    const std::size_t first = FirstNonBlank(source);
    if (first == std::string_view::npos || source.compare(first, word.size(), word) != 0) return false;
    const std::size_t after = FirstNonBlank(source, first + word.size());
    return after == std::string_view::npos || source[after] == ';';
}

// True when an upper-cased line of assembler source is a LIST or NOLIST directive without operands:
// it only switches the listing on or off and changes nothing the assembler builds. LIST with
// operands (processor, radix) is no such switch.
inline bool IsListingSwitch(std::string_view upperSource) {
    return IsLoneWord("LIST", upperSource) || IsLoneWord("NOLIST", upperSource);
}

// True when an upper-cased line of assembler source is the compiler's "__EOF" label, whose address
// in the listing is the size of the program code. A NOLIST that the program's own assembler leaves
// in force (one in a macro's body) would hide it: the listing is switched on again before it.
inline bool IsEndOfCodeLabel(std::string_view upperSource) { return IsLoneWord("__EOF", upperSource); }

// True when an upper-cased line of assembler source is an include directive: "#INCLUDE" or
// "INCLUDE" as its first word, or as its second after a label, outside a comment. Words end at a
// blank, a tab or a comma.
inline bool IsIncludeDirective(std::string_view upperSource) {
    if (upperSource.find("INCLUDE") == std::string_view::npos) return false;
    const std::string_view code = upperSource.substr(0, upperSource.find(';'));
    std::size_t at = 0;
    for (int word = 0; word < 2; ++word) {
        at = code.find_first_not_of(" \t,", at);
        if (at == std::string_view::npos) return false;
        const std::size_t end = code.find_first_of(" \t,", at);
        const std::string_view w = code.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (w == "#INCLUDE" || w == "INCLUDE") return true;
        if (end == std::string_view::npos) return false;
        at = end;
    }
    return false;
}

}  // namespace platform
