// Writes the debugger's model of the 18F25K20 (registers from the device file) at build time:
//   mkIcdModel <P18F25K20.tvl> <18F25K20.icd>
#include "ide/shell/cICDModel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkIcdModel <device file> <model file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkIcdModel: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto registers = ide::ReadDeviceRegisters(text.str());
    // An empty list ends the run before any folder or file is made, so an existing model stays as
    // it was.
    if (registers.empty()) {
        std::fprintf(stderr, "mkIcdModel: no registers in %s\n", argv[1]);
        return 1;
    }
    const ide::TICDModel model = ide::Build18F25K20Model(registers);
    const std::filesystem::path target(argv[2]);
    std::filesystem::create_directories(target.parent_path());
    // The model is written under a second name in the target's folder and renamed at the end, so a
    // failed write leaves the previous model in place.
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << model.SaveToString();
        if (!out) {
            std::fprintf(stderr, "mkIcdModel: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::filesystem::rename(temporary, target);
    return 0;
}
