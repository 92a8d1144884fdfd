/*
 * Talks to the kernel's evdev and uinput interfaces through ioctls on file descriptors. Discovery
 * opens each /dev/input/event* node, reads its capability bits and keeps only nodes that pass
 * MouseIdentity. SourceMouse holds one such descriptor for reading, grabbing and state queries.
 * OutputDevice creates a uinput node whose events are enabled by a declare callback, then batches
 * events in a fixed array so several frames leave in one write. MouseDpiOf uses libudev only when
 * the build defines ZV_HAVE_LIBUDEV.
 */
#include "platform/EvdevDevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#ifdef ZV_HAVE_LIBUDEV
#include <libudev.h>
#endif

namespace zv {

namespace {

// Ties the header's constant to the kernel's limit, so OutputPointerName and the strncpy in
// CreateUinput cut names at the same length.
static_assert(kOutputNameMaxBytes == UINPUT_MAX_NAME_SIZE - 1);

template <size_t Bits>
bool ReadBits(int fd, unsigned type, EvdevBits<Bits>& bits) {
    // A type whose bits the device lacks reads as all zero; only a failing ioctl gives false.
    return ioctl(fd, EVIOCGBIT(type, sizeof bits.words), bits.words.data()) >= 0;
}

std::string DeviceName(int fd) {
    char name[256] = {};
    // One less than the buffer is passed, so the zeroed last byte always ends the string; a
    // failing ioctl gives an empty name.
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0) {
        return {};
    }
    return name;
}

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

int OpenNode(const std::string& path, int flags, std::string* why) {
    // O_NONBLOCK makes Read return at once with EAGAIN when nothing waits; O_CLOEXEC keeps the
    // descriptor out of started programs. `why` is set only on failure and may be null.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && why) {
        *why = Errno(path);
    }
    return fd;
}

// The identity of a mouse the helper may drive, or nothing.
std::optional<SourceIdentity> MouseIdentity(int fd) {
    SourceIdentity identity;
    // Stops at the first miss: both bit reads must succeed and BTN_LEFT, REL_X and REL_Y must all
    // be reported.
    if (!ReadBits(fd, EV_KEY, identity.keys) || !ReadBits(fd, EV_REL, identity.axes) ||
        !identity.keys.Test(BTN_LEFT) || !identity.axes.Test(REL_X) || !identity.axes.Test(REL_Y)) {
        return std::nullopt;
    }
    // The result is not checked: on failure the property set stays all zero.
    ioctl(fd, EVIOCGPROP(sizeof identity.properties.words), identity.properties.words.data());
    identity.name = DeviceName(fd);
    // Refusing the helper's own names keeps an output pointer from being taken as a new source;
    // the device id must also be readable.
    if (IsHelperOutputName(identity.name) || ioctl(fd, EVIOCGID, &identity.id) < 0) {
        return std::nullopt;
    }
    return identity;
}

}  // namespace

std::optional<int> ParseMouseDpi(std::string_view property) {
    std::optional<int> only;
    int entries = 0;
    size_t at = 0;
    while (at < property.size()) {
        // Runs of spaces yield empty entries, which are skipped and not counted.
        while (at < property.size() && property[at] == ' ') {
            ++at;
        }
        const size_t end = std::min(property.find(' ', at), property.size());
        std::string_view entry = property.substr(at, end - at);
        at = end;
        if (entry.empty()) {
            continue;
        }
        ++entries;
        const bool starred = entry.front() == '*';
        if (starred) {
            entry.remove_prefix(1);
        }
        // The star is removed and "@rate" cut off before parsing, so "*800@1000" parses as 800.
        entry = entry.substr(0, entry.find('@'));
        int dpi = 0;
        const auto [stop, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), dpi);
        // Anything but a whole positive integer is dropped yet still counted, so "abc" alone gives
        // nothing.
        if (ec != std::errc() || stop != entry.data() + entry.size() || dpi <= 0) {
            continue;
        }
        if (starred) {
            // The first valid starred entry wins at once: "400 *800 1600" gives 800.
            return dpi;
        }
        only = dpi;
    }
    // Without a star a value comes back only from a one-entry text: "800" gives 800, "400 800"
    // nothing.
    return entries == 1 ? only : std::nullopt;
}

std::optional<int> MouseDpiOf(const std::string& node) {
#ifdef ZV_HAVE_LIBUDEV
    struct stat info {};
    // Only a character device has a number udev can look up.
    if (stat(node.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return std::nullopt;
    }
    udev* context = udev_new();
    if (!context) {
        return std::nullopt;
    }
    std::optional<int> dpi;
    // device is null when udev does not know the number; the loop then does nothing.
    udev_device* device = udev_device_new_from_devnum(context, 'c', info.st_rdev);
    // The property sits on the event node, or on the input device above it.
    for (udev_device* d = device; d && !dpi;
         d = udev_device_get_parent_with_subsystem_devtype(d, "input", nullptr)) {
        if (const char* value = udev_device_get_property_value(d, "MOUSE_DPI")) {
            // A present property that names no single default still ends the search, with nothing.
            dpi = ParseMouseDpi(value);
            break;
        }
        // Only the event node and its nearest input parent are searched.
        if (d != device) {
            break;
        }
    }
    if (device) {
        udev_device_unref(device);
    }
    udev_unref(context);
    return dpi;
#else
    (void)node;
    return std::nullopt;
#endif
}

bool IsDrivableMouse(const std::string& path, std::string* why) {
    const int fd = OpenNode(path, O_RDONLY, why);
    if (fd < 0) {
        return false;
    }
    const bool mouse = MouseIdentity(fd).has_value();
    // The descriptor is closed whatever the answer.
    close(fd);
    return mouse;
}

std::vector<std::string> FindMice(std::vector<std::string>& problems) {
    std::vector<std::string> nodes;
    DIR* dir = opendir("/dev/input");
    if (!dir) {
        // An unreadable folder is the only problem reported and gives no mice.
        problems.push_back(Errno("/dev/input"));
        return nodes;
    }
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "event", 5) == 0) {
            nodes.push_back(std::string("/dev/input/") + entry->d_name);
        }
    }
    closedir(dir);
    // Plain string order, so event10 sorts before event2.
    std::sort(nodes.begin(), nodes.end());
    std::vector<std::string> mice;
    for (const std::string& node : nodes) {
        std::string why;
        if (IsDrivableMouse(node, &why)) {
            mice.push_back(node);
        } else if (!why.empty()) {
            problems.push_back(why);
        }
    }
    return mice;
}

SourceMouse::SourceMouse(int fd, std::string path, SourceIdentity identity)
    : fd_(fd), path_(std::move(path)), identity_(std::move(identity)) {}

std::unique_ptr<SourceMouse> SourceMouse::Open(const std::string& path, std::string& why) {
    const int fd = OpenNode(path, O_RDONLY, &why);
    if (fd < 0) {
        return nullptr;
    }
    std::optional<SourceIdentity> identity = MouseIdentity(fd);
    if (!identity) {
        why = path + ": not a mouse to drive (needs BTN_LEFT, REL_X and REL_Y, and not the helper's own)";
        close(fd);
        return nullptr;
    }
    // The private constructor means every SourceMouse holds a descriptor that passed
    // MouseIdentity.
    return std::unique_ptr<SourceMouse>(new SourceMouse(fd, path, std::move(*identity)));
}

SourceMouse::~SourceMouse() {
    if (grabbed_) {
        ioctl(fd_, EVIOCGRAB, 0);
    }
    close(fd_);
}

SourceMouse::Grab SourceMouse::TryGrab(std::string& why) {
    // A repeated call while grabbed succeeds without another ioctl.
    if (grabbed_) {
        return Grab::Taken;
    }
    if (ioctl(fd_, EVIOCGRAB, 1) == 0) {
        grabbed_ = true;
        return Grab::Taken;
    }
    why = Errno(path_ + ": grab");
    // EBUSY means another descriptor holds the grab; any other errno is Failed.
    return errno == EBUSY ? Grab::Busy : Grab::Failed;
}

bool SourceMouse::KeysDown(KeyBits& down) const {
    return ioctl(fd_, EVIOCGKEY(sizeof down.words), down.words.data()) >= 0;
}

bool SourceMouse::Alive() const {
    input_id id{};
    return ioctl(fd_, EVIOCGID, &id) >= 0;
}

int SourceMouse::Read(std::span<input_event> into) {
    while (true) {
        // The read is capped at into.size_bytes(); evdev hands out whole events, so n divides
        // evenly.
        const ssize_t n = read(fd_, into.data(), into.size_bytes());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // EAGAIN from the non-blocking descriptor means nothing waits; other errors, such as a
            // removed device, give -1.
            return errno == EAGAIN ? 0 : -1;
        }
        if (n == 0) {
            return -1;
        }
        return static_cast<int>(static_cast<size_t>(n) / sizeof(input_event));
    }
}

namespace {

// Opens uinput, lets `declare` enable the device's events, and creates it.
template <typename Declare>
int CreateUinput(const std::string& name, const input_id& id, std::string& why, Declare declare) {
    const int fd = OpenNode("/dev/uinput", O_WRONLY, &why);
    if (fd < 0) {
        return -1;
    }
    uinput_setup setup{};
    setup.id = id;
    // setup is zeroed, so copying at most 79 bytes keeps its terminating NUL.
    std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    // Event bits come first, then setup with name and id, then creation; the reason carries errno
    // of the step that failed.
    if (!declare(fd) || ioctl(fd, UI_DEV_SETUP, &setup) < 0 || ioctl(fd, UI_DEV_CREATE) < 0) {
        why = Errno("/dev/uinput: creating \"" + name + "\"");
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<OutputDevice> OutputDevice::CreatePointer(const SourceIdentity& source, std::string& why) {
    const std::string name = OutputPointerName(source.name);
    const int fd = CreateUinput(name, source.id, why, [&](int fd) {
        // `ok && ioctl(...)` stops issuing ioctls after the first failure, and false makes
        // CreateUinput give up.
        bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) >= 0 && ioctl(fd, UI_SET_EVBIT, EV_REL) >= 0 &&
                  ioctl(fd, UI_SET_EVBIT, EV_SYN) >= 0;
        for (unsigned code = BTN_MISC; code < KEY_CNT; ++code) {
            // BTN_LEFT..BTN_TASK are always enabled; other codes only when the source reports
            // them, and IsPointerButton keeps keyboard keys off the pointer.
            const bool pressable = code >= BTN_LEFT && code <= BTN_TASK;
            if ((pressable || source.keys.Test(code)) && IsPointerButton(code)) {
                ok = ok && ioctl(fd, UI_SET_KEYBIT, code) >= 0;
            }
        }
        for (unsigned axis = 0; axis < REL_CNT; ++axis) {
            if (source.axes.Test(axis)) {
                ok = ok && ioctl(fd, UI_SET_RELBIT, axis) >= 0;
            }
        }
        for (unsigned property = 0; property < INPUT_PROP_CNT; ++property) {
            if (source.properties.Test(property)) {
                ok = ok && ioctl(fd, UI_SET_PROPBIT, property) >= 0;
            }
        }
        return ok;
    });
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<OutputDevice>(new OutputDevice(fd, name));
}

std::unique_ptr<OutputDevice> OutputDevice::CreateKeyboard(std::span<const uint16_t> keys, std::string& why) {
    input_id id{};
    id.bustype = BUS_VIRTUAL;
    id.vendor = 0x5a56;  // "ZV"
    id.product = 0x0002;
    id.version = 1;
    const int fd = CreateUinput(kHelperKeyboardName, id, why, [&](int fd) {
        bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) >= 0 && ioctl(fd, UI_SET_EVBIT, EV_SYN) >= 0;
        for (uint16_t key : keys) {
            // Pointer buttons stay on the pointer devices; a key listed twice just sets its bit
            // twice.
            if (!IsPointerButton(key)) {
                ok = ok && ioctl(fd, UI_SET_KEYBIT, key) >= 0;
            }
        }
        return ok;
    });
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<OutputDevice>(new OutputDevice(fd, kHelperKeyboardName));
}

OutputDevice::~OutputDevice() {
    // Ended frames are written before removal; events of a frame never flushed are not.
    Send();
    ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
}

void OutputDevice::Add(uint16_t type, uint16_t code, int32_t value) {
    if (count_ == buffer_.size()) {
        // A frame cut here still reaches readers as one: its SYN_REPORT
        // follows in a later write.
        Write(count_);
    }
    buffer_[count_++] = input_event{{}, type, code, value};
    // Marks that a SYN_REPORT is owed at the next Flush.
    open_ = true;
}

void OutputDevice::Flush() {
    // Without events since the last Flush nothing is added, so empty frames are never sent.
    if (!open_) {
        return;
    }
    // Room for the SYN_REPORT is made by writing everything buffered.
    if (count_ == buffer_.size()) {
        Write(count_);
    }
    buffer_[count_++] = input_event{{}, EV_SYN, SYN_REPORT, 0};
    open_ = false;
    // Everything up to and including this SYN_REPORT is now sendable.
    ended_ = count_;
}

void OutputDevice::Send() {
    // Only ended frames leave; events added since the last Flush stay buffered.
    if (ended_ > 0) {
        Write(ended_);
    }
}

void OutputDevice::Write(size_t events) {
    const char* data = reinterpret_cast<const char*>(buffer_.data());
    size_t left = events * sizeof(input_event);
    while (left > 0) {
        const ssize_t n = write(fd_, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // On a partial write the loop carries on from where it stopped.
            break;  // a full or vanished device: the frames are lost, the pointer is not stuck
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // What follows (the start of a frame not yet ended) moves to the front.
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(events),
              buffer_.begin() + static_cast<std::ptrdiff_t>(count_), buffer_.begin());
    count_ -= events;
    // Example: count_ 10, ended_ 6, Write(6) moves 4 open-frame events to the front, leaving
    // count_ 4 and ended_ 0.
    ended_ = ended_ > events ? ended_ - events : 0;
}

}  // namespace zv
