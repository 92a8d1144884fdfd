#pragma once
// ColourPickerWindow: the modal colour picker of a sensitivity level's
// indicator colour. The user clicks on the skin's colour picture, sees the
// colour in the preview box and confirms.
//
//     ColourPickerWindow picker(mainWindow);
//     picker.SetMode(kPickerModeFree);
//     picker.SetCaption(ToQString(PickerCaption(dpi)));
//     picker.SetColour(levelColour);
//     if (picker.exec() == ColourPickerWindow::kConfirmed) levelColour = picker.Colour();
//
// The picked colour is the pixel the window shows at the click (read from its
// own composed picture, never from the screen), so it is exactly what the
// user pointed at, on X11, Wayland and offscreen alike.

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/skin/SkinRect.h"

namespace zv {

class SkinButton;

class ColourPickerWindow : public QDialog {
    Q_OBJECT
  public:
    // exec() results.
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = 2;

    explicit ColourPickerWindow(QWidget* parent = nullptr);

    void SetMode(int mode);
    // Shown after the window's own text when the mode is kPickerModeFree.
    void SetCaption(const QString& caption);
    void SetColour(uint32_t colorref /*0x00BBGGRR*/);
    uint32_t Colour() const { return colour_; }

    // Where the colour picture and the preview box lie (window coordinates,
    // right and bottom exclusive).
    const IntRect& PickerRect() const { return pickerRect_; }
    const IntRect& PreviewRect() const { return previewRect_; }
    bool OverPicker() const { return overPicker_; }
    // Where the arrow keys pick (window coordinates); none until an arrow was
    // pressed. Arrows move it 4 pixels, 1 with Shift, and pick the colour
    // shown there as a click would.
    std::optional<QPoint> KeyPoint() const { return keyPoint_; }
    SkinButton* CloseButton() const { return close_; }
    SkinButton* ConfirmButton() const { return confirm_; }
    SkinButton* CancelButton() const { return cancel_; }

    // The window's picture as it paints, without the buttons.
    QImage ComposeImage() const;

  public slots:
    // Every way of leaving without confirming (Escape, a close request) cancels.
    void reject() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void SetOverPicker(bool over);
    void PickAt(QPoint at);

    int mode_ = 0;
    QString caption_;
    uint32_t colour_ = 0;
    QImage background_;
    QImage colourPicture_;
    IntRect pickerRect_;
    IntRect previewRect_;
    bool overPicker_ = false;
    std::optional<QPoint> keyPoint_;
    SkinButton* close_ = nullptr;
    SkinButton* confirm_ = nullptr;
    SkinButton* cancel_ = nullptr;
};

// The program's own picking cursor: skins/cursor_pick.png with its hot spot in
// the middle, or the system's cross-hair when the skin has none.
QCursor PickerCursor();

}  // namespace zv
