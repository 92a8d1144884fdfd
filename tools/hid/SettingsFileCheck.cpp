#include "SettingsFileCheck.h"

#include "core/helper/AppliedSettings.h"

namespace zv::hid {

SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path, const std::filesystem::path& macroStore,
                                    const std::filesystem::path& recoilStore) {
    const helper::AppliedSettings read = helper::ReadAppliedSettings(path, macroStore, recoilStore);
    return {read.Valid(), read.problem};
}

helper::AppliedSettings ReadSettingsToUse(const SettingsPaths& paths) {
    const SettingsFileCheck check = CheckSettingsFile(paths.mouse, paths.macro, paths.bullet);
    if (!check.valid) {
        helper::AppliedSettings refused;
        refused.status = check.problems == "file missing" ? helper::AppliedSettings::Status::Missing
                                                          : helper::AppliedSettings::Status::Damaged;
        refused.problem = check.problems;
        return refused;
    }
    return helper::ReadAppliedSettings(paths.mouse);
}

}  // namespace zv::hid
