#include "platform/HelperTrayIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zv {

HelperTrayIcon::HelperTrayIcon(QIcon icon)
    : menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>(std::move(icon))) {
    icon_->setContextMenu(menu_.get());
    // A host that asks the icon for its menu instead of showing the exported
    // one gets it at the pointer. Where Qt shows the menu itself (the XEmbed
    // tray) it is open by then, and stays where it is.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why != QSystemTrayIcon::Context) {
            return;
        }
        QTimer::singleShot(0, this, [this] {
            if (!menu_->isVisible()) {
                menu_->popup(QCursor::pos());
            }
        });
    });
}

HelperTrayIcon::~HelperTrayIcon() {
    icon_->hide();
    icon_.reset();  // before the menu it shows
}

void HelperTrayIcon::Show(const HelperTrayState& state, const HelperTrayTexts& texts) {
    BuildMenu(state, texts);
    icon_->setToolTip(state.toolTip);
    if (!icon_->isVisible()) {
        icon_->show();
    }
}

void HelperTrayIcon::Hide() {
    icon_->hide();
}

bool HelperTrayIcon::Visible() const {
    return icon_->isVisible();
}

// Changed in place, never replaced: a StatusNotifierItem host holds on to the
// menu it was given and to its entries' ids. Only a change in the number of
// profiles rebuilds the entries.
void HelperTrayIcon::BuildMenu(const HelperTrayState& state, const HelperTrayTexts& texts) {
    if (profiles_.size() != static_cast<size_t>(state.profiles.size()) || !quit_) {
        menu_->clear();  // deletes the actions, not their group
        delete group_;
        group_ = new QActionGroup(menu_.get());
        group_->setExclusive(true);
        profiles_.clear();
        for (int slot = 0; slot < state.profiles.size(); ++slot) {
            QAction* profile = menu_->addAction(QString());
            profile->setCheckable(true);
            group_->addAction(profile);
            connect(profile, &QAction::triggered, this, [this, slot] { emit ProfileChosen(slot); });
            profiles_.push_back(profile);
        }
        menu_->addSeparator();
        osd_ = menu_->addAction(QString());
        osd_->setCheckable(true);
        connect(osd_, &QAction::triggered, this, [this](bool on) { emit OsdSwitched(on); });
        settings_ = menu_->addAction(QString());
        connect(settings_, &QAction::triggered, this, &HelperTrayIcon::SettingsWanted);
        menu_->addSeparator();
        quit_ = menu_->addAction(QString());
        connect(quit_, &QAction::triggered, this, &HelperTrayIcon::QuitWanted);
    }
    for (size_t slot = 0; slot < profiles_.size(); ++slot) {
        profiles_[slot]->setText(state.profiles[static_cast<int>(slot)]);
        profiles_[slot]->setChecked(static_cast<int>(slot) == state.inUse);
    }
    osd_->setText(texts.osd);
    osd_->setChecked(state.osd);
    settings_->setText(texts.settings);
    quit_->setText(texts.quit);
}

}  // namespace zv
