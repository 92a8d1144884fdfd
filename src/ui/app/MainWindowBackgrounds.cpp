#include "ui/app/MainWindowBackgrounds.h"

#include <QPainter>
#include <system_error>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/app/MainWindowRoom.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinWindow.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv {

using namespace room;

namespace {

// As DrawSkinImage, with the picture already decoded.
void DrawAtSkinEntry(QPainter& painter, std::u16string_view section, std::u16string_view key,
                     const QImage& picture) {
    const SkinEntry entry = ReadSkinEntry(section, key);
    if (!entry.text.empty() && !picture.isNull()) {
        painter.drawImage(QRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height()),
                          picture);
    }
}

}  // namespace

QImage MainWindowBackgrounds::WindowPicture(QImage picture) {
    if (picture.isNull()) {
        picture = QImage(1200, 700, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
    } else {
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return picture;
}

std::filesystem::path MainWindowBackgrounds::SkinPicturePath(std::u16string_view section,
                                                             std::u16string_view key) {
    const std::u16string name = ReadSkinEntry(section, key).text;
    return name.empty() ? std::filesystem::path()
                        : SkinPath(std::string(kDefaultPictureFolder) + Utf16ToUtf8(name));
}

std::filesystem::path MainWindowBackgrounds::UserPictureFile() const {
    std::error_code ec;
    if (!userPicturePath_.empty() && std::filesystem::exists(userPicturePath_, ec)) {
        return userPicturePath_;
    }
    return SkinPath(std::string(kDefaultPictureFolder) + "BGDef.jpg");
}

std::vector<std::filesystem::path> MainWindowBackgrounds::BackgroundFiles() const {
    // Everything the two backgrounds are made of; the skin file holds where
    // each picture goes.
    return {SkinIni().Path(),
            WindowBackgroundPath(u"Main"),
            UserPictureFile(),
            SkinPicturePath(u"MAIN_PIC", u"FRRAME"),
            SkinPicturePath(u"MAIN_PIC", u"FRRAME2"),
            SkinPicturePath(u"MOUSE_PIC", u"Mouse")};
}

bool MainWindowBackgrounds::TakeKept(const std::vector<std::filesystem::path>& files) {
    StartupPictureCache& cache = StartupPictureCache::Shared();
    QImage page = cache.Picture({"page", files});
    QImage mouse = page.isNull() ? QImage() : cache.Picture({"mouse", files});
    if (page.isNull() || mouse.isNull() || page.size() != mouse.size()) {
        return false;
    }
    pageBackground_ = WindowPicture(std::move(page));
    mouseBackground_ = std::move(mouse);
    return true;
}

void MainWindowBackgrounds::Recompose() {
    // Kept from an earlier start or by the build while none of the files
    // changed.
    const std::vector<std::filesystem::path> files = BackgroundFiles();
    if (!userPictureLoaded_ && TakeKept(files)) {
        return;
    }
    if (!userPictureLoaded_) {
        LoadUserPicture(userPicturePath_);
    }
    // The page background is what lies under every control: the window picture,
    // the user's picture, the two frames and the veil. The mouse picture goes
    // on a second copy for the controls placed over it.
    QImage windowPicture;
    QImage framePicture;
    const bool decoded = windowAndFrame_.valid();
    if (decoded) {
        std::tie(windowPicture, framePicture) = windowAndFrame_.get();
    } else {
        windowPicture = LoadWindowBackground(u"Main");
    }
    pageBackground_ = WindowPicture(std::move(windowPicture));
    {
        QPainter p(&pageBackground_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!userPicture_.isNull()) {
            p.drawImage(ToQRect(kPictureArea), userPicture_);
        }
        if (decoded) {
            DrawAtSkinEntry(p, u"MAIN_PIC", u"FRRAME", framePicture);
        } else {
            DrawSkinImage(p, u"MAIN_PIC", u"FRRAME", kDefaultPictureFolder);
        }
        DrawSkinImage(p, u"MAIN_PIC", u"FRRAME2", kDefaultPictureFolder);
        p.fillRect(ToQRect(kPictureArea), QColor(0, 0, 0, 30));
    }
    mouseBackground_ = pageBackground_.copy();
    {
        QPainter p(&mouseBackground_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawSkinImage(p, u"MOUSE_PIC", u"Mouse", kDefaultPictureFolder);
    }
    StartupPictureCache& cache = StartupPictureCache::Shared();
    cache.Keep({"page", files}, pageBackground_);
    cache.Keep({"mouse", files}, mouseBackground_);
}

void MainWindowBackgrounds::Start() {
    // The window picture and the frame are window-sized pictures: decoding
    // them costs more than building all the controls. The user's picture is
    // decoded meanwhile on this thread. What an earlier start kept needs no
    // thread: the backgrounds are taken here.
    if (TakeKept(BackgroundFiles())) {
        return;
    }
    const std::filesystem::path window = WindowBackgroundPath(u"Main");
    const std::filesystem::path frame = SkinPicturePath(u"MAIN_PIC", u"FRRAME");
    // The scale is read here: the screens are the user-interface thread's.
    const double scale = PictureScale();
    windowAndFrame_ = std::async(std::launch::async, [window, frame, scale] {
        return std::pair(LoadPictureFile(window, scale), LoadAlphaImage(frame, scale));
    });
}

void MainWindowBackgrounds::LoadUserPicture(const std::filesystem::path& path) {
    // The loader refuses folders, FIFOs and huge files and answers damaged
    // pictures with nothing, so the built-in picture stands in for all of them.
    QImage picture;
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        picture = LoadPictureFile(path);
    }
    if (picture.isNull()) {
        picture = LoadPictureFile(SkinPath(std::string(kDefaultPictureFolder) + "BGDef.jpg"));
    }
    // Decoded and scaled once per change, never on a paint.
    userPicturePath_ = path;
    userPictureLoaded_ = true;
    // At the screen's pixel ratio, so a photo keeps the detail the screen shows.
    const double ratio = PictureScale();
    const QSize area = ToQRect(kPictureArea).size();
    const QSize pixels(int(area.width() * ratio + 0.5), int(area.height() * ratio + 0.5));
    userPicture_ = picture.isNull() ? QImage()
                                    : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    userPicture_.setDevicePixelRatio(ratio);
}

void MainWindowBackgrounds::SetUserPicturePath(const std::filesystem::path& path) {
    userPicturePath_ = path;
    userPictureLoaded_ = false;
    userPicture_ = QImage();
}

}  // namespace zv
