/*
 * Links the input loop's thread to the Qt main thread. Start creates the InputLoop first and only
 * then the DeviceHelper, whose constructor loads settings, takes the mice already present and
 * starts hot-plug watching. The loop reports back through a notes descriptor, and a socket
 * notifier drains it on the main thread into log lines, messages and state callbacks.
 * settingsMutex_ keeps PlayProfile, which any thread may call, from using the loop while Reload
 * changes lastGood_ or Shutdown destroys the loop.
 */
#include "platform/DeviceHelper.h"

#include <QSocketNotifier>
#include <algorithm>

#include "platform/DeviceHelperLoop.h"
#include "platform/DeviceWatch.h"

namespace zv {

std::unique_ptr<DeviceHelper> DeviceHelper::Start(Options options, LogLine log, Notify notify,
                                                  std::string& why) {
    // The keyboard first: a mouse is grabbed only when its events have
    // somewhere to go (its own pointer is made before its grab).
    std::unique_ptr<InputLoop> loop = InputLoop::Start(options.engine, helper::DefaultMouseSettings(), why);
    // why has been set by InputLoop::Start; no DeviceHelper is made, so no mouse is adopted.
    if (!loop) {
        return nullptr;
    }
    return std::unique_ptr<DeviceHelper>(
        new DeviceHelper(std::move(options), std::move(log), std::move(notify), std::move(loop)));
}

DeviceHelper::DeviceHelper(Options options, LogLine log, Notify notify, std::unique_ptr<InputLoop> loop)
    : options_(std::move(options)), log_(std::move(log)), notify_(std::move(notify)), loop_(std::move(loop)) {
    notes_ = std::make_unique<QSocketNotifier>(loop_->NotesFd(), QSocketNotifier::Read);
    connect(notes_.get(), &QSocketNotifier::activated, this, &DeviceHelper::TakeNotes);
    log_("hid: keyboard \"" + std::string(kHelperKeyboardName) + "\" created; buttons " +
         helper::ButtonMapText(options_.engine.buttons) + ", reference resolution " +
         (options_.referenceDpi > 0
              ? std::to_string(options_.referenceDpi)
              : "each mouse's MOUSE_DPI, else " + std::to_string(options_.engine.referenceDpi)));
    // Read before any mouse is adopted, so the file's settings are handed to the loop before the
    // first mouse is taken.
    Reload();
    // Mice present at start are taken without telling the app: it treats an
    // arrival as a reason to close, and it has only just started us.
    if (!options_.device.empty()) {
        Adopt(options_.device, false);
    } else {
        std::vector<std::string> problems;
        const std::vector<std::string> mice = FindMice(problems);
        for (const std::string& node : mice) {
            Adopt(node, false);
        }
        for (const std::string& problem : problems) {
            log_("hid: cannot look at " + problem);
        }
        if (mice.empty()) {
            log_("hid: no mouse to drive yet; waiting for one");
        }
    }
    watch_ = std::make_unique<DeviceWatch>([this](const std::string& node, bool added) {
        // When a device is given, events for every other node are ignored.
        if (!options_.device.empty() && node != options_.device) {
            return;
        }
        if (!added) {
            loop_->Drop(node, true);
        } else if (IsDrivableMouse(node)) {
            Adopt(node, true);
        }
    });
    log_("hid: hot-plug by " + watch_->Method());
}

DeviceHelper::~DeviceHelper() {
    Shutdown();
}

void DeviceHelper::Shutdown() {
    if (!loop_) {
        return;
    }
    // The watch goes first so no mouse is adopted while stopping, and the loop stops before its
    // last notes are drained. loop_ is reset under the lock, so a PlayProfile in progress finishes
    // first and later ones return early; a second Shutdown returns at once.
    watch_.reset();
    loop_->Stop();
    TakeNotes();
    notes_.reset();
    std::lock_guard lock(settingsMutex_);  // PlayProfile may be running on another thread
    loop_.reset();
}

void DeviceHelper::Adopt(const std::string& node, bool announce) {
    // With referenceDpi 0 and no MOUSE_DPI for the node, 0 is passed.
    const int dpi = options_.referenceDpi > 0 ? options_.referenceDpi : MouseDpiOf(node).value_or(0);
    if (!loop_->Adopt(node, dpi, announce)) {
        log_("hid: cannot take " + node + ": too many requests waiting");
    }
}

helper::AppliedSettings DeviceHelper::Reload() {
    helper::AppliedSettings read =
        options_.readSettings ? options_.readSettings() : helper::AppliedSettings{};
    std::unique_lock lock(settingsMutex_);
    if (read.status == helper::AppliedSettings::Status::Ok) {
        lastGood_ = read.settings;
        loop_->Use(read.settings);
        return read;
    }
    const bool kept = lastGood_.has_value();
    // The lock is released before logging. On a refused file nothing is handed to the loop, so it
    // keeps lastGood_ or whatever it was started with.
    lock.unlock();
    log_("hid: settings file refused (" + read.problem + ")" +
         (kept ? "; keeping the profile in use" : "; using the default settings"));
    return read;
}

void DeviceHelper::PlayProfile(int slot) {
    std::lock_guard lock(settingsMutex_);
    if (!loop_) {
        return;
    }
    MouseSettings settings = lastGood_ ? *lastGood_ : helper::DefaultMouseSettings();
    // For example, Totle 0 counts as one profile, so only slot 0 plays, and with Totle 3 slot 3 is
    // ignored. Any negative slot leaves Active as it is.
    const int total = std::clamp(settings.Totle, 1, kProfileCount);
    if (slot >= total) {
        return;
    }
    if (slot >= 0) {
        settings.Active = slot;
    }
    loop_->Use(settings);
}

void DeviceHelper::TakeNotes() {
    InputNote note;
    // Drains every pending note each time the notifier fires; the loop_ check makes this a no-op
    // once Shutdown has dropped the loop.
    while (loop_ && loop_->TakeNote(note)) {
        switch (note.kind) {
            case InputNote::Kind::Log:
                log_("hid: " + std::string(note.text));
                break;
            case InputNote::Kind::Level:
                notify_({kWmDpiLevel, note.profileSlot, note.level});
                break;
            case InputNote::Kind::State:
                if (stateChanged_) {
                    stateChanged_({note.profileSlot, note.level, note.resolution, note.sniper});
                }
                break;
            case InputNote::Kind::Arrived:
                notify_({kWmMouseDevice, kWmMouseArrive, 0});
                break;
            case InputNote::Kind::Removed:
                notify_({kWmMouseDevice, kWmMouseRemove, 0});
                break;
        }
    }
}

}  // namespace zv
