#pragma once
// Popup menu rules: visible rows, scrolling bounds, where a sub-menu opens, and
// the words of the choice message (1281).

#include <cstdint>

namespace zv {

// Rows shown at once: the requested count, or the item count when none was
// requested (0) or more were requested than there are items.
int32_t MenuVisibleRows(int32_t requested, int32_t itemCount);
bool MenuScrolls(int32_t visibleRows, int32_t itemCount);

// First visible item after a scroll request (0 line up, 1 line down, 2 page up,
// 3 page down, 4 thumb position, 5 thumb track, 6 top, 7 bottom), kept within
// 0..itemCount - visibleRows.
int32_t MenuTopAfterScroll(int32_t request, int32_t top, int32_t itemCount, int32_t visibleRows,
                           int32_t thumbPos);
int32_t ClampMenuTop(int32_t top, int32_t itemCount, int32_t visibleRows);

struct MenuPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const MenuPoint&) const = default;
};

// Top-left of a sub-menu opened from visible row `row`, in the owner's
// coordinates: right of the parent menu, level with the row, moved up as far as
// needed for its height to fit within the owner's height (not above 0).
MenuPoint SubMenuOrigin(MenuPoint anchor, int32_t backgroundWidth, int32_t marginY, int32_t rowHeight,
                        int32_t row, int32_t subMenuHeight, int32_t ownerHeight);

struct MenuMessage {
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    bool operator==(const MenuMessage&) const = default;
};

// A choice: wParam = (item index << 16) | menuId, lParam = code << 16.
MenuMessage MenuChoiceMessage(int32_t itemIndex, uint16_t menuId, int32_t code);
// A sub-menu's choice as its parent re-posts it: lParam = (parent item code <<
// 16) | sub-item code, wParam with its halves swapped. Only a choice with a
// zero low word in lParam (a direct choice) is re-posted.
bool IsDirectChoice(const MenuMessage& m);
MenuMessage RepostSubMenuChoice(const MenuMessage& fromSubMenu, int32_t parentCode);

}  // namespace zv
