#include "core/appstate/AppState.h"

#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"

namespace zv {

AppLoadReport GetAllSetting(AppState& state, const std::filesystem::path& path) {
    AppLoadReport report;
    report.settings = LoadWorkingSettings(state.copies, path);
    WriteLog("GetAllSetting_3");
    // Only a store that is not there gets the presets: one that is there but
    // cannot be read (a link loop, no permission) is reported as unreadable
    // below, never written over.
    if (!BulletSettingsPath().empty() && LoadIniDocument(BulletSettingsPath()).status == IniReadStatus::Missing) {
        const WriteResult seeded = CreateRecoilPresets();
        report.seededRecoil = seeded.Ok();
        report.seedFailed = !seeded;
        report.seedError = seeded.Reason();
    }
    WriteLog("GetAllSetting_4");
    state.copies.applied = state.copies.working;
    WriteLog("GetAllSetting_5");
    report.macroStatus = LoadAllMacros(state.macros, &report.macroError);
    state.macroStoreUnreadable = report.macroStatus == IniReadStatus::Unreadable;
    WriteLog("GetAllSetting_6");
    report.recoilStatus = GetBulletSetting(state.recoil, &report.recoilError);
    state.recoilStoreUnreadable = report.recoilStatus == IniReadStatus::Unreadable;
    for (const std::string& line : report.settings.damage) {
        report.damage.push_back("settings file " + (path.empty() ? MouseSettingsPath() : path).string() + ": " + line);
    }
    for (const std::string& line : state.macros.damage) {
        report.damage.push_back("macro store " + MacroSettingsPath().string() + ": " + line);
    }
    for (const std::string& line : state.recoil.damage) {
        report.damage.push_back("recoil store " + BulletSettingsPath().string() + ": " + line);
    }
    WriteLog("GetAllSetting_end");
    return report;
}

ApplyReport Apply(AppState& state) {
    ApplyReport report;
    if (state.macroStoreUnreadable) {
        report.error = "macro store: unreadable at load, left as it is";
    } else {
        const WriteResult written = SaveMacros(state.macros, -1, {});
        report.macroStoreWritten = written.Ok();
        if (!written) {
            report.error = "macro store: " + written.Reason();
        }
    }
    MouseSettings& s = state.copies.working;
    s.Active = s.Current;
    FillAssignmentSteps(s, state.gameKeys);
    const WriteResult written = SaveSettings(s, MouseSettingsPath());
    report.settingsWritten = written.Ok();
    if (!written && report.error.empty()) {
        report.error = "settings file: " + written.Reason();
    }
    state.copies.applied = s;
    return report;
}

}  // namespace zv
