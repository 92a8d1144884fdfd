/*
 * Reads the settings file once through ReadSettingsDocument and turns its verdict into the
 * helper's Ok, Missing or Damaged. The default settings come from the same reset, load and
 * validate sequence, run on an empty document.
 */
#include "core/helper/AppliedSettings.h"

#include "core/settings/ProfileConfigFile.h"
#include "core/settings/SettingsDocument.h"

namespace zv::helper {

MouseSettings DefaultMouseSettings() {
    // Exactly what the app makes of a missing file.
    MouseSettings settings{};
    ResetSettings(settings);
    // An empty IniDocument goes through the same load path a missing file takes, and
    // ValidateSettings then applies the same bounds.
    LoadSettings(settings, IniDocument{});
    ValidateSettings(settings);
    return settings;
}

AppliedSettings ReadAppliedSettings(const std::filesystem::path& path,
                                    const std::filesystem::path& macroStore,
                                    const std::filesystem::path& recoilStore) {
    const SettingsDocument read = ReadSettingsDocument(path, macroStore, recoilStore);
    AppliedSettings result;
    if (read.Whole()) {
        result.status = AppliedSettings::Status::Ok;
        result.settings = *read.settings;
        return result;
    }
    // Every result that is not whole, except a missing file, counts as Damaged. In that case
    // settings stays default-constructed and must not be taken into use.
    result.status = read.status == IniReadStatus::Missing ? AppliedSettings::Status::Missing
                                                          : AppliedSettings::Status::Damaged;
    result.problem = read.ProblemsText();
    return result;
}

}  // namespace zv::helper
