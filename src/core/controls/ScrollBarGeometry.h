#pragma once
// Skinned scroll bar: where the arrows, the track and the thumb lie along the
// bar, which part a point hits, the position while dragging, and when an
// auto-repeating press stops.

#include <cstdint>

namespace zv {

// Requests sent to the parent (low word of the scroll message's wParam).
enum ScrollRequest : int32_t {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
};

// Hit-test answers: the request of the part (0..3) or 5 for the thumb.
enum ScrollPart : int32_t {
    kPartNone = -1,
    kPartUpArrow = 0,
    kPartDownArrow = 1,
    kPartPageUp = 2,
    kPartPageDown = 3,
    kPartThumb = 5,
};

struct ScrollInfo {
    int32_t min = 0;
    int32_t max = 100;
    int32_t page = 0;
    int32_t pos = 0;
    int32_t trackPos = -1;  // -1 when not dragging
    // Positions the thumb can take beyond min: max - min - page + 1.
    int32_t Range() const { return max - min - page + 1; }
};

struct ScrollLayout {
    int32_t length = 0;  // the bar's long side
    int32_t arrow = 0;   // length of each arrow
    int32_t track = 0;   // T: length between the arrows
    bool hasThumb = false;
    int32_t thumbStart = 0;  // from the bar's start, when hasThumb
    int32_t thumbLength = 0;
    int32_t ThumbEnd() const { return thumbStart + thumbLength; }
    int32_t SecondArrowStart() const { return length - arrow; }
};

inline constexpr int32_t kMinThumbLength = 12;

ScrollLayout LayoutScrollBar(int32_t length, int32_t cell, const ScrollInfo& info);
ScrollPart HitTestScrollBar(const ScrollLayout& layout, int32_t along);
// New thumb position while dragging, movement measured along the bar.
int32_t DragScrollPosition(const ScrollLayout& layout, const ScrollInfo& info, int32_t dragStartPos,
                           int32_t movement);
// Whether an auto-repeating press of `part` still has something to do, with
// the pointer at `along`.
bool ScrollRepeatContinues(ScrollPart part, const ScrollLayout& layout, const ScrollInfo& info,
                           int32_t along);

}  // namespace zv
