#pragma once
// What the main window owns for its whole life: both settings copies, the
// macro list, the recoil table and the game-key macros; with the full load and
// the Apply sequence over them.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/appstate/SettingsMerge.h"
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
    // A store found damaged, unreadable or without its index (emptied, gone)
    // at the last full load: the button entries of a profile may then hold the
    // last copy of a sequence the store lost, so Apply keeps the steps of an
    // entry it cannot find there instead of zeroing them.
    bool macroStoreDamaged = false;
    bool recoilStoreDamaged = false;
    // Entries where the file watcher kept the user's unapplied value over
    // another writer's change; Apply reports those it still writes over.
    std::vector<MergeClash> pendingClashes;
    // The language's word the window shows an empty profile name as
    // ("<word> <slot + 1>", see ShowDefaultProfileNames); empty when nothing
    // is shown (the command line).
    std::u16string defaultNameWord;
    // The level the device helper last reported per profile slot (-1: none).
    // A working level equal to it was set by the mouse, which already plays
    // it: not an edit the user could lose by closing.
    std::array<int32_t, kProfileCount> deviceLevel{-1, -1, -1, -1, -1, -1};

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
    std::string macroError;  // why an unreadable store could not be read
    std::string recoilError;
    // Damage found in the stores and repaired in memory (one line each, naming
    // the file and where its bytes were kept), for the windows and the command
    // line to show.
    std::vector<std::string> damage;
    // The files that damage was found in (a copy of each as read is kept
    // beside it), and the buttons that took their default function for it.
    std::vector<std::filesystem::path> damagedFiles;
    std::vector<ProfileButton> resetButtons;
};

// The full load: settings (read, validated, written out when missing), the
// recoil presets when the recoil store is missing, applied copy, macro list,
// recoil table, each from its file in state.paths.
AppLoadReport GetAllSetting(AppState& state);

// The window shows every empty profile name as "<word> <slot + 1>" in both
// copies. Such a name is a display matter, not an edit: Apply and the file
// watcher treat it as equal to the empty name in the file, so a name another
// writer set meanwhile is taken rather than overwritten.
void ShowDefaultProfileNames(AppState& state, std::u16string_view word);

// Apply's merge of the settings file's content (disk) into one of the
// state's copies: onDisk is the base, and a default name shown for an empty
// one counts as empty on every side.
std::vector<MergeClash> MergeFileIntoCopy(const AppState& state, const MouseSettings& disk,
                                          MouseSettings& ours);

struct ApplyReport {
    bool macroStoreWritten = false;
    bool settingsWritten = false;
    std::string error;  // the first failure, if any
    // Entries the user changed here that another writer changed too, to
    // something else, since the last load or Apply: the window's value was
    // written over theirs.
    std::vector<MergeClash> clashes;
    // Button entries of a store found damaged at load that Apply could not
    // find there: their stored steps were kept, one line each.
    std::vector<std::string> keptSteps;
    std::vector<ProfileButton> keptStepButtons;  // the same buttons, for the window
    bool Ok() const { return macroStoreWritten && settingsWritten; }
};

// Apply without the helper notification, as one write sequence under the
// write lock of the state's folders, held from the first read to the last
// rename: rewrite the macro store from the list (a whole store another writer
// saved meanwhile is taken into the list first, as the list holds no edits of
// its own), merge the settings file's current content into the working copy
// (MergeSettings, onDisk as base, default names as empty), Active = Current,
// fill the current profile's entries, save the settings file, copy working
// over applied. The caller notifies the helper afterwards, so the file is
// complete before the helper reads it.
ApplyReport Apply(AppState& state);

}  // namespace zv
