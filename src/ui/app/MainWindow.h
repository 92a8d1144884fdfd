#pragma once
// The application's one top-level window. It owns the application state: the
// working copy every control edits, the applied copy last loaded from or
// written to the settings file, the macro list, the recoil table and the
// built-in one-key macros; and it reacts to the device helper's messages. Creation and
// initialisation run in a fixed order with their log points (Create, then
// InitDialog); the window is then run modally and its end ends the app.
//
// Everything on it comes from the language file: a frameless window cut to the
// skin's outline over a composed background from which every control cuts its
// own background piece. Its rooms — the profile column and the three pages
// (ProfileColumn, ButtonsPage, SensitivityPage, LightingPage) — own their
// controls and turn them into calls of the rules in core/mainwindow; this
// class keeps what belongs to the whole window: start-up, the frame and its
// drawing order, page switching, Apply/OK/Cancel, the helper's messages, the
// file watcher, and routing between the rooms.

#include <QDialog>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/appstate/AppState.h"
#include "core/appstate/FileDialogs.h"
#include "core/mainwindow/MainWindowRules.h"
#include "platform/WindowDirectory.h"
#include "ui/app/MainWindowBackgrounds.h"
#include "ui/app/MainWindowRoom.h"

namespace zv {

class BusWindow;
class ButtonsPage;
class LightingPage;
class ProfileColumn;
class SensitivityPage;
class ColorEdit;
class ColorSwatchButton;
class PopupMenu;
class SelectionWindows;
class SettingsFileWatcher;
class SkinButton;
class SkinSlider;

// The windows the main window opens, as functions, so tests and the renderer
// can answer for them. Defaults: the skinned warning window, a plain message
// box for failures, and the colour and preferences windows.
struct MainWindowDialogs {
    // Warning `code`; answers 1 (OK) or 2 (Cancel).
    std::function<int(QWidget* owner, int code)> warning;
    // Warning `code` followed by what it is about (the fields Apply wrote
    // over another program's values); must not block.
    std::function<void(QWidget* owner, int code, const QString& detail)> detailedWarning;
    // A failure the user must know of (a file that could not be written).
    std::function<void(QWidget* owner, const QString& reason)> failure;
    // Something the user should know that needs no answer (files found
    // damaged at load and the copies kept of them); must not block.
    std::function<void(QWidget* owner, const QString& text)> notice;
    // A question with two answers (the message window's OK and Cancel
    // captioned yes and no); true for yes.
    std::function<bool(QWidget* owner, const QString& text, const QString& yes, const QString& no)> question;
    // The colour window in `mode` with caption and start colour (0x00BBGGRR);
    // the chosen colour, or nothing when cancelled.
    std::function<std::optional<uint32_t>(QWidget* owner, int mode, const QString& caption, uint32_t colour)>
        colour;
    // The preferences window opened on `language`; `preview` rebuilds the main
    // window after the window switched the skin file. The chosen language, or
    // nothing when cancelled.
    std::function<std::optional<int>(QWidget* owner, int language, std::function<void(int)> preview)>
        preferences;
};

class MainWindow : public QDialog, public MessageTarget, public RoomHost {
    Q_OBJECT
  public:
    // Page values.
    static constexpr int kPageButtons = zv::kPageButtons;
    static constexpr int kPageSensitivity = zv::kPageSensitivity;
    static constexpr int kPageLighting = zv::kPageLighting;

    // Dialog results: OK / device events end with 1, Close and quit with 2.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // Rows of the buttons page.
    static constexpr int kButtonRows = 7;
    static constexpr int kSwatchCount = 24;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Window creation: ensures the helper runs, makes the program folder the
    // current directory. False when the window could not be made.
    bool Create();
    // Dialog initialisation: title (and with it the bus name), first page,
    // settings paths, full load, controls, window style.
    bool InitDialog();
    // Builds and fills the window for settings already in State() (without the
    // bus, the load or any write): what InitDialog does from step 4 on. Used by
    // the offscreen renderer.
    void InitView();

    int64_t OnWindowMessage(const Message& message) override;

    // Apply: macro store, Active = Current, button steps, the settings file,
    // working copy over applied — then tell the helper (1279), always in that
    // order, so the helper never reads a half-written file. When a file cannot
    // be written the user is told why, the working copy stays as it is, the
    // applied copy keeps what the file holds, and the helper is not told.
    // Returns whether everything was written.
    bool Apply();

    const SettingsCopies& Copies() const { return state_->copies; }
    SettingsCopies& Copies() { return state_->copies; }
    AppState& State() override { return *state_; }
    int Page() const { return pages_.page; }
    int SelectedDpiLevel() const { return pages_.selectedDpiLevel; }
    const PageState& Pages() const { return pages_; }
    PageState& Pages() override { return pages_; }
    bool PublishedOnBus() const;
    bool RenameActive() const;

    void SetFileDialogs(FileDialogs* dialogs);
    void SetSelectionWindows(SelectionWindows* windows);
    void SetDialogs(MainWindowDialogs dialogs);
    MainWindowDialogs& Dialogs() override { return dialogs_; }
    // What the last full load found damaged in the settings file and the
    // stores (and where their bytes were kept); empty when all were sound.
    const std::vector<std::string>& LoadDamage() const { return loadDamage_; }

    // Shows every value of the working copy again.
    void RefreshAll();
    // Rebuilds every control from the current language file: moves and
    // re-captions the existing ones, creates none twice.
    void BuildControls();
    // Installs the background picture (the built-in one when path is empty or
    // not a readable picture) and recomposes the control backgrounds.
    void SetBackgroundPicture(const std::filesystem::path& path);

    // Controller entry points; the controls' signals arrive here.
    void ShowPage(int page);
    void OnSliderValue(int value, int id);
    // A menu's choice, routed by its code: 0..7 a resolution, 64..79 a
    // lighting effect, any other a button function.
    void OnMenuChoice(quint32 wParam, quint32 lParam);
    // Timer 40001's expiry, read on the controls' clock: applies the colour
    // edits once a second has passed since the last key release.
    void OnColourEditTimer();
    // Timer 4: the hover highlight of the button rows.
    void OnRowHoverTimer();
    bool RowHoverTimerRunning() const;
    bool ColourEditTimerRunning() const;
    void CommitRename();
    void CancelRename();

    // The controls, for tests and the list views that sit on this window.
    SkinButton* MainButton(int key) const;
    SkinButton* ProfilePicture(int slot) const;
    SkinButton* ProfileName(int slot) const;
    SkinButton* GamingButton(bool on) const;
    SkinButton* FunctionButton(int row) const;
    SkinButton* RowSecond(int row) const;
    SkinButton* RowThird(int row) const;
    SkinSlider* Slider(int id) const;
    SkinButton* AccelerationButton(bool on) const;
    SkinButton* PageScrollButton(bool on) const;
    SkinButton* LevelButton(int level) const;
    SkinButton* EffectButton() const;
    SkinButton* CycleButton(bool on) const;
    SkinButton* ResetButton() const;
    SkinButton* BackgroundButton() const;
    ColorSwatchButton* Swatch(int index) const;
    ColorEdit* ColourEditField(int part) const;
    ColorEdit* NameEditor() const;
    int SelectedSwatch() const;

    // The place of the macro and recoil name lists ("MAIN"/"24"): the list
    // views are children of this window placed there; RefreshAll calls the
    // list refresher (if any) to refill them.
    QRect MacroListRect() const;
    void SetListRefresher(std::function<void()> refresher) { listRefresher_ = std::move(refresher); }
    // Called with the page value whenever the shown page is set, so controls
    // placed by others (the lists) show and hide with their page.
    void SetPageObserver(std::function<void(int page)> observer) { pageObserver_ = std::move(observer); }
    // Called after a language change rebuilt the controls and after the
    // backgrounds were recomposed, so controls placed by others are placed and
    // cut from the new background like the window's own.
    void SetReskinObserver(std::function<void()> observer) { reskinObserver_ = std::move(observer); }

    // The composed backgrounds the controls cut their pieces from.
    const QImage& PageBackground() const override { return backgrounds_.Page(); }
    const QImage& MouseBackground() const override { return backgrounds_.Mouse(); }
    // The window as ComposeBackBuffer last drew it (without the child controls).
    const QImage& BackBuffer() const { return backBuffer_; }
    // Draws the window into BackBuffer() as a paint draws it on screen: what
    // colour picking reads, and tests.
    void ComposeBackBuffer();
    // The whole window with its controls, as on screen.
    QImage RenderImage();
    // The first view has been shown and what it needed is kept for the next
    // start (FinishStartup has run and its writing is over).
    bool StartupFinished() const;
    // Times a press in the top band asked the window system to move the window.
    int DragRequests() const { return dragRequests_; }
    bool PickerCursorShown() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // RoomHost: what the rooms ask of the window.
    QWidget& Surface() override { return *this; }
    FileDialogs& Files() override { return *fileDialogs_; }
    SelectionWindows& Selection() override { return *selectionWindows_; }
    void BeginCommand(const QObject* source) override;
    void Changed(RoomChange change) override;
    bool MayDropUnappliedEdits() override;
    void ShowBackgroundPicture(const std::filesystem::path& path) override { SetBackgroundPicture(path); }
    void Redraw(const QRect& area) override { update(area); }
    std::optional<QRgb> DrawnColourAt(const QPoint& at) override;
    bool PointerMovedSinceShown() const override { return pointerMoved_; }

    // The rooms in their building order; the pages by page value.
    std::array<MainWindowRoom*, 4> Rooms() const;
    MainWindowPage* PageRoom(int page) const;
    MainWindowPage* ShownPage() const { return PageRoom(pages_.page); }

    void FullLoad();
    void BuildKeyboardPath();
    // Tab's reading regions for the page shown.
    void UpdateReadingRegions();
    int64_t OnSettingsReload();
    // The settings file or a store changed on disk (SettingsFileWatcher).
    void OnFilesChangedOnDisk(const QStringList& files);
    bool EditOpen() const;
    int64_t OnDpiLevel(int64_t slot, int64_t level);
    int64_t OnAppQuit();
    int64_t OnOsdSwitch(int64_t wParam, int64_t lParam);
    int64_t OnMouseDevice(int64_t event);

    // The window's own commands ("MAIN" 1..6).
    void OnPreferences();
    void OnOk();
    void OnApply();
    void OnCancel();
    void OnMinimise();

    // Starts working out the window's outline and the backgrounds on other
    // threads, beside the building of the controls; BuildControls and
    // RecomposeBackgrounds take the results.
    void StartBackgroundWork();
    // Once the first view is on the screen: the swatches' pictures, and the
    // start-up pictures kept for the next start.
    void FinishStartup();
    // Sizes the window to its picture at its first build.
    void SizeToBackground();
    void RecomposeBackgrounds();
    void ReskinControls();
    void ApplyPageVisibility();
    void DrawPage(QPainter& painter) const;
    void DrawPageExtras(QPainter& painter) const;

    std::unique_ptr<AppState> state_;  // large: kept off the stack
    std::unique_ptr<BusWindow> busWindow_;
    SettingsFileWatcher* fileWatcher_ = nullptr;  // a child; made by InitDialog
    PageState pages_;
    bool built_ = false;
    std::vector<std::string> loadDamage_;
    int dragRequests_ = 0;
    bool pointerMoved_ = false;  // since the window was last shown

    FileDialogs* fileDialogs_ = nullptr;
    std::unique_ptr<FileDialogs> nativeDialogs_;
    SelectionWindows* selectionWindows_ = nullptr;
    std::unique_ptr<SelectionWindows> skinnedSelection_;
    MainWindowDialogs dialogs_;
    std::function<void()> listRefresher_;
    std::function<void(int)> pageObserver_;
    std::function<void()> reskinObserver_;

    // Pictures.
    std::future<std::optional<QRegion>> outline_;
    bool startupFinishQueued_ = false;
    std::future<bool> startupPicturesSaved_;  // waited for when the window goes
    MainWindowBackgrounds backgrounds_;
    QImage backBuffer_;

    // The frame's own buttons ("MAIN" keys 1..9) and the list place ("MAIN" 24).
    std::array<SkinButton*, 10> frameButtons_{};
    IntRect listRect_{};

    // The rooms; children of the window.
    ProfileColumn* profiles_ = nullptr;
    ButtonsPage* buttonsPage_ = nullptr;
    SensitivityPage* sensitivityPage_ = nullptr;
    LightingPage* lightingPage_ = nullptr;
};

}  // namespace zv
