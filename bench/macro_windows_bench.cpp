// Macro editor speed: opening the editor on a full 92-event macro (build the
// window, fill the event list, first paint), and recording one key event
// (recorder, list row, repaint of the list). Run from the build tree: the
// program folder with the shipped skin is compiled in.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "core/controls/Clock.h"
#include "core/macros/MacroRecorder.h"
#include "core/macros/MacroStore.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/controls/SkinButton.h"
#include "ui/macros/MacroEditorWindow.h"
#include "ui/macros/MacroEventListBox.h"

namespace {

zv::ManualClock g_clock;

// A store holding one macro of 92 events: strokes of A with delays between.
zv::SettingsPaths g_paths;  // set once in main

zv::MacroStore FullMacroStore() {
    zv::MacroStore store;
    store.names.push_back(u"Full");
    store.sectionNumbers[0] = 0;
    zv::MacroEvent* ev = store.events[0].events;
    for (int i = 0; i < zv::kMaxSteps; ++i) {
        ev[i] = i % 2 == 1 ? zv::MacroEvent{zv::kDelayCode, 0, uint16_t(10 + i)}
                           : zv::MacroEvent{20, 0, uint16_t(i % 4 == 0 ? 1 : 0)};
    }
    if (!zv::SaveStore(store, g_paths.macro)) {
        std::fprintf(stderr, "cannot write the macro store\n");
    }
    return store;
}

void BM_OpenEditorOn92Events(benchmark::State& state) {
    const zv::MacroStore store = FullMacroStore();
    for (auto _ : state) {
        zv::MacroEditorWindow window(store, g_paths.macro, 0);
        const QImage painted = window.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        if (window.EventList()->count() != zv::kMaxSteps) {
            state.SkipWithError("the list does not hold 92 rows");
        }
    }
}
BENCHMARK(BM_OpenEditorOn92Events)->Unit(benchmark::kMillisecond);

void BM_RecordOneKeyEvent(benchmark::State& state) {
    zv::MacroEditorWindow window(zv::MacroStore{}, g_paths.macro, zv::MacroEditorWindow::kNewMacro);
    window.showWarning = nullptr;
    window.show();
    QApplication::processEvents();
    emit window.RecordButton()->clicked();
    bool release = false;
    for (auto _ : state) {
        if (window.Editor().List().count >= zv::kMaxSteps - 2) {
            state.PauseTiming();
            g_clock.Advance(600);
            emit window.RecordButton()->clicked();  // stop
            g_clock.Advance(600);
            emit window.RecordButton()->clicked();  // a fresh recording
            release = false;
            state.ResumeTiming();
        }
        g_clock.Advance(40);
        window.OnCapturedInput(zv::kHookKeyMessage, 0x41, release ? 0x80 : 0);
        window.EventList()->viewport()->repaint();
        release = !release;
    }
}
BENCHMARK(BM_RecordOneKeyEvent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    zv::SetProgramFolder(ZV_APP_DIR);
    zv::SetSkinFile(zv::SkinFileForLanguage(1));
    zv::LoadSkinFontFace();
    const std::filesystem::path dir = settings.path().toStdString();
    g_paths = {dir / "ZurideVizav", dir / "MacroSetting", dir / "BulletSetting"};
    zv::SetSettingsPaths(g_paths);
    zv::SetControlClock(&g_clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zv::SetControlClock(nullptr);
    return 0;
}
