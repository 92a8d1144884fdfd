// One read of a settings file judges it for everyone: the helper takes only a
// whole file, the app's load keeps a copy of a damaged one, and the watcher
// takes nothing damaged or caught half-written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/appstate/FileChangeRules.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/SettingsDocument.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

void Replace(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = test::ReadFileBytes(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    test::WriteFileBytes(path, text);
}

TEST(ReadSettingsDocument, JudgesDamageAndWholenessFromOneRead) {
    test::TempDir tmp{"zv_sdoc_"};
    const fs::path path = tmp / "ZurideVizav";
    const struct {
        const char* name;
        std::function<void()> change;
        bool whole;      // the helper takes it
        bool damaged;    // the app keeps a copy and names what it reset
        bool undamaged;  // the watcher takes it
        int32_t dpiCur;  // of profile 0, as validated
    } cases[] = {
        {"sound", [] {}, true, false, true, 3},
        {"a value out of range is validated", [&] { Replace(path, "DPI_Cur=3", "DPI_Cur=42"); }, false, false,
         true, 3},
        {"a profile section missing takes defaults",
         [&] { Replace(path, "[Profile5Setting]", "[Profile9Setting]"); }, false, false, true, 3},
        {"a button entry that does not decode",
         [&] { Replace(path, "ButtonAssigned2=", "ButtonAssigned2=0"); }, false, true, false, 3},
        {"Totle outside 1..6", [&] { Replace(path, "Totle=6", "Totle=7"); }, false, true, false, 3},
        {"no Totle", [&] { Replace(path, "Totle=6", "Total=6"); }, false, true, false, 3},
        {"empty, as a writer that truncates first leaves it", [&] { test::WriteFileBytes(path, ""); }, false,
         false, false, 3},
        {"too large, refused unread", [&] { fs::resize_file(path, kSettingsFileMaxBytes + 1); }, false, false,
         false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        SettingsCopies defaults;
        ASSERT_EQ(LoadWorkingSettings(defaults, path).wroteDefaults, true);
        c.change();
        const SettingsDocument read = ReadSettingsDocument(path);
        EXPECT_EQ(read.Whole(), c.whole) << read.ProblemsText();
        EXPECT_EQ(read.Whole(), read.ProblemsText().empty());
        EXPECT_EQ(!read.damage.empty(), c.damaged);
        EXPECT_EQ(read.Undamaged(), c.undamaged);
        ASSERT_NE(read.settings, nullptr);
        EXPECT_EQ(read.settings->Profiles[0].DPI_Cur, c.dpiCur);

        // The app's load and its watcher judge by the same read.
        auto copies = std::make_unique<SettingsCopies>();
        const FullLoadReport load = LoadWorkingSettings(*copies, path);
        EXPECT_EQ(!load.damage.empty(), c.damaged);
        EXPECT_EQ(ReadSettingsOnDisk(path) != nullptr, c.undamaged);
    }
}

}  // namespace
}  // namespace zv
