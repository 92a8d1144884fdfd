// hid: a stand-in for the device helper. It implements the helper's side of
// the link without any device:
//   hid [--log FILE] [--reload-on-apply]
//                        owns the helper's name and logs one line per message
//                        (stdout, and FILE when given); for an apply it checks
//                        the settings file the app has just written. With
//                        --reload-on-apply it then tells the main window to
//                        reload before answering, as a helper that changed the
//                        device's settings would: the app must not deadlock.
//   hid send WHAT        sends one of the helper's messages to the main window
//                        and prints its result.
// Exit codes: 0 done, 1 bad usage, 2 no main window or the send failed,
// 3 the helper's name is taken or no session bus.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SettingsFileCheck.h"
#include "core/settings/DataPaths.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"

namespace {

using zv::Message;

constexpr int kDone = 0;
constexpr int kBadUsage = 1;
constexpr int kNotDelivered = 2;
constexpr int kNoName = 3;

const char* kUsage =
    "usage:\n"
    "  hid [--log FILE] [--reload-on-apply]\n"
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

int64_t HandleMessage(HelperLog& log, bool reloadOnApply, const Message& m) {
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
    } else if (m.id == zv::kWmHidReset) {
        line += ": reset";
        result = 1;
    } else {
        line += ": ignored";
    }
    log.Line(line);
    return result;
}

int RunHelper(const std::string& logFile, bool reloadOnApply) {
    HelperLog log(logFile);
    if (!log.Ok()) {
        std::fprintf(stderr, "hid: cannot open log file %s\n", logFile.c_str());
        return kBadUsage;
    }
    zv::BusWindow window(zv::kHelperWindowTitle,
                         [&](const Message& m) { return HandleMessage(log, reloadOnApply, m); });
    if (!window.IsPublished()) {
        std::fprintf(stderr, "hid: %s\n", window.Error().toStdString().c_str());
        return kNoName;
    }
    log.Line(std::string("hid: serving ") + zv::kHelperBusName);
    // A helper whose bus is gone can never be reached again.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, [] {
        if (!zv::WindowDirectory::Exists(zv::kHelperWindowTitle)) {
            QCoreApplication::exit(0);
        }
    });
    busWatch.start(1000);
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kDone;
    }
    if (!args.empty() && args[0] == "send") {
        return RunSend(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    std::string logFile;
    bool reloadOnApply = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--log" && i + 1 < args.size()) {
            logFile = args[++i];
        } else if (args[i] == "--reload-on-apply") {
            reloadOnApply = true;
        } else {
            std::fputs(kUsage, stderr);
            return kBadUsage;
        }
    }
    return RunHelper(logFile, reloadOnApply);
}
