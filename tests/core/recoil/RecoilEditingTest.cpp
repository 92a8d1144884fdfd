/*
 * Checks the recoil editing rules and models. Text in a signed field is cleaned as it is typed, a
 * field is clamped to its range after a key, spin buttons step within that range, and column
 * widths are worked out. RecoilEditorModel creates and edits sequences in the recoil store file.
 * RecoilSelectionModel picks a stored sequence, changes its shot count and loop mode, and writes
 * the steps back on Confirm.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../TempSettingsDir.h"
#include "core/recoil/RecoilEditing.h"

namespace zv {
namespace {

// Drops a minus before zero, leading zeros and a trailing minus. A third digit is dropped, as
// "100" becoming "10" shows. `changed` is true only when the text differs from what was typed.
TEST(RecoilFieldRules, CleansSignedTextAsTyped) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
        bool changed;
    };
    const Case cases[] = {
        {u"-0", u"0", true},   {u"-05", u"-5", true},   {u"5-", u"5", true}, {u"007", u"7", true},
        {u"100", u"10", true}, {u"-12", u"-12", false}, {u"0", u"0", false}, {u"", u"", false},
    };
    for (const Case& c : cases) {
        const CleanedText cleaned = CleanSignedText(c.in);
        EXPECT_EQ(cleaned.text, c.out) << std::string(c.in, c.in + std::char_traits<char16_t>::length(c.in));
        EXPECT_EQ(cleaned.changed, c.changed);
    }
}

// Returns the replacement text, or nothing when the text may stay. Horizontal is held to -50..50,
// vertical to -50..0 and delay to 0..999, and a fraction in the delay is cut off. A lone "-" or an
// empty delay is left for further typing.
TEST(RecoilFieldRules, ChecksAFieldAfterAKey) {
    struct Case {
        ShotField field;
        const char16_t* in;
        const char16_t* out;  // nullptr: left as it is
    };
    const Case cases[] = {
        {ShotField::Horizontal, u"70", u"50"},  {ShotField::Horizontal, u"-0", u"0"},
        {ShotField::Horizontal, u"-05", u"-5"}, {ShotField::Horizontal, u"-80", u"-50"},
        {ShotField::Horizontal, u"-", nullptr}, {ShotField::Vertical, u"5", u"0"},
        {ShotField::Vertical, u"-51", u"-50"},  {ShotField::Vertical, u"-20", nullptr},
        {ShotField::Delay, u"1000", u"999"},    {ShotField::Delay, u"999.5", u"999"},
        {ShotField::Delay, u"999", nullptr},    {ShotField::Delay, u"", nullptr},
    };
    for (const Case& c : cases) {
        const auto result = CheckShotField(c.field, c.in);
        if (c.out == nullptr) {
            EXPECT_FALSE(result.has_value());
        } else {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, c.out);
        }
    }
}

// Steps stop at the range ends, and text that is not a number counts as 0 before stepping, so
// "abc" stepped down stays at 0.
TEST(RecoilFieldRules, SpinStepsStayInRange) {
    EXPECT_EQ(SpinStep(ShotField::Vertical, u"0", 1), u"0");
    EXPECT_EQ(SpinStep(ShotField::Vertical, u"-50", -1), u"-50");
    EXPECT_EQ(SpinStep(ShotField::Horizontal, u"49", 1), u"50");
    EXPECT_EQ(SpinStep(ShotField::Delay, u"abc", -1), u"0");
    EXPECT_EQ(SpinStep(ShotField::Delay, u"998", 1), u"999");
    EXPECT_EQ(ColumnStep(kEditorStripWidth, 3), 130);
    EXPECT_EQ(ColumnStep(kSelectionStripWidth, 0), 380);  // a count of 0 never divides by zero
    EXPECT_EQ(ColumnStep(kSelectionStripWidth, 20), 47);
}

using RecoilEditingStoreTest = test::TempSettingsDir;

TEST_F(RecoilEditingStoreTest, ANewSequenceSavedUnchangedHasOneDefaultShotAndIsListedOnce) {
    // The eight presets hold ids 0 to 7, so a new sequence takes id 8 and the first free default
    // name, "Recoil 1".
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    RecoilTable table;
    LoadStore(table, paths.bullet);
    RecoilEditorModel editor;
    editor.SetupNew(paths.bullet, table, u"Recoil");
    EXPECT_EQ(editor.id, 8);
    EXPECT_EQ(editor.name, u"Recoil 1");
    ASSERT_TRUE(editor.Save());
    // Saving twice must not add a second entry: the reloaded table has the 8 presets plus this
    // one.
    ASSERT_TRUE(editor.Save());
    EXPECT_TRUE(editor.saved);
    LoadStore(table, paths.bullet);
    ASSERT_EQ(table.Count(), 9);
    const RecoilProfile stored = ReadRecoilRecord(paths.bullet, 8);
    EXPECT_EQ(stored.shotCount, 1);
    EXPECT_EQ(DecodeRecoilSteps(stored.steps, 1)[0], (RecoilShot{100, 0, 0}));
    EXPECT_EQ(stored.steps.events[4].value, 50 * 256);

    RecoilEditorModel edit;
    edit.SetupExisting(paths.bullet, 8);
    EXPECT_TRUE(edit.nameEditable);
    // The argument picks a shot count one higher, so 2 gives three shots and 1 gives two. Delays
    // typed into the third shot are not saved once the count drops back.
    edit.ChooseShotCount(2);  // three shots, then back to two: only two are saved
    edit.fields.At(1, ShotField::Delay) = u"20";
    edit.fields.At(2, ShotField::Delay) = u"30";
    edit.ChooseShotCount(1);
    ASSERT_TRUE(edit.Save());
    EXPECT_EQ(ReadRecoilRecord(paths.bullet, 8).shotCount, 2);
    EXPECT_EQ(DerivedShotCount(ReadRecoilRecord(paths.bullet, 8).steps), 2);

    RecoilEditorModel preset;
    preset.SetupExisting(paths.bullet, 0);
    // Preset names cannot be edited. Preset 0 shows its stored vertical of 27 as -27.
    EXPECT_FALSE(preset.nameEditable);
    EXPECT_EQ(preset.fields.At(0, ShotField::Vertical), u"-27");
}

TEST_F(RecoilEditingStoreTest, SelectionShowsDerivedShotsAndConfirmWritesThem) {
    ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
    RecoilSelectionModel sel;
    // Opens at store position 0 with the one shot the preset holds.
    sel.Open(paths.bullet, -1, 0, 1);
    EXPECT_EQ(sel.position, 0);
    EXPECT_EQ(sel.shotCount, 1);
    // As in the editor, the choice 2 gives three shots. The new shots start with delay 0,
    // horizontal -50 and vertical 0, the values that decode from zero bytes.
    sel.ChooseShotCount(2);
    EXPECT_EQ(sel.shotCount, 3);
    EXPECT_EQ(sel.fields.At(1, ShotField::Delay), u"0");
    EXPECT_EQ(sel.fields.At(1, ShotField::Horizontal), u"-50");
    EXPECT_EQ(sel.fields.At(1, ShotField::Vertical), u"0");
    EXPECT_TRUE(sel.ChooseLoopMode(97));
    EXPECT_FALSE(sel.ChooseLoopMode(98));
    EXPECT_EQ(sel.loopMode, 2);
    // Confirm parses the repeat text into repeatCount and writes the steps to the store. The
    // reloaded table's steps for position 0 equal sel.steps byte for byte.
    ASSERT_TRUE(sel.Confirm(u"4"));
    EXPECT_EQ(sel.repeatCount, 4);
    const RecoilProfile stored = ReadRecoilRecord(paths.bullet, 0);
    EXPECT_EQ(stored.shotCount, 3);
    EXPECT_EQ(DerivedShotCount(stored.steps), 3);
    RecoilTable table;
    LoadStore(table, paths.bullet);
    EXPECT_EQ(std::memcmp(&table.steps[0], &sel.steps, sizeof(RecoilSteps)), 0);

    sel.position = -1;
    // With no position selected there is nothing to write, so Confirm fails.
    EXPECT_FALSE(sel.Confirm(u"1"));
}

}  // namespace
}  // namespace zv
