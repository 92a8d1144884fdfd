// The macro editor window: recording through the captured-input slot and the
// record button, the event list it shows, modify / delete / up / down on whole
// actions, saving (registered in the index once) and cancelling (nothing
// written), and the bad input it must survive.

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

#include "MacroWindowTestSupport.h"
#include "core/appstate/AppState.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/settings/IniFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/EntrySaveOutcome.h"
#include "ui/controls/InPlaceEdit.h"
#include "ui/controls/SkinButton.h"
#include "ui/macros/MacroEditorWindow.h"
#include "ui/macros/MacroEventListBox.h"

namespace zv::test {
namespace {

// Flags value that marks a release for OnCapturedInput; presses pass 0.
constexpr quint32 kRelease = 0x80;

// Opens a MacroEditorWindow over stores written to paths.macro and drives it through clicks and
// direct OnCapturedInput calls, timing events with the test clock.
class MacroEditorTest : public MacroWindowTest {
  protected:
    // Opens the editor over store at position (kNewMacro for a new macro).
    void Open(const MacroStore& store, int position) {
        // Each Open replaces any earlier window, so tests looping over cases get a fresh editor
        // for each case.
        window_ = std::make_unique<MacroEditorWindow>(store, paths.macro, position);
        // Warnings and messages are collected instead of shown, so tests can check exactly which
        // warning codes and texts appeared.
        window_->showWarning = [this](int code) { warnings.push_back(code); };
        window_->showMessage = [this](QWidget*, const QString& text) { messages << text; };
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void OpenNew() { Open(MacroStore{}, MacroEditorWindow::kNewMacro); }

    // The clock is advanced before the event is delivered, so afterMs is the gap the editor sees
    // since the previous event.
    void Key(int vk, bool release, uint32_t afterMs = 0) {
        clock.Advance(afterMs);
        window_->OnCapturedInput(kHookKeyMessage, quint32(vk), release ? kRelease : 0);
    }
    // A whole key stroke: press, then release holdMs later.
    void Stroke(int vk, uint32_t afterMs, uint32_t holdMs) {
        // Stroke(kVkA, 5000, 120) gives a press 5000 ms after the last event and a release 120 ms
        // later.
        Key(vk, false, afterMs);
        Key(vk, true, holdMs);
    }
    void Record() { Click(window_->RecordButton()); }
    // Clicks the row's centre in the viewport, then waits until the editor's selectedRow follows,
    // so a button clicked next acts on that row.
    void SelectRow(int row) {
        MacroEventListBox* list = window_->EventList();
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Editor().List().selectedRow == row; }));
    }
    // What the list widget displays row by row, as against Recorded(), which reads the editor's
    // own event list.
    std::vector<EventRow> ShownRows() const {
        std::vector<EventRow> rows;
        for (int i = 0; i < window_->EventList()->count(); ++i) {
            rows.push_back(window_->EventList()->Row(i));
        }
        return rows;
    }
    std::vector<MacroEvent> Recorded() const { return Events(window_->Editor().List()); }

    std::unique_ptr<MacroEditorWindow> window_;
    std::vector<int> warnings;
    QStringList messages;
};

// --- Recording ---------------------------------------------------------------

struct RecordCase {
    // Case name used by SCOPED_TRACE.
    const char* name;
    // Index of the delay mode button clicked before recording.
    int delayMode;
    const char* fixedDelay;  // the delay field in mode 1
    std::vector<MacroEvent> expected;
};

TEST_F(MacroEditorTest, RecordingTwoKeysGivesTheEventsAndDelaysOfTheDelayMode) {
    // Mode 0 keeps the measured gaps 120, 300 and 45; mode 1 puts the typed delay between every
    // pair of events, with 0 raised to 1 ms; mode 2 records no delay events at all.
    const RecordCase cases[] = {
        {"real delays", 0, "50", {P(kCodeA), Dl(120), R(kCodeA), Dl(300), P(kCodeB), Dl(45), R(kCodeB)}},
        {"fixed delay", 1, "75", {P(kCodeA), Dl(75), R(kCodeA), Dl(75), P(kCodeB), Dl(75), R(kCodeB)}},
        {"fixed delay 0 is 1 ms", 1, "0", {P(kCodeA), Dl(1), R(kCodeA), Dl(1), P(kCodeB), Dl(1), R(kCodeB)}},
        {"no delays", 2, "50", {P(kCodeA), R(kCodeA), P(kCodeB), R(kCodeB)}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so the delay mode and the recorded events of one case do not
        // carry into the next.
        OpenNew();
        Click(window_->DelayModeButton(c.delayMode));
        // The fixed-delay field is shown only in mode 1.
        EXPECT_EQ(window_->DelayField()->isVisible(), c.delayMode == 1);
        if (c.delayMode == 1) {
            window_->DelayField()->setText(c.fixedDelay);
        }
        Record();
        ASSERT_TRUE(window_->Recording());
        // The first event never gets a delay in front, however late it comes.
        Stroke(kVkA, 5000, 120);
        Stroke(kVkB, 300, 45);
        EXPECT_EQ(Recorded(), c.expected);
        ASSERT_EQ(int(ShownRows().size()), int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const MacroEvent& e = c.expected[i];
            const EventRow row = ShownRows()[i];
            // Delay rows show "Delay N ms" with the delay icon; key rows show the key's name with
            // the press or release icon.
            if (e.code == kDelayCode) {
                EXPECT_EQ(row.icon, kIconDelay);
                EXPECT_EQ(row.text, u"Delay " + AsciiToUtf16(std::to_string(e.value)) + u" ms");
            } else {
                EXPECT_EQ(row.icon, e.value ? kIconPress : kIconRelease);
                EXPECT_EQ(row.text, e.code == kCodeA ? u"A" : u"B");
            }
        }
        // The newest event is the selected row.
        EXPECT_EQ(window_->EventList()->currentRow(), int(c.expected.size()) - 1);
    }
}

TEST_F(MacroEditorTest, RecordingIsExclusiveAndStopsWithTheRecordButton) {
    OpenNew();
    Record();
    // Everything else is off while recording, the record button blinks.
    for (SkinButton* b : {window_->SaveButton(), window_->CancelButton(), window_->ModifyButton(),
                          window_->DeleteButton(), window_->UpButton(), window_->DownButton(),
                          window_->DelayModeButton(0), window_->RepeatModeButton(1)}) {
        // Every listed button is off while recording.
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_FALSE(window_->NameField()->isEnabled());
    EXPECT_TRUE(window_->RecordButton()->ToolTipActive());
    EXPECT_EQ(window_->RecordButton()->ToolTipText(), "Stop recording");
    // The record button's text and tooltip switch to stopping while recording.
    EXPECT_EQ(window_->RecordButton()->GetText(), "Stop");

    // A held, B pressed and released while A is down, then A released: only A.
    Key(kVkA, false);
    Key(kVkA, false, 30);  // auto-repeat
    Key(kVkB, false, 40);
    Key(kVkA, true, 40);
    // B's press came while A was held and is ignored, and so is its release; the 110 ms before A's
    // release is 30 + 40 + 40, the gaps of all events since A's press.
    Key(kVkB, true, 40);
    // The delay runs from the last event taken, not from the ignored ones.
    EXPECT_EQ(Recorded(), (std::vector<MacroEvent>{P(kCodeA), Dl(110), R(kCodeA)}));

    // Blinking follows the clock in 500 ms halves.
    clock.Advance(MacroEditorWindow::kBlinkMs);
    // OnBlinkTick reads the clock: one kBlinkMs after the start the blink is on and the record
    // button shows hover, after a second kBlinkMs it is off.
    window_->OnBlinkTick();
    EXPECT_TRUE(window_->BlinkOn());
    EXPECT_TRUE(window_->RecordButton()->IsHover());
    clock.Advance(MacroEditorWindow::kBlinkMs);
    window_->OnBlinkTick();
    EXPECT_FALSE(window_->BlinkOn());

    // A second click stops recording and restores the text, tooltip and other buttons.
    Record();
    EXPECT_FALSE(window_->Recording());
    EXPECT_EQ(window_->RecordButton()->GetText(), "Record");
    EXPECT_FALSE(window_->RecordButton()->ToolTipActive());
    EXPECT_TRUE(window_->SaveButton()->isEnabled());
    // Input after stopping is not recorded.
    Stroke(kVkB, 10, 10);
    // Still the three events from before the stop.
    EXPECT_EQ(Recorded().size(), 3u);
}

TEST_F(MacroEditorTest, KeysAndClicksInTheWindowAreRecordedThroughItsCapture) {
    OpenNew();
    QWidget* target = window_->EventList();
    // Runs the queued capture reports before advancing the clock, so each event is stamped with
    // the time reached so far: A's release lands 100 + 20 = 120 ms after its press, the right
    // press 200 ms later and its release 50 ms after that.
    const auto settle = [&](uint32_t ms) {
        QCoreApplication::processEvents();  // the capture reports through the event queue
        clock.Advance(ms);
    };
    Record();
    settle(0);
    QTest::keyPress(target, Qt::Key_A);
    settle(100);
    QTest::keyPress(target, Qt::Key_A);  // pressed again while held, as auto-repeat does: nothing added
    settle(20);
    QTest::keyRelease(target, Qt::Key_A);
    settle(200);
    QWidget* name = window_->NameField();
    // A right click on the name field is recorded as code 2.
    QTest::mousePress(name, Qt::RightButton, {}, name->rect().center());
    settle(50);
    QTest::mouseRelease(name, Qt::RightButton, {}, name->rect().center());
    settle(300);
    // The click that stops recording is not part of the macro.
    Click(window_->RecordButton());
    settle(0);
    EXPECT_FALSE(window_->Recording());
    EXPECT_EQ(Recorded(),
              (std::vector<MacroEvent>{P(kCodeA), Dl(120), R(kCodeA), Dl(200), P(2), Dl(50), R(2)}));
    // Typing after the recording stopped changes nothing.
    QTest::keyClick(target, Qt::Key_B);
    settle(0);
    // The seven events recorded before the stop; the B typed afterwards adds nothing.
    EXPECT_EQ(Recorded().size(), 7u);
}

TEST_F(MacroEditorTest, TheEventLimitStopsRecordingWithWarning14) {
    OpenNew();
    Record();
    // Strokes of A with delays: 1 + 4 per further stroke ... 91 events after
    // 23 strokes less the last trailing delay and release.
    while (window_->Recording() && window_->Editor().List().count < 91) {
        // One stroke per pass with 10 ms gaps, so every stroke after the first adds a delay, a
        // press, a delay and a release: 3 + 22 × 4 = 91 after 23 strokes.
        Key(kVkA, false, 10);
        Key(kVkA, true, 10);
    }
    ASSERT_EQ(window_->Editor().List().count, 91);
    // Reaching 91 events raises no warning.
    EXPECT_TRUE(warnings.empty());
    // The 24th press would need a delay and a press after the 91 events; it is refused with the
    // EventLimit warning, recording stops and the 91 events stay.
    Key(kVkA, false, 10);
    EXPECT_EQ(warnings, std::vector<int>{WarningCode(Warning::EventLimit)});
    EXPECT_FALSE(window_->Recording());
    EXPECT_EQ(window_->Editor().List().count, 91);  // what was recorded stays
    EXPECT_EQ(window_->EventList()->count(), 91);
    EXPECT_EQ(window_->RecordButton()->GetText(), "Record");
    EXPECT_TRUE(window_->SaveButton()->isEnabled());
}

TEST_F(MacroEditorTest, WithoutDelaysTheLimitIs92Events) {
    OpenNew();
    Click(window_->DelayModeButton(2));
    Record();
    // 46 strokes without delays make 92 events, still without a warning; the 47th press raises it.
    for (int i = 0; i < 46; ++i) {
        Stroke(kVkA, 10, 10);
    }
    EXPECT_EQ(window_->Editor().List().count, 92);
    EXPECT_TRUE(warnings.empty());
    Key(kVkA, false, 10);
    EXPECT_EQ(warnings, std::vector<int>{WarningCode(Warning::EventLimit)});
}

TEST_F(MacroEditorTest, ClicksInTheEventListAreNotRecorded) {
    OpenNew();
    Record();
    QWidget* list = window_->EventList()->viewport();
    QWidget* name = window_->NameField();
    // Right clicks on the list viewport are left out while the one on the name field between them
    // is recorded; its 20 ms hold becomes the only delay.
    for (QWidget* over : {list, name, list}) {
        clock.Advance(20);
        QTest::mousePress(over, Qt::RightButton, {}, over->rect().center());
        clock.Advance(20);
        QTest::mouseRelease(over, Qt::RightButton, {}, over->rect().center());
    }
    EXPECT_EQ(Recorded(), (std::vector<MacroEvent>{P(2), Dl(20), R(2)}));
    EXPECT_EQ(ShownRows()[0].text, u"Right Button");
}

// --- Modify ------------------------------------------------------------------

TEST_F(MacroEditorTest, ModifyADelayThroughTheInPlaceField) {
    struct Case {
        const char* typed;
        bool escape;
        int expected;
    };
    // Typed values are held to 1 to 12750 ms: leading zeros drop, 99999 becomes 12750, 0,
    // negatives and non-numbers become 1, and Escape keeps the old 100.
    const Case cases[] = {
        {"250", false, 250}, {"00250", false, 250}, {"99999", false, 12750}, {"0", false, 1},
        {"-5", false, 1},    {"abc", false, 1},     {"777", true, 100},
    };
    // Row 1 of this macro is the 100 ms delay between A's press and release.
    const MacroStore store = WriteStore({{u"M", 4, {P(kCodeA), Dl(100), R(kCodeA)}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open(store, 0);
        SelectRow(1);
        Click(window_->ModifyButton());
        InPlaceEdit* field = window_->OpenInPlaceField();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->Editor(), nullptr);
        EXPECT_EQ(field->Editor()->text(), "100");
        // Five characters at most, enough for 12750.
        EXPECT_EQ(field->Editor()->maxLength(), 5);
        // Over the row, 40 pixels in.
        const QRect row = window_->EventList()->visualItemRect(window_->EventList()->item(1));
        EXPECT_EQ(field->geometry().left(), window_->EventList()->geometry().left() + row.left() + 40);
        // Selecting all first makes the typed text replace the shown 100 instead of adding to it.
        field->Editor()->selectAll();
        QTest::keyClicks(field->Editor(), c.typed);
        QTest::keyClick(field->Editor(), c.escape ? Qt::Key_Escape : Qt::Key_Return);
        // Lets work queued by the Return or Escape key run before the stored value and the row
        // text are read.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(Recorded()[1].value, c.expected);
        EXPECT_EQ(ShownRows()[1].text, u"Delay " + AsciiToUtf16(std::to_string(c.expected)) + u" ms");
        EXPECT_TRUE(window_->isVisible());  // Enter and Esc in the field do not close the window
    }
}

TEST_F(MacroEditorTest, ModifyAKeyReplacesTheWholeActionUntilRecordingStops) {
    const MacroStore store =
        WriteStore({{u"M", 0, {P(kCodeA), Dl(30), R(kCodeA), Dl(40), P(kCodeB), R(kCodeB)}}});
    for (int selected : {0, 2}) {  // the press and the release of the action
        SCOPED_TRACE(selected);
        Open(store, 0);
        SelectRow(selected);
        Click(window_->ModifyButton());
        // Modify on a key row starts recording in the action's place instead of opening a field.
        EXPECT_TRUE(window_->Recording());
        EXPECT_EQ(window_->RecordButton()->GetText(), "Stop");
        Stroke(kVkC, 10, 10);
        // Only action 0's key changes; its 30 ms hold, the following 40 ms delay and the B action
        // stay, and both the press and the release rows show C.
        EXPECT_EQ(Recorded(),
                  (std::vector<MacroEvent>{P(kCodeC), Dl(30), R(kCodeC), Dl(40), P(kCodeB), R(kCodeB)}));
        EXPECT_EQ(ShownRows()[0].text, u"C");
        EXPECT_EQ(ShownRows()[2].text, u"C");
        // The selection stays on the row that was modified.
        EXPECT_EQ(window_->EventList()->currentRow(), selected);
        Stroke(kVkD, 10, 10);  // every further key replaces it again
        EXPECT_EQ(Recorded()[0], P(kCodeD));
        Record();
        EXPECT_FALSE(window_->Recording());
        // Once stopped, keys neither replace action 0 nor append, so the list stays at six events.
        Stroke(kVkC, 10, 10);
        EXPECT_EQ(Recorded()[0], P(kCodeD));
        EXPECT_EQ(Recorded().size(), 6u);
    }
}

// --- Delete, up, down ----------------------------------------------------------

struct EditCase {
    const char* name;
    std::vector<MacroEvent> events;
    int selected;
    int button;  // 0 delete, 1 up, 2 down
    std::vector<MacroEvent> expected;
    int selectedAfter;
};

TEST_F(MacroEditorTest, DeleteUpAndDownWorkOnWholeActions) {
    // An action here is a press, an optional delay and a release, plus the delay that follows it;
    // delete, up and down move or remove all of these together.
    const int a = kCodeA, b = kCodeB, c = kCodeC;
    const std::vector<MacroEvent> delays = {P(a), Dl(10), R(a), Dl(11), P(b), Dl(20),
                                            R(b), Dl(21), P(c), Dl(30), R(c)};
    const std::vector<MacroEvent> plain = {P(a), R(a), P(b), R(b), P(c), R(c)};
    const std::vector<MacroEvent> mixed = {P(a), Dl(10), R(a), Dl(11), P(b), R(b), P(c), Dl(30), R(c)};
    // Deleting row 5, the delay inside B, removes P(b) through Dl(21) and selects the new row 4.
    // Moving C up, which has no trailing delay, gives it 50 ms while B keeps its Dl(21) at the
    // end. Down on row 9, inside the last action, changes nothing and the selection stays on 9.
    const EditCase cases[] = {
        {"delete middle with delays", delays, 5, 0, {P(a), Dl(10), R(a), Dl(11), P(c), Dl(30), R(c)}, 4},
        {"delete first without delays", plain, 1, 0, {P(b), R(b), P(c), R(c)}, 0},
        {"delete last without delays", plain, 5, 0, {P(a), R(a), P(b), R(b)}, 3},
        {"up last with delays: gets a 50 ms trailing delay",
         delays,
         10,
         1,
         {P(a), Dl(10), R(a), Dl(11), P(c), Dl(30), R(c), Dl(50), P(b), Dl(20), R(b), Dl(21)},
         4},
        {"up without delays", plain, 3, 1, {P(b), R(b), P(a), R(a), P(c), R(c)}, 0},
        {"down first with delays",
         delays,
         0,
         2,
         {P(b), Dl(20), R(b), Dl(21), P(a), Dl(10), R(a), Dl(11), P(c), Dl(30), R(c)},
         4},
        {"down without delays", plain, 2, 2, {P(a), R(a), P(c), R(c), P(b), R(b)}, 4},
        {"down past a shorter action keeps pairs",
         mixed,
         1,
         2,
         {P(b), R(b), P(a), Dl(10), R(a), Dl(11), P(c), Dl(30), R(c)},
         2},
        {"up past a longer action keeps pairs",
         mixed,
         5,
         1,
         {P(b), R(b), P(a), Dl(10), R(a), Dl(11), P(c), Dl(30), R(c)},
         0},
        {"up on the first action does nothing", plain, 0, 1, plain, 0},
        {"down on the last action does nothing", delays, 9, 2, delays, 9},
    };
    // Each case writes a fresh store and opens a new window, so no case sees another's edits.
    for (const EditCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        const MacroStore store = WriteStore({{u"M", 2, ec.events}});
        Open(store, 0);
        SelectRow(ec.selected);
        // Indexed by the case's button field: 0 delete, 1 up, 2 down.
        SkinButton* buttons[] = {window_->DeleteButton(), window_->UpButton(), window_->DownButton()};
        Click(buttons[ec.button]);
        EXPECT_EQ(Recorded(), ec.expected);
        EXPECT_EQ(int(ShownRows().size()), int(ec.expected.size()));
        EXPECT_EQ(window_->EventList()->currentRow(), ec.selectedAfter);
    }
}

TEST_F(MacroEditorTest, DeletingTheLastActionShowsThePlaceholderAndDisablesSave) {
    const MacroStore store = WriteStore({{u"M", 0, {P(kCodeA), R(kCodeA)}}});
    Open(store, 0);
    EXPECT_TRUE(window_->SaveButton()->isEnabled());
    SelectRow(0);
    Click(window_->DeleteButton());
    EXPECT_TRUE(Recorded().empty());
    ASSERT_EQ(ShownRows().size(), 1u);
    // An empty macro still shows one placeholder row: icon -1 and no text.
    EXPECT_EQ(ShownRows()[0].icon, -1);
    EXPECT_TRUE(ShownRows()[0].text.empty());
    EXPECT_FALSE(window_->EventList()->isEnabled());
    // With only the placeholder left, the list is disabled and nothing can be saved.
    EXPECT_FALSE(window_->SaveButton()->isEnabled());
}

// --- Save and cancel --------------------------------------------------------------

TEST_F(MacroEditorTest, SavingANewMacroRegistersItOnceAndWritesItsSection) {
    // Sections 0 and 2 are used, leaving 1 as the smallest free section; the names Macro 1 and
    // Macro 2 leave Macro 3 as the default name.
    const MacroStore store = WriteStore({{u"Macro 1", 0, {P(kCodeA), R(kCodeA)}}, {u"Macro 2", 2, {}}});
    Open(store, MacroEditorWindow::kNewMacro);
    EXPECT_EQ(window_->NameField()->text(), "Macro 3");  // the default name, smallest free number
    Click(window_->DelayModeButton(2));
    Record();
    Stroke(kVkB, 10, 10);
    Record();
    // Repeat mode 1 shows the count field; the 7 typed there is stored as the repeat times.
    Click(window_->RepeatModeButton(1));
    ASSERT_TRUE(window_->CountField()->isVisible());
    window_->CountField()->setText("7");
    Click(window_->SaveButton());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    EXPECT_TRUE(window_->Saved());

    MacroStore loaded;
    // The file is read back from disk, so the checks see what was written rather than the window's
    // memory.
    ASSERT_EQ(LoadStore(loaded, paths.macro).status, IniReadStatus::Ok);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.names[2], u"Macro 3");
    EXPECT_EQ(loaded.sectionNumbers[2], 1);  // the smallest free section number
    EXPECT_EQ(loaded.repeats[2].type, 1);
    EXPECT_EQ(loaded.repeats[2].times, 7);
    // B's press and release, with no delays in mode 2.
    EXPECT_EQ(CountEvents(loaded.events[2]), 2);

    // Editing it again and saving does not register it a second time.
    Open(loaded, 2);
    window_->NameField()->setText("Renamed");
    // Leaving mode 1 also clears the stored count, checked as 0 below.
    Click(window_->RepeatModeButton(2));  // a count is stored only in mode 1
    Click(window_->SaveButton());
    MacroStore again;
    ASSERT_EQ(LoadStore(again, paths.macro).status, IniReadStatus::Ok);
    // Still three entries: the index entry is not added a second time on the second save.
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.names[2], u"Renamed");
    EXPECT_EQ(again.repeats[2].type, 2);
    EXPECT_EQ(again.repeats[2].times, 0);
}

TEST_F(MacroEditorTest, SaveNeedsANameAndMoreThanOneRow) {
    OpenNew();
    // A new macro has only the placeholder row, so Save starts disabled.
    EXPECT_FALSE(window_->SaveButton()->isEnabled());  // placeholder only
    Record();
    Stroke(kVkA, 10, 10);
    Record();
    // Two recorded rows plus the default name are enough for Save.
    EXPECT_TRUE(window_->SaveButton()->isEnabled());
    window_->NameField()->clear();
    // Clearing the name turns Save off; any one character turns it back on.
    EXPECT_FALSE(window_->SaveButton()->isEnabled());
    window_->NameField()->setText("x");
    EXPECT_TRUE(window_->SaveButton()->isEnabled());
}

TEST_F(MacroEditorTest, CancelAndTheCloseRequestWriteNothing) {
    for (bool storeExists : {true, false}) {
        for (bool byButton : {true, false}) {
            SCOPED_TRACE(testing::Message() << "store " << storeExists << ", cancel button " << byButton);
            // Removed first so the case without a store starts with no file at all.
            std::filesystem::remove(paths.macro);
            MacroStore store;
            if (storeExists) {
                store = WriteStore({{u"Keep", 0, {P(kCodeA), R(kCodeA)}}});
            }
            // Snapshot of the file's bytes; each way out below must leave them as they were.
            const std::string before = StoreBytes();
            // Both a new macro and position 0 are edited, recorded into and renamed before
            // leaving; with no store, position 0 lies outside the index and opens as a new macro.
            for (int position : {MacroEditorWindow::kNewMacro, 0}) {
                Open(store, position);
                Record();
                Stroke(kVkB, 10, 10);
                Record();
                window_->NameField()->setText("Changed");
                if (byButton) {
                    Click(window_->CancelButton());
                } else {
                    window_->close();  // what closing the window by its title does
                }
                EXPECT_FALSE(window_->isVisible());
                EXPECT_FALSE(window_->Saved());
                EXPECT_EQ(StoreBytes(), before);
                // Without a store, cancelling must not create the file either.
                EXPECT_EQ(std::filesystem::exists(paths.macro), storeExists);
            }
        }
    }
}

TEST_F(MacroEditorTest, EnterAndEscapeNeitherSaveNorClose) {
    OpenNew();
    Record();
    Stroke(kVkA, 10, 10);
    Record();
    for (QWidget* target :
         {static_cast<QWidget*>(window_.get()), static_cast<QWidget*>(window_->NameField())}) {
        // Each key is sent to the window and to the name field; none may accept, reject or close
        // it.
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(window_->isVisible());
        }
    }
    EXPECT_FALSE(window_->Saved());
    // No store file appears, so none of these keys saved.
    EXPECT_FALSE(std::filesystem::exists(paths.macro));
}

TEST_F(MacroEditorTest, RunMacroEditorReloadsTheListOnlyAfterASave) {
    auto state = std::make_unique<AppState>();
    state->paths = paths;
    state->macros = WriteStore({{u"First", 0, {P(kCodeA), R(kCodeA)}}});
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        // RunMacroEditor runs the editor modally and returns only when it closes, so the clicks
        // are queued on a zero timer to run inside its loop against the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<MacroEditorWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), "Qarv ZurideVizav_Macro");
            Click(window->RecordButton());
            clock.Advance(10);
            window->OnCapturedInput(kHookKeyMessage, kVkB, 0);
            clock.Advance(10);
            window->OnCapturedInput(kHookKeyMessage, kVkB, kRelease);
            Click(window->RecordButton());
            Click(save ? window->SaveButton() : window->CancelButton());
        });
        // Returns whether a save happened, and the shared state's list grows by one only then.
        EXPECT_EQ(RunMacroEditor(nullptr, *state, MacroEditorWindow::kNewMacro), save);
        EXPECT_EQ(state->macros.Count(), save ? 2 : 1);
    }
    // The saved new macro took the default name Macro 1 and the free section 1 beside First's
    // section 0.
    EXPECT_EQ(state->macros.names[1], u"Macro 1");
    EXPECT_EQ(state->macros.sectionNumbers[1], 1);
}

// Another writer (the command line) changed the store while the editor was
// open: the save never writes a section the index does not list, never takes
// the other writer's entry, and tells the user what it did.
TEST_F(MacroEditorTest, SaveFollowsWhatAnotherWriterDidMeanwhile) {
    enum class Other { AddsInTheReservedSection, Deletes, Renames };
    struct Case {
        const char* what;
        Other other;
        bool keepAsNew;  // the answer to the question, when asked
        bool asked;
        bool saved;
        std::vector<std::u16string> names;  // the store afterwards
        int messages;                       // notices shown
    };
    const Case cases[] = {
        {"a new macro's section taken: the next free one",
         Other::AddsInTheReservedSection,
         true,
         false,
         true,
         {u"a", u"b", u"other", u"Macro 1"},
         0},
        {"deleted, kept as new", Other::Deletes, true, true, true, {u"a", u"b"}, 0},
        {"deleted, dropped", Other::Deletes, false, true, false, {u"a"}, 0},
        {"renamed: ours written over it, and said", Other::Renames, true, false, true, {u"a", u"b"}, 1},
    };
    int asked = 0;
    bool answer = true;
    // Answers the keep-as-new question with the case's answer and counts the questions; the
    // question shown must be the EntryGone text.
    SetEntryQuestionAnswerer([&](QWidget*, const QString& text, const QString&, const QString&) {
        EXPECT_EQ(text, FailureMessage(FailureText::EntryGone));
        ++asked;
        return answer;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(paths.macro);
        const MacroStore store =
            WriteStore({{u"a", 0, {P(kCodeA), R(kCodeA)}}, {u"b", 1, {P(kCodeB), R(kCodeB)}}});
        asked = 0;
        answer = c.keepAsNew;
        messages.clear();
        // The new macro is recorded into before the other writer acts, so the window already holds
        // the section number it will save to.
        if (c.other == Other::AddsInTheReservedSection) {
            Open(store, MacroEditorWindow::kNewMacro);
            Record();
            Stroke(kVkC, 10, 10);
            Record();
        } else {
            Open(store, 1);
        }
        MacroStore theirs;
        LoadStore(theirs, paths.macro);
        MacroRecord renamed;
        switch (c.other) {
            case Other::AddsInTheReservedSection:
                // The other writer's AddEntry takes the first free section, which must equal the
                // one this editor reserved, so the save has to move on to the next free one and
                // Macro 1 ends up last.
                ASSERT_EQ(theirs.FreeNumber(), window_->Editor().sectionNumber);
                ASSERT_TRUE(AddEntry(theirs, MacroRecord{u"other", -1, {}, {}}, paths.macro));
                break;
            case Other::Deletes:
                // Removes position 1, the entry open in the editor, so the save finds it gone and
                // asks whether to keep it as new.
                ASSERT_EQ(RemoveEntry(theirs, 1, paths.macro).kind, StoreRemoveResult::Removed);
                break;
            case Other::Renames: {
                // Renames the record in section 1 to "theirs" on disk while the editor still holds
                // b; the save writes b back over it.
                renamed = ReadMacroRecord(paths.macro, 1);
                renamed.name = u"theirs";
                bool addToIndex = false;
                ASSERT_TRUE(SaveEntry(renamed, paths.macro, addToIndex));
                break;
            }
        }
        Click(window_->SaveButton());
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(window_->Saved(), c.saved);
        EXPECT_FALSE(window_->isVisible());
        // Only the rename case shows a notice: the EntryChangedElsewhere text followed by the name
        // written, b.
        EXPECT_EQ(messages.size(), c.messages) << messages.join('\n').toStdString();
        if (c.messages > 0) {
            EXPECT_EQ(messages[0],
                      FailureMessage(FailureText::EntryChangedElsewhere) + QStringLiteral("\nb"));
        }
        MacroStore after;
        LoadStore(after, paths.macro);
        // The store must load without damage in every case, whatever the order of the two writers.
        EXPECT_TRUE(after.damage.empty()) << after.damage.front();
        EXPECT_EQ(after.names, c.names);
    }
    // The answerer captures this test's locals, so it is removed before later tests can call it.
    SetEntryQuestionAnswerer(nullptr);
}

TEST_F(MacroEditorTest, ARepeatModeChangedInTheEditorReachesTheButtonsThatRunTheMacro) {
    auto state = std::make_unique<AppState>();
    state->paths = paths;
    state->macros =
        WriteStore({{u"First", 0, {P(kCodeA), R(kCodeA)}}, {u"Second", 1, {P(kCodeB), R(kCodeB)}}});
    // Every profile gets button 4 running position 1, the macro edited below, and button 5 running
    // position 0.
    for (ProfileSettings& profile : state->copies.working.Profiles) {
        profile.ButtonAssigned[4].functionType = kFuncMacro;
        profile.ButtonAssigned[4].sourceIndex = 1;
        profile.ButtonAssigned[5].functionType = kFuncMacro;
        profile.ButtonAssigned[5].sourceIndex = 0;
    }
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<MacroEditorWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        Click(window->RepeatModeButton(1));
        window->CountField()->setText("6");
        Click(window->SaveButton());
    });
    // Opens position 1, Second, and saves it with repeat mode 1 and a count of 6.
    ASSERT_TRUE(RunMacroEditor(nullptr, *state, 1));
    for (const ProfileSettings& profile : state->copies.working.Profiles) {
        EXPECT_EQ(profile.ButtonAssigned[4].repeatType, 1);
        EXPECT_EQ(profile.ButtonAssigned[4].repeatTimes, 6);
        EXPECT_EQ(profile.ButtonAssigned[5].repeatType, 0) << "another macro's button keeps its own";
    }
}

// --- Bad input --------------------------------------------------------------------

TEST_F(MacroEditorTest, AnUnreadableSectionOpensAsAnEmptyMacroWithItsName) {
    WriteStore({{u"Broken", 3, {P(kCodeA), R(kCodeA)}}});
    // Damage the event block's checksum.
    IniLoadResult loaded = LoadIniDocument(paths.macro);
    ASSERT_EQ(loaded.status, IniReadStatus::Ok);
    std::u16string block = loaded.document.GetString(u"MacroProfile3", u"Macro", u"");
    // Only the last character of the stored block changes, so the section and its name stay
    // readable while the event block does not.
    block.back() = block.back() == u'0' ? u'1' : u'0';
    loaded.document.WriteString(u"MacroProfile3", u"Macro", block);
    ASSERT_TRUE(SaveIniDocument(paths.macro, loaded.document));

    MacroStore store;
    LoadStore(store, paths.macro);
    Open(store, 0);
    EXPECT_EQ(window_->NameField()->text(), "Broken");
    EXPECT_TRUE(Recorded().empty());
    // Only the placeholder row shows, so Save stays off even though the name is there.
    EXPECT_EQ(ShownRows().size(), 1u);
    EXPECT_FALSE(window_->SaveButton()->isEnabled());
}

TEST_F(MacroEditorTest, APositionOutsideTheIndexOpensANewMacro) {
    const MacroStore store = WriteStore({{u"Only", 0, {P(kCodeA), R(kCodeA)}}});
    Open(store, 5);
    // Position 5 lies past the one-entry index, so the editor starts a new macro in section 1, the
    // smallest free one, and marks it for adding to the index on save.
    EXPECT_EQ(window_->Editor().sectionNumber, 1);
    EXPECT_TRUE(window_->Editor().registerOnSave);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(MacroEditorTest, TypedFieldValuesAreLimited) {
    struct Case {
        bool delayField;
        const char* typed;
        const char* shown;
    };
    // The delay field is held to 12750 and the count field to 15; values within range stay as
    // typed.
    const Case cases[] = {
        {true, "20000", "12750"}, {true, "12750", "12750"}, {true, "300", "300"},
        {false, "20", "15"},      {false, "15", "15"},      {false, "3", "3"},
    };
    OpenNew();
    // Both modes that show a field are chosen first, so the typing reaches visible fields.
    Click(window_->DelayModeButton(1));
    Click(window_->RepeatModeButton(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* field = c.delayField ? window_->DelayField() : window_->CountField();
        field->clear();
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.shown);
    }
}

TEST_F(MacroEditorTest, AStoreThatCannotBeReadIsNotRewrittenBySave) {
    // A store file that exists but cannot be read (a folder in its place).
    std::filesystem::create_directories(paths.macro);
    OpenNew();
    Record();
    Stroke(kVkA, 10, 10);
    Record();
    Click(window_->SaveButton());
    EXPECT_TRUE(window_->isVisible());  // nothing typed is lost
    EXPECT_FALSE(window_->Saved());
    EXPECT_EQ(messages, QStringList{FailureMessage(FailureText::MacroNotSaved)}) << "the user learns why";
    // The directory in the store's place is left as it was.
    EXPECT_TRUE(std::filesystem::is_directory(paths.macro));
}

}  // namespace
}  // namespace zv::test
