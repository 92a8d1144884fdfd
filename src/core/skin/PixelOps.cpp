/*
 * Two pixel loops over 0xAARRGGBB words. PremultiplyPixels scales each colour byte by alpha in
 * place with integer floor division. TintPixels builds a 256-entry table from the tint colour and
 * maps each source pixel through it by its lowest byte.
 */
#include "core/skin/PixelOps.h"

#include <array>

namespace zv {

void PremultiplyPixels(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        // Opaque pixels are skipped, because c * 255 / 255 leaves them unchanged.
        if (a == 255) {
            continue;
        }
        // Example: a = 128 and c = 255 give 255 * 128 / 255 = 128.
        const uint32_t b = (p & 0xFF) * a / 255;
        const uint32_t g = ((p >> 8) & 0xFF) * a / 255;
        const uint32_t r = ((p >> 16) & 0xFF) * a / 255;
        pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

void TintPixels(const uint32_t* src, uint32_t* dst, size_t count, uint8_t red, uint8_t green, uint8_t blue) {
    const float fb = float(blue) / 255.0f;
    const float fg = float(green) / 255.0f;
    const float fr = float(red) / 255.0f;
    // 256 brightness values: one table lookup per pixel gives exactly the
    // per-pixel single-precision products.
    std::array<uint32_t, 256> lut{};
    for (uint32_t i = 0; i < 256; ++i) {
        // The float-to-int cast truncates toward zero, as the header states; with a tint channel
        // of 0 that channel is 0 for every entry.
        const uint32_t b = uint32_t(float(i) * fb);
        const uint32_t g = uint32_t(float(i) * fg);
        const uint32_t r = uint32_t(float(i) * fr);
        lut[i] = (i << 24) | (r << 16) | (g << 8) | b;
    }
    for (size_t i = 0; i < count; ++i) {
        // Only the low (blue) byte of the source is read. Each dst word is written after its own
        // src word is read, so src and dst may be the same buffer.
        dst[i] = lut[src[i] & 0xFF];
    }
}

}  // namespace zv
