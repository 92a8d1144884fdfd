#include "core/appstate/AppState.h"

#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"

namespace zv {

AppLoadReport GetAllSetting(AppState& state, const std::filesystem::path& path) {
    AppLoadReport report;
    report.settings = LoadWorkingSettings(state.copies, path);
    WriteLog("GetAllSetting_3");
    if (!BulletSettingsPath().empty() && !FileExists(BulletSettingsPath())) {
        report.seededRecoil = CreateRecoilPresets(&report.seedError);
        report.seedFailed = !report.seededRecoil;
    }
    WriteLog("GetAllSetting_4");
    state.copies.applied = state.copies.working;
    WriteLog("GetAllSetting_5");
    LoadAllMacros(state.macros);
    WriteLog("GetAllSetting_6");
    GetBulletSetting(state.recoil);
    WriteLog("GetAllSetting_end");
    return report;
}

ApplyReport Apply(AppState& state) {
    ApplyReport report;
    std::string error;
    report.macroStoreWritten = SaveMacros(state.macros, -1, {}, &error);
    if (!report.macroStoreWritten) {
        report.error = "macro store: " + error;
    }
    MouseSettings& s = state.copies.working;
    s.Active = s.Current;
    FillAssignmentSteps(s, state.gameKeys);
    report.settingsWritten = SaveSettings(s, MouseSettingsPath(), &error);
    if (!report.settingsWritten && report.error.empty()) {
        report.error = "settings file: " + error;
    }
    state.copies.applied = s;
    return report;
}

}  // namespace zv
