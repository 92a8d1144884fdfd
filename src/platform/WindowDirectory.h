#pragma once
// Finding windows by title and sending them messages. A title is looked up at
// the moment of use, never cached: first among this process's own top-level
// windows, then, for the two titles other processes use, as a name on the D-Bus
// session bus ("the name has an owner"). Without a session bus every bus look-up
// answers "absent" and sends are skipped.

#include <QString>
#include <cstdint>

#include "platform/WindowMessages.h"

class QObject;

namespace zv {

// A window of this process that takes messages by number. WM_CLOSE never
// reaches it: the directory closes the window the Qt way instead.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual int64_t OnWindowMessage(const Message& message) = 0;
};

enum class SendStatus {
    Delivered,  // the receiver handled it; value holds its result
    Absent,     // no window with that title
    Failed,     // found, but the call failed or was refused
};

struct SendResult {
    SendStatus status = SendStatus::Absent;
    int64_t value = 0;
    QString error;
};

// The bus name for a title other processes may look up; empty for titles that
// exist in-process only.
QString BusNameForTitle(const QString& title);

class WindowDirectory {
  public:
    // How this process's own windows are found by title; a widget application
    // installs one (InstallWidgetWindows). Without one there are none.
    using LocalWindowFinder = QObject* (*)(const QString& title);
    static void SetLocalWindowFinder(LocalWindowFinder finder);

    // A window of this process with exactly that title, or null.
    static QObject* FindLocalWindow(const QString& title);

    static bool Exists(const QString& title);

    // Waits for the receiver's result. While waiting on another process,
    // incoming calls are still served (not user input), so a receiver that calls
    // back cannot deadlock the two.
    static SendResult Send(const QString& title, const Message& message);

    // Queues the message and returns at once; Delivered means it was queued.
    static SendStatus Post(const QString& title, const Message& message);

    // Whether the session bus can be reached at all.
    static bool BusAvailable();
};

}  // namespace zv
