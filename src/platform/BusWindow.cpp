/*
 * Serves one window's messages to other processes over its own session-bus connection. The
 * constructor opens the connection, exports a WindowObject and claims the title's bus name, and
 * each incoming Message call goes through Dispatch. Dispatch first decides whether the caller may
 * call, using the caller's user id or, when that is unknown, the bus daemon's. It then checks the
 * message's values and only then runs the handler. User ids come from the bus and are cached per
 * sender in the BusWindow.
 */
#include "platform/BusWindow.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <atomic>

#include "core/settings/FieldChangeRules.h"
#include "core/settings/Log.h"
#include "platform/WindowDirectory.h"

namespace zv {

// With ownUid 1000, a peer of 1000 passes and a peer of 1001 is refused even when the bus is 1000.
// With no peer, a bus of 1000 passes, and with neither known the call is refused.
bool PeerMayCall(std::optional<unsigned> peerUid, std::optional<unsigned> busUid, unsigned ownUid) {
    if (peerUid) {
        return *peerUid == ownUid;
    }
    return busUid && *busUid == ownUid;
}

namespace {

constexpr const char* kBusDaemonName = "org.freedesktop.DBus";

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
        switch (
            owner_->Dispatch(calledFromDBus() ? QDBusContext::message().service() : QString(), m, result)) {
            case BusWindow::Verdict::Handled:
                return result;
            case BusWindow::Verdict::CallerRefused:
                sendErrorReply(QDBusError::AccessDenied, "caller runs under another user id");
                return 0;
            case BusWindow::Verdict::ValueRefused:
                sendErrorReply(QDBusError::InvalidArgs, "a value the message's field does not allow");
                return 0;
        }
        return 0;
    }

  private:
    BusWindow* owner_;
};

// Shared by all BusWindows of the process, so each connection name is unique even for two windows
// with the same title.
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
    // Captures the connection's name rather than the connection, and looks the connection up by
    // that name on each call.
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
    // With neither queueing nor replacement, the name is either ours now or the call fails; an
    // invalid reply replaces the message about another owner with the bus's own error.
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
        // The name is released only if it was claimed here, so a name that another process owns is
        // left alone.
        if (published_ && bus.isConnected()) {
            bus.interface()->unregisterService(busName_);
        }
        bus.unregisterObject(kWindowObjectPath);
        QDBusConnection::disconnectFromBus(connectionName_);
    }
}

std::optional<unsigned> BusWindow::SenderUid(const QString& sender) {
    if (sender.isEmpty() || !peerUid_) {
        return std::nullopt;
    }
    if (const auto known = knownSenders_.find(sender); known != knownSenders_.end()) {
        return known->second;
    }
    const std::optional<unsigned> uid = peerUid_(sender);
    if (uid) {
        // Only found ids are cached, so a failed lookup is retried on the next call; at 256
        // entries the whole cache is emptied rather than trimmed.
        if (knownSenders_.size() >= 256) {
            knownSenders_.clear();
        }
        knownSenders_.emplace(sender, *uid);
    }
    return uid;
}

BusWindow::Verdict BusWindow::Dispatch(const QString& sender, const Message& message, int64_t& result) {
    const std::optional<unsigned> peer = SenderUid(sender);
    // The daemon's user id is asked for at most once, and only when a bus caller's own id is
    // unknown; if that one lookup fails, every later such caller is refused.
    if (!peer && !sender.isEmpty() && !busUidAsked_ && peerUid_) {
        busUid_ = peerUid_(kBusDaemonName);
        busUidAsked_ = true;
    }
    const unsigned own = static_cast<unsigned>(::getuid());
    if (!PeerMayCall(peer, sender.isEmpty() ? std::nullopt : busUid_, own)) {
        WriteLog("bus: refused message " + std::to_string(message.id) + " from " + sender.toStdString() +
                 ": another user's");
        return Verdict::CallerRefused;
    }
    if (const std::string why = RefusedMessageValue(message.id, message.wParam, message.lParam);
        !why.empty()) {
        WriteLog("bus: refused message " + std::to_string(message.id) + ": " + why);
        qWarning("refused message %u from %s: %s", message.id, qPrintable(sender), why.c_str());
        return Verdict::ValueRefused;
    }
    result = handler_ ? handler_(message) : 0;
    return Verdict::Handled;
}

}  // namespace zv

#include "BusWindow.moc"
