#include "SettingsFileCheck.h"

#include "core/helper/AppliedSettings.h"

namespace zv::hid {

SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path, const std::filesystem::path& macroStore,
                                    const std::filesystem::path& recoilStore) {
    const helper::AppliedSettings read = helper::ReadAppliedSettings(path, macroStore, recoilStore);
    return {read.Valid(), read.problem};
}

}  // namespace zv::hid
