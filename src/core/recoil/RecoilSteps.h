#pragma once
// Shot encoding of recoil sequences: five 4-byte events per shot from byte 0
// (press P, delay 1, release P, delay, displacement), zeros after the last shot.
// P is id + 2 for ids 0..7 (the presets) and 1 for every other id.

#include <array>
#include <cstdint>
#include <vector>

#include "core/macros/MacroEvent.h"

namespace zv {

inline constexpr int kMaxShots = 8;
inline constexpr int kMinShotDelay = 0, kMaxShotDelay = 999;
inline constexpr int kMinHorizontal = -50, kMaxHorizontal = 50;
inline constexpr int kMinVertical = -50, kMaxVertical = 0;

struct RecoilShot {
    int delay = 0;       // ms, 0..999
    int horizontal = 0;  // -50..50
    int vertical = 0;    // -50..0 as edited; only its magnitude is stored
    bool operator==(const RecoilShot&) const = default;
};

using RecoilSteps = EventBlock;

int RecoilPressCode(int id);

// Encodes up to eight shots; values outside their ranges are limited first so
// the bytes always decode back to what was stored.
RecoilSteps EncodeRecoilSteps(int id, const std::vector<RecoilShot>& shots);
// Decodes shots 0..shotCount-1 (limited to 1..8) from their fixed positions,
// without checking the codes.
std::vector<RecoilShot> DecodeRecoilSteps(const RecoilSteps& steps, int shotCount);

// Slots whose code is 12 (shots as the windows derive them when "BulletNum" is -1).
int DerivedShotCount(const RecoilSteps& steps);

// A stored or derived shot count as the windows use it: -1 derives from the
// steps; the result is limited to 1..8 (a hand-edited store may hold 0, a
// negative count or more than eight shots; the shot strip divides by it).
int UsableShotCount(int storedCount, const RecoilSteps& steps);

struct RecoilPreset {
    const char* name;
    uint8_t verticalMagnitude;
};
inline constexpr std::array<RecoilPreset, 8> kRecoilPresets = {{
    {"VECTOR", 27},
    {"UZI", 18},
    {"TOMPSON", 30},
    {"UNP9", 28},
    {"AKR", 30},
    {"M16", 28},
    {"SCAR-L", 22},
    {"M4", 30},
}};
inline constexpr int kPresetShotDelay = 40;

RecoilSteps PresetSteps(int id);

}  // namespace zv
