/*
 * Window-free rules for the main window's pages. They cover mapping tabs to pages, sliders that
 * write ProfileSettings fields and update PageState, lighting modes and colour choice, hit-testing
 * of the level and light cells, label texts, and profile names. ApplySlider, ApplyLightingEffect
 * and ApplyResolutionChoice change the profile and the page state together, and MarkedSwatch and
 * PreviewColour read both back for drawing. ColourEditTimer is a one-shot timer that runs on
 * millisecond ticks supplied by the caller.
 */
#include "core/mainwindow/MainWindowRules.h"

#include <algorithm>
#include <cstdio>

namespace zv {

std::optional<int> PageOfTab(int mainKey) {
    switch (mainKey) {
        case 7:
            return kPageButtons;
        case 8:
            return kPageSensitivity;
        case 9:
            return kPageLighting;
        default:
            return std::nullopt;
    }
}

const SliderRow* FindSlider(int id) {
    for (const SliderRow& s : kMainSliders) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

int32_t* SliderField(ProfileSettings& p, int id) {
    const SliderRow* row = FindSlider(id);
    // Resolves the row's field to an int inside the profile; an unknown id gives nullptr.
    return row ? IntAt(&p, ProfileField(row->field), 0) : nullptr;
}

int32_t SliderFieldValue(const ProfileSettings& profile, int id) {
    const SliderRow* row = FindSlider(id);
    // An unknown id returns 0, which looks the same as a stored 0.
    return row ? *IntAt(&profile, ProfileField(row->field), 0) : 0;
}

int LightingModeFor(int lightType) {
    // Types 0 and 5 give mode 1, type 6 gives 0, type 1 gives 2, and every other type, including
    // out-of-range ones, gives 3.
    switch (lightType) {
        case 0:
        case 5:
            return 1;
        case 6:
            return 0;
        case 1:
            return 2;
        default:
            return 3;
    }
}

int LightingModeAfterBrightness(int brightness, int lightType) {
    // A brightness of 0 forces mode 0, whatever the light type.
    return brightness > 0 ? LightingModeFor(lightType) : 0;
}

bool EffectUsesOneColour(int lightingMode) {
    return lightingMode == 0;
}

std::optional<SliderEffect> ApplySlider(ProfileSettings& profile, PageState& page, int id, int value) {
    const SliderRow* row = FindSlider(id);
    int32_t* field = SliderField(profile, id);
    if (!row || !field) {
        return std::nullopt;
    }
    // The value is clamped to the row's range before it is stored. Example: setting the brightness
    // slider to 0 stores 0, turns Enable_light off and sets the lighting mode to 0.
    value = std::clamp(value, row->minimum, row->maximum);
    *field = value;
    switch (row->effect) {
        case SliderEffect::Lighting:
            profile.Enable_light = value > 0 ? 1 : 0;
            page.lightingMode = LightingModeAfterBrightness(value, profile.light_type);
            break;
        case SliderEffect::Level:
            page.selectedDpiLevel = value;
            break;
        case SliderEffect::PollRate:
            page.shownPollRate = value;
            break;
        case SliderEffect::None:
        case SliderEffect::Lift:
            break;
    }
    // Returned so that the caller knows which part of the page to refresh.
    return row->effect;
}

bool ApplyLightingEffect(ProfileSettings& profile, PageState& page, int code) {
    if (code < 64 || code > 79) {
        return false;
    }
    // Codes 64..79 map to light types 0..15. Example: 65 gives type 1, which is mode 2.
    profile.light_type = code - 64;
    page.lightingMode = LightingModeFor(profile.light_type);
    return true;
}

bool ApplyResolutionChoice(ProfileSettings& profile, const PageState& page, int code) {
    if (code < 0 || code > 7) {
        return false;
    }
    // The clamp keeps a stale selected level from indexing outside DPI_Value.
    const int level = std::clamp(page.selectedDpiLevel, 0, kLevelCount - 1);
    profile.DPI_Value[level] = code;
    return true;
}

bool ColourClickAllowed(int lightingMode, const ProfileSettings& profile) {
    // Colour clicks are refused in modes 2 and 3, and while the light is on with type 0 or 5.
    if (lightingMode == 2 || lightingMode == 3) {
        return false;
    }
    const bool lightOn = profile.Enable_light != 0;
    return !(lightOn && (profile.light_type == 0 || profile.light_type == 5));
}

void SetAllLightColours(ProfileSettings& profile, int32_t colour) {
    std::fill(std::begin(profile.light_Color), std::end(profile.light_Color), colour);
}

int MarkedSwatch(int lightingMode, const ProfileSettings& profile, int clickedSwatch) {
    // When clicks are refused, the clicked swatch stays marked. Otherwise the mark follows the
    // stored first colour in the palette, and is -1 when that colour is not in it.
    if (!ColourClickAllowed(lightingMode, profile) && clickedSwatch >= 0 &&
        clickedSwatch < int(kLightPalette.size())) {
        return clickedSwatch;
    }
    const auto found = std::find(kLightPalette.begin(), kLightPalette.end(), profile.light_Color[0]);
    return found == kLightPalette.end() ? -1 : int(found - kLightPalette.begin());
}

int ParseColourPart(std::u16string_view text) {
    size_t i = 0;
    // Skips leading spaces and tabs, then reads digits up to the first non-digit. Example: " 300x"
    // gives 255, and text with no digits gives 0.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    int value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        any = true;
        // Capping at 1000 while reading keeps a long run of digits from overflowing int.
        value = std::min(value * 10 + (text[i] - u'0'), 1000);  // anything above 255 counts as 255
    }
    return any ? std::min(value, 255) : 0;
}

int32_t ColourFromParts(int red, int green, int blue) {
    // Red takes the low byte, green the next and blue the third. Example: (255, 0, 16) gives
    // 0x1000FF.
    return std::clamp(red, 0, 255) | (std::clamp(green, 0, 255) << 8) | (std::clamp(blue, 0, 255) << 16);
}

int32_t PreviewColour(const ProfileSettings& profile, const PageState& page) {
    // In mode 2 with a valid cell selected, the preview shows that cell's cycle colour.
    if (page.lightingMode == 2 && page.selectedLightCell >= 0 && page.selectedLightCell < kLevelCount) {
        return profile.light_Cycle[page.selectedLightCell];
    }
    return profile.light_Color[0];
}

void ColourEditTimer::Restart(uint32_t nowMs) {
    running_ = true;
    start_ = nowMs;
}

bool ColourEditTimer::Expire(uint32_t nowMs) {
    // Unsigned difference: correct across the tick counter's wrap.
    if (!running_ || nowMs - start_ < kPeriodMs) {
        return false;
    }
    running_ = false;
    return true;
}

uint32_t ColourEditTimer::Remaining(uint32_t nowMs) const {
    if (!running_) {
        return 0;
    }
    const uint32_t elapsed = nowMs - start_;
    // Example: started at 100, now 300, so the remaining time is kPeriodMs - 200.
    return elapsed >= kPeriodMs ? 0 : kPeriodMs - elapsed;
}

bool Contains(const IntRect& r, int x, int y) {
    // The right and bottom edges are outside the rectangle.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

IntRect Inflated(const IntRect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

int LevelCellAt(const std::array<IntRect, kLevelCount>& cells, const ProfileSettings& profile, int x, int y) {
    for (int i = 0; i < kLevelCount; ++i) {
        // Cells whose DPI_Value is 0 cannot be hit.
        if (profile.DPI_Value[i] != 0 && Contains(cells[i], x, y)) {
            return i;
        }
    }
    return -1;
}

bool NearLevelCells(const std::array<IntRect, kLevelCount>& cells, int x, int y) {
    return std::any_of(cells.begin(), cells.end(),
                       [&](const IntRect& r) { return Contains(Inflated(r, 1), x, y); });
}

int LightCellAt(const std::array<IntRect, kLevelCount>& cells, int x, int y) {
    for (int i = 0; i < kLevelCount; ++i) {
        if (Contains(cells[i], x, y)) {
            return i;
        }
    }
    return -1;
}

bool InDragBand(int x, int y) {
    return Contains(kDragBand, x, y);
}

uint32_t LabelColour(int index, int chosen) {
    return index == chosen ? kLabelWhite : kLabelDark;
}

std::string PollRateText(int code) {
    // An out-of-range code is clamped to 0..3 before the table lookup.
    return std::to_string(kReportRateTable[std::clamp(code, 0, 3)]) + "Hz";
}

std::string LiftText(int code) {
    static constexpr double kHeights[4] = {0, 0.5, 1.0, 1.5};
    code = std::clamp(code, 0, 3);
    // Example: code 2 gives "1.0mm", and codes of 0 or less give "OFF".
    if (code == 0) {
        return "OFF";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%0.1fmm", kHeights[code]);
    return text;
}

namespace {

std::u16string DefaultProfileName(std::u16string_view base, int slot) {
    std::u16string name(base);
    name += u' ';
    // Slots are numbered from one for display, so slot 0 becomes "base 1".
    for (char c : std::to_string(slot + 1)) {
        name += static_cast<char16_t>(c);
    }
    return name;
}

}  // namespace

void FillEmptyProfileNames(MouseSettings& settings, std::u16string_view base) {
    for (int i = 0; i < kProfileCount; ++i) {
        ProfileSettings& p = settings.Profiles[i];
        // Every profile slot is checked, not only the first Totle.
        if (FieldText(p.Profil_Name).empty()) {
            SetFieldText(p.Profil_Name, DefaultProfileName(base, i));
        }
    }
}

RenameResult CommitProfileRename(MouseSettings& settings, int slot, std::u16string_view text,
                                 std::u16string_view defaultWord) {
    // Compared as it would be stored, so a long name cannot slip past a twin
    // that only its cut-off tail told apart.
    char16_t stored[kNameChars];
    // An empty entry takes the default name for the slot. Example: slot 2 with default word
    // "Profile" becomes "Profile 3".
    SetFieldText(stored, text.empty() && !defaultWord.empty() ? DefaultProfileName(defaultWord, slot)
                                                              : std::u16string(text));
    const std::u16string_view name = FieldText(stored);
    const int total = std::clamp(settings.Totle, 0, kProfileCount);
    // Only the first Totle profiles are compared, and the slot's own current name is not counted
    // as a duplicate.
    for (int i = 0; i < total; ++i) {
        if (i != slot && FieldText(settings.Profiles[i].Profil_Name) == name) {
            return RenameResult::Duplicate;
        }
    }
    // Only a slot inside the profile array is written.
    if (slot >= 0 && slot < kProfileCount) {
        SetFieldText(settings.Profiles[slot].Profil_Name, name);
    }
    return RenameResult::Renamed;
}

}  // namespace zv
