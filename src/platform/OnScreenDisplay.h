#pragma once
// The helper's on-screen display: short desktop notifications
// (org.freedesktop.Notifications on the session bus) that replace each other,
// so a run of level changes shows as one notice that follows the mouse.
//
// Every call is asynchronous; nothing here ever waits on the bus. While a
// notice is on its way, newer ones are held and only the newest is sent when
// the server has answered with the id it must replace. Without a
// notification server the calls fail quietly (said once in the log).

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace zv {

class OnScreenDisplay : public QObject {
    Q_OBJECT
  public:
    using LogLine = std::function<void(const std::string&)>;
    // The bus to use: the session bus unless a test names a connection.
    explicit OnScreenDisplay(LogLine log, QString connectionName = {});

    // Shows the notice (the icon, when not null, goes as the "image-data" hint).
    void Show(const QString& summary, const QString& body, const QImage& icon = {});

    // Id the server gave the notice on screen (0: none yet).
    uint32_t ShownId() const { return shownId_; }

  private:
    struct Notice {
        QString summary, body;
        QImage icon;
    };
    void Send(const Notice& notice);

    LogLine log_;
    QString connectionName_;
    uint32_t shownId_ = 0;
    bool inFlight_ = false;
    std::optional<Notice> held_;
    bool failureLogged_ = false;
};

}  // namespace zv
