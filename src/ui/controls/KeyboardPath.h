#pragma once
// Keyboard operation of the skinned windows. The skinned controls are tab
// stops (MakeTabStop) but never take the focus otherwise (not on a click, not
// when their window opens), and they draw a focus mark only while the keyboard
// put the focus on them, so nothing looks or acts differently for someone who
// only uses the pointer.
//
// A window that calls AttachKeyboardPath gets:
//  - Tab / Shift+Tab through its controls in reading order (rows top to bottom,
//    left to right within a row; or region by region where the window is laid
//    out in columns), wrapping at the ends;
//  - Enter or Return that no control took: OK; Escape that no control took:
//    Cancel; Ctrl+S or Alt+A: Apply (each where the window has that command);
//  - arrow keys that walk a group of controls (page tabs, profiles, level
//    buttons) set up with SetArrowGroup.
// Space and Enter press the focused button (SkinWidget), the arrows move a
// slider (SkinSlider), a list's selection (SkinListBox) and a menu's
// highlighted row (PopupMenu); those controls handle them themselves.

#include <QColor>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace zv {

struct WindowKeys {
    std::function<void()> ok = {};      // Enter / Return
    std::function<void()> cancel = {};  // Escape
    std::function<void()> apply = {};   // Ctrl+S, Alt+A
    // While it answers true the keyboard operates nothing in the window (the
    // macro editor records every key).
    std::function<bool()> paused = {};
};

void AttachKeyboardPath(QWidget* window, WindowKeys keys);

// Whether Tab visits a control. The skinned controls stay out of Qt's own
// focus chain (so a window's activation focuses what it always did, and keys
// reach the window as before) and are tab stops by this mark; a control
// marked `false` is left out even if Qt's chain has it.
void MakeTabStop(QWidget* control, bool stop = true);

// Regions of the window in their reading order (window coordinates): a control
// belongs to the first region holding its centre; those in none come last.
void SetReadingRegions(QWidget* window, std::vector<QRect> regions);

// Members in their order; an arrow key moves the focus to the next visible,
// enabled member (Left/Up back, Right/Down on) and, with `press`, presses it.
// Members laid out in rows of `columns` (a swatch grid): Up and Down move a
// whole row.
void SetArrowGroup(const std::vector<QWidget*>& members, bool press, int columns = 1);

// The controls Tab visits now, in order.
std::vector<QWidget*> ReadingOrder(QWidget* window);
// Moves the focus to the next (or previous) control of the window's order;
// false when it has none.
bool MoveKeyboardFocus(QWidget* window, bool forward);
// Whether keys operate `control`'s window now (see WindowKeys::paused).
bool KeyboardPathPaused(const QWidget* control);
// Gives `target` the keyboard focus with its mark.
void GiveKeyboardFocus(QWidget* target);

// Whether a focus change came from the keyboard. A control keeps one and asks
// it whether to draw its mark: Tab, Shift+Tab and shortcuts set it, the
// pointer clears it, and a window losing and regaining activation (or a menu
// opening and closing over the control) leaves it as it was.
class FocusMark {
  public:
    // Also records on the control whether the mark shows (property
    // "zvFocusMark") and whether anything but the window's activation placed
    // the focus there ("zvFocusPlaced"): Tab starts afresh from an unplaced one.
    void FocusIn(QWidget* control, int reason);
    void FocusOut(QWidget* control, int reason);
    bool Shown(const QWidget* control) const;

  private:
    bool keyboard_ = false;
    bool placed_ = false;
};

// The mark: a one-pixel dotted outline in the skin's accent colour just
// inside `rect`.
void DrawFocusMark(QPainter& painter, const QRect& rect);
QColor FocusMarkColour();

// Presses a control as a click would (for the arrow groups and tests). When
// the press hid it (a switch whose other half now shows in its place), the
// focus moves to the control that now stands there.
void PressFromKeyboard(QWidget* control);

}  // namespace zv
