#pragma once
// The drop-down menus of the main window's light-effect button and of its
// level value buttons. Each call closes whatever popup menu is open, builds
// the menu right under anchorButton (a descendant of owner), shows it and
// registers it as the one open menu (OpenPopupMenu). The choice reaches owner
// as PopupMenu::choiceMade (message 1281): the entry's code in the high word
// of lParam; the owner closes the menu (CloseOpenPopupMenu) and applies it.
//  - light effect: codes 64..70 (light mode = code - 64), "Light" pictures;
//  - resolution:   codes 0..7, indexes into kResolutionTable, "DPI" pictures;
//  - language (the preferences window): codes 128 + language, "Light" pictures.

class QWidget;

namespace zv {

class PopupMenu;

PopupMenu* OpenLightEffectMenu(QWidget* owner, QWidget* anchorButton);
PopupMenu* OpenResolutionMenu(QWidget* owner, QWidget* anchorButton);
PopupMenu* OpenLanguageMenu(QWidget* owner, QWidget* anchorButton);

}  // namespace zv
