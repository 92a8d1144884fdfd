#include "core/settings/SettingsFields.h"

#include <cstring>
#include <string_view>

namespace zv {

namespace {

#define ZV_INT(rec, f, lo, hi) {#f, FieldKind::Int, offsetof(rec, f), 1, 0, 0, lo, hi, false}
#define ZV_INTS(rec, f, n, lo, hi) {#f, FieldKind::Int, offsetof(rec, f), n, 0, 0, lo, hi, false}
#define ZV_ANY(rec, f, n) {#f, FieldKind::Int, offsetof(rec, f), n, 0, 0, INT32_MIN, INT32_MAX, true}
#define ZV_TEXT(rec, f, n, chars, keep) {#f, FieldKind::Text, offsetof(rec, f), n, chars, keep, 0, 0, false}

// Current and Active are further bound by Totle; callers check that rule.
constexpr FieldInfo kHeader[] = {
    ZV_INT(MouseSettings, lan_id, 0, 1),
    ZV_INT(MouseSettings, Show_TrayIcon, 0, 1),
    ZV_INT(MouseSettings, Show_OSD, 0, 1),
    ZV_INT(MouseSettings, Totle, 1, kProfileCount),
    ZV_INT(MouseSettings, Current, 0, kProfileCount - 1),
    ZV_INT(MouseSettings, Active, 0, kProfileCount - 1),
    ZV_TEXT(MouseSettings, BGFilesPath, 1, kPathChars, kPathChars - 1),
    ZV_INTS(MouseSettings, ProfileSection, kProfileCount, 0, kProfileCount - 1),
};

constexpr FieldInfo kProfile[] = {
    ZV_INT(ProfileSettings, GroupID, 0, 20),
    ZV_TEXT(ProfileSettings, Profil_Name, 1, kNameChars, kNameChars - 1),
    ZV_INT(ProfileSettings, DPI_Cur, 0, 6),
    ZV_ANY(ProfileSettings, DPI_Color, kLevelCount),
    ZV_INTS(ProfileSettings, DPI_Value, kLevelCount, 0, 7),
    ZV_INT(ProfileSettings, POLLRATE_VALUE, 0, 3),
    ZV_INT(ProfileSettings, Enable_light, 0, 1),
    ZV_INT(ProfileSettings, Cycle_enable, 0, 1),
    ZV_INT(ProfileSettings, light_type, 0, 6),
    ZV_ANY(ProfileSettings, light_Color, kLevelCount),
    ZV_ANY(ProfileSettings, light_Cycle, kLevelCount),
    ZV_INT(ProfileSettings, light_bright_colorID, 0, 6),
    ZV_INT(ProfileSettings, light_bright, 0, 5),
    ZV_INT(ProfileSettings, light_speed, 1, 5),
    ZV_INT(ProfileSettings, lift_height, 0, 3),
    ZV_INT(ProfileSettings, DBClick_Speed, 1, 10),
    ZV_INT(ProfileSettings, Scroll_Speed, 1, 10),
    ZV_INT(ProfileSettings, Mouse_Speed, 1, 10),
    ZV_INT(ProfileSettings, scroll_page, 0, 1),
    ZV_INT(ProfileSettings, mouse_enhance, 0, 1),
    ZV_INT(ProfileSettings, GamingMode, 0, 1),
    ZV_TEXT(ProfileSettings, SYNCFilesPath, 1, kPathChars, kPathChars - 1),
    ZV_TEXT(ProfileSettings, ExePath, kCarriedPaths, kPathChars, kPathChars - 1),
    ZV_TEXT(ProfileSettings, ExeName, kCarriedPaths, kPathChars, kPathChars - 1),
    {"ButtonAssigned", FieldKind::Buttons, offsetof(ProfileSettings, ButtonAssigned), kButtonCount, 0, 0, 0, 0,
     false},
};

#undef ZV_INT
#undef ZV_INTS
#undef ZV_ANY
#undef ZV_TEXT

}  // namespace

std::span<const FieldInfo> HeaderFields() { return kHeader; }
std::span<const FieldInfo> ProfileFields() { return kProfile; }

const FieldInfo* FindField(std::span<const FieldInfo> table, std::string_view name) {
    for (const FieldInfo& f : table) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace zv
