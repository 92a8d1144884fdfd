#pragma once
// The main window's control logic without the window: which page shows what,
// what each slider sets, how the lighting effect decides what colour clicks
// do, the colour edits and their one-second rule, the hit tests on the painted
// areas, the label colours and the profile rename rule. The Qt window turns
// input into these calls and draws what they answer.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/MouseSettings.h"
#include "core/settings/SettingsFields.h"
#include "core/skin/SkinRect.h"

namespace zv {

// Page values.
inline constexpr int kPageButtons = 100001;
inline constexpr int kPageSensitivity = 100002;
inline constexpr int kPageLighting = 100004;

// The page a tab ("MAIN" keys 7, 8, 9) selects; nullopt for any other key.
std::optional<int> PageOfTab(int mainKey);

// The area redrawn when the page changes (left, top, right, bottom).
inline constexpr IntRect kPageArea{316, 165, 1170, 698};
// The top band the window is dragged by.
inline constexpr IntRect kDragBand{0, 0, 1200, 127};
// Where the user's background picture is drawn.
inline constexpr IntRect kPictureArea{313, 0, 313 + 856, 700};

// Slider ids.
enum SliderId : int {
    kSliderMouseSpeed = 10000,
    kSliderScrollSpeed = 10001,
    kSliderDbClickSpeed = 10002,
    kSliderBrightness = 10003,
    kSliderLightSpeed = 10004,
    kSliderDpiLevel = 10005,
    kSliderPollRate = 10006,
    kSliderLiftHeight = 10007,
};

// What else a slider move does besides setting its field.
enum class SliderEffect { None, Lighting, Level, PollRate, Lift };

struct SliderRow {
    int id;
    const char16_t* section;  // its skin entry
    const char16_t* key;
    int page;
    const char* field;  // the profile field it sets
    int minimum;        // the field's range
    int maximum;
    SliderEffect effect;
};

// A row over the profile field named; its range is the field's.
constexpr SliderRow Slider(int id, const char16_t* section, const char16_t* key, int page, const char* field,
                           SliderEffect effect) {
    const FieldInfo& f = ProfileField(field);
    return SliderRow{id, section, key, page, field, f.lo, f.hi, effect};
}

inline constexpr std::array<SliderRow, 8> kMainSliders{{
    Slider(kSliderDpiLevel, u"SENSITIVITY", u"1", kPageSensitivity, "DPI_Cur", SliderEffect::Level),
    Slider(kSliderMouseSpeed, u"SENSITIVITY", u"2", kPageSensitivity, "Mouse_Speed", SliderEffect::None),
    Slider(kSliderScrollSpeed, u"SENSITIVITY", u"3", kPageSensitivity, "Scroll_Speed", SliderEffect::None),
    Slider(kSliderDbClickSpeed, u"SENSITIVITY", u"4", kPageSensitivity, "DBClick_Speed", SliderEffect::None),
    Slider(kSliderPollRate, u"SENSITIVITY", u"5", kPageSensitivity, "POLLRATE_VALUE", SliderEffect::PollRate),
    Slider(kSliderBrightness, u"LIGHT", u"1", kPageLighting, "light_bright", SliderEffect::Lighting),
    Slider(kSliderLightSpeed, u"LIGHT", u"2", kPageLighting, "light_speed", SliderEffect::None),
    Slider(kSliderLiftHeight, u"LIGHT", u"12", kPageLighting, "lift_height", SliderEffect::Lift),
}};

const SliderRow* FindSlider(int id);
// The profile field a slider sets; nullptr for an unknown id.
int32_t* SliderField(ProfileSettings& profile, int id);
int32_t SliderFieldValue(const ProfileSettings& profile, int id);

// The state of the pages that is not part of the settings record.
struct PageState {
    int page = kPageButtons;
    int selectedDpiLevel = 0;
    int shownPollRate = 0;
    int lightingMode = 0;
    int selectedLightCell = -1;
    int hoverDpiLevel = -1;
};

// How the lighting page reacts to colour clicks, from the effect: 0 or 5 -> 1,
// 6 -> 0, 1 -> 2, any other -> 3.
int LightingModeFor(int lightType);
// The mode after a brightness change: 0 turns the light off (mode 0), above 0
// turns it on and takes the effect's mode.
int LightingModeAfterBrightness(int brightness, int lightType);
// Whether the red, green and blue edits show: only while one settable colour
// is in use (mode 0: the steady colour, or the light off).
bool EffectUsesOneColour(int lightingMode);

// A slider move of `value` (clamped into its range): sets the field of the
// profile and the page state it drives. Returns the effect to redraw, or
// nullopt when the id is unknown.
std::optional<SliderEffect> ApplySlider(ProfileSettings& profile, PageState& page, int id, int value);

// The lighting effect menu's choice (codes 64..79). Returns false for other codes.
bool ApplyLightingEffect(ProfileSettings& profile, PageState& page, int code);
// The resolution menu's choice (codes 0..7) for the selected level.
bool ApplyResolutionChoice(ProfileSettings& profile, const PageState& page, int code);

// Whether a palette swatch or a pick from the colour picture sets the colours:
// not while the effect keeps its own colours (modes 2 and 3), nor while the
// light is on with effect 0 or 5.
bool ColourClickAllowed(int lightingMode, const ProfileSettings& profile);
// Sets all seven lighting colours.
void SetAllLightColours(ProfileSettings& profile, int32_t colour);
// The swatch that wears the outline (-1: none). While a swatch click sets
// the colours, the swatch of the colour in use - none when that is not a
// palette colour. While the effect keeps its own colours, the swatch clicked
// last on this profile (clickedSwatch, -1 when none was), else the colour's.
int MarkedSwatch(int lightingMode, const ProfileSettings& profile, int clickedSwatch);

// The 24 palette colours of the swatches, in swatch order (red in bits 0-7).
inline constexpr std::array<int32_t, 24> kLightPalette{
    0x00008C, 0x0000C8, 0x0000FF, 0x001EFF, 0x0087FF, 0x32D2FF, 0x00FFFF, 0x00FF96,
    0x00FF00, 0x148214, 0x8C8C8C, 0x464646, 0x912D3C, 0x96327D, 0xFF0096, 0xFF00FF,
    0x9632FF, 0xFFC8FF, 0x96000A, 0xFF1400, 0xFF8C1E, 0xFFFF00, 0xD2D2D2, 0xFFFFFF};

// One colour edit read as the timer reads it: leading blanks, digits up to the
// first other character, no digits 0, above 255 255.
int ParseColourPart(std::u16string_view text);
int32_t ColourFromParts(int red, int green, int blue);
// The colour the preview shows: the selected cycle colour while the mode is
// 2 and a cell is selected, else the first lighting colour.
int32_t PreviewColour(const ProfileSettings& profile, const PageState& page);

// Timer 40001: every key release restarts it; it runs out once, a second after
// the last release. Times are ticks of the controls' clock.
class ColourEditTimer {
  public:
    static constexpr uint32_t kPeriodMs = 1000;
    void Restart(uint32_t nowMs);
    // True once when the period has passed since the last restart; it then stops.
    bool Expire(uint32_t nowMs);
    bool Running() const { return running_; }
    // Milliseconds left (0 when stopped or due).
    uint32_t Remaining(uint32_t nowMs) const;

  private:
    bool running_ = false;
    uint32_t start_ = 0;
};

// Hit tests. A rectangle contains the points left <= x < right, top <= y < bottom.
bool Contains(const IntRect& r, int x, int y);
IntRect Inflated(const IntRect& r, int by);
// The first level whose resolution is not 0 and whose cell holds the point, or -1.
int LevelCellAt(const std::array<IntRect, kLevelCount>& cells, const ProfileSettings& profile, int x, int y);
// Whether the point lies in the union of the cells enlarged by one pixel.
bool NearLevelCells(const std::array<IntRect, kLevelCount>& cells, int x, int y);
// The lighting cell holding the point, or -1.
int LightCellAt(const std::array<IntRect, kLevelCount>& cells, int x, int y);
bool InDragBand(int x, int y);

// Label colours: white for the chosen one, dark grey (54, 54, 54) for the rest.
inline constexpr uint32_t kLabelWhite = 0xFFFFFF;
inline constexpr uint32_t kLabelDark = 0x363636;  // 0xRRGGBB
uint32_t LabelColour(int index, int chosen);

std::string PollRateText(int code);  // "%dHz"
std::string LiftText(int code);      // "OFF", "0.5mm", "1.0mm", "1.5mm"

// Profile names: every empty name becomes "<base> <slot + 1>", cut to 49.
void FillEmptyProfileNames(MouseSettings& settings, std::u16string_view base);

enum class RenameResult { Renamed, Duplicate };
// Commit of the inline editor: a name equal (exactly) to another profile's
// below Totle is refused and the old one kept; else stored, cut to 49. With
// a defaultWord an empty text is the slot's default name ("<defaultWord>
// <slot + 1>"), as a window that shows defaults would show it.
RenameResult CommitProfileRename(MouseSettings& settings, int slot, std::u16string_view text,
                                 std::u16string_view defaultWord = {});

}  // namespace zv
