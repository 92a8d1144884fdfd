// The real app as a process: one instance only, ended by the helper, and
// running on where there is no session bus.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>

#include "IpcTestSupport.h"
#include "core/settings/DataPaths.h"
#include "platform/WindowMessages.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

uint MainOwnerPid() {
    const QDBusReply<uint> pid =
        QDBusConnection::sessionBus().interface()->servicePid(QString::fromLatin1(kMainBusName));
    return pid.isValid() ? pid.value() : 0;
}

class AppProcessTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(5000);
        }
        test::StopBusHelper();  // the one the app launched
    }
    bool StartApp(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        app_.setProcessEnvironment(env);
        app_.setProcessChannelMode(QProcess::ForwardedChannels);
        app_.start(test::AppProgram("zuridevizav"), {});
        return app_.waitForStarted(5000);
    }
    bool AppEnded(int timeoutMs) {
        return test::WaitFor([&] { return app_.state() == QProcess::NotRunning; }, timeoutMs);
    }
    QProcess app_;
};

TEST_F(AppProcessTest, ASecondInstanceEndsAtOnceAndLeavesTheFirstAlone) {
    ASSERT_TRUE(StartApp());
    ASSERT_TRUE(test::WaitFor(test::MainOnBus, 15000));
    const uint first = MainOwnerPid();
    EXPECT_EQ(first, static_cast<uint>(app_.processId()));
    // The app launches the helper without waiting for it; it comes up on its own.
    EXPECT_TRUE(test::WaitFor(test::HelperOnBus, 10000)) << "the app started the helper";

    const test::RunResult second = test::Run(test::AppProgram("zuridevizav"), {}, 5000);
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(app_.state(), QProcess::Running);
    EXPECT_EQ(MainOwnerPid(), first);
}

TEST_F(AppProcessTest, TheHelperEndsTheApp) {
    for (const char* what : {"quit", "arrive", "remove"}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(test::WaitFor(test::MainOnBus, 15000));
        const test::RunResult sent = test::Run(test::AppProgram("hid"), {"send", what});
        EXPECT_EQ(sent.exitCode, 0) << sent.err;
        EXPECT_TRUE(AppEnded(5000));
        EXPECT_EQ(app_.exitCode(), 0);
        EXPECT_TRUE(test::WaitFor([] { return !test::MainOnBus(); }, 5000));
    }
    const test::RunResult nobody = test::Run(test::AppProgram("hid"), {"send", "quit"});
    EXPECT_EQ(nobody.exitCode, 2) << "no main window to tell";
}

TEST_F(AppProcessTest, WithoutASessionBusTheAppStartsAndRuns) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS",
               "unix:path=" + QString::fromStdString((test::TestRoot() / "no-bus").string()));
    env.remove("DISPLAY");  // no way to start a bus either
    ASSERT_TRUE(StartApp(env));
    const fs::path settings = DefaultSettingsPaths().mouse;
    EXPECT_TRUE(test::WaitFor([&] { return fs::exists(settings); }, 15000)) << "it got through its start";
    EXPECT_FALSE(AppEnded(500));
    EXPECT_FALSE(test::MainOnBus());

    // The helper tool, likewise, finds no main window rather than failing oddly.
    const test::RunResult sent = test::Run(test::AppProgram("hid"), {"send", "quit"}, 5000, env);
    EXPECT_EQ(sent.exitCode, 2);
    EXPECT_EQ(app_.state(), QProcess::Running);
}

// Asked for help or the version, or started where there is no desktop, the
// programs answer and end: no window, no helper launched, no Qt abort.
TEST(ProgramCommandLine, AnswersAndEndsWithoutAWindow) {
    QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment noDesktop = session;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        noDesktop.remove(name);
    }
    const struct {
        const char* program;
        QStringList args;
        const QProcessEnvironment& env;
        int exitCode;
        const char* out;
        const char* err;
    } cases[] = {
        {"zuridevizav", {"--help"}, session, 0, "Usage: zuridevizav [--help | --version]", ""},
        {"zuridevizav", {"--version"}, session, 0, "zuridevizav 0.", ""},
        {"zuridevizav", {}, noDesktop, 1, "", "X11 or Wayland"},
        {"zuridevizav", {"-platform", "xcb"}, noDesktop, 1, "", "X11 or Wayland"},
        {"zuridevizav-render", {"--help"}, session, 0, "usage: zuridevizav-render", ""},
        // A scale no screen is set to is refused before anything is drawn.
        {"zuridevizav-render",
         {"window", "warning", "--code", "1", "--scale", "3", "/nonexistent/w.png"},
         session,
         2,
         "",
         "--scale takes 1, 1.25, 1.5 or 2"},
        {"zuridevizav-render",
         {"window", "warning", "--code", "1", "--scale", "1,5", "/nonexistent/w.png"},
         session,
         2,
         "",
         "--scale takes 1, 1.25, 1.5 or 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.join(' ').toStdString());
        const test::RunResult r = test::Run(test::AppProgram(c.program), c.args, 10000, c.env);
        ASSERT_TRUE(r.finished) << "ended normally, not aborted: " << r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(test::HelperOnBus()) << "no helper was launched";
    }
}

}  // namespace
}  // namespace zv
