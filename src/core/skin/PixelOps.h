#pragma once
// Pixel rules of the skin pictures, on 32-bit pixels stored as the bytes
// blue, green, red, alpha (a little-endian 0xAARRGGBB word).

#include <cstddef>
#include <cstdint>

namespace zv {

// Pre-multiplies colour by alpha: c = floor(c * a / 255); alpha stays.
void PremultiplyPixels(uint32_t* pixels, size_t count);

// Swatch tinting: the first (blue) byte of each source pixel is both the
// brightness and the opacity. Writes (i*fb, i*fg, i*fr, i) with f = channel/255
// in single precision, each product cut toward zero, so the result is already
// pre-multiplied. src and dst may be the same buffer.
void TintPixels(const uint32_t* src, uint32_t* dst, size_t count, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace zv
