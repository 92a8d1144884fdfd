#pragma once
// The main window's macro and recoil file commands with their dialogs, also
// run by the command line with a dialog that answers the path it was given.
// A cancelled dialog changes nothing; the results name the warning to show
// and, for a failure, the reason in words. Each flow works on the store file
// named in state.paths.

#include <optional>
#include <string>

#include "core/appstate/AppState.h"
#include "core/appstate/FileDialogs.h"
#include "core/ipc/Messages.h"

namespace zv {

enum class FlowResult {
    Cancelled,
    Done,
    ListFull,    // the store already holds 100 entries
    InUse,       // the entry is used by a button of some profile
    NotAllowed,  // a preset, or no such position
    FileError,   // a file could not be read or written, or the store was unreadable at load
};
using FlowOutcome = Outcome<FlowResult>;

// The warning a result shows, None for those that show none.
Warning WarningFor(FlowResult result);

enum class StoreName { Macros, Recoil };

FlowOutcome ExportWithDialog(const AppState& state, StoreName store, int position, FileDialogs& dialogs);
// The 100-entry limit is checked once a file is chosen, before it is read. A
// file without an entry imports as an empty one: Done, with a note as reason.
FlowOutcome ImportWithDialog(AppState& state, StoreName store, FileDialogs& dialogs);
// Refused for the recoil presets and for an entry a button of any profile
// uses.
FlowOutcome DeleteEntryAt(AppState& state, StoreName store, int position);
int EntryCount(const AppState& state, StoreName store);

// Whether a new sequence may be created (else Warning::ListFull).
bool CanAddRecoil(const AppState& state);

}  // namespace zv
