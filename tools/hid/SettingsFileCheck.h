#pragma once
// The verdict the helper replies with when told that settings were applied:
// that of helper::ReadAppliedSettings, which also gives the settings of the
// same read. Callers that take the settings into use should call that instead.

#include <filesystem>
#include <string>

namespace zv::hid {

struct SettingsFileCheck {
    bool valid = false;
    std::string problems;  // "; "-separated, empty when valid
};

// The macro and recoil stores, when given, are read to check the sections the
// button entries name; a store that cannot be read skips that check.
SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path, const std::filesystem::path& macroStore = {},
                                    const std::filesystem::path& recoilStore = {});

}  // namespace zv::hid
