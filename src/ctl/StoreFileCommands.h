#pragma once
// The file commands the macro and recoil groups share (export, import,
// delete). They run the main window's flows, with a dialog that answers the
// path given on the command line, so both tools keep one set of rules.

#include "core/appstate/StoreFileFlows.h"
#include "ctl/Command.h"

namespace zv::ctl {

struct StoreFileCommands {
    const char* group;      // "macro": the usage lines
    const char* entryNoun;  // "macro": the position errors
    StoreName store;
};

// "export POS FILE", "import FILE" (prints the new position), "delete POS".
int RunStoreExport(AppState& state, const Args& args, const StoreFileCommands& commands);
int RunStoreImport(AppState& state, const Args& args, const StoreFileCommands& commands);
int RunStoreDelete(AppState& state, const Args& args, const StoreFileCommands& commands);

}  // namespace zv::ctl
