// Listing clean-up passes shared by the compile driver.
#include "compiler/core/Optimiser_global_functions.h"

namespace compiler {

bool RemoveBlankLines(platform::TextList& list) {
    std::vector<std::string> kept;
    kept.reserve(list.size());
    for (std::string& line : list.lines) {
        // The unsigned comparison keeps trailing bytes of 128 and up, which a signed char would
        // make negative and trim.
        size_t e = line.size();
        while (e > 0 && static_cast<unsigned char>(line[e - 1]) < 33) --e;
        if (e == 0) continue;
        line.resize(e);
        kept.push_back(std::move(line));
    }
    // Kept lines were moved from, so the list is valid again only after this.
    list.lines = std::move(kept);
    return true;
}

}  // namespace compiler
