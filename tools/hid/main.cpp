// hid: the device helper. It drives any mouse in software (evdev in, uinput
// out, the applied profile played by the helper engine) and implements the
// helper's side of the link:
//   hid [--log FILE] [--reload-on-apply] [--no-bus] [--simulate]
//       [--device NODE] [--buttons LIST] [--reference-dpi N]
//                        owns the helper's name and logs one line per message
//                        (stdout, and FILE when given); for an apply it reads
//                        and checks the settings file the app has just written,
//                        once, and takes it into use when it is valid (the
//                        reply says valid for exactly that). With
//                        --reload-on-apply it then tells the main window to
//                        reload before answering, as a helper that changed the
//                        device's settings would: the app must not deadlock.
//                        Each mouse is played on a thread of its own making
//                        (see DeviceHelper): bus calls, the settings file and
//                        the log run here, on the main thread, and never hold
//                        the pointer up.
//                        Without /dev/uinput, or with --simulate (or the
//                        environment variable ZURIDEVIZAV_HID_SIMULATE set, for
//                        helpers the app starts in tests), it drives no mouse
//                        and says why once; the rest works as before.
//                        --no-bus drives the mouse without the bus (no
//                        messages either way); --device drives one node only;
//                        --buttons names the physical buttons of slots 1..7;
//                        --reference-dpi is the resolution at which motion
//                        passes unscaled (default: the mouse's MOUSE_DPI from
//                        udev, else 1600).
//                        SIGHUP reads the settings file again; SIGTERM and
//                        SIGINT end it cleanly (nothing held, grabs ended,
//                        output devices removed); it also ends when the
//                        session bus goes away.
//   hid send WHAT        sends one of the helper's messages to the main window
//                        and prints its result.
// Exit codes: 0 done, 1 bad usage, 2 no main window or the send failed,
// 3 the helper's name is taken or no session bus.

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/helper/AppliedSettings.h"
#include "core/settings/DataPaths.h"
#include "platform/BusWindow.h"
#include "platform/DeviceHelper.h"
#include "platform/HelperDesktop.h"
#include "platform/WindowDirectory.h"

namespace {

using zv::Message;

constexpr int kDone = 0;
constexpr int kBadUsage = 1;
constexpr int kNotDelivered = 2;
constexpr int kNoName = 3;

const char* kUsage =
    "usage:\n"
    "  hid [--log FILE] [--reload-on-apply] [--no-bus] [--simulate]\n"
    "      [--device NODE] [--buttons LIST] [--reference-dpi N]\n"
    "      LIST: seven of left,right,middle,side,extra,forward,back,task or codes\n"
    "  hid send reload|reload2|quit|arrive|remove\n"
    "  hid send level SLOT LEVEL\n"
    "  hid send osd 0|1\n";

bool ParseWord(const char* text, long long& value) {
    if (!text || !*text) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *end == '\0';
}

// What `hid send` sends: the helper's messages to the main window.
bool BuildMessage(const std::vector<std::string>& words, Message& m) {
    static const std::map<std::string, Message> fixed = {
        {"reload", {zv::kWmSettingsReload, 0, 0}},
        {"reload2", {zv::kWmSettingsReload2, 0, 0}},
        {"quit", {zv::kWmAppQuit, 0, 0}},
        {"arrive", {zv::kWmMouseDevice, zv::kWmMouseArrive, 0}},
        {"remove", {zv::kWmMouseDevice, zv::kWmMouseRemove, 0}},
    };
    if (words.size() == 1 && fixed.count(words[0])) {
        m = fixed.at(words[0]);
        return true;
    }
    long long a = 0;
    long long b = 0;
    // Out-of-range slots and levels are sent as given: the main window's
    // refusal of them is part of what this tool lets one try.
    if (words.size() == 3 && words[0] == "level" && ParseWord(words[1].c_str(), a) &&
        ParseWord(words[2].c_str(), b)) {
        m = {zv::kWmDpiLevel, a, b};
        return true;
    }
    if (words.size() == 2 && words[0] == "osd" && (words[1] == "0" || words[1] == "1")) {
        m = {zv::kWmOsdSwitch, words[1] == "1" ? 1 : 0, 0};
        return true;
    }
    return false;
}

int RunSend(const std::vector<std::string>& words) {
    Message m;
    if (!BuildMessage(words, m)) {
        std::fputs(kUsage, stderr);
        return kBadUsage;
    }
    const zv::SendResult r = zv::WindowDirectory::Send(zv::kMainWindowTitle, m);
    switch (r.status) {
        case zv::SendStatus::Delivered:
            std::printf("sent %u %lld %lld: result %lld\n", m.id, static_cast<long long>(m.wParam),
                        static_cast<long long>(m.lParam), static_cast<long long>(r.value));
            return kDone;
        case zv::SendStatus::Absent:
            std::fprintf(stderr, "hid: no main window is running (%s has no owner)\n", zv::kMainBusName);
            return kNotDelivered;
        case zv::SendStatus::Failed:
            std::fprintf(stderr, "hid: send failed: %s\n", r.error.toStdString().c_str());
            return kNotDelivered;
    }
    return kNotDelivered;
}

class HelperLog {
  public:
    explicit HelperLog(const std::string& file) {
        if (!file.empty()) {
            file_.open(file, std::ios::app);
        }
    }
    bool Ok() const { return !file_.is_open() || file_.good(); }
    void Line(const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        if (file_.is_open()) {
            file_ << text << '\n';
            file_.flush();
        }
    }

  private:
    std::ofstream file_;
};

struct HelperOptions {
    std::string logFile;
    bool reloadOnApply = false;
    bool noBus = false;
    bool simulate = false;
    zv::DeviceHelper::Options device;
};

std::string Describe(const Message& m) {
    return "message " + std::to_string(m.id) + " wParam " + std::to_string(m.wParam) + " lParam " +
           std::to_string(m.lParam);
}

// One read of the settings file (and the stores its entries name), off the
// input path: the verdict and the settings of that read.
zv::helper::AppliedSettings ReadSettings() {
    const zv::SettingsPaths paths = zv::DefaultSettingsPaths();
    return zv::helper::ReadAppliedSettings(paths.mouse, paths.macro, paths.bullet);
}

// Reads the settings file once and, with a device, takes it into use when
// valid; the log line's tail says what came of it.
std::string LoadSettings(zv::DeviceHelper* device, bool& valid) {
    const zv::SettingsPaths paths = zv::DefaultSettingsPaths();
    const zv::helper::AppliedSettings read = device ? device->Reload() : ReadSettings();
    valid = read.status == zv::helper::AppliedSettings::Status::Ok;
    std::string tail = paths.mouse.string() + (valid ? ": valid" : ": invalid: " + read.problem);
    if (device) {
        tail += valid ? "; profile taken into use" : "; profile in use kept";
    }
    return tail;
}

int64_t HandleMessage(HelperLog& log, bool reloadOnApply, zv::DeviceHelper* device,
                      zv::HelperDesktop* desktop, const Message& m) {
    std::string line = Describe(m);
    int64_t result = 0;
    if (m.id == zv::kWmHidApply) {
        bool valid = false;
        line += ": apply: " + LoadSettings(device, valid);
        result = valid ? 1 : 0;
        if (reloadOnApply) {
            const zv::SendResult told =
                zv::WindowDirectory::Send(zv::kMainWindowTitle, {zv::kWmSettingsReload, 0, 0});
            line += told.status == zv::SendStatus::Delivered ? "; reload sent" : "; reload not delivered";
        }
    } else if (m.id == zv::kWmHidReset) {
        line += ": reset";
        result = 1;
        if (device) {
            bool valid = false;
            line += ": " + LoadSettings(device, valid);
        }
    } else {
        line += ": ignored";
    }
    log.Line(line);
    if (desktop && (m.id == zv::kWmHidApply || m.id == zv::kWmHidReset)) {
        desktop->SettingsApplied();
    }
    return result;
}

// Signals reach the event loop through this socket pair, one byte each.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = write(gSignalPipe[1], &byte, 1);
}

bool CatchSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0 &&
           sigaction(SIGHUP, &action, nullptr) == 0;
}

// Ends the helper when its session bus goes away: the bus library delivers a
// local "Disconnected" signal on every connection then, so nothing is polled.
class BusLossWatch : public QObject {
    Q_OBJECT
  public:
    bool Watch() {
        return QDBusConnection::sessionBus().connect(QString(), "/org/freedesktop/DBus/Local",
                                                     "org.freedesktop.DBus.Local", "Disconnected", this,
                                                     SLOT(Lost()));
    }
  public slots:
    void Lost() { QCoreApplication::exit(0); }
};

// Why no mouse is driven by request; empty when one may be.
std::string NotDrivingByRequest(const HelperOptions& options) {
    const char* simulateVar = std::getenv("ZURIDEVIZAV_HID_SIMULATE");
    if (options.simulate) {
        return "--simulate";
    }
    if (simulateVar && *simulateVar && std::strcmp(simulateVar, "0") != 0) {
        return "ZURIDEVIZAV_HID_SIMULATE is set";
    }
    return {};
}

std::unique_ptr<zv::DeviceHelper> StartDevice(HelperOptions& options, HelperLog& log,
                                              std::string& notDriving) {
    notDriving = NotDrivingByRequest(options);
    if (!notDriving.empty()) {
        return nullptr;
    }
    const bool bus = !options.noBus;
    auto notify = [&log, bus](const Message& m) {
        if (!bus) {
            log.Line("hid: not told (no bus): " + Describe(m));
            return;
        }
        const zv::SendStatus s = zv::WindowDirectory::Post(zv::kMainWindowTitle, m);
        log.Line("hid: " + Describe(m) +
                 (s == zv::SendStatus::Delivered ? " posted to the main window"
                                                 : " not delivered: no main window"));
    };
    options.device.readSettings = ReadSettings;
    return zv::DeviceHelper::Start(
        options.device, [&log](const std::string& l) { log.Line(l); }, notify, notDriving);
}

int RunHelper(HelperOptions options) {
    HelperLog log(options.logFile);
    if (!log.Ok()) {
        std::fprintf(stderr, "hid: cannot open log file %s\n", options.logFile.c_str());
        return kBadUsage;
    }
    if (!CatchSignals()) {
        std::fputs("hid: cannot catch signals\n", stderr);
        return kBadUsage;
    }
    std::unique_ptr<zv::DeviceHelper> device;
    std::unique_ptr<zv::HelperDesktop> desktop;
    std::unique_ptr<zv::BusWindow> window;
    if (!options.noBus) {
        window = std::make_unique<zv::BusWindow>(zv::kHelperWindowTitle, [&](const Message& m) {
            return HandleMessage(log, options.reloadOnApply, device.get(), desktop.get(), m);
        });
        if (!window->IsPublished()) {
            std::fprintf(stderr, "hid: %s\n", window->Error().toStdString().c_str());
            return kNoName;
        }
    }
    // Why no mouse is driven, said once: on the greeting line, so a helper
    // without devices logs exactly the lines it always did.
    std::string notDriving;
    device = StartDevice(options, log, notDriving);
    const std::string reason = device ? "" : "; not driving a mouse: " + notDriving;
    if (window) {
        log.Line(std::string("hid: serving ") + zv::kHelperBusName + reason);
    } else if (!device) {
        log.Line("hid" + reason);
    }
    if (!device && options.noBus) {
        std::fputs("hid: with --no-bus there is nothing to do without a mouse to drive\n", stderr);
        return kBadUsage;
    }
    // The tray, the on-screen display and the programs' profiles.
    zv::HelperDesktop::Hooks hooks;
    hooks.log = [&log](const std::string& l) { log.Line(l); };
    hooks.playProfile = [&device](int slot) {
        if (device) {
            device->PlayProfile(slot);
        }
    };
    hooks.takeApplied = [&device] {
        if (device) {
            device->Reload();
        }
    };
    hooks.quit = [&device] {
        if (device) {
            device->Shutdown();
        }
        QCoreApplication::exit(0);
    };
    desktop = std::make_unique<zv::HelperDesktop>(zv::DefaultSettingsPaths().mouse, !options.noBus, hooks);
    if (device) {
        device->OnStateChanged(
            [&desktop](const zv::helper::EngineState& state) { desktop->EngineChanged(state); });
    }
    QSocketNotifier signalNotifier(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&] {
        char signal = 0;
        if (read(gSignalPipe[0], &signal, 1) != 1) {
            return;
        }
        if (signal == SIGHUP) {
            bool valid = false;
            log.Line("hid: SIGHUP: " + LoadSettings(device.get(), valid));
            desktop->SettingsApplied();
            return;
        }
        if (device) {
            device->Shutdown();
        }
        QCoreApplication::exit(0);
    });
    BusLossWatch busLoss;
    if (window && !busLoss.Watch()) {
        log.Line("hid: cannot watch the session bus; it will not notice the bus going away");
    }
    const int code = QCoreApplication::exec();
    desktop.reset();
    device.reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = zv::CreateHelperApplication(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kDone;
    }
    if (!args.empty() && args[0] == "send") {
        return RunSend(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    HelperOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--log" && hasValue) {
            options.logFile = args[++i];
        } else if (args[i] == "--reload-on-apply") {
            options.reloadOnApply = true;
        } else if (args[i] == "--no-bus") {
            options.noBus = true;
        } else if (args[i] == "--simulate") {
            options.simulate = true;
        } else if (args[i] == "--device" && hasValue) {
            options.device.device = args[++i];
        } else if (args[i] == "--buttons" && hasValue) {
            const auto map = zv::helper::ParseButtonMap(args[++i]);
            if (!map) {
                std::fputs(kUsage, stderr);
                return kBadUsage;
            }
            options.device.engine.buttons = *map;
        } else if (args[i] == "--reference-dpi" && hasValue) {
            const std::string& text = args[++i];
            int dpi = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
            if (ec != std::errc() || end != text.data() + text.size() || dpi < 100 || dpi > 100000) {
                std::fputs(kUsage, stderr);
                return kBadUsage;
            }
            options.device.referenceDpi = dpi;
        } else {
            std::fputs(kUsage, stderr);
            return kBadUsage;
        }
    }
    return RunHelper(std::move(options));
}

#include "main.moc"
