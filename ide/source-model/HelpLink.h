#pragma once
// Where a keyword's help leads. The keyword databases name a section of the guide's HTML pages as
//   HELP = "Docs/devices.html" -> "delayms-pause"
// the page relative to the folder the database was read from, and the id of the heading.
#include <filesystem>
#include <optional>
#include <string>

namespace ide {

struct GuideHelpPage {
    std::filesystem::path page;  // absolute, canonical
    std::string section;         // the heading's id; empty: the top of the page
};

// The page `helpFile` names in `folder` with `helpTopic` as its section. Nothing when the name is
// not an HTML page (".html" or ".htm") that exists inside `folder`: an absolute name, one leading
// out of the folder (also through a link) or a missing page give nothing.
std::optional<GuideHelpPage> KeywordHelpPage(const std::filesystem::path& folder, const std::string& helpFile,
                                             const std::string& helpTopic);

}  // namespace ide
