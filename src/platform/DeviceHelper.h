#pragma once
// The device helper's running part, as the main (Qt) thread sees it. The
// input path itself (source mice, one engine and one output pointer per
// mouse, the helper's keyboard) runs on the InputLoop's thread; this side
// watches for mice coming and going, reads the settings file (once per
// apply, reload or SIGHUP, never on the input path) and hands good settings
// over, and turns the loop's notes into log lines, messages to the app and
// state callbacks. Shutdown (or destruction) has every engine release what it
// holds, ends the grabs and removes the output devices.

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/helper/AppliedSettings.h"
#include "core/helper/HelperEngine.h"
#include "core/ipc/Messages.h"

class QSocketNotifier;

namespace zv {

class DeviceWatch;
class InputLoop;

class DeviceHelper : public QObject {
    Q_OBJECT
  public:
    struct Options {
        std::string device;  // drive only this node; empty: every mouse
        helper::EngineOptions engine;
        // The reference resolution of every mouse; 0: each mouse's MOUSE_DPI
        // from udev, else the engine's default.
        int referenceDpi = 0;
        // Reads and checks the settings file: Ok only for settings that may be
        // taken into use as they are. Runs on the main thread.
        std::function<helper::AppliedSettings()> readSettings;
    };
    using LogLine = std::function<void(const std::string&)>;
    using Notify = std::function<void(const Message&)>;  // to the main window

    // What an engine plays now, after a button changed the level, the
    // profile or sniper (not after settings are handed over).
    using StateChanged = std::function<void(const helper::EngineState&)>;

    // Nothing, with `why` set, when the helper's keyboard cannot be created;
    // no mouse is grabbed then. Mice are taken asynchronously, each once its
    // output pointer exists and no button of it is down.
    static std::unique_ptr<DeviceHelper> Start(Options options, LogLine log, Notify notify, std::string& why);
    ~DeviceHelper() override;

    // Reads the settings file and hands what reads well to every engine; a
    // refused file keeps the settings in use. The result says which.
    helper::AppliedSettings Reload();

    // Any thread: every engine plays profile slot `slot` of the last good
    // settings; -1 goes back to the profile the user applied (Active). A slot
    // outside the settings' profiles is ignored.
    void PlayProfile(int slot);

    // Main thread: called after each change of what the engines play.
    void OnStateChanged(StateChanged callback) { stateChanged_ = std::move(callback); }

    void Shutdown();

  private:
    DeviceHelper(Options options, LogLine log, Notify notify, std::unique_ptr<InputLoop> loop);
    void Adopt(const std::string& node, bool announce);
    void TakeNotes();

    Options options_;
    LogLine log_;
    Notify notify_;
    StateChanged stateChanged_;
    std::unique_ptr<InputLoop> loop_;
    std::unique_ptr<QSocketNotifier> notes_;
    std::unique_ptr<DeviceWatch> watch_;
    std::mutex settingsMutex_;  // guards lastGood_ and loop_'s end: PlayProfile may come from any thread
    std::optional<MouseSettings> lastGood_;
};

}  // namespace zv
