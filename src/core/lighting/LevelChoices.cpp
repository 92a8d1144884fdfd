/*
 * Implements the level-picker helpers declared alongside: a half-open rectangle hit test, packing
 * and unpacking of 0x00BBGGRR colours, the picker caption and preview outline, and the entry lists
 * of the light-effect, resolution and language menus, with the check that turns a chosen language
 * code back into a language number. Each function stands alone and keeps no state; the menu
 * builders take their texts from GetFuncString and their values from kResolutionTable.
 */
#include "core/lighting/LevelChoices.h"

#include "core/common/Text.h"
#include "core/settings/MouseSettings.h"
#include "core/skin/SkinFile.h"

namespace zv {

bool RectContains(const IntRect& rect, int32_t x, int32_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

uint32_t ColorRefFromRgb(uint8_t red, uint8_t green, uint8_t blue) {
    // Red sits in the low byte: ColorRefFromRgb(0x12, 0x34, 0x56) gives 0x00563412, and
    // ColorRefBlue of that gives 0x56 back.
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}
uint8_t ColorRefRed(uint32_t colorref) {
    return uint8_t(colorref & 0xFF);
}
uint8_t ColorRefGreen(uint32_t colorref) {
    return uint8_t((colorref >> 8) & 0xFF);
}
uint8_t ColorRefBlue(uint32_t colorref) {
    return uint8_t((colorref >> 16) & 0xFF);
}

std::u16string PickerCaption(int32_t dpi) {
    return AsciiToUtf16(std::to_string(dpi) + " DPI: ");
}

IntRect PreviewFrame(const IntRect& preview) {
    return {preview.left - 1, preview.top - 1, preview.right + 1, preview.bottom + 1};
}

std::vector<LevelMenuEntry> LightEffectMenuEntries() {
    std::vector<LevelMenuEntry> entries;
    for (int32_t code = kFirstLightEffectCode; code < kFirstLightEffectCode + kLightEffectCount; ++code) {
        entries.push_back({code, GetFuncString(uint32_t(code))});
    }
    return entries;
}

std::vector<LevelMenuEntry> ResolutionMenuEntries() {
    std::vector<LevelMenuEntry> entries;
    for (int32_t index = 0; index < int32_t(std::size(kResolutionTable)); ++index) {
        const int value = kResolutionTable[index];
        // The entry code is the table index, not the value, so a choice reports where in
        // kResolutionTable the value sits.
        entries.push_back({index, value == 0 ? std::u16string(u"X") : AsciiToUtf16(std::to_string(value))});
    }
    return entries;
}

std::vector<LevelMenuEntry> LanguageMenuEntries() {
    return {{kFirstLanguageCode, GetFuncString(kFirstLanguageCode)},
            {kFirstLanguageCode + 1, GetFuncString(kFirstLanguageCode + 1)}};
}

std::optional<int32_t> LanguageFromChoice(int32_t code, int32_t current) {
    const int32_t language = code - kFirstLanguageCode;
    // Example: code 129 with current 0 gives 1; code 128 with current 0 gives nothing; codes below
    // 128 or above 143 give nothing.
    if (language < 0 || language > 15 || language == current) {
        return std::nullopt;
    }
    return language;
}

}  // namespace zv
