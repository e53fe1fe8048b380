// WREG kept in a byte temporary for the statement that reads it (see Wreg_keeper.h).
#include "compiler/expressions/Wreg_keeper.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/emitter/Held_resources.h"
#include "compiler/emitter/Mnemonics.h"
#include "compiler/emitter/Moves.h"

namespace compiler {

namespace {

WregKeeperScope* gInnermost = nullptr;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The operands of an instruction line, split at commas, blanks taken off.
std::vector<std::string> OperandsOf(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ' && c != '\t') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// True unless the line only reads `keeper`: the moves and tests from it, and the instructions
// that leave their result in W. Anything else that names it (a bit set, a store, an assembler
// macro's arguments, a library call) may write it.
bool LineMayWrite(const std::string& line, const std::string& keeper) {
    bool named = false;
    for (size_t at = line.find(keeper); at != std::string::npos && !named; at = line.find(keeper, at + 1)) {
        const size_t end = at + keeper.size();
        named = (at == 0 || !IsIdentifierChar(line[at - 1])) && (end >= line.size() || !IsIdentifierChar(line[end]));
    }
    if (!named) return false;
    if (line.empty() || line[0] != '\t') return true;
    size_t i = 1;
    std::string m;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') m += line[i++];
    m = Lower(m);
    const std::vector<std::string> ops = OperandsOf(line.substr(i));
    const auto is = [&](size_t k) { return k < ops.size() && ops[k] == keeper; };
    if (m == "movff") return !is(0) || is(1);
    if (!is(0)) return true;
    if (m == "btfsc" || m == "btfss" || m == "cpfseq" || m == "cpfsgt" || m == "cpfslt" || m == "tstfsz" ||
        m == "mulwf")
        return false;
    if (HasDestinationOperand(m)) return !(ops.size() >= 2 && (ops[1] == "W" || ops[1] == "w" || ops[1] == "0"));
    return true;
}

// True when the upper-cased text from `from` to `to` names WREG or a variable at its address
// before a word THEN.
bool TextNamesWreg(const std::string& line, int32_t from, int32_t to) {
    to = std::min<int32_t>(to, static_cast<int32_t>(line.size()));
    bool quoted = false;
    for (int32_t i = std::max(from, 0); i < to; ++i) {
        const char c = line[static_cast<size_t>(i)];
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            continue;
        }
        if (!IsIdentifierStart(c) || (i > 0 && (IsIdentifierChar(line[static_cast<size_t>(i - 1)]) ||
                                                line[static_cast<size_t>(i - 1)] == '.')))
            continue;
        int32_t e = i;
        while (e < to && IsIdentifierChar(line[static_cast<size_t>(e)])) ++e;
        const std::string word = line.substr(static_cast<size_t>(i), static_cast<size_t>(e - i));
        i = e - 1;
        if (word == "THEN") return false;
        if (word == "WREG") return true;
        if (FindVariableIndex(word) >= 0 && IsWregByAddress(word)) return true;
    }
    return false;
}

// True when one of the words names WREG or a variable at its address.
bool WordsNameWreg(const std::vector<std::string>& words, size_t from) {
    for (size_t k = from; k < words.size(); ++k)
        if (words[k] == "WREG" || (FindVariableIndex(words[k]) >= 0 && IsWregByAddress(words[k]))) return true;
    return false;
}

// True when the rest of the block the current IF or SELECT statement opens names WREG: the parts
// after THEN on the IF's line, and the lines of a block up to its ENDIF (ENDSELECT), nested
// blocks included.
bool BlockNamesWreg(bool select, int32_t from) {
    const std::string& upper = LineScanState.UpperLine;
    const std::vector<std::string> rest =
        LineCodeWords(upper.substr(static_cast<size_t>(std::clamp<int32_t>(from, 0, static_cast<int32_t>(upper.size())))));
    size_t then = 0;
    while (!select && then < rest.size() && rest[then] != "THEN") ++then;
    if (!select && WordsNameWreg(rest, then)) return true;
    // A block opens when the IF line ends with THEN (a SELECT line always opens one).
    if (!select && (rest.empty() || rest.back() != "THEN")) return false;
    const char* opener = select ? "SELECT" : "IF";
    int depth = 0;
    for (int32_t i = SourceLineIndex + 1; i < SourceLineCount && static_cast<size_t>(i) < SourceLines.size(); ++i) {
        const std::vector<std::string> w = LineCodeWords(SourceLineText(i));
        if (w.empty()) continue;
        const bool opens = w[0] == opener && (select || w.back() == "THEN");
        const bool closes = w[0] == (select ? "ENDSELECT" : "ENDIF") ||
                            (w[0] == "END" && w.size() > 1 && w[1] == opener);
        if (opens) ++depth;
        if (closes && depth-- == 0) return false;
        if (WordsNameWreg(w, 0)) return true;
    }
    return false;
}

}  // namespace

int32_t StatementKeeperDepth() { return gInnermost != nullptr && !gInnermost->keeper_.empty() ? gInnermost->depth_ : -1; }

bool StatementNamesWreg(int32_t from, int32_t to) { return TextNamesWreg(LineScanState.UpperLine, from, to); }

WregKeeperScope::WregKeeperScope(int32_t from, int32_t to, BlockConditions later) : outer_(gInnermost) {
    // The statement around this one has compiled what it reads before it compiles this one.
    if (outer_ != nullptr) outer_->active_ = false;
    gInnermost = this;
    if (!StatementNamesWreg(from, to) &&
        (later == BlockConditions::None || !BlockNamesWreg(later == BlockConditions::Case, from)))
        return;
    depth_ = TempVariableCounter;
    const std::string keeper = PushTempVariable(TypeCode::Byte);
    // The copy belongs to the statement's line: its marker goes first (the debug call, when there
    // is one, still comes where the statement asks for the marker).
    if (CompilePass == 4 && SourceMarkersOn == 1 && LineScanState.MarkerPending == 1 &&
        LastMarkedLine != CurrentLineNumber) {
        EmitLine(SourceLineMarker());
        LastMarkedLine = CurrentLineNumber;
    }
    EmitMovwf(keeper);
    keeper_ = keeper;
    active_ = true;
}

WregKeeperScope::~WregKeeperScope() {
    gInnermost = outer_;
    if (keeper_.empty()) return;
    if (written_) EmitMovfToW(keeper_);
    PopTempVariable();
}

void GiveKeptWregBack() {
    const WregKeeperScope* s = gInnermost;
    if (s == nullptr || s->keeper_.empty()) return;
    EmitMovfToW(s->keeper_);
}

void UseKeptWreg(bool on) {
    WregKeeperScope* s = gInnermost;
    if (s != nullptr && !s->keeper_.empty()) s->active_ = on;
}

bool RedirectWreg(std::string& value) {
    WregKeeperScope* s = gInnermost;
    if (s == nullptr || !s->active_ || value.empty() || !IsWregByAddress(value)) return false;
    value = s->keeper_;
    return true;
}

bool IsWregKeeper(const std::string& name) {
    for (const WregKeeperScope* s = gInnermost; s != nullptr; s = s->outer_)
        if (!s->keeper_.empty() && s->keeper_ == name) return true;
    return false;
}

void NoteWregKeeperLine(const std::string& line) {
    // Only the innermost statement's code is being written: an outer one's keeper is no operand of it.
    WregKeeperScope* s = gInnermost;
    if (s != nullptr && !s->keeper_.empty() && !s->written_ && LineMayWrite(line, s->keeper_)) s->written_ = true;
}

}  // namespace compiler
