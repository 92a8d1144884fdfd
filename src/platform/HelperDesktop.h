#pragma once
// The device helper's presence on the desktop, beside the input path and
// never on it: the tray icon (Show_TrayIcon), the on-screen display through
// desktop notifications (Show_OSD), and the profiles linked to programs
// (ExePath%d/ExeName%d), played while such a program has the focus.
//
// It follows the settings file by itself (a folder watch), so links made by
// the command line and switches changed by the app show without a message.
// What it does to the mouse goes through the hooks: the input path stays the
// device helper's, and a helper that drives no mouse still logs each switch.

#include <QObject>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/WriteResult.h"
#include "core/helper/HelperEngine.h"
#include "core/settings/MouseSettings.h"

class QCoreApplication;
class QFileSystemWatcher;
class QImage;
class QTimer;

namespace zv {

class HelperTrayIcon;
class OnScreenDisplay;
class ProgramWatch;
struct HelperTrayTexts;

// The application object of a helper run: a widget application when it
// will show a tray icon (a display is there, the bus is used and the settings
// want the icon), else a core one, so a helper without a display never needs
// one. argv is the helper's own (its "send" form and --no-bus are seen here).
std::unique_ptr<QCoreApplication> CreateHelperApplication(int& argc, char** argv);

class HelperDesktop : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void(const std::string&)> log;
        // Plays a profile slot now; -1 goes back to the applied profile.
        std::function<void(int slot)> playProfile;
        // The file's Active changed here: take the applied profile into use.
        std::function<void()> takeApplied;
        // Ends the helper, giving the mouse back.
        std::function<void()> quit;
    };
    // bus false (--no-bus): no tray icon and no notices; the links still work.
    HelperDesktop(std::filesystem::path settingsFile, bool bus, Hooks hooks);
    ~HelperDesktop() override;

    // A button of the mouse changed the level, the profile or sniper.
    void EngineChanged(const helper::EngineState& state);
    // The app applied or reset: the engine now plays the applied profile.
    void SettingsApplied();

  private:
    void Refresh();
    void LoadTexts();
    void UpdateTray();
    void Programs(const std::vector<std::string>& programs);
    void Play(int slot, const std::string& program);
    void ShowNotice();
    // The profile the helper means to play: a linked program's, else the applied one.
    int Playing() const;
    // The profile the engine plays: Playing(), unless a button of the mouse
    // moved to another profile since.
    int Shown() const;
    QString ProfileName(int slot) const;
    QString LevelText(const QString& format, int slot) const;

    WriteResult WriteSetting(std::u16string_view key, int value);
    void ChooseProfile(int slot);
    void SwitchOsd(bool on);
    void OpenSettings();
    void Quit();

    std::filesystem::path settingsFile_;
    bool bus_;
    Hooks hooks_;
    MouseSettings settings_{};
    bool haveSettings_ = false;
    std::array<int, kProfileCount> levels_{};
    std::optional<int> programSlot_;  // a linked program has the focus
    std::optional<int> engineSlot_;   // the mouse's own profile button chose it
    bool sniper_ = false;
    int sniperResolution_ = 0;
    std::vector<std::string> programs_;
    struct Texts;
    std::unique_ptr<Texts> texts_;
    std::unique_ptr<QFileSystemWatcher> folderWatch_;
    std::unique_ptr<QTimer> settle_;
    std::unique_ptr<ProgramWatch> watch_;
    std::unique_ptr<OnScreenDisplay> osd_;
    std::unique_ptr<HelperTrayIcon> tray_;
    bool trayLaterLogged_ = false;
    bool watchLogged_ = false;
};

}  // namespace zv
