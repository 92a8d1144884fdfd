#pragma once
// Hot-plug of input devices: calls back with each evdev node that appears or
// goes. Uses libudev's monitor when the build has it and udev runs; else the
// nodes under /dev/input are compared every two seconds.

#include <QObject>
#include <functional>
#include <memory>
#include <set>
#include <string>

class QSocketNotifier;
class QTimer;

namespace zv {

class DeviceWatch : public QObject {
    Q_OBJECT
  public:
    using Changed = std::function<void(const std::string& node, bool added)>;
    explicit DeviceWatch(Changed changed);
    ~DeviceWatch() override;
    // How changes are seen, for the log.
    std::string Method() const;

  private:
    void Rescan();
    Changed changed_;
    struct Udev;
    std::unique_ptr<Udev> udev_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> rescan_;
    std::set<std::string> known_;
};

}  // namespace zv
