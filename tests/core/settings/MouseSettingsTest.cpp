/*
 * Tests of the MouseSettings validation and helpers. ValidateSettings corrects header fields and
 * the profiles below Totle, and ValidateProfile replaces each out-of-range profile value with its
 * default. RestoreProfileDefaults resets a profile while keeping a few choices, and the text
 * helpers cut UTF-16 fields without splitting surrogate pairs. ValidDefaults supplies a validated
 * baseline that each test then damages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/settings/MouseSettings.h"

namespace zv {
namespace {

std::unique_ptr<MouseSettings> ValidDefaults() {
    // Baseline: six profiles, the first one current, slot i mapped to section i, then validated so
    // each test starts from a consistent state.
    auto s = std::make_unique<MouseSettings>();
    ResetSettings(*s);
    s->Totle = 6;
    s->Current = 0;
    for (int i = 0; i < kProfileCount; ++i) {
        s->ProfileSection[i] = i;
    }
    ValidateSettings(*s);
    return s;
}

TEST(ValidateSettings, HeaderOutOfRange) {
    struct Case {
        const char* name;
        int32_t totle, current, active, section3;
        int32_t wantTotle, wantCurrent, wantActive, wantSection3;
    };
    // Worked: Totle 9 is out of range and becomes 1, which makes Current 4 and Active 2 invalid,
    // so both drop to 0. Current 3 with Totle 3 is one past the last profile and resets, while
    // Active 1 stays. A section number of 9 falls back to the slot's own number, 3.
    const Case cases[] = {
        {"TotleNine", 9, 4, 2, 3, 1, 0, 0, 3},
        {"CurrentBeyondTotle", 3, 3, 1, 2, 3, 0, 1, 2},
        {"SectionOutOfRangeKeepsSlotNumber", 6, 0, 0, 9, 6, 0, 0, 3},
    };
    for (const Case& c : cases) {
        auto s = ValidDefaults();
        s->Totle = c.totle;
        s->Current = c.current;
        s->Active = c.active;
        s->ProfileSection[3] = c.section3;
        ValidateSettings(*s);
        EXPECT_EQ(s->Totle, c.wantTotle) << c.name;
        EXPECT_EQ(s->Current, c.wantCurrent) << c.name;
        EXPECT_EQ(s->Active, c.wantActive) << c.name;
        EXPECT_EQ(s->ProfileSection[3], c.wantSection3) << c.name;
    }
}

TEST(ValidateSettings, BothDisplaySwitchesInOnePass) {
    auto s = ValidDefaults();
    s->Show_TrayIcon = 7;
    s->Show_OSD = -3;
    // Both display switches are corrected in the same call, each to 1.
    EXPECT_TRUE(ValidateSettings(*s));
    EXPECT_EQ(s->Show_TrayIcon, 1);
    EXPECT_EQ(s->Show_OSD, 1);
    s->lan_id = 5;
    ValidateSettings(*s);
    // A language id of 5 falls back to 0.
    EXPECT_EQ(s->lan_id, 0);
}

TEST(ValidateSettings, ProfilesAtOrAboveTotleAreLeftAlone) {
    auto s = ValidDefaults();
    s->Totle = 2;
    s->Profiles[1].DPI_Cur = 40;
    s->Profiles[4].DPI_Cur = 40;
    // Only profiles 0 and 1 lie below Totle 2, so profile 1's DPI_Cur is reset to 3 and profile
    // 4's stays 40.
    ValidateSettings(*s);
    EXPECT_EQ(s->Profiles[1].DPI_Cur, 3);
    EXPECT_EQ(s->Profiles[4].DPI_Cur, 40);
}

TEST(ValidateProfile, ReplacesEachOutOfRangeValueWithItsDefault) {
    ProfileSettings p{};
    ResetProfile(p);
    // The defaults checked below are those ValidateProfile installs on a freshly reset profile.
    EXPECT_TRUE(ValidateProfile(p, false));
    EXPECT_EQ(p.GroupID, 0);
    EXPECT_EQ(p.DPI_Cur, 3);
    for (int i = 0; i < kLevelCount; ++i) {
        EXPECT_EQ(p.DPI_Value[i], i + 1);
    }
    EXPECT_EQ(p.POLLRATE_VALUE, 2);
    EXPECT_EQ(p.Enable_light, 1);
    EXPECT_EQ(p.light_bright, 5);
    EXPECT_EQ(p.light_speed, 3);
    EXPECT_EQ(p.DBClick_Speed, 4);
    EXPECT_EQ(p.Scroll_Speed, 3);
    EXPECT_EQ(p.Mouse_Speed, 5);
    // Default function code per button, in button order; the eighth is 0x00.
    const uint8_t codes[] = {0xA0, 0xA1, 0xA2, 0xD0, 0xA4, 0xA3, 0xD1, 0x00};
    for (int i = 0; i < kButtonCount; ++i) {
        EXPECT_EQ(p.ButtonAssigned[i].functionType, codes[i]);
        EXPECT_EQ(p.ButtonAssigned[i].buttonNumber, i + 1);
        EXPECT_EQ(p.ButtonAssigned[i].sourceIndex, -1);
    }
    // A valid profile is not changed, except for button 8, refilled every time.
    EXPECT_TRUE(ValidateProfile(p, false));
    EXPECT_EQ(p.ButtonAssigned[7].functionType, 0x00);
}

TEST(ValidateProfile, ButtonEntryRefillKeepsByteThreeAndValidEntriesStay) {
    ProfileSettings p{};
    ResetProfile(p);
    ValidateProfile(p, false);
    // A macro entry with steps and a source index is valid and must come through unchanged.
    ButtonAssignment& macro = p.ButtonAssigned[2];
    macro.functionType = 0xA6;
    macro.stepCount = 3;
    macro.steps[0] = 17;
    macro.sourceIndex = 4;
    ButtonAssignment& broken = p.ButtonAssigned[1];
    broken.functionType = 0xB3;  // just past the first valid range
    broken.reserved3 = 0x5A;
    broken.steps[10] = 1;
    broken.repeatType = 2;
    // The broken entry takes button 2's default code 0xA1, its steps and repeat type are cleared
    // and its source index becomes -1, but reserved3 keeps its byte.
    ValidateProfile(p, false);
    EXPECT_EQ(macro.functionType, 0xA6);
    EXPECT_EQ(macro.sourceIndex, 4);
    EXPECT_EQ(broken.functionType, 0xA1);
    EXPECT_EQ(broken.reserved3, 0x5A);
    EXPECT_EQ(broken.steps[10], 0);
    EXPECT_EQ(broken.repeatType, 0);
    EXPECT_EQ(broken.sourceIndex, -1);
}

TEST(RestoreProfileDefaults, KeepsModeCycleAndColourIdResetsTheRest) {
    ProfileSettings p{};
    ResetProfile(p);
    ValidateProfile(p, false);
    p.GamingMode = 1;
    p.Cycle_enable = 1;
    p.light_bright_colorID = 4;
    p.DPI_Color[2] = 0x123456;
    p.light_Color[0] = 0x00FF00;
    p.DPI_Cur = 6;
    SetFieldText(p.Profil_Name, u"Sniper");
    p.ButtonAssigned[0].functionType = 0xA5;
    // Kept: GamingMode, Cycle_enable and light_bright_colorID. The DPI and light colours, the
    // current DPI level, the name and the button codes go back to defaults.
    RestoreProfileDefaults(p);
    EXPECT_EQ(p.GamingMode, 1);
    EXPECT_EQ(p.Cycle_enable, 1);
    EXPECT_EQ(p.light_bright_colorID, 4);
    EXPECT_EQ(p.DPI_Color[2], 0x00FF00);
    EXPECT_EQ(p.light_Color[0], 0x0000FF);
    EXPECT_EQ(p.light_Color[1], 0x00FF00);
    EXPECT_EQ(p.DPI_Cur, 3);
    EXPECT_EQ(FieldText(p.Profil_Name), u"");
    EXPECT_EQ(p.ButtonAssigned[0].functionType, 0xA0);
}

TEST(FieldText, CutsToFieldSizeWithoutSplittingPairs) {
    ProfileSettings p{};
    // 80 units are cut to 49, the most the field keeps.
    SetFieldText(p.Profil_Name, std::u16string(80, u'n'));
    EXPECT_EQ(FieldText(p.Profil_Name).size(), 49u);
    std::u16string name(48, u'a');
    name += u"\U0001F5B1";  // a surrogate pair across the cut
    SetFieldText(p.Profil_Name, name);
    // 48 'a's plus a pair make 50 units; a cut at 49 would split the pair, so the whole pair is
    // dropped.
    EXPECT_EQ(FieldText(p.Profil_Name), std::u16string(48, u'a'));
    SetFieldText(p.Profil_Name, u"x");
    EXPECT_EQ(p.Profil_Name[2], 0);  // the rest of the field is cleared
}

TEST(ResolutionText, LevelOffShowsX) {
    // Level 0 means off and shows X; other levels show their resolution.
    EXPECT_EQ(ResolutionText(0), "X");
    EXPECT_EQ(ResolutionText(1), "600");
    EXPECT_EQ(ResolutionText(7), "7000");
}

}  // namespace
}  // namespace zv
