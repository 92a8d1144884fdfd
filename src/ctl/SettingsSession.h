#pragma once
// Loading the settings for a command the way the app does at start-up.

#include <memory>

#include "core/appstate/AppState.h"

namespace zv::ctl {

struct LoadedSettings {
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    AppLoadReport report;
    bool readable = true;  // false: the settings file exists but could not be read
    bool wrote = true;     // false: a file that had to be written could not be
};

// Runs the full load as the app does at start-up (a missing settings file is
// written out complete, a missing recoil store seeded) and says on stderr what
// could not be read or had to be replaced. Unlike the store commands it goes on
// with defaults over an unreadable settings file, so `load` can still show them.
LoadedSettings LoadSettingsForCommand();

}  // namespace zv::ctl
