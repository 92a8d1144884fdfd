#pragma once
// Which physical button plays which of the seven button slots of a profile.
// Default, slot 1 to 7: left, right, middle, side, extra, forward, back
// (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA, BTN_FORWARD,
// BTN_BACK). Buttons of the mouse that no slot names pass through unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/buttons/ButtonAssignment.h"

namespace zv::helper {

struct ButtonMap {
    std::array<uint16_t, kShownButtonCount> codes{};
    // The slot (0..6) a Linux button code plays, or -1.
    int SlotOf(uint16_t code) const;
};

ButtonMap DefaultButtonMap();

// Parses the --buttons option: seven comma-separated names out of left, right,
// middle, side, extra, forward, back, task (each at most once), or Linux
// button codes in decimal. Nothing on any error.
std::optional<ButtonMap> ParseButtonMap(std::string_view text);

std::string ButtonMapText(const ButtonMap& map);

}  // namespace zv::helper
