/*
 * Draws one popup-menu row and passes its wheel and pointer input on to the menu. Compose paints
 * the row's state picture, then an optional built-in marker whose pure-black pixels become
 * transparent, then the caption in a rectangle narrowed by the indent, the right reserve, a marker
 * at x 0 and a list-number shift. SetResourceBitmap repaints only on a change, and the wheel and
 * move handlers post their signals queued, so the menu reacts after the row's event has returned.
 */
#include "ui/controls/MenuRowButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "ui/skin/SkinText.h"

namespace zv {

// Only the sub-menu arrow id gives a picture; any other id gives a null image, which Compose
// treats as nothing to draw and no caption shift.
QImage MenuRowResourcePicture(int id) {
    if (id != kRowPictureSubMenuArrow) {
        return {};
    }
    // A small right-pointing triangle in the caption grey.
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    // The background is black because Compose makes every pure-black pixel transparent; the grey
    // arrow is kept.
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(3, 1);
    path.lineTo(10, 6);
    path.lineTo(3, 11);
    path.closeSubpath();
    p.fillPath(path, QColor(208, 208, 208));
    return image;
}

int MenuRowFontHeight(QLocale::Language language, int fontHeight) {
    if (language == QLocale::Arabic) {
        return 23;
    }
    if (language == QLocale::Japanese) {
        return 17;
    }
    return fontHeight;
}

MenuRowButton::MenuRowButton(QWidget* parent) : BitmapButtonEx(parent) {
    MakeTabStop(this, false);  // the menu takes the keys and walks its rows
}

void MenuRowButton::SetResourceBitmap(int id, int x, int y) {
    // BindRows calls this for every row on each scroll, so an unchanged call does not repaint.
    if (id == resourceId_ && x == resourceX_ && y == resourceY_) {
        return;
    }
    resourceId_ = id;
    resourceX_ = x;
    resourceY_ = y;
    update();
}

void MenuRowButton::Compose(QImage& target) const {
    const ButtonLook look = BitmapButtonExLook(State());
    DrawPicture(target, Kept(look.picture), false);
    QRect caption = rect();
    caption.setLeft(caption.left() + textIndent_);
    caption.setRight(caption.right() - captionRightReserve);
    if (resourceId_ != 0) {
        const QImage marker = MenuRowResourcePicture(resourceId_);
        if (resourceId_ != kRowPictureReserved && !marker.isNull()) {
            // Black is the transparent colour of the marker pictures.
            QImage keyed = marker.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < keyed.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
                for (int x = 0; x < keyed.width(); ++x) {
                    // Only the colour bits are tested, so a black pixel of any alpha becomes fully
                    // transparent.
                    if ((row[x] & 0xFFFFFF) == 0) {
                        row[x] = 0;
                    }
                }
            }
            QPainter p(&target);
            p.drawImage(QPoint(resourceX_, resourceY_), keyed);
        }
        // A marker at the left edge pushes the caption right by its width, e.g. 12 px for the
        // arrow; the menu places its arrow at width-18, so its captions do not move.
        if (resourceX_ == 0 && !marker.isNull()) {
            caption.setLeft(caption.left() + marker.width());
        }
    }
    if (listNumber != -1) {
        caption.translate(40, 0);
    }
    if (text_.isEmpty()) {
        return;
    }
    QPainter p(&target);
    p.setPen(QColor::fromRgb(CaptionRgb(look.colour)));
    // The caption height comes from the default locale's language, so Arabic and Japanese override
    // the height set on the row.
    p.setFont(SkinFont(MenuRowFontHeight(QLocale().language(), fontHeight_), fontWeight_));
    DrawTextFlags(p, caption, text_, ExCaptionFlags());
}

void MenuRowButton::wheelEvent(QWheelEvent* event) {
    // A positive vertical delta asks for 0; zero or negative asks for 1, so a purely horizontal
    // turn posts a line down.
    const int request = event->angleDelta().y() > 0 ? 0 : 1;
    QMetaObject::invokeMethod(
        this, [this, request] { emit wheelScrolled(request); }, Qt::QueuedConnection);
    event->accept();
}

void MenuRowButton::mouseMoveEvent(QMouseEvent* event) {
    // The base handler runs first, so the row's own hover is updated before the menu hears of the
    // move.
    BitmapButtonEx::mouseMoveEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    QMetaObject::invokeMethod(
        this, [this, global] { emit pointerMoved(global); }, Qt::QueuedConnection);
}

}  // namespace zv
