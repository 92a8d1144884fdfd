// zuridevizav-ctl apply: the Apply sequence of the main window, then the
// device helper is told; the files are complete before it is.

#include <cstdio>
#include <string>

#include "core/ipc/Messages.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/HelperNotice.h"

namespace zv::ctl {

namespace {

// Returns kBadUsage for more than one argument or an unreadable slot, kFileError when preparation,
// loading or Apply fails, and otherwise kDone, even when the helper could not be told.
int RunApply(const Args& args) {
    if (args.size() > 1) {
        return Fail(kBadUsage, "usage: apply [SLOT]");
    }
    if (!PrepareCoreCommand()) {
        return kFileError;
    }
    static AppState state;
    if (!LoadAppState(state)) {
        return kFileError;
    }
    if (args.size() == 1) {
        int slot = 0;
        if (!ParseSlot(args[0], state.copies.working, slot)) {
            return kBadUsage;
        }
        // The chosen slot becomes current in the working copy before Apply, so Apply acts on it.
        state.copies.working.Current = slot;
    }
    const ApplyReport report = Apply(state);
    if (!report.Ok()) {
        return Fail(kFileError, "apply incomplete: " + report.error);
    }
    // Kept steps are reported as notes and do not change the exit code.
    for (const std::string& line : report.keptSteps) {
        std::fprintf(stderr, "zuridevizav-ctl: note: %s\n", line.c_str());
    }
    std::string detail;
    // The helper is told only after Apply has succeeded, so the files it reads are complete; a
    // failed delivery is only a note.
    if (NotifyHelper(kWmHidApply, 0, 0, detail) != HelperNoticeResult::Delivered) {
        std::fprintf(stderr, "zuridevizav-ctl: note: device helper not told: %s\n", detail.c_str());
    }
    return kDone;
}

// Registers "apply" with its usage line and its handler.
const CommandRegistration kApplyCommands{
    {"apply", "  apply [SLOT]   (SLOT becomes the current profile first)", &RunApply}};

}  // namespace

}  // namespace zv::ctl
