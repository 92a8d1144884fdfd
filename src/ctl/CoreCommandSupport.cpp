/*
 * Shared steps for the commands that change the full application state. PrepareCoreCommand fixes
 * the program folder and the process-wide settings paths, creates the data folder and takes the
 * settings write lock, which stays held until the process ends. LoadAppState then runs the full
 * load and turns only an unreadable file into a kFileError. The parsers check arguments against
 * the loaded state and print their own error, so callers just return the code. RefuseWithWarning
 * turns a rule's Warning into the app's own text, so a command calls PrepareCoreCommand before
 * LoadAppState, as RunButton does.
 */
#include "ctl/CoreCommandSupport.h"
#include "ctl/Json.h"

#include <algorithm>
#include <cstdio>

#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/WriteLock.h"

namespace zv::ctl {

// The static is built on the first call only, so SetSettingsPaths and every later caller see the
// same paths for the whole process.
const SettingsPaths& CommandPaths() {
    static const SettingsPaths paths = DefaultSettingsPaths();
    return paths;
}

bool PrepareCoreCommand() {
    // A folder already set, as RunCodes does before it reads the language files, is kept; only an
    // empty one is filled from the executable's folder.
    if (ProgramFolder().empty()) {
        SetProgramFolder(ExecutableFolder());
    }
    // The write lock still finds the settings folders through the
    // process-wide paths.
    SetSettingsPaths(CommandPaths());
    EnsureDataFolder();
    // An empty settings path means no config folder could be found, so the command stops here
    // before it takes any lock.
    if (CommandPaths().mouse.empty()) {
        Fail(kFileError, "no settings folder can be found: set HOME or XDG_CONFIG_HOME");
        return false;
    }
    // A command is one read-change-write from its load to its last save, so it
    // holds the write lock until the process ends.
    static const WriteSequenceLock held = WriteSequenceLock::ForSettings();
    // The lock object is static, so a second call reuses the same result: a failed lock stays
    // failed for the rest of the process.
    if (!held.Ok()) {
        Fail(kFileError, held.Reason());
        return false;
    }
    return true;
}

void ReportStoreDamage(const AppLoadReport& report) {
    for (const std::string& line : report.damage) {
        std::fprintf(stderr, "zuridevizav-ctl: damaged: %s\n", line.c_str());
    }
}

bool LoadAppState(AppState& state) {
    state.paths = CommandPaths();
    const AppLoadReport report = GetAllSetting(state);
    // Only an unreadable file stops the command; a damaged store has already been repaired by the
    // load, and its damage is only printed below.
    if (report.settings.status == IniReadStatus::Unreadable) {
        Fail(kFileError, "cannot read " + report.settings.readError);
        return false;
    }
    if (report.macroStatus == IniReadStatus::Unreadable) {
        Fail(kFileError, "cannot read the macro store " + report.macroError);
        return false;
    }
    if (report.recoilStatus == IniReadStatus::Unreadable) {
        Fail(kFileError, "cannot read the recoil store " + report.recoilError);
        return false;
    }
    ReportStoreDamage(report);
    // A failed write of the default settings or a failed creation of the recoil store is only a
    // note; the load still counts as done.
    if (report.settings.writeFailed) {
        std::fprintf(stderr, "zuridevizav-ctl: note: could not write the default settings file: %s\n",
                     report.settings.writeError.c_str());
    }
    if (report.seedFailed) {
        std::fprintf(stderr, "zuridevizav-ctl: note: could not create the recoil store: %s\n",
                     report.seedError.c_str());
    }
    return true;
}

namespace {

// What each refusal means, for when the language file with the app's own text
// cannot be read.
std::string FallbackText(Warning warning) {
    // The window's questions, the after-Apply report and None fall out of the switch into the
    // generic text below.
    switch (warning) {
        case Warning::LastLeftClick:
            return "At least one button must keep the Left click function.";
        case Warning::ListFull:
            return "The list is full: it holds 100 entries. Delete one first.";
        case Warning::EventLimit:
            return "A macro holds at most 92 events.";
        case Warning::NameTaken:
            return "Another profile already has this name. Choose a different one.";
        case Warning::TooManySequences:
            return "At most four buttons can run a macro or a recoil sequence.";
        case Warning::EntryInUse:
            return "A button uses this entry. Give that button another function first.";
        case Warning::ResetQuestion:
        case Warning::UnappliedQuestion:    // the window's questions, never a refusal
        case Warning::KeptOverOtherWriter:  // a report after Apply, never a refusal
        case Warning::None:
            break;
    }
    return "The app's rules refuse this change.";
}

}  // namespace

int RefuseWithWarning(const MouseSettings& settings, Warning warning) {
    // The text the app's warning window shows, in the settings' language;
    // a person reads what happened and what to do, never the warning's number.
    const std::u16string text = WarningText(IniFile(SkinFileForLanguage(settings.lan_id)), warning);
    // An empty text means the language file gave none for this warning, so the built-in English
    // fallback is printed instead.
    return Fail(kRefused, text.empty() ? FallbackText(warning) : ToUtf8(text));
}

bool ParsePosition(const std::string& text, int count, const char* what, int& position) {
    // Positions are 0-based; with count 0 every position is refused, and the message ends "(there
    // are 0)".
    if (!ParseInt(text, position) || position < 0 || position >= count) {
        Fail(kBadUsage, std::string("no ") + what + " at position '" + text + "' (there are " +
                            std::to_string(count) + ")");
        return false;
    }
    return true;
}

bool ParseSlot(const std::string& text, const MouseSettings& settings, int& slot) {
    // Slots run 0..Totle-1: with Totle 5, "5" is refused and the message says 0..4.
    if (!ParseInt(text, slot) || slot < 0 || slot >= settings.Totle) {
        Fail(kBadUsage,
             "profile slot must be 0.." + std::to_string(settings.Totle - 1) + ", not '" + text + "'");
        return false;
    }
    return true;
}

bool ArgToText(const std::string& arg, std::u16string& text) {
    // The bytes are checked before conversion, so an invalid argument is refused rather than
    // converted.
    if (!IsValidUtf8(arg)) {
        Fail(kBadUsage, "argument is not valid UTF-8");
        return false;
    }
    text = Utf8ToUtf16(arg);
    return true;
}

std::string ToUtf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

std::string JsonString(std::u16string_view text) {
    return JsonQuote(Utf16ToUtf8(text));
}

bool TakeFlag(Args& args, std::string_view flag) {
    // Only the first occurrence is removed; a second "--json" stays among the words, and the
    // caller's word count check then rejects it.
    const auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) {
        return false;
    }
    args.erase(it);
    return true;
}

}  // namespace zv::ctl
