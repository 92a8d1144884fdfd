// The real app on a real X server, used with the pointer: a page tab, a
// slider and Apply reach the settings file and the helper.

#include <gtest/gtest.h>

#include <QProcess>

#include "IpcTestSupport.h"
#include "XvfbDisplay.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Points inside the window (shipped skin): the sensitivity tab, the right end
// of the pointer-speed slider, Apply.
constexpr int kSensitivityTab[2] = {628, 143};
constexpr int kPointerSpeedMax[2] = {968, 363};
constexpr int kApply[2] = {156, 662};

TEST(MainWindowClicksTest, TabSliderAndApplyReachTheFileAndTheHelper) {
    const fs::path helperLog = test::TestRoot() / "clicks-hid.log";
    ASSERT_TRUE(test::StartHelper(helperLog));
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    QProcess app;
    app.setProcessEnvironment(display.Environment());
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(test::AppProgram("zuridevizav"), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    const unsigned long id = display.WaitForWindow(QStringLiteral("Qarv ZurideVizav"), 20000);
    ASSERT_NE(id, 0UL);
    ASSERT_TRUE(test::WaitFor(test::MainOnBus, 15000));

    const fs::path settings = DefaultSettingsPaths().mouse;
    ASSERT_TRUE(test::WaitFor([&] { return fs::exists(settings); }, 10000)) << "the first start writes defaults";
    MouseSettings before{};
    ResetSettings(before);
    LoadSettings(before, settings);
    ASSERT_NE(before.Profiles[0].Mouse_Speed, 10);

    const QString window = QString::number(id);
    auto click = [&](const int (&at)[2]) {
        return display.Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                QString::number(at[0]), QString::number(at[1]), QStringLiteral("click"),
                                QStringLiteral("1")});
    };
    ASSERT_TRUE(click(kSensitivityTab));
    ASSERT_TRUE(click(kPointerSpeedMax));
    ASSERT_TRUE(click(kApply));

    // The helper hears of the apply only once the file is complete.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            for (const std::string& line : test::ReadLines(helperLog)) {
                if (line.find("message 1279") != std::string::npos) {
                    return true;
                }
            }
            return false;
        },
        15000));
    const std::vector<std::string> lines = test::ReadLines(helperLog);
    EXPECT_NE(lines.back().find(": valid"), std::string::npos) << lines.back();
    MouseSettings after{};
    ResetSettings(after);
    ASSERT_EQ(LoadSettings(after, settings).status, IniReadStatus::Ok);
    EXPECT_EQ(after.Profiles[0].Mouse_Speed, 10);

    const test::RunResult quit = test::Run(test::AppProgram("hid"), {"send", "quit"});
    EXPECT_EQ(quit.exitCode, 0) << quit.err;
    EXPECT_TRUE(test::WaitFor([&] { return app.state() == QProcess::NotRunning; }, 15000));
    if (app.state() != QProcess::NotRunning) {
        app.kill();
        app.waitForFinished(5000);
    }
    test::StopBusHelper();
}

}  // namespace
}  // namespace zv
