// Recording through the capture plugin: while the real app's macro editor
// records, keys are typed into and a click is made in another program's
// window, which holds the keyboard focus; only a capture of the whole desktop
// sees them, and the saved macro holds exactly those events with their delays.

#include <gtest/gtest.h>

#include <QProcess>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "core/buttons/DeviceKeyTable.h"
#include "core/macros/MacroStore.h"
#include "core/settings/DataPaths.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// A small window of another program, below the app's windows.
class OtherProgramWindow {
  public:
    explicit OtherProgramWindow(const test::XvfbDisplay& display) : display_(display) {}
    ~OtherProgramWindow() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    unsigned long Show() {
        process_.setProcessEnvironment(display_.Environment());
        process_.start(QStringLiteral(ZV_XMESSAGE),
                       {QStringLiteral("-title"), kTitle, QStringLiteral("-geometry"),
                        QStringLiteral("+20+880"), QStringLiteral("Type here")});
        return process_.waitForStarted(5000) ? display_.WaitForWindow(kTitle, test::kStepTimeoutMs) : 0;
    }

  private:
    static inline const QString kTitle = QStringLiteral("Another program");
    const test::XvfbDisplay& display_;
    QProcess process_;
};

TEST(RecordOtherWindowTest, KeysAndClickInAnotherProgramAreRecordedWithDelays) {
    if (!fs::exists(test::AppDir() / "KBHook.so")) {
        GTEST_SKIP() << "the capture plugin is not built";
    }
    if (!fs::exists(ZV_XMESSAGE)) {
        GTEST_SKIP() << "xmessage is not installed";
    }
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start()) << app.Failure();
    OtherProgramWindow other(display);
    const unsigned long target = other.Show();
    ASSERT_NE(target, 0UL);

    test::MacroEditorDriver editor(display, app);
    ASSERT_TRUE(editor.OpenNew());
    ASSERT_TRUE(editor.StartRecording());
    ASSERT_TRUE(display.Focus(target)) << "the keys go to the other program, not to the editor";
    ASSERT_TRUE(display.Type(QStringLiteral("ab")));
    ASSERT_TRUE(display.Click(target, QPoint(12, 12)));
    // A down, delay, A up, delay, B down, delay, B up, delay, left down, delay, left up.
    ASSERT_TRUE(editor.WaitForEvents(11));
    ASSERT_TRUE(editor.StopRecording());
    ASSERT_TRUE(editor.Save());

    MacroStore store;
    ASSERT_EQ(LoadStore(store, DefaultSettingsPaths().macro).status, IniReadStatus::Ok);
    ASSERT_EQ(store.Count(), 1);
    const EventBlock& recorded = store.events[0];
    const int a = DeviceKeyFromVk('A'), b = DeviceKeyFromVk('B');
    constexpr int kLeftButton = 1;
    const struct {
        int code;
        int value;  // press 1 / release 0
    } actions[] = {{a, 1}, {a, 0}, {b, 1}, {b, 0}, {kLeftButton, 1}, {kLeftButton, 0}};
    ASSERT_EQ(CountEvents(recorded), 11);
    for (size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(i);
        const MacroEvent& event = recorded.events[2 * i];
        EXPECT_EQ(event.code, actions[i].code);
        EXPECT_EQ(event.value, actions[i].value);
        if (i + 1 < std::size(actions)) {
            const MacroEvent& delay = recorded.events[2 * i + 1];
            EXPECT_EQ(delay.code, kDelayCode);
            EXPECT_GE(delay.value, 1);
            EXPECT_LE(delay.value, kMaxDelayMs);
        }
    }
}

}  // namespace
}  // namespace zv
