// The main window's page rules: sliders, lighting modes, colour clicks and
// edits, the edit timer, hit tests, labels and the rename rule.

#include <gtest/gtest.h>

#include <cstring>

#include "core/mainwindow/MainWindowRules.h"

namespace zv {
namespace {

// Returns a profile with RestoreProfileDefaults applied, so each case starts from the same
// settings.
ProfileSettings DefaultProfile() {
    ProfileSettings p{};
    RestoreProfileDefaults(p);
    return p;
}

// ApplySlider stores the value in the slider's profile field, clamped to that field's range, and
// returns the extra work the caller must do. In these cases mouse speed 0 becomes 1, scroll 11
// becomes 10, light speed 9 becomes 5 and lift -4 becomes 0. The Level and PollRate effects also
// copy the value into PageState.
TEST(MainWindowRules, EachSliderSetsItsFieldClampedAndItsExtraEffect) {
    struct Case {
        int id;
        int value;
        // A pointer to member lets one table name which ProfileSettings field each slider writes.
        int32_t ProfileSettings::*field;
        int32_t stored;
        SliderEffect effect;
    };
    const Case cases[] = {
        {kSliderMouseSpeed, 7, &ProfileSettings::Mouse_Speed, 7, SliderEffect::None},
        {kSliderMouseSpeed, 0, &ProfileSettings::Mouse_Speed, 1, SliderEffect::None},
        {kSliderScrollSpeed, 11, &ProfileSettings::Scroll_Speed, 10, SliderEffect::None},
        {kSliderDbClickSpeed, 3, &ProfileSettings::DBClick_Speed, 3, SliderEffect::None},
        {kSliderBrightness, 4, &ProfileSettings::light_bright, 4, SliderEffect::Lighting},
        {kSliderLightSpeed, 9, &ProfileSettings::light_speed, 5, SliderEffect::None},
        {kSliderDpiLevel, 5, &ProfileSettings::DPI_Cur, 5, SliderEffect::Level},
        {kSliderPollRate, 2, &ProfileSettings::POLLRATE_VALUE, 2, SliderEffect::PollRate},
        {kSliderLiftHeight, -4, &ProfileSettings::lift_height, 0, SliderEffect::Lift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slider " << c.id << " value " << c.value);
        ProfileSettings p = DefaultProfile();
        PageState page;
        const std::optional<SliderEffect> effect = ApplySlider(p, page, c.id, c.value);
        ASSERT_TRUE(effect.has_value());
        EXPECT_EQ(*effect, c.effect);
        EXPECT_EQ(p.*(c.field), c.stored);
        if (c.effect == SliderEffect::Level) {
            EXPECT_EQ(page.selectedDpiLevel, c.stored);
        }
        if (c.effect == SliderEffect::PollRate) {
            EXPECT_EQ(page.shownPollRate, c.stored);
        }
    }
    ProfileSettings p = DefaultProfile();
    const ProfileSettings before = p;
    PageState page;
    // An id that no slider uses gives no effect. The memcmp shows it leaves every byte of the
    // profile unchanged.
    EXPECT_FALSE(ApplySlider(p, page, 10008, 1).has_value());
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "an unknown slider changes nothing";
}

// Brightness 0 turns the light off and sets mode 0. Any other brightness turns the light on and
// sets the page mode from light_type, replacing the 9 set beforehand. In these cases types 0 and 5
// give mode 1, type 1 gives 2, type 3 gives 3 and type 6 gives 0.
TEST(MainWindowRules, BrightnessSwitchesTheLightAndItsMode) {
    struct Case {
        int lightType;
        int brightness;
        int enabled;
        int mode;
    };
    const Case cases[] = {
        {1, 0, 0, 0}, {1, 2, 1, 2}, {0, 3, 1, 1}, {5, 1, 1, 1}, {6, 5, 1, 0}, {3, 2, 1, 3}, {3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.lightType << " brightness " << c.brightness);
        ProfileSettings p = DefaultProfile();
        p.light_type = c.lightType;
        PageState page;
        page.lightingMode = 9;
        ApplySlider(p, page, kSliderBrightness, c.brightness);
        EXPECT_EQ(p.Enable_light, c.enabled);
        EXPECT_EQ(page.lightingMode, c.mode);
    }
}

// Codes 64 to 79 are taken: they set light_type to the code minus 64, and the mode follows that
// type, so 64 gives type 0 with mode 1 and 79 gives type 15 with mode 3. Codes 63 and 80 fall
// outside this range and leave type 4 and mode 7 as they were.
TEST(MainWindowRules, EffectChoiceSetsTypeAndModeAndIgnoresOtherCodes) {
    const struct {
        int code;
        bool taken;
        int type;
        int mode;
    } cases[] = {{64, true, 0, 1}, {65, true, 1, 2},  {66, true, 2, 3},  {69, true, 5, 1},
                 {70, true, 6, 0}, {79, true, 15, 3}, {63, false, 4, 7}, {80, false, 4, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ProfileSettings p = DefaultProfile();
        p.light_type = 4;
        PageState page;
        page.lightingMode = 7;
        EXPECT_EQ(ApplyLightingEffect(p, page, c.code), c.taken);
        EXPECT_EQ(p.light_type, c.type);
        EXPECT_EQ(page.lightingMode, c.mode);
    }
}

// The value goes only into DPI_Value at page.selectedDpiLevel. A value of 0 is accepted and 8 is
// refused, and the refused call leaves level 3 at the 0 written by the first call.
TEST(MainWindowRules, ResolutionChoiceChangesOnlyTheGivenLevel) {
    ProfileSettings p = DefaultProfile();
    const ProfileSettings before = p;
    PageState page;
    page.selectedDpiLevel = 3;
    EXPECT_TRUE(ApplyResolutionChoice(p, page, 0));
    EXPECT_FALSE(ApplyResolutionChoice(p, page, 8));
    for (int i = 0; i < kLevelCount; ++i) {
        EXPECT_EQ(p.DPI_Value[i], i == 3 ? 0 : before.DPI_Value[i]) << i;
    }
}

// In these cases a click is allowed whenever the light is off. With the light on, it is allowed
// only in mode 0 with light type 6. Modes 1 to 3, or mode 0 with type 0, refuse it.
TEST(MainWindowRules, ColourClicksFollowTheModeAndTheLight) {
    const struct {
        int mode;
        int enabled;
        int type;
        bool allowed;
    } cases[] = {
        {0, 0, 6, true}, {0, 1, 6, true},  {0, 0, 0, true},  {1, 1, 0, false}, {1, 1, 5, false},
        {1, 0, 5, true}, {2, 1, 1, false}, {3, 1, 2, false}, {0, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " on " << c.enabled << " type " << c.type);
        ProfileSettings p = DefaultProfile();
        p.Enable_light = c.enabled;
        p.light_type = c.type;
        EXPECT_EQ(ColourClickAllowed(c.mode, p), c.allowed);
    }
}

// The outline is on the swatch the user clicked where the click sets no
// colour (the effect keeps its own), and on the colour in use elsewhere.
TEST(MainWindowRules, TheMarkedSwatchIsTheClickedOneWhereAClickSetsNoColour) {
    const struct {
        const char* what;
        int mode;
        int type;
        int32_t colour;
        int clicked;
        int marked;
    } cases[] = {
        {"steady colour: the colour's swatch", 0, 6, kLightPalette[3], 7, 3},
        {"steady colour, a colour off the palette", 0, 6, 0x010203, 7, -1},
        {"seven colours: the clicked one", 2, 1, kLightPalette[3], 7, 7},
        {"breathing: the clicked one", 3, 2, kLightPalette[3], 9, 9},
        {"spectrum: the clicked one", 1, 0, kLightPalette[3], 11, 11},
        {"spectrum, none clicked: the colour's", 1, 0, kLightPalette[3], -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileSettings p = DefaultProfile();
        p.Enable_light = 1;
        p.light_bright = 3;
        p.light_type = c.type;
        // SetAllLightColours fills every colour field. In the steady case the mark is palette
        // entry 3, and a colour that is off the palette matches no swatch, giving -1.
        SetAllLightColours(p, c.colour);
        EXPECT_EQ(MarkedSwatch(c.mode, p, c.clicked), c.marked);
    }
}

// ParseColourPart skips leading spaces, reads digits up to the first non-digit and caps the result
// at 255, even when the digits overflow. Empty, signed or non-digit text gives 0. ColourFromParts
// puts red in the low byte and blue in the high byte, so (1,2,3) gives 0x030201.
TEST(MainWindowRules, ColourEditsReadDigitsCutInto0To255) {
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {{u"0", 0},
                 {u"128", 128},
                 {u"255", 255},
                 {u"256", 255},
                 {u"300", 255},
                 {u"", 0},
                 {u"abc", 0},
                 {u"-5", 0},
                 {u" 42", 42},
                 {u"12x", 12},
                 {u"99999999999999999999", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(ParseColourPart(c.text), c.value);
    }
    EXPECT_EQ(ColourFromParts(255, 0, 0), 0x0000FF);
    EXPECT_EQ(ColourFromParts(1, 2, 3), 0x030201);
}

// Restart(now) sets a deadline 1000 ticks ahead, and Remaining gives the ticks left. Expire
// returns true once when the deadline is reached and then disarms. Ticks are unsigned, so a
// restart at 0xFFFFFF00 wraps to a deadline of 0x2E8: 0x100 is before it and 0x2F0 after it.
TEST(MainWindowRules, ColourEditTimerRunsOutOnceASecondAfterTheLastRestart) {
    ColourEditTimer t;
    EXPECT_FALSE(t.Expire(5000)) << "never started";
    t.Restart(1000);
    EXPECT_FALSE(t.Expire(1999));
    EXPECT_EQ(t.Remaining(1999), 1u);
    t.Restart(1500);  // another key release
    EXPECT_FALSE(t.Expire(2400));
    EXPECT_TRUE(t.Expire(2500));
    EXPECT_FALSE(t.Expire(2600)) << "one-shot";
    // Across the tick counter's wrap.
    t.Restart(0xFFFFFF00u);
    EXPECT_FALSE(t.Expire(0x100u));
    EXPECT_TRUE(t.Expire(0x2F0u));
}

// Cell i spans x from 10+20i up to 20+20i and y from 10 up to 18, with the right and bottom edges
// excluded, so (19,17) is in level 0 and (20,10) is not. NearLevelCells also counts a one-pixel
// frame round each cell: x 9 and y 18 are near, while x 8, y 19 and the gap at x 25 are not.
TEST(MainWindowRules, LevelCellsSkipLevelsThatAreOff) {
    std::array<IntRect, kLevelCount> cells{};
    for (int i = 0; i < kLevelCount; ++i) {
        cells[i] = {10 + 20 * i, 10, 20 + 20 * i, 18};
    }
    ProfileSettings p = DefaultProfile();
    p.DPI_Value[3] = 0;
    const struct {
        int x, y, level;
        bool near;
    } cases[] = {{10, 10, 0, true},   {19, 17, 0, true},  {20, 10, -1, true},
                 {25, 10, -1, false}, {30, 12, 1, true},  {75, 14, -1, true},  // level 3 is off
                 {9, 10, -1, true},  // the frame pixel around a cell
                 {8, 10, -1, false},  {10, 18, -1, true}, {10, 19, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(LevelCellAt(cells, p, c.x, c.y), c.level);
        EXPECT_EQ(NearLevelCells(cells, c.x, c.y), c.near);
    }
    EXPECT_EQ(LightCellAt(cells, 75, 14), 3) << "lighting cells have no off state";
}

// The band covers y from 0 through 126, and in these cases x 0 and 600 are inside while x 1200 is
// outside.
TEST(MainWindowRules, TheTopBandDragsTheWindow) {
    EXPECT_TRUE(InDragBand(600, 100));
    EXPECT_TRUE(InDragBand(0, 126));
    EXPECT_FALSE(InDragBand(600, 130));
    EXPECT_FALSE(InDragBand(600, 127));
    EXPECT_FALSE(InDragBand(1200, 10));
}

// LiftText steps by 0.5mm per level and shows 0 as OFF. A resolution of 0 is shown as X.
TEST(MainWindowRules, LabelsAndTheirTexts) {
    EXPECT_EQ(LabelColour(2, 2), kLabelWhite);
    EXPECT_EQ(LabelColour(1, 2), kLabelDark);
    EXPECT_EQ(PollRateText(2), "500Hz");
    EXPECT_EQ(PollRateText(3), "1000Hz");
    EXPECT_EQ(LiftText(0), "OFF");
    EXPECT_EQ(LiftText(1), "0.5mm");
    EXPECT_EQ(LiftText(3), "1.5mm");
    EXPECT_EQ(ResolutionText(0), "X");
}

// In mode 2 the preview takes light_Cycle at the selected cell. In mode 0 it shows the colour set
// on all fields, 0x123456, even though light_Cycle[4] holds something else.
TEST(MainWindowRules, PreviewShowsTheSelectedCycleColourOnlyInTheCycleMode) {
    ProfileSettings p = DefaultProfile();
    SetAllLightColours(p, 0x123456);
    p.light_Cycle[4] = 0x00FF00;
    PageState page;
    page.selectedLightCell = 4;
    page.lightingMode = 2;
    EXPECT_EQ(PreviewColour(p, page), 0x00FF00);
    page.lightingMode = 0;
    EXPECT_EQ(PreviewColour(p, page), 0x123456);
}

// A rename is refused only when another in-use profile has exactly the same name. A change of case
// counts as a different name, a profile may keep its own name, and profiles beyond Totle, index 4
// here, never clash. Without a prefix, an empty name is stored as empty.
TEST(MainWindowRules, RenameKeepsTheOldNameOnADuplicate) {
    MouseSettings s{};
    ResetSettings(s);
    s.Totle = 3;
    FillEmptyProfileNames(s, u"Profile");
    // FillEmptyProfileNames gives an empty profile the prefix plus its position counted from 1, so
    // index 1 becomes Profile 2.
    EXPECT_EQ(FieldText(s.Profiles[1].Profil_Name), u"Profile 2");
    SetFieldText(s.Profiles[4].Profil_Name, u"Beyond");  // not in use: no clash

    const struct {
        const char16_t* text;
        RenameResult result;
        const char16_t* stored;
    } cases[] = {
        {u"Profile 2", RenameResult::Duplicate, u"Profile 1"},
        {u"profile 2", RenameResult::Renamed, u"profile 2"},  // case counts
        {u"Profile 1", RenameResult::Renamed, u"Profile 1"},  // its own name
        {u"Beyond", RenameResult::Renamed, u"Beyond"},
        {u"", RenameResult::Renamed, u""},
    };
    for (const auto& c : cases) {
        // Profile 0's name is reset before each case, because a successful rename changes it.
        SetFieldText(s.Profiles[0].Profil_Name, u"Profile 1");
        EXPECT_EQ(CommitProfileRename(s, 0, c.text), c.result);
        EXPECT_EQ(FieldText(s.Profiles[0].Profil_Name), c.stored);
    }
    // Where the window shows default names, a cleared name is its default
    // at once, and a default that another profile took is a twin.
    SetFieldText(s.Profiles[0].Profil_Name, u"Mine");
    // With a prefix, an empty name becomes the prefix plus the profile's position, here Profil 1,
    // and that default is checked for clashes like any typed name.
    EXPECT_EQ(CommitProfileRename(s, 0, u"", u"Profil"), RenameResult::Renamed);
    EXPECT_EQ(FieldText(s.Profiles[0].Profil_Name), u"Profil 1");
    SetFieldText(s.Profiles[2].Profil_Name, u"Profil 1");
    SetFieldText(s.Profiles[0].Profil_Name, u"Mine");
    EXPECT_EQ(CommitProfileRename(s, 0, u"", u"Profil"), RenameResult::Duplicate);
    EXPECT_EQ(FieldText(s.Profiles[0].Profil_Name), u"Mine");
    // A long name is compared as it would be stored (49 characters).
    const std::u16string twin(49, u'a');
    SetFieldText(s.Profiles[2].Profil_Name, twin);
    // Cutting the text to the stored length drops the tail and leaves exactly profile 2's name, so
    // the rename is refused.
    EXPECT_EQ(CommitProfileRename(s, 0, twin + u"tail"), RenameResult::Duplicate);
}

}  // namespace
}  // namespace zv
