// Fuzz harness for the IDE shell's readers of outside files: the input is read as a plug-in
// description (".qbp") and as a compile result file (".kve"). Refusals are expected; a crash, a
// sanitizer report or a hang is a fault, and so is a description that reads back differently
// after it was written again. The input is also a programmer entry's keystroke list: every key
// parsed names a character of the list.
#include "ide/shell/cCompilerResults.h"
#include "ide/shell/WinConsole.h"
#include "ide/shell/cPlugin.h"
#include "platform/DesktopKeys.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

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
    });
}
