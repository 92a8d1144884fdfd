#pragma once
// The helper's tray icon: the app's icon, a tool tip naming the profile in
// use and its level, and a menu of the profiles in use (the one in use
// checked), the on-screen display switch, "Settings…" and Quit. Qt shows it as
// a StatusNotifierItem where a host runs, in the XEmbed tray otherwise. It
// only shows and reports choices; the caller acts on them.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QSystemTrayIcon;

namespace zv {

struct HelperTrayTexts {
    QString osd = "On-screen display";
    QString settings = "Settings…";
    QString quit = "Quit";
};

struct HelperTrayState {
    QStringList profiles;  // names of the profiles in use, slot order
    int inUse = 0;         // slot of the profile playing
    bool osd = true;
    QString toolTip;
};

class HelperTrayIcon : public QObject {
    Q_OBJECT
  public:
    explicit HelperTrayIcon(QIcon icon);
    ~HelperTrayIcon() override;

    void Show(const HelperTrayState& state, const HelperTrayTexts& texts);
    void Hide();
    bool Visible() const;

  signals:
    void ProfileChosen(int slot);
    void OsdSwitched(bool on);
    void SettingsWanted();
    void QuitWanted();

  private:
    void BuildMenu(const HelperTrayState& state, const HelperTrayTexts& texts);

    std::unique_ptr<QMenu> menu_;
    // Owned by menu_.
    QActionGroup* group_ = nullptr;
    std::vector<QAction*> profiles_;
    QAction* osd_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* quit_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace zv
