#pragma once
// The pictures the recoil windows draw, kept decoded between openings: the
// window backgrounds, the user's background picture, the frames, the panel
// and the outline are the same every time a window opens, and decoding them
// anew would take most of the opening time. An entry is used only while its
// file keeps its size and modification time, so a changed skin or picture is
// read again.

#include <QImage>
#include <QRegion>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ui/controls/SkinButtonLoader.h"

class QPainter;
class QWidget;

namespace zv {

enum class PictureKind {
    Opaque,  // LoadPictureFile: backgrounds, JPEG pictures, masks
    Alpha,   // LoadAlphaImage: PNG pictures with alpha, pre-multiplied
};

// The decoded picture (a null image when it cannot be read).
QImage CachedPicture(const std::filesystem::path& path, PictureKind kind);

// skins/ + "MAINSCREEN"/key, as LoadWindowBackground, in the pre-multiplied
// format the windows compose in.
QImage CachedWindowBackground(std::u16string_view mainscreenKey);

// ApplySkinOutline with the outline kept between openings.
bool ApplyCachedSkinOutline(QWidget* window);

// DrawSkinImage from the cache; dx moves the picture right (shot columns).
void DrawCachedSkinImage(QPainter& painter, std::u16string_view section, std::u16string_view key,
                         std::string_view folder, int dx = 0);

// LoadImageSet from the cache.
ImageSet CachedImageSet(std::u16string_view name, bool single);

}  // namespace zv
