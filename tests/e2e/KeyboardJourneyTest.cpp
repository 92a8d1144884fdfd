// The real app driven by the keyboard alone: Tab to a control (known by its
// focus mark on screen, as a person would see it), change the active level,
// give a button a function from its menu, apply with Ctrl+S; the settings file
// and the helper hear of it.

#include <gtest/gtest.h>

#include <QImage>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "ui/controls/KeyboardPath.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr int kDoubleClick = 165;  // the function menu's sixth item
constexpr int kRow = 1;            // the right button's row

class KeyboardDriver {
  public:
    KeyboardDriver(const test::XvfbDisplay& display, unsigned long window, QSize size)
        : display_(display), window_(window), whole_(QPoint(0, 0), size) {}

    // Presses the keys and waits until the window shows something else.
    bool Press(const QString& keys) const {
        const std::optional<QImage> before = display_.Grab(window_, whole_);
        if (!before || !display_.Key(keys)) {
            return false;
        }
        return test::WaitFor([&] { return display_.Grab(window_, whole_) != before; }, test::kStepTimeoutMs);
    }

    // Whether the control at `area` shows the focus mark: the accent colour
    // along its edge, just inside it or one pixel in.
    bool Marked(const QRect& area) const {
        const std::optional<QImage> image = display_.Grab(window_, area);
        if (!image || image->width() < 4 || image->height() < 4) {
            return false;
        }
        const QRgb accent = FocusMarkColour().rgb();
        for (const int inset : {0, 1}) {
            int hits = 0;
            for (int x = inset; x < image->width() - inset; ++x) {
                hits += (image->pixel(x, inset) & 0xFFFFFF) == (accent & 0xFFFFFF);
                hits += (image->pixel(x, image->height() - 1 - inset) & 0xFFFFFF) == (accent & 0xFFFFFF);
            }
            if (hits >= image->width() / 3) {
                return true;
            }
        }
        return false;
    }

    // Tabs on until the control at `area` carries the mark (at most two
    // rounds of the window's controls).
    bool TabTo(const QRect& area) const {
        for (int i = 0; i < 160; ++i) {
            if (Marked(area)) {
                return true;
            }
            if (!Press(QStringLiteral("Tab"))) {
                return false;
            }
        }
        return Marked(area);
    }

    // Waits until `area` no longer looks as it did in `before`.
    bool WaitForChange(const QRect& area, const std::optional<QImage>& before) const {
        return test::WaitFor([&] { return display_.Grab(window_, area) != before; }, test::kStepTimeoutMs);
    }

  private:
    const test::XvfbDisplay& display_;
    unsigned long window_;
    QRect whole_;
};

TEST(KeyboardJourneyTest, ALevelAFunctionAndApplyByKeysAloneReachTheFile) {
    const fs::path helperLog = test::TestRoot() / "keys-hid.log";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start(helperLog)) << app.Failure();

    const fs::path settings = DefaultSettingsPaths().mouse;
    MouseSettings before{};
    ResetSettings(before);
    ASSERT_EQ(LoadSettings(before, settings).status, IniReadStatus::Ok);
    const ProfileSettings& was = before.Profiles[before.Current];
    ASSERT_NE(was.ButtonAssigned[kRow].functionType, kDoubleClick);

    const unsigned long window = app.MainWindow();
    const std::optional<QSize> size = display.WindowSize(window);
    ASSERT_TRUE(size);
    // The pointer rests outside the window: nothing may light up under it.
    ASSERT_TRUE(display.MovePointer(QPoint(size->width() + 50, size->height() + 50)));
    ASSERT_TRUE(display.Focus(window));
    const KeyboardDriver keys(display, window, *size);

    // The page tabs switch with the arrows: Buttons -> Sensitivity.
    const QRect levelSlider = test::SkinRect(u"SENSITIVITY", u"1");
    const std::optional<QImage> buttonsPage = display.Grab(window, levelSlider);
    ASSERT_TRUE(keys.TabTo(test::SkinRect(u"MAIN", u"7")));
    ASSERT_TRUE(keys.Press(QStringLiteral("Right")));
    ASSERT_TRUE(keys.WaitForChange(levelSlider, buttonsPage));

    // The active level moves one step.
    ASSERT_TRUE(keys.TabTo(levelSlider));
    const bool up = was.DPI_Cur == 0;
    ASSERT_TRUE(keys.Press(up ? QStringLiteral("Right") : QStringLiteral("Left")));

    // Back to the buttons page; the right button's function from its menu.
    const QRect function = test::SkinRect(u"MOUSE", u"BTN2");
    const std::optional<QImage> sensitivityPage = display.Grab(window, function);
    ASSERT_TRUE(keys.TabTo(test::SkinRect(u"MAIN", u"8")));
    ASSERT_TRUE(keys.Press(QStringLiteral("Left")));
    ASSERT_TRUE(keys.WaitForChange(function, sensitivityPage));
    ASSERT_TRUE(keys.TabTo(function));
    ASSERT_TRUE(keys.Press(QStringLiteral("Return")));  // the menu opens
    for (int item = 160; item <= kDoubleClick; ++item) {
        ASSERT_TRUE(keys.Press(QStringLiteral("Down")));
    }
    ASSERT_TRUE(keys.Press(QStringLiteral("Return")));  // chosen: the menu closes

    ASSERT_TRUE(display.Key(QStringLiteral("ctrl+s")));
    ASSERT_TRUE(
        test::WaitFor([&] { return test::LogHasLine(helperLog, {"message 1279"}); }, test::kStepTimeoutMs));
    EXPECT_TRUE(test::LogHasLine(helperLog, {"message 1279", ": valid"}));
    MouseSettings after{};
    ResetSettings(after);
    ASSERT_EQ(LoadSettings(after, settings).status, IniReadStatus::Ok);
    const ProfileSettings& now = after.Profiles[after.Current];
    EXPECT_EQ(now.DPI_Cur, was.DPI_Cur + (up ? 1 : -1));
    EXPECT_EQ(now.ButtonAssigned[kRow].functionType, kDoubleClick);
}

}  // namespace
}  // namespace zv
