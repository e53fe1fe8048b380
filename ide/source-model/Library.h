#pragma once
// Start-up preparation of the user's folders and keyword table:
//  - TCompilerLibrary registers every ".qbd" file under the user's Library folder with the
//    symbol database, so library keywords come first (the first definition of a name wins);
//  - RunFirstRunSetup copies what the user lacks from the installation's shared tree (plug-ins,
//    samples, library sources) and creates the Database, Library and User folders.
// Every failure here is silent: a missing shared folder skips its step.
#include "ide/source-model/OSFolders.h"
#include "ide/source-model/SymDatabase.h"

#include <string>
#include <vector>

namespace ide {

class TCompilerLibrary {
public:
    std::vector<fs::path> Files;  // library files found by the last scan, in the order found

    // Finds and loads the library files below `libraryFolder` into `db`.
    void Scan(TSymDatabase& db, const fs::path& libraryFolder);
    // Appends every ".qbd" file below the folder, depth first, entries in name order; linked
    // folders are not followed (a link back up would never end).
    static void FindLibraryFiles(const fs::path& folder, std::vector<fs::path>& list);
};

// Copies into `destination` every file of the source tree that the destination lacks (with the
// extension `ext`, case-blind, when one is given); never overwrites, never follows linked folders.
void CopyFolder(const fs::path& source, const fs::path& destination, const std::string& ext = {});

void RunFirstRunSetup(const OSFolders& folders);

}  // namespace ide
