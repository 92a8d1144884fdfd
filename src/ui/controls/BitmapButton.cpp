/*
 * A skinned push button that holds four pictures cut from larger images (normal, over, down,
 * disabled) plus an optional caption, and composes its look into a target image. Compose asks
 * BitmapButtonLook for the picture and caption colour matching the current state, copies that
 * picture in, then draws the caption over it. The setters store their value and request a repaint.
 * Release and double-click events pass through debounce_ with the control clock's tick before
 * clicked or doubleClicked is emitted.
 */
#include "ui/controls/BitmapButton.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/controls/Clock.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

BitmapButton::BitmapButton(QWidget* parent) : SkinWidget(parent) {}

// Setting the check also clears hover, so the next look reflects only the checked state until the
// pointer moves again.
void BitmapButton::SetCheck(bool checked) {
    SetCheckedFlag(checked);
    SetHoverFlag(false);
    update();
}

void BitmapButton::SetHover(bool hover) {
    // Repaints only when the hover state actually changes.
    if (IsHover() != hover) {
        SetHoverFlag(hover);
        update();
    }
}

void BitmapButton::SetText(const QString& text, int indent, int third) {
    // An unchanged caption, indent and alignment flag skips the repaint; any non-zero third
    // argument sets keepRight_.
    if (text == text_ && indent == textIndent_ && (third != 0) == keepRight_) {
        return;
    }
    text_ = text;
    textIndent_ = indent;
    keepRight_ = third != 0;
    update();
}

void BitmapButton::SetTextColours(QRgb normal, QRgb second) {
    normalColour = normal;
    secondColour = second;
    update();
}

// No repaint is requested here; the rectangle is used from the next compose on, and nothing shown
// here switches back to the widget rectangle.
void BitmapButton::SetTextRect(const QRect& rect) {
    customTextRect_ = rect;
    useCustomTextRect_ = true;
}

void BitmapButton::SetToolTip(const QString& text, bool active) {
    toolTipText_ = text;
    toolTipActive_ = active;
    // The text is kept even when inactive, but Qt shows a tooltip only while it is active.
    setToolTip(active ? text : QString());
}

void BitmapButton::SetImages(const QImage& normal, const QImage& over, const QImage& down,
                             const QImage& disabled, const IntRect& rect) {
    // The slot order (0 normal, 1 over, 2 down, 3 disabled) is the one Kept maps pictures to.
    images_[0] = CutBitmapRect(normal, rect);
    images_[1] = CutBitmapRect(over, rect);
    images_[2] = CutBitmapRect(down, rect);
    images_[3] = CutBitmapRect(disabled, rect);
    update();
}

// The normal picture and any value not listed below both use slot 0.
const PictureCut& BitmapButton::Kept(ButtonPicture which) const {
    switch (which) {
        case ButtonPicture::Over:
            return images_[1];
        case ButtonPicture::Down:
            return images_[2];
        case ButtonPicture::Disabled:
            return images_[3];
        default:
            return images_[0];
    }
}

QRgb BitmapButton::CaptionRgb(CaptionColour c) const {
    switch (c) {
        case CaptionColour::Hover:
            return hoverColour;
        case CaptionColour::Pressed:
            return pressedColour;
        case CaptionColour::Second:
            return secondColour;
        case CaptionColour::Disabled:
            return disabledColour;
        case CaptionColour::Grey:
            return qRgb(123, 123, 123);
        default:
            return normalColour;
    }
}

// Example: a 40x20 target and a 50x16 picture give a 40x16 source area stretched over the whole
// 40x20. When copying rather than blending, the target is first cleared to transparent if the
// picture's stored part does not cover that source area.
void BitmapButton::DrawPicture(QImage& target, const PictureCut& picture, bool blend) const {
    if (picture.IsNull()) {
        return;
    }
    QPainter p(&target);
    p.setCompositionMode(blend ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    // The picture's top-left part that fits is stretched over the whole
    // target; copied, the parts the picture lacks are transparent.
    const QRect all = LogicalRect(target);
    const QRect from(0, 0, std::min(picture.size.width(), all.width()),
                     std::min(picture.size.height(), all.height()));
    if (!blend && !QRect(picture.at, picture.LogicalPart()).contains(from)) {
        p.fillRect(all, Qt::transparent);
    }
    DrawPictureCut(p, all, picture, from);
}

void BitmapButton::Compose(QImage& target) const {
    const ButtonLook look = BitmapButtonLook(State());
    // Drawn in copy mode, so the state's picture replaces whatever the target held before.
    DrawPicture(target, Kept(look.picture), false);
    if (text_.isEmpty()) {
        return;
    }
    QPainter p(&target);
    p.setPen(QColor::fromRgb(CaptionRgb(look.colour)));
    p.setFont(SkinFont(fontHeight_, fontWeight_));
    QRect r = useCustomTextRect_ ? customTextRect_ : rect();
    // Measured with the control's own font, as the original does.
    const int textHeight = QFontMetrics(font()).height();
    // Example: a 20-pixel-high rectangle with 14-pixel text moves its top down by (20 - 14) / 2 -
    // 1 = 2.
    r.setTop(r.top() + (r.height() - textHeight) / 2 - 1);
    // Unless keepRight_ is set, the right edge is pulled in by the text indent from the widget's
    // own right edge.
    if (!keepRight_) {
        r.setRight(rect().right() - textIndent_);
    }
    unsigned flags = 0;
    switch (textAlign_) {
        case 1:
            flags = 0x8805;
            break;
        // Alignment 0 also insets the left edge by the indent plus 3 and trims the right edge by 1
        // before drawing.
        case 0:
            r.setRight(r.right() - 1);
            r.setLeft(r.left() + textIndent_ + 3);
            flags = 0x8804;
            break;
        case 100:
            flags = 0x8814;
            break;
        default:
            flags = 0x8826;
            break;
    }
    DrawTextFlags(p, r, text_, flags);
}

void BitmapButton::OnLeftRelease(bool) {
    // clicked is emitted only for releases the debounce accepts at the current tick.
    if (debounce_.OnRelease(ControlClock().TickMs())) {
        emit clicked();
    }
}

void BitmapButton::OnLeftDoubleClick() {
    if (debounce_.OnDoubleClick(ControlClock().TickMs())) {
        emit doubleClicked();
    }
}

}  // namespace zv
