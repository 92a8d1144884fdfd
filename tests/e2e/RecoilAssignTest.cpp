// A recoil sequence made and put on a mouse button the way a person does it in
// the real app: the recoil list's "new" button opens the editor, values typed
// into the first shot's fields, save; the function menu's recoil entry and the
// recoil selection window put it on a button; Apply writes the settings file
// and tells the helper.

#include <gtest/gtest.h>

#include <cstring>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/recoil/RecoilStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "ui/controls/SkinListBox.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kEditorPos = u"PRESSUREGUN_EDIT_POS";
constexpr const char16_t* kSelectPos = u"Pressuregun_Sel_Pos";
constexpr int kButtonRow = 3;  // the top button

TEST(RecoilAssignTest, NewSequenceReachesAButtonThroughTheSelectionWindowAndApply) {
    const fs::path helperLog = test::TestRoot() / "recoil-hid.log";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start(helperLog)) << app.Failure();
    const unsigned long main = app.MainWindow();

    // The recoil list, its "new" button.
    ASSERT_TRUE(display.Click(main, test::SkinCentre(u"MAIN", u"11")));
    ASSERT_TRUE(display.Click(main, test::SkinCentre(u"MAIN", u"31")));
    const unsigned long editor =
        display.WaitForWindow(QString::fromLatin1(test::kEditorTitle), test::kStepTimeoutMs);
    ASSERT_NE(editor, 0UL);
    ASSERT_TRUE(display.Focus(editor));
    // Name, then the first shot's delay, vertical and horizontal fields.
    const struct {
        const char16_t* key;
        const char* typed;
    } fields[] = {{u"11", "Spray"}, {u"12", "120"}, {u"13", "-20"}, {u"14", "7"}};
    for (const auto& field : fields) {
        ASSERT_TRUE(display.Click(editor, test::SkinCentre(kEditorPos, field.key)));
        ASSERT_TRUE(display.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(display.Type(QString::fromLatin1(field.typed)));
    }
    ASSERT_TRUE(display.Click(editor, test::SkinCentre(kEditorPos, u"3")));
    ASSERT_TRUE(display.WaitForGone(editor, test::kStepTimeoutMs));

    RecoilTable table;
    ASSERT_EQ(LoadStore(table, DefaultSettingsPaths().bullet).status, IniReadStatus::Ok);
    ASSERT_EQ(table.Count(), kPresetCount + 1) << "the presets and the new sequence";
    EXPECT_EQ(table.names[kPresetCount], u"Spray");
    const int id = table.ids[kPresetCount];
    const RecoilShot typed{120, 7, -20};
    ASSERT_EQ(DecodeRecoilSteps(ReadRecoilRecord(DefaultSettingsPaths().bullet, id).steps, 1),
              std::vector<RecoilShot>{typed});

    // The function menu's recoil entry opens the selection window, where the
    // new sequence is the row after the presets.
    ASSERT_TRUE(display.Click(main, test::FunctionButton(kButtonRow)));
    ASSERT_TRUE(display.Click(main, test::FunctionMenuItem(kButtonRow, kFuncRecoil)));
    const unsigned long selection =
        display.WaitForWindowOfSize(app.Pid(), test::WindowBackgroundSize(u"Main5"), test::kStepTimeoutMs);
    ASSERT_NE(selection, 0UL);
    const QRect list = test::SkinRect(kSelectPos, u"6");
    const auto rowMiddle = [&](int row) {
        return list.top() + row * SkinListBox::kTallRowHeight + SkinListBox::kTallRowHeight / 2;
    };
    ASSERT_TRUE(display.Click(selection, QPoint(list.left() + list.width() / 3, rowMiddle(kPresetCount))));
    // The window takes the row once it has handled the press; a busy app can
    // still be holding it when the OK click arrives, and would confirm the row
    // selected before. So OK waits until the new row is drawn selected: the
    // selection outline crosses the row's left edge, where an unselected row
    // (the second preset's, never selected here) shows only the background.
    const auto leftEdge = [&](int row) {
        return display.PixelAt(selection, QPoint(list.left() + 1, rowMiddle(row)));
    };
    ASSERT_TRUE(test::WaitFor(
        [&] {
            const auto chosen = leftEdge(kPresetCount);
            const auto unselected = leftEdge(1);
            return chosen && unselected && *chosen != *unselected;
        },
        test::kStepTimeoutMs))
        << "the new sequence's row was never drawn selected";
    ASSERT_TRUE(display.Click(selection, test::SkinCentre(kSelectPos, u"2")));
    ASSERT_TRUE(display.WaitForGone(selection, test::kStepTimeoutMs));

    ASSERT_TRUE(display.Click(main, test::SkinCentre(u"MAIN", u"5")));
    ASSERT_TRUE(test::WaitFor(
        [&] {
            return test::LogHasLine(helperLog, {"message 1279", ": apply: "});
        },
        test::kStepTimeoutMs));
    EXPECT_TRUE(test::LogHasLine(helperLog, {"message 1279", ": valid"}));

    // Confirming wrote the shot count beside the steps it showed.
    const RecoilProfile stored = ReadRecoilRecord(DefaultSettingsPaths().bullet, id);
    EXPECT_EQ(stored.shotCount, 1);
    EXPECT_EQ(DecodeRecoilSteps(stored.steps, 1), std::vector<RecoilShot>{typed});

    MouseSettings settings{};
    ResetSettings(settings);
    ASSERT_EQ(LoadSettings(settings, DefaultSettingsPaths().mouse).status, IniReadStatus::Ok);
    const ButtonAssignment& entry = settings.Profiles[settings.Current].ButtonAssigned[kButtonRow];
    EXPECT_EQ(entry.functionType, kFuncRecoil);
    EXPECT_EQ(entry.sourceIndex, id);
    EXPECT_EQ(entry.stepCount, 5) << "one shot: press, delay, release, delay, displacement";
    EXPECT_EQ(std::memcmp(entry.steps, &stored.steps, sizeof entry.steps), 0)
        << "the button plays the stored steps";
}

}  // namespace
}  // namespace zv
