#pragma once
// Click notification rule of the skinned buttons: a release notifies only when
// more than 500 ms have passed since the last notification (unsigned
// difference, so the tick counter's wrap-around is harmless); the second press
// of a double click notifies when the tick differs from the last one. A double
// click thus gives one click and one double click.

#include <cstdint>

namespace zv {

inline constexpr uint32_t kClickDebounceMs = 500;

struct ClickDebounce {
    uint32_t lastClickTick = 0;

    bool OnRelease(uint32_t now) {
        if (now - lastClickTick > kClickDebounceMs) {
            lastClickTick = now;
            return true;
        }
        return false;
    }
    bool OnDoubleClick(uint32_t now) {
        if (now != lastClickTick) {
            lastClickTick = now;
            return true;
        }
        return false;
    }
};

}  // namespace zv
