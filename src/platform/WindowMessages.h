#pragma once
// The messages and window titles shared with the device helper and between the
// app's own windows. The numbers are fixed: a helper built elsewhere uses the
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
inline constexpr const char* kWarningWindowTitle = "Qarv ZurideVizav_Warning";
inline constexpr const char* kInfomationWindowTitle = "Qarv ZurideVizav_Infomation";

// The D-Bus side of the two titles other processes look up.
inline constexpr const char* kMainBusName = "org.qarv.ZurideVizav.Main";
inline constexpr const char* kHelperBusName = "org.qarv.ZurideVizav.Hid";
inline constexpr const char* kWindowObjectPath = "/Window";
inline constexpr const char* kWindowInterface = "org.qarv.ZurideVizav.Window";

}  // namespace zv
