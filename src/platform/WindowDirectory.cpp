#include "platform/WindowDirectory.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace zv {

namespace {

QDBusMessage MessageCall(const QString& busName, const Message& m) {
    QDBusMessage call = QDBusMessage::createMethodCall(busName, kWindowObjectPath, kWindowInterface,
                                                       QStringLiteral("Message"));
    call << static_cast<uint>(m.id) << static_cast<qlonglong>(m.wParam) << static_cast<qlonglong>(m.lParam);
    // A window that is not running is absent; the bus never starts one.
    call.setAutoStartService(false);
    return call;
}

bool NameHasOwner(const QDBusConnection& bus, const QString& busName) {
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(busName);
    return owned.isValid() && owned.value();
}

// Delivers to a window of this process. WM_CLOSE closes it as the user would.
int64_t DeliverLocal(QWidget* window, const Message& m) {
    if (m.id == kWmClose) {
        window->close();
        return 0;
    }
    if (auto* target = dynamic_cast<MessageTarget*>(window)) {
        return target->OnWindowMessage(m);
    }
    return 0;
}

}  // namespace

QString BusNameForTitle(const QString& title) {
    if (title == QLatin1String(kMainWindowTitle)) {
        return QString::fromLatin1(kMainBusName);
    }
    if (title == QLatin1String(kHelperWindowTitle)) {
        return QString::fromLatin1(kHelperBusName);
    }
    return {};
}

bool WindowDirectory::BusAvailable() {
    return QDBusConnection::sessionBus().isConnected();
}

QWidget* WindowDirectory::FindLocalWindow(const QString& title) {
    // Only a widget application has windows. A Qt window that was closed lingers
    // as a hidden object where the Windows one would be gone, so only shown
    // windows count.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == title) {
            return w;
        }
    }
    return nullptr;
}

bool WindowDirectory::Exists(const QString& title) {
    if (FindLocalWindow(title)) {
        return true;
    }
    const QString busName = BusNameForTitle(title);
    return !busName.isEmpty() && NameHasOwner(QDBusConnection::sessionBus(), busName);
}

SendResult WindowDirectory::Send(const QString& title, const Message& message) {
    if (QWidget* local = FindLocalWindow(title)) {
        return {SendStatus::Delivered, DeliverLocal(local, message), {}};
    }
    const QString busName = BusNameForTitle(title);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (busName.isEmpty() || !bus.isConnected()) {
        return {SendStatus::Absent, 0, {}};
    }
    // Without an event loop (or off the main thread) there is nothing to serve
    // while waiting; plain blocking is then the same thing.
    const bool serveWhileWaiting =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    const QDBusMessage reply =
        bus.call(MessageCall(busName, message), serveWhileWaiting ? QDBus::BlockWithGui : QDBus::Block);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        return {SendStatus::Delivered, reply.arguments().at(0).toLongLong(), {}};
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            return {SendStatus::Absent, 0, {}};
        }
        return {SendStatus::Failed, 0, name + ": " + reply.errorMessage()};
    }
    return {SendStatus::Failed, 0, QStringLiteral("unexpected reply")};
}

SendStatus WindowDirectory::Post(const QString& title, const Message& message) {
    if (QWidget* local = FindLocalWindow(title)) {
        QPointer<QWidget> window(local);
        QMetaObject::invokeMethod(
            local,
            [window, message] {
                if (window) {
                    DeliverLocal(window, message);
                }
            },
            Qt::QueuedConnection);
        return SendStatus::Delivered;
    }
    const QString busName = BusNameForTitle(title);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (busName.isEmpty() || !NameHasOwner(bus, busName)) {
        return SendStatus::Absent;
    }
    return bus.send(MessageCall(busName, message)) ? SendStatus::Delivered : SendStatus::Failed;
}

}  // namespace zv
