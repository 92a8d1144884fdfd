#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class DataPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    test::TempDir tmp_{"zv_paths_"};
    const fs::path root_ = tmp_.Path();
};

TEST_F(DataPathsTest, EnsureDataFolderCreatesBothLevelsOnceAndKeepsFiles) {
    EXPECT_TRUE(EnsureDataFolder());
    const fs::path data = root_ / "config" / "Qarv" / "ZurideVizav";
    EXPECT_TRUE(fs::is_directory(data));
    std::ofstream(data / "ZurideVizav") << "[Setting]\r\n";
    EXPECT_TRUE(EnsureDataFolder());
    EXPECT_TRUE(fs::exists(data / "ZurideVizav"));
    const SettingsPaths paths = DefaultSettingsPaths();
    EXPECT_EQ(paths.mouse, data / "ZurideVizav");
    EXPECT_EQ(paths.macro, data / "MacroSetting");
    EXPECT_EQ(paths.bullet, data / "BulletSetting");
}

TEST_F(DataPathsTest, AFileInTheWayIsNotReplaced) {
    fs::create_directories(root_ / "config");
    std::ofstream(root_ / "config" / "Qarv") << "not a folder";
    EXPECT_FALSE(EnsureDataFolder());
    EXPECT_TRUE(fs::is_regular_file(root_ / "config" / "Qarv"));
}

TEST_F(DataPathsTest, ResourcePathsResolveWithoutRegardToCase) {
    fs::create_directories(root_ / "skins" / "Menu");
    std::ofstream(root_ / "skins" / "Menu" / "Item.png") << "x";
    SetProgramFolder(root_);
    EXPECT_EQ(ResolveProgramPath("Skins\\menu\\ITEM.PNG"), root_ / "skins" / "Menu" / "Item.png");
    EXPECT_EQ(ResolveProgramPath("skins/Menu/Item.png"), root_ / "skins" / "Menu" / "Item.png");
    // Nothing matches: the path as given, below the program folder.
    EXPECT_EQ(ResolveProgramPath("Skins\\none\\a.png"), root_ / "skins" / "none" / "a.png");
}

TEST_F(DataPathsTest, LogWritesOnlyWhenSwitchedOn) {
    ASSERT_EQ(LogEnabled, 0);
    WriteLog("GetAllSetting_in");
    EXPECT_FALSE(fs::exists(root_ / "state"));

    LogEnabled = 1;
    WriteLog("first", 1);
    WriteLog("second");
    LogEnabled = 0;
    std::ifstream in(LogFilePath());
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(LogFilePath(), root_ / "state" / "Qarv" / "LOG" / "Qarv ZurideVizav.log");
    ASSERT_EQ(a.size(), 22u);  // "hh:mm:ss:mmm ::  first"
    EXPECT_EQ(a.substr(12), " ::  first");
    EXPECT_EQ(a[2], ':');
    EXPECT_EQ(b.substr(12), " ::  second");
}

}  // namespace
}  // namespace zv
