/*
 * Checks how a profile is moved in and out of an INI file: the imported name comes from the file
 * name, and a name that clashes with another live profile gets a "(n)" suffix. Export leaves the
 * settings file alone. Import reloads the state so the working and applied copies match.
 * RestoreDefaults touches only the working copy, and the dialog wrappers do nothing when
 * cancelled. Most tests call GetAllSetting on a FreshState first, then edit state.copies.working
 * before the call they check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "../TempSettingsDir.h"
#include "core/profiles/ProfileTransfer.h"

namespace zv {
namespace {

using ProfileTransferTest = test::TempSettingsDir;

// Sets a slot's name through SetFieldText, so the tests can plant clashing names in chosen slots.
void Name(MouseSettings& s, int slot, std::u16string_view name) {
    SetFieldText(s.Profiles[slot].Profil_Name, name);
}
// Copies the name out as an owned string, so it can still be compared after later calls rewrite
// the struct.
std::u16string NameOf(const MouseSettings& s, int slot) {
    return std::u16string(FieldText(s.Profiles[slot].Profil_Name));
}

// Exactly four characters are dropped: "abc" and "abcd" both give an empty name. The non-ASCII
// "Zürich" comes back whole. 80 'n's plus ".ini" leaves 80 characters, and the result is cut to
// 49.
TEST(ProfileNames, ComeFromTheFileNameWithoutItsLastFourCharacters) {
    EXPECT_EQ(ImportedProfileName("/x/y/Fast.ini"), u"Fast");
    EXPECT_EQ(ImportedProfileName("a.ini"), u"a");
    EXPECT_EQ(ImportedProfileName("abc"), u"");
    EXPECT_EQ(ImportedProfileName("abcd"), u"");
    EXPECT_EQ(ImportedProfileName("Zürich.ini"), u"Zürich");
    EXPECT_EQ(ImportedProfileName(std::string(80, 'n') + ".ini").size(), 49u);
}

TEST(ProfileNames, TheUniqueNameWalkRestartsAfterEachRename) {
    // Static storage is zeroed with memset, so every slot beyond the ones named starts with an
    // empty name.
    static MouseSettings s;
    std::memset(&s, 0, sizeof s);
    s.Totle = 6;
    s.Current = 1;
    Name(s, 3, u"Fast");
    Name(s, 1, u"Fast");
    // Slot 1 is current and slot 3 also holds "Fast", so slot 1 becomes "Fast(1)".
    MakeProfileNameUnique(s, u"Fast");
    EXPECT_EQ(NameOf(s, 1), u"Fast(1)");

    Name(s, 4, u"Fast(1)");
    Name(s, 1, u"Fast");
    // "Fast" clashes with slot 3 and "Fast(1)" clashes with slot 4, so the walk starts again with
    // each candidate and ends at "Fast(2)".
    MakeProfileNameUnique(s, u"Fast");
    EXPECT_EQ(NameOf(s, 1), u"Fast(2)");

    // Profiles at or beyond Totle do not count.
    s.Totle = 3;
    // With Totle 3 only slots 0 to 2 are compared, so slots 3 and 4 no longer clash with slot 1.
    Name(s, 1, u"Fast");
    MakeProfileNameUnique(s, u"Fast");
    EXPECT_EQ(NameOf(s, 1), u"Fast");
}

// Exports profile 0 with a few fields changed, then imports the file into slot 2. The whole
// imported struct must equal the exported one except for its name.
TEST_F(ProfileTransferTest, ExportAndImportKeepEveryFieldButTheName) {
    AppState& state = FreshState();
    GetAllSetting(state);
    MouseSettings& s = state.copies.working;
    ProfileSettings& p = s.Profiles[0];
    p.DPI_Cur = 5;
    p.light_Color[2] = 0x123456;
    p.ButtonAssigned[2].functionType = 0xC5;
    p.ButtonAssigned[2].sourceIndex = 0;
    SetFieldText(p.ExeName[4], u"game ü");
    Name(s, 0, u"Mine");
    // The file's bytes are taken before export, so any write by ExportProfile would show up as a
    // difference.
    const std::string settingsBefore = ReadBytes(paths.mouse);
    ASSERT_TRUE(ExportProfile(s, dir / "Fast.ini"));
    EXPECT_EQ(ReadBytes(paths.mouse), settingsBefore);  // export never touches the settings file

    static ProfileSettings exported;
    // Copied before the import, which reloads the state and could overwrite profile 0.
    exported = p;
    s.Current = 2;
    // This name exists only in the working copy, yet it still makes the import pick "Fast(1)".
    Name(s, 4, u"Fast");
    ASSERT_EQ(ImportProfile(state, dir / "Fast.ini"), ProfileImportResult::Imported);
    const MouseSettings& after = state.copies.working;
    EXPECT_EQ(after.Current, 2);
    const ProfileSettings& imported = after.Profiles[2];
    EXPECT_EQ(NameOf(after, 2), u"Fast(1)");
    static ProfileSettings expected;
    expected = exported;
    SetFieldText(expected.Profil_Name, u"Fast(1)");
    // Compares every byte, padding and unused text included, against the exported profile renamed
    // to "Fast(1)".
    EXPECT_EQ(std::memcmp(&imported, &expected, sizeof expected), 0);
    // The reload dropped the unapplied rename of profile 4.
    EXPECT_EQ(NameOf(after, 4), u"");
    // After the import, the applied copy equals the working copy byte for byte.
    EXPECT_EQ(std::memcmp(&state.copies.applied, &after, sizeof after), 0);
}

// With no profile section in the file, the profile takes the default values (DPI_Cur 3, button 3
// function 208). It is still named from the file, and a file that does not exist gives
// FileMissing.
TEST_F(ProfileTransferTest, ImportOfAFileWithoutTheSectionGivesDefaults) {
    AppState& state = FreshState();
    GetAllSetting(state);
    WriteBytes(dir / "Other.ini", "[Nothing]\r\nDPI_Cur=1\r\n");
    state.copies.working.Profiles[0].DPI_Cur = 6;
    ASSERT_EQ(ImportProfile(state, dir / "Other.ini"), ProfileImportResult::Imported);
    EXPECT_EQ(state.copies.working.Profiles[0].DPI_Cur, 3);
    EXPECT_EQ(state.copies.working.Profiles[0].ButtonAssigned[3].functionType, 208);
    EXPECT_EQ(NameOf(state.copies.working, 0), u"Other");
    EXPECT_EQ(ImportProfile(state, dir / "missing.ini"), ProfileImportResult::FileMissing);
}

TEST_F(ProfileTransferTest, RestoreDefaultsChangesOnlyTheWorkingCopy) {
    AppState& state = FreshState();
    GetAllSetting(state);
    MouseSettings& s = state.copies.working;
    s.Current = 1;
    s.Profiles[1].DPI_Cur = 0;
    s.Profiles[1].POLLRATE_VALUE = 0;
    s.Profiles[1].light_bright = 1;
    s.Profiles[1].GamingMode = 1;
    SetFieldText(s.BGFilesPath, u"/pics/bg.jpg");
    // Saved first, so the later byte comparison shows that RestoreDefaults writes nothing to disk.
    ASSERT_TRUE(SaveSettings(s, paths.mouse));
    const std::string saved = ReadBytes(paths.mouse);
    // Slot 1 is the current slot here. Its DPI, poll rate and brightness go back to 3, 2 and 5,
    // and the background path is cleared.
    RestoreDefaults(s);
    EXPECT_EQ(s.Profiles[1].DPI_Cur, 3);
    EXPECT_EQ(s.Profiles[1].POLLRATE_VALUE, 2);
    EXPECT_EQ(s.Profiles[1].light_bright, 5);
    EXPECT_EQ(s.Profiles[1].GamingMode, 1);  // left alone by the reset, and valid
    EXPECT_EQ(FieldText(s.BGFilesPath), u"");
    EXPECT_EQ(ReadBytes(paths.mouse), saved);
}

// The window names unnamed slots "Profile N" before the user can import, so
// an imported name is compared with those names, never with empty ones.
TEST_F(ProfileTransferTest, ImportComparesWithTheDefaultNamesTheWindowShows) {
    // Builds a program folder whose language files map FUNC_STRING 10 to "Profile", the word the
    // default names "Profile N" are made from.
    const std::filesystem::path program = dir / "program";
    std::filesystem::create_directories(program / "Lan");
    for (const char* lan : {"skin_Cs.ini", "skin_En.ini"}) {
        WriteBytes(program / "Lan" / lan, Crlf({"[FUNC_STRING]", "10=Profile"}));
    }
    // The program folder is global, so the old one is kept and put back at the end of the test.
    const std::filesystem::path previousProgram = ProgramFolder();
    SetProgramFolder(program);

    // One import: the file to export and import, the current slot, the Totle to set, slots to name
    // first, and the name expected in the current slot.
    struct Case {
        const char* file;
        int slot;
        int totle;
        std::vector<std::pair<int, const char16_t*>> named;
        const char16_t* expected;
    };
    const Case cases[] = {
        // A file name of four characters gives an empty name, which no longer
        // matches the unnamed slots.
        {"abcd", 0, 6, {}, u""},
        {"Profile 3.ini", 0, 6, {}, u"Profile 3(1)"},
        {"Profile 3.ini", 2, 6, {}, u"Profile 3"},  // its own slot does not count
        {"Profile 5.ini", 0, 3, {}, u"Profile 5"},  // beyond Totle does not count
        {"Profile 3.ini", 0, 6, {{2, u"Mine"}}, u"Profile 3"},
        {"Mine.ini", 1, 6, {{2, u"Mine"}}, u"Mine(1)"},
    };
    // Each case exports the default profile 0 under the given file name, then sets Totle, Current
    // and the planted names before importing. For example, "Profile 3.ini" imported into slot 0
    // meets slot 2's shown name "Profile 3" and becomes "Profile 3(1)".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AppState& state = FreshState();
        GetAllSetting(state);
        MouseSettings& s = state.copies.working;
        ASSERT_TRUE(ExportProfile(s, dir / c.file));
        s.Totle = c.totle;
        s.Current = c.slot;
        for (const auto& [slot, name] : c.named) {
            Name(s, slot, name);
        }
        ASSERT_EQ(ImportProfile(state, dir / c.file), ProfileImportResult::Imported);
        EXPECT_EQ(NameOf(state.copies.working, c.slot), c.expected);
    }

    static MouseSettings s;
    std::memset(&s, 0, sizeof s);
    Name(s, 1, u"Kept");
    // Only empty slots are filled: slot 1 keeps "Kept", and slot 0 gets a name built from 60 'x's,
    // cut to 49 characters.
    FillDefaultProfileNames(s, std::u16string(60, u'x'));
    EXPECT_EQ(NameOf(s, 0).size(), 49u);
    EXPECT_EQ(NameOf(s, 1), u"Kept");
    FillDefaultProfileNames(s, u"P");
    EXPECT_EQ(NameOf(s, 0).size(), 49u);  // named by the first fill
    SetProgramFolder(previousProgram);
}

// A GivenPathDialogs with no answer acts as a cancelled dialog. Export and import then return
// false, and ChoosePicture returns an empty path. `asked` records the last dialog description
// used, so it shows which dialog was asked and that the picture dialog defaults to ".jpg".
TEST_F(ProfileTransferTest, CancelledDialogsChangeNothing) {
    AppState& state = FreshState();
    GetAllSetting(state);
    GivenPathDialogs dialogs;
    EXPECT_FALSE(ExportProfileWithDialog(state.copies.working, dialogs));
    EXPECT_EQ(dialogs.asked, &kExportProfileDialog);
    EXPECT_FALSE(ImportProfileWithDialog(state, dialogs));
    EXPECT_EQ(ChoosePicture(dialogs), std::filesystem::path());
    EXPECT_EQ(std::string(dialogs.asked->defaultExtension), ".jpg");
    dialogs.answer = dir / "p.jpg";
    EXPECT_EQ(ChoosePicture(dialogs), dir / "p.jpg");
}

}  // namespace
}  // namespace zv
