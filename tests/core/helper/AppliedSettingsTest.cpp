#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../TempSettingsDir.h"
#include "core/helper/AppliedSettings.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv::helper {
namespace {

using AppliedSettingsTest = test::TempSettingsDir;

// Replaces the first occurrence of `from` in the file's text.
void Damage(const std::filesystem::path& path, const std::string& from, const std::string& to) {
    std::string text = test::ReadFileBytes(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    test::WriteFileBytes(path, text);
}

TEST_F(AppliedSettingsTest, AcceptsSoundFilesAndRefusesDamagedOnes) {
    MouseSettings saved = DefaultMouseSettings();
    saved.Totle = 3;
    saved.Active = 1;
    saved.Profiles[1].ButtonAssigned[3].functionType = 161;
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
        AppliedSettings::Status status;
    } cases[] = {
        {"sound", [](auto&) {}, AppliedSettings::Status::Ok},
        {"missing", [](auto& p) { std::filesystem::remove(p); }, AppliedSettings::Status::Missing},
        {"no header section", [](auto& p) { Damage(p, "[Setting]", "[Settin]"); }, AppliedSettings::Status::Damaged},
        {"profile count out of range", [](auto& p) { Damage(p, "Totle=3", "Totle=9"); },
         AppliedSettings::Status::Damaged},
        {"applied profile's section missing", [](auto& p) { Damage(p, "[Profile1Setting]", "[Profile7Setting]"); },
         AppliedSettings::Status::Damaged},
        {"applied profile's button entry cut short", [](auto& p) { Damage(p, "ButtonAssigned3=04A1", "ButtonAssigned3=4A1"); },
         AppliedSettings::Status::Damaged},
        {"another profile's button entry cut short", [](auto& p) { Damage(p, "ButtonAssigned3=04D0", "ButtonAssigned3=4D0"); },
         AppliedSettings::Status::Ok},
        {"a value out of range is validated, not refused", [](auto& p) { Damage(p, "DPI_Cur=3", "DPI_Cur=42"); },
         AppliedSettings::Status::Ok},
        {"not a settings file", [](auto& p) { test::WriteFileBytes(p, std::string("\x7f" "ELF\0\0", 6)); },
         AppliedSettings::Status::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(paths.mouse);
        ASSERT_TRUE(SaveSettings(saved, paths.mouse).Ok());
        c.change(paths.mouse);
        const AppliedSettings read = ReadAppliedSettings(paths.mouse);
        EXPECT_EQ(read.status, c.status) << read.problem;
        EXPECT_EQ(read.problem.empty(), c.status == AppliedSettings::Status::Ok);
        if (read.status == AppliedSettings::Status::Ok) {
            EXPECT_EQ(read.settings.Active, 1);
            EXPECT_EQ(read.settings.Profiles[1].ButtonAssigned[3].functionType, 161);
            EXPECT_EQ(read.settings.Profiles[0].DPI_Cur, 3);
        }
    }
}

}  // namespace
}  // namespace zv::helper
