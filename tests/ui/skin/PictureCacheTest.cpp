// Decoded pictures are kept, but never served after the file changed.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "ui/skin/SkinImage.h"

namespace zv {
namespace {

TEST(PictureCacheTest, ARewrittenOrReplacedPictureIsDecodedAfresh) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path path = dir.filePath(QStringLiteral("p.png")).toStdString();
    const std::filesystem::path other = dir.filePath(QStringLiteral("q.png")).toStdString();
    auto write = [](const std::filesystem::path& to, QColor colour) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        return image.save(QString::fromStdString(to.string()));
    };
    const struct {
        const char* step;
        QColor colour;
        bool replace;  // written beside and renamed over, else rewritten in place
    } steps[] = {{"first", Qt::red, false},
                 {"rewritten in place, same size", Qt::green, false},
                 {"replaced by rename", Qt::blue, true},
                 {"rewritten again", Qt::white, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.replace) {
            ASSERT_TRUE(write(other, s.colour));
            std::filesystem::rename(other, path);
        } else {
            ASSERT_TRUE(write(path, s.colour));
        }
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(LoadAlphaImage(path).pixel(3, 3), s.colour.rgb());
            EXPECT_EQ(LoadPictureFile(path).pixel(3, 3), s.colour.rgb());
        }
    }
    std::filesystem::remove(path);
    EXPECT_TRUE(LoadAlphaImage(path).isNull()) << "a removed file is gone, whatever was kept";
}

// A large picture is decoded afresh until asked for twice, except within a
// batch, whose loads share one decode that the batch does not keep.
TEST(PictureCacheTest, ABatchSharesOneDecodeOfALargePictureAndKeepsItNoLonger) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path path = dir.filePath(QStringLiteral("large.png")).toStdString();
    QImage large(600, 600, QImage::Format_ARGB32);  // over the size kept at once
    large.fill(Qt::red);
    ASSERT_TRUE(large.save(QString::fromStdString(path.string())));
    ClearPictureCache();
    qint64 inBatch = 0;
    {
        const PictureLoadBatch batch;
        inBatch = LoadAlphaImage(path).cacheKey();
        EXPECT_EQ(LoadAlphaImage(path).cacheKey(), inBatch) << "shared within the batch";
    }
    const qint64 after = LoadAlphaImage(path).cacheKey();
    EXPECT_NE(after, inBatch) << "the batch's decode is not kept";
    EXPECT_EQ(LoadAlphaImage(path).cacheKey(), after) << "asked for again: kept from now on";
    ClearPictureCache();
}

}  // namespace
}  // namespace zv
