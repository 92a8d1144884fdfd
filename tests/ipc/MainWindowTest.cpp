// The main window: its start order, and how the helper's messages change the
// working and applied copies and the windows around it.

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <cstring>
#include <vector>

#include "IpcTestSupport.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "core/settings/ProfileConfigFile.h"
#include "ui/app/MainWindow.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/WarningWindow.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::TestRoot;

// memcmp compares every byte, padding included, so the tests only compare records copied from the
// window's own copies or from each other.
bool SameSettings(const MouseSettings& a, const MouseSettings& b) {
    return std::memcmp(&a, &b, sizeof(MouseSettings)) == 0;
}

// Each test gets the setup the application does before its window: the program folder, the data
// folder and a real helper whose log lines the tests count, starting with its greeting line.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // What the application object does before it makes the window.
        SetProgramFolder(test::AppDir());
        EnsureDataFolder();
        helperLog_ = TestRoot() / "hid.log";
        ASSERT_TRUE(test::StartHelper(helperLog_));
    }
    void TearDown() override {
        // The window goes before the helper is stopped, and logging is switched off again because
        // the start-order test turns it on for the whole process.
        window_.reset();
        test::StopBusHelper();
        LogEnabled = 0;
    }
    // Create runs before InitDialog, the order the start log checks; assigning window_ destroys
    // any earlier window, so tests that loop get a fresh one each pass.
    MainWindow& OpenWindow() {
        window_ = std::make_unique<MainWindow>();
        EXPECT_TRUE(window_->Create());
        EXPECT_TRUE(window_->InitDialog());
        window_->show();
        return *window_;
    }

    fs::path helperLog_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, StartRunsInItsFixedOrderAndLeavesTheProgramFolderCurrent) {
    LogEnabled = 1;
    // The current folder is moved to the test root first, so the later check shows the window
    // itself made the program folder current.
    fs::current_path(TestRoot());
    MainWindow& w = OpenWindow();

    // The full load logs its own steps between its first and last line.
    const std::vector<std::string> expected = {"OnCreate_in",      "OnCreate_end",      "OnInitDialog_in",
                                               "OnInitDialog_1",   "OnInitDialog_2",    "OnInitDialog_3",
                                               "GetAllSetting_in", "GetAllSetting_end", "OnInitDialog_4",
                                               "OnInitDialog_5",   "OnInitDialog_6",    "OnInitDialog_out"};
    // Each log line holds a prefix up to "::  " and then the step name; lines strictly between
    // GetAllSetting_in and GetAllSetting_end are dropped, while both markers are kept, since _end
    // clears the flag before it is pushed and _in is pushed before the flag is set.
    std::vector<std::string> logged;
    bool insideLoad = false;
    for (const std::string& line : test::ReadLines(LogFilePath())) {
        const size_t at = line.find("::  ");
        ASSERT_NE(at, std::string::npos) << line;
        const std::string text = line.substr(at + 4);
        if (text == "GetAllSetting_end") {
            insideLoad = false;
        }
        if (!insideLoad) {
            logged.push_back(text);
        }
        if (text == "GetAllSetting_in") {
            insideLoad = true;
        }
    }
    EXPECT_EQ(logged, expected);

    // canonical resolves AppDir to the absolute, link-free form that current_path reports.
    EXPECT_EQ(fs::current_path(), fs::canonical(test::AppDir()));
    EXPECT_EQ(w.windowTitle().toStdString(), kMainWindowTitle);
    EXPECT_TRUE(w.PublishedOnBus());
    EXPECT_EQ(w.Page(), MainWindow::kPageButtons);
    // The first start writes a complete file of defaults.
    EXPECT_TRUE(fs::exists(MouseSettingsPath()));
    EXPECT_TRUE(SameSettings(w.Copies().working, w.Copies().applied));
}

// The slot travels in wParam and the level in lParam; per the table slots 0 to 5 and levels 0 to 6
// are taken and anything else changes nothing, including 1<<32, which would read as slot 0 if cut
// to 32 bits.
TEST_F(MainWindowTest, LevelChangesTouchOnlyTheNamedProfileOfTheWorkingCopy) {
    struct Case {
        int64_t slot;
        int64_t level;
        bool taken;
    };
    const Case cases[] = {
        {2, 5, true},
        {0, 0, true},
        {5, 6, true},
        // Outside the record: ignored rather than written past it.
        {6, 1, false},
        {-1, 1, false},
        {0, 7, false},
        {1, -1, false},
        {1LL << 32, 1, false},
    };
    MainWindow& w = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " level " << c.level);
        // The before state is taken for each case, so accepted changes pile up and every case is
        // compared against the one before it.
        const SettingsCopies before = w.Copies();
        const int selectedBefore = w.SelectedDpiLevel();
        EXPECT_EQ(w.OnWindowMessage({kWmDpiLevel, c.slot, c.level}), 0);
        MouseSettings expected = before.working;
        if (c.taken) {
            expected.Profiles[c.slot].DPI_Cur = static_cast<int32_t>(c.level);
        }
        EXPECT_TRUE(SameSettings(w.Copies().working, expected));
        EXPECT_TRUE(SameSettings(w.Copies().applied, before.applied));
        // A taken level becomes the selected level whichever slot it named, while the applied copy
        // never moves.
        EXPECT_EQ(w.SelectedDpiLevel(), c.taken ? c.level : selectedBefore);
    }
}

TEST_F(MainWindowTest, ReloadReplacesBothCopiesFromTheFile) {
    // Both reload messages are checked the same way, each against a freshly opened window.
    for (const uint32_t message : {kWmSettingsReload, kWmSettingsReload2}) {
        SCOPED_TRACE(message);
        MainWindow& w = OpenWindow();
        // The helper changed the file; the window holds an unapplied edit.
        SettingsCopies onDisk = w.Copies();
        onDisk.working.Profiles[1].DPI_Cur = 4;
        onDisk.working.Current = 1;
        ASSERT_TRUE(SaveSettings(onDisk.working, MouseSettingsPath()));
        w.Copies().working.Profiles[3].Mouse_Speed = 9;

        // After the reload the edit is gone, both copies equal the file, and the display shows
        // level 4 from the now current profile 1.
        EXPECT_EQ(w.OnWindowMessage({message, 0, 0}), 0);
        EXPECT_EQ(w.Copies().working.Profiles[1].DPI_Cur, 4);
        EXPECT_EQ(w.Copies().working.Profiles[3].Mouse_Speed, onDisk.working.Profiles[3].Mouse_Speed);
        EXPECT_TRUE(SameSettings(w.Copies().working, w.Copies().applied));
        EXPECT_EQ(w.SelectedDpiLevel(), 4) << "the display follows the reloaded current profile";
    }
}

// Stands in for the app's other windows, found by title: it records every message it is sent and
// appends its title to a shared list when closed, so the closing order can be checked.
class RecordingDialog : public QDialog, public MessageTarget {
  public:
    RecordingDialog(const char* title, std::vector<std::string>* closed) : closed_(closed) {
        setWindowTitle(title);
    }
    int64_t OnWindowMessage(const Message& m) override {
        received.push_back(m);
        return 0;
    }
    std::vector<Message> received;

  protected:
    void closeEvent(QCloseEvent* e) override {
        closed_->push_back(windowTitle().toStdString());
        QDialog::closeEvent(e);
    }

  private:
    std::vector<std::string>* closed_;
};

// The switch value 0 comes in wParam and lands in Show_OSD of both copies; the message answers 1
// and reaches the preference window with all three fields unchanged.
TEST_F(MainWindowTest, DisplaySwitchSetsBothCopiesAndReachesThePreferenceWindow) {
    MainWindow& w = OpenWindow();
    std::vector<std::string> closed;
    RecordingDialog preferences(kPreferenceWindowTitle, &closed);
    preferences.show();

    EXPECT_EQ(w.OnWindowMessage({kWmOsdSwitch, 0, 77}), 1);
    EXPECT_EQ(w.Copies().working.Show_OSD, 0);
    EXPECT_EQ(w.Copies().applied.Show_OSD, 0);
    // Posted, so it arrives once events run.
    ASSERT_TRUE(test::WaitFor([&] { return !preferences.received.empty(); }, 2000));
    EXPECT_EQ(preferences.received[0].id, kWmOsdSwitch);
    EXPECT_EQ(preferences.received[0].wParam, 0);
    EXPECT_EQ(preferences.received[0].lParam, 77);

    // A later apply writes the switch as it now stands.
    w.Apply();
    MouseSettings reread{};
    // Defaults are set before loading, so fields the file lacks compare as defaults rather than
    // zeros.
    ResetSettings(reread);
    ASSERT_EQ(LoadSettings(reread, MouseSettingsPath()).status, IniReadStatus::Ok);
    EXPECT_EQ(reread.Show_OSD, 0);
}

// The event travels in wParam; 0 is neither arrival nor removal and leaves the window shown, while
// either event closes the warning, preference and macro windows in that order, keeps the
// information window, and ends the main window with kResultOk without applying.
TEST_F(MainWindowTest, DeviceArrivalOrRemovalClosesTheTitledWindowsThenTheApp) {
    for (const int64_t event : {kWmMouseArrive, kWmMouseRemove}) {
        SCOPED_TRACE(event);
        MainWindow& w = OpenWindow();
        std::vector<std::string> closed;
        RecordingDialog colour(kInfomationWindowTitle, &closed);
        RecordingDialog macro(kMacroWindowTitle, &closed);
        RecordingDialog preferences(kPreferenceWindowTitle, &closed);
        RecordingDialog warning(kWarningWindowTitle, &closed);
        for (QDialog* d : {static_cast<QDialog*>(&colour), static_cast<QDialog*>(&macro),
                           static_cast<QDialog*>(&preferences), static_cast<QDialog*>(&warning)}) {
            d->show();
        }
        w.Copies().working.Profiles[0].Mouse_Speed = 10;  // dropped, never written
        EXPECT_EQ(w.OnWindowMessage({kWmMouseDevice, 0, 0}), 1) << "other events change nothing";
        EXPECT_TRUE(w.isVisible());

        EXPECT_EQ(w.OnWindowMessage({kWmMouseDevice, event, 0}), 1);
        EXPECT_EQ(closed,
                  (std::vector<std::string>{kWarningWindowTitle, kPreferenceWindowTitle, kMacroWindowTitle}));
        EXPECT_TRUE(colour.isVisible());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), MainWindow::kResultOk);
        MouseSettings onDisk{};
        ResetSettings(onDisk);
        LoadSettings(onDisk, MouseSettingsPath());
        EXPECT_NE(onDisk.Profiles[0].Mouse_Speed, 10);
    }
}

// Quit answers 0 and ends the window with kResultCancel; the unapplied level is never sent, so the
// helper log holds only its greeting.
TEST_F(MainWindowTest, QuitEndsTheWindowWithoutApplying) {
    MainWindow& w = OpenWindow();
    w.OnWindowMessage({kWmDpiLevel, 0, 6});
    EXPECT_EQ(w.OnWindowMessage({kWmAppQuit, 0, 0}), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), MainWindow::kResultCancel);
    EXPECT_EQ(test::ReadLines(helperLog_).size(), 1u) << "the helper was told nothing";
}

// Apply copies Current into Active, writes the whole file, and the helper logs the apply message
// as valid; with the helper stopped, the second apply still writes level 4 and brings the copies
// back in step.
TEST_F(MainWindowTest, ApplyWritesTheWholeFileThenTellsTheHelper) {
    MainWindow& w = OpenWindow();
    w.Copies().working.Current = 2;
    w.OnWindowMessage({kWmDpiLevel, 2, 1});
    w.Apply();
    EXPECT_EQ(w.Copies().working.Active, 2);
    EXPECT_TRUE(SameSettings(w.Copies().working, w.Copies().applied));

    MouseSettings reread{};
    ResetSettings(reread);
    ASSERT_EQ(LoadSettings(reread, MouseSettingsPath()).status, IniReadStatus::Ok);
    EXPECT_EQ(reread.Active, 2);
    EXPECT_EQ(reread.Profiles[2].DPI_Cur, 1);
    const std::vector<std::string> lines = test::ReadLines(helperLog_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("message 1279"), std::string::npos);
    EXPECT_NE(lines[1].find(": valid"), std::string::npos) << lines[1];

    // With the helper gone the file is still written, and nothing complains.
    test::StopBusHelper();
    w.OnWindowMessage({kWmDpiLevel, 2, 4});
    w.Apply();
    ResetSettings(reread);
    ASSERT_EQ(LoadSettings(reread, MouseSettingsPath()).status, IniReadStatus::Ok);
    EXPECT_EQ(reread.Profiles[2].DPI_Cur, 4);
    EXPECT_TRUE(SameSettings(w.Copies().working, w.Copies().applied));
}

// A helper started with --reload-on-apply sends a reload back while it handles the apply; the
// apply must end within 5 s, and the reload reads the speed of 8 the apply just wrote, so both
// copies still match.
TEST_F(MainWindowTest, AHelperThatCallsBackDuringApplyDoesNotDeadlockTheApp) {
    test::StopBusHelper();
    ASSERT_TRUE(test::StartHelper(helperLog_, {"--reload-on-apply"}));
    MainWindow& w = OpenWindow();
    w.Copies().working.Profiles[0].Mouse_Speed = 8;
    QElapsedTimer timer;
    timer.start();
    w.Apply();
    EXPECT_LT(timer.elapsed(), 5000) << "answered, not timed out";
    const std::vector<std::string> lines = test::ReadLines(helperLog_);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("valid; reload sent"), std::string::npos) << lines.back();
    // The reload ran inside the apply and read back what the apply wrote.
    EXPECT_EQ(w.Copies().working.Profiles[0].Mouse_Speed, 8);
    EXPECT_TRUE(SameSettings(w.Copies().working, w.Copies().applied));
}

// hid send turns its arguments into a message and prints the window's answer: 0 for a level
// change, 1 for the display switch; a non-numeric argument makes hid exit with 1.
TEST_F(MainWindowTest, TheHelpersMessagesArriveOverTheBus) {
    MainWindow& w = OpenWindow();
    const test::RunResult level = test::Run(test::AppProgram("hid"), {"send", "level", "3", "2"});
    EXPECT_EQ(level.exitCode, 0) << level.err;
    EXPECT_NE(level.out.find("result 0"), std::string::npos) << level.out;
    EXPECT_EQ(w.Copies().working.Profiles[3].DPI_Cur, 2);

    const test::RunResult osd = test::Run(test::AppProgram("hid"), {"send", "osd", "0"});
    EXPECT_NE(osd.out.find("result 1"), std::string::npos) << osd.out;
    EXPECT_EQ(w.Copies().applied.Show_OSD, 0);

    const test::RunResult bad = test::Run(test::AppProgram("hid"), {"send", "level", "two", "2"});
    EXPECT_EQ(bad.exitCode, 1);
}

// The dialogs are replaced by recorders so nothing modal opens, and the warning answers 1 as the
// user would; reset asks warning 19, drops the unapplied speed, sends the reset message and leaves
// the file as it was.
TEST_F(MainWindowTest, ResetTellsTheHelperWithoutWritingAndAFailedApplyTellsItNothing) {
    MainWindow& w = OpenWindow();
    std::vector<int> warnings;
    std::vector<std::string> failures;
    MainWindowDialogs dialogs;
    dialogs.warning = [&](QWidget*, int code) {
        warnings.push_back(code);
        return 1;
    };
    dialogs.failure = [&](QWidget*, const QString& reason) { failures.push_back(reason.toStdString()); };
    w.SetDialogs(dialogs);
    const std::vector<std::string> fileBefore = test::ReadLines(MouseSettingsPath());
    w.Copies().working.Profiles[0].Mouse_Speed = 9;
    ASSERT_NE(w.ResetButton(), nullptr);
    emit w.ResetButton()->clicked();
    EXPECT_EQ(warnings, std::vector<int>{19});
    EXPECT_NE(w.Copies().working.Profiles[0].Mouse_Speed, 9);
    std::vector<std::string> lines = test::ReadLines(helperLog_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("message 1281"), std::string::npos) << lines[1];
    EXPECT_EQ(test::ReadLines(MouseSettingsPath()), fileBefore) << "a reset writes nothing";

    // A settings folder that went away: the user is told, the helper is not.
    const SettingsPaths paths = w.State().paths;
    w.State().paths = {TestRoot() / "gone" / "ZurideVizav", TestRoot() / "gone" / "MacroSetting",
                       TestRoot() / "gone" / "BulletSetting"};
    EXPECT_FALSE(w.Apply());
    w.State().paths = paths;
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(test::ReadLines(helperLog_).size(), 2u);
}

// The helper refuses a file whose button names a macro the store lacks: the
// user reads that in the app, not only in the helper's log.
TEST_F(MainWindowTest, AnApplyTheHelperRefusesIsShown) {
    MainWindow& w = OpenWindow();
    std::vector<std::string> failures;
    MainWindowDialogs dialogs;
    dialogs.failure = [&](QWidget*, const QString& reason) { failures.push_back(reason.toStdString()); };
    w.SetDialogs(dialogs);
    ASSERT_TRUE(w.Apply());
    EXPECT_TRUE(failures.empty()) << "a file the helper takes";

    // Button 3 of the current profile is pointed at macro 42; the helper logs the file as invalid,
    // and the window shows the HelperRefused text, once.
    MouseSettings& s = w.Copies().working;
    ButtonAssignment& button = s.Profiles[s.Current].ButtonAssigned[3];
    button.functionType = kFuncMacro;
    button.sourceIndex = 42;
    w.Apply();
    const std::vector<std::string> lines = test::ReadLines(helperLog_);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(": invalid"), std::string::npos) << lines.back();
    EXPECT_EQ(failures, std::vector<std::string>{FailureMessage(FailureText::HelperRefused).toStdString()});
}

}  // namespace
}  // namespace zv
