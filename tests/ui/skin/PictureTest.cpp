/*
 * Checks how skin pictures are loaded, cut and drawn, and how masks become window outlines. The
 * loaders must premultiply alpha with the floor rule, and must give a null image for missing,
 * damaged or hostile files without blocking. Mask images become regions. Cuts of a picture must
 * draw exactly as full-size copies do. Skin text must break only at escaped line breaks, and a
 * window takes its background and outline from the skin. Each PictureTest case writes its inputs
 * as encoded bytes into its own temporary folder, and small helpers build masks and compare
 * regions by the points they hold.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <fstream>

#include "UiTestSupport.h"
#include "core/skin/MaskRuns.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    fs::path Path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
    // Writes the bytes under the name in the test's folder and returns that path, so a test can
    // pass the result straight to a loader.
    fs::path WriteBytes(const char* name, const QByteArray& bytes) const {
        std::ofstream(Path(name), std::ios::binary).write(bytes.data(), bytes.size());
        return Path(name);
    }
    static QByteArray Encode(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    QTemporaryDir dir_;
};

TEST_F(PictureTest, AlphaPicturesArePremultipliedWithTheFloorRule) {
    QImage straight(2, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(50, 100, 200, 128));  // red 50, green 100, blue 200
    straight.setPixel(1, 0, qRgba(255, 255, 255, 1));
    const QImage loaded = LoadAlphaImage(WriteBytes("a.png", Encode(straight, "PNG")));
    ASSERT_EQ(loaded.format(), QImage::Format_ARGB32_Premultiplied);
    // Reads the raw 32-bit words, because pixel() would hand back unpremultiplied values and hide
    // what the loader stored.
    const auto* px = reinterpret_cast<const uint32_t*>(loaded.constScanLine(0));
    EXPECT_EQ(px[0], 0x80193264u);  // alpha 128, red 25, green 50, blue 100
    // Alpha 1 with white: 255 * 1 / 255 = 1, so each colour channel stores 1.
    EXPECT_EQ(px[1], 0x01000000u | 0x010101u * 1);

    // A picture without alpha keeps its pixels.
    QImage opaque(1, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(10, 20, 30));
    const QImage rgb = LoadAlphaImage(WriteBytes("b.bmp", Encode(opaque, "BMP")));
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(LoadPictureFile(Path("b.bmp")).pixel(0, 0), qRgb(10, 20, 30));
}

// Every file here must give a null image from both loaders, and no load may hang or allocate the
// claimed size.
TEST_F(PictureTest, MissingDamagedAndHostileFilesGiveEmptyPictures) {
    QImage big(64, 64, QImage::Format_ARGB32);
    big.fill(Qt::red);
    const QByteArray png = Encode(big, "PNG");
    WriteBytes("truncated.png", png.left(png.size() / 2));
    WriteBytes("empty.jpg", QByteArray());
    WriteBytes("garbage.bmp", QByteArray(300, '\x42'));
    // A valid PNG header claiming 100000 x 100000 pixels.
    QByteArray huge = png.left(33);
    // In a PNG the width sits at bytes 16 to 19 and the height at 20 to 23, both big-endian,
    // inside the header chunk.
    huge[16] = 0, huge[17] = 1, huge[18] = char(0x86), huge[19] = char(0xA0);
    huge[20] = 0, huge[21] = 1, huge[22] = char(0x86), huge[23] = char(0xA0);
    uint32_t crc = 0xFFFFFFFFu;  // the header chunk's CRC-32 over type and data
    // The CRC covers the chunk type at bytes 12 to 15 and the 13 data bytes, so 12 through 28; the
    // decoder would reject the file early if the CRC were wrong.
    for (int i = 12; i < 29; ++i) {
        crc ^= uint8_t(huge[i]);
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is XORed in only on a set bit.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) {
        // The CRC is stored big-endian at bytes 29 to 32, right after the chunk data.
        huge[29 + i] = char(crc >> (24 - 8 * i));
    }
    WriteBytes("huge.png", huge);
    // A reader that opens a FIFO waits for a writer that never comes, so a loader that simply
    // opened it would stall the loop below.
    ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0600), 0);
    fs::create_directory(Path("folder.png"));
    {
        // Larger than any picture may be: refused before reading.
        std::ofstream sparse(Path("sparse.jpg"), std::ios::binary);
        // Seeking one byte past the limit and writing one byte gives a sparse file larger than the
        // limit without writing that much data.
        sparse.seekp(std::streamoff(kMaxPictureFileBytes) + 1);
        sparse.put('x');
    }
    QElapsedTimer timer;
    timer.start();
    for (const char* name : {"missing.png", "truncated.png", "empty.jpg", "garbage.bmp", "huge.png",
                             "fifo.png", "folder.png", "sparse.jpg"}) {
        EXPECT_TRUE(LoadPictureFile(Path(name)).isNull()) << name;
        EXPECT_TRUE(LoadAlphaImage(Path(name)).isNull()) << name;
    }
    EXPECT_LT(timer.elapsed(), 5000);  // nothing blocked on the FIFO
    EXPECT_TRUE(CopyBitmapRect(QImage(), {0, 0, 5, 5}).isNull());
    EXPECT_FALSE(RegionFromMask(QImage()).has_value());
}

// Black pixels mark the inside and white the outside, the convention that RegionFromMask reads.
QImage Mask(int w, int h, const std::function<bool(int, int)>& inside) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            row[x] = inside(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return image;
}

// Regions are compared by the points they hold, not by how they are banded.
bool SameShape(const QRegion& a, const QRegion& b) {
    // The symmetric difference is empty exactly when both regions cover the same points.
    return a.xored(b).isEmpty();
}

int64_t Area(const QRegion& region) {
    int64_t area = 0;
    for (const QRect& r : region) {
        // A region's rectangles do not overlap, so the sum of their areas equals the number of
        // points.
        area += int64_t(r.width()) * r.height();
    }
    return area;
}

TEST_F(PictureTest, MaskRegions) {
    EXPECT_TRUE(RegionFromMask(Mask(30, 20, [](int, int) { return false; }))->isEmpty());
    EXPECT_TRUE(
        SameShape(*RegionFromMask(Mask(30, 20, [](int, int) { return true; })), QRegion(0, 0, 30, 20)));
    EXPECT_TRUE(SameShape(*RegionFromMask(Mask(1, 1, [](int, int) { return true; })), QRegion(0, 0, 1, 1)));
    EXPECT_TRUE(RegionFromMask(Mask(1, 1, [](int, int) { return false; }))->isEmpty());

    // Alternating columns: one rectangle per inside pixel, far more than one
    // batch; the batched region equals the region built in one go.
    const QImage stripes = Mask(100, 60, [](int x, int) { return x % 2 == 1; });
    const std::vector<IntRect> runs = MaskRuns(reinterpret_cast<const uint32_t*>(stripes.constBits()), 100,
                                               60, size_t(stripes.bytesPerLine() / 4));
    ASSERT_EQ(runs.size(), 3000u);
    const QRegion batched = *RegionFromMask(stripes);
    // Passing runs.size() as the count builds the whole region in one go, for comparison with the
    // batched result.
    EXPECT_TRUE(SameShape(batched, RegionFromRuns(runs, runs.size())));
    EXPECT_EQ(Area(batched), 3000);
    // Column 1 is odd and so inside; column 2 is even and outside.
    EXPECT_TRUE(batched.contains(QPoint(1, 59)));
    EXPECT_FALSE(batched.contains(QPoint(2, 59)));

    // A 4000 x 4000 outline.
    const QImage disc = Mask(4000, 4000, [](int x, int y) {
        const int dx = x - 2000, dy = y - 2000;
        return dx * dx + dy * dy < 1900 * 1900;
    });
    const QRegion round = *RegionFromMask(disc);
    EXPECT_TRUE(round.contains(QPoint(2000, 2000)));
    EXPECT_FALSE(round.contains(QPoint(10, 10)));
    // With dy = 0 a point is inside when |dx| < 1900, so x runs from 101 to 3899: 3799 pixels
    // wide, and the same holds vertically.
    EXPECT_EQ(round.boundingRect(), QRect(101, 101, 3799, 3799));
}

TEST_F(PictureTest, CopyRectCutsAndPadsTransparent) {
    QImage source(4, 4, QImage::Format_ARGB32_Premultiplied);
    source.fill(qRgb(1, 2, 3));
    source.setPixel(3, 3, qRgb(9, 9, 9));
    // The rectangle runs from (3,3) to (5,5), but the 4 x 4 source has only (3,3) inside it, so
    // the other three pixels are padded transparent.
    const QImage cut = CopyBitmapRect(source, {3, 3, 5, 5});
    ASSERT_EQ(cut.size(), QSize(2, 2));
    EXPECT_EQ(cut.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(cut.pixel(1, 1), 0u);
}

// A cut keeps only what lies inside its source, yet draws as the full-size
// copy does: one to one, and stretched from its top-left part.
TEST_F(PictureTest, CutsDrawAsTheFullSizeCopyAndKeepOnlyWhatTheSourceHas) {
    QImage source(20, 12, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            source.setPixel(x, y, qRgba(x * 10, y * 20, 100, 255));
        }
    }
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const struct {
        const char* name;
        const QImage* source;
        IntRect rect;
        QSize kept;
    } cases[] = {
        {"inside", &source, {3, 2, 11, 9}, {8, 7}},
        {"over the right and bottom edges", &source, {15, 8, 30, 20}, {5, 4}},
        {"over the left and top edges", &source, {-4, -3, 6, 5}, {6, 5}},
        {"far larger than the source", &source, {-2000, -2000, 2000, 2000}, {20, 12}},
        {"wholly outside", &source, {4000, 10, 4010, 20}, {0, 0}},
        {"a source in another format", &rgb, {-4, 5, 10, 30}, {10, 7}},
    };
    // Target sizes are drawn at the cut's own size, smaller than it and larger than it, so
    // stretching is checked as well as one-to-one drawing.
    const QSize targets[] = {{0, 0}, {7, 5}, {50, 40}};  // {0, 0}: the cut's own size
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureCut cut = CutBitmapRect(*c.source, c.rect);
        EXPECT_EQ(cut.part.size(), c.kept);
        // A cut shares the source's pixels only when the source is already premultiplied ARGB32
        // and something of it is kept; an RGB32 source or an empty cut gives another image.
        EXPECT_EQ(cut.image.cacheKey() == source.cacheKey(), c.source == &source && !c.kept.isEmpty())
            << "a source in the controls' format is shared, not copied";
        const QImage full = CopyBitmapRect(*c.source, c.rect);
        for (QSize size : targets) {
            // An empty target stands for the full copy's own size.
            size = size.isEmpty() ? full.size() : size;
            QImage expected(size, QImage::Format_ARGB32_Premultiplied), drawn = expected;
            expected.fill(0);
            drawn.fill(0);
            // The source part is clipped to both the copy and the target, so the stretched cases
            // draw from the copy's top-left part.
            const QRect from(0, 0, std::min(full.width(), size.width()),
                             std::min(full.height(), size.height()));
            QPainter(&expected).drawImage(expected.rect(), full, from);
            QPainter painter(&drawn);
            DrawPictureCut(painter, drawn.rect(), cut, from);
            painter.end();
            EXPECT_EQ(drawn, expected) << size.width() << "x" << size.height();
        }
    }
}

class SkinTextTest : public test::SkinTest {};

// Rows of the picture that hold any non-background pixel, as bands.
int InkBands(const QImage& image) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            ink = qAlpha(image.pixel(x, y)) != 0;
        }
        // A band is counted on its first inked row only.
        bands += ink && !inBand;
        inBand = ink;
    }
    return bands;
}

TEST_F(SkinTextTest, EscapedLineBreaksDrawTwoLinesAndMissingEntriesDrawNothing) {
    // WARN_TEXT 17 of the sample skin holds "\r\n".
    const std::u16string text = SkinIni().GetString(u"WARN_TEXT", u"17");
    ASSERT_NE(text.find(u"\\r\\n"), std::u16string::npos);
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter p(&image);
        p.setFont(SkinFont(19));
        p.setPen(Qt::white);
        DrawSkinText(p, u"WARN_POS", u"12", kDtCenter, text);  // no word break: only the escape breaks
    }
    EXPECT_EQ(InkBands(image), 2);
    image.fill(0);
    {
        QPainter p(&image);
        // A key absent from the skin must leave the image untouched.
        DrawSkinText(p, u"WARN_POS", u"no such key", kDtCenter);
    }
    EXPECT_EQ(InkBands(image), 0);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

class SkinWindowTest : public test::SkinTest {};

// The sample skin's Main background is 900 x 620, and its outline leaves out the corner and the
// top edge.
TEST_F(SkinWindowTest, BackgroundAndOutlineFromTheSkin) {
    QWidget window;
    const QImage background = LoadWindowBackground(u"Main");
    EXPECT_EQ(background.size(), QSize(900, 620));
    window.resize(background.size());
    EXPECT_TRUE(ApplySkinOutline(&window));
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(window.mask().contains(QPoint(450, 300)));
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(window.mask().contains(QPoint(450, 2)));

    // Without the skin: no background, and the "error" report for the outline.
    SetSkinFile(test::SampleSkinFolder() / "Lan" / "none.ini");
    EXPECT_TRUE(LoadWindowBackground(u"Main").isNull());
    QWidget plain;
    EXPECT_FALSE(ApplySkinOutline(&plain));
    // The failed outline must add exactly one report to the fixture's error count, and the window
    // must be left without a mask.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(plain.mask().isEmpty());
}

}  // namespace
}  // namespace zv
