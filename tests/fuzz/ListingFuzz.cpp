// Fuzz harness for the optimiser's listing readers and passes: the input is the listing "a.lst",
// then optionally a line "#SOURCE#" and the source "a.s" beside it (where the lines NOLIST hid are
// taken from). Every pass runs that needs no assembler, then the listing clean-up. Failures are
// expected; a crash, a sanitizer report or a hang is a fault.
#include "optimiser/Optimise_main.h"
#include "optimiser/Optimiser_16.h"
#include "optimiser/Optimiser_global_functions.h"
#include "platform/Files.h"
#include "platform/TempFolder.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/optimiser/ListingFixtures.h"

#include <cstdint>
#include <stdexcept>

int main(int argc, char** argv) {
    return fuzzinput::Run(argc, argv, [&](std::string_view data) {
        // Made on the first input, in the process that runs the inputs: a folder made before
        // afl++'s fork server starts would be shared by every child and removed by the first.
        static platform::TempFolder folder("tarvel-fuzz-lst-");
        const std::filesystem::path listing = folder.path() / "a.lst";
        const std::filesystem::path source = folder.path() / "a.s";
        const size_t split = data.find("\n#SOURCE#\n");
        platform::ReplaceFile(listing, data.substr(0, split));
        platform::ReplaceFile(source, split == std::string_view::npos ? std::string_view() : data.substr(split + 10));
        for (uint8_t level : {uint8_t{1}, uint8_t{3}}) {
            opttest::PrepareRun(listing, level);
            optimiser::LineList out;
            try {
                if (optimiser::ReadSymbolTable() && optimiser::ReadListingFile() && optimiser::RebuildSource(out))
                    optimiser::MergeBankSelects(out);
                optimiser::LineList tightened;
                if (level >= 3 && optimiser::ReadListingFile()) optimiser::TightenConditions(tightened);
            } catch (const std::out_of_range&) {
                // The driver turns these into a failed run; they are no crash.
            }
        }
        // Last, as in a run: the clean-up rewrites the listing in place.
        optimiser::CleanUpListing();
    });
}
