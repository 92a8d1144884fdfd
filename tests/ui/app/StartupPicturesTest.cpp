// A start that finds its pictures kept by an earlier one draws exactly what a
// start that decodes and composes them draws, and a changed picture is never
// answered from what was kept.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>

#include "core/settings/DataPaths.h"
#include "core/settings/MouseSettings.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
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
    // One start of the window as the app makes it, with the kept pictures or
    // without them; every picture decoded afresh as in a new process.
    View Start(bool kept, double scale = 1) {
        SetPictureScale(scale);
        StartupPictureCache::Shared().Open(kept ? CacheFile() : fs::path(), kept ? "test program" : "", scale);
        ClearPictureCache();
        MainWindow window;
        EXPECT_TRUE(window.InitDialog());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.StartupFinished(); }));
        return {window.RenderImage().convertToFormat(QImage::Format_RGB32), window.mask()};
    }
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

}  // namespace
}  // namespace zv
