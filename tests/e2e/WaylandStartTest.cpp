// The real app on a Wayland compositor (weston's headless back end): its
// window comes up, the helper's messages reach it, and quit ends it cleanly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// A private headless weston with its own socket.
class HeadlessWeston {
  public:
    ~HeadlessWeston() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }

    bool Start(const fs::path& runtimeDir) {
        fs::create_directories(runtimeDir);
        ::chmod(runtimeDir.c_str(), 0700);
        socket_ = runtimeDir / "zv-wayland";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeDir.string()));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        server_.setProcessEnvironment(env);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QString::fromStdString((runtimeDir / "weston.log").string()));
        server_.start(QStandardPaths::findExecutable("weston"),
                      {"--backend=headless-backend.so", "--socket=zv-wayland", "--shell=kiosk-shell.so",
                       "--idle-time=0", "--no-config"});
        return server_.waitForStarted(5000) &&
               test::WaitFor(
                   [this] { return fs::exists(socket_) || server_.state() == QProcess::NotRunning; },
                   15000) &&
               fs::exists(socket_);
    }

    // WAYLAND_DISPLAY for a client: the socket's full path, so the client keeps
    // its own XDG_RUNTIME_DIR.
    QString Display() const { return QString::fromStdString(socket_.string()); }

  private:
    QProcess server_;
    fs::path socket_;
};

std::string ReadText(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

TEST(WaylandStartTest, WindowComesUpReactsToTheHelperAndQuitEndsTheApp) {
    if (QStandardPaths::findExecutable("weston").isEmpty()) {
        GTEST_SKIP() << "weston is not installed";
    }
    if (!QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
             .entryList({"libqwayland*"})
             .size()) {
        GTEST_SKIP() << "Qt's Wayland platform plugin is not installed";
    }
    HeadlessWeston weston;
    ASSERT_TRUE(weston.Start(test::TestRoot() / "weston-runtime"));

    // The client side of the protocol, logged, tells that a titled top-level
    // window was made and given a picture.
    const fs::path protocol = test::TestRoot() / "wayland-client.log";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("WAYLAND_DISPLAY", weston.Display());
    env.insert("WAYLAND_DEBUG", "client");
    test::AppUnderTest app(env);
    app.SetErrorFile(protocol);
    ASSERT_TRUE(app.Start()) << app.Failure() << "\n" << ReadText(protocol).substr(0, 4000);
    const bool shown = test::WaitFor(
        [&] {
            const std::string log = ReadText(protocol);
            return log.find("xdg_toplevel") != std::string::npos &&
                   log.find(".set_title(\"Qarv ZurideVizav\")") != std::string::npos &&
                   log.find(".attach(wl_buffer@") != std::string::npos;
        },
        20000);
    EXPECT_TRUE(shown) << "no titled top-level window with a picture";

    // The helper's messages reach the window: a level change is answered...
    const test::RunResult level = test::Run(test::AppProgram("hid"), {"send", "level", "0", "3"});
    EXPECT_EQ(level.exitCode, 0) << level.err;
    EXPECT_NE(level.out.find("sent 1286"), std::string::npos) << level.out;
    // ...and quit ends the app, cleanly.
    ASSERT_TRUE(app.Quit());
    EXPECT_EQ(app.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_EQ(ReadText(protocol).find("The Wayland connection broke"), std::string::npos);
}

}  // namespace
}  // namespace zv
