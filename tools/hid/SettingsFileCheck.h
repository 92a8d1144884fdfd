#pragma once
// What the stand-in helper checks when told that settings were applied: the
// file reads, holds the header section and a section for every profile, every
// button structure has a matching checksum, and no value is out of range.

#include <filesystem>
#include <string>

namespace zv::hid {

struct SettingsFileCheck {
    bool valid = false;
    std::string problems;  // "; "-separated, empty when valid
};

SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path);

}  // namespace zv::hid
