#pragma once
// The 4-byte event shared by macros, recoil sequences and button entries. The
// layout is stored as-is in the settings, macro and recoil files and reaches the
// device helper unchanged, so it is fixed to the byte (little-endian value).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/buttons/ButtonAssignment.h"

namespace zv {

static_assert(std::endian::native == std::endian::little, "event blocks are stored in memory order");

inline constexpr uint8_t kDelayCode = 255;
inline constexpr uint8_t kRecoilMoveCode = 12;
inline constexpr int kMaxDelayMs = 12750;

struct MacroEvent {
    uint8_t code;      // 0 ends the block; 255 delay; 1,2,4,8,16 mouse buttons; else a device key code
    uint8_t reserved;  // always 0
    uint16_t value;    // delay in ms, or 1 press / 0 release
};
static_assert(sizeof(MacroEvent) == 4);

// A fixed block of 92 events (368 bytes), as stored under the key "Macro".
struct EventBlock {
    MacroEvent events[kMaxSteps];
};
static_assert(sizeof(EventBlock) == kMaxSteps * 4);
static_assert(sizeof(EventBlock) == sizeof(ButtonAssignment::steps));

inline constexpr size_t kEventBlockBytes = sizeof(EventBlock);

// Number of leading events whose code is non-zero (at most 92).
int CountEvents(const EventBlock& block);
int CountEvents(const uint8_t* steps368);

constexpr bool IsMouseButtonCode(int code) {
    return code == 1 || code == 2 || code == 4 || code == 8 || code == 16;
}

}  // namespace zv
