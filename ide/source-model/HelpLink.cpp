/*
 * Turns the page name and topic of a keyword into a file inside the given folder, or into nothing.
 * The form of the name is checked first; then folder and page are both resolved on disk, and the
 * comparison uses the resolved paths.
 */
#include "ide/source-model/HelpLink.h"

#include <algorithm>
#include <cctype>

namespace ide {

namespace fs = std::filesystem;

namespace {

std::string Trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::optional<GuideHelpPage> KeywordHelpPage(const fs::path& folder, const std::string& helpFile,
                                             const std::string& helpTopic) {
    const fs::path name = Trimmed(helpFile);
    if (name.empty() || name.is_absolute() || name.has_root_name()) return std::nullopt;
    std::string ext = name.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".html" && ext != ".htm") return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    // Fails for a missing page, which therefore ends as "no help" rather than as an exception.
    const fs::path page = fs::canonical(root / name, ec);
    if (ec || !fs::is_regular_file(page, ec)) return std::nullopt;
    // Inside the folder, after links are followed.
    const auto rel = page.lexically_relative(root);
    // A root /a/b and a page /a/c.html give "../c.html", which is refused.
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return GuideHelpPage{page, Trimmed(helpTopic)};
}

}  // namespace ide
