// Fuzz harness for the preprocessor: the input is the merged source (the prelude, the engine and
// the clean-up run over it as in the program, with the installed board definitions). Errors are
// expected; a crash, a sanitizer report or a hang is a fault.
#include "platform/TextList.h"
#include "preprocessor/Mainunit.h"
#include "preprocessor/Unitpreprocessor.h"
#include "tests/fuzz/FuzzInput.h"

#include <new>

int main(int argc, char** argv) {
    const std::filesystem::path includes = std::filesystem::path(TARVEL_SOURCE_DIR) / "includes";
    const std::filesystem::path definitions = preprocessor::DefinitionsPath(includes);
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        platform::TextList source;
        source.SetText(data);
        std::string text;
        for (const std::string& line : preprocessor::ApplyPrelude(source.lines, definitions)) text += line + "\n";
        preprocessor::EngineOptions options;
        options.programFolder = includes;
        preprocessor::Engine engine(options);
        try {
            std::vector<std::string> lines = engine.Run(text, "/nonexistent/fuzz.bin");
            preprocessor::PostProcessOutput(lines);
        } catch (const preprocessor::PreprocessorError&) {
        } catch (const std::bad_alloc&) {
        }
    });
}
