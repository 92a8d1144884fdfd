/*
 * Checks where settings and logs live and how program resources are found. Settings go below
 * XDG_CONFIG_HOME and logs below XDG_STATE_HOME. Resource paths are matched one part at a time
 * without regard to case, against folder listings that may be kept between lookups and must still
 * notice changes made after them. The tests also check that lookups from several threads answer
 * right and that the log writes only when LogEnabled is set. Each test points both XDG variables
 * into its own temporary folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class DataPathsTest : public ::testing::Test {
  protected:
    // Set before each test, overwriting any value already there, so every path below lands inside
    // the temporary folder.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    // Declared before root_, since members are initialised in that order and root_ is read from
    // tmp_.
    test::TempDir tmp_{"zv_paths_"};
    const fs::path root_ = tmp_.Path();
};

TEST_F(DataPathsTest, EnsureDataFolderCreatesBothLevelsOnceAndKeepsFiles) {
    // Creates both Qarv and ZurideVizav. The second call must succeed with the folder already
    // there and keep the file written into it.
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

// A regular file named Qarv blocks the folder: EnsureDataFolder returns false, and the file stays
// as it was.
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
    // Backslashes and forward slashes both separate parts, and each part is matched in its folder
    // without regard to case.
    EXPECT_EQ(ResolveProgramPath("Skins\\menu\\ITEM.PNG"), root_ / "skins" / "Menu" / "Item.png");
    EXPECT_EQ(ResolveProgramPath("skins/Menu/Item.png"), root_ / "skins" / "Menu" / "Item.png");
    // Nothing matches: the path as given, below the program folder.
    EXPECT_EQ(ResolveProgramPath("Skins\\none\\a.png"), root_ / "skins" / "none" / "a.png");
}

// Dated an hour back, as shipped folders are, so a listing taken now is one
// the lookup may keep and answer from later.
void DateBack(const fs::path& folder) {
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    // Sets both access and modification times, following links since the flags are 0.
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// Each case looks a name up once, changes the folder, and looks again: the
// second answer must see the change.
TEST_F(DataPathsTest, LookupsSeeFolderChangesMadeAfterThem) {
    // One lookup of skins\btn_mask.bmp before and after a change, with the files to start from and
    // the name expected each time.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::function<void(const fs::path& skins)> change;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"added with another case",
         {"Other.png"},
         [](const fs::path& skins) { std::ofstream(skins / "btn_Mask.BMP") << "x"; },
         "btn_mask.bmp",
         "btn_Mask.BMP"},
        {"renamed to another case",
         {"Btn_mask.bmp"},
         [](const fs::path& skins) { fs::rename(skins / "Btn_mask.bmp", skins / "BTN_MASK.bmp"); },
         "Btn_mask.bmp",
         "BTN_MASK.bmp"},
        {"removed",
         {"Btn_Mask.bmp"},
         [](const fs::path& skins) { fs::remove(skins / "Btn_Mask.bmp"); },
         "Btn_Mask.bmp",
         "btn_mask.bmp"},
        {"added with the old time set back",
         {"Other.png"},
         [](const fs::path& skins) {
             // The new file would change the folder's time, so setting it back hides the change
             // from a check on modification time alone.
             std::ofstream(skins / "BTN_mask.bmp") << "x";
             DateBack(skins);
         },
         "btn_mask.bmp",
         "BTN_mask.bmp"},
        {"folder replaced by one of the same time",
         {"Btn_mask.bmp"},
         [](const fs::path& skins) {
             // The new folder has the same path and the same time as the old one.
             fs::rename(skins, skins.parent_path() / "old_skins");
             fs::create_directory(skins);
             std::ofstream(skins / "btn_MASK.bmp") << "x";
             DateBack(skins);
         },
         "Btn_mask.bmp",
         "btn_MASK.bmp"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path base = root_ / std::to_string(i);
        const fs::path skins = base / "skins";
        fs::create_directories(skins);
        for (const auto& name : c.files) {
            std::ofstream(skins / name) << "x";
        }
        // Dated back so the first lookup's listing is one that may be kept.
        DateBack(skins);
        // Looked up before the change and looked up again after it.
        EXPECT_EQ(ResolveUnder(base, "skins\\btn_mask.bmp"), skins / c.before);
        c.change(skins);
        EXPECT_EQ(ResolveUnder(base, "skins\\btn_mask.bmp"), skins / c.after);
    }
}

TEST_F(DataPathsTest, OfSeveralNamesAlikeTheFirstListedWins) {
    const fs::path skins = root_ / "skins";
    fs::create_directories(skins);
    for (const char* name : {"pic.png", "PIC.png", "Pic.PNG", "pIc.png"}) {
        std::ofstream(skins / name) << "x";
    }
    DateBack(skins);
    // The first entry in directory order is the one every lookup must return, on both rounds.
    const fs::path first = fs::directory_iterator(skins)->path();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ResolveUnder(root_, "skins/PiC.pNg"), first);
    }
}

// Several threads over more folders than are kept at once, so some look up
// while another starts the kept folders over.
TEST_F(DataPathsTest, ConcurrentLookupsOverManyFoldersAnswerRight) {
    // 80 folders, each dated back, with one picture named after its number.
    constexpr int kFolders = 80;
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = root_ / ("Folder" + std::to_string(f));
        fs::create_directories(folder);
        std::ofstream(folder / ("Pic" + std::to_string(f) + ".png")) << "x";
        DateBack(folder);
    }
    DateBack(root_);
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (int k = 0; k < kFolders; ++k) {
                    // Because 7 and 80 share no factor, each thread visits every folder once per
                    // round, and each thread starts at a different place.
                    const int f = (k * 7 + t * 13) % kFolders;
                    const std::string n = std::to_string(f);
                    const fs::path folder = root_ / ("Folder" + n);
                    // Each thread counts its wrong answers in its own slot, so no counter is
                    // shared. The first lookup matches an existing file spelled in another case.
                    wrong[t] += ResolveUnder(root_, "folder" + n + "\\PIC" + n + ".PNG") !=
                                folder / ("Pic" + n + ".png");
                    // No mask file exists, so the answer is the matched folder joined with the
                    // file name as given.
                    wrong[t] += ResolveUnder(root_, "FOLDER" + n + "\\pic" + n + "_mask.bmp") !=
                                folder / ("pic" + n + "_mask.bmp");
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(DataPathsTest, LogWritesOnlyWhenSwitchedOn) {
    // The log starts switched off, and a write then does not even create the state folder.
    ASSERT_EQ(LogEnabled, 0);
    WriteLog("GetAllSetting_in");
    EXPECT_FALSE(fs::exists(root_ / "state"));

    LogEnabled = 1;
    WriteLog("first", 1);
    WriteLog("second");
    LogEnabled = 0;
    // The log file is read once LogEnabled is back at 0.
    std::ifstream in(LogFilePath());
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(LogFilePath(), root_ / "state" / "Qarv" / "LOG" / "Qarv ZurideVizav.log");
    // A timestamp hh:mm:ss:mmm of 12 characters, then " ::  " and the message, gives 22 characters
    // for "first".
    ASSERT_EQ(a.size(), 22u);  // "hh:mm:ss:mmm ::  first"
    EXPECT_EQ(a.substr(12), " ::  first");
    EXPECT_EQ(a[2], ':');
    EXPECT_EQ(b.substr(12), " ::  second");
}

}  // namespace
}  // namespace zv
