/*
 * Computes menu rows, scroll position and placement, and packs choice messages. PlaceMenu sizes a
 * menu with MenuHeightForRows and fits it into the host. MenuTopAfterScroll always ends in
 * ClampMenuTop. RepostSubMenuChoice repacks a message built by MenuChoiceMessage for the parent
 * menu.
 */
#include "core/controls/MenuGeometry.h"

#include <algorithm>

namespace zv {

int32_t MenuVisibleRows(int32_t requested, int32_t itemCount) {
    return (requested <= 0 || requested > itemCount) ? itemCount : requested;
}

bool MenuScrolls(int32_t visibleRows, int32_t itemCount) {
    return itemCount > visibleRows;
}

int32_t ClampMenuTop(int32_t top, int32_t itemCount, int32_t visibleRows) {
    // Example: 10 items and 4 visible rows allow top 0..6; with fewer items than rows, only 0 is
    // allowed.
    return std::clamp(top, 0, std::max(0, itemCount - visibleRows));
}

int32_t MenuTopAfterScroll(int32_t request, int32_t top, int32_t itemCount, int32_t visibleRows,
                           int32_t thumbPos) {
    switch (request) {
        case 0:
            top -= 1;
            break;
        case 1:
            top += 1;
            break;
        case 2:
            top -= visibleRows;
            break;
        case 3:
            top += visibleRows;
            break;
        case 4:
        case 5:
            top = thumbPos;
            break;
        case 6:
            top = 0;
            break;
        case 7:
            // The clamp below turns itemCount into the last full page; an unknown request leaves
            // top unchanged.
            top = itemCount;
            break;
        default:
            break;
    }
    return ClampMenuTop(top, itemCount, visibleRows);
}

MenuPoint SubMenuOrigin(MenuPoint anchor, int32_t backgroundWidth, int32_t marginY, int32_t rowHeight,
                        int32_t row, int32_t subMenuHeight, int32_t ownerHeight, int32_t subMenuWidth,
                        int32_t ownerWidth) {
    MenuPoint p{anchor.x + backgroundWidth, anchor.y + marginY + rowHeight * row};
    if (ownerHeight > 0 && p.y + subMenuHeight > ownerHeight) {
        // A zero owner size skips this check; a sub-menu taller than its owner is pinned at 0.
        p.y = std::max(0, ownerHeight - subMenuHeight);
    }
    if (ownerWidth > 0 && p.x + subMenuWidth > ownerWidth) {
        // Moves to the anchor's left side, no further right than the owner's right edge allows,
        // and never below 0.
        p.x = std::max(0, std::min(anchor.x - subMenuWidth, ownerWidth - subMenuWidth));
    }
    return p;
}

int32_t MenuHeightForRows(const MenuRowsLook& look, int32_t rows) {
    const int32_t h = 2 * look.marginY + rows * look.rowHeight;
    return look.frameHeight > 0 ? std::min(look.frameHeight, h) : h;
}

MenuPlacement PlaceMenu(MenuPoint anchor, std::optional<int32_t> aboveBottom, int32_t width,
                        const MenuRowsLook& look, int32_t rowsWanted, MenuSize host) {
    int32_t rows = std::max(1, rowsWanted);
    // Rows that the frame picture cuts off could never be reached; they
    // scroll instead.
    if (look.frameHeight > 0 && look.rowHeight > 0) {
        // Example: frameHeight 200, marginY 10 and rowHeight 20 allow (200-20)/20 = 9 rows, so 12
        // wanted become 9, 200 pixels high.
        rows = std::min(rows, std::max(1, (look.frameHeight - 2 * look.marginY) / look.rowHeight));
    }
    // With host height 150 the same menu drops to 6 rows and 140 pixels, since 7 rows need 160.
    while (rows > 1 && host.height > 0 && MenuHeightForRows(look, rows) > host.height) {
        --rows;
    }
    const int32_t h = MenuHeightForRows(look, rows);
    int32_t y = anchor.y;
    if (host.height > 0 && y + h > host.height) {
        // Opens upward to end at aboveBottom when it fits there; otherwise it is pinned to the
        // host's bottom.
        if (aboveBottom && *aboveBottom - h >= 0 && *aboveBottom <= host.height) {
            y = *aboveBottom - h;
        } else {
            y = std::max(0, host.height - h);
        }
    }
    y = std::max(0, y);
    int32_t x = anchor.x;
    if (host.width > 0 && x + width > host.width) {
        x = host.width - width;
    }
    x = std::max(0, x);
    return {x, y, width, h, rows};
}

MenuMessage MenuChoiceMessage(int32_t itemIndex, uint16_t menuId, int32_t code) {
    // wParam holds the item index high and menuId low; lParam holds the code high and 0 low, which
    // is what IsDirectChoice tests.
    return {(uint32_t(itemIndex) << 16) | menuId, uint32_t(code) << 16};
}

bool IsDirectChoice(const MenuMessage& m) {
    return (m.lParam & 0xFFFF) == 0;
}

MenuMessage RepostSubMenuChoice(const MenuMessage& fromSubMenu, int32_t parentCode) {
    const uint32_t subCode = fromSubMenu.lParam >> 16;
    const uint32_t w = fromSubMenu.wParam;
    // Example: wParam 0x00030007, code 2 and parentCode 5 give wParam 0x00070003 and lParam
    // 0x00050002.
    return {(w << 16) | (w >> 16), (uint32_t(parentCode) << 16) | (subCode & 0xFFFF)};
}

}  // namespace zv
