#pragma once
// Profile files (section "ProfileSetting", the keys of a profile section),
// restore-defaults of the current profile and the picture chooser.

#include <filesystem>
#include <functional>
#include <string>

#include "core/appstate/AppState.h"
#include "core/appstate/FileDialogs.h"

namespace zv {

// Writes the current profile of the working copy into file; nothing else is
// touched (neither the settings file nor the helper).
WriteResult ExportProfile(const MouseSettings& working, const std::filesystem::path& file);

// The name an imported profile gets: the file name without its folder and its
// last four characters (".ini"), cut to 49 characters.
std::u16string ImportedProfileName(const std::filesystem::path& file);

// Gives every unnamed profile slot (0..5) its default name, as the main window
// does when it refreshes: defaultText (the language text of code 16), a space
// and the slot's number, cut to 49 characters.
void FillDefaultProfileNames(MouseSettings& settings, std::u16string_view defaultText);

// Makes the name of profile current unique among profiles 0..Totle-1: "(1)"
// after the file-derived base, then "(n)" replacing the last three characters.
void MakeProfileNameUnique(MouseSettings& settings, const std::u16string& baseName);

enum class ProfileImportResult { Imported, FileMissing, FileUnreadable, SettingsNotWritten };

// Loads file into the current profile, names it, writes that profile section
// and the "Setting" section of the settings file (state.paths), then runs the
// full load so the working copy holds the validated file contents.
Outcome<ProfileImportResult> ImportProfile(AppState& state, const std::filesystem::path& file);

// Puts the current profile of the working copy back to its defaults and clears
// the background picture. Writes nothing; the caller notifies the helper.
void RestoreDefaults(MouseSettings& working);

// Flows with their dialogs: a cancelled dialog changes nothing.
bool ExportProfileWithDialog(const MouseSettings& working, FileDialogs& dialogs);
// The import reloads every file, so unapplied edits would go:
// mayDropEdits runs once a file is chosen and before anything is read, and
// false stops the import there.
bool ImportProfileWithDialog(AppState& state, FileDialogs& dialogs,
                             const std::function<bool()>& mayDropEdits = {});
// The chosen picture's full path, or empty when cancelled.
std::filesystem::path ChoosePicture(FileDialogs& dialogs);

}  // namespace zv
