#include "IpcTestSupport.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <fstream>

#include "platform/WindowMessages.h"

namespace zv::test {

namespace fs = std::filesystem;

namespace {
fs::path root;
}

const fs::path& TestRoot() {
    return root;
}

void SetUpTestProcess() {
    char pattern[] = "/tmp/zv-ipc-XXXXXX";
    root = ::mkdtemp(pattern);
    fs::create_directories(root / "config");
    fs::create_directories(root / "state");
    ::mkdir((root / "run").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void TearDownTestProcess() {
    StopBusHelper();
    std::error_code ec;
    fs::remove_all(root, ec);
}

fs::path AppDir() {
    return fs::path(ZV_APP_DIR);
}

QString AppProgram(const char* name) {
    return QString::fromStdString((AppDir() / name).string());
}

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

RunResult Run(const QString& program, const QStringList& args, int timeoutMs,
              const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, args);
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    RunResult r;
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

void StopBusHelper() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !HelperOnBus()) {
        return;
    }
    const QDBusReply<uint> pid = bus->servicePid(QString::fromLatin1(kHelperBusName));
    if (pid.isValid() && pid.value() > 1) {
        ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
    }
    WaitFor([] { return !HelperOnBus(); }, 5000);
}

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

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace zv::test
