// Recoil windows: opening each window (construct, load the sequence, lay out
// eight shot columns, first paint) and laying the editor out again for a new
// shot count. Uses the shipped skin and a recoil store in a temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/appstate/AppState.h"
#include "core/recoil/RecoilEditing.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/recoil/RecoilEditorWindow.h"
#include "ui/recoil/RecoilSelectWindow.h"
#include "ui/recoil/ShotColumnGrid.h"
#include "ui/skin/SkinError.h"

namespace {

constexpr int kEightShots = 8;  // list position of the sequence with eight shots

// A benchmark over a store that could not be written measures nothing.
// A write's result or an entry save's: both say whether it worked, and why not.
template <typename Result>
void Require(const Result& written) {
    if (!written) {
        std::fprintf(stderr, "recoil_bench: %s\n", written.Reason().c_str());
        std::exit(1);
    }
}

struct Setting {
    QTemporaryDir dir;
    std::unique_ptr<zv::AppState> state = std::make_unique<zv::AppState>();
    zv::SettingsPaths paths;

    Setting() {
        const std::filesystem::path base = dir.path().toStdString();
        paths = {base / "ZurideVizav", base / "MacroSetting", base / "BulletSetting"};
        zv::SetSettingsPaths(paths);
        state->paths = paths;
        Require(zv::CreateRecoilPresets(paths.bullet));
        zv::LoadStore(state->recoil, paths.bullet);
        zv::RecoilEditorModel model;
        model.SetupNew(paths.bullet, state->recoil, u"Recoil");
        model.shotCount = kEightShots;
        std::vector<zv::RecoilShot> shots;
        for (int i = 0; i < kEightShots; ++i) {
            shots.push_back({40 + i, i - 4, -i});
        }
        model.fields.Fill(shots);
        Require(model.Save());
        zv::LoadStore(state->recoil, paths.bullet);
    }
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void FirstPaint(QWidget& window) {
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_OpenRecoilEditor(benchmark::State& state) {
    Setting& s = Shared();
    for (auto _ : state) {
        zv::RecoilEditorWindow window(*s.state, kEightShots);
        FirstPaint(window);
    }
}
BENCHMARK(BM_OpenRecoilEditor)->Unit(benchmark::kMillisecond);

void BM_OpenRecoilSelection(benchmark::State& state) {
    Setting& s = Shared();
    for (auto _ : state) {
        zv::RecoilSelectWindow window(*s.state, zv::SelectionPreset{kEightShots, 0, 1});
        FirstPaint(window);
    }
}
BENCHMARK(BM_OpenRecoilSelection)->Unit(benchmark::kMillisecond);

void BM_EditorRelayoutForShotCount(benchmark::State& state) {
    Setting& s = Shared();
    zv::RecoilEditorWindow window(*s.state, kEightShots);
    int index = 0;
    for (auto _ : state) {
        index = (index + 3) % 8;  // 4, 7, 2, 5, ... shots: every count in turn
        window.ChooseShotCount(index);
    }
}
BENCHMARK(BM_EditorRelayoutForShotCount)->Unit(benchmark::kMicrosecond);

// The selection window reads the sequence from the store again for a new count.
void BM_SelectionRelayoutForShotCount(benchmark::State& state) {
    Setting& s = Shared();
    zv::RecoilSelectWindow window(*s.state, zv::SelectionPreset{kEightShots, 0, 1});
    int index = 0;
    for (auto _ : state) {
        index = (index + 3) % 8;
        window.ChooseShotCount(index);
    }
}
BENCHMARK(BM_SelectionRelayoutForShotCount)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zv::SetSkinErrorReporter([](QWidget*) {});
    zv::SetProgramFolder(ZV_APP_DIR);
    zv::SetSkinFile(zv::SkinFileForLanguage(1));
    zv::LoadSkinFontFace();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
