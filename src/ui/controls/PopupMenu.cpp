/*
 * Builds and runs the skinned popup menus: a child widget of its host window whose MenuRowButtons
 * show a window onto the item list. The factories load pictures and add items; Show places the
 * menu inside the host, builds one row per visible slot and takes the keyboard, and scrolling only
 * changes topIndex_ and rebinds the same rows. Hovering, or Right/Enter on an item with sub-items,
 * opens a child PopupMenu beside it whose choices return through OnSubMenuChoice and are reposted
 * as this menu's choiceMade. One shared pointer tracks the open top-level menu, so opening another
 * closes it.
 */
#include "ui/controls/PopupMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <map>

#include "core/buttons/FunctionCodes.h"
#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {
// A function-local static shared by every caller; QPointer turns null when the menu is destroyed
// elsewhere.
QPointer<PopupMenu>& OpenMenuPointer() {
    static QPointer<PopupMenu> menu;
    return menu;
}
}  // namespace

PopupMenu* OpenPopupMenu() {
    return OpenMenuPointer().data();
}

void SetOpenPopupMenu(PopupMenu* menu) {
    // Opening a different menu first closes and deletes the open one; setting the same menu again
    // leaves it open.
    if (OpenMenuPointer() && OpenMenuPointer() != menu) {
        CloseOpenPopupMenu();
    }
    OpenMenuPointer() = menu;
}

bool CloseOpenPopupMenu() {
    PopupMenu* menu = OpenMenuPointer().data();
    // Cleared first, so a second call returns false instead of closing the menu twice.
    OpenMenuPointer() = nullptr;
    if (!menu) {
        return false;
    }
    menu->Close();
    // Deletion is deferred so a caller still running in this menu, such as its own keyPressEvent
    // on Escape, returns before the object goes.
    menu->deleteLater();
    return true;
}

MenuImages LoadMenuImages(std::string_view normal, std::string_view over, std::string_view frame,
                          std::string_view mask) {
    MenuImages images;
    images.normal = LoadPictureFile(SkinPath(normal));
    images.over = LoadPictureFile(SkinPath(over));
    images.selected = images.over;
    // When the frame file is the normal picture, that picture is shared instead of being read
    // twice.
    images.frame = frame == normal ? images.normal : LoadPictureFile(SkinPath(frame));
    if (!mask.empty()) {
        images.mask = LoadPictureFile(SkinPath(mask));
    }
    return images;
}

PopupMenu::PopupMenu(QWidget* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallSkinAccessibility();
    hide();
}

PopupMenu::~PopupMenu() {
    // Only a menu that is the open one clears the pointer, so destroying a sub-menu or an unopened
    // menu keeps the open one tracked.
    if (OpenMenuPointer() == this) {
        OpenMenuPointer() = nullptr;
    }
}

void PopupMenu::SetImages(const MenuImages& images) {
    images_ = images;
}
void PopupMenu::SetPosition(int x, int y) {
    anchor_ = QPoint(x, y);
}
void PopupMenu::SetAboveBottom(int y) {
    aboveBottom_ = y;
}
void PopupMenu::SetLayout(int subTextLeft, int rowValue) {
    subTextLeft_ = subTextLeft;
    rowValue_ = rowValue;
}
void PopupMenu::SetMargins(int marginY, int marginX) {
    marginY_ = marginY;
    marginX_ = marginX;
}
void PopupMenu::SetRowHeight(int height) {
    rowHeight_ = height;
}
void PopupMenu::SetVisibleRows(int rows) {
    visibleRowsSet_ = rows;
}
void PopupMenu::SetTextHeight(int height) {
    textHeight_ = height;
}
void PopupMenu::SetMenuId(uint16_t id) {
    menuId_ = id;
}

void PopupMenu::AddItem(const QString& text, int32_t code, int32_t data, bool enabled) {
    MenuItem item;
    item.text = text;
    item.code = code;
    item.data = data;
    item.enabled = enabled;
    items_.push_back(std::move(item));
}

void PopupMenu::AddSubItem(int parent, const QString& text, int32_t code, int32_t data, bool enabled) {
    if (parent < 0 || size_t(parent) >= items_.size()) {
        return;
    }
    MenuItem sub;
    sub.text = text;
    sub.code = code;
    sub.data = data;
    sub.enabled = enabled;
    items_[size_t(parent)].subItems.push_back(std::move(sub));
    // The mark makes the parent's row draw the arrow, open a sub-menu on hover and ignore clicks.
    items_[size_t(parent)].hasSubMenu = true;
}

void PopupMenu::SetItemEnabled(int index, bool enabled) {
    if (index >= 0 && size_t(index) < items_.size()) {
        items_[size_t(index)].enabled = enabled;
        // While shown, rebinding updates the row's enabled look at once; before Show the flag is
        // read when rows are first bound.
        if (shown_) {
            BindRows();
        }
    }
}

PopupMenu* CreateFunctionMenu(QWidget* owner, QPoint anchor, bool gamingMode) {
    auto* menu = new PopupMenu(owner);
    menu->SetImages(LoadMenuImages("Skins\\Menu\\function_drop down menu_normal.jpg",
                                   "Skins\\Menu\\function_drop down menu_over.jpg",
                                   "Skins\\Menu\\function_drop down menu_normal.jpg"));
    menu->SetRowHeight(kFunctionMenuRowHeight);
    menu->SetLayout(5, 0);
    menu->SetVisibleRows(19);
    SetAccessibleSkinKey(menu, u"MENU.function");
    menu->SetPosition(anchor.x(), anchor.y());
    // The rows of the function code table, in its order; a category's
    // sub-items go under the row of their category.
    std::map<int, int> rowOfCode;
    // First pass: top-level codes, skipping gaming-only ones outside gaming mode; rowOfCode gives
    // each code its row, e.g. the third such code gets row 2.
    for (const FunctionCode& function : kFunctionCodes) {
        if (function.menuParent == 0 && (gamingMode || !function.gamingOnly)) {
            const int row = int(rowOfCode.size());
            rowOfCode[function.code] = row;
            menu->AddItem(ToQString(GetFuncString(uint32_t(function.code))), function.code);
        }
    }
    // Second pass: at() requires each sub-item's category to have received a row in the first
    // pass.
    for (const FunctionCode& function : kFunctionCodes) {
        if (function.menuParent != 0) {
            menu->AddSubItem(rowOfCode.at(function.menuParent),
                             ToQString(GetFuncString(uint32_t(function.code))), function.code);
        }
    }
    return menu;
}

PopupMenu* CreateRowActionMenu(QWidget* owner, QPoint anchor, bool offerDelete) {
    auto* menu = new PopupMenu(owner);
    menu->SetImages(
        LoadMenuImages("Skins\\Menu\\Profile_Edit_menu_normal.jpg", "Skins\\Menu\\Profile_Edit_menu_over.jpg",
                       "Skins\\Menu\\Profile_Edit_menu_normal.jpg", "Skins\\Menu\\Profile_Edit_menu.bmp"));
    menu->SetRowHeight(28);
    menu->SetLayout(3, 0);
    menu->SetMargins(5, 0);
    SetAccessibleSkinKey(menu, u"MENU.row");
    menu->SetPosition(anchor.x(), anchor.y());
    // Codes 112 and 113 always; 114 only with offerDelete.
    for (int code = 112; code <= (offerDelete ? 114 : 113); ++code) {
        menu->AddItem(ToQString(GetFuncString(uint32_t(code))), code);
    }
    return menu;
}

PopupMenu* CreateRepeatModeMenu(QWidget* owner, QPoint anchor) {
    auto* menu = new PopupMenu(owner);
    menu->SetImages(LoadMenuImages("Skins\\Menu\\loop_menu_normal.jpg", "Skins\\Menu\\loop_menu_over.jpg",
                                   "Skins\\Menu\\loop_menu_normal.jpg"));
    menu->SetRowHeight(33);
    menu->SetLayout(3, 0);
    SetAccessibleSkinKey(menu, u"MENU.loop");
    menu->SetPosition(anchor.x(), anchor.y());
    for (int code = 96; code <= 99; ++code) {
        menu->AddItem(ToQString(GetFuncString(uint32_t(code))), code);
    }
    return menu;
}

PopupMenu* CreateNamedMenu(QWidget* owner, QPoint anchor, std::string_view name, int rowHeight) {
    const std::string base = "Skins\\Menu\\" + std::string(name);
    auto* menu = new PopupMenu(owner);
    menu->SetImages(
        LoadMenuImages(base + "_menu_normal.jpg", base + "_menu_over.jpg", base + "_menu_normal.jpg"));
    menu->SetRowHeight(rowHeight);
    // Captions clear the picture's left edge as in the function menu; the
    // caller may lay them out otherwise with SetLayout.
    menu->SetLayout(5, 0);
    SetAccessibleSkinKey(menu, u"MENU." + Utf8ToUtf16(name));
    menu->SetPosition(anchor.x(), anchor.y());
    return menu;
}

int PopupMenu::VisibleRows() const {
    const int wanted = MenuVisibleRows(visibleRowsSet_, int(items_.size()));
    // The rows wanted from the setting and item count, capped by what the last Show could fit in
    // the host.
    return placedRows_ > 0 ? std::min(placedRows_, wanted) : wanted;
}

int PopupMenu::RowWidth() const {
    return PictureSize(images_.frame).width() - 2 * marginX_;
}

MenuRowButton* PopupMenu::Row(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)] : nullptr;
}

void PopupMenu::Show() {
    // Without an explicit row height, one row is the normal picture's height.
    if (rowHeight_ <= 0) {
        rowHeight_ = PictureSize(images_.normal).height();
    }
    // The menu is a child of its host window and would be cut at its edges:
    // it opens where all of it can be seen, with fewer rows that scroll when
    // even the whole host cannot hold them.
    placedRows_ = 0;
    const QWidget* host = parentWidget();
    const MenuRowsLook look{rowHeight_, marginY_,
                            images_.frame.isNull() ? 0 : PictureSize(images_.frame).height()};
    // PlaceMenu gets the anchor, the bottom to open above, frame width, row look, wanted rows and
    // the host size (empty without a host), and returns the geometry and how many rows fit.
    const MenuPlacement place =
        PlaceMenu({anchor_.x(), anchor_.y()}, aboveBottom_, PictureSize(images_.frame).width(), look,
                  MenuVisibleRows(visibleRowsSet_, int(items_.size())),
                  host ? MenuSize{host->width(), host->height()} : MenuSize{});
    placedRows_ = place.visibleRows;
    setGeometry(place.x, place.y, place.width, place.height);
    // A mask picture shapes the menu; an empty or failed region leaves it rectangular.
    if (!images_.mask.isNull()) {
        if (const std::optional<QRegion> region = RegionFromMask(images_.mask);
            region && !region->isEmpty()) {
            setMask(*region);
        }
    }
    // The top index survives from the last opening but is clamped to the new row count before rows
    // are built.
    topIndex_ = ClampMenuTop(topIndex_, int(items_.size()), VisibleRows());
    BuildRows();
    shown_ = true;
    show();
    raise();
    // The menu takes the keyboard while open and gives it back on closing.
    QWidget* focus = QApplication::focusWidget();
    // Recorded only from outside the menu, so reopening keeps the earlier target; a sub-menu
    // records its parent menu and gives focus back to it.
    if (focus != this && !isAncestorOf(focus)) {
        returnFocus_ = focus;
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::PopupFocusReason);
}

void PopupMenu::SetKeyItem(int index) {
    // An out-of-range index clears the key item to -1. When shown, the top scrolls just far
    // enough: with 5 rows, top 0 and index 7, top becomes 7-5+1 = 3, so the item sits on the last
    // row.
    keyItem_ = index >= 0 && size_t(index) < items_.size() ? index : -1;
    if (keyItem_ >= 0 && shown_) {
        const int rows = VisibleRows();
        int top = topIndex_;
        if (keyItem_ < top) {
            top = keyItem_;
        } else if (keyItem_ >= top + rows) {
            top = keyItem_ - rows + 1;
        }
        top = ClampMenuTop(top, int(items_.size()), rows);
        if (top != topIndex_) {
            // Scrolling moves the rows under an open sub-menu, so it is closed first.
            CloseSubMenu();
            topIndex_ = top;
            BindRows();
        }
    }
    ShowKeyItem();
}

void PopupMenu::ShowKeyItem() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Only the row showing the key item is lit; the others lose their hover, including one the
        // pointer lit.
        const bool lit = keyItem_ >= 0 && size_t(keyItem_) == size_t(topIndex_) + i;
        rows_[i]->SetHover(lit);
        // The rows never take real focus, so accessibility clients are told the lit row is
        // focused.
        if (lit && QAccessible::isActive()) {
            QAccessibleEvent focus(rows_[i], QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void PopupMenu::WalkKeyItem(int step) {
    const int n = int(items_.size());
    // With no key item the walk starts just outside the list: Down from -1 reaches the first
    // enabled item, Up from n the last. Disabled items are skipped and the walk stops at either
    // end without wrapping.
    int at = keyItem_ < 0 ? (step > 0 ? -1 : n) : keyItem_;
    for (at += step; at >= 0 && at < n; at += step) {
        if (items_[size_t(at)].enabled) {
            SetKeyItem(at);
            return;
        }
    }
}

void PopupMenu::OpenSubMenuByKey() {
    if (keyItem_ < 0 || !items_[size_t(keyItem_)].hasSubMenu) {
        return;
    }
    // Opens the sub-menu as the pointer would, then lights its first enabled item.
    HoverRow(keyItem_ - topIndex_);
    if (subMenu_) {
        subMenu_->WalkKeyItem(1);
    }
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Escape closes the menu only; the window it opened in stays open. In a
    // sub-menu Escape and Left go back to the menu it hangs from.
    if (key == Qt::Key_Escape || (isSubMenu_ && key == Qt::Key_Left)) {
        event->accept();
        if (isSubMenu_) {
            emit backRequested();  // the parent closes this one
        } else if (OpenPopupMenu() == this) {
            // No longer the open menu either: the next press of its button
            // opens it again instead of only closing it.
            CloseOpenPopupMenu();
        } else {
            Close();
        }
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        event->accept();
        WalkKeyItem(key == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (keyItem_ >= 0 && size_t(keyItem_) < items_.size() &&
        (key == Qt::Key_Right || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        if (items_[size_t(keyItem_)].hasSubMenu) {
            OpenSubMenuByKey();
        } else if (key != Qt::Key_Right) {
            OnRowClicked(keyItem_ - topIndex_);
        }
        return;
    }
    const struct {
        int key;
        int request;
    } keys[] = {{Qt::Key_PageUp, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_Home, 6}, {Qt::Key_End, 7}};
    // Each paging key hands its request to ScrollBy, which moves the rows but leaves the key item
    // where it was, possibly out of view.
    for (const auto& k : keys) {
        if (event->key() == k.key) {
            ScrollBy(k.request);
            event->accept();
            return;
        }
    }
    // QWidget ignores the rest, so they go on to the parent widget.
    QWidget::keyPressEvent(event);
}

void PopupMenu::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy != 0) {
        // One step per event whatever the delta's size; a zero delta is accepted without
        // scrolling.
        ScrollBy(dy > 0 ? 0 : 1);
    }
    event->accept();
}

void PopupMenu::BuildRows() {
    // Rows and scroll bar are rebuilt on each Show because the fitting row count can change with
    // the host size.
    for (MenuRowButton* row : rows_) {
        delete row;
    }
    rows_.clear();
    delete scrollBar_;
    scrollBar_ = nullptr;
    const int rows = VisibleRows();
    const bool scrolls = MenuScrolls(rows, int(items_.size()));
    if (scrolls) {
        scrollBar_ = new SkinScrollBar(Qt::Vertical, this);
        scrollBar_->SetSprite(DefaultScrollBarSprite());
        // The bar stands just inside the right margin and spans exactly the visible rows.
        scrollBar_->setGeometry(width() - marginX_ - scrollBar_->Cell(), marginY_, scrollBar_->Cell(),
                                rows * rowHeight_);
        scrollBar_->SetScrollInfo({0, int(items_.size()) - 1, rows, topIndex_, -1});
        connect(scrollBar_, &SkinScrollBar::scrollRequested, this,
                [this](int request, int pos) { ScrollBy(request, pos); });
        scrollBar_->show();
    }
    const int rowWidth = RowWidth() - (scrollBar_ ? scrollBar_->Cell() : 0);
    for (int i = 0; i < rows; ++i) {
        auto* row = new MenuRowButton(this);
        // A negative width, left by margins and the bar, is clamped to 0.
        const QRect r(marginX_, marginY_ + i * rowHeight_, std::max(0, rowWidth), rowHeight_);
        row->setGeometry(r);
        // Rows cut their pictures from the menu pictures at their own place,
        // so they line up with the frame.
        const IntRect cut{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        row->SetImages(images_.normal, images_.over, images_.selected, images_.normal, cut);
        row->SetFontHeight(textHeight_);
        row->SetCaptionAlign(0);
        // The filter lets eventFilter see each row's Enter and Leave for hovering and sub-menu
        // closing.
        row->installEventFilter(this);
        // The slot index i is captured, not an item index; OnRowClicked adds topIndex_ at click
        // time, so scrolling needs no reconnect.
        connect(row, &BitmapButton::clicked, this, [this, i] { OnRowClicked(i); });
        connect(row, &MenuRowButton::wheelScrolled, this, [this](int request) { ScrollBy(request); });
        row->show();
        rows_.push_back(row);
    }
    BindRows();
}

void PopupMenu::BindRows() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        MenuRowButton* row = rows_[i];
        // Slot i shows item topIndex_+i; slots past the last item hide, e.g. 8 items, top 5 and 5
        // rows hide slots 3 and 4.
        const size_t index = size_t(topIndex_) + i;
        if (index >= items_.size()) {
            row->hide();
            continue;
        }
        const MenuItem& item = items_[index];
        row->SetText(item.text, subTextLeft_, 0);
        row->setEnabled(item.enabled);
        // Sub-menu rows keep 28 px of caption free and draw the 12 px arrow 18 px from the right
        // edge, centred vertically.
        row->captionRightReserve = item.hasSubMenu ? 28 : 0;
        row->SetResourceBitmap(item.hasSubMenu ? kRowPictureSubMenuArrow : kRowPictureNone, row->width() - 18,
                               (rowHeight_ - 12) / 2);
        row->SetCheck(false);
        row->show();
    }
    if (scrollBar_) {
        scrollBar_->SetPos(topIndex_);
    }
    ShowKeyItem();
}

void PopupMenu::ScrollBy(int request, int position) {
    const int top = MenuTopAfterScroll(request, topIndex_, int(items_.size()), VisibleRows(), position);
    // An unchanged top rebinds nothing, so an open sub-menu stays.
    if (top != topIndex_) {
        CloseSubMenu();
        topIndex_ = top;
        BindRows();
    }
}

void PopupMenu::OnRowClicked(int row) {
    const size_t index = size_t(topIndex_ + row);
    if (index >= items_.size()) {
        return;
    }
    const MenuItem& item = items_[index];
    // Disabled items and sub-menu parents choose nothing.
    if (!item.enabled || item.hasSubMenu) {
        return;
    }
    const MenuMessage m = MenuChoiceMessage(int(index), menuId_, item.code);
    // Posted, so receivers run after the click or key handler has returned and may close the menu
    // then.
    QMetaObject::invokeMethod(
        this, [this, m] { emit choiceMade(m.wParam, m.lParam); }, Qt::QueuedConnection);
}

void PopupMenu::OnSubMenuChoice(quint32 wParam, quint32 lParam) {
    const MenuMessage m{wParam, lParam};
    // Only direct choices are reposted, tagged with the code of the item the sub-menu hangs from;
    // one arriving after subMenuItem_ was reset is dropped.
    if (!IsDirectChoice(m) || subMenuItem_ < 0 || size_t(subMenuItem_) >= items_.size()) {
        return;
    }
    const MenuMessage out = RepostSubMenuChoice(m, items_[size_t(subMenuItem_)].code);
    QMetaObject::invokeMethod(
        this, [this, out] { emit choiceMade(out.wParam, out.lParam); }, Qt::QueuedConnection);
}

void PopupMenu::HoverRow(int row) {
    const size_t index = size_t(topIndex_ + row);
    if (row < 0 || index >= items_.size()) {
        return;
    }
    // Hovering another item closes the open sub-menu; re-entering its own item keeps it.
    if (subMenu_ && subMenuItem_ != int(index)) {
        CloseSubMenu();
    }
    keyItem_ = int(index);  // the keyboard goes on from where the pointer is
    ShowKeyItem();
    MenuItem& item = items_[index];
    // subMenuOpen stops a second sub-menu opening when the pointer re-enters the same row.
    if (!item.hasSubMenu || item.subMenuOpen) {
        return;
    }
    // The sub-menu is a child of the host, not of this menu, so it is not clipped to this menu and
    // places itself within the host.
    auto* sub = new PopupMenu(parentWidget());
    sub->isSubMenu_ = true;
    sub->setAccessibleName(item.text);
    sub->SetImages(images_);
    sub->SetRowHeight(rowHeight_);
    sub->SetLayout(subTextLeft_, rowValue_);
    sub->SetMargins(marginY_, marginX_);
    sub->SetTextHeight(textHeight_);
    sub->SetVisibleRows(visibleRowsSet_);
    for (const MenuItem& s : item.subItems) {
        sub->AddItem(s.text, s.code, s.data, s.enabled);
    }
    // Its height, 2 * marginY + rows * rowHeight, and the host size let SubMenuOrigin place it
    // beside the hovered row.
    const int subRows = MenuVisibleRows(visibleRowsSet_, int(item.subItems.size()));
    const int ownerHeight = parentWidget() ? parentWidget()->height() : 0;
    const int ownerWidth = parentWidget() ? parentWidget()->width() : 0;
    const MenuPoint at = SubMenuOrigin({x(), y()}, PictureSize(images_.frame).width(), marginY_, rowHeight_,
                                       row, 2 * marginY_ + subRows * rowHeight_, ownerHeight,
                                       PictureSize(images_.frame).width(), ownerWidth);
    sub->SetPosition(at.x, at.y);
    connect(sub, &PopupMenu::choiceMade, this, &PopupMenu::OnSubMenuChoice);
    connect(sub, &PopupMenu::backRequested, this, [this] {
        // subMenuItem_ is read before CloseSubMenu resets it to -1.
        const int item = subMenuItem_;
        CloseSubMenu();
        setFocus(Qt::PopupFocusReason);
        SetKeyItem(item);
    });
    subMenu_ = sub;
    subMenuItem_ = int(index);
    item.subMenuOpen = true;
    sub->Show();
}

void PopupMenu::CloseSubMenu() {
    if (!subMenu_) {
        return;
    }
    if (subMenuItem_ >= 0 && size_t(subMenuItem_) < items_.size()) {
        items_[size_t(subMenuItem_)].subMenuOpen = false;
    }
    PopupMenu* sub = subMenu_;
    // The member is cleared before the child's Close, and the child is deleted later, as a
    // top-level menu is.
    subMenu_ = nullptr;
    subMenuItem_ = -1;
    sub->Close();
    sub->deleteLater();
}

void PopupMenu::Close() {
    CloseSubMenu();
    // Read before hide, which moves the focus away; only a menu that held the keys hands them
    // back, and only to a visible widget.
    const bool hadKeys = hasFocus();
    hide();
    if (hadKeys && returnFocus_ && returnFocus_->isVisible()) {
        returnFocus_->setFocus(Qt::PopupFocusReason);
    }
    keyItem_ = -1;
    for (MenuRowButton* row : rows_) {
        // Unhooked before the deferred delete, so a late Enter or Leave cannot reach HoverRow.
        row->removeEventFilter(this);
        row->deleteLater();
    }
    rows_.clear();
    shown_ = false;
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i] != watched) {
                continue;
            }
            if (event->type() == QEvent::Enter) {
                HoverRow(int(i));
            } else if (subMenu_ && size_t(subMenuItem_) == size_t(topIndex_) + i) {
                // Leaving the row for anything but the open sub-menu closes it.
                // Decided once the enter of whatever lies under the pointer now
                // has been delivered.
                QPointer<MenuRowButton> row = rows_[i];
                // Guarded pointers, because the row or the sub-menu may be deleted before the
                // posted check runs.
                QPointer<PopupMenu> sub = subMenu_;
                QMetaObject::invokeMethod(
                    this,
                    [this, row, sub] {
                        // Closes only if it is still the current sub-menu and neither it nor the
                        // row now has the pointer.
                        if (sub && sub == subMenu_ && !sub->underMouse() && !(row && row->underMouse())) {
                            CloseSubMenu();
                        }
                    },
                    Qt::QueuedConnection);
            }
            break;
        }
    }
    // Events are never consumed, so rows still handle their own hover.
    return QWidget::eventFilter(watched, event);
}

QImage PopupMenu::RenderImage() {
    // Renders the frame and all child rows into a fresh 32-bit image of the menu's size; a null
    // image from CreateDib32 is returned as is.
    QImage image = CreateDib32(width(), height());
    if (!image.isNull()) {
        QPainter p(&image);
        render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return image;
}

void PopupMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // WA_OpaquePaintEvent promises every pixel is painted, so without a frame picture the menu
    // fills black.
    if (!images_.frame.isNull()) {
        p.drawImage(0, 0, images_.frame);
    } else {
        p.fillRect(rect(), Qt::black);
    }
}

}  // namespace zv
