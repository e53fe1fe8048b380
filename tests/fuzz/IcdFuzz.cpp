// Fuzz harness for the debugger's readers of outside files: the input is read as an ICD model file
// and as a COFF debug file. Refusals are expected; a crash, a sanitizer report or a hang is a
// fault, and so is a model that reads back differently after it was written again.
#include "ide/shell/cICDBuild.h"
#include "ide/shell/cICDModel.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        const std::string text(data);
        ide::TICDModel model;
        if (model.LoadFromString(text)) {
            ide::TICDModel again;
            if (!again.LoadFromString(model.SaveToString()) || again.SaveToString() != model.SaveToString()) std::abort();
        }
        ide::TCoffInfo info;
        std::string error;
        if (ide::ReadCoff(text, &info, &error)) {
            (void)ide::PositionTable(info.Lines);
            (void)ide::DebugVariables(info.Variables);
        }
    });
}
