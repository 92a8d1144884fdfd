#include <gtest/gtest.h>

#include <cstring>

#include "../TempSettingsDir.h"
#include "core/profiles/ProfileTransfer.h"

namespace zv {
namespace {

using ProfileTransferTest = test::TempSettingsDir;

void Name(MouseSettings& s, int slot, std::u16string_view name) {
    SetFieldText(s.Profiles[slot].Profil_Name, name);
}
std::u16string NameOf(const MouseSettings& s, int slot) {
    return std::u16string(FieldText(s.Profiles[slot].Profil_Name));
}

TEST(ProfileNames, ComeFromTheFileNameWithoutItsLastFourCharacters) {
    EXPECT_EQ(ImportedProfileName("/x/y/Fast.ini"), u"Fast");
    EXPECT_EQ(ImportedProfileName("a.ini"), u"a");
    EXPECT_EQ(ImportedProfileName("abc"), u"");
    EXPECT_EQ(ImportedProfileName("abcd"), u"");
    EXPECT_EQ(ImportedProfileName("Zürich.ini"), u"Zürich");
    EXPECT_EQ(ImportedProfileName(std::string(80, 'n') + ".ini").size(), 49u);
}

TEST(ProfileNames, TheUniqueNameWalkRestartsAfterEachRename) {
    static MouseSettings s;
    std::memset(&s, 0, sizeof s);
    s.Totle = 6;
    s.Current = 1;
    Name(s, 3, u"Fast");
    Name(s, 1, u"Fast");
    MakeProfileNameUnique(s, u"Fast");
    EXPECT_EQ(NameOf(s, 1), u"Fast(1)");

    Name(s, 4, u"Fast(1)");
    Name(s, 1, u"Fast");
    MakeProfileNameUnique(s, u"Fast");
    EXPECT_EQ(NameOf(s, 1), u"Fast(2)");

    // Profiles at or beyond Totle do not count.
    s.Totle = 3;
    Name(s, 1, u"Fast");
    MakeProfileNameUnique(s, u"Fast");
    EXPECT_EQ(NameOf(s, 1), u"Fast");
}

TEST_F(ProfileTransferTest, ExportAndImportKeepEveryFieldButTheName) {
    AppState& state = FreshState();
    GetAllSetting(state, {});
    MouseSettings& s = state.copies.working;
    ProfileSettings& p = s.Profiles[0];
    p.DPI_Cur = 5;
    p.light_Color[2] = 0x123456;
    p.ButtonAssigned[2].functionType = 0xC5;
    p.ButtonAssigned[2].sourceIndex = 0;
    SetFieldText(p.ExeName[4], u"game ü");
    Name(s, 0, u"Mine");
    const std::string settingsBefore = ReadBytes(MouseSettingsPath());
    ASSERT_TRUE(ExportProfile(s, dir / "Fast.ini"));
    EXPECT_EQ(ReadBytes(MouseSettingsPath()), settingsBefore);  // export never touches the settings file

    static ProfileSettings exported;
    exported = p;
    s.Current = 2;
    Name(s, 4, u"Fast");
    ASSERT_EQ(ImportProfile(state, dir / "Fast.ini"), ProfileImportResult::Imported);
    const MouseSettings& after = state.copies.working;
    EXPECT_EQ(after.Current, 2);
    const ProfileSettings& imported = after.Profiles[2];
    EXPECT_EQ(NameOf(after, 2), u"Fast(1)");
    static ProfileSettings expected;
    expected = exported;
    SetFieldText(expected.Profil_Name, u"Fast(1)");
    EXPECT_EQ(std::memcmp(&imported, &expected, sizeof expected), 0);
    // The reload dropped the unapplied rename of profile 4.
    EXPECT_EQ(NameOf(after, 4), u"");
    EXPECT_EQ(std::memcmp(&state.copies.applied, &after, sizeof after), 0);
}

TEST_F(ProfileTransferTest, ImportOfAFileWithoutTheSectionGivesDefaults) {
    AppState& state = FreshState();
    GetAllSetting(state, {});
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
    GetAllSetting(state, {});
    MouseSettings& s = state.copies.working;
    s.Current = 1;
    s.Profiles[1].DPI_Cur = 0;
    s.Profiles[1].POLLRATE_VALUE = 0;
    s.Profiles[1].light_bright = 1;
    s.Profiles[1].GamingMode = 1;
    SetFieldText(s.BGFilesPath, u"/pics/bg.jpg");
    ASSERT_TRUE(SaveSettings(s, MouseSettingsPath()));
    const std::string saved = ReadBytes(MouseSettingsPath());
    RestoreDefaults(s);
    EXPECT_EQ(s.Profiles[1].DPI_Cur, 3);
    EXPECT_EQ(s.Profiles[1].POLLRATE_VALUE, 2);
    EXPECT_EQ(s.Profiles[1].light_bright, 5);
    EXPECT_EQ(s.Profiles[1].GamingMode, 1);  // left alone by the reset, and valid
    EXPECT_EQ(FieldText(s.BGFilesPath), u"");
    EXPECT_EQ(ReadBytes(MouseSettingsPath()), saved);
}

TEST_F(ProfileTransferTest, CancelledDialogsChangeNothing) {
    AppState& state = FreshState();
    GetAllSetting(state, {});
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
