/*
 * Checks the pixel helpers on packed 32-bit values with blue in the low byte and alpha in the high
 * byte: premultiplying by alpha, tinting by the blue byte, and cutting an image into rectangles
 * that cover its non-white pixels, one row at a time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/skin/MaskRuns.h"
#include "core/skin/PixelOps.h"

namespace zv {
namespace {

// Alpha goes in the top byte, then red, green and blue, so Bgra(1, 2, 3, 255) is 0xFF030201.
constexpr uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
}

TEST(PixelOps, PremultiplyFloorsEachChannel) {
    std::vector<uint32_t> px = {Bgra(200, 100, 50, 128), Bgra(255, 255, 255, 0), Bgra(1, 2, 3, 255),
                                Bgra(255, 254, 128, 1)};
    PremultiplyPixels(px.data(), px.size());
    // Each channel is multiplied by alpha/255 and rounded down. For 200, 100 and 50 at alpha 128
    // this gives 100.4, 50.2 and 25.1, which become 100, 50 and 25.
    EXPECT_EQ(px[0], Bgra(100, 50, 25, 128));
    EXPECT_EQ(px[1], Bgra(0, 0, 0, 0));
    EXPECT_EQ(px[2], Bgra(1, 2, 3, 255));
    // At alpha 1, 255 becomes exactly 1, while 254 and 128 fall below 1 and become 0.
    EXPECT_EQ(px[3], Bgra(1, 0, 0, 1));
}

// Green, red and alpha of the source are ignored. The output alpha is the source blue, and each
// output channel is the tint colour times blue/255. A source blue of 0 therefore clears the whole
// pixel, even when its other bytes are 255.
TEST(PixelOps, TintUsesTheBlueByteAsBrightnessAndOpacity) {
    struct Case {
        uint8_t r, g, b;
        uint32_t src, expected;
    } cases[] = {
        {255, 0, 0, Bgra(200, 200, 200, 255), Bgra(0, 0, 200, 200)},
        {0, 0, 255, Bgra(100, 7, 7, 7), Bgra(100, 0, 0, 100)},
        {12, 34, 56, Bgra(0, 255, 255, 255), Bgra(0, 0, 0, 0)},
        // 255 * (128/255.0f) is 127.99999 in single precision: cut to 127.
        {128, 128, 128, Bgra(255, 0, 0, 0),
         Bgra(uint32_t(255 * (128 / 255.0f)), uint32_t(255 * (128 / 255.0f)), uint32_t(255 * (128 / 255.0f)),
              255)},
        {255, 255, 255, Bgra(77, 0, 0, 0), Bgra(77, 77, 77, 77)},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        TintPixels(&c.src, &out, 1, c.r, c.g, c.b);
        EXPECT_EQ(out, c.expected) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// MaskRuns takes width, height and the stride in pixels. Each run of non-white pixels in a row
// becomes one rectangle given as left, top, right, bottom, with right and bottom exclusive. Runs
// in different rows are never merged. Whiteness is judged on colour only, so white with zero alpha
// is still outside.
TEST(MaskRuns, WhiteIsOutsideEverythingElseInside) {
    const uint32_t W = 0xFFFFFFFF, K = 0xFF000000, N = 0xFFFFFFFE;  // N: (255,255,254)
    // All white, all black, alternating, near-white, white with zero alpha.
    const std::vector<uint32_t> white(12, W);
    EXPECT_TRUE(MaskRuns(white.data(), 4, 3, 4).empty());
    const std::vector<uint32_t> transparentWhite(4, 0x00FFFFFF);
    EXPECT_TRUE(MaskRuns(transparentWhite.data(), 4, 1, 4).empty());

    const std::vector<uint32_t> black(12, K);
    EXPECT_EQ(MaskRuns(black.data(), 4, 3, 4),
              (std::vector<IntRect>{{0, 0, 4, 1}, {0, 1, 4, 2}, {0, 2, 4, 3}}));

    const std::vector<uint32_t> alternating = {W, K, W, K, W, K};
    EXPECT_EQ(MaskRuns(alternating.data(), 6, 1, 6),
              (std::vector<IntRect>{{1, 0, 2, 1}, {3, 0, 4, 1}, {5, 0, 6, 1}}));

    const std::vector<uint32_t> nearWhite = {W, N, N, W};
    EXPECT_EQ(MaskRuns(nearWhite.data(), 4, 1, 4), (std::vector<IntRect>{{1, 0, 3, 1}}));

    // Stride wider than the row: padding is never read as pixels.
    const std::vector<uint32_t> padded = {K, W, 0, 0, W, K, 0, 0};
    EXPECT_EQ(MaskRuns(padded.data(), 2, 2, 4), (std::vector<IntRect>{{0, 0, 1, 1}, {1, 1, 2, 2}}));
    // A null image gives no rectangles.
    EXPECT_TRUE(MaskRuns(nullptr, 5, 5, 5).empty());
}

}  // namespace
}  // namespace zv
