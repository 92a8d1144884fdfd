// hid: the device helper. It drives any mouse in software (evdev in, uinput
// out, the applied profile played by the helper engine) and implements the
// helper's side of the link:
//   hid [--log FILE] [--reload-on-apply] [--no-bus] [--simulate]
//       [--device NODE] [--buttons LIST] [--reference-dpi N]
//                        owns the helper's name and logs one line per message
//                        (stdout, and FILE when given); for an apply it checks
//                        the settings file the app has just written and takes
//                        the applied profile into use. With --reload-on-apply
//                        it then tells the main window to reload before
//                        answering, as a helper that changed the device's
//                        settings would: the app must not deadlock.
//                        Without /dev/uinput, or with --simulate (or the
//                        environment variable ZURIDEVIZAV_HID_SIMULATE set, for
//                        helpers the app starts in tests), it drives no mouse
//                        and says why once; the rest works as before.
//                        --no-bus drives the mouse without the bus (no
//                        messages either way); --device drives one node only;
//                        --buttons names the physical buttons of slots 1..7;
//                        --reference-dpi is the resolution at which motion
//                        passes unscaled (default 1600).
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
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SettingsFileCheck.h"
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

int64_t HandleMessage(HelperLog& log, bool reloadOnApply, zv::DeviceHelper* device,
                      zv::HelperDesktop* desktop, const Message& m) {
    std::string line = "message " + std::to_string(m.id) + " wParam " + std::to_string(m.wParam) +
                       " lParam " + std::to_string(m.lParam);
    int64_t result = 0;
    if (m.id == zv::kWmHidApply) {
        const zv::SettingsPaths paths = zv::DefaultSettingsPaths();
        const auto& path = paths.mouse;
        const zv::hid::SettingsFileCheck check = zv::hid::CheckSettingsFile(path, paths.macro, paths.bullet);
        line += ": apply: " + path.string() + (check.valid ? ": valid" : ": invalid: " + check.problems);
        result = check.valid ? 1 : 0;
        if (reloadOnApply) {
            const zv::SendResult told =
                zv::WindowDirectory::Send(zv::kMainWindowTitle, {zv::kWmSettingsReload, 0, 0});
            line += told.status == zv::SendStatus::Delivered ? "; reload sent" : "; reload not delivered";
        }
        if (device) {
            line += device->Reload() ? "; profile taken into use" : "; profile in use kept";
        }
    } else if (m.id == zv::kWmHidReset) {
        line += ": reset";
        result = 1;
        if (device) {
            line += device->Reload() ? "; profile taken into use" : "; profile in use kept";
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

// SIGTERM and SIGINT end the event loop through this pipe, so the grab is
// released and the output device removed before the process ends.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(gSignalPipe[1], &byte, 1);
}

bool CatchTermination() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

int RunHelper(HelperOptions options) {
    HelperLog log(options.logFile);
    if (!log.Ok()) {
        std::fprintf(stderr, "hid: cannot open log file %s\n", options.logFile.c_str());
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
    const char* simulateVar = std::getenv("ZURIDEVIZAV_HID_SIMULATE");
    if (options.simulate) {
        notDriving = "--simulate";
    } else if (simulateVar && *simulateVar && std::strcmp(simulateVar, "0") != 0) {
        notDriving = "ZURIDEVIZAV_HID_SIMULATE is set";
    } else {
        const bool bus = !options.noBus;
        auto notify = [&log, &desktop, bus](const Message& m) {
            if (desktop && m.id == zv::kWmDpiLevel) {
                desktop->LevelChanged(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
            }
            const std::string what = "message " + std::to_string(m.id) + " wParam " + std::to_string(m.wParam) +
                                     " lParam " + std::to_string(m.lParam);
            if (!bus) {
                log.Line("hid: not told (no bus): " + what);
                return;
            }
            const zv::SendStatus s = zv::WindowDirectory::Post(zv::kMainWindowTitle, m);
            log.Line("hid: " + what + (s == zv::SendStatus::Delivered ? " posted to the main window"
                                                                      : " not delivered: no main window"));
        };
        options.device.settingsFile = zv::DefaultSettingsPaths().mouse;
        device = zv::DeviceHelper::Start(options.device, [&log](const std::string& l) { log.Line(l); }, notify,
                                         notDriving);
    }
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
    std::unique_ptr<QSocketNotifier> termination;
    if (device) {
        if (!CatchTermination()) {
            std::fputs("hid: cannot catch SIGTERM\n", stderr);
            return kBadUsage;
        }
        termination = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(termination.get(), &QSocketNotifier::activated, [&] {
            device->Shutdown();
            QCoreApplication::exit(0);
        });
    }
    // A helper whose bus is gone can never be reached again.
    QTimer busWatch;
    if (window) {
        QObject::connect(&busWatch, &QTimer::timeout, [] {
            if (!zv::WindowDirectory::Exists(zv::kHelperWindowTitle)) {
                QCoreApplication::exit(0);
            }
        });
        busWatch.start(1000);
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
            options.device.engine.referenceDpi = dpi;
        } else {
            std::fputs(kUsage, stderr);
            return kBadUsage;
        }
    }
    return RunHelper(std::move(options));
}
