#pragma once
// Popup menu rules: visible rows, scrolling bounds, where a sub-menu opens, and
// the words of the choice message (1281).

#include <cstdint>
#include <optional>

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
// needed for its height to fit within the owner's height (not above 0). When
// the owner is too narrow for it on the right (ownerWidth > 0), it opens on
// the parent's left instead.
MenuPoint SubMenuOrigin(MenuPoint anchor, int32_t backgroundWidth, int32_t marginY, int32_t rowHeight,
                        int32_t row, int32_t subMenuHeight, int32_t ownerHeight, int32_t subMenuWidth = 0,
                        int32_t ownerWidth = 0);

struct MenuSize {
    int32_t width = 0;
    int32_t height = 0;
};

// How a menu's height follows from its rows: the rows and the margin above
// and below them, never taller than the frame picture (0: no picture).
struct MenuRowsLook {
    int32_t rowHeight = 0;
    int32_t marginY = 0;
    int32_t frameHeight = 0;
};
int32_t MenuHeightForRows(const MenuRowsLook& look, int32_t rows);

struct MenuPlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t visibleRows = 0;
    bool operator==(const MenuPlacement&) const = default;
};

// Where a menu opens inside its host window so that all of it can be seen.
// `anchor` is the top-left it asks for; when the menu does not fit below that,
// it opens above, its bottom at `aboveBottom` (the top of the drop-down button
// it hangs from); when that does not fit either, or no such edge is given (a
// menu beside its button), it is shifted up until its bottom meets the host's. Sideways it is shifted left
// as far as needed. When even the whole host height cannot hold the rows asked
// for, fewer rows are shown (at least one) and the menu scrolls.
MenuPlacement PlaceMenu(MenuPoint anchor, std::optional<int32_t> aboveBottom, int32_t width,
                        const MenuRowsLook& look, int32_t rowsWanted, MenuSize host);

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
