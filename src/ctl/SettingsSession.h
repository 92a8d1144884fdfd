#pragma once
// Loading the settings for a command the way the app does at start-up.

#include <memory>

#include "core/settings/ProfileConfigFile.h"

namespace zv::ctl {

struct LoadedSettings {
    std::unique_ptr<SettingsCopies> copies = std::make_unique<SettingsCopies>();
    FullLoadReport report;
    bool readable = true;  // false: the file exists but could not be read
};

// Sets the settings paths, makes sure the data folder exists and runs the full
// load (which writes a missing file out complete). Problems are said on stderr.
LoadedSettings LoadSettingsForCommand();

}  // namespace zv::ctl
