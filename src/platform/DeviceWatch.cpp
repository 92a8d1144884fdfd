#include "platform/DeviceWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/inotify.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#ifdef ZV_HAVE_LIBUDEV
#include <libudev.h>
#endif

namespace zv {

#ifdef ZV_HAVE_LIBUDEV
struct DeviceWatch::Udev {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    ~Udev() {
        if (monitor) {
            udev_monitor_unref(monitor);
        }
        if (context) {
            udev_unref(context);
        }
    }
};
#else
struct DeviceWatch::Udev {};
#endif

DeviceWatch::DeviceWatch(Changed changed) : changed_(std::move(changed)) {
#ifdef ZV_HAVE_LIBUDEV
    // Without a running udev daemon (a bare system, the test VM) its monitor
    // would never report anything: watch the folder instead.
    auto u = std::make_unique<Udev>();
    u->context = access("/run/udev/control", F_OK) == 0 ? udev_new() : nullptr;
    if (u->context) {
        // Events from udev, not the kernel: by then the node has its
        // permissions (the uaccess tag), so opening it can work.
        u->monitor = udev_monitor_new_from_netlink(u->context, "udev");
    }
    if (u->monitor && udev_monitor_filter_add_match_subsystem_devtype(u->monitor, "input", nullptr) >= 0 &&
        udev_monitor_enable_receiving(u->monitor) >= 0) {
        udev_ = std::move(u);
        const int fd = udev_monitor_get_fd(udev_->monitor);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);  // the loop below drains it
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            while (udev_device* device = udev_monitor_receive_device(udev_->monitor)) {
                const char* node = udev_device_get_devnode(device);
                const char* action = udev_device_get_action(device);
                if (node && action && std::strncmp(node, "/dev/input/event", 16) == 0) {
                    if (std::strcmp(action, "add") == 0) {
                        changed_(node, true);
                    } else if (std::strcmp(action, "remove") == 0) {
                        changed_(node, false);
                    }
                }
                udev_device_unref(device);
            }
        });
        return;
    }
#endif
    // inotify on /dev/input: a node unplugged and plugged again at once shows
    // as a deletion and a creation, never missed between two looks. A change
    // of attributes (permissions given late) counts as an arrival: taking a
    // mouse twice is harmless, missing it is not.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0 ||
        inotify_add_watch(inotify_, "/dev/input",
                          IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        problem_ = std::string("cannot watch /dev/input: ") + std::strerror(errno);
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &DeviceWatch::ReadInotify);
}

DeviceWatch::~DeviceWatch() {
    notifier_.reset();
    if (inotify_ >= 0) {
        close(inotify_);
    }
}

std::string DeviceWatch::Method() const {
    if (udev_) {
        return "udev monitor";
    }
    return problem_.empty() ? "inotify on /dev/input" : problem_;
}

void DeviceWatch::ReadInotify() {
    alignas(inotify_event) char buffer[4096];
    while (true) {
        const ssize_t n = read(inotify_, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0 || std::strncmp(event->name, "event", 5) != 0) {
                continue;
            }
            const std::string node = std::string("/dev/input/") + event->name;
            if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                changed_(node, false);
            } else if (event->mask & (IN_CREATE | IN_ATTRIB | IN_MOVED_TO)) {
                changed_(node, true);
            }
        }
    }
}

}  // namespace zv
