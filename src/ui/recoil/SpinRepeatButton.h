#pragma once
// SpinRepeatButton: the plus and minus buttons of the shot columns. A press
// steps once at once; while the button stays pressed (pointer over it) it
// steps again after kRepeatDelayMs and then every kRepeatIntervalMs, as spin
// buttons do. Time comes from ControlClock(), so tests drive the repeat with a
// ManualClock; a fine timer only polls it while the button is held. Unlike the
// other skinned buttons there is no click debounce: every press is a step.

#include <QTimer>

#include "ui/controls/SkinButton.h"

namespace zv {

class SpinRepeatButton : public SkinButton {
    Q_OBJECT
  public:
    static constexpr uint32_t kRepeatDelayMs = 400;
    static constexpr uint32_t kRepeatIntervalMs = 100;

    explicit SpinRepeatButton(QWidget* parent = nullptr);

    // Takes the step that is due at the clock's current time, if any. The
    // poll timer calls it while the button is held.
    void Poll();
    bool IsHeld() const { return held_; }

  signals:
    void stepped();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void OnLeftRelease(bool inside) override;
    void OnLeftDoubleClick() override {}

  public:
    // Space or Enter: one step per press.
    void PressByKey() override { emit stepped(); }

  private:
    void StartHold();
    void StopHold();

    QTimer poll_;
    bool held_ = false;
    uint32_t nextStepTick_ = 0;
};

}  // namespace zv
