#include "core/buttons/DeviceKeyTable.h"

#include <array>

namespace zv {

namespace {

constexpr DeviceKey kTable[] = {
    {16, 0xC0, "~"},
    {17, 0x31, "1"},
    {18, 0x51, "Q"},
    {19, 0x09, "TAB"},
    {20, 0x41, "A"},
    {21, 0x1B, "ESC"},
    {22, 0x5A, "Z"},
    {23, 0, "(MuHenkan)"},
    {24, 0x70, "F1"},
    {25, 0x32, "2"},
    {26, 0x57, "W"},
    {27, 0x14, "Caps Lock"},
    {28, 0x53, "S"},
    {29, 0, ""},
    {30, 0x58, "X"},
    {31, 0, ""},
    {32, 0x71, "F2"},
    {33, 0x33, "3"},
    {34, 0x45, "E"},
    {35, 0x72, "F3"},
    {36, 0x44, "D"},
    {37, 0x73, "F4"},
    {38, 0x43, "C"},
    {39, 0, "Hanguel(Korean)"},
    {40, 0x35, "5"},
    {41, 0x34, "4"},
    {42, 0x52, "R"},
    {43, 0x54, "T"},
    {44, 0x46, "F"},
    {45, 0x47, "G"},
    {46, 0x56, "V"},
    {47, 0x42, "B"},
    {48, 0x36, "6"},
    {49, 0x37, "7"},
    {50, 0x55, "U"},
    {51, 0x59, "Y"},
    {52, 0x4A, "J"},
    {53, 0x48, "H"},
    {54, 0x4D, "M"},
    {55, 0x4E, "N"},
    {56, 0xBB, "="},
    {57, 0x38, "8"},
    {58, 0x49, "I"},
    {59, 0xDD, "]"},
    {60, 0x4B, "K"},
    {61, 0x75, "F6"},
    {62, 0xBC, ","},
    {63, 0, "`(Dos/v)"},
    {64, 0x77, "F8"},
    {65, 0x39, "9"},
    {66, 0x4F, "O"},
    {67, 0x76, "F7"},
    {68, 0x4C, "L"},
    {69, 0, "Henkan(Dos/v)"},
    {70, 0xBE, "."},
    {71, 0, "Katakana(Dos/v)"},
    {72, 0xBD, "-"},
    {73, 0x30, "0"},
    {74, 0x50, "P"},
    {75, 0xDB, "["},
    {76, 0xBA, ";"},
    {77, 0xDE, "'"},
    {78, 0, "$/}(102W)"},
    {79, 0xBF, "/"},
    {80, 0x78, "F9"},
    {81, 0x79, "F10"},
    {82, 0, "V-(Dos/v)"},
    {83, 0x08, "Backspace"},
    {84, 0xDC, "\\"},
    {85, 0x74, "F5"},
    {86, 0x0D, "Enter"},
    {87, 0x20, "Space Bar"},
    {88, 0x2D, "Insert"},
    {89, 0x7B, "F12"},
    {90, 0x68, "(8)"},
    {91, 0x65, "(5)"},
    {92, 0x62, "(2)"},
    {93, 0x60, "(0)"},
    {94, 0x6F, "(/)"},
    {95, 0x27, "Right"},
    {96, 0x2E, "Delete"},
    {97, 0x7A, "F11"},
    {98, 0x67, "(7)"},
    {99, 0x64, "(4)"},
    {100, 0x61, "(1)"},
    {101, 0, "NA"},
    {102, 0x90, "Num Lock"},
    {103, 0x28, "Down"},
    {104, 0x21, "Pageup"},
    {105, 0x22, "Pagedown"},
    {106, 0x69, "(9)"},
    {107, 0x66, "(6)"},
    {108, 0x63, "(3)"},
    {109, 0x6E, "(.)"},
    {110, 0x6A, "(*)"},
    {111, 0x6D, "(-)"},
    {112, 0x24, "Home"},
    {113, 0x23, "End"},
    {114, 0x6B, "(+)"},
    {115, 0, "NA"},
    {116, 0x6C, "(Enter)"},
    {117, 0x26, "Up"},
    {118, 0x13, "Pause/Break"},
    {119, 0x25, "Left"},
    {120, 0, "NA"},
    {121, 0x91, "Scroll Lock"},
    {122, 0x2C, "PrtScr"},
    {123, 0, "NA"},
    {124, 0, "NA"},
    {125, 0xA4, "L Alt"},
    {126, 0, ""},
    {127, 0xA5, "R Alt"},
    {128, 0, ""},
    {129, 0, ""},
    {130, 0, ""},
    {131, 0xA0, "L Shift"},
    {132, 0, ""},
    {133, 0, ""},
    {134, 0xA1, "R Shift"},
    {135, 0, "Profile"},
    {136, 0xA2, "L Ctrl"},
    {137, 0, ""},
    {138, 0, ""},
    {139, 0, ""},
    {140, 0, ""},
    {141, 0, ""},
    {142, 0xA3, "R Ctrl"},
    {143, 0, "Mute"},
    {154, 0x5D, "App"},
    {155, 0, "DPad NE"},
    {156, 0x5B, "Win"},
    {157, 0, "DPad SE"},
    {158, 0, "DPad SW"},
    {159, 0xFB, "DPad NW"},
    {160, 0x5C, ""},
    {240, 0, "Left Button"},
    {241, 0, "Right Button"},
    {242, 0, "Middle Button"},
    {244, 0, "Left Windows"},
    {245, 0, "Right Windows"},
    {246, 0, "Forward"},
    {247, 0, "Backward"},
};

// Direct index by code; -1 for codes without a row.
constexpr std::array<int16_t, 256> MakeIndex() {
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
    if (vk <= 0) {
        return 0;
    }
    int code = 0;
    for (const DeviceKey& key : kTable) {
        if (key.vk == vk) {
            code = key.code;
        }
    }
    return code;
}

std::string_view ShortKeyName(int code) {
    if (code < 0 || code > 255 || kIndex[code] < 0) {
        return {};
    }
    return kTable[kIndex[code]].name;
}

std::string_view EventCodeName(int code) {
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
