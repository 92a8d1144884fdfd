/*
 * Tests the recoil selection window, opened from a SelectionPreset whose position picks the row
 * shown first. Selecting a row shows that sequence's shots in the grid. The shot-count menu adds
 * or hides columns, and confirm writes the shown shots into the bullet store under the selected
 * entry, leaving its name unchanged. Cancel, close and Escape leave the store untouched. Further
 * tests cover preselection by listed position, scrolling, loop mode and its count field, an empty
 * or unreadable store, another writer changing the store before OK, RunRecoilSelection's result,
 * and the cleaning of typed field values in both windows. CreateSequence makes user sequences
 * through a hidden editor.
 */
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "RecoilWindowFixture.h"
#include "core/appstate/SelectionPreset.h"
#include "core/recoil/RecoilEditing.h"
#include "core/settings/IniFile.h"
#include "core/skin/SkinFile.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/EntrySaveOutcome.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinListBox.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/recoil/RecoilEditorWindow.h"
#include "ui/recoil/RecoilSelectWindow.h"
#include "ui/recoil/ShotColumnGrid.h"
#include "ui/recoil/ShotFieldEdit.h"

namespace zv {
namespace {

class RecoilSelectTest : public test::RecoilWindowTest {
  protected:
    std::unique_ptr<RecoilSelectWindow> Open(SelectionPreset preset) {
        auto window = std::make_unique<RecoilSelectWindow>(*state, preset);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // A user-made sequence saved through the editor; returns its id.
    int CreateSequence(const QString& name, const QString& delay) {
        // The editor is never shown; Save runs directly, and the returned id can differ from the
        // sequence's list position once entries are removed.
        RecoilEditorWindow editor(*state, RecoilEditorWindow::kNewSequence);
        editor.NameField()->setText(name);
        editor.Grid().Field(0, ShotField::Delay)->SetFieldText(delay);
        editor.Save();
        EXPECT_TRUE(editor.Saved());
        return editor.SequenceId();
    }
};

TEST_F(RecoilSelectTest, WithoutAPresetTheFirstEntryIsSelectedWithItsOneShot) {
    // Position −1 means no preselection, so row 0, the first preset, is selected and shown.
    auto window = Open({-1, 0, 1});
    EXPECT_EQ(window->List()->count(), 8);
    EXPECT_EQ(window->List()->currentRow(), 0);
    EXPECT_EQ(window->List()->currentItem()->text(), QStringLiteral("VECTOR"));
    EXPECT_EQ(window->Grid().ShotCount(), 1);
    EXPECT_EQ(window->Grid().Field(0, ShotField::Vertical)->text(), QStringLiteral("-27"));
    EXPECT_EQ(window->ShotCountButton()->GetText(), QStringLiteral("1"));
}

TEST_F(RecoilSelectTest, MoreShotsShowZeroColumnsAndConfirmStoresThem) {
    auto window = Open({-1, 0, 1});
    Click(window->ShotCountButton());
    ASSERT_NE(OpenPopupMenu(), nullptr);
    // Row(2) is the entry for 3 shots.
    Click(OpenPopupMenu()->Row(2));
    QTRY_COMPARE(window->Grid().ShotCount(), 3);
    EXPECT_EQ(window->ShotCountButton()->GetText(), QStringLiteral("3"));
    ShotColumnGrid& grid = window->Grid();
    // This grid spreads its columns over 380 pixels, so the third column stands 2 × 126 = 252
    // pixels from the first.
    EXPECT_EQ(grid.Field(2, ShotField::Delay)->x() - grid.Field(0, ShotField::Delay)->x(), 2 * (380 / 3));
    for (int c : {1, 2}) {
        EXPECT_TRUE(grid.Field(c, ShotField::Delay)->isVisible());
        // New columns start from fixed values (delay 0, horizontal −50, vertical 0) instead of
        // copying column 0.
        EXPECT_EQ(grid.Field(c, ShotField::Delay)->text(), QStringLiteral("0"));
        EXPECT_EQ(grid.Field(c, ShotField::Horizontal)->text(), QStringLiteral("-50"));
        EXPECT_EQ(grid.Field(c, ShotField::Vertical)->text(), QStringLiteral("0"));
    }
    EXPECT_FALSE(grid.Field(3, ShotField::Delay)->isVisible());
    grid.Field(2, ShotField::Horizontal)->SetFieldText(QStringLiteral("7"));

    Click(window->ConfirmButton());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->Answer().position, 0);
    const RecoilProfile stored = ReadRecoilRecord(paths.bullet, 0);
    EXPECT_EQ(stored.shotCount, 3);
    EXPECT_EQ(DerivedShotCount(stored.steps), 3);
    // Shots decode as {delay, horizontal, vertical}, so the edited third column stores horizontal
    // 7.
    EXPECT_EQ(DecodeRecoilSteps(stored.steps, 3)[2], (RecoilShot{0, 7, 0}));
    EXPECT_EQ(stored.name, u"VECTOR");  // the name is never written here
}

TEST_F(RecoilSelectTest, CancelEscapeAndCloseWriteNothing) {
    const struct {
        const char* how;
        std::function<void(RecoilSelectTest&, RecoilSelectWindow&)> end;
    } ends[] = {
        {"cancel", [](RecoilSelectTest& t, RecoilSelectWindow& w) { t.Click(w.CancelButton()); }},
        {"close", [](RecoilSelectTest& t, RecoilSelectWindow& w) { t.Click(w.CloseButton()); }},
        {"escape", [](RecoilSelectTest&, RecoilSelectWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    // One snapshot serves all three cases, so none of the ways out may write anything at all.
    const std::string before = StoreBytes();
    for (const auto& e : ends) {
        auto window = Open({2, 0, 1});
        // The shot count and the delay are both changed before leaving, so any write would change
        // the store bytes.
        window->ChooseShotCount(4);
        window->Grid().Field(0, ShotField::Delay)->SetFieldText(QStringLiteral("321"));
        e.end(*this, *window);
        EXPECT_EQ(window->result(), QDialog::Rejected) << e.how;
        EXPECT_FALSE(window->isVisible()) << e.how;
        EXPECT_EQ(StoreBytes(), before) << e.how;
    }
}

TEST_F(RecoilSelectTest, AUserSequenceIsPreselectedWhereItIsListedNotAtItsId) {
    const int removed = CreateSequence(QStringLiteral("Gone"), QStringLiteral("10"));
    const int kept = CreateSequence(QStringLiteral("Kept"), QStringLiteral("77"));
    // The first two user sequences get ids 8 and 9; removing id 8 then moves "Kept" up to list
    // position 8 while it keeps id 9.
    ASSERT_EQ(removed, 8);
    ASSERT_EQ(kept, 9);
    ASSERT_EQ(RemoveEntry(state->recoil, 8, paths.bullet), StoreRemoveResult::Removed);

    FunctionChoice choice;  // the button already carries "Kept"
    choice.preset = true;
    choice.presetSection = kept;
    // The preset is worked out from the button's stored id, so it points at the row where id 9 is
    // now listed.
    const SelectionPreset preset = RecoilSelectionPreset(state->recoil, choice);
    auto window = Open(preset);
    EXPECT_EQ(window->List()->currentRow(), 8);
    EXPECT_EQ(window->List()->currentItem()->text(), QStringLiteral("Kept"));
    EXPECT_EQ(window->Model().id, kept);
    EXPECT_EQ(window->Grid().Field(0, ShotField::Delay)->text(), QStringLiteral("77"));

    QTest::keyClick(window.get(), Qt::Key_Return);  // Enter confirms, writing like the button
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The answer holds the list position, and the store's index maps that position back to id 9.
    EXPECT_EQ(StoreIndexAt(paths.bullet, window->Answer().position), kept);
}

TEST_F(RecoilSelectTest, ListSelectionPreviewsAndTheListScrollsWhenLong) {
    for (int i = 0; i < 20; ++i) {
        // Twenty user sequences with delays 100 to 119 join the 8 presets, making 28 rows, more
        // than the list shows at once.
        CreateSequence(QStringLiteral("Seq %1").arg(i), QString::number(100 + i));
    }
    auto window = Open({-1, 0, 1});
    SkinListBox* list = window->List();
    ASSERT_EQ(list->count(), 28);
    EXPECT_TRUE(window->ListScrollBar()->isVisible());

    window->ListScrollBar()->scrollRequested(7, 0);  // to the bottom
    const int last = list->count() - 1;
    const QRect row = list->visualItemRect(list->item(last));
    // The row must be inside the viewport after the scroll, or the press below would land outside
    // the list.
    ASSERT_TRUE(list->viewport()->rect().contains(row.center()));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(window->Model().position, last);
    // The last row is "Seq 19", whose delay is 100 + 19 = 119.
    EXPECT_EQ(window->Grid().Field(0, ShotField::Delay)->text(), QStringLiteral("119"));
    // The skin scroll bar must report the same position as the list's own scroll bar after the
    // scroll.
    EXPECT_EQ(window->ListScrollBar()->GetScrollInfo().pos, list->verticalScrollBar()->value());
}

TEST_F(RecoilSelectTest, LoopModeSetsTheCaptionAndTheCountField) {
    auto window = Open({-1, 0, 1});
    // In the starting loop mode the count field is disabled, and the caption is skin string 96.
    EXPECT_FALSE(window->CountField()->isEnabled());
    EXPECT_EQ(window->LoopModeButton()->GetText(), ToQString(GetFuncString(96)));
    Click(window->LoopModeButton());
    ASSERT_NE(OpenPopupMenu(), nullptr);
    // Row(1) switches to the mode captioned by string 97, which enables the count field.
    Click(OpenPopupMenu()->Row(1));
    QTRY_COMPARE(window->LoopModeButton()->GetText(), ToQString(GetFuncString(97)));
    EXPECT_TRUE(window->CountField()->isEnabled());
    // The letter is rejected while the digit is appended to the text already in the field, which
    // gives 12.
    QTest::keyClicks(window->CountField(), QStringLiteral("x2"));  // digits only
    EXPECT_EQ(window->CountField()->text(), QStringLiteral("12"));
    window->ChooseLoopMode(98);
    // Mode 98 disables the field again, but the 12 typed before is still reported as the count.
    EXPECT_FALSE(window->CountField()->isEnabled());
    Click(window->ConfirmButton());
    EXPECT_EQ(window->Answer().repeatMode, 2);
    EXPECT_EQ(window->Answer().repeatCount, 12);
}

TEST_F(RecoilSelectTest, AnEmptyListConfirmsAsCancelAndAnUnreadableStoreIsNotWritten) {
    state->recoil.Clear();
    auto empty = Open({-1, 0, 1});
    // With nothing listed, confirm ends the dialog as rejected.
    Click(empty->ConfirmButton());
    EXPECT_EQ(empty->result(), QDialog::Rejected);

    Reload();
    auto window = Open({0, 0, 1});
    std::filesystem::remove(paths.bullet);
    // A directory at the store path makes the store unreadable: confirm reports one error and
    // leaves the window open, and the directory is not overwritten.
    std::filesystem::create_directory(paths.bullet);
    Click(window->ConfirmButton());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(paths.bullet));
}

// Another writer deleted or changed the shown sequence before OK: no section
// is written that the index does not list, the button never gets another
// sequence (or none), and the user is asked or told.
TEST_F(RecoilSelectTest, ConfirmFollowsWhatAnotherWriterDidMeanwhile) {
    struct Case {
        const char* what;
        bool deletes;  // else changes its shots
        bool keepAsNew;
        bool accepted;
        int notices;
    };
    const Case cases[] = {
        {"deleted, kept as new", true, true, true, 0},
        {"deleted, dropped", true, false, false, 0},
        {"changed: ours written over it, and said", false, true, true, 1},
    };
    int asked = 0;
    bool answer = true;
    // The stub stands in for the question dialog: it counts how often it is asked and gives the
    // case's answer.
    SetEntryQuestionAnswerer([&](QWidget*, const QString&, const QString&, const QString&) {
        ++asked;
        return answer;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh preset store with exactly one user sequence, "Mine", shown
        // at position kPresetCount.
        std::filesystem::remove(paths.bullet);
        ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
        Reload();
        const int id = CreateSequence(QStringLiteral("Mine"), QStringLiteral("150"));
        auto window = Open({kPresetCount, 0, 1});
        ASSERT_EQ(window->Model().id, id);
        RecoilTable theirs;
        // A second table loaded from the same file acts as the other writer, changing the store
        // behind the open window.
        LoadStore(theirs, paths.bullet);
        if (c.deletes) {
            ASSERT_EQ(RemoveEntry(theirs, kPresetCount, paths.bullet).kind, StoreRemoveResult::Removed);
        } else {
            ASSERT_TRUE(
                SaveSelectedRecoil(paths.bullet, id, 2, EncodeRecoilSteps(id, {{300, 0, 0}, {300, 0, 0}})));
        }
        asked = 0;
        answer = c.keepAsNew;
        errors.clear();
        Click(window->ConfirmButton());
        // Only a deleted sequence prompts the question; a changed one is written over and reported
        // through the one notice.
        EXPECT_EQ(asked, c.deletes ? 1 : 0);
        EXPECT_EQ(window->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(errors.size(), c.notices) << errors.join('\n').toStdString();
        RecoilTable after;
        LoadStore(after, paths.bullet);
        // Whatever happened in between, the store must load without damage entries.
        EXPECT_TRUE(after.damage.empty()) << after.damage.front();
        EXPECT_EQ(after.Count(), kPresetCount + (c.accepted ? 1 : 0));
        if (c.accepted) {
            ASSERT_EQ(FinishRecoilSelection(*state, 2, window->Answer()), SelectionFinish::Assigned);
            const ButtonAssignment& button = state->CurrentProfile().ButtonAssigned[2];
            EXPECT_EQ(button.functionType, kFuncRecoil);
            // The button's sourceIndex must be an id the index still lists, even when the sequence
            // was saved again as new.
            const int position = after.PositionOfId(button.sourceIndex);
            ASSERT_GE(position, 0) << "the button holds a listed sequence, not " << button.sourceIndex;
            EXPECT_EQ(after.names[size_t(position)], u"Mine");
            // The store holds the shots the window showed (150), not the other writer's 300.
            EXPECT_EQ(DecodeRecoilSteps(after.steps[size_t(position)], 1)[0].delay, 150) << "the shots shown";
        }
    }
    SetEntryQuestionAnswerer(nullptr);
}

TEST_F(RecoilSelectTest, RunRecoilSelectionAnswersTheChoiceOrNothing) {
    const struct {
        bool confirm;
        std::optional<int> position;
    } runs[] = {{true, 5}, {false, std::nullopt}};
    for (const auto& run : runs) {
        // The click is queued before the modal loop starts; it finds the window as the active
        // modal widget and answers it.
        QTimer::singleShot(0, [this, confirm = run.confirm] {
            auto* window = qobject_cast<RecoilSelectWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            Click(confirm ? window->ConfirmButton() : window->CancelButton());
        });
        // Confirm gives an answer at position 5, the position it was opened with; cancel gives no
        // value.
        const std::optional<SelectionPreset> answer = RunRecoilSelection(nullptr, *state, {5, 0, 1});
        ASSERT_EQ(answer.has_value(), run.position.has_value());
        if (answer) {
            EXPECT_EQ(answer->position, *run.position);
        }
    }
}

// Typing into the shot fields, key by key, in both windows.
TEST_F(RecoilSelectTest, TypedValuesAreCleanedAndLimitedInBothWindows) {
    const struct {
        ShotField field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {ShotField::Horizontal, "70", "50"},  {ShotField::Horizontal, "-0", "0"},
        {ShotField::Horizontal, "-05", "-5"}, {ShotField::Horizontal, "-80", "-50"},
        {ShotField::Horizontal, "4-2", "42"}, {ShotField::Vertical, "5", "0"},
        {ShotField::Vertical, "-07", "-7"},   {ShotField::Vertical, "-99", "-50"},
        {ShotField::Delay, "1500", "999"},    {ShotField::Delay, "-12", "12"},
        {ShotField::Delay, "abc40", "40"},
    };
    // The editor works without being shown, so both windows' grids can be typed into side by side.
    RecoilEditorWindow editor(*state, 0);
    auto select = Open({0, 0, 1});
    for (ShotColumnGrid* grid : {&editor.Grid(), &select->Grid()}) {
        for (const auto& c : cases) {
            ShotFieldEdit* field = grid->Field(0, c.field);
            // Each case starts from an empty field, so the typed keys alone make up the text.
            field->SetFieldText(QString());
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.typed;
        }
    }
    // What the fields show is what is stored; a field that is not a number reads 0.
    select->Grid().Field(0, ShotField::Vertical)->SetFieldText(QStringLiteral("-"));
    select->Grid().Field(0, ShotField::Horizontal)->SetFieldText(QStringLiteral("-5"));
    select->Grid().Field(0, ShotField::Delay)->SetFieldText(QStringLiteral("40"));
    select->Confirm();
    // The stored shot is delay 40, horizontal −5 and vertical 0, exactly what the fields showed.
    EXPECT_EQ(DecodeRecoilSteps(ReadRecoilRecord(paths.bullet, 0).steps, 1)[0], (RecoilShot{40, -5, 0}));
}

}  // namespace
}  // namespace zv
