#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/buttons/DeviceKeyTable.h"
#include "core/input/VirtualKeys.h"

namespace zv {
namespace {

// Every device key with a virtual-key code must be reachable from some keysym,
// or a user can never record it. DPad NW's code is a mouse-side function no
// keyboard sends.
TEST(VirtualKeysTest, EveryRecordableDeviceKeyHasAKeysym) {
    std::set<int> reachable;
    for (const KeysymVirtualKey& row : KeysymVirtualKeyTable()) {
        reachable.insert(row.vk);
    }
    for (const DeviceKey& key : DeviceKeyTable()) {
        if (key.vk == 0 || key.name == "DPad NW") {
            continue;
        }
        EXPECT_TRUE(reachable.count(key.vk)) << "device key " << int(key.code) << " \"" << key.name
                                             << "\" (vk 0x" << std::hex << key.vk << ")";
    }
}

// What a key becomes all the way to the name the editor shows, with the flag
// a press carries.
TEST(VirtualKeysTest, KeysymsReachTheDeviceKeyWithTheExtendedFlag) {
    struct Case {
        uint32_t keysym;
        const char* what;
        int vk;
        bool extended;
        std::string deviceName;
    };
    const Case cases[] = {
        {0x61, "a", 0x41, false, "A"},
        {0x41, "A (Caps Lock on)", 0x41, false, "A"},
        {0x21, "exclam (Shift+1)", 0x31, false, "1"},
        {0x60, "grave", 0xC0, false, "~"},
        {0xFFBE, "F1", 0x70, false, "F1"},
        {0xFFC9, "F12", 0x7B, false, "F12"},
        {0xFF0D, "Return", 0x0D, false, "Enter"},
        {0xFF8D, "KP_Enter", 0x6C, true, "(Enter)"},
        {0xFFAF, "KP_Divide", 0x6F, true, "(/)"},
        {0xFFAA, "KP_Multiply", 0x6A, false, "(*)"},
        {0xFFB7, "KP_7", 0x67, false, "(7)"},
        {0xFF95, "KP_Home (Num Lock off)", 0x67, false, "(7)"},
        {0xFF9E, "KP_Insert", 0x60, false, "(0)"},
        {0xFF9F, "KP_Delete", 0x6E, false, "(.)"},
        {0xFF50, "Home", 0x24, true, "Home"},
        {0xFF51, "Left", 0x25, true, "Left"},
        {0xFF56, "Next", 0x22, true, "Pagedown"},
        {0xFF63, "Insert", 0x2D, true, "Insert"},
        {0xFFFF, "Delete", 0x2E, true, "Delete"},
        {0xFF61, "Print", 0x2C, true, "PrtScr"},
        {0xFF13, "Pause", 0x13, false, "Pause/Break"},
        {0xFF7F, "Num_Lock", 0x90, true, "Num Lock"},
        {0xFFE1, "Shift_L", 0xA0, false, "L Shift"},
        {0xFFE2, "Shift_R", 0xA1, false, "R Shift"},
        {0xFFE3, "Control_L", 0xA2, false, "L Ctrl"},
        {0xFFE4, "Control_R", 0xA3, true, "R Ctrl"},
        {0xFFE9, "Alt_L", 0xA4, false, "L Alt"},
        {0xFFEA, "Alt_R", 0xA5, true, "R Alt"},
        {0xFE03, "ISO_Level3_Shift (AltGr)", 0xA5, true, "R Alt"},
        {0xFFEB, "Super_L", 0x5B, true, "Win"},
        {0xFFEC, "Super_R", 0x5C, true, ""},  // known to the device, without a name
        {0xFF67, "Menu", 0x5D, true, "App"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto key = VirtualKeyFromKeysym(c.keysym);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->vk, c.vk);
        EXPECT_EQ(key->extended, c.extended);
        const int code = DeviceKeyFromVk(key->vk);
        EXPECT_NE(code, 0);
        EXPECT_EQ(std::string(ShortKeyName(code)), c.deviceName);
    }
}

TEST(VirtualKeysTest, UnknownKeysymsAreNotReported) {
    for (uint32_t keysym : {0u, 0xFFu, 0xFE50u /* dead_grave */, 0xFFFFFFu}) {
        EXPECT_FALSE(VirtualKeyFromKeysym(keysym).has_value()) << std::hex << keysym;
    }
}

// Keys of other scripts record as the key at the same place of a US keyboard;
// a known keysym always wins over the position.
TEST(VirtualKeysTest, UnknownKeysymsFallBackToTheKeyPosition) {
    struct Case {
        uint32_t keysym;
        uint32_t keycode;
        int vk;  // 0: not reported
    };
    const Case cases[] = {
        {0x6C6 /* Cyrillic_ef */, 38, 0x41},
        {0x6CA /* Cyrillic_shorti */, 24, 0x51},
        {0x6C2 /* Cyrillic_be */, 59, 0xBC},
        {0x6A3 /* Cyrillic_io */, 49, 0xC0},
        {0x7E1 /* Greek_alpha */, 10, 0x31},
        {0x6DA /* Cyrillic_ze */, 61, 0xBF},
        {0x6C6, 51, 0xDC},
        {0x61 /* a, AZERTY Q place */, 24, 0x41},
        {0x6C6, 0, 0},
        {0x6C6, 22, 0},  // BackSpace's place: never by position
        {0x6C6, 37, 0},
        {0x6C6, 9, 0},
        {0x6C6, 62, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.keysym << " at " << std::dec << c.keycode);
        const auto key = VirtualKeyFromKey(c.keysym, c.keycode);
        EXPECT_EQ(key ? key->vk : 0, c.vk);
    }
}

TEST(VirtualKeysTest, MouseButtons) {
    struct Case {
        int button;
        bool release;
        uint32_t message;
        uint32_t extra;
    };
    const Case cases[] = {
        {1, false, 0x201, 0}, {1, true, 0x202, 0}, {3, false, 0x204, 0}, {3, true, 0x205, 0},
        {2, false, 0x207, 0}, {2, true, 0x208, 0}, {8, false, 0x20B, 1}, {8, true, 0x20C, 1},
        {9, false, 0x20B, 2}, {9, true, 0x20C, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const auto report = MouseReportFromButton(c.button, c.release);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->message, c.message);
        EXPECT_EQ(report->extraButton, c.extra);
    }
    for (int wheelOrOther : {0, 4, 5, 6, 7, 10}) {
        EXPECT_FALSE(MouseReportFromButton(wheelOrOther, false).has_value()) << wheelOrOther;
    }
}

}  // namespace
}  // namespace zv
