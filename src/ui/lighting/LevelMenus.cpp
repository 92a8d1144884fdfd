#include "ui/lighting/LevelMenus.h"

#include <QWidget>
#include <string_view>
#include <vector>

#include "core/lighting/LevelChoices.h"
#include "ui/controls/PopupMenu.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

// The pictures of these menus hold their rows at a fixed pitch; captions are
// drawn a little smaller than the function menu's where the rows are roomy.
struct LevelMenuLook {
    std::string_view pictures;
    int rowHeight;
    int textHeight;
};
constexpr LevelMenuLook kLightEffectLook{"Light", kLightMenuRowHeight, 16};
constexpr LevelMenuLook kResolutionLook{"DPI", kLevelMenuRowHeight, 19};

PopupMenu* OpenLevelMenu(QWidget* owner, QWidget* anchorButton, const LevelMenuLook& look,
                         const std::vector<LevelMenuEntry>& entries) {
    CloseOpenPopupMenu();
    if (!owner) {
        return nullptr;
    }
    // Through global coordinates: the button may sit in a child of a child.
    const QPoint under =
        anchorButton ? owner->mapFromGlobal(anchorButton->mapToGlobal(QPoint(0, anchorButton->height())))
                     : QPoint();
    PopupMenu* menu = CreateNamedMenu(owner, under, look.pictures, look.rowHeight);
    if (anchorButton) {
        menu->SetAboveBottom(under.y() - anchorButton->height());
    }
    menu->SetTextHeight(look.textHeight);
    for (const LevelMenuEntry& entry : entries) {
        menu->AddItem(ToQString(entry.text), entry.code);
    }
    SetOpenPopupMenu(menu);
    menu->Show();
    return menu;
}

}  // namespace

PopupMenu* OpenLightEffectMenu(QWidget* owner, QWidget* anchorButton) {
    return OpenLevelMenu(owner, anchorButton, kLightEffectLook, LightEffectMenuEntries());
}

PopupMenu* OpenResolutionMenu(QWidget* owner, QWidget* anchorButton) {
    return OpenLevelMenu(owner, anchorButton, kResolutionLook, ResolutionMenuEntries());
}

PopupMenu* OpenLanguageMenu(QWidget* owner, QWidget* anchorButton) {
    return OpenLevelMenu(owner, anchorButton, kLightEffectLook, LanguageMenuEntries());
}

}  // namespace zv
