/*
 * Maps between a horizontal slider's value and its thumb's left edge. One step is the width minus
 * the thumb, divided by the number of steps. SliderThumbX goes from value to pixel and
 * SliderValueAt from pixel back to the nearest value, both in float.
 */
#include "core/controls/SliderGeometry.h"

#include <cmath>

namespace zv {

int32_t SliderThumbX(int32_t width, int32_t thumbWidth, SliderRange range, int32_t value) {
    const int32_t steps = range.maximum - range.minimum;
    if (steps == 0) {
        return 0;
    }
    // For example, width 110, thumb 10 and range 0..10 give 10 px per step, so value 3 puts the
    // thumb at 30.
    const float perStep = float(width - thumbWidth) / float(steps);
    return int32_t(std::floor(perStep * float(value - range.minimum)));
}

int32_t SliderValueAt(int32_t x, int32_t trackLeft, int32_t trackWidth, int32_t thumbWidth,
                      SliderRange range) {
    const int32_t track = trackWidth - thumbWidth;
    const int32_t d = x - trackLeft - thumbWidth / 2;
    if (d > track) {
        return range.maximum;
    }
    if (d < thumbWidth / 2) {
        return range.minimum;
    }
    const int32_t steps = range.maximum - range.minimum;
    if (steps == 0) {
        return range.minimum;
    }
    const float step = float(track) / float(steps);
    const float q = float(d) / step;
    // The test is written as !(q >= 0), so a NaN quotient also falls to the minimum.
    if (!(q >= 0.0f)) {
        return range.minimum;
    }
    // Rounds to the nearest step. For example, d 34 with step 10 gives q 3.4, which becomes value
    // 3 above the minimum.
    const int32_t value = range.minimum + int32_t(std::floor(q + 0.5f));
    return value > range.maximum ? range.maximum : value;
}

}  // namespace zv
