/*
 * Checks the rules for a profile's button assignments: validation that resets bad entries to
 * per-button defaults, ChooseFunction's limits and outcomes, filling step data from the macro
 * store, the recoil store and the game-key macros, and the labels shown for an assignment. The
 * pure tests start from DefaultProfile. The store tests write INI files into a temporary settings
 * folder before calling the functions that read them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../TempSettingsDir.h"
#include "core/buttons/ButtonFunctions.h"
#include "core/macros/MacroStore.h"
#include "core/recoil/RecoilStore.h"

namespace zv {
namespace {

// Zeroes the whole profile, padding included, then fills every entry with its button's defaults;
// each caller gets its own copy of the static.
ProfileSettings DefaultProfile() {
    static ProfileSettings p;
    std::memset(&p, 0, sizeof p);
    ValidateAssignments(p, true);
    return p;
}

TEST(ValidateAssignments, ResetsInvalidEntriesToTheirButtonDefaults) {
    ProfileSettings p = DefaultProfile();
    p.ButtonAssigned[3].functionType = 0x00;
    p.ButtonAssigned[3].buttonNumber = 9;
    p.ButtonAssigned[3].sourceIndex = 5;
    p.ButtonAssigned[1].functionType = 0xC5;  // a valid sub-item code stays
    EXPECT_TRUE(ValidateAssignments(p, false));
    // Entry 3 goes back to its button's defaults: function 208, button number 4 (its index plus
    // one) and no source (-1). The valid code at entry 1 is left alone, and true means something
    // was reset.
    EXPECT_EQ(p.ButtonAssigned[3].functionType, 208);
    EXPECT_EQ(p.ButtonAssigned[3].buttonNumber, 4);
    EXPECT_EQ(p.ButtonAssigned[3].sourceIndex, -1);
    EXPECT_EQ(p.ButtonAssigned[1].functionType, 0xC5);
    // The eighth entry's default is invalid, so every validation resets it again.
    EXPECT_EQ(p.ButtonAssigned[7].functionType, 0);
    EXPECT_TRUE(ValidateAssignments(p, false));
}

TEST(ChooseFunction, KeepsOneButtonOnThePrimaryFunction) {
    ProfileSettings p = DefaultProfile();
    const ProfileSettings before = p;
    // Button 0 holds 160 after the defaults, so moving it to 161 is refused as LastLeftClick, and
    // the memcmp shows the profile is untouched.
    FunctionChoice c = ChooseFunction(p, 0, 161, 0);
    EXPECT_EQ(c.outcome, ChoiceOutcome::LastLeftClick);
    EXPECT_EQ(c.Warning(), Warning::LastLeftClick);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    // Giving 160 to another button first makes the change possible.
    EXPECT_EQ(ChooseFunction(p, 1, 160, 0).outcome, ChoiceOutcome::Done);
    EXPECT_EQ(ChooseFunction(p, 0, 161, 0).outcome, ChoiceOutcome::Done);
    EXPECT_EQ(p.ButtonAssigned[0].functionType, 161);
    // The rule is checked before the selected button: no button, still warning 11.
    EXPECT_EQ(ChooseFunction(p, -1, 161, 0).outcome, ChoiceOutcome::NoButton);
}

TEST(ChooseFunction, PlainChoicesClearTheEntryAndCategoriesStoreTheSubItem) {
    ProfileSettings p = DefaultProfile();
    ButtonAssignment& e = p.ButtonAssigned[2];
    e.functionType = kFuncMacro;
    e.sourceIndex = 4;
    e.stepCount = 3;
    e.steps[0] = 7;
    e.repeatType = 1;
    // For code 168 the sub-item 200 is what gets stored, and the source, steps, step count and
    // repeat type the old entry held are cleared.
    EXPECT_EQ(ChooseFunction(p, 2, 168, 200).outcome, ChoiceOutcome::Done);
    EXPECT_EQ(e.functionType, 200);
    EXPECT_EQ(e.sourceIndex, 0);
    EXPECT_EQ(e.stepCount, 0);
    EXPECT_EQ(e.steps[0], 0);
    EXPECT_EQ(e.repeatType, 0);
    ChooseFunction(p, 2, 174, 0);
    // Code 174 with sub-item 0 is stored as the function itself.
    EXPECT_EQ(e.functionType, 174);
}

TEST(ChooseFunction, AllowsFourMacroOrRecoilEntriesAndPresetsTheSelection) {
    ProfileSettings p = DefaultProfile();
    for (int k : {1, 2, 3, 4}) {
        // Odd k gets kFuncMacro and even k gets kFuncRecoil, so buttons 1 to 4 hold four sequence
        // entries between them, each with the out-of-range source 150.
        p.ButtonAssigned[k].functionType = k % 2 ? kFuncMacro : kFuncRecoil;
        p.ButtonAssigned[k].sourceIndex = 150;
    }
    // A fifth sequence entry, on button 5, is refused whichever of the two codes is asked for.
    EXPECT_EQ(ChooseFunction(p, 5, kFuncMacro, 0).outcome, ChoiceOutcome::TooManySequences);
    EXPECT_EQ(ChooseFunction(p, 5, kFuncRecoil, 0).Warning(), Warning::TooManySequences);
    // A button that already holds 166 may choose 166 again; its out-of-range
    // source is replaced by 0 before the window is preset.
    p.ButtonAssigned[1].repeatType = 1;
    p.ButtonAssigned[1].repeatTimes = 4;
    const FunctionChoice again = ChooseFunction(p, 1, kFuncMacro, 0);
    EXPECT_EQ(again.outcome, ChoiceOutcome::OpenMacroSelection);
    EXPECT_TRUE(again.preset);
    EXPECT_EQ(again.presetSection, 0);
    EXPECT_EQ(again.presetRepeatTimes, 4);
    // Switching one of the four between 166 and 167 stays within the limit.
    const FunctionChoice fresh = ChooseFunction(p, 1, kFuncRecoil, 0);
    // The entry held the macro code, so opening the recoil selection has nothing to preset.
    EXPECT_EQ(fresh.outcome, ChoiceOutcome::OpenRecoilSelection);
    EXPECT_FALSE(fresh.preset);
}

using ButtonStoreTest = test::TempSettingsDir;

TEST_F(ButtonStoreTest, CompletingAChoiceReadsTheStoreByListPosition) {
    // Position 0 lists section 5 and position 1 lists section 3. Only section 3 has a section of
    // its own, named B, with ReaptType 1 and ReaptTimes 7.
    WriteBytes(paths.macro, Crlf({"[Setting]", "Total=2", "0=5", "1=3", "[MacroProfile3]", "Name=B",
                                  "ReaptType=1", "ReaptTimes=7"}));
    ProfileSettings p = DefaultProfile();
    // Position 1 resolves to section 3, which becomes the source, and the repeat settings are read
    // from that section.
    CompleteMacroChoice(p, 2, 1, paths.macro);
    EXPECT_EQ(p.ButtonAssigned[2].functionType, kFuncMacro);
    EXPECT_EQ(p.ButtonAssigned[2].sourceIndex, 3);
    EXPECT_EQ(p.ButtonAssigned[2].repeatType, 1);
    EXPECT_EQ(p.ButtonAssigned[2].repeatTimes, 7);
    CompleteMacroChoice(p, 3, 0, paths.macro);  // section 5 has no section of its own: defaults
    EXPECT_EQ(p.ButtonAssigned[3].sourceIndex, 5);
    EXPECT_EQ(p.ButtonAssigned[3].repeatTimes, 0);
    CompleteMacroChoice(p, 4, 9, paths.macro);  // no such position
    EXPECT_EQ(p.ButtonAssigned[4].sourceIndex, -1);
}

TEST_F(ButtonStoreTest, FillAssignmentStepsCopiesMacrosRecoilAndGameKeys) {
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    MacroStore store;
    store.names = {u"full", u"gap"};
    store.sectionNumbers[0] = 0;
    store.sectionNumbers[1] = 1;
    for (int i = 0; i < kMaxSteps; ++i) {
        // Macro 0 fills all kMaxSteps events, with the third member alternating between 0 and 1.
        // Macro 1 has events at 0 and 2, with an empty slot between them.
        store.events[0].events[i] = {17, 0, static_cast<uint16_t>(i % 2)};
    }
    store.events[1].events[0] = {5, 0, 1};
    store.events[1].events[2] = {7, 0, 1};
    ASSERT_TRUE(SaveStore(store, paths.macro));

    static MouseSettings s;
    std::memset(&s, 0, sizeof s);
    s.Totle = 6;
    ValidateAssignments(s.Profiles[0], true);
    ButtonAssignment* e = s.Profiles[0].ButtonAssigned;
    // The initializers give the button number, the function, the step count and, last, the source;
    // the other members start empty.
    e[1] = {2, kFuncMacro, 0, 0, {}, 0, 0, {}, 0};
    e[2] = {3, kFuncMacro, 0, 0, {}, 0, 0, {}, 1};
    e[3] = {4, kFuncRecoil, 0, 0, {}, 0, 0, {}, 0};
    e[4] = {5, 0xAC, 0, 0, {}, 0, 0, {}, 0};
    e[5] = {6, kFuncMacro, 9, 0, {}, 0, 0, {}, -1};  // no macro: keeps what it had
    e[5].steps[0] = 0x42;
    e[6] = {7, kFuncRecoil, 3, 0, {}, 0, 0, {}, 42};  // deleted sequence: empty
    e[6].steps[0] = 1;

    FillAssignmentSteps(s, BuildGameKeyMacros(), paths);
    EXPECT_EQ(e[1].stepCount, 92);
    // The empty slot at event 1 ends macro 1, so only one step is copied.
    EXPECT_EQ(e[2].stepCount, 1);
    EXPECT_EQ(e[3].stepCount, 5);  // preset VECTOR
    EXPECT_EQ(e[3].steps[0], 2);
    EXPECT_EQ(e[4].stepCount, 3);
    const uint8_t gameKey[12] = {0x36, 0, 1, 0, 0xFF, 0, 30, 0, 0x36, 0, 0, 0};
    // Game-key code 0xAC takes its three steps from BuildGameKeyMacros, compared byte for byte.
    EXPECT_EQ(std::memcmp(e[4].steps, gameKey, sizeof gameKey), 0);
    // Source -1 leaves the old step count 9 and first step as they were, while the missing source
    // 42 clears the entry.
    EXPECT_EQ(e[5].stepCount, 9);
    EXPECT_EQ(e[5].steps[0], 0x42);
    EXPECT_EQ(e[6].stepCount, 0);
    EXPECT_EQ(e[6].steps[0], 0);
    EXPECT_EQ(e[0].stepCount, 0);  // plain functions are not touched
}

TEST_F(ButtonStoreTest, LabelsNameTheMacroOrSequenceOrTheirDefaults) {
    WriteBytes(paths.macro, Crlf({"[MacroProfile2]", "Name=Combo"}));
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    const std::filesystem::path langPath = dir / "lang.ini";
    WriteBytes(langPath, Crlf({"[FUNC_STRING]", "90=Macro", "91=Recoil", "A1=Right", "AC=Game M"}));
    const IniFile lang(langPath);
    ButtonAssignment e{};
    e.functionType = kFuncMacro;
    e.sourceIndex = 2;
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"Combo");
    e.sourceIndex = 4;
    // Section 4 has no name, so the label is the default text followed by the source plus one,
    // Macro 5. With no source, only the default text is shown.
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"Macro 5");
    e.sourceIndex = -1;
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"Macro");
    e.functionType = kFuncRecoil;
    e.sourceIndex = 1;
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"UZI");
    e.sourceIndex = 41;
    // Recoil source 1 is the preset named UZI, while the unlisted 41 falls back to Recoil 42.
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"Recoil 42");
    e.functionType = 0xAC;
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"Macro");
    // For 0xAC the second argument picks between the default macro text and the code's own text.
    EXPECT_EQ(AssignmentLabel(e, 1, lang, paths), u"Game M");
    e.functionType = 0xA1;
    EXPECT_EQ(AssignmentLabel(e, 0, lang, paths), u"Right");
}

}  // namespace
}  // namespace zv
