#include "ui/app/MainWindow.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "platform/BusWindow.h"
#include "platform/HelperLink.h"
#include "platform/WidgetWindows.h"
#include "ui/app/Application.h"

namespace zv {

namespace {

// The windows a device arrival or removal closes, in this order. The lighting
// colour window is deliberately not among them.
constexpr const char* kClosedOnDeviceChange[] = {kWarningWindowTitle, kPreferenceWindowTitle,
                                                 kMacroWindowTitle};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QDialog(parent), state_(std::make_unique<AppState>()) {
    // The windows it closes and posts to are found among this process's widgets.
    InstallWidgetWindows();
}

MainWindow::~MainWindow() = default;

bool MainWindow::PublishedOnBus() const {
    return busWindow_ && busWindow_->IsPublished();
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
    page_ = kPageButtons;

    WriteLog("OnInitDialog_2");
    const SettingsPaths paths = DefaultSettingsPaths();
    if (!paths.mouse.empty()) {
        SetSettingsPaths(paths);
    }

    WriteLog("OnInitDialog_3");
    FullLoad();

    WriteLog("OnInitDialog_4");
    BuildControls();

    WriteLog("OnInitDialog_5");
    RefreshAll();

    WriteLog("OnInitDialog_6");
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    WriteLog("OnInitDialog_out");
    return true;
}

void MainWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(new QLabel(tr("Profile:"), this));
    profileButtons_ = new QButtonGroup(this);
    for (int i = 0; i < kProfileCount; ++i) {
        auto* button = new QPushButton(QString::number(i + 1), this);
        button->setCheckable(true);
        profileButtons_->addButton(button, i);
        profileRow->addWidget(button);
    }
    connect(profileButtons_, &QButtonGroup::idClicked, this, &MainWindow::SelectProfile);
    layout->addLayout(profileRow);

    levelLabel_ = new QLabel(this);
    layout->addWidget(levelLabel_);
    levelSlider_ = new QSlider(Qt::Horizontal, this);
    levelSlider_->setRange(0, kLevelCount - 1);
    levelSlider_->setPageStep(1);
    levelSlider_->setTickPosition(QSlider::TicksBelow);
    connect(levelSlider_, &QSlider::valueChanged, this, &MainWindow::OnLevelSliderMoved);
    layout->addWidget(levelSlider_);

    osdLabel_ = new QLabel(this);
    layout->addWidget(osdLabel_);
    statusLabel_ = new QLabel(this);
    layout->addWidget(statusLabel_);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    auto* apply = new QPushButton(tr("Apply"), this);
    auto* close = new QPushButton(tr("Close"), this);
    ok->setAutoDefault(false);
    apply->setAutoDefault(false);
    close->setAutoDefault(false);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(apply);
    buttonRow->addWidget(close);
    layout->addLayout(buttonRow);
    connect(ok, &QPushButton::clicked, this, [this] {
        Apply();
        done(kResultOk);
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        Apply();
        RefreshAll();
    });
    connect(close, &QPushButton::clicked, this, [this] { done(kResultCancel); });

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { Application::OnHelp(); });
    resize(460, 0);
}

void MainWindow::RefreshAll() {
    const MouseSettings& s = state_->copies.working;
    const int current = std::clamp(s.Current, 0, kProfileCount - 1);
    selectedDpiLevel_ = std::clamp(s.Profiles[current].DPI_Cur, 0, kLevelCount - 1);
    if (!profileButtons_) {
        return;
    }
    refreshing_ = true;
    for (int i = 0; i < kProfileCount; ++i) {
        QAbstractButton* button = profileButtons_->button(i);
        const std::u16string_view name = FieldText(s.Profiles[i].Profil_Name);
        button->setToolTip(name.empty()
                               ? tr("Profile %1").arg(i + 1)
                               : QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
        button->setChecked(i == current);
        button->setEnabled(i < s.Totle);
    }
    levelSlider_->setValue(selectedDpiLevel_);
    refreshing_ = false;
    RefreshLevelDisplay();
}

void MainWindow::RefreshLevelDisplay() {
    if (!levelLabel_) {
        return;
    }
    const MouseSettings& s = state_->copies.working;
    const int current = std::clamp(s.Current, 0, kProfileCount - 1);
    const int level = std::clamp(selectedDpiLevel_, 0, kLevelCount - 1);
    levelLabel_->setText(
        tr("Profile %1, sensitivity level %2: %3")
            .arg(current + 1)
            .arg(level + 1)
            .arg(QString::fromStdString(ResolutionText(s.Profiles[current].DPI_Value[level]))));
    osdLabel_->setText(s.Show_OSD ? tr("On-screen display: on") : tr("On-screen display: off"));
    statusLabel_->setText(PublishedOnBus() ? tr("Device helper link: ready")
                                           : tr("Device helper link: unavailable"));
}

void MainWindow::SelectProfile(int slot) {
    if (slot != state_->copies.working.Current) {
        state_->copies.working.Current = slot;
        RefreshAll();
    }
}

void MainWindow::OnLevelSliderMoved(int value) {
    if (refreshing_) {
        return;
    }
    MouseSettings& s = state_->copies.working;
    s.Profiles[std::clamp(s.Current, 0, kProfileCount - 1)].DPI_Cur = value;
    selectedDpiLevel_ = value;
    RefreshLevelDisplay();
}

void MainWindow::Apply() {
    const ApplyReport report = zv::Apply(*state_);
    if (!report.Ok()) {
        WriteLog("Apply: " + report.error);
    }
    NotifyHelper(kWmHidApply);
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
    loadDamage_ = GetAllSetting(*state_, {}).damage;
    for (const std::string& line : loadDamage_) {
        WriteLog("damaged: " + line);
    }
}

int64_t MainWindow::OnSettingsReload() {
    // Replaces the working copy entirely: unapplied edits are dropped.
    FullLoad();
    RefreshAll();
    return 0;
}

int64_t MainWindow::OnDpiLevel(int64_t slot, int64_t level) {
    // Both numbers come from another process and index the record: anything
    // outside it is ignored rather than written past the profile table.
    if (slot < 0 || slot >= kProfileCount || level < 0 || level >= kLevelCount) {
        return 0;
    }
    state_->copies.working.Profiles[slot].DPI_Cur = static_cast<int32_t>(level);
    selectedDpiLevel_ = static_cast<int>(level);
    if (levelSlider_) {
        refreshing_ = true;
        levelSlider_->setValue(selectedDpiLevel_);
        refreshing_ = false;
    }
    RefreshLevelDisplay();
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
    RefreshLevelDisplay();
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

}  // namespace zv
