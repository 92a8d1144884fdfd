// The real app under a headless Wayland compositor: the window comes up (Qt
// ends the app at once when it cannot), the helper's messages reach it, and
// quit ends it cleanly.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

#include "IpcTestSupport.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

TEST(WaylandStartTest, WindowComesUpUnderWaylandReactsToTheHelperAndQuitsCleanly) {
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        GTEST_SKIP() << "weston is not installed";
    }
    const QString socket = QStringLiteral("wl-zv-%1").arg(::getpid());
    const fs::path runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    QProcess compositor;
    compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    compositor.setStandardOutputFile(QProcess::nullDevice());
    compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socket,
                              QStringLiteral("--idle-time=0")});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    ASSERT_TRUE(test::WaitFor([&] { return fs::exists(runtime / socket.toStdString()); }, 15000));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    env.remove(QStringLiteral("DISPLAY"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(test::AppProgram("zuridevizav"), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    ASSERT_TRUE(test::WaitFor(test::MainOnBus, 20000));
    // The name is taken before the window shows; the level message is handled
    // only once the window runs its loop, so its answer proves it came up.
    const test::RunResult level = test::Run(test::AppProgram("hid"), {"send", "level", "0", "3"});
    EXPECT_NE(level.out.find("result 0"), std::string::npos) << level.out << level.err;
    EXPECT_EQ(app.state(), QProcess::Running);
    const test::RunResult quit = test::Run(test::AppProgram("hid"), {"send", "quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err;
    EXPECT_TRUE(test::WaitFor([&] { return app.state() == QProcess::NotRunning; }, 15000));
    if (app.state() != QProcess::NotRunning) {
        app.kill();
        app.waitForFinished(5000);
    }
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    test::StopBusHelper();
    compositor.terminate();
    if (!compositor.waitForFinished(5000)) {
        compositor.kill();
        compositor.waitForFinished(5000);
    }
}

}  // namespace
}  // namespace zv
