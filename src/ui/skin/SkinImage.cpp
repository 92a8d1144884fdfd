#include "ui/skin/SkinImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <cmath>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/skin/MaskRuns.h"
#include "core/skin/PixelOps.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv {

namespace {

// The whole file, or nothing: regular files only, bounded size, non-blocking
// open so a FIFO swapped in after the check cannot stall the read.
std::optional<QByteArray> ReadPictureBytes(const std::filesystem::path& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        std::uintmax_t(st.st_size) > kMaxPictureFileBytes) {
        close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += n;
    }
    close(fd);
    bytes.resize(got);
    return bytes;
}

QImage Decode(const std::filesystem::path& path) {
    std::optional<QByteArray> bytes = ReadPictureBytes(path);
    if (!bytes || bytes->isEmpty()) {
        return {};
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        return {};
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return {};
    }
    return image;
}

// Windows are built from the same pictures again and again (24 swatches cut
// from one window-sized template, every language change re-skins each
// control): decoded pictures are kept, keyed by the file's identity and its
// size and change times, so a replaced or rewritten file is decoded afresh.
enum class PictureKind { Plain, Alpha };

struct PictureKey {
    std::string path;
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modifiedNs;
    int64_t changedNs;
    PictureKind kind;
    int scalePercent;  // the scale the picture was made for
    auto Tie() const {
        return std::tie(path, device, inode, size, modifiedNs, changedNs, kind, scalePercent);
    }
    bool operator<(const PictureKey& o) const { return Tie() < o.Tie(); }
};

constexpr size_t kPictureCacheEntries = 256;
constexpr qsizetype kPictureKeptAtOnce = 512 * 1024;
constexpr qsizetype kPictureKeptOnDisk = 1024 * 1024;
constexpr qsizetype kPictureCacheBytes = 192 * 1024 * 1024;

std::mutex& PictureCacheMutex() {
    static std::mutex m;
    return m;
}
std::map<PictureKey, QImage>& PictureCache() {
    static std::map<PictureKey, QImage> cache;
    return cache;
}
std::set<PictureKey>& PictureSeenOnce() {
    static std::set<PictureKey> seen;
    return seen;
}
qsizetype& PictureCacheSize() {
    static qsizetype bytes = 0;
    return bytes;
}

// The open batches of this thread and the large pictures kept only for them.
thread_local int t_batchDepth = 0;
thread_local std::vector<PictureKey> t_batchKept;

QImage DecodeAlpha(const std::filesystem::path& path);

// Scales as whole percent: 1.25 and 1.5 are exact, and keys compare exactly.
int ScalePercent(double scale) {
    return int(std::lround(scale * 100));
}

// `path` is the file decoded (the picture or its @2x variant); the key holds
// the scale the picture is made for, so a picture made for one scale is never
// served at another.
template <typename Load>
QImage CachedPicture(const std::filesystem::path& path, PictureKind kind, double scale, Load&& load) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return load();  // the loader answers every refusal itself
    }
    const PictureKey key{path.string(),
                         st.st_dev,
                         st.st_ino,
                         st.st_size,
                         int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                         kind,
                         ScalePercent(scale)};
    {
        std::lock_guard lock(PictureCacheMutex());
        const auto it = PictureCache().find(key);
        if (it != PictureCache().end()) {
            return it->second;
        }
    }
    // Decoded in an earlier run or by the build and kept on disk: used where
    // it is mapped.
    const PictureSources sources{
        (kind == PictureKind::Alpha ? "alpha|" : "plain|") + std::to_string(key.scalePercent), {path}};
    StartupPictureCache& disk = StartupPictureCache::Shared();
    QImage image = disk.Picture(sources);
    if (image.isNull()) {
        image = load();
        // Window-sized pictures are kept only as what is made of them; the
        // mouse picture each paint of the buttons page draws is kept.
        if (LogicalBytes(image) <= kPictureKeptOnDisk) {
            disk.Keep(sources, image);
        }
    }
    std::lock_guard lock(PictureCacheMutex());
    // A large picture is kept only once it is asked for again: most are drawn
    // once at start-up and would only raise the peak memory.
    if (LogicalBytes(image) > kPictureKeptAtOnce && PictureSeenOnce().insert(key).second) {
        if (t_batchDepth == 0) {
            return image;
        }
        t_batchKept.push_back(key);
    }
    if (PictureCache().size() >= kPictureCacheEntries ||
        PictureCacheSize() + image.sizeInBytes() > kPictureCacheBytes) {
        PictureCache().clear();
        PictureSeenOnce().clear();
        PictureCacheSize() = 0;
    }
    PictureCache().emplace(key, image);
    PictureCacheSize() += image.sizeInBytes();
    return image;
}

}  // namespace

std::filesystem::path SkinPath(std::string_view relative) {
    return ResolveProgramPath(relative);
}
std::filesystem::path SkinPath(std::u16string_view relative) {
    return ResolveProgramPath(Utf16ToUtf8(relative));
}

void ClearPictureCache() {
    std::lock_guard lock(PictureCacheMutex());
    PictureCache().clear();
    PictureSeenOnce().clear();
    PictureCacheSize() = 0;
}

PictureLoadBatch::PictureLoadBatch() {
    ++t_batchDepth;
}

PictureLoadBatch::~PictureLoadBatch() {
    if (--t_batchDepth > 0) {
        return;
    }
    std::lock_guard lock(PictureCacheMutex());
    for (const PictureKey& key : t_batchKept) {
        const auto it = PictureCache().find(key);
        if (it != PictureCache().end()) {
            PictureCacheSize() -= it->second.sizeInBytes();
            PictureCache().erase(it);
        }
    }
    t_batchKept.clear();
}

namespace {

std::atomic<double> g_pictureScale{0};

// Scales as the loaders take them: at least 1, at most 8.
double NormalScale(double scale) {
    if (!(scale > 1.0) || !std::isfinite(scale)) {
        return 1.0;
    }
    return std::min(scale, 8.0);
}

// The variant decoded at its own pixels, then brought to the scale: a 2x
// picture as it is for 2 and above, scaled down smoothly in between.
QImage AtScale(QImage image, const PictureVariant& variant, double scale) {
    if (image.isNull() || variant.fileScale == 1) {
        return image;
    }
    if (image.width() % 2 != 0 || image.height() % 2 != 0) {
        return {};  // not twice anything: not a variant of a picture
    }
    const double ratio = std::min(scale, double(variant.fileScale));
    if (ratio < variant.fileScale) {
        const QSize logical = image.size() / variant.fileScale;
        const QSize pixels(std::max(1, int(std::lround(logical.width() * ratio))),
                           std::max(1, int(std::lround(logical.height() * ratio))));
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

template <typename Decoder>
QImage LoadAtScale(const std::filesystem::path& path, PictureKind kind, double scale, Decoder&& decode) {
    scale = NormalScale(scale);
    const PictureVariant variant = PictureVariantFor(path, scale);
    // Without a variant the picture is the same at every scale: one entry.
    const double keyScale = variant.fileScale == 1 ? 1.0 : scale;
    QImage image = CachedPicture(variant.file, kind, keyScale,
                                 [&] { return AtScale(decode(variant.file), variant, scale); });
    if (image.isNull() && variant.fileScale != 1) {
        // A damaged variant: the picture itself, as a skin without one.
        return CachedPicture(path, kind, 1.0, [&] { return decode(path); });
    }
    return image;
}

QImage DecodePlain(const std::filesystem::path& path) {
    QImage image = Decode(path);
    // In place where the depth allows (decoded JPEGs and BMPs): no second
    // window-sized buffer.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

}  // namespace

double PictureScale() {
    const double set = g_pictureScale.load();
    if (set > 0) {
        return NormalScale(set);
    }
    return qGuiApp ? NormalScale(qGuiApp->devicePixelRatio()) : 1.0;
}

void SetPictureScale(double scale) {
    g_pictureScale.store(scale > 0 && std::isfinite(scale) ? scale : 0.0);
}

QSize PictureSize(const QImage& picture) {
    return picture.deviceIndependentSize().toSize();
}

qsizetype LogicalBytes(const QImage& picture) {
    const double r = picture.devicePixelRatio();
    return r > 1.0 ? qsizetype(double(picture.sizeInBytes()) / (r * r)) : picture.sizeInBytes();
}

std::filesystem::path DoubleScalePath(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename()) {
        return {};
    }
    std::filesystem::path variant = path;
    variant.replace_filename(path.stem().string() + "@2x" + path.extension().string());
    return variant;
}

PictureVariant PictureVariantFor(const std::filesystem::path& path, double scale) {
    if (NormalScale(scale) > 1.0) {
        const std::filesystem::path twice = DoubleScalePath(path);
        struct stat st {};
        if (!twice.empty() && stat(twice.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            return {twice, 2};
        }
    }
    return {path, 1};
}

QImage LoadPictureFile(const std::filesystem::path& path) {
    return LoadPictureFile(path, PictureScale());
}

QImage LoadPictureFile(const std::filesystem::path& path, double scale) {
    return LoadAtScale(path, PictureKind::Plain, scale, DecodePlain);
}

QImage LoadAlphaImage(const std::filesystem::path& path) {
    return LoadAlphaImage(path, PictureScale());
}

QImage LoadAlphaImage(const std::filesystem::path& path, double scale) {
    return LoadAtScale(path, PictureKind::Alpha, scale, DecodeAlpha);
}

namespace {

QImage DecodeAlpha(const std::filesystem::path& path) {
    QImage image = Decode(path);
    if (image.isNull()) {
        return {};
    }
    if (!image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return image;
    }
    // Qt's own pre-multiplication rounds; the skin pictures were made for the
    // floor rule, so apply it ourselves on the straight pixels.
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        PremultiplyPixels(reinterpret_cast<uint32_t*>(image.scanLine(y)), size_t(image.width()));
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

}  // namespace

namespace {

// A logical rectangle in the pixels of a picture of ratio r: its edges
// rounded, so neighbouring rectangles stay neighbours.
QRect ToPixels(const QRect& logical, double r) {
    if (r == 1.0) {
        return logical;
    }
    const int left = int(std::lround(logical.left() * r));
    const int top = int(std::lround(logical.top() * r));
    const int right = int(std::lround((logical.left() + logical.width()) * r));
    const int bottom = int(std::lround((logical.top() + logical.height()) * r));
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

QImage CopyBitmapRect(const QImage& source, const IntRect& rect) {
    if (source.isNull()) {
        return {};
    }
    const int w = std::max(0, rect.Width());
    const int h = std::max(0, rect.Height());
    const double r = source.devicePixelRatio();
    QImage out = CreateDib32(w, h, r);
    if (out.isNull()) {
        return out;
    }
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage pixels = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (r == 1.0) {
        p.drawImage(QPoint(0, 0), pixels, QRect(rect.left, rect.top, w, h));
    } else {
        const QRect from = ToPixels(QRect(rect.left, rect.top, w, h), r);
        p.drawImage(QRectF(0, 0, from.width() / r, from.height() / r), pixels, QRectF(from));
    }
    return out;
}

PictureCut CutBitmapRect(const QImage& source, const IntRect& rect) {
    PictureCut cut;
    if (source.isNull()) {
        return cut;
    }
    cut.size = QSize(std::max(0, rect.Width()), std::max(0, rect.Height()));
    const QRect wanted(rect.left, rect.top, cut.size.width(), cut.size.height());
    const QRect inside = wanted & QRect(QPoint(0, 0), PictureSize(source));
    if (inside.isEmpty()) {
        return cut;
    }
    cut.at = inside.topLeft() - wanted.topLeft();
    const QRect pixels = ToPixels(inside, source.devicePixelRatio()) & source.rect();
    if (pixels.isEmpty()) {
        return cut;
    }
    if (source.format() == QImage::Format_ARGB32_Premultiplied) {
        cut.image = source;
        cut.part = pixels;
    } else {
        cut.image = source.copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cut.image.setDevicePixelRatio(source.devicePixelRatio());
        cut.part = cut.image.rect();
    }
    return cut;
}

QSize PictureCut::LogicalPart() const {
    const double r = image.devicePixelRatio();
    if (r == 1.0) {
        return part.size();
    }
    return QSize(int(std::lround(part.width() / r)), int(std::lround(part.height() / r)));
}

QImage PictureCut::Part() const {
    if (part.isEmpty()) {
        return QImage();
    }
    QImage out = image.copy(part);
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

void DrawPictureCut(QPainter& painter, const QRect& to, const PictureCut& cut, const QRect& from) {
    const QRect kept = QRect(cut.at, cut.LogicalPart()) & from;
    if (cut.part.isEmpty() || kept.isEmpty() || to.isEmpty()) {
        return;
    }
    const double r = cut.image.devicePixelRatio();
    if (r == 1.0 && to.size() == from.size()) {
        // The kept part goes where it would land within the full-size copy.
        const QRect source = kept.translated(cut.part.topLeft() - cut.at);
        painter.drawImage(to.topLeft() + (kept.topLeft() - from.topLeft()), cut.image, source);
        return;
    }
    // The source in the picture's pixels; the target in logical ones.
    const QRectF source(cut.part.left() + (kept.left() - cut.at.x()) * r,
                        cut.part.top() + (kept.top() - cut.at.y()) * r, kept.width() * r, kept.height() * r);
    const double sx = double(to.width()) / from.width();
    const double sy = double(to.height()) / from.height();
    const QRectF target(to.left() + (kept.left() - from.left()) * sx,
                        to.top() + (kept.top() - from.top()) * sy, kept.width() * sx, kept.height() * sy);
    painter.drawImage(target, cut.image, source & QRectF(cut.part));
}

void DrawPictureCut(QPainter& painter, const QPoint& at, const PictureCut& cut) {
    if (cut.part.isEmpty()) {
        return;
    }
    if (cut.image.devicePixelRatio() == 1.0) {
        painter.drawImage(at + cut.at, cut.image, cut.part);
        return;
    }
    painter.drawImage(QRectF(at + cut.at, cut.LogicalPart()), cut.image, QRectF(cut.part));
}

QImage CreateDib32(int width, int height) {
    return CreateDib32(width, height, PictureScale());
}

QImage CreateDib32(int width, int height, double scale) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    scale = NormalScale(scale);
    QImage image(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull()) {
        image.fill(0);
        image.setDevicePixelRatio(scale);
    }
    return image;
}

namespace {

// Work buffers of the outline builder, kept between calls: windows and buttons
// build their outlines one after another, and fresh buffers each time would
// have the allocator hand pages back and fault them in again. Buffers grown by
// a very large mask are released after use.
constexpr size_t kKeptBufferRects = 16384;

template <typename T>
void ReleaseIfHuge(std::vector<T>& buffer) {
    if (buffer.capacity() > kKeptBufferRects) {
        std::vector<T>().swap(buffer);
    }
}

thread_local std::vector<QRect> t_batchRects;
thread_local std::vector<IntRect> t_runs;

}  // namespace

QRegion RegionFromRuns(const std::vector<IntRect>& runs, size_t batch) {
    QRegion result;
    std::vector<QRect>& rects = t_batchRects;
    batch = std::max<size_t>(batch, 1);
    for (size_t start = 0; start < runs.size(); start += batch) {
        const size_t end = std::min(runs.size(), start + batch);
        rects.clear();
        for (size_t i = start; i < end; ++i) {
            const IntRect& r = runs[i];
            rects.emplace_back(r.left, r.top, r.Width(), r.Height());
        }
        QRegion part;
        part.setRects(rects.data(), int(rects.size()));
        result = start == 0 ? part : result.united(part);
    }
    ReleaseIfHuge(rects);
    return result;
}

std::optional<QRegion> RegionFromMask(const QImage& mask) {
    if (mask.isNull()) {
        return std::nullopt;
    }
    // Outlines cut windows in logical pixels: a finer mask is sampled once
    // per logical pixel.
    const QImage logical =
        mask.devicePixelRatio() == 1.0
            ? mask
            : mask.scaled(PictureSize(mask), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool direct = logical.format() == QImage::Format_ARGB32 ||
                        logical.format() == QImage::Format_RGB32 ||
                        logical.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage pixels = direct ? logical : logical.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) {
        return std::nullopt;
    }
    std::vector<IntRect>& runs = t_runs;
    runs.clear();
    AppendMaskRuns(reinterpret_cast<const uint32_t*>(pixels.constBits()), pixels.width(), pixels.height(),
                   size_t(pixels.bytesPerLine() / 4), runs);
    QRegion region = RegionFromRuns(runs, kMaskBatchRects);
    ReleaseIfHuge(runs);
    return region;
}

void DrawSkinImage(QPainter& painter, std::u16string_view section, std::u16string_view key,
                   std::string_view folder) {
    const SkinEntry entry = ReadSkinEntry(section, key);
    if (entry.text.empty()) {
        return;
    }
    const QImage image = LoadAlphaImage(SkinPath(std::string(folder) + Utf16ToUtf8(entry.text)));
    if (image.isNull()) {
        return;
    }
    // Drawn into the logical rectangle from all of its pixels, whatever its ratio.
    painter.drawImage(QRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height()), image);
}

}  // namespace zv
