/*
 * An event filter on a window and on the children it has at construction that closes the open
 * popup menu on any press or double click outside that menu; it never consumes the event.
 */
#include "ui/recoil/PressClosesMenu.h"

#include <QEvent>
#include <QWidget>

#include "ui/controls/PopupMenu.h"

namespace zv {

PressClosesMenu::PressClosesMenu(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

PressClosesMenu::~PressClosesMenu() {
    // The filter is the window's Qt child, so this runs as the window is destroyed.
    if (PopupMenu* menu = OpenPopupMenu(); menu && window_->isAncestorOf(menu)) {
        CloseOpenPopupMenu();
    }
}

bool PressClosesMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        PopupMenu* menu = OpenPopupMenu();
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press on the menu itself or inside it leaves the menu open.
        if (menu && widget && menu != widget && !menu->isAncestorOf(widget)) {
            CloseOpenPopupMenu();
        }
    }
    return false;
}

}  // namespace zv
