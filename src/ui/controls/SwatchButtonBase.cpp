/*
 * A colour swatch button that holds four pictures cut from one rectangle and a text, and emits
 * clicked when a left release ends over it. Only the checked flag chooses the picture it paints;
 * hover and press change its state but not its picture.
 */
#include "ui/controls/SwatchButtonBase.h"

#include <QPainter>

#include "ui/skin/SkinImage.h"

namespace zv {

SwatchButtonBase::SwatchButtonBase(QWidget* parent) : SkinWidget(parent) {}

void SwatchButtonBase::SetImages(const QImage& normal, const QImage& over, const QImage& down,
                                 const QImage& disabled, const IntRect& rect) {
    images_[0] = CutBitmapRect(normal, rect);
    images_[1] = CutBitmapRect(over, rect);
    images_[2] = CutBitmapRect(down, rect);
    images_[3] = CutBitmapRect(disabled, rect);
    // Hover is reset without its own repaint; the update below covers it.
    SetHoverFlag(false);
    update();
}

void SwatchButtonBase::SetText(const QString& text) {
    text_ = text;
    update();
}

void SwatchButtonBase::SetCheck(bool checked) {
    if (IsChecked() != checked) {
        SetCheckedFlag(checked);
        update();
    }
}

void SwatchButtonBase::SetToolTip(const QString& text, bool active) {
    // An inactive tip sets an empty tooltip, so no tip shows.
    setToolTip(active ? text : QString());
}

void SwatchButtonBase::OnLeftRelease(bool inside) {
    if (inside) {
        // A release outside the button emits nothing.
        emit clicked();
    }
}

void SwatchButtonBase::Compose(QImage& target) const {
    QPainter p(&target);
    // Checked shows the picture cut from `down` (index 2), unchecked the one from `normal` (index
    // 0).
    DrawPictureCut(p, QPoint(0, 0), images_[IsChecked() ? 2 : 0]);
}

}  // namespace zv
