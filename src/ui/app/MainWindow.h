#pragma once
// The application's one top-level window. It owns the application state: the
// working copy every control edits, the applied copy last loaded from or
// written to the settings file, the macro list, the recoil table and the
// built-in one-key macros; and it reacts to the device helper's messages. Creation and
// initialisation run in a fixed order with their log points (Create, then
// InitDialog); the window is then run modally and its end ends the app.
//
// Everything on it comes from the language file: a frameless window cut to the
// skin's outline, three pages of skinned controls, and the drawing of the page
// texts, level and lighting cells over a composed background from which every
// control cuts its own background piece. The rules behind the controls live in
// core/mainwindow; this class turns input into those calls and draws.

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

namespace zv {

class BusWindow;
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

class MainWindow : public QDialog, public MessageTarget {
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
    AppState& State() { return *state_; }
    int Page() const { return pages_.page; }
    int SelectedDpiLevel() const { return pages_.selectedDpiLevel; }
    const PageState& Pages() const { return pages_; }
    bool PublishedOnBus() const;
    bool RenameActive() const { return renameActive_; }

    void SetFileDialogs(FileDialogs* dialogs);
    void SetSelectionWindows(SelectionWindows* windows);
    void SetDialogs(MainWindowDialogs dialogs);
    MainWindowDialogs& Dialogs() { return dialogs_; }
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
    void OnMenuChoice(quint32 wParam, quint32 lParam);
    // Timer 40001's expiry, read on the controls' clock: applies the colour
    // edits once a second has passed since the last key release.
    void OnColourEditTimer();
    // Timer 4: the hover highlight of the button rows.
    void OnRowHoverTimer();
    bool RowHoverTimerRunning() const { return rowHoverTimer_.isActive(); }
    bool ColourEditTimerRunning() const { return colourEdit_.Running(); }
    void CommitRename();
    void CancelRename();

    // The controls, for tests and the list views that sit on this window.
    SkinButton* MainButton(int key) const;
    SkinButton* ProfilePicture(int slot) const { return profilePictures_[slot]; }
    SkinButton* ProfileName(int slot) const { return profileNames_[slot]; }
    SkinButton* GamingButton(bool on) const { return on ? gamingOn_ : gamingOff_; }
    SkinButton* FunctionButton(int row) const { return rowFunction_[row]; }
    SkinButton* RowSecond(int row) const { return rowSecond_[row]; }
    SkinButton* RowThird(int row) const { return rowThird_[row]; }
    SkinSlider* Slider(int id) const;
    SkinButton* AccelerationButton(bool on) const { return on ? accelOn_ : accelOff_; }
    SkinButton* PageScrollButton(bool on) const { return on ? scrollOn_ : scrollOff_; }
    SkinButton* LevelButton(int level) const { return levelButtons_[level]; }
    SkinButton* EffectButton() const { return effectButton_; }
    SkinButton* CycleButton(bool on) const { return on ? cycleOn_ : cycleOff_; }
    SkinButton* ResetButton() const { return resetButton_; }
    SkinButton* BackgroundButton() const { return backgroundButton_; }
    ColorSwatchButton* Swatch(int index) const { return swatches_[index]; }
    ColorEdit* ColourEditField(int part) const { return colourEdits_[part]; }
    ColorEdit* NameEditor() const { return nameEditor_; }
    int SelectedSwatch() const { return selectedSwatch_; }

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
    const QImage& PageBackground() const { return pageBackground_; }
    const QImage& MouseBackground() const { return mouseBackground_; }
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
    bool PickerCursorShown() const { return pickerHover_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FullLoad();
    int64_t OnSettingsReload();
    // The settings file or a store changed on disk (SettingsFileWatcher).
    void OnFilesChangedOnDisk(const QStringList& files);
    bool EditOpen() const;
    int64_t OnDpiLevel(int64_t slot, int64_t level);
    int64_t OnAppQuit();
    int64_t OnOsdSwitch(int64_t wParam, int64_t lParam);
    int64_t OnMouseDevice(int64_t event);

    // Commands. Every one begins by closing an open menu and committing a
    // pending rename (unless the command is the editor's own).
    void BeginCommand(const QObject* source);
    void Connect(SkinButton* button, void (MainWindow::*handler)());
    void OnPreferences();
    void OnOk();
    void OnApply();
    void OnCancel();
    void OnMinimise();
    void OnReset();
    void OnBackground();
    void OnImportProfile();
    void OnExportProfile();
    void OnGamingMode(bool on);
    void OnAcceleration(bool on);
    void OnPageScroll(bool on);
    void OnColourCycle(bool on);
    void OnEffectButton();
    void OnSwatch(int index);
    void OnProfileClicked(int slot);
    void OnProfilePictureDoubleClicked(int slot);
    void OnProfileNameDoubleClicked(int slot);
    void OnFunctionButton(int row);
    void OnLevelButton(int level);
    void OnButtonFunctionChoice(int code, int subCode);
    void OpenRename();
    void OnLevelCellClicked(int level);
    void PickColourAt(const QPoint& at);

    // The window picture in the form the page background is composed on (a
    // black one in place of a missing picture); sizes the window at its build.
    QImage WindowPicture(QImage picture);
    // Starts working out the window's outline and decoding the two
    // window-sized pictures of the page background on other threads, beside
    // the building of the controls; BuildControls and RecomposeBackgrounds
    // take the results.
    void StartBackgroundWork();
    // The swatches' pictures (cut from a window-sized template) are made when
    // the lighting page is first shown, or once the window has painted.
    void CutSwatchPictures();
    // Once the first view is on the screen: the swatches' pictures, and the
    // start-up pictures kept for the next start.
    void FinishStartup();
    void LoadUserPicture(const std::filesystem::path& path);
    // The picture is decoded only when the backgrounds are composed, not when
    // an earlier start kept them.
    void SetUserPicturePath(const std::filesystem::path& path);
    // The user's picture when the file exists, else the built-in one.
    std::filesystem::path UserPictureFile() const;
    // A picture of the default picture folder named by a skin entry.
    static std::filesystem::path SkinPicturePath(std::u16string_view section, std::u16string_view key);
    // Names the files the two backgrounds are made of, by their identity;
    // empty while one of them was written too recently to be told apart.
    std::string BackgroundsKey() const;
    // Takes both backgrounds kept under key (BackgroundsKey) by an earlier
    // start; false when they are not there.
    bool TakeKeptBackgrounds(const std::string& key);
    void RecomposeBackgrounds();
    void ReskinControls();
    void ApplyPageVisibility();
    void RefreshProfileButtons();
    void RefreshSliders();
    void RefreshButtonCaptions();
    void RefreshLightingControls();
    void RefreshLevelLabels();
    void RefreshColourEdits();
    void TintSwatches();
    void DrawPage(QPainter& painter) const;
    void DrawPageExtras(QPainter& painter) const;
    void ReadRectangles();
    void WarnIfAny(int code);

    ProfileSettings& Current();
    const ProfileSettings& Current() const;

    std::unique_ptr<AppState> state_;  // large: kept off the stack
    std::unique_ptr<BusWindow> busWindow_;
    SettingsFileWatcher* fileWatcher_ = nullptr;  // a child; made by InitDialog
    PageState pages_;
    int selectedButton_ = -1;
    int menuLevel_ = -1;  // the level whose resolution menu is open
    bool renameActive_ = false;
    int renameSlot_ = -1;
    bool built_ = false;
    std::vector<std::string> loadDamage_;
    bool refreshing_ = false;
    bool pickerHover_ = false;
    bool colourEditsDirty_ = false;
    int selectedSwatch_ = -1;
    int dragRequests_ = 0;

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
    std::future<std::pair<QImage, QImage>> windowAndFrame_;
    bool swatchPicturesCut_ = false;
    bool startupFinishQueued_ = false;
    std::future<bool> startupPicturesSaved_;  // waited for when the window goes
    std::filesystem::path userPicturePath_;
    bool userPictureLoaded_ = false;
    QImage userPicture_;  // decoded once per change, scaled to the picture area
    QImage pageBackground_;
    QImage mouseBackground_;
    QImage backBuffer_;

    // Controls ("MAIN" keys 1..9, 41, 42).
    std::array<SkinButton*, 43> mainButtons_{};
    std::array<SkinButton*, kProfileCount> profilePictures_{};
    std::array<SkinButton*, kProfileCount> profileNames_{};
    SkinButton* gamingOn_ = nullptr;
    SkinButton* gamingOff_ = nullptr;
    std::array<SkinButton*, kButtonRows> rowFunction_{};
    std::array<SkinButton*, kButtonRows> rowSecond_{};
    std::array<SkinButton*, kButtonRows> rowThird_{};
    std::array<SkinSlider*, 8> sliders_{};  // by id - 10000
    SkinButton* accelOn_ = nullptr;
    SkinButton* accelOff_ = nullptr;
    SkinButton* scrollOn_ = nullptr;
    SkinButton* scrollOff_ = nullptr;
    std::array<SkinButton*, kLevelCount> levelButtons_{};
    SkinButton* effectButton_ = nullptr;
    SkinButton* cycleOn_ = nullptr;
    SkinButton* cycleOff_ = nullptr;
    SkinButton* resetButton_ = nullptr;
    SkinButton* backgroundButton_ = nullptr;
    std::array<ColorSwatchButton*, kSwatchCount> swatches_{};
    std::array<ColorEdit*, 3> colourEdits_{};
    ColorEdit* nameEditor_ = nullptr;

    // Rectangles read from the skin.
    std::array<IntRect, kLevelCount> dpiCellRects_{};
    std::array<IntRect, kLevelCount> dpiValueRects_{};
    std::array<IntRect, kLevelCount> dpiLabelRects_{};
    std::array<IntRect, 4> pollRateRects_{};
    std::array<IntRect, 4> liftRects_{};
    std::array<IntRect, kLevelCount> lightCellRects_{};
    IntRect lightPreviewRect_{};
    IntRect colourPickerRect_{};
    IntRect levelAreaRect_{};
    IntRect rateAreaRect_{};
    IntRect liftAreaRect_{};
    IntRect listRect_{};

    QTimer rowHoverTimer_;  // timer 4
    QTimer colourTimer_;    // timer 40001, checked against the controls' clock
    ColourEditTimer colourEdit_;
};

}  // namespace zv
