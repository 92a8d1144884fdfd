#pragma once
// The complete configuration as the application edits it. Plain records with
// fixed-size UTF-16 fields, laid out without gaps: the main window copies them
// whole, and the settings file stores them field by field. Each field's key,
// default and range are in SettingsFields.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/buttons/ButtonAssignment.h"

namespace zv {

inline constexpr int kProfileCount = 6;
inline constexpr int kLevelCount = 7;
inline constexpr int kPathChars = 260;
inline constexpr int kNameChars = 50;
inline constexpr int kCarriedPaths = 8;

struct ProfileSettings {
    int32_t GroupID;
    char16_t Profil_Name[kNameChars];
    int32_t DPI_Cur;
    int32_t DPI_Color[kLevelCount];
    int32_t DPI_Value[kLevelCount];
    int32_t POLLRATE_VALUE;
    int32_t Enable_light;
    int32_t Cycle_enable;
    int32_t light_type;
    int32_t light_Color[kLevelCount];
    int32_t light_Cycle[kLevelCount];
    int32_t light_bright_colorID;
    int32_t light_bright;
    int32_t light_speed;
    int32_t lift_height;
    int32_t DBClick_Speed;
    int32_t Scroll_Speed;
    int32_t Mouse_Speed;
    int32_t scroll_page;
    int32_t mouse_enhance;
    int32_t GamingMode;
    char16_t SYNCFilesPath[kPathChars];
    char16_t ExePath[kCarriedPaths][kPathChars];
    char16_t ExeName[kCarriedPaths][kPathChars];
    ButtonAssignment ButtonAssigned[kButtonCount];
};

static_assert(offsetof(ProfileSettings, ButtonAssigned) == 9116);
static_assert(sizeof(ProfileSettings) == 9116 + 8 * 380);

struct MouseSettings {
    int32_t lan_id;
    int32_t Show_TrayIcon;
    int32_t Show_OSD;
    int32_t Totle;
    int32_t Current;
    int32_t Active;
    char16_t BGFilesPath[kPathChars];
    int32_t ProfileSection[kProfileCount];
    ProfileSettings Profiles[kProfileCount];
};

static_assert(offsetof(MouseSettings, Profiles) == 568);

// Meaning of the indices on screen.
inline constexpr int kResolutionTable[8] = {0, 600, 1200, 2000, 3000, 4000, 5000, 7000};  // 0: level off
inline constexpr int kReportRateTable[4] = {125, 250, 500, 1000};
inline constexpr const char* kLiftOffTable[4] = {"OFF", "0.5 mm", "1.0 mm", "1.5 mm"};

// Text of a resolution index: "X" for a level that is off.
std::string ResolutionText(int index);

// Fixed-field string helpers. Copies are cut to the field size minus one
// (never inside a surrogate pair) and the rest of the field is zeroed.
template <size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != 0) {
        ++n;
    }
    return std::u16string_view(field, n);
}

void CopyToField(char16_t* field, size_t fieldChars, size_t maxChars, std::u16string_view text);

template <size_t N>
void SetFieldText(char16_t (&field)[N], std::u16string_view text, size_t maxChars = N - 1) {
    CopyToField(field, N, maxChars, text);
}

// Puts a button entry into its "unset" state: all zero, then its number,
// function code 0xFF and no source.
void ResetButtonEntry(ButtonAssignment& entry, int position);

void ResetProfile(ProfileSettings& profile);
void ResetSettings(MouseSettings& settings);

// Replace every value outside its range by its default. The result tells
// whether anything counted as a change was replaced; callers may ignore it.
bool ValidateProfile(ProfileSettings& profile, bool restoreDefaults);
// The button part of ValidateProfile: entries with an invalid function code or
// more than 92 steps (all of them with restoreDefaults) are refilled with their
// defaults. Reserved bytes and the source index are kept as read.
bool ValidateButtonEntries(ProfileSettings& profile, bool restoreDefaults);
bool ValidateSettings(MouseSettings& settings);

// ResetProfile followed by ValidateProfile(profile, true).
void RestoreProfileDefaults(ProfileSettings& profile);

}  // namespace zv
