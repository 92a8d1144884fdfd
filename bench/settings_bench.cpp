// Saving and loading the whole settings file, beside the same writes done as
// single read-modify-write operations, one per key (what per-call
// private-profile routines cost).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder() {
    const fs::path dir = fs::temp_directory_path() / ("zv_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

std::unique_ptr<zv::MouseSettings> FullRecord() {
    auto copies = std::make_unique<zv::SettingsCopies>();
    zv::GetAllSetting(*copies, BenchFolder() / "seed");
    auto s = std::make_unique<zv::MouseSettings>(copies->working);
    for (int i = 0; i < zv::kProfileCount; ++i) {
        zv::SetFieldText(s->Profiles[i].Profil_Name, u"Profile name");
        s->Profiles[i].ButtonAssigned[2].functionType = 0xA6;
        s->Profiles[i].ButtonAssigned[2].stepCount = 92;
        for (int b = 0; b < 368; ++b) {
            s->Profiles[i].ButtonAssigned[2].steps[b] = static_cast<uint8_t>(b * 13);
        }
    }
    return s;
}

void BM_SaveSettings(benchmark::State& state) {
    const auto s = FullRecord();
    const fs::path path = BenchFolder() / "save";
    if (!zv::SaveSettings(*s, path)) {
        state.SkipWithError("cannot write the settings file");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::SaveSettings(*s, path).Ok());
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_LoadSettings(benchmark::State& state) {
    const auto s = FullRecord();
    const fs::path path = BenchFolder() / "load";
    if (!zv::SaveSettings(*s, path)) {
        state.SkipWithError("cannot write the settings file");
    }
    auto target = std::make_unique<zv::MouseSettings>();
    for (auto _ : state) {
        zv::ResetSettings(*target);
        benchmark::DoNotOptimize(zv::LoadSettings(*target, path).status);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

// The same two without the file: what building and reading the document
// costs, apart from the disk and its flush.
void BM_SaveSettingsToDocument(benchmark::State& state) {
    const auto s = FullRecord();
    for (auto _ : state) {
        zv::IniDocument doc;
        zv::SaveSettings(*s, doc);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_SaveSettingsToDocument)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsFromDocument(benchmark::State& state) {
    const auto s = FullRecord();
    zv::IniDocument doc;
    zv::SaveSettings(*s, doc);
    auto target = std::make_unique<zv::MouseSettings>();
    for (auto _ : state) {
        zv::ResetSettings(*target);
        zv::LoadSettings(*target, doc);
        zv::ValidateSettings(*target);
        benchmark::DoNotOptimize(target->Totle);
    }
}
BENCHMARK(BM_LoadSettingsFromDocument)->Unit(benchmark::kMicrosecond);

// The baseline: every key SaveSettings writes, each as its own read, edit and
// atomic replace of the file.
void BM_SaveSettingsPerKeyBaseline(benchmark::State& state) {
    const auto s = FullRecord();
    zv::IniDocument written;
    zv::SaveSettings(*s, written);
    std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> writes;
    for (const auto& section : written.SectionNames()) {
        for (const auto& key : written.KeyNames(section)) {
            writes.emplace_back(section, key, written.GetString(section, key, u""));
        }
    }
    const fs::path path = BenchFolder() / "baseline";
    if (!zv::SaveSettings(*s, path)) {
        state.SkipWithError("cannot write the settings file");
    }
    zv::IniFile file(path);
    for (auto _ : state) {
        for (const auto& [section, key, value] : writes) {
            benchmark::DoNotOptimize(file.WriteString(section, key, value).Ok());
        }
    }
    state.counters["writes"] = static_cast<double>(writes.size());
}
BENCHMARK(BM_SaveSettingsPerKeyBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Start-up asks for many skin pictures that do not exist (every button's
// mask): 100 missing names under a 240-entry folder, each one needing the
// folder's names compared without regard to case. The folder is dated an hour
// back, as shipped skin folders are.
void BM_ResolveMissingPictures(benchmark::State& state) {
    const fs::path base = BenchFolder() / "resolve";
    const fs::path skins = base / "skins";
    fs::create_directories(skins);
    for (int i = 0; i < 240; ++i) {
        std::ofstream(skins / ("Button_" + std::to_string(i) + ".png")) << "x";
    }
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, skins.c_str(), times, 0);
    ::utimensat(AT_FDCWD, base.c_str(), times, 0);
    std::vector<std::string> wanted;
    for (int i = 0; i < 100; ++i) {
        wanted.push_back("Skins\\button_" + std::to_string(i) + "_mask.bmp");
    }
    for (auto _ : state) {
        for (const auto& name : wanted) {
            benchmark::DoNotOptimize(zv::ResolveUnder(base, name));
        }
    }
}
BENCHMARK(BM_ResolveMissingPictures)->Unit(benchmark::kMicrosecond);

}  // namespace
