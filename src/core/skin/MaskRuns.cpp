#include "core/skin/MaskRuns.h"

namespace zv {

void AppendMaskRuns(const uint32_t* pixels, int32_t width, int32_t height, size_t strideWords,
                    std::vector<IntRect>& out) {
    if (!pixels || width <= 0 || height <= 0) {
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * strideWords;
        int32_t x = 0;
        while (x < width) {
            while (x < width && (row[x] & 0xFFFFFFu) == 0xFFFFFFu) {
                ++x;
            }
            if (x == width) {
                break;
            }
            const int32_t x0 = x;
            while (x < width && (row[x] & 0xFFFFFFu) != 0xFFFFFFu) {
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
