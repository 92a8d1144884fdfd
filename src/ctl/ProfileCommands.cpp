// zuridevizav-ctl profile: profile files, restore-defaults and the programs a
// profile is played for. There is no window to apply later, so each command
// that changes a profile also saves the settings file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/common/Text.h"
#include "core/helper/ProgramProfiles.h"
#include "core/ipc/Messages.h"
#include "core/profiles/ProfileTransfer.h"
#include "ctl/CoreCommandSupport.h"
#include "ctl/HelperNotice.h"
#include "ctl/Json.h"

namespace zv::ctl {

namespace {

int Export(AppState& state, const Args& args) {
    MouseSettings& s = state.copies.working;
    int slot = 0;
    // args[0] is the slot and args[1] the file; RunProfile has already made sure exactly two words
    // remain.
    if (!ParseSlot(args[0], s, slot)) {
        return kBadUsage;
    }
    MouseSettings view = s;  // export reads the current profile; the settings stay as they are
    // Only the copy's current profile is switched to slot, so the saved settings keep their
    // current profile.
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
    // The working settings' current profile becomes slot before the import, so ImportProfile acts
    // on that slot and the change stays in what is saved below.
    s.Current = slot;
    const Outcome<ProfileImportResult> imported = ImportProfile(state, args[1]);
    // Each of the four outcomes is handled; only Imported carries on to the save.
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
    // Prints the name of the current profile, which is now slot, after the import.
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
    // RestoreDefaults acts on the working settings whose current profile was just set to slot.
    RestoreDefaults(s);
    // The settings are saved before the helper is told, so a failed save ends the command without
    // a notice.
    if (const WriteResult written = SaveSettings(s, state.paths.mouse); !written) {
        return Fail(kFileError, "cannot write the settings file: " + written.Reason());
    }
    std::string detail;
    // A helper that cannot be reached is only noted on stderr; the reset is already saved and the
    // command still ends with kDone.
    if (NotifyHelper(kWmHidReset, 0, 0, detail) != HelperNoticeResult::Delivered) {
        std::fprintf(stderr, "zuridevizav-ctl: note: device helper not told: %s\n", detail.c_str());
    }
    return kDone;
}

// The parsed slot and program of a link or unlink command.
struct LinkArgs {
    int slot = 0;
    helper::ProgramRef target;
};

// SLOT and PROGRAM of link and unlink; prints the error itself.
std::optional<LinkArgs> ParseLinkArgs(const MouseSettings& s, const Args& args) {
    LinkArgs parsed;
    std::u16string program;
    // The slot is checked first; if it fails, the program text is never converted.
    if (!ParseSlot(args[0], s, parsed.slot) || !ArgToText(args[1], program)) {
        return std::nullopt;
    }
    // Falls back to "/" as the working folder when getcwd fails.
    std::string folder = "/";
    // getcwd with a null buffer and size 0 allocates the path itself, so it is released with free.
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);
    }
    // The program text is resolved against the working folder in UTF-16, so a file name or a
    // relative path works as well as a full path.
    const std::optional<helper::ProgramRef> target = helper::ParseProgramRef(program, Utf8ToUtf16(folder));
    if (!target) {
        Fail(kBadUsage, "'" + args[1] + "' names no program: give its file name or its path");
        return std::nullopt;
    }
    parsed.target = *target;
    return parsed;
}

// Names a program by its path when it has one, otherwise by its name.
std::string ProgramText(const helper::ProgramRef& target) {
    return ToUtf8(target.path.empty() ? target.name : target.path);
}

// Shared by link and unlink: writes the working settings to the mouse settings file and turns a
// failed write into a file error.
int SaveChangedSettings(const AppState& state) {
    if (const WriteResult written = SaveSettings(state.copies.working, state.paths.mouse); !written) {
        return Fail(kFileError, "cannot write the settings file: " + written.Reason());
    }
    return kDone;
}

int Link(AppState& state, const Args& args) {
    const std::optional<LinkArgs> parsed = ParseLinkArgs(state.copies.working, args);
    if (!parsed) {
        return kBadUsage;
    }
    // The bindings name the slot and program parsed above.
    const auto& [slot, target] = *parsed;
    // LinkProgram changes the working settings only when the result is Linked; the file is written
    // afterwards, and only in that case.
    const helper::LinkOutcome out = helper::LinkProgram(state.copies.working, slot, target);
    // The program's printed form, used by the refusal messages below.
    const std::string program = ProgramText(target);
    switch (out.result) {
        case helper::LinkResult::Linked:
            break;
        case helper::LinkResult::TooLong:
            // The limit printed is kPathChars - 1 characters for either the path or the name.
            return Fail(kBadUsage, "a program's path or name holds at most " +
                                       std::to_string(kPathChars - 1) + " characters");
        case helper::LinkResult::AlreadyLinked:
            // out.slot is the profile that already holds the link: the same slot here, another one
            // in the next case.
            return Fail(kRefused, program + " is linked to profile " + std::to_string(out.slot) + " already");
        case helper::LinkResult::LinkedElsewhere:
            return Fail(kRefused, program + " is linked to profile " + std::to_string(out.slot) +
                                      "; unlink it there first");
        case helper::LinkResult::ProfileFull:
            // A profile carries at most kCarriedPaths program links, so a new one needs an old one
            // removed first.
            return Fail(kRefused, "profile " + std::to_string(slot) + " is linked to " +
                                      std::to_string(kCarriedPaths) +
                                      " programs already, the most it holds; unlink one first");
    }
    return SaveChangedSettings(state);
}

int Unlink(AppState& state, const Args& args) {
    const std::optional<LinkArgs> parsed = ParseLinkArgs(state.copies.working, args);
    if (!parsed) {
        return kBadUsage;
    }
    // UnlinkProgram answers how many links it removed, and 0 means the program was not linked to
    // that slot.
    if (helper::UnlinkProgram(state.copies.working, parsed->slot, parsed->target) == 0) {
        return Fail(kRefused, ProgramText(parsed->target) + " is not linked to profile " +
                                  std::to_string(parsed->slot));
    }
    return SaveChangedSettings(state);
}

int Links(const AppState& state, bool json) {
    // Every link of every profile, in the order ProgramLinks returns them.
    const std::vector<helper::ProgramLink> links = helper::ProgramLinks(state.copies.working);
    if (json) {
        JsonWriter out;
        out.BeginArray();
        for (const helper::ProgramLink& link : links) {
            out.BeginObject();
            out.Int("slot", link.slot);
            out.Int("entry", link.entry);
            out.String("path", std::u16string_view(link.path));
            out.String("name", std::u16string_view(link.name));
            out.EndObject();
        }
        out.EndArray();
        std::fputs(out.Text().c_str(), stdout);
        return kDone;
    }
    for (const helper::ProgramLink& link : links) {
        // Text lines are slot, path and name, tab separated, with "-" standing for an empty path.
        std::printf("%d\t%s\t%s\n", link.slot, link.path.empty() ? "-" : ToUtf8(link.path).c_str(),
                    ToUtf8(link.name).c_str());
    }
    return kDone;
}

int RunProfile(const Args& given) {
    Args args = given;
    const bool json = TakeFlag(args, "--json");
    // An empty argument list gives an empty sub, which is not one of the known commands and so
    // gets the usage message.
    const std::string sub = args.empty() ? "" : args[0];
    const bool known = sub == "export" || sub == "import" || sub == "reset" || sub == "link" ||
                       sub == "unlink" || sub == "links";
    // The counts include the subcommand itself: "profile links" is 1 word, "profile reset 2" is 2,
    // and "profile link 2 editor" is 3.
    const size_t wanted = sub == "links" ? 1 : sub == "reset" ? 2 : 3;
    // One check covers unknown commands, a wrong word count and --json on anything but links.
    if (!known || args.size() != wanted || (json && sub != "links")) {
        return Fail(kBadUsage,
                    "usage: profile export SLOT FILE | profile import SLOT FILE | profile reset SLOT | "
                    "profile link SLOT PROGRAM | profile unlink SLOT PROGRAM | profile links [--json]");
    }
    if (!PrepareCoreCommand()) {
        return kFileError;
    }
    static AppState state;
    if (!LoadAppState(state)) {
        return kFileError;
    }
    // The arguments after the subcommand word, so args[0] in the handlers is the slot.
    const Args rest(args.begin() + 1, args.end());
    if (sub == "link") {
        return Link(state, rest);
    }
    if (sub == "unlink") {
        return Unlink(state, rest);
    }
    if (sub == "links") {
        return Links(state, json);
    }
    // args[0] is the same word as sub here.
    if (args[0] == "export") {
        return Export(state, rest);
    }
    if (args[0] == "import") {
        return Import(state, rest);
    }
    // Only reset is left once the count and name checks have passed.
    return Reset(state, rest);
}

// The help text registered for "profile".
const CommandRegistration kProfileCommands{
    {"profile",
     "  profile export SLOT FILE   (writes the profile as an .ini file)\n"
     "  profile import SLOT FILE   (SLOT becomes the current profile)\n"
     "  profile reset SLOT   (SLOT becomes the current profile)\n"
     "  profile link SLOT PROGRAM   (the helper plays SLOT while PROGRAM has the focus)\n"
     "  profile unlink SLOT PROGRAM   (takes the link away again)\n"
     "  profile links [--json]   (slot, path and name of every linked program)",
     &RunProfile}};

}  // namespace

}  // namespace zv::ctl
