#pragma once
// How the command line tells the device helper that the settings file holds
// new settings (or that a profile was reset). The helper may not be running:
// that is not an error for the command, only a note on stderr.

#include <cstdint>
#include <string>

namespace zv::ctl {

enum class HelperNoticeResult { Delivered, NoHelper, Failed };

// Sends message to the helper's window and waits for its answer.
// `detail` receives a human-readable reason when not delivered.
HelperNoticeResult NotifyHelper(uint32_t message, int64_t wParam, int64_t lParam, std::string& detail);

}  // namespace zv::ctl
