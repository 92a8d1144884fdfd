#pragma once
// The mouse's own key numbering used inside macros, with the Windows virtual-key
// code each one corresponds to, the name shown in the macro editor and the
// Linux key or button the device helper sends for it.

#include <cstdint>
#include <span>
#include <string_view>

namespace zv {

struct DeviceKey {
    uint8_t code;
    uint16_t vk;            // 0: no virtual key; such keys can be shown but never recorded
    std::string_view name;  // may be empty
    // 0: no counterpart on a Linux keyboard ("NA", "DPad NE", the unnamed codes).
    uint16_t linuxCode = 0;
};

std::span<const DeviceKey> DeviceKeyTable();

// The table's row of a device key code; null for any other code.
const DeviceKey* FindDeviceKey(int code);

// Device key code of a virtual-key code, 0 when the table does not know it.
int DeviceKeyFromVk(int vk);

// The table's name of a device key code; empty for any other code.
std::string_view ShortKeyName(int code);

// Device names of recorded mouse buttons (codes 240..247).
inline constexpr int kLeftButtonName = 240;
inline constexpr int kRightButtonName = 241;
inline constexpr int kMiddleButtonName = 242;
inline constexpr int kForwardName = 246;
inline constexpr int kBackwardName = 247;

// Name shown for an event code in event lists: mouse button codes 1, 2, 4, 8, 16
// show the names of 240, 241, 242, 247, 246 (so 16 is always "Forward"), other
// codes their key name.
std::string_view EventCodeName(int code);

}  // namespace zv
