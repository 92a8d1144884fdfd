#include "core/appstate/AppState.h"

#include <memory>

#include "core/appstate/SettingsMerge.h"
#include "core/settings/Log.h"
#include "core/settings/WriteLock.h"

namespace zv {

AppLoadReport GetAllSetting(AppState& state) {
    const SettingsPaths& paths = state.paths;
    AppLoadReport report;
    report.settings = LoadWorkingSettings(state.copies, paths.mouse);
    WriteLog("GetAllSetting_3");
    // Only a store that is not there gets the presets: one that is there but
    // cannot be read (a link loop, no permission) is reported as unreadable
    // below, never written over.
    if (!paths.bullet.empty() && LoadIniDocument(paths.bullet).status == IniReadStatus::Missing) {
        const WriteResult seeded = CreateRecoilPresets(paths.bullet);
        report.seededRecoil = seeded.Ok();
        report.seedFailed = !seeded;
        report.seedError = seeded.Reason();
    }
    WriteLog("GetAllSetting_4");
    state.copies.applied = state.copies.working;
    state.onDisk = state.copies.working;
    WriteLog("GetAllSetting_5");
    const StoreLoadResult macros = LoadStore(state.macros, paths.macro);
    report.macroStatus = macros.status;
    report.macroError = macros.error;
    state.macroStoreUnreadable = report.macroStatus == IniReadStatus::Unreadable;
    WriteLog("GetAllSetting_6");
    const StoreLoadResult recoil = LoadStore(state.recoil, paths.bullet);
    report.recoilStatus = recoil.status;
    report.recoilError = recoil.error;
    state.recoilStoreUnreadable = report.recoilStatus == IniReadStatus::Unreadable;
    for (const std::string& line : report.settings.damage) {
        report.damage.push_back("settings file " + paths.mouse.string() + ": " + line);
    }
    for (const std::string& line : state.macros.damage) {
        report.damage.push_back("macro store " + paths.macro.string() + ": " + line);
    }
    for (const std::string& line : state.recoil.damage) {
        report.damage.push_back("recoil store " + paths.bullet.string() + ": " + line);
    }
    WriteLog("GetAllSetting_end");
    return report;
}

ApplyReport Apply(AppState& state) {
    ApplyReport report;
    // Both files are one sequence: no other writer between the store and the
    // settings that point into it.
    const WriteSequenceLock lock = WriteSequenceLock::ForSettings();
    if (!lock.Ok()) {
        report.error = lock.Reason();
        return report;
    }
    if (state.macroStoreUnreadable) {
        report.error = "macro store: unreadable at load, left as it is";
    } else {
        const WriteResult written = SaveStore(state.macros, state.paths.macro);
        report.macroStoreWritten = written.Ok();
        if (!written) {
            report.error = "macro store: " + written.Reason();
        }
    }
    MouseSettings& s = state.copies.working;
    // Another writer may have changed the file since it was loaded or applied:
    // write back only what the user changed here, so theirs survives, and show
    // theirs in the fields the user left alone.
    const std::filesystem::path& settingsFile = state.paths.mouse;
    if (FileExists(settingsFile)) {
        const auto disk = std::make_unique<SettingsCopies>();
        if (LoadWorkingSettings(*disk, settingsFile).status == IniReadStatus::Ok) {
            MergeSettings(state.onDisk, disk->working, s);
        }
    }
    s.Active = s.Current;
    FillAssignmentSteps(s, state.gameKeys, state.paths);
    const WriteResult written = SaveSettings(s, settingsFile);
    report.settingsWritten = written.Ok();
    if (!written && report.error.empty()) {
        report.error = "settings file: " + written.Reason();
    }
    state.copies.applied = s;
    if (written) {
        state.onDisk = s;
    }
    return report;
}

}  // namespace zv
