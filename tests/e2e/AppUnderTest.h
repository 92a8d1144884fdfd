#pragma once
// The real app on a test's private X server, started as a session starts it:
// the settings folder is the test's own (XDG_CONFIG_HOME of the test process),
// optionally with the stand-in helper already serving and logging, then the
// app; ready once its main window is mapped, it owns its bus name and its
// first start has written the settings file.
//
// The programs are the build's unless SetPrograms names others (an installed
// copy). Once started, the language file those settings name, under the
// folder the app runs from, is the one the skin readers of the test process
// read, so tests take every position they click from the same entries the app
// lays its windows out with.

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "IpcTestSupport.h"
#include "XvfbDisplay.h"

namespace zv::test {

class AppUnderTest {
  public:
    // On the test's X server: ready includes the main window mapped, found by
    // its title.
    explicit AppUnderTest(const XvfbDisplay& display)
        : display_(&display), environment_(display.Environment()) {}
    // In another session (a Wayland compositor): the caller tells when the
    // window shows; ready is the bus name and the settings file.
    explicit AppUnderTest(QProcessEnvironment environment) : environment_(std::move(environment)) {}
    // Ends an app still running (quit, else kill) and the helper it talked to.
    ~AppUnderTest();
    AppUnderTest(const AppUnderTest&) = delete;
    AppUnderTest& operator=(const AppUnderTest&) = delete;

    // helperLog not empty: the stand-in helper starts first and logs there.
    // False when a step did not happen in time; Failure() names it.
    bool Start(const std::filesystem::path& helperLog = {});
    // Where the app's standard error goes (before Start); by default the test's.
    void SetErrorFile(const std::filesystem::path& file);
    // Which app (or a link to it) and helper to run (before Start); the helper
    // is the stand-in Start launches and the one Quit sends through.
    void SetPrograms(const std::filesystem::path& app, const std::filesystem::path& helper);
    const std::string& Failure() const { return failure_; }

    unsigned long MainWindow() const { return mainWindow_; }
    qint64 Pid() const { return app_.processId(); }
    bool Running() const { return app_.state() != QProcess::NotRunning; }
    int ExitCode() const { return app_.exitCode(); }
    QProcess::ExitStatus ExitStatus() const { return app_.exitStatus(); }

    // The helper's quit message; true when the command was sent and the app
    // ended, else Failure() names the step.
    bool Quit();

  private:
    const XvfbDisplay* display_ = nullptr;
    QProcessEnvironment environment_;
    std::filesystem::path errorFile_;
    std::filesystem::path appProgram_ = AppDir() / "zuridevizav";
    std::filesystem::path helperProgram_ = AppDir() / "hid";
    QProcess app_;
    unsigned long mainWindow_ = 0;
    std::string failure_;
};

// Entries of the language file in use ("name,x,y,w,h,text,flag"), in the
// coordinates of the window they belong to.
QRect SkinRect(std::u16string_view section, std::u16string_view key);
QPoint SkinCentre(std::u16string_view section, std::u16string_view key);
// The size of a picture under the program's skins folder (a window's
// background gives the window's size).
QSize SkinPictureSize(std::string_view relativePath);
// The picture a "MAINSCREEN" entry names (window backgrounds).
QSize WindowBackgroundSize(std::u16string_view mainscreenKey);

// The main window's function button of button row `row` (0..6), and the item
// of `code` in the function menu that button opens beside itself.
QPoint FunctionButton(int row);
QPoint FunctionMenuItem(int row, int code, bool gamingMode = false);

// Whether a line of the helper's log holds every one of the texts.
bool LogHasLine(const std::filesystem::path& log, std::initializer_list<std::string_view> texts);

}  // namespace zv::test
