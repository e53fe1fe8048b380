/*
 * Finds an icon for each plug-in, scales it and paints it into four image strips that toolbar
 * buttons address by index. BuildIcons drives the rest: it tries two ".ico" locations through
 * LoadIconFile, then LoadAssociatedIcon, and takes an image without pixels to mean "not found".
 * Scaling and fading work on Image32, while loading and painting need QImage, so the two
 * converters sit between them.
 */
#include "ide/shell/PluginIcons.h"

#include "ide/shell/cUtilities.h"
#include "ide/source-model/OSFolders.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cstdlib>
#include <string_view>

namespace ide {

Image32 ToImage32(const QImage& in) {
    // The loop below reads each row as QRgb values, which is right only for a 32-bit format;
    // ARGB32 also keeps colours unmultiplied by alpha.
    const QImage img = in.convertToFormat(QImage::Format_ARGB32);
    Image32 out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) out.at(x, y) = row[x];
    }
    return out;
}

QImage ToQImage(const Image32& in) {
    QImage img(in.width, in.height, QImage::Format_ARGB32);
    for (int y = 0; y < in.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < in.width; ++x) row[x] = in.at(x, y);
    }
    return img;
}

Image32 LoadIconFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    QImageReader reader(QString::fromStdString(file.string()));
    const QImage img = reader.read();
    return img.isNull() ? Image32{} : ToImage32(img);
}

fs::path FindAssociatedFile(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return {};
    if (fs::is_regular_file(path, ec)) return path;
    // An absolute path that names no file ends the search; only relative names go on to the PATH
    // folders.
    if (!fs::path(path).is_relative()) return {};
    // Where programs are started from here: the PATH folders, in their order.
    return FindOnPath(path, false);
}

Image32 LoadAssociatedIcon(const std::string& path) {
    const fs::path file = FindAssociatedFile(path);
    if (file.empty()) return {};
    // The desktop's icon for the file (its own, or its kind's), at the large-icon size.
    const QIcon icon = QFileIconProvider().icon(QFileInfo(QString::fromStdString(file.string())));
    const QImage img = icon.pixmap(kLargeIconSize, kLargeIconSize).toImage();
    return img.isNull() ? Image32{} : ToImage32(img);
}

PluginIconStrips BuildIcons(TPluginMgr& manager, const fs::path& userPluginFolder) {
    // The width is fixed before icons are looked up, so a toolbar plug-in without one leaves spare
    // room at the right: with 3 on the toolbar and 1 lacking an icon, strip24 is 72 pixels wide
    // and its last 24 stay transparent.
    int n = 0;
    for (const auto& p : manager.Plugins)
        if (p->OnToolbar) ++n;
    PluginIconStrips s;
    auto strip = [](int w, int h) {
        // A QImage of zero width is null and could not be filled or painted, so an empty strip is
        // 1 pixel wide.
        QImage img(std::max(w, 1), h, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        return img;
    };
    s.strip24 = strip(n * 24, 24);
    s.strip24Disabled = strip(n * 24, 24);
    s.strip16 = strip(n * 16, 16);
    s.strip16Disabled = strip(n * 16, 16);
    int next = 0;
    auto put = [](QImage& target, const Image32& icon, int x) {
        QPainter p(&target);
        // Source mode copies the icon's pixels with their alpha instead of blending them with the
        // strip.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, 0, ToQImage(icon));
    };
    for (const auto& p : manager.Plugins) {
        p->ImageIndex = -1;
        Image32 icon = LoadIconFile(RemoveFileExt(p->FileName).string() + ".ico");
        if (icon.pixels.empty())
            icon = LoadIconFile(userPluginFolder / (RemoveFileExt(fs::path(p->FileName).filename()).string() + ".ico"));
        if (icon.pixels.empty()) icon = LoadAssociatedIcon(p->Executable);
        p->HasIcon = !icon.pixels.empty();
        // A plug-in off the toolbar keeps its HasIcon answer but takes no place in the strips, so
        // its ImageIndex stays -1.
        if (!p->HasIcon || !p->OnToolbar) continue;
        for (int size : {24, 16}) {
            Image32 scaled(size, size);
            if (icon.width == size && icon.height == size)
                scaled = icon;
            else
                StretchBitmap(icon, scaled, FilterLanczos3, 3.0f);
            put(size == 24 ? s.strip24 : s.strip16, scaled, next * size);
            // The normal form has to be painted first, because the same image is then faded for
            // the disabled strip.
            FadeImage(scaled, 60);
            put(size == 24 ? s.strip24Disabled : s.strip16Disabled, scaled, next * size);
        }
        // Advanced once both sizes are painted, so one index serves all four strips: index 2
        // starts at pixel 48 in the 24-pixel strips and at 32 in the 16-pixel ones.
        p->ImageIndex = next++;
    }
    return s;
}

}  // namespace ide
