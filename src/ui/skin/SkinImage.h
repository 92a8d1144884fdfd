#pragma once
// Pictures of the skin: loading, cutting, drawing at skin entries, and window
// outlines from mask pictures. Bitmaps are QImage in ARGB32_Premultiplied
// (bytes blue, green, red, alpha: the pre-multiplied form the controls blend).
//
// Every loader answers a missing, unreadable, damaged or truncated file with a
// null image, never a crash. Only regular files are read, and only up to
// kMaxPictureFileBytes and kMaxPictureSide pixels a side, so a FIFO, a device
// or a huge file named as a picture cannot hang or exhaust the program.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/skin/SkinRect.h"

class QPainter;

namespace zv {

inline constexpr std::uintmax_t kMaxPictureFileBytes = 32u * 1024 * 1024;
inline constexpr int kMaxPictureSide = 8192;

// The device pixel ratio pictures are loaded for: the one set with
// SetPictureScale, else the application's (its screens' highest), else 1.
// Skin rectangles stay in logical pixels at every scale.
double PictureScale();
// 0 follows the application again.
void SetPictureScale(double scale);

// A picture's size in logical pixels: its pixels over its device pixel ratio;
// and its rectangle at (0, 0), what a painter on it covers.
QSize PictureSize(const QImage& picture);
inline QRect LogicalRect(const QImage& picture) {
    return QRect(QPoint(0, 0), PictureSize(picture));
}
// Its bytes as at a ratio of 1: what decides whether a picture counts as
// large is its size in the window, not the screen it is made for.
qsizetype LogicalBytes(const QImage& picture);

// Beside "name.ext" a skin may hold "name@2x.ext", the same picture drawn at
// twice the pixels. Which file serves a scale: the @2x one above 1 when it
// exists (scaled down smoothly for scales between 1 and 2), else the picture
// itself, drawn enlarged as it always was.
struct PictureVariant {
    std::filesystem::path file;
    int fileScale = 1;  // 1 or 2: the pixels per logical pixel of the file
};
std::filesystem::path DoubleScalePath(const std::filesystem::path& path);
PictureVariant PictureVariantFor(const std::filesystem::path& path, double scale);

// JPG and BMP backgrounds, masks and menu pictures, decoded as they are
// (opaque pictures get alpha 255). Without a scale, at PictureScale(). The
// picture's device pixel ratio says which pixels it has: drawn at a point
// or into a rectangle it covers its logical size.
QImage LoadPictureFile(const std::filesystem::path& path);
QImage LoadPictureFile(const std::filesystem::path& path, double scale);

// PNG button pictures and BMP button masks: pictures with an alpha channel are
// pre-multiplied with floor(c * a / 255); others are left as decoded.
QImage LoadAlphaImage(const std::filesystem::path& path);
QImage LoadAlphaImage(const std::filesystem::path& path, double scale);

// Both loaders keep what they decoded, keyed by the file's identity, size and
// change times (a replaced or rewritten file is decoded afresh). A large
// picture is kept only once it is asked for a second time. Forgets it all.
void ClearPictureCache();

// While one lives, the large pictures its thread decodes for the first time
// are kept for the other loads of the batch (the swatches all cut from one
// window-sized template) and forgotten when it ends, as though asked for once.
class PictureLoadBatch {
  public:
    PictureLoadBatch();
    ~PictureLoadBatch();
    PictureLoadBatch(const PictureLoadBatch&) = delete;
    PictureLoadBatch& operator=(const PictureLoadBatch&) = delete;
};

// The rectangle (left, top, right, bottom, logical pixels) of source, one to
// one, at the source's pixel ratio; a null source gives a null image. Parts
// outside the source are transparent black.
QImage CopyBitmapRect(const QImage& source, const IntRect& rect);

// A zero-filled 32-bit picture (transparent black) of width x height logical
// pixels at PictureScale() (or the scale given): what a window composes in.
QImage CreateDib32(int width, int height);
QImage CreateDib32(int width, int height, double scale);

// What a control keeps of a rectangle of a picture, in place of
// CopyBitmapRect's full-size copy (transparent outside the picture): only the
// part of the rectangle that lies inside the picture — and that part not
// copied but shared with the picture, when the picture is already in the
// controls' format. A control far larger than what it shows (a skin entry
// with absurd numbers) so holds no more than its source has, one wholly
// outside its window holds nothing, and controls cut from one window
// background share it.
//
// `at` and `size` are logical pixels; `part` is in the picture's own pixels
// (the same at a pixel ratio of 1).
struct PictureCut {
    QImage image;  // the picture itself (shared) or a copy of the part
    QRect part;    // the kept part within image's pixels; empty when none is kept
    QPoint at;     // where the part sits in the rectangle
    QSize size;    // the rectangle's size; empty for a null picture
    bool IsNull() const { return size.isEmpty(); }
    // The kept part's size in logical pixels.
    QSize LogicalPart() const;
    // The kept part as a picture of its own, at the picture's pixel ratio.
    QImage Part() const;
};
PictureCut CutBitmapRect(const QImage& source, const IntRect& rect);
// Draws the cut as the full-size copy's part `from` (in the rectangle's
// coordinates) would be drawn into `to`, in the painter's mode. Parts of `to`
// outside the kept part are left alone, never drawn transparent: a caller in
// Source mode clears them first where that matters.
void DrawPictureCut(QPainter& painter, const QRect& to, const PictureCut& cut, const QRect& from);
// The whole cut with the rectangle's top-left at `at`, one to one.
void DrawPictureCut(QPainter& painter, const QPoint& at, const PictureCut& cut);

// The outline of a mask: white pixels outside, all others inside. None for a
// null picture. Outlines are logical pixels: a mask of a higher pixel ratio
// is sampled at each logical pixel's centre. Rectangles are merged in batches of kMaskBatchRects.
std::optional<QRegion> RegionFromMask(const QImage& mask);
// The region of sorted, non-touching one-row runs, merged in batches.
QRegion RegionFromRuns(const std::vector<IntRect>& runs, size_t batch);

// Draws the picture named by the text field of section/key, scaled into the
// entry's rectangle; folder is relative to the program folder ("skins\\" or
// "skins\\DefaultPic\\"). Nothing is drawn when the picture cannot be loaded.
void DrawSkinImage(QPainter& painter, std::u16string_view section, std::u16string_view key,
                   std::string_view folder);

// A resource under the program folder, resolved without regard to case.
std::filesystem::path SkinPath(std::u16string_view relative);
std::filesystem::path SkinPath(std::string_view relative);

}  // namespace zv
