#include "ui/skin/SkinWindow.h"

#include <QPainter>
#include <QWidget>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"

namespace zv {

QImage LoadWindowBackground(std::u16string_view mainscreenKey) {
    const std::u16string name = SkinIni().GetString(u"MAINSCREEN", mainscreenKey);
    if (name.empty()) {
        return {};
    }
    return LoadPictureFile(SkinPath("skins\\" + Utf16ToUtf8(name)));
}

QImage BackBufferOver(QSize size, const QImage& background) {
    QImage image = CreateDib32(size.width(), size.height());
    if (!image.isNull() && !background.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, background);
    }
    return image;
}

bool ApplySkinOutline(QWidget* window) {
    const std::u16string name = SkinIni().GetString(u"MAINMASK", u"Mask");
    const QImage mask = name.empty() ? QImage() : LoadPictureFile(SkinPath("skins\\" + Utf16ToUtf8(name)));
    const std::optional<QRegion> region = RegionFromMask(mask);
    if (!region || region->isEmpty()) {
        ReportSkinError(window);
        return false;
    }
    window->setMask(*region);
    return true;
}

}  // namespace zv
