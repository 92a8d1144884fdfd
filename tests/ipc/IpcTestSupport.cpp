/*
 * Sets up each IPC test process and gives its tests shared tools. SetUpTestProcess makes a private
 * temporary root, points the XDG variables inside it, defaults Qt to the offscreen platform and
 * makes this process the subreaper of its descendants; TearDownTestProcess stops the helper and
 * deletes the root. WaitFor and Run keep the Qt event loop turning while they wait, so this
 * process can still answer bus calls that a child makes back to it. HelperOnBus and MainOnBus ask
 * the session bus whether a name is owned, and StopBusHelper uses the owner's process id and the
 * /proc parent chain to end only a helper that descends from this process.
 */
#include "IpcTestSupport.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "platform/WindowMessages.h"

namespace zv::test {

namespace fs = std::filesystem;

namespace {
// Empty until SetUpTestProcess fills it; TestRoot hands out a reference to this one value.
fs::path root;
}

const fs::path& TestRoot() {
    return root;
}

void SetUpTestProcess() {
    char pattern[] = "/tmp/zv-ipc-XXXXXX";
    // mkdtemp makes a fresh, uniquely named folder, so parallel test processes never share a root.
    root = ::mkdtemp(pattern);
    // config and state are created here; cache is only named in XDG_CACHE_HOME, and run is created
    // with mode 0700 so the runtime folder is private to the owner.
    fs::create_directories(root / "config");
    fs::create_directories(root / "state");
    ::mkdir((root / "run").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A helper an app under test launches detached is re-parented to this
    // process instead of to init, so it stays one of the test's own processes.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// The helper is stopped while the bus and the root still exist; the error_code overload lets a
// failed removal pass without throwing.
void TearDownTestProcess() {
    StopBusHelper();
    std::error_code ec;
    fs::remove_all(root, ec);
}

// ZV_APP_DIR is a build-time macro naming the folder that holds the built programs.
fs::path AppDir() {
    return fs::path(ZV_APP_DIR);
}

QString AppProgram(const char* name) {
    return QString::fromStdString((AppDir() / name).string());
}

// cond is checked before the clock, so a condition already true returns at once even with a zero
// timeout; otherwise each round serves events for up to 20 ms and sleeps 10 ms, and false comes
// back only once elapsed exceeds timeoutMs, e.g. after about 5 s for 5000.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        // Serving events between polls is what lets this process answer bus calls from the app or
        // helper under test; sleeping alone would leave them waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// A local event loop quits on whichever comes first: the process finishing, a process error, or
// the timeout timer.
RunResult Run(const QString& program, const QStringList& args, int timeoutMs,
              const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, args);
    // A program that failed to start is already NotRunning, so the loop is skipped instead of
    // idling until the timer.
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    RunResult r;
    // finished is true only for a normal exit of a process that did start; a crash or a timeout
    // leaves it false, and such a process is killed before its output is read.
    r.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
                 process.error() != QProcess::FailedToStart;
    if (!r.finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    r.exitCode = process.exitCode();
    r.out = process.readAllStandardOutput().toStdString();
    r.err = process.readAllStandardError().toStdString();
    return r;
}

namespace {

// No bus interface or an error reply both read as "not owned", so a process without a session bus
// sees every name as free.
bool Owned(const char* name) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) {
        return false;
    }
    const QDBusReply<bool> owned = bus->isServiceRegistered(QString::fromLatin1(name));
    return owned.isValid() && owned.value();
}

}  // namespace

bool HelperOnBus() {
    return Owned(kHelperBusName);
}
bool MainOnBus() {
    return Owned(kMainBusName);
}

namespace {

// Returns 0 when the stat file cannot be read or parsed, which ends the parent walk in
// IsOwnDescendant.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (command) state ppid ...": the command may hold spaces and brackets.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    char state = 0;
    int parent = 0;
    // After the last ')' come the one-letter state and the parent id; e.g. "123 (a) b) S 45 ..."
    // yields state S and parent 45, and both fields must parse or 0 is returned.
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) {
        return 0;
    }
    return parent;
}

}  // namespace

// The walk climbs parent by parent and stops at 1 or 0, so init and unreadable entries end it; the
// given pid itself is not compared, so this process is not its own descendant.
bool IsOwnDescendant(qint64 pid) {
    const pid_t self = ::getpid();
    for (pid_t p = static_cast<pid_t>(pid); p > 1;) {
        const pid_t parent = ParentOf(p);
        if (parent == self) {
            return true;
        }
        p = parent;
    }
    return false;
}

// Nothing is done when there is no bus or nobody owns the helper's name.
void StopBusHelper() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !HelperOnBus()) {
        return;
    }
    const QDBusReply<uint> pid = bus->servicePid(QString::fromLatin1(kHelperBusName));
    // Only a helper this test started (itself or through the app it started)
    // is ended; any other owner of the name is none of the test's business.
    if (pid.isValid() && IsOwnDescendant(pid.value())) {
        ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
        // The wait's result is ignored: a helper that keeps its name just lets this call return
        // after 5 s.
        WaitFor([] { return !HelperOnBus(); }, 5000);
    }
}

// Started detached, the helper outlives this QProcess object; success means it came to own its bus
// name within 10 s.
bool StartHelper(const fs::path& logFile, const QStringList& extra, const QString& program) {
    // Its log file is what the tests read; its stdout would only repeat it.
    QProcess helper;
    helper.setProgram(program);
    helper.setArguments(QStringList{"--log", QString::fromStdString(logFile.string())} + extra);
    helper.setStandardOutputFile(QProcess::nullDevice());
    if (!helper.startDetached()) {
        return false;
    }
    return WaitFor(HelperOnBus, 10000);
}

// A missing file gives an empty list; getline drops the newline at the end of each line.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace zv::test
