#include "platform/WidgetWindows.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "platform/HelperLink.h"
#include "platform/WindowDirectory.h"

namespace zv {

namespace {

QObject* FindShownWidget(const QString& title) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return nullptr;
    }
    // A closed Qt window lingers as a hidden object where the Windows one would
    // be gone, so only shown windows count.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == title) {
            return w;
        }
    }
    return nullptr;
}

void ShowWaitCursor(bool busy) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace

void InstallWidgetWindows() {
    WindowDirectory::SetLocalWindowFinder(&FindShownWidget);
    SetBusyIndicator(&ShowWaitCursor);
}

}  // namespace zv
