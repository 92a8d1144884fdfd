/*
 * Tests that reading the mouse settings file gives its status, its problem text and its settings
 * from one read, so a file judged missing or damaged never comes with settings to apply. Each case
 * saves a known settings file into the temporary settings directory and damages it in one way. It
 * then checks the status, Valid(), and that the problem text contains an expected fragment and is
 * empty only for a sound file. A second test shows that macro entries are checked against the
 * stores only when store paths are given and the store can be read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../TempSettingsDir.h"
#include "core/common/Text.h"
#include "core/helper/AppliedSettings.h"
#include "core/macros/MacroStore.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/SettingsDocument.h"

namespace zv::helper {
namespace {

using AppliedSettingsTest = test::TempSettingsDir;

// Replaces the first occurrence of `from` in the file's text.
void Damage(const std::filesystem::path& path, const std::string& from, const std::string& to) {
    // The whole file is read as bytes and written back, so only the replaced span changes and the
    // rest of the saved text stays byte for byte.
    std::string text = test::ReadFileBytes(path);
    const size_t at = text.find(from);
    // Inside a void helper a failed ASSERT only returns from Damage: the file stays unchanged and
    // the test goes on, failing later on its status check.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    test::WriteFileBytes(path, text);
}

// The verdict and the settings come from one read: a file reported invalid
// is never handed out as settings to take into use.
TEST_F(AppliedSettingsTest, AcceptsOnlyWholeFilesAndSaysWhyOthersAreRefused) {
    MouseSettings saved = DefaultMouseSettings();
    // Three profiles are saved, so sections Profile0Setting to Profile2Setting exist for the cases
    // to damage or cut away.
    saved.Totle = 3;
    // Profile1 becomes the applied profile. The non-default function in its button 3 makes that
    // entry's saved text differ from the other profiles', so each Damage call hits the profile it
    // names.
    saved.Active = 1;
    saved.Profiles[1].ButtonAssigned[3].functionType = 161;
    using Status = AppliedSettings::Status;
    // The problem field is matched as a substring. For the sound case the empty fragment matches
    // any text, so the empty-problem check further down is what proves a sound file reports
    // nothing.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
        Status status;
        const char* problem;  // a part of the reported text
    } cases[] = {
        {"sound", [](auto&) {}, Status::Ok, ""},
        {"missing", [](auto& p) { std::filesystem::remove(p); }, Status::Missing, "file missing"},
        {"no header section", [](auto& p) { Damage(p, "[Setting]", "[Settin]"); }, Status::Damaged,
         "Setting: section missing"},
        {"no profile count", [](auto& p) { Damage(p, "Totle=3", "Totl=3"); }, Status::Damaged,
         "Totle missing"},
        {"profile count out of range", [](auto& p) { Damage(p, "Totle=3", "Totle=9"); }, Status::Damaged,
         "Totle 9 is out of range"},
        {"applied profile's section missing",
         [](auto& p) { Damage(p, "[Profile1Setting]", "[Profile7Setting]"); }, Status::Damaged,
         "Profile1Setting: section missing"},
        {"applied profile's button entry cut short",
         [](auto& p) { Damage(p, "ButtonAssigned3=04A1", "ButtonAssigned3=4A1"); }, Status::Damaged,
         "ButtonAssigned3 is damaged"},
        {"another profile's button entry cut short",
         [](auto& p) { Damage(p, "ButtonAssigned3=04D0", "ButtonAssigned3=4D0"); }, Status::Damaged,
         "Profile0Setting: ButtonAssigned3 is damaged"},
        {"cut in half", [](auto& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2); },
         Status::Damaged, "Profile2Setting: section missing"},
        {"a value out of range", [](auto& p) { Damage(p, "DPI_Cur=3", "DPI_Cur=42"); }, Status::Damaged,
         "DPI_Cur 42 is out of range"},
        {"not a settings file",
         [](auto& p) {
             // The length argument is needed because the literal holds NUL bytes, which would
             // otherwise end the string early and write fewer than six bytes.
             test::WriteFileBytes(p, std::string("\x7f"
                                                 "ELF\0\0",
                                                 6));
         },
         Status::Damaged, "Setting: section missing"},
        {"too large to be one, refused unread",
         [](auto& p) { std::filesystem::resize_file(p, kSettingsFileMaxBytes + 1); }, Status::Damaged,
         "unreadable: "},
    };
    // Every case starts from a freshly saved file, so damage from one case never carries into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old file is removed first because an earlier case may have left it missing, resized
        // past the limit or overwritten.
        std::filesystem::remove(paths.mouse);
        ASSERT_TRUE(SaveSettings(saved, paths.mouse).Ok());
        c.change(paths.mouse);
        const AppliedSettings read = ReadAppliedSettings(paths.mouse);
        EXPECT_EQ(read.status, c.status) << read.problem;
        // Valid() must agree with the status: only Ok is valid.
        EXPECT_EQ(read.Valid(), c.status == Status::Ok);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        EXPECT_EQ(read.problem.empty(), c.status == Status::Ok);
        // The content is checked only on a valid read, because a refused file is never handed out
        // as settings.
        if (read.Valid()) {
            EXPECT_EQ(read.settings.Active, 1);
            EXPECT_EQ(read.settings.Profiles[1].ButtonAssigned[3].functionType, 161);
            EXPECT_EQ(read.settings.Profiles[0].DPI_Cur, 3);
        }
    }
}

// Profile 0's button 3 is saved as a macro entry pointing at source index 4, while the macro store
// written next holds only the section for index 0.
TEST_F(AppliedSettingsTest, EntriesNamingSectionsTheStoresLackAreInvalidOnlyWhenTheStoresRead) {
    MouseSettings saved = DefaultMouseSettings();
    saved.Totle = 1;
    saved.Profiles[0].ButtonAssigned[3].functionType = kFuncMacro;
    saved.Profiles[0].ButtonAssigned[3].sourceIndex = 4;
    ASSERT_TRUE(SaveSettings(saved, paths.mouse).Ok());
    test::WriteFileBytes(paths.macro, "[" + Utf16ToUtf8(MacroSectionName(0)) + "]\r\n");
    // A directory at the bullet store's path makes that store unreadable. The refusal below still
    // comes from the readable macro store.
    std::filesystem::create_directory(paths.bullet);  // a store that cannot be read
    const AppliedSettings checked = ReadAppliedSettings(paths.mouse, paths.macro, paths.bullet);
    EXPECT_FALSE(checked.Valid());
    EXPECT_NE(checked.problem.find("macro store does not hold"), std::string::npos) << checked.problem;
    // Without store paths only the settings file itself is judged, and it is whole.
    EXPECT_TRUE(ReadAppliedSettings(paths.mouse).Valid()) << "without the stores the check is skipped";
    std::filesystem::remove(paths.macro);
    // Once the macro store is a directory it cannot be read either, and with no store able to say,
    // the entry is not held against the file.
    std::filesystem::create_directory(paths.macro);
    EXPECT_TRUE(ReadAppliedSettings(paths.mouse, paths.macro, paths.bullet).Valid())
        << "an unreadable store cannot say";
}

}  // namespace
}  // namespace zv::helper
