/*
 * Tests the recoil editor window on the recoil fixture: its shared state, its bullet store path,
 * the errors it collects and its test clock. Each test opens an editor, either for a new sequence
 * or at a store position, and drives it through its buttons, menus and fields. It then reads the
 * store file back with ReadRecoilRecord and checks the main window's table in state. The cases
 * cover saving defaults, shrinking the shot count, preset and user names, leaving without a write,
 * spin-button repeat timing, damaged or unreadable stores, and two new sequences racing for one
 * id.
 */
#include <QTest>
#include <cstring>

#include "RecoilWindowFixture.h"
#include "core/recoil/RecoilEditing.h"
#include "core/settings/IniFile.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/recoil/RecoilEditorWindow.h"
#include "ui/recoil/ShotColumnGrid.h"
#include "ui/recoil/ShotFieldEdit.h"
#include "ui/recoil/SpinRepeatButton.h"

namespace zv {
namespace {

class RecoilEditorTest : public test::RecoilWindowTest {
  protected:
    std::unique_ptr<RecoilEditorWindow> Open(int position) {
        // The window is built over the fixture's shared state and is owned by the returned
        // pointer, so it is destroyed when the test's variable goes out of scope.
        auto window = std::make_unique<RecoilEditorWindow>(*state, position);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Shot-count menu entry index, through the button and the menu.
    void ChooseShots(RecoilEditorWindow& window, int count) {
        Click(window.ShotCountButton());
        PopupMenu* menu = OpenPopupMenu();
        ASSERT_NE(menu, nullptr);
        // The shot-count menu has eight entries, and entry count − 1 picks count shots: for 3 that
        // is Row(2), whose text is " 3".
        ASSERT_EQ(menu->Items().size(), 8u);
        EXPECT_EQ(menu->Items()[2].text, QStringLiteral(" 3"));
        Click(menu->Row(count - 1));
        // The test polls until the grid shows the new count, instead of expecting the click itself
        // to have applied it.
        QTRY_COMPARE(window.Grid().ShotCount(), count);
    }
};

TEST_F(RecoilEditorTest, ANewSequenceSavedUnchangedIsOneDefaultShotListedOnce) {
    auto window = Open(RecoilEditorWindow::kNewSequence);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Qarv ZurideVizav_Macro"));
    // A new sequence is named with skin string 145 followed by " 1".
    EXPECT_EQ(window->NameField()->text(), ToQString(GetFuncString(145)) + QStringLiteral(" 1"));
    EXPECT_TRUE(window->NameField()->isEnabled());
    EXPECT_EQ(window->ShotCountButton()->GetText(), QStringLiteral("1"));

    Click(window->SaveButton());
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // A second save of the same window must not add another entry; the store checks below show it
    // updated id 8 in place.
    window->Save();  // a second save of the same window
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    const IniDocument store = LoadIniDocument(paths.bullet).document;
    // Eight presets plus the new sequence give a Total of 9. Position key "8" lists id 8, and no
    // key "9" exists.
    EXPECT_EQ(store.GetInt(u"Setting", u"Total", 0), 9);
    EXPECT_EQ(store.GetInt(u"Setting", u"8", -1), 8);
    EXPECT_EQ(store.GetString(u"Setting", u"9", u"none"), u"none");
    // Saving reloads state->recoil, so the main window's table grows to 9 entries.
    ASSERT_EQ(state->recoil.Count(), 9);  // the window reloaded the main window's table
    EXPECT_EQ(state->recoil.names[8], window->NameField()->text().toStdU16String());

    const RecoilProfile saved = ReadRecoilRecord(paths.bullet, 8);
    EXPECT_EQ(saved.shotCount, 1);
    // The saved step record of one default shot must match this exact 20-byte layout.
    const uint8_t expected[20] = {1, 0, 1, 0, 255, 0, 1, 0, 1, 0, 0, 0, 255, 0, 100, 0, 12, 0, 0, 50};
    EXPECT_EQ(std::memcmp(&saved.steps, expected, sizeof expected), 0);
    EXPECT_EQ(CountEvents(saved.steps), 5);
}

TEST_F(RecoilEditorTest, FewerShotsStoreOnlyTheRemainingOnesAndHiddenColumnsKeepTheirText) {
    auto window = Open(RecoilEditorWindow::kNewSequence);
    ShotColumnGrid& grid = window->Grid();
    ChooseShots(*window, 3);
    // The grid spreads its columns over 390 pixels, so with 3 shots the columns stand 130 pixels
    // apart and the third spin button is 260 pixels from the first.
    const int step = 390 / 3;
    EXPECT_EQ(grid.Field(1, ShotField::Delay)->x() - grid.Field(0, ShotField::Delay)->x(), step);
    EXPECT_EQ(grid.Spin(2, 0)->x() - grid.Spin(0, 0)->x(), 2 * step);
    EXPECT_TRUE(grid.Field(2, ShotField::Horizontal)->isVisible());
    EXPECT_FALSE(grid.Field(3, ShotField::Horizontal)->isVisible());
    grid.Field(1, ShotField::Delay)->SetFieldText(QStringLiteral("20"));
    grid.Field(2, ShotField::Delay)->SetFieldText(QStringLiteral("30"));

    ChooseShots(*window, 2);
    // Column 2 is hidden after shrinking to 2 shots, but it still holds its typed "30".
    EXPECT_FALSE(grid.Field(2, ShotField::Delay)->isVisible());
    EXPECT_EQ(grid.Field(2, ShotField::Delay)->text(), QStringLiteral("30"));
    Click(window->SaveButton());

    const RecoilProfile saved = ReadRecoilRecord(paths.bullet, 8);
    EXPECT_EQ(saved.shotCount, 2);
    EXPECT_EQ(DerivedShotCount(saved.steps), 2);
    // Shots decode as {delay, horizontal, vertical}, so column 1 saved as a delay of 20 with no
    // movement.
    EXPECT_EQ(DecodeRecoilSteps(saved.steps, 2)[1], (RecoilShot{20, 0, 0}));
    // One shot gives 5 events and two shots give 10, so the hidden third column added nothing to
    // the store.
    EXPECT_EQ(CountEvents(saved.steps), 10);
}

TEST_F(RecoilEditorTest, PresetsKeepTheirNamesAndUserSequencesCanBeRenamed) {
    auto preset = Open(3);
    EXPECT_FALSE(preset->NameField()->isEnabled());
    // Preset 3 opens with its fixed name and its stored vertical of −28, and its name field is
    // read-only.
    EXPECT_EQ(preset->NameField()->text(), QStringLiteral("UNP9"));
    EXPECT_EQ(preset->Grid().Field(0, ShotField::Vertical)->text(), QStringLiteral("-28"));
    preset->Grid().Field(0, ShotField::Delay)->SetFieldText(QStringLiteral("55"));
    Click(preset->SaveButton());
    const RecoilProfile savedPreset = ReadRecoilRecord(paths.bullet, 3);
    EXPECT_EQ(savedPreset.name, u"UNP9");
    // Only the delay was edited, so the decoded shot keeps horizontal 0 and vertical −28.
    EXPECT_EQ(DecodeRecoilSteps(savedPreset.steps, 1)[0], (RecoilShot{55, 0, -28}));
    EXPECT_EQ(savedPreset.steps.events[0].code, 5);  // presets press with id + 2

    auto created = Open(RecoilEditorWindow::kNewSequence);
    // Saving a new sequence first creates id 8, which the next window then opens as a user
    // sequence.
    Click(created->SaveButton());
    auto user = Open(8);
    ASSERT_TRUE(user->NameField()->isEnabled());
    user->NameField()->setText(QStringLiteral("Burst"));
    Click(user->SaveButton());
    EXPECT_EQ(ReadRecoilRecord(paths.bullet, 8).name, u"Burst");
    EXPECT_EQ(state->recoil.names[8], u"Burst");
}

TEST_F(RecoilEditorTest, CloseEnterAndEscapeWriteNothing) {
    auto window = Open(0);
    window->Grid().Field(0, ShotField::Delay)->SetFieldText(QStringLiteral("7"));
    // The store bytes are taken after the field edit, so any later write at all would show up as a
    // difference.
    const std::string before = StoreBytes();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Return and Escape in a shot field must neither save nor close the editor.
        QTest::keyClick(window->Grid().Field(0, ShotField::Delay), key);
        EXPECT_TRUE(window->isVisible()) << key;
    }
    // The close button rejects the dialog, and the store bytes stay exactly as they were.
    Click(window->CloseButton());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Saved());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(StoreBytes(), before);
}

TEST_F(RecoilEditorTest, HeldSpinButtonRepeatsAfterAPauseUntilReleased) {
    auto window = Open(0);
    ShotFieldEdit* vertical = window->Grid().Field(0, ShotField::Vertical);
    SpinRepeatButton* minus = window->Grid().Spin(0, 1);  // vertical -1
    ASSERT_EQ(vertical->text(), QStringLiteral("-27"));

    QTest::mousePress(minus, Qt::LeftButton, {}, minus->rect().center());
    // The press itself steps −27 to −28; repeats then wait for kRepeatDelayMs and after that come
    // every kRepeatIntervalMs.
    EXPECT_EQ(vertical->text(), QStringLiteral("-28"));  // the press itself steps
    struct Case {
        uint32_t advance;
        const char* expected;
    };
    const Case held[] = {
        {SpinRepeatButton::kRepeatDelayMs - 1, "-28"},  // still within the pause
        {1, "-29"},
        {SpinRepeatButton::kRepeatIntervalMs - 1, "-29"},
        {1, "-30"},
        {SpinRepeatButton::kRepeatIntervalMs, "-31"},
    };
    for (const Case& c : held) {
        // Time only moves through the test clock, and Poll is where the button checks whether a
        // repeat is due.
        clock.Advance(c.advance);
        minus->Poll();
        EXPECT_EQ(vertical->text(), QString::fromLatin1(c.expected)) << c.advance;
    }
    QTest::mouseRelease(minus, Qt::LeftButton, {}, minus->rect().center());
    // After release, even a full second of polling gives no further step.
    clock.Advance(1000);
    minus->Poll();
    EXPECT_EQ(vertical->text(), QStringLiteral("-31"));

    // Quick clicks each step once: spin buttons have no click debounce.
    SpinRepeatButton* plus = window->Grid().Spin(0, 0);
    // Starting from −31, three quick clicks step +1 each and reach −28.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
    }
    EXPECT_EQ(vertical->text(), QStringLiteral("-28"));
}

TEST_F(RecoilEditorTest, ADamagedSectionOpensAsOneDefaultShotUnderItsName) {
    {
        auto created = Open(RecoilEditorWindow::kNewSequence);
        ChooseShots(*created, 3);
        Click(created->SaveButton());
    }
    IniFile store(paths.bullet);
    ASSERT_TRUE(store.WriteString(u"BulletProfile8", u"Name", u"Broken"));
    // The Macro value is not valid step data, so the section counts as damaged while its Name is
    // still readable.
    ASSERT_TRUE(store.WriteString(u"BulletProfile8", u"Macro", u"0102ZZ"));
    auto window = Open(8);
    EXPECT_EQ(window->NameField()->text(), QStringLiteral("Broken"));
    // The damaged section loads as one shot with delay 100 and zero movement, but it keeps the
    // name "Broken".
    EXPECT_EQ(window->Grid().ShotCount(), 1);
    const struct {
        ShotField field;
        const char* text;
    } defaults[] = {{ShotField::Delay, "100"}, {ShotField::Vertical, "0"}, {ShotField::Horizontal, "0"}};
    for (const auto& d : defaults) {
        EXPECT_EQ(window->Grid().Field(0, d.field)->text(), QString::fromLatin1(d.text));
    }
}

TEST_F(RecoilEditorTest, AStoreThatCannotBeReadIsNeverWrittenAndTheWindowStaysOpen) {
    auto window = Open(RecoilEditorWindow::kNewSequence);
    std::filesystem::remove(paths.bullet);
    // A directory at the store path exists but reads as nothing.
    std::filesystem::create_directory(paths.bullet);  // exists, but reads as nothing
    Click(window->SaveButton());
    // The failed read is reported exactly once; the window stays open and unsaved, and the
    // directory is not replaced.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(window->Saved());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(paths.bullet));
}

TEST_F(RecoilEditorTest, ANewSequenceTakesAnotherIdWhenItsOwnWasSavedMeanwhile) {
    auto first = Open(RecoilEditorWindow::kNewSequence);
    // Both windows took id 8 when they were opened.
    auto second = Open(RecoilEditorWindow::kNewSequence);  // both chose id 8
    first->NameField()->setText(QStringLiteral("First"));
    second->NameField()->setText(QStringLiteral("Second"));
    Click(first->SaveButton());
    Click(second->SaveButton());
    // The first save takes id 8, so the second moves on to 9, and the table then holds 8 presets
    // plus 2 new sequences, 10 in all.
    EXPECT_EQ(second->SequenceId(), 9);
    EXPECT_EQ(ReadRecoilRecord(paths.bullet, 8).name, u"First");
    EXPECT_EQ(ReadRecoilRecord(paths.bullet, 9).name, u"Second");
    EXPECT_EQ(state->recoil.Count(), 10);
}

}  // namespace
}  // namespace zv
