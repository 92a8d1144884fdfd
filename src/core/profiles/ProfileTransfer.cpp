/*
 * Moves one profile between its own file and the settings. Export writes the current working
 * profile under section number 0 of a chosen file. Import reads section 0 of a file into the
 * current slot, names it after the file, writes that slot and the "Setting" section to the
 * settings file, and then reloads every setting. Before the name is made unique, empty slots take
 * their default names, so the check compares against the names the window shows. The dialog
 * wrappers only ask for a file and pass it on, returning false on cancel.
 */
#include "core/profiles/ProfileTransfer.h"

#include <cstring>

#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"

namespace zv {

namespace fs = std::filesystem;

WriteResult ExportProfile(const MouseSettings& working, const fs::path& file) {
    // The current slot is always written as section number 0, so an exported file reads back the
    // same way whatever slot it came from; ImportProfile reads section 0 in turn.
    return WriteProfile(working.Profiles[working.Current], 0, file, true);
}

std::u16string ImportedProfileName(const fs::path& file) {
    const std::string utf8 = file.filename().string();
    std::u16string name = Utf8ToUtf16(utf8);
    // Drops the last four characters, e.g. "Game.ini" gives "Game"; a name of four or fewer
    // characters gives an empty name.
    name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::u16string();
    return name.substr(0, CutLength(name, kNameChars - 1));
}

void FillDefaultProfileNames(MouseSettings& s, std::u16string_view defaultText) {
    for (int i = 0; i < kProfileCount; ++i) {
        auto& name = s.Profiles[i].Profil_Name;
        if (FieldText(name).empty()) {
            // Slot i gets number i + 1, so slot 2 becomes "<defaultText> 3".
            SetFieldText(name, std::u16string(defaultText) + u" " + AsciiToUtf16(std::to_string(i + 1)));
        }
    }
}

void MakeProfileNameUnique(MouseSettings& s, const std::u16string& baseName) {
    ProfileSettings& current = s.Profiles[s.Current];
    int n = 0;
    const int total = std::min(s.Totle, kProfileCount);
    for (int i = 0; i < total; ++i) {
        // Only other profiles whose name is exactly the current one count; the current slot itself
        // is skipped.
        if (i == s.Current || FieldText(s.Profiles[i].Profil_Name) != FieldText(current.Profil_Name)) {
            continue;
        }
        ++n;
        const std::u16string suffix = u"(" + AsciiToUtf16(std::to_string(n)) + u")";
        if (n == 1) {
            SetFieldText(current.Profil_Name, baseName + suffix);
        } else {
            std::u16string name(FieldText(current.Profil_Name));
            // Later rounds strip the three characters of the previous "(n)" before adding the
            // next: "Game(1)" clashes, becomes "Game" and then "Game(2)".
            name.resize(CutLength(name, name.size() >= 3 ? name.size() - 3 : 0));
            SetFieldText(current.Profil_Name, name + suffix);
        }
        i = -1;  // restart the walk with the new name
        if (n > kProfileCount) {
            break;  // cannot happen with six profiles; guards a loop on damaged data
        }
    }
}

Outcome<ProfileImportResult> ImportProfile(AppState& state, const fs::path& file) {
    IniLoadResult loaded = LoadIniDocument(file);
    if (loaded.status == IniReadStatus::Missing) {
        return {ProfileImportResult::FileMissing, "file not found"};
    }
    if (loaded.status == IniReadStatus::Unreadable) {
        return {ProfileImportResult::FileUnreadable, std::move(loaded.error)};
    }
    MouseSettings& s = state.copies.working;
    // The new name must differ from the names the window shows, so unnamed
    // slots take their default names before the comparison, as at a refresh.
    FillDefaultProfileNames(s, GetFuncString(IniFile(SkinFileForLanguage(s.lan_id)), kProfileNameCode));
    ProfileSettings& current = s.Profiles[s.Current];
    // The file's own name field is read here but replaced just below by the file-derived name.
    ReadProfile(current, 0, loaded.document, true);
    const std::u16string base = ImportedProfileName(file);
    SetFieldText(current.Profil_Name, base);
    MakeProfileNameUnique(s, base);
    s.ProfileSection[s.Current] = s.Current;

    // Profile section and "Setting" section in one write sequence.
    const fs::path& path = state.paths.mouse;
    IniLoadResult settingsFile = LoadIniDocument(path);
    // Only an unreadable settings file stops the import; a missing one is not checked, and the
    // write goes on with the document the load returned.
    if (settingsFile.status == IniReadStatus::Unreadable) {
        return {ProfileImportResult::SettingsNotWritten, std::move(settingsFile.error)};
    }
    WriteProfile(current, s.Current, settingsFile.document, false);
    WriteSettingSection(s, settingsFile.document);
    if (const WriteResult written = SaveIniDocument(path, settingsFile.document); !written) {
        return {ProfileImportResult::SettingsNotWritten, written.Reason()};
    }
    // Runs only after the save succeeded, since the full load replaces the working copy with what
    // the files hold.
    GetAllSetting(state);
    return {ProfileImportResult::Imported, {}};
}

void RestoreDefaults(MouseSettings& working) {
    RestoreProfileDefaults(working.Profiles[working.Current]);
    std::memset(working.BGFilesPath, 0, sizeof working.BGFilesPath);
}

bool ExportProfileWithDialog(const MouseSettings& working, FileDialogs& dialogs) {
    const auto file = dialogs.Ask(kExportProfileDialog);
    return file && ExportProfile(working, *file).Ok();
}

bool ImportProfileWithDialog(AppState& state, FileDialogs& dialogs,
                             const std::function<bool()>& mayDropEdits) {
    const auto file = dialogs.Ask(kImportProfileDialog);
    // An empty mayDropEdits is never called and lets the import go on.
    if (!file || (mayDropEdits && !mayDropEdits())) {
        return false;
    }
    return ImportProfile(state, *file) == ProfileImportResult::Imported;
}

fs::path ChoosePicture(FileDialogs& dialogs) {
    const auto file = dialogs.Ask(kChoosePictureDialog);
    return file ? fs::absolute(*file) : fs::path();
}

}  // namespace zv
