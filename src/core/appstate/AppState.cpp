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
    report.macroStatus = LoadAllMacros(state.macros);
    state.macroStoreUnreadable = report.macroStatus == IniReadStatus::Unreadable;
    WriteLog("GetAllSetting_6");
    report.recoilStatus = GetBulletSetting(state.recoil);
    state.recoilStoreUnreadable = report.recoilStatus == IniReadStatus::Unreadable;
    WriteLog("GetAllSetting_end");
    return report;
}

ApplyReport Apply(AppState& state) {
    ApplyReport report;
    std::string error;
    if (state.macroStoreUnreadable) {
        report.error = "macro store: unreadable at load, left as it is";
    } else {
        report.macroStoreWritten = SaveMacros(state.macros, -1, {}, &error);
        if (!report.macroStoreWritten) {
            report.error = "macro store: " + error;
        }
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
