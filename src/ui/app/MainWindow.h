#pragma once
// The application's one top-level window. It owns the application state: the
// working copy every control edits, the applied copy last loaded from or
// written to the settings file, the macro list, the recoil table and the
// built-in one-key macros; and it reacts to the device helper's messages. Creation and
// initialisation run in a fixed order with their log points (Create, then
// InitDialog); the window is then run modally and its end ends the app.
//
// The skinned layout comes later; this plain form shows the current profile,
// its sensitivity level and the display switch, with Apply, OK and Close.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "core/appstate/AppState.h"
#include "platform/WindowDirectory.h"

class QLabel;
class QSlider;
class QButtonGroup;

namespace zv {

class BusWindow;

class MainWindow : public QDialog, public MessageTarget {
    Q_OBJECT
  public:
    // Page values.
    static constexpr int kPageButtons = 100001;
    static constexpr int kPageSensitivity = 100002;
    static constexpr int kPageLighting = 100004;

    // Dialog results: OK / device events end with 1, Close and quit with 2.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Window creation: ensures the helper runs, makes the program folder the
    // current directory. False when the window could not be made.
    bool Create();
    // Dialog initialisation: title (and with it the bus name), first page,
    // settings paths, full load, controls, window style.
    bool InitDialog();

    int64_t OnWindowMessage(const Message& message) override;

    // Apply: macro store, Active = Current, button steps, the settings file,
    // working copy over applied — then tell the helper (1279), always in that
    // order, so the helper never reads a half-written file.
    void Apply();

    const SettingsCopies& Copies() const { return state_->copies; }
    SettingsCopies& Copies() { return state_->copies; }
    AppState& State() { return *state_; }
    int Page() const { return page_; }
    int SelectedDpiLevel() const { return selectedDpiLevel_; }
    bool PublishedOnBus() const;
    // What the last full load found damaged in the settings file and the
    // stores (and where their bytes were kept); empty when all were sound.
    const std::vector<std::string>& LoadDamage() const { return loadDamage_; }

    // Shows every value of the working copy again.
    void RefreshAll();

  private:
    void FullLoad();
    int64_t OnSettingsReload();
    int64_t OnDpiLevel(int64_t slot, int64_t level);
    int64_t OnAppQuit();
    int64_t OnOsdSwitch(int64_t wParam, int64_t lParam);
    int64_t OnMouseDevice(int64_t event);

    void BuildControls();
    void RefreshLevelDisplay();
    void SelectProfile(int slot);
    void OnLevelSliderMoved(int value);

    std::unique_ptr<AppState> state_;  // large: kept off the stack
    std::unique_ptr<BusWindow> busWindow_;
    int page_ = kPageButtons;
    int selectedDpiLevel_ = 0;
    std::vector<std::string> loadDamage_;

    QButtonGroup* profileButtons_ = nullptr;
    QSlider* levelSlider_ = nullptr;
    QLabel* levelLabel_ = nullptr;
    QLabel* osdLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace zv
