/*
 * Builds gpasm-style listing text for the optimiser's tests, writes shell scripts that take the
 * place of MPASMWIN, and resets the optimiser's globals before a pass. Code, NoCode and Expansion
 * each return one line without a line feed; Listing numbers such lines and wraps them in page
 * headers, symbol table and summary. Their column widths must stay in step, because Listing finds
 * the number field by position.
 */
#include "tests/optimiser/ListingFixtures.h"

#include <cstdio>

#include "optimiser/Optimise_main.h"
#include "optimiser/Optimiser_global_functions.h"
#include "tests/support/TestSupport.h"

namespace opttest {

static std::string Pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Address 0x102 gives "000102 0000", padded to 22 characters; "00001 " fills offsets 22 to 27 and
// the source starts at 28.
std::string Code(int address, const std::string& source) {
    char loc[16];
    std::snprintf(loc, sizeof loc, "%06X 0000", address);
    return Pad(loc, 22) + "00001 " + source;
}

std::string NoCode(const std::string& source) {
    return Pad("", 22) + "00001 " + source;
}

std::string Expansion(int address, const std::string& source) {
    char loc[16];
    std::snprintf(loc, sizeof loc, "%06X 0000", address);
    // The M sits at offset 26, so the source still starts at 28, but Listing finds no "00001 " and
    // leaves the line unnumbered.
    return Pad(loc, 26) + "M " + source;
}

std::string Listing(const std::vector<std::string>& lines,
                    const std::vector<std::pair<std::string, int>>& symbols) {
    std::string text =
        "gpasm-1.4.0 #1107 (Jan  1 2021)           a.s   12-13-2026  13:25:06        PAGE  1\n\n\n"
        "LOC    OBJECT CODE    LINE  SOURCE TEXT\n  VALUE\n\n";
    // Number the lines as the assembler does, one source line after the other.
    int number = 0;
    for (std::string l : lines) {
        if (l.size() > 28 && l.compare(22, 6, "00001 ") == 0) {
            char field[16];
            std::snprintf(field, sizeof field, "%05d", ++number % 100000);
            l.replace(22, 5, field);
        }
        text += l + "\n";
    }
    text +=
        "\fgpasm-1.4.0 #1107 (Jan  1 2021)           a.s   12-13-2026  13:25:06        PAGE  2\n\n\n"
        "SYMBOL TABLE\n  LABEL                             VALUE\n\n";
    for (const auto& [name, value] : symbols) {
        char v[16];
        std::snprintf(v, sizeof v, "%08X", static_cast<unsigned>(value));
        text += Pad(name, 34) + v + "\n";
    }
    text +=
        "\n\nErrors   :     0\nWarnings :     0 reported,     0 suppressed\n"
        "Messages :     0 reported,     0 suppressed\n\n";
    return text;
}

void WriteStandInAssembler(const fs::path& folder) {
    auto path = testsupport::WriteFile(
        folder / "MPASMWIN",
        "#!/bin/sh\n"
        "# Stand-in for the MPASMWIN adapter: the last argument is the source.\n"
        "for a in \"$@\"; do src=$a; done\n"
        "cd \"$(dirname \"$src\")\" || exit 2\n"
        "exec gpasm -p p18f25k20 -i -w 2 -k -e ON \"$(basename \"$src\")\" >/dev/null 2>&1\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(path, fs::perms::owner_all);
}

void WriteFailingAssembler(const fs::path& folder) {
    auto path = testsupport::WriteFile(folder / "MPASMWIN", "#!/bin/sh\nexit 1\n");
    fs::permissions(path, fs::perms::owner_all);
}

void PrepareRun(const fs::path& listing, uint8_t level) {
    // The resets come first so that they cannot undo the values assigned below.
    optimiser::ResetSettings();
    optimiser::ResetListingState();
    optimiser::FailureMessage.clear();
    optimiser::OptimisationLevel = level;
    optimiser::TighteningEnabled = level >= 3;
    optimiser::ListingFileName = listing;
    optimiser::OutputFileName = optimiser::SourceNameForListing(listing);
    optimiser::AssemblerFolder = listing.parent_path();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace opttest
