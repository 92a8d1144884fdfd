#pragma once
// Everything the app does with the device helper process: start it when its
// window is absent, and tell it about applied or reset settings. Whether the
// helper runs is asked anew at each use; the one thing remembered is a launch
// still on its way up. The settings themselves always travel through the
// settings file.

#include <QStringList>
#include <chrono>
#include <filesystem>

#include "platform/WindowDirectory.h"

namespace zv {

enum class HelperStart {
    AlreadyRunning,  // its window exists: nothing started
    Launched,        // started; notices wait for it to come up (see below)
    LaunchFailed,    // could not be started: notices are skipped
};

// The helper program: ProgramFolder/hid.
std::filesystem::path HelperProgramPath();

// Starts a program detached, with an argument vector and never through a
// shell; true when the process was created.
bool LaunchDetached(const std::filesystem::path& program, const QStringList& arguments);

// Run once while the main window is created: when the helper's window is
// absent, launch the helper program and return at once, so the first window
// is painted while the helper comes up. Nothing else is needed from the
// caller: the only reason to wait for the helper is that a notice must not be
// sent before it listens, so NotifyHelper waits (WaitForLaunchedHelper) for
// the helper's name to appear on the bus, at most until `cap` after the launch.
// A helper that is not up by then is treated as absent, as the first notice
// to a missing helper always was.
HelperStart EnsureHelperRunning(std::chrono::milliseconds cap = std::chrono::milliseconds(2000));

// Returns once a helper launched by EnsureHelperRunning owns its name or the
// launch's cap has passed; at once when no launch is pending or there is no
// session bus. Events keep being served meanwhile (painting, bus calls), user
// input is held back. True when the helper is up.
bool WaitForLaunchedHelper();

// Shown while a notice waits for the helper; a GUI installs the wait cursor
// (InstallWidgetWindows). Called with true before the send, false after.
using BusyIndicator = void (*)(bool busy);
void SetBusyIndicator(BusyIndicator indicator);

// Finds the helper's window and sends it message (wParam, lParam 0 for the two
// notices 1279 and 1281), waiting for its answer under the busy indicator;
// a helper still coming up is waited for first (WaitForLaunchedHelper).
// Absent when no helper runs: the caller skips silently.
SendResult NotifyHelper(uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

}  // namespace zv
