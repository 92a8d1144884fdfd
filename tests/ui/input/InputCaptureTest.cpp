/*
 * Drives InputCapture with hand-built Qt key and mouse events sent to a real, shown window and
 * checks the (message, virtual key, flags) triples it emits through its captured signal. The
 * fixture builds the window with a focused line edit and a key-ignoring panel, attaches one
 * capture as the window's child and turns recording on, so each test body starts recording with
 * reports_ empty. Key checks compare press and release pairs, where the release flags are the
 * press flags with 0x80 added. Mouse checks compare button codes and click counts. The last test
 * feeds the signal into a MacroRecorder to follow a held key end to end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <tuple>
#include <vector>

#include "core/macros/MacroRecorder.h"
#include "platform/InputCapture.h"

namespace zv {
namespace {

using Report = std::tuple<quint32, quint32, quint32>;
using Reports = std::vector<Report>;

// Message value every key press and release report is expected to carry; kMouse below is the one
// every mouse button report carries.
constexpr quint32 kKey = 1034;
constexpr quint32 kMouse = 5121;

// An editor window with a focused text field and a plain panel (which ignores
// keys, so Qt hands them on to the window), recording.
class InputCaptureTest : public ::testing::Test {
  protected:
    // Waiting for exposure before setFocus, and connecting before SetRecording(true), means each
    // test begins with the field focused, recording on and no report already collected.
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 200);
        field_ = new QLineEdit(window_.get());
        field_->setGeometry(10, 10, 100, 24);
        panel_ = new QWidget(window_.get());
        panel_->setGeometry(10, 50, 200, 100);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        field_->setFocus();
        // Parented to the window, so it is destroyed with window_; it only reports input from that
        // window's widgets, as ReportsOnlyWhileRecordingAndOnlyFromTheEditor expects.
        capture_ = new InputCapture(window_.get());
        // Reports are appended in emission order, so whole sequences can be compared with a single
        // EXPECT_EQ.
        QObject::connect(capture_, &InputCapture::captured,
                         [this](quint32 m, quint32 vk, quint32 f) { reports_.emplace_back(m, vk, f); });
        capture_->SetRecording(true);
    }

    // A key event as the platform would deliver it: keysym in the native
    // virtual key on xcb and wayland, 0 offscreen.
    void SendKey(QWidget* to, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                 quint32 keysym, bool autoRepeat = false) {
        // The keysym goes in the native virtual key slot with native modifiers 0; with keysym 0
        // the capture has only the Qt key, the modifiers and the scan code to work from, which the
        // second half of the case table exercises.
        QKeyEvent event(type, qtKey, modifiers, scanCode, keysym, 0, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }

    // Owns the window and, through Qt parenting, the widgets and capture that the raw pointers
    // below refer to; those pointers own nothing.
    std::unique_ptr<QWidget> window_;
    QLineEdit* field_ = nullptr;
    QWidget* panel_ = nullptr;
    InputCapture* capture_ = nullptr;  // a child of the window
    Reports reports_;
};

// A capture given a path to an existing plugin file, created empty so only its presence counts,
// still reports the Window source, as does the fixture's own capture built without a path.
TEST_F(InputCaptureTest, OffscreenUsesTheWindowsOwnEventsEvenWithAPluginFile) {
    QTemporaryDir dir;
    QFile plugin(dir.filePath("KBHook.so"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.close();
    InputCapture withFile(window_.get(), dir.filePath("KBHook.so").toStdString());
    EXPECT_EQ(withFile.ActiveSource(), InputCapture::Source::Window);
    EXPECT_EQ(capture_->ActiveSource(), InputCapture::Source::Window);
}

TEST_F(InputCaptureTest, KeysBecomeVirtualKeysWithAndWithoutKeysym) {
    // One row per key: what to send (Qt key, modifiers, scan code, keysym) and what must come out
    // (virtual key and press flags, where 1 marks keys such as right Control, keypad Enter, Up and
    // Print).
    struct Case {
        const char* what;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 keysym;
        quint32 vk;
        quint32 extended;
    };
    // The Cyrillic row has a different Qt key and keysym from "a" but the same scan code 38 and
    // must still give 0x41. Without a keysym, side comes from the scan code (Shift with 0 gives
    // 0xA0, with 62 gives 0xA1) and the keypad from KeypadModifier (Home gives 0x24 plain, 0x67 on
    // the keypad); Shift+1 reported as Key_Exclam gives 0x31.
    const Case cases[] = {
        // As xcb and wayland deliver them.
        {"a", Qt::Key_A, Qt::NoModifier, 38, 0x61, 0x41, 0},
        {"Shift_R", Qt::Key_Shift, Qt::NoModifier, 62, 0xFFE2, 0xA1, 0},
        {"Control_R", Qt::Key_Control, Qt::NoModifier, 105, 0xFFE4, 0xA3, 1},
        {"KP_Home (Num Lock off)", Qt::Key_Home, Qt::KeypadModifier, 79, 0xFF95, 0x67, 0},
        {"KP_Enter", Qt::Key_Enter, Qt::KeypadModifier, 104, 0xFF8D, 0x6C, 1},
        {"Up", Qt::Key_Up, Qt::NoModifier, 111, 0xFF52, 0x26, 1},
        {"Cyrillic_ef (Russian layout, A position)", 0x424, Qt::NoModifier, 38, 0x6C6, 0x41, 0},
        // Without a keysym: Qt key, keypad modifier and scan code.
        {"Key_A", Qt::Key_A, Qt::NoModifier, 0, 0, 0x41, 0},
        {"Key_Exclam (Shift+1)", Qt::Key_Exclam, Qt::ShiftModifier, 0, 0, 0x31, 0},
        {"Key_Shift, no scan code", Qt::Key_Shift, Qt::NoModifier, 0, 0, 0xA0, 0},
        {"Key_Shift, right", Qt::Key_Shift, Qt::NoModifier, 62, 0, 0xA1, 0},
        {"Key_Control, right", Qt::Key_Control, Qt::NoModifier, 105, 0, 0xA3, 1},
        {"Key_Alt, left", Qt::Key_Alt, Qt::NoModifier, 64, 0, 0xA4, 0},
        {"Key_Meta, right", Qt::Key_Meta, Qt::NoModifier, 134, 0, 0x5C, 1},
        {"Key_Return", Qt::Key_Return, Qt::NoModifier, 0, 0, 0x0D, 0},
        {"Key_Enter (keypad)", Qt::Key_Enter, Qt::KeypadModifier, 0, 0, 0x6C, 1},
        {"Key_7 on the keypad", Qt::Key_7, Qt::KeypadModifier, 0, 0, 0x67, 0},
        {"Key_Slash on the keypad", Qt::Key_Slash, Qt::KeypadModifier, 0, 0, 0x6F, 1},
        {"Key_Home", Qt::Key_Home, Qt::NoModifier, 0, 0, 0x24, 1},
        {"Key_Home on the keypad", Qt::Key_Home, Qt::KeypadModifier, 0, 0, 0x67, 0},
        {"Key_F11", Qt::Key_F11, Qt::NoModifier, 0, 0, 0x7A, 0},
        {"Key_Print", Qt::Key_Print, Qt::NoModifier, 0, 0, 0x2C, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so one case's stray report cannot shift the comparison for the next.
        reports_.clear();
        SendKey(field_, QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, c.keysym);
        SendKey(field_, QEvent::KeyRelease, c.qtKey, c.modifiers, c.scanCode, c.keysym);
        // Exactly two reports per key: for Up, (kKey, 0x26, 1) on press and (kKey, 0x26, 0x81) on
        // release.
        EXPECT_EQ(reports_, (Reports{{kKey, c.vk, c.extended}, {kKey, c.vk, 0x80 | c.extended}}));
    }
}

// A dead key with neither keysym nor scan code, and a calculator key that has both, map to no
// virtual key, so both presses are dropped rather than reported with some placeholder code.
TEST_F(InputCaptureTest, KeysWithoutVirtualKeyAreNotReported) {
    SendKey(field_, QEvent::KeyPress, Qt::Key_Dead_Grave, Qt::NoModifier, 0, 0);
    SendKey(field_, QEvent::KeyPress, Qt::Key_Calculator, Qt::NoModifier, 148,
            0x1008FF1D /* XF86Calculator */);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(InputCaptureTest, MouseButtonsAndDoubleClicks) {
    const QPoint at(20, 20);
    QTest::mouseClick(panel_, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(panel_, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseClick(panel_, Qt::MiddleButton, Qt::NoModifier, at);
    QTest::mouseClick(panel_, Qt::BackButton, Qt::NoModifier, at);
    QTest::mouseClick(panel_, Qt::ForwardButton, Qt::NoModifier, at);
    // Each of the five clicks gives a press then a release report. Left, right and middle use
    // their own codes with flags 0, while back and forward share 0x20B and 0x20C and are told
    // apart by flags 1 and 2.
    EXPECT_EQ(reports_, (Reports{{kMouse, 0x201, 0},
                                 {kMouse, 0x202, 0},
                                 {kMouse, 0x204, 0},
                                 {kMouse, 0x205, 0},
                                 {kMouse, 0x207, 0},
                                 {kMouse, 0x208, 0},
                                 {kMouse, 0x20B, 1},
                                 {kMouse, 0x20C, 1},
                                 {kMouse, 0x20B, 2},
                                 {kMouse, 0x20C, 2}}));
    // The second press of a double click reaches widgets as a double-click event.
    reports_.clear();
    QTest::mousePress(panel_, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(panel_, Qt::LeftButton, Qt::NoModifier, at);
    // The second press arrives as a double-click event, yet it is expected as a plain left press
    // 0x201, so the four reports read as two ordinary clicks.
    QTest::mouseDClick(panel_, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(panel_, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(reports_,
              (Reports{{kMouse, 0x201, 0}, {kMouse, 0x202, 0}, {kMouse, 0x201, 0}, {kMouse, 0x202, 0}}));
}

// The panel ignores keys, so Qt offers the same event to the window as well.
TEST_F(InputCaptureTest, AnEventHandedOnToParentsCountsOnce) {
    QTest::keyClick(panel_, Qt::Key_B);
    QTest::keyClick(panel_, Qt::Key_B);
    // Each click is seen by the panel and then by the window; one press and one release per click
    // shows the capture counts that event once.
    EXPECT_EQ(reports_, (Reports{{kKey, 0x42, 0}, {kKey, 0x42, 0x80}, {kKey, 0x42, 0}, {kKey, 0x42, 0x80}}));
}

TEST_F(InputCaptureTest, ReportsOnlyWhileRecordingAndOnlyFromTheEditor) {
    // A separate top-level widget, not under window_, so its key and click must not be reported
    // even while recording is on.
    QWidget other;
    other.show();
    QTest::keyClick(&other, Qt::Key_A);
    QTest::mouseClick(&other, Qt::LeftButton);
    // With recording off, even the editor's own field and panel report nothing.
    capture_->SetRecording(false);
    QTest::keyClick(field_, Qt::Key_A);
    QTest::mouseClick(panel_, Qt::LeftButton);
    EXPECT_TRUE(reports_.empty());
    // Start turns reporting back on; one keyClick then gives a press and a release, hence a size
    // of 2.
    capture_->Start();
    QTest::keyClick(field_, Qt::Key_A);
    EXPECT_EQ(reports_.size(), 2u);
}

// The key that started the recording (or any key held then) is released
// inside it; that release alone would record as the first event.
TEST_F(InputCaptureTest, AReleaseWithoutItsPressInTheRecordingIsDropped) {
    // Space is pressed while stopped; after Start its release has no recorded press and is
    // dropped, leaving only the press and release of the later full click.
    capture_->Stop();
    QTest::keyPress(field_, Qt::Key_Space);
    capture_->Start();
    QTest::keyRelease(field_, Qt::Key_Space);
    QTest::keyClick(field_, Qt::Key_Space);
    EXPECT_EQ(reports_, (Reports{{kKey, 0x20, 0}, {kKey, 0x20, 0x80}}));
}

// A held key arrives as repeated release + press pairs; the recorder must end
// up with one press and one release.
TEST_F(InputCaptureTest, AHeldKeyRecordsOnePressAndOneRelease) {
    // The capture's signal feeds a real MacroRecorder, each event stamped 30 ms after the one
    // before, so the recorder sees the same order the capture emits.
    MacroEventList list;
    MacroRecorder recorder(list);
    recorder.SetDelayMode(2);
    recorder.SetRecording(true);
    uint32_t now = 1000;
    QObject::connect(capture_, &InputCapture::captured,
                     [&](quint32 m, quint32 vk, quint32 f) { recorder.OnHookEvent(m, vk, f, now += 30); });
    SendKey(field_, QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 25, 0x77);
    // Five auto-repeat release and press pairs between the real press and release make twelve key
    // events, of which the list must keep only the first press and the last release.
    for (int i = 0; i < 5; ++i) {
        SendKey(field_, QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, 25, 0x77, true);
        SendKey(field_, QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 25, 0x77, true);
    }
    SendKey(field_, QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, 25, 0x77);
    // Two events in all, so no delay event sits between the press and the release in this delay
    // mode.
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.events.events[0].code, 26);  // "W"
    EXPECT_EQ(list.events.events[0].value, 1);
    EXPECT_EQ(list.events.events[1].code, 26);
    EXPECT_EQ(list.events.events[1].value, 0);
}

}  // namespace
}  // namespace zv
