#pragma once
// The numbers and names shared with the device helper and between the app's
// own windows and the command line: window messages, window titles, bus names
// and warning codes. The numbers are fixed: a helper built elsewhere uses the
// same ones. Qt-free, so the command line can use it in any build.

#include <cstdint>

namespace zv {

struct Message {
    uint32_t id = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
};

inline constexpr uint32_t kWmClose = 0x0010;

// App -> helper (sent; the result is ignored).
inline constexpr uint32_t kWmHidApply = 1279;  // the settings file holds newly applied settings
inline constexpr uint32_t kWmHidReset = 1281;  // the current profile was reset (nothing written)

// Helper -> main window.
inline constexpr uint32_t kWmSettingsReload = 1285;
inline constexpr uint32_t kWmDpiLevel = 1286;  // wParam profile slot, lParam level 0..6
inline constexpr uint32_t kWmSettingsReload2 = 1287;
inline constexpr uint32_t kWmAppQuit = 1321;
inline constexpr uint32_t kWmOsdSwitch = 1322;    // wParam the new Show_OSD value
inline constexpr uint32_t kWmMouseDevice = 2325;  // wParam one of the two below
inline constexpr uint32_t kWmMouseArrive = 2326;
inline constexpr uint32_t kWmMouseRemove = 2327;

// Exact titles by which windows find each other.
inline constexpr const char* kMainWindowTitle = "Qarv ZurideVizav";
inline constexpr const char* kHelperWindowTitle = "Qarv ZurideVizav_Hid";
inline constexpr const char* kPreferenceWindowTitle = "Qarv ZurideVizav_Preference";
inline constexpr const char* kMacroWindowTitle = "Qarv ZurideVizav_Macro";
inline constexpr const char* kWarningWindowTitle = "Qarv ZurideVizav_Warning";  // the one warning title
inline constexpr const char* kInfomationWindowTitle = "Qarv ZurideVizav_Infomation";

// The D-Bus side of the two titles other processes look up.
inline constexpr const char* kMainBusName = "org.qarv.ZurideVizav.Main";
inline constexpr const char* kHelperBusName = "org.qarv.ZurideVizav.Hid";
inline constexpr const char* kWindowObjectPath = "/Window";
inline constexpr const char* kWindowInterface = "org.qarv.ZurideVizav.Window";

// Message codes of the warning window: the key of its text in the language
// file's "WARN_TEXT" section. Codes 12 and 15 have no text and are not used.
enum class Warning : int {
    None = 0,
    LastLeftClick = 11,        // the choice would leave no button with the left click (160)
    ListFull = 13,             // the macro or recoil list already holds 100 entries
    EventLimit = 14,           // recording stopped: a macro holds at most 92 events
    NameTaken = 16,            // another profile has that name
    TooManySequences = 17,     // a fifth button would run a macro or recoil sequence
    EntryInUse = 18,           // a button of some profile uses the entry
    ResetQuestion = 19,        // "reset this profile?": OK and Cancel
    KeptOverOtherWriter = 20,  // Apply wrote the user's values over another program's (the fields follow)
    UnappliedQuestion = 21,    // "apply the edits first?" (Apply, Discard, Back) before they would go
};

inline constexpr int WarningCode(Warning warning) {
    return static_cast<int>(warning);
}

}  // namespace zv
