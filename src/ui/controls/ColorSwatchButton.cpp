/*
 * Builds and paints lighting colour swatches. LoadSkinSwatch reads a skin entry and sets the four
 * state pictures. On a first build it also cuts the tint targets from a template. Tint recolours
 * the normal and down pictures into those targets, and Compose draws the chosen target over the
 * swatch's saved piece of page background, then the caption. SelectSwatch keeps one swatch of a
 * set checked. Tint has an effect only after SetImages and SetTintTargets, since TintInto returns
 * early while either cut is empty or their offsets differ.
 */
#include "ui/controls/ColorSwatchButton.h"

#include <QPainter>
#include <filesystem>

#include "core/common/Text.h"
#include "core/skin/PixelOps.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

ColorSwatchButton::ColorSwatchButton(QWidget* parent) : SwatchButtonBase(parent) {}

void ColorSwatchButton::SetTintTargets(const QImage& templ, const IntRect& rect) {
    // Own copies, since tinting writes the normal picture's tint into them;
    // no larger than the template, which is the swatch's size.
    const QSize templSize = PictureSize(templ);
    // The rectangle is clipped to the template's size. For example, rect (10,20) of 50x30 with a
    // 40x40 template keeps (10,20)-(50,50), which is 40x30.
    const IntRect kept{rect.left, rect.top, rect.left + std::min(rect.Width(), templSize.width()),
                       rect.top + std::min(rect.Height(), templSize.height())};
    for (PictureCut* tinted : {&tintedNormal_, &tintedDown_}) {
        tinted->image = CopyBitmapRect(templ, kept);
        tinted->part = tinted->image.rect();
        tinted->at = QPoint(0, 0);
        // size records the full requested rectangle, not the possibly smaller kept one.
        tinted->size = QSize(std::max(0, rect.Width()), std::max(0, rect.Height()));
    }
    update();
}

namespace {
void TintInto(const PictureCut& from, PictureCut& into, uint8_t r, uint8_t g, uint8_t b) {
    if (from.part.isEmpty() || into.part.isEmpty() || from.at != into.at) {
        return;
    }
    // The target keeps its own size; the overlapping part of the source is read.
    const int w = std::min(from.part.width(), into.part.width());
    const int h = std::min(from.part.height(), into.part.height());
    for (int y = 0; y < h; ++y) {
        // Each row passes source and target pointers offset to their parts' left edges, and
        // TintPixels writes w pixels into the target's own image.
        TintPixels(reinterpret_cast<const uint32_t*>(from.image.constScanLine(from.part.top() + y)) +
                       from.part.left(),
                   reinterpret_cast<uint32_t*>(into.image.scanLine(into.part.top() + y)) + into.part.left(),
                   size_t(w), r, g, b);
    }
}
}  // namespace

void ColorSwatchButton::Tint(uint8_t red, uint8_t green, uint8_t blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
    // images_[0] and images_[2] are the normal and down pictures. Both receive the same colour,
    // which is also kept for TintColour.
    TintInto(images_[0], tintedNormal_, red, green, blue);
    TintInto(images_[2], tintedDown_, red, green, blue);
    update();
}

void ColorSwatchButton::SetSwatchBackground(const QImage& pageBackground, const IntRect& rect) {
    background_ = CutBitmapRect(pageBackground, rect);
    update();
}

void ColorSwatchButton::Compose(QImage& target) const {
    QPainter p(&target);
    // Source mode replaces the target's pixels, alpha included, with the background. SourceOver is
    // restored afterwards so that the tint blends over it.
    if (!background_.IsNull()) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        DrawPictureCut(p, QPoint(0, 0), background_);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const SwatchLook look = ColorSwatchLook(State());
    const PictureCut& tinted = look.tintedDown ? tintedDown_ : tintedNormal_;
    if (!tinted.part.isEmpty()) {
        // constantAlpha 255 draws the tint opaque, and 128 draws it at about half strength.
        p.setOpacity(constantAlpha / 255.0);
        DrawPictureCut(p, QPoint(0, 0), tinted);
        p.setOpacity(1.0);
    }
    if (text_.isEmpty()) {
        return;
    }
    // Any look colour other than Pressed or Hover uses normalColour.
    const QRgb colour = look.colour == CaptionColour::Pressed ? pressedColour
                        : look.colour == CaptionColour::Hover ? hoverColour
                                                              : normalColour;
    p.setPen(QColor::fromRgb(colour));
    p.setFont(SkinFont(fontHeight, 400));
    // adjusted(5,0,5,0) moves the caption rectangle 5 pixels right and keeps its width.
    DrawTextFlags(p, rect().adjusted(5, 0, 5, 0), text_, 0x8824);
}

// The target is found first, so an unknown target changes no check state. Null entries are skipped
// in both passes. For example, a target at index 2 of 4 checks swatch 2, unchecks 0, 1 and 3, and
// returns 2.
int SelectSwatch(const QWidget* target, std::span<ColorSwatchButton* const> swatches, int* indexOut) {
    int found = -1;
    for (size_t i = 0; i < swatches.size(); ++i) {
        if (swatches[i] && swatches[i] == target) {
            found = int(i);
            break;
        }
    }
    if (found < 0) {
        return -1;
    }
    for (size_t i = 0; i < swatches.size(); ++i) {
        if (swatches[i]) {
            swatches[i]->SetCheck(int(i) == found);
        }
    }
    if (indexOut) {
        *indexOut = found;
    }
    return found;
}

ColorSwatchButton* LoadSkinSwatch(ColorSwatchButton* swatch, QWidget* parent, std::u16string_view section,
                                  std::u16string_view key, const QImage& pageBackground,
                                  SkinSwatchOptions options) {
    const SkinRect entry = ReadSkinRect(section, key);
    const ImageSet set = LoadImageSet(entry.name, entry.flag != 0);
    const int w = std::max(0, entry.rect.Width());
    const int h = std::max(0, entry.rect.Height());
    // Only a newly made swatch is sized and shown here. An existing one keeps its pictures and
    // tint targets unless firstBuild is set.
    if (!swatch) {
        swatch = new ColorSwatchButton(parent);
        swatch->resize(w, h);
        swatch->show();
    }
    if (options.firstBuild) {
        swatch->SetImages(set.normal, set.over, set.down, set.disabled, {0, 0, w, h});
        const std::filesystem::path templPath =
            SkinPath("skins\\" + Utf16ToUtf8(entry.name) + "_normal2.png");
        std::error_code ec;
        // With the error_code overload a failed check counts as missing, and the normal picture
        // serves as the template instead.
        if (std::filesystem::exists(templPath, ec)) {
            swatch->SetTintTargets(LoadAlphaImage(templPath), entry.rect);
        } else {
            swatch->SetTintTargets(set.normal, entry.rect);
        }
    }
    // The caption, accessible key, background and geometry are refreshed on every call, including
    // calls where firstBuild is false.
    swatch->SetText(ToQString(entry.text));
    SetAccessibleSkinKey(swatch, std::u16string(section) + u"." + std::u16string(key));
    // The background is cut at entry.rect, the same place the geometry is set to below, so it
    // matches what lies under the swatch.
    swatch->SetSwatchBackground(pageBackground, entry.rect);
    swatch->setGeometry(entry.rect.left, entry.rect.top, w, h);
    return swatch;
}

}  // namespace zv
