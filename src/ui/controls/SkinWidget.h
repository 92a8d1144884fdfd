#pragma once
// Base of the skinned buttons: turns Qt input into the few state changes every
// skinned button shares (pointer over, pressed, checked) and paints by
// composing the whole client area into a back buffer first, so no background
// is ever erased under it.

#include <QImage>
#include <QWidget>

#include "core/controls/ButtonLook.h"
#include "ui/controls/KeyboardPath.h"

namespace zv {

class SkinWidget : public QWidget {
    Q_OBJECT
  public:
    explicit SkinWidget(QWidget* parent = nullptr);

    bool IsHover() const { return hover_; }
    bool IsChecked() const { return checked_; }
    bool IsPressed() const { return pressed_; }
    ButtonState State() const;

    // Shows the pressed look without input (previews, the gallery).
    void SetPressedLook(bool pressed);
    void SetHoverLook(bool hover);
    // Forgets a press whose release went elsewhere (a window the click
    // opened, or the button hidden by it): no pressed or hover look stays.
    void ForgetPress();

    // The client area as the button paints it now.
    QImage RenderImage() const;

    // Space or Enter on the focused button: what a click does.
    virtual void PressByKey() { OnLeftRelease(true); }
    // The keyboard put the focus here: the focus mark shows.
    bool FocusMarkShown() const { return focusMark_.Shown(this); }

  protected:
    // Composes the client area into `target` (client size, pre-multiplied).
    virtual void Compose(QImage& target) const = 0;
    // A left release (pressed state already cleared); `inside`: over the button.
    virtual void OnLeftRelease(bool inside) = 0;
    virtual void OnLeftDoubleClick() {}

    void SetHoverFlag(bool hover) { hover_ = hover; }
    void SetCheckedFlag(bool checked) { checked_ = checked; }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool hover_ = false;
    bool checked_ = false;
    bool pressed_ = false;   // pressed look: left button held and pointer inside
    bool leftHeld_ = false;  // left button went down on this button
    FocusMark focusMark_;
};

}  // namespace zv
