// The real app on a real X server, used with the pointer: a page tab, a
// slider and Apply reach the settings file and the helper.

#include <gtest/gtest.h>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

TEST(MainWindowClicksTest, TabSliderAndApplyReachTheFileAndTheHelper) {
    const fs::path helperLog = test::TestRoot() / "clicks-hid.log";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start(helperLog)) << app.Failure();

    const fs::path settings = DefaultSettingsPaths().mouse;
    MouseSettings before{};
    ResetSettings(before);
    LoadSettings(before, settings);
    ASSERT_NE(before.Profiles[0].Mouse_Speed, 10);

    // The sensitivity tab, the right end of the pointer-speed slider, Apply.
    const QRect pointerSpeed = test::SkinRect(u"SENSITIVITY", u"2");
    const unsigned long window = app.MainWindow();
    ASSERT_TRUE(display.Click(window, test::SkinCentre(u"MAIN", u"8")));
    ASSERT_TRUE(display.Click(window, QPoint(pointerSpeed.right() - 2, pointerSpeed.center().y())));
    ASSERT_TRUE(display.Click(window, test::SkinCentre(u"MAIN", u"5")));

    // The helper hears of the apply only once the file is complete.
    ASSERT_TRUE(test::WaitFor([&] { return test::LogHasLine(helperLog, {"message 1279"}); }, 15000));
    const std::vector<std::string> lines = test::ReadLines(helperLog);
    EXPECT_NE(lines.back().find(": valid"), std::string::npos) << lines.back();
    MouseSettings after{};
    ResetSettings(after);
    ASSERT_EQ(LoadSettings(after, settings).status, IniReadStatus::Ok);
    EXPECT_EQ(after.Profiles[0].Mouse_Speed, 10);
}

}  // namespace
}  // namespace zv
