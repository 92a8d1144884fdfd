// Full loads of the macro and recoil stores (100 entries each) against a
// baseline that re-reads the file for every key, as per-key private-profile
// reads would; and the apply steps that write the settings file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/appstate/AppState.h"
#include "core/common/Text.h"
#include "core/settings/DataPaths.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Decimal digits as UTF-16, used both for index keys and for names.
std::u16string Number(int n) {
    return AsciiToUtf16(std::to_string(n));
}

// A data folder with 100 macros, 100 recoil sequences and a settings file.
struct Fixture {
    fs::path dir;
    SettingsPaths paths;
    // Only the load benchmark checks this flag.
    bool stored = false;  // both stores were written; else the loads measure nothing
    Fixture() {
        // ZV_BENCH_DIR picks the file system (the settings save ends in fsync).
        const char* base = std::getenv("ZV_BENCH_DIR");
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern string must be writable
        // and outlive the call.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zv-bench-XXXXXX";
        dir = mkdtemp(pattern.data());
        paths = {dir / "ZurideVizav", dir / "MacroSetting", dir / "BulletSetting"};
        SetSettingsPaths(paths);
        static MacroStore macros;
        for (int i = 0; i < kMaxMacros; ++i) {
            macros.names.push_back(u"Macro " + Number(i + 1));
            // Because 37 and 100 share no factor, this is a permutation of 0..99. Section numbers
            // are therefore distinct but out of order; for example, i = 3 gives 11.
            macros.sectionNumbers[i] = (i * 37) % 100;
            for (int e = 0; e < 60; ++e) {
                // Odd events carry the delay code with 30, and even events carry code 20 + i % 50
                // with 1.
                macros.events[i].events[e] = {static_cast<uint8_t>(e % 2 ? kDelayCode : 20 + i % 50), 0,
                                              static_cast<uint16_t>(e % 2 ? 30 : 1)};
            }
        }
        stored = SaveStore(macros, paths.macro).Ok();
        static RecoilTable recoil;
        for (int i = 0; i < kMaxRecoilProfiles; ++i) {
            recoil.names.push_back(u"Recoil " + Number(i + 1));
            recoil.ids[i] = i;
            recoil.steps[i] = EncodeRecoilSteps(i, std::vector<RecoilShot>(8, RecoilShot{40, -3, -20}));
        }
        // The recoil save comes before && stored, so it runs even when the macro save failed. The
        // flag is true only if both succeeded.
        stored = SaveStore(recoil, paths.bullet).Ok() && stored;
        static SettingsCopies copies;
        GetAllSetting(copies, paths.mouse);
    }
    ~Fixture() { fs::remove_all(dir); }
};

// A function-local static, built on first use. Its destructor removes the whole folder at program
// exit.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_LoadMacroStore(benchmark::State& state) {
    if (!Data().stored) {
        // After SkipWithError before the loop, the loop runs no iterations.
        state.SkipWithError("cannot write the stores");
    }
    // One store object is reused across runs, and each LoadStore overwrites it.
    static MacroStore store;
    for (auto _ : state) {
        LoadStore(store, Data().paths.macro);
        benchmark::DoNotOptimize(store.names.data());
    }
}

// The same reads, each through IniFile, which reads the whole file per key.
void BM_LoadMacroStorePerKeyBaseline(benchmark::State& state) {
    // Calling Data() first builds the fixture before the timed loop starts.
    Data();
    static MacroStore store;
    for (auto _ : state) {
        const IniFile file(Data().paths.macro);
        store.names.clear();
        // The index section gives Total, then keys "0".."Total-1" give the section numbers, each
        // defaulting to its own position.
        const int total = file.GetInt(u"Setting", u"Total", 0);
        for (int k = 0; k < total; ++k) {
            store.sectionNumbers[k] = file.GetInt(u"Setting", Number(k), k);
        }
        // A second pass reads each entry's section once its number is known, as the index-first
        // layout requires.
        for (int k = 0; k < total; ++k) {
            const std::u16string section = MacroSectionName(store.sectionNumbers[k]);
            store.names.push_back(file.GetString(section, u"Name", u""));
            file.GetStruct(section, u"Macro", &store.events[k], sizeof(EventBlock));
            store.repeats[k].times = static_cast<uint8_t>(file.GetInt(section, u"ReaptTimes", 0));
            store.repeats[k].type = static_cast<uint8_t>(file.GetInt(section, u"ReaptType", 0));
        }
        benchmark::DoNotOptimize(store.names.data());
    }
}

void BM_LoadRecoilStore(benchmark::State& state) {
    Data();
    static RecoilTable table;
    for (auto _ : state) {
        LoadStore(table, Data().paths.bullet);
        benchmark::DoNotOptimize(table.names.data());
    }
}

void BM_LoadRecoilStorePerKeyBaseline(benchmark::State& state) {
    Data();
    static RecoilTable table;
    for (auto _ : state) {
        const IniFile file(Data().paths.bullet);
        table.names.clear();
        const int total = file.GetInt(u"Setting", u"Total", 0);
        for (int i = 0; i < total; ++i) {
            table.ids[i] = file.GetInt(u"Setting", Number(i), i);
        }
        for (int i = 0; i < total; ++i) {
            const std::u16string section = RecoilSectionName(table.ids[i]);
            table.names.push_back(file.GetString(section, u"Name", u""));
            // Recoil steps are read as one raw block of sizeof(RecoilSteps) bytes under the key
            // "Macro".
            file.GetStruct(section, u"Macro", &table.steps[i], sizeof(RecoilSteps));
        }
        benchmark::DoNotOptimize(table.names.data());
    }
}

// Apply without the notification: fill the current profile's entries (two
// macros, two recoil sequences, a game key) and write the settings file.
void BM_FillAssignmentStepsAndSaveSettings(benchmark::State& state) {
    // Each apply benchmark keeps its own static AppState, so changes made by one run never reach
    // another.
    static AppState app;
    app.paths = Data().paths;
    GetAllSetting(app);
    ProfileSettings& p = app.CurrentProfile();
    // The values 37 and 74 match section numbers the fixture wrote (i = 1 and 2). The values 5 and
    // 50 match recoil ids it wrote.
    p.ButtonAssigned[1] = {2, kFuncMacro, 0, 0, {}, 0, 0, {}, 37};
    p.ButtonAssigned[2] = {3, kFuncMacro, 0, 0, {}, 0, 0, {}, 74};
    p.ButtonAssigned[3] = {4, kFuncRecoil, 0, 0, {}, 0, 0, {}, 5};
    p.ButtonAssigned[4] = {5, kFuncRecoil, 0, 0, {}, 0, 0, {}, 50};
    p.ButtonAssigned[5] = {6, 0xAE, 0, 0, {}, 0, 0, {}, 0};
    for (auto _ : state) {
        // Every iteration fills steps from the same assignments and then writes the file; one
        // failed write marks the run skipped.
        FillAssignmentSteps(app.copies.working, app.gameKeys, app.paths);
        if (!SaveSettings(app.copies.working, app.paths.mouse)) {
            state.SkipWithError("settings file not written");
        }
    }
}

// The two halves, to tell the file sync from the work.
void BM_FillAssignmentStepsOnly(benchmark::State& state) {
    static AppState app;
    app.paths = Data().paths;
    GetAllSetting(app);
    ProfileSettings& p = app.CurrentProfile();
    p.ButtonAssigned[1] = {2, kFuncMacro, 0, 0, {}, 0, 0, {}, 37};
    p.ButtonAssigned[3] = {4, kFuncRecoil, 0, 0, {}, 0, 0, {}, 5};
    for (auto _ : state) {
        // No file is written here, so the difference from the combined benchmark is the save
        // alone.
        FillAssignmentSteps(app.copies.working, app.gameKeys, app.paths);
    }
}

void BM_SaveSettingsOnly(benchmark::State& state) {
    static AppState app;
    app.paths = Data().paths;
    GetAllSetting(app);
    for (auto _ : state) {
        // The time is dominated by the write and its sync, whose cost depends on the file system
        // ZV_BENCH_DIR picked.
        benchmark::DoNotOptimize(SaveSettings(app.copies.working, app.paths.mouse).Ok());
    }
}

// Registration order is the order in which the benchmarks run and are reported.
BENCHMARK(BM_LoadMacroStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMacroStorePerKeyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRecoilStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRecoilStorePerKeyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAssignmentStepsAndSaveSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAssignmentStepsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettingsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv
