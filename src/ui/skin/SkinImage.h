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

// JPG and BMP backgrounds, masks and menu pictures, decoded as they are
// (opaque pictures get alpha 255).
QImage LoadPictureFile(const std::filesystem::path& path);

// PNG button pictures and BMP button masks: pictures with an alpha channel are
// pre-multiplied with floor(c * a / 255); others are left as decoded.
QImage LoadAlphaImage(const std::filesystem::path& path);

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

// The rectangle (left, top, right, bottom) of source, one to one; a null source
// gives a null image. Parts outside the source are transparent black.
QImage CopyBitmapRect(const QImage& source, const IntRect& rect);

// A zero-filled 32-bit picture (transparent black).
QImage CreateDib32(int width, int height);

// What a control keeps of a rectangle of a picture, in place of
// CopyBitmapRect's full-size copy (transparent outside the picture): only the
// part of the rectangle that lies inside the picture — and that part not
// copied but shared with the picture, when the picture is already in the
// controls' format. A control far larger than what it shows (a skin entry
// with absurd numbers) so holds no more than its source has, one wholly
// outside its window holds nothing, and controls cut from one window
// background share it.
struct PictureCut {
    QImage image;  // the picture itself (shared) or a copy of the part
    QRect part;    // the kept part within image; empty when none is kept
    QPoint at;     // where the part sits in the rectangle
    QSize size;    // the rectangle's size; empty for a null picture
    bool IsNull() const { return size.isEmpty(); }
    // The kept part as a picture of its own.
    QImage Part() const { return part.isEmpty() ? QImage() : image.copy(part); }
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
// null picture. Rectangles are merged in batches of kMaskBatchRects.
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
