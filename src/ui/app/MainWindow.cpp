#include "ui/app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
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
#include "ui/app/NativeFileDialogs.h"
#include "ui/app/SettingsFileWatcher.h"
#include "ui/app/SkinnedSelectionWindows.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/ColorSwatchButton.h"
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

namespace {

// The windows a device arrival or removal closes, in this order. The lighting
// colour window is deliberately not among them.
constexpr const char* kClosedOnDeviceChange[] = {kWarningWindowTitle, kPreferenceWindowTitle,
                                                 kMacroWindowTitle};

constexpr const char kDefaultPictureFolder[] = "skins\\DefaultPic\\";
constexpr QRgb kRowThirdColour = qRgb(0xAA, 0xAA, 0xAA);
constexpr QRgb kLightCaption = qRgb(208, 208, 208);
// The page fonts.
constexpr int kSmallFont = 19;
constexpr int kLargeFont = 21;

// Colour values keep red in the low byte.
QColor FromColourRef(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
uint32_t ToColourRef(QRgb c) {
    return uint32_t(qRed(c)) | (uint32_t(qGreen(c)) << 8) | (uint32_t(qBlue(c)) << 16);
}

QRect ToQRect(const IntRect& r) {
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

IntRect ReadRect(std::u16string_view section, std::u16string_view key) {
    return ReadSkinRect(section, key).rect;
}

std::u16string Key(int n) {
    return Utf8ToUtf16(std::to_string(n));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

bool HasEntry(std::u16string_view section, std::u16string_view key) {
    return !SkinIni().GetString(section, key).empty();
}

// Builds or re-skins one button only when the language file has its entry: a
// skin without it simply lacks the control.
// As DrawSkinImage, with the picture already decoded.
void DrawAtSkinEntry(QPainter& painter, std::u16string_view section, std::u16string_view key,
                     const QImage& picture) {
    const SkinEntry entry = ReadSkinEntry(section, key);
    if (!entry.text.empty() && !picture.isNull()) {
        painter.drawImage(QRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height()), picture);
    }
}

SkinButton* LoadButton(SkinButton* button, QWidget* parent, std::u16string_view section,
                       std::u16string_view key, const QImage& background, bool lightText = true) {
    if (!HasEntry(section, key)) {
        if (button) {
            button->hide();
        }
        return button;
    }
    return LoadSkinButton(button, parent, section, key, background,
                          {.lightText = lightText, .mainWindow = true});
}

void SetShown(QWidget* w, bool shown) {
    if (w) {
        w->setVisible(shown);
    }
}

int DefaultPresenterWarning(QWidget* owner, int code) {
    return ShowWarning(owner, code);
}

void DefaultDetailedWarning(QWidget* owner, int code, const QString& detail) {
    auto* window = new WarningWindow(owner, code, detail);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void DefaultFailure(QWidget* owner, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWarningWindowTitle),
                    QObject::tr("The settings could not be saved.\n%1").arg(reason), QMessageBox::Ok, owner);
    box.exec();
}

// A window that stays open beside the main window: the damage report must not
// hold up start-up or a reload.
void DefaultNotice(QWidget* owner, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kWarningWindowTitle), text,
                                QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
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
    dialogs_.failure = DefaultFailure;
    dialogs_.notice = DefaultNotice;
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

    rowHoverTimer_.setInterval(200);
    connect(&rowHoverTimer_, &QTimer::timeout, this, &MainWindow::OnRowHoverTimer);
    colourTimer_.setSingleShot(true);
    connect(&colourTimer_, &QTimer::timeout, this, &MainWindow::OnColourEditTimer);
}

MainWindow::~MainWindow() {
    rowHoverTimer_.stop();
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
    SetUserPicturePath(std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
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
    SetUserPicturePath(std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
    StartBackgroundWork();
    LoadSkinFontFace();
    BuildControls();
    RefreshAll();
}

ProfileSettings& MainWindow::Current() {
    MouseSettings& s = state_->copies.working;
    return s.Profiles[std::clamp(s.Current, 0, kProfileCount - 1)];
}

const ProfileSettings& MainWindow::Current() const {
    const MouseSettings& s = state_->copies.working;
    return s.Profiles[std::clamp(s.Current, 0, kProfileCount - 1)];
}

// ---------------------------------------------------------------------------
// Building

QImage MainWindow::WindowPicture(QImage picture) {
    if (picture.isNull()) {
        picture = QImage(1200, 700, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
    } else {
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (!built_) {
        // Sized, not fixed: a compositor that shows every window full screen on
        // a smaller output (a kiosk shell) refuses a window that insists on
        // being larger than it, and ends the connection.
        resize(picture.size());
    }
    return picture;
}

std::filesystem::path MainWindow::SkinPicturePath(std::u16string_view section, std::u16string_view key) {
    const std::u16string name = ReadSkinEntry(section, key).text;
    return name.empty() ? std::filesystem::path()
                        : SkinPath(std::string(kDefaultPictureFolder) + Utf16ToUtf8(name));
}

std::filesystem::path MainWindow::UserPictureFile() const {
    std::error_code ec;
    if (!userPicturePath_.empty() && std::filesystem::exists(userPicturePath_, ec)) {
        return userPicturePath_;
    }
    return SkinPath(std::string(kDefaultPictureFolder) + "BGDef.jpg");
}

std::string MainWindow::BackgroundsKey() const {
    // Everything the two backgrounds are made of; the skin file holds where
    // each picture goes.
    std::string key;
    for (const std::filesystem::path& file :
         {SkinIni().Path(), WindowBackgroundPath(u"Main"), UserPictureFile(), SkinPicturePath(u"MAIN_PIC", u"FRRAME"),
          SkinPicturePath(u"MAIN_PIC", u"FRRAME2"), SkinPicturePath(u"MOUSE_PIC", u"Mouse")}) {
        const std::string stamp = FileStamp(file);
        if (stamp.empty()) {
            return {};  // one of them is being written: compose afresh
        }
        key += stamp;
        key += '\n';
    }
    return key;
}

bool MainWindow::TakeKeptBackgrounds(const std::string& key) {
    StartupPictureCache& cache = StartupPictureCache::Shared();
    if (key.empty()) {
        return false;
    }
    QImage page = cache.Picture("page|" + key);
    QImage mouse = cache.Picture("mouse|" + key);
    if (page.isNull() || mouse.isNull() || page.size() != mouse.size()) {
        return false;
    }
    pageBackground_ = WindowPicture(std::move(page));
    mouseBackground_ = std::move(mouse);
    return true;
}

void MainWindow::RecomposeBackgrounds() {
    // Kept from an earlier start while none of the files changed.
    const std::string key = BackgroundsKey();
    if (!userPictureLoaded_ && TakeKeptBackgrounds(key)) {
        return;
    }
    if (!userPictureLoaded_) {
        LoadUserPicture(userPicturePath_);
    }
    // The page background is what lies under every control: the window picture,
    // the user's picture, the two frames and the veil. The mouse picture goes
    // on a second copy for the controls placed over it.
    QImage windowPicture;
    QImage framePicture;
    const bool decoded = windowAndFrame_.valid();
    if (decoded) {
        std::tie(windowPicture, framePicture) = windowAndFrame_.get();
    } else {
        windowPicture = LoadWindowBackground(u"Main");
    }
    pageBackground_ = WindowPicture(std::move(windowPicture));
    {
        QPainter p(&pageBackground_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!userPicture_.isNull()) {
            p.drawImage(ToQRect(kPictureArea), userPicture_);
        }
        if (decoded) {
            DrawAtSkinEntry(p, u"MAIN_PIC", u"FRRAME", framePicture);
        } else {
            DrawSkinImage(p, u"MAIN_PIC", u"FRRAME", kDefaultPictureFolder);
        }
        DrawSkinImage(p, u"MAIN_PIC", u"FRRAME2", kDefaultPictureFolder);
        p.fillRect(ToQRect(kPictureArea), QColor(0, 0, 0, 30));
    }
    mouseBackground_ = pageBackground_.copy();
    {
        QPainter p(&mouseBackground_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawSkinImage(p, u"MOUSE_PIC", u"Mouse", kDefaultPictureFolder);
    }
    if (!key.empty()) {
        StartupPictureCache& cache = StartupPictureCache::Shared();
        cache.Keep("page|" + key, pageBackground_);
        cache.Keep("mouse|" + key, mouseBackground_);
    }
}

void MainWindow::StartBackgroundWork() {
    // The mask, the window picture and the frame are window-sized pictures:
    // decoding them (and tracing the outline) cost more than building all the
    // controls. The user's picture is decoded meanwhile on this thread. What
    // an earlier start kept needs no thread: the backgrounds are taken here.
    const std::filesystem::path mask = SkinOutlinePath();
    if (!SkinOutlineKept(mask)) {
        outline_ = std::async(std::launch::async, LoadSkinOutline, mask);
    }
    if (TakeKeptBackgrounds(BackgroundsKey())) {
        return;
    }
    const std::filesystem::path window = WindowBackgroundPath(u"Main");
    const std::filesystem::path frame = SkinPicturePath(u"MAIN_PIC", u"FRRAME");
    windowAndFrame_ = std::async(std::launch::async, [window, frame] {
        return std::pair(LoadPictureFile(window), LoadAlphaImage(frame));
    });
}

void MainWindow::FinishStartup() {
    CutSwatchPictures();
    // Everything the first view needed has been asked for: what had to be
    // worked out this time is kept for the next start, off this thread.
    StartupPictureCache& cache = StartupPictureCache::Shared();
    if (cache.IsOpen()) {
        startupPicturesSaved_ = std::async(std::launch::async, [&cache] { return cache.Save(); });
    }
}

bool MainWindow::StartupFinished() const {
    return swatchPicturesCut_ && startupFinishQueued_ &&
           (!startupPicturesSaved_.valid() ||
            startupPicturesSaved_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void MainWindow::CutSwatchPictures() {
    if (swatchPicturesCut_) {
        return;
    }
    swatchPicturesCut_ = true;
    const PictureLoadBatch batch;  // the template is decoded once for all of them
    for (int i = 0; i < kSwatchCount; ++i) {
        if (swatches_[i] && HasEntry(u"LIGHT", Key(21 + i))) {
            LoadSkinSwatch(swatches_[i], this, u"LIGHT", Key(21 + i), pageBackground_, {.firstBuild = true});
        }
    }
    TintSwatches();
}

void MainWindow::LoadUserPicture(const std::filesystem::path& path) {
    // The loader refuses folders, FIFOs and huge files and answers damaged
    // pictures with nothing, so the built-in picture stands in for all of them.
    QImage picture;
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        picture = LoadPictureFile(path);
    }
    if (picture.isNull()) {
        picture = LoadPictureFile(SkinPath(std::string(kDefaultPictureFolder) + "BGDef.jpg"));
    }
    // Decoded and scaled once per change, never on a paint.
    userPicturePath_ = path;
    userPictureLoaded_ = true;
    userPicture_ = picture.isNull() ? QImage()
                                    : picture.scaled(ToQRect(kPictureArea).size(), Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation)
                                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void MainWindow::SetUserPicturePath(const std::filesystem::path& path) {
    userPicturePath_ = path;
    userPictureLoaded_ = false;
    userPicture_ = QImage();
}

void MainWindow::SetBackgroundPicture(const std::filesystem::path& path) {
    LoadUserPicture(path);
    RecomposeBackgrounds();
    ReskinControls();
    update();
}

void MainWindow::Connect(SkinButton* button, void (MainWindow::*handler)()) {
    connect(button, &BitmapButton::clicked, this, [this, button, handler] {
        BeginCommand(button);
        (this->*handler)();
    });
}

void MainWindow::ReadRectangles() {
    for (int i = 0; i < kLevelCount; ++i) {
        dpiLabelRects_[i] = ReadRect(u"SENSITIVITY", Key(11 + i));
        dpiCellRects_[i] = ReadRect(u"SENSITIVITY", Key(21 + i));
        dpiValueRects_[i] = ReadRect(u"SENSITIVITY", Key(41 + i));
        lightCellRects_[i] = ReadRect(u"LIGHT", Key(51 + i));
    }
    for (int i = 0; i < 4; ++i) {
        pollRateRects_[i] = ReadRect(u"SENSITIVITY", Key(50 + i));
        liftRects_[i] = ReadRect(u"Light", Key(59 + i));
    }
    levelAreaRect_ = ReadRect(u"SENSITIVITY", u"18");
    rateAreaRect_ = ReadRect(u"SENSITIVITY", u"54");
    lightPreviewRect_ = ReadRect(u"LIGHT", u"11");
    colourPickerRect_ = ReadRect(u"LIGHT_PIC", u"1");
    liftAreaRect_ = ReadRect(u"Light", u"63");
    listRect_ = ReadRect(u"MAIN", u"24");
}

void MainWindow::BuildControls() {
    const bool first = !built_;
    LoadSkinFontFace();
    if (first && pageBackground_.isNull()) {
        // The composed backgrounds exist from the start (taken from what an
        // earlier start kept, or composed now).
        RecomposeBackgrounds();
    }
    ReadRectangles();

    const QImage& page = pageBackground_;
    const QImage& mouse = mouseBackground_;
    for (int key : {1, 2, 3, 4, 5, 6, 7, 8, 9, 41, 42}) {
        SkinButton* before = mainButtons_[key];
        mainButtons_[key] = LoadButton(before, this, u"MAIN", Key(key), page, key != 41 && key != 42);
        if (!before && mainButtons_[key]) {
            if (key == 41 || key == 42) {
                mainButtons_[key]->SetTextColours(kLightCaption, qRgb(255, 255, 255));
                mainButtons_[key]->SetTextOffset(28, 0);
                mainButtons_[key]->SetCaptionAlign(0);
            }
        }
    }
    for (int i = 0; i < kProfileCount; ++i) {
        profilePictures_[i] = LoadButton(profilePictures_[i], this, u"MAIN", Key(12 + i), page, false);
        profileNames_[i] = LoadButton(profileNames_[i], this, u"MAIN", Key(51 + i), page);
    }
    gamingOn_ = LoadButton(gamingOn_, this, u"Mouse", u"51", mouse);
    gamingOff_ = LoadButton(gamingOff_, this, u"Mouse", u"52", mouse);
    for (int n = 1; n <= kButtonRows; ++n) {
        const std::u16string functionKey = SkinIni().GetString(u"MOUSE", u"F" + Key(n));
        const std::u16string secondKey = SkinIni().GetString(u"MOUSE", u"F" + Key(20 + n));
        SkinButton*& function = rowFunction_[n - 1];
        SkinButton*& second = rowSecond_[n - 1];
        SkinButton*& third = rowThird_[n - 1];
        const bool newFunction = !function;
        if (!functionKey.empty()) {
            function = LoadButton(function, this, u"MOUSE", functionKey, mouse);
        } else {
            SetShown(function, false);
        }
        if (!secondKey.empty()) {
            second = LoadButton(second, this, u"MOUSE", secondKey, mouse);
        } else {
            SetShown(second, false);
        }
        SkinButton* newThird = LoadButton(third, this, u"MOUSE", Key(30 + n), mouse, false);
        if (newThird && !third) {
            newThird->SetTextColours(kRowThirdColour, kRowThirdColour);
            newThird->hoverColour = kRowThirdColour;
        }
        third = newThird;
        if (function && newFunction) {
            const int row = n - 1;
            connect(function, &BitmapButton::clicked, this, [this, row] {
                // With a menu open the click only closes it.
                const bool menuWasOpen = OpenPopupMenu() != nullptr;
                BeginCommand(rowFunction_[row]);
                if (!menuWasOpen) {
                    OnFunctionButton(row);
                }
            });
        }
    }

    for (const SliderRow& row : kMainSliders) {
        SkinSlider*& slider = sliders_[row.id - 10000];
        const bool created = !slider;
        if (!HasEntry(row.section, row.key)) {
            continue;
        }
        slider = LoadSkinSlider(slider, this, row.id, row.section, row.key, row.minimum, row.maximum,
                                page, {.firstBuild = created});
        if (created) {
            connect(slider, &SkinSlider::valueRequested, this, [this](int value, int id) {
                BeginCommand(nullptr);
                OnSliderValue(value, id);
            });
        }
    }
    accelOn_ = LoadButton(accelOn_, this, u"SENSITIVITY", u"61", page);
    accelOff_ = LoadButton(accelOff_, this, u"SENSITIVITY", u"62", page);
    scrollOn_ = LoadButton(scrollOn_, this, u"SENSITIVITY", u"63", page);
    scrollOff_ = LoadButton(scrollOff_, this, u"SENSITIVITY", u"64 ", page);
    for (int i = 0; i < kLevelCount; ++i) {
        const bool created = !levelButtons_[i];
        levelButtons_[i] = LoadButton(levelButtons_[i], this, u"SENSITIVITY", Key(11 + i), page);
        if (created && levelButtons_[i]) {
            connect(levelButtons_[i], &BitmapButton::clicked, this, [this, i] {
                BeginCommand(levelButtons_[i]);
                OnLevelButton(i);
            });
        }
    }

    for (int i = 0; i < kSwatchCount; ++i) {
        const bool created = !swatches_[i];
        if (!HasEntry(u"LIGHT", Key(21 + i))) {
            continue;
        }
        // Their pictures are cut later (CutSwatchPictures).
        swatches_[i] = LoadSkinSwatch(swatches_[i], this, u"LIGHT", Key(21 + i), page, {.firstBuild = false});
        if (created) {
            connect(swatches_[i], &SwatchButtonBase::clicked, this, [this, i] {
                BeginCommand(swatches_[i]);
                OnSwatch(i);
            });
        }
    }
    const bool newLightButtons = !effectButton_;
    effectButton_ = LoadButton(effectButton_, this, u"LIGHT", u"6 ", page);
    cycleOn_ = LoadButton(cycleOn_, this, u"LIGHT", u"7", page);
    cycleOff_ = LoadButton(cycleOff_, this, u"LIGHT", u"8", page);
    resetButton_ = LoadButton(resetButton_, this, u"LIGHT", u"9", page);
    backgroundButton_ = LoadButton(backgroundButton_, this, u"LIGHT", u"10", page);
    for (int part = 0; part < 3; ++part) {
        const IntRect r = ReadRect(u"LIGHT", Key(3 + part));
        if (!colourEdits_[part]) {
            auto* edit = new ColorEdit(this);
            edit->SetSignedDigitsOnly(false);
            edit->setAlignment(Qt::AlignCenter);
            edit->setMaxLength(3);
            edit->setFocusPolicy(Qt::ClickFocus);
            edit->setValidator(nullptr);
            edit->SetColours(qRgb(255, 255, 255), qRgb(41, 41, 41));
            connect(edit, &QLineEdit::textEdited, this, [this] { colourEditsDirty_ = true; });
            colourEdits_[part] = edit;
        }
        colourEdits_[part]->SetFont(QString(), kSmallFont);
        colourEdits_[part]->setGeometry(ToQRect(r));
    }
    if (!nameEditor_) {
        nameEditor_ = new ColorEdit(this);
        nameEditor_->setAlignment(Qt::AlignCenter);
        nameEditor_->setFrame(true);
        nameEditor_->setFocusPolicy(Qt::ClickFocus);
        nameEditor_->SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
        nameEditor_->setMaxLength(kNameChars - 1);
        nameEditor_->installEventFilter(this);
        nameEditor_->hide();
    }
    nameEditor_->SetFont(QString(), kLargeFont);

    if (first) {
        Connect(mainButtons_[1], &MainWindow::OnPreferences);
        Connect(mainButtons_[2], &MainWindow::OnMinimise);
        Connect(mainButtons_[3], &MainWindow::OnCancel);
        Connect(mainButtons_[4], &MainWindow::OnOk);
        Connect(mainButtons_[5], &MainWindow::OnApply);
        Connect(mainButtons_[6], &MainWindow::OnCancel);
        for (int key = 7; key <= 9; ++key) {
            if (mainButtons_[key]) {
                const int pageValue = *PageOfTab(key);
                connect(mainButtons_[key], &BitmapButton::clicked, this, [this, key, pageValue] {
                    BeginCommand(mainButtons_[key]);
                    ShowPage(pageValue);
                });
            }
        }
        Connect(mainButtons_[41], &MainWindow::OnImportProfile);
        Connect(mainButtons_[42], &MainWindow::OnExportProfile);
        for (int i = 0; i < kProfileCount; ++i) {
            for (SkinButton* b : {profilePictures_[i], profileNames_[i]}) {
                if (!b) {
                    continue;
                }
                connect(b, &BitmapButton::clicked, this, [this, b, i] {
                    BeginCommand(b);
                    OnProfileClicked(i);
                });
            }
            if (profilePictures_[i]) {
                connect(profilePictures_[i], &BitmapButton::doubleClicked, this, [this, i] {
                    BeginCommand(profilePictures_[i]);
                    OnProfilePictureDoubleClicked(i);
                });
            }
            if (profileNames_[i]) {
                connect(profileNames_[i], &BitmapButton::doubleClicked, this, [this, i] {
                    BeginCommand(profileNames_[i]);
                    OnProfileNameDoubleClicked(i);
                });
            }
        }
        if (gamingOn_) {
            connect(gamingOn_, &BitmapButton::clicked, this, [this] {
                BeginCommand(gamingOn_);
                OnGamingMode(true);
            });
        }
        if (gamingOff_) {
            connect(gamingOff_, &BitmapButton::clicked, this, [this] {
                BeginCommand(gamingOff_);
                OnGamingMode(false);
            });
        }
        const struct {
            SkinButton* button;
            void (MainWindow::*handler)(bool);
            bool on;
        } pairs[] = {
            {accelOn_, &MainWindow::OnAcceleration, true}, {accelOff_, &MainWindow::OnAcceleration, false},
            {scrollOn_, &MainWindow::OnPageScroll, true},  {scrollOff_, &MainWindow::OnPageScroll, false},
            {cycleOn_, &MainWindow::OnColourCycle, true},  {cycleOff_, &MainWindow::OnColourCycle, false}};
        for (const auto& pair : pairs) {
            if (!pair.button) {
                continue;
            }
            SkinButton* b = pair.button;
            auto handler = pair.handler;
            const bool on = pair.on;
            connect(b, &BitmapButton::clicked, this, [this, b, handler, on] {
                BeginCommand(b);
                (this->*handler)(on);
            });
        }
        Connect(resetButton_, &MainWindow::OnReset);
        Connect(backgroundButton_, &MainWindow::OnBackground);
        qApp->installEventFilter(this);
    }
    if (newLightButtons && effectButton_) {
        Connect(effectButton_, &MainWindow::OnEffectButton);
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

void MainWindow::ReskinControls() {
    if (!built_) {
        return;
    }
    // Every control cuts its background piece again from the new bitmaps, at
    // the place it stands; the controls over the mouse picture from the copy
    // that holds it.
    auto recut = [](SkinButton* b, const QImage& background) {
        if (b) {
            const QRect g = b->geometry();
            b->SetBackground(background, {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
            b->update();
        }
    };
    std::vector<SkinButton*> onPage(mainButtons_.begin(), mainButtons_.end());
    onPage.insert(onPage.end(), profilePictures_.begin(), profilePictures_.end());
    onPage.insert(onPage.end(), profileNames_.begin(), profileNames_.end());
    onPage.insert(onPage.end(), levelButtons_.begin(), levelButtons_.end());
    for (SkinButton* b : {accelOn_, accelOff_, scrollOn_, scrollOff_, effectButton_, cycleOn_, cycleOff_,
                          resetButton_, backgroundButton_}) {
        onPage.push_back(b);
    }
    for (SkinButton* b : onPage) {
        recut(b, pageBackground_);
    }
    std::vector<SkinButton*> onMouse = {gamingOn_, gamingOff_};
    for (int row = 0; row < kButtonRows; ++row) {
        onMouse.insert(onMouse.end(), {rowFunction_[row], rowSecond_[row], rowThird_[row]});
    }
    for (SkinButton* b : onMouse) {
        recut(b, mouseBackground_);
    }
    for (SkinSlider* slider : sliders_) {
        if (slider) {
            const QRect g = slider->geometry();
            slider->SetBackground(pageBackground_,
                                  {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
            slider->update();
        }
    }
    for (ColorSwatchButton* swatch : swatches_) {
        if (swatch) {
            const QRect g = swatch->geometry();
            swatch->SetSwatchBackground(pageBackground_,
                                        {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
            swatch->update();
        }
    }
    if (reskinObserver_) {
        reskinObserver_();
    }
}

SkinButton* MainWindow::MainButton(int key) const {
    return key >= 0 && key < static_cast<int>(mainButtons_.size()) ? mainButtons_[key] : nullptr;
}

SkinSlider* MainWindow::Slider(int id) const {
    const int index = id - 10000;
    return index >= 0 && index < static_cast<int>(sliders_.size()) ? sliders_[index] : nullptr;
}

QRect MainWindow::MacroListRect() const {
    return ToQRect(listRect_);
}

// ---------------------------------------------------------------------------
// Showing the working copy

void MainWindow::RefreshAll() {
    if (!built_) {
        const ProfileSettings& p = Current();
        pages_.selectedDpiLevel = ProfileField("DPI_Cur").Clamp(p.DPI_Cur);
        pages_.shownPollRate = ProfileField("POLLRATE_VALUE").Clamp(p.POLLRATE_VALUE);
        return;
    }
    // Default names are a display matter of the language: both copies get
    // them, so a fresh load does not count as an unapplied edit.
    ShowDefaultProfileNames(*state_, GetFuncString(kProfileNameCode));
    if (listRefresher_) {
        listRefresher_();
    }
    RefreshProfileButtons();
    RefreshSliders();
    RefreshLightingControls();
    RefreshButtonCaptions();
    ApplyPageVisibility();
    update();
}

void MainWindow::RefreshProfileButtons() {
    const MouseSettings& s = state_->copies.working;
    for (int i = 0; i < kProfileCount; ++i) {
        const ProfileSettings& p = s.Profiles[i];
        const bool inUse = i < s.Totle;
        const bool current = i == s.Current;
        if (SkinButton* name = profileNames_[i]) {
            const QString text = ToQString(FieldText(p.Profil_Name));
            name->SetText(text, 0, -1);
            name->SetToolTip(text, true);
            name->SetCheck(current);
            name->setEnabled(inUse);
        }
        if (SkinButton* picture = profilePictures_[i]) {
            std::filesystem::path path(Utf16ToUtf8(FieldText(p.SYNCFilesPath)));
            std::error_code ec;
            if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
                LoadAlphaImage(path).isNull()) {
                path = SkinPath(std::string(kDefaultPictureFolder) + "Profile " + std::to_string(i + 1) +
                                ".jpg");
            }
            picture->SetPicture(path, 1);
            picture->SetCheck(current);
            picture->setEnabled(inUse);
        }
    }
}

void MainWindow::RefreshSliders() {
    const ProfileSettings& p = Current();
    refreshing_ = true;
    for (const SliderRow& row : kMainSliders) {
        if (SkinSlider* slider = Slider(row.id)) {
            slider->SetValue(std::clamp(SliderFieldValue(p, row.id), row.minimum, row.maximum));
        }
    }
    refreshing_ = false;
    pages_.selectedDpiLevel = ProfileField("DPI_Cur").Clamp(p.DPI_Cur);
    pages_.shownPollRate = ProfileField("POLLRATE_VALUE").Clamp(p.POLLRATE_VALUE);
    if (SkinSlider* scroll = Slider(kSliderScrollSpeed)) {
        scroll->setEnabled(p.scroll_page == 0);
    }
    RefreshLevelLabels();
}

void MainWindow::RefreshLevelLabels() {
    // The level buttons lie over their labels: they carry the label as their
    // caption, white for the selected level and dark for the others.
    const ProfileSettings& p = Current();
    for (int i = 0; i < kLevelCount; ++i) {
        SkinButton* b = levelButtons_[i];
        if (!b) {
            continue;
        }
        const QRgb colour = i == pages_.selectedDpiLevel ? qRgb(255, 255, 255) : qRgb(54, 54, 54);
        b->normalColour = colour;
        b->hoverColour = colour;
        b->pressedColour = colour;
        b->secondColour = colour;
        b->SetFontHeight(kSmallFont);
        b->SetText(Q(ResolutionText(ProfileField("DPI_Value").Clamp(p.DPI_Value[i]))), 0, -1);
        b->update();
    }
}

void MainWindow::RefreshLightingControls() {
    ProfileSettings& p = Current();
    pages_.lightingMode = p.Enable_light && p.light_bright > 0 ? LightingModeFor(p.light_type) : 0;
    if (effectButton_) {
        effectButton_->SetText(ToQString(GetFuncString(uint32_t(64 + std::clamp(p.light_type, 0, 15)))), 0,
                               -1);
    }
    if (pages_.lightingMode == 2) {
        pages_.selectedLightCell = ProfileField("light_bright_colorID").Clamp(p.light_bright_colorID);
    }
    RefreshColourEdits();
    TintSwatches();
}

void MainWindow::RefreshColourEdits() {
    const uint32_t c = uint32_t(PreviewColour(Current(), pages_));
    const int parts[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
    for (int i = 0; i < 3; ++i) {
        if (colourEdits_[i] && !colourEdits_[i]->hasFocus()) {
            colourEdits_[i]->setText(QString::number(parts[i]));
        }
    }
    colourEditsDirty_ = false;
}

void MainWindow::TintSwatches() {
    for (int i = 0; i < kSwatchCount; ++i) {
        if (ColorSwatchButton* s = swatches_[i]) {
            const uint32_t c = uint32_t(kLightPalette[i]);
            s->Tint(uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
        }
    }
}

void MainWindow::RefreshButtonCaptions() {
    const ProfileSettings& p = Current();
    const IniFile language(SkinIni().Path());
    for (int row = 0; row < kButtonRows; ++row) {
        if (SkinButton* b = rowFunction_[row]) {
            b->SetText(ToQString(AssignmentLabel(p.ButtonAssigned[row], p.GamingMode, language, state_->paths)), 0, -1);
        }
    }
    if (gamingOn_ && gamingOff_) {
        gamingOn_->SetCheck(p.GamingMode == 1);
        gamingOff_->SetCheck(p.GamingMode != 1);
    }
}

void MainWindow::ApplyPageVisibility() {
    const ProfileSettings& p = Current();
    const bool buttons = pages_.page == kPageButtons;
    const bool sensitivity = pages_.page == kPageSensitivity;
    const bool lighting = pages_.page == kPageLighting;
    for (int key = 7; key <= 9; ++key) {
        if (SkinButton* tab = mainButtons_[key]) {
            tab->SetCheck(PageOfTab(key) == pages_.page);
        }
    }
    SetShown(gamingOn_, buttons);
    SetShown(gamingOff_, buttons);
    for (int row = 0; row < kButtonRows; ++row) {
        SetShown(rowFunction_[row],
                 buttons && rowFunction_[row] &&
                     HasEntry(u"MOUSE", SkinIni().GetString(u"MOUSE", u"F" + Key(row + 1))));
        SetShown(rowSecond_[row],
                 buttons && HasEntry(u"MOUSE", SkinIni().GetString(u"MOUSE", u"F" + Key(21 + row))));
        SetShown(rowThird_[row], buttons && HasEntry(u"MOUSE", Key(31 + row)));
    }
    for (const SliderRow& row : kMainSliders) {
        SetShown(Slider(row.id), row.page == pages_.page && HasEntry(row.section, row.key));
    }
    SetShown(accelOn_, sensitivity && p.mouse_enhance != 0);
    SetShown(accelOff_, sensitivity && p.mouse_enhance == 0);
    SetShown(scrollOn_, sensitivity && p.scroll_page != 0);
    SetShown(scrollOff_, sensitivity && p.scroll_page == 0);
    for (SkinButton* b : levelButtons_) {
        SetShown(b, sensitivity);
    }
    if (lighting) {
        CutSwatchPictures();
    }
    for (ColorSwatchButton* s : swatches_) {
        SetShown(s, lighting);
    }
    SetShown(effectButton_, lighting);
    // The cycle switch belongs to the effect that runs through the seven cycle
    // colours; the edits to the effects of one settable colour.
    const bool cycle = pages_.lightingMode == 2;
    SetShown(cycleOn_, lighting && cycle && p.Cycle_enable != 0);
    SetShown(cycleOff_, lighting && cycle && p.Cycle_enable == 0);
    SetShown(resetButton_, lighting);
    SetShown(backgroundButton_, lighting);
    if (pageObserver_) {
        pageObserver_(pages_.page);
    }
    for (ColorEdit* e : colourEdits_) {
        SetShown(e, lighting && EffectUsesOneColour(pages_.lightingMode));
    }
    if (buttons) {
        if (!rowHoverTimer_.isActive()) {
            rowHoverTimer_.start();
        }
    } else {
        rowHoverTimer_.stop();
        for (int row = 0; row < kButtonRows; ++row) {
            for (SkinButton* b : {rowFunction_[row], rowSecond_[row], rowThird_[row]}) {
                if (b && b->IsHover()) {
                    b->SetHover(false);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Commands

void MainWindow::BeginCommand(const QObject* source) {
    CloseOpenPopupMenu();
    if (renameActive_ && source != nameEditor_) {
        CommitRename();
    }
}

void MainWindow::ShowPage(int page) {
    if (page != kPageButtons && page != kPageSensitivity && page != kPageLighting) {
        return;
    }
    if (page == pages_.page) {
        return;
    }
    pages_.page = page;
    pages_.hoverDpiLevel = -1;
    pickerHover_ = false;
    unsetCursor();
    ApplyPageVisibility();
    update(ToQRect(kPageArea));
}

void MainWindow::OnSliderValue(int value, int id) {
    if (refreshing_) {
        return;
    }
    ProfileSettings& p = Current();
    const std::optional<SliderEffect> effect = ApplySlider(p, pages_, id, value);
    if (!effect) {
        return;
    }
    if (SkinSlider* slider = Slider(id)) {
        slider->SetValue(SliderFieldValue(p, id));
    }
    switch (*effect) {
        case SliderEffect::Lighting:
            ApplyPageVisibility();
            RefreshColourEdits();
            update(ToQRect(kPageArea));
            break;
        case SliderEffect::Level:
            RefreshLevelLabels();
            update(ToQRect(levelAreaRect_));
            break;
        case SliderEffect::PollRate:
            update(ToQRect(rateAreaRect_));
            break;
        case SliderEffect::Lift:
            update(ToQRect(liftAreaRect_));
            break;
        case SliderEffect::None:
            break;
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
    done(kResultCancel);
}

void MainWindow::OnMinimise() {
    showMinimized();
}

void MainWindow::OnReset() {
    if (dialogs_.warning(this, WarningCode(Warning::ResetQuestion)) != kWarningOk) {
        return;
    }
    RestoreDefaults(state_->copies.working);
    NotifyHelper(kWmHidReset);
    RefreshAll();
    SetBackgroundPicture(std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
}

void MainWindow::OnBackground() {
    const std::filesystem::path chosen = ChoosePicture(*fileDialogs_);
    SetFieldText(state_->copies.working.BGFilesPath, Utf8ToUtf16(chosen.string()), kPathChars - 1);
    SetBackgroundPicture(chosen);
}

void MainWindow::OnImportProfile() {
    if (ImportProfileWithDialog(*state_, *fileDialogs_)) {
        RefreshAll();
        SetBackgroundPicture(
            std::filesystem::path(Utf16ToUtf8(FieldText(state_->copies.working.BGFilesPath))));
    }
}

void MainWindow::OnExportProfile() {
    ExportProfileWithDialog(state_->copies.working, *fileDialogs_);
}

void MainWindow::OnGamingMode(bool on) {
    Current().GamingMode = on ? 1 : 0;
    RefreshButtonCaptions();
}

void MainWindow::OnAcceleration(bool on) {
    Current().mouse_enhance = on ? 1 : 0;
    ApplyPageVisibility();
}

void MainWindow::OnPageScroll(bool on) {
    Current().scroll_page = on ? 1 : 0;
    if (SkinSlider* scroll = Slider(kSliderScrollSpeed)) {
        scroll->setEnabled(!on);
    }
    ApplyPageVisibility();
}

void MainWindow::OnColourCycle(bool on) {
    Current().Cycle_enable = on ? 1 : 0;
    RefreshLightingControls();
    ApplyPageVisibility();
    update(ToQRect(kPageArea));
}

void MainWindow::OnEffectButton() {
    if (PopupMenu* menu = OpenLightEffectMenu(this, effectButton_)) {
        connect(menu, &PopupMenu::choiceMade, this, &MainWindow::OnMenuChoice);
    }
}

void MainWindow::OnLevelButton(int level) {
    if (!levelButtons_[level]) {
        return;
    }
    menuLevel_ = level;
    if (PopupMenu* menu = OpenResolutionMenu(this, levelButtons_[level])) {
        connect(menu, &PopupMenu::choiceMade, this, &MainWindow::OnMenuChoice);
    }
}

void MainWindow::OnFunctionButton(int row) {
    SkinButton* b = rowFunction_[row];
    if (!b) {
        return;
    }
    selectedButton_ = row;
    const QRect r = b->geometry();
    PopupMenu* menu = CreateFunctionMenu(this, QPoint(r.right() + 1, r.top()), Current().GamingMode == 1);
    connect(menu, &PopupMenu::choiceMade, this, &MainWindow::OnMenuChoice);
    SetOpenPopupMenu(menu);
    menu->Show();
}

void MainWindow::OnMenuChoice(quint32 /*wParam*/, quint32 lParam) {
    CloseOpenPopupMenu();
    const int code = int(lParam >> 16);
    const int subCode = int(lParam & 0xFFFF);
    ProfileSettings& p = Current();
    if (code >= 0 && code <= 7) {
        // The level whose value button opened the menu takes the value.
        PageState target = pages_;
        if (menuLevel_ >= 0) {
            target.selectedDpiLevel = menuLevel_;
        }
        ApplyResolutionChoice(p, target, code);
        menuLevel_ = -1;
        RefreshLevelLabels();
        update(ToQRect(levelAreaRect_));
        return;
    }
    if (code >= 64 && code <= 79) {
        ApplyLightingEffect(p, pages_, code);
        if (!p.Enable_light || p.light_bright == 0) {
            pages_.lightingMode = 0;
        }
        RefreshLightingControls();
        ApplyPageVisibility();
        update(ToQRect(kPageArea));
        return;
    }
    OnButtonFunctionChoice(code, subCode);
}

void MainWindow::OnButtonFunctionChoice(int code, int subCode) {
    const int button = selectedButton_;
    const FunctionChoice choice = ChooseFunction(state_->copies.working, button, code, subCode);
    switch (choice.outcome) {
        case ChoiceOutcome::LastLeftClick:
        case ChoiceOutcome::TooManySequences:
            WarnIfAny(WarningCode(choice.Warning()));
            break;
        case ChoiceOutcome::OpenMacroSelection: {
            const SelectionPreset preset = MacroSelectionPreset(state_->macros, choice);
            if (const auto chosen = selectionWindows_->SelectMacro(this, *state_, preset)) {
                FinishMacroSelection(*state_, button, chosen->position);
            }
            break;
        }
        case ChoiceOutcome::OpenRecoilSelection: {
            const SelectionPreset preset = RecoilSelectionPreset(state_->recoil, choice);
            if (const auto chosen = selectionWindows_->SelectRecoil(this, *state_, preset)) {
                FinishRecoilSelection(*state_, button, chosen->position);
            }
            break;
        }
        case ChoiceOutcome::Done:
        case ChoiceOutcome::NoButton:
            break;
    }
    RefreshButtonCaptions();
    // The lists mark the entries the buttons use.
    if (listRefresher_) {
        listRefresher_();
    }
}

void MainWindow::WarnIfAny(int code) {
    if (code != 0) {
        dialogs_.warning(this, code);
    }
}

void MainWindow::OnSwatch(int index) {
    int selected = -1;
    SelectSwatch(swatches_[index], std::span<ColorSwatchButton* const>(swatches_.data(), swatches_.size()),
                 &selected);
    selectedSwatch_ = index;
    ProfileSettings& p = Current();
    if (!ColourClickAllowed(pages_.lightingMode, p)) {
        return;
    }
    SetAllLightColours(p, kLightPalette[index]);
    RefreshColourEdits();
    update(ToQRect(lightPreviewRect_));
}

void MainWindow::OnProfileClicked(int slot) {
    MouseSettings& s = state_->copies.working;
    if (slot == s.Current || slot >= s.Totle) {
        return;
    }
    s.Current = slot;
    RefreshAll();
}

void MainWindow::OnProfilePictureDoubleClicked(int slot) {
    if (slot != state_->copies.working.Current) {
        return;
    }
    const std::filesystem::path chosen = ChoosePicture(*fileDialogs_);
    if (chosen.empty()) {
        return;
    }
    SetFieldText(state_->copies.working.Profiles[slot].SYNCFilesPath, Utf8ToUtf16(chosen.string()),
                 kPathChars - 1);
    RefreshProfileButtons();
}

void MainWindow::OnProfileNameDoubleClicked(int slot) {
    if (slot != state_->copies.working.Current || !profileNames_[slot]) {
        return;
    }
    renameSlot_ = slot;
    OpenRename();
}

void MainWindow::OpenRename() {
    SkinButton* name = profileNames_[renameSlot_];
    name->hide();
    nameEditor_->setGeometry(name->geometry());
    nameEditor_->setText(ToQString(FieldText(state_->copies.working.Profiles[renameSlot_].Profil_Name)));
    nameEditor_->selectAll();
    nameEditor_->show();
    nameEditor_->raise();
    nameEditor_->setFocus();
    renameActive_ = true;
}

void MainWindow::CommitRename() {
    if (!renameActive_) {
        return;
    }
    renameActive_ = false;
    const int slot = renameSlot_;
    nameEditor_->hide();
    if (profileNames_[slot]) {
        profileNames_[slot]->show();
    }
    const std::u16string text = nameEditor_->text().toStdU16String();
    if (CommitProfileRename(state_->copies.working, slot, text) == RenameResult::Duplicate) {
        dialogs_.warning(this, WarningCode(Warning::NameTaken));
        return;
    }
    RefreshProfileButtons();
}

void MainWindow::CancelRename() {
    if (!renameActive_) {
        return;
    }
    renameActive_ = false;
    nameEditor_->hide();
    if (profileNames_[renameSlot_]) {
        profileNames_[renameSlot_]->show();
    }
}

void MainWindow::OnColourEditTimer() {
    const uint32_t now = ControlClock().TickMs();
    if (!colourEdit_.Expire(now)) {
        if (colourEdit_.Running()) {
            colourTimer_.start(int(std::max<uint32_t>(colourEdit_.Remaining(now), 1)));
        }
        return;
    }
    // Only typed values count: a key released elsewhere must not write the
    // colour shown in the edits over the profile's colours.
    if (!colourEditsDirty_) {
        return;
    }
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (colourEdits_[i]) {
            parts[i] = ParseColourPart(colourEdits_[i]->text().toStdU16String());
        }
    }
    SetAllLightColours(Current(), ColourFromParts(parts[0], parts[1], parts[2]));
    colourEditsDirty_ = false;
    update(ToQRect(lightPreviewRect_));
}

void MainWindow::OnRowHoverTimer() {
    if (!isActiveWindow()) {
        return;
    }
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int row = 0; row < kButtonRows; ++row) {
        SkinButton* controls[3] = {rowFunction_[row], rowSecond_[row], rowThird_[row]};
        bool over = false;
        for (SkinButton* b : controls) {
            over = over || (b && b->isVisible() && b->geometry().contains(cursor));
        }
        for (SkinButton* b : controls) {
            if (b && b->IsHover() != over) {
                b->SetHover(over);
            }
        }
    }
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
        dialogs_.failure(this, Q(report.error));
        if (!report.settingsWritten) {
            return false;
        }
    }
    NotifyHelper(kWmHidApply);
    if (!report.clashes.empty()) {
        dialogs_.detailedWarning(this, WarningCode(Warning::KeptOverOtherWriter),
                                 ToQString(DescribeClashes(report.clashes, GetFuncString(kProfileNameCode))));
    }
    if (!report.keptSteps.empty()) {
        QString text = tr("These buttons keep their steps: their store was damaged and no longer holds them.");
        for (const std::string& line : report.keptSteps) {
            text += QLatin1Char('\n') + QString::fromStdString(line);
        }
        dialogs_.notice(this, text);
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
    loadDamage_ = GetAllSetting(*state_).damage;
    if (loadDamage_.empty()) {
        return;
    }
    QString text = tr("Some settings files were damaged. What could be read is shown; the files as they were "
                      "are kept beside them:");
    for (const std::string& line : loadDamage_) {
        WriteLog("damaged: " + line);
        text += QLatin1Char('\n') + QString::fromStdString(line);
    }
    // Shown once the window is up (or the reload is done), never in the middle of building it.
    QTimer::singleShot(0, this, [this, text] {
        if (dialogs_.notice) {
            dialogs_.notice(this, text);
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
    return renameActive_ || colourEditsDirty_ || (modal && modal != this);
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
    state_->copies.working.Profiles[slot].DPI_Cur = static_cast<int32_t>(level);
    pages_.selectedDpiLevel = static_cast<int>(level);
    if (SkinSlider* slider = Slider(kSliderDpiLevel)) {
        slider->SetValue(pages_.selectedDpiLevel);
    }
    RefreshLevelLabels();
    if (pages_.page == kPageSensitivity) {
        update(ToQRect(levelAreaRect_));
    }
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
    const QFont small = SkinFont(kSmallFont);
    const QFont large = SkinFont(kLargeFont);
    p.setPen(Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawSkinImage(p, u"MAIN_PIC", u"LOGO", kDefaultPictureFolder);
    const ProfileSettings& prof = Current();
    if (pages_.page == kPageButtons) {
        DrawSkinImage(p, u"MOUSE_PIC", u"Mouse", kDefaultPictureFolder);
        p.setFont(large);
        DrawSkinText(p, u"MOUSE_TEXT", u"1", kDtWordBreak);
    } else if (pages_.page == kPageSensitivity) {
        p.fillRect(QRect(541, 253, 430, 3), QColor(77, 77, 77));
        p.setFont(small);
        for (const char16_t* key : {u"1", u"2", u"3", u"5", u"7", u"8", u"4", u"6"}) {
            DrawSkinText(p, u"SENSITIVITY_TEXT", key, kDtWordBreak);
        }
        for (int i = 0; i < kLevelCount; ++i) {
            DrawTextFlags(p, ToQRect(dpiValueRects_[i]),
                          Q(ResolutionText(ProfileField("DPI_Value").Clamp(prof.DPI_Value[i]))),
                          kDtCenter | kDtWordBreak);
        }
        for (int i = 0; i < kLevelCount; ++i) {
            p.setPen(QColor(QRgb(0xFF000000 | LabelColour(i, pages_.selectedDpiLevel))));
            DrawTextFlags(p, ToQRect(dpiLabelRects_[i]),
                          Q(ResolutionText(ProfileField("DPI_Value").Clamp(prof.DPI_Value[i]))),
                          kDtCenter | kDtWordBreak);
        }
        for (int i = 0; i < 4; ++i) {
            p.setPen(QColor(QRgb(0xFF000000 | LabelColour(i, pages_.shownPollRate))));
            DrawTextFlags(p, ToQRect(pollRateRects_[i]), Q(PollRateText(i)), kDtCenter | kDtWordBreak);
        }
    } else if (pages_.page == kPageLighting) {
        DrawSkinImage(p, u"LIGHT_PIC", u"Light", kDefaultPictureFolder);
        DrawSkinImage(p, u"LIGHT_PIC", u"1", kDefaultPictureFolder);
        p.setFont(small);
        for (const char16_t* key : {u"3", u"4", u"6", u"8"}) {
            if (std::u16string_view(key) == u"8" && pages_.lightingMode != 2) {
                continue;  // the colour-cycle caption goes with its switch
            }
            DrawSkinText(p, u"LIGHT_TEXT", key, kDtWordBreak);
        }
        if (pages_.lightingMode == 1) {
            DrawSkinText(p, u"LIGHT_TEXT", u"7", kDtWordBreak);
        }
        const int lift = ProfileField("lift_height").Clamp(prof.lift_height);
        for (int i = 0; i < 4; ++i) {
            // The labels stand close together: one too wide for its place is
            // drawn smaller rather than running into its neighbour.
            const QString text = Q(LiftText(i));
            for (int px = kSmallFont; px > 11; --px) {
                p.setFont(SkinFont(px));
                if (p.fontMetrics().horizontalAdvance(text) <= liftRects_[i].Width()) {
                    break;
                }
            }
            p.setPen(QColor(QRgb(0xFF000000 | LabelColour(i, lift))));
            DrawTextFlags(p, ToQRect(liftRects_[i]), text, kDtCenter | kDtVCenter | kDtSingleLine);
        }
        p.setPen(Qt::white);
        p.setFont(large);
        DrawSkinText(p, u"LIGHT_TEXT", u"2", kDtWordBreak);
        DrawSkinText(p, u"LIGHT_TEXT", u"1", kDtWordBreak);
    }
}

void MainWindow::DrawPageExtras(QPainter& p) const {
    const ProfileSettings& prof = Current();
    p.setRenderHint(QPainter::Antialiasing, false);
    auto frame = [&p](const IntRect& r) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        const QRect f = ToQRect(Inflated(r, 1));
        p.drawRoundedRect(f.adjusted(0, 0, -1, -1), 2, 2);
    };
    if (pages_.page == kPageLighting) {
        const QRect preview = ToQRect(lightPreviewRect_);
        p.setPen(Qt::NoPen);
        p.setBrush(FromColourRef(uint32_t(PreviewColour(prof, pages_))));
        p.drawRoundedRect(preview, 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        p.drawRoundedRect(preview.adjusted(0, 0, -1, -1), 4, 4);
        if (pages_.lightingMode == 2) {
            for (int i = 0; i < kLevelCount; ++i) {
                p.fillRect(ToQRect(lightCellRects_[i]), FromColourRef(uint32_t(prof.light_Cycle[i])));
            }
            if (pages_.selectedLightCell >= 0) {
                frame(lightCellRects_[std::clamp(prof.light_bright_colorID, 0, kLevelCount - 1)]);
            }
        }
    } else if (pages_.page == kPageSensitivity) {
        for (int i = 0; i < kLevelCount; ++i) {
            p.fillRect(ToQRect(dpiCellRects_[i]), FromColourRef(uint32_t(prof.DPI_Color[i])));
        }
        const int hover = pages_.hoverDpiLevel;
        if (hover >= 0 && hover < kLevelCount && prof.DPI_Value[hover] != 0) {
            frame(dpiCellRects_[hover]);
        }
    }
}

void MainWindow::ComposeBackBuffer() {
    if (pageBackground_.isNull()) {
        RecomposeBackgrounds();
    }
    if (backBuffer_.size() != pageBackground_.size()) {
        backBuffer_ = QImage(pageBackground_.size(), QImage::Format_ARGB32_Premultiplied);
    }
    QPainter p(&backBuffer_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, pageBackground_);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawPage(p);
    DrawPageExtras(p);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    // The window system's backing store is the memory bitmap: everything is
    // composed there and reaches the screen in one copy, so no background is
    // ever erased in view.
    if (pageBackground_.isNull()) {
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
    p.drawImage(event->rect(), pageBackground_, event->rect());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawPage(p);
    DrawPageExtras(p);
}

QImage MainWindow::RenderImage() {
    ComposeBackBuffer();
    return grab().toImage();
}

// ---------------------------------------------------------------------------
// Pointer

void MainWindow::mousePressEvent(QMouseEvent* event) {
    CloseOpenPopupMenu();
    if (renameActive_) {
        CommitRename();
    }
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const ProfileSettings& p = Current();
    if (pages_.page == kPageSensitivity) {
        const int level = LevelCellAt(dpiCellRects_, p, at.x(), at.y());
        if (level >= 0) {
            OnLevelCellClicked(level);
            return;
        }
    } else if (pages_.page == kPageLighting) {
        if (Contains(colourPickerRect_, at.x(), at.y()) && ColourClickAllowed(pages_.lightingMode, p)) {
            PickColourAt(at);
            return;
        }
        if (pages_.lightingMode == 2) {
            const int cell = LightCellAt(lightCellRects_, at.x(), at.y());
            if (cell >= 0) {
                pages_.selectedLightCell = cell;
                Current().light_bright_colorID = cell;
                RefreshColourEdits();
                update(ToQRect(kPageArea));
                return;
            }
        }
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

void MainWindow::OnLevelCellClicked(int level) {
    ProfileSettings& p = Current();
    const int resolution = kResolutionTable[ProfileField("DPI_Value").Clamp(p.DPI_Value[level])];
    const std::optional<uint32_t> chosen = dialogs_.colour(
        this, kPickerModeFree, ToQString(PickerCaption(resolution)), uint32_t(p.DPI_Color[level]));
    if (chosen) {
        Current().DPI_Color[level] = int32_t(*chosen & 0xFFFFFF);
        update(ToQRect(Inflated(dpiCellRects_[level], 1)));
    }
}

void MainWindow::PickColourAt(const QPoint& at) {
    // The colour under the pointer as this window draws it: our own back
    // buffer, never a grab of the screen.
    ComposeBackBuffer();
    if (!backBuffer_.rect().contains(at)) {
        return;
    }
    const QRgb pixel = backBuffer_.pixel(at);
    SetAllLightColours(Current(), int32_t(ToColourRef(pixel)));
    RefreshColourEdits();
    update(ToQRect(lightPreviewRect_));
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (pages_.page == kPageSensitivity) {
        const ProfileSettings& p = Current();
        if (NearLevelCells(dpiCellRects_, at.x(), at.y())) {
            if (pages_.hoverDpiLevel == -1) {
                pages_.hoverDpiLevel = LevelCellAt(dpiCellRects_, p, at.x(), at.y());
                if (pages_.hoverDpiLevel != -1) {
                    update(ToQRect(Inflated(levelAreaRect_, 2)));
                }
            }
        } else if (pages_.hoverDpiLevel != -1) {
            pages_.hoverDpiLevel = -1;
            update(ToQRect(Inflated(levelAreaRect_, 2)));
        }
    } else if (pages_.page == kPageLighting) {
        const bool over = Contains(colourPickerRect_, at.x(), at.y());
        if (over != pickerHover_) {
            pickerHover_ = over;
            if (over) {
                const QImage cursor = LoadAlphaImage(SkinPath("skins\\cursor_pick.png"));
                if (cursor.isNull()) {
                    setCursor(Qt::CrossCursor);
                } else {
                    setCursor(QCursor(QPixmap::fromImage(cursor), cursor.width() / 2, cursor.height() / 2));
                }
            } else {
                unsetCursor();
            }
        }
    }
    QDialog::mouseMoveEvent(event);
}

void MainWindow::leaveEvent(QEvent* event) {
    if (pages_.hoverDpiLevel != -1) {
        pages_.hoverDpiLevel = -1;
        update(ToQRect(Inflated(levelAreaRect_, 2)));
    }
    QDialog::leaveEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nameEditor_ && event->type() == QEvent::KeyPress && renameActive_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            CancelRename();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CommitRename();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        // Any key released in this window restarts the colour edits' timer.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            colourEdit_.Restart(ControlClock().TickMs());
            colourTimer_.start(int(ColourEditTimer::kPeriodMs));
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

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing from the window system is Close: no apply, no question.
    rowHoverTimer_.stop();
    QDialog::closeEvent(event);
}

}  // namespace zv
