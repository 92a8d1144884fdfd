/*
 * Gives windows their own keyboard path. AttachKeyboardPath attaches a WindowKeyboard that runs
 * the window's ok, cancel and apply commands for Enter, Escape and Ctrl+S or Alt+A when no control
 * used them. It also installs, once, an application-wide TabFilter. That filter turns Tab and
 * Shift+Tab into moves along ReadingOrder, and plain arrow keys into moves within arrow groups.
 * Reading order sorts focusable controls into regions, then into rows by height, then left to
 * right. FocusMark writes zvFocusMark and zvFocusPlaced properties, which MoveKeyboardFocus and
 * painting read back.
 */
#include "ui/controls/KeyboardPath.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>
#include <algorithm>

#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinWidget.h"

namespace zv {

namespace {

// Attached to a window (a direct child object): its commands and regions.
class WindowKeyboard : public QObject {
  public:
    // It is parented to the window, so it dies with it, and KeyboardOf finds it by scanning the
    // window's children.
    WindowKeyboard(QWidget* window, WindowKeys keys)
        : QObject(window), window_(window), keys_(std::move(keys)) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* window_;
    WindowKeys keys_;
    // These are rectangles in window coordinates, set through SetReadingRegions.
    std::vector<QRect> regions_;
};

// Owned by its first member. Members are held in QPointer so that a deleted member reads as null
// and is skipped.
class ArrowGroup : public QObject {
  public:
    using QObject::QObject;
    std::vector<QPointer<QWidget>> members;
    bool press = false;
    // Up and Down move by this many members. For example, with 3 columns, Down from index 1 goes
    // to index 4.
    int columns = 1;
};

const char* const kArrowGroupProperty = "zvArrowGroup";

WindowKeyboard* KeyboardOf(const QWidget* window) {
    if (!window) {
        return nullptr;
    }
    // AttachKeyboardPath deletes any earlier path before adding a new one, so the first match is
    // the only one.
    for (QObject* child : window->children()) {
        if (auto* path = dynamic_cast<WindowKeyboard*>(child)) {
            return path;
        }
    }
    return nullptr;
}

bool InsideMenu(const QWidget* w) {
    // Checks w and its parents, stopping at the first top-level window.
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const PopupMenu*>(w)) {
            return true;
        }
    }
    return false;
}

bool TabStop(const QWidget* w) {
    // A zvTabStop property set by MakeTabStop overrides the focus policy. Without it, any policy
    // that includes TabFocus counts.
    const QVariant marked = w->property("zvTabStop");
    return marked.isValid() ? marked.toBool() : bool(w->focusPolicy() & Qt::TabFocus);
}

bool Takes(const QWidget* w) {
    return TabStop(w) && w->isVisible() && w->isEnabled() && !InsideMenu(w);
}

// Catches Tab for the windows with a keyboard path before the focused control
// sees it (Qt would walk its own chain, in creation order), and the arrow keys
// of the arrow groups.
class TabFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        // Shift and keypad are masked out, so Shift+Tab and keypad arrows count as unmodified.
        // Ctrl, Alt or Meta leave the key to others.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mods == Qt::NoModifier) {
            // Windows without an attached path keep Qt's own Tab handling.
            if (!KeyboardOf(w->window())) {
                return false;
            }
            if (KeyboardPathPaused(w)) {
                return false;
            }
            if (InsideMenu(w)) {
                return true;  // an open menu keeps the keyboard until it closes
            }
            // Backtab, which Qt sends for Shift+Tab, and Tab with Shift both move backwards.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            MoveKeyboardFocus(w->window(), forward);
            return true;
        }
        // Other unmodified keys are offered to the arrow groups. ArrowInGroup returns false for
        // non-arrows, so those keys pass on.
        if (mods == Qt::NoModifier && !KeyboardPathPaused(w)) {
            return ArrowInGroup(w, key->key());
        }
        return false;
    }

  private:
    static bool ArrowInGroup(QWidget* w, int key) {
        // The property holds the group as a QObject*. A widget outside every group yields null.
        auto* group = dynamic_cast<ArrowGroup*>(w->property(kArrowGroupProperty).value<QObject*>());
        if (!group) {
            return false;
        }
        int step = 0;
        if (key == Qt::Key_Left) {
            step = -1;
        } else if (key == Qt::Key_Right) {
            step = 1;
        } else if (key == Qt::Key_Up) {
            step = -group->columns;
        } else if (key == Qt::Key_Down) {
            step = group->columns;
        } else {
            return false;
        }
        const auto& m = group->members;
        const auto at = std::find(m.begin(), m.end(), w);
        if (at == m.end()) {
            return false;
        }
        const int n = int(m.size());
        for (int i = 1; i < n; ++i) {
            // Adding n*n keeps the sum non-negative before the modulo. For example, with n=4,
            // start 0 and step -1, i=1 gives (0-1+16)%4 = 3. Hidden or disabled members are passed
            // over by trying the next multiple of the step.
            QWidget* next = m[size_t((int(at - m.begin()) + step * i + n * n) % n)];
            if (next == w) {
                break;  // back where it started: nothing else to go to
            }
            if (next && next->isVisible() && next->isEnabled()) {
                GiveKeyboardFocus(next);
                if (group->press) {
                    PressFromKeyboard(next);
                }
                break;
            }
        }
        // Returns true even when no other member could take the focus, so the arrow key is
        // consumed for any grouped control.
        return true;
    }
};

void InstallTabFilter() {
    // The static makes this run once per process. The filter is parented to qApp so it is deleted
    // with it. Before a QApplication exists, nothing is installed.
    static TabFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new TabFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event) {
    // Only presses addressed to the window itself are handled. These are the ones that propagated
    // up because no control accepted them.
    if (watched != window_ || event->type() != QEvent::KeyPress) {
        return false;
    }
    // Keys reach the window itself only when no control took them.
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    std::function<void()>* run = nullptr;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        run = &keys_.ok;
    } else if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        run = &keys_.cancel;
    } else if ((key->key() == Qt::Key_S && mods == Qt::ControlModifier) ||
               (key->key() == Qt::Key_A && mods == Qt::AltModifier)) {
        run = &keys_.apply;
    }
    // Leaving the key unhandled while there is no command, or while the path is paused, lets it
    // propagate further.
    if (!run || !*run || (keys_.paused && keys_.paused())) {
        return false;
    }
    if (key->isAutoRepeat()) {
        return true;  // a held key commands once
    }
    // A copy: the command may attach the window's keys afresh.
    const std::function<void()> command = *run;
    command();
    return true;
}

// Rows: controls whose vertical middles lie within the same band read left to
// right; bands top to bottom.
void SortInRows(std::vector<std::pair<QRect, QWidget*>>& items) {
    // A band starts at the top of its first item and reaches half that item's height, at least 1
    // pixel. For example, tops 0 (height 20), 8 and 30 give a band ending at 10, so the first two
    // form a row sorted by left edge and 30 starts the next row.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
    size_t rowStart = 0;
    while (rowStart < items.size()) {
        const QRect& first = items[rowStart].first;
        const int bandBottom = first.top() + std::max(1, first.height() / 2);
        size_t rowEnd = rowStart + 1;
        while (rowEnd < items.size() && items[rowEnd].first.top() < bandBottom) {
            ++rowEnd;
        }
        std::stable_sort(items.begin() + long(rowStart), items.begin() + long(rowEnd),
                         [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
        rowStart = rowEnd;
    }
}

}  // namespace

void AttachKeyboardPath(QWidget* window, WindowKeys keys) {
    if (!window) {
        return;
    }
    InstallTabFilter();
    // Re-attaching deletes the old path, and its event filter goes with it, so the new keys
    // replace the old ones.
    delete KeyboardOf(window);
    auto* path = new WindowKeyboard(window, std::move(keys));
    window->installEventFilter(path);
}

bool KeyboardPathPaused(const QWidget* control) {
    const WindowKeyboard* path = control ? KeyboardOf(control->window()) : nullptr;
    // Paused only when a path exists and its paused callback returns true.
    return path && path->keys_.paused && path->keys_.paused();
}

void MakeTabStop(QWidget* control, bool stop) {
    if (control) {
        control->setProperty("zvTabStop", stop);
    }
}

void SetReadingRegions(QWidget* window, std::vector<QRect> regions) {
    if (WindowKeyboard* path = KeyboardOf(window)) {
        path->regions_ = std::move(regions);
    }
}

void SetArrowGroup(const std::vector<QWidget*>& members, bool press, int columns) {
    if (members.empty() || !members.front()) {
        return;
    }
    // The group is parented to the first member. Each member's property points at the newest group
    // it was put in.
    auto* group = new ArrowGroup(members.front());
    group->press = press;
    group->columns = std::max(1, columns);
    for (QWidget* m : members) {
        group->members.emplace_back(m);
        if (m) {
            m->setProperty(kArrowGroupProperty, QVariant::fromValue<QObject*>(group));
        }
    }
}

std::vector<QWidget*> ReadingOrder(QWidget* window) {
    std::vector<QWidget*> order;
    if (!window) {
        return order;
    }
    const WindowKeyboard* path = KeyboardOf(window);
    const std::vector<QRect> noRegions;
    const std::vector<QRect>& regions = path ? path->regions_ : noRegions;
    // There is one bucket per region, plus a last bucket for controls whose centre lies in no
    // region. The first region containing the centre wins, and the buckets are joined in region
    // order.
    std::vector<std::vector<std::pair<QRect, QWidget*>>> byRegion(regions.size() + 1);
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // findChildren recurses, so controls belonging to other top-level windows parented here
        // are excluded.
        if (w->window() != window || !Takes(w)) {
            continue;
        }
        // Parts of a control that takes the focus itself (a list's row
        // buttons) are reached through it.
        bool part = false;
        for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (TabStop(up)) {
                part = true;
                break;
            }
        }
        if (part) {
            continue;
        }
        // Rectangles are mapped to window coordinates so that controls under different parents
        // compare correctly.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        size_t region = regions.size();
        for (size_t i = 0; i < regions.size(); ++i) {
            if (regions[i].contains(r.center())) {
                region = i;
                break;
            }
        }
        byRegion[region].emplace_back(r, w);
    }
    for (auto& items : byRegion) {
        SortInRows(items);
        for (const auto& item : items) {
            order.push_back(item.second);
        }
    }
    return order;
}

bool MoveKeyboardFocus(QWidget* window, bool forward) {
    const std::vector<QWidget*> order = ReadingOrder(window);
    if (order.empty()) {
        return false;
    }
    // Without a focus of the user's, Tab starts at the first control and
    // Shift+Tab at the last (the focus a window's activation placed is not
    // shown and does not count).
    QWidget* focus = window->focusWidget();
    // Climbs from the focus widget to an ancestor in the order, so focus inside a composite
    // control counts as focus on that control.
    while (focus && focus != window && std::find(order.begin(), order.end(), focus) == order.end()) {
        focus = focus->parentWidget();
    }
    const auto at = std::find(order.begin(), order.end(), focus);
    const QVariant placed = focus ? focus->property("zvFocusPlaced") : QVariant();
    QWidget* next = nullptr;
    // zvFocusPlaced false marks focus that came only from window activation, as written by
    // FocusMark, so it is treated as no focus.
    if (at == order.end() || (placed.isValid() && !placed.toBool())) {
        next = forward ? order.front() : order.back();
    } else {
        const long n = long(order.size());
        const long i = long(at - order.begin());
        // The index wraps around. For example, with n=5, forward from 4 gives 0 and backward from
        // 0 gives (0+4)%5 = 4.
        next = order[size_t((i + (forward ? 1 : n - 1)) % n)];
    }
    GiveKeyboardFocus(next);
    return true;
}

void GiveKeyboardFocus(QWidget* target) {
    if (!target) {
        return;
    }
    if (target->hasFocus()) {
        // The window's activation put the focus here unseen: Qt sends no
        // second focus event, so the control hears of the keyboard this way.
        QFocusEvent tabbed(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(target, &tabbed);
        return;
    }
    target->setFocus(Qt::TabFocusReason);
}

// Tab, Backtab and shortcut focus set the keyboard mark, and a mouse click clears it. Other
// reasons keep the previous value. placed_ latches true at the first focus that did not come from
// window activation.
void FocusMark::FocusIn(QWidget* control, int reason) {
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        keyboard_ = true;
    } else if (reason == Qt::MouseFocusReason) {
        keyboard_ = false;
    }
    placed_ = placed_ || reason != Qt::ActiveWindowFocusReason;
    control->setProperty("zvFocusMark", keyboard_);
    control->setProperty("zvFocusPlaced", placed_);
    control->update();
}

void FocusMark::FocusOut(QWidget* control, int reason) {
    // Losing focus to window deactivation or to a popup keeps the mark, so it shows again when
    // focus returns.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        keyboard_ = false;
    }
    control->setProperty("zvFocusMark", keyboard_);
    control->update();
}

bool FocusMark::Shown(const QWidget* control) const {
    return keyboard_ && control->hasFocus();
}

QColor FocusMarkColour() {
    return QColor(255, 103, 97);
}

void DrawFocusMark(QPainter& painter, const QRect& rect) {
    if (rect.width() < 2 || rect.height() < 2) {
        return;
    }
    // save and restore leave the caller's pen, brush, composition mode and hints as they were.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(FocusMarkColour(), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With a 1-pixel pen, drawRect covers width+1 by height+1, so shrinking by one keeps the right
    // and bottom lines inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void PressFromKeyboard(QWidget* control) {
    auto* button = qobject_cast<SkinWidget*>(control);
    if (!button) {
        return;
    }
    // QPointers are used because PressByKey may delete or hide the control. The geometry is noted
    // before the press.
    QPointer<QWidget> pressed = control;
    QPointer<QWidget> parent = control->parentWidget();
    const QRect place = control->geometry();
    button->PressByKey();
    // Nothing more is done unless the pressed control survived, became hidden and still has a
    // parent.
    if (!pressed || pressed->isVisible() || !parent) {
        return;
    }
    // A switch shows one of its two halves at one place: the focus stays on
    // the switch.
    for (QWidget* sibling : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A visible direct sibling that occupies exactly the old geometry and takes focus receives
        // it.
        if (sibling != pressed && sibling->isVisible() && sibling->geometry() == place && Takes(sibling)) {
            GiveKeyboardFocus(sibling);
            return;
        }
    }
}

}  // namespace zv
