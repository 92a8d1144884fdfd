/*
 * Turns Qt mouse, key, focus and enable events into the hover, pressed and held flags that a
 * skinned button paints from, and paints by composing the whole client area off screen first. A
 * subclass supplies Compose, which RenderImage calls on a fresh back buffer, and OnLeftRelease,
 * which mouseReleaseEvent calls once the pressed look is cleared. leftHeld_ marks a left press
 * that began on this widget. While it is set, pointer moves only follow the pointer in and out,
 * keeping pressed_ and hover_ equal to "pointer inside". Keyboard activation goes through
 * FocusMark and the keyboard path helpers, not Qt's focus policy.
 */
#include "ui/controls/SkinWidget.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/AccessibleSkin.h"
#include "ui/skin/SkinImage.h"

namespace zv {

SkinWidget::SkinWidget(QWidget* parent) : QWidget(parent) {
    // Qt skips erasing the background because paintEvent replaces every pixel of the widget with
    // the composed image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hover is tracked by hand in enterEvent, leaveEvent and mouseMoveEvent, so Qt's hover events
    // are not needed.
    setAttribute(Qt::WA_Hover, false);
    // Move events must arrive with no button held; the hover branch at the end of mouseMoveEvent
    // depends on them.
    setMouseTracking(true);
    // Out of Qt's focus chain: neither a click nor the window's activation
    // moves the focus here; Tab does (KeyboardPath).
    setFocusPolicy(Qt::NoFocus);
    MakeTabStop(this);
    InstallSkinAccessibility();
}

ButtonState SkinWidget::State() const {
    // The disabled bit is read live from isEnabled rather than stored, so it can never disagree
    // with the widget.
    return {.checked = checked_, .pressed = pressed_, .hover = hover_, .disabled = !isEnabled()};
}

void SkinWidget::SetPressedLook(bool pressed) {
    // Repaints only on an actual change, so repeated calls from previews cost nothing.
    if (pressed_ != pressed) {
        pressed_ = pressed;
        update();
    }
}

void SkinWidget::SetHoverLook(bool hover) {
    if (hover_ != hover) {
        hover_ = hover;
        update();
    }
}

QImage SkinWidget::RenderImage() const {
    // A null buffer from CreateDib32 skips Compose and is returned as is, and paintEvent then
    // draws nothing.
    QImage image = CreateDib32(width(), height());
    if (!image.isNull()) {
        Compose(image);
    }
    return image;
}

void SkinWidget::paintEvent(QPaintEvent*) {
    const QImage image = RenderImage();
    if (image.isNull()) {
        return;
    }
    QPainter p(this);
    // Source mode copies the buffer's pixels, alpha included, instead of blending them over
    // whatever lay beneath.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image);
    if (FocusMarkShown()) {
        // The focus mark is inset one pixel on every side of the client area.
        DrawFocusMark(p, rect().adjusted(1, 1, -1, -1));
    }
}

void SkinWidget::ForgetPress() {
    // All three flags are dropped together, and there is a repaint only when one of them was set.
    if (pressed_ || hover_ || leftHeld_) {
        pressed_ = false;
        hover_ = false;
        leftHeld_ = false;
        update();
    }
}

void SkinWidget::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // A drag that started elsewhere does not light the button up.
    if ((event->buttons() & Qt::LeftButton) && !hover_ && !leftHeld_) {
        return;
    }
    // Repaints only when hover actually changes.
    if (!hover_) {
        hover_ = true;
        update();
    }
}

void SkinWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hover_) {
        hover_ = false;
        update();
    }
}

void SkinWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The focus reason is handed on so FocusMark can tell whether the keyboard brought the focus
    // and the mark should show.
    focusMark_.FocusIn(this, event->reason());
}

void SkinWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only a focus the user can see takes Enter: otherwise Enter is the
    // window's (OK).
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && FocusMarkShown() &&
        !event->isAutoRepeat() && !KeyboardPathPaused(this)) {
        // Accepting keeps the key from reaching the parent dialog, which would otherwise treat
        // Enter as its own OK.
        event->accept();
        PressFromKeyboard(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkinWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    focusMark_.FocusOut(this, event->reason());
    // Losing focus also drops the hover look.
    if (hover_) {
        hover_ = false;
        update();
    }
}

void SkinWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A left press in an inactive window activates that window as well as pressing the button.
    if (QWidget* w = window(); w && !w->isActiveWindow()) {
        w->activateWindow();
    }
    leftHeld_ = true;
    pressed_ = true;
    update();
}

void SkinWidget::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    // The left button is reported up although no release arrived here, so the held press is
    // abandoned and control falls through to the plain hover handling below.
    if (leftHeld_ && !(event->buttons() & Qt::LeftButton)) {
        leftHeld_ = false;  // its release went to another window
        pressed_ = false;
    }
    if (leftHeld_) {
        // During a held press, dragging out sets pressed_ and hover_ to false, and dragging back
        // in sets both to true.
        if (pressed_ != inside || hover_ != inside) {
            pressed_ = inside;
            hover_ = inside;
            update();
        }
        return;
    }
    // Hover lights up only while no left button is down, matching the drag rule in enterEvent.
    if (inside && !hover_ && !(event->buttons() & Qt::LeftButton)) {
        hover_ = true;
        update();
    }
}

void SkinWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // State is cleared before OnLeftRelease runs, so the subclass sees an unpressed button. Hover
    // stays only if the release happened inside.
    leftHeld_ = false;
    pressed_ = false;
    if (!inside) {
        hover_ = false;
    }
    update();
    OnLeftRelease(inside);
}

void SkinWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click presses the button as well.
    leftHeld_ = true;
    pressed_ = true;
    update();
    // Called after the pressed look is set; the matching release still comes through
    // mouseReleaseEvent.
    OnLeftDoubleClick();
}

void SkinWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling drops any press so the button cannot stay stuck looking pressed. The repaint
        // happens either way because State reads the disabled bit from isEnabled.
        if (!isEnabled()) {
            pressed_ = false;
            leftHeld_ = false;
        }
        update();
    }
}

}  // namespace zv
