#pragma once
// The codes both input sources report to the macro recorder: X keysyms and X
// mouse buttons turned into Windows virtual-key codes and mouse messages, with
// the flags of the low-level keyboard report (0x01 extended key, 0x80 release).
// The in-window capture and the system-wide capture plugin share these tables,
// so a key gives the same code whichever of them saw it.

#include <cstdint>
#include <optional>
#include <span>

namespace zv {

inline constexpr uint32_t kKeyFlagExtended = 0x01;
inline constexpr uint32_t kKeyFlagRelease = 0x80;

struct KeysymVirtualKey {
    uint32_t keysym;
    uint16_t vk;
    bool extended;  // Windows reports the key with its extended flag
};

// Every keysym the capture knows. Shifted forms of a key (A and a, ! and 1)
// give the key's code; both keypad keysyms of a keypad key (KP_Home and KP_7)
// give the keypad digit, so keypad keys record the same with Num Lock on or off.
std::span<const KeysymVirtualKey> KeysymVirtualKeyTable();

// The table's row for keysym; nullopt for keys the capture does not report.
std::optional<KeysymVirtualKey> VirtualKeyFromKeysym(uint32_t keysym);

// For keysyms the table does not know (the letters of a non-Latin layout): the
// virtual key at that position of a US keyboard, by X keycode (evdev code + 8,
// as xcb and wayland number keys). Covers the main block of printable keys.
std::optional<KeysymVirtualKey> VirtualKeyFromKeycodePosition(uint32_t keycode);

// Keysym first, then the position of the keycode; keycode 0 means unknown.
std::optional<KeysymVirtualKey> VirtualKeyFromKey(uint32_t keysym, uint32_t keycode);

// The flags of a key report: 0 or 1 for a press, 0x80 or 0x81 for a release.
constexpr uint32_t KeyReportFlags(bool extended, bool release) {
    return (extended ? kKeyFlagExtended : 0u) | (release ? kKeyFlagRelease : 0u);
}

// A mouse-button report: the mouse message (0x201..0x20C) and, for the extra
// buttons, their number (1 back, 2 forward; 0 otherwise).
struct MouseReport {
    uint32_t message;
    uint32_t extraButton;
};

// X button numbering: 1 left, 2 middle, 3 right, 8 back, 9 forward. The wheel
// (4..7) and other buttons give nullopt.
std::optional<MouseReport> MouseReportFromButton(int xButton, bool release);

}  // namespace zv
