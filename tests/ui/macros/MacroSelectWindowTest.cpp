// The macro selection window: which row the preset selects, what OK and
// Cancel answer, the repeat-mode menu and the count field's limit.

#include <QApplication>
#include <QTimer>
#include <memory>

#include "MacroWindowTestSupport.h"
#include "core/appstate/AppState.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinListBox.h"
#include "ui/macros/MacroSelectWindow.h"

namespace zv::test {
namespace {

// Builds a store named "Macro 1" up to "Macro <count>", with section numbers equal to each index.
// A count of 0 gives an empty store, and repeats keep their defaults.
MacroStore Names(int count) {
    MacroStore store;
    for (int i = 0; i < count; ++i) {
        store.names.push_back(u"Macro " + AsciiToUtf16(std::to_string(i + 1)));
        store.sectionNumbers[size_t(i)] = i;
    }
    return store;
}

class MacroSelectTest : public MacroWindowTest {
  protected:
    // Each call replaces window_, which destroys any window opened earlier in the same test.
    void Open(const MacroStore& store, SelectionPreset preset) {
        window_ = std::make_unique<MacroSelectWindow>(store, preset);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void PressRow(int row) {
        SkinListBox* list = window_->List();
        // A row at or beyond count is pressed at 20 pixels in and 5 pixels above the viewport
        // bottom, which lies below the rows. For example, PressRow(3) with three macros lands
        // there.
        const QPoint at = row < list->count() ? list->visualItemRect(list->item(row)).center()
                                              : QPoint(20, list->viewport()->height() - 5);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<MacroSelectWindow> window_;
};

// OK is offered only while a row is chosen: an empty list, or a preset or a
// press that lands outside the rows, never answers a macro that is not there.
TEST_F(MacroSelectTest, OkAnswersTheChosenRowAndWaitsForOne) {
    // selectedRow is the current row expected right after opening, before any press.
    struct Case {
        const char* name;
        int macros;
        int preset;
        int selectedRow;
        int pressed;  // -2: no press
        bool accepted;
        int answered;
        int answeredMode;  // the third macro's stored repeat is mode 1, count 5
    };
    // A preset of 7 with three macros selects nothing and leaves OK disabled. A press on row 3 is
    // one past the last row.
    const Case cases[] = {
        {"preset row", 3, 1, 1, -2, true, 1, 0},
        {"preset beyond the list", 3, 7, -1, -2, false, -1, 0},
        {"no macros, no press", 0, 0, -1, -2, false, -1, 0},
        {"a press chooses its row and shows its stored repeat", 3, 0, 0, 2, true, 2, 1},
        {"a press below the rows chooses none", 3, 0, 0, 3, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroStore store = Names(c.macros);
        // Only index 2 gets a stored repeat. The other rows keep the preset's mode 0 and count 1,
        // which is why the expected count is 5 only when the expected mode is 1.
        store.repeats[2] = {1, 5};
        // The preset fields are position, repeatMode and repeatCount, in the same order Choice()
        // reports them.
        Open(store, {c.preset, 0, 1});
        EXPECT_EQ(window_->List()->count(), c.macros);
        EXPECT_EQ(window_->List()->currentRow(), c.selectedRow);
        if (c.pressed != -2) {
            PressRow(c.pressed);
        }
        EXPECT_EQ(window_->OkButton()->isEnabled(), c.accepted);
        // The answer is checked only when OK is enabled, because Click asserts that the button is
        // enabled.
        if (c.accepted) {
            Click(window_->OkButton());
            EXPECT_FALSE(window_->isVisible());
            EXPECT_EQ(window_->result(), QDialog::Accepted);
            EXPECT_EQ(window_->Choice().position, c.answered);
            EXPECT_EQ(window_->Choice().repeatMode, c.answeredMode);
            EXPECT_EQ(window_->Choice().repeatCount, c.answeredMode == 1 ? 5 : 1);
        }
    }
}

TEST_F(MacroSelectTest, CancelAndCloseAnswerNothing) {
    // Each pass opens a new window with row 1 chosen, so closing by either button must reject even
    // with a valid row.
    for (bool close : {false, true}) {
        Open(Names(2), {0, 0, 1});
        PressRow(1);
        Click(close ? window_->CloseButton() : window_->CancelButton());
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(window_->result(), QDialog::Rejected);
    }
}

TEST_F(MacroSelectTest, TheRepeatMenuSetsTheModeAndOnlyModeOneTakesACount) {
    // The preset has mode 2 and count 4. The count field still shows 4 but is disabled because the
    // mode is not 1.
    Open(Names(2), {0, 2, 4});
    EXPECT_EQ(window_->RepeatModeButton()->GetText(), "While held");
    EXPECT_EQ(window_->CountField()->text(), "4");
    EXPECT_FALSE(window_->CountField()->isEnabled());

    Click(window_->RepeatModeButton());
    PopupMenu* menu = window_->RepeatMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items().size(), 4u);
    // The menu lists four modes, and Row(1) picks mode 1.
    Click(menu->Row(1));
    // Waits for the choice to update, after which the menu is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Choice().repeatMode == 1; }));
    EXPECT_EQ(window_->RepeatMenu(), nullptr);
    EXPECT_EQ(window_->RepeatModeButton()->GetText(), "Repeat count");
    ASSERT_TRUE(window_->CountField()->isEnabled());

    // Typing "20" leaves the field at "15", and the choice carries that same value into the
    // accepted answer.
    window_->CountField()->clear();
    QTest::keyClicks(window_->CountField(), "20");
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->CountField()->text(), "15");
    EXPECT_EQ(window_->Choice().repeatCount, 15);
    Click(window_->OkButton());
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    EXPECT_EQ(window_->Choice().repeatMode, 1);
    EXPECT_EQ(window_->Choice().repeatCount, 15);
}

TEST_F(MacroSelectTest, RunMacroSelectionAnswersTheChoiceOrNothing) {
    AppState& state = *new AppState;  // large; released at the end
    state.macros = Names(3);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // RunMacroSelection blocks in a modal loop, so the click is queued beforehand. It then
        // fires inside that loop against the active modal window.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<MacroSelectWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            Click(ok ? window->OkButton() : window->CancelButton());
        });
        // With OK, the preset {2, 3, 0} comes back unchanged as position 2, mode 3 and count 0.
        // With Cancel, the answer is empty.
        const std::optional<SelectionPreset> answer = RunMacroSelection(nullptr, state, {2, 3, 0});
        ASSERT_EQ(answer.has_value(), ok);
        if (ok) {
            EXPECT_EQ(answer->position, 2);
            EXPECT_EQ(answer->repeatMode, 3);
            EXPECT_EQ(answer->repeatCount, 0);
        }
    }
    delete &state;
}

}  // namespace
}  // namespace zv::test
