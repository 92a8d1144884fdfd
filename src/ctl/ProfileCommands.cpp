// zuridevizav-ctl profile: profile files and restore-defaults. There is no
// window to apply later, so each command that changes a profile also saves the
// settings file.

#include <cstdio>
#include <string>

#include "core/ipc/Messages.h"
#include "core/profiles/ProfileTransfer.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/HelperNotice.h"

namespace zv::ctl {

namespace {

int Export(AppState& state, const Args& args) {
    MouseSettings& s = state.copies.working;
    int slot = 0;
    if (!ParseSlot(args[0], s, slot)) {
        return kBadUsage;
    }
    MouseSettings view = s;  // export reads the current profile; the settings stay as they are
    view.Current = slot;
    if (const WriteResult written = ExportProfile(view, args[1]); !written) {
        return Fail(kFileError, "cannot write " + args[1] + ": " + written.Reason());
    }
    return kDone;
}

int Import(AppState& state, const Args& args) {
    MouseSettings& s = state.copies.working;
    int slot = 0;
    if (!ParseSlot(args[0], s, slot)) {
        return kBadUsage;
    }
    s.Current = slot;
    const Outcome<ProfileImportResult> imported = ImportProfile(state, args[1]);
    switch (imported.kind) {
        case ProfileImportResult::Imported:
            break;
        case ProfileImportResult::FileMissing:
            return Fail(kFileError, "no such file: " + args[1]);
        case ProfileImportResult::FileUnreadable:
            return Fail(kFileError, "cannot read " + imported.reason);
        case ProfileImportResult::SettingsNotWritten:
            return Fail(kFileError, "cannot write the settings file: " + imported.reason);
    }
    // The reload validated the imported values; store them as validated.
    if (const WriteResult written = SaveSettings(state.copies.working, state.paths.mouse); !written) {
        return Fail(kFileError, "cannot write the settings file: " + written.Reason());
    }
    std::printf("%s\n", ToUtf8(FieldText(state.CurrentProfile().Profil_Name)).c_str());
    return kDone;
}

int Reset(AppState& state, const Args& args) {
    MouseSettings& s = state.copies.working;
    int slot = 0;
    if (!ParseSlot(args[0], s, slot)) {
        return kBadUsage;
    }
    // The reset acts on the current profile, and the helper is told about the
    // current one: SLOT becomes current first, as in the window.
    s.Current = slot;
    RestoreDefaults(s);
    if (const WriteResult written = SaveSettings(s, state.paths.mouse); !written) {
        return Fail(kFileError, "cannot write the settings file: " + written.Reason());
    }
    std::string detail;
    if (NotifyHelper(kWmHidReset, 0, 0, detail) != HelperNoticeResult::Delivered) {
        std::fprintf(stderr, "zuridevizav-ctl: note: device helper not told: %s\n", detail.c_str());
    }
    return kDone;
}

int RunProfile(const Args& args) {
    const bool known = !args.empty() && (args[0] == "export" || args[0] == "import" || args[0] == "reset");
    const size_t wanted = known && args[0] == "reset" ? 2 : 3;
    if (!known || args.size() != wanted) {
        return Fail(kBadUsage,
                    "usage: profile export SLOT FILE | profile import SLOT FILE | profile reset SLOT");
    }
    if (!PrepareCoreCommand()) {
        return kFileError;
    }
    static AppState state;
    if (!LoadAppState(state)) {
        return kFileError;
    }
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "export") {
        return Export(state, rest);
    }
    if (args[0] == "import") {
        return Import(state, rest);
    }
    return Reset(state, rest);
}

const CommandRegistration kProfileCommands{
    {"profile",
     "  profile export SLOT FILE   (writes the profile as an .ini file)\n"
     "  profile import SLOT FILE   (SLOT becomes the current profile)\n"
     "  profile reset SLOT   (SLOT becomes the current profile)",
     &RunProfile}};

}  // namespace

}  // namespace zv::ctl
