#pragma once
// What the main window owns for its whole life: both settings copies, the
// macro list, the recoil table and the game-key macros; with the full load and
// the Apply sequence over them.

#include <filesystem>
#include <string>
#include <vector>

#include "core/buttons/ButtonFunctions.h"
#include "core/macros/MacroStore.h"
#include "core/recoil/RecoilStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv {

struct AppState {
    // The files this state is loaded from and written to, set once by whoever
    // builds the state (from DataPaths, or a test's folder).
    SettingsPaths paths;
    SettingsCopies copies;
    // The settings file as last loaded or written here: Apply's merge base.
    // Not the applied copy, which some messages change without a write (the
    // display switch sets both copies).
    MouseSettings onDisk{};
    MacroStore macros;
    RecoilTable recoil;
    GameKeyMacros gameKeys = BuildGameKeyMacros();
    // A macro store that existed but could not be read loads as an empty list;
    // Apply then leaves the file alone instead of rewriting it from nothing.
    // A store that exists but could not be read at the last full load is never
    // rewritten from the (then empty) list, which would lose every entry.
    bool macroStoreUnreadable = false;
    bool recoilStoreUnreadable = false;

    MouseSettings& Working() { return copies.working; }
    ProfileSettings& CurrentProfile() { return copies.working.Profiles[copies.working.Current]; }
};

struct AppLoadReport {
    FullLoadReport settings;
    bool seededRecoil = false;  // the recoil store was missing and got the presets
    bool seedFailed = false;
    std::string seedError;
    IniReadStatus macroStatus = IniReadStatus::Missing;
    IniReadStatus recoilStatus = IniReadStatus::Missing;
    std::string macroError;   // why an unreadable store could not be read
    std::string recoilError;
    // Damage found in the stores and repaired in memory (one line each, naming
    // the file and where its bytes were kept), for the windows and the command
    // line to show.
    std::vector<std::string> damage;
};

// The full load: settings (read, validated, written out when missing), the
// recoil presets when the recoil store is missing, applied copy, macro list,
// recoil table, each from its file in state.paths.
AppLoadReport GetAllSetting(AppState& state);

struct ApplyReport {
    bool macroStoreWritten = false;
    bool settingsWritten = false;
    std::string error;  // the first failure, if any
    bool Ok() const { return macroStoreWritten && settingsWritten; }
};

// Apply without the helper notification, as one write sequence: rewrite the
// macro store from the list, merge the settings file's current content into
// the working copy (MergeSettings, onDisk as base), Active = Current,
// fill the current profile's entries, save the settings file, copy working
// over applied. The caller notifies the helper afterwards, so the
// file is complete before the helper reads it.
ApplyReport Apply(AppState& state);

}  // namespace zv
