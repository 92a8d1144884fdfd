// Start-up pictures kept on disk: what one run keeps the next finds, unchanged;
// another program's file or a damaged one is ignored whole; entries a run did
// not ask for are dropped when it writes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ui/skin/StartupPictureCache.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    fs::path Path() const { return fs::path(dir_.path().toStdString()); }

  private:
    QTemporaryDir dir_;
};

QImage Sample(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(1, 1, w / 2, h / 2, QColor(10, 200, 30, 128));
    return image;
}

QRegion SampleOutline() {
    QRegion r(QRect(0, 0, 100, 50));
    r -= QRect(0, 0, 7, 3);
    r -= QRect(90, 40, 10, 10);
    return r;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class StartupPictureCacheTest : public ::testing::Test {
  protected:
    fs::path File() const { return dir_.Path() / "cache" / "startup-pictures"; }
    // One run: opens, asks or keeps through `use`, saves.
    bool Run(const std::string& stamp, const std::function<void(StartupPictureCache&)>& use) {
        StartupPictureCache cache;
        cache.Open(File(), stamp);
        use(cache);
        return cache.Save();
    }
    void KeepSamples() {
        ASSERT_TRUE(Run("program 1", [](StartupPictureCache& c) {
            c.Keep("a", Sample(30, 20, qRgba(200, 100, 50, 255)));
            c.Keep("b", Sample(3, 700, qRgba(0, 0, 0, 0)));
            c.Keep("outline", SampleOutline());
        }));
    }
    TempDir dir_;
};

TEST_F(StartupPictureCacheTest, WhatOneRunKeepsTheNextFindsUnchanged) {
    KeepSamples();
    StartupPictureCache cache;
    cache.Open(File(), "program 1");
    EXPECT_EQ(cache.Picture("a"), Sample(30, 20, qRgba(200, 100, 50, 255)));
    EXPECT_EQ(cache.Picture("b"), Sample(3, 700, qRgba(0, 0, 0, 0)));
    ASSERT_TRUE(cache.Outline("outline").has_value());
    EXPECT_EQ(*cache.Outline("outline"), SampleOutline());
    EXPECT_TRUE(cache.Picture("c").isNull());
    EXPECT_FALSE(cache.Outline("a").has_value()) << "a picture is not an outline";
    EXPECT_TRUE(cache.Picture("outline").isNull());

    // Painting on a picture found copies it: the mapped file is never written.
    QImage found = cache.Picture("a");
    found.fill(Qt::blue);
    EXPECT_EQ(cache.Picture("a"), Sample(30, 20, qRgba(200, 100, 50, 255)));
}

// Everything kept was made for one picture scale: a file written at another
// is not served (a 1x background in a 2x window would be drawn soft, a 2x one
// in a 1x window twice too large), and a picture keeps its pixel ratio.
TEST_F(StartupPictureCacheTest, WhatOneScaleKeptIsNotServedAtAnother) {
    QImage fine = Sample(60, 40, qRgba(200, 100, 50, 255));
    fine.setDevicePixelRatio(2);
    const struct {
        double written, read;
        bool found;
    } cases[] = {{1, 2, false}, {2, 1, false}, {1.5, 1.25, false}, {2, 2, true}, {1.5, 1.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "written at " << c.written << ", read at " << c.read);
        fs::remove(File());
        {
            StartupPictureCache cache;
            cache.Open(File(), "program 1", c.written);
            cache.Keep("a", fine);
            cache.Keep("outline", SampleOutline());
            ASSERT_TRUE(cache.Save());
        }
        StartupPictureCache cache;
        cache.Open(File(), "program 1", c.read);
        const QImage found = cache.Picture("a");
        EXPECT_EQ(!found.isNull(), c.found);
        EXPECT_EQ(cache.Outline("outline").has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(found, fine);
            EXPECT_DOUBLE_EQ(found.devicePixelRatio(), 2.0);
        }
    }
}

TEST_F(StartupPictureCacheTest, AnotherProgramsFileIsIgnored) {
    KeepSamples();
    StartupPictureCache cache;
    cache.Open(File(), "program 2");
    EXPECT_TRUE(cache.Picture("a").isNull());
    EXPECT_FALSE(cache.Outline("outline").has_value());
}

TEST_F(StartupPictureCacheTest, EntriesARunDidNotAskForAreDroppedWhenItWrites) {
    KeepSamples();
    ASSERT_TRUE(Run("program 1", [](StartupPictureCache& c) {
        EXPECT_FALSE(c.Picture("a").isNull());
        c.Keep("c", Sample(5, 5, qRgba(1, 2, 3, 255)));
    }));
    StartupPictureCache cache;
    cache.Open(File(), "program 1");
    EXPECT_FALSE(cache.Picture("a").isNull());
    EXPECT_FALSE(cache.Picture("c").isNull());
    EXPECT_TRUE(cache.Picture("b").isNull());
    EXPECT_FALSE(cache.Outline("outline").has_value());
}

TEST_F(StartupPictureCacheTest, ARunThatKeptNothingLeavesTheFileAlone) {
    KeepSamples();
    const std::string before = ReadAll(File());
    const auto written = fs::last_write_time(File());
    ASSERT_TRUE(Run("program 1", [](StartupPictureCache& c) { EXPECT_FALSE(c.Picture("a").isNull()); }));
    EXPECT_EQ(fs::last_write_time(File()), written);
    EXPECT_EQ(ReadAll(File()), before);
}

TEST_F(StartupPictureCacheTest, AClosedCacheFindsNothingAndWritesNothing) {
    StartupPictureCache cache;
    cache.Keep("a", Sample(4, 4, qRgba(9, 9, 9, 255)));
    EXPECT_TRUE(cache.Picture("a").isNull());
    EXPECT_TRUE(cache.Save());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(StartupPictureCacheTest, WhatIsKeptAfterTheWriteWaitsForTheNextRun) {
    StartupPictureCache cache;
    cache.Open(File(), "program 1");
    cache.Keep("a", Sample(4, 4, qRgba(9, 9, 9, 255)));
    ASSERT_TRUE(cache.Save());
    cache.Keep("late", Sample(4, 4, qRgba(9, 9, 9, 255)));
    EXPECT_TRUE(cache.Save());
    StartupPictureCache next;
    next.Open(File(), "program 1");
    EXPECT_FALSE(next.Picture("a").isNull());
    EXPECT_TRUE(next.Picture("late").isNull());
}

TEST_F(StartupPictureCacheTest, AFailedWriteKeepsTheOldFile) {
    KeepSamples();
    const std::string before = ReadAll(File());
    // The folder cannot be made: a file stands where it should be.
    const fs::path blocked = dir_.Path() / "blocked";
    WriteAll(blocked, "x");
    StartupPictureCache elsewhere;
    elsewhere.Open(blocked / "startup-pictures", "program 1");
    elsewhere.Keep("a", Sample(4, 4, qRgba(9, 9, 9, 255)));
    EXPECT_FALSE(elsewhere.Save());
    EXPECT_EQ(ReadAll(File()), before);
}

// Every damage a file can come to: nothing found, nothing crashes, and the
// next write replaces it with a sound file.
TEST_F(StartupPictureCacheTest, DamagedFilesAreIgnoredWhole) {
    KeepSamples();
    const std::string good = ReadAll(File());
    ASSERT_GT(good.size(), 200u);
    const size_t indexAt = [&] {
        uint64_t v = 0;
        std::memcpy(&v, good.data() + 16, 8);
        return size_t(v);
    }();
    const auto overwrite = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    const auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The first index entry: count, key length, key "a", kind, width, height,
    // bytes per line, format, offset, size.
    const size_t firstEntry = indexAt + 4;
    const size_t width = firstEntry + 4 + 1 + 4;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 36)},
        {"truncated in the data", good.substr(0, good.size() / 2)},
        {"truncated in the index", good.substr(0, good.size() - 3)},
        {"longer than written", good + "tail"},
        {"another magic", overwrite(0, "ZVSTPIC9")},
        {"index count beyond the entries", overwrite(indexAt, u32(1000))},
        {"key longer than the index", overwrite(firstEntry, u32(0x7fffffff))},
        {"unknown kind", overwrite(firstEntry + 5, u32(7))},
        {"width beyond the data", overwrite(width, u32(8000))},
        {"zero height", overwrite(width + 4, u32(0))},
        {"short lines", overwrite(width + 8, u32(4))},
        {"foreign format", overwrite(width + 12, u32(QImage::Format_Indexed8))},
        {"data beyond the file", overwrite(width + 16, std::string("\xff\xff\xff\x0f\0\0\0\0", 8))},
        {"garbage", std::string(4096, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(File(), c.bytes);
        StartupPictureCache cache;
        cache.Open(File(), "program 1");
        EXPECT_TRUE(cache.Picture("a").isNull());
        EXPECT_TRUE(cache.Picture("b").isNull());
        EXPECT_FALSE(cache.Outline("outline").has_value());
    }
    KeepSamples();
    StartupPictureCache cache;
    cache.Open(File(), "program 1");
    EXPECT_FALSE(cache.Picture("a").isNull());
}

// Damage inside a block that leaves the index sound: only that entry misses
// (the caller decodes it again); the rest are served.
TEST_F(StartupPictureCacheTest, ABlockWhoseChecksumFailsIsAMissAlone) {
    KeepSamples();
    const std::string good = ReadAll(File());
    const auto blockOf = [&](const std::string& key, size_t fieldsAfterKind) {
        uint64_t indexAt = 0, offset = 0;
        std::memcpy(&indexAt, good.data() + 16, 8);
        const size_t keyAt =
            good.find(std::string(4, '\0').replace(0, 1, 1, char(key.size())) + key, indexAt);
        EXPECT_NE(keyAt, std::string::npos) << key;
        std::memcpy(&offset, good.data() + keyAt + 4 + key.size() + 4 + fieldsAfterKind * 4, 8);
        return size_t(offset);
    };
    const struct {
        const char* what;
        size_t at;  // a byte inside the block
        bool aFound, bFound, outlineFound;
    } cases[] = {
        {"a pixel of a", blockOf("a", 5) + 30 * 4 * 3 + 5, false, true, true},
        {"a pixel of b", blockOf("b", 5) + 699 * 12, true, false, true},
        {"a rectangle of the outline", blockOf("outline", 1) + 5, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes[c.at] = char(bytes[c.at] ^ 0x20);
        WriteAll(File(), bytes);
        StartupPictureCache cache;
        cache.Open(File(), "program 1");
        EXPECT_EQ(cache.Picture("a").isNull(), !c.aFound);
        EXPECT_EQ(cache.Picture("b").isNull(), !c.bFound);
        EXPECT_EQ(cache.Outline("outline").has_value(), c.outlineFound);
        if (c.aFound) {
            EXPECT_EQ(cache.Picture("a"), Sample(30, 20, qRgba(200, 100, 50, 255)));
        }
    }
}

// Another program cuts the file short (or empties it) while the app runs:
// what it then asks for misses, and the app lives on. Run in a child, so that
// dying of it fails this test rather than ending the test program.
TEST_F(StartupPictureCacheTest, AFileCutShortWhileOpenIsAMissNotACrash) {
    KeepSamples();
    const uintmax_t full = fs::file_size(File());
    for (const uintmax_t cutTo : {uintmax_t(0), full / 2}) {
        SCOPED_TRACE(cutTo);
        KeepSamples();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StartupPictureCache cache;
            cache.Open(File(), "program 1");
            fs::resize_file(File(), cutTo);
            const QImage a = cache.Picture("a");
            const QImage b = cache.Picture("b");
            const bool sound = (a.isNull() || a == Sample(30, 20, qRgba(200, 100, 50, 255))) &&
                               (b.isNull() || b == Sample(3, 700, qRgba(0, 0, 0, 0)));
            _exit(sound ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    }
}

// A start killed while writing the file leaves "<file>.new<pid>" behind; the
// next start removes those of writers that are gone, and only those.
TEST_F(StartupPictureCacheTest, TemporariesOfDeadWritersAreRemovedAtOpen) {
    KeepSamples();
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        _exit(0);
    }
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const auto temporary = [&](const std::string& tail) { return fs::path(File().string() + tail); };
    const struct {
        std::string tail;
        bool removed;
    } cases[] = {
        {".new" + std::to_string(gone), true},
        {".new" + std::to_string(getpid()), true},    // this process has not begun writing
        {".new" + std::to_string(getppid()), false},  // a living writer may be at it
        {".newer", false},                            // not one of ours
    };
    for (const auto& c : cases) {
        WriteAll(temporary(c.tail), std::string(1000, 'x'));
    }
    StartupPictureCache cache;
    cache.Open(File(), "program 1");
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(temporary(c.tail)), !c.removed) << c.tail;
    }
    EXPECT_FALSE(cache.Picture("a").isNull()) << "the file itself stays";
}

TEST_F(StartupPictureCacheTest, AnOutlineOutOfOrderIsDamage) {
    KeepSamples();
    std::string bytes = ReadAll(File());
    // Swap the first two rectangles of the outline's block: its bands then run
    // bottom to top.
    const size_t indexAt = [&] {
        uint64_t v = 0;
        std::memcpy(&v, bytes.data() + 16, 8);
        return size_t(v);
    }();
    const std::string key = "outline";
    const size_t keyAt = bytes.find(key, indexAt);
    ASSERT_NE(keyAt, std::string::npos);
    uint64_t offset = 0;
    std::memcpy(&offset, bytes.data() + keyAt + key.size() + 4 + 4, 8);
    std::string first = bytes.substr(size_t(offset), 16);
    std::string second = bytes.substr(size_t(offset) + 16, 16);
    bytes.replace(size_t(offset), 16, second);
    bytes.replace(size_t(offset) + 16, 16, first);
    WriteAll(File(), bytes);
    StartupPictureCache cache;
    cache.Open(File(), "program 1");
    EXPECT_FALSE(cache.Outline("outline").has_value());
}

TEST(FileStampTest, NamesTheFileAsItIsNow) {
    TempDir dir;
    const fs::path file = dir.Path() / "p.png";
    EXPECT_EQ(FileStamp(file), "none:" + file.string());
    WriteAll(file, "one");
    EXPECT_EQ(FileStamp(file), "") << "just written: a second write in the same tick would keep its times";
    const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(file, settled);
    const std::string first = FileStamp(file);
    EXPECT_NE(first.find(file.string()), std::string::npos);
    EXPECT_EQ(FileStamp(file), first);

    // Rewritten with its old time put back: the status-change time tells.
    WriteAll(file, "two");
    fs::last_write_time(file, settled);
    EXPECT_NE(FileStamp(file), first);

    const std::string second = FileStamp(file);
    fs::rename(file, dir.Path() / "q.png");
    WriteAll(file, "two");
    fs::last_write_time(file, settled);
    EXPECT_NE(FileStamp(file), second) << "another file under the same name";
}

}  // namespace
}  // namespace zv
