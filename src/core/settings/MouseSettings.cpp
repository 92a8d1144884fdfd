#include "core/settings/MouseSettings.h"

#include <algorithm>
#include <cstring>

#include "core/common/Text.h"

namespace zv {

namespace {

// Replaces value by def when it lies outside lo..hi; reports the change.
bool Clamp(int32_t& value, int32_t lo, int32_t hi, int32_t def) {
    if (value < lo || value > hi) {
        value = def;
        return true;
    }
    return false;
}

void RefillButtonEntry(ButtonAssignment& entry, int position) {
    entry.functionType = kDefaultFunctionCodes[position];
    entry.buttonNumber = static_cast<uint8_t>(position + 1);
    entry.stepCount = 0;
    std::memset(entry.steps, 0, sizeof entry.steps);
    entry.repeatType = 0;
    entry.repeatTimes = 0;
    entry.sourceIndex = -1;
}

}  // namespace

std::string ResolutionText(int index) {
    if (index <= 0 || index > 7) {
        return "X";
    }
    return std::to_string(kResolutionTable[index]);
}

void CopyToField(char16_t* field, size_t fieldChars, size_t maxChars, std::u16string_view text) {
    maxChars = std::min(maxChars, fieldChars - 1);
    const size_t n = CutLength(text, maxChars);
    std::copy_n(text.data(), n, field);
    std::fill(field + n, field + fieldChars, u'\0');
}

void ResetButtonEntry(ButtonAssignment& entry, int position) {
    std::memset(&entry, 0, sizeof entry);
    entry.buttonNumber = static_cast<uint8_t>(position + 1);
    entry.functionType = 0xFF;
    entry.sourceIndex = -1;
}

void ResetProfile(ProfileSettings& p) {
    for (int32_t* field : {&p.GroupID, &p.DPI_Cur, &p.POLLRATE_VALUE, &p.Enable_light, &p.light_type,
                           &p.light_bright, &p.light_speed, &p.lift_height, &p.DBClick_Speed, &p.Scroll_Speed,
                           &p.Mouse_Speed, &p.scroll_page, &p.mouse_enhance}) {
        *field = -1;
    }
    std::fill(std::begin(p.DPI_Value), std::end(p.DPI_Value), -1);
    std::memset(p.Profil_Name, 0, sizeof p.Profil_Name);
    std::memset(p.SYNCFilesPath, 0, sizeof p.SYNCFilesPath);
    std::memset(p.ExePath, 0, sizeof p.ExePath);
    std::memset(p.ExeName, 0, sizeof p.ExeName);
    for (int i = 0; i < kButtonCount; ++i) {
        ResetButtonEntry(p.ButtonAssigned[i], i);
    }
}

void ResetSettings(MouseSettings& s) {
    s.lan_id = -1;
    s.Show_TrayIcon = -1;
    s.Show_OSD = -1;
    s.Active = -1;
    std::memset(s.BGFilesPath, 0, sizeof s.BGFilesPath);
    for (ProfileSettings& p : s.Profiles) {
        ResetProfile(p);
    }
}

bool ValidateProfile(ProfileSettings& p, bool restoreDefaults) {
    bool changed = false;
    changed |= Clamp(p.GroupID, 0, 20, 0);
    changed |= Clamp(p.DPI_Cur, 0, 6, 3);
    for (int i = 0; i < kLevelCount; ++i) {
        changed |= Clamp(p.DPI_Value[i], 0, 7, i + 1);
        if (restoreDefaults) {
            p.DPI_Color[i] = kDefaultLevelColors[i];
        }
    }
    if (restoreDefaults) {
        std::copy(std::begin(kDefaultCycleColors), std::end(kDefaultCycleColors), p.light_Cycle);
    }
    changed |= Clamp(p.POLLRATE_VALUE, 0, 3, 2);
    changed |= Clamp(p.Enable_light, 0, 1, 1);
    changed |= Clamp(p.Cycle_enable, 0, 1, 0);
    changed |= Clamp(p.light_type, 0, 6, 0);
    changed |= Clamp(p.light_bright, 0, 5, 5);
    changed |= Clamp(p.light_speed, 1, 5, 3);
    changed |= Clamp(p.lift_height, 0, 3, 0);
    changed |= Clamp(p.light_bright_colorID, 0, 6, 0);
    if (restoreDefaults) {
        std::copy(std::begin(kDefaultCycleColors), std::end(kDefaultCycleColors), p.light_Color);
    }
    changed |= Clamp(p.DBClick_Speed, 1, 10, 4);
    changed |= Clamp(p.Scroll_Speed, 1, 10, 3);
    changed |= Clamp(p.scroll_page, 0, 1, 0);
    changed |= Clamp(p.mouse_enhance, 0, 1, 0);
    changed |= Clamp(p.Mouse_Speed, 1, 10, 5);
    changed |= Clamp(p.GamingMode, 0, 1, 0);
    changed |= ValidateButtonEntries(p, restoreDefaults);
    return changed;
}

bool ValidateButtonEntries(ProfileSettings& p, bool restoreDefaults) {
    bool changed = false;
    for (int i = 0; i < kButtonCount; ++i) {
        ButtonAssignment& entry = p.ButtonAssigned[i];
        // A step count past the 92 steps would send the device helper reading
        // beyond the entry, so it is as damaged as an unknown code.
        if (restoreDefaults || !IsValidFunctionCode(entry.functionType) || entry.stepCount > kMaxSteps) {
            RefillButtonEntry(entry, i);
            changed = true;
        }
    }
    return changed;
}

bool ValidateSettings(MouseSettings& s) {
    bool changed = false;
    if (s.Totle < 1 || s.Totle > kProfileCount) {
        s.Totle = 1;
    }
    changed |= Clamp(s.Current, 0, s.Totle - 1, 0);
    changed |= Clamp(s.Active, 0, s.Totle - 1, 0);
    Clamp(s.lan_id, 0, 1, 0);
    // Both display switches are corrected in the same pass.
    changed |= Clamp(s.Show_TrayIcon, 0, 1, 1);
    changed |= Clamp(s.Show_OSD, 0, 1, 1);
    for (int i = 0; i < s.Totle; ++i) {
        // An out-of-range section number falls back to the slot's own number: 0
        // would make the next save write this slot over profile section 0.
        changed |= Clamp(s.ProfileSection[i], 0, kProfileCount - 1, i);
        changed |= ValidateProfile(s.Profiles[i], false);
    }
    return changed;
}

void RestoreProfileDefaults(ProfileSettings& profile) {
    ResetProfile(profile);
    ValidateProfile(profile, true);
}

}  // namespace zv
