#pragma once
// PopupMenu: the application's own drop-down menu, drawn from skin pictures:
// a vertical list of text rows, scrollable when it has more items than rows,
// with one level of sub-menus that open on hover. A choice is posted to the
// owner as choiceMade (message 1281); a sub-menu's choice reaches the owner as
// the pair (category code << 16 | sub-item code) in lParam.
//
// At most one menu is open in the whole program: OpenPopupMenu() refers to it.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string_view>
#include <vector>

#include "core/controls/MenuGeometry.h"

namespace zv {

class MenuRowButton;
class SkinScrollBar;

struct MenuItem {
    QString text;
    bool hasSubMenu = false;
    bool subMenuOpen = false;
    bool enabled = true;
    int32_t code = 0;
    int32_t data = 0;
    std::vector<MenuItem> subItems;
};

struct MenuImages {
    QImage normal, over, selected, frame;
    QImage mask;  // optional: white pixels lie outside the menu
};

// Loads the pictures of a menu from paths under the program folder (mask may
// be empty).
MenuImages LoadMenuImages(std::string_view normal, std::string_view over, std::string_view frame,
                          std::string_view mask = {});

class PopupMenu : public QWidget {
    Q_OBJECT
  public:
    // The menu becomes a child of `owner` when shown; choices go to it.
    explicit PopupMenu(QWidget* owner);
    ~PopupMenu() override;

    void SetImages(const MenuImages& images);
    void SetPosition(int x, int y);
    // A drop-down hanging from a button gives the button's top: when there is
    // no room below, the menu opens above it. Without one a menu that does not
    // fit below is shifted up.
    void SetAboveBottom(int y);
    void SetLayout(int subTextLeft, int rowValue);
    void SetMargins(int marginY, int marginX);
    void SetRowHeight(int height);
    void SetVisibleRows(int rows);
    void SetTextHeight(int height);
    void SetMenuId(uint16_t id);

    void AddItem(const QString& text, int32_t code, int32_t data = 0, bool enabled = true);
    void AddSubItem(int parent, const QString& text, int32_t code, int32_t data = 0, bool enabled = true);
    void SetItemEnabled(int index, bool enabled);

    void Show();
    void Close();  // closes the sub-menu first, hides, drops the rows

    // Hover of visible row `row` (as the pointer does): opens its sub-menu.
    void HoverRow(int row);
    void ScrollBy(int request, int position = 0);

    // The item the keyboard highlights (-1 none): Up and Down walk the
    // enabled items, scrolling as needed; Right, Enter or Space open a
    // sub-menu, which then takes the keys; Left or Escape there return to
    // this menu; Enter or Space choose.
    int KeyItem() const { return keyItem_; }
    void SetKeyItem(int index);

    int TopIndex() const { return topIndex_; }
    int VisibleRows() const;
    const std::vector<MenuItem>& Items() const { return items_; }
    PopupMenu* SubMenu() const { return subMenu_; }
    MenuRowButton* Row(int row) const;
    SkinScrollBar* ScrollBar() const { return scrollBar_; }
    QPoint Anchor() const { return anchor_; }
    QImage RenderImage();

  signals:
    // Posted (queued): message 1281.
    void choiceMade(quint32 wParam, quint32 lParam);
    // A sub-menu asks its parent to close it (Left, Escape).
    void backRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildRows();
    void BindRows();
    void OnRowClicked(int row);
    void OnSubMenuChoice(quint32 wParam, quint32 lParam);
    void CloseSubMenu();
    int RowWidth() const;
    void WalkKeyItem(int step);
    void ShowKeyItem();
    void OpenSubMenuByKey();

    QPointer<QWidget> owner_;
    MenuImages images_;
    QPoint anchor_;
    std::optional<int> aboveBottom_;
    int placedRows_ = 0;  // rows that fit in the host, once shown
    int visibleRowsSet_ = 0;
    int topIndex_ = 0;
    int rowHeight_ = 0;
    int marginX_ = 0;
    int marginY_ = 0;
    int textHeight_ = 18;
    int subTextLeft_ = 0;
    int rowValue_ = 0;
    uint16_t menuId_ = 0;
    std::vector<MenuItem> items_;
    std::vector<MenuRowButton*> rows_;
    SkinScrollBar* scrollBar_ = nullptr;
    PopupMenu* subMenu_ = nullptr;
    int subMenuItem_ = -1;
    bool shown_ = false;
    int keyItem_ = -1;
    bool isSubMenu_ = false;
    QPointer<QWidget> returnFocus_;  // had the keyboard before the menu took it
};

// The application's menus (texts from GetFuncString, pictures from
// skins/Menu/), configured and filled but not shown; anchor in the owner's
// coordinates.
//  - the button function menu: codes 160..171, or 160..178 in gaming mode;
//    items 168, 169, 170 open the sub-menus 192..202, 208..215, 224..230;
//  - the macro and recoil row actions: 112..114 (112..113 for an entry
//    that cannot be deleted), with an outline;
//  - the repeat mode: 96..99.
PopupMenu* CreateFunctionMenu(QWidget* owner, QPoint anchor, bool gamingMode);
PopupMenu* CreateRowActionMenu(QWidget* owner, QPoint anchor, bool offerDelete = true);
PopupMenu* CreateRepeatModeMenu(QWidget* owner, QPoint anchor);

// A menu drawn from "Skins\Menu\<name>_menu_normal.jpg" (rows and frame) and
// "<name>_menu_over.jpg" (hovered and selected rows): the lighting, language,
// resolution and shot-count menus; the caller adds the items. These pictures
// hold several rows, so the caller gives the row pitch (the constants below);
// without one a row would take the whole picture. Captions start 5 pixels in
// (SetLayout changes it).
PopupMenu* CreateNamedMenu(QWidget* owner, QPoint anchor, std::string_view name, int rowHeight);
// Row pitch of the button function menu.
inline constexpr int kFunctionMenuRowHeight = 24;
// Row pitches of the named menus' pictures.
inline constexpr int kLightMenuRowHeight = 33;  // "Light": light effects, languages
inline constexpr int kLevelMenuRowHeight = 24;  // "DPI" values, "PressureGun" shot counts

// The one open menu, or nullptr.
PopupMenu* OpenPopupMenu();
// Registers a menu as the open one (closing and deleting a different open one).
void SetOpenPopupMenu(PopupMenu* menu);
// Closes and deletes the open menu; returns whether there was one.
bool CloseOpenPopupMenu();

}  // namespace zv
