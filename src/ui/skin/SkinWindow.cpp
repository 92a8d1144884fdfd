/*
 * Finds, loads and applies the main window's skin pictures. The background comes from the
 * MAINSCREEN key given and the outline from MAINMASK's Mask, both as files under "skins\\".
 * ApplySkinOutline runs path, then load, then apply. A traced outline is stored in the shared
 * StartupPictureCache under the "outline" sources, which SkinOutlineKept checks without tracing.
 */
#include "ui/skin/SkinWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv {

// A skin without the key yields a null image, and no file is read.
QImage LoadWindowBackground(std::u16string_view mainscreenKey) {
    const std::filesystem::path path = WindowBackgroundPath(mainscreenKey);
    return path.empty() ? QImage() : LoadPictureFile(path);
}

std::filesystem::path WindowBackgroundPath(std::u16string_view mainscreenKey) {
    const std::u16string name = SkinIni().GetString(u"MAINSCREEN", mainscreenKey);
    return name.empty() ? std::filesystem::path() : SkinPath("skins\\" + Utf16ToUtf8(name));
}

// On Wayland platforms the window is only resized; elsewhere its size is fixed.
void FixWindowSize(QWidget* window, QSize size) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window->resize(size);
        return;
    }
    window->setFixedSize(size);
}

// The buffer is made at PictureScale(). A null background leaves it transparent black, and a
// background is drawn at the top-left at its logical size.
QImage BackBufferOver(QSize size, const QImage& background) {
    QImage image = CreateDib32(size.width(), size.height());
    if (!image.isNull() && !background.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, background);
    }
    return image;
}

bool ApplySkinOutline(QWidget* window) {
    return ApplyOutline(window, LoadSkinOutline(SkinOutlinePath()));
}

std::filesystem::path SkinOutlinePath() {
    const std::u16string name = SkinIni().GetString(u"MAINMASK", u"Mask");
    return name.empty() ? std::filesystem::path() : SkinPath("skins\\" + Utf16ToUtf8(name));
}

std::optional<QRegion> LoadSkinOutline(const std::filesystem::path& mask) {
    // Tracing a window-sized mask costs more than building the window: the
    // outline is kept on disk beside the start-up pictures.
    StartupPictureCache& cache = StartupPictureCache::Shared();
    const PictureSources sources{"outline", {mask}};
    if (!mask.empty()) {
        if (std::optional<QRegion> kept = cache.Outline(sources)) {
            return kept;
        }
    }
    // Outlines are logical pixels: the mask itself, whatever the screen's
    // ratio (and no question to the screens from another thread).
    std::optional<QRegion> outline = RegionFromMask(mask.empty() ? QImage() : LoadPictureFile(mask, 1.0));
    // Only an outline actually traced from a named mask is stored, so a failed load is retried on
    // the next call.
    if (outline && !mask.empty()) {
        cache.Keep(sources, *outline);
    }
    return outline;
}

bool SkinOutlineKept(const std::filesystem::path& mask) {
    return !mask.empty() &&
           StartupPictureCache::Shared().Outline(PictureSources{"outline", {mask}}).has_value();
}

// A missing or empty outline reports the skin error and leaves the window's mask as it was.
bool ApplyOutline(QWidget* window, const std::optional<QRegion>& outline) {
    if (!outline || outline->isEmpty()) {
        ReportSkinError(window);
        return false;
    }
    window->setMask(*outline);
    return true;
}

}  // namespace zv
