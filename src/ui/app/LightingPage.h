#pragma once
// The lighting page: brightness, speed and lift-off sliders, the effect
// button and its menu, the colour-cycle switch, the 24 palette swatches, the
// red, green and blue edits with their one-second timer (40001), the colour
// picture to pick from, the seven cycle colour cells, and the reset and
// background buttons.

#include <QTimer>
#include <array>

#include "ui/app/MainWindowRoom.h"

namespace zv {

class ColorEdit;
class ColorSwatchButton;

// The label of lift-off code 0..3 in the language in use (the built-in
// English word when the language file has none).
QString LiftLabel(int code);

class LightingPage : public MainWindowPage {
    Q_OBJECT
  public:
    static constexpr int kSwatchCount = 24;

    explicit LightingPage(RoomHost& host);

    void Build(bool first) override;
    void Recut() override;
    void Refresh() override;
    void Show(bool shown) override;
    void Draw(QPainter& painter) const override;
    void DrawExtras(QPainter& painter) const override;
    bool PointerPressed(const QPoint& at) override;
    void PointerMoved(const QPoint& at) override;
    void Hidden() override;
    bool MenuChoice(int code, int subCode) override;

    // The swatches' pictures (cut from a window-sized template) are made when
    // the page is first shown, or once the window has painted.
    void CutSwatchPictures();
    bool SwatchPicturesCut() const { return swatchPicturesCut_; }
    // A key was released anywhere in the window: the colour edits' timer
    // starts again.
    void KeyReleased();
    // Timer 40001's expiry, read on the controls' clock: applies the colour
    // edits once a second has passed since the last key release.
    void OnColourEditTimer();
    bool ColourEditTimerRunning() const { return colourEdit_.Running(); }
    // Typed colour values not yet applied.
    bool EditsPending() const { return colourEditsDirty_; }
    // Takes typed colour values now, as the timer would a second later.
    void TakeTypedColour();

    SkinButton* EffectButton() const { return effectButton_; }
    SkinButton* CycleButton(bool on) const { return on ? cycleOn_ : cycleOff_; }
    SkinButton* ResetButton() const { return resetButton_; }
    SkinButton* BackgroundButton() const { return backgroundButton_; }
    ColorSwatchButton* Swatch(int index) const { return swatches_[size_t(index)]; }
    ColorEdit* ColourEditField(int part) const { return colourEdits_[size_t(part)]; }
    int SelectedSwatch() const { return selectedSwatch_; }
    bool PickerCursorShown() const { return pickerHover_; }

  protected:
    void SliderMoved(SliderEffect effect) override;

  private:
    void ReadRectangles();
    // The effect's caption and mode, the colour edits and the swatches.
    void RefreshLightingControls();
    // The edits show the preview colour; one being typed in only when
    // evenWhileTyping.
    void RefreshColourEdits(bool evenWhileTyping = false);
    // The outline goes to the swatch MarkedSwatch names.
    void MarkSwatch();
    void TintSwatches();
    void OnEffectButton();
    void OnColourCycle(bool on);
    void OnSwatch(int index);
    void OnReset();
    void OnBackground();
    void PickColourAt(const QPoint& at);
    // The lighting colours changed: the edits and the preview show them.
    void ColoursChanged();

    bool swatchPicturesCut_ = false;
    bool colourEditsDirty_ = false;
    bool pickerHover_ = false;
    int selectedSwatch_ = -1;     // the swatch clicked last
    int clickedSwatchSlot_ = -1;  // on this profile

    SkinButton* effectButton_ = nullptr;
    SkinButton* cycleOn_ = nullptr;
    SkinButton* cycleOff_ = nullptr;
    SkinButton* resetButton_ = nullptr;
    SkinButton* backgroundButton_ = nullptr;
    std::array<ColorSwatchButton*, kSwatchCount> swatches_{};
    std::array<ColorEdit*, 3> colourEdits_{};

    std::array<IntRect, kLevelCount> lightCellRects_{};
    std::array<IntRect, 4> liftRects_{};
    IntRect lightPreviewRect_{};
    IntRect colourPickerRect_{};
    IntRect liftAreaRect_{};

    QTimer colourTimer_;  // timer 40001, checked against the controls' clock
    ColourEditTimer colourEdit_;
};

}  // namespace zv
