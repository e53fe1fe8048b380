// Fuzz harness for the loader's HEX reader: the input is the HEX file, read from memory and from a
// file (the file reader cuts it into pieces). Refusals are expected; a crash, a sanitizer report,
// a hang, or the two readers disagreeing is a fault.
#include "loader/HexImage.h"
#include "platform/Files.h"
#include "platform/TempFolder.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdlib>

int main(int argc, char** argv) {
    loader::MemoryImages fromText, fromFile;
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        // Made on the first input, in the process that runs the inputs: a folder made before
        // afl++'s fork server starts would be shared by every child and removed by the first.
        static platform::TempFolder folder("tarvel-fuzz-hex-");
        const std::filesystem::path file = folder.path() / "p.hex";
        const loader::HexReadResult a = loader::ReadHexText(data, fromText);
        platform::ReplaceFile(file, data);
        const loader::HexReadResult b = loader::ReadHexFile(file, fromFile);
        if (a.ok != b.ok || a.message != b.message || fromText.CodeImage != fromFile.CodeImage ||
            fromText.EepromImage != fromFile.EepromImage)
            std::abort();
        if (a.ok) loader::FinishCodeImage(fromText);
    });
}
