#include "ui/app/Application.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QUrl>

#include "core/settings/DataPaths.h"
#include "core/settings/FirstStartLanguage.h"
#include "platform/ProgramBuildId.h"
#include "platform/WidgetWindows.h"
#include "ui/app/MainWindow.h"
#include "ui/app/StoreListPanel.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/StartupPictureCache.h"
#include "ui/skin/ToolkitLanguage.h"

namespace zv {

Application::Application(int& argc, char** argv) : argc_(argc), argv_(argv) {}

Application::~Application() = default;

bool Application::InitInstance() {
    // The guard comes first, before any window-system connection: a second
    // start must end quietly even where no display is to be had.
    if (lock_.Acquire(kInstanceName) == InstanceLockResult::HeldElsewhere) {
        secondInstance_ = true;
        return false;
    }
    qtApp_ = std::make_unique<QApplication>(argc_, argv_);
    InstallWidgetWindows();
    // Reading the system's font list is a good part of the first text layout;
    // another thread reads it while the settings and the skin load.
    fontList_ = std::async(std::launch::async, [] { (void)QFontDatabase::families(); });
    SetProgramFolder(ExecutableFolder());
    // What the build or an earlier start decoded and composed, mapped from the
    // program folder and from the cache folder.
    StartupPictureCache& pictures = StartupPictureCache::Shared();
    pictures.OpenShipped(StartupPictureCache::ShippedFile(ProgramFolder(), PictureScale()), ProgramFolder(),
                         RunningProgramBuildId(), PictureScale());
    pictures.Open(StartupPictureCache::DefaultFile(), StartupPictureCache::ProgramStamp());
    EnsureDataFolder();
    // A first start writes the settings file in the language of the locale.
    SetFirstStartLanguage(LanguageFromEnvironment());
    FollowSkinLanguageInToolkitDialogs();

    MainWindow window;
    if (window.Create() && window.InitDialog()) {
        new StoreListPanel(window);  // owned by the window
        window.exec();
    }
    return false;
}

int Application::ExitInstance() {
    if (fontList_.valid()) {
        fontList_.wait();
    }
    qtApp_.reset();
    lock_.Release();
    return 0;
}

void Application::OnHelp() {
    const std::filesystem::path help = ResolveProgramPath("Help/Help.pdf");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(help, ec)) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help.string())));
}

}  // namespace zv
