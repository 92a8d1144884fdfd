#pragma once
// What the main window does when a file it shows changed on disk: another
// writer (the command line, a second tool, a text editor) saved it while the
// window was open. The rules live here, apart from the watching, so they hold
// without a window: a window with no unapplied edits shows the file as it is
// now; one with unapplied edits keeps them and takes the other writer's values
// only in the fields its user left alone (as Apply's merge does).

#include <filesystem>
#include <memory>

#include "core/appstate/AppState.h"

namespace zv {

enum class FileChangeAction {
    Ignore,     // nothing new, or nothing that can be trusted: keep what is shown
    Postpone,   // a field or window is open mid-edit: look again once it is closed
    Reload,     // no unapplied edits: show the file as it is now
    KeepEdits,  // unapplied edits stay; the fields the user left alone take the file's values
};

struct FileChangeFacts {
    // The file read and holds what it should: not missing, unreadable, damaged
    // or caught half-written by a writer that does not replace files whole.
    bool readWhole = false;
    // It holds what this window last loaded or wrote: our own Apply, a touch.
    bool sameAsKnown = false;
    // The working copy differs from the applied one.
    bool unappliedEdits = false;
    // A rename, a typed colour or another window of ours is open: redrawing
    // now would overwrite what is being typed or pull entries from under it.
    bool editOpen = false;
};

FileChangeAction DecideFileChange(const FileChangeFacts& facts);

// The settings file as it is now, read without writing anything (no defaults
// written out, no damaged copy kept: those are the full load's business) and
// validated as the full load validates it. Null when the file is missing,
// unreadable, has no "Totle" in 1..6 or holds a button entry that does not
// decode.
std::unique_ptr<MouseSettings> ReadSettingsOnDisk(const std::filesystem::path& path);

// The working copy differs from the applied one: edits Apply has not written
// yet, which a close or a reload would drop.
bool HasUnappliedEdits(const AppState& state);

// Unapplied edits the user made here, worth asking about before a close or an
// import drops them: a level the mouse itself changed (deviceLevel) does not
// count, as the mouse already plays it.
bool HasEditsToAskAbout(const AppState& state);

// The facts for a settings file read by ReadSettingsOnDisk (null: not whole).
FileChangeFacts SettingsChangeFacts(const AppState& state, const MouseSettings* disk, bool editOpen);

// Takes the file's content into the state. Reload: all three copies become
// the file. KeepEdits: the working and applied copies take the file's value in
// every entry they still hold as last known (MergeSettings), and the file
// becomes the merge base, so a later Apply writes back exactly the user's
// edits over whatever the file then holds; entries where the user's edit
// stays over the other writer's change are noted for Apply to report. Other
// actions change nothing.
void TakeSettingsChange(AppState& state, const MouseSettings& disk, FileChangeAction action);

// The stores as they are now, read without writing anything; null when the
// store is missing, unreadable, damaged or without its index (the full load
// reports damage and keeps the copies; a watcher must not do that on every
// write it sees).
std::unique_ptr<MacroStore> ReadMacroStoreOnDisk(const std::filesystem::path& path);
std::unique_ptr<RecoilTable> ReadRecoilStoreOnDisk(const std::filesystem::path& path);

}  // namespace zv
