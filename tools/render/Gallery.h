#pragma once
// The control gallery: every skinned control in each of its states, drawn
// offscreen from the current skin (program folder and language file must be
// set).

#include <QImage>

namespace zv {

QImage RenderGallery();

}  // namespace zv
