// The real app on a real X server: its window comes up under its title and the
// helper's quit ends it.

#include <gtest/gtest.h>

#include <QProcess>

#include "IpcTestSupport.h"
#include "XvfbDisplay.h"

namespace zv {
namespace {

TEST(AppStartTest, WindowComesUpOnXAndQuitEndsTheApp) {
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    QProcess app;
    app.setProcessEnvironment(display.Environment());
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(test::AppProgram("zuridevizav"), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    EXPECT_NE(display.WaitForWindow(QStringLiteral("Qarv ZurideVizav"), 20000), 0UL);
    ASSERT_TRUE(test::WaitFor(test::MainOnBus, 15000));

    const test::RunResult quit = test::Run(test::AppProgram("hid"), {"send", "quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err;
    EXPECT_TRUE(test::WaitFor([&] { return app.state() == QProcess::NotRunning; }, 15000));
    if (app.state() != QProcess::NotRunning) {
        app.kill();
        app.waitForFinished(5000);
    }
}

}  // namespace
}  // namespace zv
