/*
 * Checks the pure rules behind the custom controls: click debouncing, the picture and caption
 * colour a button shows in each state, slider and scroll-bar geometry, menu rows, scrolling and
 * placement, how edit boxes filter and fit text, and how a sub-menu choice is packed into message
 * words. Each test feeds plain numbers or state flags to a free function or small class and
 * compares what comes back, so no window is needed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/controls/ButtonLook.h"
#include "core/controls/ClickDebounce.h"
#include "core/controls/EditRules.h"
#include "core/controls/MenuGeometry.h"
#include "core/controls/ScrollBarGeometry.h"
#include "core/controls/SliderGeometry.h"

namespace zv {
namespace {

using P = ButtonPicture;
using C = CaptionColour;
using I = IconPicture;

TEST(ClickDebounce, ReleasesWithinHalfASecondAreSwallowed) {
    ClickDebounce d;
    // A release notifies only when more than 500 ticks have passed since the last notified one.
    // Both 10300 and 10500 are measured from 10000, so a swallowed release does not restart the
    // count.
    EXPECT_TRUE(d.OnRelease(10000));
    EXPECT_FALSE(d.OnRelease(10300));
    EXPECT_FALSE(d.OnRelease(10500));  // exactly 500 is not "more than"
    EXPECT_TRUE(d.OnRelease(10501));
    // Wrap-around of the tick counter.
    ClickDebounce w{0xFFFFFF00u};
    // Starting from 0xFFFFFF00, the unsigned difference to 0x200 wraps to 0x300, which is 768
    // ticks, past 500.
    EXPECT_TRUE(w.OnRelease(0x200));
    // A double click: first release notifies, the second press notifies a
    // double click, the following release is swallowed.
    ClickDebounce dc;
    EXPECT_TRUE(dc.OnRelease(5000));
    EXPECT_TRUE(dc.OnDoubleClick(5150));
    // The release at 5200 is within 500 ticks of both earlier notifications, so it is swallowed.
    EXPECT_FALSE(dc.OnRelease(5200));
}

TEST(ButtonLook, BitmapButtonPicturesAndCaptions) {
    struct Case {
        ButtonState s;
        ButtonLook look;
    } cases[] = {
        {{}, {P::Normal, C::Normal}},
        {{.hover = true}, {P::Over, C::Hover}},
        {{.pressed = true, .hover = true}, {P::Normal, C::Pressed}},
        {{.checked = true}, {P::Down, C::Pressed}},
        {{.checked = true, .hover = true}, {P::Down, C::Hover}},
        {{.disabled = true}, {P::Disabled, C::Grey}},
        {{.checked = true, .disabled = true}, {P::Disabled, C::Pressed}},
    };
    for (const Case& c : cases) {
        // Checked gives the Down picture, and pressed alone keeps the Normal picture with the
        // Pressed caption. Disabled picks the Disabled picture but keeps the Pressed caption when
        // the button is also checked.
        EXPECT_EQ(BitmapButtonLook(c.s), c.look) << c.s.checked << c.s.pressed << c.s.hover << c.s.disabled;
    }
}

TEST(ButtonLook, ExAndMenuRowButtons) {
    struct Case {
        ButtonState s;
        ButtonLook look;
    } cases[] = {
        {{}, {P::Normal, C::Normal}},
        {{.checked = true, .hover = true}, {P::Down, C::Normal}},
        {{.pressed = true}, {P::Down, C::Second}},
        {{.hover = true}, {P::Over, C::Second}},
        {{.disabled = true}, {P::Disabled, C::Disabled}},
    };
    for (const Case& c : cases) {
        // Unlike the plain bitmap button, pressed shows the Down picture here, and checked keeps
        // the Normal caption even under hover.
        EXPECT_EQ(BitmapButtonExLook(c.s), c.look);
    }
}

TEST(ButtonLook, SkinButtonTableFirstMatchWins) {
    struct Case {
        ButtonState s;
        int32_t mode, alt;
        ButtonLook look;
    } cases[] = {
        {{.checked = true, .disabled = true}, 0, 0, {P::Disabled, C::Disabled, I::Normal}},
        {{.checked = true, .hover = true}, 0, 0, {P::Down, C::Pressed, I::Down}},
        {{.checked = true}, 1, 1, {P::PictureHighlight, C::Pressed, I::Down}},
        {{.checked = true}, 0, 1, {P::Disabled, C::Second, I::Down}},
        {{.pressed = true}, 0, 1, {P::Down, C::Pressed, I::Down}},
        {{.pressed = true}, 1, 0, {P::PictureHighlight, C::Pressed, I::Down}},
        {{.hover = true}, 0, 0, {P::Over, C::Second, I::Over}},
        {{.hover = true}, 1, 0, {P::PictureHighlight, C::Second, I::Over}},
        {{}, 0, 0, {P::Normal, C::Normal, I::Normal}},
        {{}, 1, 0, {P::PicturePlain, C::Normal, I::Normal}},
    };
    for (const Case& c : cases) {
        // Mode 1 shows PicturePlain where mode 0 shows Normal, and PictureHighlight for the listed
        // hovered, pressed and checked rows. Alt changes checked and pressed looks; for example,
        // checked with alt 1 in mode 0 shows the Disabled picture.
        EXPECT_EQ(SkinButtonLook(c.s, c.mode, c.alt), c.look);
    }
}

TEST(ButtonLook, Swatch) {
    // Of these four states, only checked with hover sets the swatch's flag.
    EXPECT_EQ(ColorSwatchLook({}), (SwatchLook{false, C::Normal}));
    EXPECT_EQ(ColorSwatchLook({.hover = true}), (SwatchLook{false, C::Hover}));
    EXPECT_EQ(ColorSwatchLook({.checked = true, .hover = true}), (SwatchLook{true, C::Pressed}));
    EXPECT_EQ(ColorSwatchLook({.pressed = true}), (SwatchLook{false, C::Pressed}));
}

TEST(SliderGeometry, ValueUnderPointerAndThumbPosition) {
    const SliderRange r{1, 10};
    // Slider at x = 50 in its owner, 200 wide, thumb 20.
    struct Case {
        int32_t x, value;
    } cases[] = {{60, 1}, {50, 1}, {0, 1}, {250, 10}, {500, 10}, {239, 10}, {80, 2}, {140, 5}, {150, 6}};
    for (const Case& c : cases) {
        // The slider sits at 50 in its owner, 200 wide with a thumb 20 wide, so values spread over
        // 180 pixels. For x 140, the point is 140 - 50 - 10 = 80 pixels in, and 80/180 of the 9
        // steps is 4, giving value 5. For x 150 the result is 4.5, rounded to 6. Points outside
        // the slider clamp to 1 and 10.
        EXPECT_EQ(SliderValueAt(c.x, 50, 200, 20, r), c.value) << c.x;
    }
    EXPECT_EQ(SliderThumbX(200, 20, r, 1), 0);
    EXPECT_EQ(SliderThumbX(200, 20, r, 10), 180);
    // The thumb's left edge for value 4 is (4 - 1)/9 of the 180 pixels, which is 60. A range of
    // one value puts the thumb at 0, and any point reads 3.
    EXPECT_EQ(SliderThumbX(200, 20, r, 4), 60);
    EXPECT_EQ(SliderThumbX(200, 20, {3, 3}, 3), 0);
    EXPECT_EQ(SliderValueAt(150, 50, 200, 20, {3, 3}), 3);
}

TEST(ScrollBarGeometry, LayoutHitTestAndDrag) {
    ScrollInfo info{0, 99, 10, 0, -1};
    ScrollLayout l = LayoutScrollBar(200, 12, info);
    // Between the two 12-pixel arrows of a 200 bar, the track is 176. A page of 10 out of the 100
    // values 0..99 gives a thumb of 17.6, cut to 17, starting right after the up arrow.
    EXPECT_EQ(l.track, 176);
    EXPECT_TRUE(l.hasThumb);
    EXPECT_EQ(l.thumbLength, 17);
    EXPECT_EQ(l.thumbStart, 12);
    EXPECT_EQ(HitTestScrollBar(l, 5), kPartUpArrow);
    EXPECT_EQ(HitTestScrollBar(l, 15), kPartThumb);
    EXPECT_EQ(HitTestScrollBar(l, 100), kPartPageDown);
    EXPECT_EQ(HitTestScrollBar(l, 195), kPartDownArrow);
    info.pos = 90;  // the last position: thumb at the end of the track
    l = LayoutScrollBar(200, 12, info);
    // Positions run 0..90 (99 - 10 + 1), so position 90 ends the thumb at 188, where the down
    // arrow starts, and a click at 100 now lies above the thumb.
    EXPECT_EQ(l.ThumbEnd(), 188);
    EXPECT_EQ(HitTestScrollBar(l, 100), kPartPageUp);
    // Minimum thumb, no thumb on a short bar or when everything fits.
    EXPECT_EQ(LayoutScrollBar(200, 12, {0, 9999, 1, 0, -1}).thumbLength, 12);
    EXPECT_FALSE(LayoutScrollBar(35, 12, info).hasThumb);
    EXPECT_FALSE(LayoutScrollBar(200, 12, {0, 9, 10, 0, -1}).hasThumb);
    const ScrollLayout tiny = LayoutScrollBar(20, 12, info);
    EXPECT_EQ(tiny.track, 0);
    // A bar shorter than two arrows gets no track, and each arrow takes half its length.
    EXPECT_EQ(tiny.arrow, 10);
    // Dragging: 159 free pixels for 90 positions.
    l = LayoutScrollBar(200, 12, {0, 99, 10, 0, -1});
    // The thumb can move 176 - 17 = 159 pixels over 90 positions, so 159 pixels maps to 90 and 53
    // pixels to 30. Results clamp to 0 and 90.
    EXPECT_EQ(DragScrollPosition(l, info, 0, 159), 90);
    EXPECT_EQ(DragScrollPosition(l, info, 0, 53), 30);
    EXPECT_EQ(DragScrollPosition(l, info, 10, -500), 0);
    EXPECT_EQ(DragScrollPosition(l, info, 10, 5000), 90);
}

TEST(ScrollBarGeometry, AutoRepeatStops) {
    const ScrollInfo top{0, 99, 10, 0, -1};
    const ScrollLayout l = LayoutScrollBar(200, 12, top);
    EXPECT_FALSE(ScrollRepeatContinues(kPartUpArrow, l, top, 5));
    EXPECT_TRUE(ScrollRepeatContinues(kPartDownArrow, l, top, 195));
    EXPECT_TRUE(ScrollRepeatContinues(kPartPageDown, l, top, 100));
    // The page-down repeat stops once the thumb, which spans 12 to 29, covers the pointer at 20.
    // At the top the up arrow stops, and at the last position the down arrow stops.
    EXPECT_FALSE(ScrollRepeatContinues(kPartPageDown, l, top, 20));  // thumb reached the pointer
    const ScrollInfo end{0, 99, 10, 90, -1};
    EXPECT_FALSE(ScrollRepeatContinues(kPartDownArrow, LayoutScrollBar(200, 12, end), end, 195));
}

TEST(MenuGeometry, RowsScrollingAndSubMenus) {
    // The visible rows are the smaller of the limit and the row count, with 0 meaning no limit.
    EXPECT_EQ(MenuVisibleRows(19, 12), 12);
    EXPECT_FALSE(MenuScrolls(MenuVisibleRows(19, 12), 12));
    EXPECT_EQ(MenuVisibleRows(0, 3), 3);
    EXPECT_EQ(MenuVisibleRows(5, 19), 5);
    struct Case {
        int32_t request, top, expected;
    } cases[] = {{0, 0, 0},   {1, 0, 1}, {1, 14, 14}, {2, 3, 0}, {3, 3, 8},
                 {3, 12, 14}, {4, 7, 7}, {5, 99, 14}, {6, 9, 0}, {7, 0, 14}};
    for (const Case& c : cases) {
        // With 19 rows and 5 visible, the top runs from 0 to 14, and results clamp to that range:
        // request 3 moves top 3 to 8, but from top 12 it gives 14 rather than 17. The fifth
        // argument is the top for requests from 4 on, and 0 otherwise.
        EXPECT_EQ(MenuTopAfterScroll(c.request, c.top, 19, 5, c.request >= 4 ? c.top : 0), c.expected)
            << c.request << " " << c.top;
    }
    // The sub-menu opens to the right of the 160-wide parent. Its y is the parent's 50 plus two
    // 24-pixel rows plus the offset 5, giving 103. One that would run past 600 (500 + 72 + 200) is
    // moved up to 400, and one taller than 600 starts at 0.
    EXPECT_EQ(SubMenuOrigin({100, 50}, 160, 5, 24, 2, 100, 600), (MenuPoint{260, 103}));
    EXPECT_EQ(SubMenuOrigin({100, 500}, 160, 0, 24, 3, 200, 600), (MenuPoint{260, 400}));
    EXPECT_EQ(SubMenuOrigin({0, 10}, 160, 0, 24, 0, 900, 600), (MenuPoint{160, 0}));
}

TEST(MenuGeometry, SubMenuOpensOnTheLeftWhenTheRightIsTooNarrow) {
    // In a host 900 wide, 700 + 160 + 160 would pass the edge, so the sub-menu opens at 700 - 160.
    // From 500 it fits on the right, and in a 300-wide host with no room on either side it is put
    // at 0.
    EXPECT_EQ(SubMenuOrigin({700, 50}, 160, 0, 24, 0, 100, 600, 160, 900), (MenuPoint{540, 50}));
    EXPECT_EQ(SubMenuOrigin({500, 50}, 160, 0, 24, 0, 100, 600, 160, 900), (MenuPoint{660, 50}));
    EXPECT_EQ(SubMenuOrigin({100, 50}, 160, 0, 24, 0, 100, 600, 160, 300), (MenuPoint{0, 50}));
}

TEST(MenuGeometry, MenusOpenWhereAllOfThemLieInsideTheHost) {
    const MenuRowsLook function{24, 0, 0};
    const MenuRowsLook framed{24, 5, 130};  // the picture holds five rows
    const MenuSize host{1000, 600};
    struct Case {
        const char* what;
        MenuPoint anchor;
        std::optional<int32_t> aboveBottom;
        MenuRowsLook look;
        int32_t rows;
        MenuSize host;
        MenuPlacement expected;
    } cases[] = {
        {"fits below", {100, 50}, 40, function, 4, host, {100, 50, 160, 96, 4}},
        {"exactly reaches the bottom", {100, 504}, 480, function, 4, host, {100, 504, 160, 96, 4}},
        {"opens above its button", {100, 520}, 490, function, 4, host, {100, 394, 160, 96, 4}},
        {"beside its button: shifted up",
         {100, 520},
         std::nullopt,
         function,
         4,
         host,
         {100, 504, 160, 96, 4}},
        {"above does not fit either: shifted", {100, 300}, 60, function, 19, host, {100, 144, 160, 456, 19}},
        {"taller than the host: scrolls", {100, 300}, 290, function, 19, {1000, 200}, {100, 8, 160, 192, 8}},
        {"right edge: shifted left", {900, 10}, 0, function, 2, host, {840, 10, 160, 48, 2}},
        {"wider than the host", {50, 10}, 0, function, 2, {100, 600}, {0, 10, 160, 48, 2}},
        {"rows past the picture scroll", {0, 0}, std::nullopt, framed, 9, host, {0, 0, 160, 130, 5}},
        {"a single row never vanishes", {0, 0}, std::nullopt, function, 3, {1000, 10}, {0, 0, 160, 24, 1}},
        {"no host size: as asked", {30, 700}, 20, function, 2, {0, 0}, {30, 700, 160, 48, 2}},
    };
    for (const Case& c : cases) {
        // Rows are 24 high, so 4 rows take 96. From 504 they end exactly at 600. From 520 they
        // would pass it, so the menu opens above at 490 - 96 = 394, or, without an above position,
        // is pushed up to 504. A host 200 high holds 8 rows, 192 pixels, placed at 200 - 192.
        const MenuPlacement p = PlaceMenu(c.anchor, c.aboveBottom, 160, c.look, c.rows, c.host);
        EXPECT_EQ(p, c.expected) << c.what << ": got " << p.x << "," << p.y << " " << p.width << "x"
                                 << p.height << " rows " << p.visibleRows;
        // Only with a known host height must the menu lie inside the host, and it may be taller
        // only when a single row is.
        if (c.host.height > 0) {
            EXPECT_GE(p.y, 0) << c.what;
            EXPECT_LE(p.y + p.height, std::max(c.host.height, p.height)) << c.what;
        }
    }
}

// What a change leaves in an edit box: refused characters gone, and a text
// too long for the box cut in whole characters, the inserted ones first.
TEST(EditRules, FittedTextKeepsWholeCharactersAndTheTextThatWasThere) {
    const std::u16string emoji = u"\U0001F600";  // a surrogate pair
    const std::u16string name48(48, u'n');
    const struct {
        const char* what;
        std::u16string text;
        size_t cursor;
        EditChars accepted;
        size_t max;
        std::u16string fitted;
        size_t fittedCursor;
    } cases[] = {
        {"fits", u"abc", 3, EditChars::Any, 5, u"abc", 3},
        {"an emoji past the end goes whole", name48 + emoji, 50, EditChars::Any, 49, name48, 48},
        {"an emoji that fits stays", std::u16string(47, u'n') + emoji, 49, EditChars::Any, 49,
         std::u16string(47, u'n') + emoji, 49},
        {"typed in the middle: the insertion goes, not the tail", u"abXYcd", 4, EditChars::Any, 4, u"abcd",
         2},
        {"an emoji pasted in the middle goes whole", u"ab" + emoji + u"cd", 4, EditChars::Any, 5, u"abcd", 2},
        {"digits only: letters and minus go", u"1a-2", 4, EditChars::Digits, 3, u"12", 2},
        {"signed digits keep the minus", u"-1x2", 4, EditChars::SignedDigits, 5, u"-12", 3},
        {"a paste of digits is cut to the box", u"12345", 5, EditChars::Digits, 3, u"123", 3},
        {"the cursor at the start: the end goes", u"abc" + emoji, 0, EditChars::Any, 4, u"abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The excess is cut just before the cursor first, so the 2 extra characters of abXYcd
        // before cursor 4 go and the cursor moves to 2. With the cursor at 0 the end is cut
        // instead, and a surrogate pair always goes whole.
        const FittedEdit fitted = FitEditText(c.text, c.cursor, c.accepted, c.max);
        EXPECT_EQ(fitted.text, c.fitted);
        EXPECT_EQ(fitted.cursor, c.fittedCursor);
    }
}

TEST(MenuGeometry, SubMenuChoiceReachesTheOwnerAsCodePair) {
    const MenuMessage direct = MenuChoiceMessage(3, 7, 209);
    // The first two values share wParam, 3 in the high half and 7 in the low half, and the third
    // goes to the high half of lParam.
    EXPECT_EQ(direct.wParam, (3u << 16) | 7u);
    EXPECT_EQ(direct.lParam, 209u << 16);
    EXPECT_TRUE(IsDirectChoice(direct));
    const MenuMessage reposted = RepostSubMenuChoice(direct, 169);
    EXPECT_EQ(reposted.lParam >> 16, 169u);
    EXPECT_EQ(reposted.lParam & 0xFFFF, 209u);
    // Reposting puts the new value in lParam's high half, moves the old one to its low half and
    // swaps wParam's halves; IsDirectChoice then returns false.
    EXPECT_EQ(reposted.wParam, (7u << 16) | 3u);
    EXPECT_FALSE(IsDirectChoice(reposted));
}

TEST(EditRules, FiltersAndIntegerReading) {
    for (char16_t c : std::u16string_view(u"0123456789\b")) {
        EXPECT_TRUE(EditAcceptsChar(c, EditChars::SignedDigits)) << int(c);
        EXPECT_TRUE(EditAcceptsChar(c, EditChars::Digits)) << int(c);
    }
    EXPECT_TRUE(EditAcceptsChar(u'-', EditChars::SignedDigits));
    EXPECT_FALSE(EditAcceptsChar(u'-', EditChars::Digits));
    for (char16_t c : std::u16string_view(u"x+ .a")) {
        EXPECT_FALSE(EditAcceptsChar(c, EditChars::SignedDigits)) << int(c);
        EXPECT_FALSE(EditAcceptsChar(c, EditChars::Digits)) << int(c);
    }
    EXPECT_TRUE(EditAcceptsChar(u'x', EditChars::Any));
    EXPECT_EQ(EditTextToInt(u"00250"), 250);
    EXPECT_EQ(EditTextToInt(u"abc"), 0);
    // Reading skips leading spaces, takes an optional minus and the digits up to the first other
    // character, and gives 0 when no digit starts the text.
    EXPECT_EQ(EditTextToInt(u"  -12x"), -12);
    EXPECT_EQ(EditTextToInt(u""), 0);
    // Only the trailing unit is dropped, so a text that is just the unit becomes empty.
    EXPECT_EQ(InPlaceInitialText(u"Delay 250 ms"), u"Delay 250");
    EXPECT_EQ(InPlaceInitialText(u"ms"), u"");
}

}  // namespace
}  // namespace zv
