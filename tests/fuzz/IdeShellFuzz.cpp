// Fuzz harness for the IDE shell's readers of outside files: the input is read as a plug-in
// description (".qbp") and as a compile result file (".kve"). Refusals are expected; a crash, a
// sanitizer report or a hang is a fault, and so is a description that reads back differently
// after it was written again. The input is also a programmer entry's keystroke list: every key
// parsed names a character of the list. Its lines are BASIC source for the highlighter's scanner,
// whose tokens must cover each line end to end, and for the commit exporter, which may change
// nothing but the letter case of words.
#include "ide/shell/Tokenizers.h"
#include "ide/shell/cCompilerResults.h"
#include "ide/shell/WinConsole.h"
#include "ide/shell/cPlugin.h"
#include "ide/source-model/SymDatabase.h"
#include "platform/DesktopKeys.h"
#include "tests/fuzz/FuzzInput.h"

#include <cctype>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        ide::TPlugin p;
        if (p.Parse(data) == 0) {
            ide::TPlugin q;
            if (q.Parse(p.Serialize()) != 0 || q.Serialize() != p.Serialize()) std::abort();
        }
        ide::TCompilerResults r;
        r.ParseText(std::string(data));
        for (const auto& item : r.Items) (void)item.GetDisplayText();
        const std::string text(data);
        for (const ide::KeyStroke& k : ide::ParseKeyList(text)) {
            if (k.keyCode < 0 || k.keyCode > 255 || text.find(static_cast<char>(k.keyCode)) == std::string::npos) std::abort();
            (void)platform::KeysymForVirtualKey(k.keyCode);
        }
        static ide::TSymDatabase db(ide::OSFolders::Below("/nonexistent"));
        if (!db.FindKeyword("STR$")) {
            db.AddSymbol("STR$", ide::tkKey);
            db.AddSymbol("high", ide::tkKey);
            db.AddSymbol("18F25K20", ide::tkDevice);
        }
        std::vector<std::string> lines;
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t end = std::min(text.find('\n', from), text.size());
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        int range = ide::kRangeNormal;
        for (const std::string& line : lines) {
            const std::size_t length = std::min(line.find('\0'), line.size());
            std::size_t at = 0;
            for (const ide::BasicToken& t : ide::TokenizeBasicLine(line, range, &db)) {
                if (t.pos < 0 || static_cast<std::size_t>(t.pos) != at || t.length <= 0) std::abort();
                at += static_cast<std::size_t>(t.length);
            }
            if (at != length) std::abort();
        }
        const std::vector<std::string> formatted = ide::CommitFormat(lines, 3, true, &db);
        if (formatted.size() != lines.size()) std::abort();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& in = lines[i];
            const std::string& out = formatted[i];
            if (out.size() != in.size()) std::abort();
            for (std::size_t c = 0; c < in.size(); ++c)
                if (std::tolower(static_cast<unsigned char>(out[c])) != std::tolower(static_cast<unsigned char>(in[c]))) std::abort();
        }
    });
}
