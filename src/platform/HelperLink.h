#pragma once
// Everything the app does with the device helper process: start it when its
// window is absent, and tell it about applied or reset settings. Keeps no
// state: whether the helper runs is asked anew at each use. The settings
// themselves always travel through the settings file.

#include <QStringList>
#include <chrono>
#include <filesystem>

#include "platform/WindowDirectory.h"

namespace zv {

enum class HelperStart {
    AlreadyRunning,  // its window exists: nothing started, no wait
    Launched,        // started and waited for
    LaunchFailed,    // could not be started (waited all the same)
};

// The helper program: ProgramFolder/hid.
std::filesystem::path HelperProgramPath();

// Starts a program detached, with an argument vector and never through a
// shell; true when the process was created.
bool LaunchDetached(const std::filesystem::path& program, const QStringList& arguments);

// Run once while the main window is created: when the helper's window is
// absent, launch the helper program and give it `settle` (one second) to come
// up, blocking the caller meanwhile.
HelperStart EnsureHelperRunning(std::chrono::milliseconds settle = std::chrono::milliseconds(1000));

// Shown while a notice waits for the helper; a GUI installs the wait cursor
// (InstallWidgetWindows). Called with true before the send, false after.
using BusyIndicator = void (*)(bool busy);
void SetBusyIndicator(BusyIndicator indicator);

// Finds the helper's window and sends it message (wParam, lParam 0 for the two
// notices 1279 and 1281), waiting for its answer under the busy indicator.
// Absent when no helper runs: the caller skips silently.
SendResult NotifyHelper(uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

}  // namespace zv
