#pragma once
// ColorSwatchButton: a lighting colour swatch. Its grey-scale template is
// tinted with the colour it stands for and blended over its piece of the page
// background, with a caption beside it.

#include <QImage>
#include <span>

#include "ui/controls/SwatchButtonBase.h"

namespace zv {

class ColorSwatchButton : public SwatchButtonBase {
    Q_OBJECT
  public:
    explicit ColorSwatchButton(QWidget* parent = nullptr);

    // The tint targets start as copies of that rectangle of the template.
    void SetTintTargets(const QImage& templ, const IntRect& rect);
    // Recolours the normal and down pictures into the tint targets.
    void Tint(uint8_t red, uint8_t green, uint8_t blue);
    void SetSwatchBackground(const QImage& pageBackground, const IntRect& rect);

    const QImage& TintedNormal() const { return tintedNormal_.image; }
    const QImage& TintedDown() const { return tintedDown_.image; }
    QRgb TintColour() const { return qRgb(red_, green_, blue_); }
    uint8_t constantAlpha = 255;

  protected:
    void Compose(QImage& target) const override;

  private:
    PictureCut tintedNormal_, tintedDown_;
    PictureCut background_;
    uint8_t red_ = 0, green_ = 0, blue_ = 0;
};

// Checks the swatch that is `target` and unchecks the others (each repaints
// only on change); stores and returns its index, or -1 with nothing changed.
int SelectSwatch(const QWidget* target, std::span<ColorSwatchButton* const> swatches, int* indexOut);

struct SkinSwatchOptions {
    bool firstBuild = true;  // create and cut the template (main window's first build)
};

// Builds one swatch from section/key: pictures of the entry's name, the
// template "<name>_normal2.png" (a window-sized picture the swatch cuts its
// rectangle from) or the normal picture. Creates the swatch when null.
ColorSwatchButton* LoadSkinSwatch(ColorSwatchButton* swatch, QWidget* parent, std::u16string_view section,
                                  std::u16string_view key, const QImage& pageBackground,
                                  SkinSwatchOptions options = {});

}  // namespace zv
