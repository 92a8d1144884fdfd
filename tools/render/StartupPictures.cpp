/*
 * Produces the shipped start-up picture file for a program. It reads the program's build ID, sets
 * the shared StartupPictureCache to collect for shipping, and runs one first start of the main
 * window in English and one in Czech. It then writes the cache to the output file, stamped with
 * that build ID. A missing build ID, a window that fails to start or a failed write is reported on
 * standard error, and the function returns 1.
 */
#include "StartupPictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

#include "core/settings/DataPaths.h"
#include "core/settings/FirstStartLanguage.h"
#include "platform/ProgramBuildId.h"
#include "ui/app/MainWindow.h"
#include "ui/app/StoreListPanel.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv {

namespace {

// One first start in the language: true once its window finished starting.
bool FirstStart(int32_t language) {
    // Each call gets a fresh temporary settings folder, deleted when the function returns, so each
    // language starts from empty settings.
    QTemporaryDir config;
    if (!config.isValid()) {
        return false;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    SetFirstStartLanguage(language);
    EnsureDataFolder();
    // The window as Application builds it, without the helper's launch.
    MainWindow window;
    if (!window.InitDialog()) {
        return false;
    }
    new StoreListPanel(window);  // owned by the window
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Events are pumped in 20 ms slices until the window reports it has finished starting; after
    // 60 seconds the call gives up and returns false.
    while (!window.StartupFinished()) {
        if (waited.elapsed() > 60'000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace

int WriteStartupPictures(const std::filesystem::path& out, const std::filesystem::path& program) {
    const std::string buildId = ProgramFileBuildId(program);
    if (buildId.empty()) {
        std::fprintf(stderr, "error: %s is not a program with a build ID\n", program.c_str());
        return 1;
    }
    StartupPictureCache& cache = StartupPictureCache::Shared();
    // Collection is set up before either first start runs.
    cache.CollectForShipping(ProgramFolder(), PictureScale());
    for (const int32_t language : {kLanguageEnglish, kLanguageCzech}) {
        if (!FirstStart(language)) {
            std::fprintf(stderr, "error: the main window did not start\n");
            return 1;
        }
    }
    if (!cache.WriteShipped(out, buildId)) {
        std::fprintf(stderr, "error: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace zv
