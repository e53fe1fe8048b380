// Dead-code removal: five peephole passes over the program's code list, run once after an
// error-free compilation and before the run-time library is put above the program.
//
// Every pass is one sweep from the first line to the last with a look-ahead of at most two lines,
// so the work grows with the length of the list and nothing is rescanned. Two guards keep the
// rewrites honest beyond the plain text patterns:
// - a rule never fires on an instruction that a skip instruction (BTFSS, DECFSZ, SKPZ, ... or an
//   unknown macro that might end in one) may skip, because merging or dropping lines there changes
//   which instruction the skip jumps over;
// - the two load/store rules leave volatile registers alone (indirect, ports, buffers), and a MOVF
//   is only dropped when nothing reads the Z and N bits it sets before they are set again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/core/Global_functions.h"
#include "compiler/core/Main.h"
#include "compiler/core/Optimiser.h"

namespace compiler {

namespace {
// Only spaces and tabs are blanks in listing lines (the BASIC scanner counts more).
bool IsScanBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

char PeekNonBlank() {
    LineScanStateRecord& s = LineScanState;
    if (s.Pos >= s.Length) return '\0';
    while (s.Pos < s.Length && IsScanBlank(UpperAt(s.Pos))) ++s.Pos;
    if (s.Pos >= s.Length) {
        s.Pos = s.Length - 1;
        return ' ';
    }
    return UpperAt(s.Pos);
}

void ReadOperandWord() {
    LineScanStateRecord& s = LineScanState;
    s.WordBuffer.clear();
    PeekNonBlank();
    while (s.Pos < s.Length) {
        char c = UpperAt(s.Pos);
        if (c == ' ' || c == ',') break;
        s.WordBuffer += c;
        ++s.Pos;
    }
}

void ReadLineRest() {
    LineScanStateRecord& s = LineScanState;
    s.WordBuffer.clear();
    PeekNonBlank();
    if (s.Pos < s.Length) s.WordBuffer.assign(s.UpperLine, static_cast<size_t>(s.Pos));
    s.Pos = s.Length;
}

namespace {

constexpr std::string_view kAsmStart = ";[S@I@ASM]";
constexpr std::string_view kAsmEnd = ";[E@I@ASM]";

// Puts a line into the shared scan buffer, ready for its first word.
void LoadScanLine(const std::string& line) {
    LineScanState.UpperLine = line;
    LineScanState.Length = static_cast<int32_t>(line.size());
    LineScanState.Pos = 0;
}

// The first word of a line (leaves the line in the scan buffer after that word).
std::string FirstWord(const std::string& line) {
    LoadScanLine(line);
    ReadOperandWord();
    return LineScanState.WordBuffer;
}

// The word FirstWord reads, without the scan buffer: blanks skipped, then up to a space or a
// comma. A line of blanks only gives what ReadOperandWord reads from its last character.
std::string_view FirstWordOf(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && IsScanBlank(line[start])) ++start;
    if (start == line.size() && !line.empty()) start = line.size() - 1;
    size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
    return line.substr(start, end - start);
}

// After the register word: "," then "0" or "W" (the result goes to W).
bool DestinationIsW() {
    if (PeekNonBlank() != ',') return false;
    ++LineScanState.Pos;
    char d = PeekNonBlank();
    return d == '0' || d == 'W';
}

// The operand word of the scan line that follows the comma at Pos, or "" when none.
std::string NextFieldAfterComma() {
    if (PeekNonBlank() != ',') return "";
    ++LineScanState.Pos;
    ReadOperandWord();
    return LineScanState.WordBuffer;
}

// True when an access field names the banked RAM explicitly (",1", ",B", ",BANKED").
bool IsBankedField(const std::string& f) { return f == "1" || f == "B" || f == "BANKED"; }

bool IsEquLine(const std::string& line) { return line.find("EQU $") != std::string::npos; }
bool IsEquOrBankNote(const std::string& line) {
    return IsEquLine(line) || (!line.empty() && line.compare(0, 8, "RAM_BANK") == 0);
}

// What the passes know of one code-list line: its first word and what it does at run time. Both
// follow from the (upper-cased) text alone, so they are worked out once per line and carried
// along while the passes run, not read again by every pass.
struct LineFacts {
    std::string word;
    CodeLineInfo info;
};

LineFacts FactsOf(const CodeLineClassifier& classify, const std::string& upperLine) {
    LineFacts f;
    f.info = classify(upperLine);
    f.word = FirstWordOf(upperLine);
    return f;
}

// The facts of CodeList's lines, in step with them while RemoveDeadCode runs its passes one after
// the other (each pass leaves them for the next). A pass called on its own works them out anew.
struct FactsCache {
    std::vector<LineFacts> facts;
    bool current = false;
};
FactsCache gFacts;

// One sweep of a pass over CodeList, in place: a line that stays is moved down to the write
// position (no copy), a rule's new line is written there, and what the rule consumed is gone.
// A rule reads the lines it looks at before it writes, and never writes more lines than it
// consumed, so the write position never passes a line still to be read.
class Sweep {
public:
    Sweep() : lines_(CodeList.lines), facts_(gFacts.facts) {
        if (!gFacts.current || facts_.size() != lines_.size()) {
            // The passes write upper case (literals kept): fold every line once.
            facts_.clear();
            facts_.reserve(lines_.size());
            for (std::string& line : lines_) {
                UpperCaseCodeInPlace(line);
                facts_.push_back(FactsOf(classify_, line));
            }
            // The scan buffer ends as reading each line's first word in turn would leave it.
            if (!lines_.empty()) FirstWord(lines_.back());
        }
    }
    ~Sweep() {
        lines_.resize(written_);
        facts_.resize(written_);
    }

    size_t Size() const { return lines_.size(); }
    const std::string& Line(size_t k) const { return lines_[k]; }
    const std::string& Word(size_t k) const { return facts_[k].word; }

    // A new line (a rule's replacement).
    void Write(std::string line) {
        LineFacts f = FactsOf(classify_, line);
        FirstWord(line);  // the scan buffer holds the line last written, as the passes leave it
        Place(std::move(line), std::move(f));
    }
    // Line k as it stands.
    void Keep(size_t k) {
        if (k == written_) {
            Track(facts_[k].info);
            ++written_;
            return;
        }
        Place(std::move(lines_[k]), std::move(facts_[k]));
    }
    // A merged pair: the line stepped over (kept, when there was one), then the one instruction.
    void WriteMerged(std::string skipped, std::string merged) {
        if (!skipped.empty()) Write(std::move(skipped));
        Write(std::move(merged));
    }
    // True when the last instruction written may skip the next one.
    bool AfterSkip() const { return afterSkip_; }

    // The line after `i` that a rule looks at, stepping over one line that `skippable` accepts.
    // Loads it into the scan buffer and reads its first word. False past the end of the list.
    template <typename Skippable>
    bool Candidate(size_t i, Skippable skippable, size_t& index, std::string& skipped,
                   std::string& word) {
        skipped.clear();
        if (i + 1 >= lines_.size()) return false;
        index = i + 1;
        if (skippable(lines_[index])) {
            if (i + 2 >= lines_.size()) return false;
            skipped = lines_[index];
            index = i + 2;
        }
        word = FirstWord(lines_[index]);
        return true;
    }

    // Keeps an inline-assembler block from its start marker at i through its end marker (or the
    // end of the list when the marker is missing); returns the index of the last line kept.
    size_t CopyAsmBlock(size_t i) {
        Keep(i);
        while (i + 1 < lines_.size()) {
            ++i;
            bool end = facts_[i].word == kAsmEnd;
            Keep(i);
            if (end) break;
        }
        return i;
    }

private:
    void Track(const CodeLineInfo& info) {
        if (info.code) afterSkip_ = info.skip;
    }
    void Place(std::string line, LineFacts f) {
        Track(f.info);
        lines_[written_] = std::move(line);
        facts_[written_] = std::move(f);
        ++written_;
    }

    const CodeLineClassifier classify_;
    std::vector<std::string>& lines_;
    std::vector<LineFacts>& facts_;
    size_t written_ = 0;
    bool afterSkip_ = false;
};

// The frame every pass shares. `isTrigger` tests a first word; `rule` (sweep, i, trigger line,
// trigger word) writes the replacement and advances i when it applies, else returns false.
template <typename IsTrigger, typename Rule>
bool RunPass(IsTrigger isTrigger, Rule rule) {
    Sweep sweep;
    for (size_t i = 0; i < sweep.Size(); ++i) {
        const std::string_view word = sweep.Word(i);
        if (word == kAsmStart) {
            i = sweep.CopyAsmBlock(i);
            continue;
        }
        if (isTrigger(word) && !sweep.AfterSkip()) {
            // The rule reads the trigger's operands from the scan buffer and may write over the
            // line's place: it gets its own copies.
            const std::string line = sweep.Line(i);
            const std::string trigger = FirstWord(line);
            if (rule(sweep, i, line, trigger)) continue;
        }
        sweep.Keep(i);
    }
    return true;
}

// For each line, whether Z or N may be read after it before being set again. Computed backwards
// in one sweep; a jump, call, return, unknown macro or the end of the list counts as a read, and
// an instruction that a skip may jump over sets nothing for sure.
std::vector<uint8_t> FlagsUsedAfter() {
    const std::vector<std::string>& lines = CodeList.lines;
    const size_t n = lines.size();
    const bool known = gFacts.current && gFacts.facts.size() == n;
    std::vector<CodeLineInfo> info(n);
    std::vector<bool> underSkip(n, false);
    bool afterSkip = false;
    std::optional<CodeLineClassifier> classify;
    if (!known) classify.emplace();
    for (size_t k = 0; k < n; ++k) {
        info[k] = known ? gFacts.facts[k].info : (*classify)(UpperCaseCode(lines[k]));
        if (!info[k].code) continue;
        underSkip[k] = afterSkip;
        afterSkip = info[k].skip;
    }
    std::vector<uint8_t> usedAfter(n, kFlagsAll);
    uint8_t used = kFlagsAll;
    for (size_t k = n; k-- > 0;) {
        usedAfter[k] = used;
        if (!info[k].code) continue;
        uint8_t writes = underSkip[k] ? 0 : info[k].writes;
        used = static_cast<uint8_t>((used & ~writes) | info[k].reads);
    }
    return usedAfter;
}

}  // namespace

bool ReplaceTailCalls() {
    auto isTrigger = [](std::string_view w) {
        return w == "NOP;@USE@_CALL" || w == "NOP;[CALL@]" || w == "CALL";
    };
    return RunPass(isTrigger, [](Sweep& sweep, size_t& i, const std::string& line,
                                 const std::string& word) {
        size_t index = 0;
        std::string skipped, candidate;
        if (!sweep.Candidate(i, IsEquLine, index, skipped, candidate) || candidate != "RETURN")
            return false;
        // Only a plain return: RETURN 1 (FAST) restores the shadow registers, which the callee's
        // own return would not do after a jump.
        ReadOperandWord();
        const std::string& value = LineScanState.WordBuffer;
        if (!value.empty() && value != "0" && value[0] != ';') return false;
        LoadScanLine(line);
        ReadOperandWord();
        ReadLineRest();
        std::string target = LineScanState.WordBuffer;
        // A call without a target, or CALL x,FAST, has no jump of the same meaning.
        std::string code = target.substr(0, target.find(';'));
        if (code.find_first_not_of(" \t") == std::string::npos || code.find(',') != std::string::npos)
            return false;
        if (word == "NOP;@USE@_CALL")
            sweep.Write("NOP;@USE@_GOTO " + target);
        else if (word == "NOP;[CALL@]")
            sweep.Write("NOP;[GOTO@] " + target);
        else
            sweep.Write("        GOTO " + target);
        i = index;
        return true;
    });
}

bool DropStoreAfterLoad() {
    auto isTrigger = [](std::string_view w) { return w == "MOVF"; };
    return RunPass(isTrigger, [](Sweep& sweep, size_t& i, const std::string& line,
                                 const std::string&) {
        ReadOperandWord();
        std::string reg = LineScanState.WordBuffer;
        if (!DestinationIsW()) return false;
        ReadOperandWord();  // the destination itself
        bool loadBanked = IsBankedField(NextFieldAfterComma());
        if (IsVolatileRegister(reg)) return false;
        size_t index = 0;
        std::string skipped, candidate;
        if (!sweep.Candidate(i, IsEquLine, index, skipped, candidate) || candidate != "MOVWF")
            return false;
        ReadOperandWord();
        if (LineScanState.WordBuffer != reg) return false;
        if (IsBankedField(NextFieldAfterComma()) != loadBanked) return false;
        sweep.Write(line);
        i = index;
        return true;
    });
}

bool DropLoadAfterStore() {
    const std::vector<uint8_t> flagsUsedAfter = FlagsUsedAfter();
    auto isTrigger = [](std::string_view w) { return w == "MOVWF"; };
    return RunPass(isTrigger, [&flagsUsedAfter](Sweep& sweep, size_t& i, const std::string& line,
                                                const std::string&) {
        ReadOperandWord();
        std::string reg = LineScanState.WordBuffer;
        bool storeBanked = IsBankedField(NextFieldAfterComma());
        if (IsVolatileRegister(reg) || i + 1 >= sweep.Size()) return false;
        if (FirstWord(sweep.Line(i + 1)) != "MOVF") return false;
        ReadOperandWord();
        if (LineScanState.WordBuffer != reg || !DestinationIsW()) return false;
        ReadOperandWord();
        if (IsBankedField(NextFieldAfterComma()) != storeBanked) return false;
        // The MOVF also sets Z and N; it may go only when nothing looks at them afterwards.
        if ((flagsUsedAfter[i + 1] & kFlagsAll) != 0) return false;
        sweep.Write(line);
        i = i + 1;
        return true;
    });
}

bool MergeAndlwPairs() {
    auto isTrigger = [](std::string_view w) { return w == "ANDLW"; };
    return RunPass(isTrigger, [](Sweep& sweep, size_t& i, const std::string&, const std::string&) {
        ReadOperandWord();
        std::string literal = LineScanState.WordBuffer;
        size_t index = 0;
        std::string skipped, candidate;
        if (!sweep.Candidate(i, IsEquLine, index, skipped, candidate) || candidate != "ANDLW")
            return false;
        std::string candidateLine = LineScanState.UpperLine;
        ReadOperandWord();
        if (LineScanState.WordBuffer != literal) return false;
        FirstWord(candidateLine);
        ReadLineRest();
        sweep.WriteMerged(std::move(skipped), "         ANDLW " + LineScanState.WordBuffer);
        i = index;
        return true;
    });
}

bool MergeMovlbPairs() {
    auto isTrigger = [](std::string_view w) { return w == "MOVLB"; };
    return RunPass(isTrigger, [](Sweep& sweep, size_t& i, const std::string&, const std::string&) {
        size_t index = 0;
        std::string skipped, candidate;
        if (!sweep.Candidate(i, IsEquOrBankNote, index, skipped, candidate) || candidate != "MOVLB")
            return false;
        ReadLineRest();
        sweep.WriteMerged(std::move(skipped), "        MOVLB " + LineScanState.WordBuffer);
        i = index;
        return true;
    });
}

bool RemoveDeadCode() {
    SetPhaseText("Dead Code Removing");
    ProcessMessages();
    // Each pass runs once, in this order; a later pass's new chances are not taken back to an
    // earlier one. The first pass works out every line's facts; the others take them over.
    gFacts.facts.clear();
    gFacts.current = false;
    auto pass = [](bool (*run)()) {
        const bool ok = run();
        gFacts.current = true;
        return ok;
    };
    if (pass(ReplaceTailCalls) && pass(DropStoreAfterLoad) && pass(DropLoadAfterStore) &&
        pass(MergeAndlwPairs))
        pass(MergeMovlbPairs);
    gFacts.facts.clear();
    gFacts.current = false;
    return true;
}

}  // namespace compiler
