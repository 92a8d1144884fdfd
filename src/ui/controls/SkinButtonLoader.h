#pragma once
// Building buttons from language-file entries: the picture sets of a name and
// LoadSkinButton, with which every skinned window creates its buttons.

#include <QImage>
#include <QSize>
#include <optional>
#include <string_view>

class QWidget;

namespace zv {

class SkinButton;

// The pictures of one button name: skins/<name>_normal.png and, unless
// `single`, _over/_down/_disable.png where they exist (else the normal one),
// and the optional skins/<name>_mask.bmp.
struct ImageSet {
    QImage normal, over, down, disabled;
    std::optional<QImage> mask;
    QSize size;  // of the normal picture
};

ImageSet LoadImageSet(std::u16string_view name, bool single);

struct SkinButtonOptions {
    bool lightText = false;   // white 21 px centred captions
    bool mainWindow = false;  // light text is RGB(208, 208, 208) in the main window
};

// Creates (button == nullptr: a new visible child of parent) or re-skins one
// button from section/key. background is the parent's background picture the
// button cuts its piece from. Returns the button.
SkinButton* LoadSkinButton(SkinButton* button, QWidget* parent, std::u16string_view section,
                           std::u16string_view key, const QImage& background, SkinButtonOptions options = {});

}  // namespace zv
