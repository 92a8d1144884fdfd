#include "platform/BusWindow.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <atomic>

#include "platform/WindowDirectory.h"

namespace zv {

bool PeerMayCall(std::optional<unsigned> peerUid, unsigned ownUid) {
    return peerUid && *peerUid == ownUid;
}

namespace {

// The object served at /Window. Calls arrive on the thread of the BusWindow.
class WindowObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.qarv.ZurideVizav.Window")
  public:
    explicit WindowObject(BusWindow* owner) : QObject(owner), owner_(owner) {}

  public slots:
    qlonglong Message(uint message, qlonglong wParam, qlonglong lParam) {
        int64_t result = 0;
        const zv::Message m{message, wParam, lParam};
        if (!owner_->Dispatch(calledFromDBus() ? QDBusContext::message().service() : QString(), m, result)) {
            sendErrorReply(QDBusError::AccessDenied, "caller runs under another user id");
            return 0;
        }
        return result;
    }

  private:
    BusWindow* owner_;
};

std::atomic<int> connectionCounter{0};

}  // namespace

BusWindow::BusWindow(const QString& title, Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), busName_(BusNameForTitle(title)) {
    if (busName_.isEmpty()) {
        error_ = "title \"" + title + "\" has no bus name";
        return;
    }
    // A connection of its own, so that /Window of one exported window never
    // meets another's, and so that dropping it releases the name at once.
    connectionName_ = QString("zv-window-%1-%2").arg(busName_).arg(connectionCounter.fetch_add(1));
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    if (!bus.isConnected()) {
        error_ = "no session bus: " + bus.lastError().message();
        return;
    }
    peerUid_ = [name = connectionName_](const QString& sender) -> std::optional<unsigned> {
        if (sender.isEmpty()) {
            return std::nullopt;
        }
        QDBusConnectionInterface* iface = QDBusConnection(name).interface();
        if (!iface) {
            return std::nullopt;
        }
        const QDBusReply<uint> uid = iface->serviceUid(sender);
        return uid.isValid() ? std::optional<unsigned>(uid.value()) : std::nullopt;
    };
    auto* object = new WindowObject(this);
    if (!bus.registerObject(kWindowObjectPath, object, QDBusConnection::ExportAllSlots)) {
        error_ = "cannot export " + QString(kWindowObjectPath) + ": " + bus.lastError().message();
        return;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        busName_, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        error_ = busName_ + " is owned by another process";
        if (!reply.isValid()) {
            error_ = "cannot own " + busName_ + ": " + reply.error().message();
        }
        bus.unregisterObject(kWindowObjectPath);
        return;
    }
    published_ = true;
}

BusWindow::~BusWindow() {
    if (!connectionName_.isEmpty()) {
        QDBusConnection bus(connectionName_);
        if (published_ && bus.isConnected()) {
            bus.interface()->unregisterService(busName_);
        }
        bus.unregisterObject(kWindowObjectPath);
        QDBusConnection::disconnectFromBus(connectionName_);
    }
}

bool BusWindow::Dispatch(const QString& sender, const Message& message, int64_t& result) {
    const std::optional<unsigned> uid = peerUid_ ? peerUid_(sender) : std::nullopt;
    if (!PeerMayCall(uid, static_cast<unsigned>(::getuid()))) {
        return false;
    }
    result = handler_ ? handler_(message) : 0;
    return true;
}

}  // namespace zv

#include "BusWindow.moc"
