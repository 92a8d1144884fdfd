// The main window's name list, offscreen on the shipped skin: refilling it
// with 100 macros (names, the marks of the current profile's buttons, the row
// buttons of the rows in view), as the window does after every change.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <string>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/app/StoreListPanel.h"
#include "ui/macros/StoreNameListBox.h"
#include "ui/skin/SkinError.h"

namespace {

struct ListWindow {
    std::unique_ptr<zv::MainWindow> window = std::make_unique<zv::MainWindow>();
    zv::StoreListPanel* panel = nullptr;

    ListWindow() {
        zv::MouseSettings& s = window->Copies().working;
        zv::ResetSettings(s);
        zv::LoadSettings(s, zv::IniDocument{});
        zv::ValidateSettings(s);
        s.lan_id = 1;
        window->Copies().applied = s;
        window->InitView();
        panel = new zv::StoreListPanel(*window);  // owned by the window
        // Two buttons use macros, so rows carry marks.
        for (int entry : {3, 5}) {
            s.Profiles[s.Current].ButtonAssigned[entry].functionType = zv::kFuncMacro;
            s.Profiles[s.Current].ButtonAssigned[entry].sourceIndex = entry * 10;
        }
        window->show();
    }
    // 100 macros named after `prefix`, sections 0..99.
    void SetMacros(const std::u16string& prefix, int count = zv::kMaxMacros) {
        zv::MacroStore& macros = window->State().macros;
        macros.names.clear();
        for (int i = 0; i < count; ++i) {
            macros.names.push_back(prefix + std::u16string(u" ") + zv::Utf8ToUtf16(std::to_string(i + 1)));
            macros.sectionNumbers[size_t(i)] = i;
        }
    }
};

// What each refill meets; every case refills the list from the macro list as
// the window does after each change.
enum Case : int64_t {
    kChangedNames = 0,     // every row's name changes (an import, a delete in the first row, a reload)
    kFromEmpty = 1,        // an empty list to 100 rows and back to none, both counted
    kChangedAndPaint = 2,  // changed names and the paint of the list that follows on screen
};

void BM_Refill100Macros(benchmark::State& state) {
    const int64_t which = state.range(0);
    ListWindow w;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++i;
        if (which == kFromEmpty) {
            w.SetMacros(u"Macro", i % 2 ? zv::kMaxMacros : 0);
        } else {
            w.SetMacros(i % 2 ? u"Macro" : u"Combo");
        }
        state.ResumeTiming();
        w.panel->Refill();
        if (which == kChangedAndPaint) {
            benchmark::DoNotOptimize(w.panel->List()->grab());
        }
    }
}
BENCHMARK(BM_Refill100Macros)
    ->Arg(kChangedNames)
    ->Arg(kFromEmpty)
    ->Arg(kChangedAndPaint)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    zv::SetProgramFolder(ZV_APP_DIR);
    zv::SetSkinFile(zv::SkinFileForLanguage(1));
    zv::SetSkinErrorReporter([](QWidget*) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
