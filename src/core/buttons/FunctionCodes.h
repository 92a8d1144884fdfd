#pragma once
// Every button function code, declared once: what the device helper plays for
// it, the Linux key or button it holds, its English name (the log's, and the
// shipped English language file's FUNC_STRING text), and where the function
// menu shows it. Validation, the menu, the helper's plans and its log derive
// from this table.

#include <linux/input-event-codes.h>

#include <cstdint>
#include <string_view>

namespace zv {

// What the device helper does for a button with the function.
enum class FunctionPlay : uint8_t {
    Nothing,      // disabled; and the menu's category rows, never stored by the app
    Hold,         // linuxCode is held for as long as the button is held
    DoubleClick,  // two left clicks
    Macro,        // the entry's events, with its repeat mode
    Recoil,       // the left button held, the shots played
    GameKey,      // the entry's events (or the built-in one-key macro) once
    LevelUp,      // the next resolution level that is on
    LevelDown,
    LevelCycle,
    Sniper,        // the lowest level while held
    NextProfile,   // the next profile in use
    FirmwareOnly,  // report rate and lighting: only the mouse's firmware can
};

struct FunctionCode {
    uint8_t code;
    FunctionPlay play;
    uint16_t linuxCode;     // Hold: the key or button held; 0 otherwise
    std::string_view name;  // English
    // Where the function menu shows it: 0 a row of the menu itself, otherwise
    // the category code whose sub-menu holds it.
    uint8_t menuParent = 0;
    bool gamingOnly = false;  // a row of the menu only in gaming mode
};

inline constexpr uint8_t kMediaCategory = 168;
inline constexpr uint8_t kLevelCategory = 169;
inline constexpr uint8_t kBrowserCategory = 170;

// In code order; the menu shows its rows in this order.
inline constexpr FunctionCode kFunctionCodes[] = {
    {160, FunctionPlay::Hold, BTN_LEFT, "Left click"},
    {161, FunctionPlay::Hold, BTN_RIGHT, "Right click"},
    {162, FunctionPlay::Hold, BTN_MIDDLE, "Middle click"},
    {163, FunctionPlay::Hold, BTN_SIDE, "Back"},
    {164, FunctionPlay::Hold, BTN_EXTRA, "Forward"},
    {165, FunctionPlay::DoubleClick, 0, "Double click"},
    {166, FunctionPlay::Macro, 0, "Macro"},
    {167, FunctionPlay::Recoil, 0, "Recoil control"},
    {168, FunctionPlay::Nothing, 0, "Media"},
    {169, FunctionPlay::Nothing, 0, "Sensitivity"},
    {170, FunctionPlay::Nothing, 0, "Browser"},
    {171, FunctionPlay::Nothing, 0, "Disabled"},
    {172, FunctionPlay::GameKey, 0, "Game key M", 0, true},
    {173, FunctionPlay::GameKey, 0, "Game key =", 0, true},
    {174, FunctionPlay::GameKey, 0, "Game key F", 0, true},
    {175, FunctionPlay::GameKey, 0, "Game key 0", 0, true},
    {176, FunctionPlay::GameKey, 0, "Game key 9", 0, true},
    {177, FunctionPlay::GameKey, 0, "Game key 8", 0, true},
    {178, FunctionPlay::GameKey, 0, "Game key 7", 0, true},
    {192, FunctionPlay::Hold, KEY_PLAYPAUSE, "Play/Pause", kMediaCategory},
    {193, FunctionPlay::Hold, KEY_STOPCD, "Stop", kMediaCategory},
    {194, FunctionPlay::Hold, KEY_PREVIOUSSONG, "Previous track", kMediaCategory},
    {195, FunctionPlay::Hold, KEY_NEXTSONG, "Next track", kMediaCategory},
    {196, FunctionPlay::Hold, KEY_VOLUMEUP, "Volume up", kMediaCategory},
    {197, FunctionPlay::Hold, KEY_VOLUMEDOWN, "Volume down", kMediaCategory},
    {198, FunctionPlay::Hold, KEY_MUTE, "Mute", kMediaCategory},
    {199, FunctionPlay::Hold, KEY_MEDIA, "Media player", kMediaCategory},
    {200, FunctionPlay::Hold, KEY_CALC, "Calculator", kMediaCategory},
    {201, FunctionPlay::Hold, KEY_FILE, "File manager", kMediaCategory},
    {202, FunctionPlay::Hold, KEY_MAIL, "E-mail", kMediaCategory},
    {208, FunctionPlay::LevelUp, 0, "DPI up", kLevelCategory},
    {209, FunctionPlay::LevelDown, 0, "DPI down", kLevelCategory},
    {210, FunctionPlay::LevelCycle, 0, "DPI cycle", kLevelCategory},
    {211, FunctionPlay::Sniper, 0, "Sniper (hold)", kLevelCategory},
    {212, FunctionPlay::FirmwareOnly, 0, "Report rate", kLevelCategory},
    {213, FunctionPlay::NextProfile, 0, "Next profile", kLevelCategory},
    {214, FunctionPlay::FirmwareOnly, 0, "Lighting effect", kLevelCategory},
    {215, FunctionPlay::FirmwareOnly, 0, "Lighting on/off", kLevelCategory},
    {224, FunctionPlay::Hold, KEY_HOMEPAGE, "Browser home", kBrowserCategory},
    {225, FunctionPlay::Hold, KEY_BACK, "Browser back", kBrowserCategory},
    {226, FunctionPlay::Hold, KEY_FORWARD, "Browser forward", kBrowserCategory},
    {227, FunctionPlay::Hold, KEY_REFRESH, "Refresh", kBrowserCategory},
    {228, FunctionPlay::Hold, KEY_STOP, "Stop loading", kBrowserCategory},
    {229, FunctionPlay::Hold, KEY_SEARCH, "Search", kBrowserCategory},
    {230, FunctionPlay::Hold, KEY_BOOKMARKS, "Favourites", kBrowserCategory},
};

// The row of a code; null for a code that is not a function.
constexpr const FunctionCode* FindFunctionCode(int code) {
    for (const FunctionCode& row : kFunctionCodes) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// Function type codes valid in an entry.
constexpr bool IsValidFunctionCode(int code) {
    return FindFunctionCode(code) != nullptr;
}

// Codes from first to last; {0, -1} holds none.
struct CodeRange {
    int first;
    int last;
    constexpr bool Contains(int code) const { return code >= first && code <= last; }
};

// The sub-item codes of a category code (its sub-menu, in the table's order
// and without gaps), or {0, -1} for other codes.
constexpr CodeRange CategorySubItems(int category) {
    CodeRange range{0, -1};
    for (const FunctionCode& row : kFunctionCodes) {
        if (category != 0 && row.menuParent == category) {
            range.first = range.first == 0 ? row.code : range.first;
            range.last = row.code;
        }
    }
    return range;
}

}  // namespace zv
