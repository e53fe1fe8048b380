// Fuzz harness for the compiler's reader of an assembler include file's own include directives:
// the input is the text of an include file. Every name read must stand in the text as written, and
// a text cut at any line end must read as a prefix of the whole text's directives (the reader
// never looks past a line). A crash, a sanitizer report, a hang or an abort (a mismatch) is a
// fault.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/statements/Statements.h"
#include "tests/fuzz/FuzzInput.h"

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [](std::string_view text) {
        const std::vector<compiler::AssemblerIncludeDirective> all = compiler::AssemblerIncludeDirectives(text);
        for (const auto& d : all)
            if (d.name.empty() || text.find(d.name) == std::string_view::npos) std::abort();
        const size_t cut = text.find('\n');
        if (cut == std::string_view::npos) return;
        const auto head = compiler::AssemblerIncludeDirectives(text.substr(0, cut + 1));
        if (head.size() > all.size()) std::abort();
        for (size_t i = 0; i < head.size(); ++i)
            if (head[i].name != all[i].name || head[i].unconditional != all[i].unconditional) std::abort();
    });
}
