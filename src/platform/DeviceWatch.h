#pragma once
// Hot-plug of input devices: calls back with each evdev node that appears or
// goes. Uses libudev's monitor when the build has it and udev runs; else
// inotify on /dev/input. Either way nothing runs while nothing changes.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace zv {

class DeviceWatch : public QObject {
    Q_OBJECT
  public:
    using Changed = std::function<void(const std::string& node, bool added)>;
    explicit DeviceWatch(Changed changed);
    ~DeviceWatch() override;
    // How changes are seen (or why they are not), for the log.
    std::string Method() const;

  private:
    void ReadInotify();
    Changed changed_;
    struct Udev;
    std::unique_ptr<Udev> udev_;
    int inotify_ = -1;
    std::string problem_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zv
