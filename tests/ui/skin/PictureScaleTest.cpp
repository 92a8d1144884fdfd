// Pictures at the screen's pixel ratio: the loaders pick "name@2x.ext" where
// it fits, scale it down between 1 and 2, and fall back to the picture itself;
// cuts, copies and outlines keep working in logical pixels; and a window drawn
// at 2x shows the finer pictures, not the coarse ones enlarged.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "UiTestSupport.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinImage.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Vertical stripes one pixel wide: detail that only a picture drawn at its
// own pixels keeps.
QImage Stripes(QSize size, QRgb a, QRgb b) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, x % 2 ? a : b);
        }
    }
    return image;
}

class PictureScaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ClearPictureCache();
    }
    void TearDown() override {
        SetPictureScale(0);
        ClearPictureCache();
    }
    fs::path Path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
    fs::path Save(const char* name, const QImage& image) const {
        EXPECT_TRUE(image.save(QString::fromStdString(Path(name).string())));
        return Path(name);
    }
    QTemporaryDir dir_;
};

TEST_F(PictureScaleTest, TheLoadersPickTheVariantThatFitsTheScale) {
    // 1x: solid red; 2x: grey stripes. Both 8 x 6 logical pixels.
    QImage plain(8, 6, QImage::Format_ARGB32);
    plain.fill(qRgb(200, 0, 0));
    const fs::path both = Save("both.png", plain);
    Save("both@2x.png", Stripes({16, 12}, qRgb(0, 0, 0), qRgb(200, 200, 200)));
    const fs::path alone = Save("alone.png", plain);
    const fs::path damaged = Save("damaged.png", plain);
    std::ofstream(Path("damaged@2x.png"), std::ios::binary) << "not a picture";
    const fs::path odd = Save("odd.png", plain);
    Save("odd@2x.png", Stripes({15, 12}, qRgb(0, 0, 0), qRgb(200, 200, 200)));

    const struct {
        const char* name;
        const fs::path* path;
        double scale;
        QSize pixels;
        double ratio;
        bool finer;  // from the @2x file
    } cases[] = {
        {"1x", &both, 1.0, {8, 6}, 1.0, false},
        {"1.25x: the 2x scaled down", &both, 1.25, {10, 8}, 1.25, true},
        {"1.5x: the 2x scaled down", &both, 1.5, {12, 9}, 1.5, true},
        {"2x", &both, 2.0, {16, 12}, 2.0, true},
        {"3x: the finest there is", &both, 3.0, {16, 12}, 2.0, true},
        {"below 1 counts as 1", &both, 0.5, {8, 6}, 1.0, false},
        {"2x without a variant", &alone, 2.0, {8, 6}, 1.0, false},
        {"1.5x without a variant", &alone, 1.5, {8, 6}, 1.0, false},
        {"a damaged variant", &damaged, 2.0, {8, 6}, 1.0, false},
        {"a variant not twice anything", &odd, 2.0, {8, 6}, 1.0, false},
    };
    // Each load runs twice: the second is served from what the first kept, so
    // a picture kept for one scale must not answer another.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            for (const QImage& loaded :
                 {LoadAlphaImage(*c.path, c.scale), LoadPictureFile(*c.path, c.scale)}) {
                ASSERT_FALSE(loaded.isNull());
                EXPECT_EQ(loaded.size(), c.pixels);
                EXPECT_DOUBLE_EQ(loaded.devicePixelRatio(), c.ratio);
                EXPECT_EQ(PictureSize(loaded), QSize(8, 6)) << "the logical size never changes";
                EXPECT_EQ(qRed(loaded.pixel(0, 0)) == 200 && qGreen(loaded.pixel(0, 0)) == 0, !c.finer);
            }
        }
    }
    // Between 1 and 2 the stripes are blended (smooth), not dropped (nearest).
    const QImage blended = LoadAlphaImage(both, 1.5);
    bool between = false;
    for (int x = 0; x < blended.width(); ++x) {
        const int g = qGreen(blended.pixel(x, 3));
        between = between || (g > 20 && g < 180);
    }
    EXPECT_TRUE(between);

    // Without a scale the loaders follow the process's picture scale.
    SetPictureScale(2);
    EXPECT_DOUBLE_EQ(LoadAlphaImage(both).devicePixelRatio(), 2.0);
    SetPictureScale(1);
    EXPECT_DOUBLE_EQ(LoadAlphaImage(both).devicePixelRatio(), 1.0);
}

// Controls cut their pictures by logical rectangles; at 2x a cut drawn into a
// 2x window must land on the finer picture's own pixels, one to one.
TEST_F(PictureScaleTest, CutsAndCopiesOfAFinerPictureAreItsOwnPixels) {
    QImage fine = Stripes({40, 24}, qRgb(255, 255, 255), qRgb(10, 20, 30))
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    fine.setPixel(13, 9, qRgb(255, 0, 0));
    fine.setDevicePixelRatio(2);
    const struct {
        const char* name;
        IntRect rect;  // logical
        QRect expect;  // what the window shows, in its 2x pixels
    } cases[] = {
        {"inside", {3, 2, 11, 9}, {6, 4, 16, 14}},
        {"over the right and bottom edges", {15, 8, 30, 20}, {30, 16, 10, 8}},
        {"over the left and top edges", {-4, -3, 6, 5}, {0, 0, 12, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(c.rect.Width(), c.rect.Height());
        const QPoint shift(std::max(0, -c.rect.left) * 2, std::max(0, -c.rect.top) * 2);
        const QImage expected = fine.copy(c.expect);

        QImage drawn = CreateDib32(size.width(), size.height(), 2);
        ASSERT_EQ(drawn.size(), size * 2);
        QPainter p(&drawn);
        DrawPictureCut(p, QRect(QPoint(0, 0), size), CutBitmapRect(fine, c.rect), QRect(QPoint(0, 0), size));
        p.end();
        EXPECT_EQ(drawn.copy(QRect(shift, c.expect.size())).convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32));

        const QImage copy = CopyBitmapRect(fine, c.rect);
        EXPECT_DOUBLE_EQ(copy.devicePixelRatio(), 2.0);
        EXPECT_EQ(copy.copy(QRect(shift, c.expect.size())).convertToFormat(QImage::Format_RGB32),
                  expected.convertToFormat(QImage::Format_RGB32));
    }
}

// A window's outline is logical: a mask at 2x gives the outline its 1x
// form gives.
TEST_F(PictureScaleTest, AFinerMaskGivesTheSameOutline) {
    QImage mask(30, 20, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter(&mask).fillRect(QRect(3, 2, 20, 15), Qt::black);
    mask.setPixel(29, 19, qRgb(0, 0, 0));
    QImage fine = mask.scaled(60, 40);
    fine.setDevicePixelRatio(2);
    const std::optional<QRegion> coarse = RegionFromMask(mask);
    const std::optional<QRegion> sampled = RegionFromMask(fine);
    ASSERT_TRUE(coarse && sampled);
    EXPECT_EQ(*sampled, *coarse);
}

// Gradient energy: the sum of squared differences of neighbouring pixels'
// grey values. A sharp edge puts its whole step between two pixels; the same
// edge enlarged smoothly spreads it, and squares of parts sum to less than
// the square.
double EdgeDetail(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y + 1 < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const uchar* below = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); ++x) {
            const double dx = row[x + 1] - row[x];
            const double dy = below[x] - row[x];
            sum += dx * dx + dy * dy;
        }
    }
    return sum;
}

// Detail finer than the 1x grid: the energy of what differs within each 2 x 2
// block of a 2x picture. A 1x picture enlarged pixel for pixel has none (and
// the same gradient energy as the sharp one: its steps stay whole); one
// enlarged smoothly has little.
double FinerThanOneX(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    double within = 0;
    for (int y = 0; y + 1 < grey.height(); y += 2) {
        const uchar* a = grey.constScanLine(y);
        const uchar* b = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); x += 2) {
            const double mean = (a[x] + a[x + 1] + b[x] + b[x + 1]) / 4.0;
            for (const double v : {double(a[x]), double(a[x + 1]), double(b[x]), double(b[x + 1])}) {
                within += (v - mean) * (v - mean);
            }
        }
    }
    return within;
}

// A window drawn as the render tool draws it, at a picture scale.
QImage Snapshot(QWidget& window, double scale) {
    QImage image = CreateDib32(window.width(), window.height(), scale);
    QPainter p(&image);
    window.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

class ShippedPictureScaleTest : public test::ShippedSkinTest {
  protected:
    void TearDown() override {
        SetPictureScale(0);
        ClearPictureCache();
        test::ShippedSkinTest::TearDown();
    }
    QImage Render(double scale) {
        SetPictureScale(scale);
        ClearPictureCache();
        WarningWindow window(nullptr, 1);
        return Snapshot(window, scale).convertToFormat(QImage::Format_RGB32);
    }
};

// The warning window holds a picture and skinned buttons. At 2x each region
// carries clearly more edge detail than the 1x window enlarged smoothly (as
// the toolkit enlarges pictures), and detail finer than the 1x grid, which no
// enlargement of the 1x window has.
TEST_F(ShippedPictureScaleTest, AWindowAt2xIsSharperThanThe1xEnlarged) {
    const QImage one = Render(1);
    const QImage two = Render(2);
    ASSERT_EQ(two.size(), one.size() * 2);
    const auto entry = [](std::u16string_view section, std::u16string_view key) {
        const IntRect r = ReadSkinRect(section, key).rect;
        return QRect(r.left, r.top, r.Width(), r.Height());
    };
    for (const QRect& region : {entry(u"WARN_PIC", u"1"), entry(u"WARN_POS", u"2")}) {
        SCOPED_TRACE(testing::Message()
                     << region.x() << "," << region.y() << " " << region.width() << "x" << region.height());
        ASSERT_FALSE(region.isEmpty());
        const QRect twice(region.topLeft() * 2, region.size() * 2);
        const QImage fine = two.copy(twice);
        const QImage smooth =
            one.copy(region).scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage blocky =
            one.copy(region).scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        ASSERT_GT(EdgeDetail(smooth), 0);
        EXPECT_GT(EdgeDetail(fine) / EdgeDetail(smooth), 1.3);
        EXPECT_GT(FinerThanOneX(fine), 2 * std::max(FinerThanOneX(smooth), FinerThanOneX(blocky)));
    }
}

}  // namespace
}  // namespace zv
