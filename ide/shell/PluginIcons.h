#pragma once
// The plug-in toolbar's and menus' icon strips: each toolbar plug-in's ".ico" (beside its
// description, else in the user's plug-in folder, else the desktop's icon of its program) scaled with Lanczos3 to 24 and 16 pixels, in
// a normal and a faded (60 %) form.
#include "ide/shell/Drawing.h"
#include "ide/shell/cPluginMgr.h"

#include <QImage>

namespace ide {

struct PluginIconStrips {
    QImage strip24, strip24Disabled, strip16, strip16Disabled;
};

Image32 ToImage32(const QImage& image);
QImage ToQImage(const Image32& image);
// Loads the first icon of an ".ico" file as a 32-bit image; empty when it cannot.
Image32 LoadIconFile(const fs::path& file);
// The size icons are drawn at before they are scaled into the strips.
constexpr int kLargeIconSize = 32;
// The file a plug-in's program names: the path as given when that file exists, else a relative
// name found in a PATH folder; empty when neither.
fs::path FindAssociatedFile(const std::string& path);
// The desktop's icon of that file as a 32-bit image; empty when there is no such file.
Image32 LoadAssociatedIcon(const std::string& path);
// Fills the strips and sets each description's ImageIndex and HasIcon.
PluginIconStrips BuildIcons(TPluginMgr& manager, const fs::path& userPluginFolder);

}  // namespace ide
