#pragma once
// Draws the pictures of the default skin: one dark look with a coral-red accent.
// Every picture is drawn from code at the size its entry needs, so a layout
// change in the language files only needs a rebuild.

#include <QImage>

#include "SkinChecklist.h"

namespace zv::skin {

// The picture for one need, at need.size logical pixels (ARGB32
// premultiplied; JPG and BMP targets are drawn opaque), with `scale` pixels
// per logical pixel (its device pixel ratio). A null image when the need is
// unknown, or when a scale other than 1 is asked of a picture without a finer
// form.
QImage DrawPicture(const PictureNeed& need, int scale = 1);

// The font face the skin names in GLOBAL/FONT.
inline constexpr const char* kSkinFont = "DejaVu Sans";

}  // namespace zv::skin
