#pragma once
// The control tables of the windows the main window opens: every control the
// language file places on a window has a row saying what a click (or typing,
// for a field) on it must do in the real app. WindowSweepTest performs the
// rows in table order and fails for a control that has no row.

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "AppUnderTest.h"
#include "XvfbDisplay.h"

namespace zv::test {

enum class Act {
    Click,     // one click on the control's centre
    ClickRow,  // one click on row `row` of a selection list (rows as tall as its own)
    Type,      // a click on the field, select all, type `text`
};

enum class Must {
    Close,   // the window goes away
    Redraw,  // what the window shows in `area` changes (pointer parked away)
    Stay,    // nothing in `area` changes (a control without effect in this state)
};

struct SweepControl {
    std::u16string_view section;
    std::u16string_view key;
};

struct SweepRow {
    SweepControl control;
    Act act;
    Must must;
    // Where the change shows: another control's entry, the whole window when
    // section is empty and key is "window", else the control itself.
    SweepControl area = {};
    QString text = {};
    // Runs after the check (a menu item chosen, keys typed); false fails the row.
    std::function<bool()> after = {};
    const char* what = "";
    int opener = 0;  // which of the window's openers brings it up for this row
    int row = 0;     // for ClickRow
};

struct SweepContext {
    SweepContext(const XvfbDisplay& d, const AppUnderTest& a) : display(d), app(a) {}

    const XvfbDisplay& display;
    const AppUnderTest& app;
    unsigned long window = 0;  // the window under test, once open

    // A click on the window under test (or on `on`); a second click on the
    // same spot waits out the buttons' debounce time, as a person's would.
    bool Click(QPoint at, unsigned long on = 0);

  private:
    std::map<std::tuple<unsigned long, int, int>, QElapsedTimer> lastClicks_;
};

struct WindowTable {
    const char* name;
    std::u16string_view background;             // "MAINSCREEN" key sizing the window
    std::vector<std::u16string_view> sections;  // the sections placing its controls
    // Each opens the window from the main window; the window must come up.
    std::vector<std::function<bool(SweepContext&)>> openers;
    std::vector<SweepRow> rows;
    // Checked once the window is first open (its place on the screen).
    std::function<void(SweepContext&)> onFirstOpen = {};
};

std::vector<WindowTable> WindowTables(SweepContext& context);

}  // namespace zv::test
