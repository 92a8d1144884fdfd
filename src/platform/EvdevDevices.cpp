#include "platform/EvdevDevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zv {

namespace {

constexpr size_t kBits = 8 * sizeof(unsigned long);

bool TestBit(const std::vector<unsigned long>& bits, unsigned bit) {
    return (bits[bit / kBits] >> (bit % kBits)) & 1UL;
}

bool HasBits(int fd, unsigned type, unsigned max, std::initializer_list<unsigned> wanted) {
    std::vector<unsigned long> bits(max / kBits + 1);
    if (ioctl(fd, EVIOCGBIT(type, bits.size() * sizeof(unsigned long)), bits.data()) < 0) {
        return false;
    }
    return std::all_of(wanted.begin(), wanted.end(), [&](unsigned b) { return TestBit(bits, b); });
}

std::string DeviceName(int fd) {
    char name[256] = {};
    if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0) {
        return {};
    }
    return name;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

int OpenNode(const std::string& path, int flags, std::string* why) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && why) {
        *why = Errno(path);
    }
    return fd;
}

bool IsMouseFd(int fd) {
    return HasBits(fd, EV_KEY, KEY_MAX, {BTN_LEFT}) && HasBits(fd, EV_REL, REL_MAX, {REL_X, REL_Y}) &&
           DeviceName(fd) != kHelperOutputDeviceName;
}

}  // namespace

bool IsDrivableMouse(const std::string& path, std::string* why) {
    const int fd = OpenNode(path, O_RDONLY, why);
    if (fd < 0) {
        return false;
    }
    const bool mouse = IsMouseFd(fd);
    close(fd);
    return mouse;
}

std::vector<std::string> FindMice(std::vector<std::string>& problems) {
    std::vector<std::string> nodes;
    DIR* dir = opendir("/dev/input");
    if (!dir) {
        problems.push_back(Errno("/dev/input"));
        return nodes;
    }
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "event", 5) == 0) {
            nodes.push_back(std::string("/dev/input/") + entry->d_name);
        }
    }
    closedir(dir);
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

SourceMouse::SourceMouse(int fd, std::string path, std::string name)
    : fd_(fd), path_(std::move(path)), name_(std::move(name)) {}

std::unique_ptr<SourceMouse> SourceMouse::OpenAndGrab(const std::string& path, std::string& why) {
    const int fd = OpenNode(path, O_RDONLY, &why);
    if (fd < 0) {
        return nullptr;
    }
    if (!IsMouseFd(fd)) {
        why = path + ": not a mouse (needs BTN_LEFT, REL_X and REL_Y)";
        close(fd);
        return nullptr;
    }
    if (ioctl(fd, EVIOCGRAB, 1) < 0) {
        why = Errno(path + ": grab");
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SourceMouse>(new SourceMouse(fd, path, DeviceName(fd)));
}

SourceMouse::~SourceMouse() {
    ioctl(fd_, EVIOCGRAB, 0);
    close(fd_);
}

bool SourceMouse::Read(const std::function<void(const input_event&)>& each) {
    input_event events[64];
    while (true) {
        const ssize_t n = read(fd_, events, sizeof events);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == EAGAIN;
        }
        if (n == 0) {
            return false;
        }
        for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(input_event)); ++i) {
            each(events[i]);
        }
    }
}

std::unique_ptr<OutputDevice> OutputDevice::Create(std::span<const uint16_t> keys, std::string& why) {
    const int fd = OpenNode("/dev/uinput", O_WRONLY, &why);
    if (fd < 0) {
        return nullptr;
    }
    bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) >= 0 && ioctl(fd, UI_SET_EVBIT, EV_REL) >= 0 &&
              ioctl(fd, UI_SET_EVBIT, EV_SYN) >= 0;
    for (uint16_t key : keys) {
        ok = ok && ioctl(fd, UI_SET_KEYBIT, key) >= 0;
    }
    for (int rel : {REL_X, REL_Y, REL_HWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES}) {
        ok = ok && ioctl(fd, UI_SET_RELBIT, rel) >= 0;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = 0x5a56;  // "ZV"
    setup.id.product = 0x0001;
    setup.id.version = 1;
    std::strncpy(setup.name, kHelperOutputDeviceName, UINPUT_MAX_NAME_SIZE - 1);
    ok = ok && ioctl(fd, UI_DEV_SETUP, &setup) >= 0 && ioctl(fd, UI_DEV_CREATE) >= 0;
    if (!ok) {
        why = Errno("/dev/uinput: creating the output device");
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<OutputDevice>(new OutputDevice(fd));
}

OutputDevice::~OutputDevice() {
    ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
}

void OutputDevice::Emit(uint16_t type, uint16_t code, int32_t value) {
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    frame_.push_back(e);
    if (type == EV_SYN) {
        Flush();
    }
}

void OutputDevice::Flush() {
    const char* data = reinterpret_cast<const char*>(frame_.data());
    size_t left = frame_.size() * sizeof(input_event);
    while (left > 0) {
        const ssize_t n = write(fd_, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // a full or vanished device: the frame is lost, the pointer is not stuck
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    frame_.clear();
}

}  // namespace zv
