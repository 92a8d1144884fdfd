#pragma once
// The kernel side of the device helper, with plain ioctls and no Qt: finding
// mice among the evdev nodes, reading and grabbing one, and the uinput devices
// the helper writes to: one pointer per source mouse, carrying that mouse's
// identity, and one keyboard for the keys of macros and key functions. Every
// call reports failure with a reason; nothing here throws, and nothing on the
// per-frame path allocates.

#include <linux/input.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Every output pointer is named after its source with this suffix; the
// helper's keyboard has a fixed name. Nodes with either are the helper's own
// and never taken as mice to drive.
inline constexpr std::string_view kOutputNameSuffix = " (ZurideVizav)";
inline constexpr const char* kHelperKeyboardName = "ZurideVizav helper keyboard";
// The longest device name uinput keeps (UINPUT_MAX_NAME_SIZE less the NUL).
inline constexpr size_t kOutputNameMaxBytes = 79;

// The output pointer's name for a source named sourceName: the name, cut to
// fit (never inside a UTF-8 sequence), then the suffix, which always stays.
inline std::string OutputPointerName(std::string_view sourceName) {
    size_t keep = std::min(sourceName.size(), kOutputNameMaxBytes - kOutputNameSuffix.size());
    if (keep < sourceName.size()) {
        while (keep > 0 && (static_cast<unsigned char>(sourceName[keep]) & 0xC0) == 0x80) {
            --keep;
        }
    }
    return std::string(sourceName.substr(0, keep)) + std::string(kOutputNameSuffix);
}

inline bool IsHelperOutputName(std::string_view name) {
    return name == kHelperKeyboardName ||
           (name.size() >= kOutputNameSuffix.size() &&
            name.substr(name.size() - kOutputNameSuffix.size()) == kOutputNameSuffix);
}

// Which device a key or button code goes out on: pointer buttons (BTN_MISC up
// to KEY_OK, and the BTN_TRIGGER_HAPPY range) on the pointer, everything else
// on the helper's keyboard.
inline bool IsPointerButton(unsigned code) {
    return (code >= BTN_MISC && code < KEY_OK) || (code >= BTN_TRIGGER_HAPPY && code < KEY_CNT);
}

// The default resolution of udev's MOUSE_DPI property ("400 *800 1600@1000":
// the starred entry, or the only one; "@rate" is ignored). Nothing when the
// text names no single default.
std::optional<int> ParseMouseDpi(std::string_view property);

// The MOUSE_DPI default of the node's device from udev's database, when the
// build has libudev and the database knows the mouse. Reads files: never call
// it on the input thread.
std::optional<int> MouseDpiOf(const std::string& node);

// Whether the node at path is a mouse the helper may drive: it reports
// BTN_LEFT, REL_X and REL_Y and is not one of the helper's own devices. On
// failure to open, `why` tells.
bool IsDrivableMouse(const std::string& path, std::string* why = nullptr);

// Every /dev/input/event* node that IsDrivableMouse accepts, in name order;
// the nodes that could not be opened are described in `problems`.
std::vector<std::string> FindMice(std::vector<std::string>& problems);

// Bit sets as the kernel fills them.
template <size_t Bits>
struct EvdevBits {
    static constexpr size_t kWordBits = 8 * sizeof(unsigned long);
    std::array<unsigned long, (Bits + kWordBits - 1) / kWordBits> words{};
    bool Test(unsigned bit) const {
        return bit < Bits && ((words[bit / kWordBits] >> (bit % kWordBits)) & 1UL);
    }
    void Set(unsigned bit, bool on = true) {
        if (bit < Bits) {
            const unsigned long mask = 1UL << (bit % kWordBits);
            words[bit / kWordBits] = on ? (words[bit / kWordBits] | mask) : (words[bit / kWordBits] & ~mask);
        }
    }
};
using KeyBits = EvdevBits<KEY_CNT>;
using RelBits = EvdevBits<REL_CNT>;
using PropBits = EvdevBits<INPUT_PROP_CNT>;

// What the output pointer copies from its source.
struct SourceIdentity {
    std::string name;
    input_id id{};
    KeyBits keys;  // every key and button the source reports
    RelBits axes;  // every relative axis the source reports
    PropBits properties;
    bool HasHiResWheel() const { return axes.Test(REL_WHEEL_HI_RES) || axes.Test(REL_HWHEEL_HI_RES); }
};

// One source mouse, open; grabbed once TryGrab succeeds: while grabbed no other
// reader sees its events. The grab ends when the object is destroyed, or with
// the process, as the kernel drops it with the last open file.
class SourceMouse {
  public:
    // Opens a mouse that is not one of the helper's own devices; no grab yet.
    static std::unique_ptr<SourceMouse> Open(const std::string& path, std::string& why);
    ~SourceMouse();
    SourceMouse(const SourceMouse&) = delete;
    SourceMouse& operator=(const SourceMouse&) = delete;

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    const SourceIdentity& Identity() const { return identity_; }

    enum class Grab { Taken, Busy, Failed };
    Grab TryGrab(std::string& why);
    bool Grabbed() const { return grabbed_; }

    // The keys and buttons down now (EVIOCGKEY). False when the device is gone.
    bool KeysDown(KeyBits& down) const;
    // Whether the device behind the open file still exists.
    bool Alive() const;

    // Reads what waits, at most into.size() events. The number read; 0 when
    // nothing waits; -1 when the device is gone (unplugged).
    int Read(std::span<input_event> into);

  private:
    SourceMouse(int fd, std::string path, SourceIdentity identity);
    int fd_;
    bool grabbed_ = false;
    std::string path_;
    SourceIdentity identity_;
};

// Where frames of output events go.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void Add(uint16_t type, uint16_t code, int32_t value) = 0;
    // Ends the frame (SYN_REPORT), when it holds anything. It may wait for
    // Send, so the frames of one batch of input go out together.
    virtual void Flush() = 0;
    // Sends every frame that waits.
    virtual void Send() {}
};

// A uinput device the helper writes to. Events are gathered into frames, and
// every frame that waits is written with one write() at Send (or when the
// buffer is full). Destroying it sends what waits, then removes the device.
class OutputDevice final : public FrameSink {
  public:
    // A pointer with the source's name (OutputPointerName), bus, vendor,
    // product and version, its properties, its pointer buttons
    // (IsPointerButton; always BTN_LEFT..BTN_TASK, which macros and functions
    // press) and exactly its relative axes. No keyboard keys, no EV_MSC (the
    // engine passes no scan codes on).
    static std::unique_ptr<OutputDevice> CreatePointer(const SourceIdentity& source, std::string& why);
    // The helper's keyboard, "ZurideVizav helper keyboard", with these keys
    // (pointer buttons among them are left out).
    static std::unique_ptr<OutputDevice> CreateKeyboard(std::span<const uint16_t> keys, std::string& why);
    ~OutputDevice() override;
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    const std::string& Name() const { return name_; }
    // Adds an event to the frame; a full buffer is written out first.
    void Add(uint16_t type, uint16_t code, int32_t value) override;
    void Flush() override;
    void Send() override;

  private:
    OutputDevice(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    // Writes the first `events` of the buffer and keeps the rest.
    void Write(size_t events);

    int fd_;
    std::string name_;
    std::array<input_event, 128> buffer_{};
    size_t count_ = 0;   // events in buffer_
    size_t ended_ = 0;   // of those, the ones in ended frames
    bool open_ = false;  // a frame has events and no SYN_REPORT yet
};

}  // namespace zv
