#pragma once
// What the stand-in helper checks when told that settings were applied: the
// file reads, holds the header section and a section for every profile, every
// button structure has a matching checksum and stays within its 92 steps, no
// value is out of range, and macro and recoil entries name stored sections.

#include <filesystem>
#include <string>

#include "core/helper/AppliedSettings.h"
#include "core/settings/DataPaths.h"

namespace zv::hid {

struct SettingsFileCheck {
    bool valid = false;
    std::string problems;  // "; "-separated, empty when valid
};

// The macro and recoil stores, when given, are read to check the sections the
// button entries name; a store that cannot be read skips that check.
SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path, const std::filesystem::path& macroStore = {},
                                    const std::filesystem::path& recoilStore = {});

// The settings to take into use, read once per apply, reload or SIGHUP, off
// the input path: Ok only when the file passes the check above and its
// applied profile reads, so "valid" is said of exactly what is used.
helper::AppliedSettings ReadSettingsToUse(const SettingsPaths& paths);

}  // namespace zv::hid
