// A macro made and put on a mouse button the way a person does it in the real
// app: the macro list's "new" button opens the editor, keys typed while it
// records become the macro, save; the function menu's macro entry and the
// macro selection window put it on a button; Apply writes the settings file
// and tells the helper.

#include <gtest/gtest.h>

#include <cstring>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/buttons/DeviceKeyTable.h"
#include "core/macros/MacroStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "ui/controls/SkinListBox.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr int kButtonRow = 4;  // the side button in front

TEST(MacroAssignTest, RecordedMacroReachesAButtonThroughTheSelectionWindowAndApply) {
    const fs::path helperLog = test::TestRoot() / "macro-hid.log";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start(helperLog)) << app.Failure();

    test::MacroEditorDriver editor(display, app);
    ASSERT_TRUE(editor.OpenNew());
    ASSERT_TRUE(editor.StartRecording());
    ASSERT_TRUE(display.Focus(editor.Window()));
    ASSERT_TRUE(display.Type(QStringLiteral("ab")));
    // A down, delay, A up, delay, B down, delay, B up.
    ASSERT_TRUE(editor.WaitForEvents(7));
    ASSERT_TRUE(editor.StopRecording());
    ASSERT_TRUE(editor.Save());

    MacroStore store;
    ASSERT_EQ(LoadStore(store, DefaultSettingsPaths().macro).status, IniReadStatus::Ok);
    ASSERT_EQ(store.Count(), 1);
    const int a = DeviceKeyFromVk('A'), b = DeviceKeyFromVk('B');
    const struct {
        int code;
        int value;  // press 1 / release 0; for delays: -1, any time from 1 ms
    } expected[] = {{a, 1}, {kDelayCode, -1}, {a, 0}, {kDelayCode, -1}, {b, 1}, {kDelayCode, -1}, {b, 0}};
    const EventBlock& recorded = store.events[0];
    ASSERT_EQ(CountEvents(recorded), 7);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorded.events[i].code, expected[i].code);
        if (expected[i].value >= 0) {
            EXPECT_EQ(recorded.events[i].value, expected[i].value);
        } else {
            EXPECT_GE(recorded.events[i].value, 1);
            EXPECT_LE(recorded.events[i].value, kMaxDelayMs);
        }
    }

    // The function menu's macro entry opens the selection window; its first
    // row is the new macro.
    const unsigned long main = app.MainWindow();
    ASSERT_TRUE(display.Click(main, test::FunctionButton(kButtonRow)));
    ASSERT_TRUE(display.Click(main, test::FunctionMenuItem(kButtonRow, kFuncMacro)));
    const unsigned long selection =
        display.WaitForWindowOfSize(app.Pid(), test::WindowBackgroundSize(u"Main3"), test::kStepTimeoutMs);
    ASSERT_NE(selection, 0UL);
    const QRect list = test::SkinRect(u"MACRO_SEL_POS", u"6");
    ASSERT_TRUE(
        display.Click(selection, QPoint(list.center().x(), list.top() + SkinListBox::kTallRowHeight / 2)));
    ASSERT_TRUE(display.Click(selection, test::SkinCentre(u"MACRO_SEL_POS", u"2")));
    ASSERT_TRUE(display.WaitForGone(selection, test::kStepTimeoutMs));

    ASSERT_TRUE(display.Click(main, test::SkinCentre(u"MAIN", u"5")));
    ASSERT_TRUE(test::WaitFor(
        [&] {
            return test::LogHasLine(helperLog, {"message 1279", ": apply: "});
        },
        test::kStepTimeoutMs));
    EXPECT_TRUE(test::LogHasLine(helperLog, {"message 1279", ": valid"}));

    MouseSettings settings{};
    ResetSettings(settings);
    ASSERT_EQ(LoadSettings(settings, DefaultSettingsPaths().mouse).status, IniReadStatus::Ok);
    const ButtonAssignment& entry = settings.Profiles[settings.Current].ButtonAssigned[kButtonRow];
    EXPECT_EQ(entry.functionType, kFuncMacro);
    EXPECT_EQ(entry.sourceIndex, store.sectionNumbers[0]);
    EXPECT_EQ(entry.stepCount, 7);
    EXPECT_EQ(std::memcmp(entry.steps, &recorded, sizeof entry.steps), 0)
        << "the button plays the stored events";
}

}  // namespace
}  // namespace zv
