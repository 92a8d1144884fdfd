#pragma once
// The device helper's running part: the uinput output device, the grabbed
// source mice and the engine between them, on the Qt event loop. The output
// device is created first; only then are mice grabbed, so the pointer always
// has somewhere to go. Shutdown (or destruction) releases everything the
// engine holds, ends the grabs and removes the output device.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/helper/HelperEngine.h"
#include "core/ipc/Messages.h"
#include "platform/EvdevDevices.h"

namespace zv {

class DeviceWatch;

class DeviceHelper : public QObject, private helper::EngineOutput {
    Q_OBJECT
  public:
    struct Options {
        std::string device;  // drive only this node; empty: every mouse
        helper::EngineOptions engine;
        std::filesystem::path settingsFile;
    };
    using LogLine = std::function<void(const std::string&)>;
    using Notify = std::function<void(const Message&)>;  // to the main window

    // Nothing, with `why` set, when the output device cannot be created; no
    // mouse is grabbed then.
    static std::unique_ptr<DeviceHelper> Start(Options options, LogLine log, Notify notify, std::string& why);
    ~DeviceHelper() override;

    // Reads the settings file and takes the applied profile into use; a damaged
    // file keeps the profile in use. Returns false when the file was refused.
    bool Reload();
    void Shutdown();

    // Plays profile slot `slot` of the settings file (-1: the applied one)
    // until the next Reload; a file that does not read keeps the profile.
    void PlayProfile(int slot);

  private:
    DeviceHelper(Options options, LogLine log, Notify notify, std::unique_ptr<OutputDevice> output);

    void Emit(uint16_t type, uint16_t code, int32_t value) override;
    void LevelChanged(int profileSlot, int level) override;
    void Log(std::string_view line) override;

    void Adopt(const std::string& path, bool announce);
    void Drop(const std::string& path, bool announce);
    void ReadFrom(const std::string& path);
    void Reschedule();
    static int64_t NowMs();

    Options options_;
    LogLine log_;
    Notify notify_;
    std::unique_ptr<OutputDevice> output_;
    helper::HelperEngine engine_;
    struct Source {
        std::unique_ptr<SourceMouse> mouse;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    std::map<std::string, Source> sources_;
    std::unique_ptr<DeviceWatch> watch_;
    QTimer timer_;
    bool haveGoodSettings_ = false;
};

}  // namespace zv
