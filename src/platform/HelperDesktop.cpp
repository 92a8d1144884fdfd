/*
 * Runs the desktop side of the helper: it picks which Qt application to create, then keeps a tray
 * icon and on-screen notice in step with the settings file, the focused program and the engine.
 * HelperDesktop reads the file at start and 150 ms after its folder changes. The profile shown
 * comes from three sources by precedence: a slot the engine reported, a slot linked to a running
 * program, then the file's Active slot. Tray actions write one key under the folder's write lock,
 * change the in-memory copy only after success, and tell the main window through WindowDirectory.
 */
#include "platform/HelperDesktop.h"

#ifdef ZV_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "AppIcon.h"
#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "core/helper/AppliedSettings.h"
#include "core/helper/ProgramProfiles.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/WriteLock.h"
#include "core/skin/SkinFile.h"
#include "platform/HelperLink.h"
#include "platform/HelperTrayIcon.h"
#include "platform/OnScreenDisplay.h"
#include "platform/ProgramWatch.h"
#include "platform/WindowDirectory.h"

namespace zv {

namespace {

constexpr const char* kAppId = "org.qarv.zuridevizav";

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset.
    return value && *value;
}

// Whether a window system answers: a widget application over a display that
// cannot be opened would end the helper.
bool DisplayReachable() {
    if (EnvSet("WAYLAND_DISPLAY")) {
        const std::string name = std::getenv("WAYLAND_DISPLAY");
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // A name starting with '/' is the socket path itself; otherwise it lies under
        // XDG_RUNTIME_DIR, so "wayland-0" becomes $XDG_RUNTIME_DIR/wayland-0. EnvSet's non-empty
        // check makes front() valid.
        const std::filesystem::path socket = name.front() == '/'
                                                 ? std::filesystem::path(name)
                                                 : std::filesystem::path(runtime ? runtime : "") / name;
        std::error_code ec;
        if (std::filesystem::exists(socket, ec)) {
            return true;
        }
    }
    // A missing Wayland socket falls through to X, which then needs DISPLAY.
    if (!EnvSet("DISPLAY")) {
        return false;
    }
#ifdef ZV_HAVE_XCB
    // A real connection attempt, closed at once; only its success matters.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
#else
    // Without xcb, a set DISPLAY is taken as reachable.
    return true;
#endif
}

bool TrayWanted(const std::filesystem::path& settingsFile) {
    const helper::AppliedSettings read = helper::ReadAppliedSettings(settingsFile);
    // An unreadable or invalid file counts as wanting the tray, so the widget application is built
    // and the tray can appear once the file reads.
    return read.status != helper::AppliedSettings::Status::Ok || read.settings.Show_TrayIcon == 1;
}

// %1, %2, %3 of a language-file text; each filled once, in any order.
QString Fill(QString format, const QString& one, const QString& two, const QString& three) {
    format.replace("%1", one);
    format.replace("%2", two);
    format.replace("%3", three);
    return format;
}

QIcon AppIcon() {
    // A theme icon under the application id is preferred; otherwise the icon is drawn at common
    // tray sizes for Qt to pick from.
    QIcon icon = QIcon::fromTheme(kAppId);
    if (!icon.isNull()) {
        return icon;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(skin::DrawAppIcon(size)));
    }
    return icon;
}

// A disc in the level's colour (red in bits 0..7, blue in bits 16..23).
QImage LevelIcon(int32_t colour) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    // Bits 8..15 give green; the outline is dark grey.
    p.setBrush(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    p.drawEllipse(QRectF(6, 6, 52, 52));
    return image;
}

}  // namespace

std::unique_ptr<QCoreApplication> CreateHelperApplication(int& argc, char** argv) {
    bool helperRun = true;
    bool bus = true;
    for (int i = 1; i < argc; ++i) {
        // send, --help and -h count only as the first argument; such runs are not the helper and
        // need no widget application.
        if (i == 1 && (std::strcmp(argv[i], "send") == 0 || std::strcmp(argv[i], "--help") == 0 ||
                       std::strcmp(argv[i], "-h") == 0)) {
            helperRun = false;
        }
        // --no-bus anywhere turns off the bus and, with it, the tray and on-screen display.
        bus = bus && std::strcmp(argv[i], "--no-bus") != 0;
    }
    // QApplication is built only when a tray could show; otherwise QCoreApplication runs. The
    // switch is read only here, so turning the tray on later needs a restart.
    if (helperRun && bus && DisplayReachable() && TrayWanted(DefaultSettingsPaths().mouse)) {
        auto app = std::make_unique<QApplication>(argc, argv);
        app->setQuitOnLastWindowClosed(false);  // closing the tray's menu must not end the helper
        return app;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Texts from the language file's HELPER section, with English defaults: %1 the profile name, %2
// the level counted from 1, %3 the resolution.
struct HelperDesktop::Texts {
    HelperTrayTexts tray;
    QString tip = "%1 - level %2: %3 DPI";
    QString osdLevel = "Level %2: %3 DPI";
    QString osdSniper = "Sniper: %3 DPI";
    QString profileWord = "Profile";
};

HelperDesktop::HelperDesktop(std::filesystem::path settingsFile, bool bus, Hooks hooks)
    : settingsFile_(std::move(settingsFile)),
      bus_(bus),
      hooks_(std::move(hooks)),
      texts_(std::make_unique<Texts>()),
      settle_(std::make_unique<QTimer>()) {
    if (ProgramFolder().empty()) {
        // Gives ProgramFolder a value when none is set yet: the running executable's folder.
        SetProgramFolder(ExecutableFolder());
    }
    if (bus_) {
        // With --no-bus osd_ stays null, and ShowNotice then does nothing.
        osd_ = std::make_unique<OnScreenDisplay>(hooks_.log);
    }
    watch_ = ProgramWatch::Create([this](const std::vector<std::string>& programs) { Programs(programs); });
    // A writer replaces the file by a rename, so the folder is what is watched;
    // a burst of changes is read once.
    settle_->setSingleShot(true);
    settle_->setInterval(150);
    connect(settle_.get(), &QTimer::timeout, this, [this] { Refresh(); });
    std::error_code ec;
    // The folder is created first so it can be watched before any settings exist; a failure shows
    // up as the watch failing.
    std::filesystem::create_directories(settingsFile_.parent_path(), ec);
    folderWatch_ = std::make_unique<QFileSystemWatcher>();
    // An empty settings path is neither watched nor logged.
    if (!settingsFile_.empty() &&
        !folderWatch_->addPath(QString::fromStdString(settingsFile_.parent_path().string()))) {
        hooks_.log("hid: cannot watch " + settingsFile_.parent_path().string() +
                   "; links and switches are read again at each apply");
    }
    // Each change restarts the single-shot timer, so a burst yields one Refresh 150 ms after the
    // last change.
    connect(folderWatch_.get(), &QFileSystemWatcher::directoryChanged, settle_.get(),
            qOverload<>(&QTimer::start));
    // Seeds settings, levels and texts before any event arrives.
    Refresh();
}

HelperDesktop::~HelperDesktop() = default;

void HelperDesktop::Refresh() {
    const helper::AppliedSettings read = helper::ReadAppliedSettings(settingsFile_);
    const bool first = !haveSettings_;
    // A failed read keeps the last good settings; only a failure before any good read falls back
    // to the defaults.
    if (read.status == helper::AppliedSettings::Status::Ok) {
        settings_ = read.settings;
        haveSettings_ = true;
    } else if (first) {
        settings_ = helper::DefaultMouseSettings();
        haveSettings_ = true;
    }
    if (first) {  // later the engine's levels count, not the file's
        for (int slot = 0; slot < kProfileCount; ++slot) {
            levels_[slot] = settings_.Profiles[slot].DPI_Cur;
        }
    }
    LoadTexts();
    // Said once, when the first link appears: a helper no program concerns
    // logs only its greeting and its messages.
    const bool linked = !helper::ProgramLinks(settings_).empty();
    if (linked && !watchLogged_) {
        watchLogged_ = true;
        hooks_.log("hid: programs linked to profiles are seen by " + watch_->Method());
    }
    // The watch is wanted only while some program is linked; Programs re-checks the current list
    // against the new links.
    watch_->SetWanted(linked);
    Programs(watch_->Current());
    UpdateTray();
}

void HelperDesktop::LoadTexts() {
    const IniLoadResult language = LoadIniDocument(SkinFileForLanguage(settings_.lan_id));
    const IniDocument& doc = language.document;
    auto text = [&doc](std::u16string_view key, const QString& def) {
        const std::u16string value = doc.GetString(u"HELPER", key, u"");
        // A missing or empty text falls back to the English default.
        return value.empty() ? def : QString::fromStdU16String(value);
    };
    const Texts defaults;
    texts_->tip = text(u"TrayTip", defaults.tip);
    texts_->osdLevel = text(u"OsdLevel", defaults.osdLevel);
    texts_->osdSniper = text(u"OsdSniper", defaults.osdSniper);
    texts_->tray.osd = text(u"Osd", defaults.tray.osd);
    texts_->tray.settings = text(u"Settings", defaults.tray.settings);
    texts_->tray.quit = text(u"Quit", defaults.tray.quit);
    // The profile word comes from the function string table, not the HELPER section.
    const std::u16string word = GetFuncString(doc, kProfileNameCode);
    texts_->profileWord = word.empty() ? defaults.profileWord : QString::fromStdU16String(word);
}

int HelperDesktop::Playing() const {
    // Active is clamped to the profiles that exist: Active 5 with Totle 3 plays slot 2; Totle 0 or
    // less plays slot 0. A focused linked program overrides it.
    const int applied = std::clamp(settings_.Active, 0, std::max(0, settings_.Totle - 1));
    return programSlot_.value_or(applied);
}

int HelperDesktop::Shown() const {
    return engineSlot_.value_or(Playing());
}

QString HelperDesktop::ProfileName(int slot) const {
    const std::u16string_view name = FieldText(settings_.Profiles[slot].Profil_Name);
    return name.empty() ? texts_->profileWord + " " + QString::number(slot + 1)
                        : QString::fromStdU16String(std::u16string(name));
}

QString HelperDesktop::LevelText(const QString& format, int slot) const {
    // Clamping before indexing DPI_Value keeps a bad stored level inside the array.
    const int level = std::clamp(levels_[slot], 0, kLevelCount - 1);
    return Fill(format, ProfileName(slot), QString::number(level + 1),
                QString::fromStdString(ResolutionText(settings_.Profiles[slot].DPI_Value[level])));
}

void HelperDesktop::UpdateTray() {
    // When either condition is off, an existing tray is hidden, not destroyed.
    const bool wanted = bus_ && settings_.Show_TrayIcon == 1;
    if (!wanted) {
        if (tray_) {
            tray_->Hide();
        }
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Without a display there is nothing to say; with one, the switch was
        // off when the helper started.
        if (!trayLaterLogged_ && (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"))) {
            trayLaterLogged_ = true;
            hooks_.log("hid: the tray icon shows from the helper's next start");
        }
        return;
    }
    // Built on first need and kept, so its signals are connected once.
    if (!tray_) {
        tray_ = std::make_unique<HelperTrayIcon>(AppIcon());
        connect(tray_.get(), &HelperTrayIcon::ProfileChosen, this, &HelperDesktop::ChooseProfile);
        connect(tray_.get(), &HelperTrayIcon::OsdSwitched, this, &HelperDesktop::SwitchOsd);
        connect(tray_.get(), &HelperTrayIcon::SettingsWanted, this, &HelperDesktop::OpenSettings);
        connect(tray_.get(), &HelperTrayIcon::QuitWanted, this, &HelperDesktop::Quit);
    }
    HelperTrayState state;
    // At least one entry is listed even when Totle is 0, never more than kProfileCount.
    for (int slot = 0; slot < std::clamp(settings_.Totle, 1, kProfileCount); ++slot) {
        state.profiles << ProfileName(slot);
    }
    state.inUse = Shown();
    state.osd = settings_.Show_OSD == 1;
    state.toolTip = LevelText(texts_->tip, Shown());
    tray_->Show(state, texts_->tray);
}

void HelperDesktop::Programs(const std::vector<std::string>& programs) {
    programs_ = programs;
    const std::vector<helper::ProgramLink> links = helper::ProgramLinks(settings_);
    std::optional<helper::ProgramLink> best;
    std::string bestProgram;
    for (const std::string& program : programs) {
        const std::optional<helper::ProgramLink> match = helper::MatchProgram(links, Utf8ToUtf16(program));
        // Among all matching programs the lowest slot, then the lowest entry in it, wins, so the
        // list's order does not matter.
        if (match && (!best || std::pair(match->slot, match->entry) < std::pair(best->slot, best->entry))) {
            best = match;
            bestProgram = program;
        }
    }
    const std::optional<int> slot = best ? std::optional<int>(best->slot) : std::nullopt;
    // An unchanged slot means nothing to do, even if the program itself changed.
    if (slot == programSlot_) {
        return;
    }
    const int before = Shown();
    programSlot_ = slot;
    // A new program slot drops the engine's override, so the shown profile follows the focus
    // again.
    engineSlot_.reset();
    // The engine is told only when the shown profile really changes.
    if (Shown() == before) {
        return;
    }
    std::string cause = bestProgram;
    if (!best) {
        // The log names the single program when only one was seen.
        cause = programs.size() == 1 ? programs[0] : std::string("no linked program");
    }
    Play(Playing(), cause);
}

void HelperDesktop::Play(int slot, const std::string& cause) {
    if (hooks_.playProfile) {
        // -1 while no linked program holds the focus; otherwise the slot.
        hooks_.playProfile(programSlot_ ? slot : -1);
    }
    hooks_.log("hid: profile " + std::to_string(slot + 1) + " for " + cause);
    ShowNotice();
    UpdateTray();
}

void HelperDesktop::EngineChanged(const helper::EngineState& state) {
    // Reports outside the profile and level ranges are ignored whole, so levels_ is never indexed
    // outside its range.
    if (state.profileSlot < 0 || state.profileSlot >= kProfileCount || state.level < 0 ||
        state.level >= kLevelCount) {
        return;
    }
    levels_[state.profileSlot] = state.level;
    sniper_ = state.sniper;
    sniperResolution_ = state.resolution;
    // A report matching the shown slot leaves engineSlot_ as it was.
    if (state.profileSlot != Shown()) {
        engineSlot_ = state.profileSlot;
    }
    ShowNotice();
    UpdateTray();
}

void HelperDesktop::SettingsApplied() {
    // Overrides are cleared before Refresh, and levels_ is reseeded after it because Refresh seeds
    // levels only on the first read.
    engineSlot_.reset();
    sniper_ = false;
    Refresh();
    for (int slot = 0; slot < kProfileCount; ++slot) {
        levels_[slot] = settings_.Profiles[slot].DPI_Cur;
    }
    // The engine took the applied profile; a linked program that has the
    // focus keeps its own.
    if (programSlot_ && hooks_.playProfile) {
        hooks_.playProfile(*programSlot_);
    }
    UpdateTray();
}

void HelperDesktop::ShowNotice() {
    if (!osd_ || settings_.Show_OSD != 1) {
        return;
    }
    const int slot = Shown();
    const int level = std::clamp(levels_[slot], 0, kLevelCount - 1);
    // In sniper mode %3 is the resolution the engine reported, not the level's.
    const QString body = sniper_ ? Fill(texts_->osdSniper, ProfileName(slot), QString::number(level + 1),
                                        QString::number(sniperResolution_))
                                 : LevelText(texts_->osdLevel, slot);
    // The icon takes the colour of the shown level.
    osd_->Show(ProfileName(slot), body, LevelIcon(settings_.Profiles[slot].DPI_Color[level]));
}

// One key of the header, as one write sequence under the folder's write lock
// (taken by the file's folder: the helper sets no process-wide paths).
WriteResult HelperDesktop::WriteSetting(std::u16string_view key, int value) {
    const WriteSequenceLock lock = WriteSequenceLock::ForFilesFolders({settingsFile_});
    // A lock that cannot be taken fails the write with its reason, leaving the file untouched.
    if (!lock.Ok()) {
        return WriteResult::Failed(lock.Reason());
    }
    return IniFile(settingsFile_).WriteInt(kSettingSection, key, value);
}

void HelperDesktop::ChooseProfile(int slot) {
    // Only slots below Totle can be chosen.
    if (slot < 0 || slot >= settings_.Totle) {
        return;
    }
    // The file is written first; memory and the engine change only after it succeeds.
    const WriteResult written = WriteSetting(u"Active", slot);
    if (!written) {
        hooks_.log("hid: profile " + std::to_string(slot + 1) + " not applied: " + written.Reason());
        UpdateTray();  // the menu checked the entry chosen; it shows the profile in use again
        return;
    }
    settings_.Active = slot;
    programSlot_.reset();  // the user's choice plays until the focus moves again
    engineSlot_.reset();
    if (hooks_.takeApplied) {
        hooks_.takeApplied();
    }
    // The chosen profile's level restarts at its stored DPI_Cur.
    levels_[slot] = settings_.Profiles[slot].DPI_Cur;
    // The log mentions the reload only when the message was delivered.
    const SendStatus told = WindowDirectory::Post(kMainWindowTitle, {kWmSettingsReload, 0, 0});
    hooks_.log("hid: profile " + std::to_string(slot + 1) + " applied from the tray" +
               (told == SendStatus::Delivered ? "; the app reloads" : ""));
    ShowNotice();
    UpdateTray();
}

void HelperDesktop::SwitchOsd(bool on) {
    const WriteResult written = WriteSetting(u"Show_OSD", on ? 1 : 0);
    if (!written) {
        hooks_.log("hid: on-screen display not switched: " + written.Reason());
        UpdateTray();  // the menu shows the switch as it is
        return;
    }
    settings_.Show_OSD = on ? 1 : 0;
    // Whether the main window got the message is ignored: the file already holds the switch.
    WindowDirectory::Post(kMainWindowTitle, {kWmOsdSwitch, on ? 1 : 0, 0});
    hooks_.log(std::string("hid: on-screen display ") + (on ? "on" : "off"));
    UpdateTray();
}

void HelperDesktop::OpenSettings() {
    if (WindowDirectory::Exists(kMainWindowTitle)) {
        // The main window's process is found through its bus name; only with that can the watch
        // raise its window.
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QString::fromLatin1(kMainBusName));
        if (!pid.isValid() || !watch_->Activate(pid.value())) {
            hooks_.log("hid: the app runs, but its window cannot be raised from here");
        }
        return;
    }
    // Without a main window the app is started detached from the helper.
    const std::filesystem::path app = ResolveProgramPath("zuridevizav");
    if (!LaunchDetached(app, {})) {
        hooks_.log("hid: cannot start " + app.string());
    }
}

void HelperDesktop::Quit() {
    if (WindowDirectory::Exists(kMainWindowTitle)) {
        // Send, unlike Post, tells whether the message arrived, which the log reports; the helper
        // quits either way.
        const SendResult told = WindowDirectory::Send(kMainWindowTitle, {kWmAppQuit, 0, 0});
        hooks_.log(told.status == SendStatus::Delivered ? "hid: quit: the app was told to end"
                                                        : "hid: quit: the app could not be told");
    }
    hooks_.log("hid: quit from the tray");
    if (hooks_.quit) {
        hooks_.quit();
    }
}

}  // namespace zv
