// Finding windows by title and messaging them, in-process and over the bus.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QWidget>
#include <vector>

#include "IpcTestSupport.h"
#include "platform/BusWindow.h"
#include "platform/WidgetWindows.h"
#include "platform/WindowDirectory.h"

namespace zv {
namespace {

using test::WaitFor;

// A shown widget that is also a message target: it records every message it handles, in order, and
// answers 40 plus wParam, so a Send with wParam 2 returns 42.
class RecordingWindow : public QWidget, public MessageTarget {
  public:
    explicit RecordingWindow(const char* title) { setWindowTitle(title); }
    int64_t OnWindowMessage(const Message& m) override {
        received.push_back(m);
        return 40 + m.wParam;
    }
    // Messages handled so far, in arrival order. The tests read its size to tell a Send, which is
    // counted at once, from a Post, which is counted only after events run.
    std::vector<Message> received;
};

TEST(WindowDirectoryTest, LocalWindowsAreFoundByTheirExactTitleWhileShown) {
    InstallWidgetWindows();
    RecordingWindow window(kPreferenceWindowTitle);
    // The title is looked up only while the window is shown, and only the exact constant matches,
    // not other spellings.
    EXPECT_FALSE(WindowDirectory::Exists(kPreferenceWindowTitle)) << "not shown yet";
    window.show();
    EXPECT_TRUE(WindowDirectory::Exists(kPreferenceWindowTitle));
    EXPECT_FALSE(WindowDirectory::Exists("qarv zurideVizav_preference"));
    EXPECT_FALSE(WindowDirectory::Exists("Qarv ZurideVizav_Preference "));

    // Send runs the handler before it returns, and the handler's answer becomes sent.value: 40 + 2
    // = 42.
    const SendResult sent = WindowDirectory::Send(kPreferenceWindowTitle, {1322, 2, 0});
    EXPECT_EQ(sent.status, SendStatus::Delivered);
    EXPECT_EQ(sent.value, 42);

    // A post arrives only once events are handled.
    EXPECT_EQ(WindowDirectory::Post(kPreferenceWindowTitle, {1322, 0, 9}), SendStatus::Delivered);
    // Right after the Post only the earlier Send is recorded. The posted message waits for the
    // event loop, which WaitFor keeps running for up to 2000 until the second entry appears.
    ASSERT_EQ(window.received.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return window.received.size() == 2; }, 2000));
    EXPECT_EQ(window.received[1].lParam, 9);

    // WM_CLOSE closes the window the Qt way rather than reaching its handler.
    EXPECT_EQ(WindowDirectory::Send(kPreferenceWindowTitle, {kWmClose, 0, 0}).status, SendStatus::Delivered);
    // The close message hides the window without reaching OnWindowMessage, so the count stays at
    // 2. A hidden window is no longer found, so the next Send reports Absent.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.received.size(), 2u);
    EXPECT_EQ(WindowDirectory::Send(kPreferenceWindowTitle, {1322, 0, 0}).status, SendStatus::Absent);
}

TEST(WindowDirectoryTest, BusWindowsAnswerOtherConnectionsAndVanishWithTheirOwner) {
    // Before any BusWindow exists, the helper title is absent for both Send and Post.
    EXPECT_EQ(WindowDirectory::Send(kHelperWindowTitle, {1279, 0, 0}).status, SendStatus::Absent);
    EXPECT_EQ(WindowDirectory::Post(kHelperWindowTitle, {1279, 0, 0}), SendStatus::Absent);
    // In-process-only titles never go to the bus.
    EXPECT_TRUE(BusNameForTitle(kPreferenceWindowTitle).isEmpty());
    {
        // Declared before the window, so the vector outlives the handler that captures it.
        std::vector<Message> seen;
        BusWindow window(kHelperWindowTitle, [&](const Message& m) {
            seen.push_back(m);
            // The answer carries both 64-bit values: -3 * 1000 + 5'000'000'000 = 4'999'997'000,
            // which needs more than 32 bits.
            return m.wParam * 1000 + m.lParam;
        });
        // IsPublished is false when the window could not take its bus name, and Error then
        // explains why.
        ASSERT_TRUE(window.IsPublished()) << window.Error().toStdString();
        EXPECT_TRUE(WindowDirectory::Exists(kHelperWindowTitle));

        // Both numbers cross whole (a message that sets no field, so any values pass).
        const SendResult sent = WindowDirectory::Send(kHelperWindowTitle, {1279, -3, 5'000'000'000});
        ASSERT_EQ(sent.status, SendStatus::Delivered) << sent.error.toStdString();
        EXPECT_EQ(sent.value, -3 * 1000 + 5'000'000'000);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].id, 1279u);

        // A Post reports Delivered at once, but the handler runs later, so the second entry is
        // awaited.
        EXPECT_EQ(WindowDirectory::Post(kHelperWindowTitle, {1281, 0, 0}), SendStatus::Delivered);
        EXPECT_TRUE(WaitFor([&] { return seen.size() == 2; }, 2000));

        // A second owner for the same title is refused, the first keeps it.
        BusWindow rival(kHelperWindowTitle, [](const Message&) { return 0; });
        EXPECT_FALSE(rival.IsPublished());
        EXPECT_EQ(WindowDirectory::Send(kHelperWindowTitle, {1, 0, 0}).status, SendStatus::Delivered);
    }
    // Leaving the block destroys the window. The title disappears from the bus asynchronously, so
    // its absence is polled.
    EXPECT_TRUE(WaitFor([] { return !WindowDirectory::Exists(kHelperWindowTitle); }, 2000));
    EXPECT_EQ(WindowDirectory::Send(kHelperWindowTitle, {1279, 0, 0}).status, SendStatus::Absent);
}

TEST(WindowDirectoryTest, CallsFromAPeerOfAnotherUserAreRefused) {
    struct Case {
        const char* name;
        std::optional<unsigned> peerUid;
        std::optional<unsigned> busUid;  // of the bus daemon
        bool accepted;
    };
    const unsigned own = static_cast<unsigned>(::getuid());
    // A user id different from ours: root, or 1000 when we are root ourselves.
    const unsigned other = own == 0 ? 1000u : 0u;
    const Case cases[] = {
        {"same user", own, own, true},
        {"other user", own + 1, own, false},
        {"root when we are not", other, own, false},
        {"a sender gone from a bus of our own user", std::nullopt, own, true},
        {"a sender gone from another user's bus", std::nullopt, other, false},
        {"nothing known", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int handled = 0;
        // Each case publishes a new window under the same title. The previous case's window is
        // destroyed at the end of its iteration, which frees the title again.
        BusWindow window(kHelperWindowTitle, [&](const Message&) { return ++handled; });
        ASSERT_TRUE(window.IsPublished());
        QString seenSender;
        // The replaced look-up answers busUid for the bus daemon's own name and peerUid for any
        // other name, which is the caller and is recorded. In the cases, a caller whose id is
        // unknown passes only when the daemon runs as our user.
        window.SetPeerUidLookup([&](const QString& name) {
            if (name == "org.freedesktop.DBus") {
                return c.busUid;
            }
            seenSender = name;
            return c.peerUid;
        });
        // A refused call comes back as Failed with an AccessDenied error, and the handler is not
        // run.
        const SendResult sent = WindowDirectory::Send(kHelperWindowTitle, {1279, 0, 0});
        EXPECT_FALSE(seenSender.isEmpty()) << "the check is asked about the real caller";
        if (c.accepted) {
            EXPECT_EQ(sent.status, SendStatus::Delivered);
            EXPECT_EQ(handled, 1);
        } else {
            EXPECT_EQ(sent.status, SendStatus::Failed);
            EXPECT_TRUE(sent.error.contains("AccessDenied")) << sent.error.toStdString();
            EXPECT_EQ(handled, 0);
        }
    }
}

TEST(WindowDirectoryTest, TheBusAnswersTheRealCallersUserId) {
    // Without a replaced look-up the bus is asked: our own calls pass.
    int handled = 0;
    // With the default look-up the bus reports our own user id, so the call is handled exactly
    // once.
    BusWindow window(kHelperWindowTitle, [&](const Message&) { return ++handled; });
    ASSERT_TRUE(window.IsPublished());
    EXPECT_EQ(WindowDirectory::Send(kHelperWindowTitle, {1279, 0, 0}).status, SendStatus::Delivered);
    EXPECT_EQ(handled, 1);
}

// Runs dbus-send posting to the helper's window without waiting for a reply,
// and returns once it has ended: its message is then served after its sender
// has left the bus, as a fire-and-forget sender's usually is.
void PostAndLeave(uint32_t message, int64_t wParam) {
    // Typed arguments in the order of Message's fields: a uint32 id, then int64 wParam and lParam,
    // with lParam fixed at 0.
    const std::string id = "uint32:" + std::to_string(message);
    const std::string w = "int64:" + std::to_string(wParam);
    // Without --print-reply, dbus-send sends the call and exits without waiting for the answer.
    const char* argv[] = {"dbus-send",
                          "--session",
                          "--type=method_call",
                          "--dest=org.qarv.ZurideVizav.Hid",
                          "/Window",
                          "org.qarv.ZurideVizav.Window.Message",
                          id.c_str(),
                          w.c_str(),
                          "int64:0",
                          nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH, and environ passes on the session bus address. A failed ASSERT
    // here only returns from this function.
    ASSERT_EQ(posix_spawnp(&pid, "dbus-send", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    int status = 0;
    // Waiting for the child to end ensures the sender has left the bus before its message is
    // served.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WindowDirectoryTest, SendersThatDoNotWaitForTheReplyAreServed) {
    std::vector<Message> seen;
    BusWindow window(kHelperWindowTitle, [&](const Message& m) {
        seen.push_back(m);
        return 0;
    });
    ASSERT_TRUE(window.IsPublished()) << window.Error().toStdString();
    for (int i = 0; i < 5; ++i) {
        // Five posts, each from a sender that has already exited, and all must be served within
        // 5000.
        PostAndLeave(1281, i);
    }
    EXPECT_TRUE(WaitFor([&] { return seen.size() == 5; }, 5000)) << seen.size() << " of 5 served";
}

// Only the values a message's field allows are taken; the others are refused
// before the window sees them, whoever sends them.
TEST(WindowDirectoryTest, ValuesAFieldDoesNotAllowAreRefused) {
    // From the cases: kWmOsdSwitch takes wParam 0 or 1 only, and 2147483648 is one past the
    // largest 32-bit signed value. kWmDpiLevel takes slot 5 with level 6, but refuses level 7 and
    // slot 6.
    const struct {
        const char* name;
        Message message;
        bool taken;
    } cases[] = {
        {"display switch on", {kWmOsdSwitch, 1, 0}, true},
        {"display switch off", {kWmOsdSwitch, 0, 0}, true},
        {"display switch 7", {kWmOsdSwitch, 7, 0}, false},
        {"display switch past 32 bits", {kWmOsdSwitch, 2147483648LL, 0}, false},
        {"display switch negative", {kWmOsdSwitch, -1, 0}, false},
        {"level 6 of slot 5", {kWmDpiLevel, 5, 6}, true},
        {"level 7", {kWmDpiLevel, 0, 7}, false},
        {"slot 6", {kWmDpiLevel, 6, 0}, false},
        {"a message that sets no field", {kWmSettingsReload, 12345, -9}, true},
    };
    std::vector<Message> seen;
    // Published under the main window's title, the title whose messages these checks apply to.
    BusWindow window(kMainWindowTitle, [&](const Message& m) {
        seen.push_back(m);
        return 1;
    });
    ASSERT_TRUE(window.IsPublished()) << window.Error().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an empty vector after a refused send refers to that send
        // alone.
        seen.clear();
        const SendResult sent = WindowDirectory::Send(kMainWindowTitle, c.message);
        if (c.taken) {
            EXPECT_EQ(sent.status, SendStatus::Delivered) << sent.error.toStdString();
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].wParam, c.message.wParam);
        } else {
            EXPECT_EQ(sent.status, SendStatus::Failed);
            // A refused value fails the call with InvalidArgs, and the handler never sees it.
            EXPECT_TRUE(sent.error.contains("InvalidArgs")) << sent.error.toStdString();
            EXPECT_TRUE(seen.empty());
        }
    }
}

}  // namespace
}  // namespace zv
