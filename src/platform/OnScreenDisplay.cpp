/*
 * Sends notices to the freedesktop notification server as asynchronous Notify calls, one at a
 * time. Show sends a notice at once, or keeps only the newest in held_ while a call is pending.
 * When a reply arrives, its handler stores the server's id in shownId_, which the next Notify
 * passes as the id to replace, and then sends the held notice. An icon travels as the image-data
 * hint through a D-Bus metatype registered in the constructor.
 */
#include "platform/OnScreenDisplay.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zv {

namespace {

// Expiry timeout passed to Notify, in milliseconds.
constexpr int kShownMs = 1500;

// The "image-data" hint: (iiibiiay) width, height, row stride, alpha, bits
// per sample, channels, RGBA bytes.
struct NotificationImage {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& arg, const NotificationImage& n) {
    // Converted so the bytes match the hint's fixed layout of four 8-bit channels with alpha,
    // hence the constants true, 8 and 4. Example: a 16x16 icon gives width 16, height 16, stride
    // 64 and 1024 bytes.
    const QImage rgba = n.image.convertToFormat(QImage::Format_RGBA8888);
    arg.beginStructure();
    arg << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
        << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), static_cast<int>(rgba.sizeInBytes()));
    arg.endStructure();
    return arg;
}

// Only sending is needed. This extraction operator exists because registering the metatype
// requires both directions, and it reads nothing.
const QDBusArgument& operator>>(const QDBusArgument& arg, NotificationImage&) {
    return arg;
}

}  // namespace

}  // namespace zv

Q_DECLARE_METATYPE(zv::NotificationImage)

namespace zv {

OnScreenDisplay::OnScreenDisplay(LogLine log, QString connectionName)
    : log_(std::move(log)), connectionName_(std::move(connectionName)) {
    // Registration lets a NotificationImage stored in a QVariant be marshalled as the structure
    // above when it sits in the hints map.
    qDBusRegisterMetaType<NotificationImage>();
}

void OnScreenDisplay::Show(const QString& summary, const QString& body, const QImage& icon) {
    Notice notice{summary, body, icon};
    if (inFlight_) {
        held_ = std::move(notice);
        return;
    }
    Send(notice);
}

void OnScreenDisplay::Send(const Notice& notice) {
    QDBusConnection bus =
        connectionName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName_);
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", "Notify");
    QVariantMap hints;
    hints.insert("transient", true);
    hints.insert("category", QStringLiteral("device"));
    hints.insert("desktop-entry", QStringLiteral("org.qarv.zuridevizav"));
    if (!notice.icon.isNull()) {
        hints.insert("image-data", QVariant::fromValue(NotificationImage{notice.icon}));
    }
    // Arguments in Notify's order: app name, id to replace (0 at first, then the last id the
    // server returned), app icon, summary, body, actions, hints and timeout.
    call << QStringLiteral("ZurideVizav") << shownId_ << QString() << notice.summary << notice.body
         << QStringList() << hints << kShownMs;
    inFlight_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        inFlight_ = false;
        const QDBusPendingReply<uint32_t> reply = *w;
        if (reply.isError()) {
            // A failure is logged once. A later success clears the flag, so the next failure after
            // that is logged again.
            if (!failureLogged_) {
                failureLogged_ = true;
                log_("hid: on-screen display not shown: " + reply.error().message().toStdString());
            }
        } else {
            shownId_ = reply.value();
            failureLogged_ = false;
        }
        // The held notice goes out only after the reply, so it carries the id just returned and
        // replaces the notice on screen instead of adding a second one.
        if (held_) {
            const Notice next = std::move(*held_);
            held_.reset();
            Send(next);
        }
    });
}

}  // namespace zv
