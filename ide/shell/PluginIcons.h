#pragma once
// The plug-in toolbar's and menus' icon strips: each toolbar plug-in's ".ico" (beside its
// description, else in the user's plug-in folder) scaled with Lanczos3 to 24 and 16 pixels, in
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
// Fills the strips and sets each description's ImageIndex and HasIcon.
PluginIconStrips BuildIcons(TPluginMgr& manager, const fs::path& userPluginFolder);

}  // namespace ide
