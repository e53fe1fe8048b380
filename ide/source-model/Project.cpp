/*
 * Composes the preamble from the database's current device and oscillator and writes it beside the
 * source.
 */
#include "ide/source-model/Project.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstring>

namespace ide {

fs::path TCompilerProject::PreamblePath() const { return ReplaceFileExt(SourceFile, ".kvr"); }

std::string TCompilerProject::Text() const {
    std::string out = "' *** CORVID IDE Project File ***\r\n\r\n";
    if (db_.Override) {
        // Each statement is left out when the source makes its own: with only the device declared
        // and Osc at 20, just "XTAL   = 20" follows the header.
        if (!db_.DeviceDeclared) out += "DEVICE = " + db_.Device + "\r\n";
        if (!db_.XtalDeclared) out += "XTAL   = " + std::to_string(db_.Osc) + "\r\n";
    }
    return out;
}

bool TCompilerProject::SaveText(const std::string& text, std::string* error) const {
    std::error_code ec;
    // A source not yet on disk has no place for a preamble, and this counts as success.
    if (SourceFile.empty() || !fs::is_regular_file(SourceFile, ec)) return true;
    const fs::path path = PreamblePath();
    if (platform::ReplaceFile(path, text)) return true;
    if (error) *error = "Cannot create file \"" + path.string() + "\". " + std::strerror(errno);
    return false;
}

}  // namespace ide
