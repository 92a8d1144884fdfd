#pragma once
// Reading the settings the app applied, as the helper needs them: one read of
// the whole file (ReadSettingsDocument) gives both the verdict the helper
// reports and the settings, and a file the verdict calls invalid is never
// taken into use, so the helper goes on with the last profile that read well.

#include <filesystem>
#include <string>

#include "core/settings/MouseSettings.h"

namespace zv::helper {

struct AppliedSettings {
    enum class Status { Ok, Missing, Damaged };
    Status status = Status::Missing;
    MouseSettings settings{};  // validated; to be taken into use only when status is Ok
    // Empty when Ok; otherwise why the file is invalid: "file missing",
    // "unreadable: <why>" (a file over kSettingsFileMaxBytes among them), or
    // the problems CheckSettingsDocument finds, joined with "; ".
    std::string problem;

    bool Valid() const { return status == Status::Ok; }
};

// Ok only for a file with nothing to report: it reads, holds the header with
// a "Totle" in 1..6 and a section for every profile in use, every button
// entry decodes and stays within its steps, no value is out of range, and
// (with the stores given and readable) macro and recoil entries name stored
// sections. A store that cannot be read skips that check.
AppliedSettings ReadAppliedSettings(const std::filesystem::path& path,
                                    const std::filesystem::path& macroStore = {},
                                    const std::filesystem::path& recoilStore = {});

// The settings of a first start: every field at its default.
MouseSettings DefaultMouseSettings();

}  // namespace zv::helper
