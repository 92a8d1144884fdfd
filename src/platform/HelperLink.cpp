/*
 * Starts the device helper process and sends it notices. Across calls it remembers only the
 * deadline of a launch still on its way up. EnsureHelperRunning launches the helper when its
 * window is missing and sets that deadline. NotifyHelper then calls WaitForLaunchedHelper, which
 * waits for the helper's bus name or the deadline and clears it, before sending through the window
 * directory. An installed busy indicator brackets that wait and send.
 */
#include "platform/HelperLink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <optional>

#include "core/settings/DataPaths.h"

namespace zv {

namespace {
// Null until SetBusyIndicator installs one; while null, NotifyHelper skips both calls.
BusyIndicator busyIndicator = nullptr;

using SteadyClock = std::chrono::steady_clock;
// When a launched helper is given up on; empty when no launch is pending.
std::optional<SteadyClock::time_point> launchDeadline;

// A missing bus, a missing interface or a failed registration query all count as not up.
bool HelperNameOwned(const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(QString::fromLatin1(kHelperBusName));
    return owned.isValid() && owned.value();
}
}  // namespace

void SetBusyIndicator(BusyIndicator indicator) {
    busyIndicator = indicator;
}

std::filesystem::path HelperProgramPath() {
    return ResolveProgramPath("hid");
}

bool LaunchDetached(const std::filesystem::path& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    process.setArguments(arguments);
    // The helper outlives the app; it must not hold the app's terminal input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

HelperStart EnsureHelperRunning(std::chrono::milliseconds cap) {
    // Cleared first, so a call that finds the helper running or fails to launch leaves no wait
    // pending.
    launchDeadline.reset();
    if (WindowDirectory::Exists(kHelperWindowTitle)) {
        return HelperStart::AlreadyRunning;
    }
    if (!LaunchDetached(HelperProgramPath(), {})) {
        return HelperStart::LaunchFailed;
    }
    // With the default cap of 2000 ms, the first notice waits at most two seconds past this
    // moment.
    launchDeadline = SteadyClock::now() + cap;
    return HelperStart::Launched;
}

bool WaitForLaunchedHelper() {
    if (!launchDeadline) {
        return false;
    }
    const SteadyClock::time_point deadline = *launchDeadline;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        launchDeadline.reset();
        return false;
    }
    const QString name = QString::fromLatin1(kHelperBusName);
    bool up = HelperNameOwned(bus);
    QCoreApplication* app = QCoreApplication::instance();
    // A local event loop is used only on the application's thread; elsewhere, or without an
    // application, the code polls every 10 ms instead.
    if (!up && app && QThread::currentThread() == app->thread()) {
        // The watcher is in place before the second look, so an arrival in
        // between is not missed.
        QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, [&] {
            up = true;
            loop.quit();
        });
        up = HelperNameOwned(bus);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (!up && left.count() > 0) {
            QTimer::singleShot(left, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    } else {
        while (!up && SteadyClock::now() < deadline) {
            QThread::msleep(10);
            up = HelperNameOwned(bus);
        }
    }
    // Cleared whatever the outcome, so only the first notice after a launch waits.
    launchDeadline.reset();
    return up;
}

SendResult NotifyHelper(uint32_t message, int64_t wParam, int64_t lParam) {
    if (busyIndicator) {
        busyIndicator(true);
    }
    // Its result is not used; the call only delays the send until a pending launch is up or its
    // cap has passed.
    WaitForLaunchedHelper();
    const SendResult result = WindowDirectory::Send(kHelperWindowTitle, Message{message, wParam, lParam});
    if (busyIndicator) {
        busyIndicator(false);
    }
    return result;
}

}  // namespace zv
