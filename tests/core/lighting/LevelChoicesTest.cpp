/*
 * Checks three small helpers: rectangle hit tests that leave out the right and bottom edges,
 * mapping a choice code to a language index, and building a picker caption and a colour value.
 */
#include <gtest/gtest.h>

#include "core/lighting/LevelChoices.h"

namespace zv {
namespace {

TEST(LevelChoices, RectanglesExcludeTheirRightAndBottomEdges) {
    // Inside means 40 <= x < 440 and 66 <= y < 196, so (439,195) is the last point in.
    const IntRect r{40, 66, 440, 196};
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{40, 66, true},    {439, 195, true}, {440, 100, false},
                 {100, 196, false}, {39, 100, false}, {100, 65, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RectContains(r, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    EXPECT_FALSE(RectContains(IntRect{}, 0, 0)) << "a missing entry is never hit";
}

// Codes 128..143 map to languages 0..15, for example 143 - 128 = 15; a code outside that range, or
// one naming the current language, gives no result.
TEST(LevelChoices, LanguageChoices) {
    struct Case {
        int32_t code, current;
        std::optional<int32_t> result;
    } cases[] = {{129, 0, 1},
                 {128, 1, 0},
                 {129, 1, std::nullopt},
                 {127, 0, std::nullopt},
                 {143, 0, 15},
                 {144, 0, std::nullopt},
                 {64, 0, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFromChoice(c.code, c.current), c.result) << c.code << " from " << c.current;
    }
    EXPECT_EQ(PickerCaption(1200), u"1200 DPI: ");
    // Red goes into the low byte and blue into the third byte.
    EXPECT_EQ(ColorRefFromRgb(0x12, 0x34, 0x56), 0x00563412u);
}

}  // namespace
}  // namespace zv
