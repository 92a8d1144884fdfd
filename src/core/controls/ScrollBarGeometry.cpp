/*
 * Lays out a skinned scroll bar along its long side and answers questions against that layout.
 * LayoutScrollBar splits the length into two arrows and a track, then sizes and places the thumb
 * from the ScrollInfo. HitTestScrollBar, DragScrollPosition and ScrollRepeatContinues all read a
 * ScrollLayout, so the layout must be rebuilt whenever the bar's length or its info changes.
 */
#include "core/controls/ScrollBarGeometry.h"

#include <algorithm>

namespace zv {

ScrollLayout LayoutScrollBar(int32_t length, int32_t cell, const ScrollInfo& info) {
    ScrollLayout l;
    l.length = std::max(0, length);
    l.track = std::max(0, l.length - 2 * cell);
    // A bar shorter than two cells has no track, and each arrow takes half its length. For
    // example, length 30 with cell 17 gives track 0 and arrows of 15.
    l.arrow = l.track == 0 ? l.length / 2 : cell;
    const int32_t range = info.Range();
    const int64_t span = int64_t(info.max) - info.min + 1;
    // A track of 11 or less cannot hold the minimum thumb of 12, so such a bar, or one with
    // nothing to scroll, keeps hasThumb false.
    if (l.track <= 11 || range <= 0 || span <= 0) {
        return l;
    }
    // The thumb is as long as page is of span. For example, track 100 with min 0, max 99 and page
    // 10 gives span 100 and thumb 10, which the clamp raises to 12.
    int32_t thumb = int32_t(int64_t(info.page) * l.track / span);
    thumb = std::clamp(thumb, kMinThumbLength, l.track);
    const int32_t at = info.trackPos >= 0 ? info.trackPos : info.pos;
    // The free room is shared out by position over range. Continuing the example, range is
    // 99-0-10+1 = 90; pos 45 gives 88*45/90 = 44, so thumbStart is the arrow plus 44.
    const int32_t offset = int32_t(int64_t(l.track - thumb) * at / range);
    l.hasThumb = true;
    l.thumbLength = thumb;
    l.thumbStart = l.arrow + std::clamp(offset, 0, l.track - thumb);
    return l;
}

ScrollPart HitTestScrollBar(const ScrollLayout& l, int32_t along) {
    if (along < l.arrow) {
        return kPartUpArrow;
    }
    if (along >= l.SecondArrowStart()) {
        return kPartDownArrow;
    }
    if (l.hasThumb) {
        if (along < l.thumbStart) {
            return kPartPageUp;
        }
        if (along < l.ThumbEnd()) {
            return kPartThumb;
        }
        return kPartPageDown;
    }
    // Without a thumb, the halves of the bar page up and page down.
    return along < l.length / 2 ? kPartPageUp : kPartPageDown;
}

int32_t DragScrollPosition(const ScrollLayout& l, const ScrollInfo& info, int32_t dragStartPos,
                           int32_t movement) {
    const int32_t free = l.track - l.thumbLength;
    const int32_t range = info.Range();
    // Movement in pixels is scaled by range over free room. With no free room, dragging changes
    // nothing.
    const int32_t delta = free > 0 ? int32_t(int64_t(movement) * range / free) : 0;
    return std::max(info.min, std::min(dragStartPos + delta, range));
}

bool ScrollRepeatContinues(ScrollPart part, const ScrollLayout& l, const ScrollInfo& info, int32_t along) {
    switch (part) {
        case kPartUpArrow:
            return info.pos > info.min;
        case kPartDownArrow:
            // The owner keeps the position within its own bound; past the last
            // thumb position further requests would change nothing.
            return info.pos < info.max && info.pos < std::max(info.min, info.Range());
        case kPartPageUp:
            return l.hasThumb && along < l.thumbStart;
        case kPartPageDown:
            return l.hasThumb && along >= l.ThumbEnd();
        default:
            return false;
    }
}

}  // namespace zv
