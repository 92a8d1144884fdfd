/*
 * Tests loading and applying the application state on a fresh settings folder per test.
 * GetAllSetting reads the mouse settings and both stores, Apply writes them back, and a reread
 * through FreshState shows what reached disk. The cases cover defaults written at a first load and
 * steps filled only for the current profile. They also cover stores that could not be read or were
 * damaged, and presets for the selection windows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../TempSettingsDir.h"
#include "core/appstate/AppState.h"
#include "core/appstate/SelectionPreset.h"

namespace zv {
namespace {

using AppStateTest = test::TempSettingsDir;

// On an empty folder the mouse settings file is written and eight recoil entries are seeded, while
// no macro store file appears.
TEST_F(AppStateTest, AFirstLoadWritesDefaultsAndSeedsTheRecoilStoreOnly) {
    AppState& state = FreshState();
    const AppLoadReport report = GetAllSetting(state);
    EXPECT_TRUE(report.settings.wroteDefaults);
    EXPECT_TRUE(report.seededRecoil);
    EXPECT_TRUE(FileExists(paths.mouse));
    EXPECT_FALSE(FileExists(paths.macro));
    EXPECT_EQ(state.recoil.Count(), 8);
    EXPECT_EQ(state.macros.Count(), 0);
    // Right after a load nothing counts as edited: the applied and working copies are the same
    // byte for byte.
    EXPECT_EQ(std::memcmp(&state.copies.applied, &state.copies.working, sizeof(MouseSettings)), 0);

    // A second load leaves an existing recoil store as it is.
    WriteBytes(paths.bullet, "[Setting]\r\nTotal=1\r\n0=40\r\n[BulletProfile40]\r\nName=Only\r\n");
    // The one-profile store written above replaces the seeded eight, so this load read the file
    // instead of seeding again.
    const AppLoadReport again = GetAllSetting(state);
    EXPECT_FALSE(again.seededRecoil);
    ASSERT_EQ(state.recoil.Count(), 1);
    EXPECT_EQ(state.recoil.names[0], u"Only");
}

TEST_F(AppStateTest, ApplyWritesTheStoresAndFillsTheCurrentProfileOnly) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.macros.names = {u"m"};
    state.macros.sectionNumbers[0] = 7;
    state.macros.events[0].events[0] = {20, 0, 1};
    state.macros.events[0].events[1] = {20, 0, 0};
    MouseSettings& s = state.copies.working;
    s.Current = 2;
    s.Profiles[2].ButtonAssigned[2].functionType = 0xAC;
    s.Profiles[2].ButtonAssigned[3] = {4, kFuncMacro, 0, 0, {}, 0, 0, {}, 7};
    s.Profiles[1].ButtonAssigned[2].functionType = 0xAC;

    const ApplyReport report = Apply(state);
    EXPECT_TRUE(report.Ok());
    EXPECT_EQ(s.Active, 2);
    // Steps are filled only for the current profile (2): the same function type 0xAC in profile 1
    // keeps stepCount 0.
    EXPECT_EQ(s.Profiles[2].ButtonAssigned[2].stepCount, 3);
    // Two steps, as many as the macro set up above has events.
    EXPECT_EQ(s.Profiles[2].ButtonAssigned[3].stepCount, 2);
    EXPECT_EQ(s.Profiles[1].ButtonAssigned[2].stepCount, 0);
    EXPECT_EQ(std::memcmp(&state.copies.applied, &s, sizeof s), 0);

    // The file holds what was applied: entry 2 of profile 2 carries 0x36 pressed,
    // 30 ms and 0x36 released.
    AppState& reread = FreshState();
    GetAllSetting(reread);
    const ButtonAssignment& e = reread.copies.working.Profiles[2].ButtonAssigned[2];
    EXPECT_EQ(e.stepCount, 3);
    // Three steps of four bytes each, matching stepCount 3.
    const uint8_t steps[12] = {0x36, 0, 1, 0, 0xFF, 0, 30, 0, 0x36, 0, 0, 0};
    EXPECT_EQ(std::memcmp(e.steps, steps, sizeof steps), 0);
    EXPECT_EQ(reread.copies.working.Active, 2);
    ASSERT_EQ(reread.macros.Count(), 1);
    EXPECT_EQ(reread.macros.sectionNumbers[0], 7);
}

TEST_F(AppStateTest, ApplyLeavesAMacroStoreAloneThatCouldNotBeRead) {
    // A directory at the macro path makes the store unreadable at load, and Apply must then leave
    // it alone.
    std::filesystem::create_directory(paths.macro);  // exists, but is no file
    AppState& state = FreshState();
    const AppLoadReport load = GetAllSetting(state);
    EXPECT_EQ(load.macroStatus, IniReadStatus::Unreadable);
    const ApplyReport report = Apply(state);
    EXPECT_FALSE(report.macroStoreWritten);
    EXPECT_TRUE(report.settingsWritten);
    // Ok is false because one store was not written, even though the settings file was.
    EXPECT_FALSE(report.Ok());
    EXPECT_TRUE(std::filesystem::is_directory(paths.macro));
}

// A button entry may hold the last copy of a sequence its store lost: Apply
// keeps its steps when the store was found damaged, emptied or gone at load,
// and says so; from an intact store an absent entry is simply gone.
TEST_F(AppStateTest, ApplyKeepsTheStepsOfEntriesADamagedStoreLost) {
    // Each case makes a store lose the entry's sequence in one way; kept says whether Apply should
    // still carry the button's own steps.
    const struct {
        const char* name;
        int function;
        void (*store)(const SettingsPaths&);
        bool kept;
    } cases[] = {
        {"recoil store emptied", kFuncRecoil,
         [](const SettingsPaths& p) { test::WriteFileBytes(p.bullet, ""); }, true},
        {"recoil store with a damaged index", kFuncRecoil,
         [](const SettingsPaths& p) { test::WriteFileBytes(p.bullet, "[Setting]\r\nTotal=500\r\n"); }, true},
        {"recoil store intact, entry absent", kFuncRecoil, [](const SettingsPaths&) {}, false},
        {"macro store gone", kFuncMacro, [](const SettingsPaths& p) { std::filesystem::remove(p.macro); },
         true},
        {"macro store intact, entry absent", kFuncMacro,
         [](const SettingsPaths& p) { test::WriteFileBytes(p.macro, "[Setting]\r\nTotal=0\r\n"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the folder gives each case a first load on no files at all.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::filesystem::remove(entry.path());
        }
        AppState& first = FreshState();
        GetAllSetting(first);
        ButtonAssignment& b = first.copies.working.Profiles[0].ButtonAssigned[4];
        b = {5, static_cast<uint8_t>(c.function), 10, 0, {}, 0, 0, {}, 40};
        // Distinct bytes 1 to 40 make any lost or shifted byte show in the whole-array comparison
        // below.
        for (int i = 0; i < 40; ++i) {
            b.steps[i] = static_cast<uint8_t>(i + 1);
        }
        const ButtonAssignment stored = b;
        ASSERT_TRUE(SaveSettings(first.copies.working, paths.mouse));
        // The store is damaged only after the settings file holds the entry, so the next load sees
        // a button whose store lost its sequence.
        c.store(paths);

        AppState& state = FreshState();
        GetAllSetting(state);
        const ApplyReport report = Apply(state);
        EXPECT_TRUE(report.settingsWritten) << report.error;
        AppState& reread = FreshState();
        GetAllSetting(reread);
        const ButtonAssignment& after = reread.copies.working.Profiles[0].ButtonAssigned[4];
        ASSERT_EQ(after.functionType, c.function);
        if (c.kept) {
            EXPECT_EQ(after.stepCount, 10);
            EXPECT_EQ(std::memcmp(after.steps, stored.steps, sizeof stored.steps), 0);
            ASSERT_EQ(report.keptSteps.size(), 1u);
            // The report names the button by its number, 5 here, and lists profile 0, entry 4.
            EXPECT_NE(report.keptSteps[0].find("button 5"), std::string::npos) << report.keptSteps[0];
            EXPECT_EQ(report.keptStepButtons, (std::vector<ProfileButton>{{0, 4}}));
        } else {
            EXPECT_EQ(after.stepCount, 0);
            EXPECT_TRUE(report.keptSteps.empty());
            EXPECT_TRUE(report.keptStepButtons.empty());
        }
    }
}

// A preset's position is the list index of the section number, not the number itself: section 9
// sits third, so its position is 2.
TEST_F(AppStateTest, SelectionWindowsArePresetWithTheListPositionOfTheSection) {
    MacroStore macros;
    macros.names = {u"a", u"b", u"c"};
    macros.sectionNumbers[0] = 4;
    macros.sectionNumbers[1] = 0;
    macros.sectionNumbers[2] = 9;
    FunctionChoice choice;
    choice.outcome = ChoiceOutcome::OpenMacroSelection;
    choice.preset = true;
    choice.presetSection = 9;
    choice.presetRepeatType = 1;
    choice.presetRepeatTimes = 3;
    const SelectionPreset macro = MacroSelectionPreset(macros, choice);
    EXPECT_EQ(macro.position, 2);
    EXPECT_EQ(macro.repeatMode, 1);
    EXPECT_EQ(macro.repeatCount, 3);
    choice.presetSection = 5;  // no longer listed
    // An unlisted section falls back to position 0 for macros, whereas the recoil list below gives
    // -1.
    EXPECT_EQ(MacroSelectionPreset(macros, choice).position, 0);
    choice.preset = false;
    // Without a preset the repeat count is 1.
    EXPECT_EQ(MacroSelectionPreset(macros, choice).repeatCount, 1);

    RecoilTable recoil;
    recoil.names = {u"x", u"y"};
    recoil.ids[0] = 12;
    recoil.ids[1] = 3;
    choice.preset = true;
    choice.presetSection = 3;
    EXPECT_EQ(RecoilSelectionPreset(recoil, choice).position, 1);
    choice.presetSection = 0;
    EXPECT_EQ(RecoilSelectionPreset(recoil, choice).position, -1);
}

}  // namespace
}  // namespace zv
