/*
 * Holds the constant table of device key codes and the lookups over it. A compile-time array maps
 * each code 0..255 to its row, so FindDeviceKey, ShortKeyName and EventCodeName answer without
 * searching. DeviceKeyFromVk scans the table for a virtual key instead. A compile-time check keeps
 * every non-zero virtual key on a single row, so that reverse lookup gives one answer.
 */
#include "core/buttons/DeviceKeyTable.h"

#include <linux/input-event-codes.h>

#include <array>

namespace zv {

namespace {

// Rows are in code order but not contiguous: 144..153, 161..239 and 243 have no row. Rows with vk
// 0 can be named but cannot be reached from a virtual key. A Linux code may sit on several rows,
// for example KEY_LEFTMETA on 156 and 244 and KEY_RIGHTMETA on 160 and 245, so there is no unique
// way back from a Linux code.
constexpr DeviceKey kTable[] = {
    {16, 0xC0, "~", KEY_GRAVE},
    {17, 0x31, "1", KEY_1},
    {18, 0x51, "Q", KEY_Q},
    {19, 0x09, "TAB", KEY_TAB},
    {20, 0x41, "A", KEY_A},
    {21, 0x1B, "ESC", KEY_ESC},
    {22, 0x5A, "Z", KEY_Z},
    {23, 0, "(MuHenkan)", KEY_MUHENKAN},
    {24, 0x70, "F1", KEY_F1},
    {25, 0x32, "2", KEY_2},
    {26, 0x57, "W", KEY_W},
    {27, 0x14, "Caps Lock", KEY_CAPSLOCK},
    {28, 0x53, "S", KEY_S},
    {29, 0, "", 0},
    {30, 0x58, "X", KEY_X},
    {31, 0, "", 0},
    {32, 0x71, "F2", KEY_F2},
    {33, 0x33, "3", KEY_3},
    {34, 0x45, "E", KEY_E},
    {35, 0x72, "F3", KEY_F3},
    {36, 0x44, "D", KEY_D},
    {37, 0x73, "F4", KEY_F4},
    {38, 0x43, "C", KEY_C},
    {39, 0, "Hanguel(Korean)", KEY_HANGEUL},
    {40, 0x35, "5", KEY_5},
    {41, 0x34, "4", KEY_4},
    {42, 0x52, "R", KEY_R},
    {43, 0x54, "T", KEY_T},
    {44, 0x46, "F", KEY_F},
    {45, 0x47, "G", KEY_G},
    {46, 0x56, "V", KEY_V},
    {47, 0x42, "B", KEY_B},
    {48, 0x36, "6", KEY_6},
    {49, 0x37, "7", KEY_7},
    {50, 0x55, "U", KEY_U},
    {51, 0x59, "Y", KEY_Y},
    {52, 0x4A, "J", KEY_J},
    {53, 0x48, "H", KEY_H},
    {54, 0x4D, "M", KEY_M},
    {55, 0x4E, "N", KEY_N},
    {56, 0xBB, "=", KEY_EQUAL},
    {57, 0x38, "8", KEY_8},
    {58, 0x49, "I", KEY_I},
    {59, 0xDD, "]", KEY_RIGHTBRACE},
    {60, 0x4B, "K", KEY_K},
    {61, 0x75, "F6", KEY_F6},
    {62, 0xBC, ",", KEY_COMMA},
    {63, 0, "`(Dos/v)", KEY_ZENKAKUHANKAKU},
    {64, 0x77, "F8", KEY_F8},
    {65, 0x39, "9", KEY_9},
    {66, 0x4F, "O", KEY_O},
    {67, 0x76, "F7", KEY_F7},
    {68, 0x4C, "L", KEY_L},
    {69, 0, "Henkan(Dos/v)", KEY_HENKAN},
    {70, 0xBE, ".", KEY_DOT},
    {71, 0, "Katakana(Dos/v)", KEY_KATAKANAHIRAGANA},
    {72, 0xBD, "-", KEY_MINUS},
    {73, 0x30, "0", KEY_0},
    {74, 0x50, "P", KEY_P},
    {75, 0xDB, "[", KEY_LEFTBRACE},
    {76, 0xBA, ";", KEY_SEMICOLON},
    {77, 0xDE, "'", KEY_APOSTROPHE},
    {78, 0, "$/}(102W)", KEY_102ND},
    {79, 0xBF, "/", KEY_SLASH},
    {80, 0x78, "F9", KEY_F9},
    {81, 0x79, "F10", KEY_F10},
    {82, 0, "V-(Dos/v)", KEY_YEN},
    {83, 0x08, "Backspace", KEY_BACKSPACE},
    {84, 0xDC, "\\", KEY_BACKSLASH},
    {85, 0x74, "F5", KEY_F5},
    {86, 0x0D, "Enter", KEY_ENTER},
    {87, 0x20, "Space Bar", KEY_SPACE},
    {88, 0x2D, "Insert", KEY_INSERT},
    {89, 0x7B, "F12", KEY_F12},
    {90, 0x68, "(8)", KEY_KP8},
    {91, 0x65, "(5)", KEY_KP5},
    {92, 0x62, "(2)", KEY_KP2},
    {93, 0x60, "(0)", KEY_KP0},
    {94, 0x6F, "(/)", KEY_KPSLASH},
    {95, 0x27, "Right", KEY_RIGHT},
    {96, 0x2E, "Delete", KEY_DELETE},
    {97, 0x7A, "F11", KEY_F11},
    {98, 0x67, "(7)", KEY_KP7},
    {99, 0x64, "(4)", KEY_KP4},
    {100, 0x61, "(1)", KEY_KP1},
    {101, 0, "NA", 0},
    {102, 0x90, "Num Lock", KEY_NUMLOCK},
    {103, 0x28, "Down", KEY_DOWN},
    {104, 0x21, "Pageup", KEY_PAGEUP},
    {105, 0x22, "Pagedown", KEY_PAGEDOWN},
    {106, 0x69, "(9)", KEY_KP9},
    {107, 0x66, "(6)", KEY_KP6},
    {108, 0x63, "(3)", KEY_KP3},
    {109, 0x6E, "(.)", KEY_KPDOT},
    {110, 0x6A, "(*)", KEY_KPASTERISK},
    {111, 0x6D, "(-)", KEY_KPMINUS},
    {112, 0x24, "Home", KEY_HOME},
    {113, 0x23, "End", KEY_END},
    {114, 0x6B, "(+)", KEY_KPPLUS},
    {115, 0, "NA", 0},
    {116, 0x6C, "(Enter)", KEY_KPENTER},
    {117, 0x26, "Up", KEY_UP},
    {118, 0x13, "Pause/Break", KEY_PAUSE},
    {119, 0x25, "Left", KEY_LEFT},
    {120, 0, "NA", 0},
    {121, 0x91, "Scroll Lock", KEY_SCROLLLOCK},
    {122, 0x2C, "PrtScr", KEY_SYSRQ},
    {123, 0, "NA", 0},
    {124, 0, "NA", 0},
    {125, 0xA4, "L Alt", KEY_LEFTALT},
    {126, 0, "", 0},
    {127, 0xA5, "R Alt", KEY_RIGHTALT},
    {128, 0, "", 0},
    {129, 0, "", 0},
    {130, 0, "", 0},
    {131, 0xA0, "L Shift", KEY_LEFTSHIFT},
    {132, 0, "", 0},
    {133, 0, "", 0},
    {134, 0xA1, "R Shift", KEY_RIGHTSHIFT},
    {135, 0, "Profile", 0},
    {136, 0xA2, "L Ctrl", KEY_LEFTCTRL},
    {137, 0, "", 0},
    {138, 0, "", 0},
    {139, 0, "", 0},
    {140, 0, "", 0},
    {141, 0, "", 0},
    {142, 0xA3, "R Ctrl", KEY_RIGHTCTRL},
    {143, 0, "Mute", KEY_MUTE},
    {154, 0x5D, "App", KEY_COMPOSE},
    {155, 0, "DPad NE", 0},
    {156, 0x5B, "Win", KEY_LEFTMETA},
    {157, 0, "DPad SE", 0},
    {158, 0, "DPad SW", 0},
    {159, 0xFB, "DPad NW", 0},
    {160, 0x5C, "", KEY_RIGHTMETA},
    {240, 0, "Left Button", BTN_LEFT},
    {241, 0, "Right Button", BTN_RIGHT},
    {242, 0, "Middle Button", BTN_MIDDLE},
    {244, 0, "Left Windows", KEY_LEFTMETA},
    {245, 0, "Right Windows", KEY_RIGHTMETA},
    {246, 0, "Forward", BTN_EXTRA},
    {247, 0, "Backward", BTN_SIDE},
};

// Direct index by code; -1 for codes without a row.
constexpr std::array<int16_t, 256> MakeIndex() {
    // Every slot starts at -1 so that codes without a row answer null; each row then writes its
    // own position. Codes are unique, so no row overwrites another.
    std::array<int16_t, 256> index{};
    for (auto& i : index) {
        i = -1;
    }
    for (size_t i = 0; i < std::size(kTable); ++i) {
        index[kTable[i].code] = static_cast<int16_t>(i);
    }
    return index;
}

constexpr std::array<int16_t, 256> kIndex = MakeIndex();

// Compares every pair of rows. Rows with vk 0 are skipped, because 0 means no virtual key and many
// rows share it.
constexpr bool VksAreUnique() {
    for (size_t i = 0; i < std::size(kTable); ++i) {
        for (size_t j = i + 1; j < std::size(kTable); ++j) {
            if (kTable[i].vk != 0 && kTable[i].vk == kTable[j].vk) {
                return false;
            }
        }
    }
    return true;
}
static_assert(VksAreUnique(), "the reverse lookup from virtual key to device key must be unambiguous");

}  // namespace

std::span<const DeviceKey> DeviceKeyTable() {
    return kTable;
}

int DeviceKeyFromVk(int vk) {
    // Zero or negative virtual keys return 0 at once, so the rows with vk 0 are never matched.
    if (vk <= 0) {
        return 0;
    }
    int code = 0;
    // The scan keeps the last match, but the static check leaves at most one. For example, 0x41
    // finds row 20 ("A"), while 0x07 has no row and returns 0.
    for (const DeviceKey& key : kTable) {
        if (key.vk == vk) {
            code = key.code;
        }
    }
    return code;
}

const DeviceKey* FindDeviceKey(int code) {
    // The range check comes first, so kIndex is never read outside 0..255.
    return code < 0 || code > 255 || kIndex[code] < 0 ? nullptr : &kTable[kIndex[code]];
}

std::string_view ShortKeyName(int code) {
    const DeviceKey* key = FindDeviceKey(code);
    // A row with an empty name also gives an empty view, so an empty result does not prove a code
    // has no row; code 29, for example, has a row with an empty name.
    return key ? key->name : std::string_view();
}

std::string_view EventCodeName(int code) {
    // Codes 1, 2, 4, 8 and 16 are mouse-button bits rather than device keys, so they are mapped to
    // the button rows first. Otherwise 1..15 would find no row, and 16 would show the "~" of row
    // 16. Any other code, such as 3, falls through to its own row, which for 3 gives an empty
    // name.
    switch (code) {
        case 1:
            return ShortKeyName(kLeftButtonName);
        case 2:
            return ShortKeyName(kRightButtonName);
        case 4:
            return ShortKeyName(kMiddleButtonName);
        case 8:
            return ShortKeyName(kBackwardName);
        case 16:
            return ShortKeyName(kForwardName);
        default:
            return ShortKeyName(code);
    }
}

}  // namespace zv
