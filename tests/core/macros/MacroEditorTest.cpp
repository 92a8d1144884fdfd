/*
 * Drives MacroEditor over event lists built by hand, where an action is a press, an optional
 * delay, a release and an optional trailing delay. The tests cover finding the action under a row,
 * moving or deleting whole actions, building display rows, editing a delay or replacing a key
 * through the recorder, field limits, and saving to a macro store kept in a temporary settings
 * directory. SetEvents writes the list directly and Events reads back {code, value} pairs, so each
 * test compares plain vectors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../TempSettingsDir.h"
#include "core/macros/MacroEditor.h"

namespace zv {
namespace {

using Ev = std::vector<std::vector<int>>;

// Delay events carry this code, and their value is the delay in milliseconds.
constexpr int D = kDelayCode;

// Replaces the list with an empty one and then appends the events, so the count matches the events
// given. The events must fit the list's fixed block, because nothing here checks the size.
void SetEvents(MacroEditor& editor, const Ev& events) {
    MacroEventList& list = editor.List();
    list = MacroEventList{};
    for (const auto& e : events) {
        list.events.events[list.count++] = {static_cast<uint8_t>(e[0]), 0, static_cast<uint16_t>(e[1])};
    }
}

// Reads back only the first count events, as {code, value}.
Ev Events(const MacroEditor& editor) {
    Ev out;
    for (int i = 0; i < editor.List().count; ++i) {
        out.push_back({editor.List().events.events[i].code, editor.List().events.events[i].value});
    }
    return out;
}

// Two actions recorded with delays, then one without.
const Ev kMixed = {{20, 1}, {D, 10}, {20, 0}, {D, 11}, {21, 1}, {D, 12}, {21, 0}, {D, 13}, {22, 1}, {22, 0}};

// Every row maps to its whole action. Rows 0–3 give start 0 and size 4 (press, delay, release,
// delay). Rows 8–9 give size 2, because the last action was recorded without delays.
TEST(MacroEditor, FindsTheActionOfEveryKindOfRow) {
    MacroEditor editor(u"", u"ms");
    SetEvents(editor, kMixed);
    struct Case {
        int row;
        int start;
        int size;
    };
    const Case cases[] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 4, 4}, {6, 4, 4}, {7, 4, 4}, {8, 8, 2}, {9, 8, 2},
    };
    for (const Case& c : cases) {
        const ActionGroup g = editor.ActionAt(c.row);
        EXPECT_EQ(g.start, c.start) << c.row;
        EXPECT_EQ(g.size, c.size) << c.row;
    }
}

TEST(MacroEditor, MovesWholeActionsPastNeighboursOfAnySize) {
    MacroEditor editor(u"", u"ms");
    SetEvents(editor, kMixed);
    // Row 9 lies in the two-event action at 8..9. It swaps with the four-event action at 4..7, and
    // the selection follows to the moved action's new start, 4.
    editor.List().selectedRow = 9;  // the short last action moves up past a four-event one
    ASSERT_TRUE(editor.MoveUp());
    EXPECT_EQ(Events(editor),
              (Ev{{20, 1}, {D, 10}, {20, 0}, {D, 11}, {22, 1}, {22, 0}, {21, 1}, {D, 12}, {21, 0}, {D, 13}}));
    EXPECT_EQ(editor.List().selectedRow, 4);
    ASSERT_TRUE(editor.MoveUp());
    EXPECT_EQ(Events(editor),
              (Ev{{22, 1}, {22, 0}, {20, 1}, {D, 10}, {20, 0}, {D, 11}, {21, 1}, {D, 12}, {21, 0}, {D, 13}}));
    EXPECT_EQ(editor.List().selectedRow, 0);
    // The action at the top cannot move up further, so the call returns false. After two MoveDown
    // calls it is back at start 8, and a further move fails.
    EXPECT_FALSE(editor.MoveUp());
    ASSERT_TRUE(editor.MoveDown());
    ASSERT_TRUE(editor.MoveDown());
    EXPECT_EQ(editor.List().selectedRow, 8);
    EXPECT_FALSE(editor.MoveDown());
}

// The moved action (21) had no trailing delay, so it gains a delay of 50 to keep it apart from the
// action now after it. The list grows from 7 to 8 events. Moving the first action down gives the
// same order, with the selection on its new start, 4.
TEST(MacroEditor, MovingTheLastActionGivesItATrailingDelay) {
    MacroEditor editor(u"", u"ms");
    SetEvents(editor, {{20, 1}, {D, 10}, {20, 0}, {D, 11}, {21, 1}, {D, 12}, {21, 0}});
    editor.List().selectedRow = 6;
    ASSERT_TRUE(editor.MoveUp());
    EXPECT_EQ(Events(editor), (Ev{{21, 1}, {D, 12}, {21, 0}, {D, 50}, {20, 1}, {D, 10}, {20, 0}, {D, 11}}));
    EXPECT_EQ(editor.List().selectedRow, 0);
    SetEvents(editor, {{20, 1}, {D, 10}, {20, 0}, {D, 11}, {21, 1}, {D, 12}, {21, 0}});
    editor.List().selectedRow = 0;
    ASSERT_TRUE(editor.MoveDown());
    EXPECT_EQ(Events(editor), (Ev{{21, 1}, {D, 12}, {21, 0}, {D, 50}, {20, 1}, {D, 10}, {20, 0}, {D, 11}}));
    EXPECT_EQ(editor.List().selectedRow, 4);
}

TEST(MacroEditor, DeletesTheWholeActionAndShowsThePlaceholderWhenEmpty) {
    MacroEditor editor(u"Delay ", u"ms");
    SetEvents(editor, kMixed);
    // Row 5 is the delay inside the action at 4..7, and deleting it removes all four of that
    // action's events.
    editor.List().selectedRow = 5;
    ASSERT_TRUE(editor.DeleteSelected());
    EXPECT_EQ(Events(editor), (Ev{{20, 1}, {D, 10}, {20, 0}, {D, 11}, {22, 1}, {22, 0}}));
    editor.List().selectedRow = 5;
    editor.DeleteSelected();
    editor.List().selectedRow = 0;
    editor.DeleteSelected();
    EXPECT_EQ(editor.List().count, 0);
    // An empty list still yields one placeholder row, with icon -1, and cannot be saved.
    const auto rows = editor.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].icon, -1);
    EXPECT_FALSE(editor.CanSave());
}

TEST(MacroEditor, RowsShowNamesIconsAndDelayTexts) {
    MacroEditor editor(u"Delay ", u"ms");
    SetEvents(editor, {{16, 1}, {D, 100}, {16, 0}, {D, 0}});
    const auto rows = editor.Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, u"Forward");
    EXPECT_EQ(rows[0].icon, kIconPress);
    // The delay text is the prefix, the value, a space and the suffix. A stored 0 is shown as is,
    // even though CommitDelayEdit below never writes 0.
    EXPECT_EQ(rows[1].text, u"Delay 100 ms");
    EXPECT_EQ(rows[1].icon, kIconDelay);
    EXPECT_EQ(rows[2].icon, kIconRelease);
    EXPECT_EQ(rows[3].text, u"Delay 0 ms");
}

TEST(MacroEditor, ModifyEditsDelaysAndReplacesKeys) {
    MacroEditor editor(u"", u"ms");
    SetEvents(editor, {{20, 1}, {D, 100}, {20, 0}});
    editor.List().selectedRow = 1;
    const auto request = editor.Modify();
    EXPECT_EQ(request.kind, MacroEditor::ModifyKind::EditDelay);
    EXPECT_EQ(request.initialText, u"100");
    // Committed delays are clamped to 1..kMaxDelayMs, so 20000 becomes the maximum and 0 becomes
    // 1.
    editor.CommitDelayEdit(20000);
    EXPECT_EQ(editor.List().events.events[1].value, kMaxDelayMs);
    editor.CommitDelayEdit(0);
    EXPECT_EQ(editor.List().events.events[1].value, 1);

    editor.List().selectedRow = 2;
    // On a key row, Modify starts the recorder in modify mode instead of opening an edit.
    EXPECT_EQ(editor.Modify().kind, MacroEditor::ModifyKind::RecordKey);
    EXPECT_TRUE(editor.Recorder().Recording());
    EXPECT_EQ(editor.Recorder().OnHookEvent(kHookKeyMessage, 0x5C, 0, 10),
              HookResult::Taken);  // unnamed: no change
    EXPECT_EQ(Events(editor), (Ev{{20, 1}, {D, 1}, {20, 0}}));
    // Key B replaces code 20 in both the press and the release. The delay between them and the
    // selected row stay as they were.
    editor.Recorder().OnHookEvent(kHookKeyMessage, 0x42, 0, 20);
    EXPECT_EQ(Events(editor), (Ev{{47, 1}, {D, 1}, {47, 0}}));
    EXPECT_EQ(editor.List().selectedRow, 2);
    editor.Recorder().SetRecording(false);
    EXPECT_FALSE(editor.Recorder().ModifyMode());
}

TEST(MacroEditor, FieldLimits) {
    // The delay field is capped at 12750 and the count field at 15. Text at or under the limit
    // passes unchanged.
    EXPECT_EQ(MacroEditor::LimitDelayField(u"13000"), u"12750");
    EXPECT_EQ(MacroEditor::LimitDelayField(u"12750"), u"12750");
    EXPECT_EQ(MacroEditor::LimitDelayField(u"40"), u"40");
    EXPECT_EQ(MacroEditor::LimitCountField(u"20"), u"15");
    EXPECT_EQ(MacroEditor::LimitCountField(u"7"), u"7");
}

using MacroEditorStoreTest = test::TempSettingsDir;

// The store holds "Macro 1" and "Macro 2" in sections 0 and 2.
TEST_F(MacroEditorStoreTest, NewMacroTakesDefaultsAndIsRegisteredOnce) {
    MacroStore store;
    store.names = {u"Macro 1", u"Macro 2"};
    store.sectionNumbers[0] = 0;
    store.sectionNumbers[1] = 2;
    ASSERT_TRUE(SaveStore(store, paths.macro));
    MacroEditor editor(u"", u"ms");
    editor.OpenNew(paths.macro, store, u"Macro");
    // The new macro takes the next numbered name and the free section 1.
    EXPECT_EQ(editor.name, u"Macro 3");
    EXPECT_EQ(editor.sectionNumber, 1);
    SetEvents(editor, {{20, 1}, {20, 0}});
    editor.repeatType = 2;
    editor.countField = u"9";
    ASSERT_TRUE(editor.CanSave());
    ASSERT_TRUE(editor.Save());
    // A second Save keeps the macro registered once, so the reread store still counts 3.
    ASSERT_TRUE(editor.Save());
    EXPECT_TRUE(editor.saved);
    MacroStore reread;
    LoadStore(reread, paths.macro);
    ASSERT_EQ(reread.Count(), 3);
    EXPECT_EQ(reread.names[2], u"Macro 3");
    EXPECT_EQ(reread.repeats[2].type, 2);
    EXPECT_EQ(reread.repeats[2].times, 0);  // only repeat mode 1 keeps a count

    MacroEditor again(u"", u"ms");
    // Index 2 is the macro saved above. It reopens with its section and both events, and saving it
    // again updates that entry instead of adding one.
    again.OpenExisting(paths.macro, 2);
    EXPECT_EQ(again.sectionNumber, 1);
    EXPECT_EQ(again.List().count, 2);
    again.repeatType = 1;
    again.countField = u"9";
    ASSERT_TRUE(again.Save());
    LoadStore(reread, paths.macro);
    EXPECT_EQ(reread.Count(), 3);
    EXPECT_EQ(reread.repeats[2].times, 9);
}

}  // namespace
}  // namespace zv
