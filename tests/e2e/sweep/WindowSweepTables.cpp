/*
 * Builds the tables that drive the sweep of the app's secondary windows: the macro editor and
 * selection, the recoil editor and selection, the colour picker, preferences and the warning box.
 * Each table gives the window's background picture, whose size identifies the window, its skin
 * sections, and one or more ways to open it from the main window. It then lists rows that each
 * name a control, an action (Act) and what must follow (Must), sometimes with text to type, a
 * control to watch or a follow-up step. The tables' lambdas hold the SweepContext by reference and
 * write the opened window's id into c.window, so the context must outlive the tables. Every click
 * made through SweepContext::Click is spaced out per point, so a second click at the same point
 * still counts in the app.
 */
#include "WindowSweepTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "core/buttons/ButtonFunctions.h"
#include "core/controls/ClickDebounce.h"
#include "core/controls/MenuGeometry.h"
#include "core/skin/SkinFile.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinListBox.h"
#include "ui/macros/MacroEventListBox.h"

namespace zv::test {

// Spaces repeated clicks at the same point of the same window by more than kClickDebounceMs, so
// that the app's click debounce does not swallow the second one. For example, two clicks at (40,
// 60) on window 7 in a row make the second wait out the interval. Clicks at other points or on
// other windows do not wait. If the wait times out, the click is still sent; the result is only
// whether the display accepted it.
bool SweepContext::Click(QPoint at, unsigned long on) {
    // Zero means the window under test, which the open steps keep in `window`.
    const unsigned long target = on != 0 ? on : window;
    // operator[] creates an invalid timer for a point not clicked before, so the first click there
    // is sent at once.
    QElapsedTimer& last = lastClicks_[{target, at.x(), at.y()}];
    if (last.isValid()) {
        WaitFor([&] { return last.elapsed() > kClickDebounceMs; }, kStepTimeoutMs);
    }
    const bool clicked = display.Click(target, at);
    // The timer starts after the click is sent, so the next wait is measured from this click and
    // not from before it.
    last.start();
    return clicked;
}

namespace {

constexpr int kButtonRow = 4;  // the side button in front: any function may go there
// An empty section with the key "window" names the whole window. Rows whose follow-up picks an
// item from a drop-down watch this area, because the menu may cover any part of the window.
constexpr SweepControl kWindowArea{u"", u"window"};

// Passes the main window explicitly, so it still reaches the main window after an open step has
// pointed c.window at another one.
bool ClickMain(SweepContext& c, QPoint at) {
    return c.Click(at, c.app.MainWindow());
}

// Finds the app's window by its size, which must equal the background picture's size. It
// overwrites c.window, and leaves it 0 (returning false) when no such window shows within the step
// timeout.
bool WaitForSized(SweepContext& c, std::u16string_view background) {
    c.window = c.display.WaitForWindowOfSize(c.app.Pid(), WindowBackgroundSize(background), kStepTimeoutMs);
    return c.window != 0;
}

// The editors are found by title instead of size, because their background is the main window's
// own ("Main").
bool WaitForEditor(SweepContext& c) {
    c.window = c.display.WaitForWindow(QString::fromLatin1(kEditorTitle), kStepTimeoutMs);
    return c.window != 0;
}

// Gives the test button the function `code` through its function menu.
bool ChooseFunction(SweepContext& c, int code) {
    // Two clicks: the function button of row kButtonRow opens its menu, then the item for `code`
    // is chosen. The && stops at the first click the display refuses.
    return ClickMain(c, FunctionButton(kButtonRow)) && ClickMain(c, FunctionMenuItem(kButtonRow, code));
}

// The centre of item `item` of a drop-down hanging from `button` of the
// window under test, where the placement rule opens it.
QPoint DropDownItem(std::u16string_view background, SweepControl button, std::string_view picture,
                    int rowHeight, int items, int item) {
    // The button's rectangle, the menu frame picture and the window size are fed to PlaceMenu, the
    // same placement rule the app uses. It is asked to hang the menu just below the button (bottom
    // + 1), with the button's top given for the other way.
    const QRect b = SkinRect(button.section, button.key);
    const QSize frame = SkinPictureSize(picture);
    const QSize window = WindowBackgroundSize(background);
    const MenuPlacement place =
        PlaceMenu({b.left(), b.bottom() + 1}, b.top(), frame.width(), {rowHeight, 0, frame.height()}, items,
                  {window.width(), window.height()});
    // Aims a third of the way into the menu and at the vertical middle of the row. For example,
    // with rowHeight 33 and item 1, y = place.y + 33 + 16.
    return QPoint(place.x + place.width / 3, place.y + item * rowHeight + rowHeight / 2);
}

std::function<bool()> ChooseFromDropDown(SweepContext& c, std::u16string_view background, SweepControl button,
                                         std::string_view picture, int rowHeight, int items, int item) {
    // The context is captured by reference and everything else by copy. The string views point at
    // literals in the callers. The position is computed when the step runs, not when the table is
    // built.
    return [&c, background, button, picture, rowHeight, items, item] {
        return c.Click(DropDownItem(background, button, picture, rowHeight, items, item));
    };
}

// Opened by MAIN/31 and found by title. The rows rely on their order: record comes before stop,
// and a list row is chosen before down, up, change and delete act on it.
WindowTable MacroEditorTable(SweepContext& c) {
    constexpr std::u16string_view kPos = u"MACRO_EDIT_POS";
    const SweepControl list{kPos, u"18"};
    const auto openNew = [](SweepContext& c) {
        return ClickMain(c, SkinCentre(u"MAIN", u"31")) && WaitForEditor(c);
    };
    return {
        "macro editor",
        u"Main",
        {kPos},
        {openNew},
        {
            {{kPos, u"15"},
             Act::Type,
             Must::Redraw,
             {},
             QStringLiteral("Sweep"),
             {},
             "the name field takes a name"},
            {{kPos, u"3"},
             Act::Click,
             Must::Redraw,
             {},
             {},
             [&c] { return c.display.Focus(c.window) && c.display.Type(QStringLiteral("ab")); },
             "record starts recording (the button shows stop); typed keys are recorded"},
            {{kPos, u"33"}, Act::Click, Must::Redraw, {kPos, u"3"}, {}, {}, "stop ends recording"},
            {list, Act::ClickRow, Must::Redraw, {}, {}, {}, "a click on the list chooses the first event"},
            {{kPos, u"7"}, Act::Click, Must::Redraw, list, {}, {}, "down moves the chosen action down"},
            {{kPos, u"6"}, Act::Click, Must::Redraw, list, {}, {}, "up moves it back up"},
            {{kPos, u"4"},
             Act::Click,
             Must::Redraw,
             {},
             {},
             [&c] { return c.Click(SkinCentre(u"MACRO_EDIT_POS", u"33")); },
             "change waits for the key that replaces the chosen action"},
            {{kPos, u"5"}, Act::Click, Must::Redraw, list, {}, {}, "delete removes the chosen action"},
            {{kPos, u"9"}, Act::Click, Must::Redraw, {}, {}, {}, "the fixed delay tab is chosen"},
            {{kPos, u"16"},
             Act::Type,
             Must::Redraw,
             {},
             QStringLiteral("25"),
             {},
             "the delay field takes digits"},
            {{kPos, u"10"}, Act::Click, Must::Redraw, {}, {}, {}, "the no-delay tab is chosen"},
            {{kPos, u"8"}, Act::Click, Must::Redraw, {}, {}, {}, "the recorded-delay tab is chosen"},
            {{kPos, u"12"}, Act::Click, Must::Redraw, {}, {}, {}, "the repeat-count tab is chosen"},
            {{kPos, u"17"},
             Act::Type,
             Must::Redraw,
             {},
             QStringLiteral("3"),
             {},
             "the count field takes digits"},
            {{kPos, u"13"}, Act::Click, Must::Redraw, {}, {}, {}, "the while-held tab is chosen"},
            {{kPos, u"14"}, Act::Click, Must::Redraw, {}, {}, {}, "the toggle tab is chosen"},
            {{kPos, u"11"}, Act::Click, Must::Redraw, {}, {}, {}, "the run-once tab is chosen"},
            {{kPos, u"1"},
             Act::Click,
             Must::Close,
             {},
             {},
             [&c] {
                 // A second macro, so that the selection window has a row to change to.
                 MacroEditorDriver editor(c.display, c.app);
                 // The follow-up of the save row records and saves a second macro with the driver,
                 // step by step. The first step that fails adds a failure naming it and ends the
                 // follow-up with false, and later steps are not run.
                 const std::pair<const char*, std::function<bool()>> steps[] = {
                     {"open", [&] { return editor.OpenNew(); }},
                     {"record", [&] { return editor.StartRecording(); }},
                     {"type",
                      [&] {
                          return c.display.Focus(editor.Window()) && c.display.Type(QStringLiteral("b"));
                      }},
                     {"events", [&] { return editor.WaitForEvents(3); }},
                     {"stop", [&] { return editor.StopRecording(); }},
                     {"save", [&] { return editor.Save(); }},
                 };
                 // Steps run in the listed order; each one needs the state the one before it
                 // leaves.
                 for (const auto& [name, step] : steps) {
                     if (!step()) {
                         ADD_FAILURE() << "second macro: " << name;
                         return false;
                     }
                 }
                 return true;
             },
             "save stores the macro and closes"},
            {{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "cancel closes"},
        },
        [](SweepContext& c) {
            // The editor lies exactly over the main window.
            EXPECT_EQ(c.display.ScreenPosition(c.window), c.display.ScreenPosition(c.app.MainWindow()));
        },
    };
}

// Opened by giving the test button the macro function, which brings up a window of the Main3
// background's size. Its controls come from two sections, kPos and kLoop.
WindowTable MacroSelectionTable(SweepContext& c) {
    constexpr std::u16string_view kPos = u"MACRO_SEL_POS";
    constexpr std::u16string_view kLoop = u"SEL_MACRO_POS";
    const auto open = [](SweepContext& c) {
        return ChooseFunction(c, kFuncMacro) && WaitForSized(c, u"Main3");
    };
    return {
        "macro selection",
        u"Main3",
        {kPos, kLoop},
        {open},
        {
            {{kPos, u"6"},
             Act::ClickRow,
             Must::Redraw,
             {},
             {},
             {},
             "a click on the list chooses the second macro",
             0,
             1},
            {{kLoop, u"4"},
             Act::Click,
             Must::Redraw,
             kWindowArea,
             {},
             ChooseFromDropDown(c, u"Main3", {kLoop, u"4"}, "skins/Menu/loop_menu_normal.jpg", 33, 4, 1),
             "the repeat button opens its menu, all of it inside the window (repeat count chosen)"},
            {{kLoop, u"5"},
             Act::Type,
             Must::Redraw,
             {},
             QStringLiteral("4"),
             {},
             "the count field takes digits"},
            {{kPos, u"3"}, Act::Click, Must::Close, {}, {}, {}, "cancel closes"},
            {{kPos, u"1"}, Act::Click, Must::Close, {}, {}, {}, "the close button closes"},
            {{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "OK closes with the choice"},
        },
    };
}

// The first shot column's spin buttons and fields (the grid repeats them).
std::vector<SweepRow> ShotColumnRows(std::u16string_view pos, const char16_t* const keys[9]) {
    // `keys` must follow a fixed order: 0 and 1 are delay up and down; 2 and 3 vertical up and
    // down; 4 and 5 horizontal left and right; 6, 7 and 8 the delay, vertical and horizontal
    // fields. Each spin row watches its field for the redraw.
    const SweepControl delay{pos, keys[6]}, vertical{pos, keys[7]}, horizontal{pos, keys[8]};
    return {
        {{pos, keys[0]}, Act::Click, Must::Redraw, delay, {}, {}, "up raises the delay"},
        {{pos, keys[1]}, Act::Click, Must::Redraw, delay, {}, {}, "down lowers the delay"},
        // Vertical values are 0 or below: down first, so that up has room.
        {{pos, keys[3]}, Act::Click, Must::Redraw, vertical, {}, {}, "down changes the vertical value"},
        {{pos, keys[2]}, Act::Click, Must::Redraw, vertical, {}, {}, "up changes it back"},
        {{pos, keys[4]}, Act::Click, Must::Redraw, horizontal, {}, {}, "left changes the horizontal value"},
        {{pos, keys[5]}, Act::Click, Must::Redraw, horizontal, {}, {}, "right changes it back"},
        {delay, Act::Type, Must::Redraw, {}, QStringLiteral("90"), {}, "the delay field takes digits"},
        {vertical,
         Act::Type,
         Must::Redraw,
         {},
         QStringLiteral("-12"),
         {},
         "the vertical field takes a value"},
        {horizontal,
         Act::Type,
         Must::Redraw,
         {},
         QStringLiteral("5"),
         {},
         "the horizontal field takes a value"},
    };
}

WindowTable RecoilSelectionTable(SweepContext& c) {
    constexpr std::u16string_view kPos = u"Pressuregun_Sel_Pos";
    const auto open = [](SweepContext& c) {
        return ChooseFunction(c, kFuncRecoil) && WaitForSized(c, u"Main5");
    };
    // kColumn lists this window's keys in the order ShotColumnRows expects. Here "34" and "35" are
    // the delay spin buttons, and "36" is the delay field.
    static const char16_t* const kColumn[9] = {u"34", u"35", u"30", u"31", u"32", u"33", u"36", u"37", u"38"};
    WindowTable table{
        "recoil selection",
        u"Main5",
        {kPos},
        {open},
        {
            {{kPos, u"6"},
             Act::ClickRow,
             Must::Redraw,
             {},
             {},
             {},
             "a click on the list chooses the second sequence",
             0,
             1},
            {{kPos, u"39"},
             Act::Click,
             Must::Redraw,
             kWindowArea,
             {},
             ChooseFromDropDown(c, u"Main5", {kPos, u"39"}, "skins/Menu/PressureGun_menu_normal.jpg",
                                kLevelMenuRowHeight, 8, 1),
             "the shot count opens its menu inside the window (two shots chosen)"},
        },
    };
    // The column rows come after the shot count row, so they act on the sequence with two shots
    // chosen.
    for (SweepRow& row : ShotColumnRows(kPos, kColumn)) {
        table.rows.push_back(std::move(row));
    }
    // The rows that close the window come last, after every row that needs it open.
    for (SweepRow row : std::vector<SweepRow>{
             {{kPos, u"4"},
              Act::Click,
              Must::Redraw,
              kWindowArea,
              {},
              ChooseFromDropDown(c, u"Main5", {kPos, u"4"}, "skins/Menu/loop_menu_normal.jpg", 33, 4, 1),
              "the loop button opens its menu, all of it inside the window (repeat count chosen)"},
             {{kPos, u"5"},
              Act::Type,
              Must::Redraw,
              {},
              QStringLiteral("3"),
              {},
              "the count field takes digits"},
             {{kPos, u"3"}, Act::Click, Must::Close, {}, {}, {}, "cancel closes"},
             {{kPos, u"1"}, Act::Click, Must::Close, {}, {}, {}, "the close button closes"},
             {{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "OK saves the shots and closes"},
         }) {
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Opened by MAIN/11 then MAIN/31, the same key that alone opens the macro editor, and found by
// title. Like the macro editor, it must lie exactly over the main window.
WindowTable RecoilEditorTable(SweepContext& c) {
    constexpr std::u16string_view kPos = u"PRESSUREGUN_EDIT_POS";
    const auto openNew = [](SweepContext& c) {
        return ClickMain(c, SkinCentre(u"MAIN", u"11")) && ClickMain(c, SkinCentre(u"MAIN", u"31")) &&
               WaitForEditor(c);
    };
    static const char16_t* const kColumn[9] = {u"9", u"10", u"5", u"6", u"7", u"8", u"12", u"13", u"14"};
    WindowTable table{
        "recoil editor",
        u"Main",
        {kPos},
        {openNew},
        {
            {{kPos, u"11"},
             Act::Type,
             Must::Redraw,
             {},
             QStringLiteral("Spray"),
             {},
             "the name field takes a name"},
            {{kPos, u"4"},
             Act::Click,
             Must::Redraw,
             kWindowArea,
             {},
             ChooseFromDropDown(c, u"Main", {kPos, u"4"}, "skins/Menu/PressureGun_menu_normal.jpg",
                                kLevelMenuRowHeight, 8, 1),
             "the shot count opens its menu inside the window (two shots chosen)"},
        },
        [](SweepContext& c) {
            EXPECT_EQ(c.display.ScreenPosition(c.window), c.display.ScreenPosition(c.app.MainWindow()));
        },
    };
    for (SweepRow& row : ShotColumnRows(kPos, kColumn)) {
        table.rows.push_back(std::move(row));
    }
    // Save and close both end the window, so they follow all the column rows.
    table.rows.push_back(
        {{kPos, u"3"}, Act::Click, Must::Close, {}, {}, {}, "save stores the sequence and closes"});
    table.rows.push_back({{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "close closes"});
    return table;
}

// Opened from the sensitivity page (MAIN/8 is that tab) by SENSITIVITY/21, then found by the Main2
// background's size.
WindowTable ColourPickerTable(SweepContext&) {
    constexpr std::u16string_view kPos = u"COLOR_POS";
    const auto open = [](SweepContext& c) {
        return ClickMain(c, SkinCentre(u"MAIN", u"8")) && ClickMain(c, SkinCentre(u"SENSITIVITY", u"21")) &&
               WaitForSized(c, u"Main2");
    };
    return {
        "colour picker",
        u"Main2",
        {kPos},
        {open},
        {
            {{u"COLOR_POS_PIC", u"1"},
             Act::Click,
             Must::Redraw,
             {kPos, u"4"},
             {},
             {},
             "a click on the colours shows the colour in the preview"},
            {{kPos, u"4"}, Act::Click, Must::Stay, {}, {}, {}, "the preview only shows"},
            {{kPos, u"3"}, Act::Click, Must::Close, {}, {}, {}, "cancel closes"},
            {{kPos, u"1"}, Act::Click, Must::Close, {}, {}, {}, "the close button closes"},
            {{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "OK closes with the colour"},
        },
    };
}

// Opened by MAIN/1 and found by the Main4 background's size.
WindowTable PreferencesTable(SweepContext& c) {
    constexpr std::u16string_view kPos = u"OPTION_POS";
    const auto open = [](SweepContext& c) {
        return ClickMain(c, SkinCentre(u"MAIN", u"1")) && WaitForSized(c, u"Main4");
    };
    return {
        "preferences",
        u"Main4",
        {kPos},
        {open},
        {
            {{kPos, u"3"},
             Act::Click,
             Must::Redraw,
             kWindowArea,
             {},
             [&c] {
                 // The language in use again: nothing changes.
                 const QRect b = SkinRect(u"OPTION_POS", u"3");
                 // Clicks 40 pixels into the language menu, on the row of the language in use.
                 // That is row 0 when the skin file is Czech and row 1 otherwise, at that row's
                 // vertical middle below the button. It goes straight to the display, with no
                 // debounce wait.
                 return c.display.Click(
                     c.window, QPoint(b.left() + 40, b.bottom() + 1 +
                                                         (SkinFileIsCzech() ? 0 : 1) * kLightMenuRowHeight +
                                                         kLightMenuRowHeight / 2));
             },
             "the language button opens the language menu inside the window"},
            {{kPos, u"1"}, Act::Click, Must::Close, {}, {}, {}, "cancel closes"},
            {{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "OK closes"},
        },
    };
}

// One window, three openers, each raising a different question in the Main2-sized box. The rows
// with a trailing 2 answer the import question, which only the third opener brings up.
WindowTable WarningTable(SweepContext&) {
    constexpr std::u16string_view kPos = u"WARN_POS";
    const auto resetQuestion = [](SweepContext& c) {
        // The lighting page (MAIN/9), then LIGHT/9, asks the reset question.
        return ClickMain(c, SkinCentre(u"MAIN", u"9")) && ClickMain(c, SkinCentre(u"LIGHT", u"9")) &&
               WaitForSized(c, u"Main2");
    };
    // Taking the left click from the left button: at least one must keep it.
    const auto leftClickWarning = [](SweepContext& c) {
        // The buttons page (MAIN/7), then function 0xA1 for button 0.
        return ClickMain(c, SkinCentre(u"MAIN", u"7")) && ClickMain(c, FunctionButton(0)) &&
               ClickMain(c, FunctionMenuItem(0, 0xA1)) && WaitForSized(c, u"Main2");
    };
    // An unapplied edit (the pointer speed), then a profile to import: the
    // import would drop the edit, so the question comes up first. (Asked on
    // Close or Cancel, Apply and Discard would end the app.)
    const auto unappliedQuestion = [](SweepContext& c) {
        // Writes the profile to import, with CRLF line ends and truncating any file left from an
        // earlier run.
        const std::filesystem::path profile = TestRoot() / "sweep-profile.ini";
        std::ofstream(profile, std::ios::binary | std::ios::trunc) << "[ProfileSetting]\r\nMouse_Speed=5\r\n";
        const QRect speed = SkinRect(u"SENSITIVITY", u"2");
        const unsigned long main = c.app.MainWindow();
        // The sensitivity tab, then a click near the speed slider's right end makes the unapplied
        // edit, and MAIN/41 opens the file dialog. Typing waits until the focus has moved to
        // another of the app's own windows, so the path and Return reach the dialog and not the
        // main window.
        return ClickMain(c, SkinCentre(u"MAIN", u"8")) &&
               ClickMain(c, QPoint(speed.right() - 2, speed.center().y())) &&
               ClickMain(c, SkinCentre(u"MAIN", u"41")) &&
               WaitFor(  // the file dialog, another window of the app, has the keys
                   [&] {
                       // The focused window must be one of the app's windows and not the main one;
                       // a focus outside the app does not count.
                       const unsigned long focused = c.display.FocusedWindow();
                       const std::vector<unsigned long> windows = c.display.WindowsOf(c.app.Pid());
                       return focused != main &&
                              std::find(windows.begin(), windows.end(), focused) != windows.end();
                   },
                   kStepTimeoutMs) &&
               c.display.Type(QString::fromStdString(profile.string())) &&
               c.display.Key(QStringLiteral("Return")) && WaitForSized(c, u"Main2");
    };
    return {
        "warning",
        u"Main2",
        {kPos},
        {resetQuestion, leftClickWarning, unappliedQuestion},
        {
            {{kPos, u"4"}, Act::Click, Must::Close, {}, {}, {}, "cancel of the reset question closes"},
            {{kPos, u"1"}, Act::Click, Must::Close, {}, {}, {}, "the close button closes"},
            {{kPos, u"3"}, Act::Click, Must::Close, {}, {}, {}, "reset closes (the profile is reset)"},
            {{kPos, u"2"}, Act::Click, Must::Close, {}, {}, {}, "OK of a message closes", 1},
            {{kPos, u"7"},
             Act::Click,
             Must::Close,
             {},
             {},
             {},
             "back closes the question (nothing imported)",
             2},
            {{kPos, u"6"}, Act::Click, Must::Close, {}, {}, {}, "discard closes it (the import goes on)", 2},
            {{kPos, u"5"},
             Act::Click,
             Must::Close,
             {},
             {},
             {},
             "apply closes it (applied, then imported)",
             2},
        },
    };
}

}  // namespace

// The tables are returned in this fixed order. Every builder gets the same context, which their
// lambdas keep by reference.
std::vector<WindowTable> WindowTables(SweepContext& context) {
    std::vector<WindowTable> tables;
    tables.push_back(MacroEditorTable(context));
    tables.push_back(MacroSelectionTable(context));
    tables.push_back(RecoilEditorTable(context));
    tables.push_back(RecoilSelectionTable(context));
    tables.push_back(ColourPickerTable(context));
    tables.push_back(PreferencesTable(context));
    tables.push_back(WarningTable(context));
    return tables;
}

}  // namespace zv::test
