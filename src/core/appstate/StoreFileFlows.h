#pragma once
// The main window's macro and recoil file commands with their dialogs. A
// cancelled dialog changes nothing; the results name the warning to show.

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
    InUse,       // the entry is used by a button of the current profile
    NotAllowed,  // a preset, or no such position
    FileError,   // a file could not be read or written, or the store was unreadable at load
};

// The warning a result shows, None for those that show none.
Warning WarningFor(FlowResult result);

FlowResult ExportMacroWithDialog(const AppState& state, int position, FileDialogs& dialogs);
// The 100-macro limit is checked once a file is chosen, before it is read.
FlowResult ImportMacroWithDialog(AppState& state, FileDialogs& dialogs, std::u16string_view defaultPrefix);
FlowResult DeleteMacroAt(AppState& state, int position);

FlowResult ExportRecoilWithDialog(const AppState& state, int position, FileDialogs& dialogs);
FlowResult ImportRecoilWithDialog(AppState& state, FileDialogs& dialogs, std::u16string_view defaultPrefix);
FlowResult DeleteRecoilAt(AppState& state, int position);
// Whether a new sequence may be created (else Warning::ListFull).
bool CanAddRecoil(const AppState& state);

}  // namespace zv
