/*
 * Drives the real app as a child process and reads skin positions the way the app lays out its
 * windows. Start runs its steps in a fixed order: optional helper, the app with the test
 * environment, the main window when a display is known, the bus name, and the settings file. It
 * then points this process's settings paths, program folder and skin file at the app's, so that
 * SkinRect and the functions built on it read the same entries the app reads. The destructor
 * reverses Start: quit through the helper, kill if the app still runs, then stop the bus helper.
 */
#include "AppUnderTest.h"

#include <QImageReader>

#include "IpcTestSupport.h"
#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/PopupMenu.h"
#include "ui/skin/SkinImage.h"

namespace zv::test {

namespace fs = std::filesystem;

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kQuitTimeoutMs = 15000;

}  // namespace

AppUnderTest::~AppUnderTest() {
    // Quit can fail or time out, so the app's state is checked again afterwards and it is killed
    // if it is still running.
    if (Running()) {
        Quit();
    }
    if (Running()) {
        app_.kill();
        app_.waitForFinished(5000);
    }
    StopBusHelper();
}

bool AppUnderTest::Start(const fs::path& helperLog) {
    if (!helperLog.empty() && !StartHelper(helperLog, {}, QString::fromStdString(helperProgram_.string()))) {
        failure_ = "the stand-in helper did not take its bus name";
        return false;
    }
    app_.setProcessEnvironment(environment_);
    // With an error file set, only standard output is forwarded and standard error goes to the
    // file; otherwise both streams reach the test's own.
    app_.setProcessChannelMode(errorFile_.empty() ? QProcess::ForwardedChannels
                                                  : QProcess::ForwardedOutputChannel);
    if (!errorFile_.empty()) {
        app_.setStandardErrorFile(QString::fromStdString(errorFile_.string()));
    }
    app_.start(QString::fromStdString(appProgram_.string()), {});
    if (!app_.waitForStarted(5000)) {
        failure_ = "the app did not start";
        return false;
    }
    // Null when the environment constructor was used; readiness then does not include a window.
    if (display_) {
        mainWindow_ = display_->WaitForWindow(QStringLiteral("Qarv ZurideVizav"), kStartTimeoutMs);
        if (mainWindow_ == 0) {
            failure_ = "no main window was mapped";
            return false;
        }
    }
    if (!WaitFor(MainOnBus, kStartTimeoutMs)) {
        failure_ = "the app did not take its bus name";
        return false;
    }
    const SettingsPaths paths = DefaultSettingsPaths();
    // Loading below needs the file that the first start writes, so the wait must come before it.
    if (!WaitFor([&] { return fs::exists(paths.mouse); }, kStartTimeoutMs)) {
        failure_ = "the first start wrote no settings file";
        return false;
    }
    // The core's store readers of this process read the app's files, and its
    // skin readers the skin of the folder the app runs from: as the app, the
    // folder its program resolves to, links followed.
    SetSettingsPaths(paths);
    // canonical follows a link given to SetPrograms, so skins are read from the real program's
    // folder.
    SetProgramFolder(fs::canonical(appProgram_).parent_path());
    MouseSettings settings{};
    // Starts from the reset values before the file's are read; the loaded lan_id then chooses the
    // skin file.
    ResetSettings(settings);
    LoadSettings(settings, paths.mouse);
    SetSkinFile(SkinFileForLanguage(settings.lan_id));
    return true;
}

void AppUnderTest::SetErrorFile(const fs::path& file) {
    errorFile_ = file;
}

void AppUnderTest::SetPrograms(const fs::path& app, const fs::path& helper) {
    appProgram_ = app;
    helperProgram_ = helper;
}

bool AppUnderTest::Quit() {
    // The quit request goes out through the helper program's "send quit"; a non-zero exit keeps
    // its error text in failure_.
    const RunResult quit = Run(QString::fromStdString(helperProgram_.string()), {"send", "quit"});
    if (quit.exitCode != 0) {
        failure_ = "the helper did not send quit: " + quit.err;
        return false;
    }
    if (!WaitFor([&] { return !Running(); }, kQuitTimeoutMs)) {
        failure_ = "the app did not end after quit";
        return false;
    }
    return true;
}

QRect SkinRect(std::u16string_view section, std::u16string_view key) {
    const IntRect r = ReadSkinRect(section, key).rect;
    // IntRect is converted through Width and Height, because QRect's four-int constructor takes a
    // position and a size.
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QPoint SkinCentre(std::u16string_view section, std::u16string_view key) {
    return SkinRect(section, key).center();
}

QSize SkinPictureSize(std::string_view relativePath) {
    return QImageReader(QString::fromStdString(SkinPath(relativePath).string())).size();
}

QSize WindowBackgroundSize(std::u16string_view mainscreenKey) {
    return SkinPictureSize("skins\\" + Utf16ToUtf8(SkinIni().GetString(u"MAINSCREEN", mainscreenKey)));
}

namespace {

QRect FunctionButtonRect(int row) {
    // Two lookups: the MOUSE entry "F<row+1>" (row 0 gives "F1") names another key, and that key's
    // rectangle is read.
    return SkinRect(u"MOUSE", SkinIni().GetString(u"MOUSE", u"F" + AsciiToUtf16(std::to_string(row + 1))));
}

}  // namespace

QPoint FunctionButton(int row) {
    return FunctionButtonRect(row).center();
}

QPoint FunctionMenuItem(int row, int code, bool gamingMode) {
    // The menu asks for the button's top-right corner and opens where the
    // placement rule puts all of it inside the main window; its items are the
    // codes from 160 on, one row each.
    constexpr int kFirstCode = 160;
    // Horizontal offset from the menu's left edge, so the click lands inside the row.
    constexpr int kIntoRow = 40;
    const QRect button = FunctionButtonRect(row);
    const QSize picture = SkinPictureSize("skins/Menu/function_drop down menu_normal.jpg");
    const QSize window = WindowBackgroundSize(u"Main");
    // QRect::right() is inclusive, so right()+1 is the first pixel past the button, its top-right
    // corner.
    const MenuPlacement place = PlaceMenu({button.right() + 1, button.top()}, std::nullopt, picture.width(),
                                          {kFunctionMenuRowHeight, 0, picture.height()}, gamingMode ? 19 : 12,
                                          {window.width(), window.height()});
    // Rows start at code 160: code 162 lands at place.y + 2*height + height/2, the middle of the
    // third row.
    return QPoint(place.x + kIntoRow,
                  place.y + (code - kFirstCode) * kFunctionMenuRowHeight + kFunctionMenuRowHeight / 2);
}

// True at the first line holding every text; an empty log gives false, and an empty text list
// matches any line.
bool LogHasLine(const fs::path& log, std::initializer_list<std::string_view> texts) {
    for (const std::string& line : ReadLines(log)) {
        bool all = true;
        for (const std::string_view text : texts) {
            all = all && line.find(text) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

}  // namespace zv::test
