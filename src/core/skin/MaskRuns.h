#pragma once
// Window outlines from mask pictures. White pixels (red, green and blue all
// 255) lie outside the shape, every other colour inside. The shape is scanned
// row by row into runs of inside pixels, each run one rectangle one pixel high;
// the rectangles come in rows from the top and left to right within a row, so
// they are already sorted and never overlap or touch horizontally.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/skin/SkinRect.h"

namespace zv {

// Rectangles are merged into the region in batches of at most this many.
inline constexpr size_t kMaskBatchRects = 2000;

// pixels: height rows of width 32-bit pixels (0xAARRGGBB), row i starting at
// pixels + i * strideWords; row 0 is the top row. Appends to out.
void AppendMaskRuns(const uint32_t* pixels, int32_t width, int32_t height, size_t strideWords,
                    std::vector<IntRect>& out);

std::vector<IntRect> MaskRuns(const uint32_t* pixels, int32_t width, int32_t height, size_t strideWords);

}  // namespace zv
