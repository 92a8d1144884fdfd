#pragma once
// Exports a window to other processes: owns the title's bus name on its own
// session-bus connection and serves object /Window, interface
// org.qarv.ZurideVizav.Window, method Message(u, x, x) -> x. Calls from a peer
// running under another user id are refused.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/WindowMessages.h"

namespace zv {

// The rule for who may call: only a peer whose user id is known and equals ours.
bool PeerMayCall(std::optional<unsigned> peerUid, unsigned ownUid);

class BusWindow : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<int64_t(const Message&)>;
    // The user id of the connection that sent a call, or nothing when unknown.
    using PeerUidLookup = std::function<std::optional<unsigned>(const QString& sender)>;

    // Claims the name of title (one of the bus titles). IsPublished tells
    // whether it worked; the window runs on without it when not.
    BusWindow(const QString& title, Handler handler, QObject* parent = nullptr);
    ~BusWindow() override;

    bool IsPublished() const { return published_; }
    const QString& Error() const { return error_; }

    // Replaces the bus's own answer about the caller (tests of the refusal).
    void SetPeerUidLookup(PeerUidLookup lookup) { peerUid_ = std::move(lookup); }

    // What the exported method runs; false when the caller was refused.
    bool Dispatch(const QString& sender, const Message& message, int64_t& result);

  private:
    Handler handler_;
    PeerUidLookup peerUid_;
    QString connectionName_;
    QString busName_;
    bool published_ = false;
    QString error_;
};

}  // namespace zv
