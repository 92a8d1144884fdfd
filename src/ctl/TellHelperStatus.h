#pragma once
// Exit status of zuridevizav-tell-helper, as zuridevizav-ctl reads it.

namespace zv::ctl {

inline constexpr int kTellDelivered = 0;
inline constexpr int kTellBadUsage = 1;
inline constexpr int kTellNoHelper = 4;
inline constexpr int kTellFailed = 5;

inline constexpr const char* kTellHelperProgram = "zuridevizav-tell-helper";

}  // namespace zv::ctl
