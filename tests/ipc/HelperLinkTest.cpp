// Starting and notifying the device helper; the command line's apply.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <fstream>

#include "IpcTestSupport.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "platform/HelperLink.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::TestRoot;

class HelperLinkTest : public ::testing::Test {
  protected:
    void TearDown() override { test::StopBusHelper(); }

    // A complete settings file at the default place, as an apply leaves it.
    static fs::path WriteSettingsFile() {
        EnsureDataFolder();
        SettingsCopies copies;
        const fs::path path = DefaultSettingsPaths().mouse;
        fs::remove(path);
        GetAllSetting(copies, path);
        return path;
    }
};

// A program folder whose hid logs each start and then runs `then` (shell).
fs::path ProgramFolderWithHid(const std::string& name, const std::string& then) {
    const fs::path folder = TestRoot() / name;
    fs::create_directories(folder);
    {
        std::ofstream script(folder / "hid");
        script << "#!/bin/sh\necho started >> '" << (folder / "starts").string() << "'\n" << then << "\n";
    }
    fs::permissions(folder / "hid", fs::perms::owner_all);
    return folder;
}

TEST_F(HelperLinkTest, TheHelperIsStartedOnceWithoutHoldingBackTheCaller) {
    // A helper that takes its time to come up.
    const fs::path folder =
        ProgramFolderWithHid("slow", "sleep 1\nexec '" + (test::AppDir() / "hid").string() + "' --log '" +
                                         (TestRoot() / "slow.log").string() + "'");
    SetProgramFolder(folder);
    WriteSettingsFile();

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(EnsureHelperRunning(std::chrono::milliseconds(10000)), HelperStart::Launched);
    EXPECT_LT(timer.elapsed(), 700) << "the launch does not wait for the helper";
    // The first notice waits for the helper to listen, so it is not lost.
    const SendResult first = NotifyHelper(kWmHidApply);
    EXPECT_EQ(first.status, SendStatus::Delivered) << first.error.toStdString();
    EXPECT_EQ(test::ReadLines(TestRoot() / "slow.log").size(), 2u) << "greeting and the notice";

    timer.restart();
    EXPECT_EQ(EnsureHelperRunning(), HelperStart::AlreadyRunning);
    EXPECT_LT(timer.elapsed(), 400);
    EXPECT_EQ(test::ReadLines(folder / "starts").size(), 1u);
}

TEST_F(HelperLinkTest, AHelperThatNeverComesUpIsWaitedForOnlyUpToTheCap) {
    SetProgramFolder(ProgramFolderWithHid("silent", "exit 0"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(EnsureHelperRunning(std::chrono::milliseconds(600)), HelperStart::Launched);
    EXPECT_EQ(NotifyHelper(kWmHidApply).status, SendStatus::Absent);
    EXPECT_GE(timer.elapsed(), 600);
    EXPECT_LT(timer.elapsed(), 1800) << "the cap given, not the default";
    // Given up once: later notices do not wait again.
    timer.restart();
    EXPECT_EQ(NotifyHelper(kWmHidApply).status, SendStatus::Absent);
    EXPECT_LT(timer.elapsed(), 400);

    // No helper program at all: the app goes on without one, and nothing waits.
    SetProgramFolder(TestRoot() / "empty");
    EXPECT_EQ(EnsureHelperRunning(), HelperStart::LaunchFailed);
    timer.restart();
    EXPECT_EQ(NotifyHelper(kWmHidApply).status, SendStatus::Absent);
    EXPECT_LT(timer.elapsed(), 400);
}

TEST_F(HelperLinkTest, NoticesReachARunningHelperAndAreSkippedWithoutOne) {
    const fs::path settings = WriteSettingsFile();
    EXPECT_EQ(NotifyHelper(kWmHidApply).status, SendStatus::Absent);

    const fs::path log = TestRoot() / "hid.log";
    ASSERT_TRUE(test::StartHelper(log));
    const SendResult applied = NotifyHelper(kWmHidApply);
    ASSERT_EQ(applied.status, SendStatus::Delivered) << applied.error.toStdString();
    EXPECT_EQ(applied.value, 1) << "the helper found the file complete";
    EXPECT_EQ(NotifyHelper(kWmHidReset).status, SendStatus::Delivered);

    // The helper's check is what tells a complete file from a partial one.
    const fs::path half = TestRoot() / "half";
    fs::copy_file(settings, half);
    fs::resize_file(half, fs::file_size(half) / 2);
    fs::rename(half, settings);
    EXPECT_EQ(NotifyHelper(kWmHidApply).value, 0);

    const std::vector<std::string> lines = test::ReadLines(log);
    ASSERT_EQ(lines.size(), 4u);  // its greeting, then one line per message
    EXPECT_NE(lines[1].find("message 1279"), std::string::npos);
    EXPECT_NE(lines[1].find(": valid"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("message 1281"), std::string::npos);
    EXPECT_NE(lines[3].find(": invalid"), std::string::npos) << lines[3];
}

// The command line's apply writes the file complete, then tells the helper;
// with no helper it says so and still succeeds. A profile reset sends 1281.
TEST_F(HelperLinkTest, CtlApplyNotifiesTheHelperAfterWritingTheFile) {
    const test::RunResult usage = test::Run(test::AppProgram("zuridevizav-ctl"), {"--help"});
    if (usage.out.find("apply") == std::string::npos) {
        GTEST_SKIP() << "this build of zuridevizav-ctl has no apply command";
    }
    WriteSettingsFile();
    const test::RunResult alone = test::Run(test::AppProgram("zuridevizav-ctl"), {"apply"});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_FALSE(alone.err.empty()) << "the missing helper is mentioned";

    const fs::path log = TestRoot() / "hid.log";
    ASSERT_TRUE(test::StartHelper(log));
    const test::RunResult told = test::Run(test::AppProgram("zuridevizav-ctl"), {"apply"});
    EXPECT_EQ(told.exitCode, 0) << told.err;
    EXPECT_TRUE(told.err.empty()) << told.err;
    const test::RunResult reset = test::Run(test::AppProgram("zuridevizav-ctl"), {"profile", "reset", "1"});
    EXPECT_EQ(reset.exitCode, 0) << reset.err;
    const std::vector<std::string> lines = test::ReadLines(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("message 1279"), std::string::npos);
    EXPECT_NE(lines[1].find(": valid"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("message 1281"), std::string::npos) << lines[2];
}

}  // namespace
}  // namespace zv
