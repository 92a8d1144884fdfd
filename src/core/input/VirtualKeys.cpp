#include "core/input/VirtualKeys.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

// Virtual-key codes used below.
enum : uint16_t {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkPause = 0x13,
    kVkCapital = 0x14,
    kVkHangul = 0x15,
    kVkHanja = 0x19,
    kVkEscape = 0x1B,
    kVkConvert = 0x1C,
    kVkNonConvert = 0x1D,
    kVkCancel = 0x03,
    kVkSpace = 0x20,
    kVkPrior = 0x21,
    kVkNext = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkSnapshot = 0x2C,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVkLWin = 0x5B,
    kVkRWin = 0x5C,
    kVkApps = 0x5D,
    kVkNumpad0 = 0x60,
    kVkMultiply = 0x6A,
    kVkAdd = 0x6B,
    kVkSeparator = 0x6C,
    kVkSubtract = 0x6D,
    kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70,
    kVkNumLock = 0x90,
    kVkScroll = 0x91,
    kVkLShift = 0xA0,
    kVkRShift = 0xA1,
    kVkLControl = 0xA2,
    kVkRControl = 0xA3,
    kVkLMenu = 0xA4,
    kVkRMenu = 0xA5,
    kVkVolumeMute = 0xAD,
    kVkVolumeDown = 0xAE,
    kVkVolumeUp = 0xAF,
    kVkMediaNext = 0xB0,
    kVkMediaPrev = 0xB1,
    kVkMediaStop = 0xB2,
    kVkMediaPlayPause = 0xB3,
    kVkOem1 = 0xBA,  // ;:
    kVkOemPlus = 0xBB,
    kVkOemComma = 0xBC,
    kVkOemMinus = 0xBD,
    kVkOemPeriod = 0xBE,
    kVkOem2 = 0xBF,    // /?
    kVkOem3 = 0xC0,    // `~
    kVkOem4 = 0xDB,    // [{
    kVkOem5 = 0xDC,    // \|
    kVkOem6 = 0xDD,    // ]}
    kVkOem7 = 0xDE,    // '"
    kVkOem102 = 0xE2,  // the extra key of 102-key keyboards (<>)
};

struct Row {
    uint32_t keysym;
    uint16_t vk;
    bool extended;
};

constexpr Row kFixedRows[] = {
    // Printable keys and their shifted forms (US positions).
    {0x0020, kVkSpace, false},      // space
    {0x0021, 0x31, false},          // exclam
    {0x0022, kVkOem7, false},       // quotedbl
    {0x0023, 0x33, false},          // numbersign
    {0x0024, 0x34, false},          // dollar
    {0x0025, 0x35, false},          // percent
    {0x0026, 0x37, false},          // ampersand
    {0x0027, kVkOem7, false},       // apostrophe
    {0x0028, 0x39, false},          // parenleft
    {0x0029, 0x30, false},          // parenright
    {0x002A, 0x38, false},          // asterisk
    {0x002B, kVkOemPlus, false},    // plus
    {0x002C, kVkOemComma, false},   // comma
    {0x002D, kVkOemMinus, false},   // minus
    {0x002E, kVkOemPeriod, false},  // period
    {0x002F, kVkOem2, false},       // slash
    {0x003A, kVkOem1, false},       // colon
    {0x003B, kVkOem1, false},       // semicolon
    {0x003C, kVkOem102, false},     // less: the 102nd key unshifted
    {0x003D, kVkOemPlus, false},    // equal
    {0x003E, kVkOem102, false},     // greater
    {0x003F, kVkOem2, false},       // question
    {0x0040, 0x32, false},          // at
    {0x005B, kVkOem4, false},       // bracketleft
    {0x005C, kVkOem5, false},       // backslash
    {0x005D, kVkOem6, false},       // bracketright
    {0x005E, 0x36, false},          // asciicircum
    {0x005F, kVkOemMinus, false},   // underscore
    {0x0060, kVkOem3, false},       // grave
    {0x007B, kVkOem4, false},       // braceleft
    {0x007C, kVkOem5, false},       // bar
    {0x007D, kVkOem6, false},       // braceright
    {0x007E, kVkOem3, false},       // asciitilde

    // Modifier and lock keys; left and right apart, as low-level reports give them.
    {0xFE03, kVkRMenu, true},      // ISO_Level3_Shift (AltGr)
    {0xFE20, kVkTab, false},       // ISO_Left_Tab (Shift+Tab)
    {0xFF7E, kVkRMenu, true},      // Mode_switch
    {0xFF7F, kVkNumLock, true},    // Num_Lock
    {0xFFE1, kVkLShift, false},    // Shift_L
    {0xFFE2, kVkRShift, false},    // Shift_R
    {0xFFE3, kVkLControl, false},  // Control_L
    {0xFFE4, kVkRControl, true},   // Control_R
    {0xFFE5, kVkCapital, false},   // Caps_Lock
    {0xFFE7, kVkLMenu, false},     // Meta_L (Alt on some layouts)
    {0xFFE8, kVkRMenu, true},      // Meta_R
    {0xFFE9, kVkLMenu, false},     // Alt_L
    {0xFFEA, kVkRMenu, true},      // Alt_R
    {0xFFEB, kVkLWin, true},       // Super_L
    {0xFFEC, kVkRWin, true},       // Super_R

    // Editing and navigation block.
    {0xFF08, kVkBack, false},     // BackSpace
    {0xFF09, kVkTab, false},      // Tab
    {0xFF0D, kVkReturn, false},   // Return
    {0xFF13, kVkPause, false},    // Pause
    {0xFF14, kVkScroll, false},   // Scroll_Lock
    {0xFF15, kVkSnapshot, true},  // Sys_Req (Alt+PrtScr)
    {0xFF1B, kVkEscape, false},   // Escape
    {0xFF50, kVkHome, true},      // Home
    {0xFF51, kVkLeft, true},      // Left
    {0xFF52, kVkUp, true},        // Up
    {0xFF53, kVkRight, true},     // Right
    {0xFF54, kVkDown, true},      // Down
    {0xFF55, kVkPrior, true},     // Prior (Page Up)
    {0xFF56, kVkNext, true},      // Next (Page Down)
    {0xFF57, kVkEnd, true},       // End
    {0xFF61, kVkSnapshot, true},  // Print
    {0xFF63, kVkInsert, true},    // Insert
    {0xFF67, kVkApps, true},      // Menu
    {0xFF6B, kVkCancel, true},    // Break (Ctrl+Pause)
    {0xFFFF, kVkDelete, true},    // Delete

    // Numeric keypad: both levels of each key give the keypad code. Enter is
    // reported as the keypad's own code so that it stays apart from the main
    // Enter (the device knows both keys).
    {0xFF8D, kVkSeparator, true},     // KP_Enter
    {0xFF95, kVkNumpad0 + 7, false},  // KP_Home
    {0xFF96, kVkNumpad0 + 4, false},  // KP_Left
    {0xFF97, kVkNumpad0 + 8, false},  // KP_Up
    {0xFF98, kVkNumpad0 + 6, false},  // KP_Right
    {0xFF99, kVkNumpad0 + 2, false},  // KP_Down
    {0xFF9A, kVkNumpad0 + 9, false},  // KP_Prior
    {0xFF9B, kVkNumpad0 + 3, false},  // KP_Next
    {0xFF9C, kVkNumpad0 + 1, false},  // KP_End
    {0xFF9D, kVkNumpad0 + 5, false},  // KP_Begin
    {0xFF9E, kVkNumpad0 + 0, false},  // KP_Insert
    {0xFF9F, kVkDecimal, false},      // KP_Delete
    {0xFFAA, kVkMultiply, false},     // KP_Multiply
    {0xFFAB, kVkAdd, false},          // KP_Add
    {0xFFAC, kVkDecimal, false},      // KP_Separator (the keypad comma of some layouts)
    {0xFFAD, kVkSubtract, false},     // KP_Subtract
    {0xFFAE, kVkDecimal, false},      // KP_Decimal
    {0xFFAF, kVkDivide, true},        // KP_Divide

    // Input-method keys of Japanese and Korean keyboards.
    {0xFF22, kVkNonConvert, false},  // Muhenkan
    {0xFF23, kVkConvert, false},     // Henkan
    {0xFF31, kVkHangul, false},      // Hangul
    {0xFF34, kVkHanja, false},       // Hangul_Hanja

    // Media keys.
    {0x1008FF11, kVkVolumeDown, true},      // XF86AudioLowerVolume
    {0x1008FF12, kVkVolumeMute, true},      // XF86AudioMute
    {0x1008FF13, kVkVolumeUp, true},        // XF86AudioRaiseVolume
    {0x1008FF14, kVkMediaPlayPause, true},  // XF86AudioPlay
    {0x1008FF15, kVkMediaStop, true},       // XF86AudioStop
    {0x1008FF16, kVkMediaPrev, true},       // XF86AudioPrev
    {0x1008FF17, kVkMediaNext, true},       // XF86AudioNext
};

// Fixed rows plus the runs: digits, both cases of letters, keypad digits and
// the function keys F1..F24.
constexpr size_t kRunRows = 10 + 26 + 26 + 10 + 24;
constexpr size_t kRowCount = std::size(kFixedRows) + kRunRows;

constexpr std::array<KeysymVirtualKey, kRowCount> MakeTable() {
    std::array<KeysymVirtualKey, kRowCount> table{};
    size_t n = 0;
    for (const Row& r : kFixedRows) {
        table[n++] = {r.keysym, r.vk, r.extended};
    }
    for (uint32_t i = 0; i < 10; ++i) {
        table[n++] = {0x30 + i, static_cast<uint16_t>(0x30 + i), false};          // 0..9
        table[n++] = {0xFFB0 + i, static_cast<uint16_t>(kVkNumpad0 + i), false};  // KP_0..KP_9
    }
    for (uint32_t i = 0; i < 26; ++i) {
        table[n++] = {0x41 + i, static_cast<uint16_t>(0x41 + i), false};  // A..Z
        table[n++] = {0x61 + i, static_cast<uint16_t>(0x41 + i), false};  // a..z
    }
    for (uint32_t i = 0; i < 24; ++i) {
        table[n++] = {0xFFBE + i, static_cast<uint16_t>(kVkF1 + i), false};  // F1..F24
    }
    std::sort(table.begin(), table.end(),
              [](const KeysymVirtualKey& a, const KeysymVirtualKey& b) { return a.keysym < b.keysym; });
    return table;
}

constexpr std::array<KeysymVirtualKey, kRowCount> kTable = MakeTable();

constexpr bool KeysymsAreUnique() {
    for (size_t i = 1; i < kTable.size(); ++i) {
        if (kTable[i - 1].keysym == kTable[i].keysym) {
            return false;
        }
    }
    return true;
}
static_assert(KeysymsAreUnique(), "a keysym must give exactly one virtual key");

}  // namespace

std::span<const KeysymVirtualKey> KeysymVirtualKeyTable() {
    return kTable;
}

std::optional<KeysymVirtualKey> VirtualKeyFromKeysym(uint32_t keysym) {
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), keysym,
                                     [](const KeysymVirtualKey& row, uint32_t k) { return row.keysym < k; });
    if (it == kTable.end() || it->keysym != keysym) {
        return std::nullopt;
    }
    return *it;
}

std::optional<KeysymVirtualKey> VirtualKeyFromKeycodePosition(uint32_t keycode) {
    // US keysyms of X keycodes 10..61: digit row, then the three letter rows.
    static constexpr char kPositions[] = "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
    static_assert(sizeof(kPositions) - 1 == 61 - 10 + 1);
    if (keycode < 10 || keycode > 61) {
        return std::nullopt;
    }
    const char c = kPositions[keycode - 10];
    if (c == '\0' || c == '\b' || c == '\t' || c == '\r') {
        return std::nullopt;  // modifiers and editing keys always have their keysym
    }
    return VirtualKeyFromKeysym(static_cast<unsigned char>(c));
}

std::optional<KeysymVirtualKey> VirtualKeyFromKey(uint32_t keysym, uint32_t keycode) {
    if (const auto key = VirtualKeyFromKeysym(keysym)) {
        return key;
    }
    return keycode != 0 ? VirtualKeyFromKeycodePosition(keycode) : std::nullopt;
}

std::optional<MouseReport> MouseReportFromButton(int xButton, bool release) {
    const uint32_t up = release ? 1 : 0;
    switch (xButton) {
        case 1:
            return MouseReport{0x201 + up, 0};
        case 2:
            return MouseReport{0x207 + up, 0};
        case 3:
            return MouseReport{0x204 + up, 0};
        case 8:
            return MouseReport{0x20B + up, 1};
        case 9:
            return MouseReport{0x20B + up, 2};
        default:
            return std::nullopt;
    }
}

}  // namespace zv
