#pragma once
// The macro editor of the real app, used as a person uses it: opened from the
// main window's macro list, recording started and stopped with its record
// button, saved. Each step waits for what a person would see before going on:
// the window mapped, the record button showing its stop mark, the event list
// highlighting the row of the last event recorded, the window gone.

#include <QElapsedTimer>
#include <QPoint>

#include "AppUnderTest.h"
#include "XvfbDisplay.h"

namespace zv::test {

class MacroEditorDriver {
  public:
    MacroEditorDriver(const XvfbDisplay& display, const AppUnderTest& app) : display_(display), app_(app) {}

    // The list button "new" of the macro list (the view the main window opens
    // with); false when no editor came up.
    bool OpenNew();
    unsigned long Window() const { return window_; }

    // Clicks record and waits until the button shows the recording look.
    bool StartRecording();
    // Waits until the list holds `events` rows and highlights the last one:
    // the recorder has taken that many events.
    bool WaitForEvents(int events);
    // Clicks record again and waits until the button shows the idle look.
    bool StopRecording();
    // Clicks save; true once the window has closed.
    bool Save();

  private:
    bool ShowsRecordingLook() const;

    const XvfbDisplay& display_;
    const AppUnderTest& app_;
    unsigned long window_ = 0;
    // Where the recording look differs from the idle one, inside the record
    // button's picture.
    QPoint recordingMark_;
    QElapsedTimer recordingShown_;
};

// The editor's and recoil editor's window title.
inline constexpr char kEditorTitle[] = "Qarv ZurideVizav_Macro";
// Generous bounds for one step on a loaded machine.
inline constexpr int kStepTimeoutMs = 15000;

}  // namespace zv::test
