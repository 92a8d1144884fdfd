#include "core/skin/MaskRuns.h"

namespace zv {

namespace {

// 1 for a white pixel (red, green and blue all 255), else 0: adding one to the
// 24 colour bits carries into bit 24 only for white.
inline uint32_t WhiteBit(uint32_t p) {
    return ((p & 0xFFFFFFu) + 1u) >> 24;
}

// Window masks are long stretches of one kind; blocks of 8 pixels are tested
// at once before the per-pixel search finds the exact edge.
constexpr int32_t kBlock = 8;

inline uint32_t WhiteCount(const uint32_t* p) {
    uint32_t n = 0;
    for (int32_t i = 0; i < kBlock; ++i) {
        n += WhiteBit(p[i]);
    }
    return n;
}

}  // namespace

void AppendMaskRuns(const uint32_t* pixels, int32_t width, int32_t height, size_t strideWords,
                    std::vector<IntRect>& out) {
    if (!pixels || width <= 0 || height <= 0) {
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * strideWords;
        int32_t x = 0;
        while (x < width) {
            while (x + kBlock <= width && WhiteCount(row + x) == kBlock) {
                x += kBlock;
            }
            while (x < width && WhiteBit(row[x])) {
                ++x;
            }
            if (x == width) {
                break;
            }
            const int32_t x0 = x;
            while (x + kBlock <= width && WhiteCount(row + x) == 0) {
                x += kBlock;
            }
            while (x < width && !WhiteBit(row[x])) {
                ++x;
            }
            out.push_back({x0, y, x, y + 1});
        }
    }
}

std::vector<IntRect> MaskRuns(const uint32_t* pixels, int32_t width, int32_t height, size_t strideWords) {
    std::vector<IntRect> out;
    AppendMaskRuns(pixels, width, height, strideWords, out);
    return out;
}

}  // namespace zv
