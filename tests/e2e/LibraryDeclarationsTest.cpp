// Every routine of the library against what its row declares it leaves changed: the whole library
// is written with every routine asked for, assembled with a call of each routine, and the code
// verifier follows each body (tests/e2e/CodeVerifier.h, rule "declared").
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/compiler/LibraryTestFixture.h"
#include "tests/e2e/CodeVerifier.h"
#include "tests/e2e/E2eRunner.h"

namespace {

using namespace compiler;
using librarytest::LibraryTest;

// The whole library, every routine asked for, with the display `lcdType` (the graphic and the
// Toshiba drivers are written each for its own display only).
std::string WholeLibrary(int lcdType, int mhz) {
    std::fill(RequiredRoutineFlags.begin(), RequiredRoutineFlags.end(), 0);
    LibrarySettings.LcdType = lcdType;
    // The Toshiba display's control lines on a port the chip has.
    LibrarySettings.LcdCe = {"PORTC", 0, 1};
    LibrarySettings.LcdWr = {"PORTC", 1, 1};
    LibrarySettings.LcdRd = {"PORTC", 2, 1};
    for (const RoutineBlock& b : RoutineBlocks()) {
        const std::string family = b.Family;
        if (family == "graphic LCD" && lcdType == 0) continue;
        if (family == "Toshiba LCD" && lcdType != 2) continue;
        // The receivers' code is a macro of the include file, expanded where the program uses it.
        if (family == "keyboard, mouse and IRIN receivers") continue;
        for (const RoutineSlot& s : b.Slots)
            // Flags in the "#DISABLE" range hand the routine to the include file instead.
            if (s.Slot < LibrarySlot::FirstSuppliedByInclude || s.Slot > LibrarySlot::LastSuppliedByInclude)
                RequiredRoutineFlags[static_cast<size_t>(s.Slot)] = 1;
    }
    ReserveAllLibraryWorkRegisters();
    Xtal = mhz;
    XtalMHz = mhz;
    ComputeLibraryTiming();
    LookUpSystemAddresses();
    std::ostringstream out;
    LibraryWriter w(out);
    MessageList.Clear();
    try {
        WriteRoutineBlocks(w);
    } catch (const LibraryStop&) {
        ADD_FAILURE() << "LCD_TYPE " << lcdType << ": the library stopped: " << MessageList.Text();
    }
    return out.str();
}

// The declared routines the text writes (a line that is the label alone).
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::set<std::string> WrittenLabels(const std::string& library) {
    std::map<std::string, std::string> declared;
    std::set<std::string> out;
    for (const e2e::RoutineDeclaration& d : e2e::LibraryDeclarations()) declared.emplace(Lower(d.label), d.label);
    std::istringstream in(library);
    for (std::string line; std::getline(in, line);)
        if (auto it = declared.find(Lower(line)); it != declared.end()) out.insert(it->second);
    return out;
}

// The findings of rule "declared" over a library text, each routine of `labels` called once.
std::string DeclarationFindings(const std::string& library, const std::set<std::string>& labels) {
    // The library names its registers by address; the device's names come from gputils' file.
    std::ostringstream text;
    text << "\tLIST P=18F25K20, R=DEC\n\t#include <p18f25k20.inc>\n\t#include \""
         << (testsupport::SourceFolder() / "includes" / "sources" / "REG_LD16.INC").string() << "\"\n\tORG 0\n";
    for (const std::string& label : labels) text << "\tcall " << label << "\n";
    text << "verify@end\n\tbra verify@end\n" << library << "\tEND\n";
    platform::TempFolder work("tarvel-decl-");
    std::vector<int> origin;
    const std::string listed = e2e::ListedThroughoutWithOrigin(text.str(), origin);
    const auto source = work.path() / "run.asm";
    platform::ReplaceFile(source, listed);
    const auto status = platform::RunProcess(e2e::kGpasm, e2e::ChainGpasmArguments(source, listed, {}),
                                             platform::ChildOutput::Null, nullptr, work.path());
    std::string lst, hex;
    platform::ReadWholeFile(work.path() / "run.lst", lst);
    if (!platform::ReadWholeFile(work.path() / "run.hex", hex)) {
        std::string errors;
        std::istringstream in(lst);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("Error")) errors += line + "\n";
        return "the library does not assemble (" + status.Describe() + "):\n" + errors.substr(0, 3000);
    }
    e2e::VerifierInput input{lst, hex, origin, e2e::LibraryDeclarations()};
    std::string declared;
    for (const e2e::VerifierFinding& f : e2e::VerifyCode(input))
        if (f.rule == "declared") declared += f.message + "\n";
    return declared;
}

// The routines whose text is the assembler include file's (a macro expanded where the program
// uses it, a block the include file assembles on a "#REQ" mark): their rows declare what that
// text changes, read from it by hand.
bool IncludeFileRoutine(const std::string& label) {
    static const std::set<std::string> names = {"kb@in", "mse@in", "ir@in", "CF_READ", "SETUP_CF_SECTOR", "CF_WRITE",
                                                "CF_INIT"};
    return names.count(label) > 0;
}

TEST_F(LibraryTest, EveryRoutineLeavesChangedOnlyWhatItDeclares) {
    // Every display, and every oscillator with a delay version of its own (the routines differ).
    std::vector<std::pair<int, int>> configurations = {{1, 64}, {2, 64}};
    for (int mhz : {3, 4, 7, 8, 10, 11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 26, 28, 29, 32, 34, 40, 44, 48, 56, 64, 80,
                    88, 96, 100})
        configurations.push_back({0, mhz});
    std::set<std::string> covered;
    for (const auto& [lcdType, mhz] : configurations) {
        const std::string library = WholeLibrary(lcdType, mhz);
        ASSERT_FALSE(library.empty());
        const std::set<std::string> labels = WrittenLabels(library);
        covered.insert(labels.begin(), labels.end());
        EXPECT_EQ(DeclarationFindings(library, labels), "") << "LCD_TYPE " << lcdType << ", XTAL " << mhz;
    }
    std::string missing;
    for (const e2e::RoutineDeclaration& d : e2e::LibraryDeclarations())
        if (!covered.count(d.label) && !IncludeFileRoutine(d.label))
            missing += d.label + " ";
    EXPECT_EQ(missing, "") << "declared routines no library text wrote";
}

}  // namespace
