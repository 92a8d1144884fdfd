#pragma once
// Reading the settings the app applied, as the helper needs them: validated
// like the app validates them, and refused as a whole when the file is
// damaged, so the helper can go on with the last profile that read well.

#include <filesystem>
#include <string>

#include "core/settings/MouseSettings.h"

namespace zv::helper {

struct AppliedSettings {
    enum class Status { Ok, Missing, Damaged };
    Status status = Status::Missing;
    MouseSettings settings{};  // validated; meaningful when status is Ok
    std::string problem;       // why the file was refused
};

// Damaged: the file cannot be read; it has no "Setting" section, no "Totle" or
// one outside 1..6; the applied profile's section is missing; or one of that
// profile's button entries is present but fails its length or checksum check.
// Values out of range are not damage: validation replaces them, as in the app.
AppliedSettings ReadAppliedSettings(const std::filesystem::path& path);

// The settings of a first start: every field at its default.
MouseSettings DefaultMouseSettings();

}  // namespace zv::helper
