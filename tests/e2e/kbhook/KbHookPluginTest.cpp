// The capture plugin as the app uses it: loaded by absolute path, installed
// with a target, fed with XTEST input on the test's private X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "IpcTestSupport.h"
#include "XvfbDisplay.h"
#include "platform/InputCapture.h"
#include "platform/KbHookLibrary.h"

namespace zv {
namespace {

using Report = std::tuple<uint32_t, uint32_t, uint32_t>;
using Reports = std::vector<Report>;

// Message values the plugin puts first in each keyboard and each mouse report. The tests only
// compare them.
constexpr uint32_t kKey = 1034;
constexpr uint32_t kMouse = 5121;
// X keysyms of the lower-case letters a, b, c and x.
constexpr uint32_t kXkA = 0x61, kXkB = 0x62, kXkC = 0x63, kXkX = 0x78;

// The real plugin is loaded by absolute path from the application's directory.
const std::filesystem::path kPlugin = std::filesystem::path(ZV_APP_DIR) / "KBHook.so";

// A tap is reported as a press and then a release. The release sets 0x80 in the third field on top
// of the extended flag, so KeyTap(0x41, 1) gives {kKey,0x41,1} and then {kKey,0x41,0x81}.
Reports KeyTap(uint32_t vk, uint32_t extended = 0) {
    return {{kKey, vk, extended}, {kKey, vk, 0x80 | extended}};
}

// Where the plugin's reports land: the post function runs on the plugin's
// thread.
class Collector {
  public:
    // The target carries this Collector as its context, so the Collector must outlive every
    // install that uses it.
    ZvHookTarget Target() { return {ZV_KBHOOK_CONTRACT_VERSION, this, &Collector::Post}; }

    // Returns false on timeout. The count is checked under the lock before waiting, so reports
    // posted before the call are not missed.
    bool WaitForCount(size_t n, int timeoutMs = 5000) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return reports_.size() >= n; });
    }
    // A copy is returned, so the caller's vector does not change while the plugin keeps posting.
    Reports Get() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

  private:
    // Called on the plugin's thread. wParam and lParam are cut to 32 bits to fit the Report tuple.
    static void Post(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        auto* self = static_cast<Collector*>(context);
        std::lock_guard lock(self->mutex_);
        self->reports_.emplace_back(message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        self->changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    Reports reports_;
};

// Fake input through XTEST on its own connection.
class FakeInput {
  public:
    // With a null display, xcb uses the DISPLAY variable. On a failed connection, per_ stays 0 and
    // Ok reports false.
    explicit FakeInput(const char* display = nullptr) : c_(xcb_connect(display, nullptr)) {
        if (xcb_connection_has_error(c_)) {
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        min_ = setup->min_keycode;
        // The keyboard map has one row of per_ keysyms for each keycode from min to max, so the
        // reply holds count times per_ entries.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, min_, count), nullptr);
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
            per_ = reply->keysyms_per_keycode;
            std::free(reply);
        }
    }
    ~FakeInput() { xcb_disconnect(c_); }

    // Both a live connection and a keyboard map are required, since keys are faked through
    // Keycode.
    bool Ok() const { return !xcb_connection_has_error(c_) && per_ > 0; }

    // The keycode whose unshifted symbol is keysym; 0 when none.
    uint8_t Keycode(uint32_t keysym) const {
        // Only the first column of each row is compared. Row i starts at syms_[i*per_] and belongs
        // to keycode min_+i; with min_ 8 and per_ 4, a match at index 12 is keycode 11. The map is
        // read once, so a Remap does not change what this lookup returns.
        for (size_t i = 0; per_ > 0 && i < syms_.size() / per_; ++i) {
            if (syms_[i * per_] == keysym) {
                return static_cast<uint8_t>(min_ + i);
            }
        }
        return 0;
    }
    void Key(uint32_t keysym, bool press) { Fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, Keycode(keysym)); }
    void TapKeycode(uint8_t keycode) {
        Fake(XCB_KEY_PRESS, keycode);
        Fake(XCB_KEY_RELEASE, keycode);
    }
    // Gives keycode the one symbol keysym, as a layout switch would.
    void Remap(uint8_t keycode, uint32_t keysym) {
        // The other columns are set to 0, so the key has one symbol in every shift state.
        std::vector<xcb_keysym_t> syms(per_, 0);
        syms[0] = keysym;
        xcb_change_keyboard_mapping(c_, 1, keycode, static_cast<uint8_t>(per_), syms.data());
        // The round trip makes sure the server applied the new map before the next fake key.
        Sync();
    }
    void Tap(uint32_t keysym) {
        Key(keysym, true);
        Key(keysym, false);
    }
    // X button numbers. The test uses 4 as the wheel.
    void Click(uint8_t button) {
        Fake(XCB_BUTTON_PRESS, button);
        Fake(XCB_BUTTON_RELEASE, button);
    }
    // A detail of 0 makes the move absolute, in root coordinates.
    void MoveTo(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        Sync();
    }

  private:
    // Each fake event is followed by a round trip, so events reach the server in call order before
    // the call returns.
    void Fake(uint8_t type, uint8_t detail) {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, 0, 0, 0);
        Sync();
    }
    // GetInputFocus is used only for its reply. Waiting for it means the server has handled every
    // request sent before it.
    void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // Owned. It is disconnected in the destructor even when the connection had failed.
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    int min_ = 0;
    int per_ = 0;
    std::vector<xcb_keysym_t> syms_;
};

// The fixture's FakeInput connects to DISPLAY when the fixture is built, before SetUp runs.
class KbHookPluginTest : public ::testing::Test {
  protected:
    // A failed load stops the test with the loader's reason.
    void SetUp() override {
        std::string whyNot;
        lib_ = KbHookLibrary::Load(kPlugin, &whyNot);
        ASSERT_TRUE(lib_) << whyNot;
        ASSERT_TRUE(input_.Ok());
    }
    // Both hooks are removed so that the next test starts with no capture running.
    void TearDown() override {
        if (lib_) {
            lib_->removehook();
            lib_->removemousehook();
        }
    }
    // target_ lives in the fixture because the plugin is handed its address, which must stay valid
    // while the hooks are installed.
    void InstallAndEnable(Collector& collector) {
        target_ = collector.Target();
        lib_->installhook(&target_);
        lib_->installmousehook(&target_);
        lib_->hookDlg(&target_);
        lib_->enablehook(1);
        lib_->enablemousehook(1);
    }

    std::unique_ptr<KbHookLibrary> lib_;
    FakeInput input_;
    ZvHookTarget target_{};
};

TEST_F(KbHookPluginTest, KeysAndButtonsArriveAsTheRecorderTakesThem) {
    // Each case pairs an X keysym with the key code and extended flag the plugin is expected to
    // report for it.
    struct KeyCase {
        uint32_t keysym;
        const char* what;
        uint32_t vk;
        uint32_t extended;
    };
    const KeyCase keys[] = {
        {kXkA, "a", 0x41, 0},          {0x31, "1", 0x31, 0},           {0xFFE1, "Shift_L", 0xA0, 0},
        {0xFFE2, "Shift_R", 0xA1, 0},  {0xFFE4, "Control_R", 0xA3, 1}, {0xFF51, "Left", 0x25, 1},
        {0xFF8D, "KP_Enter", 0x6C, 1}, {0xFF9C, "KP_End", 0x61, 0},    {0xFFBE, "F1", 0x70, 0},
        {0xFF0D, "Return", 0x0D, 0},
    };
    Collector collector;
    InstallAndEnable(collector);
    EXPECT_EQ(lib_->active(), 1);
    Reports expected;
    for (const KeyCase& k : keys) {
        // A keysym that is missing from the server's map would be faked as keycode 0, so the test
        // stops here instead.
        ASSERT_NE(input_.Keycode(k.keysym), 0) << k.what << " is not on the test server's keyboard";
        input_.Tap(k.keysym);
        for (const Report& r : KeyTap(k.vk, k.extended)) {
            expected.push_back(r);
        }
    }
    // Each row is {X button, press message, third field}. The release message is the press message
    // plus one, so buttons 8 and 9 share a message and differ only in the third field.
    const uint32_t buttons[][3] = {{1, 0x201, 0}, {3, 0x204, 0}, {2, 0x207, 0}, {8, 0x20B, 1}, {9, 0x20B, 2}};
    for (const auto& b : buttons) {
        input_.Click(static_cast<uint8_t>(b[0]));
        expected.emplace_back(kMouse, b[1], b[2]);
        expected.emplace_back(kMouse, b[1] + 1, b[2]);
    }
    // The tap of b that follows shows the wheel produced nothing: a report from the wheel would
    // sit between the button reports and b's reports.
    input_.Click(4);  // the wheel is not a button to record
    input_.Tap(kXkB);
    for (const Report& r : KeyTap(0x42)) {
        expected.push_back(r);
    }
    ASSERT_TRUE(collector.WaitForCount(expected.size()));
    EXPECT_EQ(collector.Get(), expected);
}

// Events in one stream arrive in order: a silenced event before a reported
// one would show up ahead of it.
TEST_F(KbHookPluginTest, EnableSwitchesSilenceWithoutRemoving) {
    Collector collector;
    target_ = collector.Target();
    lib_->installhook(&target_);
    lib_->installmousehook(&target_);
    // Nothing is reported while both switches are off, although both hooks are installed.
    input_.Tap(kXkA);  // both switches start off
    input_.Click(1);
    lib_->enablehook(1);
    input_.Click(3);  // mouse still off
    input_.Tap(kXkB);
    ASSERT_TRUE(collector.WaitForCount(2));
    // Only b arrives. The a before enabling, and both clicks, are dropped.
    EXPECT_EQ(collector.Get(), KeyTap(0x42));

    lib_->enablehook(0);
    lib_->enablemousehook(1);
    // With the keyboard switched off, c must not appear, while button 2 now does.
    input_.Tap(kXkC);
    input_.Click(2);
    ASSERT_TRUE(collector.WaitForCount(4));
    Reports expected = KeyTap(0x42);
    expected.emplace_back(kMouse, 0x207, 0);
    expected.emplace_back(kMouse, 0x208, 0);
    EXPECT_EQ(collector.Get(), expected);
    // Switching both hooks off and on leaves the capture running.
    EXPECT_EQ(lib_->active(), 1);
}

// The layout is changed after install but before enabling, and the physical key of a must then be
// reported as q.
TEST_F(KbHookPluginTest, ALayoutChosenAfterInstallCountsFromTheNextRecording) {
    Collector collector;
    target_ = collector.Target();
    lib_->installhook(&target_);
    const uint8_t keycode = input_.Keycode(kXkA);
    ASSERT_NE(keycode, 0);
    input_.Remap(keycode, 0x71 /* q */);
    lib_->enablehook(1);
    input_.TapKeycode(keycode);
    ASSERT_TRUE(collector.WaitForCount(2));
    // The map is restored before the comparison, so a failed expectation still leaves later tests
    // with the original key.
    input_.Remap(keycode, kXkA);
    EXPECT_EQ(collector.Get(), KeyTap(0x51));
}

TEST_F(KbHookPluginTest, InstallingAgainMovesReportsToTheNewTarget) {
    Collector first, second;
    InstallAndEnable(first);
    input_.Tap(kXkA);
    ASSERT_TRUE(first.WaitForCount(2));
    ZvHookTarget other = second.Target();
    // Installing again with a new target takes over both hooks without any removal in between.
    lib_->installhook(&other);
    lib_->installmousehook(&other);
    input_.Tap(kXkB);
    input_.Click(1);
    ASSERT_TRUE(second.WaitForCount(4));
    // The first collector keeps only what arrived before the switch.
    EXPECT_EQ(first.Get(), KeyTap(0x41));
    Reports expected = KeyTap(0x42);
    expected.emplace_back(kMouse, 0x201, 0);
    expected.emplace_back(kMouse, 0x202, 0);
    EXPECT_EQ(second.Get(), expected);
}

TEST_F(KbHookPluginTest, RemoveIsPromptAndEndsReports) {
    Collector first, second;
    InstallAndEnable(first);
    input_.Tap(kXkA);
    ASSERT_TRUE(first.WaitForCount(2));
    const auto start = std::chrono::steady_clock::now();
    lib_->removehook();
    // The capture stays active until the mouse hook is removed as well.
    EXPECT_EQ(lib_->active(), 1) << "the mouse hook still needs the capture";
    lib_->removemousehook();
    const auto took = std::chrono::steady_clock::now() - start;
    // Both removals together must take less than 250 ms.
    EXPECT_LT(took, std::chrono::milliseconds(250));
    EXPECT_EQ(lib_->active(), 0);

    input_.Tap(kXkX);  // nobody captures this one
    InstallAndEnable(second);
    input_.Tap(kXkB);
    ASSERT_TRUE(second.WaitForCount(2));
    // x was tapped with nothing installed, so neither collector has it.
    EXPECT_EQ(first.Get(), KeyTap(0x41));
    EXPECT_EQ(second.Get(), KeyTap(0x42));
}

TEST_F(KbHookPluginTest, ADisplayThatGoesAwayEndsTheCaptureQuietly) {
    auto server = std::make_unique<test::XvfbDisplay>();
    ASSERT_TRUE(server->Start(640, 480));
    // DISPLAY is switched to the second server only around the install, so the plugin opens its
    // capture there, and is then restored.
    const QByteArray ownDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", server->Name().toLocal8Bit());
    Collector collector;
    InstallAndEnable(collector);
    qputenv("DISPLAY", ownDisplay);
    ASSERT_EQ(lib_->active(), 1);
    {
        // This connection is closed at the end of the block, before the server is destroyed.
        FakeInput there(server->Name().toLocal8Bit().constData());
        there.Tap(kXkA);
        ASSERT_TRUE(collector.WaitForCount(2));
    }
    // Destroying the display stops its Xvfb. The plugin must then notice and end its capture
    // within five seconds.
    server.reset();
    EXPECT_TRUE(test::WaitFor([&] { return lib_->active() == 0; }, 5000));
    lib_->removehook();
    lib_->removemousehook();
    // A fresh install on the live display works again.
    Collector again;
    // The new install runs on the original display, which the fixture's input_ still drives.
    InstallAndEnable(again);
    input_.Tap(kXkB);
    ASSERT_TRUE(again.WaitForCount(2));
    EXPECT_EQ(again.Get(), KeyTap(0x42));
}

TEST(KbHookLibraryTest, OnlyOurPluginIsUsed) {
    const std::filesystem::path fakes(ZV_FAKES_DIR);
    const std::filesystem::path text = test::TestRoot() / "KBHook.so";
    // A text file named like the plugin must be refused by the loader, with its name in the
    // reason.
    std::ofstream(text) << "not a library\n";
    struct Case {
        std::filesystem::path file;
        const char* reason;  // part of the refusal
    };
    const Case refused[] = {
        {test::TestRoot() / "missing" / "KBHook.so", "no file"},
        {text, "KBHook.so"},
        {fakes / "zv_fake_kbhook_wrong_version.so", "contract version 99"},
        {fakes / "zv_fake_kbhook_without_remove_mouse.so", "removemousehook"},
    };
    // Each refusal must both fail and mention its reason somewhere in the message.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.file.string());
        std::string whyNot;
        EXPECT_FALSE(KbHookLibrary::Load(c.file, &whyNot));
        EXPECT_NE(whyNot.find(c.reason), std::string::npos) << whyNot;
    }
    // The real plugin must load after the refusals.
    EXPECT_TRUE(KbHookLibrary::Load(kPlugin));
}

// The editor's side on X11: the plugin is the source, and a key typed into
// the editor window itself still counts once.
TEST(InputCapturePluginTest, UsesThePluginAndNeverDoublesUp) {
    // The window spans screen x 100 to 400 and y 100 to 300, so the pointer moved to (250, 200)
    // lies inside it.
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FakeInput input;
    ASSERT_TRUE(input.Ok());
    input.MoveTo(250, 200);
    window.activateWindow();
    int windowKeys = 0;
    // Counts key presses that reach the window. Returning false lets every event through
    // unchanged.
    struct KeyCounter : QObject {
        int* n;
        explicit KeyCounter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            *n += e->type() == QEvent::KeyPress;
            return false;
        }
    } counter(&windowKeys);
    window.installEventFilter(&counter);

    // The capture is deleted by hand further down, so that its removal of the hooks can be
    // checked.
    auto* capture = new InputCapture(&window, kPlugin);
    ASSERT_EQ(capture->ActiveSource(), InputCapture::Source::Plugin);
    Reports reports;
    QObject::connect(capture, &InputCapture::captured,
                     [&](quint32 m, quint32 vk, quint32 f) { reports.emplace_back(m, vk, f); });
    // x is tapped before Start, so it must not be reported.
    input.Tap(kXkX);  // not recording yet
    capture->Start();
    input.Tap(kXkA);
    input.Tap(kXkB);
    ASSERT_TRUE(test::WaitFor([&] { return reports.size() >= 4; }, 5000));
    // The window sees x, a and b, three presses, while the reports hold only the plugin's four
    // events. A key that reached both the window and the plugin therefore counts once.
    EXPECT_TRUE(test::WaitFor([&] { return windowKeys >= 3; }, 5000)) << "the window saw the keys too";
    Reports expected = KeyTap(0x41);
    for (const Report& r : KeyTap(0x42)) {
        expected.push_back(r);
    }
    EXPECT_EQ(reports, expected);

    // c, tapped after Stop, is missing. SetRecording(true) resumes recording, so the next x is
    // reported.
    capture->Stop();
    input.Tap(kXkC);
    capture->SetRecording(true);
    input.Tap(kXkX);
    ASSERT_TRUE(test::WaitFor([&] { return reports.size() >= 6; }, 5000));
    expected.emplace_back(kKey, 0x58, 0);
    expected.emplace_back(kKey, 0x58, 0x80);
    EXPECT_EQ(reports, expected);

    // Destroying the capture removes the hooks: the plugin (the same loaded
    // instance) has no capture running afterwards.
    const auto lib = KbHookLibrary::Load(kPlugin);
    ASSERT_TRUE(lib);
    // This handle is the instance the capture loaded, so its active state reflects the capture: on
    // while the capture exists, off once it is deleted.
    EXPECT_EQ(lib->active(), 1);
    delete capture;
    EXPECT_EQ(lib->active(), 0);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// On X11 a plugin that is missing or not ours leaves recording to the window.
TEST(InputCapturePluginTest, FallsBackToTheWindowWhenThePluginIsUnusable) {
    // The cases are a missing file, a wrong contract version and a missing entry point.
    const std::filesystem::path fakes(ZV_FAKES_DIR);
    const std::filesystem::path unusable[] = {
        test::TestRoot() / "nowhere" / "KBHook.so",
        fakes / "zv_fake_kbhook_wrong_version.so",
        fakes / "zv_fake_kbhook_without_remove_mouse.so",
    };
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& path : unusable) {
        SCOPED_TRACE(path.string());
        InputCapture capture(&window, path);
        // Each unusable path leaves the window as the source.
        EXPECT_EQ(capture.ActiveSource(), InputCapture::Source::Window);
        int reports = 0;
        QObject::connect(&capture, &InputCapture::captured, [&] { ++reports; });
        capture.Start();
        // keyClick sends the press and the release straight to the window. Both reports are
        // counted without waiting, so they must arrive synchronously.
        QTest::keyClick(&window, Qt::Key_A);
        EXPECT_EQ(reports, 2);
    }
}

}  // namespace
}  // namespace zv
