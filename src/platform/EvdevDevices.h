#pragma once
// The kernel side of the device helper, with plain ioctls and no Qt: finding
// mice among the evdev nodes, reading and grabbing one, and the uinput device
// the helper writes its events to. Every call reports failure with a reason;
// nothing here throws.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <linux/input.h>

namespace zv {

// The name of the helper's own output device; a node with this name is never
// taken as a mouse to drive.
inline constexpr const char* kHelperOutputDeviceName = "ZurideVizav helper pointer";

// Whether the node at path is a mouse the helper may drive: it reports
// BTN_LEFT, REL_X and REL_Y and is not the helper's own output device. On
// failure to open, `why` tells.
bool IsDrivableMouse(const std::string& path, std::string* why = nullptr);

// Every /dev/input/event* node that IsDrivableMouse accepts, in name order;
// the nodes that could not be opened are described in `problems`.
std::vector<std::string> FindMice(std::vector<std::string>& problems);

// One source mouse, opened and grabbed: while it is open no other reader
// sees its events. The grab ends when the object is destroyed, or with the
// process, as the kernel drops it with the last open file.
class SourceMouse {
  public:
    static std::unique_ptr<SourceMouse> OpenAndGrab(const std::string& path, std::string& why);
    ~SourceMouse();
    SourceMouse(const SourceMouse&) = delete;
    SourceMouse& operator=(const SourceMouse&) = delete;

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }

    // Reads what is waiting. False when the device is gone (unplugged).
    bool Read(const std::function<void(const input_event&)>& each);

  private:
    SourceMouse(int fd, std::string path, std::string name);
    int fd_;
    std::string path_;
    std::string name_;
};

// The helper's uinput device: pointer buttons, relative axes and wheels, and
// the keys macros and plain functions can send. Events are written a frame at
// a time (at each EV_SYN). Destroying it removes the device.
class OutputDevice {
  public:
    static std::unique_ptr<OutputDevice> Create(std::span<const uint16_t> keys, std::string& why);
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    void Emit(uint16_t type, uint16_t code, int32_t value);

  private:
    explicit OutputDevice(int fd) : fd_(fd) {}
    void Flush();
    int fd_;
    std::vector<input_event> frame_;
};

}  // namespace zv
