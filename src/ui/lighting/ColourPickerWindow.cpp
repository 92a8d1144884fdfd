/*
 * A modal dialog in which the user picks a colour from the skin's colour picture, with the mouse
 * or the arrow keys, and sees it in a preview box. ComposeImage builds the whole window picture:
 * background, colour picture, texts, preview fill and frame. It serves both paintEvent and PickAt,
 * which reads the picked pixel from a fresh composition. colour_ holds 0x00BBGGRR. Confirm and the
 * keyboard path's OK end with kConfirmed, and close, cancel, Escape and the keyboard path's cancel
 * end with kCancelled through reject. pickerRect_ and previewRect_ are read once in the
 * constructor, and keyPoint_ stays empty until an arrow key is pressed.
 */
#include "ui/lighting/ColourPickerWindow.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "core/common/Text.h"
#include "core/lighting/LevelChoices.h"
#include "core/skin/SkinFile.h"
#include "platform/WindowMessages.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"

namespace zv {

namespace {

QImage LoadEntryPicture(std::u16string_view section, std::u16string_view key, std::string_view folder) {
    const SkinRect entry = ReadSkinRect(section, key);
    // An entry with no file name yields a null image, and the caller then skips drawing it.
    if (entry.text.empty()) {
        return {};
    }
    return LoadPictureFile(SkinPath(std::string(folder) + Utf16ToUtf8(entry.text)));
}

QRect ToQRect(const IntRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

QCursor PickerCursor() {
    const QImage image = LoadAlphaImage(SkinPath("skins\\cursor_pick.png"));
    if (image.isNull()) {
        return QCursor(Qt::CrossCursor);
    }
    // The hot spot is the picture's centre; a 32 by 32 cursor gets (16, 16).
    return QCursor(QPixmap::fromImage(image), PictureSize(image).width() / 2,
                   PictureSize(image).height() / 2);
}

ColourPickerWindow::ColourPickerWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QString::fromLatin1(kInfomationWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    background_ = LoadWindowBackground(u"Main2");
    FixWindowSize(this, PictureSize(background_));
    const SkinButtonOptions light{.lightText = true};
    close_ = LoadSkinButton(nullptr, this, u"COLOR_POS", u"1", background_, light);
    confirm_ = LoadSkinButton(nullptr, this, u"COLOR_POS", u"2", background_, light);
    cancel_ = LoadSkinButton(nullptr, this, u"COLOR_POS", u"3", background_, light);
    // exec returns kConfirmed (1) on confirm.
    connect(confirm_, &BitmapButton::clicked, this, [this] { done(kConfirmed); });
    for (SkinButton* b : {close_, cancel_}) {
        // Both go through the overridden reject, so exec returns kCancelled (2), not
        // QDialog::Rejected (0).
        connect(b, &BitmapButton::clicked, this, &ColourPickerWindow::reject);
    }
    AttachKeyboardPath(this, {.ok = [this] { done(kConfirmed); }, .cancel = [this] { reject(); }});
    SetAccessibleSkinKey(this, u"WINDOW.colour");
    SetAccessibleRole(this, QAccessible::Dialog);
    previewRect_ = ReadSkinRect(u"COLOR_POS", u"4").rect;
    pickerRect_ = ReadSkinRect(u"COLOR_POS_PIC", u"1").rect;
    // Decoded once: the picture is drawn on every paint.
    colourPicture_ = LoadEntryPicture(u"COLOR_POS_PIC", u"1", "skins\\DefaultPic\\");
}

void ColourPickerWindow::SetMode(int mode) {
    mode_ = mode;
    update();
}

void ColourPickerWindow::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void ColourPickerWindow::SetColour(uint32_t colorref) {
    // The top byte is dropped: 0xFF123456 is stored as 0x00123456.
    colour_ = colorref & 0x00FFFFFFu;
    update();
}

void ColourPickerWindow::reject() {
    // Every route that calls reject, Escape included, ends with kCancelled.
    done(kCancelled);
}

QImage ColourPickerWindow::ComposeImage() const {
    QImage image = BackBufferOver(size(), background_);
    if (image.isNull()) {
        return image;
    }
    QPainter p(&image);
    if (!colourPicture_.isNull()) {
        // The picture is scaled into pickerRect_.
        p.drawImage(ToQRect(pickerRect_), colourPicture_);
    }
    p.setFont(SkinFont(19, 400));
    p.setPen(Qt::white);
    DrawSkinText(p, u"COLOR_POS_TEXT", u"1", kDtWordBreak | kDtEditControl | kDtEndEllipsis);
    // The caption is drawn only in free mode.
    if (mode_ == kPickerModeFree) {
        DrawSkinText(p, u"COLOR_POS_TEXT", u"2", kDtRight | kDtWordBreak | kDtEditControl | kDtEndEllipsis,
                     caption_.toStdU16String());
    }
    // The preview box is filled with colour_ split into its red, green and blue bytes.
    p.fillRect(ToQRect(previewRect_),
               QColor(ColorRefRed(colour_), ColorRefGreen(colour_), ColorRefBlue(colour_)));
    // A one-pixel white outline just outside the box, its corners left out
    // (the small rounding of the outline).
    const IntRect f = PreviewFrame(previewRect_);
    // Right and bottom are exclusive, so the last column is right - 1. The +1 and -2 bounds leave
    // out the corner pixels; with left 10 and right 20, the top edge covers x 11 to 18 and the
    // side columns are x 10 and 19.
    if (f.Width() > 2 && f.Height() > 2) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::white);
        p.drawLine(f.left + 1, f.top, f.right - 2, f.top);
        p.drawLine(f.left + 1, f.bottom - 1, f.right - 2, f.bottom - 1);
        p.drawLine(f.left, f.top + 1, f.left, f.bottom - 2);
        p.drawLine(f.right - 1, f.top + 1, f.right - 1, f.bottom - 2);
    }
    return image;
}

void ColourPickerWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, ComposeImage());
    // Drawn over the composed picture, black 3 pixels wide under white 1 pixel wide, so the ring
    // shows on light and dark colours alike.
    if (keyPoint_) {
        // Where the keys pick: a small ring, drawn only once the keys are used.
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(QPointF(*keyPoint_), 5, 5);
        p.setPen(QPen(Qt::white, 1));
        p.drawEllipse(QPointF(*keyPoint_), 5, 5);
    }
}

void ColourPickerWindow::keyPressEvent(QKeyEvent* event) {
    // Four pixels per arrow press, one with Shift held.
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 1 : 4;
    QPoint move;
    switch (event->key()) {
        case Qt::Key_Left:
            move = QPoint(-step, 0);
            break;
        case Qt::Key_Right:
            move = QPoint(step, 0);
            break;
        case Qt::Key_Up:
            move = QPoint(0, -step);
            break;
        case Qt::Key_Down:
            move = QPoint(0, step);
            break;
        default:
            QDialog::keyPressEvent(event);
            return;
    }
    event->accept();
    // An empty picker swallows the arrow key and changes nothing.
    if (pickerRect_.Width() <= 0 || pickerRect_.Height() <= 0) {
        return;
    }
    // The first press starts from the centre minus the move, so the point lands exactly on the
    // centre. For x from 100 to 200, Right gives 146, then 150.
    const QPoint from = keyPoint_.value_or(
        QPoint((pickerRect_.left + pickerRect_.right) / 2, (pickerRect_.top + pickerRect_.bottom) / 2) -
        move);
    // Clamped to the last pixel inside the exclusive right and bottom edges.
    const QPoint to(std::clamp(from.x() + move.x(), pickerRect_.left, pickerRect_.right - 1),
                    std::clamp(from.y() + move.y(), pickerRect_.top, pickerRect_.bottom - 1));
    // A 17 by 17 square around the point covers the ring (radius 5 plus its 3 pixel pen). Only the
    // old and new squares are repainted.
    const QRect old = keyPoint_ ? QRect(*keyPoint_ - QPoint(8, 8), QSize(17, 17)) : QRect();
    keyPoint_ = to;
    update(old);
    update(QRect(to - QPoint(8, 8), QSize(17, 17)));
    // The key pick reads the colour the same way a click does.
    PickAt(to);
}

void ColourPickerWindow::PickAt(QPoint at) {
    // Whatever the window shows there, transparent parts of the picture too.
    const QImage shown = ComposeImage();
    // Window coordinates are scaled by the image's device pixel ratio; a point outside the image
    // picks nothing.
    const QPoint pixel = (QPointF(at) * shown.devicePixelRatio()).toPoint();
    if (!shown.valid(pixel)) {
        return;
    }
    const QColor c = QColor::fromRgba(shown.pixel(pixel));
    // Alpha is dropped; only red, green and blue are kept.
    colour_ = ColorRefFromRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    // The frame rectangle is repainted because it encloses the preview box and its outline.
    update(ToQRect(PreviewFrame(previewRect_)));
}

void ColourPickerWindow::SetOverPicker(bool over) {
    // The cursor changes only when the pointer crosses the picker's edge.
    if (over == overPicker_) {
        return;
    }
    overPicker_ = over;
    if (over) {
        setCursor(PickerCursor());
    } else {
        unsetCursor();
    }
}

void ColourPickerWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    SetOverPicker(RectContains(pickerRect_, at.x(), at.y()));
    QDialog::mouseMoveEvent(event);
}

void ColourPickerWindow::leaveEvent(QEvent* event) {
    // Leaving the window always restores the normal cursor.
    SetOverPicker(false);
    QDialog::leaveEvent(event);
}

void ColourPickerWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Updated on the press itself, so a click with no move before it still tests the right spot.
    SetOverPicker(RectContains(pickerRect_, at.x(), at.y()));
    // Other buttons, and presses outside the picture, are ignored and not passed on to QDialog.
    if (event->button() != Qt::LeftButton || !overPicker_) {
        return;
    }
    PickAt(at);
}

}  // namespace zv
