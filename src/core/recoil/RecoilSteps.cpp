/*
 * Packs recoil shots into the fixed event block and reads them back. Each shot takes five events
 * starting at index 5k. The displacement value keeps horizontal + 50 in its high byte and the
 * vertical magnitude in its low byte, and decoding reads those bytes back at fixed offsets.
 * PresetSteps builds each preset's one-shot block the same way.
 */
#include "core/recoil/RecoilSteps.h"

#include <algorithm>

namespace zv {

int RecoilPressCode(int id) {
    return id >= 0 && id <= 7 ? id + 2 : 1;
}

RecoilSteps EncodeRecoilSteps(int id, const std::vector<RecoilShot>& shots) {
    RecoilSteps steps{};
    const uint8_t p = static_cast<uint8_t>(RecoilPressCode(id));
    const size_t n = std::min<size_t>(shots.size(), kMaxShots);
    for (size_t k = 0; k < n; ++k) {
        const int delay = std::clamp(shots[k].delay, kMinShotDelay, kMaxShotDelay);
        const int h = std::clamp(shots[k].horizontal, kMinHorizontal, kMaxHorizontal);
        const int v = std::clamp(shots[k].vertical, kMinVertical, kMaxVertical);
        MacroEvent* e = &steps.events[k * 5];
        e[0] = {p, 0, 1};
        e[1] = {kDelayCode, 0, 1};
        e[2] = {p, 0, 0};
        e[3] = {kDelayCode, 0, static_cast<uint16_t>(delay)};
        // E.g. h -3 and v -27 give 47 * 256 + 27 = 12059.
        e[4] = {kRecoilMoveCode, 0, static_cast<uint16_t>((h + 50) * 256 + (-v))};
    }
    return steps;
}

std::vector<RecoilShot> DecodeRecoilSteps(const RecoilSteps& steps, int shotCount) {
    const int n = std::clamp(shotCount, 1, kMaxShots);
    std::vector<RecoilShot> shots(n);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&steps);
    for (int k = 0; k < n; ++k) {
        // Each shot spans 20 bytes: bytes 14 and 15 hold the fourth event's delay, read low byte
        // first, and bytes 18 and 19 are the low and high bytes of the displacement value.
        const uint8_t* s = bytes + 20 * k;
        shots[k].delay = s[14] | (s[15] << 8);
        shots[k].horizontal = s[19] - 50;
        shots[k].vertical = -static_cast<int>(s[18]);
    }
    return shots;
}

int DerivedShotCount(const RecoilSteps& steps) {
    // Counts the displacement events anywhere in the block, whatever slot they sit in.
    return static_cast<int>(std::count_if(std::begin(steps.events), std::end(steps.events),
                                          [](const MacroEvent& e) { return e.code == kRecoilMoveCode; }));
}

int UsableShotCount(int storedCount, const RecoilSteps& steps) {
    // E.g. a stored 0 gives 1, and a derived 12 gives 8.
    const int n = storedCount == -1 ? DerivedShotCount(steps) : storedCount;
    return std::clamp(n, 1, kMaxShots);
}

RecoilSteps PresetSteps(int id) {
    RecoilSteps steps{};
    const uint8_t p = static_cast<uint8_t>(id + 2);
    steps.events[0] = {p, 0, 1};
    steps.events[1] = {kDelayCode, 0, 1};
    steps.events[2] = {p, 0, 0};
    steps.events[3] = {kDelayCode, 0, kPresetShotDelay};
    steps.events[4] = {kRecoilMoveCode, 0,
                       static_cast<uint16_t>(50 * 256 + kRecoilPresets[id].verticalMagnitude)};
    return steps;
}

}  // namespace zv
