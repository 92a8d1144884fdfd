#include "platform/DeviceHelper.h"

#include <chrono>

#include "core/helper/AppliedSettings.h"
#include "core/helper/OutputCodes.h"
#include "platform/DeviceWatch.h"

namespace zv {

std::unique_ptr<DeviceHelper> DeviceHelper::Start(Options options, LogLine log, Notify notify, std::string& why) {
    // The output device first: a mouse is grabbed only when its events have
    // somewhere to go.
    std::unique_ptr<OutputDevice> output = OutputDevice::Create(helper::OutputKeyCodes(), why);
    if (!output) {
        return nullptr;
    }
    return std::unique_ptr<DeviceHelper>(
        new DeviceHelper(std::move(options), std::move(log), std::move(notify), std::move(output)));
}

DeviceHelper::DeviceHelper(Options options, LogLine log, Notify notify, std::unique_ptr<OutputDevice> output)
    : options_(std::move(options)),
      log_(std::move(log)),
      notify_(std::move(notify)),
      output_(std::move(output)),
      engine_(options_.engine, *this) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        engine_.Tick(NowMs());
        Reschedule();
    });
    log_("hid: output device \"" + std::string(kHelperOutputDeviceName) + "\" created; buttons " +
         helper::ButtonMapText(options_.engine.buttons) + ", reference resolution " +
         std::to_string(options_.engine.referenceDpi));
    Reload();
    // Mice present at start are taken without telling the app: it treats an
    // arrival as a reason to close, and it has only just started us.
    if (!options_.device.empty()) {
        Adopt(options_.device, false);
    } else {
        std::vector<std::string> problems;
        for (const std::string& node : FindMice(problems)) {
            Adopt(node, false);
        }
        for (const std::string& problem : problems) {
            log_("hid: cannot look at " + problem);
        }
        if (sources_.empty()) {
            log_("hid: no mouse to drive yet; waiting for one");
        }
    }
    watch_ = std::make_unique<DeviceWatch>([this](const std::string& node, bool added) {
        if (!options_.device.empty() && node != options_.device) {
            return;
        }
        if (added) {
            if (IsDrivableMouse(node)) {
                Adopt(node, true);
            }
        } else {
            Drop(node, true);
        }
    });
    log_("hid: hot-plug by " + watch_->Method());
}

DeviceHelper::~DeviceHelper() { Shutdown(); }

void DeviceHelper::Shutdown() {
    if (!output_) {
        return;
    }
    timer_.stop();
    engine_.ReleaseAll();
    watch_.reset();
    sources_.clear();  // ends the grabs
    output_.reset();   // removes the output device
    log_("hid: mice released, output device removed");
}

bool DeviceHelper::Reload() {
    const helper::AppliedSettings read = helper::ReadAppliedSettings(options_.settingsFile);
    if (read.status == helper::AppliedSettings::Status::Ok) {
        haveGoodSettings_ = true;
        engine_.UseSettings(read.settings);
        Reschedule();
        return true;
    }
    if (haveGoodSettings_) {
        log_("hid: " + read.problem + "; keeping the profile in use");
    } else {
        log_("hid: " + read.problem + "; using the default settings");
    }
    return false;
}

void DeviceHelper::PlayProfile(int slot) {
    helper::AppliedSettings read = helper::ReadAppliedSettings(options_.settingsFile);
    if (read.status != helper::AppliedSettings::Status::Ok) {
        return;
    }
    if (slot >= 0 && slot < read.settings.Totle) {
        read.settings.Active = slot;
    }
    engine_.UseSettings(read.settings);
    Reschedule();
}

void DeviceHelper::Adopt(const std::string& path, bool announce) {
    if (sources_.count(path)) {
        return;
    }
    std::string why;
    std::unique_ptr<SourceMouse> mouse = SourceMouse::OpenAndGrab(path, why);
    if (!mouse) {
        log_("hid: cannot drive " + why);
        return;
    }
    log_("hid: driving " + path + " \"" + mouse->Name() + "\"");
    Source source;
    source.notifier = std::make_unique<QSocketNotifier>(mouse->Fd(), QSocketNotifier::Read);
    connect(source.notifier.get(), &QSocketNotifier::activated, this, [this, path] { ReadFrom(path); });
    source.mouse = std::move(mouse);
    sources_.emplace(path, std::move(source));
    if (announce) {
        notify_({kWmMouseDevice, kWmMouseArrive, 0});
    }
}

void DeviceHelper::Drop(const std::string& path, bool announce) {
    const auto found = sources_.find(path);
    if (found == sources_.end()) {
        return;
    }
    found->second.notifier->setEnabled(false);
    sources_.erase(found);
    log_("hid: " + path + " is gone");
    if (announce) {
        notify_({kWmMouseDevice, kWmMouseRemove, 0});
    }
}

void DeviceHelper::ReadFrom(const std::string& path) {
    const auto found = sources_.find(path);
    if (found == sources_.end()) {
        return;
    }
    engine_.Tick(NowMs());
    const bool alive = found->second.mouse->Read([&](const input_event& e) {
        engine_.Input({e.type, e.code, e.value}, NowMs());
    });
    Reschedule();
    if (!alive) {
        // Deferred: this runs inside the source's own notifier.
        QTimer::singleShot(0, this, [this, path] { Drop(path, true); });
        found->second.notifier->setEnabled(false);
    }
}

void DeviceHelper::Reschedule() {
    const std::optional<int64_t> due = engine_.NextDue();
    if (!due) {
        timer_.stop();
        return;
    }
    timer_.start(static_cast<int>(std::max<int64_t>(0, *due - NowMs())));
}

int64_t DeviceHelper::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DeviceHelper::Emit(uint16_t type, uint16_t code, int32_t value) {
    if (output_) {
        output_->Emit(type, code, value);
    }
}

void DeviceHelper::LevelChanged(int profileSlot, int level) { notify_({kWmDpiLevel, profileSlot, level}); }

void DeviceHelper::Log(std::string_view line) { log_("hid: " + std::string(line)); }

}  // namespace zv
