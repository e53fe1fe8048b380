// Fuzz harness for the IDE shell's readers of outside files: the input is read as a plug-in
// description (".qbp") and as a compile result file (".kve"). Refusals are expected; a crash, a
// sanitizer report or a hang is a fault, and so is a description that reads back differently
// after it was written again.
#include "ide/shell/cCompilerResults.h"
#include "ide/shell/cPlugin.h"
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
    });
}
