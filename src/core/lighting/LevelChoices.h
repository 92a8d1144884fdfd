#pragma once
// The rules behind the sensitivity level's colour picker, the light-effect and
// resolution menus and the language choice of the preferences window. Qt-free:
// the windows turn clicks into these calls and only draw.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/skin/SkinRect.h"

namespace zv {

// Rectangle hit test as the platform does it: the left and top edges are
// inside, the right and bottom edges outside. An empty rectangle holds nothing.
bool RectContains(const IntRect& rect, int32_t x, int32_t y);

// Colours as the settings store them: 0x00BBGGRR.
uint32_t ColorRefFromRgb(uint8_t red, uint8_t green, uint8_t blue);
uint8_t ColorRefRed(uint32_t colorref);
uint8_t ColorRefGreen(uint32_t colorref);
uint8_t ColorRefBlue(uint32_t colorref);

// The mode the main window opens the picker with: free picking, the caption shown.
inline constexpr int32_t kPickerModeFree = 3;

// The picker's caption for a level of `dpi` ("%d DPI: ").
std::u16string PickerCaption(int32_t dpi);

// The preview box's outline: the box enlarged by one pixel on every side
// (right and bottom exclusive, as every IntRect).
IntRect PreviewFrame(const IntRect& preview);

// One entry of a level menu: the code reported back (message 1281) and its text.
struct LevelMenuEntry {
    int32_t code = 0;
    std::u16string text;
};

// Light effects: codes 64..70 (light mode = code - 64), texts GetFuncString.
inline constexpr int32_t kFirstLightEffectCode = 64;
inline constexpr int32_t kLightEffectCount = 7;
std::vector<LevelMenuEntry> LightEffectMenuEntries();

// Resolution values: codes 0..7, indexes into kResolutionTable; "X" for the
// level switched off (value 0), else the value.
std::vector<LevelMenuEntry> ResolutionMenuEntries();

// Languages: codes 128 + language number, texts GetFuncString.
inline constexpr int32_t kFirstLanguageCode = 128;
std::vector<LevelMenuEntry> LanguageMenuEntries();

// The language a choice of `code` switches to, or nothing when the code is no
// language (0..15 after 128) or names the language already shown.
std::optional<int32_t> LanguageFromChoice(int32_t code, int32_t current);

}  // namespace zv
