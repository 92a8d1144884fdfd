// Main window speed, offscreen on the shipped skin: building the window and
// painting it the first time, a full repaint of each page, a page switch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/StartupPictureCache.h"

namespace {

std::unique_ptr<zv::MainWindow> MakeWindow() {
    auto w = std::make_unique<zv::MainWindow>();
    zv::MouseSettings& s = w->Copies().working;
    zv::ResetSettings(s);
    zv::LoadSettings(s, zv::IniDocument{});
    zv::ValidateSettings(s);
    s.lan_id = 1;
    w->Copies().applied = s;
    w->InitView();
    return w;
}

// Arg 0: every picture decoded from its file (the first window of a run);
// arg 1: pictures already decoded (a window built again); arg 2: a new start
// that finds the pictures an earlier start kept on disk.
void BM_ConstructAndFirstPaint(benchmark::State& state) {
    const int kind = int(state.range(0));
    QTemporaryDir cacheFolder;
    const std::filesystem::path cacheFile =
        std::filesystem::path(cacheFolder.path().toStdString()) / "pictures";
    zv::StartupPictureCache& cache = zv::StartupPictureCache::Shared();
    if (kind == 2) {
        cache.Open(cacheFile, "bench");
        zv::ClearPictureCache();
        auto w = MakeWindow();
        w->show();
        benchmark::DoNotOptimize(w->grab());
        cache.Save();
    }
    for (auto _ : state) {
        if (kind == 2) {
            cache.Open(cacheFile, "bench");
        }
        if (kind != 1) {
            zv::ClearPictureCache();
        }
        auto w = MakeWindow();
        w->show();
        benchmark::DoNotOptimize(w->grab());
    }
    cache.Open({}, {});
}
BENCHMARK(BM_ConstructAndFirstPaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    auto w = MakeWindow();
    w->show();
    w->ShowPage(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(w->grab());
    }
}
BENCHMARK(BM_FullRepaint)
    ->Arg(zv::kPageButtons)
    ->Arg(zv::kPageSensitivity)
    ->Arg(zv::kPageLighting)
    ->Unit(benchmark::kMillisecond);

void BM_PageSwitch(benchmark::State& state) {
    auto w = MakeWindow();
    w->show();
    const int pages[] = {zv::kPageButtons, zv::kPageSensitivity, zv::kPageLighting};
    int i = 0;
    for (auto _ : state) {
        // The switch and the paint of the whole window that follows it.
        w->ShowPage(pages[++i % 3]);
        benchmark::DoNotOptimize(w->grab());
    }
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    zv::SetProgramFolder(ZV_APP_DIR);
    zv::SetSkinErrorReporter([](QWidget*) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
