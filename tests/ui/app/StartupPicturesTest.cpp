// A start that finds its pictures kept by an earlier one, or by the build in
// the program folder, draws exactly what a start that decodes and composes
// them draws, and a changed picture or skin file is never answered from what
// was kept.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/FirstStartLanguage.h"
#include "core/settings/MouseSettings.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "platform/ProgramBuildId.h"
#include "ui/app/MainWindow.h"
#include "ui/app/MainWindowRoom.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class StartupPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        SetProgramFolder(ZV_APP_DIR);
        SetSkinErrorReporter([](QWidget*) {});
        EnsureDataFolder();
        SetSettingsPaths(DefaultSettingsPaths());
    }
    void TearDown() override {
        SetPictureScale(0);
        StartupPictureCache::Shared().Open({}, {});
        StartupPictureCache::Shared().OpenShipped({}, {}, {}, 1);
        ClearPictureCache();
        SetSkinErrorReporter(nullptr);
        SetSkinFile(SkinFileForLanguage(1));
    }
    fs::path Config() const { return fs::path(config_.path().toStdString()); }
    fs::path CacheFile() const { return Config() / "cache" / "startup-pictures"; }

    struct View {
        QImage picture;
        QRegion outline;
    };
    // One start of the window as the app makes it, with the user's kept
    // pictures or without them, and with the program folder's (Shipped) or
    // without; every picture decoded afresh as in a new process.
    View Start(bool kept, double scale = 1, bool shipped = false) {
        SetPictureScale(scale);
        StartupPictureCache& cache = StartupPictureCache::Shared();
        cache.Open(kept ? CacheFile() : fs::path(), kept ? "test program" : "", scale);
        cache.OpenShipped(shipped ? Shipped(scale) : fs::path(), ProgramFolder(), kTestBuild, scale);
        ClearPictureCache();
        MainWindow window;
        EXPECT_TRUE(window.InitDialog());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.StartupFinished(); }));
        return {window.RenderImage().convertToFormat(QImage::Format_RGB32), window.mask()};
    }
    static fs::path Shipped(double scale) { return StartupPictureCache::ShippedFile(ProgramFolder(), scale); }
    static constexpr const char* kTestBuild = "test build";
    void SetUserPicture(const fs::path& picture) {
        MouseSettings s;
        ResetSettings(s);
        (void)LoadSettings(s, MouseSettingsPath());
        SetFieldText(s.BGFilesPath, Utf8ToUtf16(picture.string()));
        ASSERT_TRUE(SaveSettings(s, MouseSettingsPath()));
    }

    QTemporaryDir config_;
};

// At each picture scale: the 2x backgrounds are four times the bytes of the
// 1x ones and must still be kept, and come back at their pixel ratio.
TEST_F(StartupPicturesTest, AKeptStartDrawsWhatAComposedStartDraws) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        fs::remove(CacheFile());
        const View composed = Start(true, scale);
        ASSERT_TRUE(fs::exists(CacheFile())) << "the first start keeps what it worked out";
        const auto written = fs::last_write_time(CacheFile());

        const View kept = Start(true, scale);
        EXPECT_EQ(fs::last_write_time(CacheFile()), written) << "everything was found: nothing to write";
        EXPECT_EQ(kept.picture, composed.picture);
        EXPECT_FALSE(kept.outline.isEmpty());
        EXPECT_EQ(kept.outline, composed.outline);
        EXPECT_EQ(Start(false, scale).picture, composed.picture);
    }
}

TEST_F(StartupPicturesTest, AChangedBackgroundPictureIsComposedAfresh) {
    const View before = Start(true);
    const fs::path picture = Config() / "picture.png";
    const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto paint = [&](Qt::GlobalColor colour) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
        fs::last_write_time(picture, settled);
    };
    paint(Qt::red);
    SetUserPicture(picture);

    const View red = Start(true);
    EXPECT_NE(red.picture, before.picture);
    EXPECT_EQ(Start(true).picture, red.picture) << "kept";
    EXPECT_EQ(Start(false).picture, red.picture);

    // The same name rewritten with another picture and its old time put back.
    paint(Qt::blue);
    const View blue = Start(true);
    EXPECT_NE(blue.picture, red.picture);
    EXPECT_EQ(blue.picture, Start(false).picture);

    // A picture written just now is composed but not kept: another write
    // within the same tick could not be told apart.
    QImage green(64, 64, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(QString::fromStdString(picture.string())));
    EXPECT_EQ(Start(true).picture, Start(false).picture);
}

// A program folder of the test's own: the built skin copied, every file an
// hour old (so the user's file keeps what is made of them), and the program
// folder's start-up pictures written for it as the build writes them.
class ShippedPicturesTest : public StartupPicturesTest {
  protected:
    void SetUp() override {
        StartupPicturesTest::SetUp();
        const fs::path app = Config() / "app";
        const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::create_directories(app);
        for (const char* folder : {"Lan", "skins"}) {
            fs::copy(fs::path(ZV_APP_DIR) / folder, app / folder, fs::copy_options::recursive);
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(app)) {
            fs::last_write_time(entry.path(), settled);
        }
        SetProgramFolder(app);
        SetFirstStartLanguage(kLanguageEnglish);
    }
    void TearDown() override {
        SetFirstStartLanguage(std::nullopt);
        StartupPicturesTest::TearDown();
        SetProgramFolder(ZV_APP_DIR);
    }
    // The build's step: a first start, collected for the program folder.
    void Ship(double scale = 1) {
        StartupPictureCache::Shared().CollectForShipping(ProgramFolder(), scale);
        (void)Start(false, scale);
        ASSERT_TRUE(StartupPictureCache::Shared().WriteShipped(Shipped(scale), kTestBuild));
        EXPECT_EQ(fs::status(Shipped(scale)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The file a skin entry names, in the program folder.
    static fs::path SkinPicture(std::u16string_view section, std::u16string_view key) {
        return SkinPath(std::string(room::kDefaultPictureFolder) +
                        Utf16ToUtf8(ReadSkinEntry(section, key).text));
    }
    static void Overwrite(const fs::path& file, const std::function<void(std::fstream&)>& change) {
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        change(stream);
    }
};

TEST_F(ShippedPicturesTest, AFirstStartDrawsFromTheProgramFolderWhatItWouldCompose) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Ship(scale);
        const View composed = Start(false, scale);
        fs::remove(CacheFile());
        const View shipped = Start(true, scale, true);
        EXPECT_EQ(shipped.picture, composed.picture);
        EXPECT_EQ(shipped.outline, composed.outline);
        EXPECT_FALSE(fs::exists(CacheFile())) << "everything came from the program folder: nothing to keep";
    }
}

// A skin file changed after the build, with its size kept: what was made of
// it is made afresh (and kept in the user's file), never taken from the
// program folder's file.
TEST_F(ShippedPicturesTest, AChangedSkinFileIsNeverDrawnFromTheProgramFolder) {
    SetSkinFile(SkinFileForLanguage(1));
    const struct {
        const char* name;
        fs::path file;
    } cases[] = {
        {"the mouse picture", SkinPicture(u"MOUSE_PIC", u"Mouse")},
        {"the window frame", SkinPicture(u"MAIN_PIC", u"FRRAME")},
        {"the language file", SkinFileForLanguage(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs::is_regular_file(c.file)) << c.file;
        const fs::path saved = Config() / "saved";
        fs::copy_file(c.file, saved, fs::copy_options::overwrite_existing);
        Ship();
        const View before = Start(false);

        if (c.file.extension() == ".ini") {
            // The mouse picture's place moved, the file's size kept: only its
            // content tells it from the file the build saw.
            std::string text;
            {
                std::ifstream in(c.file, std::ios::binary);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            const size_t at = text.find("[MOUSE_PIC]");
            ASSERT_NE(at, std::string::npos);
            const size_t line = text.find('\n', at) + 1;
            const size_t comma = text.find(',', line);
            ASSERT_NE(comma, std::string::npos);
            const size_t digit = text.find_first_of("0123456789", comma);
            text[digit] = text[digit] == '1' ? '2' : '1';
            Overwrite(c.file,
                      [&](std::fstream& out) { out.write(text.data(), std::streamsize(text.size())); });
        } else {
            // Every pixel inverted.
            QImage changed(QString::fromStdString(c.file.string()));
            ASSERT_FALSE(changed.isNull());
            changed.invertPixels();
            ASSERT_TRUE(changed.save(QString::fromStdString(c.file.string())));
        }
        fs::last_write_time(c.file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        SetSkinFile(SkinFileForLanguage(1));

        fs::remove(CacheFile());
        const View after = Start(true, 1, true);
        EXPECT_NE(after.picture, before.picture);
        EXPECT_EQ(after.picture, Start(false).picture);
        EXPECT_TRUE(fs::exists(CacheFile()))
            << "what the program folder no longer holds is kept for the user";
        EXPECT_EQ(Start(true, 1, true).picture, after.picture) << "from both files";

        fs::copy_file(saved, c.file, fs::copy_options::overwrite_existing);
        fs::last_write_time(c.file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        SetSkinFile(SkinFileForLanguage(1));
    }
}

// A damaged or foreign program folder's file is ignored (wholly, or the
// damaged picture alone), and the window is drawn as a composed start draws.
TEST_F(ShippedPicturesTest, ADamagedProgramFolderFileIsIgnored) {
    const View composed = Start(false);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"pixels changed",
         [](const fs::path& f) {
             Overwrite(f, [&](std::fstream& s) {
                 s.seekp(std::streamoff(fs::file_size(f) / 2));
                 s.write("\x5a\xa5\x5a\xa5", 4);
             });
         }},
        {"cut short",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"header changed",
         [](const fs::path& f) { Overwrite(f, [](std::fstream& s) { s.write("XX", 2); }); }},
        {"index changed",
         [](const fs::path& f) {
             Overwrite(f, [&](std::fstream& s) {
                 s.seekp(std::streamoff(fs::file_size(f) - 9));
                 s.write("\xff\xff\xff", 3);
             });
         }},
        {"another program's",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
             fs::rename(StartupPictureCache::ShippedFile(ProgramFolder(), 2), f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ship(1);
        Ship(2);
        c.damage(Shipped(1));
        fs::remove(CacheFile());
        EXPECT_EQ(Start(true, 1, true).picture, composed.picture);
    }
}

TEST(ProgramBuildIdTest, TheRunningProgramsIsItsFilesAndSurvivesACopy) {
    const std::string running = RunningProgramBuildId();
    EXPECT_EQ(running.size(), 40u) << "the linker writes a 160-bit build ID";
    EXPECT_EQ(ProgramFileBuildId("/proc/self/exe"), running);
    QTemporaryDir folder;
    const fs::path copy = fs::path(folder.path().toStdString()) / "copy";
    fs::copy_file("/proc/self/exe", copy);
    EXPECT_EQ(ProgramFileBuildId(copy), running);
    std::ofstream(copy, std::ios::trunc) << "#!/bin/sh\n";
    EXPECT_EQ(ProgramFileBuildId(copy), "");
    EXPECT_EQ(ProgramFileBuildId(folder.path().toStdString() + "/missing"), "");
}

}  // namespace
}  // namespace zv
