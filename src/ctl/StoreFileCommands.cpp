#include "ctl/StoreFileCommands.h"

#include <cstdio>
#include <string>

#include "ctl/CoreCommandSupport.h"

namespace zv::ctl {

namespace {

int Usage(const StoreFileCommands& commands, const char* form) {
    return Fail(kBadUsage, std::string("usage: ") + commands.group + " " + form);
}

// A flow's result as the command's exit: a warning refusal, a refusal by rule
// or a file error, each with its message.
int Exit(const AppState& state, const FlowOutcome& outcome) {
    switch (outcome.kind) {
        case FlowResult::Done:
            return kDone;
        case FlowResult::ListFull:
        case FlowResult::InUse:
            return RefuseWithWarning(state.copies.working, WarningFor(outcome.kind));
        case FlowResult::NotAllowed:
            return Fail(kRefused, outcome.reason);
        case FlowResult::FileError:
            return Fail(kFileError, outcome.reason);
        case FlowResult::Cancelled:
            break;
    }
    return Fail(kBadUsage, "no file given");
}

// The one position of a command that takes it first; prints the error itself.
bool ParseEntryPosition(const AppState& state, const Args& args, size_t wanted,
                        const StoreFileCommands& commands, const char* form, int& position) {
    if (args.size() != wanted) {
        Usage(commands, form);
        return false;
    }
    return ParsePosition(args[0], EntryCount(state, commands.store), commands.entryNoun, position);
}

}  // namespace

int RunStoreExport(AppState& state, const Args& args, const StoreFileCommands& commands) {
    int position = 0;
    if (!ParseEntryPosition(state, args, 2, commands, "export POS FILE", position)) {
        return kBadUsage;
    }
    GivenPathDialogs dialogs(args[1]);
    return Exit(state, ExportWithDialog(state, commands.store, position, dialogs));
}

int RunStoreImport(AppState& state, const Args& args, const StoreFileCommands& commands) {
    if (args.size() != 1 || args[0].empty()) {
        return Usage(commands, "import FILE");
    }
    GivenPathDialogs dialogs(args[0]);
    const FlowOutcome outcome = ImportWithDialog(state, commands.store, dialogs);
    const int rc = Exit(state, outcome);
    if (rc == kDone) {
        // A file without an entry still imports (as an empty one); say so, so
        // a wrong file does not pass unnoticed.
        if (!outcome.reason.empty()) {
            std::fprintf(stderr, "note: %s\n", outcome.reason.c_str());
        }
        std::printf("%d\n", EntryCount(state, commands.store) - 1);
    }
    return rc;
}

int RunStoreDelete(AppState& state, const Args& args, const StoreFileCommands& commands) {
    int position = 0;
    if (!ParseEntryPosition(state, args, 1, commands, "delete POS", position)) {
        return kBadUsage;
    }
    return Exit(state, DeleteEntryAt(state, commands.store, position));
}

}  // namespace zv::ctl
