/*
 * Paints the Ex button family. The picture kept for the current state is copied in unblended, and
 * the caption is drawn over it in the face named by faceName. ExCaptionRect and ExCaptionFlags are
 * kept separate so that derived buttons place their captions the same way.
 */
#include "ui/controls/BitmapButtonEx.h"

#include <QPainter>

#include "ui/skin/SkinText.h"

namespace zv {

BitmapButtonEx::BitmapButtonEx(QWidget* parent) : BitmapButton(parent) {}

QRect BitmapButtonEx::ExCaptionRect() const {
    QRect r = rect();
    // The indent comes off the left edge with keepRight_, and off the right edge otherwise. For
    // example, with width 100 and indent 10 the caption spans 10..99 or 0..89.
    if (keepRight_) {
        r.setLeft(r.left() + textIndent_);
    } else {
        r.setRight(r.right() - textIndent_);
    }
    return r;
}

unsigned BitmapButtonEx::ExCaptionFlags() const {
    return textAlign_ == 1 ? 0x8025 : textAlign_ == 0 ? 0x8024 : 0x8026;
}

void BitmapButtonEx::Compose(QImage& target) const {
    const ButtonLook look = BitmapButtonExLook(State());
    DrawPicture(target, Kept(look.picture), false);
    if (text_.isEmpty()) {
        return;
    }
    QPainter p(&target);
    p.setPen(QColor::fromRgb(CaptionRgb(look.colour)));
    QFont font = faceName.isEmpty() ? QFont() : SkinFont(fontHeight_, fontWeight_, faceName);
    // Pixel size and clamped weight are set after SkinFont so that they also hold for the default
    // face.
    font.setPixelSize(std::max(1, fontHeight_));
    font.setWeight(QFont::Weight(std::clamp(fontWeight_, 100, 900)));
    p.setFont(font);
    DrawTextFlags(p, ExCaptionRect(), text_, ExCaptionFlags());
}

}  // namespace zv
