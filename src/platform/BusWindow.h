#pragma once
// Exports a window to other processes: owns the title's bus name on its own
// session-bus connection and serves object /Window, interface
// org.qarv.ZurideVizav.Window, method Message(u, x, x) -> x. Calls from a peer
// running under another user id are refused, and so are values a message's
// field does not allow.

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "platform/WindowMessages.h"

namespace zv {

// The rule for who may call: a peer whose user id is known and equals ours.
// A peer the bus no longer knows (a sender that did not wait for the reply and
// has left) stands for the bus's own user: a session bus daemon admits only
// the user it runs as, each connection's user vouched for by the kernel, so
// when that is ours the sender was ours too. Nothing known: refused.
bool PeerMayCall(std::optional<unsigned> peerUid, std::optional<unsigned> busUid, unsigned ownUid);

class BusWindow : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<int64_t(const Message&)>;
    // The user id of the connection that sent a call (or, for the bus name
    // "org.freedesktop.DBus", of the bus daemon), or nothing when unknown.
    using PeerUidLookup = std::function<std::optional<unsigned>(const QString& sender)>;

    // Claims the name of title (one of the bus titles). IsPublished tells
    // whether it worked; the window runs on without it when not.
    BusWindow(const QString& title, Handler handler, QObject* parent = nullptr);
    ~BusWindow() override;

    bool IsPublished() const { return published_; }
    const QString& Error() const { return error_; }

    // Replaces the bus's own answer about the caller (tests of the refusal).
    void SetPeerUidLookup(PeerUidLookup lookup) { peerUid_ = std::move(lookup); }

    enum class Verdict { Handled, CallerRefused, ValueRefused };
    // What the exported method runs; the handler runs only when Handled.
    Verdict Dispatch(const QString& sender, const Message& message, int64_t& result);

  private:
    std::optional<unsigned> SenderUid(const QString& sender);

    Handler handler_;
    PeerUidLookup peerUid_;
    // Users of senders asked already, by unique connection name: the bus never
    // gives a unique name twice, so an answer stays true. Bounded.
    std::map<QString, unsigned> knownSenders_;
    std::optional<unsigned> busUid_;
    bool busUidAsked_ = false;
    QString connectionName_;
    QString busName_;
    bool published_ = false;
    QString error_;
};

}  // namespace zv
