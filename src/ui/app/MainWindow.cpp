#include "ui/app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/appstate/FileChangeRules.h"
#include "core/appstate/SelectionPreset.h"
#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "core/controls/Clock.h"
#include "core/lighting/LevelChoices.h"
#include "core/profiles/ProfileTransfer.h"
#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "core/settings/SettingsFields.h"
#include "core/skin/SkinFile.h"
#include "platform/BusWindow.h"
#include "platform/HelperLink.h"
#include "platform/WidgetWindows.h"
#include "ui/app/Application.h"
#include "ui/app/ButtonsPage.h"
#include "ui/app/DamageNotices.h"
#include "ui/app/LightingPage.h"
#include "ui/app/NativeFileDialogs.h"
#include "ui/app/ProfileColumn.h"
#include "ui/app/SensitivityPage.h"
#include "ui/app/SettingsFileWatcher.h"
#include "ui/app/SkinnedSelectionWindows.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/ColorSwatchButton.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/WarningWindow.h"
#include "ui/lighting/ColourPickerWindow.h"
#include "ui/lighting/LevelMenus.h"
#include "ui/preferences/PreferencesWindow.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv {

using namespace room;

namespace {

// The windows a device arrival or removal closes, in this order. The lighting
// colour window is deliberately not among them.
constexpr const char* kClosedOnDeviceChange[] = {kWarningWindowTitle, kPreferenceWindowTitle,
                                                 kMacroWindowTitle};

int DefaultPresenterWarning(QWidget* owner, int code) {
    return ShowWarning(owner, code);
}

void DefaultDetailedWarning(QWidget* owner, int code, const QString& detail) {
    auto* window = new WarningWindow(owner, code, detail);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QDialog(parent),
      state_(std::make_unique<AppState>()),
      skinnedSelection_(std::make_unique<SkinnedSelectionWindows>()) {
    // The windows it closes and posts to are found among this process's widgets.
    InstallWidgetWindows();
    nativeDialogs_ = std::make_unique<NativeFileDialogs>(this);
    fileDialogs_ = nativeDialogs_.get();
    selectionWindows_ = skinnedSelection_.get();
    dialogs_.warning = DefaultPresenterWarning;
    dialogs_.detailedWarning = DefaultDetailedWarning;
    dialogs_.failure = ShowFailureMessage;
    dialogs_.notice = ShowNotice;
    dialogs_.question = AskQuestion;
    dialogs_.colour = [](QWidget* owner, int mode, const QString& caption,
                         uint32_t colour) -> std::optional<uint32_t> {
        ColourPickerWindow picker(owner);
        picker.SetMode(mode);
        picker.SetCaption(caption);
        picker.SetColour(colour);
        if (picker.exec() != ColourPickerWindow::kConfirmed) {
            return std::nullopt;
        }
        return picker.Colour();
    };
    dialogs_.preferences = [](QWidget* owner, int language,
                              std::function<void(int)> preview) -> std::optional<int> {
        PreferencesWindow preferences(language, std::move(preview), owner);
        if (preferences.exec() != PreferencesWindow::kConfirmed) {
            return std::nullopt;
        }
        return preferences.Language();
    };

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);

    // The rooms, in the order their controls are built.
    profiles_ = new ProfileColumn(*this);
    buttonsPage_ = new ButtonsPage(*this);
    sensitivityPage_ = new SensitivityPage(*this);
    lightingPage_ = new LightingPage(*this);
}

MainWindow::~MainWindow() {
    buttonsPage_->StopRowHover();
    qApp->removeEventFilter(this);
    if (OpenPopupMenu() && OpenPopupMenu()->parent() == this) {
        CloseOpenPopupMenu();
    }
}

bool MainWindow::PublishedOnBus() const {
    return busWindow_ && busWindow_->IsPublished();
}

void MainWindow::SetFileDialogs(FileDialogs* dialogs) {
    fileDialogs_ = dialogs ? dialogs : nativeDialogs_.get();
}

void MainWindow::SetSelectionWindows(SelectionWindows* windows) {
    selectionWindows_ = windows ? windows : skinnedSelection_.get();
}

void MainWindow::SetDialogs(MainWindowDialogs dialogs) {
    if (dialogs.warning) {
        dialogs_.warning = std::move(dialogs.warning);
    }
    if (dialogs.notice) {
        dialogs_.notice = std::move(dialogs.notice);
    }
    if (dialogs.question) {
        dialogs_.question = std::move(dialogs.question);
    }
    if (dialogs.detailedWarning) {
        dialogs_.detailedWarning = std::move(dialogs.detailedWarning);
    }
    if (dialogs.failure) {
        dialogs_.failure = std::move(dialogs.failure);
    }
    if (dialogs.colour) {
        dialogs_.colour = std::move(dialogs.colour);
    }
    if (dialogs.preferences) {
        dialogs_.preferences = std::move(dialogs.preferences);
    }
}

bool MainWindow::Create() {
    WriteLog("OnCreate_in");
    EnsureHelperRunning();
    if (!ProgramFolder().empty()) {
        std::error_code ec;
        std::filesystem::current_path(ProgramFolder(), ec);
    }
    // The game-key macros are built with the AppState the window owns.
    WriteLog("OnCreate_end");
    return true;
}

bool MainWindow::InitDialog() {
    WriteLog("OnInitDialog_in");
    // Outside processes find the window by this title: publish it under the
    // title's bus name. Without a bus the window simply stays local.
    setWindowTitle(kMainWindowTitle);
    busWindow_ = std::make_unique<BusWindow>(kMainWindowTitle,
                                             [this](const Message& m) { return OnWindowMessage(m); });
    if (!busWindow_->IsPublished()) {
        WriteLog("OnInitDialog: not on the bus: " + busWindow_->Error().toStdString());
    }

    WriteLog("OnInitDialog_1");
    pages_.page = kPageButtons;

    WriteLog("OnInitDialog_2");
    const SettingsPaths paths = DefaultSettingsPaths();
    if (!paths.mouse.empty()) {
        SetSettingsPaths(paths);  // for the write lock, which finds the settings folders through them
    }
    state_->paths = paths;

    WriteLog("OnInitDialog_3");
    FullLoad();
    // Other writers (the command line, a second tool) may change the files
    // while the window is open: it follows them.
    fileWatcher_ = new SettingsFileWatcher(this);
    fileWatcher_->Watch({state_->paths.mouse, state_->paths.macro, state_->paths.bullet});
    connect(fileWatcher_, &SettingsFileWatcher::filesChanged, this, &MainWindow::OnFilesChangedOnDisk);

    WriteLog("OnInitDialog_4");
    SetSkinFile(SkinFileForLanguage(state_->copies.working.lan_id));
    // The background picture is known before the backgrounds are taken or
    // composed, so the controls cut from them once.
    backgrounds_.SetUserPicturePath(
        std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
    StartBackgroundWork();
    LoadSkinFontFace();
    BuildControls();

    WriteLog("OnInitDialog_5");
    RefreshAll();

    WriteLog("OnInitDialog_6");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { Application::OnHelp(); });

    WriteLog("OnInitDialog_out");
    return true;
}

void MainWindow::InitView() {
    setWindowTitle(kMainWindowTitle);
    SetSkinFile(SkinFileForLanguage(state_->copies.working.lan_id));
    backgrounds_.SetUserPicturePath(
        std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
    StartBackgroundWork();
    LoadSkinFontFace();
    BuildControls();
    RefreshAll();
}

// ---------------------------------------------------------------------------
// Building

void MainWindow::StartBackgroundWork() {
    // The mask, the window picture and the frame are window-sized pictures:
    // decoding them (and tracing the outline) cost more than building all the
    // controls, so they are worked out on other threads meanwhile.
    const std::filesystem::path mask = SkinOutlinePath();
    if (!SkinOutlineKept(mask)) {
        outline_ = std::async(std::launch::async, LoadSkinOutline, mask);
    }
    backgrounds_.Start();
    SizeToBackground();
}

void MainWindow::RecomposeBackgrounds() {
    backgrounds_.Recompose();
    SizeToBackground();
}

void MainWindow::SizeToBackground() {
    if (!built_ && !backgrounds_.Page().isNull()) {
        FixWindowSize(this, PictureSize(backgrounds_.Page()));
    }
}

void MainWindow::FinishStartup() {
    lightingPage_->CutSwatchPictures();
    // Everything the first view needed has been asked for: what had to be
    // worked out this time is kept for the next start, off this thread.
    StartupPictureCache& cache = StartupPictureCache::Shared();
    if (cache.IsOpen()) {
        startupPicturesSaved_ = std::async(std::launch::async, [&cache] { return cache.Save(); });
    }
}

bool MainWindow::StartupFinished() const {
    return lightingPage_->SwatchPicturesCut() && startupFinishQueued_ &&
           (!startupPicturesSaved_.valid() ||
            startupPicturesSaved_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void MainWindow::SetBackgroundPicture(const std::filesystem::path& path) {
    backgrounds_.LoadUserPicture(path);
    RecomposeBackgrounds();
    ReskinControls();
    update();
}

std::array<MainWindowRoom*, 4> MainWindow::Rooms() const {
    return {profiles_, buttonsPage_, sensitivityPage_, lightingPage_};
}

MainWindowPage* MainWindow::PageRoom(int page) const {
    for (MainWindowPage* room :
         std::initializer_list<MainWindowPage*>{buttonsPage_, sensitivityPage_, lightingPage_}) {
        if (room->PageValue() == page) {
            return room;
        }
    }
    return nullptr;
}

void MainWindow::BuildControls() {
    const bool first = !built_;
    LoadSkinFontFace();
    if (first && backgrounds_.Page().isNull()) {
        // The composed backgrounds exist from the start (taken from what an
        // earlier start kept, or composed now).
        RecomposeBackgrounds();
    }
    listRect_ = ReadRect(u"MAIN", u"24");
    for (int key = 1; key <= 9; ++key) {
        frameButtons_[size_t(key)] =
            LoadButton(frameButtons_[size_t(key)], this, u"MAIN", Key(key), backgrounds_.Page());
    }
    for (MainWindowRoom* room : Rooms()) {
        room->Build(first);
    }
    if (first) {
        const std::pair<int, void (MainWindow::*)()> commands[] = {
            {1, &MainWindow::OnPreferences}, {2, &MainWindow::OnMinimise}, {3, &MainWindow::OnCancel},
            {4, &MainWindow::OnOk},          {5, &MainWindow::OnApply},    {6, &MainWindow::OnCancel}};
        for (const auto& [key, handler] : commands) {
            if (SkinButton* button = frameButtons_[size_t(key)]) {
                connect(button, &BitmapButton::clicked, this, [this, button, handler] {
                    BeginCommand(button);
                    (this->*handler)();
                });
            }
        }
        for (int key = 7; key <= 9; ++key) {
            if (SkinButton* tab = frameButtons_[size_t(key)]) {
                const int pageValue = *PageOfTab(key);
                connect(tab, &BitmapButton::clicked, this, [this, tab, pageValue] {
                    BeginCommand(tab);
                    ShowPage(pageValue);
                });
            }
        }
        qApp->installEventFilter(this);
        BuildKeyboardPath();
    }
    built_ = true;
    if (!first) {
        if (reskinObserver_) {
            reskinObserver_();
        }
        RefreshAll();
    }
    ApplyOutline(this, outline_.valid() ? outline_.get() : LoadSkinOutline(SkinOutlinePath()));
    update();
}

void MainWindow::BuildKeyboardPath() {
    // Enter is OK and Ctrl+S (or Alt+A) Apply, as the buttons do them; Escape
    // stays inert (keyPressEvent): it would drop every unapplied edit.
    AttachKeyboardPath(this, {.ok = [this] { PressFromKeyboard(frameButtons_[4]); },
                              .apply = [this] { PressFromKeyboard(frameButtons_[5]); }});
    UpdateReadingRegions();
    // F2 names the current profile, as in a file manager.
    auto* rename = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(rename, &QShortcut::activated, this, [this] { profiles_->RenameFromKeyboard(); });
    SetArrowGroup({frameButtons_[7], frameButtons_[8], frameButtons_[9]}, true);
    for (int key = 7; key <= 9; ++key) {
        SetAccessibleRole(frameButtons_[size_t(key)], QAccessible::PageTab);
    }
    SetAccessibleSkinKey(this, u"WINDOW.main");
}

void MainWindow::UpdateReadingRegions() {
    // Tab reads the title band, the profile column, the page in the order
    // the page gives (its column, then the list column beside it), and ends
    // on OK, Apply and Cancel.
    std::vector<QRect> regions{QRect(0, 0, width(), 168), QRect(0, 168, 313, 470)};
    const QRect pageColumn(313, 168, 440, 532);
    const QRect listColumn(753, 168, width() - 753, 532);
    const MainWindowPage* page = ShownPage();
    for (const QRect& r :
         page ? page->ReadingRegions(pageColumn, listColumn) : std::vector<QRect>{pageColumn, listColumn}) {
        regions.push_back(r);
    }
    regions.push_back(QRect(0, 638, 313, 62));
    SetReadingRegions(this, std::move(regions));
}

void MainWindow::ReskinControls() {
    if (!built_) {
        return;
    }
    // Every control cuts its background piece again from the new bitmaps, at
    // the place it stands; the controls over the mouse picture from the copy
    // that holds it.
    for (SkinButton* b : frameButtons_) {
        Recut(b, backgrounds_.Page());
    }
    for (MainWindowRoom* room : Rooms()) {
        room->Recut();
    }
    if (reskinObserver_) {
        reskinObserver_();
    }
}

QRect MainWindow::MacroListRect() const {
    return ToQRect(listRect_);
}

// ---------------------------------------------------------------------------
// The rooms' controls, for tests and the lists

SkinButton* MainWindow::MainButton(int key) const {
    if (key == 41 || key == 42) {
        return profiles_->TransferButton(key == 41);
    }
    return key >= 0 && key < static_cast<int>(frameButtons_.size()) ? frameButtons_[size_t(key)] : nullptr;
}

SkinSlider* MainWindow::Slider(int id) const {
    const SliderRow* row = FindSlider(id);
    return row ? PageRoom(row->page)->Slider(id) : nullptr;
}

SkinButton* MainWindow::ProfilePicture(int slot) const {
    return profiles_->Picture(slot);
}
SkinButton* MainWindow::ProfileName(int slot) const {
    return profiles_->Name(slot);
}
ColorEdit* MainWindow::NameEditor() const {
    return profiles_->NameEditor();
}
bool MainWindow::RenameActive() const {
    return profiles_->RenameActive();
}
void MainWindow::CommitRename() {
    profiles_->CommitRename();
}
void MainWindow::CancelRename() {
    profiles_->CancelRename();
}
SkinButton* MainWindow::GamingButton(bool on) const {
    return buttonsPage_->GamingButton(on);
}
SkinButton* MainWindow::FunctionButton(int row) const {
    return buttonsPage_->FunctionButton(row);
}
SkinButton* MainWindow::RowSecond(int row) const {
    return buttonsPage_->RowSecond(row);
}
SkinButton* MainWindow::RowThird(int row) const {
    return buttonsPage_->RowThird(row);
}
void MainWindow::OnRowHoverTimer() {
    buttonsPage_->OnRowHoverTimer();
}
bool MainWindow::RowHoverTimerRunning() const {
    return buttonsPage_->RowHoverTimerRunning();
}
SkinButton* MainWindow::AccelerationButton(bool on) const {
    return sensitivityPage_->AccelerationButton(on);
}
SkinButton* MainWindow::PageScrollButton(bool on) const {
    return sensitivityPage_->PageScrollButton(on);
}
SkinButton* MainWindow::LevelButton(int level) const {
    return sensitivityPage_->LevelButton(level);
}
SkinButton* MainWindow::EffectButton() const {
    return lightingPage_->EffectButton();
}
SkinButton* MainWindow::CycleButton(bool on) const {
    return lightingPage_->CycleButton(on);
}
SkinButton* MainWindow::ResetButton() const {
    return lightingPage_->ResetButton();
}
SkinButton* MainWindow::BackgroundButton() const {
    return lightingPage_->BackgroundButton();
}
ColorSwatchButton* MainWindow::Swatch(int index) const {
    return lightingPage_->Swatch(index);
}
ColorEdit* MainWindow::ColourEditField(int part) const {
    return lightingPage_->ColourEditField(part);
}
int MainWindow::SelectedSwatch() const {
    return lightingPage_->SelectedSwatch();
}
bool MainWindow::PickerCursorShown() const {
    return lightingPage_->PickerCursorShown();
}
void MainWindow::OnColourEditTimer() {
    lightingPage_->OnColourEditTimer();
}
bool MainWindow::ColourEditTimerRunning() const {
    return lightingPage_->ColourEditTimerRunning();
}

// ---------------------------------------------------------------------------
// Showing the working copy

void MainWindow::RefreshAll() {
    if (!built_) {
        sensitivityPage_->FollowProfile();
        return;
    }
    // Default names are a display matter of the language: both copies get
    // them, so a fresh load does not count as an unapplied edit.
    ShowDefaultProfileNames(*state_, GetFuncString(kProfileNameCode));
    if (listRefresher_) {
        listRefresher_();
    }
    for (MainWindowRoom* room : Rooms()) {
        room->Refresh();
    }
    ApplyPageVisibility();
    update();
}

void MainWindow::ApplyPageVisibility() {
    for (int key = 7; key <= 9; ++key) {
        if (SkinButton* tab = frameButtons_[size_t(key)]) {
            tab->SetCheck(PageOfTab(key) == pages_.page);
        }
    }
    for (MainWindowPage* page :
         {static_cast<MainWindowPage*>(buttonsPage_), static_cast<MainWindowPage*>(sensitivityPage_),
          static_cast<MainWindowPage*>(lightingPage_)}) {
        page->Show(page->PageValue() == pages_.page);
    }
    if (pageObserver_) {
        pageObserver_(pages_.page);
    }
    UpdateReadingRegions();
}

// ---------------------------------------------------------------------------
// Commands and routing

void MainWindow::BeginCommand(const QObject* source) {
    CloseOpenPopupMenu();
    if (profiles_->RenameActive() && !profiles_->IsEditor(source)) {
        profiles_->CommitRename();
    }
}

void MainWindow::Changed(RoomChange change) {
    switch (change) {
        case RoomChange::Assignments:
            // The lists mark the entries the buttons use.
            if (listRefresher_) {
                listRefresher_();
            }
            break;
        case RoomChange::Profile:
            RefreshAll();
            break;
        case RoomChange::Settings:
            RefreshAll();
            SetBackgroundPicture(
                std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
            break;
    }
}

std::optional<QRgb> MainWindow::DrawnColourAt(const QPoint& at) {
    ComposeBackBuffer();
    const QPoint pixel = (QPointF(at) * backBuffer_.devicePixelRatio()).toPoint();
    if (!backBuffer_.rect().contains(pixel)) {
        return std::nullopt;
    }
    return backBuffer_.pixel(pixel);
}

void MainWindow::ShowPage(int page) {
    if (!PageRoom(page) || page == pages_.page) {
        return;
    }
    pages_.page = page;
    for (MainWindowPage* room :
         {static_cast<MainWindowPage*>(buttonsPage_), static_cast<MainWindowPage*>(sensitivityPage_),
          static_cast<MainWindowPage*>(lightingPage_)}) {
        room->Hidden();
    }
    unsetCursor();
    ApplyPageVisibility();
    update(ToQRect(kPageArea));
}

void MainWindow::OnSliderValue(int value, int id) {
    if (const SliderRow* row = FindSlider(id)) {
        PageRoom(row->page)->OnSliderValue(value, id);
    }
}

void MainWindow::OnMenuChoice(quint32 /*wParam*/, quint32 lParam) {
    CloseOpenPopupMenu();
    const int code = int(lParam >> 16);
    const int subCode = int(lParam & 0xFFFF);
    if (!sensitivityPage_->MenuChoice(code, subCode) && !lightingPage_->MenuChoice(code, subCode)) {
        buttonsPage_->MenuChoice(code, subCode);
    }
}

void MainWindow::OnPreferences() {
    MouseSettings& s = state_->copies.working;
    const int before = s.lan_id;
    auto preview = [this](int) {
        LoadSkinFontFace();
        BuildControls();
    };
    const std::optional<int> chosen = dialogs_.preferences(this, before, preview);
    if (chosen && *chosen != before) {
        s.lan_id = *chosen;
    }
    // Chosen or cancelled, the skin file is the one of the language the
    // working copy now holds, and the controls are rebuilt from it.
    SetSkinFile(SkinFileForLanguage(s.lan_id));
    LoadSkinFontFace();
    BuildControls();
    update();
}

void MainWindow::OnOk() {
    if (Apply()) {
        done(kResultOk);
    }
}

void MainWindow::OnApply() {
    Apply();
    RefreshAll();
}

void MainWindow::OnCancel() {
    if (MayDropUnappliedEdits()) {
        done(kResultCancel);
    }
}

bool MainWindow::MayDropUnappliedEdits() {
    // What is being typed counts as an edit: the name as Enter would commit
    // it, the colour as its timer would take it.
    profiles_->CommitRename();
    lightingPage_->TakeTypedColour();
    if (!HasEditsToAskAbout(*state_)) {
        return true;
    }
    switch (dialogs_.warning(this, WarningCode(Warning::UnappliedQuestion))) {
        case kWarningOk:
            return Apply();
        case kWarningDiscard:
            state_->copies.working = state_->copies.applied;
            return true;
        default:
            return false;
    }
}

void MainWindow::OnMinimise() {
    showMinimized();
}

// ---------------------------------------------------------------------------
// Apply and the helper's messages

bool MainWindow::Apply() {
    const MouseSettings appliedBefore = state_->copies.applied;
    const ApplyReport report = zv::Apply(*state_);
    const bool macroFailed = !report.macroStoreWritten && !state_->macroStoreUnreadable;
    if (!report.settingsWritten || macroFailed) {
        WriteLog("Apply: " + report.error);
        if (!report.settingsWritten) {
            // The file still holds what was there: so does the applied copy.
            state_->copies.applied = appliedBefore;
        }
        // The reason names files and system errors: it went to the log above;
        // the user reads what to check, in the language in use.
        dialogs_.failure(this, FailureMessage(FailureText::ApplyFailed));
        if (!report.settingsWritten) {
            return false;
        }
    }
    // The helper answers 1 when it took the file into use and 0 when it
    // refused it (a button names an entry the stores lack, a damaged file):
    // the mouse then keeps what it had, which the user must not learn only
    // from the helper's log.
    if (const SendResult told = NotifyHelper(kWmHidApply);
        told.status == SendStatus::Delivered && told.value == 0) {
        WriteLog("Apply: the device helper refused the settings file");
        dialogs_.failure(this, FailureMessage(FailureText::HelperRefused));
    }
    if (!report.clashes.empty()) {
        dialogs_.detailedWarning(this, WarningCode(Warning::KeptOverOtherWriter),
                                 ToQString(DescribeClashes(report.clashes, GetFuncString(kProfileNameCode))));
    }
    for (const std::string& line : report.keptSteps) {
        WriteLog("Apply: " + line);
    }
    if (!report.keptStepButtons.empty()) {
        dialogs_.notice(this, KeptStepsNotice(report.keptStepButtons));
    }
    return !macroFailed;
}

int64_t MainWindow::OnWindowMessage(const Message& m) {
    switch (m.id) {
        case kWmSettingsReload:
        case kWmSettingsReload2:
            return OnSettingsReload();
        case kWmDpiLevel:
            return OnDpiLevel(m.wParam, m.lParam);
        case kWmAppQuit:
            return OnAppQuit();
        case kWmOsdSwitch:
            return OnOsdSwitch(m.wParam, m.lParam);
        case kWmMouseDevice:
            return OnMouseDevice(m.wParam);
        default:
            return 0;
    }
}

void MainWindow::FullLoad() {
    const AppLoadReport report = GetAllSetting(*state_);
    loadDamage_ = report.damage;
    if (loadDamage_.empty()) {
        return;
    }
    for (const std::string& line : loadDamage_) {
        WriteLog("damaged: " + line);
    }
    // Shown once the window is up (or the reload is done), never in the middle
    // of building it; worded then too, in the language the settings just read
    // chose (at start-up the skin file is set only after this load).
    QTimer::singleShot(0, this, [this, files = report.damagedFiles, buttons = report.resetButtons] {
        if (dialogs_.notice) {
            dialogs_.notice(this, DamagedFilesNotice(files, buttons));
        }
    });
}

int64_t MainWindow::OnSettingsReload() {
    // Replaces the working copy entirely: unapplied edits are dropped.
    FullLoad();
    RefreshAll();
    return 0;
}

bool MainWindow::EditOpen() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return profiles_->RenameActive() || lightingPage_->EditsPending() || (modal && modal != this);
}

void MainWindow::OnFilesChangedOnDisk(const QStringList& files) {
    const bool editOpen = EditOpen();
    bool changed = false;
    for (const QString& file : files) {
        const std::filesystem::path path(file.toStdString());
        FileChangeAction action = FileChangeAction::Ignore;
        if (path == state_->paths.mouse) {
            const std::unique_ptr<MouseSettings> disk = ReadSettingsOnDisk(path);
            action = DecideFileChange(SettingsChangeFacts(*state_, disk.get(), editOpen));
            if (disk) {
                TakeSettingsChange(*state_, *disk, action);
            }
        } else if (path == state_->paths.macro) {
            // Every list command writes the store at once, so the list never
            // holds unapplied edits of its own.
            std::unique_ptr<MacroStore> disk = ReadMacroStoreOnDisk(path);
            action = DecideFileChange({.readWhole = disk != nullptr, .editOpen = editOpen});
            if (action == FileChangeAction::Reload) {
                state_->macros = std::move(*disk);
                state_->macroStoreUnreadable = false;
                state_->macroStoreDamaged = false;
            }
        } else if (path == state_->paths.bullet) {
            std::unique_ptr<RecoilTable> disk = ReadRecoilStoreOnDisk(path);
            action = DecideFileChange({.readWhole = disk != nullptr, .editOpen = editOpen});
            if (action == FileChangeAction::Reload) {
                state_->recoil = std::move(*disk);
                state_->recoilStoreUnreadable = false;
                state_->recoilStoreDamaged = false;
            }
        }
        switch (action) {
            case FileChangeAction::Postpone:
                fileWatcher_->Postpone(file);
                break;
            case FileChangeAction::Reload:
            case FileChangeAction::KeepEdits:
                WriteLog("changed on disk, " +
                         std::string(action == FileChangeAction::Reload ? "reloaded: " : "edits kept: ") +
                         path.string());
                changed = true;
                break;
            case FileChangeAction::Ignore:
                break;
        }
    }
    if (changed) {
        RefreshAll();
    }
}

int64_t MainWindow::OnDpiLevel(int64_t slot, int64_t level) {
    // Both numbers come from another process and index the record: anything
    // outside it is ignored rather than written past the profile table.
    if (slot < 0 || slot >= kProfileCount || level < 0 || level >= kLevelCount) {
        return 0;
    }
    state_->deviceLevel[static_cast<size_t>(slot)] = static_cast<int32_t>(level);
    sensitivityPage_->ShowDeviceLevel(static_cast<int>(slot), static_cast<int>(level));
    return 0;
}

int64_t MainWindow::OnAppQuit() {
    done(kResultCancel);
    return 0;
}

int64_t MainWindow::OnOsdSwitch(int64_t wParam, int64_t lParam) {
    state_->copies.working.Show_OSD = static_cast<int32_t>(wParam);
    state_->copies.applied.Show_OSD = static_cast<int32_t>(wParam);
    WindowDirectory::Post(kPreferenceWindowTitle, Message{kWmOsdSwitch, wParam, lParam});
    return 1;
}

int64_t MainWindow::OnMouseDevice(int64_t event) {
    if (event != kWmMouseArrive && event != kWmMouseRemove) {
        return 1;
    }
    WriteLog(event == kWmMouseArrive ? "WM_MOUSE_ARRIVE" : "WM_MOUSE_REMOVE");
    for (const char* title : kClosedOnDeviceChange) {
        WindowDirectory::Send(title, Message{kWmClose, 0, 0});
    }
    done(kResultOk);
    return 1;
}

// ---------------------------------------------------------------------------
// Drawing

void MainWindow::DrawPage(QPainter& p) const {
    p.setPen(Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawSkinImage(p, u"MAIN_PIC", u"LOGO", kDefaultPictureFolder);
    if (const MainWindowPage* page = ShownPage()) {
        page->Draw(p);
    }
}

void MainWindow::DrawPageExtras(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing, false);
    if (const MainWindowPage* page = ShownPage()) {
        page->DrawExtras(p);
    }
}

void MainWindow::ComposeBackBuffer() {
    if (backgrounds_.Page().isNull()) {
        RecomposeBackgrounds();
    }
    if (backBuffer_.size() != backgrounds_.Page().size() ||
        backBuffer_.devicePixelRatio() != backgrounds_.Page().devicePixelRatio()) {
        backBuffer_ = QImage(backgrounds_.Page().size(), QImage::Format_ARGB32_Premultiplied);
        backBuffer_.setDevicePixelRatio(backgrounds_.Page().devicePixelRatio());
    }
    QPainter p(&backBuffer_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, backgrounds_.Page());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawPage(p);
    DrawPageExtras(p);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    // The window system's backing store is the memory bitmap: everything is
    // composed there and reaches the screen in one copy, so no background is
    // ever erased in view.
    if (backgrounds_.Page().isNull()) {
        RecomposeBackgrounds();
    }
    if (!startupFinishQueued_) {
        // After this paint reaches the screen, before anyone asks for the page.
        startupFinishQueued_ = true;
        QTimer::singleShot(0, this, &MainWindow::FinishStartup);
    }
    QPainter p(this);
    p.setClipRegion(event->region());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const double ratio = backgrounds_.Page().devicePixelRatio();
    p.drawImage(QRectF(event->rect()), backgrounds_.Page(),
                QRectF(event->rect().topLeft() * ratio, QSizeF(event->rect().size()) * ratio));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawPage(p);
    DrawPageExtras(p);
}

QImage MainWindow::RenderImage() {
    ComposeBackBuffer();
    return grab().toImage();
}

// ---------------------------------------------------------------------------
// Pointer and keys

void MainWindow::mousePressEvent(QMouseEvent* event) {
    CloseOpenPopupMenu();
    if (profiles_->RenameActive()) {
        profiles_->CommitRename();
    }
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (MainWindowPage* page = ShownPage(); page && page->PointerPressed(at)) {
        return;
    }
    if (InDragBand(at.x(), at.y())) {
        ++dragRequests_;
        if (QWindow* w = windowHandle()) {
            w->startSystemMove();
        }
        return;
    }
    QDialog::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (MainWindowPage* page = ShownPage()) {
        page->PointerMoved(event->position().toPoint());
    }
    QDialog::mouseMoveEvent(event);
}

void MainWindow::leaveEvent(QEvent* event) {
    if (MainWindowPage* page = ShownPage()) {
        page->PointerLeft();
    }
    QDialog::leaveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (profiles_->EditorKey(watched, event)) {
        return true;
    }
    if (event->type() == QEvent::MouseMove && !pointerMoved_) {
        auto* w = qobject_cast<QWidget*>(watched);
        pointerMoved_ = w && (w == this || isAncestorOf(w));
    }
    if (event->type() == QEvent::KeyRelease) {
        // Any key released in this window restarts the colour edits' timer.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            lightingPage_->KeyReleased();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Escape in a field must not end the window and drop every unapplied edit;
    // Close and Cancel are the buttons for that.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    pointerMoved_ = false;
    QDialog::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing from the window system is Close: unapplied edits are asked
    // about first.
    if (event->spontaneous() && !MayDropUnappliedEdits()) {
        event->ignore();
        return;
    }
    buttonsPage_->StopRowHover();
    QDialog::closeEvent(event);
}

}  // namespace zv
