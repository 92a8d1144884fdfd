#include "ui/recoil/SpinRepeatButton.h"

#include <QMouseEvent>

#include "core/controls/Clock.h"

namespace zv {

namespace {
// Fine enough that a repeat is never late by a noticeable amount.
constexpr int kPollIntervalMs = 20;
}  // namespace

SpinRepeatButton::SpinRepeatButton(QWidget* parent) : SkinButton(parent) {
    poll_.setInterval(kPollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &SpinRepeatButton::Poll);
}

void SpinRepeatButton::StartHold() {
    held_ = true;
    nextStepTick_ = ControlClock().TickMs() + kRepeatDelayMs;
    emit stepped();
    poll_.start();
}

void SpinRepeatButton::StopHold() {
    held_ = false;
    poll_.stop();
}

void SpinRepeatButton::Poll() {
    if (!held_ || !isEnabled()) {
        return;
    }
    const uint32_t now = ControlClock().TickMs();
    // Signed difference: the tick counter may wrap while the button is held.
    if (static_cast<int32_t>(now - nextStepTick_) < 0) {
        return;
    }
    // One step per due time, without catching up after a stall: a held button
    // never jumps by several steps at once.
    nextStepTick_ = now + kRepeatIntervalMs;
    if (IsPressed()) {  // the pointer has not slid off the button
        emit stepped();
    }
}

void SpinRepeatButton::mousePressEvent(QMouseEvent* event) {
    SkinButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        StartHold();
    }
}

void SpinRepeatButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a quick double click is one more step.
    SkinButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        StartHold();
    }
}

void SpinRepeatButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        StopHold();
    }
    SkinButton::mouseReleaseEvent(event);
}

void SpinRepeatButton::hideEvent(QHideEvent* event) {
    StopHold();
    SkinButton::hideEvent(event);
}

void SpinRepeatButton::OnLeftRelease(bool) {
    // The step was taken on the press; a release adds nothing.
}

}  // namespace zv
