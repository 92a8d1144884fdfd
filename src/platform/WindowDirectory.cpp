/*
 * Resolves a window title to a receiver and delivers numbered messages to it. Each call looks the
 * title up afresh. FindLocalWindow asks the finder installed through SetLocalWindowFinder. Only
 * when that finds nothing is the title mapped by BusNameForTitle to a session-bus name, whose
 * owner gets a "Message" method call built by MessageCall. Send blocks for the receiver's int64
 * result, Post queues and returns at once, and both report Delivered, Absent or Failed.
 */
#include "platform/WindowDirectory.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QPointer>
#include <QThread>

namespace zv {

namespace {

// The call has three arguments in this order: the id as an unsigned 32-bit value, then both
// parameters as signed 64-bit values.
QDBusMessage MessageCall(const QString& busName, const Message& m) {
    QDBusMessage call = QDBusMessage::createMethodCall(busName, kWindowObjectPath, kWindowInterface,
                                                       QStringLiteral("Message"));
    call << static_cast<uint>(m.id) << static_cast<qlonglong>(m.wParam) << static_cast<qlonglong>(m.lParam);
    // A window that is not running is absent; the bus never starts one.
    call.setAutoStartService(false);
    return call;
}

// Any doubt counts as no owner: no connection, no bus interface, or a failed reply. Exists and
// Post then answer Absent rather than failing.
bool NameHasOwner(const QDBusConnection& bus, const QString& busName) {
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(busName);
    return owned.isValid() && owned.value();
}

// Null until SetLocalWindowFinder runs, so until then no title is found in this process and every
// look-up goes to the bus.
WindowDirectory::LocalWindowFinder localFinder = nullptr;

// Delivers to a window of this process. WM_CLOSE closes it as the user would
// (through the widget's close slot).
int64_t DeliverLocal(QObject* window, const Message& m) {
    // This is checked before the MessageTarget cast, so even a window that takes messages never
    // sees WM_CLOSE, and the result is always 0.
    if (m.id == kWmClose) {
        QMetaObject::invokeMethod(window, "close", Qt::DirectConnection);
        return 0;
    }
    if (auto* target = dynamic_cast<MessageTarget*>(window)) {
        return target->OnWindowMessage(m);
    }
    // A window that takes no messages still counts as delivered, with result 0.
    return 0;
}

}  // namespace

// Only these two titles can be reached from other processes. Any other title gives an empty name,
// which Exists, Send and Post treat as absent.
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

void WindowDirectory::SetLocalWindowFinder(LocalWindowFinder finder) {
    localFinder = finder;
}

QObject* WindowDirectory::FindLocalWindow(const QString& title) {
    return localFinder ? localFinder(title) : nullptr;
}

bool WindowDirectory::Exists(const QString& title) {
    if (FindLocalWindow(title)) {
        return true;
    }
    const QString busName = BusNameForTitle(title);
    return !busName.isEmpty() && NameHasOwner(QDBusConnection::sessionBus(), busName);
}

SendResult WindowDirectory::Send(const QString& title, const Message& message) {
    if (QObject* local = FindLocalWindow(title)) {
        return {SendStatus::Delivered, DeliverLocal(local, message), {}};
    }
    const QString busName = BusNameForTitle(title);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no local window and no bus name or connection the answer is Absent, not Failed, since
    // nothing was found that could fail.
    if (busName.isEmpty() || !bus.isConnected()) {
        return {SendStatus::Absent, 0, {}};
    }
    // Without an event loop (or off the main thread) there is nothing to serve
    // while waiting; plain blocking is then the same thing.
    const bool serveWhileWaiting =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    const QDBusMessage reply =
        bus.call(MessageCall(busName, message), serveWhileWaiting ? QDBus::BlockWithGui : QDBus::Block);
    // A well-formed reply carries exactly one value, the receiver's result.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        return {SendStatus::Delivered, reply.arguments().at(0).toLongLong(), {}};
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        // These two errors mean no process owns the name, for instance because it quit between
        // look-up and call, so they read as Absent like a missing window.
        if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            return {SendStatus::Absent, 0, {}};
        }
        return {SendStatus::Failed, 0, name + ": " + reply.errorMessage()};
    }
    return {SendStatus::Failed, 0, QStringLiteral("unexpected reply")};
}

SendStatus WindowDirectory::Post(const QString& title, const Message& message) {
    if (QObject* local = FindLocalWindow(title)) {
        // The window may be destroyed before the queued call runs; the guarded pointer is null by
        // then and the message is dropped. The receiver's result is discarded either way.
        QPointer<QObject> window(local);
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
    // Ownership is checked first because a message sent without waiting for a reply gives no word
    // of a missing receiver; send returning true only means the bus queued it.
    if (busName.isEmpty() || !NameHasOwner(bus, busName)) {
        return SendStatus::Absent;
    }
    return bus.send(MessageCall(busName, message)) ? SendStatus::Delivered : SendStatus::Failed;
}

}  // namespace zv
