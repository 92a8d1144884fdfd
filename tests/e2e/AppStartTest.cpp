// The real app on a real X server: its window comes up under its title and the
// helper's quit ends it; what it shows at start-up takes the pointer and the
// keys as a person meets them without a window manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr int kStepTimeoutMs = 15000;

TEST(AppStartTest, WindowComesUpOnXAndQuitEndsTheApp) {
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start()) << app.Failure();
    EXPECT_TRUE(app.Quit());
    EXPECT_FALSE(app.Running());
}

// A settings file whose second button entry no longer matches its checksum:
// the command line writes the defaults, then one digit of the entry changes.
void WriteDamagedSettings(const fs::path& file) {
    const test::RunResult load = test::Run(
        QString::fromStdString((test::AppDir() / "zuridevizav-ctl").string()), {QStringLiteral("load")});
    ASSERT_EQ(load.exitCode, 0) << load.err;
    std::string bytes = test::ReadFileBytes(file);
    const size_t at = bytes.find("ButtonAssigned2=");
    ASSERT_NE(at, std::string::npos) << bytes.substr(0, 200);
    bytes[at + 20] = bytes[at + 20] == '7' ? '8' : '7';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

size_t AppliesIn(const fs::path& helperLog) {
    const std::vector<std::string> lines = test::ReadLines(helperLog);
    return size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("message 1279") != std::string::npos;
    }));
}

// The notice of damage found at start-up is modal and has the keyboard even
// without a window manager, where the focus would otherwise stay on the main
// window: a click on the window behind does nothing, and Enter closes the
// notice, not the app (Enter in the main window is OK: apply and close).
TEST(AppStartTest, TheDamageNoticeAtStartHasTheKeysAndHoldsTheWindowBehind) {
    const fs::path helperLog = test::TestRoot() / "notice-hid.log";
    ASSERT_NO_FATAL_FAILURE(WriteDamagedSettings(DefaultSettingsPaths().mouse));
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start(helperLog)) << app.Failure();

    const unsigned long notice =
        display.WaitForWindow(QStringLiteral("Qarv ZurideVizav_Warning"), kStepTimeoutMs);
    ASSERT_NE(notice, 0u);
    EXPECT_TRUE(test::WaitFor([&] { return display.FocusedWindow() == notice; }, kStepTimeoutMs))
        << "the focus is on " << display.FocusedWindow();
    const QPoint apply = test::SkinCentre(u"MAIN", u"5");
    ASSERT_TRUE(display.Click(app.MainWindow(), apply));  // beside the notice, on the window it holds
    ASSERT_TRUE(display.Key(QStringLiteral("Return")));
    ASSERT_TRUE(display.WaitForGone(notice, kStepTimeoutMs));
    EXPECT_TRUE(app.Running());
    EXPECT_NE(display.FindWindow(QStringLiteral("Qarv ZurideVizav")), 0u);

    // The window takes clicks again; the click it was held from applied
    // nothing, so this apply is the first. (Elsewhere on the button: two
    // clicks on one spot would make a double click.)
    ASSERT_TRUE(display.Click(app.MainWindow(), apply + QPoint(20, 0)));
    ASSERT_TRUE(test::WaitFor([&] { return AppliesIn(helperLog) > 0; }, kStepTimeoutMs));
    EXPECT_EQ(AppliesIn(helperLog), 1u);
    EXPECT_TRUE(app.Running());
}

// Without a window manager the window opens centred on the screen, often
// under a pointer resting there: no row of the buttons page lights for it
// until the pointer moves.
TEST(AppStartTest, NoRowLightsUnderAPointerTheWindowOpenedBeneath) {
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start(1600, 1000));
    SetProgramFolder(test::AppDir());
    SetSkinFile(SkinFileForLanguage(1));  // both languages place the rows alike
    const QSize size = test::WindowBackgroundSize(u"Main");
    const QPoint origin = QRect(0, 0, 1600, 1000).center() - QRect(QPoint(0, 0), size).center();
    ASSERT_TRUE(display.MovePointer(origin + test::FunctionButton(2)));
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start()) << app.Failure();
    const unsigned long window = app.MainWindow();
    ASSERT_EQ(display.ScreenPosition(window), origin);

    // A lit row fills its number badge: row 3's looks like row 2's, which the
    // pointer never touched. The rows are looked at only while the window
    // has the focus (the rows' timer lights nothing before), and for several
    // turns of that timer: a row lit by mistake shows within one turn. Only
    // a machine too busy to run the timer at all could let this pass wrongly;
    // none can make it fail wrongly.
    ASSERT_TRUE(test::WaitFor([&] { return display.FocusedWindow() == window; }, kStepTimeoutMs))
        << "the focus is on " << display.FocusedWindow();
    auto badgeFill = [&](int row) {
        const QRect badge = test::SkinRect(u"MOUSE", u"NUM" + AsciiToUtf16(std::to_string(row + 1)));
        return display.PixelAt(window, QPoint(badge.left() + 6, badge.center().y()));
    };
    ASSERT_TRUE(badgeFill(1).has_value());
    constexpr int kRowTimerTurnsMs = 5 * 200;
    EXPECT_FALSE(test::WaitFor([&] { return badgeFill(2) != badgeFill(1); }, kRowTimerTurnsMs));

    // Once the pointer moves, the row under it lights.
    ASSERT_TRUE(display.MovePointer(origin + test::FunctionButton(2) + QPoint(2, 0)));
    EXPECT_TRUE(test::WaitFor([&] { return badgeFill(2) != badgeFill(1); }, kStepTimeoutMs));
}

}  // namespace
}  // namespace zv
