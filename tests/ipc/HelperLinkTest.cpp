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

TEST_F(HelperLinkTest, TheHelperIsStartedOnceWhenAbsentAndNotWaitedForWhenPresent) {
    // A program folder whose hid counts its starts, then runs the real helper.
    const fs::path folder = TestRoot() / "program";
    fs::create_directories(folder);
    const fs::path starts = TestRoot() / "starts";
    {
        std::ofstream script(folder / "hid");
        script << "#!/bin/sh\necho started >> '" << starts.string() << "'\nexec '"
               << (test::AppDir() / "hid").string() << "' \"$@\"\n";
    }
    fs::permissions(folder / "hid", fs::perms::owner_all);
    SetProgramFolder(folder);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(EnsureHelperRunning(), HelperStart::Launched);
    EXPECT_GE(timer.elapsed(), 1000) << "creation waits a second for a launched helper";
    ASSERT_TRUE(test::WaitFor(test::HelperOnBus, 10000));

    timer.restart();
    EXPECT_EQ(EnsureHelperRunning(), HelperStart::AlreadyRunning);
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_EQ(test::ReadLines(starts).size(), 1u);

    // No helper program at all: the app goes on without one.
    test::StopBusHelper();
    SetProgramFolder(TestRoot() / "empty");
    EXPECT_EQ(EnsureHelperRunning(std::chrono::milliseconds(0)), HelperStart::LaunchFailed);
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
