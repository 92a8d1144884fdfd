#include "platform/DeviceWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cstring>

#ifdef ZV_HAVE_LIBUDEV
#include <libudev.h>
#endif

namespace zv {

namespace {

std::set<std::string> EventNodes() {
    std::set<std::string> nodes;
    if (DIR* dir = opendir("/dev/input")) {
        while (const dirent* entry = readdir(dir)) {
            if (std::strncmp(entry->d_name, "event", 5) == 0) {
                nodes.insert(std::string("/dev/input/") + entry->d_name);
            }
        }
        closedir(dir);
    }
    return nodes;
}

}  // namespace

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
    // would never report anything: rescan instead.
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
    known_ = EventNodes();
    rescan_ = std::make_unique<QTimer>();
    connect(rescan_.get(), &QTimer::timeout, this, &DeviceWatch::Rescan);
    rescan_->start(2000);
}

DeviceWatch::~DeviceWatch() = default;

std::string DeviceWatch::Method() const { return udev_ ? "udev monitor" : "rescanning /dev/input every 2 s"; }

void DeviceWatch::Rescan() {
    const std::set<std::string> now = EventNodes();
    for (const std::string& node : known_) {
        if (!now.count(node)) {
            changed_(node, false);
        }
    }
    for (const std::string& node : now) {
        if (!known_.count(node)) {
            changed_(node, true);
        }
    }
    known_ = now;
}

}  // namespace zv
