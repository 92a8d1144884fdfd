#pragma once
// Horizontal picture slider: thumb position from the value, and the value under
// a pointer position. Single-precision arithmetic as the original control, so
// values land on the same steps.

#include <cstdint>

namespace zv {

struct SliderRange {
    int32_t minimum = 0;
    int32_t maximum = 10;
};

// Thumb left edge in the slider's client coordinates, for a control of width
// `width`. A range without steps puts the thumb at 0.
int32_t SliderThumbX(int32_t width, int32_t thumbWidth, SliderRange range, int32_t value);

// Value under the pointer at x, given in the owner's coordinates, for a track
// whose rectangle starts at trackLeft and is trackWidth wide (the slider's
// rectangle in the owner).
int32_t SliderValueAt(int32_t x, int32_t trackLeft, int32_t trackWidth, int32_t thumbWidth,
                      SliderRange range);

}  // namespace zv
